#pragma once
// The buildings' worth as the in-game screens set it when a game starts: the
// computer opponents weigh a technology level by the buildings it allows,
// and the worth of each is read from the player's capital.
class CGameState;

// Rates every building of the database, the null building too, in the
// capital of the game's player country; without a player (or when its
// capital is no province of the map) in province 0, the map's placeholder.
// Every start rates afresh, so nothing of an earlier game in the process
// remains. Nothing happens without a map.
void UpdateBuildingRatings(const CGameState& state);
