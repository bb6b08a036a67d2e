// The in-game screen's answers to what happens in the game: a message
// activated goes to its subject, an alert clicked opens its place, and the
// month's income and the year's direct tax rise over the player's
// provinces. All of it works the screen only, never the game.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/MessageHandler.h"
#include "ingame/InGameIdler.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "system/Sound.h"

namespace {

// Passed to ShowProvinceText beside the text itself: this one by the monthly income, the next by
// the yearly direct tax.
constexpr const char* kProvinceTaxText = "ProvinceTaxText";
constexpr const char* kProvinceDirectTaxText = "ProvinceDirectTaxText";
// As the message texts: a little above the province's object.
constexpr float kIncomeTextHeight = 3.0f;
// Heard only when a finished building's message newly selects one of the player's own provinces,
// not when that province is already selected.
constexpr const char* kBuildingsSound = "build_building";

// A row of the lookup tables below. The name points at a string literal, so the tables own nothing
// and need no set-up.
struct SNamedSubject {
    const char* name;
    CInGameIdler::ESubject subject;
};

using ESubject = CInGameIdler::ESubject;

// These names are compared with a message's text, not with its type name as in the next table.
// GetMessageSubject asks this table first.
const SNamedSubject kTechnologySubjects[] = {
    {"land_tech", ESubject::MILITARY_TAB},       {"naval_tech", ESubject::MILITARY_TAB},
    {"production_tech", ESubject::ECONOMY_TAB},  {"trade_tech", ESubject::ECONOMY_TAB},
    {"government_tech", ESubject::POLICIES_TAB},
};

// The cardinal messages: the names of the curia's list, and the bribe
// types as the bribe sends them (spelt so), which all open the papacy view.
const SNamedSubject kMessageSubjects[] = {
    {"MERCTHEYLOOSE", ESubject::PROVINCE},
    {"MERCWELOOSE", ESubject::PROVINCE},
    {"MERCCOMPETEFAIL", ESubject::PROVINCE},
    {"MERCHANTSUCCESS", ESubject::PROVINCE},
    {"MERCHANTFAIL", ESubject::PROVINCE},
    {"CURIACONTROLLER", ESubject::PAPACY},
    {"CURIACONTROLLEROTHER", ESubject::PAPACY},
    {"CARDINALDEATH", ESubject::PAPACY},
    {"CARDINALBRIBE", ESubject::PAPACY},
    {"WECARDINALBRIBE", ESubject::PAPACY},
    {"OTHERCARDINALBRIBE", ESubject::PAPACY},
    {"OHTERCARDINALBRIBE", ESubject::PAPACY},
    {"FCARDINABRIBE", ESubject::PAPACY},
    {"WEFCARDINABRIBE", ESubject::PAPACY},
    {"ADVISOR_ARRIVED_PROV", ESubject::COURT_TAB},
    {"ADVISOR_ARRIVED_TECH", ESubject::COURT_TAB},
    {"LEADERDIED", ESubject::LEADERS_TAB},
    {"LEADER_ARRIVED", ESubject::LEADERS_TAB},
    {"BUILDING_DONE", ESubject::BUILDING},
};

// What each of the alert manager's alerts opens.
const SNamedSubject kAlerts[] = {
    {"alert_deficits", ESubject::ECONOMY_TAB},
    {"alert_can_change_slider", ESubject::POLICIES_TAB},
    {"alert_low_maintenance", ESubject::MILITARY_TAB},
    {"alert_idea_slot", ESubject::POLICIES_TAB},
    {"alert_advisor_slot", ESubject::COURT_TAB},
    {"alert_loan_due", ESubject::ECONOMY_TAB},
    {"alert_country_at_war", ESubject::ENEMY_CAPITAL},
    {"alert_casus_belli_will_expire", ESubject::NONE},
    {"alert_truce_will_expire", ESubject::NONE},
    {"alert_army_tradition_high_no_general", ESubject::LEADERS_TAB},
    {"alert_navy_tradition_high_no_admiral", ESubject::LEADERS_TAB},
    {"alert_diplo_annexing", ESubject::NONE},
    {"alert_build_province_improvement", ESubject::LEDGER_10},
    {"alert_troops_in_foreign_territory", ESubject::NONE},
    {"alert_revoltrisk_in_provinces", ESubject::NONE},
    {"alert_national_decisions", ESubject::MISSIONS_TAB},
    {"alert_province_decisions", ESubject::LEDGER_12},
};

// Exact, case-sensitive search from the top, so of two equal names the first row wins. A name that
// is not listed gives NONE, the same answer as a row that says NONE, and callers cannot tell the
// two apart.
template <size_t N>
ESubject FindSubject(const SNamedSubject (&table)[N], const std::string& name) {
    for (const SNamedSubject& entry : table)
        if (name == entry.name) return entry.subject;
    return ESubject::NONE;
}

// Gives -1 for a subject that is no tab. Callers must test for it: ShowDomesticTab turns an index
// out of range into tab 0, so an unchecked -1 would open the first tab instead of doing nothing.
int32_t TabOf(ESubject subject) {
    switch (subject) {
        case ESubject::MILITARY_TAB: return CInGameIdler::TAB_MILITARY;
        case ESubject::ECONOMY_TAB: return CInGameIdler::TAB_ECONOMY;
        case ESubject::POLICIES_TAB: return CInGameIdler::TAB_POLICIES;
        case ESubject::COURT_TAB: return CInGameIdler::TAB_COURT;
        case ESubject::LEADERS_TAB: return CInGameIdler::TAB_LEADERS;
        case ESubject::MISSIONS_TAB: return CInGameIdler::TAB_MISSIONS;
        default: return -1;
    }
}

// Null when the tag is invalid, the country is unknown, or the database or the map is not there,
// so each caller checks the result before using it.
CProvince* CapitalOf(const CCountryTag& tag) {
    const CCountry* country = tag.IsValid() && HasCountryDatabase() ? GetCountryDatabase()->GetCountry(tag) : nullptr;
    return country && GetMap() ? GetMap()->GetMapProvince(country->GetCapital()) : nullptr;
}

}  // namespace

