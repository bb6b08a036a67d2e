// The country's monthly and yearly work and its money: every movement of
// money goes through AddIncome and AddExpense into the ledger; the monthly
// pass collects the month's income and expenses in a fixed order, grows and
// decays the country's values and pays the month's money out through the
// budget sliders.
#include <algorithm>
#include <array>
#include <utility>

#include "ai/AIStrategy.h"
#include "country/Advisor.h"
#include "country/Country.h"
#include "country/CountryProvinces.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/CountryEconomy.h"
#include "country/CountryRecords.h"
#include "country/CountrySession.h"
#include "country/DistributionSetting.h"
#include "country/EnvoyPool.h"
#include "country/GameRelations.h"
#include "country/Ledger.h"
#include "country/Loan.h"
#include "country/Relation.h"
#include "country/RelationDriftSum.h"
#include "data/Random.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Defines.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/Technology.h"
#include "rules/UnitType.h"
#include "rules/TechnologyStatus.h"
#include "rules/TradeGoods.h"
#include "session/Session.h"
#include "system/Sound.h"
#include "map/RebelManager.h"

namespace {

// A yearly value paid as a monthly share.
CFixedPoint MonthlyShareOf(CFixedPoint yearly) { return FixedDividedBy(yearly, CFixedPoint(12000)); }

void PlayMoneySound(const CCountry& country, const char* name) {
    if (country.GetTag().GetIndex() != GetPlayerCountryIndex()) return;
    const int32_t sound = FindSound(name, true);
    if (!GetSound()->IsPlaying(sound)) GetSound()->PlaySound(sound);
}

// The most bank loans a country may hold and still take another.
constexpr int32_t kMonthlyMaxBankLoans = 4;

}  // namespace

// --- money -------------------------------------------------------------------------

void CCountry::AddIncome(int32_t category, CFixedPoint amount) {
    const bool atOnce = (category >= INCOME_LOANS && category <= INCOME_SALE_OF_WAR) || category > INCOME_HARBOUR_FEES;
    if (atOnce)
        m_treasury += amount;
    else
        m_currentIncome += amount;
    m_ledger->AddIncome(category, amount);
    PlayMoneySound(*this, "moneyin");
}

void CCountry::AddExpense(int32_t category, CFixedPoint amount) {
    m_ledger->AddExpense(category, amount);
    m_treasury -= amount;
    PlayMoneySound(*this, "moneyout");
}

CFixedPoint CCountry::GetYearlyTaxIncome() const {
    CFixedPoint sum;
    for (int32_t id : GetControlledProvinces()) {
        const CProvince* p = GetMap() ? GetProvince(id) : nullptr;
        if (p && p->GetOwnerTag() == m_tag) sum += p->GetTaxIncome();
    }
    return sum;
}

CFixedPoint CCountry::GetDirectTaxIncome() const {
    CFixedPoint sum;
    for (int32_t id : GetControlledProvinces()) {
        const CProvince* p = GetMap() ? GetProvince(id) : nullptr;
        if (p && p->GetOwnerTag() == m_tag)
            sum += FixedMultiply(p->GetTaxIncome(), p->GetModifiers().GetValue(MODIFIER_DIRECT_TAX_PERCENTAGE));
    }
    return sum;
}

void CCountry::CollectProvinceIncome() {
    const std::vector<int32_t> controlled = GetControlledProvinces();
    for (int32_t id : controlled) {
        const CProvince* p = GetMap() ? GetProvince(id) : nullptr;
        if (!p) continue;
        const bool gold = p->GetTradeGoods() && p->GetTradeGoods()->IsGoldType();
        const bool overseas = p->IsOverseas(m_tag);
        AddIncome(gold ? INCOME_GOLD : INCOME_PRODUCTION,
                  overseas ? CFixedPoint(0) : MonthlyShareOf(p->GetProductionIncome()));
        if (overseas) AddIncome(gold ? INCOME_GOLD : INCOME_TARIFFS, MonthlyShareOf(p->GetTariffIncome()));
        AddIncome(INCOME_MANUFACTORIES, MonthlyShareOf(p->GetManufactoryIncome()));
    }
}

