/*
 * Runs the 3D map view: it has the province manager build the world, draws the scenes in a fixed
 * order, switches map modes and turns screen points into provinces, units and constructions. The
 * scene an object is created in decides when, and at which zoom, Render draws it. UpdateVisibility
 * has to run after the camera has moved and before Render, since it carries the camera into the
 * view and settles what is drawn. The overloads without a camera fall back on a camera and view
 * made here on demand. Shields, move arrows and unit models belong to their callers, and the map
 * tracks them by bare pointers.
 */
#include "mapview/KT7GraphicalMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/GameState.h"
#include "graphics/ArrowType.h"
#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "graphics/Light.h"
#include "graphics/ObjectType.h"
#include "graphics/RenderView.h"
#include "map/CenterOfTrade.h"
#include "map/Construction.h"
#include "map/Map.h"
#include "map/Port.h"
#include "map/MapCache.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "mapview/KT7Graphics.h"
#include "mapview/MapCamera.h"
#include "mapview/MapConstructionFigures.h"
#include "mapview/MapFloatingTexts.h"
#include "mapview/MapRouteObjects.h"
#include "mapview/MapUnitModel.h"
#include "mapview/MapUnitShield.h"
#include "mapview/ProvinceMapEntry.h"
#include "mapview/ProvinceObjects.h"
#include "mapview/ViewsTextureManager.h"
#include "military/Unit.h"
#include "rules/Settings.h"
#include "system/Log.h"

namespace {

// Zooms below this count as near. As far as the options allow, 99.9 draws the models, their
// shadows and the effects, while 100 draws scene 1 instead.
constexpr float kHolderNearZoom = 100.0f;

glm::mat4 ToGlm(const SMatrix& matrix) {
    // The row-vector matrix holds the same sixteen numbers as the column
    // matrix that multiplies column vectors.
    glm::mat4 out;
    // The translation row m[3] lands in out[3], which glm reads as the translation column, so a
    // plain copy does and a transpose would be wrong.
    std::memcpy(&out[0][0], &matrix.m[0][0], sizeof(float) * 16);
    return out;
}

}  // namespace

// The order of the steps matters. The figures and the manager exist before the map is installed as
// the global one, so whatever reaches it through GetGraphicalMap while CreateWorld runs finds both
// in place. The templates place their objects last, because PlaceOnProvinceById can attach an
// object only to a province entry that already exists.
CKT7GraphicalMap::CKT7GraphicalMap(CGraphics& graphics, CMap& map, CMapCache& cache,
                                   CLoadingScreenFunction loadingScreen,
                                   std::function<std::string()> videoMemoryReport)
    : m_graphics(&graphics), m_map(&map) {
    m_constructionFigures = std::make_unique<CMapConstructionFigures>(*this, graphics, m_scenes[0]);
    // A click on a construction's figure or bar selects the construction.
    m_constructionObject = [this](const CConstruction& construction, const CGraphicalObject& object) {
        return m_constructionFigures->FindConstruction(&object) == &construction;
    };
    m_manager = std::make_unique<CProvinceManager>(graphics, map, m_scenes[0], m_scenes[4], m_scenes[3], m_scenes[2],
                                                   m_scenes[8]);
    m_manager->SetLoadingScreen(std::move(loadingScreen));
    m_manager->SetVideoMemoryReport(std::move(videoMemoryReport));
    InstallGraphicalMap(this);
    m_manager->SetGraphicalMap(this);
    m_loadingFont = graphics.GetFont("Loading_Font");
    if (CLight* light = graphics.CreateLightInScene("MapSetLight", m_scenes[0])) light->Show();
    if (CLight* light = graphics.CreateLightInScene("MapSetLight", m_scenes[4])) light->Show();
    try {
        m_manager->CreateWorld(m_loadingFont, cache);
    } catch (...) {
        // A constructor that throws never gets its destructor run, so the global pointer is
        // cleared here; otherwise it would go on pointing at a destroyed object. The comparison
        // leaves a different map installed meanwhile untouched.
        if (GetGraphicalMap() == this) InstallGraphicalMap(nullptr);
        throw;
    }
    m_mapWidth = map.GetWidth();
    m_mapHeight = map.GetHeight();
    for (const auto& provinceTemplate : map.GetProvinceTemplates())
        if (provinceTemplate && provinceTemplate->GetId() > 0) provinceTemplate->PlaceMapObjects(*this);
    m_scenes[0].Update();
}

