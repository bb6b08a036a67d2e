// kt7historybench: the history database on the default world: the five
// history folders loaded, and the history executed from before every entry
// to the defines' start date (the undated pass, then the dated one), in
// milliseconds each. The world's own history folder is used when the data
// has one; otherwise every province and country gets a generated file of
// dated entries, so the figure still counts files, blocks and changes.
// Build Release to measure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "SimBenchWorld.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "history/HistoryDatabase.h"
#include "kt7sim/Simulation.h"
#include "map/Map.h"
#include "rules/Defines.h"

namespace fs = std::filesystem;

namespace {

// Ten dated blocks a province and a country over fifty years before the
// start, each a few changes.
void WriteHistoryBenchFixture(const fs::path& folder) {
    const fs::path history = folder / "history";
    fs::create_directories(history / "provinces");
    fs::create_directories(history / "countries");
    const int32_t year = GetDefines()->GetStartDate().GetYear();
    const CMap* map = GetMap();
    for (int32_t id = 1; id < map->GetProvinceCount(); ++id) {
        std::ofstream file(history / "provinces" / (std::to_string(id) + " - p.txt"), std::ios::binary);
        file << "base_tax = 3\r\nmanpower = 2\r\n";
        for (int32_t block = 0; block < 10; ++block)
            file << (year - 50 + block * 5) << ".1.1 = { base_tax = " << (3 + block % 3) << " manpower = "
                 << (1 + block % 2) << " citysize = " << (1000 + block * 100) << " }\r\n";
    }
    const CCountryDatabase* table = GetCountryDatabase();
    for (int32_t index = 1; index < table->GetCount(); ++index) {
        const std::string tag = table->GetCountryByIndex(index)->GetTag().GetText();
        std::ofstream file(history / "countries" / (tag + " - c.txt"), std::ios::binary);
        file << "capital = 1\r\n";
        for (int32_t block = 0; block < 10; ++block)
            file << (year - 50 + block * 5) << ".1.1 = { set_country_flag = f" << block << " capital = "
                 << (1 + block % 5) << " }\r\n";
    }
}

void HistoryDefaultWorld(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "kt7historybench-default";
    std::string error;
    if (!MakeSimulationBenchWorld(KT7_HISTORYBENCH_DATA, "default", folder, error)) {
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
    const bool generated = !fs::exists(folder / "history");
    if (generated) WriteHistoryBenchFixture(folder);
    const CKT7Date start = GetDefines()->GetStartDate();
    double load = 0.0;
    double execute = 0.0;
    int64_t runs = 0;
    for (auto _ : state) {
        // As a new game does: the world reset first, for the countries hold
        // rulers and leaders the history's changes own.
        GetGameState()->Reset();
        GetHistoryDatabase().Clear();
        const auto begin = std::chrono::steady_clock::now();
        GetHistoryDatabase().Load();
        const auto loaded = std::chrono::steady_clock::now();
        GetHistoryDatabase().Execute(CKT7Date("-1.1.1"), CKT7Date("2.1.1"));
        GetHistoryDatabase().Execute(CKT7Date("2.1.1"), start);
        const auto executed = std::chrono::steady_clock::now();
        load += std::chrono::duration<double, std::milli>(loaded - begin).count();
        execute += std::chrono::duration<double, std::milli>(executed - loaded).count();
        state.SetIterationTime(std::chrono::duration<double>(executed - begin).count());
        ++runs;
    }
    if (runs > 0) {
        state.counters["load_ms"] = load / static_cast<double>(runs);
        state.counters["execute_ms"] = execute / static_cast<double>(runs);
    }
    state.counters["generated"] = generated ? 1 : 0;
    GetGameState()->Reset();
    GetHistoryDatabase().Clear();
    simulation.Stop();
}

}  // namespace

BENCHMARK(HistoryDefaultWorld)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

BENCHMARK_MAIN();