CFixedPoint CCountry::GetLandUpkeep() const {
    // The regiments' strength by category, a mercenary's counted at the
    // mercenary factor; each category at its unit cost, a month's share of
    // the yearly rate.
    std::array<int64_t, UNIT_ARTILLERY + 1> strength{};
    const int64_t mercenaryFactor = GetDefines()->GetMilitaryValue(27).GetRaw();
    for (const auto& unit : m_units) {
        if (!unit->IsArmy()) continue;
        for (const CSubUnit* regiment : unit->GetSubUnits()) {
            const int32_t category = regiment->GetType()->GetCategory();
            if (category < UNIT_INFANTRY || category > UNIT_ARTILLERY) continue;
            const int64_t w = regiment->GetStrength().GetRaw();
            strength[static_cast<size_t>(category)] += regiment->IsMercenary() ? w * mercenaryFactor / 1000 : w;
        }
    }
    const CFixedPoint k = FixedDividedBy(GetDefines()->GetEconomyValue(11), CFixedPoint(12000));
    int64_t upkeep = 0;
    for (int32_t category = UNIT_INFANTRY; category <= UNIT_ARTILLERY; ++category) {
        const CFixedPoint sum(static_cast<int32_t>(std::clamp<int64_t>(strength[static_cast<size_t>(category)],
                                                                        INT32_MIN, INT32_MAX)));
        upkeep += FixedMultiply(FixedMultiply(GetUnitCost(category, false), sum), k).GetRaw();
    }
    return CFixedPoint(static_cast<int32_t>(std::clamp<int64_t>(upkeep, INT32_MIN, INT32_MAX)));
}

CFixedPoint CCountry::GetNavalUpkeep() const {
    // The ships by category at their unit cost, a month's share of the
    // yearly rate; mercenaries cost no more at sea.
    std::array<int32_t, UNIT_CATEGORY_COUNT> ships{};
    for (const auto& unit : m_units) {
        if (!unit->IsNavy()) continue;
        for (const CSubUnit* ship : unit->GetSubUnits()) {
            const int32_t category = ship->GetType()->GetCategory();
            if (category >= UNIT_BIG_SHIP && category <= UNIT_TRANSPORT) ++ships[static_cast<size_t>(category)];
        }
    }
    const CFixedPoint k = FixedDividedBy(GetDefines()->GetEconomyValue(12), CFixedPoint(12000));
    int64_t upkeep = 0;
    for (int32_t category = UNIT_BIG_SHIP; category <= UNIT_TRANSPORT; ++category)
        upkeep += FixedMultiply(FixedMultiply(GetUnitCost(category, false), FixedFromInt(ships[static_cast<size_t>(category)])), k)
                      .GetRaw();
    return CFixedPoint(static_cast<int32_t>(std::clamp<int64_t>(upkeep, INT32_MIN, INT32_MAX)));
}

CFixedPoint CCountry::GetLandForceLimitExcess() const {
    const CFixedPoint limit = GetLandForceLimit();
    CFixedPoint excess = FixedFromInt(CountLandRegiments()) - limit;
    if (limit > CFixedPoint(0)) excess = FixedDividedBy(excess, limit);
    return std::max(excess, CFixedPoint(0));
}

CFixedPoint CCountry::GetNavalForceLimitExcess() const {
    const CFixedPoint limit = GetNavalForceLimit();
    CFixedPoint excess = FixedFromInt(CountWarships() + CountTransports()) - limit;
    if (limit > CFixedPoint(0)) excess = FixedDividedBy(excess, limit);
    return std::max(excess, CFixedPoint(0));
}

namespace {

CFixedPoint MaintenanceCostOf(CFixedPoint upkeep, CFixedPoint excess, CFixedPoint slider) {
    const CFixedPoint cost = upkeep + FixedMultiply(upkeep, excess);
    return FixedMultiply(cost, FixedDividedBy(slider, CFixedPoint(2000)) + CFixedPoint(500));
}

}  // namespace

