#include "frontend/MultiplayerMenuView.h"

CMultiplayerMenuView::CMultiplayerMenuView(CFrontEnd* owner, CFixedWindow* window) : CWindowView(owner, window) {}

CMultiplayerMenuView::~CMultiplayerMenuView() = default;
