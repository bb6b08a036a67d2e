#pragma once
// The actions that change one number of a country: money, prestige,
// inflation, stability, war exhaustion, manpower, traditions, badboy, the
// capital, the envoy pools, the loan size and the lifted fog of war (the
// policy sliders and technology investments, found by name, live with the
// name fallbacks in EffectKeywordRegistry.h). Each acts on the scope's
// country and does nothing in a scope without a valid one (the placeholder
// country is never changed by scripts).
//
//   treasury = 50        income when above 0, else an event expense (0 too)
//   years_of_income = 0.5   the yearly estimate times the value, as treasury
//   prestige = 0.05      held within -1 .. 1; traditions 0 .. 1
//   manpower = 0.5       a fraction of the maximum below 1, whole units above
//   capital = 151        recorded in the history even when unchanged
//   remove_fow = 12      months, towards the scope's this-country
#include <cstdint>
#include <string>

#include "script/Effect.h"

class CTreasuryEffect : public CValueEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CYearsOfIncomeEffect : public CValueEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CPrestigeEffect : public CValueEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CInflationEffect : public CValueEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CStabilityEffect : public CIntEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CWarexhaustionEffect : public CValueEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CManpowerEffect : public CValueEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CArmyTraditionEffect : public CValueEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CNavyTraditionEffect : public CValueEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CBadboyEffect : public CValueEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CCapitalEffect : public CIntEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

// colonists, merchants, missionaries, spies, diplomats: the pool of a kind
// (ENVOY_COLONISTS ...) changes by the value, held within 0 .. 5.
class CEnvoysEffect : public CIntEffect {
public:
    CEnvoysEffect(int32_t kind, const char* key) : m_kind(kind), m_key(key) {}
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    int32_t m_kind;
    const char* m_key;
};

class CLoanSizeEffect : public CIntEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CRemoveFoWEffect : public CIntEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

void RegisterCountryValueEffects();
