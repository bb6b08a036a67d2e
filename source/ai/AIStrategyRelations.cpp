// How a country judges the others: the provinces it would take, the
// countries it fears, works against and rivals, whom it stands by for their
// faith, befriends, vassalizes and protects. Scores are worked in fixed-point
// thousandths (a term "+ 50" adds 50.000) and handed to the lists as the
// nearest whole number, a half going to the even one. Every machine computes
// the same: nothing here draws a number or asks who plays at this machine.
// Each step walks every country once (the conquest step every province once)
// and reads the other lists through their constant-time lookups.
#include "ai/AIStrategy.h"
#include "ai/StrategyShared.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryEconomy.h"
#include "country/Empire.h"
#include "country/Papacy.h"
#include "country/Relation.h"
#include "diplomacy/ActionTerms.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/Religion.h"
#include "rules/Technology.h"

namespace {

// The diplomacy define holding the year from which the faiths matter less
// and a country befriends across them.
constexpr size_t kRelationsFaithYearValue = 11;

int32_t RelationsProvinceCount(const CCountry& country) {
    return std::max<int32_t>(static_cast<int32_t>(country.GetProvinces().size()), 1);
}

// The regiments of all the country's armies, counted as the diplomatic terms
// count them.
int32_t RelationsRegiments(const CCountry& country) { return TermCountRegiments(country); }

CFixedPoint RelationsRatio(int32_t numerator, int32_t denominator) {
    return FixedDividedBy(FixedFromInt(numerator), FixedFromInt(std::max(denominator, 1)));
}

// x 1.5 and the like: the factor in thousandths.
CFixedPoint RelationsScaled(CFixedPoint value, int32_t factorThousandths) {
    return FixedMultiply(value, CFixedPoint(factorThousandths));
}

// How far the owner looks beyond its borders: 7 a province, at most 300.
CFixedPoint RelationsRange(int32_t ownProvinces) { return FixedFromInt(std::min(7 * ownProvinces, 300)); }

const CCultureGroup* RelationsCultureGroup(const CCulture* culture) { return culture ? culture->GetGroup() : nullptr; }

// The country of the index knows where the other's capital lies: a country
// it has never found is not judged at all.
bool RelationsKnowsCapitalOf(const CCountry& other, int32_t ownIndex) {
    const CProvince* capital = other.GetCapitalProvince();
    return capital && capital->IsDiscoveredBy(ownIndex);
}

// The culture is of the group (a culture without a group is of none).
bool RelationsInCultureGroup(const CCulture* culture, const CCultureGroup* group) {
    return group && RelationsCultureGroup(culture) == group;
}

const CReligionGroup* RelationsReligionGroup(const CReligion* religion) {
    return religion ? religion->GetGroup() : nullptr;
}

bool RelationsAnnexable(const CReligion* religion) { return religion && religion->CanBeAnnexed(); }

// A human holds the country and fought the owner within a century: the
// score grows by the part of the century still to run.
CFixedPoint RelationsRecentWar(CFixedPoint score, const CDiplomacyStatus* theirs) {
    if (!theirs) return score;
    const int32_t years = GetCurrentGameDate().GetYear() - theirs->GetLastWar().GetYear();
    if (years >= 100) return score;
    return FixedMultiply(score, CFixedPoint(1000 + (100 - years) * 10));
}

}  // namespace

// The countries' military strengths by table index, counted once for the
// relation steps of a refresh, so the ratings and strengths asked inside a
// walk over the countries cost no walk over the provinces each. -1 for a
// country without land (no rating counts it).
struct SMilitaryStrengths {
    std::vector<int32_t> strength;
    // The landed countries' strengths (those of 0 or more), ascending: the
    // rating of every country is asked in one pass over all of them.
    std::vector<int32_t> landed;

    // The countries the owner of the index judges at all, ascending: the
    // real ones but itself whose capital it knows. The steps share one list
    // (nothing between them changes a country's land or what it knows).
    std::vector<int32_t> judged;

