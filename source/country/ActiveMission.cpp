#include "country/ActiveMission.h"

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/GameView.h"
#include "system/Log.h"

namespace {

// The random log's name for the mission draws (the parent scope's seed is
// drawn under 0).
constexpr int32_t kMissionChoiceCaller = 45;
constexpr int32_t kMissionParentScopeCaller = 0;

const CMissionScripts kDefaultMissionScripts;
const CMissionScripts* g_missionScripts = &kDefaultMissionScripts;

// A scope's saved form: the country when valid, the province when not 0,
// the seed always.
class CMissionScopeBlock : public CPersistent {
public:
    CMissionScopeBlock(CCountryTag& country, int32_t* province, int32_t& seed)
        : m_country(country), m_province(province), m_seed(seed) {}

    void WriteMembers(CWriter& writer) const override {
        if (m_country.IsValid()) writer.WriteString(KW_COUNTRY, m_country.GetText());
        if (m_province && *m_province != 0) writer.WriteInt(KW_PROVINCE, *m_province);
        writer.WriteInt(KW_SEED, m_seed);
    }
    void ReadToken(CReader& reader, int32_t keyId) override {
        switch (keyId) {
            case KW_COUNTRY: {
                std::string letters;
                if (reader.ReadString(letters)) m_country = GetCountryDatabase()->FindTag(letters);
                return;
            }
            case KW_PROVINCE: {
                int32_t province = 0;
                if (reader.ReadInt(province) && m_province) *m_province = province;
                return;
            }
            case KW_SEED: reader.ReadInt(m_seed); return;
            // The scope's other members (the cause, a rebel faction) mean
            // nothing to a mission.
            default: reader.SkipBlock(); return;
        }
    }

private:
    CCountryTag& m_country;
    int32_t* m_province;
    int32_t& m_seed;
};

void LogMissionLine(const std::string& text) {
    if (IsRandomLogEnabled()) LogLine(LOG_RANDOM, "activemission", 1) << text << "\n";
}

}  // namespace

// --- the scripts' stand-in ----------------------------------------------------

bool CMissionScripts::IsRealMission(const std::string&) const { return false; }
std::vector<SMissionCandidate> CMissionScripts::CollectCandidates(const CCountryTag&, const std::string&) const {
    return {};
}
bool CMissionScripts::IsSuccessful(const CActiveMission&) const { return false; }
bool CMissionScripts::ShouldAbortByScript(const CActiveMission&) const { return false; }
void CMissionScripts::ApplyEffect(const CActiveMission&) const {}
std::string CMissionScripts::GetTitle(const CActiveMission& mission) const { return mission.GetName(); }
std::string CMissionScripts::GetDescription(const CActiveMission& mission) const { return mission.GetName(); }
std::string CMissionScripts::GetHeader(const CActiveMission& mission) const { return mission.GetName(); }
std::string CMissionScripts::GetEffectText(const CActiveMission&) const { return {}; }

void SetMissionScripts(const CMissionScripts* scripts) {
    g_missionScripts = scripts ? scripts : &kDefaultMissionScripts;
}

const CMissionScripts& GetMissionScripts() { return *g_missionScripts; }

// --- the active mission -------------------------------------------------------

bool CActiveMission::HasMission() const {
    return !m_name.empty() && m_name != kNullMission && GetMissionScripts().IsRealMission(m_name);
}

bool CActiveMission::IsSuccessful() const { return GetMissionScripts().IsSuccessful(*this); }

bool CActiveMission::ShouldAbort() const {
    if (m_scopeCountry.IsValid()) {
        const CCountry* target = GetCountryDatabase()->GetCountryByIndex(m_scopeCountry.GetIndex());
        if (!target || target->GetProvinces().empty()) return true;
    }
    return GetMissionScripts().ShouldAbortByScript(*this);
}

void CActiveMission::ApplyEffect() const { GetMissionScripts().ApplyEffect(*this); }
std::string CActiveMission::GetTitle() const { return GetMissionScripts().GetTitle(*this); }
std::string CActiveMission::GetDescription() const { return GetMissionScripts().GetDescription(*this); }
std::string CActiveMission::GetHeader() const { return GetMissionScripts().GetHeader(*this); }
std::string CActiveMission::GetEffectText() const { return GetMissionScripts().GetEffectText(*this); }

