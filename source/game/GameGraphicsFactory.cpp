#include "game/GameGraphicsFactory.h"

#include <utility>

namespace {
std::unique_ptr<CGameGraphicsFactory>& InstalledGameGraphicsFactory() {
    static std::unique_ptr<CGameGraphicsFactory> factory;
    return factory;
}
}  // namespace

CGameGraphicsFactory* GetGameGraphicsFactory() { return InstalledGameGraphicsFactory().get(); }

void InstallGameGraphicsFactory(std::unique_ptr<CGameGraphicsFactory> factory) {
    InstalledGameGraphicsFactory() = std::move(factory);
}
