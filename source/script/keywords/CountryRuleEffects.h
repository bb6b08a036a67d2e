#pragma once
// The actions that change what a country is: its state religion (or a
// province's), which religions exist, its ideas, government, technology
// group, primary and accepted cultures, its seat among the electors, its
// forced-conversion mark and its computer opponent's strategy (the policy
// sliders, found by name, live with the name fallbacks).
//
//   religion = <name> | REB | heretic | capital
//   government = <name> | REB          technology_group = <group>
//   primary_culture = <name> | this | capital
//   add_ai_strategy = { <the keys of a strategy block> }
//
// A name no database knows does nothing and shows no line; in a scope
// without a valid country the country actions do nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "script/Effect.h"

class CAIStrategy;
class CCulture;
class CGovernment;
class CIdea;
class CReligion;
class CTechnologyGroup;

class CReligionEffect : public CEffect {
public:
    void ReadValue(const CToken& token) override;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    // The religion the action gives, drawing the heretic pick from the
    // scope's generator (the same draws in text and execution).
    const CReligion* Resolve(CEventScope& scope) const;

    const CReligion* m_religion = nullptr;
    bool m_rebels = false;
    bool m_heretic = false;
    bool m_capital = false;
};

class CEnableReligionEffect : public CEffect {
public:
    void ReadValue(const CToken& token) override;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    CReligion* m_religion = nullptr;
};

class CAddIdeaEffect : public CEffect {
public:
    void ReadValue(const CToken& token) override;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    const CIdea* m_idea = nullptr;
};

class CRemIdeaEffect : public CEffect {
public:
    void ReadValue(const CToken& token) override;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    const CIdea* m_idea = nullptr;
};

class CGovernmentEffect : public CEffect {
public:
    void ReadValue(const CToken& token) override;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    const CGovernment* Resolve(const CEventScope& scope) const;

    const CGovernment* m_government = nullptr;
    bool m_rebels = false;
};

class CTechnologyGroupEffect : public CEffect {
public:
    void ReadValue(const CToken& token) override;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    const CTechnologyGroup* m_group = nullptr;
};

// The culture family: `this` and `capital` or a culture's name.
class CCultureEffect : public CEffect {
public:
    void ReadValue(const CToken& token) override;

protected:
    const CCulture* m_culture = nullptr;
    bool m_capital = false;
};

class CPrimaryCultureEffect : public CCultureEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    // With this, the this-country's primary culture; with capital, the
    // culture of its capital.
    const CCulture* Resolve(const CEventScope& scope) const;
};

class CAddAcceptedCultureEffect : public CCultureEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CRemAcceptedCultureEffect : public CCultureEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CElectorEffect : public CBoolEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CForceConvertedEffect : public CBoolEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CFixedAIStrategyEffect : public CBoolEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope&, const std::string&, int32_t) override { return {}; }
};

class CAddAIStrategyEffect : public CEffect {
public:
    CAddAIStrategyEffect();
    ~CAddAIStrategyEffect() override;
    bool ReadsBlock() const override { return true; }
    // The whole block is the embedded strategy's.
    void Read(CReader& reader) override;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope&, const std::string&, int32_t) override { return {}; }
    const CAIStrategy& GetStrategy() const { return *m_strategy; }

private:
    std::unique_ptr<CAIStrategy> m_strategy;
};

void RegisterCountryRuleEffects();
