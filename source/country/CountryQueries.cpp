// What a country answers before an order: envoy distances and travel times,
// whether a colonist, missionary or centre-of-trade order is possible, what
// units, buildings, colonists and missionaries cost, and the refusal texts
// the screens show. Every query reads and changes nothing (the envoy pools'
// three operations aside).
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryEconomy.h"
#include "country/CountryProvinces.h"
#include "country/CountryQueryHooks.h"
#include "country/EnvoyPool.h"
#include "country/Relation.h"
#include "country/SpyAction.h"
#include "data/Keywords.h"
#include "map/CenterOfTrade.h"
#include "map/Construction.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "rules/Building.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Settings.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "rules/UnitType.h"
#include "text/TextFormat.h"

namespace {

// The gameplay options that make an envoy free (any value but 0).
constexpr int32_t kQueryColonistOption = 3;
constexpr int32_t kQueryMissionaryOption = 5;

// The envoy distance when no way leads there, and the colonial reach when
// no province can send a colonist.
constexpr CFixedPoint kNoEnvoyWay{2000000};
// Raw values are thousandths, so this is 99999 against the 2000 of kNoEnvoyWay. A port that exists
// but has no way to the target therefore still counts as nearer than no port at all.
constexpr CFixedPoint kNoColonySource{99999000};

// The defines must be loaded before a query runs: the pointer is used without a test, unlike the
// map in QueryProvince.
CFixedPoint QueryEconomyDefine(size_t index) { return GetDefines()->GetEconomyValue(index); }

// x times (1 + m).
CFixedPoint TimesOnePlus(CFixedPoint x, CFixedPoint m) { return FixedMultiply(x, CFixedPoint(1000) + m); }

// The live province of an id inside the map; null otherwise.
CProvince* QueryProvince(int32_t id) {
    const CMap* map = GetMap();
    // Id 0 is refused with the negative ones, and the count itself is already outside. Callers
    // rely on this: they pass capital and neighbour ids unchecked and test the result for null.
    if (!map || id <= 0 || id >= map->GetProvinceCount()) return nullptr;
    return GetProvince(id);
}

// For texts without values to fill in. A text that needs an amount or a name builds its own
// substitution list, as GetUnitBuildText does.
std::string QueryText(const std::string& key) {
    return FormatText(GetText(MakeSourceLocation("countryqueries", 1), key), GetSettings().GetTextVariantKey());
}

bool QueryHasOwner(const CProvince& province) { return province.GetOwnerTag().IsValid(); }

// The provinces of the province's owner area, or the province alone when it
// belongs to none.
std::vector<CProvince*> QueryAreaOf(CProvince& province) {
    if (const COwnerArea* area = province.GetOwnerArea()) return area->GetProvinces();
    return {&province};
}

// Some neighbour of x with a valid owner lies in the area.
bool QueryBordersArea(const CProvince& x, const COwnerArea* area) {
    // Coastal land, or a sea province that touches land.
    if (!area || !x.GetTemplate() || !(x.GetTemplate()->IsCoastal() || x.GetTemplate()->IsCoast())) return false;
    for (const SNeighbor& n : x.GetTemplate()->GetNeighbors()) {
        const CProvince* neighbour = QueryProvince(n.id);
        if (neighbour && QueryHasOwner(*neighbour) && neighbour->GetOwnerArea() == area) return true;
    }
    return false;
}

// The naval leg between two ports: the naval distance between their sea
// zones; negative when the sea search found no way.
int64_t QueryNavalLeg(const CMap& map, const CProvince& a, const CProvince& b) {
    const int32_t seaA = a.GetTemplate() ? a.GetTemplate()->GetPortSeaProvinceId() : 0;
    const int32_t seaB = b.GetTemplate() ? b.GetTemplate()->GetPortSeaProvinceId() : 0;
    // An id of 0 or less means the province has no sea zone to sail from, which also covers a
    // province without a template.
    if (seaA <= 0 || seaB <= 0) return -1;
    // Two ports on one sea zone are a valid leg of length 0. This has to come before the search,
    // because a searched distance of 0 is read below as no way.
    if (seaA == seaB) return 0;
    const int32_t raw = map.GetNavalDistance(seaA, seaB).GetRaw();
    return raw > 0 ? raw : -1;
}

ColonyConstructionTextReader g_colonyConstructionTextReader = nullptr;

}  // namespace

// Null is allowed and brings back the plain text of GetColonyConstructionText.
void SetColonyConstructionTextReader(ColonyConstructionTextReader reader) { g_colonyConstructionTextReader = reader; }

std::string GetColonyConstructionText(const CConstruction& construction) {
    return g_colonyConstructionTextReader ? g_colonyConstructionTextReader(construction) : QueryText("UNDERCONSTR");
}

// --- distances and travel times ----------------------------------------------------------------