    void Gather(const CCountryDatabase& table, int32_t ownIndex) {
        strength.assign(static_cast<size_t>(std::max(table.GetCount(), 0)), -1);
        judged.clear();
        for (int32_t index = 0; index < table.GetCount(); ++index) {
            const CCountry* country = table.GetCountryByIndex(index);
            if (country && !country->GetProvinces().empty())
                strength[static_cast<size_t>(index)] = country->GetMilitaryStrength();
            if (index >= 1 && index != ownIndex && StrategyIsRealCountry(country) &&
                RelationsKnowsCapitalOf(*country, ownIndex))
                judged.push_back(index);
        }
        landed.clear();
        for (const int32_t value : strength)
            if (value >= 0) landed.push_back(value);
        std::sort(landed.begin(), landed.end());
    }
    int32_t Of(int32_t index) const {
        return index >= 0 && static_cast<size_t>(index) < strength.size() ? strength[static_cast<size_t>(index)] : 0;
    }
    // The strength of the table's country at the index, counted again for
    // one without land.
    int32_t StrengthOf(const CCountry& country, int32_t index) const {
        if (index >= 0 && static_cast<size_t>(index) < strength.size() && strength[static_cast<size_t>(index)] >= 0)
            return strength[static_cast<size_t>(index)];
        return country.GetMilitaryStrength();
    }
    // The country's military rating: 6 with fewer than five landed countries
    // stronger, down to 1. The country itself is never stronger than itself,
    // so the count of the stronger needs no exception for it.
    int32_t RatingOf(int32_t index) const {
        const int32_t own = Of(index);
        const auto ahead = landed.end() - std::upper_bound(landed.begin(), landed.end(), own);
        return GetRatingForCountriesAhead(static_cast<int32_t>(ahead));
    }
};

namespace {

int32_t RelationsListKey(const CProvinceValue& record) { return record.GetId(); }
int32_t RelationsListKey(const CCountryValue& record) { return record.GetId().GetIndex(); }

// Feeds a trimmed list (of provinces or of countries) during a walk. A new
// entry (one the list may not hold: not listed before the walk nor offered
// since) that leaves the list's size unchanged shows the size is the list's
// limit. While the list is at that size, a new entry worth no more than the
// last record would be placed behind it and trimmed off again, leaving the
// list (and its index) as it was, so it is passed over. The key the list
// refuses outright (the owner's own) never counts as new.
template <class TRecord>
class CTrimmedListFeed {
public:
    CTrimmedListFeed(const std::vector<TRecord>& list, int32_t keys, int32_t refusedKey)
        : m_list(list), m_listed(static_cast<size_t>(std::max(keys, 0)), 0) {
        for (const TRecord& record : list) Note(RelationsListKey(record));
        Note(refusedKey);
    }
    // Offers the value through `add`, which adds it to the list.
    template <class TAdd>
    void Offer(int32_t key, int32_t value, TAdd add) {
        const bool known = key < 0 || static_cast<size_t>(key) >= m_listed.size() || m_listed[static_cast<size_t>(key)] != 0;
        if (!known && m_limit > 0 && m_list.size() == m_limit && value <= m_list.back().GetValue()) return;
        const size_t before = m_list.size();
        add();
        if (!known && value >= 1 && before > 0 && m_list.size() == before) m_limit = before;
        Note(key);
    }

private:
    void Note(int32_t key) {
        if (key >= 0 && static_cast<size_t>(key) < m_listed.size()) m_listed[static_cast<size_t>(key)] = 1;
    }

    const std::vector<TRecord>& m_list;
    std::vector<uint8_t> m_listed;
    size_t m_limit = 0;  // 0 while the limit is not known
};

}  // namespace

