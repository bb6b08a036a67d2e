// What the local player hears when a battle or a siege is over: the
// end-of-combat popups' fields and the siege's outcome. Messages only
// present: they draw no number and change nothing that is saved, so a game
// plays alike with or without a player and a screen.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryMessageAnswers.h"
#include "country/MessageHandler.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "military/Combat.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "rules/GameView.h"
#include "rules/Settings.h"
#include "rules/UnitType.h"
#include "text/TextFormat.h"

namespace {

// The popup wants short labels: "P" and "WE" beside the signed amounts,
// "T" for tradition.
const char* const kPrestigeLabel = "P";
const char* const kTraditionLabel = "T";
const char* const kExhaustionLabel = "WE";
// Prestige and tradition show as percentages; war exhaustion as it is.
constexpr int64_t kPercent = 100;
// A rise of prestige or tradition is good news, a rise of war exhaustion
// bad.
constexpr int32_t kGoodWhenRising = 1000;
constexpr int32_t kBadWhenRising = -1000;

// The three land categories as the popup's rows show them, and the four at
// sea; each with the key part of its fields.
struct SMessageCategory {
    int32_t category;
    const char* key;
};
constexpr SMessageCategory kLandRows[] = {{UNIT_CAVALRY, "CAV"}, {UNIT_INFANTRY, "INF"}, {UNIT_ARTILLERY, "ART"}};
constexpr SMessageCategory kNavalRows[] = {
    {UNIT_BIG_SHIP, "CAV"}, {UNIT_LIGHT_SHIP, "INF"}, {UNIT_GALLEY, "ART"}, {UNIT_TRANSPORT, "TRANS"}};

std::string MessageText(int32_t site, const char* key) {
    return FormatText(GetText(MakeSourceLocation("combat", site), key), GetSettings().GetTextVariantKey());
}

// The local player's country; null when nobody plays here.
const CCountry* PlayersCountry() {
    const int32_t index = GetPlayerCountryIndex();
    if (index < 0 || !HasCountryDatabase()) return nullptr;
    return GetCountryDatabase()->GetCountryByIndex(index);
}

bool Holds(const std::vector<CCountryTag>& tags, const CCountry* player) {
    if (!player) return false;
    return std::any_of(tags.begin(), tags.end(), [player](const CCountryTag& tag) {
        return tag.IsValid() && tag.GetIndex() == player->GetTag().GetIndex();
    });
}

// Whole men or ships, cut toward zero.
int32_t WholeCount(CFixedPoint amount) { return amount.GetRaw() / 1000; }

CFixedPoint Scaled(CFixedPoint value, int64_t factor) {
    const int64_t raw = std::clamp<int64_t>(int64_t{value.GetRaw()} * factor, INT32_MIN, INT32_MAX);
    return CFixedPoint(static_cast<int32_t>(raw));
}

void Add(MessageParameterList& fields, const std::string& key, const std::string& value) {
    fields.Append({key, value});
}

// The player's country's own names head every message.
void AddCountryFields(MessageParameterList& fields, const CCountry& player) {
    const MessageParameterList names = player.UpdateTextParameters();
    for (const SMessageParameter& field : names.GetParameters()) fields.Append(field);
}

void AddRewardFields(MessageParameterList& fields, const SBattleEndFigures& figures) {
    Add(fields, "OURPRESTIGE",
        CCombat::FormatModifier(kPrestigeLabel, Scaled(figures.attackerPrestige, kPercent), kGoodWhenRising));
    Add(fields, "ENEMYPRESTIGE",
        CCombat::FormatModifier(kPrestigeLabel, Scaled(figures.defenderPrestige, kPercent), kGoodWhenRising));
    Add(fields, "OURTRADITION",
        CCombat::FormatModifier(kTraditionLabel, Scaled(figures.attackerTradition, kPercent), kGoodWhenRising));
    Add(fields, "ENEMYTRADITION",
        CCombat::FormatModifier(kTraditionLabel, Scaled(figures.defenderTradition, kPercent), kGoodWhenRising));
    Add(fields, "OUREXHAUSTION",
        CCombat::FormatModifier(kExhaustionLabel, figures.attackerExhaustion, kBadWhenRising));
    Add(fields, "ENEMYEXHAUSTION",
        CCombat::FormatModifier(kExhaustionLabel, figures.defenderExhaustion, kBadWhenRising));
}

// A land side's nine numbers in men: brought, lost (always with its sign,
// "-0" too) and left.
void AddLandNumbers(MessageParameterList& fields, const char* side, const CCombatant& combatant) {
    const std::string prefix(side);
    for (const SMessageCategory& row : kLandRows)
        Add(fields, prefix + row.key + "START", IntToString(WholeCount(combatant.GetStartNumber(row.category))));
    for (const SMessageCategory& row : kLandRows)
        Add(fields, prefix + row.key + "LOST", "-" + IntToString(WholeCount(combatant.GetCategoryLosses(row.category))));
    for (const SMessageCategory& row : kLandRows) {
        const int64_t left = int64_t{WholeCount(combatant.GetStartNumber(row.category))} -
                             WholeCount(combatant.GetCategoryLosses(row.category));
        Add(fields, prefix + row.key + "END", IntToString(static_cast<int32_t>(left)));
    }
}

// A naval side's twelve numbers in ships. A ship taken counts for the side
// that took it (won: +1) and against the side that lost it; a side sunk to
// the last ship shows all it brought as lost and nothing left.
void AddNavalNumbers(MessageParameterList& fields, const char* side, const CCombatant& combatant, bool sideWon,
                     const std::vector<const CShip*>& captured) {
    const std::string prefix(side);
    for (const SMessageCategory& row : kNavalRows)
        Add(fields, prefix + row.key + "START", IntToString(WholeCount(combatant.GetStartNumber(row.category))));
    for (const SMessageCategory& row : kNavalRows) {
        int64_t lost = -int64_t{WholeCount(combatant.GetCategoryLosses(row.category))};
        for (const CShip* ship : captured)
            if (ship && ship->GetType() && ship->GetType()->GetCategory() == row.category) lost += sideWon ? 1 : -1;
        if (combatant.IsAnnihilated()) lost = -int64_t{WholeCount(combatant.GetStartNumber(row.category))};
        Add(fields, prefix + row.key + "LOST", IntToString(static_cast<int32_t>(std::clamp<int64_t>(lost, INT32_MIN, INT32_MAX))));
    }
    for (const SMessageCategory& row : kNavalRows) {
        const int32_t left =
            combatant.IsAnnihilated() ? 0 : WholeCount(combatant.GetUnits().GetTotal(row.category));
        Add(fields, prefix + row.key + "END", IntToString(left));
    }
}

void AddFlags(MessageParameterList& fields, const char* key, const CCombatant& combatant) {
    for (const CCountryTag& tag : combatant.GetCountries()) Add(fields, key, IntToString(tag.GetIndex()));
}

// The leader's name and four skills; an empty name and noughts without one.
void AddLeader(MessageParameterList& fields, const char* side, const CCombatant& combatant) {
    const std::string prefix(side);
    const CLeader* leader = combatant.GetLeader();
    Add(fields, prefix + "LEADER", leader ? leader->GetName() : std::string());
    Add(fields, prefix + "FIRE", IntToString(leader ? leader->GetFire() : 0));
    Add(fields, prefix + "SHOCK", IntToString(leader ? leader->GetShock() : 0));
    Add(fields, prefix + "MANEUVER", IntToString(leader ? leader->GetManuever() : 0));
    Add(fields, prefix + "SIEGE", IntToString(leader ? leader->GetSiege() : 0));
}

// The popup kind is the type's, set by the sender each time it sends.
const CMessageType* EndOfCombatType(const char* name, int32_t popupKind) {
    const CMessageType* type = FindMessageType(name);
    if (CMessageType* known = GetMessageHandler()->Find(name)) known->SetPopupKind(popupKind);
    return type;
}

}  // namespace

