// The province totals of a country: one recount from its provinces, units,
// relations and leaders, which the other rules read until the next recount.
#include <algorithm>
#include <map>
#include <string>

#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/CountryEconomy.h"
#include "country/CountryProvinces.h"
#include "country/Papacy.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "map/CenterOfTrade.h"
#include "map/Construction.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/Terrain.h"
#include "map/TradeManagement.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Building.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/Idea.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/TradeGoods.h"
#include "rules/UnitType.h"

namespace {

// Index 0 and the none tag both mean unowned. The religion counts and the border walk use this
// test, so an empty province is neither a foreign neighbour nor a province of another faith.
bool IsRealOwnerTag(const CCountryTag& tag) { return tag.GetIndex() > 0 && !tag.IsNone(); }

// Whole years since the calendar's origin: the days over 365, truncated.
int64_t WholeYearsOf(const CKT7Date& date) {
    // The time count is in microseconds, so this division gives whole days. Both divisions drop
    // the remainder and leap days are not allowed for: a year here is a block of 365 days.
    const int64_t days =
        static_cast<int64_t>(date.GetTimeCount() / static_cast<uint64_t>(CGregorianDate::kMicrosecondsPerDay));
    return days / 365;
}

// The strategy stamped on `refreshed` is 20 or more whole years old today.
bool IsStrategyDue(const CKT7Date& refreshed, const CKT7Date& today) {
    // Both dates are cut to whole blocks before the subtraction, so what counts is the blocks
    // crossed. A strategy stamped on day 364 (block 0) is due on day 7300 (block 20), 6936 days
    // later.
    return WholeYearsOf(today) - WholeYearsOf(refreshed) >= 20;
}

// What an owned port city adds to the naval base.
CFixedPoint NavalBaseContribution(const CCountry& country, const CProvince& port, const CProvince* capital) {
    // All the cuts below work on the raw value in thousandths and multiply together. A port worth
    // 8000 raw in another owner area falls to 2000, a foreign culture group makes it 1000, the
    // state religion leaves it there, and the closing half gives 500, or 0.5.
    CFixedPoint v = port.GetBaseTax() + port.GetModifiers().GetValue(MODIFIER_TAX_INCOME);
    const COwnerArea* capitalArea = capital ? capital->GetOwnerArea() : nullptr;
    // Without a capital, or with a capital in no owner area, this is false and the port takes the
    // quarter rate.
    const bool sameArea = capitalArea && port.GetOwnerArea() == capitalArea;
    // The twentieth needs the same owner area and the quarter below needs a different one, so a
    // port takes at most one of the two cuts. The continent matters only inside the capital's own
    // area.
    if (capital && port.GetContinent() != capital->GetContinent() && sameArea) v = CFixedPoint(v.GetRaw() / 20);
    if (!sameArea) v = CFixedPoint(v.GetRaw() / 4);
    const CCulture* culture = port.GetCulture();
    // A port without a culture is halved just like one of a foreign group.
    if (!culture || culture->GetGroup() != country.GetPrimaryCultureGroup()) v = CFixedPoint(v.GetRaw() / 2);
    if (port.GetReligion() != country.GetReligion()) v = CFixedPoint(v.GetRaw() / 2);
    return CFixedPoint(v.GetRaw() / 2);
}

}  // namespace

// --- the province record ---------------------------------------------------------

const std::vector<int32_t>& CCountry::GetProvinces() const { return GetCountryProvinces(m_tag).GetOwned(); }

const std::vector<int32_t>& CCountry::GetControlledProvinces() const {
    return GetCountryProvinces(m_tag).GetControlled();
}

const std::vector<int32_t>& CCountry::GetCoreProvinces() const { return GetCountryProvinces(m_tag).GetCores(); }

// --- the recount --------------------------------------------------------------------

