// The history database over the test world: the five folders read with
// their log lines and faults, the history executed between dates (the
// diplomacy's relations coming and going), handed to the game shared, and
// cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Path.h"
#include "country/Advisor.h"
#include "country/AdvisorChange.h"
#include "country/AdvisorManagement.h"
#include "country/CountryProvinces.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "game/GameState.h"
#include "history/DiplomaticHistory.h"
#include "history/HistoryDatabase.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/TradeManagement.h"
#include "rules/DataFolders.h"
#include "source/history/HistoryWorld.h"
#include "support/RoundTrip.h"
#include "support/DiscOnlySystem.h"
#include "system/NullSystem.h"

namespace {

// These tests write history files into a temporary folder, load them through the history database
// and move the game between dates. Files have to be written before LoadLines, which loads them and
// returns the log lines marked by channel. Execute then applies or undoes what lies between two
// dates, each call starting where the last one ended, and the checks read the countries, the flags
// and the game's list of relations. The database, the diplomacy and the folder settings are shared
// by the whole program, so TearDown empties or destroys them before the world goes.
class HistoryDatabaseTest : public CHistoryWorld {
protected:
    // The world comes first, then the system, then the folder settings; TearDown goes the opposite
    // way.
    void SetUp() override {
        CHistoryWorld::SetUp();
        SetSystem(std::make_unique<CDiscOnlySystem>());
        CreateDirectorySettings();
    }
    // The history goes first, while the countries and provinces its entries were made for still
    // exist. The diplomacy is emptied so that no relation is left for the next test.
    void TearDown() override {
        DestroyHistoryDatabase();
        GetGameDiplomacy().Clear();
        DestroyDirectorySettings();
        ShutdownSystem();
        CHistoryWorld::TearDown();
    }

    void Write(const std::string& path, const std::string& text) { m_dir.WriteFile(path, text); }

    // Loads the database; the lines of the Setup and Error channels, each
    // marked S or E.
    std::vector<std::string> LoadLines() {
        // The capture stands around the load alone, so the answer holds nothing from the setting
        // up.
        CLogCapture capture;
        GetHistoryDatabase().Load();
        return Lines(capture);
    }
    static std::vector<std::string> Lines(const CLogCapture& capture) {
        std::vector<std::string> lines;
        for (const SCapturedLogLine& line : capture.Lines()) {
            if (line.channel == LOG_SETUP) lines.push_back("S " + line.text);
            if (line.channel == LOG_ERROR) lines.push_back("E " + line.text);
            // A third mark, O, for the channel on which the reader itself reports a key it does
            // not know.
            if (line.channel == LOG_OSTREVAINE_ERROR) lines.push_back("O " + line.text);
        }
        return lines;
    }
    // The history files every country needs so that no "missing" line shows.
    void WriteEveryCountry() {
        // Seven countries, and loading logs an Error line for each one without a file. A test that
        // needs more for one of them writes the same path again, which replaces the file.
        for (const char* name : {"REB - Rebels", "NAT - Natives", "PIR - Pirates", "VEL - Velmar", "ORM - Ormand",
                                 "TAM - Tamsel", "KAL - Kallor"})
            Write(std::string("history/countries/") + name + ".txt", "capital = 1\r\n");
    }
    // Histories are numbered from 0, so this count is also the first number that has none.
    static int32_t ProvinceCount() { return GetMap()->GetProvinceCount(); }
    // The order of the two countries matters: an alliance listed as ORM and VEL does not answer
    // for VEL and ORM.
    static bool Allied(const char* a, const char* b) {
        for (const auto& relation : GetGameDiplomacy().GetRelations())
            if (relation->GetType() == KW_ALLIANCE && relation->GetFirst() == Tag(a) && relation->GetSecond() == Tag(b))
                return true;
        return false;
    }
    static size_t RelationCount() { return GetGameDiplomacy().GetRelations().size(); }
    // Dates are given as text; a second date earlier than the first undoes.
    static void Execute(const char* from, const char* to) {
        GetHistoryDatabase().Execute(CKT7Date(from), CKT7Date(to));
    }
};

// --- loading ---------------------------------------------------------------------------

TEST_F(HistoryDatabaseTest, ProvinceFilesAreFoundByTheirLeadingNumberAndOthersPassedOverQuietly) {
    // Written so that the Error lines of countries without a file stay out of this test.
    WriteEveryCountry();
    const std::string beyond = std::to_string(ProvinceCount());
    // Of the seven files two are taken. Number 0, a number past the map, a name with no number and
    // a .doc file are passed over, while the ending .TXT counts as .txt.
    Write("history/provinces/0 - Nowhere.txt", "base_tax = 3\r\n");
    Write("history/provinces/" + beyond + " - Beyond.txt", "base_tax = 3\r\n");
    Write("history/provinces/Ashford.txt", "base_tax = 3\r\n");
    // One undated change and one dated block: the log counts both and shows 2, without looking
    // inside the block.
    Write("history/provinces/3 - Coldmere.TXT", "base_tax = 3\r\n1450.1.1 = { manpower = 2 }\r\n");
    Write("history/provinces/12abc.txt", "base_tax = 3\r\n");
    Write("history/provinces/2 - Velhaven.txt", "base_tax = 2\r\n");
    Write("history/provinces/notes.doc", "base_tax = 3\r\n");
    const std::vector<std::string> lines = LoadLines();
    std::vector<std::string> provinces;
    // Country files log lines of the same form, so the folder in the path picks out the provinces.
    for (const std::string& line : lines)
        if (line.find("filename = history/provinces/") != std::string::npos) provinces.push_back(line);
    // In the order of their lower-cased names, each named as the file system
    // names it; 12 lies past the eight provinces.
    EXPECT_EQ(provinces, (std::vector<std::string>{
                             "S History loaded for #2 filename = history/provinces/2 - Velhaven.txt entires = 1\n",
                             "S History loaded for #3 filename = history/provinces/3 - Coldmere.TXT entires = 2\n"}));
    EXPECT_EQ(GetHistoryDatabase().GetProvinceHistoryCount(), ProvinceCount());
    // Number 0 has a history like the rest, but its file was not read into it.
    EXPECT_TRUE(GetHistoryDatabase().GetProvinceHistory(0)->IsEmpty());
    // Past the end the answer is null and not an empty history.
    EXPECT_EQ(GetHistoryDatabase().GetProvinceHistory(ProvinceCount()), nullptr);
}

TEST_F(HistoryDatabaseTest, CountryFilesGoByTheirFirstThreeLettersInAnyCase) {
    // Lower and upper case are mixed, one country has two files, and two tags lead to no country
    // that can have a history.
    Write("history/countries/vel - Velmar.txt", "capital = 2\r\n");
    Write("history/countries/ORM - Ormand.txt", "capital = 3\r\n");
    Write("history/countries/orm - more.txt", "1450.1.1 = { capital = 4 }\r\n");
    Write("history/countries/xxx - Nobody.txt", "capital = 5\r\n");
    Write("history/countries/QQQ - Unknown.txt", "capital = 5\r\n");
    Write("history/countries/kal - Kallor.txt", "capital = 6\r\n");
    const std::vector<std::string> lines = LoadLines();
    // Files go in the order of their lower-cased names: "orm - more" comes before "orm - ormand"
    // because m sorts before o. The count is that of the history so far, so ORM shows 1 and then
    // 2. The lines for missing files follow after the last file.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "S History loaded for #KAL filename = history/countries/kal - Kallor.txt entires = 1\n",
                         "S History loaded for #ORM filename = history/countries/orm - more.txt entires = 1\n",
                         "S History loaded for #ORM filename = history/countries/ORM - Ormand.txt entires = 2\n",
                         "E Unknown history file in country database - history/countries/QQQ - Unknown.txt\n",
                         "S History loaded for #VEL filename = history/countries/vel - Velmar.txt entires = 1\n",
                         "E Unknown history file in country database - history/countries/xxx - Nobody.txt\n",
                         "E REB - Rebels is missing a history file.\n",
                         "E NAT - Natives is missing a history file.\n",
                         "E PIR - Pirates is missing a history file.\n",
                         "E TAM - Tamsel is missing a history file.\n"}));
    // Both files of ORM in one history.
    EXPECT_EQ(GetHistoryDatabase().GetCountryHistory(Tag("ORM").GetIndex())->GetChildren().size(), 2u);
}