void CAIStrategy::ComputeConquerTargets() {
    ForgetNeeds();
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    const CMap* map = GetMap();
    if (!owner || !map || owner->GetProvinces().empty()) return;
    const int32_t ownIndex = m_owner.GetIndex();
    const int32_t personality = m_personality;
    const bool colonial = personality == kPersonalityColonial;
    const bool landward = !colonial && personality != kPersonalityCapital;
    const CCulture* primary = owner->GetPrimaryCulture();
    const CCultureGroup* primaryGroup = RelationsCultureGroup(primary);
    const CProvince* capital = owner->GetCapitalProvince();
    const bool homeCulture = capital && primary && capital->GetCulture() == primary;
    const CReligion* religion = owner->GetReligion();
    const bool ownsCentre = owner->GetNumOfCentersOfTrade() > 0;
    // The provinces beside the owner's land, marked once from the provinces
    // it holds instead of asking every province's neighbours about the
    // owner: the map's neighbours are mutual and of one kind both ways (each
    // is recorded on both provinces at once), so a province has an owned
    // passable neighbour exactly when an owned province has it as one. The
    // holder is read off each province, as the question reads it.
    const int32_t provinceCount = map->GetProvinceCount();
    std::vector<uint8_t> besideOwner(static_cast<size_t>(std::max(provinceCount, 0)), 0);
    for (int32_t ownId = 1; ownId < provinceCount; ++ownId) {
        const CProvince* own = GetProvince(ownId);
        if (!own || own->GetOwnerTag().GetIndex() != ownIndex) continue;
        const CProvinceTemplate* shape = own->GetTemplate();
        if (!shape) continue;
        for (const SNeighbor& neighbor : shape->GetNeighbors())
            if (neighbor.kind != NEIGHBOR_IMPASSABLE && neighbor.id > 0 && neighbor.id < provinceCount)
                besideOwner[static_cast<size_t>(neighbor.id)] = 1;
    }
    CTrimmedListFeed<CProvinceValue> conquerFeed(m_conquer, provinceCount, 0);

    for (int32_t id = 1; id < provinceCount; ++id) {
        const CProvince* province = GetProvince(id);
        if (!province || province->GetId() != id || !province->IsLand()) continue;
        const CCountryTag& holder = province->GetOwnerTag();
        if (holder.GetIndex() == ownIndex || !holder.IsValid() || holder.IsSpecial()) continue;
        if (!province->IsDiscoveredBy(ownIndex)) continue;
        const CCulture* culture = province->GetCulture();
        CFixedPoint score;
        if (province->HasCore(m_owner)) score += FixedFromInt(20);
        const bool borders = besideOwner[static_cast<size_t>(id)] != 0 && province->GetTemplate();
        if (borders) {
            if (landward) {
                score += FixedFromInt(5);
                if (religion && province->GetReligion() == religion) score += FixedFromInt(4);
            }
            if (homeCulture) {
                if (landward && RelationsInCultureGroup(culture, primaryGroup)) score += FixedFromInt(5);
                if (!colonial && culture == primary) score += FixedFromInt(30);
            }
            if (const CProvinceTemplate* shape = province->GetTemplate())
                for (const SNeighbor& neighbor : shape->GetNeighbors())
                    if (neighbor.kind == NEIGHBOR_SEA) score += FixedFromInt(10);
        } else if (!colonial && primary && culture == primary) {
            score += FixedFromInt(30);
        } else if (personality == kPersonalityMilitary && RelationsInCultureGroup(culture, primaryGroup)) {
            score += FixedFromInt(25);
        }
        // A centre of trade in the province itself.
        const CCenterOfTrade* centre = province->GetCenterOfTrade();
        if (centre && centre->GetLocation() == province && borders) {
            CFixedPoint trade = FixedFromInt(ownsCentre ? 5 : 20);
            if (personality == kPersonalityCapital) trade = RelationsScaled(trade, 2000);
            score += trade;
        }
        if (score <= CFixedPoint(0)) continue;
        const int32_t value = FixedRound(score + province->GetBaseTax());
        conquerFeed.Offer(id, value, [&] { AddConquerProvince(id, value); });
    }
}

void CAIStrategy::ComputeRelationLists() {
    SMilitaryStrengths strengths;
    if (const CCountryDatabase* table = GetCountryDatabase()) strengths.Gather(*table, m_owner.GetIndex());
    ComputeThreats(strengths);
    Normalize(m_threat, 400);
    ComputeAntagonizeAndRivals(strengths);
    Normalize(m_antagonize, 400);
    Normalize(m_rival, 400);
    ComputeFriendsAndVassals(strengths);
    Normalize(m_befriend, 400);
    Normalize(m_vassal, 400);
}

void CAIStrategy::ComputeThreats() {
    SMilitaryStrengths strengths;
    if (const CCountryDatabase* table = GetCountryDatabase()) strengths.Gather(*table, m_owner.GetIndex());
    ComputeThreats(strengths);
}

