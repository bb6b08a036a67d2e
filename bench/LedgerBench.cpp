// kt7ledgerbench: the statistics ledger's pages (the country comparison,
// current wars, advisors, trade desk, country overview, building and
// decision pages) for the country with the most provinces of the full-size
// generated world (the sample world's data with the full map, 250
// countries), as kt7sim
// sets it up, the window made from the checkout's interface/ledger.gui over
// no graphics: milliseconds per build of the page, and per rebuild of the
// shown rows after a scroll. Build Release to measure:
//   kt7ledgerbench --benchmark_filter=Ledger
// The world is a copy of the checkout's data/ in a folder below the system's
// temporary folder, made on first use and left there with its map caches.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "SimBenchWorld.h"
#include "country/Country.h"
#include "game/GameState.h"
#include "gui/Gui.h"
#include "gui/Scrollbar.h"
#include "gui/TableLedgerData.h"
#include "ingame/KT7Idler.h"
#include "kt7sim/Simulation.h"
#include "ledger/GraphicalTableLedger.h"
#include "ledger/LedgerScreen.h"
#include "ledger/StatisticsLedger.h"
#include "system/Input.h"

namespace {

class CBenchLedgerScreen : public CKT7Idler, public ILedgerScreen {
public:
    void RequestCloseLedger(int32_t) override {}
};

struct SLedgerBenchWorld {
    CEconomySimulation simulation;
    CBenchLedgerScreen screen;
    CGui gui;
};

bool StartLedgerWorld(benchmark::State& state, SLedgerBenchWorld& world) {
    std::string error;
    if (!StartFullWorldForLargestCountry(KT7_LEDGERBENCH_DATA, "kt7ledgerbench-full", world.simulation, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    // The ledger's window and its shields' type.
    for (const char* file : {"/interface/ledger.gui", "/interface/ingame.gui"})
        if (!world.gui.ReadFile(std::string(KT7_LEDGERBENCH_DATA) + file)) {
            state.SkipWithError("the ledger's interface files could not be read");
            return false;
        }
    world.gui.ResolveTypes();
    world.screen.SetGui(&world.gui);
    return true;
}

// The GUI's deletion of what the last build marked.
void Collect(CGui& gui) {
    CNullMouse mouse;
    CNullKeyboard keyboard;
    CInputEventList events;
    gui.Update(mouse, keyboard, events);
}

// Milliseconds per build of the page (the GUI's deletion of the last build
// not counted) and its rows.
void LedgerPageBuild(benchmark::State& state, int32_t page) {
    SLedgerBenchWorld world;
    if (!StartLedgerWorld(state, world)) return;
    CStatisticsLedger ledger(world.screen, world.screen, page);
    double millis = 0;
    int64_t builds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ledger.BuildLedgerPage(page);
        millis += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++builds;
        state.PauseTiming();
        Collect(world.gui);
        state.ResumeTiming();
    }
    state.counters["ms_per_build"] = millis / static_cast<double>(builds);
    state.counters["rows"] = ledger.GetTableModel() ? static_cast<double>(ledger.GetTableModel()->GetRowCount()) : 0.0;
    world.simulation.Stop();
}

void LedgerCountryComparisonBuild(benchmark::State& state) { LedgerPageBuild(state, 0); }
// Every ordered pair of countries' status read for its war.
void LedgerCurrentWarsBuild(benchmark::State& state) { LedgerPageBuild(state, 29); }
// Every pool and every court.
void LedgerAdvisorsBuild(benchmark::State& state) { LedgerPageBuild(state, 2); }
// The trade desk (every centre with the player's chances) and the country
// overview (every owned province).
void LedgerTradeDeskBuild(benchmark::State& state) { LedgerPageBuild(state, 23); }
void LedgerCountryOverviewBuild(benchmark::State& state) { LedgerPageBuild(state, 8); }

void LedgerScrollRebuild(benchmark::State& state) {
    SLedgerBenchWorld world;
    if (!StartLedgerWorld(state, world)) return;
    CStatisticsLedger ledger(world.screen, world.screen, 0);
    CGraphicalTableLedger* table = ledger.GetTableWidget();
    CScrollbar* bar = table ? table->GetScrollbar() : nullptr;
    if (!bar) {
        state.SkipWithError("page 0 made no table");
        return;
    }
    CNullMouse mouse;
    double millis = 0;
    int64_t rebuilds = 0;
    int32_t row = 0;
    const int32_t last = bar->GetRange().maximum / 1000;
    for (auto _ : state) {
        row = row >= last ? 0 : row + 1;
        const auto start = std::chrono::steady_clock::now();
        bar->SetValue(static_cast<float>(row), true);
        table->Update(mouse);
        millis += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++rebuilds;
        state.PauseTiming();
        Collect(world.gui);
        state.ResumeTiming();
    }
    state.counters["ms_per_rebuild"] = millis / static_cast<double>(rebuilds);
    state.counters["shown_rows"] = static_cast<double>(table->GetRowAreas().size());
    world.simulation.Stop();
}

// The building and decision pages (10, 11, 12), by the benchmark's argument.
void LedgerPagesBuild(benchmark::State& state) { LedgerPageBuild(state, static_cast<int32_t>(state.range(0))); }

}  // namespace

BENCHMARK(LedgerCountryComparisonBuild)->Name("Ledger/CountryComparisonBuild")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(LedgerCurrentWarsBuild)->Name("Ledger/CurrentWarsBuild")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(LedgerAdvisorsBuild)->Name("Ledger/AdvisorsBuild")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(LedgerTradeDeskBuild)->Name("Ledger/TradeDeskBuild")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(LedgerCountryOverviewBuild)->Name("Ledger/CountryOverviewBuild")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(LedgerScrollRebuild)->Name("Ledger/ScrollRebuild")->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(LedgerPagesBuild)->Name("Ledger/PageBuild")->Arg(10)->Arg(11)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
