/*
 * Holds what a country's AI wants, as weighted lists of provinces, buildings and countries, and
 * saves and loads them. The lists are kept highest value first, and the Add methods keep that
 * order by taking a changed record out and inserting it again. Each of the eight country lists has
 * a hash index of positions beside it, which has to be rebuilt after a change to its list. Merge
 * feeds another strategy through the same Add methods, so their conditions and limits apply to it
 * too.
 */
#include "ai/AIStrategy.h"
#include "ai/StrategyShared.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string_view>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "rules/GameView.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Building.h"
#include "rules/Defines.h"
#include "rules/Religion.h"

namespace {

// As a limit this can never be exceeded by size(), so the trimming loop does not run.
constexpr size_t kStrategyUnlimited = SIZE_MAX;

// Where a record of this value joins a list sorted highest first: walking
// from the tail, behind the first record whose value is at least as high;
// at the head when there is none.
template <class TRecord>
size_t StrategyInsertPosition(const std::vector<TRecord>& list, int32_t value) {
    // In 50, 30, 30, 10 a value of 30 lands at position 3, behind its equals. Testing list[i - 1]
    // lets the unsigned counter stop at 0 without wrapping.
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
    // Without this, an unchanged record would still be moved behind others of the same value.
    if (delta == 0) return;
    TRecord record;
    const auto found = std::find_if(list.begin(), list.end(), match);
    if (found != list.end()) {
        // Copied out before the erase, because the iterator is dead afterwards. A record of 30
        // with a delta of -30 becomes 0 and simply is not put back.
        record = *found;
        record.SetValue(record.GetValue() + delta);
        list.erase(found);
    } else {
        record = make(delta);
    }
    if (record.GetValue() < 1) return;
    // With a full list the newcomer may itself be the lowest and go straight out again: limit 40,
    // lowest value 5, new value 3.
    StrategyInsertSorted(list, std::move(record));
    while (list.size() > limit) list.pop_back();
}

void StrategyAddProvince(std::vector<CProvinceValue>& list, int32_t provinceId, int32_t delta, size_t limit) {
    StrategyAddToList(
        list, delta, limit, [provinceId](const CProvinceValue& r) { return r.GetId() == provinceId; },
        [provinceId](int32_t value) { return CProvinceValue(provinceId, value); });
}

}  // namespace

// Without defines the refresh date keeps its default. The weight vector has one entry per unit
// category, and the other methods index it on that assumption.
CAIStrategy::CAIStrategy() : m_unitWeights(kUnitCategoryCount, 0) {
    if (const CDefines* defines = GetDefines()) m_refreshDate = defines->GetStartDate();
}

CAIStrategy::CAIStrategy(const CCountryTag& owner) : CAIStrategy() { m_owner = owner; }

CAIStrategy::~CAIStrategy() { Clear(); }

namespace {

// The personality's save keyword; balanced for every other value (none too).
int32_t StrategyPersonalityKeyword(int32_t personality) {
    // Has to match StrategyPersonalityOf, which reads the words back: a personality known to one
    // alone would come back from a save as balanced.
    switch (personality) {
        case CAIStrategy::kPersonalityMilitary: return KW_MILITARY;
        case CAIStrategy::kPersonalityCapital: return KW_CAPITAL;
        case CAIStrategy::kPersonalityDiplomacy: return KW_DIPLOMACY;
        case CAIStrategy::kPersonalityColonial: return KW_COLONIAL;
        default: return KW_BALANCED;
    }
}

// A saved personality word; any other word is balanced.
int32_t StrategyPersonalityOf(std::string_view word) {
    if (word == "military") return CAIStrategy::kPersonalityMilitary;
    if (word == "capital") return CAIStrategy::kPersonalityCapital;
    if (word == "diplomacy") return CAIStrategy::kPersonalityDiplomacy;
    if (word == "colonial") return CAIStrategy::kPersonalityColonial;
    return CAIStrategy::kPersonalityBalanced;
}

// The position is the category number, for writing and for reading. Changing the order would
// attach saved weights to other categories.
constexpr int32_t kStrategyUnitKeys[CAIStrategy::kUnitCategoryCount] = {
    KW_INFANTRY, KW_CAVALRY, KW_ARTILLERY, KW_BIG_SHIP, KW_LIGHT_SHIP, KW_GALLEY, KW_TRANSPORT};

template <class TRecord>
void StrategyWriteList(CWriter& writer, int32_t keyId, const std::vector<TRecord>& list) {
    // Records are written as separate objects under the same key, which is why ReadToken adds one
    // record per call.
    for (const TRecord& record : list) writer.WriteObject(keyId, record);
}

// A saved record joins its list in sorted position, unchecked.
template <class TRecord>
void StrategyReadRecord(CReader& reader, std::vector<TRecord>& list) {
    TRecord record;
    reader.ReadObject(record);
    // Saved lists come highest first, so a record normally lands at the tail and equal values keep
    // their order.
    StrategyInsertSorted(list, std::move(record));
}

}  // namespace

