/*
 * Holds the terms of a peace and works out who gives to whom, what the terms cost in war score,
 * which terms may be picked and how they read as text. m_demand sets the direction: a receives
 * from b when it is set, b from a otherwise. SetSides turns this into m_winners and m_losers,
 * which GetWarScoreCost and GetReceiver read without filling, so it must have run for the same
 * pair first. GetTermsValue, FitsCandidates and the candidate lists call it themselves.
 */
#include "diplomacy/PeaceOffer.h"

#include <algorithm>
#include <limits>
#include <string>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryTexts.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/War.h"
#include "rules/GameView.h"
#include "rules/Religion.h"
#include "rules/Settings.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// The live country of a tag of the table (null for "---" and strangers).
CCountry* OfferCountry(const CCountryTag& tag) {
    return tag.GetIndex() != 0 && HasCountryDatabase() ? GetCountry(tag) : nullptr;
}

// A province of the map by id (null outside 1 .. count - 1 or without map).
CProvince* OfferProvince(int32_t id) {
    const CMap* map = GetMap();
    return map && id > 0 && id < map->GetProvinceCount() ? GetProvince(id) : nullptr;
}

// Reads the war from the first country's own status towards the second. Null covers a first tag
// without a live country, a second with index 0, a missing status and plain peace, so callers need
// one test.
const CWar* OfferWar(const CCountryTag& from, const CCountryTag& to) {
    const CCountry* country = OfferCountry(from);
    const CDiplomacyStatus* status = country && to.GetIndex() != 0 ? country->GetDiplomacyStatus(to.GetIndex()) : nullptr;
    return status ? status->GetWar() : nullptr;
}

bool SameCountry(const CCountryTag& a, const CCountryTag& b) { return a.GetIndex() == b.GetIndex(); }

bool HoldsTag(const std::vector<CCountryTag>& list, const CCountryTag& tag) {
    return std::any_of(list.begin(), list.end(), [&tag](const CCountryTag& t) { return SameCountry(t, tag); });
}

void RemoveTag(std::vector<CCountryTag>& list, const CCountryTag& tag) {
    list.erase(std::remove_if(list.begin(), list.end(), [&tag](const CCountryTag& t) { return SameCountry(t, tag); }),
               list.end());
}

// The sum of the peace values of the country's provinces.
int32_t SumPeaceValues(const CCountryTag& tag) {
    const CCountry* country = OfferCountry(tag);
    if (!country) return 0;
    int32_t sum = 0;
    for (int32_t id : country->GetProvinces())
        if (const CProvince* province = OfferProvince(id)) sum += province->GetPeaceValue();
    return sum;
}

// 5 and the peace values of the country's provinces with a core of the other.
int32_t ReleasePrice(const CCountryTag& giver, const CCountryTag& released) {
    const CCountry* country = OfferCountry(giver);
    // The 5 is charged even when the giver is not live or owns no such province. With two core
    // provinces worth 3 and 4 the price is 5 + 3 + 4 = 12.
    int32_t sum = 5;
    if (!country) return sum;
    for (int32_t id : country->GetProvinces())
        if (const CProvince* province = OfferProvince(id); province && province->HasCore(released))
            sum += province->GetPeaceValue();
    return sum;
}

bool ReadOfferTag(CReader& reader, CCountryTag& tag) {
    std::string text;
    if (!reader.ReadString(text)) return false;
    // Only a failed read returns false. Once a text is read, the tag takes whatever FindCountryTag
    // gives and the caller stores it.
    tag = FindCountryTag(text);
    return true;
}

// A province or core id read from outside: kept only when it names a
// province of the map (any id while no map is loaded, as the tools read
// bare files); another is skipped with a line in the log.
bool TakeOfferProvinceId(int32_t id, const char* key) {
    const CMap* map = GetMap();
    // With a count of 2000 the ids 1 to 1999 pass. Zero and negative ids are refused even while no
    // map is loaded.
    if (id > 0 && (!map || id < map->GetProvinceCount())) return true;
    LogLine(LOG_GAME, "peaceoffer", 1) << "Peace terms name " << key << " " << id << ", no province of the map; skipped\n";
    return false;
}

