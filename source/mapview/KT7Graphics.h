#pragma once
// The game's graphics object: the engine's graphics with the game's own
// types and calls, which later screens add. Made through the factory that
// the program installs (game/GameGraphicsFactory.h), so that the game's code
// never includes this folder.
#include <memory>

#include "graphics/Graphics.h"

class CGameGraphicsFactory;

class CKT7Graphics : public CGraphics {
public:
    // On the null device (headless runs and tools).
    CKT7Graphics() = default;
    // On the device the platform makes for the window.
    CKT7Graphics(void* window, CGraphicsSettings& settings);
    // The game's own types first: "bitmapfont" is the game's font (KT7BitmapFont.cpp).
    std::unique_ptr<CObjectType> CreateType(CReader& reader, int32_t keyId) override;
};

// The factory the program installs: it makes CKT7Graphics and reads the
// interface's .gfx files into its registries.
std::unique_ptr<CGameGraphicsFactory> MakeKT7GraphicsFactory();
