// The start-up's setup log against its golden excerpt: the technology lines
// and the "... Initialized" lines of the database loads, in their order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "source/main/GameDataCopy.h"
#include "source/main/ProgramFixture.h"

namespace {

// The lines of setup.log (CR LF removed) that the technology loader wrote or
// that end a database load, up to and including the second technology phase.
std::string TechnologyExcerpt(const std::string& bytes) {
    std::string excerpt;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const bool ends = line.size() > 12 && line.compare(line.size() - 12, 12, " Initialized") == 0;
        if (line.rfind("Setup[technology:", 0) != 0 && !ends) continue;
        excerpt += line + "\n";
        if (line.find("TechnologyDatabase Phase #2 Initialized") != std::string::npos) break;
    }
    return excerpt;
}

class SetupLogTest : public CProgramFixture {};

TEST_F(SetupLogTest, TheTechnologyLinesComeInTheirPlacesOfTheLoadOrder) {
    CopyGameData(dir);
    ASSERT_EQ(Run(""), 0) << debug.str();
    std::ifstream golden(std::filesystem::path(KT7_SOURCE_DIR) / "tests/source/main/golden/setup-technology.log",
                         std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(golden)), {});
    EXPECT_EQ(TechnologyExcerpt(dir.ReadFile("logs/setup.log")), expected);
    EXPECT_EQ(dir.ReadFile("logs/error.log"), "");
}

}  // namespace
