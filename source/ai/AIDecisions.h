#pragma once
// The opponents' walk over a list of decisions: the first one the scope's
// country may take (potential and allowed) and the computer wants (its
// ai_will_do weight above 0).
#include <memory>
#include <vector>

class CDecision;
class CEventScope;

// Whether the decisions whose order another opponent posted today, still
// waiting in the outbox, are passed over: a decision whose effect all
// countries of a faith read (a faith-wide flag, say) would have every later
// order of the day refused.
enum class EAIPendingDecisions { kTake, kPassOver };

// The first decision of the list the scope may take and the computer wants;
// null when none.
const CDecision* AIFindDecision(const std::vector<std::unique_ptr<CDecision>>& decisions, CEventScope& scope,
                                EAIPendingDecisions pending = EAIPendingDecisions::kTake);
