// kt7sim's start of a new game over the tiny generated world with the sample
// world's rules and countries: from seed 1 and no month, the set-up dump and
// the set-up's log lines match the committed golden byte for byte. (The
// set-up's save read and written again, two processes setting up the
// default world and two loading its save are compared by the kt7sim
// CTests, each run a process of its own.)
//
// Checked by hand in the golden (the defines start on 1411.4.1, the seeded
// history dates the owners 100 years earlier):
// - VEL and OST are at war since 1409.4.1: 24 months of 0.050 war
//   exhaustion, 1.2, and stability 1 - 1 = 0, raised to 1 by the month run
//   at the start; both traditions 0.2.
// - DRV and TAM ended a war on 1408.4.1: 3.0 - 36 x 0.050 = 1.2 war
//   exhaustion at peace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kt7sim/Simulation.h"
#include "source/main/GameDataCopy.h"
#include "source/map/TinyWorldMap.h"
#include "support/TempDir.h"
#include "worldgen/WorldGen.h"
#include "worldgen/WorldHistory.h"

namespace {

std::string ReadSetUpBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The sample world's data with the tiny generated world as its map, and its
// history (seed 1).
void MakeSetUpTinyWorld(const TempDir& dir) {
    CopyGameData(dir);
    WriteTinyWorldMap(dir.Path());
    SWorldFiles history;
    SWorldHistorySummary summary;
    std::string error;
    EXPECT_TRUE(GenerateWorldHistory(dir.Path().string(), 1, history, summary, error)) << error;
    EXPECT_GE(WriteWorldHistory(history, dir.Path().string(), error), 0) << error;
}

// The lines the countries' start writes (on the Error channel, which the
// program's debug log takes: "Error[file:line]: text").
bool IsSetUpLogLine(const std::string& text) {
    for (const char* part : {" has unknown decision '", " has duplicate historical idea '",
                             " had no default sub-unit defined for '", " can not find an infantry sub-unit"})
        if (text.find(part) != std::string::npos) return true;
    return false;
}

TEST(Kt7simSetUpTest, TinyWorldSetUpMatchesTheGoldenDump) {
    TempDir dir;
    MakeSetUpTinyWorld(dir);
    const std::filesystem::path before = std::filesystem::current_path();
    SSimulationOptions options;
    options.world = dir.Path().string();
    options.months = 0;
    options.seed = 1;
    std::ostringstream dump;
    options.debugLog = (dir.Path() / "debug.log").string();
    options.measureCpuSpeed = [] { return 1000; };
    std::string error;
    const bool ran = RunSimulation(options, dump, error);
    std::filesystem::current_path(before);
    ASSERT_TRUE(ran) << error;
    std::string log;
    std::ifstream debug(options.debugLog, std::ios::binary);
    for (std::string line; std::getline(debug, line);) {
        const size_t open = line.find('[');
        const size_t colon = line.find(':', open);
        const size_t text = line.find("]: ", colon);
        if (line.rfind("Error[", 0) != 0 || colon == std::string::npos || text == std::string::npos) continue;
        if (IsSetUpLogLine(line))
            log += "log " + line.substr(open + 1, colon - open - 1) + " " + line.substr(text + 3) + "\n";
    }

    const std::string text = dump.str() + log;
    const std::filesystem::path golden = std::filesystem::path(KT7_SOURCE_DIR) / "tests/tools/kt7sim/tiny-setup.dump";
    if (std::getenv("KT7SIM_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << text;
    EXPECT_EQ(text, ReadSetUpBytes(golden));
}

}  // namespace