std::string FillOfferText(const char* key, std::initializer_list<std::pair<const char*, std::string>> fields) {
    TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, key);
    for (const auto& [name, value] : fields) text.AddString(name, value);
    return FormatText(text, GetSettings().GetTextVariantKey());
}

}  // namespace

bool CPeaceOffer::HasProvince(int32_t id) const {
    return std::find(m_provinces.begin(), m_provinces.end(), id) != m_provinces.end();
}

void CPeaceOffer::RemoveProvince(int32_t id) {
    m_provinces.erase(std::remove(m_provinces.begin(), m_provinces.end(), id), m_provinces.end());
}

void CPeaceOffer::RemoveCore(int32_t id) { m_cores.erase(std::remove(m_cores.begin(), m_cores.end(), id), m_cores.end()); }
void CPeaceOffer::RemoveReleasedVassal(const CCountryTag& tag) { RemoveTag(m_releasedVassals, tag); }
void CPeaceOffer::RemoveReleasedCountry(const CCountryTag& tag) { RemoveTag(m_releasedCountries, tag); }

// Leaves out m_better, which UpdateBetterFlag works out from the state of the war and is no term.
// The lists are compared in order, so provinces 12, 40 and 40, 12 count as different terms.
bool CPeaceOffer::HasSameTerms(const CPeaceOffer& other) const {
    return m_demand == other.m_demand && m_annex == other.m_annex && m_religion == other.m_religion &&
           m_vassal == other.m_vassal && m_union == other.m_union && m_treasury == other.m_treasury &&
           m_provinces == other.m_provinces && m_cores == other.m_cores &&
           m_releasedVassals == other.m_releasedVassals && m_releasedCountries == other.m_releasedCountries;
}

// Takes over the terms and the better flag but not m_winners and m_losers. Run SetSides on the
// copy before asking for its cost or a receiver.
void CPeaceOffer::CopyFrom(const CPeaceOffer& other) {
    m_demand = other.m_demand;
    m_annex = other.m_annex;
    m_better = other.m_better;
    m_religion = other.m_religion;
    m_vassal = other.m_vassal;
    m_union = other.m_union;
    m_treasury = other.m_treasury;
    m_provinces = other.m_provinces;
    m_cores = other.m_cores;
    m_releasedVassals = other.m_releasedVassals;
    m_releasedCountries = other.m_releasedCountries;
}

// Annexation is not looked at here, which is why IsWhitePeace tests it as well. A treasury of zero
// or less counts as no payment.
bool CPeaceOffer::IsEmpty() const {
    return !m_religion && m_treasury <= 0 && !m_vassal && !m_union && m_provinces.empty() && m_cores.empty() &&
           m_releasedCountries.empty() && m_releasedVassals.empty();
}

bool CPeaceOffer::IsWhitePeace() const { return IsEmpty() && !m_annex; }

// The upper bound is 2147483, the largest sum that still fits an int32_t after being multiplied by
// 1000.
bool CPeaceOffer::HasBookableTreasury() const {
    return m_treasury >= 0 && m_treasury <= std::numeric_limits<int32_t>::max() / 1000;
}

// Fills both lists anew, with the leading country of each at the front, because the cost and
// candidate methods read front() as the main winner or loser. Without a war between the two both
// lists stay empty, and those methods then find no candidates.
void CPeaceOffer::SetSides(const CCountryTag& a, const CCountryTag& b) {
    m_losers.clear();
    m_winners.clear();
    const CCountryTag& receiver = m_demand ? a : b;
    const CCountryTag& giver = m_demand ? b : a;
    const CWar* war = OfferWar(receiver, giver);
    if (!war) return;
    const bool receiverAttacks = war->IsAttacker(receiver);
    const std::vector<CCountryTag>& winners = receiverAttacks ? war->GetAttackers() : war->GetDefenders();
    const std::vector<CCountryTag>& losers = receiverAttacks ? war->GetDefenders() : war->GetAttackers();
    // The first member of a side leads it. A receiver that leads gains for the whole side; any
    // other receiver makes a separate peace and gains alone.
    if (!winners.empty() && SameCountry(winners.front(), receiver))
        m_winners = winners;
    else
        m_winners.push_back(receiver);
    if (!losers.empty() && SameCountry(losers.front(), giver)) {
        m_losers = losers;
        return;
    }
    // A giver that does not lead pays only for itself and for the members of its side whose
    // overlord it is. With losers ORM, VEL, TAR, giver VEL and TAR under VEL, the list becomes
    // VEL, TAR.
    m_losers.push_back(giver);
    for (const CCountryTag& member : losers) {
        const CCountry* country = OfferCountry(member);
        if (country && !SameCountry(member, giver) && SameCountry(country->GetOverlord(), giver))
            m_losers.push_back(member);
    }
}

