// kt7topbarbench: the top bar's update and one evaluation of the alert row
// for the country with the most provinces of the full-size generated world
// (the sample world's data with the full map), as kt7sim sets it up, its
// windows made from the checkout's interface/topbar.gui over no graphics:
// milliseconds per update and per evaluation. Build Release to measure:
//   kt7topbarbench --benchmark_filter=TopBar
// The world is a copy of the checkout's data/ in a folder below the system's
// temporary folder, made on first use and left there with its map caches.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "SimBenchWorld.h"
#include "country/Country.h"
#include "game/GameState.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "ingame/AlertManager.h"
#include "ingame/KT7Idler.h"
#include "ingame/TopBar.h"
#include "kt7sim/Simulation.h"

namespace {

struct STopBarBenchWorld {
    CEconomySimulation simulation;
    double now = 0.0;
    CKT7Idler screen{nullptr, [this] { return now; }};
    CGui gui;
};

bool StartTopBarWorld(benchmark::State& state, STopBarBenchWorld& world) {
    std::string error;
    const CCountry* largest =
        StartFullWorldForLargestCountry(KT7_TOPBARBENCH_DATA, "kt7topbarbench-full", world.simulation, error);
    if (!largest) {
        state.SkipWithError(error.c_str());
        return false;
    }
    if (!world.gui.ReadFile(std::string(KT7_TOPBARBENCH_DATA) + "/interface/topbar.gui")) {
        state.SkipWithError("interface/topbar.gui could not be read");
        return false;
    }
    world.gui.ResolveTypes();
    state.counters["provinces"] = static_cast<double>(largest->GetProvinces().size());
    return true;
}

void TopBarUpdate(benchmark::State& state) {
    STopBarBenchWorld world;
    if (!StartTopBarWorld(state, world)) return;
    CFixedWindow* bar = world.gui.CreateWindow("topbar", nullptr);
    CTopBar topBar(world.screen);
    double millis = 0;
    int64_t updates = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        topBar.Update(*bar, false);
        millis += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++updates;
    }
    state.counters["ms_per_update"] = millis / static_cast<double>(updates);
    world.simulation.Stop();
}

void TopBarAlertEvaluation(benchmark::State& state) {
    STopBarBenchWorld world;
    if (!StartTopBarWorld(state, world)) return;
    CAlertManager alerts(world.screen, world.gui);
    double millis = 0;
    int64_t evaluations = 0;
    for (auto _ : state) {
        world.now += CAlertManager::kUpdateSeconds;
        const auto start = std::chrono::steady_clock::now();
        alerts.Update();
        millis += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++evaluations;
    }
    int32_t shown = 0;
    for (int32_t i = 0; i < CAlertManager::kAlertCount; ++i) shown += alerts.IsShown(i) ? 1 : 0;
    state.counters["ms_per_evaluation"] = millis / static_cast<double>(evaluations);
    state.counters["alerts_shown"] = shown;
    world.simulation.Stop();
}

}  // namespace

BENCHMARK(TopBarUpdate)->Name("TopBar/Update")->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(TopBarAlertEvaluation)->Name("TopBar/AlertEvaluation")->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
