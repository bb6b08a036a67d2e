/*
 * Reads the whole input as text into a graphics object that remembers the types made for three
 * keywords, then sends each one to the check that fits its class. The checks call the types
 * directly, on a recording device, and return an empty string or a description of what broke. The
 * list of types must be filled by the read before the loop starts, and it stays valid only as long
 * as the graphics object. An input that makes none of the three kinds passes.
 */
#include "fuzz/mapobjects/MapObjectTypesHarness.h"

#include <limits>
#include <memory>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "mapview/KT7Graphics.h"
#include "mapview/MapObjectTypes.h"
#include "mapview/ProvinceObjects.h"
#include "mapview/Shields.h"
#include "system/Clock.h"

namespace {

// The game's graphics keeping every type of the three kinds it reads.
class CFuzzMapGraphics : public CKT7Graphics {
public:
    CFuzzMapGraphics()
        : CKT7Graphics(std::make_unique<CRecordingGraphicsDevice>(256, 256), 256, 256, std::make_unique<CNullClock>()) {}

    // The base class decides what is made; this override only notes the result. A null result
    // would be noted too, and does no harm, because a dynamic_cast of null gives null and no check
    // runs.
    std::unique_ptr<CObjectType> CreateType(CReader& reader, int32_t keyId) override {
        std::unique_ptr<CObjectType> type = CKT7Graphics::CreateType(reader, keyId);
        if (keyId == KW_FLAGTYPE || keyId == KW_PROJECTIONTYPE || keyId == KW_MASKEDSHIELDTYPE)
            made.push_back(type.get());
        return type;
    }

    // Pointers without ownership, in the order the text made the types.
    std::vector<CObjectType*> made;
};

// A sea province's object: the decal draws its pick mesh.
class CFuzzTarget : public CProvinceCollisionObject {
public:
    explicit CFuzzTarget(CGraphics& graphics) : CProvinceCollisionObject(nullptr, graphics, SPixel{}, 1) {}
    bool IsLand() const override { return false; }
};

std::string CheckFlagType(CFuzzMapGraphics& graphics, CFlagType& type) {
    type.LoadResources(graphics);
    if (type.GetVertexCount() != CFlagType::kVertexCount || type.GetTriangleCount() != CFlagType::kTriangleCount)
        return "a cloth of " + std::to_string(type.GetVertexCount()) + " vertices";
    type.Draw(graphics.GetDevice());
    type.ReleaseResources(graphics);
    return std::string();
}

// Evaluate is called at rising times with one reference value carried from call to call, so each
// call meets the state the last one left. The largest times test that the arithmetic copes with
// huge values.
std::string CheckProjectionType(CFuzzMapGraphics& graphics, CProjectionType& type) {
    double reference = 0.0;
    bool done = false;
    for (double now : {-1.0, 0.0, 0.25, 1.0, 2.5, 4.0, 1e6, 1e300}) {
        const SProjectionFrame frame = type.Evaluate(now, 0.0, reference);
        if (done && !frame.done && now > 0.0) return "a decal came back after it was done";
        // Being done counts only at times above 0, so the answers for -1 and 0 neither set the
        // flag nor break the promise.
        done = done || (frame.done && now > 0.0);
    }
    CFuzzTarget target(graphics);
    bool drawnDone = false;
    double drawnReference = 0.0;
    type.DrawProjection(target, SMatrix::Identity(), {1.0f, 2.0f, 3.0f}, -5.0, drawnReference, drawnDone);
    // The second draw gets the same reference and done flag as the first, so it starts from
    // whatever state that one left behind.
    type.DrawProjection(target, SMatrix::Identity(), {}, -1e9, drawnReference, drawnDone);
    return std::string();
}

std::string CheckMaskedType(CMaskedSpriteType& type) {
    constexpr int16_t kOrigin = 10;
    uint16_t width = 0, height = 0;
    type.GetFrameSize(width, height);
    // Each of these lies on the origin 10 or before it, down to the lowest 16-bit value, where a
    // careless subtraction would overflow. The other coordinate is 11, just past the border, so
    // the low one alone must decide.
    const int16_t lows[] = {std::numeric_limits<int16_t>::min(), -1, 0, kOrigin};
    for (int16_t low : lows)
        if (type.ContainsPoint(low, kOrigin + 1, kOrigin, kOrigin, 1.0f) ||
            type.ContainsPoint(kOrigin + 1, low, kOrigin, kOrigin, 1.0f))
            return "a point on or before the border is inside the shield";
    // The answers are ignored; offsets before, at and far beyond the corner only have to be
    // survived. The same goes for the states below, which include a negative one and 70000, too
    // large for 16 bits.
    for (int16_t dx : {int16_t(-1), int16_t(0), int16_t(5), std::numeric_limits<int16_t>::max()})
        for (int16_t dy : {int16_t(-1), int16_t(0), int16_t(5), std::numeric_limits<int16_t>::min()})
            type.IsTransparentAt(dx, dy, 1);
    for (int32_t state : {-1, 0, 2, 3, 4, 70000}) type.GetTechniqueOfState(state);
    // One reference is added and two are released, so a count that starts at 0 would reach -1
    // unless Release stops at 0.
    type.AddRef();
    type.Release();
    type.Release();
    if (type.GetReferences() < 0) return "the references fell below 0";
    return std::string();
}

}  // namespace

