/*
 * Chooses a country's mission, keeps it with its target, and saves and loads it. A choice walks
 * the targets of each real mission, keeps those the allow block accepts, and draws one by weight.
 * The drawn country and province go into the mission scope, on which the success, abort and effect
 * blocks then run. The parent scope keeps the holder and is reached through the mission scope's
 * this-scope pointer, so copying, choosing and loading must each point it back at the object's own
 * parent scope.
 */
#include "country/ActiveMission.h"

#include <algorithm>

#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Empire.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "game/ScopeText.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/TradeManagement.h"
#include "rules/GameView.h"
#include "rules/Religion.h"
#include "script/Condition.h"
#include "script/Effect.h"
#include "script/MeanTimeToHappen.h"
#include "script/Mission.h"
#include "system/Log.h"

namespace {

// The random log's name for the mission draws (the parent scope's seed is
// drawn under 0).
constexpr int32_t kMissionChoiceCaller = 45;
constexpr int32_t kMissionParentScopeCaller = 0;

// Callers build the text before the log switch is tested here, so a loop of many lines should test
// the switch itself first.
void LogActiveMissionLine(const std::string& text) {
    if (IsRandomLogEnabled()) LogLine(LOG_RANDOM, "activemission", 1) << text << "\n";
}

// A mission text localised for a copy of the scope, its placeholders filled.
std::string LocaliseMissionText(const CEventScope& scope, const std::string& key) {
    CEventScope copy(scope);
    return LocaliseWithScope(copy, key);
}

// The live province of an id within the map, else null.
const CProvince* FindMissionProvince(int32_t id) {
    // Valid ids run from 1 to the province count less one. Id 0 stands for no province in a scope,
    // so it gives null like an id past the end, and the range is tested before the lookup.
    const CMap* map = GetMap();
    if (id <= 0 || !map || id >= map->GetProvinceCount()) return nullptr;
    return GetProvince(id);
}

// True when the date's year, month and day, as the block form writes them,
// give the date back: not for a time of day, nor for a count beyond the
// calendar's years.
bool IsActiveMissionDateKept(const CKT7Date& date) {
    CKT7Date again;
    again.FromText(date.ToString());
    return again == date;
}

// A weight printed in tenths with three decimals (a weight of 1.0 as 10.000).
std::string MissionWeightText(CFixedPoint weight) {
    // The raw value counts thousandths, so ten times it is the tenths figure in thousandths: raw
    // 1234 gives 12340, printed as 12.340. A negative value under one has a whole part of 0, which
    // carries no sign, so the minus is added by hand: raw -50 gives -500, printed as -0.500.
    const int64_t thousandths = static_cast<int64_t>(weight.GetRaw()) * 10;
    const int64_t whole = thousandths / 1000;
    int64_t part = thousandths % 1000;
    std::string text = (thousandths < 0 && whole == 0 ? "-" : "") + std::to_string(whole) + ".";
    if (part < 0) part = -part;
    const std::string digits = std::to_string(part);
    return text + std::string(3 - digits.size(), '0') + digits;
}

// Gathers the candidates of one mission: W is the work scope, assigned from
// the holder's scope for each mission.
class CMissionTargetWalk {
public:
    CMissionTargetWalk(const CMission& mission, CEventScope& work, std::vector<SMissionCandidate>& out)
        : m_mission(mission), m_work(work), m_out(out) {}

    void TryProvince(int32_t province) {
        m_work.SetProvince(province);
        Try();
    }
    // Passes over a country that is not found, one without provinces and the holder itself before
    // the allow block is asked. The tag stays in the work scope afterwards, and the next target
    // overwrites it.
    void TryCountry(const CCountryTag& tag, const CCountry& holder, bool logged) {
        const CCountry* target = GetCountry(tag);
        if (!target || target->GetProvinces().empty() || tag.GetIndex() == holder.GetTag().GetIndex()) return;
        m_work.SetCountry(tag);
        const bool allowed = m_mission.GetAllow().Evaluate(m_work);
        if (logged)
            LogActiveMissionLine("evaluatin " + m_mission.GetName() + " with " + tag.GetText() +
                                 (allowed ? "   woot all fine!" : " skipped.."));
        if (allowed) Append();
    }
    void Try() {
        if (m_mission.GetAllow().Evaluate(m_work)) Append();
    }

private:
    void Append() {
        // The weight is taken on the work scope while it still holds this target, so a mission's
        // chance can differ from target to target. Only the country and province are stored, not
        // the scope itself.
        const CFixedPoint weight(m_mission.GetChance().WeightedDays(m_work));
        m_out.push_back({&m_mission, m_work.GetCountry(), m_work.GetProvince(), weight});
    }

