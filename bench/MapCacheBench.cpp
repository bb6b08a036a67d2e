// Start-up of the generated worlds with and without map caches (a warm start
// reads map.bin back), and the naval distance computation alone, each with
// one worker thread and with one per processor the process may use
// ("threads:0"). Build Release to measure:
//   kt7mapbench --benchmark_filter=Default             (the game's default world)
//   kt7mapbench --benchmark_filter=Full                (the full-size world)
//   taskset -c 0 kt7mapbench --benchmark_filter=threads:1
//   taskset -c 2-7 kt7mapbench --benchmark_filter=threads:0
// Each world is generated once into a folder below the system's temporary
// folder (TMPDIR) and left there for later runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

#include "map/Map.h"
#include "map/MapCache.h"
#include "map/MapWorkers.h"
#include "map/WorldBuilder.h"
#include "worldgen/WorldGen.h"

namespace fs = std::filesystem;

namespace {

// The map folder of a preset's world, generated on first use.
const std::string& WorldFolder(const std::string& preset) {
    static std::map<std::string, std::string> folders;
    auto found = folders.find(preset);
    if (found != folders.end()) return found->second;
    const fs::path root = fs::temp_directory_path() / ("kt7mapbench-" + preset);
    SWorldOptions options;
    SWorldFiles world;
    std::string error;
    if (!GetWorldPreset(preset, options) || !GenerateWorld(options, world, error) ||
        WriteWorldFiles(world, root.string(), error) < 0) {
        folders[preset] = {};
    } else {
        folders[preset] = (root / "map").string();
    }
    return folders[preset];
}

// One start: the map build, then the headless world.
bool StartWorld(const std::string& folder) {
    DestroyHeadlessWorld();
    DestroyMap();
    CMap* map = CreateMapFromFolder(folder);
    if (!map->IsBuilt()) return false;
    BuildHeadlessWorld(*map);
    return true;
}

// The worker count of the benchmark's argument (0: the processors).
void UseWorkers(benchmark::State& state) {
    SetMapWorkerCount(static_cast<int32_t>(state.range(0)));
    state.counters["workers"] = GetMapWorkerCount();
}

void ColdStart(benchmark::State& state, const std::string& preset) {
    UseWorkers(state);
    const std::string& folder = WorldFolder(preset);
    if (folder.empty()) {
        state.SkipWithError("world generation failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(fs::path(folder) / "cache");
        state.ResumeTiming();
        if (!StartWorld(folder)) state.SkipWithError("map not built");
    }
    state.counters["naval"] = GetMap() ? GetMap()->GetNavalCount() : 0;
    DestroyHeadlessWorld();
    DestroyMap();
}

void WarmStart(benchmark::State& state, const std::string& preset) {
    UseWorkers(state);
    const std::string& folder = WorldFolder(preset);
    if (folder.empty() || !StartWorld(folder)) {
        state.SkipWithError("world generation failed");
        return;
    }
    for (auto _ : state) {
        if (!StartWorld(folder)) state.SkipWithError("map not built");
        if (GetMap()->AreCachesStale()) state.SkipWithError("caches stale on a warm start");
        // A warm start takes the terrain tables from map.bin.
        if (!GetMapCache() || !GetMapCache()->WasRead()) state.SkipWithError("map.bin built on a warm start");
    }
    DestroyHeadlessWorld();
    DestroyMap();
}

void NavalDistances(benchmark::State& state, const std::string& preset) {
    UseWorkers(state);
    const std::string& folder = WorldFolder(preset);
    if (folder.empty() || !StartWorld(folder)) {
        state.SkipWithError("world generation failed");
        return;
    }
    CMap* map = GetMap();
    for (auto _ : state) map->ComputeNavalDistances();
    state.counters["naval"] = map->GetNavalCount();
    DestroyHeadlessWorld();
    DestroyMap();
}

}  // namespace

#define KT7_MAP_BENCH(function, name, preset, iterations)                                        \
    BENCHMARK_CAPTURE(function, name, std::string(preset))                                        \
        ->ArgName("threads")                                                                      \
        ->Arg(1)                                                                                  \
        ->Arg(0)                                                                                  \
        ->Unit(benchmark::kMillisecond)                                                           \
        ->Iterations(iterations)

KT7_MAP_BENCH(ColdStart, Default, "default", 2);
KT7_MAP_BENCH(WarmStart, Default, "default", 3);
KT7_MAP_BENCH(NavalDistances, Default, "default", 3);
KT7_MAP_BENCH(ColdStart, Full, "full", 1);
KT7_MAP_BENCH(WarmStart, Full, "full", 2);
KT7_MAP_BENCH(NavalDistances, Full, "full", 1);

BENCHMARK_MAIN();
