/*
 * Holds the pointer through which scripting code asks about the running game, along with the base
 * class's neutral answers. The pointer starts at a static empty world and is never null, so
 * GetScriptWorld can dereference it unchecked.
 */
#include "script/ScriptWorld.h"

#include "data/ObjectId.h"

namespace {

const CScriptWorld kEmptyScriptWorld;
const CScriptWorld* g_scriptWorld = &kEmptyScriptWorld;

}  // namespace

CCountryTag CScriptWorld::GetProvinceOwner(int32_t) const { return {}; }
CCountryTag CScriptWorld::GetProvinceController(int32_t) const { return {}; }
CCountryTag CScriptWorld::GetEmperor() const { return {}; }
CCountryTag CScriptWorld::GetRevolutionTarget() const { return {}; }
CCountryTag CScriptWorld::GetCrusadeTarget() const { return {}; }
CCountryTag CScriptWorld::GetOverlord(const CCountryTag&) const { return {}; }
int32_t CScriptWorld::GetCapital(const CCountryTag&) const { return 0; }
int32_t CScriptWorld::GetSeaZone(int32_t) const { return 0; }
// Appending nothing leaves the caller's vector as it was, which scope keys treat as having no
// candidate.
void CScriptWorld::GetAllies(const CCountryTag&, std::vector<CCountryTag>&) const {}
void CScriptWorld::GetLocalEnemies(int32_t, std::vector<CCountryTag>&) const {}
const CRebelFaction* CScriptWorld::FindRebelFaction(const CId&) const { return nullptr; }
std::string CScriptWorld::GetProvinceName(int32_t) const { return {}; }
STextVariantKey CScriptWorld::GetTextVariantKey() const { return {}; }

const CScriptWorld& GetScriptWorld() { return *g_scriptWorld; }

// Only the address is kept, so an installed world must be replaced here before it is destroyed.
void SetScriptWorld(const CScriptWorld* world) { g_scriptWorld = world ? world : &kEmptyScriptWorld; }
