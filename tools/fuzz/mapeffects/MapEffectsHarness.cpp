/*
 * Splits the input into eight number bytes and a text, reads the text through a graphics object
 * whose CreateType keeps a raw pointer to each type it makes, and then runs one check for each
 * kept type. The same numbers go to every arrow and flare check. Reading must finish before the
 * checks start, since it fills the three lists they walk, and the graphics object must outlive
 * them. The first check to return a non-empty string ends the run, and that string is the result.
 */
#include "fuzz/mapeffects/MapEffectsHarness.h"

#include <algorithm>
#include <memory>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/ArrowType.h"
#include "graphics/FlareType.h"
#include "graphics/Graphics.h"
#include "graphics/MultipartArrow.h"
#include "graphics/ParticleEffect.h"
#include "graphics/ParticleType.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "graphics/Scene.h"
#include "system/Clock.h"

namespace {

class CFuzzEffectsGraphics : public CGraphics {
public:
    static constexpr int32_t kScreen = 256;

    CFuzzEffectsGraphics()
        : CGraphics(std::make_unique<CRecordingGraphicsDevice>(kScreen, kScreen), kScreen, kScreen,
                    std::make_unique<CNullClock>()) {}

    // Two keywords share the flare class, so gun smoke goes through the flare check too. A keyword
    // outside these four gives null and leaves the lists as they were.
    std::unique_ptr<CObjectType> CreateType(CReader&, int32_t keyId) override {
        switch (keyId) {
            case KW_ARROWTYPE: return Keep(arrows, std::make_unique<CArrowType>());
            case KW_FLARETYPE:
            case KW_GUNSMOKE: return Keep(flares, std::make_unique<CFlareType>(*this));
            case KW_PARTICLETYPE: return Keep(fountains, std::make_unique<CParticleType>(*this));
            default: return nullptr;
        }
    }

