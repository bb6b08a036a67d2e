#pragma once
// A block key that names another scope: a country tag the country table
// knows, a province id (an integer key), or one of the keywords this, from,
// owner, controller, emperor, ally, capital_scope, sea_zone, local_enemy,
// revolution_target, overlord and crusade_target. Conditions and actions
// resolve it against the current scope at run time, through this one
// Resolve.
#include <cstdint>

#include "data/Token.h"
#include "script/CountryTag.h"

class CEventScope;

class CScopeKey {
public:
    // The key token; the province id is its text as an integer (0 when that
    // is 0), the tag the country table's for a plain string key (else the
    // empty tag).
    explicit CScopeKey(const CToken& key);

    const CToken& GetToken() const { return m_token; }
    int32_t GetProvince() const { return m_province; }
    const CCountryTag& GetTag() const { return m_tag; }

    // A copy of the current scope moved to the scope the key names. A key
    // that names no scope leaves the copy where it was with the valid flag
    // cleared and the unknown-key flag set; ally and local_enemy without a
    // candidate clear the valid flag. ally and local_enemy draw from the
    // current scope's generator, not the copy's.
    CEventScope Resolve(CEventScope& current) const;

    // Whether the token names a scope (resolving it against a scratch scope
    // does not report it unknown).
    static bool IsScopeKey(const CToken& key);

private:
    CToken m_token;
    int32_t m_province = 0;
    CCountryTag m_tag;
};
