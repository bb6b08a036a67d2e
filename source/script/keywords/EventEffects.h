#pragma once
// The actions that fire events and keep named state:
//   country_event = <id>     province_event = <id>
//   set_country_flag = <name>   clr_country_flag = <name>   (also _province_, _global_)
//   set_variable = { which = <name> value = <number> }   change_variable = { ... }
// A fired event gets a new scope seeded with the current scope's next draw;
// firings nested deeper than kMaxEventNesting are dropped with a log line, so
// an event whose immediate block fires itself cannot recurse without end.
// Flag and variable actions without their holder (no valid country, no
// province) do nothing.
#include <cstdint>
#include <string>

#include "script/Effect.h"

constexpr int32_t kMaxEventNesting = 16;

class CEvent;

class CEventEffect : public CIntEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
    // "SPAWN_EVENT" with WHICH = the event's title when the event exists.
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset) override;

protected:
    // Sets the fired scope's country or province from the current scope.
    virtual void PlaceScope(const CEventScope& current, CEventScope& fired) const = 0;

private:
    CEvent* FindEvent() const;
};

class CCountryEventEffect : public CEventEffect {
protected:
    void PlaceScope(const CEventScope& current, CEventScope& fired) const override;
};

class CProvinceEventEffect : public CEventEffect {
protected:
    void PlaceScope(const CEventScope& current, CEventScope& fired) const override;
};

// The flag name is the value's text, its case kept.
class CFlagEffect : public CEffect {
public:
    void ReadValue(const CToken& token) override;
    const std::string& GetName() const { return m_name; }

protected:
    std::string m_name;
};

class CSetCountryFlagEffect : public CFlagEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
};

class CClrCountryFlagEffect : public CFlagEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
};

class CSetProvinceFlagEffect : public CFlagEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
};

class CClrProvinceFlagEffect : public CFlagEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
};

class CSetGlobalFlagEffect : public CFlagEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
};

class CClrGlobalFlagEffect : public CFlagEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
};

// which = <name>, value = <number> (thousandths, read as the conditions
// read numbers); any other key is passed over with its whole value.
class CVariableEffect : public CEffect {
public:
    void ReadToken(CReader& reader, int32_t keyId) override;
    const std::string& GetName() const { return m_name; }
    int32_t GetValue() const { return m_value; }

protected:
    // The province's variables when the scope has a province, else the
    // country's when it has a valid country; null otherwise.
    static class CVariables* FindVariables(const CEventScope& scope);

    std::string m_name;
    int32_t m_value = 0;
};

class CSetVariableEffect : public CVariableEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
};

class CChangeVariableEffect : public CVariableEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t seedOffset) override;
};
