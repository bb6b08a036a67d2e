/*
 * Draws the religion tab from the live game state, answers hovers and turns its two buttons into
 * actions. Show goes through Build, which lets the old rows and observers go, makes a fresh window
 * and fills it, and then picks between the defender's shield and the claim button. Build and Show
 * also record what was drawn: religion, faction count and defender. Refresh compares those records
 * and the rows with the game, and either calls Show again or updates the widgets in place.
 * Claiming only posts a command, so the tab changes when a later Refresh finds the game changed.
 */
#include "countryview/ReligionView.h"

#include <memory>

#include "commands/GovernanceCommands.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "countryview/TabWidgets.h"
#include "countryview/ViewText.h"
#include "game/GameState.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/TooltipData.h"
#include "ingame/DecisionEntry.h"
#include "ingame/InGameIdler.h"
#include "ingame/RebelEntry.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "script/Decision.h"
#include "session/Session.h"

namespace {

constexpr const char* kReligionWindow = "domesticpanel_religion";
constexpr const char* kDecisionRowType = "religion_decision";
constexpr const char* kClaimButton = "defender_of_the_faith_button";

// One kind of tolerance: its two widgets, their text keys and the modifier that supplies the
// number. Build and Tooltip both walk this table, so a value and its explanation come from the
// same definition.
struct SToleranceWidgets {
    const char* icon;
    const char* value;
    const char* key;       // the icon's tooltip
    const char* modifier;  // the value's tooltip
    int32_t definition;
};
// The order matters: Tooltip takes index 0 as the own faith, 1 as heretics and 2 as heathens.
constexpr SToleranceWidgets kTolerances[3] = {
    {"icon_tolerance_own", "val_tolerance_own", "TOLERANCE_OWN", "MODIFIER_TOLERANCE_OWN", MODIFIER_TOLERANCE_OWN},
    {"icon_tolerance_heretic", "val_tolerance_heretic", "TOLERANCE_HERETIC", "MODIFIER_TOLERANCE_HERETIC",
     MODIFIER_TOLERANCE_HERETIC},
    {"icon_tolerance_heathen", "val_tolerance_heathen", "TOLERANCE_HEATHEN", "MODIFIER_TOLERANCE_HEATHEN",
     MODIFIER_TOLERANCE_HEATHEN},
};

// The game's religions that are real and preached now, in database order.
template <typename F>
void ForEachEnabledReligion(F&& f) {
    for (const CReligion* religion : GetReligionDatabase().GetReligions())
        if (religion && religion->IsValid() && religion->IsEnabled()) f(*religion);
}

}  // namespace

// The window is built here already, so the lists and buttons can be there before the first Show,
// which builds them once more.
CReligionView::CReligionView(CInGameIdler& owner)
    : CCountryTab(owner),
      m_shieldGlue(this, &CReligionView::OnShield),
      m_claimGlue(this, &CReligionView::OnClaimDefender) {
    const CCountry* country = GetPlayer();
    m_shownReligion = country ? country->GetReligion() : nullptr;
    const CGameState* game = GetGameState();
    m_shownRebelCount = game ? game->GetRebelFactions().size() : 0;
    Build();
}

// The glues are members of this class and are destroyed before the base part, so the buttons must
// drop them first.
CReligionView::~CReligionView() { ReleaseRows(); }

// Null without a country database; Build and Tooltip check for it, and Refresh then leaves the tab
// as it stands.
const CCountry* CReligionView::GetPlayer() const {
    return HasCountryDatabase() ? GetCountry(GetOwner().GetPlayerTag()) : nullptr;
}

// A title can still name a country that has lost its last province. Such a holder counts as no
// defender here, so Show offers the claim and Refresh does not disable it on that account.
const CCountry* CReligionView::LiveDefender(const CReligion* religion) {
    if (!religion || !religion->HasDefender() || !HasCountryDatabase()) return nullptr;
    const CCountry* defender = GetCountry(religion->GetDefender());
    return defender && defender->GetNumOfProvinces() > 0 ? defender : nullptr;
}

CListboxWidget* CReligionView::GetDecisionList() const {
    CFixedWindow* window = GetWindow();
    return window ? window->GetListbox("decisions_listbox") : nullptr;
}

// The rebel list sits one level deeper than the decision list, inside "rebel_window", so either
// window may be lacking.
CListboxWidget* CReligionView::GetRebelList() const {
    CFixedWindow* window = GetWindow();
    CFixedWindow* rebels = window ? window->GetSubWindow("rebel_window") : nullptr;
    return rebels ? rebels->GetListbox("rebel_listbox") : nullptr;
}

