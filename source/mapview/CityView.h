#pragma once
// The city view: a small 3D town of a graphical culture inside the province
// panel, showing the province's buildings, some of its houses, its fort and
// water by the coast. The camera glides for one second to a clicked building
// and back to the overview at the next click; the building under the pointer
// glows; a looping town ambience plays while the view is open.
//
// Each culture's scene is read from the base game's folder gfx/cityview (a
// mod does not change it; only the effect follows the mod rule):
//   scenes/<culture>/positions.x   the frames placing every object
//   objects/<culture>/<base>.x     the culture's own model of a kind
//   objects/common/<base>.x        the model every culture shares
// where <culture> is the graphical culture type's name (its key, so every
// language finds the same files) and <base> the frame name up to its first
// underscore (temple_0 is a temple). A base that could reach outside the
// folder ('/', '\', ':' or "..") is treated as a missing model.
//
// The graphics object owns the view (KT7Graphics.h: CreateCityView,
// DeleteCityView, GetCityView); the province panel drives it through
// ShowProvinceInCityView and its own CCityViewPanel.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GraphicalObject.h"
#include "graphics/Matrix.h"

class CCityScenePositions;
class CGraphics;
class CGraphicalCultureType;
class CLight;
class CMouse;
class CProvince;
class CRenderView;
class CScene;

// The panel side of the view: what the province panel learns of the
// pointer and the clicks.
class CCityViewPanel {
public:
    virtual ~CCityViewPanel() = default;
    virtual void ClearHoveredBuilding() = 0;
    virtual void SetHoveredBuilding(const std::string& name) = 0;
    // Whether the text names a building type the panel shows.
    virtual bool IsBuildingName(const std::string& name) const = 0;
    virtual void SelectBuilding(const std::string& name) = 0;
    virtual void ShowOverview() = 0;
};

// Told of every click on a building, with the building's base name.
class CCityViewObserver {
public:
    virtual ~CCityViewObserver() = default;
    virtual void OnBuildingClicked(const std::string& name) = 0;
};

// An object of a town scene: drawn through its technique, or its highlight
// technique while the pointer rests on it.
class CCityViewObject : public C3dVisibleObject {
public:
    // Empty techniques are "NoGlow" and "TGlowAndTexture".
    CCityViewObject(C3dObjectType* type, const std::string& technique, const std::string& highlightTechnique);

    bool HasMeshTechniqueName() const override { return true; }
    const std::string& GetMeshTechniqueName() const override;
    void SetHighlighted(bool highlighted) { m_highlighted = highlighted; }
    bool IsHighlighted() const { return m_highlighted; }

private:
    bool m_highlighted = false;
    std::string m_technique;
    std::string m_highlightTechnique;
};

class CCityView {
public:
    // The base folder of the scenes and models.
    static constexpr const char* kFolder = "gfx/cityview/";
    static constexpr int32_t kX = 10;
    static constexpr int32_t kY = 10;
    static constexpr int32_t kWidth = 480;
    static constexpr int32_t kHeight = 320;

    struct SEntry {
        CCityViewObject* object;
        std::string name;  // the frame name, lower-cased
    };

    // The view's rectangle and camera, the light "CityLight", one empty
    // scene per graphical culture type and the two water planes ("WaterPlane"
    // and "WaterPlane2", hidden and transparent). The graphics' clock is the
    // view's time.
    explicit CCityView(CGraphics& graphics);
    ~CCityView();
    CCityView(const CCityView&) = delete;
    CCityView& operator=(const CCityView&) = delete;

    // --- Loading ------------------------------------------------------------
    // The scene of the player's country's graphical culture; the others stay
    // empty.
    void LoadScenes();
    // The culture's scene from the folder (ending in '/'); "Loading
    // cityscene <culture>" on the setup channel. A missing or unreadable
    // placement file ("Failed to find city for <culture>") leaves the culture
    // without a scene; a frame whose model is in neither folder ("Building
    // <base> not found for citytype <culture>") gets no object.
    void LoadCityScene(const std::string& folder, const std::string& culture, int32_t index);
    // The frame's matrix as the scene places it (mirrored in depth).
    bool GetMatrix(const std::string& name, int32_t index, SMatrix& matrix) const;

