// A province's day and month: patrols, settlers, constructions and ending
// occupations every day; winter, discovery, garrisons, population and
// colonies, nationalism, blockade payments and revolt risk every month; and
// what happens when an army takes the province.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/Ledger.h"
#include "country/MessageHandler.h"
#include "data/Keywords.h"
#include "history/HistoryDatabase.h"
#include "map/CenterOfTrade.h"
#include "map/Construction.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Port.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "map/TradeManagement.h"
#include "military/Unit.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/ModifierDefinitions.h"
#include "rules/ProvinceModifier.h"
#include "rules/StaticModifiers.h"

namespace {

// An owned province never holds fewer than ten people.
constexpr int32_t kDailyLeastSettlers = 10000;
// Revolt risk lost each month: a twelfth of 1.000 (83 thousandths).
constexpr int32_t kDailyRevoltRiskDecayPerYear = 1000;
// Natives count a hundred people each.
constexpr int64_t kDailyPeoplePerNative = 100;
// A blockade takes three quarters of the trade value, a twelfth of it a month.
constexpr int32_t kDailyBlockadeShare = 750;

int32_t DailyClampRaw(int64_t raw) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(raw, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// a x 1000 / 12000: the month's share of a yearly amount.
CFixedPoint DailyMonthlyShare(int64_t yearly) {
    return FixedDividedBy(CFixedPoint(DailyClampRaw(yearly)), CFixedPoint(12000));
}

CCountry* DailyCountryOf(const CCountryTag& tag) { return tag.IsValid() ? GetCountry(tag) : nullptr; }

// The owner's text parameters, the province and the marshal as messenger.
void PostDailyColonyMessage(const char* type, CProvince& province) {
    MessageParameterList parameters;
    AppendTradeTextParameters(parameters);
    parameters.Append({"PROVINCE", province.GetName()});
    parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_MARS")});
    ShowMessage(CMessage(FindMessageType(type), parameters, province.GetOwnerTag(), &province, CCountryTag()));
}

bool DailyIsPlayer(const CCountryTag& tag) { return tag.IsValid() && tag.GetIndex() == GetPlayerCountryIndex(); }

// The first change of the history (nested entries included) that the test
// picks out, or null.
template <class TChange>
const TChange* FirstDailyHistoryChange(const CProvinceHistoryEntry& entry) {
    for (const auto& child : entry.GetChildren()) {
        if (const auto* change = dynamic_cast<const TChange*>(child.get())) return change;
        if (const TChange* nested = FirstDailyHistoryChange<TChange>(*child)) return nested;
    }
    return nullptr;
}

}  // namespace

// --- the day -----------------------------------------------------------------------

CProvince::SDayTerms CProvince::GetDayTerms() {
    SDayTerms terms;
    terms.today = GetCurrentGameDate();
    terms.historyAdvisors = GetGameplayOption(GAMEPLAY_ADVISOR) == 1;
    terms.scorchedMonths = GetDefines()->GetMilitaryValue(35).GetRaw() / 1000;
    return terms;
}

void CProvince::DailyUpdate() { DailyUpdate(GetDayTerms()); }

void CProvince::DailyUpdate(const SDayTerms& terms) {
    const CKT7Date& today = terms.today;
    // The patrol count first: it is 0 in nearly every province, and the
    // template need not be read then.
    if (m_patrol > 0 && !IsLand() && m_units.IsEmpty()) --m_patrol;

    if (terms.historyAdvisors)
        if (CProvinceHistory* history = GetHistoryDatabase().GetProvinceHistory(m_id))
            history->ApplyOnDate(today, KW_PROVINCE, KW_ADVISOR);

    if (HasOwner() && m_citySize.GetRaw() <= kDailyLeastSettlers)
        SetCitySize(CFixedPoint(kDailyLeastSettlers), false, false);

    // A province without constructions (unlocked, nothing waiting to be
    // deleted) has nothing to walk.
    if (!m_constructions.IsEmpty() || !m_retiredConstructions.empty() || m_constructions.IsLocked())
        UpdateConstructions(today);

    // Peace ends an occupation: the owner takes control back the next day.
    if (m_controller.GetIndex() != m_owner.GetIndex() && !IsAtWarWith(m_owner, m_controller))
        SetController(m_owner, today, true);
    if (!HasOwner() && m_citySize.GetRaw() < kColonySize && m_controller.IsValid())
        SetController(CCountryTag(), today, false);

    UpdateLooted(today);
    UpdateScorchedEarth(today, terms.scorchedMonths);
    // A timed modifier ends on its day, not at the next rebuild: a save then
    // never holds one past its end, which a loaded game would drop at once.
    if (!m_timedModifiers.empty() && HasEndedTimedModifier()) UpdateModifiers();
}

void CProvince::SetScorchedEarth() {
    m_scorchedDate = GetCurrentGameDate();
    UpdateScorchedEarth();
}

void CProvince::UpdateScorchedEarth() {
    UpdateScorchedEarth(GetCurrentGameDate(), GetDefines()->GetMilitaryValue(35).GetRaw() / 1000);
}

void CProvince::UpdateScorchedEarth(const CKT7Date& today, int32_t months) {
    if (ScorchedLongAgo(m_scorchedDate, today, months)) {
        m_scorched = false;
        return;
    }
    CKT7Date limit = today;
    limit.AddMonths(-months);
    m_scorched = m_scorchedDate > limit;
}

bool CProvince::ScorchedLongAgo(const CKT7Date& scorched, const CKT7Date& today, int32_t months) {
    // Going back m months from a date of a year after 0 lands on the same
    // day of the month m months earlier (the month step keeps the day and
    // the time of day; a step it refuses leaves the date), at most 31 x m
    // days back. Nearer dates, long spans and early years take the month
    // step itself.
    constexpr int32_t kMostMonths = 1200;
    if (months < 0 || months > kMostMonths) return false;
    const uint64_t day = static_cast<uint64_t>(CGregorianDate::kMicrosecondsPerDay);
    const uint64_t earliestToday =
        CGregorianDate::kBias + static_cast<uint64_t>(months / 12 + 2) * 365 * day;
    if (today.GetTimeCount() < earliestToday) return false;
    const uint64_t span = static_cast<uint64_t>(months) * 31 * day;
    return scorched.GetTimeCount() <= today.GetTimeCount() - span;
}

// --- the month ---------------------------------------------------------------------

void CProvince::MonthlyUpdate() {
    const CKT7Date today = GetCurrentGameDate();
    UpdateWinter();
    UpdateModifiers();

    DiscoverFromCity();
    SpreadDiscovery(false);

    // Garrison growth while no siege stands here.
    if (!IsUnderSiege()) {
        const int64_t perLevel = GetDefines()->GetMilitaryValue(0).GetRaw();
        const int32_t level = GetFortLevel();
        CFixedPoint growth(0);
        if (!m_controller.IsRebels()) {
            const int64_t rate = m_modifier->GetValue(MODIFIER_GARRISON_GROWTH).GetRaw();
            growth = FixedTimesFloat(CFixedPoint(DailyClampRaw(rate * perLevel / 1000)), static_cast<float>(level));
        } else {
            // Rebels hold a province with the land's own growth.
            const CStaticModifier* land = GetStaticModifierDatabase()->GetFixed(STATIC_LAND_PROVINCE);
            const int64_t rate = land ? land->GetValue(MODIFIER_GARRISON_GROWTH).GetRaw() : 0;
            const int64_t full = perLevel * level;
            growth = CFixedPoint(DailyClampRaw(rate * DailyClampRaw(full) / 1000));
        }
        SetGarrison(m_garrison + growth);
    }

    if (m_citySize.GetRaw() > 0) UpdatePopulation(today);

    if (m_blockaded) PayBlockaders();

    const CFixedPoint decay = FixedDividedBy(CFixedPoint(kDailyRevoltRiskDecayPerYear), CFixedPoint(12000));
    SetRevoltRisk(std::max(m_revoltRisk - decay, CFixedPoint(0)), false);
}

void CProvince::UpdatePopulation(const CKT7Date& today) {
    const bool wasCity = IsCity();
    const int64_t size = m_citySize.GetRaw();
    int64_t yearly = 0;
    if (IsColony()) {
        const CCountry* owner = GetOwnerCountry();
        const int64_t global = owner ? owner->GetTotalModifier().GetValue(MODIFIER_GLOBAL_COLONIAL_GROWTH).GetRaw() : 0;
        const int64_t maintenance = owner ? owner->GetColonialMaintenance().GetRaw() : 0;
        yearly = static_cast<int64_t>(GetDefines()->GetCountryValue(12).GetRaw()) +
                 (m_modifier->GetValue(MODIFIER_LOCAL_COLONIAL_GROWTH).GetRaw() + global) * 100 -
                 (1000 - maintenance) * 100;
    } else {
        // A tenth of the people times the growth rate.
        const int64_t rate = static_cast<int64_t>(m_modifier->GetValue(MODIFIER_POPULATION_GROWTH).GetRaw()) +
                             GetDefines()->GetCountryValue(11).GetRaw();
        yearly = size * 100 / 1000 * rate / 1000;
    }
    SetCitySize(CFixedPoint(DailyClampRaw(size + DailyMonthlyShare(yearly).GetRaw())), false, false);
    // A city never shrinks back into a colony.
    if (wasCity && !IsCity()) SetCitySize(CFixedPoint(kCitySize), false, false);

    if (today.GetDayOfYear() == 0 && today.GetYear() % 10 == 0) SetCitySize(m_citySize, true, false);

    // A colony that dies out is abandoned.
    if (m_citySize.GetRaw() < kColonySize && HasOwner()) {
        SetOwner(CCountryTag(), today, true, false);
        SetController(CCountryTag(), today, true);
        UpdateTradeOfProvince(*this);
    }
    if (!HasOwner()) {
        // Recorded only when the size changes: an ownerless city held at
        // 1,000 people would otherwise add a history line every month.
        const CFixedPoint before = m_citySize;
        SetCitySize(CFixedPoint(0), false, true);
        if (before.GetRaw() > 1000 && m_citySize != before) SetCitySize(m_citySize, true, true);
    }

    if (IsCity() && m_nativeSize.GetRaw() > 0) {
        const int64_t absorbed = static_cast<int64_t>(m_citySize.GetRaw()) + m_nativeSize.GetRaw() * kDailyPeoplePerNative;
        SetCitySize(CFixedPoint(DailyClampRaw(absorbed)), false, false);
        SetNativeSize(CFixedPoint(0), true);
    }

    if (m_nationalism > 0 && today.GetMonth() == 0 && HasOwner()) {
        CKT7Date heldUntil = GetOwnerChangeDate(*m_history, m_owner);
        heldUntil.AddDays(static_cast<int64_t>(GetDefines()->GetCountryValue(13).GetRaw() / 1000) * 365);
        if (heldUntil < today) AddNationalism(-1);
    }

    if (!wasCity && IsCity()) {
        if (CCountry* owner = GetOwnerCountry()) owner->UpdateProvinceTotals();
        if (DailyIsPlayer(m_owner)) PostDailyColonyMessage("COLONYCITYUS", *this);
    }
}

void CProvince::PayBlockaders() {
    const CFixedPoint monthly = DailyMonthlyShare(
        static_cast<int64_t>(GetTradeValue().GetRaw()) * kDailyBlockadeShare / 1000);
    const CProvince* sea = m_port ? ProvinceAt(m_port->GetSeaProvince()) : nullptr;
    if (!sea) return;
    std::vector<CUnit*> fleets;
    int64_t ships = 0;
    for (CUnit* unit : sea->GetUnits().GetUnits()) {
        if (!unit->CanBlockade(*this)) continue;
        fleets.push_back(unit);
        ships += static_cast<int64_t>(unit->GetShipCount()) * 1000;
    }
    // With no ships left the flag may still stand: nobody is paid.
    if (ships <= 0) return;
    const int64_t perShip = static_cast<int64_t>(monthly.GetRaw()) * 1000 / ships;
    for (CUnit* fleet : fleets) {
        // Pirates' backers come with the pirates: the fleet's own country is paid.
        CCountry* receiver = DailyCountryOf(fleet->GetOwner());
        if (!receiver) continue;
        const int64_t share = static_cast<int64_t>(fleet->GetShipCount()) * 1000 * perShip / 1000;
        const int64_t efficiency =
            1000 + static_cast<int64_t>(receiver->GetTotalModifier().GetValue(MODIFIER_BLOCKADE_EFFICIENCY).GetRaw());
        const CFixedPoint earned(DailyClampRaw(share * efficiency / 1000));
        receiver->AddIncome(INCOME_SALE_OF_WAR, earned);
    }
    // The war's action date and the rising payment text come with wars and
    // the map's floating texts.
}

// --- taken by an army -----------------------------------------------------------------

void CProvince::OnTakenBy(const CCountryTag& tag) {
    const CKT7Date today = GetCurrentGameDate();
    const CCountryTag oldController = m_controller;
    if (!tag.IsNatives()) {
        // An overlord at war with the controller takes what its subjects take.
        CCountryTag taker = tag;
        const int32_t countries = GetCountryDatabase()->GetCount();
        for (int32_t step = 0; step < countries; ++step) {
            const CCountry* country = DailyCountryOf(taker);
            if (!country || !country->IsSubject() || !IsAtWarWith(country->GetOverlord(), m_controller)) break;
            taker = country->GetOverlord();
        }
        CCountryTag next = m_controller;
        if (IsAtWarWith(m_controller, tag)) next = IsAtWarWith(m_owner, tag) ? taker : m_owner;
        if (next.GetIndex() != m_controller.GetIndex()) SetController(next, today, true);
    } else {
        TakenByNatives(today);
    }

    if (m_controller.GetIndex() != oldController.GetIndex()) {
        DestroyConstructions();
        if (CCountry* old = DailyCountryOf(oldController)) old->UpdateProvinceTotals();
        if (CCountry* now = DailyCountryOf(m_controller)) now->UpdateProvinceTotals();
        RebuildOwnerAreas();
        UpdateModifiers();
    }
}

void CProvince::TakenByNatives(const CKT7Date& today) {
    int64_t strength = 0;
    std::vector<CUnit*> natives;
    for (CUnit* unit : m_units.GetUnits())
        if (unit->GetOwner().IsNatives()) natives.push_back(unit);
    for (CUnit* unit : natives) {
        strength += unit->GetTotalStrength().GetRaw();
        // The natives taking the land may be the army whose day runs now.
        DeleteUnitAfterTheDay(*unit);
    }
    const int64_t size = static_cast<int64_t>(m_citySize.GetRaw()) - strength * kDailyPeoplePerNative;
    SetCitySize(CFixedPoint(DailyClampRaw(size)), false, false);
    if (DailyIsPlayer(m_owner)) PostDailyColonyMessage("COLONYDAMAGED", *this);
    if (m_citySize.GetRaw() >= kColonySize || !HasOwner()) return;

    // The colony is destroyed: its ships go with it, and the land returns to
    // the people history first names.
    SetOwner(CCountryTag(), today, true, false);
    SetController(CCountryTag(), today, true);
    UpdateTradeOfProvince(*this);
    std::vector<CUnit*> navies;
    for (CUnit* unit : m_units.GetUnits())
        if (unit->IsNavy()) navies.push_back(unit);
    for (CUnit* unit : navies) DeleteUnitAfterTheDay(*unit);
    if (const auto* culture = FirstDailyHistoryChange<CProvinceCultureChange>(*m_history))
        SetCulture(culture->GetCulture(), true);
    if (const auto* religion = FirstDailyHistoryChange<CProvinceReligionChange>(*m_history))
        SetReligion(religion->GetReligion(), true);
}
