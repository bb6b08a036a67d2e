// Start-up of the generated worlds with and without map caches, and the
// naval distance computation alone. Build Release to measure:
//   kt7mapbench --benchmark_filter=Default   (the game's default world)
//   kt7mapbench --benchmark_filter=Full      (the full-size world)
// Each world is generated once into a folder below the system's temporary
// folder and left there for later runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

#include "map/Map.h"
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

void ColdStart(benchmark::State& state, const std::string& preset) {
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
    const std::string& folder = WorldFolder(preset);
    if (folder.empty() || !StartWorld(folder)) {
        state.SkipWithError("world generation failed");
        return;
    }
    for (auto _ : state) {
        if (!StartWorld(folder)) state.SkipWithError("map not built");
        if (GetMap()->AreCachesStale()) state.SkipWithError("caches stale on a warm start");
    }
    DestroyHeadlessWorld();
    DestroyMap();
}

void NavalDistances(benchmark::State& state, const std::string& preset) {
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

BENCHMARK_CAPTURE(ColdStart, Default, std::string("default"))->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(WarmStart, Default, std::string("default"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(NavalDistances, Default, std::string("default"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(ColdStart, Full, std::string("full"))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(WarmStart, Full, std::string("full"))->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(NavalDistances, Full, std::string("full"))->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
