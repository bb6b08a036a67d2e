#pragma once
// A row of a decisions list: the decision's name, the button
// "select_button" that takes it (disabled while the decision is not allowed
// in the row's scope) and the icon "info_icon", with their tooltips (the
// description, the effects and the allow conditions, the scope reseeded
// first so random parts come out the same each time). Selecting the row or
// clicking the button posts the decision command. The views that list
// decisions rebuild their rows when a button's state and the decision's
// allowance no longer agree.
#include <memory>
#include <string>
#include <vector>

#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "gui/TooltipData.h"
#include "script/EventScope.h"

class CButton;
class CDecision;
class CFixedWindow;
class CGuiObject;
class CKT7Idler;
class CListboxWidget;

// An element of a row of name, button and icon (the decision and rebel
// rows): "name" (an instant text box), "info_icon" (an icon) or the button
// of the name; null where the window has none.
CGuiObject* GetRowElement(const CFixedWindow* window, const char* name);

// The decisions that are potential in the scope, as the views list them:
// those allowed in reverse order, then the others in order (the scope is
// reseeded before each test).
std::vector<const CDecision*> OrderPotentialDecisions(const std::vector<std::unique_ptr<CDecision>>& decisions,
                                                      CEventScope& scope);

class CDecisionEntry : public CStandardlistboxItem {
public:
    // Row types: "province_decision_entry", "country_decision_entry",
    // "religion_decision".
    CDecisionEntry(CKT7Idler& screen, CListboxWidget* list, const CDecision* decision, const CEventScope& scope,
                   const std::string& rowType);
    ~CDecisionEntry() override;

    // Takes the decision: one command posted (nothing without a decision).
    void Select() override;
    bool HasWidget(const CGuiObject* widget) const;
    bool IsSelectDisabled() const;
    STooltipData GetTooltip(const CGuiObject* widget);

    // "name", "select_button" or "info_icon"; null where the row has none.
    CGuiObject* GetElement(const char* name) const;
    CButton* GetSelectButton() const;
    const CDecision* GetDecision() const { return m_decision; }
    CListboxWidget* GetList() const { return m_list; }

private:
    CKT7Idler& m_screen;
    CButtonObserverGlue<CDecisionEntry> m_selectGlue;
    const CDecision* m_decision;
    CListboxWidget* m_list;
    CEventScope m_scope;
};

// Fills the list with a row of the type for each decision that could apply
// in the scope: those that may be taken now first (the latest read first),
// then the others in the order read; then tags the list and lays it out.
void FillDecisionList(CKT7Idler& screen, CListboxWidget& list, const std::vector<std::unique_ptr<CDecision>>& decisions,
                      CEventScope& scope, const std::string& rowType, const std::string& tag);
// A row's decision no longer applies in the scope, or its button no longer
// agrees with whether the decision may be taken: the list is out of date.
bool AreDecisionRowsStale(const CListboxWidget& list, CEventScope& scope);
