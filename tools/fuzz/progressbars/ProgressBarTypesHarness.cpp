/*
 * Parses fuzzed .gfx text into progress bar types, then checks the geometry, the kept value and
 * the picking of what they build. The graphics object overrides type creation to note the bar
 * types while the text is read, and the entry point walks those notes afterwards, the 2D bars
 * first and then the 3D ones. One set of numbers from the head of the input serves all bars of a
 * run. A check returns an empty string to go on; the first other string ends the run.
 */
#include "fuzz/progressbars/ProgressBarTypesHarness.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/Graphics.h"
#include "graphics/ProgressBar.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "system/Clock.h"

namespace {

// Reading fills both lists through CreateType, so they are empty until Read has run and then hold
// the types in the order they were made.
class CFuzzBarGraphics : public CGraphics {
public:
    static constexpr int32_t kScreen = 256;

    CFuzzBarGraphics()
        : CGraphics(std::make_unique<CRecordingGraphicsDevice>(kScreen, kScreen), kScreen, kScreen,
                    std::make_unique<CNullClock>()) {}

    // The types are made here but never loaded: their effect files stay unopened.
    std::unique_ptr<CObjectType> CreateType(CReader&, int32_t keyId) override {
        switch (keyId) {
            case KW_PROGRESSBARTYPE: return Keep(bars, std::make_unique<CProgressBarType>());
            case KW_PROGRESSBAR3DTYPE: return Keep(bars3d, std::make_unique<CProgressBar3dType>());
            default: return nullptr;
        }
    }

    // Bare pointers for the checks: the types belong to whoever took them from CreateType, and
    // that owner must still hold them when the lists are walked.
    std::vector<CProgressBarType*> bars;
    std::vector<CProgressBar3dType*> bars3d;

private:
    template <class List, class Type>
    std::unique_ptr<CObjectType> Keep(List& list, std::unique_ptr<Type> type) {
        list.push_back(type.get());
        return type;
    }
};

struct SFuzzBarNumbers {
    int32_t value;
    int32_t x;
    int32_t y;
};

SFuzzBarNumbers ReadFuzzBarNumbers(const uint8_t* data, size_t size) {
    // Bytes past the end count as zero, so an empty input gives value 0 and the point (-64, -64).
    // They are widened to unsigned so that the shift by 24 cannot overflow a signed int.
    auto byte = [&](size_t i) { return i < size ? uint32_t(data[i]) : 0u; };
    SFuzzBarNumbers n;
    n.value = int32_t(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
    n.x = int32_t(byte(4)) - 64;
    n.y = int32_t(byte(5)) - 64;
    return n;
}

// The cast comes before the cap, so the sign and the high half are lost first: 65586 leaves 50,
// while -1 becomes 65535 and is capped to 100.
uint16_t ExpectedBarValue(int32_t value) { return std::min<uint16_t>(uint16_t(value), 100); }

std::string CheckFuzzedBar(CFuzzBarGraphics& graphics, CProgressBarType& type, const SFuzzBarNumbers& n) {
    type.BuildQuad();
    const SProgressBarQuad& quad = type.GetQuad();
    const float w = float(type.GetWidth()), h = float(type.GetHeight());
    for (const SProgressBarVertex& v : quad) {
        if ((v.x != 0.0f && v.x != w) || (v.y != 0.0f && v.y != h) || (v.u != 0.0f && v.u != 1.0f) || v.z != 0.0f)
            return "a 2D bar corner at " + std::to_string(v.x) + ", " + std::to_string(v.y) + " u " + std::to_string(v.u);
    }
    // The loop above would pass a quad whose corners all had the same u; this asks for 0 at the
    // first corner and 1 at the last.
    if (quad[0].u != 0.0f || quad[3].u != 1.0f) return "a 2D bar whose u does not run from 0 to 1";
    std::unique_ptr<C2dObject> object = type.CreateObject(graphics.GetPackedScreenSize());
    auto* bar = dynamic_cast<CProgressBar*>(object.get());
    if (!bar) return "a 2D bar type made no bar";
    bar->SetValue(n.value);
    if (bar->GetProgress() != ExpectedBarValue(n.value)) return "a 2D bar kept " + std::to_string(bar->GetProgress());
    bar->SetScreenPosition(8, 8);
    const float hit = bar->HitTest(n.x, n.y, SMatrix::Identity(), {}, 0, false);
    // The edges are excluded: with a width of 160 an x of 9 to 167 is inside, 8 and 168 are not.
    // The sums are made in 64 bits, since a width near the 32-bit limit plus 8 would overflow.
    const bool inside = 8 < n.x && int64_t(n.x) < 8 + int64_t(type.GetWidth()) && 8 < n.y &&
                        int64_t(n.y) < 8 + int64_t(type.GetHeight());
    if ((hit != 0.0f) != inside) return "a 2D pick at " + std::to_string(n.x) + ", " + std::to_string(n.y);
    bar->Render(graphics, graphics.GetDevice(), bar->GetWorldMatrix(), 0.0f, 0, 0);
    return std::string();
}

std::string CheckFuzzedBar3d(CFuzzBarGraphics& graphics, CProgressBar3dType& type, const SFuzzBarNumbers& n) {
    type.BuildQuads();
    const SProgressBarQuad& bar = type.GetBarQuad();
    const SProgressBarQuad& frame = type.GetFrameQuad();
    for (size_t i = 0; i < 4; ++i) {
        if (frame[i].z != 0.01f || bar[i].z != 0.0f) return "a 3D bar's frame not behind it";
        if (!std::isfinite(bar[i].x) || !std::isfinite(bar[i].y)) continue;
        // Compares the corners without their signs, expecting 0.06 more for the frame. The
        // tolerance grows with the coordinate, as float rounding does: at 1 it is 0.002.
        if (std::abs(std::abs(frame[i].x) - std::abs(bar[i].x) - 3.0f / 50.0f) > 1e-3f * (1.0f + std::abs(bar[i].x)) ||
            std::abs(std::abs(frame[i].y) - std::abs(bar[i].y) - 3.0f / 50.0f) > 1e-3f * (1.0f + std::abs(bar[i].y))) {
            // Negative sizes turn the bar inside out; the frame then lies 3 past its mirror.
            if (type.GetWidth() >= 0.0f && type.GetHeight() >= 0.0f)
                return "a 3D frame corner at " + std::to_string(frame[i].x) + ", " + std::to_string(frame[i].y);
        }
    }
    std::unique_ptr<C3dObject> object = type.CreateObject();
    auto* bar3d = dynamic_cast<CProgressBar3d*>(object.get());
    if (!bar3d) return "a 3D bar type made no bar";
    bar3d->SetValue(n.value);
    if (bar3d->GetProgress() != ExpectedBarValue(n.value)) return "a 3D bar kept " + std::to_string(bar3d->GetProgress());
    bar3d->Render(graphics, graphics.GetDevice(), SMatrix::Identity(), 0.0f, 0, 0);
    return std::string();
}

}  // namespace

std::string FuzzProgressBarTypes(const uint8_t* data, size_t size) {
    const SFuzzBarNumbers numbers = ReadFuzzBarNumbers(data, size);
    // An input shorter than six bytes leaves an empty text instead of a start past its end.
    const size_t skip = std::min<size_t>(size, 6);
    CFuzzBarGraphics graphics;
    CBlob bytes;
    bytes.Append(data + skip, size - skip);
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_TEXT)),
                   "fuzz.gfx");
    graphics.Read(reader);
    for (CProgressBarType* bar : graphics.bars)
        if (std::string failure = CheckFuzzedBar(graphics, *bar, numbers); !failure.empty()) return failure;
    for (CProgressBar3dType* bar : graphics.bars3d)
        if (std::string failure = CheckFuzzedBar3d(graphics, *bar, numbers); !failure.empty()) return failure;
    return std::string();
}