TEST_F(HistoryDatabaseTest, AdvisorsArePlacedOnTheirDatesAndThoseOfNoProvinceAreDroppedWithTheirIds) {
    WriteEveryCountry();
    // Fixed at 1 so that the ids checked at the end can be known.
    SetNextAdvisorNumber(1);
    const std::string beyond = std::to_string(ProvinceCount());
    // Four cases in one file: an advisor to keep, one at location 0, one past the last province,
    // and a key that has no place in an advisor file. The two to be dropped bring their own ids,
    // 70 and 71.
    Write("history/advisors/a.txt",
          "advisor = { name = \"Late\" type = statesman skill = 3 location = 2 date = 1460.1.1 }\r\n"
          "advisor = { name = \"Nowhere\" type = statesman skill = 3 location = 0 date = 1450.1.1 "
          "id = { id = 70 type = 39 } }\r\n"
          "advisor = { name = \"Beyond\" type = statesman skill = 3 location = " + beyond +
              " date = 1450.1.1 id = { id = 71 type = 39 } }\r\n"
              "monarch = { name = \"Stray\" }\r\n");
    // The file name sorts after a.txt though B is a capital, and its advisor has the earlier date.
    // Reading order and date order therefore differ.
    Write("history/advisors/B.txt",
          "advisor = { name = \"Early\" type = statesman skill = 2 location = 2 date = 1440.1.1 }\r\n");
    const std::vector<std::string> lines = LoadLines();
    std::vector<std::string> advisors;
    // Leaving off the first letter finds both "Advisor" and "advisor".
    for (const std::string& line : lines)
        if (line.find("dvisor") != std::string::npos) advisors.push_back(line);
    // Two lines for the dropped advisors, one for the stray key and one sum for each file. The sum
    // counts the advisors placed, which is why a.txt shows 1.
    ASSERT_EQ(advisors.size(), 5u);
    EXPECT_NE(advisors[0].find("Nowhere"), std::string::npos);
    EXPECT_NE(advisors[1].find("Beyond"), std::string::npos);
    EXPECT_EQ(advisors[2], "E Corrupt Advisor Table Entry - monarch in history/advisors/a.txt\n");
    EXPECT_EQ(advisors[3], "S History loaded 1 advisors from 'history/advisors/a.txt' #1\n");
    EXPECT_EQ(advisors[4], "S History loaded 1 advisors from 'history/advisors/B.txt' #1\n");
    // Both in province 2, in date order, outside any block.
    std::vector<std::string> placed;
    // Province 2 has no file of its own in this test, so its history holds the advisors and
    // nothing else.
    for (const auto& entry : GetHistoryDatabase().GetProvinceHistory(2)->GetChildren()) {
        const auto* change = dynamic_cast<const CAdvisorChange*>(entry.get());
        // A dated block in the list would give null here: the advisors have to stand in the
        // history directly, each under its own date.
        ASSERT_NE(change, nullptr);
        placed.push_back(change->GetAdvisor().GetName() + "@" + change->GetDate().ToString());
    }
    EXPECT_EQ(placed, (std::vector<std::string>{"Early@1440.1.1", "Late@1460.1.1"}));
    // The dropped ones hold no id: 70 and 71 stay free, and the counter has
    // moved past them, so the advisor read after them takes 72.
    std::vector<int32_t> numbers;
    for (CReferenceObject* object : CollectRegisteredObjects(39)) numbers.push_back(object->GetId().GetNumber());
    // Sorted, so the test does not depend on the order in which the registered objects are
    // collected.
    std::sort(numbers.begin(), numbers.end());
    // "Late" was read first and took 1; "Early" comes from the second file and took 72.
    EXPECT_EQ(numbers, (std::vector<int32_t>{1, 72}));
}