// Takes whole points, not thousandths; ToleranceText divides first. The strings are the colour
// codes put before the number, with \xA7 as the single-byte section sign.
std::string CReligionView::ToleranceColour(int32_t value) {
    if (value < -1) return "\xA7R";
    if (value <= 1) return "\xA7Y";
    return "\xA7G";
}

std::string CReligionView::ToleranceText(int32_t total) {
    // Integer division drops the fraction before the colour is chosen: 1999 becomes 1 and stays
    // yellow, 2000 becomes 2 and turns green, -1999 becomes -1 and is still yellow, -2000 becomes
    // -2 and turns red.
    const int32_t value = total / 1000;
    return ToleranceColour(value) + std::to_string(value);
}

// The rows and the buttons let go before their window goes.
void CReligionView::ReleaseRows() {
    // Does nothing before the first window exists, which is the case when the constructor's Build
    // calls it.
    CFixedWindow* window = GetWindow();
    if (!window) return;
    if (CListboxWidget* list = GetDecisionList()) list->DeleteAll();
    if (CListboxWidget* list = GetRebelList()) list->DeleteAll();
    CFixedWindow* defender = window->GetSubWindow("defender_window");
    if (CButton* shield = defender ? defender->GetButton("shield_button") : nullptr) shield->RemoveObserver(&m_shieldGlue);
    if (CButton* claim = window->GetButton(kClaimButton)) claim->RemoveObserver(&m_claimGlue);
}

void CReligionView::Build() {
    // Counted on entry, so a build that gets no window is counted too.
    ++m_builds;
    const CCountry* country = GetPlayer();
    const CCountryTag tag = GetOwner().GetPlayerTag();
    // The scope has to name the player before the lists are filled: the decision and rebel rows
    // are made with it, and Refresh tests the decision rows against the same scope.
    m_scope.SetCountry(tag);
    m_scope.SetFromCountry(tag);
    m_shownReligion = country ? country->GetReligion() : nullptr;
    // Must come before CreateTabWindow, while GetWindow still gives the old window whose rows and
    // observers are to be released.
    ReleaseRows();
    CFixedWindow* window = CreateTabWindow(kReligionWindow, "religion_view");
    if (!window) return;
    CFixedWindow* defender = window->GetSubWindow("defender_window");
    if (CButton* shield = defender ? defender->GetButton("shield_button") : nullptr) shield->AddObserver(&m_shieldGlue);
    if (CButton* claim = window->GetButton(kClaimButton)) claim->AddObserver(&m_claimGlue);
    const CReligion* religion = m_shownReligion;
    // Without a country or a religion the texts and icons keep what the window came with; the two
    // lists are still filled.
    if (country && religion) {
        SetTabText(window, "domestictext_ourreligion", ViewText("MYRELIGION", {{"RELIGION", religion->GetDisplayName()}}));
        // A religion without a group falls back to the first picture, frame 0.
        SetTabFrame(window, "illustration_religion", religion->GetGroup() ? religion->GetGroup()->GetIndex() : 0);
        CFixedWindow* tolerance = window->GetSubWindow("tolerance_window");
        SetTabFrame(tolerance, "icon_tolerance_own", religion->GetIndex());
        // The first other faith of each kind pictures it; a faith numbered 1
        // leaves the walk looking on.
        int32_t heretic = 1, heathen = 1;
        // Both frames start at 1, which doubles as the mark for "not found yet". With no other
        // enabled faith of a kind, that icon stays at frame 1.
        ForEachEnabledReligion([&](const CReligion& other) {
            if (&other == religion) return;
            if (heretic == 1 && other.GetGroup() == religion->GetGroup())
                heretic = other.GetIndex();
            else if (heathen == 1 && other.GetGroup() != religion->GetGroup())
                heathen = other.GetIndex();
        });
        SetTabFrame(tolerance, "icon_tolerance_heretic", heretic);
        SetTabFrame(tolerance, "icon_tolerance_heathen", heathen);
        // GetRaw gives the modifier in thousandths, the unit ToleranceText expects.
        for (const SToleranceWidgets& kind : kTolerances)
            SetTabText(tolerance, kind.value, ToleranceText(country->GetTotalModifier().GetValue(kind.definition).GetRaw()));
    }
    if (CListboxWidget* list = GetDecisionList())
        FillDecisionList(GetOwner(), *list, GetDecisionManager().GetDecisions(CDecisionManager::RELIGION_DECISIONS),
                         m_scope, kDecisionRowType, "religion_view");
    RebuildRebelList();
    window->SetTag("religion_view");
    // Tooltip reads this tag to tell a widget of the rebel rows from one of the decision rows, so
    // the two strings must stay the same.
    if (CFixedWindow* rebels = window->GetSubWindow("rebel_window")) rebels->SetTag("rebel_view");
}

