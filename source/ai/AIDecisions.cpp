#include "ai/AIDecisions.h"

#include <string>

#include "commands/DecisionCommand.h"
#include "game/GameState.h"
#include "script/Decision.h"
#include "script/EventScope.h"
#include "session/Command.h"

namespace {

bool AIDecisionWaitsInOutbox(const std::string& name) {
    const CGameState* game = GetGameState();
    if (!game) return false;
    for (const std::unique_ptr<CCommand>& command : game->GetOutbox()) {
        const auto* taken = dynamic_cast<const CExecuteDecisionCommand*>(command.get());
        if (taken && taken->GetDecisionName() == name) return true;
    }
    return false;
}

}  // namespace

const CDecision* AIFindDecision(const std::vector<std::unique_ptr<CDecision>>& decisions, CEventScope& scope,
                                EAIPendingDecisions pending) {
    for (const std::unique_ptr<CDecision>& decision : decisions) {
        if (!decision) continue;
        if (pending == EAIPendingDecisions::kPassOver && AIDecisionWaitsInOutbox(decision->GetName())) continue;
        if (decision->IsPotential(scope) && decision->IsAllowed(scope) && decision->GetAIWeight(scope) > 0.0f)
            return decision.get();
    }
    return nullptr;
}
