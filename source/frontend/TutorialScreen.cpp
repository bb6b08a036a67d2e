#include "frontend/TutorialScreen.h"

CTutorialScreen::CTutorialScreen(CFrontEnd* owner, CFixedWindow* window) : CWindowView(owner, window) {}

CTutorialScreen::~CTutorialScreen() = default;
