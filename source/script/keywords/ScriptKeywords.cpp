/*
 * Connects the script language to the running game through process-wide registries, and takes that
 * connection down again. Registration installs the world view, then lets each keyword family add
 * its own factories, and last sets the fallback that makes conditions from names. Clearing empties
 * the trigger and effect registries and detaches the world view.
 */
#include "script/keywords/ScriptKeywords.h"

#include "script/Condition.h"
#include "script/Effect.h"
#include "script/ScriptWorld.h"
#include "script/keywords/EffectKeywordRegistry.h"
#include "script/keywords/GameScriptWorld.h"
#include "script/keywords/BlockTriggers.h"
#include "script/keywords/CountryLeaves.h"
#include "script/keywords/CourtLeaves.h"
#include "script/keywords/CultureLeaves.h"
#include "script/keywords/DiplomacyLeaves.h"
#include "script/keywords/FaithLeaves.h"
#include "script/keywords/GameLeaves.h"
#include "script/keywords/GovernmentLeaves.h"
#include "script/keywords/LeafTriggers.h"
#include "script/keywords/NameTriggers.h"
#include "script/keywords/ProvinceLeaves.h"
#include "script/keywords/RebelLeaves.h"
#include "script/keywords/RelationLeaves.h"
#include "script/keywords/UnitLeaves.h"

namespace {

// Static storage matters here: SetScriptWorld is handed this object's address, so it must outlive
// every use up to ClearScriptKeywords.
const CGameScriptWorld kGameScriptWorld;

}  // namespace

void RegisterScriptKeywords() {
    SetScriptWorld(&kGameScriptWorld);
    RegisterEffectKeywords();
    RegisterLeafTriggers();
    RegisterProvinceLeaves();
    RegisterGameLeaves();
    RegisterCourtLeaves();
    RegisterCountryLeaves();
    RegisterFaithLeaves();
    RegisterCultureLeaves();
    RegisterGovernmentLeaves();
    RegisterDiplomacyLeaves();
    RegisterRelationLeaves();
    RegisterUnitLeaves();
    RegisterRebelLeaves();
    RegisterBlockTriggers();
    // MakeNamedTrigger is passed as a function, not called here.
    SetTriggerNameLookup(MakeNamedTrigger);
}

void ClearScriptKeywords() {
    ClearTriggerRegistry();
    ClearEffectRegistry();
    SetScriptWorld(nullptr);
}
