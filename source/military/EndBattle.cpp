// The end of a battle: the record, tradition, war exhaustion, prestige,
// the on-actions and the liberators' thanks.
#include <algorithm>
#include <memory>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryDayLog.h"
#include "country/Relation.h"
#include "data/Random.h"
#include "game/GameRunCounts.h"
#include "map/Province.h"
#include "military/BattleResult.h"
#include "military/Combat.h"
#include "military/War.h"
#include "rules/Defines.h"
#include "rules/ModifierDefinitions.h"
#include "script/EventScope.h"
#include "script/OnAction.h"

namespace {

// The draw that seeds each on-action's scope.
constexpr int32_t kBattleScopeCaller = 5;
// The share of the enemy's losses a side turns into gain.
constexpr size_t kBattleGainDefine = 30;
// Relation a liberator earns with the owner of the province it fought for.
constexpr int32_t kLiberationRelation = 5000;

constexpr CFixedPoint kLeastLossRatio{10};
constexpr CFixedPoint kMostTradition{25};
constexpr CFixedPoint kMostPrestige{5000};
constexpr CFixedPoint kPrestigeStep{50};

// Rebels, natives and pirates play no country: beating them earns no
// prestige, and what they lose costs their enemies nothing.
bool IsRegularTag(const CCountryTag& tag) { return !tag.IsSpecial(); }

// A fixed-point amount as whole units (men or ships), cut toward zero.
int32_t WholeOf(CFixedPoint amount) { return amount.GetRaw() / 1000; }

int32_t SideTotal(const CCombatant& side, CBattleSide& record) {
    int32_t total = 0;
    for (int32_t category = 0; category < CCombatant::kCategoryCount; ++category) {
        const int32_t count = WholeOf(side.GetStartNumber(category));
        record.SetCount(category, count);
        total += count;
    }
    return total;
}

// The side's losses in whole men (ships at sea); an annihilated side also
// loses everything it still had.
int32_t SideLosses(const CCombatant& side, int32_t kind) {
    int32_t losses = WholeOf(side.GetLosses());
    if (side.IsAnnihilated()) {
        if (kind == COMBAT_LAND)
            losses += WholeOf(FixedTimesFloat(side.GetUnits().GetTotalStrength(), 1000.0f));
        else
            losses += side.GetUnits().CountShips();
    }
    return losses;
}

// The land force base of the side's first country: men on land, regiments
// at sea.
CFixedPoint ForceBase(const CCountryTag& tag, int32_t kind) {
    const CCountry* country = GetCountry(tag);
    const CFixedPoint base = country ? country->GetLandForceLimitBase() : CFixedPoint(0);
    return kind == COMBAT_LAND ? FixedMultiply(base, CFixedPoint(1000000)) : base;
}

// One side's losses against the other side's force base, at least 0.010.
CFixedPoint LossRatio(int32_t losses, CFixedPoint enemyBase) {
    return std::max(FixedDividedBy(FixedFromInt(losses), enemyBase), kLeastLossRatio);
}

// The gain of a side from the ratio of the enemy's losses, less the
// mercenaries' share of the side; doubled at sea.
CFixedPoint SideGain(CFixedPoint enemyRatio, CFixedPoint factor, const CCombatant& side, int32_t kind) {
    CFixedPoint gain = FixedMultiply(FixedMultiply(enemyRatio, factor),
                                     CFixedPoint(1000) - side.GetUnits().GetMercenaryShare());
    if (kind == COMBAT_NAVAL) gain = FixedMultiply(gain, CFixedPoint(2000));
    return gain;
}

// Each country of the side, its on-action fired in a scope of its own.
void FireBattleOnAction(const std::vector<CCountryTag>& countries, const char* hook) {
    for (const CCountryTag& tag : countries) {
        CEventScope scope(GetRandom(kBattleScopeCaller));
        scope.SetCountry(tag);
        const SOnActionEntry* picked = GetOnActionDatabase().Fire(hook, scope);
        if (const CCountry* country = GetCountry(tag))
            GetCountryDayLog().OnActionPicked(*country, hook, picked ? picked->eventId : -1);
    }
}

}  // namespace

