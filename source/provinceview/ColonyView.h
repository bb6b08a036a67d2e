#pragma once
// The province panel's colonisation pane: what sending colonists to the
// selected province would take (the days on the way, the chance, the
// cost), its base tax and natives, and the order itself. The panel shows it
// for unowned land and the player's own colonies, and hands it the
// tooltips of every widget tagged "colony_view", shown or not.
#include <cstdint>

#include "gui/Observers.h"
#include "script/CountryTag.h"

class CFixedWindow;
class CGuiObject;
class CProvince;
class CProvincePanel;
struct STooltipData;

class CColonyView {
public:
    CColonyView(CProvincePanel& panel, CFixedWindow* window);
    ~CColonyView();
    CColonyView(const CColonyView&) = delete;
    CColonyView& operator=(const CColonyView&) = delete;

    // Takes the values of the panel's province and fills the pane.
    void Show();
    void Hide();
    bool IsShown() const { return m_isShown; }
    bool IsVisible() const;
    // The frame: the order button follows the rules; a change of the shown
    // values sends the panel to its overview and fills the pane again.
    void Update();
    void GetTooltip(STooltipData& record, const CGuiObject& widget) const;
    void OnColonize();

    CFixedWindow* GetWindow() const { return m_window; }
    // How often the pane was filled, for tests.
    int32_t GetFillCount() const { return m_fills; }

private:
    // The six values the pane compares each frame.
    struct SShown {
        CCountryTag owner;
        int32_t travelDays = 0;
        int32_t citySize = 0;
        int32_t chancePercent = 0;
        int32_t nativeSize = 0;
        int32_t cost = 0;
        bool operator==(const SShown& other) const;
    };
    SShown Measure() const;
    void Fill();
    void SetText(const char* name, const std::string& text) const;

    CButtonObserverGlue<CColonyView> m_colonizeGlue;
    CProvincePanel& m_panel;
    CFixedWindow* m_window;
    bool m_isShown = false;
    bool m_inReselect = false;
    SShown m_shown;
    int32_t m_fills = 0;
};