std::vector<std::pair<std::string, std::string>> MakeProgressBarTypesSeeds() {
    // The first seed gives the value 30 and the point (32, 16), inside the 160 by 16 bar placed at
    // 8, 8 but right of the 10 wide one. The second seed's value is 65586, which must be kept as
    // 50. The explicit length of 6 keeps the zero bytes, at which a plain C string would end.
    return {
        {"bar.gfx",
         std::string("\x1E\x00\x00\x00\x60\x50", 6) +
             "spriteTypes = {\r\n\tprogressbartype = {\r\n\t\tname = \"GFX_progressbar\"\r\n"
             "\t\tsize = { x = 160 y = 16 }\r\n\t\tcolor = { 40 200 60 }\r\n\t\tcolortwo = { 120 20 20 }\r\n"
             "\t\teffectFile = \"gfx/FX/progressbar.fx\"\r\n\t}\r\n\tprogressbartype = {\r\n"
             "\t\tname = \"GFX_upwards\"\r\n\t\tsize = { x = 10 y = 80 }\r\n\t\thorizontal = no\r\n\t}\r\n}\r\n"},
        {"bar3d.gfx",
         std::string("\x32\x00\x01\x00\x40\x40", 6) +
             "objectTypes = {\r\n\tprogressbar3dType = {\r\n\t\tname = \"progressbar_3d\"\r\n"
             "\t\tsize = { x = 100 y = 10 }\r\n\t\tcolor = { 40 200 60 }\r\n\t\tcolortwo = { 120 20 20 }\r\n"
             "\t\teffectFile = \"gfx\\FX\\progressbar.fx\"\r\n\t}\r\n}\r\n"},
    };
}