// Occupation halves the price: a province with peace value 3 costs 12 while its owner controls it
// and 6 once anyone else does.
int32_t CPeaceOffer::GetProvinceCost(const CProvince& province) {
    const int32_t value = province.GetPeaceValue();
    return province.GetOwnerTag().GetIndex() == province.GetControllerTag().GetIndex() ? value * 4 : value * 2;
}

int32_t CPeaceOffer::GetVassalFreeCost(const CCountryTag& vassal) { return SumPeaceValues(vassal); }

int32_t CPeaceOffer::GetReleaseCost(const CCountryTag& giver, const CCountryTag& released) {
    return ReleasePrice(giver, released);
}

// Needs the lists of SetSides. With no losers the vassal term and the released countries add
// nothing, since both are priced on the provinces of the first loser.
int32_t CPeaceOffer::GetWarScoreCost() const {
    int32_t sum = 0;
    const bool sided = !m_losers.empty();
    if (m_religion) sum += 50;
    if (m_vassal && sided) sum += 2 * SumPeaceValues(m_losers.front());
    if (m_union) sum += 40;
    for (int32_t id : m_provinces)
        if (const CProvince* province = OfferProvince(id)) sum += GetProvinceCost(*province);
    // The division drops the remainder, so a core on a province worth 5 costs 2. Ids that name no
    // province of the map add nothing.
    for (int32_t id : m_cores)
        if (const CProvince* province = OfferProvince(id)) sum += province->GetPeaceValue() / 2;
    for (const CCountryTag& vassal : m_releasedVassals) sum += SumPeaceValues(vassal);
    if (sided)
        for (const CCountryTag& released : m_releasedCountries) sum += ReleasePrice(m_losers.front(), released);
    // Every full 25 of treasury costs one point, and a payment is never free: 60 adds 2, while 20
    // alone comes to 0 and is raised to 1.
    if (m_treasury > 0) return std::max(sum + m_treasury / 25, 1);
    return sum;
}

int32_t CPeaceOffer::GetTermsValue(const CCountryTag& a, const CCountryTag& b) {
    SetSides(a, b);
    return GetWarScoreCost();
}

void CPeaceOffer::UpdateBetterFlag(const CCountryTag& a, const CCountryTag& b) {
    m_better = false;
    if (!m_demand || IsWhitePeace()) return;
    const CWar* war = OfferWar(a, b);
    const CCountry* loser = OfferCountry(b);
    if (!war || !loser) return;
    // War exhaustion is kept in thousandths. A war score of 70 and an exhaustion of 5.000 give 70
    // + 5 - 40 = 35.
    const int32_t s = war->GetWarScore(a, b) + loser->GetWarExhaustion().GetRaw() / 1000 - 40;
    if (s <= 0) return;
    SetSides(a, b);
    // The comparison is strict: with 35 points available, terms costing 34 set the flag and terms
    // costing 35 do not. SetSides has to come first, since the cost depends on the losers.
    m_better = GetWarScoreCost() < s;
}

// Picks the winner that gets a ceded province. A winner controlling it comes first, then the
// leader if it has a core there, then the first other winner with a core, and at last the leader
// without any claim. With winners VEL, ORM and a province under rebels, a core of ORM alone gives
// it to ORM, but cores of both give it to VEL.
CCountryTag CPeaceOffer::GetReceiver(const CProvince& province) const {
    if (m_winners.empty()) return CCountryTag();
    const CCountryTag& candidate = m_winners.front();
    for (const CCountryTag& winner : m_winners)
        if (SameCountry(winner, province.GetControllerTag())) return winner;
    if (!province.HasCore(candidate))
        for (const CCountryTag& winner : m_winners)
            if (province.HasCore(winner)) return winner;
    return candidate;
}