void CAIStrategy::ComputeAntagonizeAndRivals() {
    SMilitaryStrengths strengths;
    if (const CCountryDatabase* table = GetCountryDatabase()) strengths.Gather(*table, m_owner.GetIndex());
    ComputeAntagonizeAndRivals(strengths);
}

void CAIStrategy::ComputeFriendsAndVassals() {
    SMilitaryStrengths strengths;
    if (const CCountryDatabase* table = GetCountryDatabase()) strengths.Gather(*table, m_owner.GetIndex());
    ComputeFriendsAndVassals(strengths);
}

void CAIStrategy::ComputeThreats(const SMilitaryStrengths& strengths) {
    ForgetNeeds();
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    const CCountryDatabase* table = GetCountryDatabase();
    if (!owner || !table || owner->GetProvinces().empty()) return;
    const int32_t ownIndex = m_owner.GetIndex();
    const int32_t ownProvinces = RelationsProvinceCount(*owner);
    // Strength: the mean of the regiments and the manpower behind them.
    const CFixedPoint ownStrength =
        CFixedPoint((RelationsRegiments(*owner) + strengths.StrengthOf(*owner, ownIndex) + 1) * 500);
    const CProvince* capital = owner->GetCapitalProvince();
    const COwnerArea* capitalArea = capital ? capital->GetOwnerArea() : nullptr;
    const CCulture* primary = owner->GetPrimaryCulture();
    const CCultureGroup* primaryGroup = RelationsCultureGroup(primary);
    const CReligion* religion = owner->GetReligion();
    const CFixedPoint range = RelationsRange(ownProvinces);

    for (const int32_t index : strengths.judged) {
        const CCountry* other = table->GetCountryByIndex(index);
        const CCountryTag& tag = other->GetTag();
        const CDiplomacyStatus* status = owner->GetDiplomacyStatus(index);
        if (status && (status->LeadsUnionWith() || status->IsOverlordOf())) continue;
        const int32_t provinces = RelationsProvinceCount(*other);
        // A one-province country is no threat to a realm of four or more.
        if (ownProvinces >= 4 && provinces == 1) continue;
        const CFixedPoint strength =
            CFixedPoint((RelationsRegiments(*other) + strengths.StrengthOf(*other, index) + 1) * 500);
        const CFixedPoint ratio = FixedDividedBy(strength, ownStrength);
        const CFixedPoint size = RelationsRatio(ownProvinces, provinces);
        if (size > FixedFromInt(3) && ratio < CFixedPoint(500)) continue;
        const bool neighbour = owner->IsNeighbour(index);
        // Beyond the border only a larger, stronger country threatens at
        // all: for any other the score below ends at 0, so it is not worked.
        if (!neighbour && !(ownProvinces < provinces && ownStrength < strength)) continue;

        const CDiplomacyStatus* theirs = other->GetDiplomacyStatus(ownIndex);
        const bool computer = IsComputerControlled(index);
        CFixedPoint t;
        if (theirs && theirs->HasImplicitCasusBelli()) t += FixedFromInt(100);
        if (computer)
            t += other->GetBadboy();
        else
            t += FixedFromInt(provinces) + other->GetBadboy() + other->GetBadboy();
        const CCulture* culture = other->GetPrimaryCulture();
        if (primary && culture == primary) t += FixedFromInt(50);
        if (RelationsInCultureGroup(culture, primaryGroup)) t += FixedFromInt(25);
        if (RelationsReligionGroup(other->GetReligion()) != RelationsReligionGroup(religion)) t += FixedFromInt(40);
        if (RelationsAnnexable(religion) && !RelationsAnnexable(other->GetReligion())) t += FixedFromInt(100);
        if (ownProvinces == 1 && provinces > 1) t += FixedFromInt(50 * std::min(provinces, 4));

        if (computer) {
            if (other->GetAIStrategy().GetPersonality() == kPersonalityMilitary) t = RelationsScaled(t, 1500);
        } else {
            t = RelationsRecentWar(t, theirs);
        }
        if (neighbour) {
            CFixedPoint border = FixedMultiply(owner->GetBorderLength(tag), FixedFromInt(25)) + FixedFromInt(100);
            if (capitalArea && capitalArea->BordersCountry(tag)) border = RelationsScaled(border, 1500);
            if (capital && capital->BordersCountry(tag)) border = RelationsScaled(border, 1500);
            t += border;
        }
        t = FixedMultiply(t, std::min(ratio, FixedFromInt(4)));
        if (!neighbour) {
            // Beyond the border only a larger, stronger country within reach.
            const CFixedPoint distance = owner->GetCapitalDistance(tag);
            if (range >= distance && ownProvinces < provinces && ownStrength < strength)
                t = FixedDividedBy(FixedMultiply(t, range - distance), range);
            else
                t = CFixedPoint(0);
        }
        if (t > CFixedPoint(1000)) AddThreat(tag, FixedRound(t));
    }
}