void CReligionView::RebuildRebelList() {
    const CGameState* game = GetGameState();
    CListboxWidget* list = GetRebelList();
    // Counts the factions of the whole game, not just the player's, because Refresh compares the
    // same total. It is stored before the early return, so a window without the list does not look
    // out of date at every Refresh.
    m_shownRebelCount = game ? game->GetRebelFactions().size() : 0;
    if (!list || !game) return;
    list->DeleteAll();
    std::vector<CRebelFaction*> factions;
    game->CollectRebelFactions(GetOwner().GetPlayerTag(), factions);
    // Each row is given the faction's id rather than the pointer, and Refresh asks the row whether
    // it is still valid.
    for (const CRebelFaction* faction : factions)
        if (faction) list->AddRow(new CRebelEntry(GetOwner(), faction->GetId(), m_scope), false);
    list->SetTag("religion_view");
    list->Layout();
}

void CReligionView::Show() {
    // The old window is hidden first, since Build replaces it and GetWindow gives the new one
    // afterwards.
    if (CFixedWindow* window = GetWindow()) window->Hide();
    Build();
    CCountryTab::Show();
    CFixedWindow* window = GetWindow();
    if (!window) return;
    const CCountry* country = GetPlayer();
    // The shield and the claim button exclude each other: a defender who still owns land shows the
    // first, anything else the second.
    const CCountry* defender = LiveDefender(country ? country->GetReligion() : nullptr);
    CFixedWindow* defenderWindow = window->GetSubWindow("defender_window");
    CButton* claim = window->GetButton(kClaimButton);
    if (defender) {
        if (defenderWindow) defenderWindow->Show();
        if (CButton* shield = defenderWindow ? defenderWindow->GetButton("shield_button") : nullptr)
            shield->SetValue(defender->GetTag().GetIndex());
        m_shownDefender = defender->GetTag();
        if (claim) claim->Hide();
    } else {
        m_shownDefender = CCountryTag();
        if (defenderWindow) defenderWindow->Hide();
        if (claim) claim->Show();
    }
}

void CReligionView::Refresh() {
    const CCountry* country = GetPlayer();
    const CGameState* game = GetGameState();
    // Past this point the country, the game and the window are known to exist, so they are not
    // tested again below.
    if (!country || !game || !GetWindow()) return;
    // A changed religion touches nearly every widget, so the tab is built anew and the finer
    // checks are skipped.
    if (country->GetReligion() != m_shownReligion) {
        Show();
        return;
    }
    // The checks run from cheap to dear, and once one finds the tab stale the later ones are
    // passed over. A faction appearing anywhere in the world is enough, as the count is the game's
    // total.
    bool stale = game->GetRebelFactions().size() != m_shownRebelCount;
    if (CListboxWidget* list = GetDecisionList(); list && !stale) stale = AreDecisionRowsStale(*list, m_scope);
    if (CListboxWidget* list = GetRebelList(); list && !stale)
        for (CStandardlistboxItem* row : list->GetRows())
            if (auto* entry = dynamic_cast<CRebelEntry*>(row)) {
                // The count alone misses one faction ending while another rises, since the total
                // stays equal; the row's own validity catches that.
                if (!entry->IsValid()) {
                    stale = true;
                    break;
                }
                entry->Update();
            }
    // Show deletes the rows and replaces the window, so nothing fetched before it may be used
    // afterwards, hence the return.
    if (stale) {
        Show();
        return;
    }
    CFixedWindow* window = GetWindow();
    if (CButton* claim = window->GetButton(kClaimButton)) {
        // Enabled first and then disabled if need be, so the button follows the rules both ways
        // from one Refresh to the next.
        claim->Enable();
        if (LiveDefender(country->GetReligion()) || !country->CanClaimDefender()) claim->Disable();
    }
    const CCountryTag now = m_shownReligion ? m_shownReligion->GetDefender() : CCountryTag();
    if (now.GetIndex() != m_shownDefender.GetIndex()) {
        CFixedWindow* defenderWindow = window->GetSubWindow("defender_window");
        if (CButton* shield = defenderWindow ? defenderWindow->GetButton("shield_button") : nullptr)
            shield->SetValue(now.GetIndex());
        m_shownDefender = now;
        if (defenderWindow) defenderWindow->Show();
        if (CButton* claim = window->GetButton(kClaimButton)) claim->Hide();
    }
}

