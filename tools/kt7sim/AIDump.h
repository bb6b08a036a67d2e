#pragma once
// kt7sim's view of the computer opponents: once a month, every opponent's
// agent tree as its king holds it (the agents in child order, indented by
// depth, each with the units and provinces it holds), the king's money and
// pools and its queued requests by kind; and at the run's end the tally of
// what the opponents did. Plain text with LF line ends, like the other
// dumps; the amounts are the opponents' own floats, written with three
// decimals (the same operations in the same order give the same digits).
#include <ostream>

class CAIAgent;
class CAIKing;
class CAIRequestBook;
class CCountryAI;
class CGameState;
class CSession;

// The month's block: a heading with the date, then every opponent in the
// game state's order.
void WriteSimulationAIDump(std::ostream& out, const CGameState& state);
// One opponent: its tag, then its king (or that it has none).
void WriteSimulationAIOpponent(std::ostream& out, const CCountryAI& opponent);
// The king's line (money and pools), its own holdings, its requests, then
// its children.
void WriteSimulationAIKing(std::ostream& out, CAIKing& king);
// An agent's line at the depth (its kind, name and number, for a plan its
// priority), what it holds, then its children one level deeper.
void WriteSimulationAIAgent(std::ostream& out, CAIAgent& agent, int depth);
// The queued requests of each kind that has any: the asking plan and the
// amount still wanted.
void WriteSimulationAIRequests(std::ostream& out, const CAIRequestBook& book, int depth);
// The run's closing lines: the opponents, the proposals they answered and
// their commands posted and refused, by command type (from the session of
// the authority; none on a machine that only joined).
void WriteSimulationAITally(std::ostream& out, const CGameState& state, const CSession* session);