CFixedPoint CCountry::GetDistance(int32_t from, int32_t to) const {
    // The cases run from near to far: one shared owner area, then areas that touch at the coast,
    // both measured straight on the map, and last the way by sea through ports.
    const CMap* map = GetMap();
    CProvince* a = QueryProvince(from);
    CProvince* b = QueryProvince(to);
    if (!map || !a || !b) return kNoEnvoyWay;
    // The first test keeps two provinces without an area from passing as neighbours in the same
    // one, since null would equal null.
    if (a->GetOwnerArea() && a->GetOwnerArea() == b->GetOwnerArea()) return map->GetDistance(from, to);
    // Asked from both ends, because the helper wants the province it starts from to be coastal or
    // a sea province touching land. One end can fail that where the other passes.
    if (QueryBordersArea(*a, b->GetOwnerArea()) || QueryBordersArea(*b, a->GetOwnerArea()))
        return map->GetDistance(from, to);
    // By sea: the cheapest land leg to a port of one side, sea, land leg
    // from a port of the other.
    int64_t best = std::numeric_limits<int64_t>::max();
    if (!b->IsLand()) {
        // A sea province is its own sea zone: the way ends out there.
        for (const CProvince* p : QueryAreaOf(*a)) {
            // A port without a template is treated like no port: both give sea zone 0 and are
            // passed over.
            const int32_t seaA = p->HasPort() && p->GetTemplate() ? p->GetTemplate()->GetPortSeaProvinceId() : 0;
            if (seaA <= 0) continue;
            // A port that opens straight onto the target sea needs no sea leg. For other ports a
            // distance of 0 or less means the search found no way, and the port is dropped.
            const int64_t sea = seaA == to ? 0 : map->GetNavalDistance(seaA, to).GetRaw();
            if (seaA != to && sea <= 0) continue;
            best = std::min(best, map->GetDistance(from, p->GetId()).GetRaw() + sea);
        }
        // A best still at its starting value means no port led there. A sum too large for 32 bits
        // gets the same answer, so the cast below cannot overflow; the sums themselves are kept in
        // 64 bits for this reason.
        if (best == std::numeric_limits<int64_t>::max() || best > std::numeric_limits<int32_t>::max()) return kNoEnvoyWay;
        return CFixedPoint(static_cast<int32_t>(best));
    }
    // The land legs on the far side are measured once here and used again for each port of the
    // near side. The result is the smallest sum of three legs: 40 to the port, 300 by sea and 25
    // inland give 365.
    std::vector<std::pair<const CProvince*, int64_t>> portsB;
    for (const CProvince* q : QueryAreaOf(*b))
        if (q->HasPort()) portsB.emplace_back(q, map->GetDistance(q->GetId(), to).GetRaw());
    if (portsB.empty()) return kNoEnvoyWay;
    for (const CProvince* p : QueryAreaOf(*a)) {
        if (!p->HasPort()) continue;
        const int64_t first = map->GetDistance(from, p->GetId()).GetRaw();
        for (const auto& [q, last] : portsB) {
            const int64_t sea = QueryNavalLeg(*map, *p, *q);
            // A leg of 0 counts, since both ports may share a sea zone; a negative one marks a
            // pair with no way between them.
            if (sea >= 0) best = std::min(best, first + sea + last);
        }
    }
    if (best == std::numeric_limits<int64_t>::max() || best > std::numeric_limits<int32_t>::max()) return kNoEnvoyWay;
    return CFixedPoint(static_cast<int32_t>(best));
}

// Without a valid capital the answer is kNoEnvoyWay, so the costs and travel times built on it are
// worked out for a distance of 2000.
CFixedPoint CCountry::GetDistanceFromCapital(int32_t province) const { return GetDistance(m_capital, province); }

bool CCountry::IsInColonialRange(int32_t province, CFixedPoint factor) const {
    // The factor is in thousandths: 1000 asks for the full range, 500 for half of it.
    const CFixedPoint range = FixedMultiply(GetColonialRange(), factor);
    // Keeps this value when no port qualifies, so the last test then fails for a range below
    // 99999.
    CFixedPoint nearest = kNoColonySource;
    for (int32_t id : GetProvinces()) {
        const CProvince* p = QueryProvince(id);
        // A colonist sets out from a city with a port that the country controls and has a core on.
        // Occupied and blockaded ports are passed over, so a war can shrink the reach without a
        // province changing owner.
        if (!p || !p->IsCity() || p->GetControllerTag() != m_tag || !p->IsOwnedPort() || !p->HasCore(m_tag) ||
            p->IsBlockaded())
            continue;
        nearest = std::min(nearest, GetDistance(id, province));
        // One port in range answers: the distances by sea walk whole areas,
        // and the opponents ask this of every sea.
        if (range >= nearest) return true;
    }
    return range >= nearest;
}

