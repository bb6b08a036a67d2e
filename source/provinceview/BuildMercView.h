#pragma once
// The mercenary camp: the first four companies of the player's pool, each
// in its own row with a banner that hires it, and the province's build
// queue. The province decides only whether the pool is offered at all.
#include <cstdint>
#include <string>
#include <vector>

#include "gui/Observers.h"
#include "provinceview/SubProvinceView.h"

class CButton;
class CPossibleMercenary;

class CBuildMercView : public CSubProvinceView {
public:
    CBuildMercView(CProvincePanel& panel, CFixedWindow* window);
    ~CBuildMercView() override;

    // Shows the page and, with a province, fills the rows.
    void Show() override;
    void Refresh(CProvince* province, CFixedWindow* panelWindow) override;
    void Update() override;
    void GetTooltip(STooltipData& record, const CGuiObject& widget) override;

    // Row k stands for pool entry k: an entry of no real type leaves its row
    // hidden (a gap); with nothing offered the first row says so.
    void FillRows();
    void OnBack();
    void OnHireMercenary(CButton& banner);

    const std::vector<CFixedWindow*>& GetRows() const { return m_rows; }

private:
    const CPossibleMercenary* Entry(size_t row) const;
    CButton* Banner(size_t row) const;
    bool IsRowWidget(size_t row, const CGuiObject& widget, const char* name) const;
    bool IsEligible() const;
    std::string DisabledReason(size_t row) const;

    CButtonObserverGlue<CBuildMercView> m_backGlue, m_bannerGlue;
    std::vector<CFixedWindow*> m_rows;
    // The rows the last fill showed a company in.
    std::vector<bool> m_filled;
    int32_t m_poolCount = 0;
};
