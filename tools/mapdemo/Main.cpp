// mapdemo: the world map in a window, driven by a script (see MapDemo.h).
#include <clocale>
#include <iostream>

#include "mapdemo/MapDemo.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    SMapDemoOptions options;
    std::string error;
    if (!ParseMapDemoArguments(argc, argv, options, error)) {
        std::cerr << "mapdemo: " << error << "\n"
                  << "usage: mapdemo --world DIR --size WxH [--frame-time S] [--load SAVE] [--play TAG]\n"
                  << "               --script FILE --out DIR\n";
        return 2;
    }
    return RunMapDemo(options, std::cout, std::cerr);
}
