#pragma once
// What the game asks of the map that draws it: the units' models with their
// effects, the selection and order decals, the path arrow's parts, the unit
// shields, the figures of constructions, and the few questions the drawing
// answers (the country shown, terrain height, map width). The windowed game
// installs one; headless play (and most tests) has none, and then nothing of
// this is made at all.
//
// Game code only sees the handles declared here, never the engine's
// graphics types. Nothing behind them may draw the game's random numbers or
// change saved state: a machine with a map and one without keep in step.
// A handle belongs to whoever asked for it; deleting it takes the object
// off the map.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/MapScreen.h"
#include "rules/CountryTag.h"

template <class T>
class CList;
class CConstruction;
class CInputEvent;
class CKeyboard;
class CMouse;
class CProvince;
class CProvinceTemplate;
class CSelectable;
class CUnit;

// A point relative to a province's map object: x east, height up, z south,
// in map pixels.
struct SMapOffset {
    float x = 0.0f;
    float height = 0.0f;
    float z = 0.0f;

    bool operator==(const SMapOffset&) const = default;
};

// Where a unit stands in a province: the placement points each province
// hands out by number.
enum EUnitPlacement : int32_t {
    UNIT_PLACEMENT_STANDING = 0,
    UNIT_PLACEMENT_MOVING = 1,
    UNIT_PLACEMENT_FIRST_SIDE = 2,
    UNIT_PLACEMENT_SECOND_SIDE = 3,
};

// Something shown in a province's map object: a model, a decal, a shield.
class CMapObjectHandle {
public:
    virtual ~CMapObjectHandle() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    // Hangs the object under the province's map object (leaving any other);
    // positions are then relative to it.
    virtual void AttachTo(const CProvince& province) = 0;
    virtual void Detach() = 0;
    virtual void SetPosition(const SMapOffset& offset) = 0;
    // At the province's placement point (EUnitPlacement).
    virtual void PlaceAt(const CProvince& province, int32_t point) = 0;
};

// A unit's model: animations by name, effects hung at named locators.
class CUnitModel : public CMapObjectHandle {
public:
    // Counts the models made in this process (a check that headless play
    // makes none; nothing in the rules reads it).
    CUnitModel();
    // "idle", "walk" or "fire".
    virtual void SetAnimation(const std::string& name) = 0;
    virtual bool HasLocator(const std::string& locator) const = 0;
    // A new effect object of the type, hidden, at the locator of the
    // animation; the kind tells how it follows the model (1, 4 or 5).
    virtual void AttachEffect(const std::string& locator, const std::string& effectType,
                              const std::string& animation, int32_t kind) = 0;
    // The effect at the locator plays its animation from the start.
    virtual void StartEffect(const std::string& locator, const std::string& animation) = 0;
    // Coloured as the country's units are.
    virtual void SetColours(const CCountryTag& country) = 0;
    // The name of the shield picture the model carries.
    virtual void SetShieldName(const std::string& name) = 0;
    // Radians about the vertical axis.
    virtual void SetRotationY(float radians) = 0;
    virtual void SetScale(float scale) = 0;
    // One frame of animation; a frozen model keeps its pose.
    virtual void UpdateFrame(float seconds, bool frozen) = 0;
    // The mesh turned about the x axis by roll, the vertical axis by heading
    // and the z axis by pitch (radians), at the model's scale, keeping its
    // place; false when the model has no mesh.
    virtual bool SetMeshRotation(float roll, float heading, float pitch) = 0;
};

// The banner over a unit standing in a province.
class CUnitShield : public CMapObjectHandle {
public:
    // 1 normal, 2 retreating.
    virtual void SetDisplayMode(int32_t mode) = 0;
};

// The path arrow of a selected unit, one part per step of the path.
class CMoveArrow {
public:
    virtual ~CMoveArrow() = default;
    virtual int32_t GetPartCount() const = 0;
    // The part of the step hangs under the province's map object.
    virtual void AttachPart(int32_t part, const CProvince& province) = 0;
    // Drops the first step's part (the unit has taken the step).
    virtual void RemoveFirstPart() = 0;
    // Animation state, 0 .. 99.
    virtual int32_t GetState() const = 0;
    virtual void SetState(int32_t state) = 0;
    virtual void Start() = 0;
};

class CGraphicalMap {
public:
    virtual ~CGraphicalMap() = default;

    // The country whose view the map shows; the empty tag for none.
    virtual CCountryTag GetShownCountry() const = 0;
    // Terrain height at a map point, and the map's width in pixels (the
    // east-west seam lies there).
    virtual float GetTerrainHeight(float x, float z) const = 0;
    // The ground height evened out over the pixels around the point, which
    // what lies on the terrain follows; a map that keeps no smoother ground
    // answers its terrain height.
    virtual float GetSmoothedHeight(float x, float z) const { return GetTerrainHeight(x, z); }
    virtual int32_t GetMapWidth() const = 0;

    // Objects by type name; null when the map cannot make one.
    virtual std::unique_ptr<CUnitModel> CreateUnitModel(const std::string& typeName) = 0;
    // A decal ("selection_projection", "legal_selection_projection", ...)
    // in the province's map object, hidden.
    virtual std::unique_ptr<CMapObjectHandle> CreateProjection(const std::string& name, const CProvince& province) = 0;
    // The unit's shield, added to the province's map object.
    virtual std::unique_ptr<CUnitShield> CreateUnitShield(const CUnit& unit, const CProvince& province) = 0;
    // An arrow of the name from polylines of map points, one per step.
    virtual std::unique_ptr<CMoveArrow> CreateMoveArrow(const std::string& name,
                                                        const std::vector<std::vector<SMapOffset>>& steps) = 0;

