/*
 * Tests how a defines file becomes four fixed-length lists of numbers and two dates. The fixture
 * writes a text to a temporary folder, loads it and keeps the log lines; most of its tests then
 * compare all four lists with the defaults after changing just the positions they expect to
 * differ, so a stray write shows up as well. Values are compared as whole thousandths, which keeps
 * the checks exact. Further tests cover the defaults, the shared object, a missing file, the
 * binary form and the game's own data file.
 */
#include "rules/Defines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/BinaryLexer.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Log.h"

namespace {

// The tests at the end read this file in place, so a change to the game's data can make them fail.
const std::string kRealDefines = std::string(KT7_SOURCE_DIR) + "/data/common/defines.txt";

// The four lists of a defines object, for whole comparisons.
struct SLists {
    std::vector<int32_t> economy, military, diplomacy, country;
    // Compares the lists member by member, lengths included, so one assertion covers every
    // position.
    bool operator==(const SLists&) const = default;
};

// Reads through the public getters, which throw for an index outside a list, so a length constant
// larger than its list would end the test with an exception.
SLists ListsOf(const CDefines& d) {
    SLists lists;
    for (size_t i = 0; i < CDefines::kEconomyCount; ++i) lists.economy.push_back(d.GetEconomyValue(i).GetRaw());
    for (size_t i = 0; i < CDefines::kMilitaryCount; ++i) lists.military.push_back(d.GetMilitaryValue(i).GetRaw());
    for (size_t i = 0; i < CDefines::kDiplomacyCount; ++i)
        lists.diplomacy.push_back(d.GetDiplomacyValue(i).GetRaw());
    for (size_t i = 0; i < CDefines::kCountryCount; ++i) lists.country.push_back(d.GetCountryValue(i).GetRaw());
    return lists;
}

// Loads a defines file of the given bytes from a temporary folder; the log
// lines written meanwhile are kept.
class DefinesFixture : public ::testing::Test {
protected:
    // Returns nothing because ASSERT_TRUE needs a void function. If the load fails, only this
    // helper ends: the calling test goes on with m_log unfilled.
    void LoadText(const std::string& text) {
        m_folder.WriteFile("common/defines.txt", text);
        // Starts after the file is written, so m_log gets what Load logs. The lines are copied out
        // because the capture ends with this function.
        CLogCapture capture;
        ASSERT_TRUE(m_defines.Load(m_folder / "common/defines.txt"));
        m_log = capture.Lines();
    }

    std::vector<std::string> LogTexts() const {
        std::vector<std::string> texts;
        for (const auto& line : m_log) texts.push_back(line.text);
        return texts;
    }

