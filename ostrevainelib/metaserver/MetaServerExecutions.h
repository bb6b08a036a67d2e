#pragma once
// What the server's executions share: the application when the message may
// go on, the sender's rights, and the game lists' replies.
#include <cstdint>
#include <string>
#include <vector>

class CMetaGameInfo;
class CMetaServerApplication;
class CMetaServerDatabase;
class CRequest;

// The user's digest-free copy of a record for a reply: a set password is
// sent as "*", none as "".
CMetaGameInfo PublicCopy(const CMetaGameInfo& game);
std::string PublicPassword(const std::string& password);

// The request kinds of the game list (2 announced games, 4 the sender's
// saved games, 5 the games the sender plays in).
void ExecuteGameListRequest(const CRequest& request, int32_t kind);

// A launched game's players: its member rows replaced and, for a ladder
// game, each player's ladder row started (made, or its started count
// raised). Players who are not logged in are passed over with a log line.
// False when a ladder statement failed: the launch then ends unanswered.
bool EnterPlayersInGame(const CMetaGameInfo& game, int32_t id);
// A finished game's result in its members' ladder rows: each counts the
// finished game and a win (the winner's name), a draw (once per equal drawer
// name) or else a loss; then a ladder calculator is queued. A failed
// statement ends it, and no calculator is queued.
void RecordGameResult(int32_t id, const std::string& winner, const std::vector<std::string>& drawers);