void CCombat::OnBattleEndMessage(bool attackerLost) {
    if (GetKind() == COMBAT_LAND) PostLandEndMessage(attackerLost);
    if (GetKind() == COMBAT_NAVAL) PostNavalEndMessage(attackerLost, GetCapturedShips());
}

void CCombat::PostLandEndMessage(bool attackerLost) const {
    const CCountry* player = PlayersCountry();
    const CCombatant& attacker = GetAttacker();
    const CCombatant& defender = GetDefender();
    const bool playerAttacked = Holds(attacker.GetCountries(), player);
    const bool playerDefended = Holds(defender.GetCountries(), player);
    if (!playerAttacked && !playerDefended) return;
    // Told from the player's side: a defender lost when the attacker won.
    const bool weLost = playerDefended ? !attackerLost : attackerLost;

    MessageParameterList fields;
    AddCountryFields(fields, *player);
    AddRewardFields(fields, m_endFigures);
    AddLandNumbers(fields, "OUR", attacker);
    Add(fields, "WINORLOSE", MessageText(1, weLost ? "YOU_LOST" : "YOU_WON"));
    AddFlags(fields, "OURFLAG", attacker);
    AddFlags(fields, "ENEMYFLAG", defender);
    AddLeader(fields, "OUR", attacker);
    AddLeader(fields, "ENEMY", defender);
    AddLandNumbers(fields, "ENEMY", defender);
    Add(fields, "MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_MARS"));
    Add(fields, "NAME", GetName());
    const int32_t usLoss = playerAttacked ? m_endFigures.attackerLosses : m_endFigures.defenderLosses;
    const int32_t theirLoss = playerAttacked ? m_endFigures.defenderLosses : m_endFigures.attackerLosses;
    const int32_t usNum = playerAttacked ? m_endFigures.attackerTotal : m_endFigures.defenderTotal;
    const int32_t theirNum = playerAttacked ? m_endFigures.defenderTotal : m_endFigures.attackerTotal;
    Add(fields, "USLOSS", IntToString(usLoss));
    Add(fields, "THEIRLOST", IntToString(theirLoss));
    Add(fields, "USNUM", IntToString(usNum));
    Add(fields, "THEIRNUM", IntToString(theirNum));
    Add(fields, "OTHER", FormatCountryNames((playerAttacked ? defender : attacker).GetUnits()));
    const bool usWon = playerAttacked ? !attackerLost : attackerLost;
    Add(fields, "RESULT", MessageText(2, usWon ? "RESULT_WON" : "RESULT_LOSS"));
    Add(fields, "OTHERRESULT", MessageText(3, usWon ? "RESULT_LOSS" : "RESULT_WON"));

    const CMessageType* type = EndOfCombatType("LANDBATTLEOVER", CMessageType::POPUP_END_OF_LAND_COMBAT);
    const CCountryTag second = defender.GetCountries().empty() ? CCountryTag() : defender.GetCountries().front();
    GetMessageHandler()->ShowMessage(CMessage(type, fields, player->GetTag(), m_location, second),
                                     BindGotoMessageUnit(player->GetTag()));
}