// Takes the map apart in dependency order. Shields, arrows and unit models may outlive the map, so
// they are told to let go before the scenes delete their objects and the manager is destroyed.
// Orphan and Release must not call the Forget methods from within these loops, since erasing from
// a container while it is being walked would break the walk.
CKT7GraphicalMap::~CKT7GraphicalMap() {
    if (GetGraphicalMap() == this) InstallGraphicalMap(nullptr);
    // The map may be gone already: nothing below reads a template.
    m_manager->ClearProvinceEntries();
    // The cached entry was one of those just cleared, so the pointer must not be followed any
    // more.
    m_pickCache = nullptr;
    for (CMapUnitShield* shield : m_unitShields) shield->Orphan();
    m_unitShields.clear();
    m_constructionFigures->Orphan();
    for (CMapMoveArrow* arrow : m_moveArrows) arrow->Release();
    m_moveArrows.clear();
    for (CMapUnitModel* model : m_unitModels) model->Orphan();
    m_unitModels.clear();
    for (CScene& scene : m_scenes) scene.DeleteAll();
    m_manager.reset();
    m_ownCamera.reset();
    // The graphics object created this view and has to delete it. A view that came from elsewhere
    // in m_view is left alone.
    if (m_ownView) m_graphics->DeleteView(m_ownView);
}

void CKT7GraphicalMap::SetCamera(CMapCamera* camera) {
    m_camera = camera;
    m_manager->SetCamera(camera);
}

// Id 0 means no province throughout this class, so it is answered without asking the manager.
CProvinceMapEntry* CKT7GraphicalMap::GetProvinceObject(int32_t provinceId) const {
    if (provinceId == 0) return nullptr;
    return m_manager->GetProvinceEntry(provinceId);
}

void CKT7GraphicalMap::UpdateVisibility(CMapCamera& camera, CRenderView& view) {
    // Taken first: what the provinces' own updates place during this pass
    // forces the next one, which queues it to be drawn.
    const bool force = m_forceVisibility;
    m_forceVisibility = false;
    m_manager->UpdateVisibleBlocks(camera, view, force);
}

// Fills the shadow map from scene 0, only when near and with shadows enabled both in the graphics
// and in the map options. The last argument is the zoom as a share of the camera's range: with
// limits of 20 and 220, a zoom of 70 gives 50 / 200 = 0.25. Render lays the result on the ground
// under the same three conditions, so a change to one test belongs in the other too.
void CKT7GraphicalMap::RenderShadows(CMapCamera& camera, CRenderView& view) {
    const uint32_t flags = m_manager->GetOptionFlags();
    if (camera.GetZoom() < kHolderNearZoom && m_graphics->AreShadowsEnabled() && (flags & CProvinceManager::OPTION_SHADOWS)) {
        const float range = static_cast<float>(camera.GetMaxZoom() - camera.GetMinZoom());
        m_graphics->RenderShadowMap(view, m_scenes[0],
                                    (camera.GetZoom() - static_cast<float>(camera.GetMinZoom())) / range);
    }
}

// Draws from the ground up: the map, the highlighted province, scene 4 at every zoom, then the
// scenes that depend on zoom and options. The shadows go on the ground after the models, and scene
// 7 comes last.
void CKT7GraphicalMap::Render(CMapCamera& camera, CRenderView& view) {
    m_manager->RenderMap(camera, view);
    if (m_highlighted > 0) m_manager->DrawProvinceHighlight(m_highlighted, true);
    CGraphicsDevice& device = m_graphics->GetDevice();
    const uint32_t flags = m_manager->GetOptionFlags();
    const bool near = camera.GetZoom() < kHolderNearZoom;
    // Scene 4 and what follows start from known alpha states instead of whatever the map and
    // highlight drawing left set.
    device.SetRenderState(RS_ALPHATESTENABLE, 0);
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    m_graphics->RenderScene(view, m_scenes[4], false);
    if (near) {
        if (flags & CProvinceManager::OPTION_MAP_OBJECTS) {
            m_graphics->RenderScene(view, m_scenes[0], false);
            m_graphics->RenderScene(view, m_scenes[5], false);
        }
        if (flags & CProvinceManager::OPTION_EFFECTS) m_graphics->RenderScene(view, m_scenes[6], false);
    } else if (flags & CProvinceManager::OPTION_MAP_OBJECTS) {
        // With the depth test off, scene 1 is drawn over the terrain whatever its height. The test
        // has to be switched on again for later drawing.
        device.SetRenderState(RS_ZENABLE, 0);
        m_graphics->RenderScene(view, m_scenes[1], false);
        device.SetRenderState(RS_ZENABLE, 1);
    }
    if (near && m_graphics->AreShadowsEnabled() && (flags & CProvinceManager::OPTION_SHADOWS))
        m_manager->RenderShadowsOnGround(camera, view);
    if (near && (flags & CProvinceManager::OPTION_EFFECTS)) {
        // Clearing the depth buffer lets scene 7 cover everything drawn before it while its own
        // objects still hide one another correctly. Anything drawn after this no longer tests
        // against the terrain.
        m_graphics->ClearDepth();
        m_graphics->RenderScene(view, m_scenes[7], false);
    }
}

