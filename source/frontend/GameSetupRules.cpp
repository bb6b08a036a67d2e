/*
 * Works out what the set-up screen shows and allows, without touching a window. The functions keep
 * no state: the date, layout and text ones depend on their arguments alone, while the two about
 * starting the game also look countries up by tag. ScanPanelRelations gathers a country's ties,
 * and PanelStatusKey picks the one to name from that result. CanStartGame and PlayButtonTooltip
 * share one test of a player's country, so button and tooltip agree on it.
 */
#include "frontend/GameSetupRules.h"

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "countryview/ViewText.h"
#include "game/GameState.h"

CKT7Date StepStartDate(const CKT7Date& date, size_t button) {
    CKT7Date stepped = date;
    switch (button) {
        case 0: stepped.AddDays(36500); break;
        case 1: stepped.AddDays(-36500); break;
        case 2: stepped.AddDays(3650); break;
        case 3: stepped.AddYears(-10); break;
        case 4: stepped.AddYears(1); break;
        case 5: stepped.AddYears(-1); break;
        case 6: stepped.AddMonths(1); break;
        case 7: stepped.AddMonths(-1); break;
        case 8: stepped.AddDays(1); break;
        case 9: stepped.AddDays(-1); break;
        default: break;
    }
    return stepped;
}

CKT7Date ClampStartDate(const CKT7Date& date, const CKT7Date& earliest, const CKT7Date& latest) {
    // The earliest date is tested first, so it wins should the two bounds ever cross.
    if (date.GetTimeCount() < earliest.GetTimeCount()) return earliest;
    if (date.GetTimeCount() > latest.GetTimeCount()) return latest;
    return date;
}

int32_t ShieldRowSpacing(int32_t offsetX, int32_t count) {
    // With 40 and 20 shields: 256 / 40 is 6, so 20; 256 / 20 is 12, so 10; 256 / 10 is 25, enough,
    // and 10 is returned.
    int32_t spacing = offsetX;
    // Below 2 first: a spacing of 0 would divide by zero.
    while (spacing >= 2 && 256 / spacing < count) spacing /= 2;
    return spacing;
}

int32_t BookmarkShieldsX(int32_t positionX, int32_t screenWidth, int32_t offsetX, int32_t count) {
    // At position 0, width 1024, offset 40 and 5 shields this is 512 - 100 = 412.
    return positionX + screenWidth / 2 - (offsetX * count) / 2;
}

int32_t PanelShieldsX(int32_t positionX, int32_t screenWidth, int32_t spacing, int32_t count) {
    return positionX + screenWidth - (spacing * count) / 2;
}

// Multiplied first: 5 gives 500 / 6 = 83, where 5 / 6 would already be 0.
int32_t DifficultyFrame(int32_t rating) { return rating * 100 / 6; }

std::string RulerText(const std::string& title, const std::string& name) {
    std::string text = title + " " + name;
    // The blank counts too: 10 + 1 + 21 is 32 and stays whole. A long name alone is not cut.
    if (text.size() > 32) return name;
    return text;
}

SPanelRelations ScanPanelRelations(const CCountry& country) {
    SPanelRelations relations;
    for (const CDiplomacyStatus* status : country.GetDiplomacyStatuses()) {
        if (!status) continue;
        const CCountryTag& other = status->GetOther();
        if (status->HasWar()) relations.wars.push_back(other);
        if (status->HasAlliance()) relations.allies.push_back(other);
        if (status->IsInUnionUnder()) relations.senior = other;
        if (status->IsVassalOf()) relations.overlord = other;
    }
    return relations;
}

const char* PanelStatusKey(const SPanelRelations& relations, CCountryTag& lord) {
    // The overlord goes first, so a country with both ties is shown as a vassal.
    if (relations.overlord.IsValid()) {
        lord = relations.overlord;
        return "VASSAL_SUBJECT";
    }
    if (relations.senior.IsValid()) {
        lord = relations.senior;
        return "UNION_SUBJECT";
    }
    lord = CCountryTag();
    return "INDEPENDANT";
}

namespace {

// The player's country exists: a valid tag whose country owns a province.
const CCountry* OwningCountry(const SPlayerInfo& player) {
    if (!player.tag.IsValid()) return nullptr;
    const CCountry* country = GetCountry(player.tag);
    return country && country->GetNumOfProvinces() > 0 ? country : nullptr;
}

}  // namespace

bool CanStartGame(const CGameState& state, bool multiplayer, bool transferRunning) {
    if (transferRunning) return false;
    const std::vector<SPlayerInfo>& players = state.GetPlayers();
    if (players.empty()) return false;
    for (const SPlayerInfo& player : players)
        if (!OwningCountry(player)) return false;
    return !multiplayer || players.size() >= 2;
}

std::string PlayButtonTooltip(const CGameState& state, bool multiplayer) {
    const std::vector<SPlayerInfo>& players = state.GetPlayers();
    // Tested before the countries, so a lone player reads this even with no country chosen.
    if (multiplayer && players.size() < 2) return ViewText("MP_FEW_PLAYERS");
    for (const SPlayerInfo& player : players) {
        if (!player.tag.IsValid()) return ViewText("NOT_SELECT");
        if (!OwningCountry(player)) {
            const CCountry* country = GetCountry(player.tag);
            return ViewText("NOT_EXIST", {{"TAG", country ? country->GetName() : player.tag.GetText()}});
        }
    }
    return std::string();
}
