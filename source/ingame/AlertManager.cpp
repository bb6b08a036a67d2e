/*
 * Keeps a row of alert icons in step with the state of the player's country. On a timer, Update
 * tests the conditions in the order of kOrder and creates or destroys one small window per alert.
 * A condition does more than answer yes or no: many of them also gather the lists and texts their
 * tooltips are made from, so a condition has to run before its icon is shown. Alerts 13 to 16
 * share one text buffer, which holds the right text only until the next of them is evaluated.
 * Hovering and clicking lead from a widget back to its alert through Matches.
 */
#include "ingame/AlertManager.h"

#include <algorithm>
#include <cmath>

#include "core/Conversions.h"
#include "country/Advisor.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryTexts.h"
#include "country/Loan.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "diplomacy/DiplomaticActions.h"
#include "game/GameState.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/GuiElementTypes.h"
#include "gui/GuiWindowType.h"
#include "gui/PictureButton.h"
#include "ingame/KT7Idler.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/RebelType.h"
#include "military/Unit.h"
#include "rules/Building.h"
#include "rules/Defines.h"
#include "rules/Settings.h"
#include "script/Decision.h"
#include "script/EventScope.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// Colour codes are the byte A7 and a letter. Y, W, g and R are not hex digits, so the escape ends
// before them; a letter from A to F would be read as part of the escape and need a split string.
constexpr const char* kAlertYellow = "\xA7Y";
constexpr const char* kAlertWhite = "\xA7W";

TextSubstitutionList AlertText(const std::string& key) { return GetText(MakeSourceLocation("alertmanager", 1), key); }

std::string AlertFormat(const TextSubstitutionList& text) {
    return FormatText(text, GetSettings().GetTextVariantKey());
}

std::string AlertTextOf(const std::string& key) { return AlertFormat(AlertText(key)); }

// A province of the map by id (null for an id the map lacks).
const CProvince* AlertProvince(int32_t id) {
    // Id 0 counts as no province, and ids at or past the map's count give null too, so callers
    // need only the one null test.
    const CMap* map = GetMap();
    return map && id > 0 && id < map->GetProvinceCount() ? GetProvince(id) : nullptr;
}

// A tag with index 0 stands for no country here, and the database is asked for only once it
// exists.
const CCountry* AlertCountry(const CCountryTag& tag) {
    return tag.GetIndex() > 0 && HasCountryDatabase() ? GetCountryDatabase()->GetCountry(tag) : nullptr;
}

// Used to drop countries that own no land from the casus belli, truce and annexation lists.
bool AlertOwnsProvince(const CCountryTag& tag) {
    const CCountry* country = AlertCountry(tag);
    return country && !country->GetProvinces().empty();
}

// Tags are compared by index alone; their text plays no part.
bool AlertHasTag(const std::vector<CCountryTag>& tags, const CCountryTag& tag) {
    return std::any_of(tags.begin(), tags.end(),
                       [&tag](const CCountryTag& other) { return other.GetIndex() == tag.GetIndex(); });
}

}  // namespace

// New icons join the end of the row, so alerts that start in the same pass stand in this order,
// with 2 ahead of 1. Update visits just the indices listed here, so one left out would never be
// evaluated.
const std::array<int32_t, CAlertManager::kAlertCount> CAlertManager::kOrder = {0, 2,  1,  3,  4,  5,  6,  7, 8,
                                                                               9, 10, 11, 12, 13, 14, 15, 16};
// The position of a key is the alert's number, which the switch in Evaluate, the tag lists, the
// icon layers and the tooltip code all use as a literal. A key put in the middle shifts the
// numbers after it. The texts are looked up under the key with "_instant" and "_delayed" added.
const std::array<const char*, CAlertManager::kAlertCount> CAlertManager::kKeys = {
    "alert_deficits",
    "alert_low_maintenance",
    "alert_can_change_slider",
    "alert_idea_slot",
    "alert_advisor_slot",
    "alert_loan_due",
    "alert_country_at_war",
    "alert_casus_belli_will_expire",
    "alert_truce_will_expire",
    "alert_army_tradition_high_no_general",
    "alert_navy_tradition_high_no_admiral",
    "alert_diplo_annexing",
    "alert_build_province_improvement",
    "alert_troops_in_foreign_territory",
    "alert_revoltrisk_in_provinces",
    "alert_national_decisions",
    "alert_province_decisions",
};

