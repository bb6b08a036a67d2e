/*
 * Turns the tags and ids of a scope into live game objects, and text keys into rendered strings,
 * for the action classes. The lookups can answer null, so callers test the pointer first.
 */
#include "script/keywords/EffectWorld.h"

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/Province.h"
#include "script/ScriptWorld.h"
#include "text/TextFormat.h"

CCountry* FindEffectCountry(const CCountryTag& tag) { return GetCountry(tag); }

CCountry* FindValidEffectCountry(const CCountryTag& tag) { return tag.IsValid() ? GetCountry(tag) : nullptr; }

CMapProvince* FindEffectProvince(int32_t id) {
    CMap* map = GetMap();
    // With a province count of 1000, ids 1 to 999 pass and 1000 gives null.
    if (!map || id < 1 || id >= map->GetProvinceCount()) return nullptr;
    return map->GetMapProvince(id);
}

std::string FormatEffectText(const TextSubstitutionList& text) {
    return FormatText(text, GetScriptWorld().GetTextVariantKey());
}

std::string LocaliseEffectKey(const std::string& key) {
    return FormatEffectText(GetText(MakeSourceLocation("effect", 2), key));
}

bool IsLocalPlayerCountry(const CCountryTag& tag) {
    const CGameState* state = GetGameState();
    // Without a game state no country counts as the player's.
    return state && state->GetPlayerTag().GetIndex() == tag.GetIndex();
}
