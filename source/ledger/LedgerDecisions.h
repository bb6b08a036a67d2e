#pragma once
// The province decisions a country may take in one province now, in load
// order: those whose potential and allow conditions both hold. The ledger's
// decisions page and the tooltip of its icons count them the same way.
#include <cstdint>
#include <vector>

class CCountryTag;
class CDecision;
class CEventScope;

// The scope is set to the country (also as the from-country) and the
// province; its own generator is seeded afresh before every test, so the
// count draws nothing from the game's stream.
std::vector<const CDecision*> AvailableProvinceDecisions(const CCountryTag& country, int32_t province,
                                                         CEventScope& scope);