void CKT7GraphicalMap::ApplyMapUpdates(int32_t bits, const std::vector<int32_t>& provinces) {
    m_manager->ApplyMapUpdates(bits, provinces);
}

void CKT7GraphicalMap::SetProvinceName(int32_t provinceId, const std::string& name) {
    m_manager->SetProvinceName(provinceId, name);
}

bool CKT7GraphicalMap::ReloadShaders() {
    if (!m_manager) return false;
    m_manager->ReloadShaders();
    return true;
}

void CKT7GraphicalMap::UpdateProvinceName(const CProvinceTemplate& province) {
    const SFloatPoint& at = province.GetTextPosition();
    m_manager->MoveProvinceName(province.GetId(), {at.x, at.y}, province.GetTextRotation(), province.GetTextScale());
}

void CKT7GraphicalMap::ClearFrameQueues() {
    for (CScene& scene : m_scenes) scene.ClearQueue();
}

// The common last step of the map modes other than trade: city models on, trade goods models off.
// ShowTradeMapMode does the reverse, so leaving it through any other mode restores the cities.
void CKT7GraphicalMap::ShowColourModels() {
    m_manager->ShowCityModels();
    m_manager->HideTradeGoodsModels();
}

void CKT7GraphicalMap::ShowTerrainMapMode() { ShowColourModels(); }

void CKT7GraphicalMap::ShowCountryColours() {
    m_manager->ColourCountries();
    ShowColourModels();
}

void CKT7GraphicalMap::ShowPoliticalMapMode() {
    m_manager->ColourPolitical();
    ShowColourModels();
}

void CKT7GraphicalMap::ShowReligiousMapMode() {
    m_manager->ColourReligions();
    ShowColourModels();
}

void CKT7GraphicalMap::ShowEmpireMapMode() {
    m_manager->ColourEmpire();
    ShowColourModels();
}

void CKT7GraphicalMap::ShowTradeMapMode() {
    m_manager->ColourTrade();
    m_manager->HideCityModels();
    m_manager->ShowTradeGoodsModels();
    // Asks the next UpdateVisibility for a full pass, so that the models just switched are taken
    // up even if the camera stands still.
    m_forceVisibility = true;
}

void CKT7GraphicalMap::ShowDiplomaticMapMode() {
    m_manager->ColourDiplomatic();
    ShowColourModels();
}

void CKT7GraphicalMap::ShowRegionMapMode() {
    m_manager->ColourRegions();
    ShowColourModels();
}

void CKT7GraphicalMap::ShowCultureMapMode() {
    m_manager->ColourCultures();
    ShowColourModels();
}

void CKT7GraphicalMap::RefreshViewTextures() {
    if (CViewsTextureManager* views = m_manager->GetViewsTextureManager())
        views->SetEntries(m_manager->GetProvinceEntries());
}

