#pragma once
// The actions that give the scope's country a leader or take leaders away,
// and those that raise an army or fleet of one regiment or ship:
//   create_general = 40         (also create_admiral, create_conquistador,
//                                create_explorer): skills rolled from the
//                                value as a tradition of 40.0
//   define_general = { name = "Jan Wolt" fire = 3 shock = 4 manuever = 2 siege = 1 }
//                               (also define_admiral, ...): the skills as written
//   kill_leader = "Jan Wolt"    every leader of the country of that name
//   infantry = 151              (also cavalry, artillery, big_ship, light_ship,
//                                galley, transport): the country's preferred
//                                type of the category in province 151; this,
//                                from or current for the root's, the root's
//                                from- or the scope's own province
//
// The leader block: CLeaderEffect reads the keys of a define_* block (name,
// fire, shock, manuever, siege; other keys are passed over whole) and
// CDefineGeneralEffect is the define_general action other blocks embed (a
// ruler's leader = { ... }); MostRecentLeader names the leader it made.
//
// In a scope without a valid country these actions do nothing and log an
// error: the placeholder country gets no leaders or units. A sub-unit action
// whose province the map does not hold does the same.
#include <cstdint>
#include <string>

#include "script/Effect.h"

class CLeader;
class CSubUnitDefinition;

// create_*: the leader type and the value as a tradition in thousandths.
class CCreateLeaderEffect : public CIntEffect {
public:
    explicit CCreateLeaderEffect(int32_t leaderType) : m_leaderType(leaderType) {}
    int32_t GetLeaderType() const { return m_leaderType; }
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    int32_t m_leaderType;
};

// define_*: a leader of the type with the name and skills read.
class CLeaderEffect : public CEffect {
public:
    explicit CLeaderEffect(int32_t leaderType) : m_leaderType(leaderType) {}
    bool ReadsBlock() const override { return true; }
    // name, fire, shock, manuever, siege (integers as written, unbounded).
    void ReadToken(CReader& reader, int32_t keyId) override;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

    int32_t GetLeaderType() const { return m_leaderType; }
    const std::string& GetName() const { return m_name; }
    int32_t GetFire() const { return m_fire; }
    int32_t GetShock() const { return m_shock; }
    int32_t GetManuever() const { return m_manuever; }
    int32_t GetSiege() const { return m_siege; }
    // The leader the last execution gave a country (null before, or when it
    // gave none); the country's history owns it.
    CLeader* GetMadeLeader() const { return m_made; }

private:
    int32_t m_leaderType;
    std::string m_name;
    int32_t m_fire = 0;
    int32_t m_shock = 0;
    int32_t m_manuever = 0;
    int32_t m_siege = 0;
    CLeader* m_made = nullptr;
};

class CDefineGeneralEffect : public CLeaderEffect {
public:
    CDefineGeneralEffect();
};

class CKillLeaderEffect : public CStringEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

// The seven sub-unit keywords; the category picks the country's preferred
// unit type (0 infantry, 1 cavalry, 2 artillery, 3 big ship, 4 light ship,
// 5 galley, 6 transport).
class CAddSubUnitEffect : public CIntEffect {
public:
    explicit CAddSubUnitEffect(int32_t category) : m_category(category) {}
    // this / from / current, else a province id.
    void ReadValue(const CToken& token) override;
    int32_t GetCategory() const { return m_category; }
    bool IsCurrent() const { return m_current; }
    // The province the unit stands in (0 when the map holds none).
    int32_t FindSubUnitProvince(const CEventScope& scope) const;
    const CSubUnitDefinition* GetSubUnitType(const CEventScope& scope) const;

    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
    std::string TargetText(CEventScope& scope) override;

private:
    int32_t m_category;
    bool m_current = false;
};

void RegisterLeaderEffects();