    std::vector<CArrowType*> arrows;
    std::vector<CFlareType*> flares;
    std::vector<CParticleType*> fountains;

private:
    // The raw pointer is noted before ownership passes to the caller. The lists own nothing, so
    // their entries hold only while the new owner keeps the type.
    template <class List, class Type>
    std::unique_ptr<CObjectType> Keep(List& list, std::unique_ptr<Type> type) {
        list.push_back(type.get());
        return type;
    }
};

struct SFuzzEffectsNumbers {
    int32_t kind;
    int32_t count;
    float fill;
    int32_t frame;
    int32_t progress;
    float length;
    int32_t startIndex;
};

// A byte past the end of the input reads as 0, so any length gives a full set of numbers. An empty
// input gives a fill of -1.0, from (0 - 64) / 64, and zeros elsewhere.
SFuzzEffectsNumbers ReadFuzzEffectsNumbers(const uint8_t* data, size_t size) {
    auto byte = [&](size_t i) { return i < size ? uint32_t(data[i]) : 0u; };
    SFuzzEffectsNumbers n;
    n.kind = int32_t(byte(0) % 8);
    // Nine bits: byte 1 plus the lowest bit of byte 2, so 0 to 511. The bytes 0x30 0x01 give 48 +
    // 256 = 304.
    n.count = int32_t(byte(1) | (byte(2) & 1) << 8);
    // Runs from -1.0 to just under 3.0, on purpose wider than 0 to 1, so that the upper limit is
    // put to the test. Byte 0x60 gives (96 - 64) / 64 = 0.5.
    n.fill = float(int32_t(byte(3)) - 64) / 64.0f;
    n.frame = int32_t(int8_t(byte(4)));
    // The byte is taken as signed, so progress can also run backwards: -512 to 508 in steps of 4.
    // Byte 0x19 gives 100, one whole leg.
    n.progress = int32_t(int8_t(byte(5))) * 4;
    n.length = float(byte(6)) / 8.0f;
    n.startIndex = int32_t(byte(7) % 5);
    return n;
}

std::string CheckFuzzedArrow(CFuzzEffectsGraphics& graphics, CArrowType& type, const SFuzzEffectsNumbers& n) {
    CScene scene;
    const float u = n.length;
    // The legs differ in what they exercise: four points, then two points shown only for an even
    // kind, then three points of which the last two coincide. A length of 0 puts all the points in
    // one place.
    std::vector<SArrowLeg> legs = {
        {{{0, 0, 0}, {u, 0, 0}, {2 * u, 0, u}, {3 * u, 0, u}}, true},
        {{{3 * u, 0, u}, {3 * u, 0, 2 * u}}, n.kind % 2 == 0},
        {{{3 * u, 0, 2 * u}, {4 * u, 0, 3 * u}, {4 * u, 0, 3 * u}}, true},
    };
    std::vector<size_t> drawnPoints;
    for (const SArrowLeg& leg : legs)
        if (leg.drawn) drawnPoints.push_back(leg.points.size());
    const bool openEnd = n.frame % 2 == 0;
    CMultipartArrow arrow(&type, graphics, scene, legs, std::vector<SVector3>(legs.size()), n.startIndex, openEnd);
    arrow.Build();
    if (arrow.GetSegmentCount() != drawnPoints.size()) return "an arrow made a segment count unlike its legs";
    // The index counts drawn legs only, as a hidden leg has no segment to compare with.
    size_t index = 0;
    for (const CArrowSegment* segment : arrow.GetSegments()) {
        size_t points = drawnPoints[index++];
        // The index has already moved on, so equality marks the last drawn leg. With a closed end
        // that leg gives up one point if it has three or more; here the third leg goes from 3
        // points to 2, which is one interval.
        if (!openEnd && index == drawnPoints.size() && points >= 3) --points;
        const size_t intervals = points < 2 ? 0 : points - 1;
        // Start indices 0 and 1 both skip nothing. For the first leg's 4 points there are 3
        // intervals; a start index of 3 skips 2 of them and leaves 10 vertices. The cap at the
        // interval count keeps the unsigned subtraction below from wrapping.
        const size_t skipped = std::min(intervals, size_t(std::max(n.startIndex - 1, 0)));
        if (segment->GetPositions().size() != 10 * (intervals - skipped))
            return "a ribbon of " + std::to_string(segment->GetPositions().size()) + " vertices for " +
                   std::to_string(intervals - skipped) + " intervals";
        // The counter sits in the low 24 bits of the vertex colour, and the top byte is masked
        // away. It starts afresh for each segment, so the first vertex may carry only 0 or 1.
        uint32_t last = 0;
        for (uint32_t colour : segment->GetColours()) {
            const uint32_t counter = colour & 0xFFFFFFu;
            if (counter < last || counter > last + 1) return "a stripe counter that jumps";
            last = counter;
        }
        if (segment->GetStripeCount() < int32_t(last) || segment->GetStripeCount() > int32_t(last) + 1)
            return "a stripe count unlike the last counter";
    }
    for (int step = 0; step < 4; ++step) {
        arrow.AddProgress(n.progress);
        int32_t k = 1;
        for (const CArrowSegment* segment : arrow.GetSegments()) {
            const int32_t fill = segment->GetFill();
            // Each segment covers 100 units of progress, in order. A progress of 248 fills three
            // segments to 100, 100 and 48. The progress is read back from the arrow, not added up
            // here, so the check holds whatever limits the arrow sets on it.
            const int32_t expected = std::clamp(arrow.GetProgress() - 100 * (k - 1), 0, 100);
            if (fill != expected) return "a fill of " + std::to_string(fill) + " at progress " +
                                          std::to_string(arrow.GetProgress());
            ++k;
        }
    }
    arrow.ShowAll();
    for (CArrowSegment* segment : arrow.GetSegments())
        segment->RenderWithMatrices(graphics, 0);
    arrow.RemoveFirst();
    for (const CArrowSegment* segment : arrow.GetSegments())
        if (segment->GetFill() != 0) return "a fill left after the first leg was taken away";
    return std::string();
}

std::string CheckFuzzedFlare(CFuzzEffectsGraphics& graphics, CFlareType& type, const SFuzzEffectsNumbers& n) {
    if (type.GetTextureCount() > CFlareType::kMaxTextures) return "a flare type of more than 25 pictures";
    CScene scene;
    double now = 0.0;
    // The effect takes its time from this local variable, so the loop below can move a second
    // ahead without waiting. The variable is declared first and therefore outlives the effect.
    CParticleEffect effect(&graphics, &type, nullptr, [&now] { return now; });
    effect.Init(n.kind, n.count);
    effect.SetFillFraction(n.fill);
    // Written as a negated comparison so that a NaN fails as well.
    if (!(effect.GetFillFraction() <= 1.0f)) return "a fill fraction above 1";
    effect.Show();
    for (int step = 1; step <= 10; ++step) {
        now = step * 0.1;
        effect.Render(graphics, graphics.GetDevice(), SMatrix::Identity(), 0.0f, 0, 0);
        effect.Respawn();
    }
    type.FillVertexBuffer(effect.GetParticles());
    type.DrawPoints(graphics, SMatrix::Identity(), effect.GetParticles(), n.frame);
    type.Render(graphics, graphics.GetDevice(), SMatrix::Identity(), 0.0f, 0, 0);
    // The device is lost while the effect is still shown, so that hiding it afterwards meets a
    // type already in that state.
    type.OnLostDevice();
    effect.Hide();
    return std::string();
}

// An unloaded fountain draws its 100 sparks and makes no buffer through a
// lost device.
std::string CheckFuzzedFountain(CFuzzEffectsGraphics& graphics, CParticleType& type) {
    auto& device = static_cast<CRecordingGraphicsDevice&>(graphics.GetDevice());
    // The device's record is shared by all the types of a run, so only the growth in draws belongs
    // to this one.
    const size_t before = device.GetDraws().size();
    type.Render(graphics, device, SMatrix::Identity(), 0.0f, 0, 0);
    if (device.GetDraws().size() - before != size_t(CParticleType::kSpinnerCount))
        return "a fountain drew other than its sparks";
    type.OnLostDevice();
    type.OnResetDevice();
    if (type.GetVertexBuffer()) return "an unloaded fountain made a vertex buffer";
    return std::string();
}

}  // namespace

