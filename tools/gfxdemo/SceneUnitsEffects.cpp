/*
 * Adds an arrow of three legs and a smoke column to a demo world, and works out the points and
 * colours by which a test can find them in a picture. AddUnitsEffects makes both and returns a
 * holder, or null with the reason written to the stream. The smoke is first run ahead on a local
 * clock, then follows the holder's Now, which counts the world's frames. UnitsEffectsPixel turns
 * such a point into a pixel of the current view.
 */
#include "SceneUnitsEffects.h"

#include <exception>
#include <ostream>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/ArrowType.h"
#include "graphics/Camera.h"
#include "graphics/FlareType.h"
#include "graphics/Graphics.h"
#include "graphics/MultipartArrow.h"
#include "graphics/ParticleEffect.h"
#include "graphics/RenderView.h"
#include "graphics/Scene.h"

namespace {

constexpr const char* kEffectsFile = "interface/core.gfx";
constexpr const char* kArrowTypeName = "movearrow";
constexpr const char* kSmokeTypeName = "gunsmoke";
constexpr int32_t kSmokeKind = 3;
constexpr int32_t kSmokeParticles = 48;
// The smoke rises a box of 1 unit; scaled, the column stands this tall.
constexpr float kSmokeScale = 2.0f;
// Seconds of smoke run before the first frame, in steps of a tenth.
constexpr double kSmokeLead = 6.0;
constexpr int32_t kProgress = 150;

// The effects' .gfx file into the graphics; false, with the reason on out,
// when it cannot be read whole.
bool ReadEffectTypes(CGraphics& graphics, std::ostream& out) {
    // Declared outside the try, since the read and its error list need it after the opening.
    std::unique_ptr<CReader> reader;
    try {
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(kEffectsFile), kEffectsFile);
    } catch (const std::exception&) {
        out << "gfxdemo: cannot open " << kEffectsFile << "\n";
        return false;
    }
    graphics.Read(*reader);
    for (const SReaderError& error : reader->GetErrors())
        out << "gfxdemo: " << kEffectsFile << ": " << error.GetText() << "\n";
    return reader->GetErrors().empty();
}

uint32_t Rgb(const CColor& colour) {
    const uint32_t argb = colour.GetArgb();
    // Drops the alpha byte: 0xFF112233 becomes 0x112233.
    return argb & 0xFFFFFFu;
}

}  // namespace

CUnitsEffects::CUnitsEffects() = default;

CUnitsEffects::~CUnitsEffects() {
    // The smoke outlives this holder in its scene: it keeps the time it had.
    if (m_smoke) {
        // Taken by value before the holder goes, so the clock left in the smoke no longer points
        // to the holder.
        const double now = Now();
        m_smoke->SetClock([now] { return now; });
    }
}

double CUnitsEffects::Now() const {
    if (!m_world) return m_lead;
    CDemoWorld& world = const_cast<CDemoWorld&>(*m_world);
    // Counted from the frame at which the smoke was handed over, so time starts at the lead
    // however late the scene is built. With a lead of 6 and a frame time of 0.04, ten frames later
    // it is 6.4.
    const uint32_t frames = world.GetGraphics().GetFrameCount() - m_firstFrame;
    return m_lead + double(frames) * world.GetOptions().frameTime;
}

