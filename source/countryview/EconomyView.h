#pragma once
// The country panel's economy tab: last month's incomes and expenses line
// by line with their totals, the balance and the inflation; the bank loan
// and war tax buttons; the colonial and missionary maintenance sliders; and
// the budget sliders (BudgetSliders.h). Leaving the tab posts the budget,
// then the colonial and the missionary maintenance, changed or not.
#include <string>

#include "countryview/BudgetSliders.h"
#include "countryview/CountryTab.h"
#include "gui/Observers.h"

class CCountry;

class CEconomyView : public CCountryTab {
public:
    explicit CEconomyView(CInGameIdler& owner);
    ~CEconomyView() override;

    // A Show while the tab is already shown (the player's own orders,
    // executed) keeps the sliders the player moved; after a Hide every
    // slider is read from the country again.
    void Show() override;
    void CommitChanges() override;
    void Refresh() override;
    bool Tooltip(STooltipData& record, const CGuiObject& widget) const override;
    std::string Name() const override { return "ECONOMY"; }

    // The table and the two maintenance costs.
    void UpdateTable();
    // The budget slider's value at index (0 the treasury); 0 past the end.
    float GetSliderValue(size_t index) const;
    const EconomySliders& GetSliders() const { return m_sliders; }
    float GetCachedIncome() const { return m_cachedIncome; }

    void OnTakeBankLoan();
    void OnWarTaxes();

private:
    const CCountry* Player() const;
    void ShowSliders(bool keepMoved);
    void SetMaintenanceSlider(const char* name, CFixedPoint setting, float& shown, bool keepMoved);
    float MaintenanceValue(const char* name) const;
    void UpdateButtons();

    CButtonObserverGlue<CEconomyView> m_takeLoanGlue;
    CButtonObserverGlue<CEconomyView> m_warTaxGlue;
    EconomySliders m_sliders;
    // The income the budget sliders' maxima were last set to, in ducats.
    float m_cachedIncome = 0.0f;
    // What Show put into the maintenance sliders, and whether the player
    // moved a budget slider since Show.
    float m_colonialShown = -1.0f;
    float m_missionaryShown = -1.0f;
    bool m_budgetMoved = false;
};
