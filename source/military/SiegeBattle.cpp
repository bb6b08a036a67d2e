// A siege's day: the besiegers either wait the garrison out, a roll every
// so many days that starves it, breaches the walls or makes it desert until
// it gives up, or storm the walls, their infantry fighting the garrison
// every day. A won siege hands the province to the besiegers' first
// country.
//
// Every amount is a fixed-point value taken one step at a time in the
// order the rules give, so every machine reaches the same garrison.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/CountryDayLog.h"
#include "data/Random.h"
#include "game/GameRunCounts.h"
#include "map/GraphicalMap.h"
#include "map/Province.h"
#include "military/Combat.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Settings.h"
#include "rules/Technology.h"
#include "rules/UnitType.h"
#include "script/EventScope.h"
#include "script/OnAction.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// The draws of the siege's roll and of the won siege's on-action scope.
constexpr int32_t kSiegeRollCaller = 8;
constexpr int32_t kSiegeScopeCaller = 5;

// The military defines of an assault: the garrison's defence factor, the
// besiegers' attack factor and the garrison's roll bonus behind unbroken
// walls.
constexpr size_t kSiegeGarrisonDefenceDefine = 1;
constexpr size_t kSiegeAssaultAttackDefine = 2;
constexpr size_t kSiegeUnbreachedBonusDefine = 3;

// Days of a roll at no defensiveness; the assault's dice last this many
// days.
constexpr int32_t kSiegeRollDays = 30;
constexpr int32_t kSiegeAssaultDiceDays = 5;
// The day's duration every siege day: long past a battle's opening days,
// so the besiegers' morale always counts in their end test.
constexpr int32_t kSiegeDuration = 6;
// Progress a roll keeps; only a script may push it further.
constexpr int32_t kSiegeMostRolledResult = 8;
// A garrison this small gives up on the next roll.
constexpr int32_t kSiegeLeastHeldGarrison = 100;
constexpr int32_t kSiegeSurrenderRoll = 99;

// The garrison of a won fort, and the thanks of allies who retook an
// owner's own province for it.
constexpr CFixedPoint kSiegeWonGarrison{100000};
constexpr CFixedPoint kSiegeRetakenRelation{25000};
// Army tradition per fort level for taking another's fort.
constexpr CFixedPoint kSiegeTraditionPerFortLevel{5};


void SiegeLog(int32_t site, const std::string& line) {
    if (IsRandomLogEnabled()) LogLine(LOG_RANDOM, "siegebattle", site) << line;
}

CCountry* SiegeCountryOf(const CCountryTag& tag) {
    if (!tag.IsValid() || !HasCountryDatabase()) return nullptr;
    return GetCountry(tag);
}

CFixedPoint SiegeInfantryShock(const CCountry* country) {
    return country ? country->GetTechnology().GetShock(UNIT_INFANTRY) : CFixedPoint(0);
}

CFixedPoint SiegeLandMorale(const CCountry* country) { return country ? country->GetLandMorale() : CFixedPoint(0); }

// 1 + the controller's defensiveness + the province's own.
CFixedPoint SiegeDefenceFactor(const CProvince& province, const CCountry* controller) {
    CFixedPoint factor(1000);
    if (controller) factor += controller->GetTotalModifier().GetValue(MODIFIER_DEFENSIVENESS);
    factor += province.GetModifiers().GetValue(MODIFIER_LOCAL_DEFENSIVENESS);
    return factor;
}

CFixedPoint SiegeDefine(size_t index) { return GetDefines()->GetMilitaryValue(index); }

int32_t SiegeLeaderSkill(const CLeader* leader) { return leader ? leader->GetSiege() : 0; }

}  // namespace

int32_t CSiegeCombat::GetGarrisonMen() const { return m_location ? m_location->GetGarrison().GetRaw() / 1000 : 0; }

void CSiegeCombat::SetAssault(bool assault) {
    if (assault && !m_assault) CountGameRun(EGameRunCount::Assaults);
    m_assault = assault;
    m_day = -1;
    for (CUnit* unit : GetAttacker().GetUnits().GetUnits()) {
        if (assault)
            unit->PlayFire();
        else
            unit->PlayIdle();
    }
}

