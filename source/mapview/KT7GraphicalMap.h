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
    void UpdateProvinceName(const CProvinceTemplate& province) override;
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
    // What a click selects: a unit standing under the point (the next of the
    // selected unit's own stack on a second click), else the province.
    CSelectable* PickSelectable(const SPoint& point, const std::vector<CSelectable*>& selection, bool& ground);
    // The graphical object that stands for a unit on the map (the unit
    // models give theirs); null for none.
    void SetUnitObjectLookup(std::function<CGraphicalObject*(const CUnit&)> lookup) {
        m_unitObject = std::move(lookup);
    }

    // --- CGraphicalMap -----------------------------------------------------------
    // The local player's country: the map shows the game as it sees it.
    CCountryTag GetShownCountry() const override;
    float GetTerrainHeight(float x, float z) const override { return GetHeightAt(x, z); }
    int32_t GetMapWidth() const override { return m_mapWidth; }
    std::unique_ptr<CUnitModel> CreateUnitModel(const std::string&) override { return nullptr; }
    std::unique_ptr<CMapObjectHandle> CreateProjection(const std::string&, const CProvince&) override {
        return nullptr;
    }
    // A framed shield of the unit's owner in scene 5 on the province's map
    // object; none on graphics without a flag atlas.
    std::unique_ptr<CUnitShield> CreateUnitShield(const CUnit& unit, const CProvince& province) override;
    std::unique_ptr<CMoveArrow> CreateMoveArrow(const std::string&,
                                                const std::vector<std::vector<SMapOffset>>&) override {
        return nullptr;
    }
    void RefreshUnitDisplay(const CProvince&) override {}
    void RefreshPortDisplay(const CProvince&) override {}
    void ArrangeUnitModels(const CProvince&) override {}
    void AddToSelection(CSelectable& object) override;
    void RemoveFromSelection(CSelectable& object) override;
    void ShowFigure(const CConstruction&, const std::string&, const CProvince&, int32_t, int32_t, bool) override {}
    void SetBarValue(const CConstruction&, uint16_t) override {}
    void RemoveFigure(const CConstruction&) override {}
    void PlaceWalker(const CConstruction&, const CProvince&, float, float, float, bool) override {}
    void RemoveWalker(const CConstruction&) override {}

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
    float GetCameraZoom() const override;

    const std::vector<CSelectable*>& GetSelection() const { return m_selection; }
    // A unit shield that is going forgets its holder's record of it.
    void ForgetUnitShield(CMapUnitShield& shield);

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
    CObjectType* m_loadingFont = nullptr;
    std::vector<CSelectable*> m_selection;
    // The unit shields made here and still alive, dropped when the holder goes.
    std::vector<CMapUnitShield*> m_unitShields;
    std::function<CGraphicalObject*(const CUnit&)> m_unitObject;
    // The camera and view of screens that bring none.
    std::unique_ptr<CMapCamera> m_ownCamera;
    CRenderView* m_ownView = nullptr;
};
