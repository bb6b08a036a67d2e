// artgen: makes the game's own interface pictures from nothing but
// arithmetic, so every byte is ours and the output is the same on every
// machine.
//
//   artgen <data folder>
//
// writes <data>/gfx/interface/tesseran_interface/cancel_cot.dds: the cancel
// button of the expansion's centre-of-trade panel, 16 x 16 DXT1, a red cross
// on a dark ground. The program refuses to start without this file, so the
// sample world must carry it.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kArtSide = 16;

void PutArt32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutArt16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// The 128-byte header of a DXT1 picture without further levels.
std::string DxtHeader(int width, int height) {
    std::string out = "DDS ";
    PutArt32(out, 124);                             // header size
    PutArt32(out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000);  // caps, height, width, pixel format, linear size
    PutArt32(out, static_cast<uint32_t>(height));
    PutArt32(out, static_cast<uint32_t>(width));
    PutArt32(out, static_cast<uint32_t>((width / 4) * (height / 4) * 8));  // bytes of the picture
    PutArt32(out, 0);                               // depth
    PutArt32(out, 0);                               // levels
    for (int i = 0; i < 11; ++i) PutArt32(out, 0);  // reserved
    PutArt32(out, 32);                              // pixel format size
    PutArt32(out, 0x4);                             // four-character code follows
    out += "DXT1";
    for (int i = 0; i < 5; ++i) PutArt32(out, 0);   // bit count and masks
    PutArt32(out, 0x1000);                          // a texture
    for (int i = 0; i < 4; ++i) PutArt32(out, 0);   // further caps, reserved
    return out;
}

// A red cross two pixels wide on a dark ground, one 4 x 4 block at a time:
// colour 0 is the cross, colour 1 the ground (colour 0 > colour 1 gives the
// four-colour mode, so no pixel is transparent).
std::string CancelCross() {
    constexpr uint16_t kCross = (28 << 11) | (6 << 5) | 4;  // red, 5-6-5
    constexpr uint16_t kGround = (3 << 11) | (6 << 5) | 4;  // near black
    std::string out;
    for (int by = 0; by < kArtSide / 4; ++by) {
        for (int bx = 0; bx < kArtSide / 4; ++bx) {
            PutArt16(out, kCross);
            PutArt16(out, kGround);
            uint32_t indices = 0;
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    const int px = bx * 4 + x;
                    const int py = by * 4 + y;
                    const int d1 = px - py;
                    const int d2 = px + py - (kArtSide - 1);
                    const bool onCross = (d1 >= -1 && d1 <= 1) || (d2 >= -1 && d2 <= 1);
                    const uint32_t index = onCross ? 0 : 1;
                    indices |= index << (2 * (y * 4 + x));
                }
            }
            PutArt32(out, indices);
        }
    }
    return out;
}

bool WriteArtFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen <data folder>\n");
        return 2;
    }
    const std::filesystem::path data = argv[1];
    const std::filesystem::path cancel = data / "gfx" / "interface" / "tesseran_interface" / "cancel_cot.dds";
    if (!WriteArtFile(cancel, DxtHeader(kArtSide, kArtSide) + CancelCross())) {
        std::fprintf(stderr, "artgen: cannot write %s\n", cancel.string().c_str());
        return 1;
    }
    std::printf("artgen: wrote %s\n", cancel.string().c_str());
    return 0;
}