void CAIStrategy::WriteMembers(CWriter& writer) const {
    writer.WriteBool(KW_INITIALIZED, m_initialized);
    writer.WriteBool(KW_CONSOLIDATE, m_consolidate);
    writer.WriteBool(KW_STATIC, m_static);
    writer.WriteKeyword(KW_PERSONALITY, StrategyPersonalityKeyword(m_personality));
    writer.WriteBool(KW_HRE_INTEREST, m_hreInterest);
    writer.WriteBool(KW_PAPACY_INTEREST, m_papacyInterest);
    // Amounts of 0 or less are left out, and so are such unit weights further down; on loading, an
    // absent key leaves the member as it was.
    if (m_treasury > 0) writer.WriteInt(KW_TREASURY, m_treasury);
    if (m_army > 0) writer.WriteInt(KW_ARMY, m_army);
    if (m_navy > 0) writer.WriteInt(KW_NAVY, m_navy);
    if (m_preferredEmperor.IsValid()) writer.WriteString(KW_PREFERRED_EMPEROR, m_preferredEmperor.GetText());
    StrategyWriteList(writer, KW_COLONIZE_PROV, m_colonize);
    StrategyWriteList(writer, KW_CONQUER_PROV, m_conquer);
    StrategyWriteList(writer, KW_COT_PROV, m_cot);
    StrategyWriteList(writer, KW_EXPLORE_PROV, m_explore);
    StrategyWriteList(writer, KW_CONVERT_PROV, m_convertProvinces);
    StrategyWriteList(writer, KW_BUILDING_PROV, m_buildings);
    StrategyWriteList(writer, KW_THREAT, m_threat);
    StrategyWriteList(writer, KW_ANTAGONIZE, m_antagonize);
    StrategyWriteList(writer, KW_BEFRIEND, m_befriend);
    StrategyWriteList(writer, KW_PROTECT, m_protect);
    StrategyWriteList(writer, KW_CONVERT, m_convertCountries);
    StrategyWriteList(writer, KW_RIVAL, m_rival);
    StrategyWriteList(writer, KW_VASSAL, m_vassal);
    StrategyWriteList(writer, KW_MILITARY_ACCESS, m_militaryAccess);
    for (int32_t category = 0; category < kUnitCategoryCount; ++category)
        if (m_unitWeights[static_cast<size_t>(category)] > 0)
            writer.WriteInt(kStrategyUnitKeys[category], m_unitWeights[static_cast<size_t>(category)]);
}

