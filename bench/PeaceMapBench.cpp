// kt7peacemapbench: the peace view's map refresh (every province coloured
// for the terms, the demandable provinces gathered and framed) for the
// country with the most provinces of the full-size generated world at war
// with its largest neighbour, every province of which it holds, as kt7sim
// sets the world up; the windows made from the checkout's
// interface/diplomacy.gui over no graphics, so no map widget draws:
// milliseconds per refresh. Build Release to measure:
//   kt7peacemapbench --benchmark_filter=PeaceMap
// The world is a copy of the checkout's data/ in a folder below the system's
// temporary folder, made on first use and left there with its map caches.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "SimBenchWorld.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "diplomacyview/PeaceView.h"
#include "game/GameState.h"
#include "gui/Gui.h"
#include "ingame/KT7Idler.h"
#include "kt7sim/Simulation.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/War.h"

namespace fs = std::filesystem;

namespace {

void PeaceMapRefresh(benchmark::State& state) {
    CEconomySimulation simulation;
    const fs::path folder = fs::temp_directory_path() / "kt7peacemapbench-full";
    std::string error;
    if (!fs::exists(folder / "map" / "default.map") &&
        !MakeSimulationBenchWorld(KT7_PEACEMAPBENCH_DATA, "full", folder, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    SSimulationOptions options;
    options.world = folder.string();
    options.months = 1;
    if (!simulation.Start(options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    CKT7Idler screen;
    CGui gui;
    screen.SetGui(&gui);
    if (!gui.ReadFile(std::string(KT7_PEACEMAPBENCH_DATA) + "/interface/diplomacy.gui")) {
        state.SkipWithError("interface/diplomacy.gui could not be read");
        return;
    }
    gui.ResolveTypes();
    // The two largest countries at war, the first holding all of the second.
    const CCountryDatabase& table = *GetCountryDatabase();
    CCountry* largest = nullptr;
    CCountry* second = nullptr;
    for (int32_t i = 1; i < table.GetCount(); ++i) {
        CCountry* country = table.GetCountryByIndex(i);
        if (!country || country->GetTag().IsSpecial()) continue;
        if (!largest || country->GetProvinces().size() > largest->GetProvinces().size()) {
            second = largest;
            largest = country;
        } else if (!second || country->GetProvinces().size() > second->GetProvinces().size()) {
            second = country;
        }
    }
    if (!largest || !second) {
        state.SkipWithError("the world has fewer than two countries");
        return;
    }
    GetGameState()->SetCountryController(largest->GetTag(), CONTROLLER_LOCAL_HUMAN);
    CWar* war = AddGameWar(std::make_unique<CWar>());
    war->AddAttacker(largest->GetTag());
    war->AddDefender(second->GetTag());
    for (int32_t id : second->GetProvinces())
        if (CProvince* province = GetMap()->GetMapProvince(id))
            province->SetController(largest->GetTag(), GetGameState()->GetCurrentDate(), false);

    CPeaceView view(screen);
    view.SetOpponent(second->GetTag());
    view.Open();
    view.OnDemandPeace();
    double millis = 0;
    int64_t refreshes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        view.RefreshMap();
        millis += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++refreshes;
    }
    state.counters["ms_per_refresh"] = millis / static_cast<double>(refreshes);
    state.counters["provinces"] = static_cast<double>(view.GetProvinceColours().size());
    state.counters["demandable"] = static_cast<double>(view.GetRows().size());
    view.Close();
    screen.SetGui(nullptr);
    simulation.Stop();
}

}  // namespace

BENCHMARK(PeaceMapRefresh)->Name("PeaceMap/Refresh")->Unit(benchmark::kMillisecond)->Iterations(50);

BENCHMARK_MAIN();
