#pragma once
// The world folders the simulation benchmarks run: a copy of the rules data
// and, for a generated preset, that world's map written over it.
#include <filesystem>
#include <string>

class CCountry;
class CEconomySimulation;

// Empties `folder`, copies the data folder `data` into it and, unless the
// preset is "default" (data/'s own map), writes the preset's generated world
// of 250 countries over the map. False, with the reason, when it cannot.
bool MakeSimulationBenchWorld(const std::string& data, const std::string& preset,
                              const std::filesystem::path& folder, std::string& error);

// The full-size world in the folder of that name below the system's
// temporary folder (made from `data` on first use, kept with its map caches
// after), started for one month, the country with the most provinces the
// local player's; that country, or null with the reason.
const CCountry* StartFullWorldForLargestCountry(const std::string& data, const std::string& folderName,
                                                CEconomySimulation& simulation, std::string& error);
