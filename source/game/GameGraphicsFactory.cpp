/*
 * Holds the installed graphics factory and the two screen makers in function-local statics, each
 * built on first use, and supplies the base factory's fallbacks. The screen calls go through
 * whichever maker is installed at that moment.
 */
#include "game/GameGraphicsFactory.h"

#include <utility>

#include "graphics/Graphics.h"
#include "ingame/InGameView.h"
#include "map/GraphicalMap.h"

namespace {
std::unique_ptr<CGameGraphicsFactory>& InstalledGameGraphicsFactory() {
    static std::unique_ptr<CGameGraphicsFactory> factory;
    return factory;
}

ScreenMaker& ChronicleMaker() {
    static ScreenMaker maker;
    return maker;
}

ScreenMaker& FrontEndMaker() {
    static ScreenMaker maker;
    return maker;
}
}  // namespace

CGameGraphicsFactory* GetGameGraphicsFactory() { return InstalledGameGraphicsFactory().get(); }

// The previous factory is destroyed here, so pointers obtained earlier from the getter must not be
// kept across an install.
void InstallGameGraphicsFactory(std::unique_ptr<CGameGraphicsFactory> factory) {
    InstalledGameGraphicsFactory() = std::move(factory);
}

// Ignores window and settings and forwards to the derived factory's own parameterless version.
std::unique_ptr<CGraphics> CGameGraphicsFactory::CreateGraphics(void*, CGraphicsSettings&) { return CreateGraphics(); }

std::unique_ptr<CGraphicalMap> CGameGraphicsFactory::CreateGraphicalMap(CMap&, CMapCache&) { return nullptr; }

std::unique_ptr<CInGameView> CGameGraphicsFactory::CreateInGameView(EInGameView) { return nullptr; }

std::unique_ptr<CIdler> CGameGraphicsFactory::CreateChronicleScreen(CKT7Application& application) {
    // An empty maker is tested first, since calling an empty std::function throws.
    return ChronicleMaker() ? ChronicleMaker()(application) : nullptr;
}

std::unique_ptr<CIdler> CGameGraphicsFactory::CreateFrontEndScreen(CKT7Application& application) {
    return FrontEndMaker() ? FrontEndMaker()(application) : nullptr;
}

void InstallChronicleScreenMaker(ScreenMaker maker) { ChronicleMaker() = std::move(maker); }

void InstallFrontEndScreenMaker(ScreenMaker maker) { FrontEndMaker() = std::move(maker); }
