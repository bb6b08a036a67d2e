/*
 * Checks how the game settings are written to settings.txt and read back, byte for byte where the
 * layout matters. Most tests write a file or save an object, read it into a CSettings and compare
 * the getters, the text from ReadBack or the captured log. Saves within a test go to the same
 * file, so a text needed later is kept before the next save. Values that the file does not give,
 * or gives badly, must leave the object as it was, so several tests first set a value other than
 * the default.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ostrevainelib/settings/SettingsTestSupport.h"
#include "rules/Settings.h"
#include "support/LogCapture.h"

namespace {

using SettingsTest = SettingsDiscTest;

// Reads in binary mode, so line ends stay as they are on disc. A file that cannot be opened gives
// an empty string.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(KT7_SOURCE_DIR) + "/tests/source/rules/fixtures/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}


}  // namespace

TEST_F(SettingsTest, DefaultFileMatchesTheGoldenBytes) {
    const std::string golden = ReadFixture("settings.default.txt");
    // Reports a fixture that is missing or empty here, before the comparison below.
    ASSERT_FALSE(golden.empty());
    CSettings settings;
    settings.Save();
    EXPECT_EQ(ReadBack(), golden);
}

TEST_F(SettingsTest, GoldenFileReadsAsTheDefaults) {
    m_dir.WriteFile("settings.txt", ReadFixture("settings.default.txt"));
    CLogCapture log;
    CSettings settings;
    // Moves the interval away from its default, so that YEARLY below can only have come from the
    // file.
    settings.SetAutosaveInterval(AUTOSAVE_NEVER);
    settings.ReadFile("settings.txt");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(settings.GetAutosaveInterval(), AUTOSAVE_YEARLY);
    EXPECT_EQ(settings.GetServerAddress(), CSettings::kDefaultServerAddress);
    EXPECT_EQ(settings.GetLanguage(), 1);
}

// Sets values through the setters and the two references, saves, reads them into a second object
// and saves again. The volume of -1 must come back as it is, without being limited, and the
// outliner must keep its order 3, 1, 2.
TEST_F(SettingsTest, WriteReadWriteIsByteIdentical) {
    CSettings first;
    first.SetLanguage(3);
    first.SetMasterVolume(-1.0f);
    first.SetMusicVolume(12.5f);
    first.SetMouseSpeed(77.0f);
    first.GetGraphicsSettings().SetSize(1600, 900);
    first.GetGraphicsSettings().SetFullScreen(false);
    first.GetGraphicsSettings().SetGamma(61.25f);
    first.GetMapRenderingOptions().SetRenderTrees(false);
    first.GetMapRenderingOptions().SetSimpleWater(true);
    first.SetLastPlayer("Aldo of Venrey");
    first.SetLastHost("192.168.1.20");
    first.GetServerAddress() = "lobby.example.org";
    first.SetAutosaveInterval(AUTOSAVE_FIVE_YEAR);
    first.GetOutliner() = {3, 1, 2};
    first.Save();
    // Kept before the second save replaces the file.
    const std::string written = ReadBack();

    CSettings second;
    second.ReadFile("settings.txt");
    second.Save();
    EXPECT_EQ(ReadBack(), written);
    // Equal bytes alone would not show a value missing from both files, so the values are checked
    // one by one as well.
    EXPECT_EQ(second.GetLanguage(), 3);
    EXPECT_EQ(second.GetMasterVolume(), -1.0f);
    EXPECT_EQ(second.GetGraphicsSettings().GetWidth(), 1600);
    EXPECT_FALSE(second.GetMapRenderingOptions().GetRenderTrees());
    EXPECT_TRUE(second.GetMapRenderingOptions().GetSimpleWater());
    EXPECT_EQ(second.GetLastPlayer(), "Aldo of Venrey");
    EXPECT_EQ(second.GetLastHost(), "192.168.1.20");
    EXPECT_EQ(second.GetServerAddress(), "lobby.example.org");
    EXPECT_EQ(second.GetAutosaveInterval(), AUTOSAVE_FIVE_YEAR);
    EXPECT_EQ(second.GetOutliner(), (std::vector<int32_t>{3, 1, 2}));
}

TEST_F(SettingsTest, GameKeysFollowTheSystemPartInFixedOrder) {
    // The keys stand in the reverse of the order in which they are saved, also inside the block,
    // so the order written cannot come from the file read.
    WriteSettings(
        "outliner = { 9 8 }\n"
        "autosave = \"MONTHLY\"\n"
        "serveradress = \"meta.example.net\"\n"
        "lasthost = \"h\"\n"
        "lastplayer = \"p\"\n"
        "mapRenderingOptions = { simpleWater = yes onmap = no renderTrees = no }\n"
        "ambient_volume = 10\n");
    CSettings settings;
    settings.ReadFile("settings.txt");
    settings.Save();
    const std::string text = ReadBack();
    // "master_volume" is not in the file read and appears with its default of 100. The outliner's
    // numbers share a line with the closing brace.
    const std::string tail = WithCrLf(
        "master_volume=100.000000\n"
        "ambient_volume=10.000000\n"
        "mapRenderingOptions={\n"
        "renderTrees=no\n"
        "onmap=no\n"
        "simpleWater=yes\n"
        "}\n"
        "lastplayer=\"p\"\n"
        "lasthost=\"h\"\n"
        "serveradress=\"meta.example.net\"\n"
        "autosave=\"MONTHLY\"\n"
        "outliner={\n"
        "9 8 }\n");
    // Without this check a shorter text would make the subtraction below wrap round, and substr
    // would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(SettingsTest, FileWithoutGameKeysKeepsTheirDefaults) {
    WriteSettings("music_volume = 20\n");
    CSettings settings;
    settings.ReadFile("settings.txt");
    const CMapRenderingOptions& options = settings.GetMapRenderingOptions();
    EXPECT_TRUE(options.GetRenderTrees());
    EXPECT_FALSE(options.GetSimpleWater());
    EXPECT_TRUE(options.GetOnMap());
    // With trees and the on-map switch at their defaults, all sixteen flag bits are set.
    EXPECT_EQ(options.GetRenderFlags(), 0xFFFFu);
    EXPECT_EQ(settings.GetAutosaveInterval(), AUTOSAVE_YEARLY);
    EXPECT_EQ(settings.GetServerAddress(), CSettings::kDefaultServerAddress);
    EXPECT_TRUE(settings.GetLastPlayer().empty());
    EXPECT_TRUE(settings.GetOutliner().empty());
}

TEST_F(SettingsTest, RenderSwitchesDriveTheirFlagBitsOnly) {
    // Trees own bit 0x01 and "onmap" bit 0x40: 0xFFFF without the first is 0xFFFE, without the
    // second 0xFFBF, and without both 0xFFBE. "simpleWater" has no bit in these flags, and an
    // unknown switch changes nothing and logs nothing.
    const struct {
        const char* block;
        uint32_t flags;
    } cases[] = {
        {"renderTrees = no", 0xFFFE},
        {"onmap = no", 0xFFBF},
        {"renderTrees = no onmap = no", 0xFFBE},
        {"simpleWater = yes", 0xFFFF},
        {"renderTrees = yes onmap = yes", 0xFFFF},
        {"unknownSwitch = no", 0xFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        CLogCapture log;
        WriteSettings(std::string("mapRenderingOptions = { ") + c.block + " }\n");
        CSettings settings;
        settings.ReadFile("settings.txt");
        EXPECT_EQ(settings.GetMapRenderingOptions().GetRenderFlags(), c.flags);
        EXPECT_TRUE(log.Lines().empty());
    }
}

// A bad value elsewhere in the block leaves the switches that were read
// well, and their flag bits follow them all the same: the map draws no
// trees when the file says renderTrees = no.
TEST_F(SettingsTest, RenderFlagsFollowTheSwitchesInABlockWithErrors) {
    // The bad value stands before or after the good ones. A switch with a bad value keeps its
    // default, so "renderTrees = maybe" leaves trees on and bit 0x01 set, while "onmap = no" still
    // clears 0x40.
    const struct {
        const char* block;
        bool renderTrees;
        bool onMap;
        uint32_t flags;
    } cases[] = {
        {"renderTrees = no simpleWater = maybe", false, true, 0xFFFE},
        {"simpleWater = maybe renderTrees = no onmap = no", false, false, 0xFFBE},
        {"onmap = no renderTrees = { no }", true, false, 0xFFBF},
        {"renderTrees = maybe onmap = no", true, false, 0xFFBF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        CLogCapture log;
        WriteSettings(std::string("mapRenderingOptions = { ") + c.block + " }\n");
        CSettings settings;
        settings.ReadFile("settings.txt");
        const CMapRenderingOptions& options = settings.GetMapRenderingOptions();
        EXPECT_EQ(options.GetRenderTrees(), c.renderTrees);
        EXPECT_EQ(options.GetOnMap(), c.onMap);
        EXPECT_EQ(options.GetRenderFlags(), c.flags);
        EXPECT_FALSE(log.Lines().empty());  // the bad value is reported
    }
}

// Each setter changes its own bit and leaves the other: 0xFFFE after the trees go off, 0xFFBE
// after the on-map switch follows, and 0xFFFF once both are on again.
TEST(MapRenderingOptionsTest, SettersKeepFlagsInStep) {
    CMapRenderingOptions options;
    options.SetRenderTrees(false);
    EXPECT_EQ(options.GetRenderFlags(), 0xFFFEu);
    options.SetOnMap(false);
    EXPECT_EQ(options.GetRenderFlags(), 0xFFBEu);
    options.SetRenderTrees(true);
    options.SetOnMap(true);
    EXPECT_EQ(options.GetRenderFlags(), 0xFFFFu);
    options.SetSimpleWater(true);
    EXPECT_TRUE(options.GetSimpleWater());
    EXPECT_EQ(options.GetRenderFlags(), 0xFFFFu);
}

// The screens' mode mask cuts the user's flags, and neither it nor the
// map-mode word reaches the file: a saved and read file has the defaults.
TEST_F(SettingsTest, ModeMaskAndMapModeWordAreKeptButNeverSaved) {
    CSettings first;
    CMapRenderingOptions& options = first.GetMapRenderingOptions();
    EXPECT_EQ(options.GetRenderMask(), 0xFFFFu);
    EXPECT_EQ(options.GetMapMode(), 0);
    options.SetRenderTrees(false);
    options.SetRenderMask(0xFFBA);
    options.SetMapMode(2);
    // The result is the user's flags and the mask together: 0xFFFE & 0xFFBA is 0xFFBA.
    EXPECT_EQ(options.GetRenderFlags(), 0xFFBAu);
    EXPECT_EQ(options.GetMapMode(), 2);
    first.Save();
    CSettings defaults;
    // Trees are off here too, so the mask and the map mode are all that could make the two files
    // differ.
    defaults.GetMapRenderingOptions().SetRenderTrees(false);
    const std::string written = ReadBack();
    defaults.Save();
    EXPECT_EQ(ReadBack(), written);
    CSettings second;
    second.ReadFile("settings.txt");
    EXPECT_EQ(second.GetMapRenderingOptions().GetRenderMask(), 0xFFFFu);
    EXPECT_EQ(second.GetMapRenderingOptions().GetMapMode(), 0);
    // The trees switch was saved and clears its bit again, while the mask is back to letting
    // everything through.
    EXPECT_EQ(second.GetMapRenderingOptions().GetRenderFlags(), 0xFFFEu);
}

TEST_F(SettingsTest, LocalhostNeverReplacesTheServerAddress) {
    // Just the exact lower-case word is passed over, and it leaves an address read earlier in
    // place. "LOCALHOST" is taken like any other address, and of two usable addresses the later
    // one wins.
    const struct {
        const char* lines;
        const char* expected;
    } cases[] = {
        {"serveradress = \"localhost\"\n", CSettings::kDefaultServerAddress},
        {"serveradress = \"meta.example.net\"\nserveradress = \"localhost\"\n", "meta.example.net"},
        {"serveradress = \"LOCALHOST\"\n", "LOCALHOST"},
        {"serveradress = \"localhost\"\nserveradress = \"other.example.net\"\n", "other.example.net"},
        // A value that is no text leaves the address as it was.
        {"serveradress = { a b }\n", CSettings::kDefaultServerAddress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        WriteSettings(c.lines);
        CSettings settings;
        settings.ReadFile("settings.txt");
        EXPECT_EQ(settings.GetServerAddress(), c.expected);
    }
}

TEST_F(SettingsTest, AutosaveWords) {
    // The words count with or without quotes but must be in capitals. A number is not taken as an
    // index into the intervals, so "3" changes nothing.
    const struct {
        const char* value;
        int32_t expected;  // starting from HALFYEAR
    } cases[] = {
        {"\"NEVER\"", AUTOSAVE_NEVER},       {"\"MONTHLY\"", AUTOSAVE_MONTHLY},
        {"\"HALFYEAR\"", AUTOSAVE_HALFYEAR}, {"\"YEARLY\"", AUTOSAVE_YEARLY},
        {"\"FIVE_YEAR\"", AUTOSAVE_FIVE_YEAR}, {"NEVER", AUTOSAVE_NEVER},
        // The empty word and words that name no interval leave it unchanged.
        {"\"\"", AUTOSAVE_HALFYEAR},         {"\"never\"", AUTOSAVE_HALFYEAR},
        {"\"WEEKLY\"", AUTOSAVE_HALFYEAR},   {"3", AUTOSAVE_HALFYEAR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        WriteSettings(std::string("autosave = ") + c.value + "\n");
        CSettings settings;
        // HALFYEAR is not the default, so a value left alone can be told from one set back to
        // YEARLY.
        settings.SetAutosaveInterval(AUTOSAVE_HALFYEAR);
        settings.ReadFile("settings.txt");
        EXPECT_EQ(settings.GetAutosaveInterval(), c.expected);
    }
}

// Indices 0 to 4 have a word, and text and index convert into each other without loss. Other
// indices give an empty text, and a word that does not match exactly, case included, gives -1.
TEST(AutosaveIntervalTest, Conversions) {
    EXPECT_EQ(AutosaveIntervalText(0), "NEVER");
    EXPECT_EQ(AutosaveIntervalText(4), "FIVE_YEAR");
    EXPECT_EQ(AutosaveIntervalText(5), "");
    EXPECT_EQ(AutosaveIntervalText(-1), "");
    for (int32_t i = 0; i <= 4; ++i) EXPECT_EQ(AutosaveIntervalFromText(AutosaveIntervalText(i)), i);
    EXPECT_EQ(AutosaveIntervalFromText("Yearly"), -1);
}

TEST_F(SettingsTest, IntervalOutsideTableWritesEmptyWordAndKeepsDefaultOnRead) {
    CSettings settings;
    // The setter takes an index without a word. Saving writes it as an empty word, which reading
    // ignores, so the new object stays at YEARLY.
    settings.SetAutosaveInterval(9);
    settings.Save();
    EXPECT_NE(ReadBack().find("autosave=\"\"\r\n"), std::string::npos);
    CSettings read;
    read.ReadFile("settings.txt");
    EXPECT_EQ(read.GetAutosaveInterval(), AUTOSAVE_YEARLY);
}

TEST_F(SettingsTest, OutlinerListsAppendAndEmptyListWritesNoKey) {
    WriteSettings("outliner = { 3 1 }\nmusic_volume = 5\noutliner = { 2 }\n");
    CSettings settings;
    // Reading adds to what the list holds: 7 stays in front, then 3 and 1 from the first key and 2
    // from the second.
    settings.GetOutliner() = {7};
    settings.ReadFile("settings.txt");
    EXPECT_EQ(settings.GetOutliner(), (std::vector<int32_t>{7, 3, 1, 2}));

    CSettings empty;
    // This save replaces the file written above, so an "outliner" found in it could only come from
    // the empty list.
    empty.Save();
    EXPECT_EQ(ReadBack().find("outliner"), std::string::npos);
}

TEST_F(SettingsTest, UnknownTopLevelKeysAreIgnoredSilently) {
    CLogCapture log;
    // The known key stands between an unknown value and an unknown block, and is read all the
    // same.
    WriteSettings("gamespeed = 3\nlastplayer = \"Ruth\"\nwindow = { x = 1 }\n");
    CSettings settings;
    settings.ReadFile("settings.txt");
    EXPECT_EQ(settings.GetLastPlayer(), "Ruth");
    EXPECT_TRUE(log.Lines().empty());
}

TEST(GetSettingsTest, OneObjectForTheProgram) {
    // Both calls must give the same address, so a change made through one reference is seen
    // through the other.
    CSettings& a = GetSettings();
    CSettings& b = GetSettings();
    EXPECT_EQ(&a, &b);
}

TEST(SettingsVariantKeyTest, LanguageIsTheFirstWordAndTheOthersStartAtZero) {
    CSettings settings;
    settings.SetLanguage(5);
    // The key carries the language set above; number, case and gender are 0 until someone fills
    // them in.
    const STextVariantKey key = settings.GetTextVariantKey();
    EXPECT_EQ(key.m_language, 5);
    EXPECT_EQ(key.m_number, 0);
    EXPECT_EQ(key.m_case, 0);
    EXPECT_EQ(key.m_gender, 0);
}

// The debug overlay's bit lies above every map flag: no map mode's mask hides
// it, and the settings file never holds it.
TEST_F(SettingsTest, TheDebugOverlayBitIsReadPastTheMaskAndNeverSaved) {
    CSettings settings;
    CMapRenderingOptions& options = settings.GetMapRenderingOptions();
    EXPECT_FALSE(options.IsDebugOverlayOn());
    // A mask of 0 hides every map flag, so the overlay can be seen as on only if its bit is read
    // without the mask.
    options.SetRenderMask(0);
    options.SetDebugOverlay(true);
    EXPECT_TRUE(options.IsDebugOverlayOn());
    EXPECT_EQ(options.GetRenderFlags(), 0u);
    // Even with every map flag let through, the overlay's bit stays out of the render flags.
    options.SetRenderMask(CMapRenderingOptions::kAllFlags);
    EXPECT_EQ(options.GetRenderFlags() & CMapRenderingOptions::kDebugOverlayBit, 0u);
    settings.Save();
    const std::string withOverlay = ReadBack();
    options.SetDebugOverlay(false);
    EXPECT_FALSE(options.IsDebugOverlayOn());
    settings.Save();
    // The files saved with the overlay on and off are the same, so the bit leaves no trace in
    // them.
    EXPECT_EQ(ReadBack(), withOverlay);
    CSettings fresh;
    fresh.ReadFile("settings.txt");
    EXPECT_FALSE(fresh.GetMapRenderingOptions().IsDebugOverlayOn());
}
