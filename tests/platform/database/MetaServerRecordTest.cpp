// The server program's settings file: the sample one reads as written, and
// a game name that could not stand in a table name is told apart.
#include <gtest/gtest.h>

#include "metaserver/MetaServerRecord.h"
#include "support/DiscOnlySystem.h"
#include "system/System.h"

namespace {

TEST(MetaServerRecord, TheSampleSettingsRead) {
    SetSystem(std::make_unique<CDiscOnlySystem>());
    CMetaServerRecord record;
    ASSERT_TRUE(record.ReadFile(std::string(KT7_SOURCE_DIR) + "/tools/kt7metaserver/metaserver.txt"));
    EXPECT_EQ(record.name, "Ostrevaine lobby");
    EXPECT_EQ(record.address, "localhost");
    EXPECT_EQ(record.game, "marlowick");
    EXPECT_EQ(record.port, 1636);
    EXPECT_EQ(record.maxClients, 10000);
    EXPECT_EQ(record.passwordOps, 2);
    EXPECT_EQ(record.passwordMemoryKib, 19456);
    EXPECT_NE(record.motd.find('\n'), std::string::npos) << "two lines";
    // This count is fatal on failure because the checks below index channels 0 to 2, which would
    // read past the end of a shorter list.
    ASSERT_EQ(record.channels.size(), 3u);
    EXPECT_EQ(record.channels[0].GetName(), "GENERAL");
    EXPECT_EQ(record.channels[0].GetType(), 1);
    EXPECT_EQ(record.channels[1].GetName(), "TRADE");
    EXPECT_EQ(record.channels[1].GetPassword(), "guild");
    EXPECT_EQ(record.channels[2].GetName(), "HELP");
    // The record that was just filled is reused for a path that does not exist. Only the false
    // result is checked, not what the record holds afterwards.
    EXPECT_FALSE(record.ReadFile("no/such/file.txt"));
    ShutdownSystem();
}

TEST(MetaServerRecord, GameNamesAreLettersDigitsAndUnderscores) {
    // The lone underscore shows that a name needs neither a letter nor a digit, and "Lyric_2" that
    // upper case passes.
    for (const char* good : {"marlowick", "Lyric_2", "_"}) EXPECT_TRUE(CMetaServerRecord::IsValidGameName(good)) << good;
    // The empty name is refused as well. In the last string each \xE9 is a single byte beyond
    // ASCII, so accented letters do not count as letters.
    for (const char* bad : {"", "a-b", "a b", "x;DROP", "users\"", "\xE9t\xE9"})
        EXPECT_FALSE(CMetaServerRecord::IsValidGameName(bad)) << bad;
}

}  // namespace
