// kt7setupbench: entering a new game on the full-size world (250 countries):
// every country's start from its history (advisors, technology, relations,
// ideas, buildings, armies, navies, merchants), the provinces' settling and
// the thirty mercenary refills, without the first month; and the loaded
// game's branch. Each iteration enters the started world once more (its
// countries keep the units of the earlier entries). Build Release to
// measure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "SimBenchWorld.h"
#include "game/GameStart.h"
#include "kt7sim/Simulation.h"
#include "worldgen/WorldGen.h"

namespace fs = std::filesystem;

namespace {

// The full-size world folder, made on first use.
bool SetUpBenchWorld(fs::path& folder) {
    folder = fs::temp_directory_path() / "kt7setupbench-full";
    if (fs::exists(folder / "map" / "default.map")) return true;
    std::string error;
    return MakeSimulationBenchWorld(KT7_SETUPBENCH_DATA, "full", folder, error);
}

void EnterFullWorld(benchmark::State& state, bool newGame) {
    fs::path folder;
    if (!SetUpBenchWorld(folder)) {
        state.SkipWithError("the world could not be made");
        return;
    }
    CEconomySimulation simulation;
    SSimulationOptions options;
    options.world = folder.string();
    options.months = 1;
    std::string error;
    if (!simulation.Start(options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        StartLoadedOrNewGame(newGame, SGameStartParts());
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["provinces"] = simulation.GetProvinceCount();
    state.counters["countries"] = simulation.GetCountryCount();
    simulation.Stop();
}

void NewGameFullWorld(benchmark::State& state) { EnterFullWorld(state, true); }
void LoadedGameFullWorld(benchmark::State& state) { EnterFullWorld(state, false); }

}  // namespace

BENCHMARK(NewGameFullWorld)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(LoadedGameFullWorld)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

BENCHMARK_MAIN();
