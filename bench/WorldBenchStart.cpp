/*
 * Starts one game shared by the benchmarks of the process and keeps the outcome in two function
 * statics, so a second benchmark neither makes the world nor starts it again.
 */
#include "WorldBenchStart.h"

#include <filesystem>

#include "SimBenchWorld.h"
#include "kt7sim/Simulation.h"

namespace fs = std::filesystem;

bool StartWorldBenchGame(std::string& error) {
    static int32_t started = 0;
    static std::string failure;
    if (started) {
        error = failure;
        return started > 0;
    }
    // Marked as failed before the work begins, so both early returns below leave -1 behind and
    // later calls repeat the stored reason.
    started = -1;
    const fs::path folder = fs::temp_directory_path() / "kt7worldbench-full";
    if (!fs::exists(folder / "map" / "default.map") || !fs::exists(folder / "history")) {
        if (!MakeSimulationBenchWorld(KT7_WORLDBENCH_DATA, "full", folder, failure)) {
            error = failure;
            return false;
        }
    }
    // The game lives until the process ends: the benchmarks share it.
    auto* simulation = new CEconomySimulation();
    SSimulationOptions options;
    options.world = folder.string();
    options.months = 0;
    if (!simulation->Start(options, failure)) {
        error = failure;
        return false;
    }
    started = 1;
    return true;
}
