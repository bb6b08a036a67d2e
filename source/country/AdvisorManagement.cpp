/*
 * Keeps one pool of advisors for hire per technology group, at the group's index, and refills the
 * pools as advisors die. The pools hold bare pointers: a generated advisor belongs to the history
 * entry of its home province, so leaving a pool destroys nothing. The monthly run first moves
 * advisors out of pool 0 and removes the dead, then compares what each group has with what it
 * wants and creates the difference in provinces drawn by weight. Saves hold advisor ids alone, so
 * the advisors must be registered before the pools are read.
 */
#include "country/AdvisorManagement.h"

#include <algorithm>
#include <string>
#include <utility>

#include "country/Advisor.h"
#include "country/AdvisorChange.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryProvinces.h"
#include "country/MessageHandler.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/AdvisorType.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/Technology.h"
#include "system/Log.h"

namespace {

// The random log's name for the draw of a new advisor's province.
constexpr int32_t kAdvisorPoolProvinceCaller = 3;
// Under gameplay option 1 no advisor is too old for its pool.
constexpr int32_t kAdvisorPoolHistoricalMaxAge = 999999;

bool AdvisorPoolFollowsHistory() { return GetGameplayOption(GAMEPLAY_ADVISOR) == 1; }

// The owner of the advisor's home province; null when the location names no
// province or the owner is no country.
const CCountry* AdvisorHomeOwner(const CAdvisor& advisor) {
    if (!advisor.HasValidLocation()) return nullptr;
    const CProvince* home = GetProvince(advisor.GetLocation());
    return home && home->GetOwnerTag().IsValid() ? home->GetOwnerCountry() : nullptr;
}

}  // namespace

bool CAdvisorPool::Contains(const CAdvisor* advisor) const {
    return std::find(m_advisors.begin(), m_advisors.end(), advisor) != m_advisors.end();
}

// Erases the first match and leaves the order of the others alone; false means the advisor was not
// here, which RemoveFromPools relies on being harmless.
bool CAdvisorPool::Remove(const CAdvisor* advisor) {
    const auto it = std::find(m_advisors.begin(), m_advisors.end(), advisor);
    if (it == m_advisors.end()) return false;
    m_advisors.erase(it);
    return true;
}

void CAdvisorPool::WriteMembers(CWriter& writer) const {
    for (const CAdvisor* advisor : m_advisors) writer.WriteId(KW_ADVISOR, advisor->GetId());
}

void CAdvisorPool::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId != KW_ADVISOR) {
        reader.SkipBlock();
        return;
    }
    CId id;
    if (!reader.ReadId(id) || id.GetType() != CAdvisor::kIdType) return;
    // An id that finds no registered advisor is passed over without a log line. The modifier is
    // not part of an advisor's saved block, so it is rebuilt here from type and skill.
    if (auto* advisor = dynamic_cast<CAdvisor*>(FindObjectById(id))) {
        advisor->UpdateModifier();
        m_advisors.push_back(advisor);
    }
}

// The pool count is fixed here, so the technology groups must be loaded before this object is
// made.
CAdvisorManagement::CAdvisorManagement() {
    const int32_t groups = GetTechnologyDatabase().GetGroupCount();
    for (int32_t i = 0; i < groups; ++i) m_pools.push_back(std::make_unique<CAdvisorPool>());
}

CAdvisorManagement::~CAdvisorManagement() = default;

void CAdvisorManagement::ClearPools() {
    for (const auto& pool : m_pools) pool->Clear();
}

// Null for an index outside the pools; the callers here test for it.
CAdvisorPool* CAdvisorManagement::GetPoolAt(int32_t group) const {
    if (group < 0 || group >= GetPoolCount()) return nullptr;
    return m_pools[static_cast<size_t>(group)].get();
}

CAdvisorPool* CAdvisorManagement::GetPool(const CCountryTag& tag) const {
    const CCountry* country = GetCountry(tag);
    return country ? GetPoolAt(country->GetTechnologyGroup().GetIndex()) : nullptr;
}