CAlertManager::CAlertManager(CKT7Idler& screen, CGui& gui)
    : m_screen(screen), m_gui(gui), m_click(this, &CAlertManager::OnIconClicked) {
    // The row needs both positions and the window; an unknown position would
    // read as 0, 0, so the types themselves are asked.
    const auto* start = dynamic_cast<const CGuiPositionType*>(gui.GetType(kStartPosition));
    const auto* offset = dynamic_cast<const CGuiPositionType*>(gui.GetType(kOffset));
    const bool window = dynamic_cast<const CWindowType*>(gui.GetType(kWindowType)) != nullptr;
    // Without all three types Update returns before evaluating anything, so no window is ever
    // requested.
    m_hasRow = start && offset && window;
    if (!m_hasRow) {
        LogLine(LOG_ERROR, "alertmanager", 2) << "The alert row needs the interface types " << kStartPosition << ", "
                                              << kOffset << " and " << kWindowType << "; the alerts stay hidden";
    } else {
        m_startX = m_nextX = start->GetPosition().x;
        m_rowY = start->GetPosition().y;
        m_stepX = offset->GetPosition().x;
    }
    for (int32_t index = 0; index < kAlertCount; ++index) SetAlertKey(index, kKeys[static_cast<size_t>(index)]);
}

// The interface may have dropped a window already, so it is asked before the pointer is used. The
// observer has to come off the icons because m_click is a member and goes with this object.
CAlertManager::~CAlertManager() {
    for (SAlertEntry& entry : m_entries) {
        if (!entry.window || !m_gui.Contains(entry.window)) continue;
        if (CIcon* icon = entry.window->GetIcon("alerticon")) icon->RemoveObserver(&m_click);
        entry.window->Hide();
        entry.window->Destroy();
        entry.window = nullptr;
    }
}

// The header stays as set here. The text is the plain "_delayed" one, which is final for alerts
// without a list or amounts (2, 3, 4, 9 and 10); the others replace it later.
void CAlertManager::SetAlertKey(int32_t index, const char* key) {
    SAlertEntry& entry = m_entries[static_cast<size_t>(index)];
    entry.key = key;
    entry.tooltip.header = AlertTextOf(entry.key + "_instant");
    entry.tooltip.text = DelayedText(index);
}

std::string CAlertManager::DelayedText(int32_t index) const {
    return AlertTextOf(m_entries[static_cast<size_t>(index)].key + "_delayed");
}

// --- the row ------------------------------------------------------------------------------------------------

void CAlertManager::Update() {
    const double now = m_screen.GetClock();
    if (now < m_nextUpdate) return;
    // Set before the early returns and counted from the present clock, so a pass without a player
    // waits the full interval too, and a long pause is followed by one pass rather than several.
    m_nextUpdate = now + kUpdateSeconds;
    const CGameState* state = GetGameState();
    const CCountry* player = state ? AlertCountry(state->GetPlayerTag()) : nullptr;
    if (!player || !m_hasRow) return;
    // A negative value means not read yet. The raw value counts thousandths, so 5000 gives 5
    // years.
    if (m_truceYears < 0) m_truceYears = GetDefines() ? GetDefines()->GetDiplomacyValue(14).GetRaw() / 1000 : 0;
    for (int32_t index : kOrder) {
        // Lets the conditions tell a refresh of a visible icon from a first showing, whose text
        // ShowAlert builds afterwards.
        m_wasShown = IsShown(index);
        const bool holds = Evaluate(index, *player);
        if (holds && !IsShown(index))
            ShowAlert(index);
        else if (!holds && IsShown(index))
            RemoveAlert(index);
        // Copied on each pass whether or not the icon shows, so the text is empty while the alert
        // does not hold.
        if (index == 1) m_entries[1].tooltip.text = m_maintenanceLines;
    }
}

