#pragma once
// The action classes of this library with the action factory: the scope,
// iteration, event, flag, variable and modifier actions by keyword, the name
// fallbacks (policy sliders, technology tables, rebel types, map regions, in
// that order) and the context block for any other key with a block.
#include "script/Effect.h"

class CPolicyDefinition;
class CRebelType;
class CTechnologyTable;

// The leaves the name fallbacks make: each keeps the record its name found
// and reads its value as its family does; what they do comes with their
// keyword classes.
class CPolicyEffect : public CIntEffect {
public:
    explicit CPolicyEffect(const CPolicyDefinition* policy) : m_policy(policy) {}
    const CPolicyDefinition* GetPolicy() const { return m_policy; }
    // CountryRuleEffects.cpp: the slider moves by the value (held to -5 .. 5).
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    const CPolicyDefinition* m_policy;
};

class CTechnologyInvestmentEffect : public CValueEffect {
public:
    explicit CTechnologyInvestmentEffect(const CTechnologyTable* table) : m_table(table) {}
    const CTechnologyTable* GetTable() const { return m_table; }
    // CountryValueEffects.cpp: whole units, or a fraction of the next level's cost.
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    const CTechnologyTable* m_table;
};

class CCreateRebelsEffect : public CIntEffect {
public:
    explicit CCreateRebelsEffect(const CRebelType* type) : m_type(type) {}
    const CRebelType* GetRebelType() const { return m_type; }
    // ProvinceTroubleEffects.cpp: rebels of the type, the province's rebel
    // strength times the value in regiments.
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    const CRebelType* m_type;
};

void RegisterEffectKeywords();
