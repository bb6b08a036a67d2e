// kt7sim: the game program, always headless, with the simulation's
// additions (see Simulation.h): the same start-up, logs and game as kt7game.
#include <clocale>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "kt7sim/Simulation.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    SSimulationOptions options;
    std::string dump;
    std::string error;
    if (!ParseSimulationArguments(argc, argv, options, dump, error)) {
        std::cerr << "kt7sim: " << error << "\n"
                  << "usage: kt7sim --world DIR [--load FILE] --months N [--seed S] [--dump FILE] [--save FILE]\n"
                  << "              [--resave FILE: with --load, the save written again as read, its player kept]\n"
                  << "              [--events FILE] [--play TAG] [--answer accept|decline|wait]\n"
                  << "              [--script FILE --out FILE]\n"
                  << "              [--start DATE] [--via DATE] [--debug-log FILE] [--random-log]\n"
                  << "              [--days N: the run ends N days after the start, not after --months]\n"
                  << "              [--orders FILE: commands in text form under the date to post them]\n"
                  << "              [--hash-log FILE: date, state CRC-32, seed and draws after every daily tick]\n"
                  << "              [--notice-log FILE: each settled day's date and whether the autosave notice shows]\n"
                  << "              [--ai-dump FILE: each opponent's agents, holdings and requests monthly]\n"
                  << "              [--ai-slice SECONDS|one|unlimited: the opponents' turns a frame runs]\n"
                  << "              [--host PORT (0: a free one) --players N | --join ADDRESS:PORT]\n"
                  << "              [--transfer-port PORT: the host's --load goes to its joiners over this TCP port]\n"
                  << "              [--before SEED:MONTHS: a plain game played first in the same run, repeatable]\n"
                  << "              [--chronicle FILE: with --play, the country's end-of-game chronicle at the end]\n"
                  << "              [--plain: the game's own course alone, without the centres of trade, merchants\n"
                  << "               and constructions the simulation adds: the state kt7game --headless holds]\n"
                  << "kt7sim is kt7game --headless over the world folder DIR (its working folder, where\n"
                  << "the logs go; --debug-log takes the lines of the channels without a log file, Error\n"
                  << "lines among them, as kt7game's does).\n"
                  << "A save holds the game only: --load needs the --world it was played on, and the\n"
                  << "loaded run's random stream starts afresh from --seed (default 1), not where the\n"
                  << "saved run's stood.\n";
        return 2;
    }
    // The dump is opened before the run changes the working folder; without
    // one the month lines go nowhere.
    std::ofstream file;
    if (!dump.empty()) {
        file.open(dump, std::ios::binary);
        if (!file) {
            std::cerr << "kt7sim: cannot write " << dump << "\n";
            return 1;
        }
    }
    // Without a dump the month lines are not even made: a stream without a
    // buffer is failed from the start, and the run skips what only it reads.
    // (A string stream kept every month of a century in memory.)
    std::ostream discarded(nullptr);
    std::ostream& out = dump.empty() ? discarded : file;
    if (!RunSimulation(options, out, error, &std::cout, &std::cerr)) {
        std::cerr << "kt7sim: " << error << "\n";
        return 1;
    }
    return dump.empty() || out.good() ? 0 : 1;
}
