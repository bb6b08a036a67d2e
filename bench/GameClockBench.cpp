// kt7clockbench: the game state's daily tick work on the default world (the
// sample world's data with the default generated map) and on the full-size
// generated world with 250 countries, started as kt7sim starts them (new
// game, computer opponents for every country). Two years of days, each the
// game state's daily work with the opponents' queue run empty, on the first
// of a month its monthly work, on the first of January its yearly work.
// Reports milliseconds per day, per month's work and per year's work apart.
// Build Release to measure:
//   kt7clockbench --benchmark_filter=GameClock
// Each world is made afresh in a folder below the system's temporary folder
// and removed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "SimBenchWorld.h"
#include "game/GameState.h"
#include "kt7sim/Simulation.h"
#include "rules/KT7Date.h"
#include "worldgen/WorldGen.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kClockBenchDays = 730;

bool MakeClockBenchWorld(const std::string& preset, const fs::path& folder, std::string& error) {
    return MakeSimulationBenchWorld(KT7_CLOCKBENCH_DATA, preset, folder, error);
}

double ClockBenchMilliseconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// One iteration is one day: the date moves on as the tick moves it, then the
// tick's steps are timed apart (the out-of-sync check and the session's frame
// are kt7sessionbench's).
void GameClockDays(benchmark::State& state, const std::string& preset) {
    const fs::path folder = fs::temp_directory_path() / ("kt7clockbench-" + preset);
    std::string error;
    CEconomySimulation simulation;
    SSimulationOptions options;
    options.world = folder.string();
    options.months = kClockBenchDays / 30;
    options.merchantMonths = options.months;
    if (!MakeClockBenchWorld(preset, folder, error) || !simulation.Start(options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    CGameState& game = *GetGameState();
    double daily = 0;
    double monthly = 0;
    double yearly = 0;
    int32_t months = 0;
    int32_t years = 0;
    for (auto _ : state) {
        CKT7Date date = game.GetCurrentDate();
        const int32_t month = date.GetMonth();
        const int32_t year = date.GetYear();
        date.AddDays(1);
        game.SetCurrentDate(date);
        const auto start = std::chrono::steady_clock::now();
        game.DailyUpdate();
        while (!game.GetOpponentQueue().empty()) game.RunAISlice(1e9);
        const auto dayDone = std::chrono::steady_clock::now();
        daily += ClockBenchMilliseconds(start, dayDone);
        if (date.GetMonth() != month) {
            game.MonthlyUpdate();
            const auto monthDone = std::chrono::steady_clock::now();
            monthly += ClockBenchMilliseconds(dayDone, monthDone);
            ++months;
            if (date.GetYear() != year) {
                game.YearlyUpdate();
                yearly += ClockBenchMilliseconds(monthDone, std::chrono::steady_clock::now());
                ++years;
            }
        }
    }
    state.counters["daily_ms"] = daily / static_cast<double>(state.iterations());
    state.counters["monthly_ms"] = months > 0 ? monthly / months : 0.0;
    state.counters["yearly_ms"] = years > 0 ? yearly / years : 0.0;
    state.counters["months"] = months;
    state.counters["years"] = years;
    state.counters["provinces"] = simulation.GetProvinceCount();
    state.counters["countries"] = simulation.GetCountryCount();
    simulation.Stop();
    std::error_code code;
    fs::remove_all(folder, code);
}

}  // namespace

BENCHMARK_CAPTURE(GameClockDays, Default, std::string("default"))
    ->Iterations(kClockBenchDays)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GameClockDays, Full, std::string("full"))->Iterations(kClockBenchDays)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
