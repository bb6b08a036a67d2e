#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "kt7sim/Simulation.h"

int main(int argc, char** argv) {
    SSimulationOptions options;
    std::string dump;
    std::string error;
    if (!ParseSimulationArguments(argc, argv, options, dump, error)) {
        std::cerr << "kt7sim: " << error << "\n"
                  << "usage: kt7sim --world DIR --months N --seed S --dump FILE\n";
        return 2;
    }
    // The dump is opened before the run changes the working folder.
    std::ofstream file(dump, std::ios::binary);
    if (!file) {
        std::cerr << "kt7sim: cannot write " << dump << "\n";
        return 1;
    }
    if (!RunSimulation(options, file, error)) {
        std::cerr << "kt7sim: " << error << "\n";
        return 1;
    }
    return file.good() ? 0 : 1;
}
