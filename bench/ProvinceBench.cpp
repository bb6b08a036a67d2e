// The live provinces of the full-size generated world with 250 countries,
// started from its generated history as a new game starts: one modifier
// rebuild of every province. Part of kt7worldbench; build Release to
// measure:
//   kt7worldbench --benchmark_filter=Provinces
// (loading the history and executing it to the start is measured by
// kt7historyperiodbench). The world is written once into a folder below the
// system's temporary folder and left there for later runs.
#include <benchmark/benchmark.h>

#include "WorldBenchStart.h"
#include "map/Map.h"
#include "map/Province.h"

namespace {

void ProvincesUpdateModifiers(benchmark::State& state) {
    std::string error;
    if (!StartWorldBenchGame(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    CMap* map = GetMap();
    int32_t owned = 0;
    for (int32_t id = 1; id < map->GetProvinceCount(); ++id) owned += map->GetMapProvince(id)->HasOwner();
    for (auto _ : state)
        for (int32_t id = 0; id < map->GetProvinceCount(); ++id) map->GetMapProvince(id)->UpdateModifiers();
    state.counters["provinces"] = map->GetProvinceCount();
    state.counters["owned"] = owned;
}

}  // namespace

BENCHMARK(ProvincesUpdateModifiers)->Unit(benchmark::kMillisecond)->Iterations(20);