void CSiegeCombat::RecoverGarrisonMorale() {
    const CFixedPoint most = SiegeLandMorale(m_location ? m_location->GetControllerCountry() : nullptr);
    m_morale = std::min(m_morale + FixedDividedBy(most, CFixedPoint(3000)), most);
}

bool CSiegeCombat::DailyUpdate() {
    UpdateWarDates();
    ++m_total;
    m_duration = kSiegeDuration;
    if (!m_location) return true;
    CProvince& province = *m_location;

    // A battle under the walls calls the storm off; the siege waits for it.
    if (province.HasCombat()) {
        if (m_assault) SetAssault(false);
        return false;
    }

    // A copy: leaving changes the side's list.
    const std::vector<CUnit*> units = GetAttacker().GetUnits().GetUnits();
    for (CUnit* unit : units)
        if (!unit->CanSiege()) RemoveUnit(*unit, false);
    const std::vector<CCountryTag>& besiegers = GetAttacker().GetCountries();
    if (besiegers.empty() || !IsAtWarWith(besiegers.front(), province.GetControllerTag())) return true;

    std::string status;
    const bool byAssault = m_assault;
    const bool won = m_assault ? SiegeAssaultDay() : SiegeNormalDay(status);

    if (!status.empty()) {
        m_status = status;
        if (CGraphicalMap* map = GetGraphicalMap())
            map->ShowProvinceText(province, "siegeinfo",
                                  FormatText(GetText(MakeSourceLocation("siegebattle", 1), m_status),
                                             GetSettings().GetTextVariantKey()),
                                  2.0f);
    }
    if (!won) return false;
    SettleWonSiege(byAssault);
    return true;
}

bool CSiegeCombat::SiegeNormalDay(std::string& status) {
    CProvince& province = *m_location;
    CCombatant& attacker = GetAttacker();
    const CFixedPoint garrison = province.GetGarrison();
    // Too few to close the ring: the siege stands still.
    if (attacker.GetUnits().GetTotalStrength() < FixedDividedBy(garrison, CFixedPoint(1000000))) return false;

    const CCountry* controller = province.GetControllerCountry();
    ++m_day;
    const int32_t daysPerRoll =
        FixedMultiply(FixedFromInt(kSiegeRollDays), SiegeDefenceFactor(province, controller)).GetRaw() / 1000;
    if (m_day < daysPerRoll) return false;

    m_day = 0;
    RecoverGarrisonMorale();
    if (IsRandomLogEnabled())
        SiegeLog(2, "Land morale " + FixedPointToString(SiegeLandMorale(controller)));

    const int32_t fort = province.GetFortLevel();
    int32_t roll = SiegeLeaderSkill(attacker.GetLeader()) - SiegeLeaderSkill(GetDefender().GetLeader()) - fort;
    const CFixedPoint artillery = attacker.GetUnits().GetTotal(UNIT_ARTILLERY);
    // Guns against a fort that is gone count as a great battery.
    const CFixedPoint perLevel = fort != 0 ? FixedDividedBy(artillery, FixedFromInt(fort)) : CFixedPoint(5000);
    if (perLevel > CFixedPoint(4000))
        roll += 3;
    else if (perLevel > CFixedPoint(2000))
        roll += 2;
    else if (perLevel > CFixedPoint(0))
        roll += 1;
    if (province.IsOwnedPort() && !province.IsBlockaded()) roll -= 1;
    roll += m_result;
    roll += GetRandom(kSiegeRollCaller) % 10 + 1;
    if (GetGarrisonMen() < kSiegeLeastHeldGarrison) roll = kSiegeSurrenderRoll;

    const CFixedPoint men = FixedFromInt(GetGarrisonMen());
    CFixedPoint loss(0);
    bool won = false;
    if (roll >= 14) {
        status = "SURRENDER";
        GetDefender().Retreat();
        won = true;
    } else if (roll == 13) {
        status = "DEF_DESERT";
        loss = FixedMultiply(men, CFixedPoint(100));
        SiegeLog(3, "Desert");
    } else if (roll >= 11) {
        status = "BREACH";
        ++m_breach;
        m_result += 2;
        SiegeLog(4, "breach");
    } else if (roll >= 8) {
        status = "WATER_SHORTAGE";
        m_result += 3;
        loss = FixedMultiply(men, CFixedPoint(30));
        SiegeLog(5, "Water");
    } else if (roll >= 5) {
        status = "FOOD_SHORTAGE";
        m_result += 1;
        loss = FixedMultiply(men, CFixedPoint(10));
        SiegeLog(6, "Food");
    } else {
        status = "STATUS_QUO";
    }
    province.SetGarrison(province.GetGarrison() - loss);
    m_result = std::min(m_result, kSiegeMostRolledResult);
    return won;
}