void CAlertManager::ShowAlert(int32_t index) {
    SAlertEntry& entry = m_entries[static_cast<size_t>(index)];
    CFixedWindow* window = m_gui.CreateWindow(kWindowType, nullptr);
    // Leaves before anything is recorded, so neither the entry nor the next free position changes
    // when no window could be made.
    if (!window) return;
    entry.window = window;
    window->Show();
    window->BringToTop();
    window->SetTag(kTooltipScope);
    if (CIcon* icon = window->GetIcon("alerticon")) {
        // The layer doubles as the alert's identity: Matches takes 1 off it to get the index back.
        // Changing the layer elsewhere would break both tooltips and clicks.
        icon->SetLayer(index + 1);
        icon->AddObserver(&m_click);
    }
    // Layer 0 would give index -1, which no alert has, so the banner is recognised by its pointer
    // instead.
    if (CIcon* banner = window->GetIcon("alerticon_banner")) banner->SetLayer(0);
    window->SetPositionXY(m_nextX, m_rowY);
    entry.x = m_nextX;
    entry.y = m_rowY;
    m_nextX += m_stepX;
    // Conditions 6, 12 and 13 to 16 leave the first text to this place, since they rebuild it only
    // for an alert that held before. The remaining list alerts have written theirs by the time
    // their condition returns.
    if (index == 6) BuildCountryListTooltip(6);
    if (index == 12) BuildListTooltip(12, m_buildingsText);
    if (index >= 13) BuildListTooltip(index, m_sharedListText);
}

// The alert must be showing, since the window is used without a test; Update checks that first.
void CAlertManager::RemoveAlert(int32_t index) {
    SAlertEntry& removed = m_entries[static_cast<size_t>(index)];
    if (CIcon* icon = removed.window->GetIcon("alerticon")) icon->RemoveObserver(&m_click);
    removed.window->Hide();
    removed.window->Destroy();
    removed.window = nullptr;
    // Closes the gap. With a start of 100 and a step of 50, removing the icon at 150 moves the one
    // at 200 to 150, and the next free position goes from 250 back to 200.
    for (SAlertEntry& entry : m_entries) {
        if (!entry.window || entry.x <= removed.x) continue;
        entry.x -= m_stepX;
        entry.window->SetPositionXY(entry.x, entry.y);
    }
    m_nextX -= m_stepX;
}

// An icon is known by its layer, a banner by being the very widget the entry's window holds.
bool CAlertManager::Matches(int32_t index, const CGuiObject* widget) const {
    if (!widget) return false;
    if (widget->GetLayer() - 1 == index) return true;
    const SAlertEntry& entry = m_entries[static_cast<size_t>(index)];
    return entry.window && entry.window->GetIcon("alerticon_banner") == widget;
}

STooltipData CAlertManager::GetTooltip(const CGuiObject* hovered) const {
    for (int32_t index = 0; index < kAlertCount; ++index)
        if (Matches(index, hovered)) return m_entries[static_cast<size_t>(index)].tooltip;
    return STooltipData();
}

// One observer serves all the icons, so the button has to be matched to its alert here. The screen
// receives the key, not the index.
void CAlertManager::OnIconClicked(CButton& button) {
    for (int32_t index = 0; index < kAlertCount; ++index)
        if (Matches(index, &button)) m_screen.OnAlertClicked(m_entries[static_cast<size_t>(index)].key);
}

// --- the tooltips -------------------------------------------------------------------------------------------

