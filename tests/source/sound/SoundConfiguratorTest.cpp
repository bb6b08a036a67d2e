/*
 * Runs short list texts through the sound list reader and checks the calls it makes on the player,
 * the lines it logs and the id each name ends up with. The fixture puts in a player that records
 * calls and a system that probes the real disc, so no audio is needed. Sound names, the id
 * counter, the player, the system and the folder settings are shared by the whole process, so the
 * fixture sets them up and clears them around each test. The playlist tests need none of that, as
 * their reader fills a local list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Path.h"
#include "data/Token.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/DataFolders.h"
#include "sound/Playlist.h"
#include "sound/SoundConfigurator.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/NullSystem.h"
#include "system/Sound.h"
#include "system/System.h"

namespace {

// File probes over the real disc (this layer does not link the platform).
class CDiscOnlySystem : public CNullSystem {
public:
    // List paths mix backslashes and slashes, and outside Windows the standard library takes a
    // backslash as part of a name, hence ResolvePath first. A folder of that name does not count
    // as a file.
    bool FileExists(const std::string& path) override { return std::filesystem::is_regular_file(ResolvePath(path)); }
};

// A player that writes down what the sound list asks of it.
class CRecordingSound : public CSound {
public:
    // Keeps a reference, so the vector must outlive the player.
    explicit CRecordingSound(std::vector<std::string>& calls) : m_calls(calls) {}
    // Reports success without opening anything, so entries can name files that do not exist.
    bool LoadSound(int32_t id, const std::string& file, bool multiVoice) override {
        m_calls.push_back("Load " + std::to_string(id) + " " + file + (multiVoice ? " multi" : " single"));
        return true;
    }
    void SetSoundVolume(float factor, int32_t id) override {
        // std::to_string writes a float with six decimals, so volume 3 is recorded as 3.000000.
        m_calls.push_back("Volume " + std::to_string(id) + " " + std::to_string(factor));
    }
    void SetFrequency(int32_t id, int32_t hertz) override {
        m_calls.push_back("Frequency " + std::to_string(id) + " " + std::to_string(hertz));
    }
    void SetPan(int32_t id, int32_t pan) override {
        m_calls.push_back("Pan " + std::to_string(id) + " " + std::to_string(pan));
    }

private:
    std::vector<std::string>& m_calls;
};

class SoundListTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitKeywordTable();
        // Names left by an earlier test would shift the ids, and the expected calls count from 0.
        ClearSoundNames();
        dir.Enter();
        SetSystem(std::make_unique<CDiscOnlySystem>());
        SetSound(std::make_unique<CRecordingSound>(calls));
    }
    void TearDown() override {
        // The player goes while the calls vector it refers to still exists.
        SetSound(nullptr);
        ClearSoundNames();
        DestroyDirectorySettings();
        ShutdownSystem();
    }

    TempDir dir;
    std::vector<std::string> calls;
};

TEST_F(SoundListTest, EntriesLoadRegisterAndApplyTheirKeys) {
    CLogCapture log;
    CInput in = CInput::Text(
        "beep = { file = \"a\\beep.wav\" }\r\n"
        "Horn = { file = \"horn.wav\" pitch = 22050 pan = -300 voicetype = single volume = 3 }\r\n"
        "drum = { file = \"drum.wav\" voicetype = multi pan = 0 pitch = -1 }\r\n");
    ReadSoundList(*in);
    EXPECT_TRUE(in->HasNoErrors());
    // Calls come in a fixed order after the load, not in the order of the keys: Horn gives pitch
    // and pan before its volume. Left out, voicetype means multi and volume 1. Drum's pan of 0 and
    // pitch of -1 lead to no call at all.
    EXPECT_EQ(calls, (std::vector<std::string>{"Load 0 a\\beep.wav multi", "Volume 0 1.000000",
                                               "Load 1 horn.wav single", "Volume 1 3.000000", "Frequency 1 22050",
                                               "Pan 1 -300", "Load 2 drum.wav multi", "Volume 2 1.000000"}));
    // The first number is one above the sound's id and the second its volume: horn.wav has id 1
    // and volume 3, hence 2 3.
    EXPECT_EQ(log.Summaries(), (std::vector<std::string>{"0|sound|Loaded sound a\\beep.wav 1 1\n",
                                                         "0|sound|Loaded sound horn.wav 2 3\n",
                                                         "0|sound|Loaded sound drum.wav 3 1\n"}));
    EXPECT_EQ(FindSound("horn"), 1);
    EXPECT_EQ(FindSound("HORN"), 1);
    EXPECT_EQ(FindSound("drum"), 2);
    EXPECT_EQ(GetSoundCounter(), 3);
}

TEST_F(SoundListTest, AnEntryWithAnErrorLoadsNothingAndTakesNoId) {
    CLogCapture log;
    // An unknown key spoils the first entry and the second is no block, yet reading goes on and
    // the third still gets id 0.
    CInput in = CInput::Text("bad = { file = \"x.wav\" colour = 3 }\r\nlone = 4\r\ngood = { file = \"g.wav\" }\r\n");
    ReadSoundList(*in);
    EXPECT_FALSE(in->HasNoErrors());
    EXPECT_EQ(calls, (std::vector<std::string>{"Load 0 g.wav multi", "Volume 0 1.000000"}));
    EXPECT_EQ(FindSound("bad"), -1);
    EXPECT_EQ(FindSound("good"), 0);
}

TEST_F(SoundListTest, ADuplicateNameKeepsTheFirstIdButTheCounterMovesOn) {
    CLogCapture log;
    CInput in = CInput::Text("one = { file = \"1.wav\" }\r\nONE = { file = \"2.wav\" }\r\n");
    ReadSoundList(*in);
    EXPECT_EQ(FindSound("one"), 0);
    // Names match without regard to case, so ONE repeats one. The second entry uses up id 1,
    // though no name leads to it.
    EXPECT_EQ(GetSoundCounter(), 2);
    const auto lines = log.Summaries();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "4096|sound|Duplicate sound: ONE\n"), lines.end());
}

TEST_F(SoundListTest, AMissingNameIsMinusOneAndLoggedOnlyWhenAsked) {
    CLogCapture log;
    EXPECT_EQ(FindSound("nothing"), -1);
    EXPECT_EQ(FindSound("nothing", true), -1);
    EXPECT_EQ(log.Summaries(), (std::vector<std::string>{"4096|sound|Sound nothing not found.\n"}));
}

TEST_F(SoundListTest, TheSilentPlayerStillNumbersAndRegisters) {
    SetSound(std::make_unique<CNullSound>());
    CInput in = CInput::Text("a = { file = \"a.wav\" }\r\nb = { file = \"b.wav\" }\r\n");
    ReadSoundList(*in);
    // Ids do not depend on the player, so b is still 1 with one that plays nothing.
    EXPECT_EQ(FindSound("b"), 1);
    GetSound()->PlaySound(1);
    EXPECT_FALSE(GetSound()->IsPlaying(1));
}

struct SFolderCase {
    const char* name;
    const char* modFile;        // empty: no mod
    bool modHasFile;
    const char* expected;
};

TEST_F(SoundListTest, TheGameFindsFilesInTheSoundFolderAndTheMod) {
    // An extending mod is used only where it holds the file, otherwise the path falls back to the
    // plain folder. A replacing mod's path is given whether or not the file is there.
    const std::vector<SFolderCase> cases = {
        {"no mod", "", false, "sound/click.wav"},
        {"extending mod holding the file", "extend = sound\r\n", true, "mod\\m\\sound/click.wav"},
        {"extending mod without it", "extend = sound\r\n", false, "sound/click.wav"},
        {"replacing mod without it", "replace = sound\r\n", false, "mod\\m\\sound/click.wav"},
        {"replacing mod holding it", "replace = sound\r\n", true, "mod\\m\\sound/click.wav"},
    };
    for (const SFolderCase& c : cases) {
        // Without this, click.wav from the second row would still be there in the third, which
        // expects the mod to lack it.
        std::filesystem::remove_all(dir.Path() / "mod");
        CreateDirectorySettings();
        if (*c.modFile) {
            dir.WriteFile("mod/m.mod", c.modFile);
            if (c.modHasFile) dir.WriteFile("mod/m/sound/click.wav", "x");
            ASSERT_TRUE(GetDirectorySettings()->LoadMod("m")) << c.name;
        }
        calls.clear();
        // Otherwise ui_click would be a duplicate from the second row on and load under id 1, not
        // 0.
        ClearSoundNames();
        CInput in = CInput::Text("ui_click = { file = \"click.wav\" }\r\n");
        ReadGameSoundList(*in);
        ASSERT_EQ(calls.size(), 2u) << c.name;
        EXPECT_EQ(calls[0], std::string("Load 0 ") + c.expected + " multi") << c.name;
    }
}

TEST_F(SoundListTest, TheGamesListNamesFilesThatExist) {
    const std::filesystem::path data = std::filesystem::path(KT7_SOURCE_DIR) / "data";
    // The list and the files it names are given relative to the data folder.
    std::filesystem::current_path(data);
    CreateDirectorySettings();
    CLogCapture log;
    auto reader = std::make_unique<CReader>(std::make_unique<CTextLexer>("interface\\sound.sfx"), "UNNAMED_SESSION");
    ReadGameSoundList(*reader);
    EXPECT_TRUE(reader->HasNoErrors()) << reader->GetErrorText();
    // One sound per top-level entry of the file, so the world may grow.
    std::ifstream sfx("interface/sound.sfx", std::ios::binary);
    int32_t entries = 0;
    // Counts lines that start with a letter and hold an opening brace, so each entry in the file
    // must keep its name unindented and its brace on the same line.
    for (std::string line; std::getline(sfx, line);)
        if (!line.empty() && std::isalpha(static_cast<unsigned char>(line[0])) && line.find('{') != std::string::npos)
            ++entries;
    // Keeps an empty or unopened file from passing as 0 equal to 0.
    EXPECT_GE(entries, 10);
    EXPECT_EQ(GetSoundCounter(), entries);
    for (const std::string& call : calls)
        if (call.rfind("Load ", 0) == 0) {
            // "Load <id> <file> <voices>": the id may have any number of digits.
            const size_t start = call.find(' ', 5) + 1;
            // Searching from the end drops only the voices word, so spaces in a file name survive.
            // In "Load 12 a b.wav multi" the name starts at 8 and comes out as a b.wav.
            const std::string file = call.substr(start, call.rfind(' ') - start);
            EXPECT_TRUE(std::filesystem::is_regular_file(ResolvePath(file))) << file;
        }
    for (const char* name : {"ui_click", "ui_select", "ui_chime", "ui_alert", "ui_close"})
        EXPECT_GE(FindSound(name), 0) << name;
    std::filesystem::current_path(dir.Path());
}

TEST(PlaylistReaderTest, ReadsTheFolderAndTheFilesInOrder) {
    InitKeywordTable();
    CPlaylist list;
    CPlaylistReader reader(list);
    // The backslash before the closing quote is plain text, not an escape, and joins folder and
    // file. The name block is passed over without an error.
    CInput in = CInput::Text("dir = \"music\\\"\r\nfile = \"a.ogg\"\r\nname = { x = 1 }\r\nfile = \"b.ogg\"\r\n");
    in->ReadObject(reader);
    EXPECT_TRUE(in->HasNoErrors()) << in->GetErrorText();
    EXPECT_EQ(list.GetFile(0), "music\\a.ogg");
    EXPECT_EQ(list.GetFile(1), "music\\b.ogg");
    // An index past the end gives an empty string.
    EXPECT_EQ(list.GetFile(2), "");
}

TEST(PlaylistReaderTest, TheGamesPlayListNamesItsTrack) {
    InitKeywordTable();
    CPlaylist list;
    ASSERT_TRUE(LoadPlaylist(std::string(KT7_SOURCE_DIR) + "/data/music/playlist.txt", list));
    // A second track in the shipped playlist would fail here.
    ASSERT_EQ(list.GetFiles().size(), 1u);
    const std::string track = std::string(KT7_SOURCE_DIR) + "/data/" + list.GetFile(0);
    EXPECT_TRUE(std::filesystem::is_regular_file(ResolvePath(track))) << track;
    EXPECT_FALSE(LoadPlaylist("no/such/list.txt", list));
}

}  // namespace