    // The walk owns none of these: the mission, the work scope and the list must outlive it.
    const CMission& m_mission;
    CEventScope& m_work;
    std::vector<SMissionCandidate>& m_out;
};

// Turns the mission's target type into calls on the walk, one for each possible target. Without a
// holder only the kinds that do not start from a country give anything: no target, empty
// provinces, sea zones and centres of trade. The order of the calls is the order of the
// candidates, which the weighted draw depends on.
void WalkMissionTargets(const CMission& mission, const CCountry* holder, CEventScope& work,
                        std::vector<SMissionCandidate>& out) {
    CMissionTargetWalk walk(mission, work, out);
    const CMap* map = GetMap();
    const int32_t provinceCount = map ? map->GetProvinceCount() : 0;
    switch (mission.GetTargetType()) {
        case CMission::TARGET_NONE: walk.Try(); return;
        case CMission::TARGET_OUR_PROVINCES:
            if (holder)
                for (int32_t id : holder->GetProvinces()) walk.TryProvince(id);
            return;
        case CMission::TARGET_NEIGHBOR_PROVINCES: {
            if (!holder) return;
            // A province bordering several of the holder's is met once for each of them. Without
            // this list it would be a candidate each time and its chance would be multiplied.
            std::vector<int32_t> met;
            for (int32_t id : holder->GetProvinces()) {
                const CProvince* own = FindMissionProvince(id);
                if (!own || !own->GetTemplate()) continue;
                for (const SNeighbor& neighbor : own->GetTemplate()->GetNeighbors()) {
                    if (neighbor.kind == NEIGHBOR_IMPASSABLE) continue;
                    const CProvince* next = FindMissionProvince(neighbor.id);
                    // Only land owned by another country counts as a neighbour here; sea, unowned
                    // land and the holder's own provinces are left out.
                    if (!next || !next->GetTemplate() || !next->GetTemplate()->IsLand() || !next->HasOwner() ||
                        next->GetOwnerTag().GetIndex() == holder->GetTag().GetIndex())
                        continue;
                    if (std::find(met.begin(), met.end(), neighbor.id) != met.end()) continue;
                    met.push_back(neighbor.id);
                    walk.TryProvince(neighbor.id);
                }
            }
            return;
        }
        case CMission::TARGET_EMPTY_PROVINCES:
        case CMission::TARGET_SEA_ZONES: {
            // Both kinds scan the whole map and differ in two tests: empty provinces must be land
            // without an owner, while a sea zone is taken whatever its ownership.
            const bool land = mission.GetTargetType() == CMission::TARGET_EMPTY_PROVINCES;
            for (int32_t id = 1; id < provinceCount; ++id) {
                const CProvince* province = FindMissionProvince(id);
                if (!province || !province->GetTemplate() || province->GetTemplate()->IsLand() != land) continue;
                if (land && province->HasOwner()) continue;
                walk.TryProvince(id);
            }
            return;
        }
        case CMission::TARGET_ENEMY_PROVINCES:
            if (!holder) return;
            for (const CCountryTag& enemy : holder->GetEnemies())
                if (const CCountry* country = GetCountry(enemy))
                    for (int32_t id : country->GetProvinces()) walk.TryProvince(id);
            return;
        case CMission::TARGET_ALL_COTS:
            if (const CTradeManagement* trade = GetTradeManagement())
                for (const auto& centre : trade->GetCentersOfTrade())
                    if (centre->GetLocation()) walk.TryProvince(centre->GetLocation()->GetId());
            return;
        case CMission::TARGET_NEIGHBOR_COUNTRIES:
            if (holder)
                for (const CCountryTag& tag : holder->GetNeighbors()) walk.TryCountry(tag, *holder, true);
            return;
        case CMission::TARGET_RIVAL_COUNTRIES:
        case CMission::TARGET_THREAT_COUNTRIES: {
            if (!holder) return;
            CAIStrategy& strategy = const_cast<CCountry*>(holder)->GetAIStrategy();
            const auto& list = mission.GetTargetType() == CMission::TARGET_RIVAL_COUNTRIES ? strategy.GetRivalList()
                                                                                           : strategy.GetThreatList();
            // A copy: the allow blocks may ask the strategy to note what they want.
            const std::vector<CCountryValue> targets(list.begin(), list.end());
            for (const CCountryValue& value : targets) walk.TryCountry(value.GetId(), *holder, false);
            return;
        }
        case CMission::TARGET_WAR_COUNTRIES:
            if (holder)
                for (const CCountryTag& tag : holder->GetEnemies()) walk.TryCountry(tag, *holder, true);
            return;
        case CMission::TARGET_ELECTOR_COUNTRIES:
            if (holder) {
                const std::vector<CCountryTag> electors = GetEmpire().GetElectors();
                for (const CCountryTag& tag : electors) walk.TryCountry(tag, *holder, true);
            }
            return;
        default: return;
    }
}

}  // namespace