    TempDir m_folder;
    CDefines m_defines;
    // Taken from a fresh object, not from m_defines, so loading a file cannot change it. Tests
    // copy it and edit the copy.
    const SLists m_defaults = ListsOf(CDefines());
    std::vector<SCapturedLogLine> m_log;
};

// Raw numbers are thousandths: economy value 0 is 0.1 (100), value 1 is -0.01 (-10) and value 5 is
// 35 (35000).
TEST(DefinesDefaultsTest, ListsHaveTheirFixedLengthsAndDefaults) {
    const CDefines d;
    EXPECT_EQ(d.GetStartDate().ToString(), "1.1.1");
    EXPECT_EQ(d.GetEndDate().ToString(), "1.1.1");
    // Both ends of every list, and the values the centres of trade use.
    EXPECT_EQ(d.GetEconomyValue(0).GetRaw(), 100);
    EXPECT_EQ(d.GetEconomyValue(1).GetRaw(), -10);
    EXPECT_EQ(d.GetEconomyValue(2).GetRaw(), 6000);
    EXPECT_EQ(d.GetEconomyValue(3).GetRaw(), 20000);
    EXPECT_EQ(d.GetEconomyValue(4).GetRaw(), 100000);
    EXPECT_EQ(d.GetEconomyValue(5).GetRaw(), 35000);
    EXPECT_EQ(d.GetEconomyValue(7).GetRaw(), 3);
    EXPECT_EQ(d.GetEconomyValue(17).GetRaw(), 350);
    EXPECT_EQ(d.GetEconomyValue(18).GetRaw(), 500);
    EXPECT_EQ(d.GetEconomyValue(29).GetRaw(), 1000000);
    EXPECT_EQ(d.GetEconomyValue(31).GetRaw(), 300000);
    EXPECT_EQ(d.GetEconomyValue(34).GetRaw(), 120);
    EXPECT_EQ(d.GetMilitaryValue(0).GetRaw(), 1000000);
    EXPECT_EQ(d.GetMilitaryValue(23).GetRaw(), 365000);
    EXPECT_EQ(d.GetMilitaryValue(35).GetRaw(), 24000);
    EXPECT_EQ(d.GetMilitaryValue(36).GetRaw(), 500);
    EXPECT_EQ(d.GetDiplomacyValue(0).GetRaw(), 1000000);
    EXPECT_EQ(d.GetDiplomacyValue(6).GetRaw(), 3000000);
    EXPECT_EQ(d.GetDiplomacyValue(11).GetRaw(), 1650000);
    EXPECT_EQ(d.GetDiplomacyValue(12).GetRaw(), -50);
    EXPECT_EQ(d.GetDiplomacyValue(14).GetRaw(), 5000);
    EXPECT_EQ(d.GetCountryValue(0).GetRaw(), 20000);
    EXPECT_EQ(d.GetCountryValue(9).GetRaw(), 125);
    EXPECT_EQ(d.GetCountryValue(11).GetRaw(), 30);
    EXPECT_EQ(d.GetCountryValue(15).GetRaw(), 60000);
}

TEST(DefinesDefaultsTest, AnIndexOutsideAListIsRefused) {
    const CDefines d;
    // Each index is one past the end. The lists have 35, 37, 15 and 16 values, and the test above
    // reads their last ones at 34, 36, 14 and 15.
    EXPECT_THROW(d.GetEconomyValue(35), std::out_of_range);
    EXPECT_THROW(d.GetMilitaryValue(37), std::out_of_range);
    EXPECT_THROW(d.GetDiplomacyValue(15), std::out_of_range);
    EXPECT_THROW(d.GetCountryValue(16), std::out_of_range);
}

TEST(DefinesDefaultsTest, OneObjectForTheProgram) {
    // Drops an object an earlier test may have left behind, since the object is shared by the
    // whole program and could hold changed values.
    DestroyDefines();
    CDefines* first = GetDefines();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetDefines(), first);
    EXPECT_EQ(first->GetEconomyValue(5).GetRaw(), 35000);
    // The pointer in first must not be used from here on; the next GetDefines makes another
    // object.
    DestroyDefines();
    EXPECT_EQ(GetDefines()->GetStartDate().ToString(), "1.1.1");  // a new one with defaults
    DestroyDefines();
}

TEST_F(DefinesFixture, EmptyFileKeepsEveryDefault) {
    LoadText("");
    EXPECT_EQ(ListsOf(m_defines), m_defaults);
    EXPECT_EQ(m_defines.GetStartDate().ToString(), "1.1.1");
    EXPECT_EQ(m_defines.GetEndDate().ToString(), "1.1.1");
    EXPECT_TRUE(m_log.empty());
}

