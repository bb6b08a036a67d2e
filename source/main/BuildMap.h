#pragma once
// The load order's map step ("map with natives"): builds the world map from
// the map folder, then reads the native types, which stamp their provinces.
#include <string>

// A map that cannot be built (no "default.map", a bad max_provinces) is logged
// and the step goes on without one (the native types still load); whether
// start-up may go on is the program's choice (a headless game stops). True
// when the map was built.
bool BuildMap();
// The map file the step builds from, as the file system names it (for
// messages).
std::string GetDefaultMapFileName();
// Teardown: the map (whose province templates hold the native types), then
// the native types.
void DestroyBuildMap();
