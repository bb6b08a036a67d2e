// kt7data: checks, formats and converts data files of the data-file language.
#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "data/Token.h"
#include "kt7data/Commands.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int code = RunKt7Data(args, std::cout, std::cerr);
    std::cout.flush();
    ClearTokenDictionary();
    return code;
}
