// kt7data: checks, formats and converts data files of the data-file language.
#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "data/Token.h"
#include "guicheck/GuiCheck.h"
#include "kt7data/Commands.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The interface lint needs the game's libraries, which only the program links.
    const int code = !args.empty() && args[0] == "guicheck"
                         ? RunGuiCheck(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr)
                         : RunKt7Data(args, std::cout, std::cerr);
    std::cout.flush();
    ClearTokenDictionary();
    return code;
}
