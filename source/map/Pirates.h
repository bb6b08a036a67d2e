#pragma once
// Pirate fleets of the pirates' country (PIR): a navy of ships numbered by
// the rebel counter, sized by the wealth of the land around the sea zone.
// A fleet with a sponsor is a privateer fleet of that country: it spares
// its sponsor's land and bears its name.
#include <cstdint>

#include "rules/CountryTag.h"

class CCountry;
class CNavy;
class CProvince;

// A fleet in the zone: one ship per ten of the base tax of the owned
// neighbours (at least one), of the owners' preferred light ship (galleys
// on a zone of an inland sea's terrain), else the pirates' own. Nothing without the pirates'
// country, an owned neighbour or a ship type; the navy raised otherwise.
// The player owning a neighbour is told.
CNavy* SpawnPirates(CProvince& seaZone, const CCountryTag& sponsor);

// The pirates' country (null when the table has none).
CCountry* FindPiratesCountry();
// Ships of the country's navies in thousandths.
int32_t GetNavySizeOf(const CCountry& country);
// The pirates' navy size (thousandths) from which no new fleet puts to sea:
// a ship per ten ports of the countries with land, at least one.
int64_t GetPirateNavyLimit();