// Files are matched by lower-cased name, so "2 - VELHAVEN.txt" of the mod stands in for "2 -
// Velhaven.txt" of the game. Extending keeps the game's other files; replacing leaves the mod's
// files alone in the folder.
TEST_F(HistoryDatabaseTest, ModFilesReplaceOrExtendTheGameFilesByLowerCasedName) {
    WriteEveryCountry();
    Write("history/provinces/2 - Velhaven.txt", "base_tax = 2\r\n");
    Write("history/provinces/3 - Coldmere.txt", "base_tax = 3\r\n");
    Write("mod/m/history/Provinces/2 - VELHAVEN.txt", "base_tax = 7\r\nmanpower = 1\r\n");
    Write("mod/m/history/Provinces/4 - Dunmark.txt", "base_tax = 4\r\n");
    // The mode is the key written into the mod's description, and null means that no mod is
    // loaded. The lines are the ends of the expected log lines, from the path on.
    struct SModCase {
        const char* mode;
        std::vector<std::string> lines;
    };
    const SModCase cases[] = {
        {nullptr,
         {"history/provinces/2 - Velhaven.txt entires = 1", "history/provinces/3 - Coldmere.txt entires = 1"}},
        {"extend",
         {"history/provinces/3 - Coldmere.txt entires = 1", "mod/m/history/Provinces/2 - VELHAVEN.txt entires = 2",
          "mod/m/history/Provinces/4 - Dunmark.txt entires = 1"}},
        {"replace",
         {"mod/m/history/Provinces/2 - VELHAVEN.txt entires = 2", "mod/m/history/Provinces/4 - Dunmark.txt entires = 1"}},
    };
    for (const SModCase& c : cases) {
        SCOPED_TRACE(c.mode ? c.mode : "untouched");
        // New settings for each round, so the mod of the round before is forgotten.
        CreateDirectorySettings();
        if (c.mode) {
            // The description is rewritten each round with the mode as its key, for instance
            // "extend = history". It has to exist before LoadMod looks for it.
            Write("mod/m.mod", std::string(c.mode) + " = history\r\n");
            ASSERT_TRUE(GetDirectorySettings()->LoadMod("m"));
        }
        // Emptied so that this round's counts owe nothing to the entries of the last one.
        GetHistoryDatabase().Clear();
        std::vector<std::string> provinces;
        for (const std::string& line : LoadLines()) {
            // "filename = " is 11 characters long. Skipping those and cutting the line end, 12
            // characters in all, leaves the path and the count.
            const size_t at = line.find("filename = ");
            // Without its first letter the folder is found as "provinces" in the game's files and
            // as "Provinces" in the mod's.
            if (at != std::string::npos && line.find("rovinces/") != std::string::npos)
                provinces.push_back(line.substr(at + 11, line.size() - at - 12));
        }
        EXPECT_EQ(provinces, c.lines);
    }
}

// --- executing -------------------------------------------------------------------------

TEST_F(HistoryDatabaseTest, ExecutingLogsTheDatesAndEqualDatesApplyNothing) {
    WriteEveryCountry();
    Write("history/countries/VEL - Velmar.txt", "capital = 1\r\n1450.1.1 = { capital = 2 }\r\n");
    LoadLines();
    // Started after the load, whose lines are of no interest here.
    CLogCapture capture;
    Execute("-1.1.1", "2.1.1");
    // Equal dates enclose nothing, and the call does not even log its line: three calls, two lines
    // below.
    Execute("2.1.1", "2.1.1");
    EXPECT_EQ(Country("VEL").GetCapital(), 1);
    // Crosses 1450.1.1, so the dated capital replaces the undated one.
    Execute("2.1.1", "1450.1.1");
    EXPECT_EQ(Country("VEL").GetCapital(), 2);
    std::vector<std::string> game;
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.channel == LOG_GAME && line.text.find("Executing") != std::string::npos) game.push_back(line.text);
    EXPECT_EQ(game, (std::vector<std::string>{"Executing History from -1.1.1 to  2.1.1\n",
                                              "Executing History from 2.1.1 to  1450.1.1\n"}));
}