void CCombat::EndBattle(bool attackerLost) {
    if (m_ended) return;
    m_ended = true;

    const int32_t kind = GetKind();
    CCombatant& attacker = GetAttacker();
    CCombatant& defender = GetDefender();
    const bool settled = (kind == COMBAT_LAND || kind == COMBAT_NAVAL) && !attacker.GetCountries().empty() &&
                         !defender.GetCountries().empty();
    m_endFigures = SBattleEndFigures{};
    m_endFigures.attackerWon = !attackerLost;
    if (settled) {
        // Copies: the on-actions' events may move units in or out of the
        // battle's sides.
        const std::vector<CCountryTag> attackers = attacker.GetCountries();
        const std::vector<CCountryTag> defenders = defender.GetCountries();
        const CCountryTag& attackerLead = attackers.front();
        const CCountryTag& defenderLead = defenders.front();

        CWar* war = nullptr;
        if (const CCountry* lead = GetCountry(attackerLead))
            if (const CDiplomacyStatus* status = lead->GetDiplomacyStatus(defenderLead.GetIndex()))
                war = status->GetWar();

        auto record = std::make_unique<CBattleResult>();
        if (m_location) {
            record->SetName(m_location->GetName());
            record->SetLocation(m_location);
        }
        record->SetAttackerWon(!attackerLost);
        m_endFigures.attackerTotal = SideTotal(attacker, record->GetAttacker());
        m_endFigures.defenderTotal = SideTotal(defender, record->GetDefender());
        m_endFigures.attackerLosses = SideLosses(attacker, kind);
        m_endFigures.defenderLosses = SideLosses(defender, kind);
        record->GetAttacker().SetLosses(m_endFigures.attackerLosses);
        record->GetDefender().SetLosses(m_endFigures.defenderLosses);
        // A war tells its battles from its attackers' side.
        if (war) {
            const std::vector<CCountryTag>& warAttackers = war->GetAttackers();
            if (std::find(warAttackers.begin(), warAttackers.end(), attackerLead) == warAttackers.end())
                record->SwapSides();
        }

        const CFixedPoint factor = GetDefines()->GetMilitaryValue(kBattleGainDefine);
        const CFixedPoint baseA = ForceBase(attackerLead, kind);
        const CFixedPoint baseD = ForceBase(defenderLead, kind);

        // Exhaustion counts what the fighting cost, not what an overrun
        // side still had.
        if (IsRegularTag(defenderLead)) m_endFigures.attackerExhaustion = attacker.GainWarExhaustion(kind);
        if (IsRegularTag(attackerLead)) m_endFigures.defenderExhaustion = defender.GainWarExhaustion(kind);

        const CFixedPoint ratioD = LossRatio(m_endFigures.defenderLosses, baseA);
        const CFixedPoint ratioA = LossRatio(m_endFigures.attackerLosses, baseD);
        m_endFigures.attackerGain = SideGain(ratioD, factor, attacker, kind);
        m_endFigures.defenderGain = SideGain(ratioA, factor, defender, kind);

        // Beating rebels, natives or pirates teaches a fifth as much.
        const CFixedPoint fifth(5000);
        m_endFigures.attackerTradition = attacker.GainTradition(
            IsRegularTag(defenderLead) ? m_endFigures.attackerGain : FixedDividedBy(m_endFigures.attackerGain, fifth),
            kind);
        m_endFigures.defenderTradition = defender.GainTradition(
            IsRegularTag(attackerLead) ? m_endFigures.defenderGain : FixedDividedBy(m_endFigures.defenderGain, fifth),
            kind);

        // Skirmishes where both sides together lost a fortieth or less of
        // what they brought leave no mark in the war.
        const CFixedPoint fractions =
            record->GetDefender().GetLossFraction() + record->GetAttacker().GetLossFraction();
        if (war && FixedMultiply(fractions, CFixedPoint(4000)) > CFixedPoint(100))
            war->AddBattleResult(std::move(record), true);
        record.reset();

        const CFixedPoint prestige = std::min(
            FixedDividedBy(m_endFigures.attackerGain + m_endFigures.defenderGain, CFixedPoint(4000)), kMostPrestige);
        CCombatant& winner = attackerLost ? defender : attacker;
        CCombatant& loser = attackerLost ? attacker : defender;
        const std::vector<CCountryTag>& winners = attackerLost ? defenders : attackers;
        const std::vector<CCountryTag>& losers = attackerLost ? attackers : defenders;
        CFixedPoint winnerPrestige(0);
        CFixedPoint loserPrestige(0);
        if (IsRegularTag(losers.front())) winnerPrestige = winner.GainPrestige(prestige, kind);
        if (IsRegularTag(winners.front())) loserPrestige = loser.GainPrestige(-prestige, kind);
        m_endFigures.attackerPrestige = attackerLost ? loserPrestige : winnerPrestige;
        m_endFigures.defenderPrestige = attackerLost ? winnerPrestige : loserPrestige;

        FireBattleOnAction(winners, "on_battle_won");
        FireBattleOnAction(losers, "on_battle_lost");

        // Those who fought off the owner's enemy on its land earn its
        // thanks.
        if (kind == COMBAT_LAND && m_location && m_location->HasOwner()) {
            const CCountryTag& owner = m_location->GetOwnerTag();
            const CCountry* ownerCountry = GetCountry(owner);
            if (ownerCountry && ownerCountry->IsAtWarWith(losers.front())) {
                for (const CCountryTag& tag : winners) {
                    if (tag == owner) continue;
                    CCountry* liberator = GetCountry(tag);
                    if (liberator && liberator->HasAccessToCountry(owner))
                        liberator->ChangeRelation(owner, CFixedPoint(kLiberationRelation));
                }
            }
        }
    }
    if (settled) {
        GetCountryDayLog().BattleEnded(*this, attackerLost);
        CountGameRun(kind == COMBAT_NAVAL ? EGameRunCount::NavalBattles : EGameRunCount::LandBattles);
    }
    // At sea the winner takes its prizes before the message, which names
    // them; the message belongs to the hook.
    if (kind == COMBAT_NAVAL) {
        CaptureShips(attackerLost);
        CountGameRun(EGameRunCount::ShipsLost, static_cast<int64_t>(m_capturedShips.size()));
    }
    if ((settled && kind == COMBAT_LAND) || kind == COMBAT_NAVAL) OnBattleEndMessage(attackerLost);
    m_capturedShips.clear();
}