size_t CActiveMission::PickCandidate(const std::vector<SMissionCandidate>& candidates, int64_t number) {
    int64_t pick = number * 1000;
    for (size_t i = 0; i < candidates.size(); ++i) {
        pick -= 10000 * candidates[i].weight.GetRaw() / 1000;
        if (pick < 0) return i;
    }
    return 0;
}

void CActiveMission::Choose(const CCountryTag& holder, const std::string& excluded) {
    m_scopeSeed = GetRandom(kMissionChoiceCaller);
    m_scopeCountry = holder;
    m_scopeProvince = 0;
    m_parentSeed = GetRandom(kMissionParentScopeCaller);
    m_parentCountry = holder;
    m_startDate = GetCurrentGameDate();
    m_name = kNullMission;

    const std::vector<SMissionCandidate> candidates = GetMissionScripts().CollectCandidates(holder, excluded);
    if (candidates.empty()) return;
    int64_t total = 0;
    for (const SMissionCandidate& candidate : candidates) total += candidate.weight.GetRaw();
    // Tenths of weight: what lies beyond the total's last whole tenth is
    // never drawn.
    const int64_t tenths = total * 10000 / 1000;
    size_t taken = 0;
    if (tenths >= 1000) {
        const int64_t units = tenths / 1000;
        LogMissionLine(holder.GetText() + " is looking at missions - #" + std::to_string(units) + " weight & " +
                       std::to_string(candidates.size()) + " missions. ");
        taken = PickCandidate(candidates, (GetRandom(kMissionChoiceCaller) & 0x7FFFFFFF) % units);
    }
    const SMissionCandidate& chosen = candidates[taken];
    m_name = chosen.mission;
    m_scopeCountry = chosen.country;
    m_scopeProvince = chosen.province;
    const CMap* map = GetMap();
    if (m_scopeProvince > 0 && map && m_scopeProvince < map->GetProvinceCount())
        if (const CProvince* province = GetProvince(m_scopeProvince)) m_owner = province->GetOwnerTag();
}

void CActiveMission::ReplaceTag(const CCountryTag& from, const CCountryTag& to) {
    if (m_scopeCountry.GetIndex() == from.GetIndex()) m_scopeCountry = to;
    if (m_parentCountry.GetIndex() == from.GetIndex()) m_parentCountry = to;
}

void CActiveMission::WriteMembers(CWriter& writer) const {
    writer.WriteString(KW_TYPE, m_name);
    CCountryTag scopeCountry = m_scopeCountry;
    int32_t scopeProvince = m_scopeProvince;
    int32_t scopeSeed = m_scopeSeed;
    writer.WriteObject(KW_SCOPE, CMissionScopeBlock(scopeCountry, &scopeProvince, scopeSeed));
    CCountryTag parentCountry = m_parentCountry;
    int32_t parentSeed = m_parentSeed;
    writer.WriteObject(KW_PARENT_SCOPE, CMissionScopeBlock(parentCountry, nullptr, parentSeed));
    writer.WriteDate(KW_START_DATE, m_startDate);
    if (m_owner.IsValid()) writer.WriteString(KW_OWNER, m_owner.GetText());
}

void CActiveMission::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_TYPE: {
            // A name the missions do not know leaves no mission held.
            std::string name;
            if (reader.ReadString(name)) m_name = GetMissionScripts().IsRealMission(name) ? name : std::string();
            return;
        }
        case KW_OWNER: {
            std::string letters;
            if (reader.ReadString(letters)) m_owner = GetCountryDatabase()->FindTag(letters);
            return;
        }
        case KW_START_DATE: reader.ReadDate(m_startDate); return;
        case KW_SCOPE: {
            CMissionScopeBlock block(m_scopeCountry, &m_scopeProvince, m_scopeSeed);
            reader.ReadObject(block);
            return;
        }
        case KW_PARENT_SCOPE: {
            CMissionScopeBlock block(m_parentCountry, nullptr, m_parentSeed);
            reader.ReadObject(block);
            return;
        }
        default: reader.SkipBlock(); return;
    }
}