void CCountry::UpdateProvinceTotals() {
    SCountryTotals& t = m_economy->totals;
    // Everything below adds to or appends to this record, so it must start from its defaults or
    // the previous recount would be counted in again.
    t = SCountryTotals();
    for (const CIdea* idea : m_ideas)
        if (idea && idea->MayRepairAtSea()) t.seaRepair = true;

    // The border arrays are members of the country, not part of the totals, so the reset above
    // does not touch them. They are indexed by country index and keep their length here.
    std::fill(m_borderFlags.begin(), m_borderFlags.end(), 0);
    std::fill(m_borderValues.begin(), m_borderValues.end(), CFixedPoint(0));
    std::fill(m_borderCounts.begin(), m_borderCounts.end(), 0);
    t.inlandSeaPortShare = GetInlandSeaPortShare();
    const CBuildingDatabase* buildings = GetBuildingDatabase();
    const size_t buildingCount = buildings ? buildings->GetEntries().size() : 0;
    // One counter per database entry, in database order, so the position in the database is also
    // the index into the totals. Without a building database the lists are empty and the building
    // loop below does nothing.
    t.buildings.assign(buildingCount, 0);
    t.buildingsUnderConstruction.assign(buildingCount, 0);
    t.tradeGoods.assign(GetTradeGoodsDatabase().GetCount(), 0);
    t.religions.assign(GetReligionDatabase().GetReligions().size(), 0);
    // These stand when no province has a culture or religion that can be counted; the searches
    // further down replace them only for a count above zero.
    t.dominantCulture = m_primaryCulture;
    t.dominantReligion = m_religion;
    CFixedPoint border;

    // Units: every subunit by the category of its type, and the mercenaries.
    for (const auto& unit : m_units)
        for (const CSubUnit* subUnit : unit->GetSubUnits()) {
            // A mercenary is counted here and again under its category, so the two figures overlap
            // and must not be added together.
            if (subUnit->IsMercenary()) ++t.mercenaries;
            const int32_t category = subUnit->GetType()->GetCategory();
            if (category >= 0 && category < UNIT_CATEGORY_COUNT) ++t.units[static_cast<size_t>(category)];
        }

    const CProvince* capital = GetMap() ? GetCapitalProvince() : nullptr;
    // The map keeps its keys sorted, which settles ties in the search for the dominant culture: of
    // two equal counts the name that sorts first wins.
    std::map<std::string, int32_t> cultureCounts;
    for (int32_t id : GetProvinces()) {
        const CProvince* p = GetMap() ? GetProvince(id) : nullptr;
        if (!p) continue;
        // A province held by a foreign country adds to neither count. One held by us counts only
        // once it is a city.
        if (p->GetControllerTag().IsRebels())
            ++t.revolts;
        else if (p->GetControllerTag() == m_tag && p->IsCity())
            ++t.controlledCities;
        if (p->GetCurrentController().IsRebels()) ++t.rebelPresence;
        if (p->IsCity()) ++t.cities;
        if (p->HasMissionaryConstruction()) ++t.missionariesAtWork;
        const CReligion* religion = p->GetReligion();
        // A province without a religion lands in the other-group count, because the group
        // comparison needs a religion to look at.
        if (IsRealOwnerTag(p->GetOwnerTag()) && religion != m_religion) {
            if (religion && religion->GetGroup() == m_religion->GetGroup())
                ++t.otherReligionSameGroup;
            else
                ++t.otherReligionGroup;
        }
        if (p->IsColony()) ++t.colonies;
        if (p->IsOverseas(m_tag)) ++t.overseas;
        t.totalWorth += FixedFromInt(p->GetWorth());
        if (p->IsOwnedPort()) {
            ++t.totalPorts;
            // Any owned port enters the full port count, but this one takes only ports in the
            // capital's owner area. The naval base in turn takes ports of any area, provided they
            // are cities.
            if (capital && capital->GetOwnerArea() && p->GetOwnerArea() == capital->GetOwnerArea()) ++t.ports;
            if (p->IsCity()) t.navalBase += NavalBaseContribution(*this, *p, capital);
        }
        if (const CCulture* culture = p->GetCulture()) ++cultureCounts[culture->GetKey()];
        // Buildings standing on the map are counted twice over, under their own entry and together
        // as manufactories.
        for (size_t b = 0; b < buildingCount; ++b) {
            const CBuilding* building = buildings->GetEntries()[b];
            if (!p->HasBuilding(building)) continue;
            ++t.buildings[b];
            if (building->IsOnMap()) ++t.manufactories;
        }
        // Constructions name no building or unit type yet; they count once
        // they do.
        if (const CTradeGoods* goods = p->GetTradeGoods();
            goods && goods->GetIndex() >= 0 && static_cast<size_t>(goods->GetIndex()) < t.tradeGoods.size())
            ++t.tradeGoods[static_cast<size_t>(goods->GetIndex())];
        if (religion && religion->GetIndex() >= 0 && static_cast<size_t>(religion->GetIndex()) < t.religions.size())
            ++t.religions[static_cast<size_t>(religion->GetIndex())];
        const CProvinceTemplate* pt = p->GetTemplate();
        for (int32_t i = 0; pt && i < pt->GetNumNeighbors(); ++i) {
            const CProvince* next = GetProvince(pt->GetNeighbor(i));
            if (!next) continue;
            const CCountryTag& other = next->GetOwnerTag();
            // Our own provinces and unowned ones form no border.
            if (other == m_tag || !IsRealOwnerTag(other)) continue;
            const size_t index = static_cast<size_t>(other.GetIndex());
            // An index past the arrays is left out of the border sum too, so the shares still
            // relate to what was recorded. This check also covers m_borderValues, which must
            // therefore be at least as long as m_borderFlags.
            if (index >= m_borderFlags.size()) continue;
            // The flag has to be tested before it is set on the next line; that is what lists a
            // neighbour once however many provinces touch.
            if (!m_borderFlags[index]) t.neighbors.push_back(other);
            m_borderFlags[index] = 1;
            // The weight is 1.000 per touching pair, not per foreign province: one foreign
            // province that borders two of ours adds 2000 raw.
            m_borderValues[index] += CFixedPoint(1000);
            if (index < m_borderCounts.size()) ++m_borderCounts[index];
            border += CFixedPoint(1000);
        }
    }

    // Dominant religion: the first of the highest count in database order.
    int32_t most = 0;
    const std::vector<CReligion*>& religions = GetReligionDatabase().GetReligions();
    for (size_t r = 0; r < t.religions.size() && r < religions.size(); ++r) {
        if (t.religions[r] > most) {
            most = t.religions[r];
            t.dominantReligion = religions[r];
        }
    }
    // Dominant culture: the first of the highest count in byte-wise name order.
    most = 0;
    for (const auto& [name, count] : cultureCounts) {
        if (count <= most) continue;
        // A name the database does not know leaves the highest count untouched, so a smaller
        // culture that is known can still become dominant.
        if (const CCulture* culture = GetCultureDatabase().Find(name)) {
            most = count;
            t.dominantCulture = culture;
        }
    }

    for (int32_t id : GetCoreProvinces()) {
        const CProvince* p = GetMap() ? GetProvince(id) : nullptr;
        // What remains after the tests below are cores that are unowned, or owned by a country
        // that is neither at war with us nor our vassal.
        if (!p || p->GetOwnerTag() == m_tag) continue;
        const CCountryTag& owner = p->GetOwnerTag();
        const CCountry* ownerCountry = owner.GetIndex() > 0 ? ::GetCountry(owner) : nullptr;
        if (owner.GetIndex() > 0 && ::IsAtWarWith(m_tag, owner)) continue;
        if (ownerCountry && ownerCountry->IsVassal() && ownerCountry->GetOverlord() == m_tag) continue;
        ++t.uncontestedCores;
    }

    // The countries that own one of our cores, by index.
    const CCountryDatabase& table = *GetCountryDatabase();
    // Marking the owners once lets the loop over countries answer with a single lookup instead of
    // walking the cores for each of them. The table is as long as the country count, so the loop's
    // index always fits.
    std::vector<uint8_t> holdsOurCore(static_cast<size_t>(std::max(table.GetCount(), 0)), 0);
    for (int32_t id : GetCoreProvinces()) {
        const CProvince* p = GetMap() ? GetProvince(id) : nullptr;
        const int32_t owner = p ? p->GetOwnerTag().GetIndex() : 0;
        if (owner > 0 && static_cast<size_t>(owner) < holdsOurCore.size()) holdsOurCore[static_cast<size_t>(owner)] = 1;
    }
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        const CCountry* other = table.GetCountryByIndex(index);
        if (!other || other == this) continue;
        const CCountryTag& tag = other->GetTag();
        if (tag.IsNone() || tag.IsSpecial()) continue;
        // A country without provinces is passed over before the cause for war is set, so this
        // recount leaves that flag as it was.
        if (other->GetProvinces().empty()) continue;
        CDiplomacyStatus* status = GetDiplomacyStatus(index);
        if (!status) continue;
        if (status->GetTradeRefusal()) ++t.tradeRefusals;
        if (status->HasTradeAgreement()) ++t.tradeAgreements;
        if (status->HasAlliance()) {
            ++t.alliances;
            t.allies.push_back(tag);
        }
        if (status->IsGuaranteedBy()) t.guarantors.push_back(tag);
        if (status->IsWarnedBy()) t.warnings.push_back(tag);
        if (status->HasRoyalMarriage()) ++t.royalMarriages;
        if (status->IsOverlordOf()) {
            ++t.vassalCount;
            t.vassals.push_back(tag);
        }
        if (status->HasUnion()) ++t.unions;
        // Their embargo on us, our core in their hands or their bad name
        // beyond what the world bears gives us a cause for war.
        const CDiplomacyStatus* theirs = other->GetDiplomacyStatus(m_tag.GetIndex());
        // The limit is the defined value plus the other country's own modifier, and it must be
        // exceeded: with 20 defined and a modifier of 5, a bad name of 25 gives no cause and
        // 25.001 does.
        const bool casusBelli = (theirs && theirs->GetTradeRefusal()) || holdsOurCore[static_cast<size_t>(index)] != 0 ||
                                other->GetBadboy() > GetDefines()->GetCountryValue(5) +
                                                         other->GetTotalModifier().GetValue(MODIFIER_BADBOY_LIMIT);
        // Written for false as well as true, so a cause lapses once its ground is gone.
        status->SetImplicitCasusBelli(casusBelli);
    }

    // Centres of trade: monopolies held, centres seated in own provinces and
    // every merchant placed anywhere.
    if (const CTradeManagement* trade = GetTradeManagement(); trade && !trade->GetCentersOfTrade().empty()) {
        // The country's record of each centre, read once: a monopoly is the
        // defined number of merchants there or more.
        const int32_t monopoly = CCenterOfTrade::GetMonopolyCount();
        for (const auto& center : trade->GetCentersOfTrade()) {
            const CCoTMerchant* record = center->GetMerchantRecord(m_tag.GetIndex());
            if (record && record->GetMerchantCount() >= monopoly) ++t.monopolies;
            const CProvince* location = center->GetLocation();
            // Counted by the owner of the seat alone, whether or not we have merchants there.
            if (location && location->GetOwnerTag() == m_tag) ++t.centersOfTrade;
            if (record) t.totalMerchants += record->GetMerchantCount();
        }
    }
    t.cardinals = GetPapacy().CountCardinalsOf(m_tag);
    for (const CLeader* leader : m_leaders) {
        // A null entry becomes -1 and fails the range test below, so it is skipped like an unknown
        // kind.
        const int32_t kind = leader ? leader->GetType() : -1;
        if (kind >= 0 && kind < static_cast<int32_t>(t.leaders.size())) ++t.leaders[static_cast<size_t>(kind)];
    }

    // Without a foreign border the sum is zero; the test avoids dividing by it and the values stay
    // zero.
    if (border > CFixedPoint(0)) {
        // Turns the weights into shares of the whole border in thousandths. Three touching pairs
        // with one country and one with another give 3000 and 1000 of 4000, so 750 and 250. The
        // product is taken in 64 bits because 2148 pairs would already overflow 32. Truncation can
        // leave the shares just short of 1000 in sum.
        for (CFixedPoint& value : m_borderValues)
            value = CFixedPoint(static_cast<int32_t>(static_cast<int64_t>(value.GetRaw()) * 1000 / border.GetRaw()));
    }

    // A strategy twenty years old is judged afresh; a recount alone does not
    // call for more (it runs many times a day). Only in play: a game being
    // set up or loaded keeps its strategies as they are.
    if (IsGameInProgress() && IsStrategyDue(m_aiStrategy->GetRefreshDate(), GetCurrentGameDate()))
        m_aiStrategy->Refresh();
}

