/*
 * Keeps the pointer to the installed selection screen, and implements a screen that records each
 * command as a line of text while updating its own list of selected units.
 */
#include "country/UnitSelectionScreen.h"

#include <algorithm>

#include "military/Unit.h"

namespace {

CUnitSelectionScreen* g_unitSelectionScreen = nullptr;

}  // namespace

void CHeadlessUnitSelectionScreen::ClearUnitSelection() {
    m_calls.push_back("clear");
    m_selection.clear();
}

bool CHeadlessUnitSelectionScreen::IsUnitSelected(const CUnit& unit) const {
    return std::find(m_selection.begin(), m_selection.end(), &unit) != m_selection.end();
}

// The line is recorded even when the unit was not selected. Every entry of the unit goes, since
// AddToSelection does not look for duplicates.
void CHeadlessUnitSelectionScreen::RemoveFromSelection(const CUnit& unit) {
    m_calls.push_back("remove " + unit.GetName());
    std::erase(m_selection, &unit);
}

void CHeadlessUnitSelectionScreen::AddToSelection(CUnit& unit) {
    m_calls.push_back("add " + unit.GetName());
    m_selection.push_back(&unit);
}

void CHeadlessUnitSelectionScreen::CentreOnProvince(int32_t province) {
    m_calls.push_back("centre " + std::to_string(province));
}

void SetUnitSelectionScreen(CUnitSelectionScreen* screen) { g_unitSelectionScreen = screen; }

CUnitSelectionScreen* GetUnitSelectionScreen() { return g_unitSelectionScreen; }