// Picks the pool by who owns the home province now, not when the advisor was born. An advisor
// changing pools has to be removed first, as RelocateUnassigned does.
void CAdvisorManagement::AddToPool(CAdvisor* advisor) {
    if (!advisor || !advisor->HasValidLocation()) return;
    const CCountry* owner = AdvisorHomeOwner(*advisor);
    // An advisor whose home has no proper owner waits in pool 0.
    CAdvisorPool* pool = GetPoolAt(owner ? owner->GetTechnologyGroup().GetIndex() : 0);
    if (pool) pool->Append(advisor);
}

bool CAdvisorManagement::IsInAnyPool(const CAdvisor* advisor) const {
    return std::any_of(m_pools.begin(), m_pools.end(), [advisor](const auto& pool) { return pool->Contains(advisor); });
}

// Tries every pool, since the home province may have changed owner after the advisor was added and
// its present owner need not lead to the pool that holds it.
void CAdvisorManagement::RemoveFromPools(const CAdvisor* advisor) {
    for (const auto& pool : m_pools) pool->Remove(advisor);
}

void CAdvisorManagement::RelocateUnassigned() {
    if (m_pools.empty()) return;
    // A copy: moving an advisor changes pool 0 under the walk.
    const std::vector<CAdvisor*> unassigned = m_pools.front()->GetAdvisors();
    for (CAdvisor* advisor : unassigned) {
        const CCountry* owner = AdvisorHomeOwner(*advisor);
        // An owner in group 0 would send the advisor straight back to pool 0, so it stays where it
        // is.
        if (!owner || owner->GetTechnologyGroup().GetIndex() == 0) continue;
        RemoveFromPools(advisor);
        AddToPool(advisor);
    }
}

// Age is a difference of calendar years, whatever the day: with a limit of 50, an advisor dated
// 1450 leaves from the first day of 1500. The define is held in thousandths, hence the division.
void CAdvisorManagement::PruneOldAdvisors() {
    const int32_t maxAge =
        AdvisorPoolFollowsHistory() ? kAdvisorPoolHistoricalMaxAge : GetDefines()->GetCountryValue(1).GetRaw() / 1000;
    const CKT7Date& today = GetCurrentGameDate();
    for (const auto& pool : m_pools) {
        const std::vector<CAdvisor*> advisors = pool->GetAdvisors();
        for (CAdvisor* advisor : advisors) {
            // A death date of today still counts as alive.
            if (today.GetYear() - advisor->GetDate().GetYear() >= maxAge || advisor->GetDeathDate() < today)
                pool->Remove(advisor);
        }
    }
}

// CheckDeath may draw from the game's random stream, so the order of pools and of advisors within
// them decides who dies; changing it changes every later draw. The walk uses a copy because Remove
// alters the pool's own list.
void CAdvisorManagement::RemoveDeadAdvisors(CAdvisorPool& pool) {
    const CKT7Date today = GetCurrentGameDate();
    const std::vector<CAdvisor*> advisors = pool.GetAdvisors();
    for (CAdvisor* advisor : advisors)
        if (advisor->CheckDeath(today)) pool.Remove(advisor);
}

void CAdvisorManagement::DailyUpdate() {
    for (const auto& pool : m_pools) RemoveDeadAdvisors(*pool);
}