// This is the live record, not a copy. The next recount empties and refills it, so a caller that
// needs the old figures or lists across a recount must copy them first.
const SCountryTotals& CCountry::GetTotals() const { return m_economy->totals; }

int32_t CCountry::GetNumOfRevolts() const { return m_economy->totals.revolts; }
int32_t CCountry::GetNumOfControlledCities() const { return m_economy->totals.controlledCities; }
int32_t CCountry::GetNumOfColonies() const { return m_economy->totals.colonies; }
int32_t CCountry::GetTotalNumOfPorts() const { return m_economy->totals.totalPorts; }
int32_t CCountry::GetNumOfMonopolies() const { return m_economy->totals.monopolies; }
int32_t CCountry::GetTotalMerchants() const { return m_economy->totals.totalMerchants; }
const std::vector<CCountryTag>& CCountry::GetNeighbors() const { return m_economy->totals.neighbors; }
const std::vector<CCountryTag>& CCountry::GetAllies() const { return m_economy->totals.allies; }
const std::vector<CCountryTag>& CCountry::GetGuarantors() const { return m_economy->totals.guarantors; }
const std::vector<CCountryTag>& CCountry::GetWarnings() const { return m_economy->totals.warnings; }
int32_t CCountry::GetNumOfTradeRefusals() const { return m_economy->totals.tradeRefusals; }
int32_t CCountry::GetNumOfTradeAgreements() const { return m_economy->totals.tradeAgreements; }

