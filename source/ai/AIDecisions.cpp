#include "ai/AIDecisions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "commands/DecisionCommand.h"
#include "data/Keywords.h"
#include "game/GameState.h"
#include "script/Decision.h"
#include "script/EventScope.h"
#include "session/Command.h"

namespace {

// The names of the decisions whose orders, posted today, wait in the outbox.
// Nothing a decision's conditions read posts an order, so the list holds for
// a whole walk.
std::vector<const std::string*> AIDecisionsInOutbox() {
    std::vector<const std::string*> names;
    const CGameState* game = GetGameState();
    if (!game) return names;
    // Every decision order carries its command type, so the type passes
    // over the other orders before the (far dearer) cast.
    for (const std::unique_ptr<CCommand>& command : game->GetOutbox()) {
        if (!command || command->GetCommandType() != KW_EXECUTE_DECISION_COMMAND) continue;
        if (const auto* taken = dynamic_cast<const CExecuteDecisionCommand*>(command.get()))
            names.push_back(&taken->GetDecisionName());
    }
    return names;
}

bool AIDecisionWaits(const std::vector<const std::string*>& waiting, const std::string& name) {
    return std::any_of(waiting.begin(), waiting.end(), [&name](const std::string* each) { return *each == name; });
}

}  // namespace

const CDecision* AIFindDecision(const std::vector<std::unique_ptr<CDecision>>& decisions, CEventScope& scope,
                                EAIPendingDecisions pending) {
    const bool passOver = pending == EAIPendingDecisions::kPassOver;
    const std::vector<const std::string*> waiting = passOver ? AIDecisionsInOutbox() : std::vector<const std::string*>();
    for (const std::unique_ptr<CDecision>& decision : decisions) {
        if (!decision) continue;
        if (passOver && AIDecisionWaits(waiting, decision->GetName())) continue;
        if (decision->IsPotential(scope) && decision->IsAllowed(scope) && decision->GetAIWeight(scope) > 0.0f)
            return decision.get();
    }
    return nullptr;
}
