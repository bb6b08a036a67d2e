// The city view's display and interaction (CityView.h).
#include "mapview/CityView.h"

#include <algorithm>
#include <cmath>

#include "country/Country.h"
#include "data/Random.h"
#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Light.h"
#include "graphics/ObjectType.h"
#include "graphics/RenderView.h"
#include "graphics/Scene.h"
#include "map/Province.h"
#include "mapview/CityViewCulture.h"
#include "mapview/Matrix4.h"
#include "rules/Building.h"
#include "rules/GraphicalCultureType.h"
#include "system/Input.h"
#include "system/Log.h"
#include "system/Sound.h"

namespace {

constexpr const char* kCityViewSource = "cityview";
constexpr const char* kCityAmbience = "cityambience";
constexpr uint32_t kCityViewBlack = 0xFF000000u;

// Packs two values into one word, the second in the upper half: 10 and 20 give 20 x 65536 + 10 =
// 1310730. The masks keep a negative low value from spilling into the upper half.
uint32_t PackCityPair(int32_t low, int32_t high) { return (uint32_t(high & 0xFFFF) << 16) | uint32_t(low & 0xFFFF); }

// A scene object's building: its name without the trailing "_N" that numbers
// the copies ("weaving_mill_0" is a weaving_mill). Cutting at the first
// underscore instead made every name of more than one word unknown.
std::string CityBaseOf(const std::string& name) {
    // Only digits after the last underscore are cut, so "fine_arts_academy" stays whole. A name
    // that ends in an underscore, or has none, also comes back unchanged.
    const size_t underscore = name.rfind('_');
    if (underscore == std::string::npos || underscore + 1 == name.size()) return name;
    for (size_t i = underscore + 1; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return name;
    return name.substr(0, underscore);
}

// The buildings whose camera is the university's.
bool SharesUniversityCamera(const std::string& name) {
    for (const char* shared : {"refinery", "warf", "weapons", "textile", "fine_arts_academy", "university"})
        if (name == shared) return true;
    return false;
}

// The getters return references, so they need lists that outlive the call when there is no current
// scene.
const std::vector<CCityView::SEntry> kNoCityEntries;
const std::vector<CCityViewObject*> kNoCityObjects;

}  // namespace

// ---------------------------------------------------------------------------
// Objects

CCityViewObject::CCityViewObject(C3dObjectType* type, const std::string& technique,
                                 const std::string& highlightTechnique)
    : C3dVisibleObject(type),
      m_technique(technique.empty() ? "NoGlow" : technique),
      m_highlightTechnique(highlightTechnique.empty() ? "TGlowAndTexture" : highlightTechnique) {}

// The choice is made on each call, so SetHighlighted alone switches the look and nothing has to be
// rebuilt.
const std::string& CCityViewObject::GetMeshTechniqueName() const {
    return m_highlighted ? m_highlightTechnique : m_technique;
}

// ---------------------------------------------------------------------------
// The view

CCityView::CCityView(CGraphics& graphics) : m_graphics(graphics), m_waterScene(std::make_unique<CScene>()) {
    // The target lies one unit from the eye along z, so the camera looks straight towards greater
    // z until ResetCamera or a glide places it.
    const SVector3 eye{47.4f, 180.997f, -820.0f};
    const SVector3 target{47.4f, 180.997f, -819.0f};
    m_view = graphics.CreateView(PackCityPair(kX, kY), PackCityPair(kWidth, kHeight), eye, target,
                                 {0.0f, 1.0f, 0.0f}, false, 0.61f, 1.5f, 100.0f, 5000.0f, false);
    // The first glide starts where the camera stands.
    m_startEye = m_endEye = eye;
    m_startTarget = m_endTarget = target;
    m_light = graphics.CreateLight("CityLight");
    if (m_light) m_light->Show();
    for (const CGraphicalCultureType* type : GetGraphicalCultureDatabase().GetTypes()) {
        auto culture = std::make_unique<SCulture>();
        // A null type still gets an entry. Skipping it would shift the later ones, and the
        // culture's index is used directly as the position in this list.
        culture->name = type ? type->GetName() : std::string();
        culture->scene = std::make_unique<CScene>();
        if (m_light) culture->scene->AddLight(m_light);
        m_cultures.push_back(std::move(culture));
    }
    m_view->GetCamera().Show();
    const char* waterTypes[2] = {"WaterPlane", "WaterPlane2"};
    for (int32_t i = 0; i < 2; ++i) {
        // The types of the interface files are loaded by those who place them.
        C3dObjectType* type = graphics.Find3dObjectType(waterTypes[i]);
        if (type) graphics.LoadObjectType(*type);
        m_water[i] = graphics.Create3dObject(waterTypes[i], *m_waterScene);
    }
    // Either plane may be null when its type is not found; every later use tests for that as well.
    // They stay hidden until ShowWater has a frame to place them by.
    for (C3dObject* plane : m_water) {
        if (!plane) continue;
        plane->Hide();
        plane->SetTransparent(true);
    }
    if (m_light) m_waterScene->AddLight(m_light);
}

CCityView::~CCityView() {
    // The ambience ends with the view.
    Close();
    // The highlighted object belongs to one of the scenes freed next, so the pointer goes first.
    // The order after that matters: scenes with their objects, then the view, then the object
    // types those objects were made from.
    m_highlighted = nullptr;
    for (const std::unique_ptr<SCulture>& culture : m_cultures) culture->scene.reset();
    m_waterScene.reset();
    m_graphics.DeleteView(m_view);
    std::vector<const C3dObjectType*> types;
    for (const auto& [name, type] : m_ownTypes) types.push_back(type);
    m_graphics.DeleteObjectTypes(types);
}

std::vector<std::string> CCityView::GetRegisteredTypes() const {
    std::vector<std::string> names;
    for (const auto& entry : m_ownTypes) names.push_back(entry.first);
    return names;
}

// The gate for nearly every method: null before a culture is set, for an index outside the list,
// and for a culture without a scene. Callers then do nothing or return an empty list.
CCityView::SCulture* CCityView::Current() const {
    if (m_culture < 0 || size_t(m_culture) >= m_cultures.size()) return nullptr;
    SCulture* culture = m_cultures[size_t(m_culture)].get();
    return culture->scene ? culture : nullptr;
}

CScene* CCityView::GetScene(int32_t index) const {
    if (index < 0 || size_t(index) >= m_cultures.size()) return nullptr;
    return m_cultures[size_t(index)]->scene.get();
}

bool CCityView::HasScene(int32_t index) const { return GetScene(index) != nullptr; }

const std::vector<CCityView::SEntry>& CCityView::GetObjects() const {
    const SCulture* culture = Current();
    return culture ? culture->objects : kNoCityEntries;
}

const std::vector<CCityViewObject*>& CCityView::GetGenericHouses() const {
    const SCulture* culture = Current();
    return culture ? culture->houses : kNoCityObjects;
}

const std::vector<CCityViewObject*>& CCityView::GetForts() const {
    const SCulture* culture = Current();
    return culture ? culture->forts : kNoCityObjects;
}

// A linear search with an exact comparison, in the current culture only, so the same name can give
// another object after SetCultureType.
CCityViewObject* CCityView::FindObject(const std::string& name) const {
    for (const SEntry& entry : GetObjects())
        if (entry.name == name) return entry.object;
    return nullptr;
}

double CCityView::Now() const { return m_graphics.GetClockTime(); }

void CCityView::AddObserver(CCityViewObserver* observer) {
    if (observer) m_observers.push_back(observer);
}

// Takes out one entry per call: an observer added twice needs removing twice.
void CCityView::RemoveObserver(CCityViewObserver* observer) {
    auto found = std::find(m_observers.begin(), m_observers.end(), observer);
    if (found != m_observers.end()) m_observers.erase(found);
}

// Only the corner moves; the size is read back and written unchanged.
void CCityView::SetScreenPosition(int32_t x, int32_t y) {
    SViewport viewport = m_view->GetViewport();
    viewport.x = x;
    viewport.y = y;
    m_view->SetViewport(viewport);
}

void CCityView::SetCultureType(const CGraphicalCultureType& culture) { m_culture = culture.GetIndex(); }

// Replaces all lights of the current culture's scene; null leaves it without one. The other
// cultures and the water keep theirs, so this has to follow SetCultureType.
void CCityView::ApplyLight(CLight* light) {
    SCulture* culture = Current();
    if (!culture) return;
    culture->scene->RemoveLights();
    if (light) culture->scene->AddLight(light);
}

void CCityView::ShowBuilding(const std::string& name) {
    // Only the copy numbered 0 is switched. The name is put in lower case before the exact search,
    // and a building without a model in this culture is quietly ignored.
    if (CCityViewObject* object = FindObject(LowerCityName(name + "_0"))) object->Show();
}

void CCityView::HideBuilding(const std::string& name) {
    if (CCityViewObject* object = FindObject(LowerCityName(name + "_0"))) object->Hide();
}

void CCityView::ShowWater() {
    if (CCityViewObject* antiWater = FindObject("antiwater_0")) antiWater->Hide();
    SMatrix frame;
    // Without a water frame in this culture the planes are left as they are, though the object
    // hidden above stays hidden.
    if (!GetMatrix("water_0", m_culture, frame)) return;
    CMatrix4 turn;
    turn.SetRotationY(3.14f);
    SMatrix raised = frame;
    // Row 3 holds the translation, so this lifts the second plane 5 units in height and the two do
    // not lie in one surface.
    raised.m[3][1] += 5.0f;
    const SMatrix placements[2] = {turn.Multiply(frame), raised};
    for (int32_t i = 0; i < 2; ++i) {
        if (!m_water[i]) continue;
        m_water[i]->SetLocalMatrix(placements[i]);
        m_water[i]->UpdateWorldMatrix();
        m_water[i]->Show();
    }
    m_waterScene->SetDirty();
}

void CCityView::ShowAntiWater() {
    if (CCityViewObject* antiWater = FindObject("antiwater_0")) antiWater->Show();
}

// Shows a number of houses that grows with the fraction, picked by a generator seeded by the
// caller, so the same seed, fraction and culture show the same houses again. With 105 houses and a
// fraction of 0.5 the target is 100 x 0.5 + 5 = 55.
void CCityView::ShowGenericHouses(float fraction, int32_t seed) {
    const std::vector<CCityViewObject*>& houses = GetGenericHouses();
    // Everything is hidden first because the draw below uses visibility to tell which houses are
    // already taken.
    for (CCityViewObject* house : houses) house->Hide();
    if (houses.empty()) return;
    const int32_t count = int32_t(houses.size());
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    // With fewer than five houses the five would never be reached: all are shown.
    const int32_t target = std::min(count, int32_t(float(count - 5) * fraction) + 5);
    // The view's own generator: never the game's counted stream.
    CRandomGenerator random;
    random.Seed(seed);
    int32_t shown = 0;
    while (shown < target) {
        const int32_t index = int32_t(random.NextFloat() * float(count));
        // A product rounded up to the count would index past the end, and a house already shown
        // must not count twice; both draw again. The loop ends because the target never exceeds
        // the number of houses.
        if (index >= count || houses[size_t(index)]->IsVisible()) continue;
        houses[size_t(index)]->Show();
        ++shown;
    }
}

void CCityView::SetFortLevel(int32_t level) {
    SCulture* culture = Current();
    if (!culture) return;
    if (level < 1) {
        for (CCityViewObject* fort : culture->forts) fort->Hide();
        return;
    }
    // Level 3 gives 3 / 6 + 0.5 = 1, the model's own height; level 6 gives 1.5.
    const float scale = float(level) / 6.0f + 0.5f;
    for (size_t i = 0; i < culture->forts.size(); ++i) {
        SMatrix matrix;
        // The matrix is fetched afresh on every call, so the scale of an earlier level does not
        // pile up on the new one.
        if (!GetMatrix(culture->fortNames[i], m_culture, matrix)) matrix = SMatrix::Identity();
        const SVector3 position = matrix.GetTranslation();
        // The translation is taken out while scaling and put back afterwards. Otherwise the scale
        // would also multiply the fort's height above the origin and lift or sink it.
        matrix.SetTranslation({0.0f, 0.0f, 0.0f});
        matrix = matrix * MatrixScaling(1.0f, scale, 1.0f);
        matrix.SetTranslation(position);
        culture->forts[i]->SetLocalMatrix(matrix);
        culture->forts[i]->UpdateWorldMatrix();
        culture->forts[i]->Show();
    }
    culture->scene->SetDirty();
}

void CCityView::Open() {
    if (m_open) return;
    m_open = true;
    m_view->GetCamera().Show();
    CSound* sound = GetSound();
    const int32_t id = FindSound(kCityAmbience, true);
    // A sound that is fading out still counts as playing, so opening again soon after Close needs
    // the separate test to bring the ambience back.
    if (sound->IsFading(id) || !sound->IsPlaying(id)) sound->PlayWithLoop(id, true);
}

// Also run by the destructor, perhaps on a view never opened; the playing test covers that case.
void CCityView::Close() {
    m_open = false;
    m_view->GetCamera().Hide();
    CSound* sound = GetSound();
    const int32_t id = FindSound(kCityAmbience);
    if (sound->IsPlaying(id)) sound->FadeOut(id);
}

// A missing frame gives the origin, which is also what a camera without its target frame looks at.
SVector3 CCityView::FramePosition(const std::string& name) const {
    SMatrix matrix;
    return GetMatrix(name, m_culture, matrix) ? matrix.GetTranslation() : SVector3{0.0f, 0.0f, 0.0f};
}

void CCityView::SetCamera(const SVector3& eye, const SVector3& target) {
    CCamera& camera = m_view->GetCamera();
    camera.SetPosition(eye);
    camera.SetLookAt(target);
}

// Jumps to the overview without a glide. Start and end are set alike, so the next glide leaves
// from here, and one still running only holds the camera in place until its time is up.
void CCityView::ResetCamera() {
    if (!Current()) return;
    m_focused.clear();
    const SVector3 eye = FramePosition("camera_main");
    const SVector3 target = FramePosition("target_main");
    SetCamera(eye, target);
    m_startEye = m_endEye = eye;
    m_startTarget = m_endTarget = target;
}

void CCityView::MoveCameraTo(const std::string& name) {
    // One glide at a time: the end points are about to become the start points, which is right
    // only when the camera has arrived there.
    if (m_moving) return;
    const std::string frame = SharesUniversityCamera(name) ? "university" : name;
    const std::string cameraFrame = "camera_" + frame;
    SMatrix camera;
    if (!GetMatrix(cameraFrame, m_culture, camera)) {
        LogLine(LOG_ERROR, kCityViewSource, 4) << "Failed to find camera " << cameraFrame << "\n";
    } else {
        m_startEye = m_endEye;
        m_startTarget = m_endTarget;
        // An empty focus means the overview. It is set at the start of the glide, so Render can
        // already tell from it which way the fog has to move.
        m_focused = name == "main" ? std::string() : name;
        m_endEye = camera.GetTranslation();
        m_endTarget = FramePosition("target_" + frame);
        m_moving = true;
        m_moveStart = Now();
    }
    // Reached without a camera frame too, so the building's sound plays even when the camera
    // stays. The overview has no sound.
    if (name == "main") return;
    std::string soundName = name;
    if (name == "temple" && m_culture >= 0 && size_t(m_culture) < m_cultures.size())
        soundName = "temple_" + m_cultures[size_t(m_culture)]->name;
    GetSound()->PlaySound(FindSound(soundName, true));
}

// The border itself is outside: for a corner at 10 and a width of 100, the columns 11 to 109
// count.
bool CCityView::IsInside(int32_t x, int32_t y) const {
    const SViewport& viewport = m_view->GetViewport();
    return viewport.x < x && x < viewport.x + viewport.width && viewport.y < y && y < viewport.y + viewport.height;
}

void CCityView::Update(double time) {
    if (!Current()) return;
    if (m_moving) {
        const double k = Now() - m_moveStart;
        // A glide lasts one unit of the clock. The end is set exactly instead of from the last
        // fraction, so no rounding stays in the resting position.
        if (k >= 1.0) {
            m_startEye = m_endEye;
            m_startTarget = m_endTarget;
            m_moving = false;
            SetCamera(m_endEye, m_endTarget);
        } else {
            // A clock that reads earlier than the start is held at 0, which keeps the camera from
            // moving backwards past its starting point.
            const float f = float(std::max(k, 0.0));
            SetCamera(m_startEye + (m_endEye - m_startEye) * f, m_startTarget + (m_endTarget - m_startTarget) * f);
        }
    }
    // The release of the button is noticed only once the glide is over, so a button held through
    // the glide does not click again on arrival. This runs here because OnMouse returns early when
    // the pointer is over the interface or outside the view.
    if (!m_moving && m_mouse) {
        if (!m_mouse->IsLeftDown()) m_clickHandled = false;
        const SPoint point = m_mouse->GetPosition();
        if (!IsInside(point.x, point.y)) {
            if (m_panel) m_panel->ClearHoveredBuilding();
            m_pointerOver = false;
        }
    }
    // The water drifts: each frame's step adds to the last.
    const float t = float(time);
    const float steps[2][2] = {{0.5f * std::cos(t / 3.0f), 0.74f * std::cos(t)},
                               {0.5f * std::sin(t), 0.3f * std::cos(t / 2.0f)}};
    for (int32_t i = 0; i < 2; ++i) {
        if (!m_water[i]) continue;
        CMatrix4 local(m_water[i]->GetLocalMatrix());
        local.Translate(steps[i][0], 0.0f, steps[i][1]);
        m_water[i]->SetLocalMatrix(local);
    }
    m_waterScene->SetDirty();
}

void CCityView::Render() {
    SCulture* culture = Current();
    if (!culture || !m_view->GetCamera().IsVisible()) return;
    CGraphicsDevice& device = m_graphics.GetDevice();
    // The whole screen's viewport is kept and put back at the end; the clear and the drawing in
    // between are confined to the view's rectangle.
    const SViewport screen = device.GetViewport();
    device.SetViewport(m_view->GetViewport());
    device.Clear(CLEAR_TARGET | CLEAR_ZBUFFER, kCityViewBlack, 1.0f, 0);
    device.SetRenderState(RS_ZENABLE, 1);
    device.SetRenderState(RS_ZWRITEENABLE, 1);
    // The fog lies far over the overview and near at a building, and
    // follows the glide.
    const float k = m_moving ? float(std::min(std::max(Now() - m_moveStart, 0.0), 1.0)) : 1.0f;
    // Halfway, at k = 0.5, both directions give 1450 and 6000, so the two formulas run the same
    // path in opposite senses. At rest k is 1: 2500 and 8000 over the overview, 400 and 4000 at a
    // building.
    if (m_focused.empty()) m_graphics.SetMeshLightFactors(400.0f + 2100.0f * k, 4000.0f + 4000.0f * k);
    else m_graphics.SetMeshLightFactors(2500.0f - 2100.0f * k, 8000.0f - 4000.0f * k);
    m_view->ComputeFrustum();
    // The water comes second, so its transparent planes are drawn over a city already in the
    // target. Queues are emptied and refilled each frame.
    for (CScene* scene : {culture->scene.get(), m_waterScene.get()}) {
        scene->Update();
        scene->ClearQueue();
        for (C3dObject* object : scene->GetObjects()) scene->QueueObject(object);
        m_graphics.RenderScene(*m_view, *scene, false);
    }
    m_graphics.SetDefaultRenderStates();
    device.SetViewport(screen);
}

void CCityView::OnMouse(bool overInterface, CMouse* mouse) {
    // Kept before any early return, because Update goes on polling the button and the pointer
    // through it.
    m_mouse = mouse;
    SCulture* culture = Current();
    if (!culture || !mouse || overInterface || !m_open) return;
    const SPoint point = mouse->GetPosition();
    if (!IsInside(point.x, point.y)) return;
    m_pointerOver = true;

    // The nearest building under the pointer.
    float bestDistance = 10000.0f;
    CCityViewObject* best = nullptr;
    std::string bestName;
    for (const SEntry& entry : culture->objects) {
        if (!entry.object->IsVisible()) continue;
        const float distance = m_graphics.RayHitTest(*entry.object, point.x, point.y, *m_view);
        const std::string base = CityBaseOf(entry.name);
        // Hits at a distance of 1 or less, or of 10000 and more, do not count. The panel is tested
        // here, so a found building implies a panel and the code below uses it without asking
        // again.
        if (distance > 1.0f && distance < bestDistance && m_panel && m_panel->IsBuildingName(base)) {
            bestDistance = distance;
            best = entry.object;
            bestName = base;
        }
    }

    // The old highlight is taken off before the new one is set. In the other order, staying on the
    // same building would switch its glow off.
    if (m_highlighted) m_highlighted->SetHighlighted(false);
    m_highlighted = nullptr;
    if (best) {
        m_panel->SetHoveredBuilding(bestName);
        // While a building is focused nothing glows.
        if (m_focused.empty()) best->SetHighlighted(true);
        // Remembered even when it does not glow, which makes the reset on the next call harmless.
        m_highlighted = best;
    } else if (m_panel) {
        m_panel->ClearHoveredBuilding();
    }

    // A click acts once until the button is released, and not during a glide.
    if (!mouse->IsLeftDown() || !best || m_clickHandled || m_moving) return;
    // The loop runs over a copy, so an observer may add or remove observers during the call
    // without breaking the iteration.
    for (CCityViewObserver* observer : std::vector<CCityViewObserver*>(m_observers))
        observer->OnBuildingClicked(bestName);
    m_clickHandled = true;
    m_lastClicked = bestName;
    m_panel->SelectBuilding(bestName);
    // From the overview a click glides to the building; at a building, a click on any building
    // glides back. The focus is read before MoveCameraTo changes it.
    if (m_focused.empty()) {
        MoveCameraTo(bestName);
    } else {
        MoveCameraTo("main");
        m_panel->ShowOverview();
    }
}

// ---------------------------------------------------------------------------
// The panel's steps

bool ShowProvinceInCityView(CCityView& view, const CProvince& province, CLight* light) {
    const CCountry* owner = province.GetOwnerCountry();
    const CGraphicalCultureType* culture = owner ? owner->GetGraphicalCulture() : nullptr;
    if (!culture) return false;
    // Must come before the calls below, which all act on the current culture's scene.
    view.SetCultureType(*culture);
    if (!view.HasScene(culture->GetIndex())) return false;
    view.ApplyLight(light);
    if (CBuildingDatabase* buildings = GetBuildingDatabase()) {
        for (const CBuilding* building : buildings->GetEntries()) {
            if (!building) continue;
            // Buildings the province lacks are hidden explicitly, since the scene is shared by
            // every province of the culture and still shows the last one.
            if (province.HasBuilding(building)) view.ShowBuilding(building->GetName());
            else view.HideBuilding(building->GetName());
        }
    }
    if (province.IsOwnedPort()) view.ShowWater();
    else view.ShowAntiWater();
    // The first division is a whole-number one. A raw size of 20000000 gives 20000 / 40000 = 0.5,
    // and from 40000000 on all houses are shown.
    const float fraction = std::min(1.0f, float(province.GetCitySize().GetRaw() / 1000) / 40000.0f);
    // The province's id is the seed, so a town keeps its own pattern of houses each time it is
    // opened.
    view.ShowGenericHouses(fraction, province.GetId());
    view.SetFortLevel(province.GetFortLevel());
    view.Open();
    return true;
}
