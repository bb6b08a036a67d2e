/*
 * Turns a set of decisions into the rows of a list box, lets the player take one, and tells when
 * the rows no longer match the game. FillDecisionList orders the decisions and builds a row for
 * each. A row keeps its own copy of the scope and sets its button once, on construction. That
 * state is not refreshed afterwards, so AreDecisionRowsStale compares it with a fresh test and
 * leaves the rebuilding to its caller.
 */
#include "ingame/DecisionEntry.h"

#include <deque>
#include <memory>

#include "commands/DecisionCommand.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "ingame/KT7Idler.h"
#include "script/Condition.h"
#include "script/Decision.h"
#include "session/Session.h"

// With A, B, C and D all potential and only A and C allowed, the deque grows A, then A B, then C A
// B, then C A B D. Null entries are skipped.
std::vector<const CDecision*> OrderPotentialDecisions(const std::vector<std::unique_ptr<CDecision>>& decisions,
                                                      CEventScope& scope) {
    // Those that may be taken go to the front as they are met, the others to
    // the back.
    std::deque<const CDecision*> working;
    for (const auto& decision : decisions) {
        if (!decision) continue;
        scope.Reseed();
        if (!decision->IsPotential(scope)) continue;
        scope.Reseed();
        if (decision->IsAllowed(scope))
            working.push_front(decision.get());
        else
            working.push_back(decision.get());
    }
    return {working.begin(), working.end()};
}

CDecisionEntry::CDecisionEntry(CKT7Idler& screen, CListboxWidget* list, const CDecision* decision,
                               const CEventScope& scope, const std::string& rowType)
    : CStandardlistboxItem(&screen.GetGui(), nullptr, rowType),
      m_screen(screen),
      m_selectGlue(this, &CDecisionEntry::Select),
      m_decision(decision),
      m_list(list),
      m_scope(scope) {
    // The row keeps this copy beyond the constructor call, so it holds no this-scope taken from
    // the caller's.
    m_scope.SetThisScope(nullptr);
    if (!decision) return;
    if (auto* name = dynamic_cast<CInstantTextBox*>(GetElement("name"))) name->SetText(decision->GetTitle(m_scope));
    CButton* button = GetSelectButton();
    if (!button) return;
    button->AddObserver(&m_selectGlue);
    // The title was read with the same scope, so the test starts again from the seed, as it does
    // in AreDecisionRowsStale; otherwise the two could disagree over a random condition.
    m_scope.Reseed();
    if (!decision->IsAllowed(m_scope)) button->Disable();
}

CDecisionEntry::~CDecisionEntry() {
    // The window may have left the GUI before the row goes, so the GUI is asked before the button
    // is looked up.
    if (GetWindow() && m_screen.GetGui().Contains(GetWindow()))
        if (CButton* button = GetSelectButton()) button->RemoveObserver(&m_selectGlue);
}

CGuiObject* GetRowElement(const CFixedWindow* window, const char* name) {
    if (!window) return nullptr;
    const std::string element = name;
    if (element == "name") return window->GetInstantTextBox(name);
    if (element == "info_icon") return window->GetIcon(name);
    return window->GetButton(name);
}

CGuiObject* CDecisionEntry::GetElement(const char* name) const { return GetRowElement(GetWindow(), name); }

CButton* CDecisionEntry::GetSelectButton() const { return GetWindow() ? GetWindow()->GetButton("select_button") : nullptr; }

void CDecisionEntry::Select() {
    if (!m_decision) return;
    if (CSession* session = m_screen.GetSession())
        session->PostCommand(std::make_unique<CExecuteDecisionCommand>(m_decision->GetName(), m_scope));
}

bool CDecisionEntry::HasWidget(const CGuiObject* widget) const {
    // GetElement gives null for an element the row lacks, so a null widget would otherwise match
    // it.
    if (!widget) return false;
    for (const char* name : {"name", "select_button", "info_icon"})
        if (GetElement(name) == widget) return true;
    return false;
}

bool CDecisionEntry::IsSelectDisabled() const {
    const CButton* button = GetSelectButton();
    return button && !button->IsEnabled();
}

STooltipData CDecisionEntry::GetTooltip(const CGuiObject* widget) {
    STooltipData tooltip;
    if (!m_decision || !widget) return tooltip;
    m_scope.Reseed();
    if (widget == GetElement("name"))
        tooltip.header = m_decision->GetDescription(m_scope);
    else if (widget == GetElement("select_button"))
        tooltip.header = m_decision->GetEffectText(m_scope);
    else if (widget == GetElement("info_icon"))
        tooltip.header = m_decision->GetAllow().ConditionTreeText(m_scope, false, 0);
    return tooltip;
}

void FillDecisionList(CKT7Idler& screen, CListboxWidget& list, const std::vector<std::unique_ptr<CDecision>>& decisions,
                      CEventScope& scope, const std::string& rowType, const std::string& tag) {
    for (const CDecision* decision : OrderPotentialDecisions(decisions, scope))
        list.AddRow(new CDecisionEntry(screen, &list, decision, scope, rowType), true);
    list.SetTag(tag);
    list.Layout();
}

bool AreDecisionRowsStale(const CListboxWidget& list, CEventScope& scope) {
    for (CStandardlistboxItem* row : list.GetRows()) {
        // Rows of another type, or without a decision, never make the list stale.
        const auto* entry = dynamic_cast<const CDecisionEntry*>(row);
        const CDecision* decision = entry ? entry->GetDecision() : nullptr;
        if (!decision) continue;
        scope.Reseed();
        if (!decision->IsPotential(scope)) return true;
        scope.Reseed();
        // Equal values mean disagreement: allowed (true) with a disabled button (true), or not
        // allowed (false) with an enabled one (false).
        if (decision->IsAllowed(scope) == entry->IsSelectDisabled()) return true;
    }
    return false;
}
