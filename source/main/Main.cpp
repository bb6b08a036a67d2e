// Program entry: runs from the working folder (the game's data, its settings
// and its logs folder live there). "-mod NAME" selects a mod; "--frames N"
// ends the main loop after N frames; "--debug-log FILE" writes the debugger
// output to FILE ("-": stderr); "--headless" runs without window, display
// or sound device.
#include <clocale>
#include <iostream>

#include "main/HistoryWiring.h"
#include "main/StartUp.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    SProgramOptions options;
    std::string error;
    if (!ParseProgramArguments(argc, argv, options, error)) {
        std::cerr << "kt7game: " << error << "\n";
        return 2;
    }
    InstallHistoryLoads();
    return RunProgram(options, std::cout, std::cerr);
}
