// kt7chroniclebench: the end-of-game chronicle of a 400-year history: the
// full-size generated world (250 countries) set up on the last month before
// the defines' end, so that its history from a century before their start
// stands applied, told for the country with the most rulers. Milliseconds to
// gather the chronicle alone and to gather and tell it whole. Build Release
// to measure.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "SimBenchWorld.h"
#include "chronicle/ChronicleGather.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "kt7sim/Simulation.h"

namespace fs = std::filesystem;

namespace {

// The game, made once per process; null (with the reason) when it fails.
CEconomySimulation* ChronicleBenchGame(std::string& error) {
    static CEconomySimulation* game = nullptr;
    static std::string failure;
    static bool tried = false;
    if (tried) {
        error = failure;
        return game;
    }
    tried = true;
    const fs::path folder = fs::temp_directory_path() / "kt7chroniclebench-full";
    if (!MakeSimulationBenchWorld(KT7_CHRONICLEBENCH_DATA, "full", folder, failure)) {
        error = failure;
        return nullptr;
    }
    auto* simulation = new CEconomySimulation();
    SSimulationOptions options;
    options.world = folder.string();
    options.months = 0;
    options.start = "1710.12.1";
    if (!simulation->Start(options, failure)) {
        error = failure;
        return nullptr;
    }
    // The player: the country with the most rulers.
    const CCountryDatabase& table = *GetCountryDatabase();
    const CCountry* longest = nullptr;
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        const CCountry* country = table.GetCountryByIndex(index);
        if (country && (!longest || country->GetAllMonarchs().size() > longest->GetAllMonarchs().size()))
            longest = country;
    }
    if (!longest) {
        error = failure = "the world has no country";
        return nullptr;
    }
    GetGameState()->SetCountryController(longest->GetTag(), CONTROLLER_LOCAL_HUMAN);
    game = simulation;
    return game;
}

void ChronicleGatherFullSize(benchmark::State& state) {
    std::string error;
    if (!ChronicleBenchGame(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    size_t reigns = 0;
    for (auto _ : state) {
        ChronicleMap chronicle = GatherChronicle();
        reigns = chronicle.size();
        benchmark::DoNotOptimize(chronicle);
    }
    state.counters["reigns"] = static_cast<double>(reigns);
}

void ChronicleTellFullSize(benchmark::State& state) {
    std::string error;
    if (!ChronicleBenchGame(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string told = TellChronicle();
        bytes = told.size();
        benchmark::DoNotOptimize(told);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(ChronicleGatherFullSize)->Unit(benchmark::kMillisecond);
BENCHMARK(ChronicleTellFullSize)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