bool CCountry::IsValidColonyTarget(int32_t province) const {
    const CProvince* p = QueryProvince(province);
    if (!p || !p->IsLand()) return false;
    // An owned city is refused even when it is the country's own, but an own colony that has not
    // become a city stays a valid target, so more colonists can follow the first.
    if (!p->IsDiscoveredBy(m_tag) || p->IsUnderSiege() || (p->IsCity() && QueryHasOwner(*p))) return false;
    if (QueryHasOwner(*p) && p->GetOwnerTag() != m_tag) return false;
    // A province without a valid controller passes; one held by another country does not.
    if (p->GetControllerTag().IsValid() && p->GetControllerTag() != m_tag) return false;
    if (p->HasCivilConstruction()) return false;
    const CProvince* capital = QueryProvince(m_capital);
    // Stays null when the capital is not valid or has no area. The loop below tests it first, or
    // neighbours without an area would match it.
    const COwnerArea* home = capital ? capital->GetOwnerArea() : nullptr;
    bool besideHome = false;
    bool besideOwnCity = false;
    for (const SNeighbor& n : p->GetTemplate()->GetNeighbors()) {
        const CProvince* neighbour = QueryProvince(n.id);
        if (!neighbour) continue;
        if (home && neighbour->GetOwnerArea() == home) besideHome = true;
        if (neighbour->GetOwnerTag() == m_tag && neighbour->IsCity()) besideOwnCity = true;
    }
    // Three cases ask for an own city next door: a target without trade goods, a country with no
    // provinces, and a technology group whose modifier is 0.4 or more. For the others a
    // neighbouring city is not needed.
    const bool needsOwnCity = !p->GetTradeGoods() || GetProvinces().empty() ||
                              GetTechnologyGroup().GetModifier() >= CFixedPoint(400);
    if (needsOwnCity && !besideOwnCity) return false;
    // A target beside the capital's area skips the range test, so it can be settled even by a
    // country that has no port.
    if (besideHome) return true;
    return IsInColonialRange(province, CFixedPoint(1000));
}

CFixedPoint CCountry::GetColonizationCost(int32_t province) const {
    // Returns before the minimum at the end applies, so the option makes colonists cost nothing
    // rather than 5.
    if (GetGameplayOption(kQueryColonistOption) != 0) return CFixedPoint(0);
    const CProvince* p = QueryProvince(province);
    CFixedPoint cost = TimesOnePlus(QueryEconomyDefine(21), m_totalModifier.GetValue(MODIFIER_COLONIST_COST));
    if (p) cost = TimesOnePlus(cost, p->GetModifiers().GetValue(MODIFIER_LOCAL_COLONIST_COST));
    // Distance raises the cost between one and three times. With a base of 20 and define 22 at
    // 100, a distance of 50 still costs 20, one of 250 costs 50, and anything from 300 on costs
    // 60. The upper bound also holds when there is no way and the distance is 2000.
    const CFixedPoint ratio = FixedDividedBy(GetDistanceFromCapital(province), QueryEconomyDefine(22));
    cost = FixedMultiply(cost, std::clamp(ratio, CFixedPoint(1000), CFixedPoint(3000)));
    return std::max(cost, CFixedPoint(5000));
}

int32_t CCountry::GetColonistTravelTime(int32_t province) const {
    // The fraction is dropped and 1 added, so even a target at distance 0 takes time: a product of
    // 12.7 gives 12 + 1 = 13.
    return FixedMultiply(GetDistanceFromCapital(province), QueryEconomyDefine(23)).GetRaw() / 1000 + 1;
}

bool CCountry::CanSendColonist(int32_t province) const {
    // The pool counts in thousandths, so 1000 is one whole colonist; a pool at 999 does not
    // suffice.
    return IsValidColonyTarget(province) && m_treasury >= GetColonizationCost(province) &&
           GetEnvoys(ENVOY_COLONISTS) >= CFixedPoint(1000);
}

bool CCountry::CanSendMissionary(int32_t province) const {
    if (!IsMissionaryTarget(province)) return false;
    return m_treasury >= GetMissionaryCost(province) && GetEnvoys(ENVOY_MISSIONARIES) >= CFixedPoint(1000);
}

CFixedPoint CCountry::GetMissionaryChance(int32_t province) const {
    // The placement chance has been capped at 0.99 before it is scaled, so a maintenance of 0.5
    // can give at most 0.495.
    return FixedMultiply(GetMissionaryPlacementChance(province), m_missionaryMaintenance);
}

int32_t CCountry::GetMerchantTravelTime(int32_t province) const {
    const int32_t days = FixedMultiply(GetDistanceFromCapital(province), QueryEconomyDefine(16)).GetRaw() / 1000 + 1;
    // A trip worked out at 5 days takes 14, and one of 200 days takes 90.
    return std::clamp(days, 14, 90);
}

// --- centres of trade, the capital, the defender of the faith -----------------------------------

bool CCountry::CanDestroyCoT(int32_t province) const {
    const CProvince* p = QueryProvince(province);
    // A country destroys only centres in its own provinces.
    if (!p || p->GetOwnerTag() != m_tag) return false;
    if (p->GetControllerTag() != m_tag || p->IsUnderSiege()) return false;
    const CCenterOfTrade* center = p->GetCenterOfTrade();
    if (!center || !center->IsValid()) return true;
    // The centre a province belongs to may stand in another province, hence the test of its
    // location. Its value may reach define 31 but not exceed it.
    return center->GetLocation() == p && center->GetValue() <= QueryEconomyDefine(31);
}

