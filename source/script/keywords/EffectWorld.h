#pragma once
// What the action classes share of the running game: the country and the
// live province a scope names, the text options, and the local player.
#include <cstdint>
#include <string>

class CCountry;
class CCountryTag;
class CMapProvince;
class TextSubstitutionList;

// The country of a tag in the table (the placeholder for the empty tag, as
// every country action finds it); null outside the table.
CCountry* FindEffectCountry(const CCountryTag& tag);
// The country of a valid tag; null for the empty tag, "XXX" or one outside
// the table.
CCountry* FindValidEffectCountry(const CCountryTag& tag);
// The live province of an id; null for 0 and ids outside the map.
CMapProvince* FindEffectProvince(int32_t id);
// The text rendered in the user's text options.
std::string FormatEffectText(const TextSubstitutionList& text);
// The text of a key, without substitutions, rendered.
std::string LocaliseEffectKey(const std::string& key);
// True when the tag is the local player's country.
bool IsLocalPlayerCountry(const CCountryTag& tag);