void CAlertManager::BuildListTooltip(int32_t index, const std::string& text) {
    // The text is fetched anew each time, so the new list takes the place of the old one instead
    // of being added to it.
    TextSubstitutionList delayed = AlertText(m_entries[static_cast<size_t>(index)].key + "_delayed");
    delayed.AddString("LIST", text);
    m_entries[static_cast<size_t>(index)].tooltip.text = AlertFormat(delayed);
}

void CAlertManager::BuildCountryListTooltip(int32_t index) {
    BuildListTooltip(index, FormatTagListWithFlags(m_tagLists[static_cast<size_t>(index)]));
}

void CAlertManager::BuildExpiryListTooltip(int32_t index) {
    const std::vector<CCountryTag>& tags = m_tagLists[static_cast<size_t>(index)];
    // Just 7 and 8 come here; RefillTagList sends 11 to the plain country list.
    BuildListTooltip(index, index == 7 ? FormatCasusBelliList(tags) : FormatTruceList(tags));
}

// --- the conditions -----------------------------------------------------------------------------------------

bool CAlertManager::Evaluate(int32_t index, const CCountry& player) {
    // The numbers are positions in kKeys, and 16 falls to the default. Evaluating has side effects
    // on the stored lists and texts, so a further call between two passes can hide a change from
    // the next one.
    switch (index) {
        case 0: return EvaluateDeficit(player);
        case 1: return EvaluateMaintenance(player);
        case 2: return player.CanChangePolicy();
        case 3: return player.GetFreeIdeaSlots() != 0;
        case 4: return EvaluateAdvisorSlot(player);
        case 5: return EvaluateLoans(player);
        case 6: return EvaluateWars(player);
        case 7: return EvaluateCasusBelli(player);
        case 8: return EvaluateTruces(player);
        // Raw values count thousandths, so the tradition has to be above 0.9 while the country has
        // no leader of kind 0; the next case asks the same for kind 1.
        case 9: return player.CountLeadersOfKind(0) == 0 && player.GetArmyTradition().GetRaw() > 900;
        case 10: return player.CountLeadersOfKind(1) == 0 && player.GetNavyTradition().GetRaw() > 900;
        case 11: return EvaluateAnnexations(player);
        case 12: return EvaluateBuildings(player);
        case 13: return EvaluateForeignTroops(player);
        case 14: return EvaluateRevoltRisk(player);
        case 15: return EvaluateNationalDecisions(player);
        default: return EvaluateProvinceDecisions(player);
    }
}

// Tells in which month the treasury runs out, and succeeds only if that is still in the current
// year. A treasury of 100 and a deficit of 30 give 3.33, cut to 3 months: from March that is June
// and succeeds, from November it is February and fails.
bool CAlertManager::FindDeficitDate(float treasury, float deficit, const CKT7Date& now, CKT7Date& date) {
    const float months = std::trunc(treasury / deficit);
    // Twelve months or more away the year is another one whichever way.
    if (!(std::fabs(months) <= 12.0f)) return false;
    date = now;
    return date.AddMonths(static_cast<int32_t>(months)) && date.GetYear() == now.GetYear();
}

bool CAlertManager::EvaluateDeficit(const CCountry& player) {
    const float balance = static_cast<float>(player.GetExpectedMonthlyBalance().GetRaw()) / 1000.0f;
    // A raw balance of -50 is exactly the limit and does not count; -51 does. Past this line the
    // deficit is above zero, so the division in FindDeficitDate is sound.
    if (!(balance < -0.05f)) return false;
    const float deficit = -balance;
    TextSubstitutionList delayed = AlertText(m_entries[0].key + "_delayed");
    delayed.AddString("BALANCE", FloatToStringFixed(deficit, 1));
    std::string text = AlertFormat(delayed);
    const float treasury = static_cast<float>(player.GetTreasury().GetRaw()) / 1000.0f;
    const CKT7Date& now = GetGameState()->GetCurrentDate();
    CKT7Date date;
    const bool shows = FindDeficitDate(treasury, deficit, now, date);
    // The alert holds only when a date was found, so the text an icon first appears with always
    // carries the date sentence.
    if (shows) {
        TextSubstitutionList when = AlertText("DEFICIT_WHEN");
        when.AddString("WHEN", date.ToDisplayString());
        text += " " + AlertFormat(when);
    }
    m_entries[0].tooltip.text = text;
    return shows;
}

