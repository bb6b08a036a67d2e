/*
 * Add, Remove and Clear update both the list and the object's flag before they call its Select or
 * Deselect, so those calls already see the new state. Add does not ask CanAdd, so a caller that
 * wants its rules kept must ask first.
 */
#include "map/Selectable.h"

#include <algorithm>

#include "gui/TooltipData.h"

STooltipData CSelectable::GetTooltip() const { return STooltipData(); }

bool CSelection::CanAdd(const CSelectable& object) const {
    if (object.IsSelected() || !object.IsPlayerOwned()) return false;
    if (m_objects.empty()) return true;
    // With an army (0) in front, a fleet (1) is refused.
    return object.GetSelectionType() == m_objects.front()->GetSelectionType();
}

bool CSelection::Add(CSelectable& object) {
    object.SetSelected(true);
    m_objects.push_back(&object);
    return object.Select(*this);
}

void CSelection::Unlink(CSelectable& object) {
    auto it = std::find(m_objects.begin(), m_objects.end(), &object);
    // Erasing end() would be undefined, so an unlisted object changes nothing.
    if (it != m_objects.end()) m_objects.erase(it);
}

void CSelection::Remove(CSelectable& object) {
    Unlink(object);
    object.SetSelected(false);
    object.Deselect();
}

void CSelection::Clear() {
    // The front is read anew each round, so a Deselect that changes the list leaves no stale
    // iterator here.
    while (!m_objects.empty()) {
        CSelectable* first = m_objects.front();
        m_objects.erase(m_objects.begin());
        first->SetSelected(false);
        first->Deselect();
    }
}

int32_t CSelection::RightClick(int32_t first, int32_t second) {
    int32_t result = 0;
    // A copy: an order may change the selection while it is given.
    const std::vector<CSelectable*> objects = m_objects;
    for (CSelectable* object : objects) result = object->OnRightClick(first, second);
    return result;
}
