// The derived figures of a country: military capacity (force limits,
// discipline, manpower, strength), the economic figures and focus weights
// the budget screens and the computer opponents read, and the three ratings
// that place a country among all others.
#include <algorithm>
#include <utility>

#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryEconomy.h"
#include "country/DistributionSetting.h"
#include "country/Loan.h"
#include "country/Monarch.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Unit.h"
#include "rules/Defines.h"
#include "rules/Government.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"

namespace {

// Whole units, value / 1000 x 1000; 0 or less becomes 1.000.
CFixedPoint WholeForceLimit(CFixedPoint value) {
    // Integer division drops the fraction: raw 12750 gives 12 and comes back as 12000. Raw 600
    // gives 0 and is raised to 1000, so a force limit is at least one unit.
    const CFixedPoint whole(value.GetRaw() / 1000 * 1000);
    return whole <= CFixedPoint(0) ? CFixedPoint(1000) : whole;
}

// Only the upper end is held; a low or negative figure passes through unchanged.
CFixedPoint CappedFigure(CFixedPoint value, CFixedPoint high) { return std::min(value, high); }

// 6 when fewer than five owning countries are ahead, down to 1 from seventy.
template <class Figure>
int32_t RatingAmongCountries(const CCountry& country, Figure figure) {
    // Only a strictly greater figure counts as ahead, so equal countries do not push each other
    // down. Landless countries are left out of the comparison, though one may still ask for its
    // own rating: with twelve countries ahead it gets 4.
    const CCountryDatabase& table = *GetCountryDatabase();
    const int32_t count = table.GetCount();
    if (count <= 0) return 6;
    const auto own = figure(country);
    int32_t ahead = 0;
    for (int32_t index = 0; index < count; ++index) {
        const CCountry* other = table.GetCountryByIndex(index);
        if (!other || other == &country || other->GetProvinces().empty()) continue;
        if (figure(*other) > own) ++ahead;
    }
    return GetRatingForCountriesAhead(ahead);
}

}  // namespace

// The first bound that fits decides, so the tests must stay in rising order: 4 ahead gives 6, 5
// ahead gives 5, and 70 or more fall through to 1.
int32_t GetRatingForCountriesAhead(int32_t ahead) {
    if (ahead < 5) return 6;
    if (ahead < 10) return 5;
    if (ahead < 20) return 4;
    if (ahead < 50) return 3;
    if (ahead < 70) return 2;
    return 1;
}

// --- military capacity ------------------------------------------------------------------

CFixedPoint CCountry::GetTotalBaseTax() const {
    // A province counts only when it is both controlled and owned. Land lost to an occupier is not
    // in the controlled list, and land occupied abroad fails the owner test, so occupation lowers
    // the land force limit.
    CFixedPoint sum;
    for (int32_t id : GetControlledProvinces()) {
        const CProvince* p = GetMap() ? GetProvince(id) : nullptr;
        if (p && p->GetOwnerTag() == m_tag) sum += p->GetBaseTax() + p->GetModifiers().GetValue(MODIFIER_TAX_INCOME);
    }
    return sum;
}

// One unit for each 4.000 of base tax: 50.000 gives 12.500, and the fraction is kept for
// GetLandForceLimit to round after its modifiers.
CFixedPoint CCountry::GetLandForceLimitBase() const { return FixedDividedBy(GetTotalBaseTax(), CFixedPoint(4000)); }

// The flat bonus is added before the percentage is applied. A base of 12.500 with 2.000 more is
// 14.500; a modifier of 0.100 makes it 15.950, and whole units leave 15.
CFixedPoint CCountry::GetLandForceLimit() const {
    const CFixedPoint base = GetLandForceLimitBase() + m_totalModifier.GetValue(MODIFIER_LAND_FORCELIMIT);
    return WholeForceLimit(
        FixedMultiply(base, CFixedPoint(1000) + m_totalModifier.GetValue(MODIFIER_LAND_FORCELIMIT_MODIFIER)));
}

// The same steps as on land, but the base comes from the stored totals and is therefore as old as
// their last recount.
CFixedPoint CCountry::GetNavalForceLimit() const {
    const CFixedPoint base = m_economy->totals.navalBase + m_totalModifier.GetValue(MODIFIER_NAVAL_FORCELIMIT);
    return WholeForceLimit(
        FixedMultiply(base, CFixedPoint(1000) + m_totalModifier.GetValue(MODIFIER_NAVAL_FORCELIMIT_MODIFIER)));
}

