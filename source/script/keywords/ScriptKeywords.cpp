#include "script/keywords/ScriptKeywords.h"

#include "script/Condition.h"
#include "script/ScriptWorld.h"
#include "script/keywords/GameScriptWorld.h"

namespace {

const CGameScriptWorld kGameScriptWorld;

}  // namespace

void RegisterScriptKeywords() { SetScriptWorld(&kGameScriptWorld); }

void ClearScriptKeywords() {
    ClearTriggerRegistry();
    SetScriptWorld(nullptr);
}