bool CSiegeCombat::SiegeAssaultDay() {
    CProvince& province = *m_location;
    CCombatant& attacker = GetAttacker();
    CCombatant& fortress = GetDefender();
    if (m_day == -1 || m_day >= kSiegeAssaultDiceDays) {
        // Once a date: an assault called off and ordered again the same day
        // keeps the day's dice.
        const CKT7Date& today = GetCurrentGameDate();
        if (!(m_diceDate == today)) {
            attacker.RollDice();
            fortress.RollDice();
            m_diceDate = today;
        }
        m_day = 0;
    }
    ++m_day;

    const CCountry* controller = province.GetControllerCountry();
    const CCountry* besieger = SiegeCountryOf(attacker.GetCountries().front());
    const int32_t bonus = IsBreached() ? 0 : SiegeDefine(kSiegeUnbreachedBonusDefine).GetRaw() / 1000;
    const CFixedPoint infantry = attacker.GetUnits().GetTotal(UNIT_INFANTRY);
    CFixedPoint fa = CombatCasualtyFactor(attacker.GetDice());

    // Compared in men, wide enough for any army.
    const int64_t infantryMen = int64_t{infantry.GetRaw()} * 1000;
    const int64_t garrisonMen = int64_t{GetGarrisonMen()} * 1000;
    if (infantryMen > garrisonMen) m_morale -= fa;
    if (IsRandomLogEnabled()) {
        SiegeLog(7, "Total troops in " + province.GetName() + " " + FixedPointToString(infantry));
        SiegeLog(8, "Attacker damage " + FixedPointToString(fa));
        SiegeLog(9, "Morale " + FixedPointToString(m_morale));
    }

    fa = FixedMultiply(FixedMultiply(fa, SiegeDefine(kSiegeAssaultAttackDefine)), SiegeInfantryShock(besieger));
    const CFixedPoint garrisonLoss = FixedMultiply(FixedMultiply(infantry, CFixedPoint(1000000)), fa);

    const CFixedPoint g0 = CombatCasualtyFactor(bonus + fortress.GetDice());
    CFixedPoint g = FixedMultiply(g0, SiegeInfantryShock(controller));
    g = FixedMultiply(g, SiegeDefine(kSiegeGarrisonDefenceDefine));
    g = FixedMultiply(g, SiegeDefenceFactor(province, controller));
    const CFixedPoint defenceDamage = FixedMultiply(FixedFromInt(GetGarrisonMen()), g);

    // Only the foot climbs the walls: the horse and the guns neither take
    // nor give the storm's damage.
    if (infantry > CFixedPoint(0)) {
        const CFixedPoint per = FixedDividedBy(defenceDamage, infantry);
        SiegeLog(10, "Even losses!");
        for (CUnit* unit : attacker.GetUnits().GetUnits())
            for (CSubUnit* subUnit : unit->GetSubUnits()) {
                if (subUnit->GetType()->GetCategory() != UNIT_INFANTRY) continue;
                const CFixedPoint size = subUnit->GetSizeModifier();
                const CFixedPoint loss = size > CFixedPoint(0) ? FixedDividedBy(per, size) : CFixedPoint(0);
                const CFixedPoint strength = std::clamp(subUnit->GetStrength() - loss, CFixedPoint(0), CFixedPoint(1000));
                if (IsRandomLogEnabled()) {
                    SiegeLog(11, "vLoss " + FixedPointToString(loss));
                    SiegeLog(12, "vActual " + FixedPointToString(strength));
                    SiegeLog(13, "pSub->GetSizeModifier() " + FixedPointToString(size));
                }
                subUnit->SetStrength(strength);
                subUnit->SetMorale(std::max(subUnit->GetMorale() - g0, CFixedPoint(0)));
                attacker.SetLosses(attacker.GetLosses() + per);
            }
    }
    province.SetGarrison(province.GetGarrison() - garrisonLoss);

    if (m_morale <= CFixedPoint(0) || GetGarrisonMen() <= 0) {
        SiegeLog(14, "Assault stopped");
        SetAssault(false);
        return true;
    }
    if (attacker.IsBeaten()) {
        SetAssault(false);
        RecoverGarrisonMorale();
    } else if (attacker.GetUnits().GetTotal(UNIT_INFANTRY) < CFixedPoint(1)) {
        SiegeLog(15, "Assault stopped2");
        SetAssault(false);
        RecoverGarrisonMorale();
    }
    return false;
}

