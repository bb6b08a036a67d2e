/*
 * Puts one generated model into the world's in-memory file table.
 */
#include "worldgen/WorldModels.h"

#include "meshgen/MeshFiles.h"

// An entry already under this path is replaced.
void AddWorldModels(SWorldFiles& world) { world.files["map/terrain/mapobjects/reed.qmra"] = MakeReedModel(); }
