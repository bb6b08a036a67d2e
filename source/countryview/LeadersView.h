#pragma once
// The country panel's leaders: the army and navy traditions and the
// discipline, a row per leader, and the five recruiting orders. The leader
// row is shared with the province and unit views; tooltips of widgets
// tagged "leader_view" always come from this tab.
#include <string>

#include "countryview/CountryTab.h"
#include "data/ObjectId.h"
#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"

class CKT7Idler;
class CLeader;
class CListboxWidget;

// A leader's row: its kind, name, the unit it commands ("---" for none)
// and its four skills as stars. It keeps the leader's id, so a leader that
// died while the row stands is known to be gone.
class CLeaderEntry : public CStandardlistboxItem {
public:
    static constexpr const char* kRowType = "leader_list_entry";
    CLeaderEntry(CKT7Idler& screen, const CLeader& leader);

    // The leader now registered under the row's id; null once it is gone.
    const CLeader* FindLeader() const;
    const CId& GetLeaderId() const { return m_id; }
    const std::string& GetLeaderName() const { return m_name; }

private:
    CId m_id;
    std::string m_name;
};

class CLeadersView : public CCountryTab {
public:
    explicit CLeadersView(CInGameIdler& owner);
    ~CLeadersView() override;

    void Show() override;
    // The buttons as the country may use them; the rows again when the
    // number of leaders changed.
    void Refresh() override;
    bool Tooltip(STooltipData& record, const CGuiObject& widget) const override;
    std::string Name() const override { return "LEADER"; }

    void RecruitGeneral() { Recruit(0); }
    void RecruitAdmiral() { Recruit(1); }
    void RecruitExplorer() { Recruit(3); }
    void RecruitConquistador() { Recruit(2); }
    void MakeRulerGeneral();

private:
    void Recruit(int32_t kind) const;
    CListboxWidget* GetList() const;

    CButtonObserverGlue<CLeadersView> m_generalGlue;
    CButtonObserverGlue<CLeadersView> m_admiralGlue;
    CButtonObserverGlue<CLeadersView> m_explorerGlue;
    CButtonObserverGlue<CLeadersView> m_conquistadorGlue;
    CButtonObserverGlue<CLeadersView> m_rulerGlue;
};
