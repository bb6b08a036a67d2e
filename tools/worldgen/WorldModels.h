#pragma once
// The map objects' models a generated world carries beside its pictures:
// the terrain types name them (terrain.txt "objects"), and the map loads
// each from terrain/mapobjects/<name>.qmra of the map folder.
#include "worldgen/WorldGen.h"

// Adds the models (meshgen's reed) to the world's files.
void AddWorldModels(SWorldFiles& world);
