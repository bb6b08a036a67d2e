#pragma once
// The holder of the 3D world map: the one object through which the game
// reaches it (as CGraphicalMap, map/GraphicalMap.h). Made once at start-up
// in graphical runs, before the front end; its constructor builds the
// province manager and the whole world under the loading screen. It owns
// the nine scenes map objects live in, and answers which province lies
// under the mouse, what may be selected there and how high the ground is.
//
// Scenes by number: 0 the provinces' and units' map objects (lit), 1 the
// units' second scene (shields seen from afar), 2 projected decals, 3 the
// manager's own, 4 objects drawn over the map (lit), 5 the framed unit
// shields, 6 effects, 7 effects over everything near the camera, 8 the
// pickable province objects (never drawn).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "graphics/Scene.h"
#include "map/GraphicalMap.h"
#include "map/MapScreen.h"
#include "map/MapTypes.h"
#include "mapview/ProvinceManager.h"

class CGraphics;
class CMap;
class CMapCache;
class CMapCamera;
class CMapConstructionFigures;
class CMapMoveArrow;
class CMapUnitModel;
class CMapUnitShield;
class CProvinceMapEntry;
class CRenderView;
class CSelectable;

class CKT7GraphicalMap : public CGraphicalMap {
public:
    static constexpr int32_t kSceneCount = 9;

    // Builds the world from the map and the headless world's cache (adopted,
    // not owned) and installs itself as the program's graphical map.
    CKT7GraphicalMap(CGraphics& graphics, CMap& map, CMapCache& cache, CLoadingScreenFunction loadingScreen = {},
                     std::function<std::string()> videoMemoryReport = {});
    ~CKT7GraphicalMap() override;
    CKT7GraphicalMap(const CKT7GraphicalMap&) = delete;
    CKT7GraphicalMap& operator=(const CKT7GraphicalMap&) = delete;

    CProvinceManager& GetProvinceManager() { return *m_manager; }
    CScene& GetScene(int32_t index) { return m_scenes[static_cast<size_t>(index)]; }

    // --- Set up by the screens that show the map ---------------------------
    void SetCamera(CMapCamera* camera);
    CMapCamera* GetCamera() const { return m_camera; }
    void SetView(CRenderView* view) { m_view = view; }
    CRenderView* GetView() const { return m_view; }
    void SetHighlightedObject(int32_t provinceId) { m_highlighted = provinceId; }
    int32_t GetHighlightedObject() const { return m_highlighted; }
    int32_t GetMapHeight() const { return m_mapHeight; }
    CProvinceMapEntry* GetProvinceObject(int32_t provinceId) const;
    bool IsForceVisibility() const { return m_forceVisibility; }
    void SetForceVisibility() { m_forceVisibility = true; }

    // --- The frame -----------------------------------------------------------
    void UpdateVisibility(CMapCamera& camera, CRenderView& view);
    void RenderShadows(CMapCamera& camera, CRenderView& view);
    void Render(CMapCamera& camera, CRenderView& view);
    void ApplyMapUpdates(int32_t bits, const std::vector<int32_t>& provinces) override;
    void SetProvinceName(int32_t provinceId, const std::string& name) override;
    bool ReloadShaders() override;
    void UpdateProvinceName(const CProvinceTemplate& province) override;
    void RequestObjectPlacement() override { m_placeObjects = true; }
    void ClearFrameQueues();

    // --- Map modes ---------------------------------------------------------------
    // One colouring of the provinces' two colours, then the city models shown
    // and the trade-goods models hidden (the trade mode: the reverse, and the
    // next visibility pass forced). The screens then hand the colours to the
    // drawing with RefreshViewTextures.
    void ShowTerrainMapMode() override;
    void ShowCountryColours() override;
    void ShowPoliticalMapMode() override;
    void ShowReligiousMapMode() override;
    void ShowEmpireMapMode() override;
    void ShowTradeMapMode() override;
    void ShowDiplomaticMapMode() override;
    void ShowRegionMapMode() override;
    void ShowCultureMapMode() override;
    void RefreshViewTextures() override;