void CAIStrategy::ComputeAntagonizeAndRivals(const SMilitaryStrengths& strengths) {
    ForgetNeeds();
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    const CCountryDatabase* table = GetCountryDatabase();
    if (!owner || !table || owner->GetProvinces().empty()) return;
    const int32_t ownIndex = m_owner.GetIndex();
    const int32_t ownProvinces = RelationsProvinceCount(*owner);
    const int32_t ownSize = RelationsRegiments(*owner) + 1;
    const int32_t personality = m_personality;
    const CProvince* capital = owner->GetCapitalProvince();
    const COwnerArea* capitalArea = capital ? capital->GetOwnerArea() : nullptr;
    const CCulture* primary = owner->GetPrimaryCulture();
    const CCultureGroup* primaryGroup = RelationsCultureGroup(primary);
    const CReligion* religion = owner->GetReligion();
    const CFixedPoint range = RelationsRange(ownProvinces);
    const int32_t ownRating = strengths.RatingOf(ownIndex);
    const int32_t ownPotential = strengths.Of(ownIndex);
    // What the owner wants of each country's land, summed per holder in one
    // pass over the conquest list (not one pass per country).
    std::vector<int64_t> wantedOf(static_cast<size_t>(std::max(table->GetCount(), 0)), 0);
    for (const CProvinceValue& record : m_conquer) {
        const CProvince* province = GetProvince(record.GetId());
        if (!province) continue;
        const int32_t holder = province->GetOwnerTag().GetIndex();
        if (holder >= 0 && static_cast<size_t>(holder) < wantedOf.size())
            wantedOf[static_cast<size_t>(holder)] += record.GetValue();
    }
    CTrimmedListFeed<CCountryValue> antagonizeFeed(m_antagonize, table->GetCount(), ownIndex);
    CTrimmedListFeed<CCountryValue> rivalFeed(m_rival, table->GetCount(), ownIndex);

    for (const int32_t index : strengths.judged) {
        const CCountry* other = table->GetCountryByIndex(index);
        const CCountryTag& tag = other->GetTag();
        const CDiplomacyStatus* status = owner->GetDiplomacyStatus(index);
        if (status && (status->LeadsUnionWith() || status->IsOverlordOf())) continue;
        const int32_t provinces = RelationsProvinceCount(*other);
        const bool casusBelli = status && status->HasImplicitCasusBelli();

        // What the owner wants of its land.
        const int64_t wanted = wantedOf[static_cast<size_t>(index)];
        CFixedPoint m = FixedDividedBy(FixedFromInt(static_cast<int32_t>(std::min<int64_t>(wanted * 6, 800000))),
                                       FixedFromInt(std::min(provinces, 6)));
        m = std::min(m, FixedFromInt(800));

        const CFixedPoint ratio = RelationsRatio(RelationsRegiments(*other) + 1, ownSize);
        const CFixedPoint size = RelationsRatio(provinces, ownProvinces);
        const CFixedPoint rel = CFixedPoint((ratio + size).GetRaw() / 2);
        const bool comparable = rel >= CFixedPoint(340) && rel <= FixedFromInt(3);

        const bool neighbour = owner->IsNeighbour(index);
        if (neighbour) {
            if (personality != kPersonalityDiplomacy) {
                CFixedPoint border = FixedMultiply(owner->GetBorderLength(tag), FixedFromInt(100)) + FixedFromInt(25);
                if (capitalArea && capitalArea->BordersCountry(tag)) border = RelationsScaled(border, 1250);
                if (capital && capital->BordersCountry(tag)) border = RelationsScaled(border, 1250);
                // A colonial realm looks overseas: a neighbour of its own
                // faith is only a quarter of a border to it.
                if (personality == kPersonalityColonial && religion && other->GetReligion() == religion)
                    m = RelationsScaled(border, 250);
                else
                    m += border;
            }
            m += other->GetBadboy() + other->GetBadboy();
        }
        if (casusBelli) m += FixedFromInt(50);
        if (personality == kPersonalityColonial && RelationsAnnexable(other->GetReligion())) m += FixedFromInt(100);
        if (owner->IsSubject() && owner->GetOverlord().GetIndex() == index && rel < FixedFromInt(2))
            m += FixedMultiply(CFixedPoint(2100) - rel, FixedFromInt(300));
        if (strengths.RatingOf(index) == 6) {
            m += FixedFromInt(ownRating < 5 || strengths.Of(index) < ownPotential ? 50 : 100);
        } else {
            if (status && status->HasAlliance())
                m -= FixedFromInt(10 * (status->GetTrust() - status->GetDistrust()));
            if (owner->IsHistoricalFriend(tag) && !casusBelli && GetAntagonize(tag) < 1) m = CFixedPoint(0);
        }
        if (m > CFixedPoint(0)) {
            const CReligion* faith = other->GetReligion();
            if (faith != religion) m += FixedFromInt(25);
            if (RelationsReligionGroup(faith) != RelationsReligionGroup(religion)) m += FixedFromInt(50);
            if (size < CFixedPoint(1000)) {
                CFixedPoint smaller = FixedMultiply(CFixedPoint(1000) - size, FixedFromInt(100));
                if (personality == kPersonalityBalanced)
                    smaller = RelationsScaled(smaller, 750);
                else if (personality != kPersonalityMilitary)
                    smaller = RelationsScaled(smaller, 500);
                m += smaller;
            }
            const bool computer = IsComputerControlled(index);
            if (!computer) m = RelationsRecentWar(m, other->GetDiplomacyStatus(ownIndex));
            m -= FixedFromInt(GetFaithSolidarity(tag));
            if (other->IsLucky() && !owner->IsLucky() && computer) m = CFixedPoint(m.GetRaw() / 4);
            if (m >= CFixedPoint(1000)) {
                const int32_t value = FixedRound(m);
                antagonizeFeed.Offer(tag.GetIndex(), value, [&] { AddAntagonize(tag, value); });
            }
        }

        // Rivals: countries of a comparable size the owner measures itself by.
        CFixedPoint r;
        if (comparable) {
            if (neighbour) {
                r += FixedFromInt(100);
            } else if (&other->GetTechnologyGroup() == &owner->GetTechnologyGroup()) {
                const CFixedPoint distance = owner->GetCapitalDistance(tag);
                if (distance < range) r += CFixedPoint((range - distance).GetRaw() / 2);
            }
            const CCulture* culture = other->GetPrimaryCulture();
            if (primary && culture == primary) r += FixedFromInt(25);
            if (RelationsInCultureGroup(culture, primaryGroup)) r += FixedFromInt(25);
        }
        if (r > CFixedPoint(0)) {
            if (status && status->HasWar()) r += FixedFromInt(50);
            if (casusBelli) r += FixedFromInt(50);
            if (personality == kPersonalityCapital &&
                other->GetAIStrategy().GetPersonality() == kPersonalityCapital)
                r += FixedFromInt(100);
            r += FixedFromInt(25);
            const CFixedPoint f = std::clamp(rel, CFixedPoint(340), FixedFromInt(3));
            r = rel < CFixedPoint(1000) ? FixedMultiply(r, f) : FixedDividedBy(r, f);
            if (r >= CFixedPoint(1000)) {
                const int32_t value = FixedRound(r);
                rivalFeed.Offer(tag.GetIndex(), value, [&] { AddRival(tag, value); });
            }
        }
    }
}

