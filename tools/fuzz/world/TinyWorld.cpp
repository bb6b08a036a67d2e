/*
 * Sets up a small generated world on disk, runs the simulation on it, and can then put its game
 * state into the loaded-from-save state. The data is copied first and the generated map written
 * over it, so the order of the two steps matters. Entering the loaded state needs a world that is
 * already started.
 */
#include "fuzz/world/TinyWorld.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/lib/Harness.h"
#include "game/GameState.h"
#include "kt7sim/Simulation.h"
#include "worldgen/WorldGen.h"
#include "worldgen/WorldHistory.h"

std::unique_ptr<CEconomySimulation> StartTinyFuzzWorld(const std::string& dataFolder, const std::string& workFolder,
                                                       std::string& error) {
    std::filesystem::create_directories(workFolder);
    if (!CopySimulationData(dataFolder, workFolder, error)) return nullptr;
    SWorldOptions options;
    if (!GetWorldPreset("tiny", options) || !WriteWorldWithHistory(options, workFolder, error)) return nullptr;
    SSimulationOptions simulation;
    simulation.world = workFolder;
    auto world = std::make_unique<CEconomySimulation>();
    // The start enters the world folder; the process keeps its own.
    const std::filesystem::path before = std::filesystem::current_path();
    const bool started = world->Start(simulation, error);
    std::filesystem::current_path(before);
    if (!started) return nullptr;
    return world;
}

CGameState* EnterLoadedFuzzGame(std::string& error) {
    CGameState* game = GetGameState();
    if (!game) {
        error = "the world runs no game state";
        return nullptr;
    }
    // The text has no opening brace: it holds only the body, with the game's own current date, and
    // the brace that ends it.
    const std::string save = "date=\"" + game->GetCurrentDate().ToString() + "\"\r\n}\r\n";
    ReadFuzzBytes(save.data(), save.size(), false, [game](CReader& reader) { game->Load(reader); });
    if (!game->IsLoadedFromSave()) {
        error = "the world does not load a save";
        return nullptr;
    }
    return game;
}

// Defined here because the header only forward-declares CEconomySimulation, which unique_ptr must
// see whole to delete.
STinyFileFuzzWorld::STinyFileFuzzWorld() = default;
STinyFileFuzzWorld::~STinyFileFuzzWorld() = default;

bool STinyFileFuzzWorld::Start(const std::string& dataFolder, const std::string& workFolder, const char* file,
                               std::string& error) {
    Stop();
    world = StartTinyFuzzWorld(dataFolder, workFolder, error);
    if (!world) return false;
    // A relative dataFolder still resolves here, since the start has put the working folder back.
    std::ifstream input(dataFolder + "/" + file, std::ios::binary);
    sample.assign(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
    return true;
}

void STinyFileFuzzWorld::Stop() {
    world.reset();
    sample.clear();
}