    // --- Placing objects on provinces ------------------------------------------
    // The object's local x and z are its offset from the province; with
    // setHeight its y becomes the smoothed ground height there. It becomes a
    // child of the province's object (picked and wrapped with it).
    void PlaceOnProvince(CProvinceMapEntry& entry, CGraphicalObject& object, bool setHeight);
    void PlaceOnProvinceById(int32_t provinceId, CGraphicalObject& object, bool setHeight);
    // The province's land meshes and then its neighbours', with the caller's
    // states (the decals lying on a province).
    void DrawProvinceAndNeighbours(int32_t provinceId);

    // --- Heights (map pixels; 0 outside the map) -----------------------------
    float GetHeightAt(float x, float y) const;
    float GetSmoothedHeight(float x, float y) const override;
    float GetSmoothedHeightAtPoint(const SPixel& point) const {
        return GetSmoothedHeight(static_cast<float>(point.x), static_cast<float>(point.y));
    }

    // --- Picking -----------------------------------------------------------------
    // The cached entry while its object is still hit at the point (the
    // ground flag then untouched), else the manager's pick, cached.
    CProvinceMapEntry* PickProvinceObject(const SPoint& point, CRenderView& view, bool& ground);
    // What a click selects (through the holder's own camera when the screen
    // brings none): a unit standing under the point (the next of the
    // selected unit's own stack on a second click), else the province.
    CSelectable* PickSelectable(const SPoint& point, const std::vector<CSelectable*>& selection, bool& ground);
    CSelectable* PickObject(int32_t x, int32_t y, bool& outside) override;
    CSelectable* PickUnit(int32_t x, int32_t y, const std::vector<CSelectable*>& selection, bool& ground) override;
    // The graphical object that stands for a unit on the map: the unit's
    // model unless a lookup is set; null for none.
    void SetUnitObjectLookup(std::function<CGraphicalObject*(const CUnit&)> lookup) {
        m_unitObject = std::move(lookup);
    }
    CGraphicalObject* GetUnitObject(const CUnit& unit) const;
    // Whether an object of the map is a construction's figure or bar (none
    // are until a lookup is set); a click on one selects the construction.
    void SetConstructionObjectLookup(std::function<bool(const CConstruction&, const CGraphicalObject&)> lookup) {
        m_constructionObject = std::move(lookup);
    }

    // --- CGraphicalMap -----------------------------------------------------------
    // The local player's country: the map shows the game as it sees it.
    CCountryTag GetShownCountry() const override;
    float GetTerrainHeight(float x, float z) const override { return GetHeightAt(x, z); }
    int32_t GetMapWidth() const override { return m_mapWidth; }
    // The game's unit model of the type (MapUnitModel.h); none on graphics
    // that are not the game's.
    std::unique_ptr<CUnitModel> CreateUnitModel(const std::string& typeName) override;
    // A decal of the projection type in the decal scene on the province's
    // map object; none on graphics without the game's types.
    std::unique_ptr<CMapObjectHandle> CreateProjection(const std::string& name, const CProvince& province) override;
    // A framed shield of the unit's owner in scene 5 on the province's map
    // object; none on graphics without a flag atlas.
    std::unique_ptr<CUnitShield> CreateUnitShield(const CUnit& unit, const CProvince& province) override;
    // The game's multipart arrow of the arrow type, on this map's ground, in
    // the scene drawn over the map; null without an arrow type of the name.
    std::unique_ptr<CMoveArrow> CreateMoveArrow(const std::string& name,
                                                const std::vector<std::vector<SMapOffset>>& steps) override;
    void RefreshUnitDisplay(const CProvince&) override {}
    void RefreshPortDisplay(const CProvince&) override {}
    void ArrangeUnitModels(const CProvince&) override {}
    void AddToSelection(CSelectable& object) override;
    void RemoveFromSelection(CSelectable& object) override;

    // A rising text of the type over the province (MapFloatingTexts.h).
    void ShowProvinceText(const CProvince& province, const std::string& textType, const std::string& text,
                          float height) override;