// Makes the object a child of the province's collision object, which is also what lets
// PickInProvince find it. The object's local matrix is relative to the province's origin, with x
// in m[3][0], height in m[3][1] and map y in m[3][2]. Without a collision object nothing happens,
// and without setHeight the height already in the matrix stays.
void CKT7GraphicalMap::PlaceOnProvince(CProvinceMapEntry& entry, CGraphicalObject& object, bool setHeight) {
    CProvinceCollisionObject* province = entry.GetProvinceObject();
    if (!province) return;
    SMatrix local = object.GetLocalMatrix();
    const SPixel origin = province->GetOrigin();
    // Local offsets become whole map pixels, the fraction dropped: an origin of 1200 and an offset
    // of 10.7 give 1210.
    const int32_t groundX = static_cast<int32_t>(static_cast<float>(origin.x) + local.m[3][0]);
    const int32_t groundY = static_cast<int32_t>(static_cast<float>(origin.y) + local.m[3][2]);
    if (setHeight) {
        local.m[3][1] = GetSmoothedHeight(static_cast<float>(groundX), static_cast<float>(groundY));
        object.SetLocalMatrix(local);
    }
    // Vectors are rows here, so the local matrix stands on the left and is applied first, then the
    // province's.
    object.SetWorldMatrix(local * province->GetWorldMatrix());
    // An object moved from another province has to leave that parent's children first.
    object.Detach();
    object.AttachTo(province);
    m_forceVisibility = true;
}

void CKT7GraphicalMap::PlaceOnProvinceById(int32_t provinceId, CGraphicalObject& object, bool setHeight) {
    if (CProvinceMapEntry* entry = GetProvinceObject(provinceId)) PlaceOnProvince(*entry, object, setHeight);
}

// Marks the province and then its direct neighbours. An id without a template still has its own
// highlight requested, but no neighbours follow.
void CKT7GraphicalMap::DrawProvinceAndNeighbours(int32_t provinceId) {
    m_manager->DrawProvinceHighlight(provinceId, false);
    const CProvinceTemplate* province = m_map->GetProvinceTemplate(provinceId);
    if (!province) return;
    for (int32_t i = 0; i < province->GetNumNeighbors(); ++i)
        m_manager->DrawProvinceHighlight(province->GetNeighbor(i), false);
}

// Adding 0.5 before the cast picks the nearest pixel for positions from 0 up: 10.4 reads pixel 10
// and 10.6 reads pixel 11.
float CKT7GraphicalMap::GetHeightAt(float x, float y) const {
    return m_map->GetPixelHeight(static_cast<int32_t>(x + 0.5f), static_cast<int32_t>(y + 0.5f));
}

// Averages the 3 x 3 pixels around the position, whose fraction is dropped, so that objects don't
// jump with single height steps. Eight pixels of 2 around one of 11 give 27 / 9 = 3. At the map's
// edge this asks for pixels one step outside, which GetPixelHeight has to answer.
float CKT7GraphicalMap::GetSmoothedHeight(float x, float y) const {
    const int32_t px = static_cast<int32_t>(x);
    const int32_t py = static_cast<int32_t>(y);
    float sum = 0.0f;
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) sum += m_map->GetPixelHeight(px + dx, py + dy);
    return sum / 9.0f;
}

// Tries the province found last time before searching them all, as successive picks tend to fall
// on the same one. On such a hit ground is left as the caller passed it, so callers that read it
// should start it at a known value. A miss is remembered as null, and the next pick then searches
// in full.
CProvinceMapEntry* CKT7GraphicalMap::PickProvinceObject(const SPoint& point, CRenderView& view, bool& ground) {
    if (m_pickCache && m_pickCache->GetProvinceObject() &&
        m_graphics->RayHitTest(*m_pickCache->GetProvinceObject(), point.x, point.y, view) > 0.0f)
        return m_pickCache;
    m_pickCache = m_manager->PickProvince(point, view, ground);
    return m_pickCache;
}

// Looks for an object in the province under the point first, then in each neighbour, since a model
// standing near a border can cover the ground next door. If no object is hit the province itself
// is the answer, except in a running game when the player has not discovered it. With map objects
// switched off no models are tested and the province is returned directly.
CSelectable* CKT7GraphicalMap::PickSelectable(const SPoint& point, const std::vector<CSelectable*>& selection,
                                              bool& ground) {
    // A screen that brings no camera picks through the holder's own.
    EnsureOwnCamera();
    CProvinceMapEntry* entry = PickProvinceObject(point, *m_view, ground);
    if (!entry) return nullptr;
    CProvince* province = m_map->GetMapProvince(entry->GetProvinceId());
    if (!(m_manager->GetOptionFlags() & CProvinceManager::OPTION_MAP_OBJECTS)) return province;
    if (CSelectable* found = PickInProvince(*entry, point, selection)) return found;
    if (const CProvinceTemplate* provinceTemplate = entry->GetTemplate())
        for (int32_t i = 0; i < provinceTemplate->GetNumNeighbors(); ++i)
            if (CProvinceMapEntry* neighbour = GetProvinceObject(provinceTemplate->GetNeighbor(i)))
                if (CSelectable* found = PickInProvince(*neighbour, point, selection)) return found;
    const CGameState* state = GetGameState();
    if (state && state->IsInGame() && province && !province->IsDiscoveredBy(state->GetPlayerCountryIndex()))
        return nullptr;
    return province;
}