int32_t CAIStrategy::GetFaithSolidarity(const CCountryTag& tag) const {
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    const CCountry* other = tag.IsValid() ? GetCountry(tag) : nullptr;
    if (!owner || !other || other == owner) return 0;
    const CReligion* religion = owner->GetReligion();
    if (!religion || other->GetReligion() != religion) return 0;
    const int32_t ownIndex = m_owner.GetIndex();
    if (!owner->IsNeighbour(tag.GetIndex()) &&
        owner->GetCapitalDistance(tag) > RelationsRange(RelationsProvinceCount(*owner)))
        return 0;
    // The regiments of the other faiths around it.
    const CReligionGroup* group = RelationsReligionGroup(religion);
    const CCountryTag& papalController = GetPapacy().GetController();
    int64_t besiegers = 0;
    bool papal = false;
    for (const CCountryTag& aroundTag : other->GetNeighbors()) {
        if (aroundTag.GetIndex() == ownIndex) continue;
        const CCountry* around = GetCountry(aroundTag);
        if (!around || RelationsReligionGroup(around->GetReligion()) == group) continue;
        besiegers += RelationsRegiments(*around) + 1;
        if (papalController.IsValid() && aroundTag == papalController && religion->HasPapacy()) papal = true;
    }
    CFixedPoint s = FixedDividedBy(FixedFromInt(static_cast<int32_t>(std::min<int64_t>(besiegers * 100, 2000000))),
                                   FixedFromInt(RelationsRegiments(*other) + 1));
    if (papal || (papalController.IsValid() && papalController == tag)) s = RelationsScaled(s, 2000);
    if (FixedFromInt(GetCurrentGameDate().GetYear()) > GetDefines()->GetDiplomacyValue(kRelationsFaithYearValue))
        s = RelationsScaled(s, 500);
    return FixedRound(s);
}

