#pragma once
// The simulation's share of creating the world, without rendering: the steps
// the 3D world builder performs for the game, in the same order and by the
// same rules, so that a headless host and a rendering client agree.
//
//   1. construct the map cache (its tables and map.bin),
//      marking the coastal provinces while the pixel lists are there:
//      a land province is coastal when one of its pixels has a water pixel
//      (terrain with is_water) directly to its right, left, below or above
//      (x wraps; rows off the map are no water), so water touching only
//      diagonally does not count; a sea province is coast when one of its
//      neighbours (other than province 0) is land;
//   2. release the map cache's build data;
//   3. write the cache time stamp.
//
// The provinces' pixel lists stay: the application releases them once, when
// it creates the graphical map (before the front end in graphical runs, at a
// game's launch in headless ones).
//
// A graphical run defers steps 2 and 3: its 3D world adopts the map cache
// and finishes them once the world is built.
//
// This is the only code that sets the coastal and coast flags.
class CMap;
class CMapCache;

// Marks the coastal land and coast sea provinces of the map (pixel lists
// needed).
void MarkCoastalProvinces(CMap& map, const CMapCache& cache);

// Runs the three steps for the map and keeps the resulting map cache as the
// program's (GetMapCache); an earlier one is destroyed first.
CMapCache* BuildHeadlessWorld(CMap& map);
// Steps 2 and 3 wait for the 3D world (graphical runs) or run at once.
void SetWorldFinishDeferred(bool deferred);
bool IsWorldFinishDeferred();
// Steps 2 and 3: the cache's build data released, the time stamp written.
void FinishHeadlessWorld(CMap& map);
// Destroys the program's headless world (its map cache).
void DestroyHeadlessWorld();
