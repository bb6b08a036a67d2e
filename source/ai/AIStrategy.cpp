#include "ai/AIStrategy.h"

#include <algorithm>
#include <cstddef>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Reader.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Building.h"
#include "rules/Defines.h"
#include "rules/Religion.h"

namespace {

constexpr size_t kStrategyUnlimited = SIZE_MAX;

// Where a record of this value joins a list sorted highest first: walking
// from the tail, behind the first record whose value is at least as high;
// at the head when there is none.
template <class TRecord>
size_t StrategyInsertPosition(const std::vector<TRecord>& list, int32_t value) {
    for (size_t i = list.size(); i > 0; --i)
        if (list[i - 1].GetValue() >= value) return i;
    return 0;
}

template <class TRecord>
void StrategyInsertSorted(std::vector<TRecord>& list, TRecord record) {
    const size_t at = StrategyInsertPosition(list, record.GetValue());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(record));
}

// Adds a delta to the record `match` finds (or a new one made by `make`),
// drops it below 1, re-sorts it and trims the list to its limit from the
// lowest end.
template <class TRecord, class TMatch, class TMake>
void StrategyAddToList(std::vector<TRecord>& list, int32_t delta, size_t limit, TMatch match, TMake make) {
    if (delta == 0) return;
    TRecord record;
    const auto found = std::find_if(list.begin(), list.end(), match);
    if (found != list.end()) {
        record = *found;
        record.SetValue(record.GetValue() + delta);
        list.erase(found);
    } else {
        record = make(delta);
    }
    if (record.GetValue() < 1) return;
    StrategyInsertSorted(list, std::move(record));
    while (list.size() > limit) list.pop_back();
}

void StrategyAddProvince(std::vector<CProvinceValue>& list, int32_t provinceId, int32_t delta, size_t limit) {
    StrategyAddToList(
        list, delta, limit, [provinceId](const CProvinceValue& r) { return r.GetId() == provinceId; },
        [provinceId](int32_t value) { return CProvinceValue(provinceId, value); });
}

// A building's cost in whole ducats, the thousandths taken to the nearest
// whole number with a half going to the even one.
int32_t StrategyWholeDucats(int64_t thousandths) {
    int64_t whole = thousandths / 1000;
    int64_t rest = thousandths % 1000;
    if (rest < 0) {
        rest += 1000;
        --whole;
    }
    if (rest > 500 || (rest == 500 && (whole & 1) != 0)) ++whole;
    return static_cast<int32_t>(std::clamp<int64_t>(whole, INT32_MIN, INT32_MAX));
}

}  // namespace

CAIStrategy::CAIStrategy() : m_unitWeights(kUnitCategoryCount, 0) {
    if (const CDefines* defines = GetDefines()) m_refreshDate = defines->GetStartDate();
}

CAIStrategy::CAIStrategy(const CCountryTag& owner) : CAIStrategy() { m_owner = owner; }

CAIStrategy::~CAIStrategy() { Clear(); }

void CAIStrategy::ReadToken(CReader& reader, int32_t) { reader.SkipBlock(); }

void CAIStrategy::Clear() {
    for (auto* list : {&m_conquer, &m_colonize, &m_cot, &m_convertProvinces, &m_explore}) list->clear();
    for (auto* list : {&m_threat, &m_antagonize, &m_befriend, &m_protect, &m_vassal, &m_militaryAccess,
                       &m_convertCountries, &m_rival})
        list->clear();
    m_buildings.clear();
    m_treasury = 0;
    m_army = 0;
    m_navy = 0;
    m_preferredEmperor = CCountryTag();
    std::fill(m_unitWeights.begin(), m_unitWeights.end(), 0);
}

int32_t CAIStrategy::ValueOf(const std::vector<CCountryValue>& list, const CCountryTag& tag) {
    for (const CCountryValue& record : list)
        if (record.GetId().GetIndex() == tag.GetIndex()) return record.GetValue();
    return 0;
}

