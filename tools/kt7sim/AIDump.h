#pragma once
// kt7sim's view of the computer opponents: once a month, every opponent's
// agent tree as its king holds it (the agents in child order, indented by
// depth, each with the units and provinces it holds), the king's money and
// pools and its queued requests by kind; and at the run's end the tally of
// what the opponents did. Plain text with LF line ends, like the other
// dumps; the amounts are the opponents' own floats, written with three
// decimals (the same operations in the same order give the same digits).
//
// A king with an army plan shows it in a line of its own:
//   army plan <type name> target <province> armies <ids> [best <score>]
// (a big army's target is its gathering province, its best score that of
// the province it marches on).
//
// Besides the monthly blocks, every settled day (before the month's block
// on a month's first day) gives a line for each opponent's king whose war
// targets differ from what the dump last wrote for it:
//   <date> <TAG> war targets <T1> <v1> <T2> <v2> ...
// the targets in the king's order, each with the worth of its war; nothing
// after "war targets" when the list became empty. A target chosen and
// declared on within one month shows there though no monthly block holds it.
#include <map>
#include <ostream>
#include <string>

class CAIAgent;
class CAIKing;
class CAIRequestBook;
class CCountryAI;
class CGameState;
class CSession;
class CSimDiplomacyTally;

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
// Per opponent's tag text: what its last war-target line said after "war
// targets" ("" for none, as before the first line).
using SimAIWarTargetsWritten = std::map<std::string, std::string>;
// The king's war-target line when its targets differ from what `written`
// holds for its tag (which then holds them); nothing otherwise.
void WriteSimulationAIWarTargetChange(std::ostream& out, const std::string& date, const CAIKing& king,
                                      SimAIWarTargetsWritten& written);
// The day's war-target lines of every opponent's king, in the game state's
// order.
void WriteSimulationAIWarTargetChanges(std::ostream& out, const CGameState& state, SimAIWarTargetsWritten& written);
// The run's closing lines: the opponents, the proposals they answered and
// their commands posted and refused, by the kind they are tallied under (a
// diplomatic action's keyword, else the command type; from the session of
// the authority, none on a machine that only joined), in name order; the
// land war's line ("  land war fronts formed F land attacks planned L big
// armies planned B assaults A", with the day log's "battles N sieges won S
// stormed T provinces occupied O ceded in peace C" when given); then what
// the run's diplomacy came to (CSimDiplomacyTally::Write), when given.
void WriteSimulationAITally(std::ostream& out, const CGameState& state, const CSession* session,
                            const CSimDiplomacyTally* diplomacy = nullptr);
