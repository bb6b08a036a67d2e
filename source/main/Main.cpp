// Program entry: runs from the working folder (the game's data and its logs
// folder live there).
#include <clocale>
#include <iostream>

#include "main/StartUp.h"

int main() {
    std::setlocale(LC_ALL, "C");
    return RunProgram(std::cout, std::cerr);
}