void CSiegeCombat::SettleWonSiege(bool byAssault) {
    CProvince& province = *m_location;
    // Copies: the province's new holder and the on-action's events may
    // change the side.
    const std::vector<CCountryTag> besiegers = GetAttacker().GetCountries();
    const CCountryTag taker = besiegers.front();
    const CCountryTag ownerBefore = province.GetOwnerTag();
    province.OnTakenBy(taker);

    const CCountryTag controller = province.GetControllerTag();
    const CCountryTag owner = province.GetOwnerTag();
    if (!(owner == controller))
        if (CCountry* country = SiegeCountryOf(controller))
            country->ChangeArmyTradition(FixedMultiply(kSiegeTraditionPerFortLevel, FixedFromInt(province.GetFortLevel())));
    province.SetGarrison(kSiegeWonGarrison);
    GetCountryDayLog().SiegeWon(province, taker, byAssault);
    CountGameRun(EGameRunCount::SiegesWon);
    // The owner retook its own land: its allies in the siege earn its
    // thanks.
    if (owner.IsValid() && owner == controller && owner == ownerBefore)
        for (const CCountryTag& tag : besiegers) {
            if (tag == owner) continue;
            if (CCountry* ally = SiegeCountryOf(tag)) ally->ChangeRelation(owner, kSiegeRetakenRelation);
        }

    CEventScope scope(GetRandom(kSiegeScopeCaller));
    scope.SetCountry(taker);
    const SOnActionEntry* picked = GetOnActionDatabase().Fire("on_siege_won", scope);
    if (const CCountry* country = SiegeCountryOf(taker))
        GetCountryDayLog().OnActionPicked(*country, "on_siege_won", picked ? picked->eventId : -1);

    OnSiegeEndMessage(byAssault);
}

void CSiegeCombat::OnSiegeEndMessage(bool byAssault) { PostSiegeEndMessage(byAssault); }

CFixedPoint CSiegeCombat::GetAssaultOdds() const {
    if (!m_location) return CFixedPoint(std::numeric_limits<int32_t>::max());
    const CProvince& province = *m_location;
    const CCombatant& attacker = GetAttacker();
    const CCountry* besieger =
        attacker.GetCountries().empty() ? nullptr : SiegeCountryOf(attacker.GetCountries().front());
    const CCountry* controller = province.GetControllerCountry();

    CFixedPoint morale = attacker.GetUnits().GetAverageMorale();
    if (morale < CFixedPoint(200)) morale = CFixedPoint(0);
    CFixedPoint attack = FixedMultiply(attacker.GetUnits().GetTotal(UNIT_INFANTRY), SiegeDefine(kSiegeAssaultAttackDefine));
    attack = FixedMultiply(attack, SiegeInfantryShock(besieger));
    attack = FixedMultiply(attack, morale);

    CFixedPoint defence = FixedDividedBy(province.GetGarrison(), CFixedPoint(1000000));
    defence = FixedMultiply(defence, SiegeInfantryShock(controller));
    defence = FixedMultiply(defence, SiegeDefine(kSiegeGarrisonDefenceDefine));
    defence = FixedMultiply(defence, SiegeDefenceFactor(province, controller));
    defence = FixedMultiply(defence, m_morale);

    // No garrison, no morale or no shock: nothing stands against a storm.
    constexpr int64_t kMost = std::numeric_limits<int32_t>::max();
    if (defence <= CFixedPoint(0)) return CFixedPoint(static_cast<int32_t>(kMost));
    const int64_t odds = int64_t{attack.GetRaw()} * 1000 / defence.GetRaw();
    return CFixedPoint(static_cast<int32_t>(std::clamp<int64_t>(odds, -kMost, kMost)));
}
