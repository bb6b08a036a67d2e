#pragma once
// The views of the in-game screen that live above the game's library: the
// program installs this factory (InstallInGameViewFactory) beside the
// graphics factory.
#include <memory>

#include "ingame/InGameProvincePanel.h"

std::unique_ptr<CInGameViewFactory> MakeProvinceViewFactory();