int32_t CAIStrategy::ValueOf(const std::vector<CProvinceValue>& list, int32_t provinceId) {
    for (const CProvinceValue& record : list)
        if (record.GetId() == provinceId) return record.GetValue();
    return 0;
}

int32_t CAIStrategy::GetNamedValue(const std::string& building, int32_t provinceId) const {
    for (const CStringIntInt& record : m_buildings)
        if (record.GetId() == provinceId && record.GetKey() == building) return record.GetValue();
    return 0;
}

int32_t CAIStrategy::GetUnitWeight(int32_t category) const {
    if (category < 0 || category >= kUnitCategoryCount) return 0;
    return m_unitWeights[static_cast<size_t>(category)];
}

void CAIStrategy::AddConquerProvince(int32_t provinceId, int32_t delta) {
    if (delta == 0) return;
    const CProvince* province = GetProvince(provinceId);
    if (!province) return;
    if (province->GetOwnerTag().GetIndex() == m_owner.GetIndex()) return;
    if (!province->IsDiscoveredBy(m_owner)) return;
    StrategyAddProvince(m_conquer, provinceId, delta, m_personality == kPersonalityMilitary ? 60 : 40);
}

void CAIStrategy::AddColonizeProvince(int32_t provinceId, int32_t delta) {
    if (delta == 0) return;
    const CProvince* province = GetProvince(provinceId);
    if (!province) return;
    const CCountryTag& owner = province->GetOwnerTag();
    const bool unowned = !owner.IsValid();
    const bool ownColony = province->IsColony() && owner.GetIndex() == m_owner.GetIndex();
    if (!unowned && !ownColony) return;
    StrategyAddProvince(m_colonize, provinceId, delta, kStrategyUnlimited);
}

void CAIStrategy::AddExploreProvince(int32_t provinceId, int32_t delta) {
    StrategyAddProvince(m_explore, provinceId, delta, kStrategyUnlimited);
}

void CAIStrategy::AddCotProvince(int32_t provinceId, int32_t delta) {
    StrategyAddProvince(m_cot, provinceId, delta, kStrategyUnlimited);
}

void CAIStrategy::AddConvertProvince(int32_t provinceId, int32_t delta) {
    if (delta == 0) return;
    const CProvince* province = GetProvince(provinceId);
    const CCountry* owner = GetCountry(m_owner);
    if (!province || !owner) return;
    if (province->GetReligion() == owner->GetReligion()) return;
    StrategyAddProvince(m_convertProvinces, provinceId, delta, kStrategyUnlimited);
}

