/*
 * Shows one unit's regiments as rows and offers the orders that fit it. The screen names the unit
 * with SetUnit and calls Open; Show then rebuilds the rows, and Update either refreshes them or,
 * when the count has changed, goes through Hide and Show again. UpdateFleet and UpdateArmy choose
 * the buttons. Order clicks all reach OnOrderButton, which finds the command in one table by the
 * button's name. Edited names leave by another path: a row posts its rename from its destructor,
 * so every deletion of rows has to decide whether names are committed.
 */
#include "provinceview/SingleUnitPanel.h"

#include <algorithm>
#include <memory>

#include "commands/ColonyCommands.h"
#include "commands/StandingCommands.h"
#include "commands/UnitCommands.h"
#include "commands/UnitOrganisationCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "gui/Button.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "ingame/InGameIdler.h"
#include "map/Province.h"
#include "map/ProvinceTexts.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "provinceview/MilitaryViewParts.h"
#include "rules/Settings.h"
#include "rules/UnitType.h"
#include "session/Session.h"
#include "text/TextFormat.h"

using militaryview::SetFrame;
using militaryview::SetLabel;

namespace {

const CCountry* OwnerOf(const CUnit& unit) {
    return HasCountryDatabase() ? GetCountryDatabase()->GetCountry(unit.GetOwner()) : nullptr;
}

// Without a session the command is dropped silently.
void Post(CInGameIdler& screen, std::unique_ptr<CCommand> command) {
    if (CSession* session = screen.GetSession()) session->PostCommand(std::move(command));
}

// Gives every command type a function of one and the same signature, so that their addresses fit
// one column of the table below.
template <class T>
std::unique_ptr<CCommand> Make(const CUnit& unit) {
    return std::make_unique<T>(unit);
}

// The panel's order buttons: the command each posts for the unit and the
// sound after it. Plain functions, not member pointers, in the table.
struct SOrderButton {
    const char* button;
    std::unique_ptr<CCommand> (*make)(const CUnit& unit);
    const char* sound;
};
// The constructor also walks this table to attach the observer, so a new order of this kind needs
// only a row here and, for its visibility, an entry in UpdateFleet and UpdateArmy.
constexpr SOrderButton kOrderButtons[] = {
    {"attacknatives_button", &Make<CAttackNativesCommand>, "attacknatives"},
    {"burncolony_button", &Make<CBurnColonyCommand>, "burncolony"},
    {"seizecolony_button", &Make<CSeizeColonyCommand>, "seizecolony"},
    {"scorch_button", &Make<CScorchEarthCommand>, "burncolony"},
    {"detach_siege_button", &Make<CDetachSiegeCommand>, "mergearmynavy"},
    {"detach_merc_button", &Make<CDetachMercCommand>, "mergearmynavy"},
    {"detach_blockade_button", &Make<CDetachBlockadeCommand>, "mergearmynavy"},
    {"consolidate_button", &Make<CConsolidateCommand>, "mergearmynavy"},
    {"enable_patrol_button", &Make<CPatrolCommand>, "boat_click"},
};

const SOrderButton* FindOrderButton(const std::string& name) {
    // The two patrol buttons share one row and so post the same command. The name is mapped here
    // because the table holds only the enabling button; the call goes one level deep.
    if (name == "disable_patrol_button") return FindOrderButton("enable_patrol_button");
    for (const SOrderButton& entry : kOrderButtons)
        if (name == entry.button) return &entry;
    return nullptr;
}

void ShowWidget(CFixedWindow* window, const char* name, bool shown) {
    CGuiObject* widget = militaryview::FindWidget(window, name);
    if (!widget) return;
    if (shown)
        widget->Show();
    else
        widget->Hide();
}

void EnableButton(CFixedWindow* window, const char* name, bool enabled) {
    CButton* button = window ? window->GetButton(name) : nullptr;
    if (!button) return;
    if (enabled)
        button->Enable();
    else
        button->Disable();
}

}  // namespace

// ---------------------------------------------------------------------------
// The rows

