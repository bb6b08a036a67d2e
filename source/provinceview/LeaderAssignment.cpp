/*
 * Offers a unit's owner's eligible leaders as rows and turns a click into one posted
 * CAssignLeaderCommand. The panel's constructor fills the list once and nothing refreshes it, so
 * the handlers look the unit, and for a row the leader too, up again before posting. Choosing a
 * row, no leader or back ends in Hide, which keeps the window and its rows; they go only with the
 * panel's destructor. The window pointer is raw and the GUI may drop its target first, so it is
 * checked against the GUI before later use.
 */
#include "provinceview/LeaderAssignment.h"

#include <algorithm>
#include <memory>

#include "commands/LeaderCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/ObjectId.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/ScrollingListbox.h"
#include "ingame/InGameIdler.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "provinceview/MilitaryViewParts.h"
#include "session/Session.h"

using militaryview::SetFrame;
using militaryview::SetLabel;

namespace {

// Without a session the order is silently dropped. The leader may be the null leader object, which
// is how a removal travels through the same command.
void PostLeaderOrder(CInGameIdler& screen, const CUnit& unit, const CLeader* leader) {
    if (CSession* session = screen.GetSession()) session->PostCommand(std::make_unique<CAssignLeaderCommand>(unit, leader));
}

}  // namespace

CLeaderAssignmentPanel::CLeaderAssignmentPanel(const CUnit& unit, CInGameIdler& screen)
    : m_screen(screen),
      m_gui(screen.GetGui()),
      m_unit(unit),
      m_backGlue(this, &CLeaderAssignmentPanel::OnBack),
      m_noLeaderGlue(this, &CLeaderAssignmentPanel::OnNoLeader) {
    // A GUI without this window type leaves m_window null; the panel then exists but shows
    // nothing, and the later methods test for that.
    if (m_gui.GetType("leader_selection_panel")) m_window = m_gui.CreateWindow("leader_selection_panel", nullptr);
    if (CButton* button = m_window ? m_window->GetButton("back_button") : nullptr) button->AddObserver(&m_backGlue);
    if (CButton* button = m_window ? m_window->GetButton("noleader_button") : nullptr)
        button->AddObserver(&m_noLeaderGlue);
    CListboxWidget* list = GetList();
    if (list) list->DeleteAll();
    const CCountry* owner = HasCountryDatabase() ? GetCountryDatabase()->GetCountry(unit.GetOwner()) : nullptr;
    if (list && owner) {
        // Eligibility is judged here, once: a leader who becomes free while the panel is open does
        // not appear until another panel is built.
        for (const CLeader* leader : owner->GetLeaders())
            if (leader && unit.CanTakeLeader(*leader)) list->AddRow(new CLeaderAssignmentEntry(*this, *leader, unit), false);
        list->Layout();
    }
    if (m_window) {
        m_window->Show();
        m_window->BringToTop();
    }
}

CLeaderAssignmentPanel::~CLeaderAssignmentPanel() {
    // The screen's windows may have gone before the panel.
    if (!m_window || !m_gui.Contains(m_window)) return;
    // The rows go while the window still stands, since GetList reaches them through it. The two
    // glues are members that die after this body, so the buttons must let go of them before that.
    if (CListboxWidget* list = GetList()) list->DeleteAll();
    if (CButton* button = m_window->GetButton("back_button")) button->RemoveObserver(&m_backGlue);
    if (CButton* button = m_window->GetButton("noleader_button")) button->RemoveObserver(&m_noLeaderGlue);
    m_window->Destroy();
}

// m_window is not cleared when the GUI drops the window, so Contains has to come before any call
// through the pointer.
CListboxWidget* CLeaderAssignmentPanel::GetList() const {
    return m_window && m_gui.Contains(m_window) ? m_window->GetListbox("leaderlist") : nullptr;
}

bool CLeaderAssignmentPanel::IsShown() const { return m_window && m_gui.Contains(m_window) && m_window->IsVisible(); }

void CLeaderAssignmentPanel::Hide() {
    if (m_window && m_gui.Contains(m_window)) m_window->Hide();
}

void CLeaderAssignmentPanel::OnBack() { Hide(); }

// A unit that no longer resolves posts nothing, but the panel hides all the same.
void CLeaderAssignmentPanel::OnNoLeader() {
    if (const CUnit* unit = m_unit.Resolve()) PostLeaderOrder(m_screen, *unit, GetNullLeader());
    Hide();
}

// ---------------------------------------------------------------------------
// A row

CLeaderAssignmentEntry::CLeaderAssignmentEntry(CLeaderAssignmentPanel& panel, const CLeader& leader, const CUnit& unit)
    : CStandardlistboxItem(&panel.GetScreen().GetGui(), nullptr, "leader_entry"),
      m_panel(panel),
      m_leaderId(leader.GetId()),
      m_leaderName(leader.GetName()),
      m_unit(unit),
      m_assignGlue(this, &CLeaderAssignmentEntry::OnAssign) {
    CFixedWindow* window = GetWindow();
    // The shift by one makes a value of 0 land on frame 1 and a skill of 3 on frame 4.
    SetFrame(window, "leader_types", leader.GetType() + 1);
    SetLabel(window, "leader_name", leader.GetName());
    SetFrame(window, "leader_fire", leader.GetFire() + 1);
    SetFrame(window, "leader_shock", leader.GetShock() + 1);
    SetFrame(window, "leader_siege", leader.GetSiege() + 1);
    SetFrame(window, "leader_maneuever", leader.GetManuever() + 1);
    if (CButton* button = window ? window->GetButton("leader_button") : nullptr) button->AddObserver(&m_assignGlue);
}

// The row's window goes with the row (or went before it, with the screen's
// windows): its button is never asked again.
CLeaderAssignmentEntry::~CLeaderAssignmentEntry() = default;

void CLeaderAssignmentEntry::OnAssign() {
    // An assignment without its leader would take the unit's leader away; a
    // leader that died is kept by the country's history, but no longer in
    // its list of leaders.
    const auto* leader = dynamic_cast<const CLeader*>(FindObjectById(m_leaderId));
    // The owner is read from the unit as it is now, so the leader must be in the present owner's
    // list, not that of the owner at opening.
    const CUnit* unit = m_unit.Resolve();
    const CCountry* owner = unit && HasCountryDatabase() ? GetCountryDatabase()->GetCountry(unit->GetOwner()) : nullptr;
    const bool serving = leader && owner &&
                         std::find(owner->GetLeaders().begin(), owner->GetLeaders().end(), leader) != owner->GetLeaders().end();
    // Serving implies an owner, and an owner is only looked up for a resolved unit, so the unit is
    // not null here.
    if (serving) PostLeaderOrder(m_panel.GetScreen(), *unit, leader);
    // This runs from the row's own button: hiding leaves the row alive, where destroying the panel
    // would delete it in mid-call.
    m_panel.Hide();
}