    // --- The panel's calls --------------------------------------------------
    void AddObserver(CCityViewObserver* observer);
    void RemoveObserver(CCityViewObserver* observer);
    void SetProvincePanel(CCityViewPanel* panel) { m_panel = panel; }
    void SetScreenPosition(int32_t x, int32_t y);
    void SetCultureType(const CGraphicalCultureType& culture);
    int32_t GetCultureIndex() const { return m_culture; }
    // The culture has a scene: its placement file was read, or never tried.
    bool HasScene(int32_t index) const;
    // The current culture's scene's lights become the one given.
    void ApplyLight(CLight* light);
    // The first object of the current culture named name + "_0", lower-cased.
    void ShowBuilding(const std::string& name);
    void HideBuilding(const std::string& name);
    // The water planes on the frame "water_0" (the first turned about the
    // vertical by 3.14, the second 5 higher), "antiwater_0" hidden.
    void ShowWater();
    // "antiwater_0" shown; the planes keep their state.
    void ShowAntiWater();
    // Of the generic houses, 5 + (count - 5) x fraction (at most all of
    // them), the same ones for the same seed.
    void ShowGenericHouses(float fraction, int32_t seed);
    // Below 1 hides the forts; else each fort at its frame, its height
    // scaled by level / 6 + 0.5 about its own position.
    void SetFortLevel(int32_t level);
    void Open();
    void Close();
    bool IsOpen() const { return m_open; }
    // The camera to the frames "camera_main" and "target_main".
    void ResetCamera();
    // Once a frame while open: the glide, the pointer leaving, the water's drift.
    void Update(double time);
    // Inside the panel's frame: the current culture's scene and the water.
    void Render();
    // The panel's mouse call: the building under the pointer glows and a
    // click on one glides to it (or back to "main" while one is focused).
    void OnMouse(bool overInterface, CMouse* mouse);
    // The glide to the frames "camera_<name>" and "target_<name>" (the
    // manufactories share the university's), and the building's sound.
    void MoveCameraTo(const std::string& name);

    // --- State, for the panel and tests -------------------------------------
    CRenderView& GetView() { return *m_view; }
    bool IsMoving() const { return m_moving; }
    const std::string& GetFocusedBuilding() const { return m_focused; }
    const std::string& GetLastClickedBuilding() const { return m_lastClicked; }
    CCityViewObject* GetHighlightedObject() const { return m_highlighted; }
    // The current culture's objects in creation order.
    const std::vector<SEntry>& GetObjects() const;
    // The first object of the current culture of the stored (lower-case) name.
    CCityViewObject* FindObject(const std::string& name) const;
    // The current culture's generic houses and forts.
    const std::vector<CCityViewObject*>& GetGenericHouses() const;
    const std::vector<CCityViewObject*>& GetForts() const;
    C3dObject* GetWaterPlane(int32_t index) const { return m_water[index & 1]; }
    CScene* GetScene(int32_t index) const;
    CScene& GetWaterScene() { return *m_waterScene; }
    // The names of the object types the view registered (released with it).
    std::vector<std::string> GetRegisteredTypes() const;

private:
    struct SCulture;

    SCulture* Current() const;
    void SetCamera(const SVector3& eye, const SVector3& target);
    SVector3 FramePosition(const std::string& name) const;
    double Now() const;
    bool IsInside(int32_t x, int32_t y) const;

    CGraphics& m_graphics;
    CRenderView* m_view = nullptr;
    std::vector<std::unique_ptr<SCulture>> m_cultures;
    // The view's own types by name: a name the map's types also use (a
    // building called like a map model) still finds the view's.
    std::map<std::string, C3dObjectType*> m_ownTypes;
    CLight* m_light = nullptr;
    int32_t m_culture = 0;
    std::string m_lastClicked;
    CCityViewPanel* m_panel = nullptr;
    std::vector<CCityViewObserver*> m_observers;
    CCityViewObject* m_highlighted = nullptr;
    bool m_clickHandled = false;
    bool m_pointerOver = false;
    CMouse* m_mouse = nullptr;
    std::string m_focused;
    C3dObject* m_water[2] = {nullptr, nullptr};
    std::unique_ptr<CScene> m_waterScene;
    bool m_moving = false;
    double m_moveStart = 0.0;
    SVector3 m_startEye, m_startTarget, m_endEye, m_endTarget;
    bool m_open = false;
};

// The panel's steps for one of the player's provinces: the owner's culture;
// when it has a scene, the light, each building the province has shown and
// the others hidden, water for an owned port and anti-water otherwise, the
// houses by the whole city size / 40,000 (at most 1.0) seeded by the id, the
// fort level, and the view opened. Whether the culture has a scene.
bool ShowProvinceInCityView(CCityView& view, const CProvince& province, CLight* light);
