// Program entry: runs from the working folder (the game's data, its settings
// and its logs folder live there). "-mod NAME" selects a mod.
#include <clocale>
#include <iostream>

#include "main/StartUp.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    SProgramOptions options;
    options.commandLine = JoinCommandLine(argc, argv);
    return RunProgram(options, std::cout, std::cerr);
}
