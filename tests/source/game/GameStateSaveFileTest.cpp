// The game state's save file on the disc: a file that cannot be opened, to
// read or to write, is a failure with its message, never an exception that
// leaves the call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/commands/CommandWorld.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Log.h"

namespace {

class GameStateSaveFileTest : public CCommandWorld {
protected:
    TempDir m_dir;
};

// A file that is not there, and one in a folder that is not there.
const char* const kUnopenedSaves[] = {"absent.kt7", "no folder/absent.kt7"};

TEST_F(GameStateSaveFileTest, ASaveThatCannotBeOpenedLoadsAsAFailureWithItsMessage) {
    for (const char* name : kUnopenedSaves) {
        const std::string path = m_dir / name;
        CLogCapture capture;
        bool loaded = true;
        EXPECT_NO_THROW(loaded = m_game.LoadSaveFile(path)) << name;
        EXPECT_FALSE(loaded) << name;
        EXPECT_FALSE(m_game.IsLoadedFromSave()) << name;
        std::vector<std::string> errors;
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.channel == LOG_ERROR) errors.push_back(line.text);
        ASSERT_EQ(errors.size(), 1u) << name;
        EXPECT_EQ(errors[0].rfind("Failed to load save file File exception: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find("Could not open file: " + path), std::string::npos) << errors[0];
    }
}

// Files that are no save, though they open: an empty one (a full disc, a
// write killed before its first line) and ones that do not begin with the
// date and the player as every save does.
struct SHeaderlessCase {
    const char* name;
    const char* text;
};

const SHeaderlessCase kHeaderlessSaves[] = {
    {"Empty", ""},
    {"BlankLines", "\r\n\r\n"},
    {"PlayerBeforeDate", "player=\"VEL\"\r\ndate=\"1450.6.1\"\r\n}\r\n"},
    {"DateAlone", "date=\"1450.6.1\"\r\n}\r\n"},
    {"RowsWithoutHeader", "flags={ }\r\nVEL={ }\r\n}\r\n"},
};

TEST_F(GameStateSaveFileTest, OnlyAFileWithASaveHeaderLoads) {
    for (const SHeaderlessCase& c : kHeaderlessSaves) {
        m_dir.WriteFile(std::string(c.name) + ".kt7", c.text);
        const std::string path = m_dir / (std::string(c.name) + ".kt7");
        CLogCapture capture;
        bool loaded = true;
        EXPECT_NO_THROW(loaded = m_game.LoadSaveFile(path)) << c.name;
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_FALSE(m_game.IsLoadedFromSave()) << c.name;
        EXPECT_FALSE(CGameState::HasSaveHeader(path)) << c.name;
        std::vector<std::string> errors;
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.channel == LOG_ERROR) errors.push_back(line.text);
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_EQ(errors[0], "Failed to load save file " + path +
                                 ": it does not open with a save's header (the date and the player); an empty or "
                                 "unfinished file is no save")
            << c.name;
    }
    // The header alone is a save.
    m_dir.WriteFile("header.kt7", "date=\"1452.3.1\"\r\nplayer=\"VEL\"\r\n}\r\n");
    const std::string path = m_dir / "header.kt7";
    EXPECT_TRUE(CGameState::HasSaveHeader(path));
    EXPECT_TRUE(m_game.LoadSaveFile(path));
    EXPECT_TRUE(m_game.IsLoadedFromSave());
    EXPECT_EQ(m_game.GetCurrentDate().ToString(), "1452.3.1");
    m_game.Reset();
    m_game.ResetObjectCounters();
}

TEST_F(GameStateSaveFileTest, ASaveThatCannotBeWrittenIsAFailureWithItsMessage) {
    // A folder where the file should be, and a file where its folder should
    // be (a missing folder is made).
    m_dir.WriteFile("taken/keep.txt", "x");
    m_dir.WriteFile("blocker", "x");
    for (const char* name : {"taken", "blocker/game.kt7"}) {
        const std::string path = m_dir / name;
        std::string error;
        bool saved = true;
        EXPECT_NO_THROW(saved = m_game.Save(path, error)) << name;
        EXPECT_FALSE(saved) << name;
        EXPECT_EQ(error, "cannot write " + path + ": Could not open file: " + path) << name;
    }
}

}  // namespace
