// kt7eventbench: on the full-size world (250 countries) right after the
// set-up, the monthly rebuild of every country's and province's event
// candidates, and one daily pass over them: a country day (odd day number)
// and a province day (even) apart. Build Release to measure.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "SimBenchWorld.h"
#include "game/GameState.h"
#include "kt7sim/Simulation.h"
#include "rules/KT7Date.h"
#include "script/EventManager.h"
#include "script/keywords/EventFiles.h"

namespace fs = std::filesystem;

namespace {

bool SetUpEventBenchWorld(fs::path& folder) {
    folder = fs::temp_directory_path() / "kt7eventbench-full";
    if (fs::exists(folder / "map" / "default.map")) return true;
    std::string error;
    return MakeSimulationBenchWorld(KT7_EVENTBENCH_DATA, "full", folder, error);
}

bool StartEventBenchWorld(benchmark::State& state, CEconomySimulation& simulation) {
    fs::path folder;
    if (!SetUpEventBenchWorld(folder)) {
        state.SkipWithError("the world could not be made");
        return false;
    }
    SSimulationOptions options;
    options.world = folder.string();
    options.months = 1;
    std::string error;
    if (!simulation.Start(options, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    // The simulation's start-up reads no events: the sample ones are read
    // here, as the game's start-up does.
    GetEventManager().Clear();
    LoadEventFolder();
    return true;
}

// The event counts and the candidates the rebuild leaves, as counters.
void CountEventBenchCandidates(benchmark::State& state) {
    const CEventManager& manager = GetEventManager();
    double countryCandidates = 0;
    double provinceCandidates = 0;
    for (int32_t index = 0; index < 1000; ++index) countryCandidates += manager.GetCountryCandidates(index).size();
    for (int32_t province = 0; province < 20000; ++province)
        provinceCandidates += manager.GetProvinceCandidates(province).size();
    state.counters["country events"] = static_cast<double>(manager.GetCountryEvents().size());
    state.counters["province events"] = static_cast<double>(manager.GetProvinceEvents().size());
    state.counters["country candidates"] = countryCandidates;
    state.counters["province candidates"] = provinceCandidates;
}

void MonthlyCandidatesOnFullWorld(benchmark::State& state) {
    CEconomySimulation simulation;
    if (!StartEventBenchWorld(state, simulation)) return;
    for (auto _ : state) GetEventManager().UpdateCandidates();
    CountEventBenchCandidates(state);
    simulation.Stop();
}

// The game's date moved to the first day from today whose number has the
// wanted parity (odd: countries are tested, even: provinces).
bool MoveEventBenchToParity(bool odd) {
    CGameState* game = GetGameState();
    const CEventWorld* world = GetEventWorld();
    if (!game || !world) return false;
    if ((world->GetDayNumber() % 2 != 0) == odd) return true;
    const std::string today = game->GetCurrentDate().ToString();
    const size_t dot = today.rfind('.');
    const int32_t day = std::stoi(today.substr(dot + 1));
    game->SetCurrentDate(CKT7Date(today.substr(0, dot + 1) + std::to_string(day + 1)));
    return (world->GetDayNumber() % 2 != 0) == odd;
}

void DailyPassOnFullWorld(benchmark::State& state) {
    const bool countryDay = state.range(0) != 0;
    CEconomySimulation simulation;
    if (!StartEventBenchWorld(state, simulation)) return;
    GetEventManager().UpdateCandidates();
    if (!MoveEventBenchToParity(countryDay)) {
        state.SkipWithError("the day's parity cannot be set");
        simulation.Stop();
        return;
    }
    int64_t fired = 0;
    GetEventManager().SetFireObserver([&fired](const CEvent&, const CEventScope&) { ++fired; });
    for (auto _ : state) GetEventManager().DailyPass();
    GetEventManager().SetFireObserver(nullptr);
    CountEventBenchCandidates(state);
    state.counters["fired per pass"] = static_cast<double>(fired) / static_cast<double>(state.iterations());
    state.SetLabel(countryDay ? "country day" : "province day");
    simulation.Stop();
}

}  // namespace

BENCHMARK(MonthlyCandidatesOnFullWorld)->Unit(benchmark::kMillisecond);
BENCHMARK(DailyPassOnFullWorld)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