void CAIStrategy::ComputeFriendsAndVassals(const SMilitaryStrengths& strengths) {
    ForgetNeeds();
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    const CCountryDatabase* table = GetCountryDatabase();
    if (!owner || !table || owner->GetProvinces().empty()) return;
    const int32_t ownIndex = m_owner.GetIndex();
    const int32_t n = RelationsProvinceCount(*owner);
    const int32_t personality = m_personality;
    const int32_t ownRating = strengths.RatingOf(ownIndex);
    const int32_t ownPotential = strengths.Of(ownIndex);
    const CReligion* religion = owner->GetReligion();
    const CReligionGroup* group = RelationsReligionGroup(religion);
    const bool faithsApart =
        FixedFromInt(GetCurrentGameDate().GetYear()) < GetDefines()->GetDiplomacyValue(kRelationsFaithYearValue);
    const int32_t candidateLimit = FixedRound(FixedFromInt(n) + CFixedPoint(n * 500));

    for (const int32_t index : strengths.judged) {
        const CCountry* other = table->GetCountryByIndex(index);
        const CCountryTag& tag = other->GetTag();
        const bool sameGroup = RelationsReligionGroup(other->GetReligion()) == group;
        if (!sameGroup && faithsApart) continue;
        if (other->IsSubject() && other->GetOverlord().GetIndex() != ownIndex) continue;
        const int32_t provinces = RelationsProvinceCount(*other);
        const CDiplomacyStatus* status = owner->GetDiplomacyStatus(index);
        const bool casusBelli = status && status->HasImplicitCasusBelli();
        const bool ownVassal = status && status->IsOverlordOf();
        const bool neighbour = owner->IsNeighbour(index);
        const bool candidate = neighbour && sameGroup && provinces < candidateLimit;
        const bool historicalFriend = owner->IsHistoricalFriend(tag);
        const int32_t antagonize = GetAntagonize(tag);

        // A neighbour it has designs on is no friend, unless already its
        // vassal or one a diplomat would rather bind.
        if (neighbour && (!historicalFriend || antagonize > 0 || casusBelli) &&
            !(ownVassal || (personality == kPersonalityDiplomacy && candidate))) {
            bool coveted = false;
            for (const CProvinceValue& record : m_conquer) {
                const CProvince* province = GetProvince(record.GetId());
                if (province && province->GetOwnerTag().GetIndex() == index) {
                    coveted = true;
                    break;
                }
            }
            if (coveted) continue;
        }
        if (!(ownRating < 5 || strengths.Of(index) < ownPotential) || strengths.RatingOf(index) == 6) continue;

        // Help against those that threaten both at least as much.
        CFixedPoint b;
        const int32_t threat = GetThreat(tag);
        const int32_t regiments = RelationsRegiments(*other);
        for (const CCountryValue& record : m_threat) {
            if (record.GetValue() < threat || record.GetId().GetIndex() == index) continue;
            const CCountry* feared = GetCountry(record.GetId());
            if (!feared || feared->GetProvinces().empty() || !feared->IsNeighbour(index)) continue;
            const CFixedPoint armies = RelationsRatio(regiments + 1, RelationsRegiments(*feared) + 1);
            const CFixedPoint lands = RelationsRatio(provinces, RelationsProvinceCount(*feared));
            const CFixedPoint f = std::min(CFixedPoint((armies + lands).GetRaw() / 2), FixedFromInt(4));
            b += FixedMultiply(f, FixedFromInt(record.GetValue()));
        }
        if (candidate) {
            const int32_t v = 5 * n - 5 * provinces;
            if (personality == kPersonalityDiplomacy && 2 * v > 1) AddVassal(tag, 2 * v);
            if (ownVassal) b += FixedFromInt(2 * v);
        } else if (provinces == 1) {
            continue;
        }
        if (personality == kPersonalityDiplomacy) b += FixedFromInt(threat / 2);
        if (m_hreInterest && GetEmpire().IsElector(tag)) b += FixedFromInt(100);
        if (historicalFriend && antagonize <= 0 && !casusBelli) b += FixedFromInt(400);
        if (b > CFixedPoint(0)) {
            if (sameGroup) b += FixedFromInt(10);
            if (religion && other->GetReligion() == religion) b += FixedFromInt(20);
            if (b >= CFixedPoint(1000)) AddBefriend(tag, FixedRound(b));
        }
    }
}