std::unique_ptr<CUnitsEffects> AddUnitsEffects(CDemoWorld& world, const SVector3& centre, float length,
                                               const SVector3& smokeAt, std::ostream& out) {
    CGraphics& graphics = world.GetGraphics();
    // The file is read only while the arrow type is unknown, so a second call does not read it
    // again.
    if (!graphics.Find3dObjectType(kArrowTypeName) && !ReadEffectTypes(graphics, out)) return nullptr;
    auto* arrowType = dynamic_cast<CArrowType*>(graphics.Find3dObjectType(kArrowTypeName));
    auto* smokeType = dynamic_cast<CFlareType*>(graphics.Find3dObjectType(kSmokeTypeName));
    if (!arrowType || !smokeType) {
        out << "gfxdemo: " << kEffectsFile << " gives no arrow type \"" << kArrowTypeName << "\" or smoke type \""
            << kSmokeTypeName << "\"\n";
        return nullptr;
    }
    // These types may have been read after the caller loaded all of its own, so they are loaded
    // here, before the arrow's effect is asked for.
    arrowType->LoadForMode(graphics, CObjectType::LOAD_ALWAYS);
    smokeType->LoadForMode(graphics, CObjectType::LOAD_ALWAYS);
    if (!arrowType->GetArrowEffect()) {
        out << "gfxdemo: the arrow type's effect " << arrowType->GetEffectFile() << " cannot be made\n";
        return nullptr;
    }

    auto effects = std::make_unique<CUnitsEffects>();
    // Three legs of 3, 2 and 2 units (in ninths of the length): the first leg
    // has three intervals, so that it shows past its transparent start.
    const float u = length / 9.0f;
    const auto at = [&](float x) { return SVector3{centre.x + x * u, centre.y, centre.z}; };
    // Each leg begins at the point where the one before it ends. With a length of 6 the unit is
    // 2/3, and the arrow runs from 3 left of the centre to 3 right of it.
    std::vector<SArrowLeg> legs = {
        {{at(-4.5f), at(-3.5f), at(-2.5f), at(-1.5f)}, true},
        {{at(-1.5f), at(0.0f), at(1.5f)}, true},
        {{at(1.5f), at(3.0f), at(4.5f)}, true},
    };
    // One zero origin per leg, counted before legs is moved away below.
    std::vector<SVector3> origins(legs.size(), SVector3{});
    effects->m_arrow = std::make_unique<CMultipartArrow>(arrowType, graphics, world.GetScene(), std::move(legs),
                                                         std::move(origins), 0, true);
    effects->m_arrow->Build();
    effects->m_arrow->ShowAll();
    effects->m_arrow->AddProgress(kProgress);

    C3dObject* object = graphics.Create3dObject(kSmokeTypeName, world.GetScene());
    auto* smoke = dynamic_cast<CParticleEffect*>(object);
    if (!smoke) {
        out << "gfxdemo: the smoke type makes no particle effect\n";
        return nullptr;
    }
    effects->m_smoke = smoke;
    // The smoke rises for a few seconds before the first frame, then runs on
    // the frames.
    double lead = 0.0;
    // This clock refers to a local variable, so it must be replaced before the function returns.
    smoke->SetClock([&lead] { return lead; });
    smoke->Init(kSmokeKind, kSmokeParticles);
    for (int32_t step = 1; step <= int32_t(kSmokeLead * 10.0); ++step) {
        // Worked out from the step rather than summed, so the 60th step ends at exactly 6 seconds.
        lead = double(step) / 10.0;
        smoke->Update();
    }
    // All three are set before the holder's clock is installed: its first reading is then the
    // lead, and the smoke goes on without a jump.
    effects->m_world = &world;
    effects->m_firstFrame = graphics.GetFrameCount();
    effects->m_lead = kSmokeLead;
    // The plain pointer stays good when the unique_ptr is returned, as the object itself does not
    // move; the destructor replaces the clock.
    CUnitsEffects* holder = effects.get();
    smoke->SetClock([holder] { return holder->Now(); });
    smoke->SetScale(kSmokeScale);
    smoke->SetPosition3d(smokeAt);
    smoke->Show();

    SUnitsEffectsProbes& probes = effects->m_probes;
    const float above = CArrowSegment::kHeightAboveTerrain;
    probes.legOne = at(-2.0f);
    // These two points lie on either side of the second leg's middle at 0, so they depend on
    // kProgress as well as on the legs.
    probes.legTwoFilled = at(-0.75f);
    probes.legTwoOpen = at(0.75f);
    probes.legThree = at(2.5f);
    for (SVector3* point : {&probes.legOne, &probes.legTwoFilled, &probes.legTwoOpen, &probes.legThree})
        point->y += above;
    probes.emitter = smokeAt;
    probes.smoke = {smokeAt.x, smokeAt.y + kSmokeScale * 0.6f, smokeAt.z};
    // At the height of the smoke point, 1.2 above the emitter, but 2 units to the side of the
    // column.
    probes.beside = {smokeAt.x + 2.0f, smokeAt.y + kSmokeScale * 0.6f, smokeAt.z};
    probes.firstColour = Rgb(arrowType->GetColor());
    probes.secondColour = Rgb(arrowType->GetColorTwo());
    return effects;
}

bool UnitsEffectsPixel(CDemoWorld& world, const SVector3& point, int32_t width, int32_t height, int32_t& x,
                       int32_t& y) {
    CRenderView* view = world.GetView();
    if (!view) return false;
    const CCamera& camera = view->GetCamera();
    const SVector3 clip = TransformCoord(point, camera.GetViewMatrix() * camera.GetProjectionMatrix());
    // Maps -1 to 1 onto the picture, with y turned over because pixel rows count downwards: in 800
    // x 600 the middle is (400, 300). An x of exactly 1 gives 800, which is outside. x and y are
    // written even when the result is false, except when there is no view.
    x = int32_t((clip.x * 0.5f + 0.5f) * float(width));
    y = int32_t((0.5f - clip.y * 0.5f) * float(height));
    return x >= 0 && y >= 0 && x < width && y < height;
}