bool CAlertManager::EvaluateMaintenance(const CCountry& player) {
    // The lines replace the tooltip once the row is settled.
    m_maintenanceLines.clear();
    if (!player.IsAtWar()) return false;
    bool shows = false;
    const float land = static_cast<float>(player.GetLandMaintenance().GetRaw()) / 1000.0f;
    const float naval = static_cast<float>(player.GetNavalMaintenance().GetRaw()) / 1000.0f;
    // 1.0 is full maintenance; a raw value of 500 becomes 0.5 and is written as 50%.
    if (land < 1.0f) {
        shows = true;
        m_maintenanceLines += AlertTextOf("MVIEW_LAND") + ": " + kAlertYellow + FloatToStringFixed(land * 100.0f, 0) +
                            kAlertWhite + "%\n";
    }
    if (naval < 1.0f) {
        shows = true;
        m_maintenanceLines += AlertTextOf("MVIEW_NAVAL") + ": " + kAlertYellow + FloatToStringFixed(naval * 100.0f, 0) +
                            kAlertWhite + "%";
    }
    return shows;
}

bool CAlertManager::EvaluateAdvisorSlot(const CCountry& player) const {
    // A free place among the three is not enough: the country's pool must also hold an advisor
    // available to it.
    if (player.GetAdvisors().size() >= 3) return false;
    const CGameState* state = GetGameState();
    const CAdvisorPool* pool = state ? state->GetAdvisors().GetPool(player.GetTag()) : nullptr;
    if (!pool) return false;
    const CCountryTag& tag = player.GetTag();
    return std::any_of(pool->GetAdvisors().begin(), pool->GetAdvisors().end(),
                       [&tag](const CAdvisor* advisor) { return advisor && advisor->IsAvailableTo(tag); });
}

bool CAlertManager::EvaluateLoans(const CCountry& player) {
    // The length of the last pass's text stands for its content: the tooltip is rebuilt when the
    // length differs. Going from no loans to one always changes it, so the text is ready before
    // the icon appears.
    const size_t before = m_loansText.size();
    m_loansText.clear();
    CKT7Date horizon = GetGameState()->GetCurrentDate();
    horizon.AddMonths(24);
    bool shows = false;
    for (const auto& loan : player.GetLoans()) {
        // There is no lower limit, so a loan already past its date is listed as well, and one due
        // exactly on the horizon still counts.
        if (!loan || loan->GetExpiryDate() > horizon) continue;
        shows = true;
        m_loansText += "- " + loan->GetExpiryDate().ToDisplayString() + kAlertYellow + " " +
                       (loan->IsBankLoan() ? AlertTextOf("BANK") : loan->GetLender().GetName()) + kAlertWhite + " " +
                       std::to_string(loan->GetAmount()) + "$\n";
    }
    if (m_loansText.size() != before) BuildListTooltip(5, m_loansText);
    return shows;
}

bool CAlertManager::EvaluateWars(const CCountry& player) {
    std::vector<CCountryTag>& list = m_tagLists[6];
    const size_t before = list.size();
    // Emptied before the test for peace, so that the next war starts from a count of 0 and its
    // first tooltip is left to ShowAlert.
    list.clear();
    if (!player.IsAtWar()) return false;
    for (const auto& status : player.GetDiplomacyStatuses())
        if (status && status->GetOther().IsValid() && status->GetWar()) list.push_back(status->GetOther());
    if (before != 0 && before != list.size()) BuildCountryListTooltip(6);
    return true;
}

