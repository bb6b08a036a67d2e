// The mouse cursors (artgen/ArtFiles.h, MakeCursorArtFiles).
#include "artgen/ArtFiles.h"

namespace {

// The cursor table's files in its order, each a square of its own colour
// inside a dark frame; the platform reads them as bitmaps whatever their
// extension says.
struct SCursorArt {
    const char* name;
    uint32_t colour;
};
constexpr SCursorArt kCursorArt[] = {
    {"normal.cur", 0xFFF0F0F0u},        {"busy.ani", 0xFFF0C020u},        {"cant_move.cur", 0xFF808080u},
    {"dragselect.ani", 0xFF40C0F0u},    {"selected.cur", 0xFF40F040u},    {"no_move.ani", 0xFFF04040u},
    {"friendly_move.ani", 0xFF2080F0u}, {"attack_move.ani", 0xFFC02020u}, {"embark.cur", 0xFF20C0A0u},
    {"exploration.cur", 0xFFC060F0u},
};
constexpr int32_t kCursorSide = 16;
constexpr uint32_t kCursorFrame = 0xFF202020u;

}  // namespace

std::vector<SArtFile> MakeCursorArtFiles() {
    std::vector<SArtFile> files;
    for (const SCursorArt& cursor : kCursorArt) {
        const uint32_t colour = cursor.colour;
        files.push_back({std::string("gfx/cursors/") + cursor.name,
                         MakeArtBmp(kCursorSide, kCursorSide, [colour](int32_t x, int32_t y) {
                             const bool edge = x == 0 || y == 0 || x == kCursorSide - 1 || y == kCursorSide - 1;
                             return edge ? kCursorFrame : colour;
                         })});
    }
    return files;
}
