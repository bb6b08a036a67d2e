/*
 * Turns a script block's key into the scope that its contents are evaluated in. The constructor
 * works out once what the token alone can tell, a country tag or a province number, and Resolve
 * combines that with the current scope and the script world on each call. A known tag is tried
 * first, then the token type decides. The result starts as a copy of the current scope, so
 * whatever a case does not set carries over.
 */
#include "script/ScopeKey.h"

#include <vector>

#include "data/Keywords.h"
#include "script/EventScope.h"
#include "script/ScriptWorld.h"

namespace {

// Picks one of the candidates with the current scope's generator; with none
// the resolved scope becomes invalid.
void PickScopeCandidate(const std::vector<CCountryTag>& candidates, CEventScope& current, CEventScope& result) {
    if (candidates.empty()) {
        result.SetValid(false);
        return;
    }
    // Drawing advances the current scope's generator, so resolving the same key again in that
    // scope can pick another candidate.
    const int32_t index = current.Draw(static_cast<int32_t>(candidates.size()));
    // Only the country is replaced; the province stays that of the current scope, unlike for owner
    // or overlord, which reset it to 0.
    result.SetCountry(candidates[static_cast<size_t>(index)]);
}

}  // namespace

CScopeKey::CScopeKey(const CToken& key) : m_token(key), m_province(key.GetInt()) {
    // Only plain strings are looked up as tags, so a keyword token such as owner goes to the
    // switch in Resolve.
    if (key.GetType() == TOKEN_STRING) m_tag = FindCountryTag(key.GetView());
}

CEventScope CScopeKey::Resolve(CEventScope& current) const {
    CEventScope result(current);
    if (m_tag.IsValid()) {
        result.SetCountry(m_tag);
        result.SetProvince(0);
        return result;
    }
    const CScriptWorld& world = GetScriptWorld();
    std::vector<CCountryTag> candidates;
    switch (m_token.GetType()) {
        case TOKEN_INT:
            // A scope moved to a province names no country, so the old one is cleared rather than
            // carried over.
            result.SetCountry(CCountryTag());
            result.SetProvince(m_province);
            break;
        case KW_OWNER:
            // An unowned province gives the empty tag. This code does not clear the valid flag for
            // that; it does so only for an empty candidate list or an unknown key.
            result.SetCountry(world.GetProvinceOwner(current.GetProvince()));
            result.SetProvince(0);
            break;
        case KW_CONTROLLER:
            result.SetCountry(world.GetProvinceController(current.GetProvince()));
            result.SetProvince(0);
            break;
        case KW_EMPEROR:
            result.SetCountry(world.GetEmperor());
            result.SetProvince(0);
            break;
        case KW_FROM:
            result.SetCountry(current.GetFromCountry());
            result.SetProvince(current.GetFromProvince());
            break;
        case KW_ALLY:
            world.GetAllies(current.GetCountry(), candidates);
            PickScopeCandidate(candidates, current, result);
            break;
        case KW_THIS:
            result.SetCountry(current.GetThisScope().GetCountry());
            result.SetProvince(current.GetThisScope().GetProvince());
            break;
        case KW_CAPITAL_SCOPE:
            result.SetCountry(CCountryTag());
            result.SetProvince(world.GetCapital(current.GetCountry()));
            break;
        case KW_SEA_ZONE:
            result.SetCountry(CCountryTag());
            result.SetProvince(world.GetSeaZone(current.GetProvince()));
            break;
        case KW_LOCAL_ENEMY:
            world.GetLocalEnemies(current.GetProvince(), candidates);
            PickScopeCandidate(candidates, current, result);
            break;
        case KW_REVOLUTION_TARGET:
            result.SetCountry(world.GetRevolutionTarget());
            result.SetProvince(0);
            break;
        case KW_OVERLORD:
            result.SetCountry(world.GetOverlord(current.GetCountry()));
            result.SetProvince(0);
            break;
        case KW_CRUSADE_TARGET:
            result.SetCountry(world.GetCrusadeTarget());
            result.SetProvince(0);
            break;
        default:
            // Strings that matched no tag end here too. The separate unknown-key flag lets
            // IsScopeKey tell them from a real key that merely has no target.
            result.SetValid(false);
            result.SetUnknownKey(true);
            break;
    }
    return result;
}

// The test reads the unknown-key flag and not validity: ally finds no candidate when no world is
// installed and comes back invalid, yet it is still a scope key. A draw made here uses the scratch
// scope's generator, not a caller's.
bool CScopeKey::IsScopeKey(const CToken& key) {
    CEventScope scratch(0);
    return !CScopeKey(key).Resolve(scratch).IsUnknownKey();
}
