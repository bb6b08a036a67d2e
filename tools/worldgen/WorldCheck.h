#pragma once
// worldgen --check: loads a world folder (DIR/map) with the game's own map
// code, builds the headless world on it and tells whether it is fit to play
// on: nothing logged on the Error channel, every province id has pixels,
// every port has a naval index and lies on a coastal province, the
// required places exist (sea, lake, island, ports, a strait, an impassable
// border, a river crossing, rivers that each reach water or another river, land across the east-west seam, one province in
// three regions that are otherwise disjoint groups of up to six), no province
// crosses that seam, no sea stands on the blank terrain index and the limits
// of the map renderer hold (ids below 4,096, at most 60 provinces in any
// 50 x 50 pixel block, every land province below 10,922 pixels).
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

struct SWorldCheckResult {
    std::vector<std::string> problems;  // empty when the world passed
    std::vector<std::string> errorLines;  // the Error-channel lines of the load
    int32_t provinces = 0;
    int32_t navalCount = 0;
    int32_t rivers = 0;  // sources of the river bitmap
};

// Installs its own log manager for the load and leaves none installed
// afterwards (the log system deletes the one it replaces).
SWorldCheckResult CheckWorldFolder(const std::string& folder);
// Prints the problems (or a one-line summary) to out; true when it passed.
bool CheckWorld(const std::string& folder, std::ostream& out);
