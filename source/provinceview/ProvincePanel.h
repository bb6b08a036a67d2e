#pragma once
// The province panel: the window through which the player looks at one
// province and gives orders there. It holds the province's city picture
// (the map view's city view), seven pages for its body (the overview first)
// and three panes beside the body for foreign and unsettled provinces. The
// panel changes nothing itself: its orders are commands posted to the
// screen's session.
#include <array>
#include <initializer_list>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "graphics/CallBackRenderObject.h"
#include "gui/Observers.h"
#include "ingame/InGameProvincePanel.h"
#include "mapview/CityView.h"

class CBuilding;
class CCityView;
class CCountryTag;
class CFixedWindow;
class CGui;
class CGraphics;
class CInGameIdler;
class CInputEvent;
class CInputObserver;
class CMouse;
class CLight;
class CColonyView;
class CDiplomacyView;
class CSpyView;
class CProvinceOverview;
class CSubProvinceView;

class CProvincePanel : public CInGameProvincePanel, public CCityViewPanel, public CCallBackRenderInterface {
public:
    enum ESubView : int32_t {
        SUB_OVERVIEW = 0,
        SUB_TRADE = 1,
        SUB_BUILDINGS = 2,
        SUB_ARMY = 3,
        SUB_MERCENARIES = 4,
        SUB_NAVY = 5,
        SUB_DECISIONS = 6,
    };
    static constexpr int32_t kSubViewSlots = 9;

    explicit CProvincePanel(CInGameIdler& screen);
    ~CProvincePanel() override;
    CProvincePanel(const CProvincePanel&) = delete;
    CProvincePanel& operator=(const CProvincePanel&) = delete;

    // --- the screen's calls ----------------------------------------------------
    void SetProvince(CProvince* province) override;
    CProvince* GetProvince() const override { return m_province; }
    void Refresh() override;
    // Open shows the panel, Close hides it.
    void Open() override { Show(); }
    void Close() override { Hide(); }
    void Show();
    void Hide();
    // The frame's step: the city picture's time, the colony pane, the
    // current page while its window is visible, the diplomacy pane.
    bool Update() override;
    // The text commands' pages (EProvinceViewPage).
    void ShowPage(int32_t page) override;
    void GetPlace(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const override;
    // The building under the pointer explains itself.
    bool GetTooltip(STooltipData& record) const override;
    bool HasInfoBuilding() const override { return m_infoBuilding != nullptr; }
    void GetInfoBuildingTooltip(STooltipData& record) const override;
    // The capital's controls explain themselves; other widgets go to the
    // pane their tag names or the current page.
    void GetWidgetTooltip(STooltipData& record, const CGuiObject& widget) override;
    void GetBackgroundPosition(int32_t& x, int32_t& y) const override;
    void ResetToOverview() override;
    void GetMoveCapitalTooltip(STooltipData& record) const;

    // --- the buttons -------------------------------------------------------------
    void OnCreateCenterOfTrade();
    void OnDestroyCenterOfTrade();
    void OnCenterOfTrade();
    void OnBuildBuilding();
    void OnBuildRegiment();
    void OnBuildMercenary();
    void OnBuildShip();
    void OnDecisions();
    void OnClose();
    void OnSendSpy();

    // --- the pages' and panes' calls ---------------------------------------------
    void ShowOverview() override;
    void CloseSubView();
    void UpdateCapitalButtons();
    void UpdateDecisionButton();
    // A pending edit of the province's name becomes a rename command.
    void CommitProvinceName();
    CInGameIdler& GetIdler() const { return m_screen; }
    CFixedWindow* GetWindow() const { return m_window; }
    CGui& GetGui() const { return *m_gui; }

    // --- the city picture's calls --------------------------------------------------
    bool IsBuildingName(const std::string& name) const override;
    void SetHoveredBuilding(const std::string& name) override;
    void ClearHoveredBuilding() override;
    void SelectBuilding(const std::string& name) override;
    void OnCallBackRender() override;
    // The city picture's element forwards the pointer to the city view.
    void OnCityPick(CInputEvent& event, CMouse& mouse);
    void OnCityPointer(CMouse& mouse);

    // --- state, for tests ----------------------------------------------------------
    int32_t GetCurrentSubView() const { return m_currentSubView; }
    CSubProvinceView* GetSubView(int32_t index) const;
    CProvinceOverview& GetOverview() const;
    CProvince* GetReturnProvince() const { return m_returnProvince; }
    CDiplomacyView& GetDiplomacyPane() const { return *m_diplomacy; }
    CSpyView& GetSpyPane() const { return *m_spies; }
    CColonyView& GetColonyPane() const { return *m_colony; }
    const CLight* GetWorkingLight() const { return m_cityLights[3]; }
    const CBuilding* GetInfoBuilding() const { return m_infoBuilding; }

private:
    // The screen's city view (made after the panel), or null.
    CCityView* GetCityView() const;
    CProvince* PlayerControlled(CProvince* province) const;
    bool IsOwn(const CProvince& province) const;
    bool IsPlayerCapitalDiscovered(const CProvince& province) const;
    void SwitchTo(int32_t index);
    void ShowCotButtons();
    void HideButtons(std::initializer_list<const char*> names);
    void PlaceCityView();
    void PlaceCityPick();
    void DressCity(CProvince& province);
    void SetOwnButtons(CProvince& province);

    CInGameIdler& m_screen;
    CGraphics* m_graphics;
    CGui* m_gui;
    CFixedWindow* m_window = nullptr;
    CProvince* m_province = nullptr;
    CProvince* m_returnProvince = nullptr;
    const CBuilding* m_infoBuilding = nullptr;
    std::string m_infoBuildingName;
    CButtonObserverGlue<CProvincePanel> m_createCotGlue, m_destroyCotGlue, m_cotGlue, m_buildingGlue, m_regimentGlue,
        m_mercenaryGlue, m_shipGlue, m_decisionGlue, m_closeGlue, m_spyGlue;
    int32_t m_currentSubView = SUB_OVERVIEW;
    std::array<std::unique_ptr<CSubProvinceView>, kSubViewSlots> m_subViews;
    std::unique_ptr<CDiplomacyView> m_diplomacy;
    std::unique_ptr<CSpyView> m_spies;
    std::unique_ptr<CColonyView> m_colony;
    std::unique_ptr<CInputObserver> m_pickObserver;
    std::array<CLight*, 4> m_cityLights{};
    double m_lastUpdate = -1.0;
    // The selected province's city has no scene for its owner's culture.
    bool m_noScene = false;
    // The last province name posted, by province id.
    std::pair<int32_t, std::string> m_postedName{0, std::string()};
};
