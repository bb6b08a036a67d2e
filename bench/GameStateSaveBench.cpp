// kt7savebench: a whole save of the running game (the game state's block)
// written to memory and loaded back, on the default world (the sample
// world's data with the default generated map) and on the full-size
// generated world with 250 countries, each after one simulated month.
// Reports milliseconds per save to memory, per save to a text file on disc
// (the autosave's path: the writer's own disc file, line ends turned into
// carriage return and line feed), per reset of the played game (what every new
// game and every load goes through first) and per load into the emptied game,
// and the save's size. Build
// Release to measure:
//   kt7savebench --benchmark_filter=GameState
// Each world is made afresh in a folder below the system's temporary folder
// and removed at the end. GameStateFullDiscSave writes the disc save alone,
// for a profile of the writing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "SimBenchWorld.h"
#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "kt7sim/Simulation.h"
#include "worldgen/WorldGen.h"

namespace fs = std::filesystem;

namespace {

bool MakeSaveBenchWorld(const std::string& preset, const fs::path& folder, std::string& error) {
    return MakeSimulationBenchWorld(KT7_SAVEBENCH_DATA, preset, folder, error);
}

void SaveBenchWrite(const CGameState& game, CBlob& output) {
    output = CBlob();
    CWriter writer(std::make_unique<CMemoryFile>(output, true, CFile::KIND_TEXT));
    writer.WriteTopLevel(game);
}

// The save as the game writes it to disc.
void SaveBenchWriteDisc(const CGameState& game, const fs::path& file) {
    CWriter writer(file.string(), false, false, 0);
    writer.WriteTopLevel(game);
    writer.GetFile().Flush();
}

void GameStateSaveAndLoad(benchmark::State& state, const std::string& preset, bool discOnly) {
    const fs::path folder = fs::temp_directory_path() / ("kt7savebench-" + preset);
    std::string error;
    CEconomySimulation simulation;
    SSimulationOptions options;
    options.world = folder.string();
    if (!MakeSaveBenchWorld(preset, folder, error) || !simulation.Start(options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    simulation.RunMonth();
    CGameState& game = *GetGameState();
    CBlob save;
    double saveMs = 0;
    double discMs = 0;
    const fs::path discSave = folder / "bench-save.eu";
    double resetMs = 0;
    double loadMs = 0;
    bool loaded = true;
    for (auto _ : state) {
        const auto discStart = std::chrono::steady_clock::now();
        SaveBenchWriteDisc(game, discSave);
        const auto start = std::chrono::steady_clock::now();
        discMs += std::chrono::duration<double, std::milli>(start - discStart).count();
        if (discOnly) continue;
        SaveBenchWrite(game, save);
        const auto written = std::chrono::steady_clock::now();
        game.Reset();
        game.ResetObjectCounters();
        const auto reset = std::chrono::steady_clock::now();
        CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(save, false, CFile::KIND_TEXT)),
                       "UNNAMED_SESSION");
        loaded = game.Load(reader) && loaded;
        const auto end = std::chrono::steady_clock::now();
        saveMs += std::chrono::duration<double, std::milli>(written - start).count();
        resetMs += std::chrono::duration<double, std::milli>(reset - written).count();
        loadMs += std::chrono::duration<double, std::milli>(end - reset).count();
    }
    if (!loaded) state.SkipWithError("a save did not load");
    const double runs = static_cast<double>(state.iterations());
    state.counters["save_ms"] = saveMs / runs;
    state.counters["disc_save_ms"] = discMs / runs;
    state.counters["reset_ms"] = resetMs / runs;
    state.counters["load_ms"] = loadMs / runs;
    state.counters["save_kB"] = static_cast<double>(save.GetSize()) / 1024.0;
    state.counters["provinces"] = simulation.GetProvinceCount();
    state.counters["countries"] = simulation.GetCountryCount();
    simulation.Stop();
    std::error_code code;
    fs::remove_all(folder, code);
}

void GameStateDefault(benchmark::State& state) { GameStateSaveAndLoad(state, "default", false); }
void GameStateFull(benchmark::State& state) { GameStateSaveAndLoad(state, "full", false); }
// The disc save alone, for a profile of the writing.
void GameStateFullDiscSave(benchmark::State& state) { GameStateSaveAndLoad(state, "full", true); }

BENCHMARK(GameStateDefault)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(GameStateFull)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(GameStateFullDiscSave)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