CSelectable* CKT7GraphicalMap::PickObject(int32_t x, int32_t y, bool& outside) {
    bool ground = false;
    CSelectable* found = PickSelectable(SPoint{x, y}, {}, ground);
    // Only a pick that found nothing can count as outside, and only when the search also reported
    // ground.
    outside = !found && ground;
    return found;
}

CSelectable* CKT7GraphicalMap::PickUnit(int32_t x, int32_t y, const std::vector<CSelectable*>& selection,
                                        bool& ground) {
    return PickSelectable(SPoint{x, y}, selection, ground);
}

// Tests the province's child objects against the point and answers the unit, centre of trade, port
// or construction that was hit. With no unit selected, the first visible unit hit wins. With
// exactly one army or navy selected, all units of its owner under the point are collected, so that
// repeated clicks step through a stack. Null means that nothing was hit or that the player does
// not know the province.
CSelectable* CKT7GraphicalMap::PickInProvince(CProvinceMapEntry& entry, const SPoint& point,
                                              const std::vector<CSelectable*>& selection) {
    CProvince* province = m_map->GetMapProvince(entry.GetProvinceId());
    CProvinceCollisionObject* provinceObject = entry.GetProvinceObject();
    if (!province || !provinceObject || !m_view) return nullptr;
    const CGameState* state = GetGameState();
    const int32_t player = state ? state->GetPlayerCountryIndex() : 0;
    const bool discovery = state && state->IsDiscoveryOn();
    // With discovery off, or without a game state, every province counts as known.
    const bool known = !discovery || province->IsDiscoveredBy(player);
    if (!known) return nullptr;

    CUnit* selected = nullptr;
    if (selection.size() == 1 && selection.front() &&
        (selection.front()->GetSelectionType() == CSelectable::SELECTION_ARMY ||
         selection.front()->GetSelectionType() == CSelectable::SELECTION_NAVY))
        selected = dynamic_cast<CUnit*>(selection.front());

    const bool fogged = province->IsUnderFogOfWar();
    std::vector<CUnit*> cycle;
    CUnit* candidate = nullptr;
    for (CGraphicalObject* child = provinceObject->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (!(m_graphics->RayHitTest(*child, point.x, point.y, *m_view) > 0.0f)) continue;
        if (!fogged) {
            for (CUnit* unit : province->GetUnitDisplayOrder()) {
                if (!unit || GetUnitObject(*unit) != child) continue;
                if (selected) {
                    if (unit->GetOwner() == selected->GetOwner()) {
                        // Hidden units are collected too, so a click can reach those covered by
                        // the one shown. The candidate must be visible, and the last visible one
                        // hit is kept.
                        cycle.push_back(unit);
                        if (child->IsVisible()) candidate = unit;
                    }
                } else if (child->IsVisible()) {
                    return unit;
                }
            }
        }
        // From here on only visible objects count, and a match returns at once, ahead of any units
        // collected so far.
        if (!child->IsVisible()) continue;
        if (child == entry.GetCenterOfTradeModel()) return province->GetCenterOfTrade();
        // Under fog of war only the centre of trade can be picked; ports, constructions and
        // colonists are passed over, as the units were above.
        if (fogged) continue;
        if (child == entry.GetHarbourModel()) return province->GetPort();
        if (m_constructionObject)
            for (CConstruction* construction : province->GetConstructions())
                if (construction && m_constructionObject(*construction, *child)) return construction;
        // A colonist on its way answers for its colony.
        if (auto* colonist = dynamic_cast<CKT7MovingSmallAvatar*>(child))
            if (const CConstruction* colony = colonist->GetConstruction()) return const_cast<CConstruction*>(colony);
    }
    if (fogged || !selected) return nullptr;
    // Answers the unit after the selected one, wrapping at the end: with three collected and the
    // last selected, (2 + 1) % 3 = 0 gives the first. A lone selected unit answers itself. If the
    // selected unit is not under the point, the candidate is taken.
    for (size_t i = 0; i < cycle.size(); ++i)
        if (cycle[i] == selected) return cycle[(i + 1) % cycle.size()];
    return candidate;
}