// Changes nothing on the tab itself; without a session the click is ignored.
void CReligionView::OnClaimDefender() {
    if (CSession* session = GetOwner().GetSession())
        session->PostCommand(std::make_unique<CClaimDefender>(GetOwner().GetPlayerTag()));
}

void CReligionView::OnShield() {
    // The selection is cleared even when there is no defender or no capital to select in its
    // place.
    GetOwner().ClearSelection();
    const CCountry* country = GetPlayer();
    const CReligion* religion = country ? country->GetReligion() : nullptr;
    const CCountry* defender = religion && religion->HasDefender() ? GetCountry(religion->GetDefender()) : nullptr;
    if (CProvince* capital = defender ? defender->GetCapitalProvince() : nullptr) GetOwner().SelectObject(*capital);
}

bool CReligionView::Tooltip(STooltipData& record, const CGuiObject& widget) const {
    // Starts from an empty record, and the result at the end is simply whether some branch put a
    // text into it.
    record = STooltipData();
    const CCountry* country = GetPlayer();
    CFixedWindow* window = GetWindow();
    if (!country || !window) return false;
    const std::string& name = widget.GetName();
    const CReligion* religion = m_shownReligion;
    const CModifier& total = country->GetTotalModifier();
    const auto religionName = [&] { return religion ? religion->GetDisplayName() : std::string(); };
    if (name == "label_tolerance") {
        record.header = ViewText("TOLERANCE_DESC");
    } else if (name == kTolerances[0].icon) {
        record.header = ViewText("TOLERANCE_OWN", {{"FAITH", "\xA7Y" + religionName() + "\xA7W"}});
    } else if (name == kTolerances[1].icon || name == kTolerances[2].icon) {
        const bool heretics = name == kTolerances[1].icon;
        record.header = ViewText(heretics ? "TOLERANCE_HERETIC" : "TOLERANCE_HEATHEN") + ":" + "\xA7Y";
        if (religion)
            ForEachEnabledReligion([&](const CReligion& other) {
                // Keeps the faiths whose group matches the icon. For heretics a faith of the same
                // group gives true != true, so it is listed; for heathens the same faith gives
                // true != false and is skipped.
                if (&other == religion || (other.GetGroup() == religion->GetGroup()) != heretics) return;
                record.header += "\n" + other.GetDisplayName();
            });
    } else if (name == kTolerances[0].value || name == kTolerances[1].value || name == kTolerances[2].value) {
        // Finds the table entry again by the widget's name, to explain the shown number by the
        // sources of its modifier.
        for (const SToleranceWidgets& kind : kTolerances)
            if (name == kind.value)
                record.header = ViewText(kind.modifier) + "\n" + total.GetSourcesText(kind.definition, CFixedPoint(1000));
    } else if (name == "domestictext_ourreligion") {
        if (religion)
            record.header = religion->GetCountryModifier().GetEffectsText() + "\n" + religion->GetModifier().GetEffectsText();
    } else if (name == "shield_button") {
        const CCountryTag defender = religion ? religion->GetDefender() : CCountryTag();
        record.header = ViewText("CURRENT_DEFENDER", {{"COUNTRY", defender.GetName()}, {"RELIGION", religionName()}});
        record.text = ViewText("CURRENT_DEFENDER_TIP", {{"COUNTRY", defender.GetName()}});
    } else if (name == kClaimButton) {
        record.header = ViewText("DEFENDER_DESC", {{"VALUE", FixedPointToString(country->GetDefenderOfFaithCost())}});
    } else {
        // Where rows share a widget the last one answers.
        if (widget.GetTag() == "rebel_view") {
            if (CListboxWidget* list = GetRebelList())
                for (CStandardlistboxItem* row : list->GetRows())
                    if (auto* entry = dynamic_cast<CRebelEntry*>(row); entry && entry->OwnsWidget(&widget))
                        entry->GetTooltip(record, &widget);
        } else if (CListboxWidget* list = GetDecisionList()) {
            // Reached for every widget name not handled above, so a row must claim the widget
            // before its tooltip is taken.
            for (CStandardlistboxItem* row : list->GetRows())
                if (auto* entry = dynamic_cast<CDecisionEntry*>(row); entry && entry->HasWidget(&widget))
                    record = entry->GetTooltip(&widget);
        }
    }
    return !record.header.empty() || !record.text.empty();
}
