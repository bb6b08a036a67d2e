/*
 * Puts 3D content into the GUI demo: views drawn over windows, a fountain, flare points and a
 * forced device loss, one script line each. RunView3dLine checks the words and passes them on. The
 * first view3d line creates the shared CDemo3dViews, wraps the demo's scene and lights it; later
 * ones add their view and button observers to the same object. From then on the wrapper draws
 * every listed view each frame, straight after the inner scene's own drawing. The wrapper holds
 * only a reference to the shared object, which therefore has to live as long as the wrapped scene
 * still draws.
 */
#include "GuiDemo3d.h"

#include <cstdlib>
#include <exception>
#include <utility>

#include "DemoScene.h"
#include "core/ShortRandom.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/FlareType.h"
#include "graphics/GraphicalObject.h"
#include "graphics/Light.h"
#include "graphics/ObjectType.h"
#include "graphics/ParticleEffect.h"
#include "graphics/RenderView.h"
#include "graphics/Scene.h"
#include "gui/Button3d.h"
#include "gui/FixedWindow.h"
#include "gui/GuiWindowType.h"
#include "gui/Observers.h"

namespace {

// The demo's 3D place: the camera of a window's view, and the light.
constexpr SVector3 kView3dEye{0.0f, 1.5f, -24.5f};
constexpr SVector3 kView3dAt{0.0f, 0.0f, -20.0f};
constexpr const char* kView3dLightFile = "interface/lights.gfx";
constexpr const char* kView3dLight = "MapSetLight";
// The sample effects of the interface's types.
constexpr const char* kView3dFountain = "fountain";
// Has to name a CFlareType, as AddFlare casts what it finds, while the fountain may be any 3D
// object type.
constexpr const char* kView3dFlare = "muzzleflare";

// Packs two values into one word, low in bits 0 to 15 and high in bits 16 to 31, as CreateView is
// given positions and sizes. The masks keep a negative low value out of the upper half: low -1 and
// high 2 give 0x0002FFFF. Bits above the sixteenth are dropped.
uint32_t PackView3dPair(int32_t low, int32_t high) {
    return (uint32_t(high & 0xFFFF) << 16) | uint32_t(low & 0xFFFF);
}

// Writes down what a 3D button tells its observers, one line an event.
class CView3dButtonNote : public CButtonObserver {
public:
    // Keeps a reference to the caller's list, which must outlive the note.
    CView3dButtonNote(std::string name, std::vector<std::string>& events)
        : m_name(std::move(name)), m_events(events) {}
    void OnClick() override { Note("OnClick"); }
    void OnDrag() override { Note("OnDrag"); }
    void OnPress() override { Note("OnPress"); }
    void OnRelease() override { Note("OnRelease"); }
    void OnMouseOver() override { Note("OnMouseOver"); }
    void OnDoubleClick() override { Note("OnDoubleClick"); }
    void OnRightClick(CButton&) override { Note("OnRightClick"); }

private:
    void Note(const char* event) { m_events.push_back(std::string(event) + " " + m_name); }
    std::string m_name;
    std::vector<std::string>& m_events;
};

}  // namespace

// What the view3d lines share. The views are bare pointers that are not deleted here; the notes
// are owned here, while the buttons hold bare pointers to them, so they must stay for as long as a
// button can report.
class CDemo3dViews {
public:
    std::vector<CRenderView*> views;
    std::vector<std::unique_ptr<CView3dButtonNote>> notes;
    // Set only after the light is made: a line that failed on the light is tried again by the next
    // view3d line, and a second window adds no second light.
    bool lit = false;
};

// Defined where CDemo3dViews is complete, so that files which see only its forward declaration can
// still destroy a CDemo3dViewsPtr.
void CDemo3dViewsDeleter::operator()(CDemo3dViews* views) const { delete views; }

