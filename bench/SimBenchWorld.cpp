/*
 * Prepares world folders for the simulation benchmarks and starts the full-size one. The first
 * function rebuilds a folder from the rules data and a named preset; the second calls it only when
 * the folder has no map/default.map, starts the simulation there and then picks a country from the
 * started game's table. The order matters, because the table and the game state are read only
 * after the start succeeded.
 */
#include "SimBenchWorld.h"

#include <system_error>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "kt7sim/Simulation.h"
#include "worldgen/WorldGen.h"
#include "worldgen/WorldHistory.h"

bool MakeSimulationBenchWorld(const std::string& data, const std::string& preset,
                              const std::filesystem::path& folder, std::string& error) {
    std::error_code code;
    std::filesystem::remove_all(folder, code);
    std::filesystem::create_directories(folder);
    if (!CopySimulationData(data, folder.string(), error)) return false;
    if (preset == "default") return true;
    SWorldOptions options;
    if (!GetWorldPreset(preset, options)) {
        error = "no preset " + preset;
        return false;
    }
    // Set after the preset lookup, so this count replaces whatever the preset put there.
    options.countries = 250;
    return WriteWorldWithHistory(options, folder.string(), error);
}

const CCountry* StartFullWorldForLargestCountry(const std::string& data, const std::string& folderName,
                                                CEconomySimulation& simulation, std::string& error) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / folderName;
    if (!std::filesystem::exists(folder / "map" / "default.map") &&
        !MakeSimulationBenchWorld(data, "full", folder, error))
        return nullptr;
    SSimulationOptions options;
    options.world = folder.string();
    options.months = 1;
    if (!simulation.Start(options, error)) return nullptr;
    const CCountryDatabase& table = *GetCountryDatabase();
    const CCountry* largest = nullptr;
    // Index 0 is skipped and an entry may be null. The strict comparison keeps the earlier country
    // on a tie: with 12, 30 and 30 provinces the second one is chosen.
    for (int32_t i = 1; i < table.GetCount(); ++i)
        if (const CCountry* country = table.GetCountryByIndex(i);
            country && (!largest || country->GetProvinces().size() > largest->GetProvinces().size()))
            largest = country;
    if (!largest) {
        error = "the world has no country";
        return nullptr;
    }
    GetGameState()->SetCountryController(largest->GetTag(), CONTROLLER_LOCAL_HUMAN);
    return largest;
}