// The text decides before the type: a message whose text is exactly "trade_tech" goes to the
// economy tab whatever its type is called. With any other text, the type "BUILDING_DONE" gives
// BUILDING, and an unlisted type gives NONE.
CInGameIdler::ESubject CInGameIdler::GetMessageSubject(const std::string& typeName, const std::string& text) {
    if (const ESubject subject = FindSubject(kTechnologySubjects, text); subject != ESubject::NONE) return subject;
    return FindSubject(kMessageSubjects, typeName);
}

CInGameIdler::ESubject CInGameIdler::GetAlertSubject(const std::string& key) { return FindSubject(kAlerts, key); }

void CInGameIdler::GoToDomesticTab(int32_t tab) { ShowDomesticTab(tab); }

// The first province in the selection's order, and only while the province view is open; a
// selection of other objects gives null. It reads m_selection, so it must be asked before that is
// cleared.
CProvince* CInGameIdler::GetProvinceViewProvince() const {
    if (!m_provinceView || !m_provinceView->IsOpen()) return nullptr;
    for (CSelectable* object : m_selection.GetObjects())
        if (object->GetSelectionType() == CSelectable::SELECTION_PROVINCE) return dynamic_cast<CProvince*>(object);
    return nullptr;
}

// The selection is dropped even when the subject turns out to be NONE, and the result is true in
// every case. The message must have a type, because its name is read without a null check.
bool CInGameIdler::GoToMessageSubject(const CMessage& message) {
    m_selection.Clear();
    const ESubject subject = GetMessageSubject(message.GetType()->GetName(), message.GetText());
    const CCountry* player = GetPlayerTag().IsValid() && HasCountryDatabase() ? GetCountry(GetPlayerTag()) : nullptr;
    switch (subject) {
        case ESubject::PROVINCE:
            // The old selection goes first and the new province is selected before the view is
            // shown, so the view opens with the message's province already in the selection.
            ClearSelection();
            if (CProvince* province = message.GetProvince()) {
                SelectObject(*province);
                CentreOnProvince(*province);
            }
            ShowProvinceView();
            break;
        case ESubject::PAPACY:
            // Only a player of the faith with the papacy follows the curia.
            if (player && player->GetReligion() && player->GetReligion()->HasPapacy()) TogglePapacyView();
            break;
        case ESubject::BUILDING: {
            CProvince* province = message.GetProvince();
            // Without a province of its own the message falls back on a capital. The second tag is
            // tried only when the first is invalid, not when the first is valid but yields no
            // capital.
            if (!province) province = message.GetFirstTag().IsValid() ? CapitalOf(message.GetFirstTag()) : CapitalOf(message.GetSecondTag());
            if (!province) break;
            // A province that is still selected is only centred on: the view keeps its page and no
            // sound is played.
            if (!province->IsSelected()) {
                ClearSelection();
                SelectObject(*province);
                // The buildings page is for the player's own provinces; another country's province
                // is selected and centred on without it.
                if (province->GetOwnerTag() == GetPlayerTag() && m_provinceView) {
                    ShowProvinceView();
                    m_provinceView->ShowPage(PROVINCE_PAGE_BUILDINGS);
                    PlayInterfaceSound(kBuildingsSound);
                }
            }
            CentreOnProvince(*province);
            break;
        }
        default:
            // NONE ends here too: TabOf gives -1 and no tab is opened.
            if (const int32_t tab = TabOf(subject); tab >= 0) GoToDomesticTab(tab);
            break;
    }
    return true;
}