bool CCountry::CanCreateCoT(int32_t province) const {
    const CProvince* p = QueryProvince(province);
    if (!p || p->GetOwnerTag() != m_tag || p->GetControllerTag() != m_tag || p->IsUnderSiege() || !p->IsCity())
        return false;
    // A province that already belongs to a centre may break away from it when the centre stands in
    // another country's province and is worth at least define 30. A province tied to no valid
    // centre skips these tests.
    if (const CCenterOfTrade* center = p->GetCenterOfTrade(); center && center->IsValid()) {
        const CProvince* location = center->GetLocation();
        if (location == p || (location && location->GetOwnerTag() == m_tag)) return false;
        if (center->GetValue() < QueryEconomyDefine(30)) return false;
    }
    // No centre may stand right next door. A neighbour that merely belongs to a distant centre
    // does not count, which is why the location is compared; neighbours without an owner are
    // skipped.
    for (const SNeighbor& n : p->GetTemplate()->GetNeighbors()) {
        const CProvince* neighbour = QueryProvince(n.id);
        if (!neighbour || !QueryHasOwner(*neighbour)) continue;
        const CCenterOfTrade* center = neighbour->GetCenterOfTrade();
        if (center && center->IsValid() && center->GetLocation() == neighbour) return false;
    }
    return m_treasury >= QueryEconomyDefine(32);
}

bool CCountry::CanBuildNavy() const {
    // A country without a technology group answers false.
    return m_technologyGroup && m_technologyGroup->GetModifier().GetRaw() >= kNavyTechModifier;
}

bool CCountry::CanMoveCapitalTo(int32_t province) const {
    const CProvince* p = QueryProvince(province);
    if (!p || province == m_capital || !p->HasCore(m_tag) || m_atWar) return false;
    if (m_treasury < QueryEconomyDefine(29)) return false;
    // Stability must lie above the whole part of define 28 less 3. A define of 5.000 gives 5 - 3 =
    // 2, so stability 2.000 is refused and 2.001 passes.
    if (m_stability <= CFixedPoint((QueryEconomyDefine(28).GetRaw() / 1000 - 3) * 1000)) return false;
    // A single province held by rebels is enough to bar the move, wherever it lies.
    for (int32_t id : GetProvinces())
        if (const CProvince* owned = QueryProvince(id); owned && owned->GetControllerTag().IsRebels()) return false;
    const CProvince* capital = QueryProvince(m_capital);
    // With no valid capital to leave, the continent does not matter.
    if (!capital) return true;
    if (p->GetContinent() == capital->GetContinent()) return true;
    // Moving to another continent is open to a country whose capital stands alone in its owner
    // area.
    return capital->GetOwnerArea() && capital->GetOwnerArea()->GetProvinces().size() == 1;
}

bool CCountry::CanClaimDefender() const {
    // No revolution target exists until the revolutions come, so only the
    // cost and the free title are tested.
    if (m_treasury < GetDefenderOfFaithCost()) return false;
    return m_religion && !m_religion->HasDefender();
}

bool CCountry::CanBuildUnit(int32_t province, const CSubUnitDefinition& definition) const {
    const CProvince* p = QueryProvince(province);
    if (!p || p->GetControllerTag() != m_tag) return false;
    // A land unit needs one whole unit of manpower, 1000 in raw terms; ships are built without
    // this test.
    if (m_manpower < CFixedPoint(1000) && definition.IsLand()) return false;
    // The price asked is that of a regular unit. A caller that wants a mercenary has to compare
    // the treasury with GetUnitCost and the mercenary flag itself.
    if (m_treasury < GetUnitCost(definition.GetCategory(), false)) return false;
    return !p->HasCombat();
}

// --- values for screens -------------------------------------------------------------------------

CFixedPoint CCountry::GetColonialMaintenanceCost(CFixedPoint setting) const {
    // The setting is a share in thousandths: 500 gives half the full upkeep. The value is passed
    // in, so a screen can show the cost of a setting not yet chosen.
    return FixedMultiply(GetColonyUpkeep(), setting);
}

CFixedPoint CCountry::GetMissionaryMaintenanceCost(CFixedPoint setting) const {
    return FixedMultiply(GetMissionaryUpkeep(), setting);
}

// Government "type" is read as the government's place in its database, and
// the naval value's second count as the home ports: the rules name neither
// further, and nothing asks for either value yet.
CFixedPoint CCountry::GetManpowerModifierValue() const {
    CFixedPoint value = m_maxManpower + FixedFromInt(GetNumOfCities());
    // No government gives -1, which falls into the last case below and takes three quarters of the
    // value. Type 1 doubles it, type 5 adds half and type 4 leaves it as it is.
    const int32_t type = m_government ? m_government->GetIndex() : -1;
    if (type == 1)
        value = FixedMultiply(value, CFixedPoint(2000));
    else if (type == 5)
        value = FixedMultiply(value, CFixedPoint(1500));
    else if (type != 4)
        value = FixedMultiply(value, CFixedPoint(750));
    return std::min(value, CFixedPoint(1000));
}

