#pragma once
// The player's fog of war: which provinces this machine's player sees,
// worked out again in one pass over the provinces, the countries and their
// units. A province is seen when the player owns or controls it (with its
// neighbours); when its owner or controller fights beside the player, is
// allied, in union or the player's vassal, or has lifted the fog for the
// player until a later day; when the player founds a colony there; and
// where the player's or an ally's units stand (with the neighbours).
//
// The flags belong to this machine alone: no simulation reads them, no save
// holds them and no state hash counts them. A flag is written only when it
// changes, so an unchanged view queues no map refresh. While the game-wide
// fog switch is off every flag is cleared; while discovery is on a province
// the player has not discovered keeps the flag it has.
#include "rules/CountryTag.h"

void UpdatePlayerFogOfWar(const CCountryTag& player);
