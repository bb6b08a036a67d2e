/*
 * Reads one fuzz input twice over: as .gfx text whose blocks become sprite types, and as the bytes
 * of a picture lent to those types. FuzzSpriteTypes builds the graphics object, and reading the
 * text calls back into CreateType, which notes the sprite types made. MakeFuzzPicture then shapes
 * one texture from the same input, and CheckFuzzedSpriteType draws, crops and picks one type after
 * another with it. The text must be read before the checks, as reading fills the list they walk.
 * The first broken promise ends the run with its message.
 */
#include "fuzz/sprites/SpriteTypesHarness.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "graphics/SpriteType.h"
#include "system/Clock.h"

namespace {

// The picture a type holds while it is drawn and picked.
struct SFuzzPicture {
    CDeviceTexture* texture = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
};

// A type of the engine's with a picture lent to it directly: the fuzzed
// names must never reach the disc.
class CFuzzSpriteTypeBase {
public:
    // The engine's two sprite classes become different template types below, so the harness
    // reaches them through this small interface. Type() gives the engine's view of the object, and
    // Lend() sets picture fields that code outside the class could not set.
    virtual ~CFuzzSpriteTypeBase() = default;
    virtual CSpriteType& Type() = 0;
    virtual void Lend(const SFuzzPicture& picture) = 0;
};

template <class Base>
class CFuzzSpriteType : public Base, public CFuzzSpriteTypeBase {
public:
    explicit CFuzzSpriteType(CGraphics& graphics) : Base(graphics) {}
    CSpriteType& Type() override { return *this; }
    void Lend(const SFuzzPicture& picture) override {
        // The fields belong to a base that depends on the template parameter, so without "this->"
        // the compiler would not look for them there. An empty picture sets the texture to null
        // and both sides to 0, which is how a check takes the picture back.
        this->m_texture = picture.texture;
        this->m_textureWidth = picture.width;
        this->m_textureHeight = picture.height;
        this->m_scale = -1.0f;
    }
};

class CFuzzSpriteGraphics : public CGraphics {
public:
    static constexpr int32_t kScreen = 256;

    CFuzzSpriteGraphics()
        : CGraphics(std::make_unique<CRecordingGraphicsDevice>(kScreen, kScreen), kScreen, kScreen,
                    std::make_unique<CNullClock>()) {}

    // Swaps in the lending classes for the two sprite keywords and leaves other keywords to the
    // engine. A sprite type created past this point would be missing from "made" and so go
    // unchecked.
    std::unique_ptr<CObjectType> CreateType(CReader& reader, int32_t keyId) override {
        if (keyId == KW_SPRITETYPE) return Keep(std::make_unique<CFuzzSpriteType<CSpriteType>>(*this));
        if (keyId == KW_TILESPRITETYPE) return Keep(std::make_unique<CFuzzSpriteType<CTileSpriteType>>(*this));
        return CGraphics::CreateType(reader, keyId);
    }