void CAIStrategy::ReadToken(CReader& reader, int32_t keyId) {
    ForgetNeeds();
    switch (keyId) {
        case KW_INITIALIZED: reader.ReadBool(m_initialized); return;
        case KW_CONSOLIDATE: reader.ReadBool(m_consolidate); return;
        case KW_STATIC: reader.ReadBool(m_static); return;
        case KW_HRE_INTEREST: reader.ReadBool(m_hreInterest); return;
        case KW_PAPACY_INTEREST: reader.ReadBool(m_papacyInterest); return;
        case KW_TREASURY: reader.ReadInt(m_treasury); return;
        case KW_ARMY: reader.ReadInt(m_army); return;
        case KW_NAVY: reader.ReadInt(m_navy); return;
        case KW_COLONIZE_PROV: StrategyReadRecord(reader, m_colonize); return;
        case KW_CONQUER_PROV: StrategyReadRecord(reader, m_conquer); return;
        case KW_COT_PROV: StrategyReadRecord(reader, m_cot); return;
        case KW_EXPLORE_PROV: StrategyReadRecord(reader, m_explore); return;
        case KW_CONVERT_PROV: StrategyReadRecord(reader, m_convertProvinces); return;
        case KW_BUILDING_PROV: StrategyReadRecord(reader, m_buildings); return;
        case KW_THREAT:
            StrategyReadRecord(reader, m_threat);
            // The insertion may have shifted records, and the index stores positions, so it is
            // rebuilt after each record. The other country lists below do the same.
            IndexFor(m_threat).Rebuild(m_threat);
            return;
        case KW_ANTAGONIZE:
            StrategyReadRecord(reader, m_antagonize);
            IndexFor(m_antagonize).Rebuild(m_antagonize);
            return;
        case KW_BEFRIEND:
            StrategyReadRecord(reader, m_befriend);
            IndexFor(m_befriend).Rebuild(m_befriend);
            return;
        case KW_PROTECT:
            StrategyReadRecord(reader, m_protect);
            IndexFor(m_protect).Rebuild(m_protect);
            return;
        case KW_CONVERT:
            StrategyReadRecord(reader, m_convertCountries);
            IndexFor(m_convertCountries).Rebuild(m_convertCountries);
            return;
        case KW_RIVAL:
            StrategyReadRecord(reader, m_rival);
            IndexFor(m_rival).Rebuild(m_rival);
            return;
        case KW_VASSAL:
            StrategyReadRecord(reader, m_vassal);
            IndexFor(m_vassal).Rebuild(m_vassal);
            return;
        case KW_MILITARY_ACCESS:
            StrategyReadRecord(reader, m_militaryAccess);
            IndexFor(m_militaryAccess).Rebuild(m_militaryAccess);
            return;
        default: break;
    }
    const CToken& value = reader.GetValueToken();
    const bool block = value.GetType() == TOKEN_OPEN_BRACE;
    if (keyId == KW_PERSONALITY || keyId == KW_PREFERRED_EMPEROR) {
        if (block) {
            reader.ReportUnexpected();
            return;
        }
        if (keyId == KW_PERSONALITY)
            m_personality = StrategyPersonalityOf(value.GetView());
        else
            m_preferredEmperor = GetCountryDatabase()->FindTag(value.GetView());
        return;
    }
    for (int32_t category = 0; category < kUnitCategoryCount; ++category) {
        if (keyId != kStrategyUnitKeys[category]) continue;
        if (block) {
            reader.ReportUnexpected();
            return;
        }
        // An unreadable number is a weight of 0.
        m_unitWeights[static_cast<size_t>(category)] = std::atoi(value.GetString().c_str());
        return;
    }
    // An unknown key is passed over together with its value, so reading can continue behind it.
    reader.SkipBlock();
}

void CAIStrategy::Reset() {
    ForgetNeeds();
    // Owner and counter are saved first because the assignment replaces the whole object. The
    // counter goes on from its old value, 4 becoming 5, so a reset remains visible to code that
    // compares it with an earlier count.
    const CCountryTag owner = m_owner;
    const uint32_t clears = m_clears;
    *this = CAIStrategy(owner);
    m_clears = clears + 1;
}

