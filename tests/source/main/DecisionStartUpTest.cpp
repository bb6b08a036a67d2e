// The start-up loads the sample world's decisions: one setup line per file,
// right after the triggered modifiers, and nothing in them is reported.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "source/main/GameDataCopy.h"
#include "source/main/ProgramFixture.h"

namespace {

class DecisionStartUpTest : public CProgramFixture {};

TEST_F(DecisionStartUpTest, DecisionFilesAreLoadedAfterTheTriggeredModifiers) {
    CopyGameData(dir);
    ASSERT_EQ(Run(""), 0) << debug.str();
    std::vector<std::string> lines;
    std::istringstream in(dir.ReadFile("logs/setup.log"));
    for (std::string line; std::getline(in, line);) {
        // The log's lines end in a carriage return and a line feed, and getline takes off only the
        // latter; a return left on would fail the comparison below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Keeps three kinds of line in log order, cut after the "]: " that closes the channel and
        // source prefix. Other lines are dropped, so the list proves the order of these steps but
        // not that nothing else was logged between them.
        if (line.find("Triggered Modifiers Initialized") != std::string::npos ||
            line.find("Decisions loaded") != std::string::npos || line.find("Rebel Types Initialized") != std::string::npos)
            lines.push_back(line.substr(line.find("]: ") + 3));
    }
    // The whole list is compared, so a decision file added to the sample data must be added here
    // too. The lone quote after each .txt is part of the logged text.
    EXPECT_EQ(lines, (std::vector<std::string>{"Triggered Modifiers Initialized",
                                               "Decisions loaded decisions/country.txt' #3",
                                               "Decisions loaded decisions/countryactions.txt' #2",
                                               "Decisions loaded decisions/leaves.txt' #5",
                                               "Decisions loaded decisions/province.txt' #5",
                                               "Decisions loaded decisions/provinceactions.txt' #3",
                                               "Decisions loaded decisions/religion.txt' #1",
                                               "Rebel Types Initialized"}));
    EXPECT_EQ(dir.ReadFile("logs/error.log"), "");
}

}  // namespace