std::string CPeaceOffer::Describe(const CCountryTag& receiver, const CCountryTag& giver) const {
    const int32_t player = GetPlayerCountryIndex();
    // Annexation is told on its own and hides the other terms. The tests against 0 keep a player
    // index of 0 from matching a tag that also has index 0.
    if (m_annex) {
        if (player != 0 && player == receiver.GetIndex()) return FillOfferText("WEANNEX", {});
        if (player != 0 && player == giver.GetIndex()) return FillOfferText("ANNEX", {});
        return FillOfferText("OTHERANNEX", {});
    }
    if (IsWhitePeace()) return FillOfferText("WHITE_PEACE", {});
    const std::string who = giver.GetName();
    std::string text;
    // Each sentence brings its own trailing space, so the finished text ends with one.
    const auto add = [&text](const std::string& sentence) { text += sentence + " "; };
    const CCountry* winner = OfferCountry(receiver);
    if (m_religion) {
        const CReligion* religion = winner ? winner->GetReligion() : nullptr;
        add(FillOfferText("CONVERT_RELIGION", {{"WHO", who}, {"RELIGION", religion ? religion->GetName() : std::string()}}));
    }
    if (m_vassal) add(FillOfferText("BECOME_VASSAL", {{"WHO", who}}));
    // The union sentence names the succession country, which only the war knows, so without a war
    // the term is left out of the text.
    if (const CWar* war = OfferWar(receiver, giver); m_union && war) {
        add(FillOfferText("BECOME_UNION", {{"SECOND", war->GetSuccessionTag().GetName()},
                                           {"FIRST", receiver.GetName()},
                                           {"NAME", winner && winner->GetMonarch() ? winner->GetMonarch()->GetName() : std::string()},
                                           {"RULER", winner ? winner->GetRulerTitle() : std::string()}}));
    }
    if (!m_provinces.empty()) add(FillOfferText("SECEDE_PROVINCES", {{"WHO", who}, {"WHAT", FormatProvinceList(m_provinces)}}));
    if (!m_cores.empty()) add(FillOfferText("CORE_GIVEUP", {{"WHO", who}, {"WHAT", FormatProvinceList(m_cores)}}));
    if (!m_releasedVassals.empty())
        add(FillOfferText("VASSAL_GIVEUP", {{"WHO", who}, {"WHAT", FormatTagList(m_releasedVassals, {})}}));
    if (!m_releasedCountries.empty())
        add(FillOfferText("COUNTRY_RELEASE", {{"WHO", who}, {"WHAT", FormatTagList(m_releasedCountries, {})}}));
    if (m_treasury > 0) add(FillOfferText("PAY_CASH", {{"WHO", who}, {"WHAT", std::to_string(m_treasury)}}));
    return text;
}

// Tells whether a province is cut off from its owner's other land: no neighbour with the same
// owner and, for an owned port, no second owned port that would link it by sea.
// GetCedableProvinces uses this to decide whether a capital may be given away.
bool CPeaceOffer::IsDetached(const CProvince& province) {
    const CCountry* owner = province.GetOwnerCountry();
    if (!owner) return true;
    // A sole province has no other land to be cut off from, so the owner's standing decides: the
    // last province of a subject counts as detached, that of an independent country does not.
    if (owner->GetProvinces().size() == 1) return owner->IsSubject();
    if (province.IsOwnedPort())
        for (int32_t id : owner->GetProvinces())
            if (const CProvince* other = OfferProvince(id); other && other != &province && other->IsOwnedPort()) return false;
    if (const CProvinceTemplate* shape = province.GetTemplate())
        for (const SNeighbor& neighbour : shape->GetNeighbors())
            if (const CProvince* next = OfferProvince(neighbour.id); next && SameCountry(next->GetOwnerTag(), province.GetOwnerTag()))
                return false;
    return true;
}

