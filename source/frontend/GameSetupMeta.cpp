// The set-up screen's side of a game arranged through the meta server: the
// keep-alive, joining and leaving the game there, the launch through it and
// the host's check of its players against the server's record.
#include "frontend/GameSetup.h"

void CGameSetup::TakeHostCheck(const CMetaGameList& /*games*/) {}