TEST_F(DefinesFixture, ListsAreReadByPosition) {
    LoadText("economy = { 1 2 }\r\nmilitary = { 0.5 }\r\n");
    // Positions the file does not give keep their defaults: the two economy items touch only
    // indices 0 and 1, and 0.5 is kept as 500.
    SLists expected = m_defaults;
    expected.economy[0] = 1000;
    expected.economy[1] = 2000;
    expected.military[0] = 500;
    EXPECT_EQ(ListsOf(m_defines), expected);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(DefinesFixture, SurplusItemsAreDroppedWithoutAnError) {
    std::string items;
    // Gives "1.5 2.5 ... 40.5 ", far more than the 16 places of the country list.
    for (int i = 1; i <= 40; ++i) items += std::to_string(i) + ".5 ";
    LoadText("country = { " + items + "}\ndiplomacy = { 7 }\n");
    SLists expected = m_defaults;
    // Index 0 gets 1.5, which is 1500, and index 15 gets 16.5, which is 16500. Items 17 to 40 have
    // no place and vanish.
    for (int i = 0; i < 16; ++i) expected.country[i] = (i + 1) * 1000 + 500;
    expected.diplomacy[0] = 7000;  // the list after the long one is still read
    EXPECT_EQ(ListsOf(m_defines), expected);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(DefinesFixture, AWordStoresZeroAndPositionsStillAdvance) {
    LoadText("military = { 3 many 4 \"2.25\" -0.5 }\n");
    SLists expected = m_defaults;
    expected.military[0] = 3000;
    // The word overwrites the default with zero instead of leaving it, and it uses up its
    // position, so the 4 lands at index 2. The quoted 2.25 counts as a number like the bare ones.
    expected.military[1] = 0;
    expected.military[2] = 4000;
    expected.military[3] = 2250;
    expected.military[4] = -500;
    EXPECT_EQ(ListsOf(m_defines), expected);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(DefinesFixture, ThreeDecimalsAreKeptAndFurtherDigitsDropped) {
    LoadText("economy = { 0.0025 1.9999 -0.0016 }\n");
    EXPECT_EQ(m_defines.GetEconomyValue(0).GetRaw(), 2);
    EXPECT_EQ(m_defines.GetEconomyValue(1).GetRaw(), 1999);
    // Digits are cut towards zero: -0.0016 gives -1, where rounding to the nearest or rounding
    // down would give -2.
    EXPECT_EQ(m_defines.GetEconomyValue(2).GetRaw(), -1);
}

TEST_F(DefinesFixture, UnknownKeysChangeNothingAndLogNothing) {
    LoadText("colour = 5\nfoo = bar\nweather = { rain = yes economy = { 9 } }\neconomy = { 4 }\n");
    SLists expected = m_defaults;
    expected.economy[0] = 4000;  // only the defines' own economy list, not the nested one
    EXPECT_EQ(ListsOf(m_defines), expected);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(DefinesFixture, KeysInAnyOrderAndTheLastOccurrenceWins) {
    LoadText(
        "end_date = 1500.1.1\n"
        "economy = { 1 2 3 }\n"
        "start_date = 1453.1.31\n"
        "economy = { 7 8 }\n"
        "start_date = 1460.2.5\n");
    SLists expected = m_defaults;
    expected.economy[0] = 7000;
    expected.economy[1] = 8000;
    expected.economy[2] = 3000;  // the later list gave no third item
    EXPECT_EQ(ListsOf(m_defines), expected);
    // A second date over a first that was not on the first of its month.
    EXPECT_EQ(m_defines.GetStartDate().ToString(), "1460.2.5");
    EXPECT_EQ(m_defines.GetEndDate().ToString(), "1500.1.1");
}

TEST_F(DefinesFixture, DatesReadTheirTextOrTheirBlock) {
    // A month may be a three-letter name, so apr becomes 4. In the block form, a month or day of 0
    // comes out as 1.
    LoadText("start_date = 1411.apr.1\nend_date = { year = 1711 month = 0 day = 0 }\n");
    EXPECT_EQ(m_defines.GetStartDate().ToString(), "1411.4.1");
    EXPECT_EQ(m_defines.GetEndDate().ToString(), "1711.1.1");
    EXPECT_TRUE(m_log.empty());
}

TEST_F(DefinesFixture, ABadDateTextLeavesTheDate) {
    // Neither text is a full date: a month spelled out is not accepted where apr is, and 1711.1
    // has no day. Nothing is taken in part, so even the year stays at 1.
    LoadText("start_date = 1411.April.1\nend_date = 1711.1\n");
    EXPECT_EQ(m_defines.GetStartDate().ToString(), "1.1.1");
    EXPECT_EQ(m_defines.GetEndDate().ToString(), "1.1.1");
}

TEST_F(DefinesFixture, ProvincesPerCentreOfTradeStayAtOneOrMore) {
    // Economy value 5 divides a province count later: 0 or less must not reach it.
    const struct {
        // The limit is 1000 thousandths: 0.999 is raised and logged, while 1 passes in silence. A
        // word is stored as zero first and so is raised like a written 0.
        const char* item;
        int32_t kept;
        const char* shown;  // the value the log line names; none when nothing is logged
    } cases[] = {
        {"0", 1000, "0.000"},       {"-3", 1000, "-3.000"}, {"0.999", 1000, "0.999"},
        {"nothing", 1000, "0.000"}, {"1", 1000, nullptr},   {"1.001", 1001, nullptr},
        {"12", 12000, nullptr},
    };
    for (const auto& c : cases) {
        // A fresh object for each row, so a value kept from one row cannot make the next one pass.
        CDefines defines;
        // Five fillers put the tested item at index 5. The 7 behind it shows that raising a value
        // does not disturb the reading of its neighbour.
        m_folder.WriteFile("d.txt", std::string("economy = { 1 2 3 4 5 ") + c.item + " 7 }\n");
        CLogCapture capture;
        ASSERT_TRUE(defines.Load(m_folder / "d.txt"));
        EXPECT_EQ(defines.GetEconomyValue(5).GetRaw(), c.kept) << c.item;
        EXPECT_EQ(defines.GetEconomyValue(6).GetRaw(), 7000) << c.item;
        if (c.shown) {
            // Must stop the test when it fails, because the next lines index the first log line.
            ASSERT_EQ(capture.Lines().size(), 1u) << c.item;
            EXPECT_EQ(capture.Lines()[0].channel, static_cast<uint32_t>(LOG_ERROR));
            // The message names the value as read, before it was raised, with three decimals: -3
            // is shown as -3.000.
            EXPECT_EQ(capture.Lines()[0].text, std::string("Defines: economy value 5 is ") + c.shown +
                                                   ", it must be at least 1.000; 1.000 is used\n");
        } else {
            EXPECT_TRUE(capture.Lines().empty()) << c.item;
        }
    }
}

TEST_F(DefinesFixture, CardinalDeathOddsStayAtOneOrMore) {
    // Diplomacy value 6 divides the papacy's daily draw: 0 would stop the day.
    const struct {
        // The same limit as for economy value 5. The row with 3000 gives 3000000, which equals the
        // default, and nothing is logged for it.
        const char* item;
        int32_t kept;
        const char* shown;  // the value the log line names; none when nothing is logged
    } cases[] = {
        {"0", 1000, "0.000"}, {"0.5", 1000, "0.500"}, {"-2", 1000, "-2.000"},
        {"1", 1000, nullptr}, {"2.25", 2250, nullptr}, {"3000", 3000000, nullptr},
    };
    for (const auto& c : cases) {
        CDefines defines;
        // Six fillers put the tested item at index 6, and the 8 behind it lands at index 7.
        m_folder.WriteFile("d.txt", std::string("diplomacy = { 1 2 3 4 5 6 ") + c.item + " 8 }\n");
        CLogCapture capture;
        ASSERT_TRUE(defines.Load(m_folder / "d.txt"));
        EXPECT_EQ(defines.GetDiplomacyValue(6).GetRaw(), c.kept) << c.item;
        EXPECT_EQ(defines.GetDiplomacyValue(7).GetRaw(), 8000) << c.item;
        if (c.shown) {
            ASSERT_EQ(capture.Lines().size(), 1u) << c.item;
            EXPECT_EQ(capture.Lines()[0].channel, static_cast<uint32_t>(LOG_ERROR));
            EXPECT_EQ(capture.Lines()[0].text, std::string("Defines: diplomacy value 6 is ") + c.shown +
                                                   ", it must be at least 1.000; 1.000 is used\n");
        } else {
            EXPECT_TRUE(capture.Lines().empty()) << c.item;
        }
    }
}

TEST_F(DefinesFixture, AListKeyWithoutABraceListReadsNothingFurther) {
    // Without its braces the list would swallow the entries that follow.
    LoadText("economy = 5\nmilitary = { 2 }\n");
    // The lone 5 must not reach economy index 0, and the military list behind it must still be
    // read in full.
    SLists expected = m_defaults;
    expected.military[0] = 2000;
    EXPECT_EQ(ListsOf(m_defines), expected);
    ASSERT_EQ(m_log.size(), 1u);
    // Errors in the form of the text come on this channel, while values below their limit are
    // logged on LOG_ERROR. The load itself still succeeds, as LoadText asserts.
    EXPECT_EQ(m_log[0].channel, static_cast<uint32_t>(LOG_OSTREVAINE_ERROR));
    // The reader's message carries its own line break inside the quotes, so this one log entry
    // spans two lines.
    EXPECT_EQ(m_log[0].text, "Error: \"Malformed token: 5, near line: 1\n\" in file: \"" +
                                 (m_folder / "common/defines.txt") + "\".\n");
}

TEST_F(DefinesFixture, ANestedBlockInAListIsSkippedWhole) {
    LoadText("economy = { 1 { 2 3 } 4 }\nmilitary = { 5 }\n");
    SLists expected = m_defaults;
    expected.economy[0] = 1000;
    expected.economy[1] = 0;  // the block counts as an item that is no number
    // The block used up index 1, so 4 falls to index 2, and the 2 and 3 inside it are no items of
    // the list. The military list is only right if the reader found the brace that closes the
    // block.
    expected.economy[2] = 4000;
    expected.military[0] = 5000;
    EXPECT_EQ(ListsOf(m_defines), expected);
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].text.find("Malformed token: {, near line: 1"), std::string::npos) << m_log[0].text;
}

TEST_F(DefinesFixture, AListCutOffByTheEndOfTheFileKeepsItsItems) {
    LoadText("military = { 1 2");
    SLists expected = m_defaults;
    expected.military[0] = 1000;
    expected.military[1] = 2000;
    EXPECT_EQ(ListsOf(m_defines), expected);
    // A file cut short still counts as loaded: the items before the cut stay, and one error tells
    // of it.
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].text.find("Malformed token: end of input"), std::string::npos) << m_log[0].text;
}