// Appends to out without clearing it, so callers pass an empty list. It walks the provinces of all
// the losers, which for a giver that does not lead means its own and those of its subjects in the
// war.
void CPeaceOffer::GetCedableProvinces(const CCountryTag& a, const CCountryTag& b, std::vector<int32_t>& out) {
    SetSides(a, b);
    for (const CCountryTag& loser : m_losers) {
        const CCountry* country = OfferCountry(loser);
        if (!country) continue;
        for (int32_t id : country->GetProvinces()) {
            const CProvince* province = OfferProvince(id);
            if (!province) continue;
            if (id == country->GetCapital() && !IsDetached(*province)) continue;
            // A province with a core of a country on the release list is held back, so that it is
            // not both ceded and released. GetReleasableCountries keeps the opposite rule by
            // passing over provinces already in the terms.
            if (std::any_of(m_releasedCountries.begin(), m_releasedCountries.end(),
                            [province](const CCountryTag& tag) { return province->HasCore(tag); }))
                continue;
            const CCountryTag& controller = province->GetControllerTag();
            const bool held = HoldsTag(m_winners, controller);
            const bool claimed = std::any_of(m_winners.begin(), m_winners.end(),
                                             [province](const CCountryTag& tag) { return province->HasCore(tag); });
            // Control by a winner is enough. A province that is only claimed through a winner's
            // core must be under rebels or its own loser; one held by a third country cannot be
            // ceded.
            if (held || (claimed && (controller.IsRebels() || SameCountry(controller, loser))))
                out.push_back(id);
        }
    }
}

// Offers cores of the first loser only, and only on land that another country or nobody owns.
// Cores on its own provinces are not up for renouncing.
void CPeaceOffer::GetRenounceableCores(const CCountryTag& a, const CCountryTag& b, std::vector<int32_t>& out) {
    SetSides(a, b);
    const CCountry* loser = m_losers.empty() ? nullptr : OfferCountry(m_losers.front());
    if (!loser) return;
    for (int32_t id : loser->GetCoreProvinces())
        if (const CProvince* province = OfferProvince(id); province && !SameCountry(province->GetOwnerTag(), loser->GetTag()))
            out.push_back(id);
}

void CPeaceOffer::GetReleasableCountries(const CCountryTag& a, const CCountryTag& b, std::vector<CCountryTag>& out) {
    SetSides(a, b);
    const CCountry* loser = m_losers.empty() ? nullptr : OfferCountry(m_losers.front());
    if (!loser) return;
    std::vector<CCountryTag> releasable;
    loser->GetReleasableCountries(releasable);
    for (const CCountryTag& tag : releasable) {
        // A tag already in out is passed over, so a list that arrives partly filled gets no
        // duplicates.
        if (HoldsTag(out, tag)) continue;
        const CCountry* released = OfferCountry(tag);
        if (!released) continue;
        for (int32_t id : released->GetCoreProvinces()) {
            const CProvince* province = OfferProvince(id);
            if (!province || !province->HasCore(tag) || HasProvince(id)) continue;
            const CCountryTag& controller = province->GetControllerTag();
            // One suitable core province is enough: not ceded in these terms and controlled by the
            // loser or a winner. The break keeps the tag from being added once for each such
            // province.
            if (SameCountry(controller, loser->GetTag()) || HoldsTag(m_winners, controller)) {
                out.push_back(tag);
                break;
            }
        }
    }
}

void CPeaceOffer::GetReleasableVassals(const CCountryTag& a, const CCountryTag& b, std::vector<CCountryTag>& out) {
    SetSides(a, b);
    const CCountry* loser = m_losers.empty() ? nullptr : OfferCountry(m_losers.front());
    if (!loser || !HasCountryDatabase()) return;
    const CCountryDatabase& table = *GetCountryDatabase();
    // Starts at 1 because index 0 stands for no country. Being a vassal is read from the first
    // loser's own status towards each country.
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        const CCountry* country = table.GetCountryByIndex(index);
        if (!country || index == loser->GetTag().GetIndex()) continue;
        const CDiplomacyStatus* status = loser->GetDiplomacyStatus(index);
        if (!status || !status->IsOverlordOf()) continue;
        // A vassal whose capital is already ceded in these terms is not offered for release as
        // well.
        if (HasProvince(country->GetCapital())) continue;
        out.push_back(country->GetTag());
    }
}

