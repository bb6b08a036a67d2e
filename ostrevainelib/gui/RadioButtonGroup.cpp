/*
 * Keeps the selection by clearing all members and then checking the chosen one. A click arrives at
 * OnToggled through the one shared observer and is passed on to the group's own observers, while
 * SelectByName makes the same change from code in silence. The tree answers lookups by name and
 * the vector keeps the order, so AddCheckBox fills both.
 */
#include "gui/RadioButtonGroup.h"

#include "gui/CheckBox.h"
#include "gui/GuiScrollbarTypes.h"

CRadioButtonGroup::CRadioButtonGroup(const CGuiType* type, CGui* gui)
    : CGuiObject(type, gui), m_observer(this, &CRadioButtonGroup::OnToggled) {
    m_observer.SetOnCheckChanged(&CRadioButtonGroup::OnCheckChanged);
}

CRadioButtonGroup::CRadioButtonGroup(const CGuiGroupType& type, CGui* gui) : CRadioButtonGroup(&type, gui) {
    SetDepth(static_cast<float>(type.GetPriority()));
    for (const std::string& name : type.GetMemberNames()) AddCheckBox(CreateRadioButton(type, gui, name), name);
}

CRadioButtonGroup::~CRadioButtonGroup() = default;

void CRadioButtonGroup::AddCheckBox(CCheckBox* box, const std::string& name) {
    if (!box) return;
    // Unchecked before the group's observer is added, so the group does not hear this change.
    box->Uncheck();
    box->SetLocked(true);
    box->AddObserver(&m_observer);
    m_tree.Add(name, box);
    m_members.emplace_back(name, box);
}

void CRadioButtonGroup::SelectByName(const std::string& name) {
    for (const auto& member : m_members) member.second->ClearQuiet();
    CCheckBox* box = m_tree.Find(name);
    if (box) box->SetCheckedQuiet();
    m_selected = box;
}

CCheckBox* CRadioButtonGroup::GetSelectedBox() const { return dynamic_cast<CCheckBox*>(m_selected); }

CCheckBoxObservable* CRadioButtonGroup::FindCheckBox(const std::string& name) const { return m_tree.Find(name); }

void CRadioButtonGroup::OnToggled(CCheckBoxObservable& box) {
    m_selected = &box;
    // Clears the clicked box along with the rest, so its own check has to come afterwards.
    for (const auto& member : m_members) member.second->ClearQuiet();
    if (auto* checkBox = dynamic_cast<CCheckBox*>(&box)) checkBox->Check();
    NotifyObservers([](CRadioButtonGroupObserver* observer) { observer->OnSelectionChanged(); });
}

void CRadioButtonGroup::OnCheckChanged() {
    // No box sends it; kept for whoever wants the locked boxes' rule: a box
    // checked while locked keeps its state, the others are unchecked.
    for (const auto& member : m_members)
        if (!member.second->TakeCheckedWhileLocked()) member.second->Uncheck();
}
