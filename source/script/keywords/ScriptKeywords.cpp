#include "script/keywords/ScriptKeywords.h"

#include "script/Condition.h"
#include "script/Effect.h"
#include "script/ScriptWorld.h"
#include "script/keywords/EffectKeywordRegistry.h"
#include "script/keywords/GameScriptWorld.h"

namespace {

const CGameScriptWorld kGameScriptWorld;

}  // namespace

void RegisterScriptKeywords() {
    SetScriptWorld(&kGameScriptWorld);
    RegisterEffectKeywords();
}

void ClearScriptKeywords() {
    ClearTriggerRegistry();
    ClearEffectRegistry();
    SetScriptWorld(nullptr);
}
