#pragma once
// What the server's executions share: the application when the message may
// go on, the sender's rights, and the game lists' replies.
#include <string>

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