CSubUnitEntry::CSubUnitEntry(CInGameIdler& screen, const CSubUnit& subUnit)
    : CStandardlistboxItem(&screen.GetGui(), nullptr, "subunit_entry"),
      m_screen(screen),
      m_subUnit(subUnit),
      m_mercenary(subUnit.IsMercenary()) {
    CFixedWindow* window = GetWindow();
    // Hidden here as well as in Show, so the band is right before the row is ever shown again.
    if (!m_mercenary)
        if (CGuiObject* band = militaryview::FindWidget(window, "band_mercenary_regiment")) band->Hide();
    Refresh();
    // The box starts with the regiment's present name; the destructor compares against the name to
    // tell whether the player changed it.
    if (CEditBox* name = window ? window->GetEditBox("subunit_name") : nullptr) {
        name->SetText(subUnit.GetName());
        militaryview::ForbidUnnameableBytes(*name);
    }
    SetTag(militaryview::SubUnitRowTag(subUnit.GetId()));
}

CSubUnitEntry::~CSubUnitEntry() {
    // The manager may have freed the row's window first.
    CFixedWindow* window = GetWindow();
    // Three ways out before anything is read: the name was dropped by DropName, the row never had
    // a window, or the window is no longer the gui's.
    if (!m_commit || !window || !m_screen.GetGui().Contains(window)) return;
    // Rows deleted while the session executes an order were taken away by
    // the game (their unit is being dissolved): a rename would name a
    // regiment about to go.
    CSession* session = m_screen.GetSession();
    const CSubUnit* subUnit = m_subUnit.Resolve();
    CEditBox* box = window->GetEditBox("subunit_name");
    if (!session || session->IsExecuting() || !subUnit || !box) return;
    // The trimmed text is both what is compared and what is sent. An empty text, an unchanged name
    // or one with untypable characters posts nothing, so deleting untouched rows costs no
    // commands.
    const std::string name = TrimProvinceText(box->GetText());
    if (name.empty() || name == subUnit->GetName() || !IsTypableProvinceName(name)) return;
    session->PostCommand(std::make_unique<CRenameSubUnitCommand>(*subUnit, name));
}

// Leaves the name box alone on purpose of order: this runs on every update, and setting the text
// here would overwrite a name while it is being typed.
void CSubUnitEntry::Refresh() {
    const CSubUnit* subUnit = m_subUnit.Resolve();
    CFixedWindow* window = GetWindow();
    if (!subUnit || !window) return;
    SetLabel(window, "subunit_amount", subUnit->GetStrengthText());
    const CSubUnitDefinition* type = subUnit->GetType();
    SetLabel(window, "subunit_type", type ? type->GetName() : std::string());
    // Frames count from 1 and categories from 0, so category 2 shows frame 3.
    if (type) SetFrame(window, "icon_type", type->GetCategory() + 1);
}

void CSubUnitEntry::Show() {
    // The base call comes first because it shows every widget of the row, the band included; the
    // band is then set by the regiment's kind.
    CStandardlistboxItem::Show();
    CFixedWindow* window = GetWindow();
    if (CGuiObject* band = militaryview::FindWidget(window, "band_mercenary_regiment")) {
        if (m_mercenary)
            band->Show();
        else
            band->Hide();
    }
}

// ---------------------------------------------------------------------------
// The panel

CSingleUnitPanel::CSingleUnitPanel(CInGameIdler& screen)
    : m_screen(screen),
      m_gui(screen.GetGui()),
      m_orderGlue(this, &CSingleUnitPanel::OnOrderButton),
      m_nextGlue(this, &CSingleUnitPanel::OnNextUnit),
      m_prevGlue(this, &CSingleUnitPanel::OnPrevUnit) {
    if (m_gui.GetType("single_unitpanel")) m_window = m_gui.CreateWindow("single_unitpanel", nullptr);
    // Without the window the panel stays usable but empty: the methods below test m_window before
    // they touch it.
    if (!m_window) return;
    for (const SOrderButton& entry : kOrderButtons)
        if (CButton* button = m_window->GetButton(entry.button)) button->AddObserver(&m_orderGlue);
    // Has no row in the table, so the loop above does not reach it.
    if (CButton* button = m_window->GetButton("disable_patrol_button")) button->AddObserver(&m_orderGlue);
    if (CButton* button = m_window->GetButton("next_unit_button")) button->AddObserver(&m_nextGlue);
    if (CButton* button = m_window->GetButton("prev_unit_button")) button->AddObserver(&m_prevGlue);
    m_window->Hide();
}

CSingleUnitPanel::~CSingleUnitPanel() {
    // The screen's windows may have gone before the panel; its rows then
    // went with them.
    if (!m_window || !m_gui.Contains(m_window)) return;
    // The rows go before the window that holds their list, and without commits.
    DeleteRows(false);
    m_window->Destroy();
}