namespace {

// The demo's scene, and the window views drawn over the demo's 3D scene
// before the world's own view and the 2D layers.
class CView3dDemoScene : public CDemoScene {
public:
    // Owns the inner scene but only refers to the views, so a view added to the list later is
    // drawn without touching the wrapper.
    CView3dDemoScene(std::unique_ptr<CDemoScene> inner, const CDemo3dViews& views)
        : m_inner(std::move(inner)), m_views(views) {}
    bool Build(CDemoWorld& world) override { return m_inner->Build(world); }
    void BeforeFrame(CDemoWorld& world) override { m_inner->BeforeFrame(world); }
    // The inner scene goes first, so the window views are drawn over it. They all show the one
    // scene of the world, each through its own camera.
    void DrawUnderLayers(CDemoWorld& world) override {
        m_inner->DrawUnderLayers(world);
        for (CRenderView* view : m_views.views) {
            view->ComputeFrustum();
            world.GetGraphics().RenderScene(*view, world.GetScene(), false);
        }
    }

private:
    std::unique_ptr<CDemoScene> m_inner;
    const CDemo3dViews& m_views;
};

// An exception while the file is read becomes a failed script line with a reason here, instead of
// ending the program.
bool LightDemoScene(CDemoWorld& world, std::string& error) {
    CGraphics& graphics = world.GetGraphics();
    try {
        CReader reader(std::make_unique<CTextLexer>(std::string(kView3dLightFile)), kView3dLightFile);
        graphics.Read(reader);
    } catch (const std::exception&) {
        error = std::string("cannot read ") + kView3dLightFile;
        return false;
    }
    CLight* light = graphics.CreateLightInScene(kView3dLight, world.GetScene());
    if (!light) {
        error = std::string("no light type is named \"") + kView3dLight + "\"";
        return false;
    }
    light->Show();
    return true;
}

// Reads the three coordinates after the verb. The place is written only once all three are good,
// so a failed line leaves it as it was.
bool ParseView3dPlace(const std::vector<std::string>& words, SVector3& place, std::string& error) {
    float values[3] = {};
    if (words.size() != 4) {
        error = words[0] + " takes 3 values";
        return false;
    }
    for (size_t i = 0; i < 3; ++i) {
        char* end = nullptr;
        const double value = std::strtod(words[i + 1].c_str(), &end);
        // An empty word is refused by itself, since strtod would stop at its end at once and pass
        // it as 0. The second test refuses trailing characters, as in "1.5x". The range is written
        // as a negated "inside" test because strtod also accepts "nan", which fails every
        // comparison and so is refused too; 1000 passes, 1000.5 does not.
        if (words[i + 1].empty() || *end != '\0' || !(value >= -1000.0 && value <= 1000.0)) {
            error = words[0] + " takes three numbers";
            return false;
        }
        values[i] = float(value);
    }
    place = {values[0], values[1], values[2]};
    return true;
}

// The fountain of the interface's particle type at the place, a tenth of
// its size. Its sparks' speeds are drawn from the 15-bit generator when the
// type loads: loaded again from seed 1, every run draws the same fountain,
// and every frame moves it one step.
bool AddFountain(CDemoWorld& world, const SVector3& place, std::string& error) {
    CGraphics& graphics = world.GetGraphics();
    C3dObjectType* type = graphics.Find3dObjectType(kView3dFountain);
    if (!type) {
        error = std::string("no object type is named \"") + kView3dFountain + "\"";
        return false;
    }
    // The order counts: release, seed, load. The seed has to come right before the load so that
    // the load's draws start at the beginning of the sequence.
    type->ReleaseForMode(graphics, CObjectType::LOAD_ALWAYS);
    SeedShortRandom(1);
    type->LoadForMode(graphics, CObjectType::LOAD_ALWAYS);
    // The generator is the process's: left as the process starts it.
    SeedShortRandom(1);
    C3dObject* fountain = graphics.Create3dObject(kView3dFountain, world.GetScene());
    if (!fountain) {
        error = "no fountain can be made";
        return false;
    }
    fountain->SetScale(0.1f);
    fountain->SetPosition3d(place);
    fountain->Show();
    return true;
}

// Points laid out by hand, filled and drawn through the flare type every
// frame.
class CView3dStillPoints : public C3dVisibleObject {
public:
    CView3dStillPoints(CFlareType* type, std::vector<SParticle> points)
        : C3dVisibleObject(type), m_flare(type), m_points(std::move(points)) {}
    // Fills the buffer right before drawing from it in each call, so nothing depends on what
    // another object of the type or an earlier frame left there.
    void Render(CGraphics& graphics, CGraphicsDevice&, const SMatrix& world, float, int32_t, int32_t) override {
        m_flare->FillVertexBuffer(m_points);
        m_flare->DrawPoints(graphics, world, m_points, 0);
    }

private:
    CFlareType* m_flare;
    std::vector<SParticle> m_points;
};

}  // namespace

// Does not load the type: AddFlare does that before it calls, and any other caller has to see to
// it as well.
C3dObject* AddStillFlarePoints(CScene& scene, CFlareType& type, const SVector3& place) {
    std::vector<SParticle> points(6);
    for (size_t i = 0; i < points.size(); ++i) {
        // Around the place, x runs from -0.4 to 0.35 in steps of 0.15 and y from 0 to 0.5 in steps
        // of 0.1.
        points[i].x = 0.15f * float(i) - 0.4f;
        points[i].y = 0.1f * float(i);
        points[i].size = 3.0f;
    }
    auto* flare = new CView3dStillPoints(&type, std::move(points));
    scene.AddObject(flare);
    flare->SetPosition3d(place);
    flare->Show();
    return flare;
}

