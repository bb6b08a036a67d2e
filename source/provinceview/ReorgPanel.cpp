/*
 * Shows two units side by side and lets the player move subunits between them. SetUnits must name
 * both sides before Open fills the lists, one row for each subunit. A row's button only posts a
 * transfer command to the session; Update later sees that the counts differ from the rows and
 * fills the lists again. Close hides the window and posts a disband command for a side left empty.
 * Units are kept as references and resolved at each use, since they can vanish while the panel is
 * open.
 */
#include "provinceview/ReorgPanel.h"

#include <memory>

#include "commands/UnitCommands.h"
#include "commands/UnitOrganisationCommands.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/PictureButton.h"
#include "gui/Scrollbar.h"
#include "gui/ScrollingListbox.h"
#include "ingame/InGameIdler.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "provinceview/MilitaryViewParts.h"
#include "rules/UnitType.h"
#include "session/Session.h"

using militaryview::SetFrame;
using militaryview::SetLabel;

// ---------------------------------------------------------------------------
// The rows

CReorgEntry::CReorgEntry(CInGameIdler& screen, const CSubUnit& subUnit, const CUnit& target, const std::string& rowType)
    : CStandardlistboxItem(&screen.GetGui(), nullptr, rowType),
      m_screen(screen),
      m_subUnit(subUnit),
      m_target(target),
      m_transferGlue(this, &CReorgEntry::OnTransfer) {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    if (CButton* transfer = window->GetButton("transferbutton")) transfer->AddObserver(&m_transferGlue);
    SetLabel(window, "subunit_name", subUnit.GetName());
    if (const CSubUnitDefinition* type = subUnit.GetType()) {
        // The picture's frame is one above the category: category 0 shows frame 1.
        SetFrame(window, "unit_type", type->GetCategory() + 1);
        SetLabel(window, "subunit_type", type->GetName());
    }
    SetLabel(window, "subunit_strength", subUnit.GetStrengthText());
    // The band that does not apply stays hidden when the row is shown again.
    const char* other = subUnit.IsMercenary() ? "band_reorg_regiment" : "band_reorg_mercenary_regiment";
    if (CGuiObject* band = militaryview::FindWidget(window, other)) band->HideAlways();
    SetTag(militaryview::SubUnitRowTag(subUnit.GetId()));
}

CReorgEntry::~CReorgEntry() {
    CFixedWindow* window = GetWindow();
    // The row's window may already have left the gui; its button is touched only while the gui
    // still contains it.
    if (!window || !m_screen.GetGui().Contains(window)) return;
    if (CButton* transfer = window->GetButton("transferbutton")) transfer->RemoveObserver(&m_transferGlue);
}

// Both references are resolved at the click, because either may have vanished since the row was
// made; then nothing is posted and no sound plays. The lists are not changed here.
void CReorgEntry::OnTransfer() {
    const CUnit* target = m_target.Resolve();
    const CSubUnit* subUnit = m_subUnit.Resolve();
    if (!target || !subUnit) return;
    militaryview::PlayOnce("transferregimentship");
    if (CSession* session = m_screen.GetSession())
        session->PostCommand(std::make_unique<CTransferSubUnitCommand>(target->GetId(), *subUnit, false));
}

// ---------------------------------------------------------------------------
// The window

CReorgPanel::CReorgPanel(CInGameIdler& screen)
    : m_screen(screen), m_gui(screen.GetGui()), m_closeGlue(this, &CReorgPanel::OnClose) {
    // Without the window type m_window stays null, which the other methods test for before they
    // use it.
    if (m_gui.GetType("reorg_window")) m_window = m_gui.CreateWindow("reorg_window", nullptr);
    if (!m_window) return;
    if (CButton* close = m_window->GetButton("closebutton")) close->AddObserver(&m_closeGlue);
    m_window->Hide();
}

CReorgPanel::~CReorgPanel() {
    // The screen's windows may have gone before the panel.
    if (!m_window || !m_gui.Contains(m_window)) return;
    // The rows are cleared while the window and its lists still exist.
    for (bool left : {true, false})
        if (CListboxWidget* list = GetList(left)) list->DeleteAll();
    // The glue is a member of this panel, so the button must let go of it before the panel is
    // gone.
    if (CButton* close = m_window->GetButton("closebutton")) close->RemoveObserver(&m_closeGlue);
    m_window->Destroy();
}

