#pragma once
// The country panel's religion tab: the state religion with its effects,
// the country's tolerance of its own faith, of heretics (its group's other
// faiths) and of heathens (the other groups'), the defender of the faith
// with the claim to the title, the religious decisions the country could
// take and the rebel factions rising against it. The tab builds its whole
// window anew every time it is shown, and again whenever the religion, a
// decision's conditions or the factions change under it.
#include <cstdint>
#include <string>
#include <vector>

#include "countryview/CountryTab.h"
#include "gui/Observers.h"
#include "rules/CountryTag.h"
#include "script/EventScope.h"

class CCountry;
class CListboxWidget;
class CReligion;

class CReligionView : public CCountryTab {
public:
    explicit CReligionView(CInGameIdler& owner);
    ~CReligionView() override;

    void Show() override;
    void Refresh() override;
    bool Tooltip(STooltipData& record, const CGuiObject& widget) const override;
    std::string Name() const override { return "RELIGION"; }

    CListboxWidget* GetDecisionList() const;
    CListboxWidget* GetRebelList() const;
    const CCountryTag& GetShownDefender() const { return m_shownDefender; }
    // How often the window was built, for tests.
    int32_t GetBuildCount() const { return m_builds; }

    // "§R" below -1, "§Y" from -1 to 1, "§G" from 2.
    static std::string ToleranceColour(int32_t value);
    // A tolerance total in thousandths as the tab shows it: the colour and
    // the whole part, truncated towards zero.
    static std::string ToleranceText(int32_t total);

private:
    void Build();
    void RebuildRebelList();
    void ReleaseRows();
    void OnShield();
    void OnClaimDefender();
    const CCountry* GetPlayer() const;
    // The religion's defender when it is a country that still owns land.
    static const CCountry* LiveDefender(const CReligion* religion);

    CButtonObserverGlue<CReligionView> m_shieldGlue;
    const CReligion* m_shownReligion = nullptr;
    size_t m_shownRebelCount = 0;
    CEventScope m_scope;
    CButtonObserverGlue<CReligionView> m_claimGlue;
    CCountryTag m_shownDefender;
    int32_t m_builds = 0;
};
