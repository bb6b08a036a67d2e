// kt7econbench: one simulated month of the economy (the world market, every
// province's modifiers, every country's monthly pass) on the default world
// (the sample world's data with the default generated map) and on the
// full-size generated world with 250 countries. Reports milliseconds per
// month, with the provinces' and the countries' shares apart. Build Release
// to measure:
//   kt7econbench --benchmark_filter=Economy
// Each world is a copy of the checkout's data/ in a folder below the system's
// temporary folder, made on first use and left there (with its map caches).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "kt7sim/Simulation.h"
#include "worldgen/WorldGen.h"

namespace fs = std::filesystem;

namespace {

// data/ of the checkout without what a run writes there.
bool CopyEconomyData(const fs::path& to) {
    const fs::path source = fs::path(KT7_ECONBENCH_DATA);
    std::error_code code;
    for (const auto& entry : fs::recursive_directory_iterator(source, code)) {
        const fs::path relative = entry.path().lexically_relative(source);
        const std::string top = relative.begin()->string();
        if (top == "logs" || top == "kt7game.lock" || top.rfind("settings.txt", 0) == 0) continue;
        if (relative.string().rfind("map/cache", 0) == 0) continue;
        if (entry.is_directory())
            fs::create_directories(to / relative, code);
        else
            fs::copy_file(entry.path(), to / relative, fs::copy_options::overwrite_existing, code);
        if (code) return false;
    }
    return !code;
}

// The world folder of a preset, made on first use.
bool EconomyWorld(const std::string& preset, fs::path& folder) {
    folder = fs::temp_directory_path() / ("kt7econbench-" + preset);
    if (fs::exists(folder / "common" / "countries.txt") && fs::exists(folder / "map" / "default.map")) return true;
    fs::create_directories(folder);
    if (!CopyEconomyData(folder)) return false;
    if (preset == "default") return true;
    SWorldOptions options;
    SWorldFiles world;
    std::string error;
    if (!GetWorldPreset(preset, options)) return false;
    options.countries = 250;
    return GenerateWorld(options, world, error) && WriteWorldFiles(world, folder.string(), error) >= 0;
}

double EconomyMilliseconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void EconomyMonth(benchmark::State& state, const std::string& preset) {
    fs::path folder;
    if (!EconomyWorld(preset, folder)) {
        state.SkipWithError("the world could not be made");
        return;
    }
    SSimulationOptions options;
    options.world = folder.string();
    CEconomySimulation simulation;
    std::string error;
    if (!simulation.Start(options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double provinces = 0;
    double countries = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        simulation.AdvanceMonth();
        simulation.RunMarket();
        const auto market = std::chrono::steady_clock::now();
        simulation.RunProvinces();
        const auto provincesDone = std::chrono::steady_clock::now();
        simulation.RunCountries();
        simulation.RunAdvisorsAndYear();
        const auto end = std::chrono::steady_clock::now();
        provinces += EconomyMilliseconds(market, provincesDone);
        countries += EconomyMilliseconds(provincesDone, end);
        total += EconomyMilliseconds(start, end);
    }
    const double months = static_cast<double>(state.iterations());
    state.counters["ms_per_month"] = total / months;
    state.counters["provinces_ms"] = provinces / months;
    state.counters["countries_ms"] = countries / months;
    state.counters["provinces"] = simulation.GetProvinceCount();
    state.counters["countries"] = simulation.GetCountryCount();
    simulation.Stop();
}

void EconomyDefaultWorld(benchmark::State& state) { EconomyMonth(state, "default"); }
void EconomyFullWorld(benchmark::State& state) { EconomyMonth(state, "full"); }

}  // namespace

BENCHMARK(EconomyDefaultWorld)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EconomyFullWorld)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
