#pragma once
// The mission a country is pursuing (or none): the mission, the scope it is
// pursued in (its country is the holder, or the target country for a country
// target; its province the target province, or 0), the holder's own scope
// (the mission scope's this-scope, so `this` is always the holder), the day
// it was chosen and, for a province target, the province's owner that day.
//
// Choosing walks every mission of the database in load order and every
// target its kind offers that its allow block accepts, each weighed by its
// chance in that target's scope, then draws one from the game's stream.
//
// Save block (only while a mission is held):
//   type = "<mission>"  scope = { ... }  parent_scope = { ... }
//   start_date = <date>  owner = "<tag>" (a valid one only)
// The start date is read from its block or from the dotted text.
#include <cstdint>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "data/Persistent.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"
#include "script/EventScope.h"

class CMission;
class CReader;
class CWriter;

// One mission with one target the holder may pursue, and its weight (the
// mission's chance in that target's scope, thousandths).
struct SMissionCandidate {
    const CMission* mission = nullptr;
    CCountryTag country;  // the target country; the holder for other kinds
    int32_t province = 0;
    CFixedPoint weight;
};

class CActiveMission : public CPersistent {
public:
    CActiveMission();
    // Copies re-point the mission scope's this-scope at their own parent.
    CActiveMission(const CActiveMission& other);
    CActiveMission& operator=(const CActiveMission& other);
    ~CActiveMission() override;

    // A real mission is held.
    bool HasMission() const;
    // The mission held (the null mission when none is, also after reading a
    // name the missions do not know); never null.
    const CMission* GetMission() const { return m_mission; }
    // The mission's name; empty without one.
    const std::string& GetName() const;
    // The target: a country (the holder for province and untargeted kinds)
    // and a province (0 for none).
    const CCountryTag& GetTargetCountry() const { return m_scope.GetCountry(); }
    int32_t GetTargetProvince() const { return m_scope.GetProvince(); }
    const CCountryTag& GetHolder() const { return m_parentScope.GetCountry(); }
    int32_t GetScopeSeed() const { return m_scope.GetSeed(); }
    int32_t GetParentSeed() const { return m_parentScope.GetSeed(); }
    const CEventScope& GetScope() const { return m_scope; }
    const CKT7Date& GetStartDate() const { return m_startDate; }
    const CCountryTag& GetOwner() const { return m_owner; }

    // The success block holds in the mission's scope (an empty one holds).
    bool IsSuccessful();
    // The target country owns no province, or the abort block (when not
    // empty) holds.
    bool ShouldAbort();
    // The mission's effect in its scope.
    void ApplyEffect();
    std::string GetTitle() const;
    std::string GetDescription() const;
    // The mission's header text; without one of its own, the default header
    // of the holder's religion group.
    std::string GetHeader() const;
    // The tooltip lines of what success gives.
    std::string GetEffectText() const;
    // The target's name (a province's, or another country's) and the success
    // block's condition lines.
    std::string GetTargetText();

    // New scopes for the holder (two seeds from the game's stream, callers
    // 45 and 0), today as the start date, then the pick (PickMission);
    // for a province target the province's owner is kept.
    void Choose(const CCountryTag& holder, const std::string& excluded);

    // A country taking another tag: the scopes at the old tag follow.
    void ReplaceTag(const CCountryTag& from, const CCountryTag& to);

    void WriteMembers(CWriter& writer) const override;
    // Unknown keys are passed over with their whole value and logged.
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    const CMission* m_mission;
    CEventScope m_scope;
    CEventScope m_parentScope;
    CKT7Date m_startDate;
    CCountryTag m_owner;
};

// Every mission (in load order, the excluded name and the null mission left
// out) with every target its kind offers the scope's country whose allow
// block holds, each with its chance in the target's scope.
std::vector<SMissionCandidate> CollectMissionCandidates(const CEventScope& scope, const std::string& excluded);
// The candidate a number (below the total's whole tenths) picks, walking the
// candidates in tenths of weight; the first when none is reached.
size_t PickMissionCandidate(const std::vector<SMissionCandidate>& candidates, int64_t number);
// The choice: the null mission without candidates (nothing drawn); the first
// candidate when their weights add to less than a tenth (nothing drawn);
// otherwise one draw (caller 45) modulo the total's whole tenths. The chosen
// target's country and province are written into the scope.
const CMission* PickMission(CEventScope& scope, const std::string& excluded);
