// kt7worldprocbench: the world's own processes on the full-size generated
// world with 250 countries, started as kt7sim starts them. Two years of
// days run the game state's daily, monthly and yearly work as the clock
// does; besides, each day one more pirate step and one more papal day (the
// college's deaths, successors and the curia's vote) are timed, and each month one
// more round of every country's revolt roll, the rebel factions' monthly
// turn and the natives' check. (The extra steps draw on the game's stream
// like the clock's own, so the world they see is a played one: factions
// risen, colonies settled, pirates at sea.) Reports milliseconds per day of
// the pirate step, microseconds per papal day, and milliseconds per month of
// the others, with the factions and cardinals counted; and the whole day's
// milliseconds (the factions' day with their armies marching, fleeing and
// storming among it) with the rebel armies in the field counted.
// Build Release to measure:
//   kt7worldprocbench --benchmark_filter=WorldProcesses
// The world is made afresh in a folder below the system's temporary folder
// and removed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "SimBenchWorld.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Papacy.h"
#include "game/GameState.h"
#include "kt7sim/Simulation.h"
#include "map/NativeUprising.h"
#include "map/RebelFaction.h"
#include "map/RebelManager.h"
#include "rules/GameView.h"
#include "rules/KT7Date.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kWorldProcessesDays = 730;

double WorldProcessesMilliseconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

void WorldProcesses(benchmark::State& state, const std::string& preset) {
    const fs::path folder = fs::temp_directory_path() / ("kt7worldprocbench-" + preset);
    std::string error;
    CEconomySimulation simulation;
    SSimulationOptions options;
    options.world = folder.string();
    options.months = kWorldProcessesDays / 30;
    options.merchantMonths = options.months;
    if (!MakeSimulationBenchWorld(KT7_WORLDPROCBENCH_DATA, preset, folder, error) || !simulation.Start(options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    CGameState& game = *GetGameState();
    double pirates = 0;
    double papalDays = 0;
    size_t cardinalCount = 0;
    double revolts = 0;
    double factions = 0;
    double natives = 0;
    int32_t months = 0;
    size_t factionCount = 0;
    double days = 0;
    size_t rebelArmies = 0;
    for (auto _ : state) {
        CKT7Date date = game.GetCurrentDate();
        const int32_t month = date.GetMonth();
        const int32_t year = date.GetYear();
        date.AddDays(1);
        game.SetCurrentDate(date);
        for (const auto& faction : game.GetRebelFactions()) rebelArmies += faction->GetArmyIds().size();
        auto dayStart = std::chrono::steady_clock::now();
        game.DailyUpdate();
        days += WorldProcessesMilliseconds(dayStart);
        while (!game.GetOpponentQueue().empty()) game.RunAISlice(1e9);
        auto start = std::chrono::steady_clock::now();
        game.UpdatePirates();
        pirates += WorldProcessesMilliseconds(start);
        start = std::chrono::steady_clock::now();
        game.GetPapacy().DailyUpdate();
        papalDays += WorldProcessesMilliseconds(start);
        cardinalCount += game.GetPapacy().GetCardinals().size();
        while (!game.GetOpponentQueue().empty()) game.RunAISlice(1e9);
        if (date.GetMonth() == month) continue;
        game.MonthlyUpdate();
        if (date.GetYear() != year) game.YearlyUpdate();
        ++months;
        start = std::chrono::steady_clock::now();
        const CCountryDatabase& table = *GetCountryDatabase();
        for (int32_t index = 1; index < table.GetCount(); ++index)
            if (CCountry* country = table.GetCountryByIndex(index); country && !country->GetTag().IsSpecial())
                GetRebelManager().RollRevolts(*country, 0);
        revolts += WorldProcessesMilliseconds(start);
        start = std::chrono::steady_clock::now();
        for (const auto& faction : game.GetRebelFactions()) faction->MonthlyUpdate();
        factions += WorldProcessesMilliseconds(start);
        factionCount += game.GetRebelFactions().size();
        start = std::chrono::steady_clock::now();
        CheckNativeUprisings();
        natives += WorldProcessesMilliseconds(start);
    }
    state.counters["day_ms"] = days / static_cast<double>(state.iterations());
    state.counters["rebel_armies_per_day"] =
        static_cast<double>(rebelArmies) / static_cast<double>(state.iterations());
    state.counters["pirate_day_ms"] = pirates / static_cast<double>(state.iterations());
    state.counters["papal_day_us"] = 1000.0 * papalDays / static_cast<double>(state.iterations());
    state.counters["cardinals_per_day"] = static_cast<double>(cardinalCount) / static_cast<double>(state.iterations());
    state.counters["revolt_rolls_month_ms"] = months > 0 ? revolts / months : 0.0;
    state.counters["faction_turn_month_ms"] = months > 0 ? factions / months : 0.0;
    state.counters["native_check_month_ms"] = months > 0 ? natives / months : 0.0;
    state.counters["factions_per_month"] = months > 0 ? static_cast<double>(factionCount) / months : 0.0;
    state.counters["months"] = months;
    state.counters["provinces"] = simulation.GetProvinceCount();
    state.counters["countries"] = simulation.GetCountryCount();
    simulation.Stop();
    std::error_code code;
    fs::remove_all(folder, code);
}

}  // namespace

BENCHMARK_CAPTURE(WorldProcesses, Full, std::string("full"))
    ->Iterations(kWorldProcessesDays)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