    // Every sprite type read, in reading order (the registry owns them).
    std::vector<CFuzzSpriteTypeBase*> made;

private:
    template <class Type>
    std::unique_ptr<CObjectType> Keep(std::unique_ptr<Type> type) {
        // The plain pointer is taken before the unique_ptr is handed on, because afterwards "type"
        // no longer holds the object.
        made.push_back(type.get());
        return type;
    }
};

// The picture from the input's first two bytes: the format (A8R8G8B8 or
// DXT3), the padded sides (2 to 128, DXT3 at least 4), the file's sides at
// most those; its bytes the input's, over and over.
std::unique_ptr<CDeviceTexture> MakeFuzzPicture(CGraphicsDevice& device, const uint8_t* data, size_t size,
                                                SFuzzPicture& picture) {
    // An input shorter than two bytes counts as zeros here, which gives a 2 x 2 A8R8G8B8 picture.
    const uint8_t first = size > 0 ? data[0] : 0, second = size > 1 ? data[1] : 0;
    const bool dxt = (first & 1) != 0;
    const int32_t minimum = dxt ? 2 : 1;
    // Three bits pick the exponent, and "% 7" folds 7 back to 0, so the exponent stays in 1 to 7
    // and the side in 2 to 128. A first byte of 0x0e has the bits 7, hence exponent 1 and width 2.
    // DXT3 packs blocks of 4 x 4 pixels, so its exponent is raised to at least 2.
    const int32_t width = 1 << std::max(minimum, 1 + ((first >> 1) & 7) % 7);
    const int32_t height = 1 << std::max(minimum, 1 + (second & 7) % 7);
    auto texture =
        device.CreateTexture(width, height, 1, USAGE_NONE, dxt ? FORMAT_DXT3 : FORMAT_A8R8G8B8, POOL_MANAGED);
    if (!texture) return texture;
    int64_t rowPitch = 0, slicePitch = 0;
    if (uint8_t* bytes = texture->Lock(0, rowPitch, slicePitch)) {
        // The byte count comes from the texture, not from width times height, since the two
        // formats need different amounts. The modulo repeats a short input, and the test on size
        // avoids a division by zero when there is none.
        const int64_t count = texture->GetLevelBytes(0);
        for (int64_t i = 0; i < count; ++i) bytes[i] = size ? data[size_t(i) % size] : 0;
        texture->Unlock(0);
    }
    picture.texture = texture.get();
    // What is taken off is below the padded side, so the file's side stays at least 1. For a first
    // byte of 0x73 the format is DXT3, the padded width 4 and the reduction 7 % 4 = 3, which
    // leaves a width of 1.
    picture.width = uint32_t(width - (first >> 4) % width);
    picture.height = uint32_t(height - (second >> 3) % height);
    return texture;
}

// Runs one type through drawing, cropping, the box test and the pick, in that order. The picture
// must outlive the call, as the type holds its plain pointer meanwhile. Drawing has no result to
// compare, so that part looks for crashes alone.
std::string CheckFuzzedSpriteType(CFuzzSpriteGraphics& graphics, CFuzzSpriteTypeBase& fuzzed,
                                  const SFuzzPicture& picture) {
    CSpriteType& type = fuzzed.Type();
    fuzzed.Lend(picture);
    CGraphicsDevice& device = graphics.GetDevice();
    // The quarter turns 0 to 3 are joined by 2.5, which is none of them. The scales put into the
    // matrix include 0 and -1, and the frames -1 and the largest 16-bit number, so a draw also has
    // to cope with values no ordinary picture would ask for.
    for (float rotation : {0.0f, 1.0f, 2.0f, 3.0f, 2.5f}) {
        type.SetRotation(rotation);
        for (float scale : {1.0f, 2.0f, 0.5f, 0.0f, -1.0f}) {
            SMatrix matrix;
            matrix.m[3][3] = scale;
            for (int32_t counter : {0, 70000})
                for (int16_t frame : {int16_t(-1), std::numeric_limits<int16_t>::max()})
                    type.Draw(graphics, device, matrix, 0.0f, counter, 0, frame);
        }
    }
    // A crop of 70 from the top is larger than many of the possible pictures. The crops go back to
    // 0 after the quad is built, so that the box and pick checks below run on an uncropped type.
    type.SetCropRightBottom(3, 2);
    type.SetCropLeftTop(1, 70);
    type.BuildQuad();
    type.SetCropRightBottom(0, 0);
    type.SetCropLeftTop(0, 0);

    // The box: nothing left of or above its corner.
    for (float scale : {1.0f, 2.0f, 0.0f}) {
        // The box's corner is at (10, 20), so x = 9 lies left of it and y = 19 above it. Points to
        // the right or below are not judged here.
        if (type.ContainsPoint(9, 20, 10, 20, scale) || type.ContainsPoint(10, 19, 10, 20, scale) ||
            type.ContainsPoint(std::numeric_limits<int16_t>::min(), 20, 10, 20, scale))
            return "a point left of or above the box is inside it";
    }

    // The pick: only the frame's own pixels may be clear.
    const uint32_t count = type.GetFrameCount() > 0 ? uint32_t(type.GetFrameCount()) : 1u;
    // A frame count above the signed range shows up as a negative number, and the cast through
    // uint32_t brings it back: 4000000000 held as -294967296 is 4000000000 again. A picture 2 wide
    // then has frames 0 wide, so no point counts as inside. A count of 0 is treated as one frame.
    const int64_t frames = std::max<int64_t>(1, int64_t(uint32_t(type.GetFrameCount())));
    const int64_t frameWidth = int64_t(picture.width) / frames;
    const int64_t height = picture.height;
    // Switched on whatever the file said, so that a type with "transparencecheck = no" is picked
    // by its pixels too.
    type.SetTransparencyCheck(true);
    const bool always = type.IsAlwaysTransparent();
    const int32_t frameCases[] = {std::numeric_limits<int32_t>::min(), -1, 0, 1, 2, int32_t(count),
                                  int32_t(count + 1), std::numeric_limits<int32_t>::max()};
    const int64_t xs[] = {-1, 0, 1, frameWidth / 2, frameWidth - 1, frameWidth, frameWidth + 1, int64_t(picture.width),
                          std::numeric_limits<int16_t>::max(), std::numeric_limits<int16_t>::min()};
    const int64_t ys[] = {-1, 0, 1, height / 2, height - 1, height, height + 1, std::numeric_limits<int16_t>::max()};
    for (int32_t frame : frameCases)
        for (int64_t x : xs)
            for (int64_t y : ys) {
                const int16_t dx = static_cast<int16_t>(x), dy = static_cast<int16_t>(y);
                const bool clear = type.IsTransparentAt(dx, dy, frame);
                const bool inside = dx >= 0 && dy >= 0 && dx < frameWidth && dy < height;
                // A type marked as always transparent may answer clear anywhere, so it is exempt.
                // For the others a clear answer outside the frame is the fault sought; a clear
                // pixel inside is allowed and its value is not compared.
                if (clear && !inside && !always)
                    return "the pick answered clear at " + std::to_string(dx) + ", " + std::to_string(dy) +
                           " outside a frame of " + std::to_string(frameWidth) + " x " + std::to_string(height);
            }
    // The type forgets the picture before the texture goes.
    fuzzed.Lend({});
    return std::string();
}

}  // namespace