    // --- Constructions (MapConstructionFigures.h) --------------------------------
    void ShowFigure(const CConstruction& construction, const std::string& figureType, const CProvince& province,
                    int32_t x, int32_t y, bool withBar) override;
    void SetBarValue(const CConstruction& construction, uint16_t value) override;
    void RemoveFigure(const CConstruction& construction) override;
    void PlaceWalker(const CConstruction& construction, const CProvince& legStart, float x, float y, float heading,
                     bool walking) override;
    void RemoveWalker(const CConstruction& construction) override;
    CMapConstructionFigures& GetConstructionFigures() { return *m_constructionFigures; }

    // The frame of a screen that has no camera of its own: the holder's
    // camera and view over the whole screen.
    void UpdateCamera(CKeyboard& keyboard, CMouse& mouse, CList<CInputEvent>& events, float frameTime) override;
    void RequestWheelZoom() override;
    void UpdateVisibility() override;
    void RenderShadows() override;
    void Render() override;
    SPickCamera GetPickCamera() const override;
    int32_t PickProvinceId(int32_t x, int32_t y, bool& ground) override;
    void SetCameraPosition(float x, float y) override;
    void GetCameraPosition(float& x, float& y) const override;
    void SetCameraZoom(float zoom) override;
    void SetCameraExclusive(bool exclusive) override;
    bool IsCameraExclusive() const override;
    float GetCameraZoom() const override;
    void ZoomCameraIn() override;
    void ZoomCameraOut() override;

    // --- Province map objects (ProvinceMapEntry.h) ---------------------------
    CGraphics& GetGraphics() const { return *m_graphics; }
    CMap& GetMap() const { return *m_map; }
    // The flag and the models of every province with a controller, then
    // every province's trade-goods model; picking answers none until the
    // next frame's camera.
    void RebuildProvinceModels();
    // A map object's type no data file registers: logged the first time
    // each name is asked for.
    void NoteMissingModel(const std::string& typeName);
    // A new object of the type in the scene, the type loaded at its first
    // object; none (and the name noted) when no type has the name.
    C3dObject* CreateMapObject(const std::string& typeName, CScene& scene);

    const std::vector<CSelectable*>& GetSelection() const { return m_selection; }
    // A unit shield that is going forgets its holder's record of it.
    void ForgetUnitShield(CMapUnitShield& shield);
    // A path arrow that is going forgets its holder's record of it.
    void ForgetMoveArrow(CMapMoveArrow& arrow);
    // The unit models alive, orphaned when the holder goes.
    void AddUnitModel(CMapUnitModel& model) { m_unitModels.push_back(&model); }
    void ForgetUnitModel(CMapUnitModel& model);

private:
    CSelectable* PickInProvince(CProvinceMapEntry& entry, const SPoint& point,
                                const std::vector<CSelectable*>& selection);
    void EnsureOwnCamera();
    // The colour refresh pair: city models shown, trade-goods models hidden.
    void ShowColourModels();

    CGraphics* m_graphics;
    CMapCamera* m_camera = nullptr;
    int32_t m_highlighted = 0;
    std::array<CScene, kSceneCount> m_scenes;
    CRenderView* m_view = nullptr;
    CMap* m_map;
    std::unique_ptr<CProvinceManager> m_manager;
    CProvinceMapEntry* m_pickCache = nullptr;
    int32_t m_mapWidth = 0;
    int32_t m_mapHeight = 0;
    bool m_forceVisibility = false;
    // The map objects are placed again at the next visibility pass.
    bool m_placeObjects = false;
    CObjectType* m_loadingFont = nullptr;
    std::vector<CSelectable*> m_selection;
    // The unit shields made here and still alive, dropped when the holder goes.
    std::vector<CMapUnitShield*> m_unitShields;
    std::unique_ptr<CMapConstructionFigures> m_constructionFigures;
    // The path arrows made here and still alive, taken off the map when the
    // holder goes.
    std::vector<CMapMoveArrow*> m_moveArrows;
    std::vector<CMapUnitModel*> m_unitModels;
    std::function<CGraphicalObject*(const CUnit&)> m_unitObject;
    std::function<bool(const CConstruction&, const CGraphicalObject&)> m_constructionObject;
    // The map object types found missing so far.
    std::set<std::string> m_missingModels;
    // The camera and view of screens that bring none.
    std::unique_ptr<CMapCamera> m_ownCamera;
    CRenderView* m_ownView = nullptr;
};