CFixedPoint CCountry::GetNavalModifierValue() const {
    const int32_t ports = GetTotalNumOfPorts();
    // Counts 0.1 for a port and another 0.05 for those of the second count. With 4 and 3 that is
    // 0.4 + 0.15 = 0.55, which stays so for most governments. Type 4 adds 0.5 to reach 1.05, and
    // the final limit brings it to 1.
    CFixedPoint value = FixedMultiply(FixedFromInt(ports), CFixedPoint(100));
    if (ports > 0) value = value + FixedMultiply(FixedFromInt(GetNumOfPorts()), CFixedPoint(50));
    const int32_t type = m_government ? m_government->GetIndex() : -1;
    if (type == 4)
        value = value + CFixedPoint(500);
    else
        value = std::min(value, CFixedPoint(660));
    return std::min(value, CFixedPoint(1000));
}

std::string CCountry::GetDiplomaticSummaryText() const {
    std::string text;
    bool white = true;
    for (const std::string& line : GetDiplomaticSummary()) {
        // The two marks take turns line by line, starting with W, so that neighbouring lines can
        // be told apart.
        text += white ? "\xA7W" : "\xA7Y";
        text += line;
        text += "\n";
        white = !white;
    }
    return text;
}

// --- costs and build times ------------------------------------------------------------------------

CFixedPoint CCountry::GetUnitCost(int32_t category, bool mercenary) const {
    // A category out of range gets the lowest price instead of reading past the tables below.
    if (category < 0 || category >= kUnitCategoryCount) return CFixedPoint(1000);
    const SCountryTotals& totals = GetTotals();
    // The base prices lie side by side in the military defines in category order, from 13 on. A
    // new category would have to keep both orders in step.
    CFixedPoint cost = GetDefines()->GetMilitaryValue(13 + static_cast<size_t>(category));
    // A mercenary of a computer country is priced like a regular unit, by the other branch.
    if (mercenary && !IsComputerControlled(m_tag.GetIndex())) {
        // The mercenaries already held each add a tenth: 5 of them give 0.5, so a price of 10
        // becomes 15. The country's modifier then works on that raised price.
        cost = TimesOnePlus(cost, FixedMultiply(CFixedPoint(100), FixedFromInt(totals.mercenaries)));
        cost = TimesOnePlus(cost, m_totalModifier.GetValue(MODIFIER_MERCENARY_COST));
    } else {
        // The modifier is found by adding the category to the infantry one, so the modifier ids
        // must follow the order of the unit categories.
        cost = TimesOnePlus(cost, m_totalModifier.GetValue(MODIFIER_INFANTRY_COST + category));
        cost = TimesOnePlus(cost, m_totalModifier.GetValue(category <= UNIT_ARTILLERY ? MODIFIER_GLOBAL_REGIMENT_COST
                                                                                       : MODIFIER_GLOBAL_SHIP_COST));
    }
    if (category > UNIT_ARTILLERY) {
        const int64_t ships = static_cast<int64_t>(totals.units[static_cast<size_t>(category)]) +
                              totals.unitsUnderConstruction[static_cast<size_t>(category)];
        // With a limit of 0 or less there is no surcharge, and the division below is never reached
        // with a zero divisor.
        const int64_t limit = GetNavalForceLimit().GetRaw();
        // Against the whole force limit, with the ships of this one kind.
        if (limit > 0 && ships * 1000 > limit) {
            // The price grows with the share of the limit in use. For 25 ships against a limit of
            // 20 (raw 20000), 25000000 / 20000 is 1250, so the price rises by a quarter. Ships
            // being built are counted, which raises the price as soon as an order is under way.
            const int64_t factor = ships * 1000000 / limit;
            cost = FixedMultiply(cost, CFixedPoint(static_cast<int32_t>(std::min<int64_t>(factor, INT32_MAX))));
        }
    }
    // Applied last, so modifiers that cut the price cannot bring a unit below 1.
    return std::max(cost, CFixedPoint(1000));
}

