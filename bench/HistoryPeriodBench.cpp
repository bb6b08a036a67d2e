// kt7historyperiodbench: the generated history of the full-size world (250
// countries, from a century before the defines' start to their end date):
// seconds to load the five history folders, to execute from before every
// entry to the start date, and to execute a hundred years forwards from the
// start and back again. Build Release to measure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "SimBenchWorld.h"
#include "game/GameState.h"
#include "history/HistoryDatabase.h"
#include "kt7sim/Simulation.h"
#include "rules/Defines.h"

namespace fs = std::filesystem;

namespace {

double HistoryPeriodSeconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void HistoryFullSizePeriod(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "kt7historyperiodbench-full";
    std::string error;
    if (!MakeSimulationBenchWorld(KT7_HISTORYPERIODBENCH_DATA, "full", folder, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    CEconomySimulation simulation;
    SSimulationOptions options;
    options.world = folder.string();
    options.months = 0;
    if (!simulation.Start(options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const CKT7Date start = GetDefines()->GetStartDate();
    CKT7Date later = start;
    later.AddYears(100);
    double load = 0.0, toStart = 0.0, forwards = 0.0, backwards = 0.0;
    int64_t runs = 0;
    for (auto _ : state) {
        // As a new game does: the world reset first.
        GetGameState()->Reset();
        GetHistoryDatabase().Clear();
        const auto begin = std::chrono::steady_clock::now();
        GetHistoryDatabase().Load();
        const auto loaded = std::chrono::steady_clock::now();
        GetHistoryDatabase().Execute(CKT7Date("-1.1.1"), CKT7Date("2.1.1"));
        GetHistoryDatabase().Execute(CKT7Date("2.1.1"), start);
        const auto started = std::chrono::steady_clock::now();
        GetHistoryDatabase().Execute(start, later);
        const auto moved = std::chrono::steady_clock::now();
        GetHistoryDatabase().Execute(later, start);
        const auto back = std::chrono::steady_clock::now();
        load += HistoryPeriodSeconds(begin, loaded);
        toStart += HistoryPeriodSeconds(loaded, started);
        forwards += HistoryPeriodSeconds(started, moved);
        backwards += HistoryPeriodSeconds(moved, back);
        state.SetIterationTime(HistoryPeriodSeconds(begin, back));
        ++runs;
    }
    if (runs > 0) {
        state.counters["load_s"] = load / static_cast<double>(runs);
        state.counters["to_start_s"] = toStart / static_cast<double>(runs);
        state.counters["forwards_100y_s"] = forwards / static_cast<double>(runs);
        state.counters["backwards_100y_s"] = backwards / static_cast<double>(runs);
    }
    GetGameState()->Reset();
    GetHistoryDatabase().Clear();
    simulation.Stop();
}

}  // namespace

BENCHMARK(HistoryFullSizePeriod)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(3);

BENCHMARK_MAIN();