std::string FuzzMapEffects(const uint8_t* data, size_t size) {
    const SFuzzEffectsNumbers numbers = ReadFuzzEffectsNumbers(data, size);
    // An input shorter than eight bytes leaves an empty text, and the pointer below stays within
    // or just at the end of the input.
    const size_t skip = std::min<size_t>(size, 8);
    CFuzzEffectsGraphics graphics;
    CBlob bytes;
    bytes.Append(data + skip, size - skip);
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_TEXT)),
                   "fuzz.gfx");
    graphics.Read(reader);
    for (CArrowType* arrow : graphics.arrows)
        if (std::string failure = CheckFuzzedArrow(graphics, *arrow, numbers); !failure.empty()) return failure;
    for (CFlareType* flare : graphics.flares)
        if (std::string failure = CheckFuzzedFlare(graphics, *flare, numbers); !failure.empty()) return failure;
    for (CParticleType* fountain : graphics.fountains)
        if (std::string failure = CheckFuzzedFountain(graphics, *fountain); !failure.empty()) return failure;
    return std::string();
}

// The number bytes need an explicit length of 8, since they contain zeros that would end a plain C
// string. The arrow's give kind 3, so its second leg is hidden, an open end from the even frame 2,
// a progress step of 100 and a length of 2.0.
std::vector<std::pair<std::string, std::string>> MakeMapEffectsSeeds() {
    return {
        {"arrow.gfx",
         std::string("\x03\x30\x00\x60\x02\x19\x10\x00", 8) +
             "objectTypes = {\r\n\tarrowType = {\r\n\t\tname = \"movearrow\"\r\n\t\tsize = 0.8\r\n"
             "\t\ttextureFile = \"gfx/mapeffects/arrow_head.tga\"\r\n\t\tbodytexture = \"gfx/mapeffects/arrow_body.tga\"\r\n"
             "\t\tcolor = { 40 200 60 }\r\n\t\tcolortwo = { 220 40 40 }\r\n\t\teffect = \"gfx/FX/arrow.fx\"\r\n\t}\r\n}\r\n"},
        {"smoke.gfx",
         std::string("\x04\x18\x00\x60\x05\x80\x08\x02", 8) +
             "objectTypes = {\r\n\tgunSmoke = {\r\n\t\tname = \"gunsmoke\"\r\n"
             "\t\ttextureFile = { \"gfx/mapeffects/smoke_a.tga\" \"gfx/mapeffects/smoke_b.tga\" }\r\n\t}\r\n"
             "\tflareType = {\r\n\t\tname = \"muzzleflare\"\r\n\t\tnr = 2\r\n"
             "\t\ttextureFile = { \"gfx/mapeffects/flare.tga\" }\r\n\t}\r\n}\r\n"},
    };
}