CFixedPoint CCountry::GetLandMaintenanceCost(CFixedPoint slider) const {
    return MaintenanceCostOf(GetLandUpkeep(), GetLandForceLimitExcess(), slider);
}

CFixedPoint CCountry::GetNavalMaintenanceCost(CFixedPoint slider) const {
    return MaintenanceCostOf(GetNavalUpkeep(), GetNavalForceLimitExcess(), slider);
}

CFixedPoint CCountry::GetTreasuryInflation() const {
    if (GetGameplayOption(GAMEPLAY_INFLATION) != 0) return CFixedPoint(0);
    return GetTreasuryShare();
}

CFixedPoint CCountry::GetMonthlyManpowerGrowth() const {
    CFixedPoint sum;
    for (int32_t id : GetControlledProvinces()) {
        const CProvince* p = GetMap() ? GetProvince(id) : nullptr;
        if (p && p->GetOwnerTag() == m_tag) sum += p->GetManpower();
    }
    return MonthlyShareOf(sum + m_totalModifier.GetValue(MODIFIER_GLOBAL_MANPOWER));
}

bool CCountry::CanTakeBankLoan() const { return GetNumOfBankLoans() <= kMonthlyMaxBankLoans; }

// The authority's own posts of the month (a loan, a bankruptcy) go through
// PostCountryWorkCommand: during a tick they wait in the game's outbox until
// the tick's opponents are done, so that the order of commands never depends
// on how turns fell into frames.
void CCountry::RequestBankLoan() {
    if (GetSession()) PostCountryWorkCommand(std::make_unique<CTakeBankLoanCommand>(m_tag));
}

namespace {

// A country's status towards the country of the index; null outside its
// list. GetDiplomacyStatus's test, read in place: the monthly pass walks
// every pair of countries twice and changes each pair's relation.
CDiplomacyStatus* StatusAt(const std::vector<CDiplomacyStatus*>& statuses, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < statuses.size() ? statuses[static_cast<size_t>(index)]
                                                                        : nullptr;
}

// Brings every country's record towards the country of the index into the
// cache; the records stay as they are. Their values are summed into a
// volatile so that the loads are made.
void FetchRecordsTowards(const CCountryDatabase& table, int32_t index) {
    const auto at = static_cast<size_t>(index);
    uint32_t sum = 0;
    for (int32_t other = 0; other < table.GetCount(); ++other)
        if (const CCountry* country = table.GetCountryByIndex(other))
            if (const auto& statuses = country->GetDiplomacyStatuses(); at < statuses.size())
                if (const CDiplomacyStatus* status = statuses[at])
                    sum += static_cast<uint32_t>(status->GetValue().GetRaw());
    [[maybe_unused]] volatile uint32_t loaded = sum;
}

// The same for the country's own records towards every other: separate
// objects too, which the month's first walk over them would meet one miss
// at a time.
void FetchRecordsOf(const CCountry& country) {
    uint32_t sum = 0;
    for (const auto& status : country.GetDiplomacyStatuses())
        if (status) sum += static_cast<uint32_t>(status->GetValue().GetRaw());
    [[maybe_unused]] volatile uint32_t loaded = sum;
}

}  // namespace

void CCountry::ChangeRelation(const CCountryTag& tag, CFixedPoint amount) {
    CDiplomacyStatus* mine = tag.IsValid() ? StatusAt(m_statuses, tag.GetIndex()) : nullptr;
    if (!mine) return;
    const CFixedPoint value = mine->GetValue() + amount;
    mine->SetValue(value);
    if (const CCountry* other = ::GetCountry(tag))
        if (CDiplomacyStatus* theirs = StatusAt(other->m_statuses, m_tag.GetIndex())) theirs->SetValue(value);
}

void CCountry::AddCasusBelli(const CCountryTag& tag) {
    if (!tag.IsValid() || tag == m_tag) return;
    auto relation = std::make_unique<CCasusBelli>();
    relation->Init(m_tag, tag, GetCurrentGameDate());
    AddGameRelation(std::move(relation));
}