void CAdvisorManagement::MonthlyUpdate() {
    // Moving comes before counting, so that an advisor whose home has gained an owner counts for
    // that owner's group instead of pool 0.
    RelocateUnassigned();
    const size_t count = m_pools.size();
    std::vector<int32_t> have(count, 0);
    std::vector<int32_t> want(count, kWantedPerGroup);
    // The dead go before the count, so their places can be refilled in the same month.
    DailyUpdate();
    for (size_t i = 0; i < count; ++i) have[i] += m_pools[i]->GetCount();
    // When advisors follow history, the month ends here: moves and deaths have been handled, but
    // nobody is generated.
    if (AdvisorPoolFollowsHistory()) return;

    const CCountryDatabase* countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries->GetCount(); ++index) {
        const CCountry* country = countries->GetCountryByIndex(index);
        // A country without provinces neither raises its group's demand nor adds its employed
        // advisors to the supply.
        if (!country || GetCountryProvinces(country->GetTag()).GetOwned().empty()) continue;
        const int32_t group = country->GetTechnologyGroup().GetIndex();
        if (group < 0 || static_cast<size_t>(group) >= count) continue;
        have[static_cast<size_t>(group)] += static_cast<int32_t>(country->GetAdvisors().size());
        want[static_cast<size_t>(group)] += kWantedPerCountry;
    }

    const CTechnologyDatabase& technology = GetTechnologyDatabase();
    const CKT7Date today = GetCurrentGameDate();
    // Pool 0 never receives new advisors.
    for (size_t j = 1; j < count; ++j) {
        const CTechnologyGroup* group = technology.GetGroup(static_cast<int32_t>(j));
        if (!group) continue;
        // Wanting 12 and having 9 creates 3; a surplus creates none and removes none.
        const int32_t missing = want[j] - have[j];
        if (missing <= 0) continue;
        // Nothing the generation changes moves the tickets: one list serves
        // every draw of the group this month.
        const SCandidates candidates = GetCandidates(*group);
        for (int32_t n = missing; n > 0; --n) {
            CProvince* province = DrawCandidate(candidates);
            if (!province) {
                LogLine(LOG_ERROR, "advisorpool", 261)
                    << "Unable to find location for new advisor in " << group->GetDisplayName() << "\n";
                continue;
            }
            auto advisor = std::make_unique<CAdvisor>();
            advisor->Generate(*province);
            // Generate sets the type and skill this needs, and the announcement below shows the
            // result.
            advisor->UpdateModifier();
            advisor->CreateId();
            // The move below hands the advisor to the history entry and empties the local pointer,
            // so the address is kept for the announcement.
            CAdvisor* added = advisor.get();
            m_pools[j]->Append(added);
            province->AddHistoryEntry(std::make_unique<CAdvisorChange>(province, std::move(advisor)), today);
            AnnounceNewAdvisor(*added);
        }
    }
}

CAdvisorManagement::SCandidates CAdvisorManagement::GetCandidates(const CTechnologyGroup& group) {
    SCandidates candidates;
    const CMap* map = GetMap();
    if (!map) return candidates;
    for (int32_t id = 0; id < map->GetProvinceCount(); ++id) {
        CProvince* province = GetProvince(id);
        if (!province || !province->GetOwnerTag().IsValid()) continue;
        const CCountry* owner = province->GetOwnerCountry();
        // Groups are compared by address, so the caller must pass the technology database's own
        // object, not a copy.
        if (!owner || &owner->GetTechnologyGroup() != &group) continue;
        // Once, then a ticket per whole point of base tax and of four times
        // the prestige, at least one.
        const int32_t prestige = static_cast<int32_t>(static_cast<int64_t>(owner->GetPrestige().GetRaw()) * 4000 / 1000);
        // Base tax 5.000 and prestige 0.500 are held as 5000 and 500: prestige becomes 2000,
        // giving 5 + 2 = 7 tickets and 8 entries. Strongly negative prestige still leaves 1
        // ticket, so 2 entries.
        const int32_t tickets = std::max(1, province->GetBaseTax().GetRaw() / 1000 + prestige / 1000);
        candidates.entries.emplace_back(province, 1 + tickets);
        candidates.total += 1 + tickets;
    }
    return candidates;
}