TEST(DefinesLoadTest, AMissingFileIsReportedAndKeepsTheDefaults) {
    TempDir folder;
    CDefines defines;
    CLogCapture capture;
    EXPECT_FALSE(defines.Load(folder / "common/defines.txt"));
    EXPECT_EQ(ListsOf(defines), ListsOf(CDefines()));
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].channel, static_cast<uint32_t>(LOG_ERROR));
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. It leaves the rest of the message open.
    EXPECT_EQ(capture.Lines()[0].text.rfind("Could not read the defines file " + (folder / "common/defines.txt"), 0),
              0u)
        << capture.Lines()[0].text;
}

TEST(DefinesListTest, TheBinaryFormCarriesRawThousandths) {
    // economy = { 1500 -10 } in token codes, numbers as 32-bit payloads.
    CBlob bytes;
    // Writes a token code as two bytes, low byte first: 300, which is 0x012C, becomes 2C 01. A
    // code therefore has to fit in 16 bits.
    const auto code = [&bytes](int32_t id) {
        const uint8_t b[2] = {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8)};
        bytes.Append(b, 2);
    };
    const auto number = [&](int32_t value) {
        code(TOKEN_INT);
        // Going through unsigned keeps the bit pattern of a negative number: -10 becomes
        // 0xFFFFFFF6 and is written as F6 FF FF FF.
        const uint32_t u = static_cast<uint32_t>(value);
        const uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                              static_cast<uint8_t>(u >> 24)};
        bytes.Append(b, 4);
    };
    code(KW_ECONOMY);
    code(TOKEN_EQUALS);
    code(TOKEN_OPEN_BRACE);
    // Already in thousandths, so this means 1.5. The same digits in a text file would mean 1500
    // and be stored as 1500000.
    number(1500);
    number(-10);
    code(TOKEN_CLOSE_BRACE);
    // Ownership is nested: the reader takes over the lexer, and the lexer takes over the file it
    // reads from.
    CReader reader(std::make_unique<CBinaryLexer>(std::make_unique<CMemoryFile>(bytes, false)), "message");
    CDefines defines;
    defines.Read(reader);
    EXPECT_TRUE(reader.HasNoErrors()) << reader.GetErrorText();
    EXPECT_EQ(defines.GetEconomyValue(0).GetRaw(), 1500);
    EXPECT_EQ(defines.GetEconomyValue(1).GetRaw(), -10);
    // Two items were sent, so the third position keeps its default.
    EXPECT_EQ(defines.GetEconomyValue(2).GetRaw(), 6000);
}