// The m_unitObject function takes precedence when it is set; otherwise the object comes from the
// unit's own model. Null means the unit has nothing to hit on the map.
CGraphicalObject* CKT7GraphicalMap::GetUnitObject(const CUnit& unit) const {
    if (m_unitObject) return m_unitObject(unit);
    auto* model = dynamic_cast<CMapUnitModel*>(unit.GetModel());
    return model ? model->GetObject() : nullptr;
}

// The caller owns the shield while the map keeps a bare pointer to it, so ForgetUnitShield has to
// be called before the shield dies; otherwise the map's destructor would call Orphan on a dead
// object. The shield gets scene 5, which is drawn only when near and with map objects on. Null is
// returned when the graphics object is not a CKT7Graphics.
std::unique_ptr<CUnitShield> CKT7GraphicalMap::CreateUnitShield(const CUnit& unit, const CProvince& province) {
    auto* graphics = dynamic_cast<CKT7Graphics*>(m_graphics);
    if (!graphics) return nullptr;
    auto shield = std::make_unique<CMapUnitShield>(*this, *graphics, graphics->GetFlagTextureMap(), m_scenes[5],
                                                   unit.GetOwner(), province.GetId());
    m_unitShields.push_back(shield.get());
    return shield;
}

std::unique_ptr<CUnitModel> CKT7GraphicalMap::CreateUnitModel(const std::string& typeName) {
    auto* graphics = dynamic_cast<CKT7Graphics*>(m_graphics);
    if (!graphics) return nullptr;
    return std::make_unique<CMapUnitModel>(*this, *graphics, typeName);
}

// A model that is not in the list is ignored, so calling this twice does no harm.
void CKT7GraphicalMap::ForgetUnitModel(CMapUnitModel& model) {
    const auto found = std::find(m_unitModels.begin(), m_unitModels.end(), &model);
    if (found != m_unitModels.end()) m_unitModels.erase(found);
}

void CKT7GraphicalMap::ForgetUnitShield(CMapUnitShield& shield) {
    const auto found = std::find(m_unitShields.begin(), m_unitShields.end(), &shield);
    if (found != m_unitShields.end()) m_unitShields.erase(found);
}

// The text is given scene 0, so it shows only at near zoom with map objects switched on.
void CKT7GraphicalMap::ShowProvinceText(const CProvince& province, const std::string& textType,
                                        const std::string& text, float height) {
    ShowFloatingText(*this, *m_graphics, m_scenes[0], province, textType, text, height);
}

void CKT7GraphicalMap::ShowFigure(const CConstruction& construction, const std::string& figureType,
                                  const CProvince& province, int32_t x, int32_t y, bool withBar) {
    m_constructionFigures->ShowFigure(construction, figureType, province, x, y, withBar);
}

void CKT7GraphicalMap::SetBarValue(const CConstruction& construction, uint16_t value) {
    m_constructionFigures->SetBarValue(construction, value);
}

void CKT7GraphicalMap::RemoveFigure(const CConstruction& construction) {
    m_constructionFigures->RemoveFigure(construction);
}

void CKT7GraphicalMap::PlaceWalker(const CConstruction& construction, const CProvince& legStart, float x, float y,
                                   float heading, bool walking) {
    m_constructionFigures->PlaceWalker(construction, legStart, x, y, heading, walking);
}

void CKT7GraphicalMap::RemoveWalker(const CConstruction& construction) {
    m_constructionFigures->RemoveWalker(construction);
}

std::unique_ptr<CMapObjectHandle> CKT7GraphicalMap::CreateProjection(const std::string& name,
                                                                   const CProvince& province) {
    auto* graphics = dynamic_cast<CKT7Graphics*>(m_graphics);
    if (!graphics) return nullptr;
    return std::make_unique<CMapProjection>(*this, *graphics, m_scenes[2], name, province.GetId());
}

// Returns null when the name is unknown or belongs to an object type that is not an arrow. The
// type is loaded before the arrow is built from it. Ownership works as for shields: the caller
// holds the arrow, and the map's pointer has to be removed through ForgetMoveArrow.
std::unique_ptr<CMoveArrow> CKT7GraphicalMap::CreateMoveArrow(const std::string& name,
                                                              const std::vector<std::vector<SMapOffset>>& steps) {
    auto* type = dynamic_cast<CArrowType*>(m_graphics->Find3dObjectType(name));
    if (!type) return nullptr;
    m_graphics->LoadObjectType(*type);
    auto arrow = std::make_unique<CMapMoveArrow>(*this, *type, *m_graphics, m_scenes[4], steps);
    m_moveArrows.push_back(arrow.get());
    return arrow;
}

