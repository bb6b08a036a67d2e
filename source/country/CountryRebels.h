#pragma once
// What the country rules ask of the rebel factions: whether a faction
// rebels against a country, and the faction's demands on a country that
// breaks.
#include <cstdint>

class CCountryTag;
class CRebelFaction;

bool RebelFactionAppliesTo(const CRebelFaction* faction, const CCountryTag& tag);
// The faction's demands, evaluated in an event scope of the breaking country
// seeded with the seed; then the faction settles with the country.
void EnforceRebelDemands(CRebelFaction& faction, const CCountryTag& tag, int32_t scopeSeed);
