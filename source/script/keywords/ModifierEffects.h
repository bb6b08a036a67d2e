#pragma once
// The actions that give a country or a province a named modifier for a time
// or take it away:
//   add_country_modifier = { name = <modifier> duration = <days> }
//   add_province_modifier = { ... }
//   remove_country_modifier = <modifier>   remove_province_modifier = <modifier>
// A negative duration never ends. Adding a modifier the holder has does
// nothing (no second copy, no new end date); removing drops every copy and
// takes effect with the holder's next rebuild. A name that no static
// modifier has logs "Unknown modifier-type '<name>'." when read, and the
// action then does nothing and shows no line.
#include <cstdint>
#include <string>

#include "script/Effect.h"

class CCountry;
class CMapProvince;
class CStaticModifier;

class CAddModifierEffect : public CEffect {
public:
    // name and duration; any other key is passed over with its whole value.
    void ReadToken(CReader& reader, int32_t keyId) override;
    const CStaticModifier* GetModifier() const { return m_modifier; }
    int32_t GetDuration() const { return m_duration; }

protected:
    // "MODIFIER_ADDED" naming the holder (empty when it holds the modifier).
    std::string AddedText(const std::string& where) const;

    const CStaticModifier* m_modifier = nullptr;
    int32_t m_duration = 0;  // days
};

class CAddCountryModifierEffect : public CAddModifierEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CAddProvinceModifierEffect : public CAddModifierEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CRemoveModifierEffect : public CEffect {
public:
    void ReadValue(const CToken& token) override;
    const CStaticModifier* GetModifier() const { return m_modifier; }

protected:
    // "MODIFIER_REMOVED" naming the holder.
    std::string RemovedText(const std::string& where) const;

    const CStaticModifier* m_modifier = nullptr;
};

class CRemoveCountryModifierEffect : public CRemoveModifierEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};

class CRemoveProvinceModifierEffect : public CRemoveModifierEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;
};
