#include "SimBenchWorld.h"

#include <system_error>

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
    options.countries = 250;
    return WriteWorldWithHistory(options, folder.string(), error);
}