int32_t CCountry::GetUnitBuildTime(int32_t category, int32_t province, bool mercenary) const {
    if (category < 0 || category >= kUnitCategoryCount) return 1;
    const bool land = category <= UNIT_ARTILLERY;
    const CProvince* p = QueryProvince(province);
    // The speed is a change to the time, so a negative value builds faster. The country's value
    // and the province's are added before use; with no valid province the country's stands alone.
    CFixedPoint speed = m_totalModifier.GetValue(land ? MODIFIER_GLOBAL_REGIMENT_RECRUIT_SPEED
                                                      : MODIFIER_GLOBAL_SHIP_RECRUIT_SPEED);
    if (p)
        speed = speed +
                p->GetModifiers().GetValue(land ? MODIFIER_REGIMENT_RECRUIT_SPEED : MODIFIER_SHIP_RECRUIT_SPEED);
    // With a base of 60 and a speed of -0.2 the time is 48. A mercenary then takes a quarter of
    // it, 12, and the fraction is dropped at the end.
    CFixedPoint time = TimesOnePlus(GetDefines()->GetMilitaryValue(20 + static_cast<size_t>(category)), speed);
    if (mercenary) time = CFixedPoint(time.GetRaw() / 4);
    // A strong bonus or a short base time could leave 0 here, so at least 1 is given.
    return std::max(time.GetRaw() / 1000, 1);
}

std::string CCountry::GetUnitBuildText(const CSubUnitDefinition& definition, int32_t province, bool mercenary) const {
    TextSubstitutionList text = GetText(MakeSourceLocation("countryqueries", 2), "COST");
    text.AddString("AMOUNT", FixedPointToString(GetUnitCost(definition.GetCategory(), mercenary)));
    text.AddString("TIME", IntToString(GetUnitBuildTime(definition.GetCategory(), province, mercenary)));
    return FormatText(text, GetSettings().GetTextVariantKey());
}

CFixedPoint CCountry::GetBuildingCost(const CBuilding& building) const {
    CFixedPoint cost = building.GetCost();
    // The limit of 200 works on the list price, before the modifiers, so a computer country may
    // still pay more than 200 in the end.
    if (IsComputerControlled(m_tag.GetIndex())) cost = std::min(cost, CFixedPoint(200000));
    cost = TimesOnePlus(cost, m_totalModifier.GetValue(MODIFIER_BUILD_COST));
    if (building.IsOnMap()) {
        const SCountryTotals& totals = GetTotals();
        const size_t index = static_cast<size_t>(building.GetIndex());
        // The tables may be shorter than the building list; an index beyond their end counts as
        // none built and none under way.
        const int32_t underWay = index < totals.buildingsUnderConstruction.size() ? totals.buildingsUnderConstruction[index] : 0;
        const int32_t held = index < totals.buildings.size() ? totals.buildings[index] : 0;
        // The surcharges are added together and applied once. With 3 manufactories, 1 of this
        // building under way and 2 held, 0.6 + 0.1 + 0.2 gives 0.9, so a price of 100 becomes 190.
        const CFixedPoint extra = FixedMultiply(CFixedPoint(200), FixedFromInt(totals.manufactories)) +
                                  FixedMultiply(CFixedPoint(100), FixedFromInt(underWay)) +
                                  FixedMultiply(CFixedPoint(100), FixedFromInt(held));
        cost = TimesOnePlus(cost, extra);
    }
    return cost;
}

namespace {

// Whether a province takes a new building at all, whichever it is: an owned
// city held by its owner with no civil work under way.
bool QueryTakesBuildings(const CProvince& p) {
    return !p.IsColony() && p.GetOwnerTag() == p.GetControllerTag() && !p.HasCivilConstruction();
}

// Whether the building may rise in a province that takes buildings, the
// country's technology aside.
bool QueryBuildingFits(const CBuilding& building, const CProvince& p, int32_t province, int32_t capital) {
    if (p.HasBuilding(&building)) return false;
    if (building.IsCapitalOnly() && province != capital) return false;
    if (building.IsPortOnly() && !p.IsOwnedPort()) return false;
    // One excluding building bars this one, whereas the prerequisites below must all stand. Empty
    // lists pass both tests.
    for (const CBuilding* excluding : building.GetExcludingBuildings())
        if (p.HasBuilding(excluding)) return false;
    for (const CBuilding* needed : building.GetPrerequisites())
        if (!p.HasBuilding(needed)) return false;
    return true;
}

}  // namespace

bool CCountry::CanBuildBuilding(const CBuilding& building, int32_t province) const {
    const CProvince* p = QueryProvince(province);
    // Money is not tested here: a building the treasury cannot pay for still answers true.
    if (!p || !QueryTakesBuildings(*p) || !GetTechnology().AllowsBuilding(building)) return false;
    return QueryBuildingFits(building, *p, province, m_capital);
}

bool CCountry::TakesBuildingsIn(int32_t province) const {
    const CProvince* p = QueryProvince(province);
    return p && QueryTakesBuildings(*p);
}

// Gives the number of entries for which CanBuildBuilding would say yes, but looks up the province
// and its general test once for the whole list. Null entries are skipped, and a building listed
// twice counts twice.
int32_t CCountry::CountBuildableBuildings(const std::vector<const CBuilding*>& buildings, int32_t province) const {
    const CProvince* p = QueryProvince(province);
    if (!p || !QueryTakesBuildings(*p)) return 0;
    const CTechnologyStatus& technology = GetTechnology();
    int32_t count = 0;
    for (const CBuilding* building : buildings)
        if (building && technology.AllowsBuilding(*building) && QueryBuildingFits(*building, *p, province, m_capital))
            ++count;
    return count;
}