    // Refreshes of what a province shows: its units, its port's stack, and
    // the arrangement of the unit models standing there.
    virtual void RefreshUnitDisplay(const CProvince& province) = 0;
    virtual void RefreshPortDisplay(const CProvince& province) = 0;
    virtual void ArrangeUnitModels(const CProvince& province) = 0;

    // A text of the type floating over the province's map object at the
    // height (the money of a looted province); a map may show none.
    virtual void ShowProvinceText(const CProvince& /*province*/, const std::string& /*textType*/,
                                  const std::string& /*text*/, float /*height*/) {}

    // The map's own list of what is selected.
    virtual void AddToSelection(CSelectable& object) = 0;
    virtual void RemoveFromSelection(CSelectable& object) = 0;

    // Constructions: a figure of the type stands in the province at (x, y)
    // relative to its map object, with a progress bar unless withBar is
    // false; the colonist walks from the leg's start province at (x, y)
    // relative to it, facing heading (radians), walking or idle (on water).
    virtual void ShowFigure(const CConstruction& construction, const std::string& figureType,
                            const CProvince& province, int32_t x, int32_t y, bool withBar) = 0;
    virtual void SetBarValue(const CConstruction& construction, uint16_t value) = 0;
    virtual void RemoveFigure(const CConstruction& construction) = 0;
    virtual void PlaceWalker(const CConstruction& construction, const CProvince& legStart, float x, float y,
                             float heading, bool walking) = 0;
    virtual void RemoveWalker(const CConstruction& construction) = 0;

    // Map modes. Each runs one colouring of the provinces' two colours and
    // shows the city models (the trade mode: the trade-goods models); the
    // terrain mode colours nothing. RefreshViewTextures hands the colours to
    // the drawing; colours never follow the game by themselves.
    virtual void ShowTerrainMapMode() {}
    virtual void ShowCountryColours() {}
    virtual void ShowPoliticalMapMode() {}
    virtual void ShowReligiousMapMode() {}
    virtual void ShowEmpireMapMode() {}
    virtual void ShowTradeMapMode() {}
    virtual void ShowDiplomaticMapMode() {}
    virtual void ShowRegionMapMode() {}
    virtual void ShowCultureMapMode() {}
    virtual void RefreshViewTextures() {}
    // The changed provinces' refresh (EMapUpdate bits; an empty list or -1
    // in it: the whole map).
    virtual void ApplyMapUpdates(int32_t /*bits*/, const std::vector<int32_t>& /*provinces*/) {}
    // The name the map writes on a province; it shows the next time the
    // name is written.
    virtual void SetProvinceName(int32_t /*provinceId*/, const std::string& /*name*/) {}
    // The terrain and water effects read again from their files (a failed
    // build keeps the one in use); false for a map that draws none.
    virtual bool ReloadShaders() { return false; }
    // The province's name moves to its template's text position, turn and
    // size, and is written again at once.
    virtual void UpdateProvinceName(const CProvinceTemplate& /*province*/) {}
    // The map objects of the provinces are placed again before the next
    // drawn frame (a province whose template asks for a refresh at its
    // template's positions).
    virtual void RequestObjectPlacement() {}

    // The frame of a screen that shows the map with the map's own camera
    // and view, in this order: the camera (after the frame's key-scroll tick
    // is appended and an unhandled wheel asked for a zoom), the visibility
    // pass, the shadows before the scene begins, the map inside it.
    virtual void UpdateCamera(CKeyboard& /*keyboard*/, CMouse& /*mouse*/, CList<CInputEvent>& /*events*/,
                              float /*frameTime*/) {}
    virtual void RequestWheelZoom() {}
    virtual void UpdateVisibility() {}
    virtual void RenderShadows() {}
    virtual void Render() {}
    // The camera the map is seen through, for the ground pick (origin: the
    // camera's map point).
    virtual SPickCamera GetPickCamera() const { return {}; }
    // The province under a screen point (0: none); a point on blank terrain
    // sets the ground flag.
    virtual int32_t PickProvinceId(int32_t /*x*/, int32_t /*y*/, bool& /*ground*/) { return 0; }
    // What the mouse rests on at a screen point: a unit or the province
    // there, or nothing (a province not yet known), with the flag set for a
    // point outside every province. Here the province of PickProvinceId.
    virtual CSelectable* PickObject(int32_t x, int32_t y, bool& outside);
    // What a left click at a screen point picks, given the current
    // selection: a unit whose model is under the point (a click on the
    // selected unit's stack steps to the next of its country's units
    // there), else the province. A map that draws no models picks what
    // PickObject finds.
    virtual CSelectable* PickUnit(int32_t x, int32_t y, const std::vector<CSelectable*>& selection, bool& ground);
    virtual void SetCameraPosition(float /*x*/, float /*y*/) {}
    virtual void GetCameraPosition(float& x, float& y) const { x = y = 0.0f; }
    virtual void SetCameraZoom(float /*zoom*/) {}
    virtual float GetCameraZoom() const { return 0.0f; }
    // One zoom step of the camera in (x 0.8) or out (x 1.2), within its
    // limits.
    virtual void ZoomCameraIn() {}
    virtual void ZoomCameraOut() {}
    // The camera's exclusive flag (the tutorial's pages set it).
    virtual void SetCameraExclusive(bool /*exclusive*/) {}
    virtual bool IsCameraExclusive() const { return false; }
};

// The map the program draws with (null: none, as in headless play).
CGraphicalMap* GetGraphicalMap();
// The program or a test installs its map (null takes it away); the caller
// keeps it alive while installed.
void InstallGraphicalMap(CGraphicalMap* map);

// Unit models made in this process so far.
int64_t GetUnitModelsMade();
