/*
 * Keeps the single installed view factory in a function-local static; installing another destroys
 * the old one, so pointers fetched earlier must not be kept.
 */
#include "ingame/InGameProvincePanel.h"

#include <utility>

namespace {

std::unique_ptr<CInGameViewFactory>& InstalledViewFactory() {
    static std::unique_ptr<CInGameViewFactory> factory;
    return factory;
}

}  // namespace

CInGameViewFactory* GetInGameViewFactory() { return InstalledViewFactory().get(); }

void InstallInGameViewFactory(std::unique_ptr<CInGameViewFactory> factory) { InstalledViewFactory() = std::move(factory); }