// --- colonists and missionaries ------------------------------------------------------------------

CFixedPoint CCountry::GetColonialRange() const {
    // The modifier is a share of the technology's range: 100 with a modifier of 0.25 reaches 125.
    return TimesOnePlus(GetTechnology().GetColonialRange(), m_totalModifier.GetValue(MODIFIER_RANGE));
}

CFixedPoint CCountry::GetColonistChance(int32_t province) const {
    const CProvince* p = QueryProvince(province);
    CFixedPoint chance = QueryEconomyDefine(24) + m_totalModifier.GetValue(MODIFIER_COLONIST_PLACEMENT_CHANCE);
    if (p) {
        chance = chance + p->GetModifiers().GetValue(MODIFIER_LOCAL_COLONIST_PLACEMENT_CHANCE);
        if (p->GetReligion() && p->GetReligion() == m_religion) chance = chance + CFixedPoint(50);
        if (p->GetCulture() && p->GetCulture() == m_primaryCulture) chance = chance + CFixedPoint(50);
        // The primary culture itself also passes this test if it has a group, so it earns 0.05
        // twice. With the same religion as well, the bonus comes to 0.15.
        if (p->GetCulture() && m_primaryCulture && p->GetCulture()->GetGroup() &&
            p->GetCulture()->GetGroup() == m_primaryCulture->GetGroup())
            chance = chance + CFixedPoint(50);
    }
    // The chance is kept between 1 and 99 percent, so neither success nor failure is ever certain.
    return std::clamp(chance, CFixedPoint(10), CFixedPoint(990));
}

// The first reason that applies is given, so the order of the tests decides what the player reads;
// an empty text means no reason was found. The conditions are written out apart from
// IsValidColonyTarget and CanSendColonist, so a change to those does not reach this text.
std::string CCountry::GetColonizeRefusal(int32_t province) const {
    const CProvince* p = QueryProvince(province);
    if (!p) return QueryText("NOTOWN");
    if (QueryHasOwner(*p) && p->GetOwnerTag() != m_tag) return QueryText("NOTOWN");
    if (p->HasCivilConstruction()) {
        // A colony on its way has a text of its own. Other civil work gets the general one after
        // the loop.
        for (const auto& construction : p->GetConstructions())
            if (construction->GetType() == KW_COLONY_CONSTRUCTION) return GetColonyConstructionText(*construction);
        return QueryText("UNDERCONSTR");
    }
    if (m_treasury < GetColonizationCost(province)) return QueryText("NOMONEY");
    if (GetEnvoys(ENVOY_COLONISTS) < CFixedPoint(1000)) return QueryText("NOCOLONISTS");
    // A target with a port is open to a country that has a port too. Otherwise the way must lead
    // over land, from a neighbouring province of the country that is a city. The two refusals tell
    // having no neighbour there from having just a colony.
    if (!(p->HasPort() && GetNumOfPorts() >= 1)) {
        bool owned = false;
        bool ownedCity = false;
        for (const SNeighbor& n : p->GetTemplate()->GetNeighbors()) {
            const CProvince* neighbour = QueryProvince(n.id);
            if (!neighbour || neighbour->GetOwnerTag() != m_tag) continue;
            owned = true;
            ownedCity = ownedCity || neighbour->IsCity();
        }
        if (!owned) return QueryText("NOPORTOTHERCONTINENT");
        if (!ownedCity) return QueryText("NOCOLLANDLOCKED");
    }
    if (!IsInColonialRange(province, CFixedPoint(1000))) {
        TextSubstitutionList text = GetText(MakeSourceLocation("countryqueries", 3), "TOFARAWAYTOCOLONISE");
        // The text shows the country's whole range without decimals, not the distance that was
        // missed.
        text.AddString("MAX", FixedPointToStringFixed(GetColonialRange(), 0));
        return FormatText(text, GetSettings().GetTextVariantKey());
    }
    return std::string();
}

CFixedPoint CCountry::GetMissionaryCost(int32_t province) const {
    if (GetGameplayOption(kQueryMissionaryOption) != 0) return CFixedPoint(0);
    // The country's modifier and the province's are applied one after the other, so 0.1 and 0.1
    // make 1.21 times the base, not 1.2. No minimum is set, unlike for colonists.
    CFixedPoint cost = TimesOnePlus(QueryEconomyDefine(25), m_totalModifier.GetValue(MODIFIER_MISSIONARY_COST));
    if (const CProvince* p = QueryProvince(province))
        cost = TimesOnePlus(cost, p->GetModifiers().GetValue(MODIFIER_LOCAL_MISSIONARY_COST));
    return cost;
}

