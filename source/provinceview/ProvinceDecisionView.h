#pragma once
// The province panel's decisions page: the province decisions that could
// apply to the player's country in the selected province, those that may be
// taken now first (the latest read first), then the others in the order
// read. A row takes its decision itself; the page keeps the list in step
// with the conditions every frame.
#include "gui/Observers.h"
#include "provinceview/SubProvinceView.h"
#include "script/EventScope.h"

class CListboxWidget;

class CProvinceDecisionView : public CSubProvinceView {
public:
    CProvinceDecisionView(CProvincePanel& panel, CFixedWindow* window);
    ~CProvinceDecisionView() override;

    void Refresh(CProvince* province, CFixedWindow* panelWindow) override;
    // Rebuilds the list once a row's decision stops applying or its button
    // no longer agrees with whether the decision may be taken.
    void Update() override;
    void GetTooltip(STooltipData& record, const CGuiObject& widget) override;

    CListboxWidget* GetList() const;
    // How often the list was built, for tests.
    int32_t GetBuildCount() const { return m_builds; }

private:
    void OnBack();
    void SetScopeCountry();

    CButtonObserverGlue<CProvinceDecisionView> m_backGlue;
    CEventScope m_scope;
    int32_t m_builds = 0;
};