// Shared by alerts 7, 8 and 11, which differ in the test passed as counts. The list empties when
// the alert ends, so its return always changes the size and rebuilds the tooltip before ShowAlert
// runs; that is why ShowAlert has no case for them.
template <class FCounts>
bool CAlertManager::RefillTagList(int32_t index, const CCountry& player, FCounts counts) {
    std::vector<CCountryTag>& list = m_tagLists[static_cast<size_t>(index)];
    const size_t before = list.size();
    list.clear();
    for (const auto& status : player.GetDiplomacyStatuses())
        if (status && counts(*status) && !AlertHasTag(list, status->GetOther())) list.push_back(status->GetOther());
    if (!list.empty() && list.size() != before) {
        if (index == 11)
            BuildCountryListTooltip(index);
        else
            BuildExpiryListTooltip(index);
    }
    return !list.empty();
}

bool CAlertManager::EvaluateCasusBelli(const CCountry& player) {
    return RefillTagList(7, player, [](const CDiplomacyStatus& status) {
        return !status.GetCasusBelli().empty() && AlertOwnsProvince(status.GetOther());
    });
}

bool CAlertManager::EvaluateTruces(const CCountry& player) {
    // A truce lasts its years from the war's end: these end within three months.
    CKT7Date limit = GetGameState()->GetCurrentDate();
    // With truces of 5 years this goes back 4 * 365 = 1460 days and then nine months. A war that
    // ended before that day is over four years and nine months past, which leaves less than three
    // months of truce.
    limit.AddDays(-static_cast<int64_t>(m_truceYears - 1) * 365);
    limit.AddMonths(-9);
    return RefillTagList(8, player, [&limit](const CDiplomacyStatus& status) {
        return status.GetOther().IsValid() && status.HasTruce() && AlertOwnsProvince(status.GetOther()) &&
               status.GetLastWar() < limit;
    });
}

bool CAlertManager::EvaluateAnnexations(const CCountry& player) {
    const bool stable = player.GetStability().GetRaw() > 0;
    const CKT7Date& now = GetGameState()->GetCurrentDate();
    return RefillTagList(11, player, [&](const CDiplomacyStatus& status) {
        const CRelation* dependency = status.GetDependency();
        // Stability is a condition on the player as a whole, so at zero or below the list stays
        // empty whatever the vassals would answer.
        if (!stable || !AlertOwnsProvince(status.GetOther()) || !dependency || dependency->GetType() != KW_VASSAL)
            return false;
        // The action is a temporary, built to ask how willing the vassal is; exactly 50 is not
        // enough.
        return CDemandAnnexationAction(player.GetTag(), status.GetOther(), now).GetAIAcceptance() > 50;
    });
}

std::string CAlertManager::FormatBuildingLine(const std::string& building, const std::vector<std::string>& provinces,
                                              const std::string& in, const std::string& andText,
                                              const std::string& many) {
    std::string line = kAlertYellow + building + kAlertWhite + " " + in + " ";
    // Above three provinces the names give way to the general phrase, and no full stop is added to
    // it.
    if (provinces.size() > 3) return line + many;
    for (size_t i = 0; i < provinces.size(); ++i) {
        line += provinces[i];
        // Counts the names still to come: for A, B and C a comma follows A, the joining word
        // follows B and nothing follows C. No space is put after the joining word, so the text has
        // to bring its own.
        const size_t following = provinces.size() - i - 1;
        if (following >= 2)
            line += ", ";
        else if (following == 1)
            line += " " + andText;
    }
    return line + ".";
}

