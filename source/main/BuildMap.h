#pragma once
// The load order's map step ("map with natives"): builds the world map from
// the map folder, then reads the native types, which stamp their provinces.

// A map that cannot be built (no "default.map", a bad max_provinces) is logged
// and start-up goes on without one (the native types still load). True when
// the map was built.
bool BuildMap();
// Teardown: the map (whose province templates hold the native types), then
// the native types.
void DestroyBuildMap();