void CAIStrategy::AddBuildingProvince(const std::string& building, int32_t provinceId, int32_t delta) {
    StrategyAddToList(
        m_buildings, delta, kStrategyUnlimited,
        [&](const CStringIntInt& r) { return r.GetId() == provinceId && r.GetKey() == building; },
        [&](int32_t value) { return CStringIntInt(provinceId, building, value); });
    const CCountry* owner = GetCountry(m_owner);
    const CBuilding* found = GetBuildingDatabase()->Find(building);
    if (!owner || !found) return;
    const int64_t total = static_cast<int64_t>(m_treasury) + StrategyWholeDucats(owner->GetBuildingCost(*found).GetRaw());
    m_treasury = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

void CAIStrategy::AddToCountryList(std::vector<CCountryValue>& list, const CCountryTag& tag, int32_t delta,
                                   size_t limit) {
    if (delta == 0 || tag.GetIndex() == m_owner.GetIndex()) return;
    StrategyAddToList(
        list, delta, limit, [&tag](const CCountryValue& r) { return r.GetId().GetIndex() == tag.GetIndex(); },
        [&tag](int32_t value) { return CCountryValue(tag, value); });
}

void CAIStrategy::AddThreat(const CCountryTag& tag, int32_t delta) {
    AddToCountryList(m_threat, tag, delta, kStrategyUnlimited);
}

void CAIStrategy::AddAntagonize(const CCountryTag& tag, int32_t delta) { AddToCountryList(m_antagonize, tag, delta, 7); }

void CAIStrategy::AddRival(const CCountryTag& tag, int32_t delta) { AddToCountryList(m_rival, tag, delta, 4); }

void CAIStrategy::AddBefriend(const CCountryTag& tag, int32_t delta) {
    AddToCountryList(m_befriend, tag, delta, m_personality == kPersonalityDiplomacy ? 14 : 7);
}

void CAIStrategy::AddProtect(const CCountryTag& tag, int32_t delta) {
    AddToCountryList(m_protect, tag, delta, m_personality == kPersonalityDiplomacy ? 12 : 6);
}

void CAIStrategy::AddVassal(const CCountryTag& tag, int32_t delta) { AddToCountryList(m_vassal, tag, delta, 10); }

void CAIStrategy::AddMilitaryAccess(const CCountryTag& tag, int32_t delta) {
    AddToCountryList(m_militaryAccess, tag, delta, 10);
}

void CAIStrategy::AddConvertCountry(const CCountryTag& tag, int32_t delta) {
    if (delta == 0) return;
    const CCountry* own = GetCountry(m_owner);
    const CCountry* other = GetCountry(tag);
    if (!own || !other || !other->GetReligion() || other->GetReligion() == own->GetReligion()) return;
    if (!other->GetReligion()->GetAllowedConversions().Contains(const_cast<CReligion*>(own->GetReligion()))) return;
    AddToCountryList(m_convertCountries, tag, delta, kStrategyUnlimited);
}

void CAIStrategy::AddUnitWeight(int32_t category, int32_t delta) {
    if (category < 0 || category >= kUnitCategoryCount) return;
    int32_t& weight = m_unitWeights[static_cast<size_t>(category)];
    weight = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(weight) + delta, INT32_MIN, INT32_MAX));
}

void CAIStrategy::Merge(const CAIStrategy& other) {
    // Walk copies: merging a strategy into itself must not walk a list that
    // the additions rearrange.
    for (const CProvinceValue& r : std::vector<CProvinceValue>(other.m_colonize)) AddColonizeProvince(r.GetId(), r.GetValue());
    for (const CProvinceValue& r : std::vector<CProvinceValue>(other.m_explore)) AddExploreProvince(r.GetId(), r.GetValue());
    for (const CProvinceValue& r : std::vector<CProvinceValue>(other.m_convertProvinces))
        AddConvertProvince(r.GetId(), r.GetValue());
    for (const CProvinceValue& r : std::vector<CProvinceValue>(other.m_conquer)) AddConquerProvince(r.GetId(), r.GetValue());
    for (const CProvinceValue& r : std::vector<CProvinceValue>(other.m_cot)) AddCotProvince(r.GetId(), r.GetValue());
    for (const CStringIntInt& r : std::vector<CStringIntInt>(other.m_buildings))
        AddBuildingProvince(r.GetKey(), r.GetId(), r.GetValue());
    for (const CCountryValue& r : std::vector<CCountryValue>(other.m_threat)) AddThreat(r.GetId(), r.GetValue());
    for (const CCountryValue& r : std::vector<CCountryValue>(other.m_antagonize)) AddAntagonize(r.GetId(), r.GetValue());
    for (const CCountryValue& r : std::vector<CCountryValue>(other.m_befriend)) AddBefriend(r.GetId(), r.GetValue());
    for (const CCountryValue& r : std::vector<CCountryValue>(other.m_protect)) AddProtect(r.GetId(), r.GetValue());
    for (const CCountryValue& r : std::vector<CCountryValue>(other.m_convertCountries))
        AddConvertCountry(r.GetId(), r.GetValue());
    for (const CCountryValue& r : std::vector<CCountryValue>(other.m_rival)) AddRival(r.GetId(), r.GetValue());
    for (const CCountryValue& r : std::vector<CCountryValue>(other.m_vassal)) AddVassal(r.GetId(), r.GetValue());
    for (const CCountryValue& r : std::vector<CCountryValue>(other.m_militaryAccess))
        AddMilitaryAccess(r.GetId(), r.GetValue());
}