bool CAlertManager::EvaluateBuildings(const CCountry& player) {
    const size_t before = m_buildingsText.size();
    m_buildingsText.clear();
    const std::string in = AlertTextOf("IN");
    const std::string andText = AlertTextOf("AND");
    const std::string many = AlertTextOf("MORE_THAN_THREE_PROV");
    bool shows = false;
    const CBuildingDatabase* buildings = GetBuildingDatabase();
    for (const CBuilding* building : buildings ? buildings->GetEntries() : std::vector<CBuilding*>()) {
        if (!building) continue;
        std::vector<std::string> names;
        for (int32_t id : player.GetProvinces()) {
            const CProvince* province = AlertProvince(id);
            // The cost must be below the treasury, not equal to it. Each building and province is
            // judged alone against the whole treasury, so the list does not mean that all of it
            // can be paid for together.
            if (!province || province->HasBuilding(building) || !player.CanBuildBuilding(*building, id) ||
                !(player.GetBuildingCost(*building) < player.GetTreasury()))
                continue;
            shows = true;
            names.push_back(province->GetName());
        }
        if (names.empty()) continue;
        if (!m_buildingsText.empty()) m_buildingsText += "\n";
        m_buildingsText += FormatBuildingLine(building->GetDisplayName(), names, in, andText, many);
    }
    // An empty earlier text means the icon is not up yet, and ShowAlert builds that first tooltip.
    if (before != 0 && before != m_buildingsText.size()) BuildListTooltip(12, m_buildingsText);
    return shows;
}

bool CAlertManager::EvaluateForeignTroops(const CCountry& player) {
    const std::vector<int32_t> before = m_foreignProvinces;
    m_foreignProvinces.clear();
    const CCountryTag& tag = player.GetTag();
    for (const auto& unit : player.GetUnits()) {
        if (!unit || unit->IsNavy()) continue;
        const CProvince* location = unit->GetLocation();
        if (!location) continue;
        const CCountryTag& owner = location->GetOwnerTag();
        // Own land, land without a real owner and enemy land are no reason for an alert.
        if (owner.GetIndex() == tag.GetIndex() || owner.GetIndex() == 0 || owner.GetText() == "XXX" ||
            player.IsAtWarWith(owner))
            continue;
        // An alliance, military access, or a union or vassal tie in either direction makes the
        // stay acceptable.
        if (const CDiplomacyStatus* status = player.GetDiplomacyStatus(owner.GetIndex()))
            if (status->HasAlliance() || status->GetMilitaryAccess() || status->LeadsUnionWith() ||
                status->IsInUnionUnder() || status->IsOverlordOf() || status->IsVassalOf())
                continue;
        // Several armies in one province give one entry.
        if (std::find(m_foreignProvinces.begin(), m_foreignProvinces.end(), location->GetId()) ==
            m_foreignProvinces.end())
            m_foreignProvinces.push_back(location->GetId());
    }
    std::vector<const CSelectable*> provinces;
    for (int32_t id : m_foreignProvinces) provinces.push_back(AlertProvince(id));
    // Made on each pass, even without a change, because ShowAlert reads the shared buffer straight
    // after this condition.
    m_sharedListText = FormatAndList(provinces);
    const bool shows = !m_foreignProvinces.empty();
    if (m_wasShown && shows && before != m_foreignProvinces) BuildListTooltip(13, m_sharedListText);
    return shows;
}

std::vector<int32_t> CAlertManager::OrderByRevoltRisk(const std::vector<std::pair<int32_t, int32_t>>& risks) {
    // Each goes in after the last element of equal or greater risk.
    std::vector<std::pair<int32_t, int32_t>> sorted;
    for (const auto& entry : risks) {
        // The pairs are risk first, then id. Risks of 2000 for A, 5000 for B and 2000 for C come
        // out as B, A, C: equal risks keep the order they came in.
        auto at = sorted.end();
        while (at != sorted.begin() && std::prev(at)->first < entry.first) --at;
        sorted.insert(at, entry);
    }
    std::vector<int32_t> ids;
    for (size_t i = 0; i < sorted.size() && i < static_cast<size_t>(kRevoltRiskLines); ++i)
        ids.push_back(sorted[i].second);
    return ids;
}

