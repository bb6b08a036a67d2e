#pragma once
// The world the fuzz targets that read game blocks start once per process:
// the sample data copied into a work folder with a generated tiny map, loaded
// and set up as kt7sim does. The process keeps its own working folder.
#include <memory>
#include <string>

class CEconomySimulation;

// Null, with the reason in `error`, when the world cannot be made or loaded.
std::unique_ptr<CEconomySimulation> StartTinyFuzzWorld(const std::string& dataFolder, const std::string& workFolder,
                                                       std::string& error);