CFixedPoint CCountry::GetMissionaryPlacementChance(int32_t province) const {
    CFixedPoint chance = m_totalModifier.GetValue(MODIFIER_MISSIONARY_PLACEMENT_CHANCE);
    if (const CProvince* p = QueryProvince(province))
        chance = chance + p->GetModifiers().GetValue(MODIFIER_LOCAL_MISSIONARY_PLACEMENT_CHANCE);
    // Limited from above alone: penalties may bring the chance to 0 or below, and
    // GetMissionaryChance passes that on.
    return std::min(chance, CFixedPoint(990));
}

std::string CCountry::GetMissionaryRefusal(int32_t province) const {
    const CProvince* p = QueryProvince(province);
    if (!p || p->GetControllerTag() != m_tag || p->GetOwnerTag() != m_tag) return QueryText("NOTYOURS");
    // Comes before the religion test, so a province with work under way reports the work first. A
    // building has its own text; other civil work is reported as an envoy already on the way.
    if (p->HasCivilConstruction()) {
        for (const auto& construction : p->GetConstructions())
            if (construction->GetType() == KW_BUILDING_CONSTRUCTION) return QueryText("MISS_BUILD");
        return QueryText("EXPENROUTE");
    }
    if (p->GetReligion() == m_religion) return QueryText("OURRELIGION");
    if (!p->IsCity()) return QueryText("MISCOLONY");
    if (m_treasury < GetMissionaryCost(province)) return QueryText("NOMONEY");
    if (GetEnvoys(ENVOY_MISSIONARIES) < CFixedPoint(1000)) return QueryText("NOMISS");
    return std::string();
}

std::string CCountry::GetSpyRefusal(const CSpyAction& action, int32_t province) const {
    const CProvince* p = QueryProvince(province);
    if (GetEnvoys(ENVOY_SPIES) < CFixedPoint(1000)) return QueryText("NO_SPIES_TO_SEND");
    if (!p) return QueryText("NO_SPIES_TO_SEND");
    const int32_t cost = action.GetCost(m_tag, *p);
    char costText[32];
    std::snprintf(costText, sizeof costText, "%.1f", static_cast<double>(cost));
    // Both sides are whole units: a treasury of 49.9 counts as 49 and is refused at a cost of 50,
    // while 50.0 passes.
    if (m_treasury.GetRaw() / 1000 < cost) {
        TextSubstitutionList text = GetText(MakeSourceLocation("countryqueries", 4), "NOT_ENOUGH_FORSPYCOST");
        text.AddString("VALUE", costText);
        return FormatText(text, GetSettings().GetTextVariantKey());
    }
    if (action.NeedsCapital() && !p->IsCapitalOfOwner()) return QueryText("NO_SPIES_CAPITAL");
    if (action.NeedsPort() && !p->IsOwnedPort()) return QueryText("NO_SPIES_PORT");
    // From here on the answer is not empty even when the spy can go: it is then the offer with its
    // cost and the causes. Callers cannot read an empty text as permission, as they can with the
    // colonist and missionary refusals.
    std::string text;
    if (action.IsPossible(m_tag, *p)) {
        TextSubstitutionList offer = GetText(MakeSourceLocation("countryqueries", 5), "SEND_SPY");
        offer.AddString("COST", costText);
        offer.AddString("NAME", action.GetDisplayName());
        text = FormatText(offer, GetSettings().GetTextVariantKey()) + "\n" + QueryText("ALLOWED_CAUSE") + "\n";
    } else {
        text = QueryText("NOT_POSSIBLE_CAUSE") + "\n";
    }
    return text + action.GetTriggerText(p->GetOwnerTag(), *p);
}

bool CCountry::CanSendSpy(const CSpyAction& action, const CProvince& province) const {
    if (GetEnvoys(ENVOY_SPIES) < CFixedPoint(1000)) return false;
    // Cost binds a human player while the spy option is 0. Computer countries, and players under
    // another setting, may send a spy without the money for it.
    if (!IsComputerControlled(m_tag.GetIndex()) && GetGameplayOption(GAMEPLAY_SPY) == 0 &&
        action.GetCost(m_tag, province) > m_treasury.GetRaw() / 1000)
        return false;
    if (action.NeedsCapital() && !province.IsCapitalOfOwner()) return false;
    if (action.NeedsPort() && !province.IsOwnedPort()) return false;
    return action.IsPossible(m_tag, province);
}

// --- envoys -----------------------------------------------------------------------------------------

CFixedPoint CCountry::GetEnvoys(int32_t kind) const {
    // A kind without a pool counts as 0 envoys, so the tests for one whole envoy fail for it.
    const CEnvoyPool* pool = GetEnvoyPool(kind);
    return pool ? pool->GetCount() : CFixedPoint(0);
}

// Takes one whole envoy without testing that there is one; the caller has to ask the matching
// query first.
void CCountry::UseEnvoy(int32_t kind) { AddEnvoys(kind, CFixedPoint(-1000)); }

void CCountry::AddEnvoys(int32_t kind, CFixedPoint amount) {
    // An amount for a kind without a pool is dropped in silence.
    if (CEnvoyPool* pool = GetEnvoyPool(kind)) pool->AddCount(amount);
}
