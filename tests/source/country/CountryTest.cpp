/*
 * Runs a country through what a game does with it: starting at defaults, reading its country file
 * and a save block, resetting, and writing itself as text or binary. Tests that need countries
 * load a list through the fixture first and then fetch one. Text save blocks mostly go through
 * ReadBlock, which resets the country, so a block is read over default values and not over the
 * block before. Ruler ids may need a second step, ResolveRulers, once the objects they name exist.
 * Log lines from loading, reading and resolving add up in `log`.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryHistory.h"
#include "country/DistributionSetting.h"
#include "country/EnvoyPool.h"
#include "country/Ledger.h"
#include "country/Loan.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "military/Leader.h"
#include "rules/Flags.h"
#include "rules/TechnologyStatus.h"
#include "source/country/CountryTestSupport.h"
#include "support/BlobString.h"

namespace {

// Adds the two stages of a load to the fixture: ReadBlock for the save text and ResolveRulers for
// the ruler ids it left open. Both append what they caught to `log`, so a test can check the
// errors of both stages together.
class CountryTest : public CCountryFixture {
protected:
    // Reads a save block (a whole input) into the country after a reset;
    // returns the reader's errors as text.
    std::string ReadBlock(CCountry& country, const std::string& text) {
        // Without this, a test that reads several blocks into one country would see values of the
        // earlier block wherever the later one is silent.
        country.Reset();
        CLogCapture capture;
        CInput input = CInput::Text(text, "save.txt");
        country.Read(*input);
        // The capture ends with this call, so its lines are copied out to the fixture first.
        log.Take(capture);
        // This covers only what the reader itself objects to. Dropped ids, for instance, show up
        // in `log.error`, so a test for a clean load has to look at both.
        return input->GetErrorText();
    }

    // What a load does once the whole save is read.
    void ResolveRulers(CCountry& country) {
        // Kept apart from ReadBlock so that a test can define further rulers between the two
        // stages.
        CLogCapture capture;
        country.ResolveSavedRulers();
        log.Take(capture);
    }
};

TEST_F(CountryTest, ANewCountryStartsAtTheDefaults) {
    LoadTwoCountries();
    const CCountry& country = *GetCountryDatabase()->GetCountryByIndex(0);
    // Fixed-point values are compared by their raw number, which counts thousandths: 1.0 is 1000
    // and a quarter is 250.
    EXPECT_EQ(country.GetTreasury().GetRaw(), 0);
    EXPECT_EQ(country.GetStability().GetRaw(), 0);
    EXPECT_EQ(country.GetPrestige().GetRaw(), 0);
    EXPECT_EQ(country.GetLoanSize(), 6);
    for (CFixedPoint value : {country.GetLandMaintenance(), country.GetNavalMaintenance(),
                              country.GetColonialMaintenance(), country.GetMissionaryMaintenance()})
        EXPECT_EQ(value.GetRaw(), 1000);
    EXPECT_EQ(country.GetUnitType(), KW_NONE);
    EXPECT_TRUE(country.GetAutoSendMerchants());
    for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(country.GetCountryColor(i).IsWhite()) << i;
    // The number of policies, sliders and ideas follows the fixture's rules: two policies, two
    // technology tables and four ideas. Adding one to the rules there changes the counts expected
    // here.
    ASSERT_EQ(country.GetPolicies().size(), 2u);
    for (const auto& policy : country.GetPolicies()) EXPECT_EQ(policy->GetPosition(), 0);
    // Treasury, stability and the two technology tables share the budget.
    ASSERT_EQ(country.GetDistribution().size(), 4u);
    EXPECT_EQ(country.GetDistribution()[0]->GetKey(), "treasury");
    EXPECT_EQ(country.GetDistribution()[1]->GetKey(), "stability");
    EXPECT_EQ(country.GetDistribution()[2]->GetKey(), "land_tech");
    EXPECT_EQ(country.GetDistribution()[3]->GetKey(), "naval_tech");
    // Four sliders split the budget of 1000 evenly, 1000 / 4 = 250 each.
    for (const auto& slider : country.GetDistribution()) EXPECT_EQ(slider->GetShare().GetRaw(), 250);
    ASSERT_EQ(country.GetIdeas().size(), 4u);
    // A slot whose idea has not been taken holds the shared null idea and not a null pointer.
    for (const CIdea* idea : country.GetIdeas()) EXPECT_EQ(idea, GetNullIdea());
    for (int32_t kind = 0; kind < ENVOY_KIND_COUNT; ++kind) EXPECT_EQ(country.GetEnvoyPool(kind)->GetCount().GetRaw(), 0);
    // The count is one past the last envoy kind, and asking for it gives a null pointer, unlike
    // the other lookups below, which return an object that says it is not valid.
    EXPECT_EQ(country.GetEnvoyPool(ENVOY_KIND_COUNT), nullptr);
    EXPECT_FALSE(country.GetMonarch()->IsValid());
    EXPECT_FALSE(country.GetTechnologyGroup().IsValid());
    EXPECT_FALSE(country.GetGovernment()->IsValid());
    for (int32_t category = 0; category < CCountry::kUnitCategoryCount; ++category)
        EXPECT_FALSE(country.GetPreferredUnitType(category)->IsValid());
}

// Shares are rounded to the nearest thousandth, not cut off: 1000 / 3 = 333.3 gives 333, while
// 1000 / 6 = 166.7 gives 167. The shares therefore need not add up to 1000: six sliders make 1002
// and three make 999.
TEST_F(CountryTest, TheEqualShareFollowsTheDecimalConstantRule) {
    struct SCase {
        size_t sliders;
        int32_t share;
    };
    for (const SCase& c : {SCase{1, 1000}, SCase{3, 333}, SCase{4, 250}, SCase{6, 167}, SCase{7, 143}})
        EXPECT_EQ(GetEqualShare(c.sliders).GetRaw(), c.share) << c.sliders;
}

TEST_F(CountryTest, AResetKeepsTheCountryFileButNotTheRunningState) {
    LoadTwoCountries();
    CCountry& velmar = Country("VEL");
    // The values differ from the defaults, so that each check after the reset can tell a cleared
    // field from one that was never touched.
    EXPECT_EQ(ReadBlock(velmar, "treasury = 12.5 stability = 2 loan_size = 9 capital = 7 luck = yes\n"
                                "loan = { id = { id = 4 type = 4712 } lender = \"ORM\" amount = 100 }\n"
                                "distribution = { 0.1 0.2 0.3 0.4 } court_balance = 3 charter_ledgers = yes\n"
                                "colonists = 2.5 flags = { raided = yes }\n"),
              "");
    // Shows that the block really reached the country; otherwise the empty loan list after the
    // reset would prove nothing.
    ASSERT_EQ(velmar.GetLoans().size(), 1u);
    velmar.Reset();
    EXPECT_EQ(velmar.GetTreasury().GetRaw(), 0);
    EXPECT_EQ(velmar.GetStability().GetRaw(), 0);
    EXPECT_EQ(velmar.GetLoanSize(), 6);
    EXPECT_EQ(velmar.GetCapital(), 0);
    EXPECT_FALSE(velmar.IsLucky());
    EXPECT_TRUE(velmar.GetLoans().empty());
    // The last slider was read as 0.4, raw 400, and goes back to the equal share of 250.
    EXPECT_EQ(velmar.GetDistribution()[3]->GetShare().GetRaw(), 250);
    EXPECT_EQ(velmar.GetPolicy(0)->GetPosition(), 0);
    EXPECT_FALSE(velmar.HasIdea(GetIdeaDatabase().Find("charter_ledgers")));
    EXPECT_EQ(velmar.GetEnvoyPool(ENVOY_COLONISTS)->GetCount().GetRaw(), 0);
    EXPECT_FALSE(velmar.GetFlags().HasFlag("raided"));
    // The country file's part stays.
    EXPECT_EQ(velmar.GetTag().GetText(), "VEL");
    EXPECT_EQ(velmar.GetLeaderNames().size(), 10u);
    EXPECT_EQ(velmar.GetMonarchNames().GetCount(), 1);
    EXPECT_TRUE(velmar.HasColor());
    // The file gives colour parts from 0 to 255 and the country keeps them as fractions, so 40
    // becomes 40 / 255, compared with a small tolerance for float rounding.
    EXPECT_NEAR(velmar.GetColor().GetRed(), 40.0f / 255.0f, 1e-6f);
    EXPECT_EQ(velmar.GetGraphicalCulture(), GetGraphicalCultureDatabase().Find("latingfx"));
}

// The computer's strategies go whole with the game, flags, personality and
// refresh date too: a game's start refreshes a landed country's strategy
// only when it is not initialised, so one left initialised by the game
// before would keep the next game (or a failed load) from its goals.
TEST_F(CountryTest, AResetLeavesBothStrategiesAsANewCountryHasThem) {
    LoadTwoCountries();
    CCountry& velmar = Country("VEL");
    // The yardstick is a strategy built for the same tag outside the country, so the comparison
    // does not depend on what Reset does.
    const std::string fresh = WriteText(CAIStrategy(velmar.GetTag()));
    EXPECT_EQ(ReadBlock(velmar, "ai = { initialized = yes static = yes consolidate = no personality = military "
                                "hre_interest = yes papacy_interest = yes threat = { id = \"ORM\" value = 5 } }\n"
                                "ai_hard_strategy = { initialized = yes personality = colonial }\n"),
              "");
    // Set by hand and compared on its own at the end, so the check does not rely on the date being
    // part of the written text.
    velmar.GetAIStrategy().SetRefreshDate(CKT7Date("1450.1.1"));
    // If the block had changed nothing, the comparisons after the reset would pass without testing
    // anything, so both strategies must differ from a fresh one first.
    ASSERT_NE(WriteText(velmar.GetAIStrategy()), fresh);
    ASSERT_NE(WriteText(velmar.GetHardAIStrategy()), fresh);
    velmar.Reset();
    EXPECT_EQ(WriteText(velmar.GetAIStrategy()), fresh);
    EXPECT_EQ(WriteText(velmar.GetHardAIStrategy()), fresh);
    EXPECT_EQ(velmar.GetAIStrategy().GetRefreshDate(), CAIStrategy(velmar.GetTag()).GetRefreshDate());
    EXPECT_EQ(velmar.GetAIStrategy().GetOwner(), velmar.GetTag());
}

// A size out of range is not moved to the nearest limit: 101 and 150 become 1, not 100. Both ends,
// 1 and 100, are still accepted.
TEST_F(CountryTest, LoanSizesOutsideOneToAHundredReadAsOne) {
    LoadTwoCountries();
    struct SCase {
        const char* value;
        int32_t size;
    };
    for (const SCase& c : {SCase{"0", 1}, SCase{"150", 1}, SCase{"100", 100}, SCase{"1", 1}, SCase{"-5", 1},
                           SCase{"101", 1}, SCase{"12", 12}}) {
        // ReadBlock resets the size to 6 each time, so a 1 found below comes from this value and
        // not from the case before.
        ReadBlock(Country("VEL"), std::string("loan_size = ") + c.value);
        EXPECT_EQ(Country("VEL").GetLoanSize(), c.size) << c.value;
    }
}

// Values go to the sliders by position. Sliders past the end of a short list keep their share, and
// values past the last slider are ignored.
TEST_F(CountryTest, DistributionValuesGoToTheSlidersTheyReach) {
    LoadTwoCountries();
    CCountry& velmar = Country("VEL");
    // The shares are not scaled to fit: two read halves and two untouched quarters leave a total
    // of 1500.
    ReadBlock(velmar, "distribution = { 0.5 0.5 }");
    std::vector<int32_t> shares;
    for (const auto& slider : velmar.GetDistribution()) shares.push_back(slider->GetShare().GetRaw());
    EXPECT_EQ(shares, (std::vector<int32_t>{500, 500, 250, 250}));
    // The second block starts from equal shares again because ReadBlock resets. Its last two
    // values, 0.9 each, find no slider.
    ReadBlock(velmar, "distribution = { 0.1 0.2 0.3 0.4 0.9 0.9 }");
    shares.clear();
    for (const auto& slider : velmar.GetDistribution()) shares.push_back(slider->GetShare().GetRaw());
    EXPECT_EQ(shares, (std::vector<int32_t>{100, 200, 300, 400}));
}

TEST_F(CountryTest, WarTaxesAreReadOnlyFromADateBlock) {
    LoadTwoCountries();
    CCountry& velmar = Country("VEL");
    // The treasury stands after the unusable wartax value to show that the reader carries on with
    // the next key and reports no error.
    EXPECT_EQ(ReadBlock(velmar, "wartax = yes\ntreasury = 3"), "");
    EXPECT_EQ(velmar.GetWarTaxesEndDate().ToString(), "2.1.1");  // the reset date plus a year
    EXPECT_EQ(velmar.GetTreasury().GetRaw(), 3000);
    // The date block is produced by the writer, so the test does not have to spell out its layout.
    ReadBlock(velmar, WriteText([](CWriter& w) { w.WriteDate(KW_WARTAX, CKT7Date("1450.3.2")); }));
    // The save holds the start of the tax and the getter returns the end, one year on: 1450.3.2
    // gives 1451.3.2.
    EXPECT_EQ(velmar.GetWarTaxesEndDate().ToString(), "1451.3.2");
}

// An id is a number plus a type. In these tests 37 marks monarchs, 38 leaders and 39 advisors, and
// an id that exists under another type does not count as a match.
TEST_F(CountryTest, IdsFromSavesMustNameAnObjectOfTheirKind) {
    LoadTwoCountries();
    // Reading an id into these local objects is what makes them findable, so both have to exist
    // before the block is read.
    CMonarch monarch;
    ReadFromText(monarch, "name = \"Aldric\" id = { id = 5 type = 37 }");
    CLeader leader;
    ReadFromText(leader, "name = \"Berin\" id = { id = 3 type = 38 }");
    CCountry& velmar = Country("VEL");
    // The wrong id for the monarch comes before the right one, which shows that a dropped entry
    // does not keep a later good one from taking effect.
    ReadBlock(velmar, "monarch = { id = 3 type = 38 }\nmonarch = { id = 5 type = 37 }\n"
                      "previous_monarch = { id = 99 type = 37 }\nleader = { id = 5 type = 37 }\n"
                      "leader = { id = 3 type = 38 }\nadvisor = { id = 1 type = 39 }\n");
    // A ruler id still unknown is dropped once the whole save is read.
    ResolveRulers(velmar);
    EXPECT_EQ(velmar.GetMonarch(), &monarch);
    EXPECT_TRUE(velmar.GetPreviousMonarchs().empty());
    ASSERT_EQ(velmar.GetLeaders().size(), 1u);
    EXPECT_EQ(velmar.GetLeaders()[0], &leader);
    EXPECT_TRUE(velmar.GetAdvisors().empty());
    // The leader id under "monarch", the unknown monarch, the monarch id
    // under "leader" and the advisor id that names no advisor are dropped
    // with a line each.
    int dropped = 0;
    // The comparison adds 1 for a line that contains the word and 0 otherwise.
    for (const std::string& line : log.error) dropped += line.find("dropped") != std::string::npos;
    EXPECT_EQ(dropped, 4);
}

// A union's junior names the ruler its senior's history defines, and the
// senior may come later in the save: the ids wait until the whole save is
// read, and the former rulers keep their order.
TEST_F(CountryTest, RulersNamedBeforeTheirDefinitionLinkOnceTheSaveIsRead) {
    LoadTwoCountries();
    CMonarch known;
    ReadFromText(known, "name = \"Aldric\" id = { id = 5 type = 37 }");
    CCountry& velmar = Country("VEL");
    // Ids 7, 8 and 9 name nothing yet and only 5 is known. Id 8 is listed twice to show that
    // repeated former rulers are kept.
    ReadBlock(velmar, "monarch = { id = 7 type = 37 }\nprevious_monarch = { id = 8 type = 37 }\n"
                      "previous_monarch = { id = 5 type = 37 }\nprevious_monarch = { id = 9 type = 37 }\n"
                      "previous_monarch = { id = 8 type = 37 }\n");
    // An id that is unknown at this stage is not an error yet; it is reported only if it is still
    // unknown when the rulers are resolved.
    EXPECT_TRUE(log.error.empty()) << ::testing::PrintToString(log.error);
    CMonarch senior;
    ReadFromText(senior, "name = \"Berin\" id = { id = 7 type = 37 }");
    CMonarch former;
    ReadFromText(former, "name = \"Cato\" id = { id = 8 type = 37 }");
    ResolveRulers(velmar);
    EXPECT_EQ(velmar.GetMonarch(), &senior);
    // The saved order 8, 5, 9, 8 becomes former, known, former. The known ruler is not moved ahead
    // of those linked later, and dropping 9 leaves no gap.
    EXPECT_EQ(velmar.GetPreviousMonarchs(), (std::vector<CMonarch*>{&former, &known, &former}));
    // Id 9 never came: one line, and a second pass has nothing left to do.
    ASSERT_EQ(log.error.size(), 1u);
    EXPECT_NE(log.error[0].find("VEL: monarch id (37, 9) names no monarch; dropped."), std::string::npos);
    ResolveRulers(velmar);
    EXPECT_EQ(log.error.size(), 1u);
}

TEST_F(CountryTest, CountryFileKeysOutsideTheCountryAreSkippedWhole) {
    // The list names only velmar.txt, and the country file is looked up under common/. Valid keys
    // are mixed with bad ones so that the test shows where reading picks up again.
    m_dir.WriteFile("common/velmar.txt",
                    "graphical_culture = latingfx\nORM = { value = 50 }\nmystery = { leader_names = { x } }\n"
                    "historical_ideas = { charter_ledgers nothing }\nhistorical_units = { footmen phantom }\n"
                    "unit_type = martian\ncolor = { 1 2 3 }\n");
    // ORM is a country in this list, so its key in the file is reported as relations, while
    // mystery matches no tag and is reported as unknown.
    LoadCountries("REB = { }\nORM = { }\nVEL = \"velmar.txt\"\n");
    const CCountry& velmar = Country("VEL");
    // The colour is the last key of the file, so finding it shows that the reader stayed in step
    // through all the bad keys before it.
    EXPECT_TRUE(velmar.HasColor());
    // The only leader_names stand inside the mystery block. Had just the key been skipped and not
    // its block, the name x would have ended up here.
    EXPECT_TRUE(velmar.GetLeaderNames().empty());
    ASSERT_EQ(velmar.GetHistoricalIdeas().size(), 1u);
    EXPECT_EQ(velmar.GetHistoricalIdeas()[0]->GetName(), "charter_ledgers");
    ASSERT_EQ(velmar.GetHistoricalUnits().size(), 1u);
    EXPECT_EQ(velmar.GetHistoricalUnits()[0]->GetName(), "footmen");
    std::vector<std::string> lines;
    // Other lines may come from the list itself, so only those that mention the country file are
    // counted.
    for (const std::string& line : log.error)
        if (line.find("velmar.txt") != std::string::npos) lines.push_back(line);
    ASSERT_EQ(lines.size(), 5u) << ::testing::PrintToString(log.error);
    EXPECT_NE(lines[0].find("Relations towards ORM"), std::string::npos);
    EXPECT_NE(lines[1].find("Unknown tag ==>'mystery'<==  in country file"), std::string::npos);
    EXPECT_NE(lines[2].find("Unknown idea-type ==>'nothing'<== for historical ideas"), std::string::npos);
    EXPECT_NE(lines[3].find("Unknown unit-type ==>'phantom'<== for historical units"), std::string::npos);
    EXPECT_EQ(lines[4], "unknown unit type 'martian' in file common/velmar.txt\n");
}

TEST_F(CountryTest, AReadWithoutGraphicsTakesTheWesternOneAndTheRulersLeaderJoins) {
    LoadTwoCountries();
    // The leader is defined inside the monarch and has an id of its own.
    CMonarch monarch;
    ReadFromText(monarch, "name = \"Aldric\" id = { id = 5 type = 37 }\n"
                          "leader = { name = \"Aldric\" id = { id = 8 type = 38 } }");
    ASSERT_TRUE(monarch.HasLeader());
    CCountry& velmar = Country("VEL");
    // The block has no leader key; the leader joins the country's list because its monarch brings
    // one.
    ReadBlock(velmar, "monarch = { id = 5 type = 37 }");
    ASSERT_EQ(velmar.GetLeaders().size(), 1u);
    EXPECT_EQ(velmar.GetLeaders()[0], monarch.GetLeader());
    // The country file gave it its graphics; a country without them logs.
    EXPECT_TRUE(log.error.empty());
    // Built directly and not from a list, so no country file ever set its graphics.
    CCountry ghost(CCountryTag("GHO", 9));
    CLogCapture capture;
    CInput input = CInput::Text("treasury = 1");
    // Read is called directly here, since the test needs this one read's lines apart from those
    // gathered in `log`.
    ghost.Read(*input);
    EXPECT_EQ(ghost.GetGraphicalCulture(), GetGraphicalCultureDatabase().Find("latingfx"));
    EXPECT_EQ(ChannelLines(capture, LOG_ERROR), (std::vector<std::string>{"No gfxculturetype set for GHO\n"}));
}

TEST_F(CountryTest, TheNameListsComeFromTheRootOfTheParentChain) {
    // A parent is found among the countries listed before.
    LoadCountries("REB = { }\nNAT = { leader_names = { n } }\nVEL = { parent = NAT leader_names = { v } }\n"
                  "ORM = { parent = VEL leader_names = { o } }\nPIR = { parent = KEL }\nKEL = { parent = PIR }\n");
    // The search goes from ORM to VEL to NAT and takes the names of the last one, even though ORM
    // and VEL have lists of their own.
    EXPECT_EQ(Country("ORM").GetLeaderNames(), std::vector<std::string>{"n"});
    EXPECT_EQ(Country("VEL").GetLeaderNames(), std::vector<std::string>{"n"});
    EXPECT_FALSE(Country("PIR").GetParent().IsValid());
    EXPECT_EQ(Country("KEL").GetParent().GetText(), "PIR");
    // A list cannot close a circle, because a parent must be listed earlier, so the second link is
    // set by hand.
    Country("PIR").SetParent(Country("KEL").GetTag());
    CLogCapture capture;
    // From PIR the search reaches KEL, whose parent is PIR again. It stops there and returns KEL,
    // the last country before the circle closes, so a bad chain cannot loop forever.
    EXPECT_EQ(&Country("PIR").GetNameSource(), &Country("KEL"));
    EXPECT_EQ(ChannelLines(capture, LOG_ERROR), (std::vector<std::string>{"Parent chain of PIR runs in a circle at PIR\n"}));
}

TEST_F(CountryTest, TheHumanMarkFollowsTheGameAndNeverTheSpecialCountries) {
    LoadTwoCountries();
    CFakeGameStateView game(CKT7Date("1450.1.1"));
    // Whether a country is human is not stored in it; the writer compares its index with the
    // game's player country.
    game.playerCountry = Country("VEL").GetTag().GetIndex();
    // Searching backwards from position 0 can only match at the very start, so this also checks
    // that the mark is the first key.
    EXPECT_EQ(WriteText(Country("VEL")).rfind("human=yes\n", 0), 0u);
    EXPECT_EQ(WriteText(Country("ORM")).find("human="), std::string::npos);
    game.playerCountry = Country("REB").GetTag().GetIndex();
    EXPECT_EQ(WriteText(Country("REB")).find("human="), std::string::npos);
}

// The golden copies of a new computer-run country's block: the keys in the
// order of the save block, only those written always.
std::string Golden(const char* name) {
    // Opened as binary so that line ends and token bytes arrive unchanged. A file that cannot be
    // opened yields an empty string, which then fails the comparison.
    std::ifstream in(std::string(KT7_SOURCE_DIR) + "/tests/source/country/golden/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The binary form writes names first met in data under ids handed out in the
// order they were met, so they depend on what the process read before. The
// golden copy was made in a process of its own; its ids are moved to those of
// this process, token by token.
std::string WithTodaysIds(const std::string& bytes, const std::map<int32_t, std::string>& goldenIds) {
    std::string out = bytes;
    // Walks token by token and does not search for byte pairs, because the same two bytes can also
    // occur inside a value.
    for (size_t at = 0; at + 2 <= out.size();) {
        // A token code is two bytes, low byte first: 1315 is stored as 0x23 0x05.
        const int32_t code = static_cast<uint8_t>(out[at]) | (static_cast<uint8_t>(out[at + 1]) << 8);
        if (const auto it = goldenIds.find(code); it != goldenIds.end()) {
            const int32_t today = GetTokenId(it->second);
            // The new id takes the same two bytes, so the length and all later positions stay as
            // they were.
            out[at] = static_cast<char>(today & 0xFF);
            out[at + 1] = static_cast<char>(today >> 8);
        }
        at += 2;
        // Steps over the value that follows a type code: four bytes for numbers, one for a truth
        // value. Otherwise an integer 1315 would be taken for land_tech and rewritten.
        if (code == TOKEN_INT || code == TOKEN_FLOAT || code == TOKEN_UINT) at += 4;
        if (code == TOKEN_BOOL) at += 1;
        // A string carries a two-byte length before its characters, so "ORM" takes 2 + 3 = 5 bytes
        // after its code. The size check keeps the length from being read past the end.
        if (code == TOKEN_STRING && at + 2 <= out.size())
            at += 2 + (static_cast<uint8_t>(out[at]) | (static_cast<uint8_t>(out[at + 1]) << 8));
    }
    return out;
}

TEST_F(CountryTest, ANewComputerRunCountryWritesTheGoldenBlock) {
    LoadTwoCountries();
    CFakeGameStateView game(CKT7Date("1450.1.1"));
    EXPECT_EQ(WriteText(Country("ORM")), Golden("new_country.txt"));
    // The ids these names had in the process that made the golden file. When new_country.bin is
    // made again, this table has to be made again with it; the text copy holds the names
    // themselves and needs no table.
    const std::map<int32_t, std::string> goldenIds = {
        {1315, "land_tech"}, {1318, "naval_tech"}, {1321, "court_balance"}, {1322, "harbour_outlook"}};
    EXPECT_EQ(StringOf(WriteToBlob(Country("ORM"), true)), WithTodaysIds(Golden("new_country.bin"), goldenIds));
}

// Every key of the save block this country owns, read, written, read into
// another country and written again. Not yet kept whole, and so left out:
// army and navy (units come with the military), the pending diplomatic
// actions and the diplomacy statuses (their members come with the
// diplomacy), active_mission (missions), ai and ai_hard_strategy (the
// computer opponents), advisor (the advisor pool) and mercenary (its home
// needs a map).
TEST_F(CountryTest, EveryOwnedKeyComesBackUnchanged) {
    LoadTwoCountries();
    // The rulers and the general exist before the block is read, so that the ids in it name real
    // objects and the log stays empty.
    CMonarch ruler, previous;
    ReadFromText(ruler, "name = \"Aldric\" id = { id = 5 type = 37 }");
    ReadFromText(previous, "name = \"Berin\" id = { id = 6 type = 37 }");
    CLeader general;
    ReadFromText(general, "name = \"Cato\" id = { id = 3 type = 38 }");
    const auto date = [](const char* key, const char* text) {
        return WriteText([&](CWriter& w) { w.WriteDate(GetTokenId(key), CKT7Date(text)); });
    };
    // The values avoid the defaults where they can, such as a loan size of 12 instead of 6, since
    // a key that was lost on the way would otherwise come back looking right.
    const std::string block =
        "human = yes\n"
        "history = { 1450.3.1 = { government = crown_rule land_tech = 2 } add_accepted_culture = ostran }\n"
        "flags = { raided = yes } variables = { wealth = 2.5 } capital = 17\n"
        "primary_culture = ostran accepted_culture = dravesh accepted_culture = ostran religion = vespine\n"
        "technology_group = western unit_type = eastern\n"
        "technology = { land_tech = { 2 10.500 } naval_tech = { 1 0.000 } }\n"
        "luck = yes is_colonial = yes parent = \"ORM\" excommunicated = yes convert = yes\n" +
        date("last_election", "1449.2.3") + "remove_fow = { id = \"ORM\" date = { year = 1451 } }\n" +
        date("last_rebel_acceptance", "1448.7.8") + "preferred_emperor = \"orm\" elector = yes\n" +
        date("last_hre_vote", "1447.1.2") +
        "auto_send_merchants = no prestige = 0.5 stability = -1 stability_investment = 3.25 treasury = 120.5\n"
        "current_income = 4 estimated_monthly_income = 12.125 inflation = 0.05\n" +
        date("last_bankrupt", "1440.1.1") + date("wartax", "1449.5.5") +
        "war_exhaustion = 1.5 land_maintenance = 0.5 naval_maintenance = 0.25 colonial_maintenance = 0.75\n"
        "missionary_maintenance = 0 army_tradition = 0.3 navy_tradition = 0.2\n"
        "distribution = { 0.1 0.2 0.3 0.4 } ledger = { income = { 1.5 2 } lastmonthincome = 3.5 }\n"
        "cancelled_loans = 2 loan_size = 12\n"
        "loan = { id = { id = 4 type = 4712 } lender = \"ORM\" interest = 5 amount = 100 }\n"
        "badboy = 3.5 charter_ledgers = yes drill_yards = yes government = crown_rule\n"
        "colonists = 1.5 merchants = 2 missionaries = 0.5 spies = 5 diplomats = 4.25\n" +
        date("last_policy_change", "1451.6.7") +
        "court_balance = 3 harbour_outlook = -2\n"
        "modifier = { modifier = \"drought\" date = { year = 1452 } }\n"
        "manpower = 5.5 infantry = \"footmen\" big_ship = \"carrack\"\n"
        "leader = { id = 3 type = 38 } monarch = { id = 5 type = 37 } previous_monarch = { id = 6 type = 37 }\n" +
        date("last_mission_cancel", "1446.1.1") +
        "last_mission = \"win_war\" slider_locks = { 1 0 1 0 } historical_friends = { \"VEL\" \"ORM\" }\n";
    CFakeGameStateView game(CKT7Date("1450.1.1"));
    CCountry& velmar = Country("VEL");
    CCountry& ormand = Country("ORM");
    EXPECT_EQ(ReadBlock(velmar, block), "");
    EXPECT_TRUE(log.error.empty()) << ::testing::PrintToString(log.error);
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        // The mark human=yes depends on the player country, so the player moves to whichever
        // country is being written. Otherwise the two outputs would differ in that line.
        game.playerCountry = velmar.GetTag().GetIndex();
        const CBlob first = WriteToBlob(velmar, binary);
        // Clears what the text pass left in ORM, so the binary pass cannot succeed on old values.
        ormand.Reset();
        CInput input = CInput::Of(first, binary);
        // ReadBlock takes only text, so the blob is read directly in the form it was written in.
        ormand.Read(*input);
        EXPECT_TRUE(input->HasNoErrors()) << input->GetErrorText();
        game.playerCountry = ormand.GetTag().GetIndex();
        EXPECT_EQ(StringOf(WriteToBlob(ormand, binary)), StringOf(first));
    }
    // Every key was written, with its value.
    game.playerCountry = velmar.GetTag().GetIndex();
    // The round trip alone cannot see a key that is never written, because it would be missing
    // from both outputs alike. This list of lines closes that gap.
    const std::string text = WriteText(velmar);
    // Some entries check more than presence: accepted cultures and historical friends keep the
    // order they were read in, and the emperor read as "orm" is written as "ORM".
    for (const char* line : {"human=yes\n", "    1450.3.1={\n", "capital=17\n", "primary_culture=ostran\n",
                             "accepted_culture=dravesh\naccepted_culture=ostran\n", "religion=vespine\n",
                             "technology_group=western\n", "unit_type=eastern\n", "    land_tech={2 10.500}\n",
                             "luck=yes\n", "is_colonial=yes\n", "parent=\"ORM\"\n", "excommunicated=yes\n",
                             "convert=yes\n", "remove_fow={\n", "preferred_emperor=\"ORM\"\n", "elector=yes\n",
                             "last_hre_vote={\n", "auto_send_merchants=no\n", "treasury=120.500\n",
                             "distribution={\n    0.100 0.200 0.300 0.400 }\n", "loan_size=12\n", "loan={\n",
                             "badboy=3.500\n", "charter_ledgers=yes\ndrill_yards=yes\n", "government=crown_rule\n",
                             "spies=5.000\n", "court_balance=3\nharbour_outlook=-2\n", "modifier={\n",
                             "infantry=\"footmen\"\n", "big_ship=\"carrack\"\n", "leader={\n", "monarch={\n",
                             "previous_monarch={\n", "last_mission=\"win_war\"\n", "slider_locks={\n    1 0 1 0 }\n",
                             "historical_friends={\n    \"VEL\" \"ORM\" }\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
}

TEST_F(CountryTest, AFinishedMissionNamedNoMissionIsKeptButNotWritten) {
    LoadTwoCountries();
    CCountry& velmar = Country("VEL");
    // The name stays in memory, but since no key is written for it, it does not pass through a
    // save.
    ReadBlock(velmar, "last_mission = \"no_mission\"");
    EXPECT_EQ(velmar.GetLastMission(), "no_mission");
    EXPECT_EQ(WriteText(velmar).find("last_mission="), std::string::npos);
}

}  // namespace