// The flag belongs to the game and not to a country, so the changes of two histories meet on it.
// The walk must go by date across the histories, and not finish one country before the next.
TEST_F(HistoryDatabaseTest, BackwardsUndoesWhatSeveralHistoriesChangeInTheOppositeOrder) {
    WriteEveryCountry();
    Write("history/countries/VEL - Velmar.txt", "capital = 1\r\n1450.1.1 = { set_global_flag = comet_seen }\r\n");
    Write("history/countries/ORM - Ormand.txt", "capital = 1\r\n1460.1.1 = { clr_global_flag = comet_seen }\r\n");
    LoadLines();
    // Past the setting in 1450 and short of the clearing in 1460.
    Execute("-1.1.1", "1455.1.1");
    EXPECT_TRUE(m_game->GetFlags().HasFlag("comet_seen"));
    Execute("1455.1.1", "1470.1.1");
    EXPECT_FALSE(m_game->GetFlags().HasFlag("comet_seen"));
    // Back over both changes at once. Undoing the clearing of 1460 sets the flag, then undoing the
    // setting of 1450 clears it. The other way round the flag would be left set.
    Execute("1470.1.1", "1440.1.1");
    EXPECT_FALSE(m_game->GetFlags().HasFlag("comet_seen"));
    // Forwards over both: set in 1450, cleared in 1460. Here too the opposite order would leave it
    // set.
    Execute("1440.1.1", "1465.1.1");
    EXPECT_FALSE(m_game->GetFlags().HasFlag("comet_seen"));
}

// --- diplomacy -------------------------------------------------------------------------

struct SAllianceStep {
    const char* from;
    const char* to;
    bool allied;
};

// Each relation in the file gives a change for its start and, where the end date counts, another
// for its end. Walking over one of them either way adds the relation or takes it away.
TEST_F(HistoryDatabaseTest, AnAllianceComesAndGoesWithTheDates) {
    WriteEveryCountry();
    Write("history/diplomacy/alliances.txt",
          "alliance = { first = \"VEL\" second = \"ORM\" start_date = \"1500.1.1\" end_date = \"1510.1.1\" }\r\n"
          "alliance = { first = \"TAM\" second = \"KAL\" start_date = \"1500.1.1\" end_date = \"1.6.1\" }\r\n");
    LoadLines();
    // Three changes: the second alliance's end in year 1 is none.
    EXPECT_EQ(GetHistoryDatabase().GetDiplomaticHistory().GetChildren().size(), 3u);
    // The steps join up. They reach 1505 from both sides, and the last one crosses start and end
    // in a single walk, which has to leave no alliance.
    const SAllianceStep steps[] = {{"-1.1.1", "1499.1.1", false}, {"1499.1.1", "1505.1.1", true},
                                   {"1505.1.1", "1511.1.1", false}, {"1511.1.1", "1505.1.1", true},
                                   {"1505.1.1", "1499.1.1", false}, {"1499.1.1", "1511.1.1", false}};
    for (const SAllianceStep& step : steps) {
        Execute(step.from, step.to);
        EXPECT_EQ(Allied("VEL", "ORM"), step.allied) << step.from << " -> " << step.to;
        // Without an end this alliance stands from 1500 on, whichever way the date was reached.
        EXPECT_EQ(Allied("TAM", "KAL"), CKT7Date(step.to) >= CKT7Date("1500.1.1")) << step.to;
    }
}

// A relation an end took out of the game's list comes back in its place when
// the end is undone: a date reached through a later one lists the relations
// as the date reached straight does.
TEST_F(HistoryDatabaseTest, AnUndoneEndPutsTheRelationBackInItsPlace) {
    WriteEveryCountry();
    Write("history/diplomacy/alliances.txt",
          "alliance = { first = \"VEL\" second = \"ORM\" start_date = \"1500.1.1\" end_date = \"1510.1.1\" }\r\n"
          "alliance = { first = \"TAM\" second = \"KAL\" start_date = \"1502.1.1\" }\r\n");
    LoadLines();
    // First countries in list order, which is enough to tell the two relations apart.
    const auto order = [] {
        std::vector<std::string> firsts;
        for (const auto& relation : GetGameDiplomacy().GetRelations()) firsts.push_back(relation->GetFirst().GetText());
        return firsts;
    };
    Execute("-1.1.1", "1505.1.1");
    const std::vector<std::string> straight = order();
    ASSERT_EQ(straight, (std::vector<std::string>{"VEL", "TAM"}));
    // Crosses the end of the first alliance, which leaves the second alone in the list.
    Execute("1505.1.1", "1511.1.1");
    EXPECT_EQ(order(), std::vector<std::string>{"TAM"});
    // Were the relation simply added at the end of the list, the order would now be TAM, VEL.
    Execute("1511.1.1", "1505.1.1");
    EXPECT_EQ(order(), straight);
}