void CCountry::ExpireFogOfWarExceptions() {
    const CKT7Date& today = GetCurrentGameDate();
    std::erase_if(m_fogOfWar, [&today](const auto& entry) { return entry->GetDate() <= today; });
}

void CCountry::UpdateBlockade() {
    int32_t ports = 0;
    int32_t closed = 0;
    for (int32_t id : GetProvinces()) {
        const CProvince* p = GetMap() ? GetProvince(id) : nullptr;
        if (!p || p->IsOverseas(m_tag) || !p->HasPort()) continue;
        ++ports;
        if (p->IsBlockaded() || p->GetControllerTag() != p->GetOwnerTag()) ++closed;
    }
    m_blockade = ports == 0 ? CFixedPoint(0) : FixedDividedBy(FixedFromInt(closed), FixedFromInt(ports));
}

void CCountry::ApplyStartingInflation() {
    const CKT7Date& today = GetCurrentGameDate();
    const CFixedPoint years = FixedFromInt(today.GetYear() - GetDefines()->GetStartDate().GetYear()) +
                              FixedDividedBy(FixedFromInt(today.GetMonth() - 1), CFixedPoint(12000));
    m_inflation = FixedMultiply(GetDefines()->GetCountryValue(6), years);
    // A start in the defines' first January would give a slightly negative
    // inflation; inflation never starts below 0.
    if (m_inflation < CFixedPoint(0) || GetGameplayOption(GAMEPLAY_INFLATION) == 2) m_inflation = CFixedPoint(0);
}

void CCountry::CollectTaxes() {
    const CFixedPoint tax = MonthlyShareOf(GetYearlyTaxIncome());
    // A vassal books its whole tax and pays half of it to its overlord.
    if (m_vassal && m_overlord.IsValid()) AddExpense(EXPENSE_VASSALS, FixedDividedBy(tax, CFixedPoint(2000)));
    AddIncome(INCOME_TAX, tax);
    for (const CCountryTag& vassalTag : m_economy->totals.vassals)
        if (const CCountry* vassal = ::GetCountry(vassalTag))
            AddIncome(INCOME_VASSALS, FixedDividedBy(MonthlyShareOf(vassal->GetYearlyTaxIncome()), CFixedPoint(2000)));
}

void CCountry::UpdateInflation() {
    CFixedPoint inflation = MonthlyShareOf(GetTreasuryInflation()) + MonthlyShareOf(GetGoldInflation());
    if (IsComputerControlled(m_tag.GetIndex()) && GetGameplayOption(GAMEPLAY_DIFFICULTY) >= 2)
        inflation = FixedMultiply(inflation, CFixedPoint(330));
    m_inflation += inflation;
    m_inflation -= MonthlyShareOf(GetInflationReduction());
    m_inflation = std::clamp(m_inflation, CFixedPoint(0), CFixedPoint(1000000));
    if (GetGameplayOption(GAMEPLAY_INFLATION) == 2) m_inflation = CFixedPoint(0);
}

void CCountry::PayLoanInterest() {
    for (const auto& loan : m_loans) {
        // The monthly rate is cut to thousandths before it multiplies: 5 %
        // gives 0.004 a month.
        const CFixedPoint rate = FixedDividedBy(FixedFromInt(loan->GetInterest()), CFixedPoint(1200000));
        const CFixedPoint payment = FixedMultiply(rate, FixedFromInt(loan->GetAmount()));
        AddExpense(EXPENSE_INTEREST, payment);
        if (!loan->IsBankLoan())
            if (CCountry* lender = ::GetCountry(loan->GetLender())) lender->AddIncome(INCOME_LOANS, payment);
    }
}

void CCountry::RemoveAdvisor(CAdvisor* advisor) {
    const auto it = std::find(m_advisors.begin(), m_advisors.end(), advisor);
    if (it == m_advisors.end()) return;
    m_advisors.erase(it);
    RebuildModifiers();
    UpdateMaxManpower();
}

// --- the monthly pass ----------------------------------------------------------------