std::string FuzzSpriteTypes(const uint8_t* data, size_t size) {
    CFuzzSpriteGraphics graphics;
    CBlob bytes;
    bytes.Append(data, size);
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_TEXT)),
                   "fuzz.gfx");
    graphics.Read(reader);
    SFuzzPicture picture;
    // Declared after the graphics object, so it is destroyed first and the device that made it is
    // still there.
    const std::unique_ptr<CDeviceTexture> texture = MakeFuzzPicture(graphics.GetDevice(), data, size, picture);
    for (CFuzzSpriteTypeBase* type : graphics.made) {
        std::string failure = CheckFuzzedSpriteType(graphics, *type, picture);
        if (!failure.empty()) return failure;
        // The recording device keeps every call: a long input must not pile them up.
        static_cast<CRecordingGraphicsDevice&>(graphics.GetDevice()).ClearCalls();
    }
    return std::string();
}

// The first two characters of a seed also shape its picture. "\x03\x42" gives DXT3 with 4 x 8
// pixels, and "\x0e\x07" gives A8R8G8B8 with 2 x 2. The strip seed has no such prefix, so its
// letters "sp" do the job: DXT3, padded to 4 x 4, with a file size of 1 x 2.
std::vector<std::pair<std::string, std::string>> MakeSpriteTypesSeeds() {
    return {
        {"button-strip.gfx",
         "spriteTypes = {\r\n"
         "\tspriteType = {\r\n\t\tname = \"GFX_strip\"\r\n\t\ttextureFile = \"gfx/interface/strip.tga\"\r\n"
         "\t\tnoOfFrames = 4\r\n\t\ttransparencecheck = yes\r\n\t\tclicksound = \"click\"\r\n\t}\r\n"
         "\tspriteType = {\r\n\t\tname = \"GFX_ghost\"\r\n\t\ttextureFile = \"ghost.dds\"\r\n"
         "\t\tallwaystransparent = yes\r\n\t\tnoOfFrames = 0\r\n\t}\r\n}\r\n"},
        {"tile.gfx",
         "\x03\x42 spriteTypes = {\r\n"
         "\ttileSpriteType = {\r\n\t\tname = \"GFX_tile\"\r\n\t\ttextureFile = \"tile.tga\"\r\n"
         "\t\tsize = { x = 200 y = 100 }\r\n\t\tnoOfFrames = 2\r\n\t}\r\n"
         "\ttileSpriteType = {\r\n\t\tname = \"GFX_narrow\"\r\n\t\tsize = { x = -5 y = 3 }\r\n\t}\r\n}\r\n"},
        {"many-frames.gfx",
         "\x0e\x07 spriteTypes = {\r\n"
         "\tspriteType = {\r\n\t\tname = \"GFX_many\"\r\n\t\tnoOfFrames = 4000000000\r\n"
         "\t\tdefaultAnimationTime = 0\r\n\t\ttransparencecheck = no\r\n\t\teffectFile = \"\"\r\n\t}\r\n}\r\n"},
    };
}
