#pragma once
// The mission a country is pursuing: which mission, its target (a country or
// a province), the two seeds of its scopes, the day it was chosen and, for a
// province target, the province's owner on that day.
//
// The missions themselves (their conditions, effects, texts and the targets
// each kind offers) are scripts; until the scripts evaluate, a mission
// script object answers for them (CMissionScripts below; the default knows
// no mission). The choice's draw, the scopes' seeds and the save block are
// the active mission's own and final.
#include <cstdint>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "data/Persistent.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

class CActiveMission;
class CReader;
class CWriter;

// One mission with one target that the holder may pursue, and its weight
// (the mission's chance in that target's scope).
struct SMissionCandidate {
    std::string mission;
    CCountryTag country;  // the target country; the holder for other kinds
    int32_t province = 0;
    CFixedPoint weight;
};

// What the mission scripts answer. The default knows no mission: no
// candidates, no mission real, no condition holding, texts of the name.
class CMissionScripts {
public:
    virtual ~CMissionScripts() = default;
    // Whether the name is a mission of the database other than the null one.
    virtual bool IsRealMission(const std::string& name) const;
    // Every allowed (mission, target, weight) for the holder, missions in
    // load order and targets in their kind's order, leaving out the excluded
    // name (exact).
    virtual std::vector<SMissionCandidate> CollectCandidates(const CCountryTag& holder,
                                                             const std::string& excluded) const;
    // The success and abort blocks in the mission's scope (an empty success
    // block holds; an empty abort block does not).
    virtual bool IsSuccessful(const CActiveMission& mission) const;
    virtual bool ShouldAbortByScript(const CActiveMission& mission) const;
    virtual void ApplyEffect(const CActiveMission& mission) const;
    virtual std::string GetTitle(const CActiveMission& mission) const;
    virtual std::string GetDescription(const CActiveMission& mission) const;
    virtual std::string GetHeader(const CActiveMission& mission) const;
    virtual std::string GetEffectText(const CActiveMission& mission) const;
};

// The scripts in use; null restores the default. The caller keeps the object.
void SetMissionScripts(const CMissionScripts* scripts);
const CMissionScripts& GetMissionScripts();

class CActiveMission : public CPersistent {
public:
    // The name of the mission that stands for none.
    static constexpr const char* kNullMission = "no_mission";

    bool HasMission() const;
    // The mission's name; empty without one.
    const std::string& GetName() const { return m_name; }
    // The target: a country (the holder for province and untargeted kinds)
    // and a province (0 for none).
    const CCountryTag& GetTargetCountry() const { return m_scopeCountry; }
    int32_t GetTargetProvince() const { return m_scopeProvince; }
    const CCountryTag& GetHolder() const { return m_parentCountry; }
    int32_t GetScopeSeed() const { return m_scopeSeed; }
    int32_t GetParentSeed() const { return m_parentSeed; }
    const CKT7Date& GetStartDate() const { return m_startDate; }
    const CCountryTag& GetOwner() const { return m_owner; }

    // The success block holds (both holding counts as success).
    bool IsSuccessful() const;
    // The target country owns no province, or the abort block holds.
    bool ShouldAbort() const;
    void ApplyEffect() const;
    std::string GetTitle() const;
    std::string GetDescription() const;
    std::string GetHeader() const;
    std::string GetEffectText() const;

    // New scopes for the holder (two seeds from the game's stream, callers
    // 45 and 0), today as the start date, then the weighted pick among the
    // scripts' candidates: none drawn without candidates or with a total
    // weight below 0.1 (the first taken then), else one draw (caller 45)
    // modulo ten times the total's whole units, in tenths of weight.
    void Choose(const CCountryTag& holder, const std::string& excluded);
    // The candidate a number (already reduced below `tenths`) picks, walking
    // the candidates in tenths of weight; the first when none is reached.
    static size_t PickCandidate(const std::vector<SMissionCandidate>& candidates, int64_t number);

    // A country taking another tag: the scopes at the old tag follow.
    void ReplaceTag(const CCountryTag& from, const CCountryTag& to);

    // type, scope, parent_scope, start_date and owner (a valid one only).
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    std::string m_name;
    CCountryTag m_scopeCountry;
    int32_t m_scopeProvince = 0;
    int32_t m_scopeSeed = 0;
    CCountryTag m_parentCountry;
    int32_t m_parentSeed = 0;
    CKT7Date m_startDate;
    CCountryTag m_owner;
};
