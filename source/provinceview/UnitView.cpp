/*
 * Shows one selected army or fleet in its own window and turns the window's buttons into orders.
 * The panel holds a reference to the unit rather than a pointer and resolves it before each use,
 * since the unit may vanish while the panel is open. Update refills the labels, sets which buttons
 * are usable and picks up a new unit that an earlier click asked for. Changes to the unit are
 * posted to the session as commands; selection changes go through the screen. An edited name is
 * sent when the panel is destroyed, and disbanding goes through a confirming dialog first.
 */
#include "provinceview/UnitView.h"

#include <memory>
#include <string>

#include "commands/ConstructionCommands.h"
#include "commands/StandingCommands.h"
#include "commands/UnitCommands.h"
#include "commands/UnitOrganisationCommands.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "gui/Button.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/PictureButton.h"
#include "ingame/InGameIdler.h"
#include "map/Province.h"
#include "map/ProvinceTexts.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "provinceview/LeaderAssignment.h"
#include "provinceview/MilitaryViewParts.h"
#include "session/Session.h"
#include "text/TextFormat.h"

using militaryview::SetFrame;
using militaryview::SetLabel;

namespace {

// The unit kind's frames: an army's and a fleet's.
constexpr int32_t kArmyFrame = 1;
constexpr int32_t kFleetFrame = 4;

// Takes ownership of the command; without a session it is simply destroyed and nothing is ordered.
void PostUnitOrder(CInGameIdler& screen, std::unique_ptr<CCommand> command) {
    if (CSession* session = screen.GetSession()) session->PostCommand(std::move(command));
}

CCountry* UnitOwnerCountry(const CUnit& unit) {
    return HasCountryDatabase() ? GetCountryDatabase()->GetCountry(unit.GetOwner()) : nullptr;
}

// Runs on each Update, so an already enabled button is left alone. A button the layout lacks is
// accepted.
void SetButtonEnabled(CButton* button, bool enabled) {
    if (!button) return;
    if (!enabled)
        button->Disable();
    else if (!button->IsEnabled())
        button->Enable();
}

// The leader button's rule, in the order the reasons are asked: a unit in
// retreat or in battle, a fleet at sea, a unit where the province's
// controller is at war with the player, an army aboard a fleet.
bool MayChooseLeader(const CUnit& unit, const CCountryTag& player) {
    if (unit.IsRetreating() || unit.IsInBattle()) return false;
    const CProvince* at = unit.GetLocation();
    // A fleet in port has a land province as its location and passes this test. A unit with no
    // location skips both this test and the war test.
    if (unit.IsNavy() && at && !at->IsLand()) return false;
    if (at && HasCountryDatabase())
        if (const CCountry* controller = GetCountryDatabase()->GetCountry(at->GetControllerTag()))
            if (controller->IsAtWarWith(player)) return false;
    return !unit.IsEmbarked();
}

}  // namespace

// ---------------------------------------------------------------------------
// The pieces

namespace unitview {

int32_t MoraleFrame(CFixedPoint morale, CFixedPoint maximum) {
    float reference = static_cast<float>(maximum.GetRaw()) / 1000.0f;
    const float m = static_cast<float>(morale.GetRaw()) / 1000.0f;
    if (m > reference) reference = m;
    // No maximum and no morale: the empty bar, not a division by nothing.
    if (!(reference > 0.0f)) return 1;
    return static_cast<int32_t>(m * 100.0f / reference + 1.0f);
}

std::string AttritionText(CFixedPoint attrition) { return FixedPointToStringFixed(attrition, 0) + "%"; }

}  // namespace unitview

// ---------------------------------------------------------------------------
// The panel