// The floor of 0.010 keeps the factor above zero however large the penalties are.
CFixedPoint CCountry::GetDiscipline() const {
    return std::max(CFixedPoint(1000) + m_totalModifier.GetValue(MODIFIER_DISCIPLINE), CFixedPoint(10));
}

// The global bonus joins the sum before the define scales it, so it is scaled as well. The result
// never falls below 1.000, even for a country with no land under its control.
void CCountry::UpdateMaxManpower() {
    CFixedPoint sum;
    for (int32_t id : GetControlledProvinces()) {
        const CProvince* p = GetMap() ? GetProvince(id) : nullptr;
        if (p && p->GetOwnerTag() == m_tag) sum += p->GetManpower();
    }
    sum += m_totalModifier.GetValue(MODIFIER_GLOBAL_MANPOWER);
    m_maxManpower = std::max(FixedMultiply(sum, GetDefines()->GetMilitaryValue(5)), CFixedPoint(1000));
}

int32_t CCountry::GetMilitaryStrength() const {
    CFixedPoint sum;
    for (int32_t id : GetControlledProvinces()) {
        const CProvince* p = GetMap() ? GetProvince(id) : nullptr;
        if (p && p->GetOwnerTag() == m_tag) sum += p->GetManpower();
    }
    return FixedMultiply(sum, m_technologyGroup->GetModifier()).GetRaw() / 1000;
}

// The country takes ownership, and a null unit is ignored. The owner is set before the unit is
// attached to the map, and the move into the list comes last because the pointer is empty
// afterwards.
void CCountry::AddUnit(std::unique_ptr<CUnit> unit) {
    if (!unit) return;
    unit->SetOwner(m_tag);
    // With a map on screen, a unit raised, spawned or read in play shows at
    // once, whatever its maker did before.
    if (CGraphicalMap* map = GetGraphicalMap()) unit->AttachToGraphicalMap(*map);
    m_units.push_back(std::move(unit));
}

// Regiments, ships and military constructions carry no categories yet: the
// counts follow the totals, which count none until they do.
int32_t CCountry::CountLandRegiments() const {
    // Slots 0 to 2 are summed here, 3 to 5 in CountWarships and 6 in CountTransports, so the seven
    // slots are split without overlap. Units under construction weigh as much as finished ones.
    const SCountryTotals& t = m_economy->totals;
    return t.units[0] + t.units[1] + t.units[2] + t.unitsUnderConstruction[0] + t.unitsUnderConstruction[1] +
           t.unitsUnderConstruction[2];
}

int32_t CCountry::CountWarships() const {
    const SCountryTotals& t = m_economy->totals;
    return t.units[3] + t.units[4] + t.units[5] + t.unitsUnderConstruction[3] + t.unitsUnderConstruction[4] +
           t.unitsUnderConstruction[5];
}

int32_t CCountry::CountTransports() const {
    const SCountryTotals& t = m_economy->totals;
    return t.units[6] + t.unitsUnderConstruction[6];
}

// --- economic figures ---------------------------------------------------------------------

CFixedPoint CCountry::GetColonyUpkeep() const {
    int32_t colonies = 0;
    for (int32_t id : GetProvinces())
        if (const CProvince* p = GetMap() ? GetProvince(id) : nullptr; p && p->IsColony()) ++colonies;
    // The define is a yearly sum, and dividing by 12.000 makes it monthly. With 24.000 a year,
    // three colonies cost 6.000 a month, and a modifier of -0.100 brings that to 5.400.
    const CFixedPoint monthly = FixedDividedBy(GetDefines()->GetEconomyValue(13), CFixedPoint(12000));
    return FixedMultiply(FixedMultiply(monthly, FixedFromInt(colonies)),
                         CFixedPoint(1000) + m_totalModifier.GetValue(MODIFIER_COLONIST_COST));
}

int32_t CCountry::GetNumOfActiveMissionaries() const {
    int32_t missions = 0;
    for (int32_t id : GetProvinces())
        if (const CProvince* p = GetMap() ? GetProvince(id) : nullptr; p && p->HasMissionaryConstruction()) ++missions;
    return missions;
}

// Works like the colony upkeep, with the missions counted afresh on each call, but no country
// modifier changes the price.
CFixedPoint CCountry::GetMissionaryUpkeep() const {
    return FixedMultiply(FixedDividedBy(GetDefines()->GetEconomyValue(14), CFixedPoint(12000)),
                         FixedFromInt(GetNumOfActiveMissionaries()));
}