TEST_F(HistoryDatabaseTest, UnknownKeysAndRelationsWithoutTwoCountriesAreLoggedAndApplyNothing) {
    WriteEveryCountry();
    // In turn: a key that is not known here, the placeholder tag, an unknown tag, one country with
    // itself, and a good marriage holding a block it does not know.
    Write("history/diplomacy/odd.txt",
          "guarantee = { first = \"VEL\" second = \"ORM\" start_date = \"1400.1.1\" }\r\n"
          "alliance = { first = \"VEL\" second = \"XXX\" start_date = \"1400.1.1\" }\r\n"
          "vassal = { first = \"QQQ\" second = \"ORM\" start_date = \"1400.1.1\" }\r\n"
          "union = { first = \"TAM\" second = \"TAM\" start_date = \"1400.1.1\" }\r\n"
          "royal_marriage = { first = \"VEL\" note = { second = \"ORM\" } second = \"KAL\" "
          "start_date = \"1400.1.1\" }\r\n");
    std::vector<std::string> lines;
    bool noteSkipped = false;
    for (const std::string& line : LoadLines()) {
        // rfind from position 0 asks whether the line starts with the mark.
        if (line.rfind("E ", 0) == 0) lines.push_back(line);
        // The reader's own line for a key a relation does not know.
        if (line.rfind("O ", 0) == 0 && line.find("note") != std::string::npos) noteSkipped = true;
    }
    EXPECT_TRUE(noteSkipped);
    // The unknown tag QQQ shows as "---". The path is logged in a fixed form with backslashes,
    // unlike those of province and country files. The marriage is not in the list, since its
    // unknown block goes to the reader's own channel.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "E Unknown History Command ==>'guarantee'<==  for diplomacy: history\\Diplomacy\\odd.txt\n",
                         "E Relation <alliance> between VEL and XXX in history\\Diplomacy\\odd.txt dropped: it "
                         "needs two different countries\n",
                         "E Relation <vassal> between --- and ORM in history\\Diplomacy\\odd.txt dropped: it needs "
                         "two different countries\n",
                         "E Relation <union> between TAM and TAM in history\\Diplomacy\\odd.txt dropped: it needs two "
                         "different countries\n"}));
    // Covers 1400.1.1, the start date of all five, so a relation wrongly kept would turn up in the
    // count.
    Execute("-1.1.1", "1450.1.1");
    // The guarantee's block was passed over whole: the marriage after it is read.
    ASSERT_EQ(RelationCount(), 1u);
    EXPECT_EQ(GetGameDiplomacy().GetRelations()[0]->GetType(), KW_ROYAL_MARRIAGE);
}

// A dated block accepts fewer keys than the top level of a file: "vassal" is read in the test
// above and is an unknown command here. In a block, "cancel = yes" marks the end of a relation, so
// no end date is needed.
TEST_F(HistoryDatabaseTest, ABlockKnowsAllianceAndUnionAndTakesTheEndFromCancel) {
    // A history of its own, apart from the database, since the text has the form of a save and not
    // of a file in the folder.
    CDiplomaticHistory history;
    CLogCapture capture;
    CInput input = CInput::Text(
        "1500.1.1 = { alliance = { first = \"VEL\" second = \"ORM\" start_date = \"1500.1.1\" }\r\n"
        "vassal = { first = \"VEL\" second = \"ORM\" start_date = \"1500.1.1\" } }\r\n"
        "1510.1.1 = { alliance = { first = \"VEL\" second = \"ORM\" cancel = yes }\r\n"
        "union = { first = \"TAM\" second = \"KAL\" start_date = \"1510.1.1\" } }\r\n",
        "save.txt");
    history.Read(*input);
    EXPECT_EQ(Lines(capture),
              std::vector<std::string>{"E Unknown History Command ==>'vassal'<==  for diplomacy: save.txt\n"});
    // The refused key costs its block nothing else: both dated blocks are there.
    ASSERT_EQ(history.GetChildren().size(), 2u);
    std::vector<std::string> changes;
    for (const auto& block : history.GetChildren())
        for (const auto& child : block->GetChildren()) {
            const auto& change = dynamic_cast<const CRelationChange&>(*child);
            // The end gives no date in its text and takes that of its block, 1510.1.1.
            changes.push_back(GetTokenText(change.GetType()) + (change.IsEnd() ? " end" : " start") + "@" +
                              change.GetDate().ToString());
        }
    EXPECT_EQ(changes, (std::vector<std::string>{"alliance start@1500.1.1", "alliance end@1510.1.1",
                                                 "union start@1510.1.1"}));
}