CUnitView::CUnitView(CUnit& unit, CInGameIdler& screen)
    : m_screen(screen),
      m_gui(screen.GetGui()),
      m_unit(unit),
      m_unitTypeGlue(this, &CUnitView::OnUnitType),
      m_leaderGlue(this, &CUnitView::OnLeader),
      m_disbandGlue(this, &CUnitView::OnDisband),
      m_newUnitGlue(this, &CUnitView::OnNewUnit),
      m_deselectGlue(this, &CUnitView::OnDeselect),
      m_embarkedGlue(this, &CUnitView::OnEmbarked) {
    // Without the window type m_window stays null, and the rest of the class checks for that
    // before using it.
    if (m_gui.GetType("unitpanel")) m_window = m_gui.CreateWindow("unitpanel", nullptr);
    BindButtons(true);
    SetFrame(m_window, "leader_types", unit.GetLeader()->GetType() + 1);
    SetFrame(m_window, "unit_type", unit.IsArmy() ? kArmyFrame : kFleetFrame);
    if (CEditBox* name = m_window ? m_window->GetEditBox("unitname") : nullptr) {
        name->SetText(unit.GetName());
        // Applied on top of the shared rule below, so a quotation mark cannot be typed into a
        // unit's name.
        name->AddForbiddenCharacter('"');
        militaryview::ForbidUnnameableBytes(*name);
    }
    if (m_window) m_window->Show();
    if (CFixedWindow* embarked = m_window ? m_window->GetSubWindow("embarked_unit") : nullptr) embarked->Hide();
    // The base version is called by name because the window is already visible, and this class's
    // Open fills only a hidden window. The Update that follows does the first fill instead.
    CInGameView::Open();
    Update();
}

CUnitView::~CUnitView() {
    CUnit* unit = GetShownUnit();
    // Must come before the window is destroyed, as the typed name is read from its edit box.
    if (unit) CommitName(*unit);
    // Whether the fleet takes the selection is settled before the window
    // goes, while the pointer still rests on what it rested on.
    CNavy* carrier = nullptr;
    if (CArmy* army = unit ? unit->AsArmy() : nullptr)
        if (army->IsEmbarked() && !army->GetCarrier()->IsSelected() && !m_screen.GetUnitUnderCursor())
            carrier = army->GetCarrier();
    // Reset by hand so that the leader panel goes before the window; left to normal member
    // destruction it would outlive it.
    m_leaderPanel.reset();
    if (m_window && m_gui.Contains(m_window)) {
        // The buttons point at glues that are members of this panel, so they are detached while
        // the window is still there to find them in.
        BindButtons(false);
        m_window->Destroy();
    }
    m_window = nullptr;
    // The selection is changing while the panel goes: the fleet joins it at
    // the end of the frame.
    if (carrier && !m_screen.HasSelectedUnit()) m_screen.QueueSelectWhenNoUnit(*carrier);
}

void CUnitView::BindButton(CFixedWindow* window, const char* name, CButtonObserver& glue, bool bind) {
    CButton* button = window ? window->GetButton(name) : nullptr;
    // Some clickable elements are icons rather than plain buttons, so the icon of that name is
    // tried when no button is found.
    if (!button && window) button = window->GetIcon(name);
    if (!button) return;
    if (bind)
        button->AddObserver(&glue);
    else
        button->RemoveObserver(&glue);
}

// One list serves both attaching and detaching, so a button added here is also released in the
// destructor.
void CUnitView::BindButtons(bool bind) {
    BindButton(m_window, "disbandbutton", m_disbandGlue, bind);
    BindButton(m_window, "newunitbutton", m_newUnitGlue, bind);
    BindButton(m_window, "remove_unit_from_selection_button", m_deselectGlue, bind);
    BindButton(m_window, "leader_button", m_leaderGlue, bind);
    BindButton(m_window ? m_window->GetSubWindow("embarked_unit") : nullptr, "button_embarked", m_embarkedGlue, bind);
    BindButton(m_window, "unit_type", m_unitTypeGlue, bind);
}

// Null once the unit is gone, so ask again after any call that may change the selection or the
// unit.
CUnit* CUnitView::GetShownUnit() const { return m_unit.Resolve(); }

const CGuiObject* CUnitView::FindWidget(const std::string& typeName) const {
    return militaryview::FindWidget(m_window, typeName);
}

void CUnitView::SetUnit(const CUnit* unit) {
    CInGameView::SetUnit(unit);
    m_unit = unit ? CUnitReference(*unit) : CUnitReference();
}

