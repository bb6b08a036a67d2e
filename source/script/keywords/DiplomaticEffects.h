#pragma once
// The actions on the relations between countries: the tag switch, casus
// belli, a province's secession, inheritance, the release of a country from
// the scope's cores, relation values, war, royal marriage, alliance and the
// release of a vassal.
//
//   change_tag = ABC                 casus_belli = ABC | this | from | emperor | controller
//   relation = { who = ABC value = -50 }    war = ABC | this | from
//   release_vassal = ABC | random | this | from
//
// Nothing happens (and nothing of the placeholder country changes) when the
// scope's country or the target is not a valid country, when war, marriage,
// alliance or inheritance would join a country with itself, or when a war
// would start between countries already at war.
#include <cstdint>
#include <string>

#include "script/Effect.h"

class CChangeTagEffect : public CEffect {
public:
    void ReadValue(const CToken& token) override;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    CCountryTag m_tag;
};

// The family whose target may also be the emperor, or (for a tag naming no
// country, `controller` among them) the controller of the scope's province.
class CDiplomaticEffect : public CEffect {
public:
    void ReadValue(const CToken& token) override;
    // this: the root's country, else the owner of the root's province; from:
    // the scope's own from-country; emperor; else the tag read, or the
    // controller of the scope's province for one that names no country.
    CCountryTag GetDiplomaticTarget(const CEventScope& scope) const;

protected:
    CCountryTag m_tag;
    bool m_emperor = false;
};

class CCasusBelliEffect : public CDiplomaticEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CReversedCasusBelliEffect : public CDiplomaticEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CSecedeProvinceEffect : public CDiplomaticEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    // The country the province passes to; the empty tag when none.
    CCountryTag Receiver(const CEventScope& scope) const;
};

class CInheritEffect : public CDiplomaticEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CReleaseEffect : public CDiplomaticEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

// Targets of this, from or a tag (the framework's GetTargetTag).
class CTaggedDiplomaticEffect : public CEffect {
public:
    void ReadValue(const CToken& token) override;

protected:
    CCountryTag m_tag;
};

class CRelationEffect : public CTaggedDiplomaticEffect {
public:
    bool ReadsBlock() const override { return true; }
    // who (this, from or a tag) and value (a fixed-point number); other keys
    // are passed over.
    void ReadToken(CReader& reader, int32_t keyId) override;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    int32_t m_value = 0;
};

class CWarEffect : public CTaggedDiplomaticEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CCreateMarriageEffect : public CTaggedDiplomaticEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CCreateAllianceEffect : public CTaggedDiplomaticEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CReleaseVassalEffect : public CTaggedDiplomaticEffect {
public:
    void ReadValue(const CToken& token) override;
    // this and from as the framework's; random draws one of the scope
    // country's releasable countries from the scope's generator ("---" when
    // there is none); else the tag read.
    CCountryTag GetVassalTarget(CEventScope& scope) const;
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

private:
    bool m_random = false;
};

void RegisterDiplomaticEffects();
