#pragma once
// How the country rules tell the local player what befell a country: the
// country's own message to its player, another to a player who knows its
// capital. Every machine runs the rules alike; only these depend on it.
class CCountry;

// The country is the one played at this machine.
bool IsLocalPlayerCountry(const CCountry& country);
// This machine's player has discovered the country's capital province.
bool LocalPlayerKnowsCapitalOf(const CCountry& country);
// The message of type ownType to the country's own player, else of type
// otherType (none when null) to a player who knows its capital: the
// country's text parameters, the country first, no province.
void SendCountryNotice(const CCountry& country, const char* ownType, const char* otherType);