void CCombat::PostNavalEndMessage(bool attackerLost, const std::vector<const CShip*>& captured) const {
    const CCountry* player = PlayersCountry();
    const CCombatant& attacker = GetAttacker();
    const CCombatant& defender = GetDefender();
    const bool playerAttacked = Holds(attacker.GetCountries(), player);
    const bool playerDefended = Holds(defender.GetCountries(), player);
    // Nobody here fought, or a side had nobody to name.
    if (!playerAttacked && !playerDefended) return;
    if (attacker.GetCountries().empty() || defender.GetCountries().empty()) return;
    const bool weLost = playerDefended ? !attackerLost : attackerLost;

    MessageParameterList fields;
    AddCountryFields(fields, *player);
    AddRewardFields(fields, m_endFigures);
    AddNavalNumbers(fields, "OUR", attacker, !attackerLost, captured);
    Add(fields, "WINORLOSE", MessageText(4, weLost ? "YOU_LOST" : "YOU_WON"));
    AddFlags(fields, "OURFLAG", attacker);
    AddFlags(fields, "ENEMYFLAG", defender);
    AddLeader(fields, "OUR", attacker);
    AddLeader(fields, "ENEMY", defender);
    AddNavalNumbers(fields, "ENEMY", defender, attackerLost, captured);
    Add(fields, "MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_MARS"));
    Add(fields, "NAME", GetName());
    if (captured.empty()) {
        Add(fields, "CAPTURE", MessageText(5, "NO_SHIPS_WHERE_CAPTURED"));
    } else {
        Add(fields, "CAPTURE", MessageText(6, "THE_FOLLOWING_SHIPS_WHERE_CAPTURED"));
        for (const CShip* ship : captured)
            if (ship && !ship->GetName().empty()) Add(fields, "CAPTURE", ship->GetName());
    }
    // The winner is told from the player's side; the other side's owners
    // are named.
    const bool usWon = playerAttacked ? !attackerLost : attackerLost;
    const int32_t ships = playerAttacked ? m_endFigures.attackerLosses : m_endFigures.defenderLosses;
    const int32_t theirShips = playerAttacked ? m_endFigures.defenderLosses : m_endFigures.attackerLosses;
    Add(fields, "RESULT", MessageText(7, usWon ? "RESULT_WON" : "RESULT_LOSS"));
    Add(fields, "OTHER", FormatCountryNames((playerAttacked ? defender : attacker).GetUnits()));
    Add(fields, "OTHERRESULT", MessageText(8, usWon ? "COMBAT_FLEE" : "COMBAT_TRIUMPH"));
    Add(fields, "SHIPS", FloatToStringFixed(static_cast<float>(ships), 0));
    Add(fields, "THEIRSHIP", FloatToStringFixed(static_cast<float>(theirShips), 0));
    Add(fields, "WINNER", MessageText(9, usWon ? "COMBAT_WINNERTYPE_OUR" : "COMBAT_WINNERTYPE_THEIR"));

    const CMessageType* type = EndOfCombatType("NAVALBATTLEOVER", CMessageType::POPUP_END_OF_NAVAL_COMBAT);
    const CCountryTag first = playerAttacked ? player->GetTag() : attacker.GetCountries().front();
    const CCountryTag second = playerAttacked ? defender.GetCountries().front() : player->GetTag();
    GetMessageHandler()->ShowMessage(CMessage(type, fields, first, m_location, second),
                                     BindGotoMessageUnit(player->GetTag()));
}