const CReligion* CCountry::GetDominantReligion() const {
    // Falls back to the state religion while no recount has filled the record.
    return m_economy->totals.dominantReligion ? m_economy->totals.dominantReligion : m_religion;
}

const CCulture* CCountry::GetDominantCulture() const {
    return m_economy->totals.dominantCulture ? m_economy->totals.dominantCulture : m_primaryCulture;
}

int32_t CCountry::GetNumOfProvincesOfStateReligion() const { return GetNumOfProvincesOfReligion(*m_religion); }

// Heretics follow another religion of the state religion's group; the heathen count takes the
// other groups and provinces without a religion.
int32_t CCountry::GetNumOfHereticProvinces() const { return m_economy->totals.otherReligionSameGroup; }
int32_t CCountry::GetNumOfHeathenProvinces() const { return m_economy->totals.otherReligionGroup; }
int32_t CCountry::GetNumOfCities() const { return m_economy->totals.cities; }
// Only ports in the capital's owner area; GetTotalNumOfPorts gives them all.
int32_t CCountry::GetNumOfPorts() const { return m_economy->totals.ports; }
int32_t CCountry::GetNumOfOverseasProvinces() const { return m_economy->totals.overseas; }
int32_t CCountry::GetNumOfCentersOfTrade() const { return m_economy->totals.centersOfTrade; }

