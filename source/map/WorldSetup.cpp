/*
 * Fills the map with a starting world drawn from a seed: countries with their land, one landlocked
 * country and one colony where the map allows, and the values of every land province. Ownership is
 * first planned in local tables indexed by province id, so capitals can still move, and only then
 * written to the provinces. The random choices made here share one generator, so adding, dropping
 * or reordering a draw changes everything drawn after it. Modifiers, owner areas, courts and
 * history follow once the provinces are complete.
 */
#include "map/WorldSetup.h"
#include "map/WorldSetupCourts.h"
#include "map/WorldSetupHistory.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/EmpireMembers.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "map/ProvinceTemplate.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/Religion.h"
#include "rules/TradeGoods.h"

namespace {

class CSetupRandom {
public:
    explicit CSetupRandom(uint32_t seed) { m_generator.Seed(static_cast<int32_t>(seed)); }
    // 0 .. count - 1 (0 for an empty range).
    int32_t Below(int32_t count) {
        // The number is drawn before the range is checked, so an empty range uses one up as well.
        // The mask clears the sign bit, which keeps the remainder from being negative.
        const int32_t draw = m_generator.Next() & 0x7FFFFFFF;
        return count > 0 ? draw % count : 0;
    }
    // lowest .. highest.
    int32_t Between(int32_t lowest, int32_t highest) { return lowest + Below(highest - lowest + 1); }

private:
    CRandomGenerator m_generator;
};

// Land borders a country may grow over: not a sea crossing, not impassable.
bool IsLandBorder(const SNeighbor& n) { return n.kind == NEIGHBOR_LAND || n.kind == NEIGHBOR_RIVER; }

// Accepts null. Land without neighbours is left out, as no country could grow from it or reach it.
bool IsLandProvince(const CProvince* province) {
    return province && province->IsLand() && province->GetTemplate()->GetNumNeighbors() > 0;
}

// Land that touches no sea: what a landlocked country may hold.
bool IsInlandProvince(const CProvince* province) { return !province->GetTemplate()->IsCoastal(); }

// A year above 1 in the options is taken as it is. Otherwise the date lies 100 years before the
// start date, but not before year 2: a start in 1400 gives 1300, one in 80 gives 2.
CKT7Date HistoryDate(const SWorldSetupOptions& options) {
    if (options.historyDate.GetYear() > 1) return options.historyDate;
    CKT7Date date = GetDefines()->GetStartDate();
    date.SetYear(std::max(date.GetYear() - 100, 2));
    return date;
}

template <class T>
std::vector<const T*> ValidEntries(const std::vector<T*>& entries) {
    std::vector<const T*> out;
    for (const T* entry : entries)
        if (entry && entry->IsValid()) out.push_back(entry);
    return out;
}

std::vector<const CCulture*> ValidCultures() {
    std::vector<const CCulture*> out;
    for (const CCultureGroup* group : GetCultureDatabase().GetEntries())
        for (const CCulture* culture : *group)
            if (culture && culture->IsValid()) out.push_back(culture);
    return out;
}

}  // namespace