namespace {

// Six points of the muzzle flare's type on a rising line: the same points
// every frame.
bool AddFlare(CDemoWorld& world, const SVector3& place, std::string& error) {
    CGraphics& graphics = world.GetGraphics();
    // The cast gives null both for an unknown name and for a type of another kind, so one check
    // covers the two.
    auto* type = dynamic_cast<CFlareType*>(graphics.Find3dObjectType(kView3dFlare));
    if (!type) {
        error = std::string("no flare type is named \"") + kView3dFlare + "\"";
        return false;
    }
    type->LoadForMode(graphics, CObjectType::LOAD_ALWAYS);
    AddStillFlarePoints(world.GetScene(), *type, place);
    return true;
}

}  // namespace

// RunView3dLine takes any verb it does not know for view3d, so lines must pass this test first,
// and a new verb needs a change in both.
bool IsView3dVerb(const std::string& command) {
    return command == "view3d" || command == "fountain" || command == "flare" || command == "lose";
}

// Expects at least one word. What was done before a failure stays: a line that fails on the light
// leaves the scene wrapped, and the next view3d line goes on from there.
bool RunView3dLine(CDemoWorld& world, std::unique_ptr<CDemoScene>& scene, const std::vector<std::string>& words,
                   const std::function<CGuiObject*(const std::string&)>& find, std::vector<std::string>& events,
                   std::string& error, CDemo3dViewsPtr& views) {
    if (words[0] == "lose") {
        if (words.size() != 1) {
            error = "lose takes no values";
            return false;
        }
        world.GetGraphics().GetDevice().SimulateDeviceLoss();
        return true;
    }
    if (words[0] == "fountain" || words[0] == "flare") {
        SVector3 place;
        if (!ParseView3dPlace(words, place, error)) return false;
        return words[0] == "fountain" ? AddFountain(world, place, error) : AddFlare(world, place, error);
    }
    if (words.size() != 2) {
        error = "view3d takes 1 value";
        return false;
    }
    auto* window = dynamic_cast<CFixedWindow*>(find(words[1]));
    if (!window) {
        error = "no window is named \"" + words[1] + "\"";
        return false;
    }
    if (!views) {
        // The states a reset restores, from the first frame on (as the
        // game's graphics take them), so that the frame after a lost device
        // is the frame before it.
        world.GetGraphics().SetDefaultRenderStates();
        views.reset(new CDemo3dViews);
        // The old scene moves into the wrapper, which takes its place in the caller's pointer.
        // Wrapping a second time would draw each view twice a frame.
        scene = std::make_unique<CView3dDemoScene>(std::move(scene), *views);
    }
    if (!views->lit) {
        if (!LightDemoScene(world, error)) return false;
        views->lit = true;
    }
    // Read once: the view keeps this rectangle, and nothing here follows a window that moves
    // later. A size of zero is refused before it can become the divisor of the aspect ratio.
    const SGuiPoint at = window->GetPosition(), size = window->GetSize();
    if (size.x <= 0 || size.y <= 0) {
        error = "the window \"" + words[1] + "\" has no area";
        return false;
    }
    // A window at (10, 20) of 200 by 100 gives the words 0x0014000A and 0x006400C8 and an aspect
    // ratio of 2.
    CRenderView* view = world.GetGraphics().CreateView(
        PackView3dPair(at.x, at.y), PackView3dPair(size.x, size.y), kView3dEye, kView3dAt, {0.0f, 1.0f, 0.0f}, false,
        0.7853982f, float(size.x) / float(size.y), 1.0f, 500.0f, true);
    if (!view) {
        error = "no view can be made over \"" + words[1] + "\"";
        return false;
    }
    view->ComputeFrustum();
    views->views.push_back(view);
    for (const std::string& name : window->GetWindowType().GetChildNames(CWindowType::CHILD_3D_BUTTON))
        if (auto* button = dynamic_cast<C3dButton*>(window->GetButton(name))) {
            // The button gets the bare pointer before the note moves into the list; the move
            // passes on ownership and leaves the object where it is.
            auto note = std::make_unique<CView3dButtonNote>(name, events);
            button->AddObserver(note.get());
            views->notes.push_back(std::move(note));
        }
    return true;
}
