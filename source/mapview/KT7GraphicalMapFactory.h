#pragma once
// The game's graphics factory with the 3D map: the factory of KT7Graphics.h,
// whose graphical runs also build the world map (KT7GraphicalMap.h).
#include <memory>

class CGameGraphicsFactory;

std::unique_ptr<CGameGraphicsFactory> MakeKT7MapGraphicsFactory();