std::string FuzzMapObjectTypes(const uint8_t* data, size_t size) {
    CFuzzMapGraphics graphics;
    CBlob bytes;
    bytes.Append(data, size);
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_TEXT)),
                   "fuzz.gfx");
    graphics.Read(reader);
    for (CObjectType* type : graphics.made) {
        std::string failure;
        // The keyword is not kept with the type, so its class picks the check.
        if (auto* flag = dynamic_cast<CFlagType*>(type)) failure = CheckFlagType(graphics, *flag);
        if (auto* projection = dynamic_cast<CProjectionType*>(type)) failure = CheckProjectionType(graphics, *projection);
        if (auto* masked = dynamic_cast<CMaskedSpriteType*>(type)) failure = CheckMaskedType(*masked);
        if (!failure.empty()) return failure;
        // The device records the calls made on it; clearing after each type keeps the record from
        // growing with the number of types in the input.
        static_cast<CRecordingGraphicsDevice&>(graphics.GetDevice()).ClearCalls();
    }
    return std::string();
}

// The seeds reach for edge values as well as ordinary ones: a flag of width 0 and height -2, a
// negative pulse speed, a very short duration. The last flag's size block lacks its closing brace,
// so that text ends inside an open block.
std::vector<std::pair<std::string, std::string>> MakeMapObjectTypesSeeds() {
    return {
        {"flags-and-decals.gfx",
         "objectTypes = {\r\n"
         "\tflagType = {\r\n\t\tname = \"StandardFlag\"\r\n\t\tsize = { x = 4 y = 3 }\r\n\t}\r\n"
         "\tflagType = {\r\n\t\tname = \"Thin\"\r\n\t\tsize = { x = 0 y = -2 }\r\n\t}\r\n"
         "\tprojectionType = {\r\n\t\tname = \"sel\"\r\n\t\tpulsating = yes\r\n\t\texpanding = 2\r\n"
         "\t\tsize = 5\r\n\t\tduration = 3\r\n\t\tfadeout = 1\r\n\t\tspin = 1\r\n\t}\r\n}\r\n"},
        {"odd-pulses.gfx",
         "objectTypes = {\r\n"
         "\tprojectionType = {\r\n\t\tname = \"odd\"\r\n\t\tpulseLowest = 7\r\n\t\tpulseSpeed = -3\r\n"
         "\t\texpanding = -1\r\n\t\tadditative = yes\r\n\t\tduration = 0.0001\r\n\t}\r\n"
         "\tflagType = {\r\n\t\tname = \"Broken\"\r\n\t\tsize = { x = 2\r\n\t}\r\n}\r\n"},
        {"shield.gfx",
         "spriteTypes = {\r\n"
         "\tmaskedShieldType = {\r\n\t\tname = \"GFX_shield\"\r\n\t\ttextureFile1 = \"frame.tga\"\r\n"
         "\t\ttextureFile2 = \"mask.tga\"\r\n\t\teffectFile = \"fx.fx\"\r\n\t\tallwaystransparent = yes\r\n\t}\r\n}\r\n"},
    };
}