// --- the choice ----------------------------------------------------------------------------------

std::vector<SMissionCandidate> CollectMissionCandidates(const CEventScope& scope, const std::string& excluded) {
    // Candidates come in database order, then in target order within a mission, so one mission may
    // appear many times, once for each target allowed. The excluded name drops that mission with
    // all its targets.
    std::vector<SMissionCandidate> candidates;
    const CCountry* holder = GetCountry(scope.GetCountry());
    CEventScope work(scope);
    for (const CMission* mission : GetMissionDatabase().GetEntries()) {
        if (!mission->IsRealMission() || mission->GetName() == excluded) continue;
        // Starts each mission from the holder's scope again; otherwise the last target of one
        // mission would still be set when the next is tried, and a mission without targets would
        // be judged on it.
        work = scope;
        WalkMissionTargets(*mission, holder, work, candidates);
    }
    return candidates;
}

// Walks down the list taking ten times each raw weight off the number until it falls below zero.
// With weights 1.0 and 2.0 the numbers run from 0 to 29: 9 gives 9000 - 10000, below zero, so the
// first is taken; 10 gives exactly 0, so the walk goes on and the second is taken. The first thus
// has 10 chances in 30. The strict comparison also keeps a candidate of weight zero from being
// taken on its own turn.
size_t PickMissionCandidate(const std::vector<SMissionCandidate>& candidates, int64_t number) {
    int64_t pick = number * 1000;
    for (size_t i = 0; i < candidates.size(); ++i) {
        pick -= 10000 * static_cast<int64_t>(candidates[i].weight.GetRaw()) / 1000;
        if (pick < 0) return i;
    }
    return 0;
}

// Returns the null mission and leaves the scope as it was when there is no candidate; otherwise
// the scope receives the target of the mission returned.
const CMission* PickMission(CEventScope& scope, const std::string& excluded) {
    const std::vector<SMissionCandidate> candidates = CollectMissionCandidates(scope, excluded);
    if (candidates.empty()) return &GetNullMission();
    // 64 bits: ten times a total of many large weights passes 2^31.
    int64_t total = 0;
    for (const SMissionCandidate& candidate : candidates) total += candidate.weight.GetRaw();
    const int64_t tenths = total * 10000 / 1000;
    size_t taken = 0;
    // Below one whole unit there is nothing to draw from, and the remainder below would divide by
    // zero. A raw total of 99 gives 990, so the first candidate is taken without a draw; 100 gives
    // 1000, one unit, and the only number is 0.
    if (tenths >= 1000) {
        const int64_t units = tenths / 1000;
        LogActiveMissionLine(scope.GetCountry().GetText() + " is looking at missions - #" + std::to_string(units) +
                             " weight & " + std::to_string(candidates.size()) + " missions. ");
        // The mask drops the sign bit, so the remainder lies between 0 and units - 1 and can serve
        // as a place in the weighted list.
        const int64_t number = static_cast<int64_t>(GetRandom(kMissionChoiceCaller) & 0x7FFFFFFF) % units;
        // Tested before the loop so that the weight lines are not built when the log is off.
        if (IsRandomLogEnabled())
            for (const SMissionCandidate& candidate : candidates)
                LogActiveMissionLine(candidate.mission->GetName() + " with " + candidate.country.GetText() + " # " +
                                     MissionWeightText(candidate.weight));
        taken = PickMissionCandidate(candidates, number);
    }
    const SMissionCandidate& chosen = candidates[taken];
    // Both parts are set whatever the target kind: for a province target the country is normally
    // still the holder, for a country target it is the target.
    scope.SetCountry(chosen.country);
    scope.SetProvince(chosen.province);
    return chosen.mission;
}