CListboxWidget* CSingleUnitPanel::GetList() const { return m_window ? m_window->GetListbox("subunitlist") : nullptr; }

// Only the reference changes here; the rows still show the former unit until Show rebuilds them.
// Null empties the reference.
void CSingleUnitPanel::SetUnit(const CUnit* unit) { m_unit = unit ? CUnitReference(*unit) : CUnitReference(); }

void CSingleUnitPanel::Open() {
    CInGameView::Open();
    Show();
}

void CSingleUnitPanel::Close() {
    CInGameView::Close();
    Hide();
}

bool CSingleUnitPanel::Update() {
    if (IsOpen()) Update(true);
    return IsOpen();
}

bool CSingleUnitPanel::IsShown() const { return m_shown && m_window && m_window->IsVisible(); }

void CSingleUnitPanel::DeleteRows(bool commit) {
    CListboxWidget* list = GetList();
    // Has to happen before DeleteAll, since the rows post their renames while they are being
    // destroyed.
    if (!commit)
        for (CSubUnitEntry* entry : m_entries) entry->DropName();
    // The list deletes the rows; m_entries only points at them. It is emptied first so that it
    // never holds a pointer to a deleted row.
    m_entries.clear();
    if (list) list->DeleteAll();
}

void CSingleUnitPanel::Show() {
    if (!m_window) return;
    // Rows of the unit shown before go first, and names edited in them are still committed, each
    // row by its own regiment's id.
    DeleteRows(true);
    m_window->Show();
    // Made with the screen, before the map's own widgets: brought above them.
    m_window->BringToTop();
    m_shown = true;
    const CUnit* unit = m_unit.Resolve();
    CListboxWidget* list = GetList();
    if (unit && list)
        for (const CSubUnit* subUnit : unit->GetSubUnits()) {
            if (!subUnit) continue;
            auto* entry = new CSubUnitEntry(m_screen, *subUnit);
            list->AddRow(entry, false);
            m_entries.push_back(entry);
        }
    if (unit && unit->IsNavy()) {
        // The capacity is a count of transport ships, not of men: a fleet of five ships with two
        // transports puts 2 into the text.
        int32_t transports = 0;
        for (const CSubUnit* ship : unit->GetSubUnits())
            if (ship && ship->IsTransport()) ++transports;
        TextSubstitutionList text = GetText(MakeSourceLocation("militaryviews", 1), "LOAD_CAPACITY_LABEL");
        text.AddInt("NUM", transports);
        SetLabel(m_window, "load_capacity", FormatText(text, GetSettings().GetTextVariantKey()));
    } else {
        ShowWidget(m_window, "load_capacity", false);
    }
    // Called once, after all rows are in the list.
    if (list) list->Layout();
    // Sets the buttons at once instead of waiting for the next frame. With as many rows as
    // regiments it does not rebuild again.
    Update(true);
}

void CSingleUnitPanel::Hide() {
    m_shown = false;
    if (!m_window) return;
    m_window->Hide();
    DeleteRows(true);
}

void CSingleUnitPanel::Update(bool checkList) {
    const CUnit* unit = m_unit.Resolve();
    // A unit gone leaves the panel as it is until the screen shows another.
    if (!unit || !m_window) return;
    CListboxWidget* list = GetList();
    // Eight rows for a unit now down to seven regiments bring a rebuild. The names typed so far
    // are not lost by it, as Hide commits them.
    if (checkList && list && static_cast<int32_t>(list->GetRowCount()) != unit->GetSubUnitCount()) {
        Hide();
        Show();
        // Show has already called Update for the new rows, and m_entries has been replaced, so
        // nothing is left to do here.
        return;
    }
    for (CSubUnitEntry* entry : m_entries) entry->Refresh();
    if (unit->IsNavy())
        UpdateFleet(*unit);
    else
        UpdateArmy(*unit);
}

