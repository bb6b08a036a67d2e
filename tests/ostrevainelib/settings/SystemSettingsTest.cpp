/*
 * Checks the whole settings.txt: defaults without a file, the ranges values are held to, language
 * keywords, unknown keys, the exact bytes saved and what happens when saving fails. Tests run in a
 * fresh working folder with a system that answers from the real disc, so Save and ReadFile meet
 * real files. Most write a text, read it into a new CSystemSettings and query it; round trips save
 * from one object and read into another, so that nothing is carried over in memory. The first test
 * also installs a graphics probe, which is shared state and has to be taken away again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "data/Keywords.h"
#include "data/Token.h"
#include "ostrevainelib/settings/SettingsTestSupport.h"
#include "settings/GraphicsProbe.h"
#include "settings/SystemSettings.h"
#include "support/LogCapture.h"
#include "system/MachineInfo.h"

namespace {

// The file a default engine part writes (LF here; the disc file writes CRLF).
const std::string kDefaultSystemPart =
    "gui={\n"
    "language=l_english\n"
    "}\n"
    "graphics={\n"
    "size={\n"
    "    x=1024\n"
    "    y=768\n"
    "}\n"
    "\n"
    "refreshRate=60\n"
    "fullScreen=yes\n"
    "shadows=no\n"
    "shadowSize=2048\n"
    "multisampling=2\n"
    "anisotropicFiltering=0\n"
    "gamma=50.000000\n"
    "}\n"
    "sound_fx_volume=100.000000\n"
    "music_volume=100.000000\n"
    "scroll_speed=50.000000\n"
    "camera_rotation_speed=50.000000\n"
    "zoom_speed=50.000000\n"
    "mouse_speed=50.000000\n"
    "master_volume=100.000000\n"
    "ambient_volume=50.000000\n";

using SystemSettingsTest = SettingsDiscTest;

// Counts entries, not occurrences: a line that holds the text twice adds one.
size_t CountLinesContaining(const CLogCapture& log, const std::string& text) {
    size_t n = 0;
    for (const auto& line : log.Lines())
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace

// No settings.txt exists in the fresh folder, yet Load goes on to the machine report and the
// hardware probe, each of which must appear in the log once.
TEST_F(SystemSettingsTest, WithoutFileDefaultsStayAndReportAndProbeStillRun) {
    CLogCapture log;
    // Has to be installed before Load, which runs the probing.
    SetGraphicsProbe(std::make_unique<CFixedGraphicsProbe>());
    CSystemSettings settings;
    CNullMachineInfo info;
    settings.Load("settings.txt", info, FixedCpuSpeed);

    EXPECT_EQ(settings.GetMasterVolume(), 100.0f);
    EXPECT_EQ(settings.GetSoundFxVolume(), 100.0f);
    EXPECT_EQ(settings.GetMusicVolume(), 100.0f);
    EXPECT_EQ(settings.GetAmbientVolume(), 50.0f);
    EXPECT_EQ(settings.GetScrollSpeed(), 50.0f);
    EXPECT_EQ(settings.GetCameraRotationSpeed(), 50.0f);
    EXPECT_EQ(settings.GetZoomSpeed(), 50.0f);
    EXPECT_EQ(settings.GetMouseSpeed(), 50.0f);
    EXPECT_EQ(settings.GetLanguage(), 1);
    EXPECT_TRUE(settings.GetModName().empty());

    // 1234 is the answer of FixedCpuSpeed, which shows that the measure handed to Load is the one
    // reported.
    EXPECT_EQ(CountLinesContaining(log, "CPU speed:       1234MHz\n"), 1u);
    EXPECT_EQ(CountLinesContaining(log, "Using Adapter [0]:"), 1u);
    // The checks above are of the kind that do not leave the test, so a failed one still gets here
    // and the probe does not stay behind for later tests.
    SetGraphicsProbe(nullptr);
}

// -1 is the lowest master volume a file can set and counts as sound off. The other values keep
// their defaults, as a key missing from the file changes nothing.
TEST_F(SystemSettingsTest, OnlyMasterVolumeChangesOnlyIt) {
    WriteSettings("master_volume = -1.0\n");
    CSystemSettings settings;
    ASSERT_TRUE(settings.ReadFile("settings.txt"));
    EXPECT_EQ(settings.GetMasterVolume(), -1.0f);
    EXPECT_TRUE(settings.IsSoundOff());
    EXPECT_EQ(settings.GetSoundFxVolume(), 100.0f);
    EXPECT_EQ(settings.GetMusicVolume(), 100.0f);
    EXPECT_EQ(settings.GetAmbientVolume(), 50.0f);
    EXPECT_EQ(settings.GetMouseSpeed(), 50.0f);
    EXPECT_EQ(settings.GetLanguage(), 1);
}

// The limit itself, -0.01, is still not silent: the comparison is strict.
TEST_F(SystemSettingsTest, SilentOnlyBelowMinusOneHundredth) {
    CSystemSettings settings;
    settings.SetMasterVolume(-0.01f);
    EXPECT_FALSE(settings.IsSoundOff());
    settings.SetMasterVolume(-0.02f);
    EXPECT_TRUE(settings.IsSoundOff());
}

// The keywords are matched exactly. The table's spelling is l_portugese, so l_portuguese is
// refused, and so are a quoted word and a bare number.
TEST_F(SystemSettingsTest, LanguageKeywords) {
    struct Case {
        const char* value;
        int32_t expected;
    };
    const Case cases[] = {
        {"l_english", 1}, {"l_french", 2},     {"l_german", 3},  {"l_polish", 4},     {"l_spanish", 5},
        {"l_italian", 6}, {"l_swedish", 7},    {"l_czech", 8},   {"l_hungarian", 9},  {"l_dutch", 10},
        {"l_portugese", 11}, {"l_russian", 12}, {"l_finnish", 13},
        // Not among the thirteen: the language stays as it was (7 set below).
        {"l_klingon", 7}, {"l_portuguese", 7}, {"\"l_german\"", 7}, {"3", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CLogCapture log;
        WriteSettings(std::string("gui = { language = ") + c.value + " }\n");
        CSystemSettings settings;
        // Starts from 7 and not the default 1, so that a refused word, which leaves 7, can be told
        // from a reset to English. The value is set before reading because the file is applied on
        // top of it.
        settings.SetLanguage(7);
        settings.ReadFile("settings.txt");
        EXPECT_EQ(settings.GetLanguage(), c.expected);
        EXPECT_EQ(log.Lines().size(), 0u) << "nothing is recorded for a language word";
    }
}

TEST_F(SystemSettingsTest, EveryLanguageWritesItsKeywordAndReadsBack) {
    for (int32_t language = 1; language <= 13; ++language) {
        SCOPED_TRACE(language);
        CSystemSettings written;
        written.SetLanguage(language);
        written.Save();
        const std::string text = ReadBack();
        // The search from position 0 demands that the gui block opens the file.
        EXPECT_EQ(text.rfind("gui={\r\nlanguage=" + GetTokenText(CGuiSettings::LanguageKeyword(language)) + "\r\n}\r\n", 0), 0u);
        CSystemSettings read;
        // A new object starts at language 1, which would let the first round pass even if nothing
        // were read; the preset 2 prevents that.
        read.SetLanguage(2);
        read.ReadFile("settings.txt");
        EXPECT_EQ(read.GetLanguage(), language);
    }
}

// 14 is one past the last keyword, so the gui block is saved empty. The next object finds no
// language there and keeps its default 1.
TEST_F(SystemSettingsTest, LanguageOutsideTableIsNotWrittenSoNextStartHasEnglish) {
    CSystemSettings settings;
    settings.SetLanguage(14);
    settings.Save();
    EXPECT_EQ(ReadBack().rfind("gui={\r\n}\r\ngraphics={\r\n", 0), 0u);
    CSystemSettings next;
    next.ReadFile("settings.txt");
    EXPECT_EQ(next.GetLanguage(), 1);
}

TEST_F(SystemSettingsTest, UnknownKeysAreIgnoredWithoutRecord) {
    CLogCapture log;
    // Unknown keys come with a plain value, with a block inside gui and with a block at the top
    // level. The known music_volume at the end shows that skipping stopped at the right closing
    // brace.
    WriteSettings(
        "frobnicate = 7\n"
        "gui = { language = l_french colour = { 1 2 } }\n"
        "somewhere = { master_volume = 3.0 }\n"
        "music_volume = 20.0\n");
    CSystemSettings settings;
    settings.ReadFile("settings.txt");
    EXPECT_EQ(settings.GetLanguage(), 2);
    EXPECT_EQ(settings.GetMusicVolume(), 20.0f);
    // The block of an unknown key is skipped whole, not read as our own keys.
    EXPECT_EQ(settings.GetMasterVolume(), 100.0f);
    EXPECT_TRUE(log.Lines().empty());
}

// The file gives the keys in the reverse of the saved order. Whole numbers come back with six
// decimals, and graphics keys missing from the file are written with their defaults.
TEST_F(SystemSettingsTest, SaveWritesFixedOrderWhateverTheFileOrder) {
    WriteSettings(
        "ambient_volume = 40.0\n"
        "master_volume = 90.5\n"
        "mouse_speed = 10\n"
        "zoom_speed = 20\n"
        "camera_rotation_speed = 30\n"
        "scroll_speed = 60\n"
        "music_volume = 70\n"
        "sound_fx_volume = 80\n"
        "graphics = { gamma = 45.5 }\n"
        "gui = { language = l_swedish }\n");
    CSystemSettings settings;
    settings.ReadFile("settings.txt");
    settings.Save();
    const std::string expected = WithCrLf(
        "gui={\n"
        "language=l_swedish\n"
        "}\n"
        "graphics={\n"
        "size={\n"
        "    x=1024\n"
        "    y=768\n"
        "}\n"
        "\n"
        "refreshRate=60\n"
        "fullScreen=yes\n"
        "shadows=no\n"
        "shadowSize=2048\n"
        "multisampling=2\n"
        "anisotropicFiltering=0\n"
        "gamma=45.500000\n"
        "}\n"
        "sound_fx_volume=80.000000\n"
        "music_volume=70.000000\n"
        "scroll_speed=60.000000\n"
        "camera_rotation_speed=30.000000\n"
        "zoom_speed=20.000000\n"
        "mouse_speed=10.000000\n"
        "master_volume=90.500000\n"
        "ambient_volume=40.000000\n");
    EXPECT_EQ(ReadBack(), expected);
}

// Nothing is read first, so this fixes the defaults and the layout together; changing either means
// changing the constant above.
TEST_F(SystemSettingsTest, DefaultFileBytes) {
    CSystemSettings settings;
    settings.Save();
    EXPECT_EQ(ReadBack(), WithCrLf(kDefaultSystemPart));
}

// Finite numbers are clamped: the master volume to -1 up to 100, the other volumes and speeds to 0
// up to 100. So 1e30 gives 100, while 1e999, which is too large to be a finite number, is refused
// and leaves the default.
TEST_F(SystemSettingsTest, ValuesFromTheFileAreHeldToTheirRanges) {
    struct GetterCase {
        const char* line;
        // A pointer to the getter, so one table can cover all these values; it is called on the
        // row's own settings object below.
        float (CSystemSettings::*get)() const;
        float expected;
    };
    const GetterCase cases[] = {
        {"master_volume = 1e30", &CSystemSettings::GetMasterVolume, 100.0f},
        {"master_volume = -50", &CSystemSettings::GetMasterVolume, -1.0f},
        {"master_volume = -0.5", &CSystemSettings::GetMasterVolume, -0.5f},
        {"master_volume = 55.25", &CSystemSettings::GetMasterVolume, 55.25f},
        {"sound_fx_volume = -5", &CSystemSettings::GetSoundFxVolume, 0.0f},
        {"sound_fx_volume = 1000000000", &CSystemSettings::GetSoundFxVolume, 100.0f},
        {"music_volume = -0.001", &CSystemSettings::GetMusicVolume, 0.0f},
        {"ambient_volume = 250", &CSystemSettings::GetAmbientVolume, 100.0f},
        {"scroll_speed = -3", &CSystemSettings::GetScrollSpeed, 0.0f},
        {"camera_rotation_speed = 3e9", &CSystemSettings::GetCameraRotationSpeed, 100.0f},
        {"zoom_speed = 99.5", &CSystemSettings::GetZoomSpeed, 99.5f},
        {"mouse_speed = 1e38", &CSystemSettings::GetMouseSpeed, 100.0f},
        // Values that are no finite number are refused; the default stays.
        {"mouse_speed = nan", &CSystemSettings::GetMouseSpeed, 50.0f},
        {"master_volume = inf", &CSystemSettings::GetMasterVolume, 100.0f},
        {"music_volume = 1e999", &CSystemSettings::GetMusicVolume, 100.0f},
        {"zoom_speed = fast", &CSystemSettings::GetZoomSpeed, 50.0f},
    };
    for (const GetterCase& c : cases) {
        SCOPED_TRACE(c.line);
        WriteSettings(std::string(c.line) + "\n");
        CSystemSettings settings;
        settings.ReadFile("settings.txt");
        const float value = (settings.*c.get)();
        EXPECT_FALSE(std::isnan(value));
        EXPECT_EQ(value, c.expected);
    }
}

// The bad word costs just its own key: it is logged once, and zoom_speed on the next line is still
// read.
TEST_F(SystemSettingsTest, MalformedFloatIsRecordedAndReadGoesOn) {
    CLogCapture log;
    WriteSettings("mouse_speed = fast\nzoom_speed = 12\n");
    CSystemSettings settings;
    settings.ReadFile("settings.txt");
    EXPECT_EQ(settings.GetZoomSpeed(), 12.0f);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("Malformed token: fast"), std::string::npos);
}

// The file has no write permission for its owner, and Save must still put the new content in
// place. A second object reads it back, so the 30 comes from the disc.
TEST_F(SystemSettingsTest, ReadOnlyFileIsReplaced) {
    WriteSettings("music_volume = 20.0\n");
    std::filesystem::permissions("settings.txt", std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    CSystemSettings settings;
    settings.ReadFile("settings.txt");
    settings.SetMusicVolume(30.0f);
    settings.Save();
    CSystemSettings again;
    again.ReadFile("settings.txt");
    EXPECT_EQ(again.GetMusicVolume(), 30.0f);
}

// The working folder starts empty, so its full listing shows whether saving left anything beside
// the finished file.
TEST_F(SystemSettingsTest, SaveLeavesNoTemporaryFile) {
    CSystemSettings settings;
    settings.Save();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"settings.txt"});
}

// The target is a folder that is not empty, which a file cannot be moved over. Save must throw,
// leave that folder as it was and remove the .tmp file next to it.
TEST_F(SystemSettingsTest, FailedReplaceKeepsTheOldFileAndRaises) {
    // A folder where the file should go cannot be replaced by a file.
    std::filesystem::create_directories("blocked/settings.txt/inner");
    CSystemSettings settings;
    EXPECT_THROW(settings.Save("blocked/settings.txt"), CFileException);
    EXPECT_TRUE(std::filesystem::is_directory("blocked/settings.txt/inner"));
    EXPECT_FALSE(std::filesystem::exists("blocked/settings.txt.tmp"));
}

// "plain" is an ordinary file, so no path below it can be created, and Save has to report that by
// throwing.
TEST_F(SystemSettingsTest, FileThatCannotBeCreatedRaises) {
    m_dir.WriteFile("plain", "x");
    CSystemSettings settings;
    EXPECT_THROW(settings.Save("plain/settings.txt"), CFileException);
}

// The name lives in memory only: it is absent from the saved text, and a new object that reads the
// file has an empty one.
TEST_F(SystemSettingsTest, ModNameIsNotPartOfTheFile) {
    CSystemSettings settings;
    settings.SetModName("demo");
    settings.Save();
    EXPECT_EQ(ReadBack().find("demo"), std::string::npos);
    CSystemSettings read;
    read.ReadFile("settings.txt");
    EXPECT_TRUE(read.GetModName().empty());
}
