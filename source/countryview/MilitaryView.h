#pragma once
// The country panel's military tab: for the player's country, each unit
// category's preferred type and count, land and naval morale, forces against
// their limits, the two maintenance sliders with the cost at their setting,
// and war exhaustion against its maximum. Leaving the tab posts both
// maintenance settings; the three land type buttons open the choice of
// unit type (UnitTypeSelect.h) in place of the tab's window.
#include <array>
#include <string>

#include "countryview/CountryTab.h"
#include "gui/Observers.h"

class CButton;
class CCountry;
class CFixedWindow;
class CListboxWidget;
class CSubUnitDefinition;

class CMilitaryView : public CCountryTab {
public:
    static constexpr int32_t kCategories = 7;

    explicit CMilitaryView(CInGameIdler& owner);
    ~CMilitaryView() override;

    // Fills the tab from the country. A Show while the tab is shown (the
    // country panel re-shown after an order, or a new preferred type) keeps
    // a slider the player moved since the last reading; every other slider
    // reads the country's setting.
    void Show() override;
    void Hide() override;
    // Posts change_maintenance with both sliders' settings, moved or not.
    void CommitChanges() override;
    void Refresh() override;
    bool Tooltip(STooltipData& record, const CGuiObject& widget) const override;
    std::string Name() const override { return "MILITARY"; }

    // A land type button: the category's choice replaces the tab's window.
    void OnTypeButton(CButton& button);
    // The choice's way back: the tab's window again, no order.
    void OnBackButton();

    CFixedWindow* GetSelectWindow() const;
    CListboxWidget* GetSelectList() const;
    // The frame of the morale icon for a morale in thousandths.
    static int32_t MoraleFrame(CFixedPoint morale);
    // "§G", "§Y" or "§R" for the war exhaustion against its maximum.
    static const char* WarExhaustionColour(CFixedPoint exhaustion, CFixedPoint maximum);

private:
    const CCountry* PlayerCountry() const;
    void FillSide(const CCountry& country, bool naval, bool reshown);
    std::string MaintenanceHeader(const CCountry& country, bool naval) const;
    std::string MaintenanceText(const CCountry& country, bool naval) const;
    std::string WarExhaustionHeader(const CCountry& country) const;
    float SliderValue(bool naval) const;

    CFixedWindow* m_selectWindow = nullptr;
    CButtonObserverGlue<CMilitaryView> m_typeButtonGlue;
    CButtonObserverGlue<CMilitaryView> m_backButtonGlue;
    std::array<const CSubUnitDefinition*, kCategories> m_shownTypes{};
    // The land and naval sliders' values as last read from the country.
    std::array<int32_t, 2> m_sliderShown{-1, -1};
};