int32_t CCountry::GetLoanInterest() const {
    // The base is 10.000 and the modifier is a fraction turned into points: -0.030 is raw -30,
    // times 100 is -3000, leaving 7.000 and an answer of 7. The define sets the lowest rate.
    const CFixedPoint rate =
        std::max(CFixedPoint(10000 + m_totalModifier.GetValue(MODIFIER_INTEREST).GetRaw() * 100), GetDefines()->GetEconomyValue(10));
    return rate.GetRaw() / 1000;
}

int32_t CCountry::GetNumOfBankLoans() const {
    return static_cast<int32_t>(std::count_if(m_loans.begin(), m_loans.end(), [](const auto& l) { return l->IsBankLoan(); }));
}

bool CCountry::CanRaiseWarTaxes() const { return m_atWar && m_warTaxes.GetYear() <= 10; }

CFixedPoint CCountry::GetTreasuryShare() const {
    return m_distribution.empty() ? CFixedPoint(0) : m_distribution.front()->GetShare();
}

// Provinces weigh by base tax, not by number: 3.000 of a total of 12.000 gives 0.250, however many
// provinces that is. Occupied land still counts, since the owned list is used.
CFixedPoint CCountry::GetCultureShare(const CCulture* culture) const {
    CFixedPoint all;
    CFixedPoint of;
    for (int32_t id : GetProvinces()) {
        const CProvince* p = GetMap() ? GetProvince(id) : nullptr;
        if (!p) continue;
        all += p->GetBaseTax();
        if (p->GetCulture() == culture) of += p->GetBaseTax();
    }
    // Land without tax has no share to give (the plain quotient would give
    // a stray negative thousandth).
    if (all == CFixedPoint(0)) return CFixedPoint(0);
    return FixedDividedBy(of, all);
}

CFixedPoint CCountry::GetOverseasTradeFactor() const {
    if (m_economy->totals.ports == 0) return CFixedPoint(0);
    // The modifier is in points, so 0.010 turns it into a fraction: a blockade of 0.250 and an
    // income modifier of 20.000 give 0.950. A heavy blockade stops at 0, not below.
    const CFixedPoint factor = CFixedPoint(1000) - m_blockade +
                               FixedMultiply(CFixedPoint(10), m_totalModifier.GetValue(MODIFIER_OVERSEAS_INCOME));
    return std::max(factor, CFixedPoint(0));
}

CFixedPoint CCountry::GetTradeFocusWeight() const {
    const SCountryTotals& t = m_economy->totals;
    // Centres of trade where the country has merchants come with the trade
    // management; none until then.
    const int32_t withMerchants = 0;
    CFixedPoint w = CFixedPoint(10) + FixedMultiply(CFixedPoint(100), FixedFromInt(withMerchants));
    // Centres weigh against the size of the country, up to 0.600: two centres and 19 provinces
    // give 10 / 20, or 0.500. The added one keeps the divisor from being zero for a landless
    // country.
    w += std::min(CFixedPoint(600), FixedDividedBy(FixedFromInt(5 * t.centersOfTrade),
                                                   FixedFromInt(GetNumOfProvinces() + 1)));
    w += FixedMultiply(CFixedPoint(50), FixedFromInt(t.totalMerchants));
    w += FixedMultiply(CFixedPoint(50), GetTradeEfficiency());
    return CappedFigure(w, CFixedPoint(1000));
}

CFixedPoint CCountry::GetProductionFocusWeight() const {
    const int32_t cities = m_economy->totals.cities;
    CFixedPoint w = CFixedPoint(10) + FixedMultiply(CFixedPoint(400), GetProductionEfficiency());
    // Without cities the tax term has nothing to divide by and gives nothing.
    if (cities != 0) {
        // A yearly tax of 120.000 over 12 cities gives 18.000 / 12, or 1.500 for each city, and
        // adds 0.750 to the weight. The cap of 2.000 limits this term to 1.000.
        const CFixedPoint perCity =
            FixedDividedBy(FixedMultiply(CFixedPoint(150), GetYearlyTaxIncome()), FixedFromInt(cities));
        w += FixedMultiply(CFixedPoint(500), std::min(CFixedPoint(2000), perCity));
    }
    return CappedFigure(w, CFixedPoint(1000));
}

CFixedPoint CCountry::GetMissionaryFocusWeight() const {
    // Two missionaries and three cardinals give 0.010 + 0.200 + 0.150, or 0.360; a religious
    // government lifts that to 0.860.
    CFixedPoint w = CFixedPoint(10) + FixedMultiply(CFixedPoint(100), m_totalModifier.GetValue(MODIFIER_MISSIONARIES)) +
                    FixedMultiply(CFixedPoint(50), FixedFromInt(m_economy->totals.cardinals));
    if (m_government->IsReligious()) w += CFixedPoint(500);
    return CappedFigure(w, CFixedPoint(1000));
}