// Unlike Reset, this keeps the personality, the flags, the two interests and the refresh date.
void CAIStrategy::Clear() {
    ForgetNeeds();
    for (auto* list : {&m_conquer, &m_colonize, &m_cot, &m_convertProvinces, &m_explore}) list->clear();
    for (auto* list : {&m_threat, &m_antagonize, &m_befriend, &m_protect, &m_vassal, &m_militaryAccess,
                       &m_convertCountries, &m_rival})
        list->clear();
    m_buildings.clear();
    // The lists are empty now, while the indexes still hold the old positions.
    RebuildCountryIndexes();
    m_treasury = 0;
    ++m_clears;
    m_army = 0;
    m_navy = 0;
    m_preferredEmperor = CCountryTag();
    // Zeroed in place and not cleared, so the vector keeps the length that indexing relies on.
    std::fill(m_unitWeights.begin(), m_unitWeights.end(), 0);
}

// Tags are compared by index. The first match counts, and 0 stands for a country that is not
// listed.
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

// One province can have several buildings listed, so the id and the key both have to match.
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
    ForgetNeeds();
    if (delta == 0) return;
    const CProvince* province = GetProvince(provinceId);
    if (!province) return;
    if (province->GetOwnerTag().GetIndex() == m_owner.GetIndex()) return;
    if (!province->IsDiscoveredBy(m_owner)) return;
    // A military personality keeps up to 60 targets, the others 40; beyond that the lowest fall
    // out.
    StrategyAddProvince(m_conquer, provinceId, delta, m_personality == kPersonalityMilitary ? 60 : 40);
}

void CAIStrategy::AddColonizeProvince(int32_t provinceId, int32_t delta) {
    ForgetNeeds();
    if (delta == 0) return;
    const CProvince* province = GetProvince(provinceId);
    if (!province) return;
    const CCountryTag& owner = province->GetOwnerTag();
    // Free land or a colony the country already runs qualifies; land of others and own full
    // provinces do not.
    const bool unowned = !owner.IsValid();
    const bool ownColony = province->IsColony() && owner.GetIndex() == m_owner.GetIndex();
    if (!unowned && !ownColony) return;
    StrategyAddProvince(m_colonize, provinceId, delta, kStrategyUnlimited);
}

void CAIStrategy::AddExploreProvince(int32_t provinceId, int32_t delta) {
    ForgetNeeds();
    StrategyAddProvince(m_explore, provinceId, delta, kStrategyUnlimited);
}

void CAIStrategy::AddCotProvince(int32_t provinceId, int32_t delta) {
    ForgetNeeds();
    StrategyAddProvince(m_cot, provinceId, delta, kStrategyUnlimited);
}

void CAIStrategy::AddConvertProvince(int32_t provinceId, int32_t delta) {
    ForgetNeeds();
    if (delta == 0) return;
    const CProvince* province = GetProvince(provinceId);
    // Both religions are needed for the comparison, so an unknown province or owner ends the call;
    // a province that shares the religion has nothing to convert.
    const CCountry* owner = GetCountry(m_owner);
    if (!province || !owner) return;
    if (province->GetReligion() == owner->GetReligion()) return;
    StrategyAddProvince(m_convertProvinces, provinceId, delta, kStrategyUnlimited);
}

