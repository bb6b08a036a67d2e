/*
 * Lists the province decisions open to the player's country and rebuilds the list when a row falls
 * out of step with its conditions. Refresh points m_scope at the province and the player, then
 * builds the rows from it; Update tests each row's decision against that same scope and calls
 * Refresh at the first mismatch. The scope must therefore be set before any condition is tested.
 */
#include "provinceview/ProvinceDecisionView.h"

#include "game/GameState.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/ScrollingListbox.h"
#include "gui/TooltipData.h"
#include "ingame/DecisionEntry.h"
#include "ingame/InGameIdler.h"
#include "map/Province.h"
#include "provinceview/ProvincePanel.h"
#include "script/Decision.h"

namespace {

const char* const kDecisionList = "decisions_listbox";
const char* const kDecisionRowType = "province_decision_entry";

}  // namespace

CProvinceDecisionView::CProvinceDecisionView(CProvincePanel& panel, CFixedWindow* window)
    : CSubProvinceView(panel, window), m_backGlue(this, &CProvinceDecisionView::OnBack) {
    if (CButton* back = m_window ? m_window->GetButton("back_button") : nullptr) back->AddObserver(&m_backGlue);
    SetScopeCountry();
}

CProvinceDecisionView::~CProvinceDecisionView() {
    // The window was handed in, not created here, so it is left standing; only the observer and
    // the rows are taken out of it.
    if (!m_window || !m_panel.GetGui().Contains(m_window)) return;
    if (CButton* back = m_window->GetButton("back_button")) back->RemoveObserver(&m_backGlue);
    if (CListboxWidget* list = GetList()) list->DeleteAll();
}

void CProvinceDecisionView::OnBack() { m_panel.CloseSubView(); }

// The player's country acts, and is also the scope the conditions' "from"
// names.
void CProvinceDecisionView::SetScopeCountry() {
    // Without a game state the default tag is used for both countries.
    const CGameState* state = GetGameState();
    const CCountryTag player = state ? state->GetPlayerTag() : CCountryTag();
    m_scope.SetCountry(player);
    m_scope.SetFromCountry(player);
}

CListboxWidget* CProvinceDecisionView::GetList() const { return m_window ? m_window->GetListbox(kDecisionList) : nullptr; }

void CProvinceDecisionView::Refresh(CProvince* province, CFixedWindow*) {
    m_province = province;
    // Id 0 stands for no province. Province and countries are set before the list is built, since
    // the ordering below tests conditions against the scope.
    m_scope.SetProvince(province ? province->GetId() : 0);
    SetScopeCountry();
    CListboxWidget* list = GetList();
    if (!list) return;
    ++m_builds;
    list->DeleteAll();
    // No province leaves the list empty, yet the build has been counted.
    if (!province) return;
    for (const CDecision* decision :
         OrderPotentialDecisions(GetDecisionManager().GetDecisions(CDecisionManager::PROVINCE_DECISIONS), m_scope))
        list->AddRow(new CDecisionEntry(m_panel.GetIdler(), list, decision, m_scope, kDecisionRowType), true);
    list->SetTag("province_view");
    list->Layout();
}

void CProvinceDecisionView::Update() {
    CListboxWidget* list = GetList();
    if (!list) return;
    bool stale = false;
    for (CStandardlistboxItem* row : list->GetRows()) {
        const auto* entry = dynamic_cast<const CDecisionEntry*>(row);
        const CDecision* decision = entry ? entry->GetDecision() : nullptr;
        if (!decision) continue;
        // Each of the two checks gets its own reseed, not one per row; keep them paired.
        m_scope.Reseed();
        if (!decision->IsPotential(m_scope)) {
            stale = true;
            break;
        }
        m_scope.Reseed();
        // Equal values mean disagreement: allowed with a disabled button, or not allowed with an
        // enabled one.
        if (decision->IsAllowed(m_scope) == entry->IsSelectDisabled()) {
            stale = true;
            break;
        }
    }
    // The rebuild waits until the loop is over because Refresh deletes the very rows being walked.
    if (stale) Refresh(m_province, nullptr);
}

void CProvinceDecisionView::GetTooltip(STooltipData& record, const CGuiObject& widget) {
    // Cleared first, so a widget that belongs to no row gets an empty record.
    record = STooltipData();
    CListboxWidget* list = GetList();
    if (!list) return;
    // Where rows share a widget the last one answers.
    for (CStandardlistboxItem* row : list->GetRows())
        if (auto* entry = dynamic_cast<CDecisionEntry*>(row); entry && entry->HasWidget(&widget))
            record = entry->GetTooltip(&widget);
}