CFixedPoint CCountry::GetColonialFocusWeight() const {
    const CAIStrategy& strategy = *m_aiStrategy;
    // The two early answers mark the ends of the scale: 0 for a strategy that cannot colonise and
    // 1.000 for the colonial personality. The rest ends between 0.400 and 1.000.
    if (!strategy.CanColonise()) return CFixedPoint(0);
    if (strategy.GetPersonality() == CAIStrategy::kPersonalityColonial) return CFixedPoint(1000);
    const SCountryTotals& t = m_economy->totals;
    CFixedPoint w = CFixedPoint(10) + FixedMultiply(CFixedPoint(100), m_totalModifier.GetValue(MODIFIER_COLONISTS)) +
                    FixedMultiply(CFixedPoint(100), FixedFromInt(CountLeadersOfKind(3) + CountLeadersOfKind(2))) +
                    FixedMultiply(CFixedPoint(50), FixedFromInt(GetNumOfOwnerAreas()));
    // Halving drops the remainder: with five cities the half is 2, so three ports are needed for
    // the bonus.
    if (t.cities / 2 < t.ports && t.cities >= 3) w += CFixedPoint(200);
    if (t.colonies >= 1 && t.ports >= 1) w = FixedMultiply(w, CFixedPoint(2000));
    // The share of ports on inland seas takes its part away after the doubling. A share of 1.000
    // leaves nothing, and the clamp then brings the weight back to 0.400.
    w = FixedMultiply(w, CFixedPoint(1000) - t.inlandSeaPortShare);
    return std::clamp(w, CFixedPoint(400), CFixedPoint(1000));
}

// --- ratings and small queries --------------------------------------------------------------

int32_t CCountry::GetEconomicRatingBase() const {
    // Each centre of trade counts as 40.000 of yearly tax: two centres and 120.000 make 200.000,
    // and a group modifier of 0.800 gives 160.
    const CFixedPoint base = FixedFromInt(m_economy->totals.centersOfTrade * 40) + GetYearlyTaxIncome();
    return FixedMultiply(base, m_technologyGroup->GetModifier()).GetRaw() / 1000;
}

int32_t CCountry::GetDiplomaticRatingBase() const {
    const SCountryTotals& t = m_economy->totals;
    // Ten provinces count as one vassal or one royal marriage: 47 provinces, two vassals and three
    // marriages give 4 + 2 + 3 = 9. A religion that can be annexed cuts that to 3.
    const int32_t sum = GetNumOfProvinces() / 10 + t.vassalCount + t.royalMarriages;
    return m_religion->CanBeAnnexed() ? sum / 3 : sum;
}

// Nothing is kept between calls: this rating and the two after it work out the figure of each
// landed country anew.
int32_t CCountry::GetEconomicRating() const {
    return RatingAmongCountries(*this, [](const CCountry& c) { return c.GetEconomicRatingBase(); });
}

int32_t CCountry::GetDiplomaticRating() const {
    return RatingAmongCountries(*this, [](const CCountry& c) { return c.GetDiplomaticRatingBase(); });
}

int32_t CCountry::GetMilitaryRating() const {
    return RatingAmongCountries(*this, [](const CCountry& c) { return c.GetMilitaryStrength(); });
}

// The earlier rulers keep their order and the present one comes last. The vector is a copy, but
// its pointers lead to the country's own rulers.
std::vector<CMonarch*> CCountry::GetAllMonarchs() const {
    std::vector<CMonarch*> all = m_previousMonarchs;
    all.push_back(m_monarch);
    return all;
}

// An unknown country or a missing map also gives 0, so 0 does not prove that two capitals are
// close.
CFixedPoint CCountry::GetCapitalDistance(const CCountryTag& tag) const {
    const CCountry* other = ::GetCountry(tag);
    if (!other || !GetMap()) return CFixedPoint(0);
    return GetMap()->GetDistance(m_capital, other->m_capital);
}

void CCountry::AddHistoricalDecision(const std::string& name) { m_economy->historicalDecisions.push_back(name); }

// Names are added without a check for duplicates, and one removal takes the first match only. A
// decision added twice and removed once is still listed.
void CCountry::RemoveHistoricalDecision(const std::string& name) {
    std::vector<std::string>& list = m_economy->historicalDecisions;
    const auto it = std::find(list.begin(), list.end(), name);
    if (it != list.end()) list.erase(it);
}

const std::vector<std::string>& CCountry::GetHistoricalDecisions() const { return m_economy->historicalDecisions; }
