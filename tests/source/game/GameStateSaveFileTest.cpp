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