// --- the game's own defines.txt ------------------------------------------------

TEST(DefinesDataTest, TheGameFileGivesEveryValueWithoutErrors) {
    CDefines defines;
    CLogCapture capture;
    ASSERT_TRUE(defines.Load(kRealDefines));
    // An empty log also tells that neither lower limit had to raise a value of the game file.
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_EQ(defines.GetStartDate().ToString(), "1411.4.1");
    EXPECT_EQ(defines.GetEndDate().ToString(), "1711.1.1");
    EXPECT_LT(defines.GetStartDate(), defines.GetEndDate());
    EXPECT_GE(defines.GetEconomyValue(CDefines::kProvincesPerCenterOfTrade).GetRaw(), 1000);
    // Every count kept among the values is a whole number at least 1.
    for (size_t i : {2u, 3u, 4u, 5u}) {
        EXPECT_GE(defines.GetEconomyValue(i).GetRaw(), 1000) << i;
        // A whole number leaves no rest when its thousandths are divided by 1000: 35000 passes,
        // while 35500 would leave 500.
        EXPECT_EQ(defines.GetEconomyValue(i).GetRaw() % 1000, 0) << i;
    }
}

TEST(DefinesDataTest, TheGameFileListsHaveExactlyTheirLengths) {
    // Read each list into a longer vector of markers: the file must give every
    // position of the list and nothing beyond it.
    constexpr int32_t kMarker = 123456789;
    // Stands in for the defines object and counts the items under each key, which CDefines cannot
    // show because it drops surplus items silently.
    struct SCounter : CPersistent {
        std::vector<std::pair<int32_t, size_t>> counts;  // key id, items given
        void ReadToken(CReader& reader, int32_t keyId) override {
            // Passes over keys whose value is no block, such as a date written as plain text.
            if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) return;
            // A hundred places are well beyond the longest list of 37, so surplus items become
            // visible here instead of being dropped. The file must not hold the marker itself,
            // 123456.789, or the count would stop early.
            std::vector<CFixedPoint> values(100, CFixedPoint(kMarker));
            reader.ReadFixedPointList(values);
            // Items fill the vector from the front, so the first marker still standing gives their
            // number: 35 items overwrite indices 0 to 34, and the count stops at 35.
            size_t given = 0;
            while (given < values.size() && values[given].GetRaw() != kMarker) ++given;
            counts.emplace_back(keyId, given);
        }
    } counter;
    CReader reader(std::make_unique<CTextLexer>(kRealDefines), "UNNAMED_SESSION");
    counter.Read(reader);
    EXPECT_TRUE(reader.HasNoErrors()) << reader.GetErrorText();
    // The order counts too: the file must give the lists in this sequence, each of them once,
    // since a repeated key would add another pair.
    const std::vector<std::pair<int32_t, size_t>> expected = {
        {KW_ECONOMY, CDefines::kEconomyCount},
        {KW_MILITARY, CDefines::kMilitaryCount},
        {KW_DIPLOMACY, CDefines::kDiplomacyCount},
        {KW_COUNTRY, CDefines::kCountryCount},
    };
    EXPECT_EQ(counter.counts, expected);
}

TEST(DefinesDataTest, TheGameFileIsCrlfTextEndingWithALineBreak) {
    // Binary mode matters on Windows, where text mode would turn each CR LF into a single LF and
    // hide the bytes under test.
    std::ifstream in(kRealDefines, std::ios::binary);
    // The empty braces make the end-of-stream iterator, so the whole file is read.
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Ends the test on a missing or nearly empty file, for which the subtraction in the next line
    // would wrap around.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            // Keeps the look at the byte before from reaching in front of the text when the file
            // starts with a line break.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(bytes[i - 1], '\r') << "at byte " << i;
        }
        // Without the cast, a byte such as 0xE9 is negative where char is signed, and it would
        // pass as less than 0x80.
        EXPECT_LT(static_cast<unsigned char>(bytes[i]), 0x80) << "at byte " << i;
    }
}

}  // namespace