void CInGameIdler::OnAlertClicked(const std::string& key) {
    // The enemy the province view shows, before the selection goes.
    const CProvince* shown = GetProvinceViewProvince();
    m_selection.Clear();
    const ESubject subject = GetAlertSubject(key);
    switch (subject) {
        // ToggleLedger also closes, so if the ledger is already open this click asks it to close
        // and does not turn it to page 10. The same holds for page 12 below.
        case ESubject::LEDGER_10: ToggleLedger(10); break;
        case ESubject::LEDGER_12: ToggleLedger(12); break;
        case ESubject::ENEMY_CAPITAL: {
            const CCountry* player =
                GetPlayerTag().IsValid() && HasCountryDatabase() ? GetCountry(GetPlayerTag()) : nullptr;
            // An empty list must leave here, since the code below divides by the list's size and
            // reads an element of it.
            if (!player || player->GetEnemies().empty()) break;
            const std::vector<CCountryTag>& enemies = player->GetEnemies();
            // After the enemy shown comes the next one, after the last the first.
            size_t next = 0;
            // Clicking again walks through the enemies. With three enemies and the third one's
            // province shown, the position is 2 and (2 + 1) % 3 gives 0, the first again. If no
            // enemy's province is shown, or its owner is not in the list, next stays 0.
            if (shown && player->IsAtWarWith(shown->GetOwnerTag())) {
                const auto at = std::find(enemies.begin(), enemies.end(), shown->GetOwnerTag());
                if (at != enemies.end()) next = (static_cast<size_t>(at - enemies.begin()) + 1) % enemies.size();
            }
            // An enemy without a capital on the map is not skipped: the click then selects nothing
            // and leaves the camera where it is.
            if (CProvince* capital = CapitalOf(enemies[next])) {
                if (!capital->IsSelected()) SelectObject(*capital);
                CentreOnProvince(*capital);
            }
            break;
        }
        default:
            if (const int32_t tab = TabOf(subject); tab >= 0) GoToDomesticTab(tab);
            break;
    }
}

// The four amounts are in thousandths and cover a year, hence the division by 12. Tax 6000, tariff
// 0, production 3000 and manufactory 3000 add up to 12.0, which is 1.0 a month. A zero income
// still gives a text, unlike FormatDirectTax.
std::string CInGameIdler::FormatMonthlyIncome(int32_t tax, int32_t tariff, int32_t production, int32_t manufactory) {
    float sum = static_cast<float>(tax) / 1000.0f;
    sum += static_cast<float>(tariff) / 1000.0f;
    sum += static_cast<float>(production) / 1000.0f;
    sum += static_cast<float>(manufactory) / 1000.0f;
    return "+" + FloatToStringFixed(sum / 12.0f, 1);
}

// Both arguments are in thousandths: tax 12000 at percentage 50 is 12.0 * 0.05 = 0.6.
std::string CInGameIdler::FormatDirectTax(int32_t tax, int32_t percentage) {
    const float amount = (static_cast<float>(tax) / 1000.0f) * (static_cast<float>(percentage) / 1000.0f);
    // The empty string tells OnNewYear to show nothing. Tax 1 at percentage 50 is 0.00005 and
    // falls under the limit, as zero and negative amounts do.
    if (!(amount > 0.0001f)) return {};
    return "+" + FloatToStringFixed(amount, 1);
}

namespace {

// Each of the player's provinces that it owns and sees, in its list's order.
template <class F>
void ForEachSeenPlayerProvince(const CCountryTag& player, F&& show) {
    const CCountry* country = player.IsValid() && HasCountryDatabase() ? GetCountry(player) : nullptr;
    CMap* map = GetMap();
    if (!country || !map) return;
    for (const int32_t id : country->GetProvinces()) {
        CProvince* province = map->GetMapProvince(id);
        // An id in the country's list is not enough: the map must know the province, it must be
        // out of the fog, and its owner must be the player at this moment. One that fails is
        // passed over and the walk goes on.
        if (!province || province->IsUnderFogOfWar() || province->GetOwnerTag() != player) continue;
        show(*province);
    }
}

}  // namespace

// Puts a text over each province the walk yields, zero incomes included. Without a graphical map
// nothing is worked out at all.
void CInGameIdler::ShowMonthlyIncomeTexts() {
    CGraphicalMap* map = GetGraphicalMap();
    if (!map) return;
    ForEachSeenPlayerProvince(GetPlayerTag(), [map](CProvince& province) {
        const std::string text =
            FormatMonthlyIncome(province.GetTaxIncome().GetRaw(), province.GetTariffIncome().GetRaw(),
                                province.GetProductionIncome().GetRaw(), province.GetManufactoryIncome().GetRaw());
        map->ShowProvinceText(province, kProvinceTaxText, text, kIncomeTextHeight);
    });
}

// Same walk as the monthly texts, but a province without direct tax stays without a text.
void CInGameIdler::OnNewYear() {
    CGraphicalMap* map = GetGraphicalMap();
    if (!map) return;
    ForEachSeenPlayerProvince(GetPlayerTag(), [map](CProvince& province) {
        const std::string text = FormatDirectTax(province.GetTaxIncome().GetRaw(),
                                                 province.GetModifiers().GetValue(MODIFIER_DIRECT_TAX_PERCENTAGE).GetRaw());
        if (!text.empty()) map->ShowProvinceText(province, kProvinceDirectTaxText, text, kIncomeTextHeight);
    });
}