CFixedPoint CCombatant::GainTradition(CFixedPoint amount, int32_t kind) {
    const CFixedPoint tradition = std::min(FixedDividedBy(amount, CFixedPoint(2000)), kMostTradition);
    for (const CCountryTag& tag : m_countries) {
        CCountry* country = GetCountry(tag);
        if (!country) continue;
        if (kind == COMBAT_NAVAL)
            country->ChangeNavyTradition(tradition);
        else
            country->ChangeArmyTradition(tradition);
    }
    return tradition;
}

CFixedPoint CCombatant::GainPrestige(CFixedPoint amount, int32_t kind) {
    CFixedPoint first(0);
    bool isFirst = true;
    for (const CCountryTag& tag : m_countries) {
        CCountry* country = GetCountry(tag);
        CFixedPoint change(0);
        if (country) {
            CFixedPoint factor(1000);
            if (amount > CFixedPoint(0))
                factor += country->GetTotalModifier().GetValue(kind == COMBAT_NAVAL ? MODIFIER_PRESTIGE_FROM_NAVAL
                                                                                    : MODIFIER_PRESTIGE_FROM_LAND);
            change = std::clamp(FixedMultiply(factor, amount), -kPrestigeStep, kPrestigeStep);
            country->ChangePrestige(change);
        }
        if (isFirst) first = change;
        isFirst = false;
    }
    return first;
}

CFixedPoint CCombatant::GainWarExhaustion(int32_t kind) {
    const CFixedPoint losses =
        kind == COMBAT_LAND ? CFixedPoint(m_losses.GetRaw() / 1000) : m_losses;
    CFixedPoint first(0);
    bool isFirst = true;
    for (const CCountryTag& tag : m_countries) {
        CCountry* country = GetCountry(tag);
        CFixedPoint amount(0);
        if (country) {
            const CFixedPoint limit = kind == COMBAT_NAVAL ? country->GetNavalForceLimit() : country->GetLandForceLimit();
            // A tenth of the force limit in whole units, at least one.
            const CFixedPoint base = std::max(FixedFromInt(limit.GetRaw() / 10000), CFixedPoint(1000));
            amount = FixedMultiply(FixedDividedBy(losses, base), CFixedPoint(500));
            country->ChangeWarExhaustion(amount);
        }
        if (isFirst) first = amount;
        isFirst = false;
    }
    return first;
}