bool CPeaceOffer::FitsCandidates(const CCountryTag& a, const CCountryTag& b) {
    std::vector<int32_t> provinces;
    std::vector<int32_t> cores;
    std::vector<CCountryTag> countries;
    std::vector<CCountryTag> vassals;
    // Each candidate list is built only when the terms name something of its kind. An empty term
    // list passes against an empty candidate list, because all_of is true for an empty range.
    if (!m_provinces.empty()) GetCedableProvinces(a, b, provinces);
    if (!m_cores.empty()) GetRenounceableCores(a, b, cores);
    if (!m_releasedCountries.empty()) GetReleasableCountries(a, b, countries);
    if (!m_releasedVassals.empty()) GetReleasableVassals(a, b, vassals);
    // With no list terms the calls above are all skipped, so this one makes sure the sides fit a
    // and b when the method returns.
    SetSides(a, b);
    const auto within = [](const std::vector<int32_t>& terms, const std::vector<int32_t>& allowed) {
        return std::all_of(terms.begin(), terms.end(), [&allowed](int32_t id) {
            return std::find(allowed.begin(), allowed.end(), id) != allowed.end();
        });
    };
    const auto withinTags = [](const std::vector<CCountryTag>& terms, const std::vector<CCountryTag>& allowed) {
        return std::all_of(terms.begin(), terms.end(), [&allowed](const CCountryTag& tag) { return HoldsTag(allowed, tag); });
    };
    return within(m_provinces, provinces) && within(m_cores, cores) && withinTags(m_releasedCountries, countries) &&
           withinTags(m_releasedVassals, vassals);
}

void CPeaceOffer::WriteMembers(CWriter& writer) const {
    writer.WriteBool(KW_DEMAND, m_demand);
    writer.WriteBool(KW_ANNEX, m_annex);
    writer.WriteBool(KW_BETTER, m_better);
    writer.WriteBool(KW_RELIGION, m_religion);
    writer.WriteBool(KW_VASSAL, m_vassal);
    writer.WriteBool(KW_UNION, m_union);
    writer.WriteInt(KW_TREASURY, m_treasury);
    // A list is saved as one key per entry in its own order. ReadToken appends them in the order
    // read, so the loaded lists still compare equal in HasSameTerms. The winners and losers are
    // not saved; SetSides finds them again from the war.
    for (int32_t id : m_provinces) writer.WriteInt(KW_PROVINCE, id);
    for (int32_t id : m_cores) writer.WriteInt(KW_CORE, id);
    for (const CCountryTag& tag : m_releasedVassals) writer.WriteString(KW_RELEASEVASSAL, tag.GetText());
    for (const CCountryTag& tag : m_releasedCountries) writer.WriteString(KW_COUNTRY, tag.GetText());
}

// Reads one key per call. List keys append to what is already there, so an offer being loaded
// should start empty.
void CPeaceOffer::ReadToken(CReader& reader, int32_t keyId) {
    int32_t number = 0;
    CCountryTag tag;
    switch (keyId) {
        case KW_DEMAND: reader.ReadBool(m_demand); return;
        case KW_ANNEX: reader.ReadBool(m_annex); return;
        case KW_BETTER: reader.ReadBool(m_better); return;
        case KW_RELIGION: reader.ReadBool(m_religion); return;
        case KW_VASSAL: reader.ReadBool(m_vassal); return;
        case KW_UNION: reader.ReadBool(m_union); return;
        case KW_TREASURY:
            // Goes through a local number, so a failed read leaves the treasury as it was.
            if (reader.ReadInt(number)) SetTreasury(number);
            return;
        case KW_PROVINCE:
            if (reader.ReadInt(number) && TakeOfferProvinceId(number, "province")) m_provinces.push_back(number);
            return;
        case KW_CORE:
            if (reader.ReadInt(number) && TakeOfferProvinceId(number, "core")) m_cores.push_back(number);
            return;
        case KW_RELEASEVASSAL:
            if (ReadOfferTag(reader, tag)) m_releasedVassals.push_back(tag);
            return;
        case KW_COUNTRY:
            if (ReadOfferTag(reader, tag)) m_releasedCountries.push_back(tag);
            return;
        // Unknown keys are recorded and their whole value skipped.
        default: CPersistent::ReadToken(reader, keyId); return;
    }
}