TEST_F(HistoryDatabaseTest, AnEndChangeWritesTheCancelMarkAndAnOpenMarketNever) {
    WriteEveryCountry();
    // The market's two dates lie inside the alliance's, so in date order its changes stand between
    // the alliance's start and end.
    Write("history/diplomacy/d.txt",
          "alliance = { first = \"VEL\" second = \"ORM\" start_date = \"1500.1.1\" end_date = \"1510.1.1\" }\r\n"
          "open_market = { first = \"VEL\" second = \"TAM\" start_date = \"1501.1.1\" end_date = \"1502.1.1\" }\r\n");
    LoadLines();
    const std::string text = WriteText(GetHistoryDatabase().GetDiplomaticHistory());
    // Four changes in date order: 1500, 1501, 1502 and 1510. The third is the market's end, and it
    // writes the same lines as the market's start. The alliance's end writes the cancel mark in
    // place of a start date.
    EXPECT_EQ(text,
              "alliance={\n    first=\"VEL\"\n    second=\"ORM\"\n    start_date=\"1500.1.1\"\n}\n"
              "open_market={\n    first=\"VEL\"\n    second=\"TAM\"\n    start_date=\"1501.1.1\"\n}\n"
              "open_market={\n    first=\"VEL\"\n    second=\"TAM\"\n    start_date=\"1501.1.1\"\n}\n"
              "alliance={\n    first=\"VEL\"\n    second=\"ORM\"\n    cancel=yes\n}\n}\n");
    // The mark is put back: the start change still writes the start.
    EXPECT_EQ(WriteText(GetHistoryDatabase().GetDiplomaticHistory()), text);
}

TEST_F(HistoryDatabaseTest, ARelationPlayHasEndedIsNeverTouchedByItsChangesAgain) {
    WriteEveryCountry();
    Write("history/diplomacy/d.txt",
          "alliance = { first = \"VEL\" second = \"ORM\" start_date = \"1500.1.1\" end_date = \"1510.1.1\" }\r\n");
    LoadLines();
    // Stops between start and end, so the alliance is in play and its end still lies ahead.
    Execute("-1.1.1", "1505.1.1");
    ASSERT_EQ(RelationCount(), 1u);
    // Play ends the alliance and deletes it; a new one takes its place,
    // perhaps at the same address.
    RemoveGameRelation(GetGameDiplomacy().GetRelations()[0].get());
    // Same kind and same two countries as the one removed, so neither the pair nor perhaps the
    // address can tell them apart.
    auto fresh = std::make_unique<CAlliance>();
    fresh->Init(Tag("VEL"), Tag("ORM"), CKT7Date("1505.1.1"));
    // The list takes over the ownership, and the local pointer is empty from here on.
    AddGameRelation(std::move(fresh));
    // In date order the start of the alliance is the first entry.
    const auto* change = dynamic_cast<const CRelationChange*>(
        GetHistoryDatabase().GetDiplomaticHistory().GetChildren()[0].get());
    ASSERT_NE(change, nullptr);
    // The change has to learn that its relation is gone. If it kept the old pointer, the walks
    // below would follow it to a deleted object.
    EXPECT_FALSE(change->IsInPlay());
    // Neither the end nor undoing the start takes the new alliance away.
    Execute("1505.1.1", "1511.1.1");
    // Back over both dates, which undoes the end and then the start.
    Execute("1511.1.1", "1499.1.1");
    ASSERT_EQ(RelationCount(), 1u);
    // The start date tells the two apart: 1505 for the new alliance, 1500 for the old one.
    EXPECT_EQ(GetGameDiplomacy().GetRelations()[0]->GetStartDate(), CKT7Date("1505.1.1"));
    // And a history cleared frees nothing the game's list holds.
    GetHistoryDatabase().Clear();
    EXPECT_EQ(RelationCount(), 1u);
}

// --- handing over ----------------------------------------------------------------------

TEST_F(HistoryDatabaseTest, TheGameSharesTheEntriesDueAtItsStart) {
    WriteEveryCountry();
    // Four entries, one for each case: undated, due, due but holding a ruler, and later than the
    // start of the game.
    Write("history/countries/VEL - Velmar.txt",
          "capital = 1\r\n1450.1.1 = { capital = 2 }\r\n1460.1.1 = { monarch = { name = \"Aldric\" } }\r\n"
          "1500.1.1 = { capital = 3 }\r\n");
    Write("history/diplomacy/d.txt",
          "alliance = { first = \"VEL\" second = \"ORM\" start_date = \"1400.1.1\" end_date = \"1510.1.1\" }\r\n");
    LoadLines();
    // First the undated changes, then the dated ones up to the start of the game.
    Execute("-1.1.1", "2.1.1");
    Execute("2.1.1", "1470.1.1");
    // Under the ruler option the ruler's block waits for its day.
    m_view.gameplayOptions[0] = 1;
    // Fills the histories of the countries and of the diplomacy with entries the database already
    // holds; the values themselves were set by the two walks above.
    GetHistoryDatabase().TransferToGame(CKT7Date("1470.1.1"));
    const auto& database = GetHistoryDatabase().GetCountryHistory(Tag("VEL").GetIndex())->GetChildren();
    const auto& game = Country("VEL").GetHistory().GetChildren();
    // The undated capital and the 1450 block. The 1460 block is held back by the ruler option, and
    // 1500 lies after the start date.
    ASSERT_EQ(game.size(), 2u);
    // Compared by address: the game holds the same objects and not copies of them.
    EXPECT_EQ(game[0].get(), database[0].get());
    EXPECT_EQ(game[1].get(), database[1].get());
    EXPECT_EQ(game[1]->GetDate(), CKT7Date("1450.1.1"));
    const auto& diplomacy = GetGameDiplomacy().GetHistory().GetChildren();
    // The start in 1400 is due; the end in 1510 is not, and waits in the database.
    ASSERT_EQ(diplomacy.size(), 1u);
    EXPECT_EQ(diplomacy[0].get(), GetHistoryDatabase().GetDiplomaticHistory().GetChildren()[0].get());
    // The database let go first, the game's histories still hold them.
    GetHistoryDatabase().Clear();
    EXPECT_EQ(Country("VEL").GetHistory().GetChildren()[1]->GetDate(), CKT7Date("1450.1.1"));
    // The database has let go already, so these are the shares that remain. They are dropped while
    // the country still exists.
    Country("VEL").GetHistory().Clear();
    GetGameDiplomacy().Clear();
}

