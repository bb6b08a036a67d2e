/*
 * Holds the fixed table of the eight tabs and the window handling that the tabs inherit. A tab
 * makes its window hidden through CreateTabWindow, Show and Hide then switch it, and the
 * destructor releases it.
 */
#include "countryview/CountryTab.h"

#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "ingame/InGameIdler.h"

namespace {

constexpr SCountryTabInfo kTabs[kCountryTabCount] = {
    {"domesticpanel_overview", "HEADER_OVERVIEW", "tab_overview", "OVERVIEW", "country_overview"},
    {"domesticpanel_policies", "HEADER_POLICIES", "tab_policies", "POLICIES", "policy_view"},
    {"domesticpanel_economy", "HEADER_ECONOMY", "tab_economy", "ECONOMY", "economy_view"},
    {"domesticpanel_court", "HEADER_COURT", "tab_court", "COURT", "court_view"},
    {"domesticpanel_military", "HEADER_MILITARY", "tab_military", "MILITARY", "military_view"},
    {"domesticpanel_religion", "HEADER_RELIGION", "tab_religion", "RELIGION", "religion_view"},
    {"domesticpanel_leaders", "HEADER_LEADER", "tab_leaders", "LEADER", "leader_view"},
    {"domesticpanel_missions", "HEADER_MISSION", "tab_missions", "MISSION", "mission_view"},
};

}  // namespace

const SCountryTabInfo& GetCountryTabInfo(int32_t index) {
    // An index outside the table gets the overview entry, so the reference is valid for whatever
    // number is passed.
    return kTabs[index >= 0 && index < kCountryTabCount ? index : 0];
}

// Runs after the derived tab's destructor, which can therefore still reach the window to take its
// observers off.
CCountryTab::~CCountryTab() { ReleaseTabWindow(); }

CFixedWindow* CCountryTab::GetWindow() const {
    return m_window && m_owner.GetGui().Contains(m_window) && !m_window->IsRemoved() ? m_window : nullptr;
}

void CCountryTab::Show() {
    m_shown = true;
    if (CFixedWindow* window = GetWindow()) {
        window->Show();
        window->BringToTop();
    }
}

void CCountryTab::Hide() {
    m_shown = false;
    if (CFixedWindow* window = GetWindow()) window->Hide();
}

CFixedWindow* CCountryTab::CreateTabWindow(const std::string& windowType, const std::string& tooltipTag) {
    ReleaseTabWindow();
    CGui& gui = m_owner.GetGui();
    if (gui.GetType(windowType)) m_window = gui.CreateWindow(windowType, nullptr);
    if (m_window) {
        m_window->Hide();
        m_window->SetTag(tooltipTag);
    }
    return m_window;
}

void CCountryTab::ReleaseTabWindow() {
    if (CFixedWindow* window = GetWindow()) window->Destroy();
    // Cleared even when the GUI has already dropped the window, so a failed CreateTabWindow leaves
    // null and not the old pointer.
    m_window = nullptr;
}