// Compares by id and checks both sides, so no reference to the unit remains in the panel.
void CReorgPanel::ForgetUnit(const CUnit& unit) {
    for (CUnitReference* side : {&m_left, &m_right})
        if (side->GetId() == unit.GetId()) *side = CUnitReference();
}

CListboxWidget* CReorgPanel::GetList(bool left) const {
    return m_window ? m_window->GetListbox(left ? "left_list" : "right_list") : nullptr;
}

// Only stores the sides, and null empties one; the lists stay as they are until Open runs.
void CReorgPanel::SetUnits(const CUnit* left, const CUnit* right) {
    m_left = left ? CUnitReference(*left) : CUnitReference();
    m_right = right ? CUnitReference(*right) : CUnitReference();
}

void CReorgPanel::FillList(CListboxWidget* list, const CUnit& source, const CUnit& target, const char* rowType) {
    if (!list) return;
    CScrollbar* bar = list->GetScrollbar();
    // Deleting the rows can lose the scroll position, so it is read first. The -1 is never
    // applied, as it stands only for a list without a bar.
    const float kept = bar ? bar->GetFloatValue() : -1.0f;
    list->DeleteAll();
    for (const CSubUnit* subUnit : source.GetSubUnits())
        if (subUnit) list->AddRow(new CReorgEntry(m_screen, *subUnit, target, rowType), false);
    // The rows are in: the bar's range fits them again before its value
    // comes back, so a transfer does not scroll the list to the top.
    list->Layout();
    if (bar) bar->SetValue(kept, false);
    list->Layout();
}

void CReorgPanel::Open() {
    const CUnit* left = m_left.Resolve();
    const CUnit* right = m_right.Resolve();
    if (!m_window || !left || !right) return;
    // Each list gets the opposite unit as its target, so a row's button sends its subunit across.
    FillList(GetList(true), *left, *right, "reorg_entry");
    FillList(GetList(false), *right, *left, "reorg_entry_right");
    SetLabel(m_window, "unitname_1", left->GetName());
    SetLabel(m_window, "unitname_2", right->GetName());
    m_window->Show();
    m_shown = true;
    CInGameView::Open();
    BringToFront();
}

bool CReorgPanel::Update() {
    const CUnit* left = m_left.Resolve();
    const CUnit* right = m_right.Resolve();
    // The panel's use ends when it is not shown, a unit no longer resolves or the two stand in
    // different locations.
    if (!m_shown || !left || !right || left->GetLocation() != right->GetLocation()) return false;
    const CListboxWidget* leftList = GetList(true);
    const CListboxWidget* rightList = GetList(false);
    // The row counts serve as the record of what was last shown. With rows 5 and 3, one transfer
    // makes the units 4 and 4, so both lists are filled again.
    const bool changed =
        (leftList && static_cast<int32_t>(leftList->GetRowCount()) != left->GetSubUnitCount()) ||
        (rightList && static_cast<int32_t>(rightList->GetRowCount()) != right->GetSubUnitCount());
    if (changed) {
        m_window->Hide();
        Open();
    }
    return true;
}

void CReorgPanel::Close() {
    CInGameView::Close();
    // A second call stops here, so the disband commands below are not posted twice.
    if (!m_shown) return;
    m_shown = false;
    if (m_window) m_window->Hide();
    CSession* session = m_screen.GetSession();
    // If units of 3 and 2 subunits become 5 and 0, the second is disbanded. A side that no longer
    // resolves is skipped.
    for (const CUnitReference* side : {&m_left, &m_right})
        if (const CUnit* unit = side->Resolve(); unit && unit->GetSubUnitCount() == 0 && session)
            session->PostCommand(std::make_unique<CDisbandCommand>(*unit));
}

void CReorgPanel::BringToFront() {
    if (m_window) m_window->BringToTop();
}

// The button goes through the screen instead of calling Close directly.
void CReorgPanel::OnClose() { m_screen.CloseReorgPanel(); }