void CAIStrategy::AddBuildingProvince(const std::string& building, int32_t provinceId, int32_t delta) {
    ForgetNeeds();
    StrategyAddToList(
        m_buildings, delta, kStrategyUnlimited,
        [&](const CStringIntInt& r) { return r.GetId() == provinceId && r.GetKey() == building; },
        [&](int32_t value) { return CStringIntInt(provinceId, building, value); });
    const CCountry* owner = GetCountry(m_owner);
    const CBuilding* found = GetBuildingDatabase()->Find(building);
    if (!owner || !found) return;
    // Costs of the buildings asked for pile up in m_treasury. The sum is made in 64 bits and
    // clamped, so 2147483600 plus 100 stops at 2147483647 instead of overflowing.
    const int64_t total = static_cast<int64_t>(m_treasury) + StrategyNearestWhole(owner->GetBuildingCost(*found).GetRaw());
    m_treasury = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

// Does for country lists what StrategyAddToList does for the others, but looks the record up
// through the list's index.
void CAIStrategy::AddToCountryList(std::vector<CCountryValue>& list, const CCountryTag& tag, int32_t delta,
                                   size_t limit) {
    ForgetNeeds();
    if (delta == 0 || tag.GetIndex() == m_owner.GetIndex()) return;
    CCountryIndex& index = IndexFor(list);
    const int32_t at = index.Find(list, tag.GetIndex());
    // Used as it stands for a new country; for a listed one it is replaced by the old record with
    // the delta added. A value of 5 with -5 gives 0, and the record stays out.
    CCountryValue record(tag, delta);
    if (at >= 0) {
        record = list[static_cast<size_t>(at)];
        record.SetValue(record.GetValue() + delta);
        list.erase(list.begin() + at);
    }
    if (record.GetValue() >= 1) {
        StrategyInsertSorted(list, std::move(record));
        while (list.size() > limit) list.pop_back();
    } else if (at < 0) {
        // Nothing was erased or inserted, so the index still fits. If a record was erased the code
        // goes on to the rebuild, even when nothing came back.
        return;
    }
    index.Rebuild(list);
}

// --- the country lists' index ------------------------------------------------------------

void CAIStrategy::CCountryIndex::Rebuild(const std::vector<CCountryValue>& list) {
    // Twice the records at least, so probe chains stay short.
    size_t capacity = 8;
    while (capacity < list.size() * 2) capacity *= 2;
    // The capacity is a power of two, which lets a mask replace the modulo: 10 records need 20
    // slots and get 32. Slots hold position + 1, so 0 can mean empty.
    m_slots.assign(capacity, 0);
    const size_t mask = capacity - 1;
    for (size_t at = 0; at < list.size(); ++at) {
        // With 16 slots, tag indexes 3 and 19 both start at slot 3, and the second one moves on to
        // slot 4.
        size_t slot = static_cast<size_t>(static_cast<uint32_t>(list[at].GetId().GetIndex())) & mask;
        while (m_slots[slot] != 0) slot = (slot + 1) & mask;
        m_slots[slot] = static_cast<int32_t>(at) + 1;
    }
    m_size = list.size();
}

int32_t CAIStrategy::CCountryIndex::Find(const std::vector<CCountryValue>& list, int32_t tagIndex) const {
    // An index that was not rebuilt after the size changed is bypassed by a plain scan. A change
    // that keeps the size is not noticed here, which is why callers rebuild after each one.
    if (m_size != list.size() || m_slots.empty()) {
        for (size_t at = 0; at < list.size(); ++at)
            if (list[at].GetId().GetIndex() == tagIndex) return static_cast<int32_t>(at);
        return -1;
    }
    const size_t mask = m_slots.size() - 1;
    // Ends for certain, because at least half of the slots are empty.
    for (size_t slot = static_cast<size_t>(static_cast<uint32_t>(tagIndex)) & mask; m_slots[slot] != 0;
         slot = (slot + 1) & mask) {
        const size_t at = static_cast<size_t>(m_slots[slot] - 1);
        // Colliding tags share a chain, so the record itself is compared before its position is
        // returned.
        if (at < list.size() && list[at].GetId().GetIndex() == tagIndex) return static_cast<int32_t>(at);
    }
    return -1;
}

// Goes by the address of the list, so it has to be a member of this very object and not a copy.
// Whatever matches no branch gets the rival index; a new country list needs its own branch.
CAIStrategy::CCountryIndex& CAIStrategy::IndexFor(const std::vector<CCountryValue>& list) {
    if (&list == &m_threat) return m_threatIndex;
    if (&list == &m_antagonize) return m_antagonizeIndex;
    if (&list == &m_befriend) return m_befriendIndex;
    if (&list == &m_protect) return m_protectIndex;
    if (&list == &m_vassal) return m_vassalIndex;
    if (&list == &m_militaryAccess) return m_militaryAccessIndex;
    if (&list == &m_convertCountries) return m_convertCountriesIndex;
    return m_rivalIndex;
}

void CAIStrategy::RebuildCountryIndexes() {
    ForgetNeeds();
    for (auto* list : {&m_threat, &m_antagonize, &m_befriend, &m_protect, &m_vassal, &m_militaryAccess,
                       &m_convertCountries, &m_rival})
        IndexFor(*list).Rebuild(*list);
}

void CAIStrategy::AddThreat(const CCountryTag& tag, int32_t delta) {
    ForgetNeeds();
    AddToCountryList(m_threat, tag, delta, kStrategyUnlimited);
}

void CAIStrategy::AddAntagonize(const CCountryTag& tag, int32_t delta) { AddToCountryList(m_antagonize, tag, delta, 7); }

void CAIStrategy::AddRival(const CCountryTag& tag, int32_t delta) { AddToCountryList(m_rival, tag, delta, 4); }

void CAIStrategy::AddBefriend(const CCountryTag& tag, int32_t delta) {
    ForgetNeeds();
    // A diplomacy personality doubles the room, here from 7 to 14 and in AddProtect from 6 to 12.
    AddToCountryList(m_befriend, tag, delta, m_personality == kPersonalityDiplomacy ? 14 : 7);
}

void CAIStrategy::AddProtect(const CCountryTag& tag, int32_t delta) {
    ForgetNeeds();
    AddToCountryList(m_protect, tag, delta, m_personality == kPersonalityDiplomacy ? 12 : 6);
}

void CAIStrategy::AddVassal(const CCountryTag& tag, int32_t delta) { AddToCountryList(m_vassal, tag, delta, 10); }

void CAIStrategy::AddMilitaryAccess(const CCountryTag& tag, int32_t delta) {
    ForgetNeeds();
    AddToCountryList(m_militaryAccess, tag, delta, 10);
}

void CAIStrategy::AddConvertCountry(const CCountryTag& tag, int32_t delta) {
    ForgetNeeds();
    if (delta == 0) return;
    const CCountry* own = GetCountry(m_owner);
    const CCountry* other = GetCountry(tag);
    if (!own || !other || !other->GetReligion() || other->GetReligion() == own->GetReligion()) return;
    // The own religion must be among the conversions the other country's religion allows. The cast
    // is there because Contains takes a non-const pointer.
    if (!other->GetReligion()->GetAllowedConversions().Contains(const_cast<CReligion*>(own->GetReligion()))) return;
    AddToCountryList(m_convertCountries, tag, delta, kStrategyUnlimited);
}

void CAIStrategy::AddUnitWeight(int32_t category, int32_t delta) {
    ForgetNeeds();
    if (category < 0 || category >= kUnitCategoryCount) return;
    int32_t& weight = m_unitWeights[static_cast<size_t>(category)];
    // Added in 64 bits and clamped, so a large delta cannot wrap round. Unlike the result of
    // adding to a list, a weight may stay below 0; it is then not saved.
    weight = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(weight) + delta, INT32_MIN, INT32_MAX));
}

// Values add up: 20 here and 15 there make 35. The refusals of the Add methods are judged by this
// strategy's owner and personality. Unit weights, army, navy and preferred emperor are not taken
// over.
void CAIStrategy::Merge(const CAIStrategy& other) {
    ForgetNeeds();
    // Walk copies: merging a strategy into itself must not walk a list that
    // the additions rearrange.
    for (const CProvinceValue& r : std::vector<CProvinceValue>(other.m_colonize)) AddColonizeProvince(r.GetId(), r.GetValue());
    for (const CProvinceValue& r : std::vector<CProvinceValue>(other.m_explore)) AddExploreProvince(r.GetId(), r.GetValue());
    for (const CProvinceValue& r : std::vector<CProvinceValue>(other.m_convertProvinces))
        AddConvertProvince(r.GetId(), r.GetValue());
    for (const CProvinceValue& r : std::vector<CProvinceValue>(other.m_conquer)) AddConquerProvince(r.GetId(), r.GetValue());
    for (const CProvinceValue& r : std::vector<CProvinceValue>(other.m_cot)) AddCotProvince(r.GetId(), r.GetValue());
    // Going through AddBuildingProvince also adds the building costs to this strategy's treasury.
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