namespace {

// Full sliders hand their share to the treasury slider (index 0).
void MoveFullSliderShares(const std::vector<std::unique_ptr<CDistributionSetting>>& sliders) {
    for (size_t i = 1; i < sliders.size(); ++i) {
        if (!sliders[i]->IsMaxedOut()) continue;
        sliders[0]->SetShare(sliders[0]->GetShare() + sliders[i]->GetShare());
        sliders[i]->SetShare(CFixedPoint(0));
    }
}

}  // namespace

void CCountry::UpdateMonthly() {
    const CKT7Date today = GetCurrentGameDate();
    const int32_t year = today.GetYear();
    const bool january = today.GetDayOfYear() < 31;
    const bool special = m_tag.IsSpecial();
    const bool ownsLand = !GetProvinces().empty();
    const bool paysOut = ownsLand || m_tag.IsPirates() || m_tag.IsRebels();
    const CCountryDatabase& table = *GetCountryDatabase();
    const int32_t spriteLevel = m_technology->GetSpriteLevel();

    MoveFullSliderShares(m_distribution);
    CFixedPoint walked;
    for (const auto& slider : m_distribution) {
        const CFixedPoint share = std::clamp(slider->GetShare(), CFixedPoint(0), CFixedPoint(1000) - walked);
        slider->SetShare(share);
        walked += share;
    }

    UpdateAcceptedCultures(false);
    ExpireFogOfWarExceptions();

    if (IsComputerControlled(m_tag.GetIndex()) && paysOut) {
        const std::vector<CTechnologyTable*>& tables = GetTechnologyDatabase().GetTables();
        const CFixedPoint share = FixedDividedBy(CFixedPoint(1000), FixedFromInt(static_cast<int32_t>(tables.size())));
        for (const CTechnologyTable* t : tables) {
            const size_t sliderIndex = 2 + static_cast<size_t>(t->GetIndex());
            if (sliderIndex >= m_distribution.size()) continue;
            const CTechnology* next = t->GetTechnology(m_technology->GetLevel(t->GetIndex()) + 1);
            if (!next || next->GetAverageYear() > year) continue;
            CDistributionSetting& slider = *m_distribution[sliderIndex];
            const CFixedPoint amount =
                FixedMultiply(FixedMultiply(m_estimatedMonthlyIncome, m_technologyGroup->GetModifier()), share);
            const CFixedPoint former = slider.GetShare();
            slider.SetShare(CFixedPoint(1000));
            slider.Invest(amount);
            slider.SetShare(former);
        }
    }

    FetchRecordsOf(*this);
    for (int32_t index = 0; index < table.GetCount(); ++index) {
        const CCountry* other = table.GetCountryByIndex(index);
        CDiplomacyStatus* status = StatusAt(m_statuses, index);
        if (!other || !status) continue;
        const CCountryTag& tag = other->GetTag();
        if (january && index != 0 && !tag.IsNone() && !tag.IsSpecial()) {
            if (tag != m_tag && ::IsAtWarWith(m_tag, tag)) {
                status->AddTrust(-1);
            } else if (year % 2 == 0 && year - status->GetLastWar().GetYear() >= 30) {
                status->AddDistrust(-1);
                if (BordersCountry(index) && status->GetTrust() < 5) status->AddTrust(1);
            }
        }
        if (const auto* subsidies = dynamic_cast<const CSubsidies*>(status->GetSubsidies())) {
            if (subsidies->GetFirst() == m_tag)
                AddExpense(EXPENSE_SUBSIDIES, subsidies->GetAmount());
            else
                AddIncome(INCOME_SUBSIDIES, subsidies->GetAmount());
        }
    }

    UpdateTriggeredModifiers();

    // Each unit's month, in list order; what they lose to attrition weighs
    // on war exhaustion, a tenth of it. Units the pass empties are queued
    // for deletion, so the list stands while it is walked.
    int64_t lostToAttrition = 0;
    for (size_t i = 0; i < m_units.size(); ++i) {
        int32_t lost = 0;
        m_units[i]->MonthlyUpdate(lost);
        lostToAttrition += lost;
    }
    const CFixedPoint attritionLosses(static_cast<int32_t>(std::clamp<int64_t>(lostToAttrition, INT32_MIN, INT32_MAX)));
    m_economy->builtIn[BUILTIN_ATTRITION].SetValue(MODIFIER_WAR_EXHAUSTION,
                                                  FixedMultiply(attritionLosses, CFixedPoint(100)));

    RebuildModifiers();
    UpdateMaxManpower();
    UpdateBlockade();

    CollectTaxes();

    CollectProvinceIncome();

    CFixedPoint duties;
    CFixedPoint fees;
    for (int32_t id : GetProvinces()) {
        const CProvince* p = GetMap() ? GetProvince(id) : nullptr;
        if (!p || p->GetOwnerTag() != p->GetControllerTag()) continue;
        duties += p->GetExportDuties();
        // Harbour fees come from the merchants at a centre of trade, which
        // come with the trade management.
    }
    AddIncome(INCOME_EXPORT_DUTIES, MonthlyShareOf(duties));
    AddIncome(INCOME_HARBOUR_FEES, MonthlyShareOf(fees));

    const CFixedPoint growth = std::min(GetMonthlyManpowerGrowth(), m_maxManpower - m_manpower);
    if (growth > CFixedPoint(0)) m_manpower += growth;

    m_prestige = FixedMultiply(m_prestige, CFixedPoint(1000) - MonthlyShareOf(m_totalModifier.GetValue(MODIFIER_PRESTIGE_DECAY)));
    ChangePrestige(MonthlyShareOf(m_totalModifier.GetValue(MODIFIER_PRESTIGE)));
    ChangeBadboy(MonthlyShareOf(m_totalModifier.GetValue(MODIFIER_BADBOY)));
    if (special) {
        m_prestige = m_warExhaustion = CFixedPoint(0);
    } else {
        m_warExhaustion = std::clamp(m_warExhaustion + m_totalModifier.GetValue(MODIFIER_WAR_EXHAUSTION), CFixedPoint(0),
                                     std::max(CFixedPoint(0), m_totalModifier.GetValue(MODIFIER_MAX_WAR_EXHAUSTION)));
    }

    UpdateInflation();
    PayLoanInterest();

    // Advisors: one who leaves this month is removed and his death told; the
    // others draw their pay.
    const std::vector<CAdvisor*> advisors = m_advisors;
    for (CAdvisor* advisor : advisors) {
        if (advisor->CheckDeath(today)) {
            RemoveAdvisor(advisor);
            advisor->AnnounceDeath(m_tag);
        } else {
            AddExpense(EXPENSE_ADVISOR_PAY, advisor->GetCost(m_tag));
        }
    }

    AddExpense(EXPENSE_ARMY_MAINTENANCE, GetLandMaintenanceCost(m_landMaintenance));
    AddExpense(EXPENSE_FLEET_MAINTENANCE, GetNavalMaintenanceCost(m_navalMaintenance));
    AddExpense(EXPENSE_COLONIAL, FixedMultiply(GetColonyUpkeep(), m_colonialMaintenance));
    AddExpense(EXPENSE_MISSIONARY_UPKEEP, FixedMultiply(GetMissionaryUpkeep(), m_missionaryMaintenance));

    m_estimatedMonthlyIncome = std::max(m_currentIncome, CFixedPoint(1));
    if (paysOut) {
        CFixedPoint back;
        for (const auto& slider : m_distribution) back += slider->Invest(m_currentIncome);
        m_treasury += back;
    }
    m_currentIncome = CFixedPoint(0);
    m_ledger->NewMonth();
    // The units take the look of a new technology level once they stand
    // still (their day makes the model afresh).
    if (m_technology->GetSpriteLevel() > spriteLevel)
        for (const auto& unit : m_units) unit->SetModelRefresh(true);

    if (CSession* session = GetSession(); session && session->IsAuthority() && ownsLand) {
        const bool former = IsInSimulation();
        SetInSimulation(true);
        if (m_treasury < CFixedPoint(0) && !special && !january) {
            if (CanTakeBankLoan())
                RequestBankLoan();
            else
                PostCountryWorkCommand(std::make_unique<CGoBankruptCommand>(m_tag));
        }
        SetInSimulation(former);
    }

    static const int32_t kEnvoyModifiers[ENVOY_KIND_COUNT] = {MODIFIER_COLONISTS, MODIFIER_MERCHANTS,
                                                              MODIFIER_MISSIONARIES, MODIFIER_SPIES, MODIFIER_DIPLOMATS};
    for (int32_t kind = 0; kind < ENVOY_KIND_COUNT; ++kind)
        m_envoys[static_cast<size_t>(kind)]->AddCount(MonthlyShareOf(m_totalModifier.GetValue(kEnvoyModifiers[kind])));

    // Each pair's change is written into the other country's record towards
    // this one too: a column of the table, each record far from the last.
    // Those records are fetched first in a loop of loads alone, whose misses
    // overlap, instead of one miss at a time between the pairs' sums.
    FetchRecordsTowards(table, m_tag.GetIndex());
    // Nothing the pass ends or opens below touches this country's own terms.
    const SRelationDriftOwnTerms own = GetRelationDriftOwnTerms();
    const SRelationDriftSide side = MakeRelationDriftSide(*this, own);
    for (int32_t index = 0; index < table.GetCount(); ++index) {
        const CCountry* other = table.GetCountryByIndex(index);
        CDiplomacyStatus* status = StatusAt(m_statuses, index);
        // The other's land read from its record inline (GetProvinces is a
        // call into another file, asked here for every pair).
        if (!other || !status || GetCountryProvinces(other->GetTag()).GetOwned().empty()) continue;
        const CCountryTag& otherTag = other->GetTag();
        if (otherTag.GetIndex() == index && otherTag.IsValid()) {
            // The tag finds this very country and this record: what the
            // drift and ChangeRelation would look up again is at hand.
            // Half the month's drift: the quotient by 2.000, x * 1000 / 2000
            // truncated toward zero, is x / 2 truncated toward zero.
            const CFixedPoint drift(SumRelationDrift(*this, side, otherTag, *other, status).GetRaw() / 2);
            const CFixedPoint value = status->GetValue() + drift;
            status->SetValue(value);
            if (CDiplomacyStatus* theirs = StatusAt(other->m_statuses, m_tag.GetIndex())) theirs->SetValue(value);
        } else {
            ChangeRelation(otherTag, FixedDividedBy(GetMonthlyRelationChange(otherTag, own), CFixedPoint(2000)));
        }
        status->RemoveExpiredRelations();
        if (other->GetReligion() == m_religion && !status->HasOpenMarket()) {
            auto market = std::make_unique<COpenMarket>();
            market->Init(m_tag, other->GetTag(), today);
            AddGameRelation(std::move(market));
        }
    }

    GetRebelManager().CheckBreakCountry(*this);
    UpdateCores(false);

    MoveFullSliderShares(m_distribution);
    // The preferred emperor comes with the empire.
    m_aiStrategy->UpdateConsolidate();
}

// --- the yearly pass -----------------------------------------------------------------------

void CCountry::UpdateYearly() {
    AddIncome(INCOME_DIRECT_TAX, GetDirectTaxIncome());
    m_ledger->NewYear();
    auto grow = [this](CFixedPoint tradition, int32_t gain, int32_t decay) {
        CFixedPoint t = tradition + m_totalModifier.GetValue(gain);
        t = FixedMultiply(t, CFixedPoint(1000) - m_totalModifier.GetValue(decay));
        if (t > CFixedPoint(1000)) t = CFixedPoint(1000);
        if (t < CFixedPoint(0)) t = CFixedPoint(0);
        return t;
    };
    m_armyTradition = grow(m_armyTradition, MODIFIER_ARMY_TRADITION, MODIFIER_ARMY_TRADITION_DECAY);
    m_navyTradition = grow(m_navyTradition, MODIFIER_NAVY_TRADITION, MODIFIER_NAVY_TRADITION_DECAY);
}
