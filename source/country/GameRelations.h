#pragma once
// The game's list of relations between countries: it owns every relation
// made during a game (the statuses of the two countries only point to it).
// The diplomacy takes the list over with its other duties; until then only
// the relations the monthly pass makes live here.
#include <memory>
#include <vector>

class CRelation;

// Links the relation into its countries' statuses and keeps it.
CRelation* AddGameRelation(std::unique_ptr<CRelation> relation);
const std::vector<std::unique_ptr<CRelation>>& GetGameRelations();
// Unlinks and deletes the relation; nothing when it is not listed.
void RemoveGameRelation(CRelation* relation);
// Unlinks and deletes every relation (a new game).
void ClearGameRelations();