void CKT7GraphicalMap::ForgetMoveArrow(CMapMoveArrow& arrow) {
    const auto found = std::find(m_moveArrows.begin(), m_moveArrows.end(), &arrow);
    if (found != m_moveArrows.end()) m_moveArrows.erase(found);
}

// Brings flags, city and harbour models in line with each province's present controller, then the
// trade goods models. Entries may be null, and provinces without a valid controller keep their
// flag, city and harbour as they are.
void CKT7GraphicalMap::RebuildProvinceModels() {
    m_manager->SetCamera(nullptr);
    for (CProvinceMapEntry* entry : m_manager->GetProvinceEntries()) {
        CProvince* province = entry ? m_map->GetMapProvince(entry->GetProvinceId()) : nullptr;
        if (!province || !province->GetControllerTag().IsValid()) continue;
        entry->SetFlag(province->GetControllerTag(), *this);
        entry->UpdateCityModels(*province, *this);
        entry->UpdateHarbourModels(*province, *this);
    }
    // A separate pass, because trade goods are updated for uncontrolled provinces as well, which
    // the loop above skips.
    for (CProvinceMapEntry* entry : m_manager->GetProvinceEntries())
        if (CProvince* province = entry ? m_map->GetMapProvince(entry->GetProvinceId()) : nullptr)
            entry->UpdateTradeGoodsModel(*province, *this);
}

void CKT7GraphicalMap::NoteMissingModel(const std::string& typeName) {
    // insert reports true only for a name not yet in the set, so each missing type is logged once
    // however often it is asked for.
    if (m_missingModels.insert(typeName).second)
        LogLine(LOG_ERROR, "graphicalmap", 1) << "No map object type \"" << typeName << "\": none is shown\n";
}

// Looks the type up first so that a missing one is logged and answered with null, then loads it
// before creating the object in the given scene.
C3dObject* CKT7GraphicalMap::CreateMapObject(const std::string& typeName, CScene& scene) {
    C3dObjectType* type = m_graphics->Find3dObjectType(typeName);
    if (!type) {
        NoteMissingModel(typeName);
        return nullptr;
    }
    m_graphics->LoadObjectType(*type);
    return m_graphics->Create3dObject(typeName, scene);
}

// Duplicates are not filtered: an object added twice has to be removed twice, as
// RemoveFromSelection takes out only the first match. The list holds bare pointers, so an object
// must be removed before it is destroyed.
void CKT7GraphicalMap::AddToSelection(CSelectable& object) { m_selection.push_back(&object); }

void CKT7GraphicalMap::RemoveFromSelection(CSelectable& object) {
    for (auto it = m_selection.begin(); it != m_selection.end(); ++it)
        if (*it == &object) {
            m_selection.erase(it);
            return;
        }
}

// Guarantees that m_camera and m_view are both set, which the methods calling it rely on when they
// dereference them. If either is missing, both are replaced by the map's own pair, so that camera
// and view belong together. That pair is made once, with the screen size of that moment.
void CKT7GraphicalMap::EnsureOwnCamera() {
    if (m_camera && m_view) return;
    if (!m_ownCamera) {
        m_ownCamera = std::make_unique<CMapCamera>(*m_graphics, m_mapWidth, m_mapHeight);
        int32_t width = 0;
        int32_t height = 0;
        m_graphics->GetScreenSize(width, height);
        const CCamera& camera = m_ownCamera->GetCamera();
        // The view's size is packed into one number, width in the low 16 bits and height in the
        // high 16: 1024 x 768 becomes 0x03000400. A height of 0 would divide by zero, so the
        // aspect ratio is then 1.
        m_ownView = m_graphics->CreateView(
            0, static_cast<uint32_t>(width & 0xFFFF) | (static_cast<uint32_t>(height & 0xFFFF) << 16),
            camera.GetEye(), camera.GetLookAt(), camera.GetUp(), false, 0.785f,
            height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f, 8.0f, 250.0f, true);
    }
    SetCamera(m_ownCamera.get());
    m_view = m_ownView;
}