int32_t CCountry::GetNumOfOwnerAreas() const {
    // Asked of the country's province record rather than the totals, so it does not wait for a
    // recount.
    return static_cast<int32_t>(GetCountryProvinces(m_tag).GetOwnerAreas().size());
}

int32_t CCountry::GetNumOfProvincesOfReligion(const CReligion& religion) const {
    const std::vector<int32_t>& counts = m_economy->totals.religions;
    const int32_t index = religion.GetIndex();
    // An index outside the list gives zero, which also covers a list that is still empty before
    // the first recount.
    return index >= 0 && static_cast<size_t>(index) < counts.size() ? counts[static_cast<size_t>(index)] : 0;
}

int32_t CCountry::GetNumOfCardinals() const { return m_economy->totals.cardinals; }

// Works from the map and not from the totals, so UpdateProvinceTotals can call it while the record
// is still being filled. One inland port among four in the capital's owner area gives 0.25.
CFixedPoint CCountry::GetInlandSeaPortShare() const {
    const CProvince* capital = GetMap() ? GetCapitalProvince() : nullptr;
    const COwnerArea* area = capital ? capital->GetOwnerArea() : nullptr;
    if (!area) return CFixedPoint(0);
    int32_t ports = 0;
    int32_t inland = 0;
    for (const CProvince* p : area->GetProvinces()) {
        if (!p || !p->IsOwnedPort()) continue;
        ++ports;
        const SFloatPoint& at = p->GetTemplate()->GetPortPosition();
        // The sea is judged by the terrain under the port's own position, with the coordinates
        // truncated to whole map points.
        const CTerrain* terrain = GetMap()->GetTerrainAt(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y));
        if (terrain && terrain->IsInlandSea()) ++inland;
    }
    // No ports means a share of zero and keeps the division below from a zero divisor.
    if (ports == 0) return CFixedPoint(0);
    return FixedDividedBy(FixedFromInt(inland), FixedFromInt(ports));
}