// --- the active mission --------------------------------------------------------------------------

CActiveMission::CActiveMission() : m_mission(&GetNullMission()) { m_scope.SetThisScope(&m_parentScope); }

// The copied scopes bring along their this-scope pointers, and the mission scope's would still
// lead to the other object's parent scope, which may be gone before this one. Both are set anew:
// the parent ends the chain, and the mission scope points at this object's parent.
CActiveMission::CActiveMission(const CActiveMission& other)
    : CPersistent(other),
      m_mission(other.m_mission),
      m_scope(other.m_scope),
      m_parentScope(other.m_parentScope),
      m_startDate(other.m_startDate),
      m_owner(other.m_owner) {
    m_parentScope.SetThisScope(nullptr);
    m_scope.SetThisScope(&m_parentScope);
}

// Needs the same re-pointing as the copy constructor, since assigning the scopes replaces the
// pointers this object had set.
CActiveMission& CActiveMission::operator=(const CActiveMission& other) {
    if (this == &other) return *this;
    m_mission = other.m_mission;
    m_scope = other.m_scope;
    m_parentScope = other.m_parentScope;
    m_startDate = other.m_startDate;
    m_owner = other.m_owner;
    m_parentScope.SetThisScope(nullptr);
    m_scope.SetThisScope(&m_parentScope);
    return *this;
}

CActiveMission::~CActiveMission() = default;

// The null mission counts as holding none, so callers ask this rather than test a pointer.
bool CActiveMission::HasMission() const { return m_mission && m_mission->IsRealMission(); }

const std::string& CActiveMission::GetName() const {
    static const std::string kNoName;
    return m_mission ? m_mission->GetName() : kNoName;
}

// Judged on the mission's own scope, not on a copy as the title and effect text are.
bool CActiveMission::IsSuccessful() { return m_mission->GetSuccess().Evaluate(m_scope); }

bool CActiveMission::ShouldAbort() {
    // A target country that is gone or has lost its last province ends the mission before its own
    // conditions are asked. For a province target the scope's country is normally the holder, so
    // the same test then ends the mission of a holder without land.
    if (m_scope.GetCountry().IsValid()) {
        const CCountry* target = GetCountry(m_scope.GetCountry());
        if (!target || target->GetProvinces().empty()) return true;
    }
    // A mission that lists no abort conditions is not aborted by them, whatever an empty block
    // would evaluate to.
    if (m_mission->GetAbort().GetChildCount() == 0) return false;
    return m_mission->GetAbort().Evaluate(m_scope);
}

void CActiveMission::ApplyEffect() { m_mission->GetEffect().ExecuteEffect(m_scope, 0); }

std::string CActiveMission::GetTitle() const { return LocaliseMissionText(m_scope, m_mission->GetTitleKey()); }

std::string CActiveMission::GetDescription() const { return LocaliseMissionText(m_scope, m_mission->GetDescKey()); }

std::string CActiveMission::GetHeader() const {
    const std::string key = m_mission->GetHeaderKey();
    const std::string text = LocaliseMissionText(m_scope, key);
    // An empty text, a lone "*" or the key handed back unchanged all count as having no header of
    // its own, and the default for the holder's religion group is used instead.
    if (!text.empty() && text != "*" && text != key) return text;
    std::string group;
    // The holder is read from the parent scope because the mission scope may name the target
    // country. If the country, its religion or the group is not found, the group stays empty and
    // the key ends at the underscore.
    if (const CCountry* holder = GetCountry(m_parentScope.GetCountry()))
        if (const CReligion* religion = holder->GetReligion())
            if (const CReligionGroup* religionGroup = religion->GetGroup()) group = religionGroup->GetName();
    return LocaliseMissionText(m_scope, "default_mission_header_" + group);
}

std::string CActiveMission::GetEffectText() const {
    // Written from a copy: whatever the text draws leaves the mission's own
    // scope as the machines that show no text have it.
    CEventScope scope(m_scope);
    return m_mission->GetEffect().EffectBlockText(scope, 0, "", 0);
}

// Puts the target's name before the success conditions. A province goes first; a country is named
// only when no province is set and it differs from the holder, who is read through the this-scope
// pointer.
std::string CActiveMission::GetTargetText() {
    std::string text;
    if (m_scope.GetProvince() != 0) {
        if (const CProvince* province = FindMissionProvince(m_scope.GetProvince())) text = province->GetName() + " ";
    } else if (m_scope.GetCountry().GetIndex() != m_scope.GetThisScope().GetCountry().GetIndex()) {
        text = m_scope.GetCountry().GetName() + " ";
    }
    return text + m_mission->GetSuccess().ConditionTreeText(m_scope, false, 0);
}