void CKT7GraphicalMap::UpdateCamera(CKeyboard& keyboard, CMouse& mouse, CList<CInputEvent>& events,
                                    float frameTime) {
    EnsureOwnCamera();
    m_camera->Update(keyboard, mouse, m_mapWidth, events, frameTime);
    // The view works from the camera handed to it here, so it needs the moved camera again after
    // each update.
    if (m_view) m_view->SetCamera(m_camera->GetCamera());
}

void CKT7GraphicalMap::RequestWheelZoom() {
    EnsureOwnCamera();
    m_camera->RequestWheelZoom();
}

// Prepares a frame. A pending request in m_placeObjects is carried out first, so that the rebuilt
// models are in place for this same visibility pass. The flag is cleared beforehand, which keeps a
// request made during the rebuild for the next frame.
void CKT7GraphicalMap::UpdateVisibility() {
    EnsureOwnCamera();
    if (m_placeObjects) {
        m_placeObjects = false;
        RebuildProvinceModels();
    }
    // The camera may have been moved since UpdateCamera, for example by SetCameraPosition, which
    // does not touch the view. The frustum has to be computed after this, or it would cull for the
    // old position.
    m_view->SetCamera(m_camera->GetCamera());
    m_view->ComputeFrustum();
    UpdateVisibility(*m_camera, *m_view);
}

void CKT7GraphicalMap::RenderShadows() {
    EnsureOwnCamera();
    RenderShadows(*m_camera, *m_view);
}

void CKT7GraphicalMap::Render() {
    EnsureOwnCamera();
    Render(*m_camera, *m_view);
}

// Being const, this creates no camera: until both a camera and a view exist it returns a default
// SPickCamera. The matrices come from the view's copy of the camera but the origin from the camera
// itself, so the two agree only once the view has been brought up to date.
SPickCamera CKT7GraphicalMap::GetPickCamera() const {
    SPickCamera pick;
    if (!m_camera || !m_view) return pick;
    pick.view = ToGlm(m_view->GetCamera().GetViewMatrix());
    pick.projection = ToGlm(m_view->GetCamera().GetProjectionMatrix());
    const SViewport& viewport = m_view->GetViewport();
    pick.viewport = glm::vec4(static_cast<float>(viewport.x), static_cast<float>(viewport.y),
                              static_cast<float>(viewport.width), static_cast<float>(viewport.height));
    pick.minDepth = viewport.minZ;
    pick.maxDepth = viewport.maxZ;
    m_camera->GetPosition(pick.originX, pick.originZ);
    return pick;
}

// Answers 0 when no province lies under the point. It ignores discovery and map objects, unlike
// PickSelectable.
int32_t CKT7GraphicalMap::PickProvinceId(int32_t x, int32_t y, bool& ground) {
    EnsureOwnCamera();
    CProvinceMapEntry* entry = PickProvinceObject({x, y}, *m_view, ground);
    return entry ? entry->GetProvinceId() : 0;
}

CCountryTag CKT7GraphicalMap::GetShownCountry() const {
    const CGameState* state = GetGameState();
    return state ? state->GetPlayerTag() : CCountryTag();
}

void CKT7GraphicalMap::SetCameraPosition(float x, float y) {
    EnsureOwnCamera();
    m_camera->SetPosition(x, y);
}

// The camera getters never create a camera; without one the position is (0, 0) and the zoom 0. The
// setters and zoom steps do create it through EnsureOwnCamera.
void CKT7GraphicalMap::GetCameraPosition(float& x, float& y) const {
    x = y = 0.0f;
    if (m_camera) m_camera->GetPosition(x, y);
}

void CKT7GraphicalMap::SetCameraZoom(float zoom) {
    EnsureOwnCamera();
    m_camera->SetZoom(zoom);
}

float CKT7GraphicalMap::GetCameraZoom() const { return m_camera ? m_camera->GetZoom() : 0.0f; }

void CKT7GraphicalMap::ZoomCameraIn() {
    EnsureOwnCamera();
    m_camera->ZoomIn();
}

void CKT7GraphicalMap::ZoomCameraOut() {
    EnsureOwnCamera();
    m_camera->ZoomOut();
}
void CKT7GraphicalMap::SetCameraExclusive(bool exclusive) {
    EnsureOwnCamera();
    m_camera->SetExclusive(exclusive);
}

bool CKT7GraphicalMap::IsCameraExclusive() const { return m_camera && m_camera->IsExclusive(); }