// --- one date reached two ways --------------------------------------------------------

// What a date holds besides the histories' own values, as one text.
std::string CentresState() {
    // Two things in one text: the centres in the order of their list, and for each province the
    // centre it trades at. The first shows a changed order, the second a province handed to
    // another centre.
    std::string out = "centres";
    for (const auto& centre : GetTradeManagement()->GetCentersOfTrade())
        out += " " + std::to_string(centre->GetLocation()->GetId());
    out += " trading";
    for (int32_t id = 1; id <= 8; ++id) {
        const CCenterOfTrade* centre = GetMap()->GetMapProvince(id)->GetCenterOfTrade();
        // Written as 0 where a province has no centre, or one without a location.
        out += " " + std::to_string(centre && centre->GetLocation() ? centre->GetLocation()->GetId() : 0);
    }
    return out;
}

// One line for each of the two countries, with the provinces of an area in brackets. Areas and
// provinces are given in list order, unsorted, because that order is what the test compares.
std::string AreasState() {
    std::string out;
    for (const char* tag : {"VEL", "ORM"}) {
        out += tag;
        for (const COwnerArea* area : GetCountryProvinces(GetCountryDatabase()->FindTag(tag)).GetOwnerAreas()) {
            out += " [";
            for (const CProvince* province : area->GetProvinces()) out += " " + std::to_string(province->GetId());
            out += " ]";
        }
        out += "\n";
    }
    return out;
}

// One line for each pool, with the advisors' names in the order the pool holds them.
std::string PoolsState() {
    std::string out;
    const CAdvisorManagement& pools = GetGameState()->GetAdvisors();
    for (int32_t group = 0; group < pools.GetPoolCount(); ++group) {
        out += "pool";
        for (const CAdvisor* advisor : pools.GetPoolAt(group)->GetAdvisors()) out += " " + advisor->GetName();
        out += "\n";
    }
    return out;
}

struct STwoWaysCase {
    const char* name;
    // Province files by id (the rest: VEL holds 1 to 4, ORM 5 to 8).
    std::vector<std::pair<int32_t, const char*>> provinces;
    // The date whose state is compared, reached once straight and once through "via".
    const char* date;
    const char* via;
    // Chooses which of the three lists is written out, so that one test body serves them all.
    std::string (*state)();
};

// GoogleTest finds this by the type of its argument and shows the row's name; without it, it would
// print the bytes of the struct.
void PrintTo(const STwoWaysCase& value, std::ostream* out) { *out << value.name; }

class HistoryTwoWaysTest : public HistoryDatabaseTest, public ::testing::WithParamInterface<STwoWaysCase> {
protected:
    void SetUp() override {
        HistoryDatabaseTest::SetUp();
        // Makes the game's own trade the one the program reaches through GetTradeManagement, which
        // CentresState reads.
        SetTradeManagement(&m_game->GetTrade());
    }
    void TearDown() override {
        // The centres go while their provinces still exist, and the pointer is taken back before
        // the game it points into is torn down.
        m_game->GetTrade().Clear();
        SetTradeManagement(nullptr);
        HistoryDatabaseTest::TearDown();
    }
};

// The centres of trade, the owner areas and the advisor pools are lists the
// history's changes add to and take from as the walk meets them; a date
// reached through another lists them as the date reached straight does.
TEST_P(HistoryTwoWaysTest, ADateReachedThroughAnotherListsWhatItHoldsAsStraight) {
    const STwoWaysCase& c = GetParam();
    WriteEveryCountry();
    // All eight provinces get an owner and a controller, undated, so that the first walk sets up
    // the whole map before the dated changes come.
    for (int32_t id = 1; id <= 8; ++id) {
        std::string text = std::string("owner = ") + (id <= 4 ? "VEL" : "ORM") + "\r\ncontroller = " +
                           (id <= 4 ? "VEL" : "ORM") + "\r\n";
        // The row's own changes go after the common lines in the file of their province.
        for (const auto& [province, more] : c.provinces)
            if (province == id) text += more;
        Write("history/provinces/" + std::to_string(id) + " - P.txt", text);
    }
    // Read in the opposite order of their dates: "Second" is of 1460 and "Third" of 1440. Both are
    // due by 1465.1.1.
    Write("history/advisors/a.txt",
          "advisor = { name = \"Second\" type = statesman skill = 3 location = 2 date = 1460.1.1 }\r\n"
          "advisor = { name = \"Third\" type = statesman skill = 2 location = 3 date = 1440.1.1 }\r\n");
    LoadLines();
    Execute("-1.1.1", "2.1.1");
    Execute("2.1.1", c.date);
    // The text is taken before the detour and serves as the measure for it.
    const std::string straight = c.state();
    // Away and back again. Whether this undoes first or applies first depends on which side of the
    // date "via" lies.
    Execute(c.date, c.via);
    Execute(c.via, c.date);
    EXPECT_EQ(c.state(), straight);
}