SWorldSetupResult SetUpSeededWorld(const SWorldSetupOptions& options) {
    SWorldSetupResult result;
    CMap* map = GetMap();
    if (!map) return result;
    // Old owners, wars, access and empire ties are cleared before anything new is planned.
    ResetProvinces();
    ClearWarsAndAccess();
    ClearEmpireMembers();

    CSetupRandom random(options.seed);
    const CKT7Date historyDate = HistoryDate(options);
    const std::vector<const CCulture*> cultures = ValidCultures();
    const std::vector<const CReligion*> religions = ValidEntries(GetReligionDatabase().GetReligions());
    const std::vector<const CTradeGoods*> goods = ValidEntries(GetTradeGoodsDatabase().GetEntries());

    std::vector<CProvince*> land;
    for (int32_t id = 1; id < map->GetProvinceCount(); ++id)
        if (CProvince* province = map->GetMapProvince(id); IsLandProvince(province)) land.push_back(province);
    result.landProvinces = static_cast<int32_t>(land.size());

    // The regular countries, in table order, as many as the land can hold
    // with two provinces each.
    std::vector<CCountry*> countries;
    const CCountryDatabase& table = *GetCountryDatabase();
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        CCountry* country = table.GetCountryByIndex(index);
        if (!country) continue;
        const CCountryTag& tag = country->GetTag();
        if (!tag.IsValid() || tag.IsRebels() || tag.IsNatives() || tag.IsPirates()) continue;
        // Tested before the country is added, so the limit rounds up: 7 land provinces admit 4
        // countries, since 0, 2, 4 and 6 are below 7 and 8 is not.
        if (static_cast<int32_t>(countries.size()) * 2 >= result.landProvinces) break;
        countries.push_back(country);
    }

    // Capitals: a shuffled walk over the land, each apart from the others.
    std::vector<CProvince*> order = land;
    // Shuffles from the end, swapping each place with itself or an earlier one. The same order
    // serves the capitals and, later, the colony.
    for (size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[static_cast<size_t>(random.Below(static_cast<int32_t>(i)))]);
    // The planned owner of each province by id, null while free. Everything up to the colony works
    // on this table and not on the provinces' own owners.
    std::vector<CCountry*> owners(static_cast<size_t>(map->GetProvinceCount()), nullptr);
    auto ownerOf = [&owners](const CProvince* p) { return owners[static_cast<size_t>(p->GetId())]; };
    std::vector<std::deque<CProvince*>> frontiers(countries.size());
    std::vector<int32_t> sizes(countries.size(), 0);
    // A free place apart from the capitals so far; an inland one need only
    // be free (inland places are few on a small map).
    auto findCapital = [&](bool inland) -> CProvince* {
        for (CProvince* candidate : order) {
            if (ownerOf(candidate) || (inland && !IsInlandProvince(candidate))) continue;
            if (inland) return candidate;
            bool apart = true;
            // While capitals are being placed nothing else is owned, so an owned neighbour means a
            // neighbouring capital.
            for (const SNeighbor& n : candidate->GetTemplate()->GetNeighbors())
                if (ownerOf(GetProvince(n.id))) apart = false;
            if (apart) return candidate;
        }
        return nullptr;
    };
    std::vector<CProvince*> capitals(countries.size(), nullptr);
    for (size_t k = 0; k < countries.size(); ++k) {
        capitals[k] = findCapital(false);
        // Once a search fails, no later one can succeed, as places only fill up. The countries
        // with a capital thus form an unbroken run from the front, and the later loops stop at the
        // first null. The rest keep size 0.
        if (!capitals[k]) break;
        owners[static_cast<size_t>(capitals[k]->GetId())] = countries[k];
    }

    // One country is landlocked: the last whose capital lies inland, or else
    // the last one moved to a free inland place; it grows over inland
    // provinces only. Without an inland place none is.
    size_t landlocked = countries.size();
    // For both landlocked and last, the number of countries stands for "none".
    size_t last = countries.size();
    for (size_t k = 0; k < countries.size() && capitals[k]; ++k) {
        last = k;
        if (IsInlandProvince(capitals[k])) landlocked = k;
    }
    if (landlocked == countries.size() && last < countries.size()) {
        owners[static_cast<size_t>(capitals[last]->GetId())] = nullptr;
        if (CProvince* inland = findCapital(true)) {
            capitals[last] = inland;
            landlocked = last;
        }
        // Marks the new inland place, or the old capital again when none was free.
        owners[static_cast<size_t>(capitals[last]->GetId())] = countries[last];
    }
    // Runs only now because the step above may have moved a capital; growth starts from the final
    // places.
    for (size_t k = 0; k < countries.size() && capitals[k]; ++k) {
        countries[k]->SetCapitalId(capitals[k]->GetId());
        frontiers[k].push_back(capitals[k]);
        sizes[k] = 1;
    }

    // Growth, one province per country a round, breadth first from the
    // capital over land borders, up to an even share of the owned land.
    const int32_t owned = static_cast<int32_t>(static_cast<int64_t>(result.landProvinces) * options.ownedShare / 1000);
    // ownedShare counts in thousandths: 300 land provinces at 600 give 180 owned ones, which is a
    // share of 18 for each of ten countries.
    const int32_t share = countries.empty() ? 0 : std::max(1, owned / static_cast<int32_t>(countries.size()));
    std::vector<int32_t> targets(countries.size());
    // Varies the share by up to a third either way, so 18 becomes 12 to 24. Below a share of 3 the
    // third rounds to 0 and every target equals the share. Countries without a capital draw a
    // number too.
    for (size_t k = 0; k < countries.size(); ++k) targets[k] = std::max(1, share + random.Between(-share / 3, share / 3));
    // Ends after a round in which no country gained land, because each has reached its target or
    // has no frontier left.
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t k = 0; k < countries.size(); ++k) {
            if (sizes[k] >= targets[k]) continue;
            // The front province stays queued after a gain, so its other free neighbours can
            // follow in later rounds. It is dropped only when it has none left to take, which is
            // final, since no province becomes free again during growth.
            while (!frontiers[k].empty()) {
                CProvince* from = frontiers[k].front();
                CProvince* taken = nullptr;
                for (const SNeighbor& n : from->GetTemplate()->GetNeighbors()) {
                    CProvince* next = GetProvince(n.id);
                    if (IsLandBorder(n) && IsLandProvince(next) && !ownerOf(next) &&
                        (k != landlocked || IsInlandProvince(next))) {
                        taken = next;
                        break;
                    }
                }
                if (!taken) {
                    frontiers[k].pop_front();
                    continue;
                }
                // Entered at once, so the next country in the same round sees the province as
                // taken.
                owners[static_cast<size_t>(taken->GetId())] = countries[k];
                frontiers[k].push_back(taken);
                ++sizes[k];
                grew = true;
                break;
            }
        }
    }

    // An overseas colony: the first country with a port at home takes a free
    // port province on another continent, or else one that borders none of
    // its land, so that it is not joined to the capital over its own land.
    const auto hasPort = [](const CProvince* p) { return p->HasPort(); };
    for (size_t k = 0; k < countries.size() && result.colony == 0; ++k) {
        if (sizes[k] == 0 || k == landlocked) continue;
        bool port = false;
        for (const CProvince* p : land) port = port || (ownerOf(p) == countries[k] && hasPort(p));
        if (!port) continue;
        const CProvince* capital = GetProvince(countries[k]->GetCapital());
        CProvince* colony = nullptr;
        // The first pass insists on another continent, the second drops that condition. Both
        // refuse a place bordering the country's own land.
        for (int32_t pass = 0; pass < 2 && !colony; ++pass)
            for (CProvince* candidate : order) {
                if (ownerOf(candidate) || !hasPort(candidate)) continue;
                bool touches = false;
                for (const SNeighbor& n : candidate->GetTemplate()->GetNeighbors())
                    touches = touches || (GetProvince(n.id) && ownerOf(GetProvince(n.id)) == countries[k]);
                if (touches || (pass == 0 && candidate->GetContinent() == capital->GetContinent())) continue;
                colony = candidate;
                break;
            }
        if (!colony) continue;
        // Added after growth has ended, so the country never spreads from its colony and may
        // exceed its target by this one province.
        owners[static_cast<size_t>(colony->GetId())] = countries[k];
        result.colony = colony->GetId();
    }
    if (landlocked < countries.size() && sizes[landlocked] > 0) result.landlocked = countries[landlocked];

    // Culture and religion of each country, then of its land.
    for (size_t k = 0; k < countries.size(); ++k) {
        // Size 0 marks a country that found no capital; it gets no culture or religion here and is
        // not counted.
        if (sizes[k] == 0) continue;
        ++result.countries;
        // Cultures and religions are dealt out in turn: with 3 cultures, the country at k = 4
        // takes entry 1. This has to precede the provinces, which copy their owner's.
        if (!cultures.empty()) countries[k]->SetPrimaryCulture(cultures[k % cultures.size()]);
        if (!religions.empty()) countries[k]->SetReligion(religions[k % religions.size()]);
    }
    // Walks the land in id order, which fixes the order of the draws. Owned land takes its owner's
    // culture and religion without drawing, while free land draws its own.
    for (CProvince* province : land) {
        CCountry* owner = ownerOf(province);
        if (owner) {
            province->SetCulture(owner->GetPrimaryCulture(), false);
            province->SetReligion(owner->GetReligion(), false);
        } else {
            if (!cultures.empty()) province->SetCulture(cultures[static_cast<size_t>(random.Below(static_cast<int32_t>(cultures.size())))], false);
            if (!religions.empty()) province->SetReligion(religions[static_cast<size_t>(random.Below(static_cast<int32_t>(religions.size())))], false);
        }
        if (!goods.empty()) province->SetTradeGoods(goods[static_cast<size_t>(random.Below(static_cast<int32_t>(goods.size())))], false);
        // Values are in thousandths, so a draw of 7 is stored as 7000. Owned land gets 2 to 9,
        // free land 1 to 3.
        province->SetBaseTax(CFixedPoint(1000 * random.Between(owner ? 2 : 1, owner ? 9 : 3)), false);
        // Free land always gets 1, yet still uses up a draw.
        province->SetManpower(CFixedPoint(1000 * random.Between(1, owner ? 4 : 1)), false);
        if (!owner) continue;
        // 2,000 to 40,000 people; a capital three times that.
        int32_t people = random.Between(2, 40) * 1000;
        if (owner->GetCapital() == province->GetId()) people *= 3;
        // The largest capital has 120,000 people, stored as 120,000,000, which still fits in 32
        // bits.
        province->SetCitySize(CFixedPoint(people * 1000), false, false);
        const CCountryTag tag = owner->GetTag();
        province->SetOwner(tag, historyDate, true, false);
        // The core is recorded in the history under the same date as the ownership and also added
        // to the province directly.
        province->AddHistoryEntry(std::make_unique<CProvinceTagChange>(province, KW_ADD_CORE, tag), historyDate);
        province->AddCore(tag, false);
        ++result.ownedProvinces;
    }

    // Includes province 0 and the seas, and waits until every owner is set.
    for (int32_t id = 0; id < map->GetProvinceCount(); ++id)
        if (CProvince* province = map->GetMapProvince(id)) province->UpdateModifiers();
    BuildOwnerAreas();
    // Takes the seed and not the generator, so the number of draws made above does not shift the
    // courts' own.
    SetUpSeededCourts(options.seed);
    SetUpSeededHistory(historyDate);
    return result;
}