bool CAlertManager::EvaluateRevoltRisk(const CCountry& player) {
    m_sharedListText.clear();
    std::vector<std::pair<int32_t, int32_t>> risks;
    for (int32_t id : player.GetControlledProvinces())
        if (const CProvince* province = AlertProvince(id); province && province->GetRevoltRisk().GetRaw() > 0)
            risks.emplace_back(province->GetRevoltRisk().GetRaw(), id);
    for (int32_t id : OrderByRevoltRisk(risks)) {
        // The ids come from the list above, which took in only provinces that were found, so the
        // pointer is not null.
        const CProvince& province = *AlertProvince(id);
        const int32_t risk = province.GetRevoltRisk().GetRaw();
        // In thousandths: below 1 percent, from 1 to below 4, and from 4 up. A raw 2500 is written
        // as +2.5% in yellow.
        const char* colour = risk < 1000 ? "\xA7g" : risk < 4000 ? kAlertYellow : "\xA7R";
        m_sharedListText += province.GetName() + ": +" + colour + FixedPointToStringFixed(CFixedPoint(risk), 1) + "%" +
                            kAlertWhite;
        if (const CRebelType* type = GetRebelTypeDatabase().ChooseTypeFor(province))
            m_sharedListText += " - " + type->GetTitle();
        m_sharedListText += "\n";
    }
    const bool shows = !risks.empty();
    if (m_wasShown && shows) BuildListTooltip(14, m_sharedListText);
    return shows;
}

bool CAlertManager::EvaluateNationalDecisions(const CCountry& player) {
    m_sharedListText.clear();
    // A scope of its own seed: the tests draw nothing from the game's stream.
    CEventScope scope(0);
    scope.SetCountry(player.GetTag());
    bool shows = false;
    for (const auto& decision : GetDecisionManager().GetDecisions(CDecisionManager::COUNTRY_DECISIONS)) {
        if (!decision || !decision->IsPotential(scope) || !decision->IsAllowed(scope)) continue;
        shows = true;
        m_sharedListText += decision->GetTitle(scope) + "\n";
    }
    const int32_t length = static_cast<int32_t>(m_sharedListText.size());
    // The length is compared with that of the last pass. It is stored on every pass, shown or not,
    // so it matches the text ShowAlert uses for a new icon.
    if (m_wasShown && shows && length != m_lastDecisionLength) BuildListTooltip(15, m_sharedListText);
    m_lastDecisionLength = length;
    return shows;
}

bool CAlertManager::EvaluateProvinceDecisions(const CCountry& player) {
    m_sharedListText.clear();
    CEventScope scope(0);
    scope.SetCountry(player.GetTag());
    // A cheap mark of which provinces are listed: ids 4 and 10 give 52 + 130 = 182. The tooltip is
    // rebuilt when the sum differs from the last pass.
    int32_t sum = 0;
    int32_t room = kProvinceDecisionLines;
    bool shows = false;
    const auto& decisions = GetDecisionManager().GetDecisions(CDecisionManager::PROVINCE_DECISIONS);
    for (int32_t id : player.GetProvinces()) {
        // Stops once the list is full, which also saves testing decisions for the remaining
        // provinces.
        if (room <= 0) break;
        const CProvince* province = AlertProvince(id);
        // Provinces the player owns but someone else controls are passed over.
        if (!province || province->GetCurrentController().GetIndex() != player.GetTag().GetIndex()) continue;
        // One scope serves the whole loop, so the province has to be set before the decisions are
        // tested.
        scope.SetProvince(id);
        // One decision that is both potential and allowed is enough, since the list names
        // provinces and not decisions.
        const bool offered = std::any_of(decisions.begin(), decisions.end(), [&scope](const auto& decision) {
            return decision && decision->IsPotential(scope) && decision->IsAllowed(scope);
        });
        if (!offered) continue;
        shows = true;
        sum += 13 * id;
        m_sharedListText += province->GetName() + "\n";
        --room;
    }
    if (m_wasShown && shows && sum != m_lastProvinceDecisionSum) BuildListTooltip(16, m_sharedListText);
    m_lastProvinceDecisionSum = sum;
    return shows;
}