void CAIStrategy::ComputeProtect() {
    ForgetNeeds();
    const CCountry* owner = m_owner.IsValid() ? GetCountry(m_owner) : nullptr;
    const CCountryDatabase* table = GetCountryDatabase();
    if (!owner || !table || owner->GetProvinces().size() <= 1) return;
    const int32_t ownIndex = m_owner.GetIndex();
    const int32_t ownProvinces = RelationsProvinceCount(*owner);
    const int32_t own = std::max(RelationsRegiments(*owner), 1);
    const CCulture* primary = owner->GetPrimaryCulture();
    const CCultureGroup* primaryGroup = RelationsCultureGroup(primary);
    const CReligionGroup* group = RelationsReligionGroup(owner->GetReligion());

    for (int32_t index = 1; index < table->GetCount(); ++index) {
        const CCountry* other = table->GetCountryByIndex(index);
        if (index == ownIndex || !StrategyIsRealCountry(other)) continue;
        const CCountryTag& tag = other->GetTag();
        if (!RelationsKnowsCapitalOf(*other, ownIndex)) continue;
        const int32_t provinces = RelationsProvinceCount(*other);
        const CFixedPoint lands = RelationsRatio(provinces, ownProvinces);
        const CFixedPoint rel =
            CFixedPoint((RelationsRatio(RelationsRegiments(*other), own) + lands).GetRaw() / 2);
        CFixedPoint p;
        if (rel < CFixedPoint(660) && RelationsReligionGroup(other->GetReligion()) == group) {
            const CCulture* culture = other->GetPrimaryCulture();
            if (primary && culture == primary)
                p += FixedFromInt(100);
            else if (RelationsInCultureGroup(culture, primaryGroup))
                p += FixedFromInt(50);
            if (owner->IsNeighbour(index)) {
                const CDiplomacyStatus* status = owner->GetDiplomacyStatus(index);
                if (status && status->HasImplicitCasusBelli()) p += FixedFromInt(25);
                if (lands <= CFixedPoint(200)) p += FixedFromInt(25);
            }
        }
        if (p > CFixedPoint(0)) {
            if (provinces == 1) p += FixedFromInt(10);
            if (p >= CFixedPoint(1000)) AddProtect(tag, FixedRound(p));
        }
    }
}