// One draw decides. With entries of 8, 2 and 5 the total is 15; a pick of 9 passes the first,
// leaving 1, which is below 2 and takes the second. The early return also keeps an empty list from
// dividing by a total of 0.
CProvince* CAdvisorManagement::DrawCandidate(const SCandidates& candidates) {
    if (candidates.entries.empty()) return nullptr;
    // The mask clears the sign bit; a negative remainder would be below the first count and favour
    // the first province.
    int64_t pick = (GetRandom(kAdvisorPoolProvinceCaller) & 0x7FFFFFFF) % candidates.total;
    for (const auto& [province, entries] : candidates.entries) {
        if (pick < entries) return province;
        pick -= entries;
    }
    // Not reached while total equals the sum of the entries, as GetCandidates builds it.
    return candidates.entries.back().first;
}

CProvince* CAdvisorManagement::ChooseProvince(const CTechnologyGroup& group) const {
    return DrawCandidate(GetCandidates(group));
}

void CAdvisorManagement::AnnounceNewAdvisor(const CAdvisor& advisor) const {
    if (!advisor.HasValidLocation()) return;
    CProvince* province = GetProvince(advisor.GetLocation());
    const int32_t player = GetPlayerCountryIndex();
    const CCountry* playerCountry = player >= 0 ? GetCountryDatabase()->GetCountryByIndex(player) : nullptr;
    const CCountry* owner = province && province->GetOwnerTag().IsValid() ? province->GetOwnerCountry() : nullptr;
    if (!playerCountry || !owner) return;
    MessageParameterList parameters;
    parameters.Append({"ADVISORNAME", advisor.GetName()});
    parameters.Append({"PROV", province->GetName()});
    // The home owner's player also learns skill, type and effects, so the modifier must be up to
    // date before this call.
    if (province->GetOwnerTag().GetIndex() == player) {
        MessageParameterList details = parameters;
        details.Append({"LVL", std::to_string(advisor.GetSkill())});
        details.Append({"TYPE", advisor.GetType()->GetDisplayName()});
        details.Append({"STAT", advisor.GetModifier().GetEffectsText()});
        const CCountryTag& tag = province->GetOwnerTag();
        ShowMessage(CMessage(FindMessageType("ADVISOR_ARRIVED_PROV"), details, tag, province, tag));
        return;
    }
    // Other players hear of the arrival only when they share the owner's technology group, and get
    // just the name and province.
    if (&playerCountry->GetTechnologyGroup() != &owner->GetTechnologyGroup()) return;
    const CCountryTag& tag = playerCountry->GetTag();
    ShowMessage(CMessage(FindMessageType("ADVISOR_ARRIVED_TECH"), parameters, tag, province, tag));
}

void CAdvisorManagement::WriteMembers(CWriter& writer) const {
    const CTechnologyDatabase& technology = GetTechnologyDatabase();
    for (int32_t i = 0; i < GetPoolCount(); ++i)
        if (const CTechnologyGroup* group = technology.GetGroup(i)) writer.WriteObject(group->GetTokenId(), *m_pools[static_cast<size_t>(i)]);
}

// Keys are matched by the group's name, not by position, so the order of the pool blocks in a save
// does not matter.
void CAdvisorManagement::ReadToken(CReader& reader, int32_t) {
    const std::string key = reader.GetKeyToken().GetString();
    const CTechnologyGroup* group = GetTechnologyDatabase().FindGroup(key);
    CAdvisorPool* pool = group ? GetPoolAt(group->GetIndex()) : nullptr;
    if (!pool) {
        // Passed over whole, so the next key is read where it stands.
        LogLine(LOG_ERROR, "advisorpool", 300) << "advisor pool '" << key << "' names no technology group in file "
                                               << reader.GetName() << "; passed over.\n";
        reader.SkipBlock();
        return;
    }
    if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
        LogLine(LOG_ERROR, "advisorpool", 310) << "advisor pool '" << key << "' without a block in file "
                                               << reader.GetName() << "; passed over.\n";
        return;
    }
    reader.ReadObject(*pool);
}