void CSiegeCombat::PostSiegeEndMessage(bool byAssault) const {
    const CCountry* player = PlayersCountry();
    const bool besieged = Holds(GetAttacker().GetCountries(), player);
    const bool held = player && m_startController.IsValid() && m_startController == player->GetTag();
    if ((!besieged && !held) || !m_location) return;

    const CCountryTag& controller = m_location->GetControllerTag();
    std::string winner = controller.GetName();
    if (controller.IsRebels())
        if (const CRebelFaction* faction = FindRebelFactionInProvince(*m_location)) winner = faction->GetName();

    // Keys rather than texts: the message's reader looks each value up.
    MessageParameterList fields;
    Add(fields, "MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_MARS"));
    Add(fields, "NAME", GetName());
    Add(fields, "TIME", IntToString(m_total));
    Add(fields, "WINNER", winner);
    Add(fields, "REASON", byAssault ? "SIEGE_ASSAULT" : "SIEGE_DEFEAT");
    Add(fields, "RESDESC", byAssault ? "SIEGE_REASON_DESC_KILL" : "SIEGE_REASON_DESC_LIVE");
    Add(fields, "RESULT", held ? "RESULT_LOSS" : "RESULT_WON");
    Add(fields, "NUM", IntToString(WholeCount(GetAttacker().GetLosses())));
    Add(fields, "ATTACKER", FormatCountryNames(GetAttacker().GetUnits()));
    ShowMessage(CMessage(FindMessageType("SIEGEOVER"), fields, player->GetTag(), m_location, CCountryTag()));
}
