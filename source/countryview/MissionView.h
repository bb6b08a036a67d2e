#pragma once
// The country panel's mission tab: the player's mission (title,
// description, what success gives) with the order that cancels it, and the
// country decisions open to the player, those that may be taken first.
#include <string>

#include "countryview/CountryTab.h"
#include "gui/Observers.h"
#include "script/EventScope.h"

class CCountry;
class CListboxWidget;

class CMissionView : public CCountryTab {
public:
    explicit CMissionView(CInGameIdler& owner);
    ~CMissionView() override;

    void Show() override;
    // Rebuilds when a decision's button and its allowance disagree or the
    // mission changed; the cancel button as the lock and the mission allow.
    void Refresh() override;
    bool Tooltip(STooltipData& record, const CGuiObject& widget) const override;
    std::string Name() const override { return "MISSION"; }

    void CancelMission();
    // Times the list was built (tests read when Refresh rebuilt it).
    int32_t GetBuildCount() const { return m_builds; }

private:
    CCountry* Player() const;
    CListboxWidget* GetList() const;
    std::string MissionTitle(CCountry& country) const;

    CButtonObserverGlue<CMissionView> m_cancelGlue;
    mutable CEventScope m_scope;
    int32_t m_builds = 0;
};
