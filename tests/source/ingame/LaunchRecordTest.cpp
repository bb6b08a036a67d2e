// The launch record: what an empty one holds, and that copies share
// nothing with their source.
#include <gtest/gtest.h>

#include <memory>

#include "ingame/LaunchRecord.h"

namespace {

// The defaults are not uniformly blank: the session and game names are placeholder words and the
// basic type is 2, so an unset configuration cannot be recognised by empty or zero fields alone.
TEST(LaunchRecordTest, EmptyRecordHoldsTheDefaults) {
    const SLaunchRecord record;
    EXPECT_EQ(record.playerName, "");
    EXPECT_FALSE(record.IsHost());
    const CSessionConfiguration& config = record.configuration;
    EXPECT_EQ(config.GetSessionName(), "INVALID");
    EXPECT_EQ(config.GetGameName(), "NO_GAME");
    EXPECT_EQ(config.GetStringAddress(), "");
    EXPECT_EQ(config.GetAddress(), 0u);
    EXPECT_EQ(config.GetType(), 0);
    EXPECT_EQ(config.GetStatus(), 0);
    EXPECT_EQ(config.GetPort(), 0);
    EXPECT_EQ(config.GetBasicType(), 2);
    EXPECT_EQ(config.GetVersion().GetName(), "");
    EXPECT_EQ(config.GetVersion().GetExecutable(), 0);
    EXPECT_EQ(config.GetVersion().GetData(), 0);
}

TEST(LaunchRecordTest, CopiesAreIndependentAndOutliveTheirSource) {
    CVersion version("v1");
    version.SetData(42);
    // Held by pointer so that the source can be destroyed midway through the test, while its copy
    // lives on.
    auto menus = std::make_unique<SLaunchRecord>(
        "Anna", CSessionConfiguration("hosted", "10.0.0.2", 2000, "game", 7, 1, version), true);
    SLaunchRecord screens(*menus);
    // What the in-game lobby does to its copy.
    screens.configuration.SetPort(1633);
    screens.configuration.SetSessionName("ingame_session");
    // The source must keep 2000 and "hosted" although the copy now has 1633 and "ingame_session".
    EXPECT_EQ(menus->configuration.GetPort(), 2000);
    EXPECT_EQ(menus->configuration.GetSessionName(), "hosted");
    // From here on the copy's values must be its own; strings shared with the source would now
    // dangle.
    menus.reset();
    EXPECT_EQ(screens.playerName, "Anna");
    EXPECT_TRUE(screens.IsHost());
    EXPECT_EQ(screens.configuration.GetStringAddress(), "10.0.0.2");
    EXPECT_EQ(screens.configuration.GetVersion().GetName(), "v1");
    EXPECT_EQ(screens.configuration.GetVersion().GetData(), 42);
    // Assigning takes the name, the configuration and the flag.
    SLaunchRecord frontEnds;
    frontEnds = screens;
    // Changed only after the assignment, so "Anna" below shows that the name was copied, while
    // port 1633 shows that the edited configuration was taken.
    screens.playerName = "Bert";
    EXPECT_EQ(frontEnds.playerName, "Anna");
    EXPECT_EQ(frontEnds.configuration.GetPort(), 1633);
    EXPECT_TRUE(frontEnds.IsHost());
}

}  // namespace