void CUnitView::Open() {
    CInGameView::Open();
    // Filling happens only on the change from hidden to visible; opening an already visible panel
    // does not refill it.
    if (m_window && m_gui.Contains(m_window) && !m_window->IsVisible()) {
        m_window->Show();
        Update();
    }
}

void CUnitView::Close() {
    CInGameView::Close();
    if (m_window && m_gui.Contains(m_window)) m_window->Hide();
}

void CUnitView::MoveTo(int32_t x, int32_t y) {
    if (m_window && m_gui.Contains(m_window)) m_window->SetPositionXY(x, y);
}

void CUnitView::GetPlace(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const {
    militaryview::GetWindowPlace(m_gui, m_window, x, y, width, height);
}

bool CUnitView::Update() {
    CUnit* unit = GetShownUnit();
    // With no unit or window the contents are left as they are, and the answer still tells only
    // whether the view is open.
    if (!unit || !m_window || !m_gui.Contains(m_window)) return IsOpen();
    Fill(*unit);
    EnableButtons(*unit);
    // The new unit the click asked for, once the game made it, joins the
    // selection, and the reorganise window opens on the two.
    if (!m_pendingUnitId.IsNull())
        if (auto* made = dynamic_cast<CUnit*>(FindObjectById(m_pendingUnitId))) {
            // Cleared before the selection calls, so that an Update reached from within them would
            // find nothing pending and not handle the unit twice.
            m_pendingUnitId = CId();
            m_screen.SelectObject(*made);
            m_screen.ShowReorgPanel();
        }
    // The selection may have let go of the unit meanwhile.
    if (CUnit* still = GetShownUnit()) SetFrame(m_window, "leader_types", still->GetLeader()->GetType() + 1);
    return IsOpen();
}

void CUnitView::Fill(CUnit& unit) {
    CFixedWindow* embarked = m_window->GetSubWindow("embarked_unit");
    const CNavy* fleet = unit.AsNavy();
    // The embarked box belongs to a fleet with armies aboard. For an army or an empty fleet it is
    // hidden again, since the fleet may have unloaded since the last fill.
    if (fleet && fleet->IsCarrying()) {
        CUnitList aboard;
        for (CArmy* army : fleet->GetCarriedArmies()) aboard.Add(army);
        SetLabel(embarked, "unit_count", IntToString(aboard.GetCount()));
        SetLabel(embarked, "regiment_count", IntToString(aboard.CountRegiments(CCountryTag())));
        if (embarked && !embarked->IsVisible()) embarked->Show();
    } else if (embarked && embarked->IsVisible()) {
        embarked->Hide();
    }
    SetLabel(m_window, "unitstrength", unit.GetSizeText());
    SetLabel(m_window, "unitattrition", unitview::AttritionText(unit.GetAttrition()));
    SetLabel(m_window, "unitleader", unit.HasLeader() ? unit.GetLeader()->GetName() : militaryview::Localise("NO_LEADER"));
    CFixedPoint maximum;
    // The bar is measured against the owner's land or naval morale, whichever fits the unit, not
    // against a maximum kept by the unit.
    if (const CCountry* owner = UnitOwnerCountry(unit)) maximum = unit.IsArmy() ? owner->GetLandMorale() : owner->GetNavalMorale();
    SetFrame(m_window, "unit_morale", unitview::MoraleFrame(unit.GetAverageMorale(), maximum));
    SetLabel(m_window, "unitlocation", unit.GetLocation() ? unit.GetLocation()->GetName() : std::string());
}

void CUnitView::EnableButtons(CUnit& unit) {
    SetButtonEnabled(m_window->GetButton("leader_button"), MayChooseLeader(unit, m_screen.GetPlayerTag()));
    const CCountry* owner = UnitOwnerCountry(unit);
    SetButtonEnabled(m_window->GetButton("disbandbutton"),
                     !unit.IsEmbarked() && owner && owner->CanDisbandUnit(unit));
    const CNavy* fleet = unit.AsNavy();
    // True from either side, for a fleet carrying armies and for an army being carried; neither
    // may be split.
    const bool loaded = (fleet && fleet->IsCarrying()) || unit.IsEmbarked();
    // A new unit needs something to take over, hence at least two sub-units, and the selection
    // must be this unit alone because the reorganise window opens on the old unit and the new one.
    SetButtonEnabled(m_window->GetButton("newunitbutton"),
                     !loaded && m_screen.GetSelectionCount() == 1 && unit.GetSubUnitCount() >= 2);
}

// Posts nothing when the trimmed text is empty, unchanged or not a typable name, so closing an
// unedited panel sends no rename.
void CUnitView::CommitName(const CUnit& unit) {
    const CEditBox* box = m_window && m_gui.Contains(m_window) ? m_window->GetEditBox("unitname") : nullptr;
    if (!box) return;
    const std::string name = TrimProvinceText(box->GetText());
    if (name.empty() || name == unit.GetName() || !IsTypableProvinceName(name)) return;
    PostUnitOrder(m_screen, std::make_unique<CRenameUnitCommand>(unit, name));
}

// ---------------------------------------------------------------------------
// The buttons

void CUnitView::OnUnitType() {
    if (const CUnit* unit = GetShownUnit(); unit && unit->GetLocation()) m_screen.CentreOnProvince(*unit->GetLocation());
}

void CUnitView::OnDeselect() {
    if (CUnit* unit = GetShownUnit()) m_screen.QueueDeselect(unit);
}

void CUnitView::OnEmbarked() {
    CUnit* unit = GetShownUnit();
    const CNavy* fleet = unit ? unit->AsNavy() : nullptr;
    if (!fleet) return;
    m_screen.QueueDeselect(nullptr);
    // A copy: each army joining the selection builds its panel first.
    const std::vector<CArmy*> aboard = fleet->GetCarriedArmies();
    for (CArmy* army : aboard) m_screen.SelectObject(*army);
}

void CUnitView::OnLeader() {
    const CUnit* unit = GetShownUnit();
    if (!unit) return;
    // Built anew each time, so the list is always the leaders as they are.
    m_leaderPanel.reset();
    m_leaderPanel = std::make_unique<CLeaderAssignmentPanel>(*unit, m_screen);
}

void CUnitView::OnDisband() {
    // Posts no order itself. The screen takes ownership of the dialog, which keeps its own
    // reference to the unit and can therefore outlast this panel.
    if (const CUnit* unit = GetShownUnit()) m_screen.AddUpdateable(std::make_unique<CConfirmDisband>(m_screen, *unit));
}

void CUnitView::OnNewUnit() {
    const CUnit* unit = GetShownUnit();
    // A pending id blocks further clicks, so a second click before the new unit arrives does not
    // order another.
    if (!unit || !unit->GetLocation() || !m_pendingUnitId.IsNull()) return;
    // The id is chosen here and sent along with the command, which is how Update can later
    // recognise the unit that was made.
    m_pendingUnitId = CreateNewId();
    PostUnitOrder(m_screen, std::make_unique<CCreateUnitCommand>(unit->GetOwner(), m_pendingUnitId,
                                                                 unit->GetLocation()->GetId(), unit->IsNavy(), false));
}

// ---------------------------------------------------------------------------
// The question

CConfirmDisband::CConfirmDisband(CInGameIdler& screen, const CUnit& unit)
    : CKT7Dialog(screen, "DefaultConfirm"), m_screen(screen), m_unit(unit) {
    SetTitle(RenderProvinceText(GetText(KT7_TEXT_LOCATION, "CONFIRM_DISBAND_TITLE")));
    TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "CONFIRM_DISBAND_DESC");
    text.AddString("NAME", unit.GetName());
    SetDescription(RenderProvinceText(text));
    CentreOnScreen();
}

// The dialog stops being valid as soon as its unit no longer resolves, for instance when it is
// destroyed while the question is open.
bool CConfirmDisband::IsValid() const { return CKT7Dialog::IsValid() && m_unit.Resolve() != nullptr; }

void CConfirmDisband::OnAgree() {
    // Resolved once more, because the unit may have gone since the dialog was opened; the dialog
    // then closes without an order.
    if (const CUnit* unit = m_unit.Resolve()) PostUnitOrder(m_screen, std::make_unique<CDisbandCommand>(*unit));
    Close();
    m_screen.RequestPanelRefresh();
}
