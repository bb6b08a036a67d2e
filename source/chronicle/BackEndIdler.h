#pragma once
// The chronicle screen a finished game ends on: the player's rulers with
// their dates and reigns; its exit starts afresh at the front end.
#include <memory>

#include "gui/Idler.h"

class CKT7Application;

// The chronicle as the in-game screen hands over to it (installed as the
// program's chronicle maker).
std::unique_ptr<CIdler> MakeChronicleScreen(CKT7Application& application);