void CSingleUnitPanel::UpdateFleet(const CUnit& fleet) {
    // Land orders are hidden for a fleet, while consolidate stays visible and is merely disabled.
    // UpdateArmy has to undo each of these settings, as the same window serves both kinds.
    for (const char* name : {"attacknatives_button", "burncolony_button", "seizecolony_button", "scorch_button",
                             "detach_merc_button", "detach_siege_button"})
        ShowWidget(m_window, name, false);
    ShowWidget(m_window, "load_capacity", true);
    EnableButton(m_window, "consolidate_button", false);
    const bool patrolling = fleet.IsPatrolling();
    // Exactly one of the two patrol buttons is shown, according to what the fleet is doing now.
    ShowWidget(m_window, "enable_patrol_button", !patrolling);
    ShowWidget(m_window, "disable_patrol_button", patrolling);
    ShowWidget(m_window, "detach_blockade_button", true);
    const CCountry* owner = OwnerOf(fleet);
    EnableButton(m_window, "detach_blockade_button", owner && owner->CanDetachForBlockade(fleet));
}

void CSingleUnitPanel::UpdateArmy(const CUnit& army) {
    for (const char* name : {"detach_blockade_button", "enable_patrol_button", "disable_patrol_button", "load_capacity"})
        ShowWidget(m_window, name, false);
    EnableButton(m_window, "consolidate_button", true);
    const CCountry* owner = OwnerOf(army);
    const CProvince* at = army.GetLocation();
    // Picks which of two sets of three buttons is shown. An army without a location, in an unowned
    // province or in a colony gets the colonial set; so does one that may seize a colony where it
    // stands. An army in an owned province that is no colony, with nothing to seize, gets scorch
    // and the two detachments.
    const bool colonial = !at || !at->HasOwner() || at->IsColony() || (owner && owner->CanSeizeColony(army));
    const struct {
        const char* button;
        bool shown;
        // Lambdas without captures convert to plain function pointers, which is why owner and army
        // are passed in as arguments.
        bool (*rule)(const CCountry& owner, const CUnit& army);
    } buttons[] = {
        {"attacknatives_button", colonial, [](const CCountry& c, const CUnit& a) { return c.CanAttackNatives(a); }},
        {"burncolony_button", colonial, [](const CCountry& c, const CUnit& a) { return c.CanBurnColony(a); }},
        {"seizecolony_button", colonial, [](const CCountry& c, const CUnit& a) { return c.CanSeizeColony(a); }},
        {"scorch_button", !colonial, [](const CCountry& c, const CUnit& a) { return c.CanScorchEarth(a); }},
        {"detach_merc_button", !colonial, [](const CCountry& c, const CUnit& a) { return c.CanDetachMercenaries(a); }},
        {"detach_siege_button", !colonial, [](const CCountry& c, const CUnit& a) { return c.CanDetachSiege(a); }},
    };
    for (const auto& entry : buttons) {
        ShowWidget(m_window, entry.button, entry.shown);
        // The owner is tested first, as the rule takes it by reference; an army without a known
        // owner has its shown buttons disabled.
        if (entry.shown) EnableButton(m_window, entry.button, owner && entry.rule(*owner, army));
    }
}

void CSingleUnitPanel::OnOrderButton(CButton& button) {
    const CUnit* unit = m_unit.Resolve();
    const SOrderButton* order = FindOrderButton(button.GetName());
    if (!unit || !order) return;
    // The sound answers the click and does not wait for the command to be executed.
    Post(m_screen, order->make(*unit));
    militaryview::PlayOnce(order->sound);
}

void CSingleUnitPanel::StepUnit(int32_t step) {
    CUnit* unit = m_unit.Resolve();
    const CCountry* owner = unit ? OwnerOf(*unit) : nullptr;
    if (!owner) return;
    const auto& units = owner->GetUnits();
    const auto found =
        std::find_if(units.begin(), units.end(), [unit](const std::unique_ptr<CUnit>& held) { return held.get() == unit; });
    // A lone unit has nowhere to step to, and a unit missing from its owner's list has no position
    // to step from.
    if (units.size() < 2 || found == units.end()) return;
    const auto count = static_cast<std::ptrdiff_t>(units.size());
    // Adding the count keeps the sum from going negative, since % keeps the sign in C++. With
    // three units, stepping back from index 0 gives (0 - 1 + 3) % 3 = 2, and forward from 2 gives
    // (2 + 1 + 3) % 3 = 0.
    const std::ptrdiff_t index = ((found - units.begin()) + step + count) % count;
    CUnit* target = units[static_cast<size_t>(index)].get();
    if (!target) return;
    // The selection goes and the target alone is taken; the panel is shown
    // again for it by the screen.
    m_screen.ClearSelection();
    m_screen.SelectObject(*target);
    if (const CProvince* at = target->GetLocation()) m_screen.CentreOnProvince(*at);
}