// Draws the mission scope's seed first, then the parent's, and PickMission may draw once more for
// the choice. Changing their order or number would change what each draw receives. The scopes must
// be ready before PickMission runs, because the allow and chance blocks are evaluated on copies of
// the mission scope.
void CActiveMission::Choose(const CCountryTag& holder, const std::string& excluded) {
    m_scope = CEventScope(GetRandom(kMissionChoiceCaller));
    m_scope.SetCountry(holder);
    m_parentScope = CEventScope(GetRandom(kMissionParentScopeCaller));
    m_parentScope.SetCountry(holder);
    // Both came from temporaries: each this-scope is re-pointed.
    m_parentScope.SetThisScope(nullptr);
    m_scope.SetThisScope(&m_parentScope);
    m_startDate = GetCurrentGameDate();
    m_mission = PickMission(m_scope, excluded);
    if (m_scope.GetProvince() > 0)
        if (const CProvince* province = FindMissionProvince(m_scope.GetProvince())) m_owner = province->GetOwnerTag();
}

// The two scopes are tested apart because they may name different countries: a target changing its
// tag touches only the mission scope, while the holder's change touches the parent and, when the
// target is no other country, both.
void CActiveMission::ReplaceTag(const CCountryTag& from, const CCountryTag& to) {
    if (m_scope.GetCountry().GetIndex() == from.GetIndex()) m_scope.SetCountry(to);
    if (m_parentScope.GetCountry().GetIndex() == from.GetIndex()) m_parentScope.SetCountry(to);
}

// The mission is saved by name and looked up again on loading, so a renamed mission is not found
// in older saves. The this-scope link needs no key of its own, since reading sets it again.
void CActiveMission::WriteMembers(CWriter& writer) const {
    writer.WriteString(KW_TYPE, GetName());
    writer.WriteObject(KW_SCOPE, m_scope);
    writer.WriteObject(KW_PARENT_SCOPE, m_parentScope);
    writer.WriteDate(KW_START_DATE, m_startDate);
    if (m_owner.IsValid()) writer.WriteString(KW_OWNER, m_owner.GetText());
}

void CActiveMission::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_TYPE: {
            // A name the missions do not know leaves no mission held: the
            // null mission, so that every getter stays safe to ask.
            std::string name;
            if (reader.ReadString(name)) {
                const CMission* found = GetMissionDatabase().Find(name);
                m_mission = found ? found : &GetNullMission();
            }
            return;
        }
        case KW_OWNER: {
            std::string letters;
            if (reader.ReadString(letters)) m_owner = GetCountryDatabase()->FindTag(letters);
            return;
        }
        case KW_START_DATE: {
            // The date's own block as written; the dotted text other save
            // records use ("1460.3.1") is taken too rather than lost. Either
            // is read onto a fresh date, and kept only when the block form
            // the mission writes holds it whole.
            CKT7Date read;
            std::string text;
            // The value's first token tells the two forms apart: an open brace means the block,
            // anything else is tried as text. The text is kept in both cases so that a refused
            // date can be quoted in the error.
            if (reader.GetValueToken().GetType() == TOKEN_OPEN_BRACE) {
                reader.ReadDate(read);
                text = read.ToString();
            } else if (reader.ReadString(text)) {
                read.FromText(text);
            } else {
                return;
            }
            // A refused date leaves the start date as it was and is recorded as malformed, and
            // reading goes on with the next key.
            if (IsActiveMissionDateKept(read))
                m_startDate = read;
            else
                reader.RecordError(CReader::kMalformed, reader.GetLine(), text);
            return;
        }
        case KW_SCOPE:
            reader.ReadObject(m_scope);
            // Set again after either scope is read, so the link holds whichever of the two keys
            // comes first in the save, or when only one is there.
            m_scope.SetThisScope(&m_parentScope);
            return;
        case KW_PARENT_SCOPE:
            reader.ReadObject(m_parentScope);
            m_parentScope.SetThisScope(nullptr);
            m_scope.SetThisScope(&m_parentScope);
            return;
        default: reader.ReportUnexpected(); return;
    }
}