// The first row goes on to a later date and comes back by undoing. The other two go back first and
// return by applying the changes anew.
const STwoWaysCase kTwoWaysCases[] = {
    // Province 2's centre ends after 5's is founded: undoing the end makes it
    // again after 5's, and the end gave its provinces to 5's.
    {"CentresOfTrade", {{2, "1450.1.1 = { cot = yes }\r\n1470.1.1 = { cot = no }\r\n"}, {5, "1460.1.1 = { cot = yes }\r\n"}},
     "1465.1.1", "1475.1.1", CentresState},
    // Province 2 falls, splitting Velmar's land: joined again and split anew
    // the other part keeps the old area.
    {"OwnerAreas", {{2, "1460.1.1 = { owner = ORM controller = ORM }\r\n"}}, "1465.1.1", "1455.1.1", AreasState},
    // The later advisor undone and placed again joins its pool's end.
    {"AdvisorPools", {}, "1465.1.1", "1450.1.1", PoolsState},
};

INSTANTIATE_TEST_SUITE_P(Lists, HistoryTwoWaysTest, ::testing::ValuesIn(kTwoWaysCases),
                         [](const ::testing::TestParamInfo<STwoWaysCase>& info) { return std::string(info.param.name); });

// The history sets a building without the province reckoning its modifiers;
// the hand-over to the game reckons them, so a fort built after the
// province's last change of holder counts at the start.
TEST_F(HistoryDatabaseTest, TheHandOverReckonsTheProvincesModifiers) {
    WriteEveryCountry();
    // The owner is set at 1.1.1 and the fort in 1440, so no change of holder follows that could
    // bring the modifiers up to date.
    Write("history/provinces/2 - P.txt", "owner = VEL\r\ncontroller = VEL\r\n1440.1.1 = { fort = yes }\r\n");
    LoadLines();
    Execute("-1.1.1", "2.1.1");
    Execute("2.1.1", "1450.1.1");
    // The building is there before the hand-over, so the fort level checked below cannot fail
    // merely for want of a fort.
    ASSERT_TRUE(P(2).HasBuilding(Building("fort")));
    GetHistoryDatabase().TransferToGame(CKT7Date("1450.1.1"));
    EXPECT_EQ(P(2).GetFortLevel(), 1);
    // The hand-over gave the province shares in the database's entries; they are dropped before
    // the world is taken down.
    P(2).GetHistory().Clear();
}

// --- a save loaded --------------------------------------------------------------------

struct SLoadCase {
    // The options are the text of a save's list, with the ruler, advisor and leader options as its
    // first three numbers. The last field says whether the history is expected back after the
    // load.
    const char* name;
    const char* options;
    bool reloaded;
};

class HistoryDatabaseLoadTest : public HistoryDatabaseTest, public ::testing::WithParamInterface<SLoadCase> {};

// A save's load forgets the history; a ruler, advisor or leader option at 1
// reads the files again for the daily application.
TEST_P(HistoryDatabaseLoadTest, ASaveClearsTheHistoryAndTheHistoryOptionsReadItAgain) {
    WriteEveryCountry();
    Write("history/provinces/2 - Velhaven.txt", "base_tax = 2\r\n");
    // Loaded once in advance, so that the save has a history to forget.
    LoadLines();
    // Without this check the rows expecting no history would also pass if the files had never been
    // read.
    ASSERT_FALSE(GetHistoryDatabase().GetProvinceHistory(2)->IsEmpty());
    CLogCapture capture;
    // A save that holds nothing but the options, since these alone decide about the second
    // reading.
    CInput input = CInput::Text(
        std::string("gameplaysettings = { setgameplayoptions = { ") + GetParam().options + " } }\n", "save.txt");
    m_game->Load(*input);
    // Fetched again after the load, as the histories from before are gone. A cleared database may
    // answer null, hence the two-part test below.
    const CProvinceHistory* history = GetHistoryDatabase().GetProvinceHistory(2);
    EXPECT_EQ(history && !history->IsEmpty(), GetParam().reloaded);
    // Read again, not executed.
    for (const SCapturedLogLine& line : capture.Lines()) EXPECT_EQ(line.text.find("Executing"), std::string::npos);
}

// One row for each option that brings the history back, one with none of them set, and one with
// the fourth option on to show that it does not count.
INSTANTIATE_TEST_SUITE_P(Options, HistoryDatabaseLoadTest,
                         ::testing::Values(SLoadCase{"None", "0 0 0 0 0 0 0 0 2 0 1 0 0", false},
                                           SLoadCase{"Rulers", "1 0 0 0 0 0 0 0 2 0 1 0 0", true},
                                           SLoadCase{"Advisors", "0 1 0 0 0 0 0 0 2 0 1 0 0", true},
                                           SLoadCase{"Leaders", "0 0 1 0 0 0 0 0 2 0 1 0 0", true},
                                           SLoadCase{"Colonists", "0 0 0 1 0 0 0 0 2 0 1 0 0", false}),
                         [](const ::testing::TestParamInfo<SLoadCase>& info) { return std::string(info.param.name); });

}  // namespace
