// Start-up of the generated worlds with and without map caches (a warm start
// reads map.bin back), and the naval distance computation alone, each with
// one worker thread and with one per processor the process may use
// ("threads:0"). Build Release to measure:
//   kt7mapbench --benchmark_filter=Default             (the game's default world)
//   kt7mapbench --benchmark_filter=Full                (the full-size world)
//   taskset -c 0 kt7mapbench --benchmark_filter=threads:1
//   taskset -c 2-7 kt7mapbench --benchmark_filter=threads:0
//   kt7mapbench --benchmark_filter=PathQueries          (routes on the full-size world:
//                                                        across the map, and at march range)
// Each world is generated once into a folder below the system's temporary
// folder (TMPDIR) and left there for later runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "map/Map.h"
#include "map/MapCache.h"
#include "map/MapWorkers.h"
#include "map/WorldBuilder.h"
#include "map/ProvinceTemplate.h"
#include "military/PathFind.h"
#include "military/Unit.h"
#include "rules/CountryTag.h"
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

// Route queries over fixed pairs of the full-size world: land pairs for the
// unit, colonist and land searches, pairs of the naval table for the sea
// search. The world has no owners, so every province is open to everyone.
//
// Two sets of land pairs. Across the map: both ends drawn from all the land,
// so a route mostly crosses half the world, the hardest case. At march range:
// the goal a few borders from the start, the kind of route the game itself
// asks for (an order to a neighbour or a province close by; a played
// full-size game's routes pop two provinces on average).
enum EPathQuery { PATH_PLAIN, PATH_SAFE, PATH_LAND, PATH_COLONIST, PATH_SEA };
enum EPathPairs { PAIRS_ACROSS, PAIRS_MARCH };

// The land province `borders` land borders from the start along a fixed
// walk: each time the first land neighbour not yet on the walk; the walk
// ends early where there is none.
int32_t MarchGoal(const CMap& map, int32_t start, int32_t borders) {
    std::vector<int32_t> walk{start};
    for (int32_t k = 0; k < borders; ++k) {
        const CProvinceTemplate* at = map.GetProvinceTemplate(walk.back());
        int32_t next = 0;
        for (int32_t i = 0; at && i < at->GetNumNeighbors() && next == 0; ++i) {
            const int32_t id = at->GetNeighborEntry(i).id;
            const CProvinceTemplate* t = map.GetProvinceTemplate(id);
            if (t && t->IsLand() && std::find(walk.begin(), walk.end(), id) == walk.end()) next = id;
        }
        if (next == 0) break;
        walk.push_back(next);
    }
    return walk.back();
}

void PathQueries(benchmark::State& state, EPathQuery query, EPathPairs set) {
    SetMapWorkerCount(0);
    const std::string& folder = WorldFolder("full");
    if (folder.empty() || !StartWorld(folder)) {
        state.SkipWithError("world generation failed");
        return;
    }
    const CMap& map = *GetMap();
    std::vector<int32_t> land, naval;
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        const CProvinceTemplate* t = map.GetProvinceTemplate(id);
        if (!t || t->GetNumNeighbors() == 0) continue;
        if (t->IsLand()) land.push_back(id);
        if (t->GetNavalIndex() >= 0) naval.push_back(id);
    }
    const std::vector<int32_t>& ids = query == PATH_SEA ? naval : land;
    if (ids.size() < 2) {
        state.SkipWithError("no provinces");
        return;
    }
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (size_t i = 0; i < 512; ++i) {
        const int32_t start = ids[(i * 7919) % ids.size()];
        if (set == PAIRS_MARCH)
            pairs.emplace_back(start, MarchGoal(map, start, 1 + static_cast<int32_t>(i % 4)));
        else
            pairs.emplace_back(start, ids[(i * 104729 + 13) % ids.size()]);
    }
    CArmy army;
    CSeaPathSearch sea(map);
    const CPathFind plain;
    const CSafePathFind safe;
    const CCountryTag tag;
    int64_t queries = 0, found = 0, steps = 0;
    std::vector<int32_t> path;
    for (auto _ : state) {
        for (const auto& [from, to] : pairs) {
            path.clear();
            bool ok = false;
            switch (query) {
                case PATH_PLAIN: ok = plain.FindPath(army, from, to, path); break;
                case PATH_SAFE: ok = safe.FindPath(army, from, to, path); break;
                case PATH_LAND: ok = CPathFind::FindLandPath(tag, from, to, path); break;
                case PATH_COLONIST: ok = CPathFind::FindColonistPath(tag, from, to, path); break;
                case PATH_SEA: ok = sea.Find(from, to, path); break;
            }
            found += ok;
            steps += ok ? static_cast<int64_t>(path.size()) : 0;
            ++queries;
        }
    }
    state.counters["queries/s"] = benchmark::Counter(static_cast<double>(queries), benchmark::Counter::kIsRate);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(queries ? queries : 1);
    state.counters["borders"] = static_cast<double>(steps) / static_cast<double>(found ? found : 1);
    state.counters["provinces"] = static_cast<double>(ids.size());
    DestroyHeadlessWorld();
    DestroyMap();
}

}  // namespace

BENCHMARK_CAPTURE(PathQueries, Plain, PATH_PLAIN, PAIRS_ACROSS)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PathQueries, Safe, PATH_SAFE, PAIRS_ACROSS)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PathQueries, Land, PATH_LAND, PAIRS_ACROSS)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PathQueries, Colonist, PATH_COLONIST, PAIRS_ACROSS)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PathQueries, Sea, PATH_SEA, PAIRS_ACROSS)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PathQueries, PlainMarch, PATH_PLAIN, PAIRS_MARCH)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PathQueries, SafeMarch, PATH_SAFE, PAIRS_MARCH)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PathQueries, LandMarch, PATH_LAND, PAIRS_MARCH)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PathQueries, ColonistMarch, PATH_COLONIST, PAIRS_MARCH)->Unit(benchmark::kMicrosecond);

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
