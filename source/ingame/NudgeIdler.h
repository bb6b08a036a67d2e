#pragma once
// The developer placement screen: where each province's city, unit, port,
// centre-of-trade, manufactory and name stand on the map, placed province
// by province and saved to the map's positions file, which the map reads at
// start.
//
// Entering it gives every ownerless land province to one country (the one
// asked for, else the first of the country table holding provinces), makes
// every province known to it, sets huge city sizes so every city model
// shows, and makes an army to stand in for the unit model. A selected land
// province shows a temporary centre of trade and the marker building (the
// building "university", whose model stands for the manufactory). The game
// does not run: the screen has no session, clock or daily tick. Leaving it
// (the program's end) takes all of this away again, puts back the map's
// rendering options and detaches from the country, the map and the game.
//
// The kinds the buttons act on: 0 none, 1 city, 2 unit, 3 port, 4 centre
// of trade, 5 manufactory, 6 name text. A sea province only has its name.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gui/Idler.h"
#include "gui/Observers.h"
#include "gui/RadioButtonGroup.h"
#include "ingame/KT7Idler.h"
#include "ingame/ScreenMapFrame.h"
#include "map/MapTypes.h"

class CArmy;
class CBuilding;
class CCenterOfTrade;
class CConsole;
class CFixedWindow;
class CKT7Application;
class CProvince;
class CProvinceTemplate;

class CNudgeIdler : public CIdler, public CKT7Idler {
public:
    enum EKind : int32_t {
        KIND_NONE = 0,
        KIND_CITY = 1,
        KIND_UNIT = 2,
        KIND_PORT = 3,
        KIND_TRADE = 4,
        KIND_MANUFACTORY = 5,
        KIND_TEXT = 6,
    };
    // The city size every land province gets: the float nearest 999,999.0.
    static constexpr int32_t kHugeCitySize = 999998976;
    static constexpr const char* kMarkerBuilding = "university";
    static constexpr const char* kSavedLine = "Positions saved!.\n";
    static constexpr const char* kNotSavedLine = "Positions not saved: ";
    // The twelve buttons and the six kind boxes of "nudge_window".
    static const std::array<const char*, 12> kButtons;
    static const std::array<const char*, 6> kKindBoxes;

    // Waits so many milliseconds (the entry's pause; none on a fixed clock).
    using FSleep = std::function<void(int32_t milliseconds)>;
    // tag: the country that receives the land; empty: the first country of
    // the table holding provinces.
    CNudgeIdler(CKT7Application& application, std::string tag, Clock clock = {});
    ~CNudgeIdler() override;
    CNudgeIdler(const CNudgeIdler&) = delete;
    CNudgeIdler& operator=(const CNudgeIdler&) = delete;

    void SetSleep(FSleep sleep) { m_sleep = std::move(sleep); }
    // The program's look at each frame, told whether it was drawn.
    void SetFrameWatcher(std::function<void(bool drawn)> watcher) { m_frameWatcher = std::move(watcher); }

    void Update() override;
    void Attach(CMouse* mouse, CKeyboard* keyboard) override;
    void HandleInput(CInputEvent& event) override { m_mapFrame.HandleInput(event); }
    void Enter() override;
    void Leave() override;
    SPickCamera GetPickCamera() const override;

    // --- handlers -----------------------------------------------------------------------------
    void OnUp();
    void OnZero();
    void OnDown();
    void OnXPlus();
    void OnXMinus();
    void OnZPlus();
    void OnZMinus();
    void OnSave();
    void OnRotatePlus();
    void OnRotatePlusPlus();
    void OnRotateMinus();
    void OnRotateMinusMinus();
    void OnKindChanged();
    // A left click released on the map that no widget took: the object the
    // pick found there (null: none) and the map pixel under the mouse.
    void OnMapClick(CSelectable* picked, const SPixel& pixel);

    // --- what the screen holds ----------------------------------------------------------------
    int32_t GetKind() const { return m_kind; }
    CProvince* GetSelectedProvince() const { return m_selected; }
    CFixedWindow* GetWindow() const { return m_window; }
    // The kind's radio group over the window's six boxes (null without the window).
    CRadioButtonGroup* GetKindGroup() const { return m_kindGroup.get(); }
    CConsole* GetConsole() const { return m_console.get(); }
    CArmy* GetArmy() const { return m_army; }
    const CBuilding* GetMarker() const { return m_marker; }
    CCenterOfTrade* GetTemporaryCentre() const { return m_temporaryCentre.get(); }
    const CCountryTag& GetCountry() const { return m_tag; }
    // The text of the window's element (empty when it has none).
    std::string GetElementText(const std::string& name) const;
    bool IsElementShown(const std::string& name) const;

    // One rotation step on radians, as the screen stores it: the degrees
    // (rotation x 57.29577791868205 +- step, one float rounding), wrapped
    // once into 0 .. 360, then back to radians (degrees / 360 x the float
    // of 2 pi, one float rounding). degrees: what the screen shows, whole.
    static float StepRotation(float radians, float step, int32_t& degrees);
    // Whole degrees of radians (truncated), as the selection shows them.
    static int32_t WholeDegrees(float radians);

private:
    void BuildWindow();
    void Deselect();
    // The previous selection lets go of the marker and of the temporary
    // centre of trade (the null centre in its place).
    void ReleaseSelection();
    void SelectLand(CProvince& province);
    void SelectSea(CProvince& province);
    // The template's changed flag and the map's request to place its
    // objects again.
    void MarkChanged(CProvinceTemplate& province);
    void UpdateName(const CProvinceTemplate& province);
    // The marker removed and added again, so its model is placed anew.
    void RebuildMarker();
    void MoveArmyTo(CProvince& province);
    // Shows "nudge_warning" when the port stands on terrain that is not water.
    void TestPortWarning(const CProvinceTemplate& province);
    void Step(float dx, float dz, int32_t unitDx, int32_t unitDz);
    void Height(int32_t which);
    void Rotate(float step);
    void SetText(const std::string& element, const std::string& text);
    void ShowElement(const std::string& element, bool shown);
    void ShowRotation(bool shown);
    void ShowPosition(float x, float z);
    void EnableLandKinds(bool enabled);
    void ChooseKindBox(const char* box);
    void HandleLeftovers(CList<CInputEvent>& events, CMouse& mouse);
    CProvinceTemplate* SelectedTemplate() const;

    CKT7Application& m_application;
    std::string m_wantedTag;
    CCountryTag m_tag;
    FSleep m_sleep;
    std::function<void(bool)> m_frameWatcher;
    CScreenMapFrame m_mapFrame;
    CMouse* m_mouse = nullptr;
    std::unique_ptr<CConsole> m_console;
    bool m_leftPressed = false;
    CProvince* m_selected = nullptr;
    CFixedWindow* m_window = nullptr;
    std::array<std::unique_ptr<CButtonObserverGlue<CNudgeIdler>>, 12> m_buttonObservers;
    int32_t m_kind = KIND_NONE;
    std::unique_ptr<CRadioButtonGroup> m_kindGroup;
    CRadioButtonGroupObserverGlue<CNudgeIdler> m_kindObserver;
    CArmy* m_army = nullptr;
    const CBuilding* m_marker = nullptr;
    std::unique_ptr<CCenterOfTrade> m_temporaryCentre;
    // The map's rendering options as Enter found them.
    uint32_t m_savedRenderMask = 0;
    int32_t m_savedMapMode = 0;
    bool m_entered = false;
};
