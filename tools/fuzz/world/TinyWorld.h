#pragma once
// The world the fuzz targets that read game blocks start once per process:
// the sample data copied into a work folder with a generated tiny map, loaded
// and set up as kt7sim does. The process keeps its own working folder.
#include <memory>
#include <string>

class CEconomySimulation;
class CGameState;

// Null, with the reason in `error`, when the world cannot be made or loaded.
std::unique_ptr<CEconomySimulation> StartTinyFuzzWorld(const std::string& dataFolder, const std::string& workFolder,
                                                       std::string& error);

// The started world's game state entered as a game loaded from a save, for
// targets whose blocks come only with saves; null, with the reason in
// `error`, when there is no game state or it does not load.
CGameState* EnterLoadedFuzzGame(std::string& error);

// The tiny world of a target that reads one of the sample world's rules
// files into a database of its own, with that file as the sample world has
// it (the target's first seed). One per target, kept for the process.
struct STinyFileFuzzWorld {
    std::unique_ptr<CEconomySimulation> world;
    std::string sample;

    STinyFileFuzzWorld();
    ~STinyFileFuzzWorld();
    // Starts the world anew and reads `file` (relative to dataFolder).
    bool Start(const std::string& dataFolder, const std::string& workFolder, const char* file, std::string& error);
    void Stop();
};
