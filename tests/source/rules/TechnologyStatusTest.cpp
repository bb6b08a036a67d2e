/*
 * Drives a country's technology status through level costs, investments, merged bonuses, effect
 * texts and save blocks. The fixture writes small definition files, loads them in order and joins
 * a fake country to a status, each referring to the other. Tests set a level or an investment,
 * call RebuildBonuses where bonuses matter, and compare raw thousandths. The fake game date and
 * the country's cities, group and modifiers feed the cost.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Token.h"
#include "rules/Defines.h"
#include "rules/KT7Date.h"
#include "rules/TechnologyStatus.h"
#include "source/rules/TechnologyTestSupport.h"
#include "support/FakeGameView.h"
#include "support/RoundTrip.h"

namespace {

// Land levels due in 1380, 1390, 1400, 1405 and 1410; the campaign starts in
// 1400; a second table without levels; groups of modifier 1.000, 0.500, 2.000.
class TechnologyStatusTest : public CTechnologyFixture {
protected:
    void SetUp() override {
        CTechnologyFixture::SetUp();
        WriteCommon("defines.txt", "start_date = 1400.1.1\n");
        // The file has to be written before it is loaded; its start date decides which levels cost
        // extra for lying after the start.
        GetDefines()->Load("common/defines.txt");
        // Units, buildings and governments are defined before the technology levels, which refer
        // to them by name.
        WriteUnit("footmen", "type = infantry\nunit_type = none\n");
        WriteUnit("riders", "type = cavalry\nunit_type = western\n");
        WriteUnit("archers", "type = infantry\nunit_type = eastern\n");
        LoadBuildings("tower = { cost = 1 }\nbarracks = { cost = 2 }\n");
        LoadGovernments("monarchy = { }\nrepublic = { }\n");
        WriteCommon("land.txt",
                    "technology = { average_year = 1380 land_morale = 1.0 trade_efficiency = 0.1 barracks = yes }\n"
                    "technology = { average_year = 1390 land_morale = 0.5 naval_morale = 1.0 enable = footmen }\n"
                    "technology = {\n    average_year = 1400\n    allowed_ideas = 1\n    monopoly = yes\n"
                    "    merchants = yes\n    blockade = yes\n    reduced_naval_attrition = yes\n    range = 150\n"
                    "    trade_efficiency = 0.3\n    production_efficiency = 0.1\n    land_morale = 1.5\n"
                    "    naval_morale = 1.25\n    enable = footmen\n    enable = riders\n    enable = archers\n"
                    "    tower = yes\n    monarchy = yes\n}\n"
                    "technology = { average_year = 1405 }\n"
                    "technology = { average_year = 1410 }\n");
        // The first table takes its levels from land.txt, so that file has to exist by now. Table
        // 0 is land_tech and table 1 is empty_tech, the indices used throughout.
        ReadTechnology(
            "tables = { land_tech = \"land.txt\" empty_tech = { } }\n"
            "groups = { western = { modifier = 1.0 } slow = { modifier = 0.5 } eastern = { modifier = 2.0 } }\n");
        ReadLevelFiles();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null country or status.
        ASSERT_TRUE(m_errors.empty()) << ::testing::PrintToString(m_errors);

        // After the tables' definitions: the country's modifier holds them.
        m_country = std::make_unique<CFakeCountryView>();
        m_country->technologyGroup = GetTechnologyDatabase().FindGroup("western");
        m_country->unitType = FindTokenId("western");
        m_country->cities = 8;
        m_status = std::make_unique<CTechnologyStatus>(*m_country);
        // The country holds a plain pointer to the status, while the fixture owns both.
        m_country->technology = m_status.get();
    }
    void TearDown() override {
        // Released in the reverse order of creation: the status was built on the country, so it
        // goes first, and the definitions go last.
        m_status.reset();
        m_country.reset();
        DestroyDefines();
        CTechnologyFixture::TearDown();
    }

    // Turns a fixed-point value into its thousandths, so that a failed comparison shows whole
    // numbers.
    static int32_t Raw(CFixedPoint value) { return value.GetRaw(); }
    // The level index counts from 0: Level(0) is the one due in 1380 and Level(4) the last, due in
    // 1410.
    const CTechnology& Level(int32_t i) const { return *GetTechnologyDatabase().GetTable(0)->GetTechnology(i); }

    std::unique_ptr<CFakeCountryView> m_country;
    std::unique_ptr<CTechnologyStatus> m_status;
    CFakeGameStateView m_game{CKT7Date("1400.6.1")};
};

// One row of the cost table. The costs and modifiers are in thousandths, so raw 2100000 means
// 2100.000.
struct SCostCase {
    const char* name;
    int32_t level;        // the level held
    int32_t cities;
    const char* group;
    const char* currentDate;
    int32_t technologyCost;  // raw modifier values
    int32_t tableCost;
    int32_t raw;
};

TEST_F(TechnologyStatusTest, TheLevelCostTruncatesEveryStepInTheWrittenOrder) {
    // The base is 10 years at 210.000, or 2100.000. Nine cities multiply it by 1.012 to 2125.200,
    // and a group modifier of 0.5 divides it, giving 4200.000. The two cost modifiers are added
    // before use: 0.100 - 0.200 makes a factor of 0.900 and 1890.000. After the start, 5 years
    // give 1050.000 times 1.030, or 1081.500. Three years ahead give 2100.000 times 1.600, or
    // 3360.000.
    const SCostCase cases[] = {
        // Ten years of span: 210.000 a year.
        {"ten_years", 0, 8, "western", "1400.6.1", 0, 0, 2100000},
        {"no_city", 0, 0, "western", "1400.6.1", 0, 0, 1050000},
        {"one_city", 0, 1, "western", "1400.6.1", 0, 0, 1050000},
        {"nine_cities", 0, 9, "western", "1400.6.1", 0, 0, 2125200},
        {"twelve_cities", 0, 12, "western", "1400.6.1", 0, 0, 2205000},
        {"sixteen_cities", 0, 16, "western", "1400.6.1", 0, 0, 2310000},
        {"half_modifier", 0, 8, "slow", "1400.6.1", 0, 0, 4200000},
        {"double_modifier", 0, 8, "eastern", "1400.6.1", 0, 0, 1050000},
        {"cost_modifiers", 0, 8, "western", "1400.6.1", 100, -200, 1890000},
        // The next level five years after the start: +0.6 % a year.
        {"after_start", 2, 8, "western", "1400.6.1", 0, 0, 1081500},
        // Level 1 held three years before its year: +20 % a year.
        {"held_ahead", 1, 8, "western", "1387.1.1", 0, 0, 3360000},
        // Level 0 never pays that surcharge.
        {"level_zero_ahead", 0, 8, "western", "1370.1.1", 0, 0, 2100000},
        {"last_level", 4, 8, "western", "1400.6.1", 0, 0, 0},
    };
    // The table has a cost modifier of its own, whose index is known only once the tables are
    // loaded, so it is asked for here.
    const int32_t costIndex = GetTechnologyDatabase().GetTable(0)->GetCostModifierIndex();
    for (const SCostCase& c : cases) {
        // Each row sets all the inputs again, so nothing carries over from the row before.
        m_country->cities = c.cities;
        m_country->technologyGroup = GetTechnologyDatabase().FindGroup(c.group);
        m_country->total.SetValue(MODIFIER_TECHNOLOGY_COST, CFixedPoint(c.technologyCost));
        m_country->total.SetValue(costIndex, CFixedPoint(c.tableCost));
        m_game.date = CKT7Date(c.currentDate);
        m_status->SetLevel(0, c.level);
        EXPECT_EQ(Raw(m_status->GetLevelCost(0)), c.raw) << c.name;
        // The cost for an explicitly given level must agree with the cost for the level held.
        EXPECT_EQ(Raw(m_status->GetLevelCost(0, c.level)), c.raw) << c.name;
    }
    // A table without levels costs nothing and is at its last level.
    EXPECT_EQ(Raw(m_status->GetLevelCost(1)), 0);
    EXPECT_TRUE(m_status->IsMaxLevel(1));
    // No table 7 exists; the cost is 0 rather than a read outside the tables.
    EXPECT_EQ(Raw(m_status->GetLevelCost(7)), 0);
}

TEST_F(TechnologyStatusTest, TheCityFactorTableAndATenthAboveOne) {
    // Up to 8 cities the factor comes from fixed steps, with anything below 1 treated as 1. Beyond
    // 8 it grows by 0.100 for 8 more cities, cut to thousandths: 9 cities give 1.0125, kept as
    // 1.012, and 24 give 1.200.
    const std::pair<int32_t, int32_t> cases[] = {{-1, 500}, {0, 500},   {1, 500},   {2, 600},   {3, 700},
                                                 {4, 750},  {5, 800},   {6, 900},   {7, 950},   {8, 1000},
                                                 {9, 1012}, {12, 1050}, {16, 1100}, {24, 1200}, {80, 1900}};
    for (const auto& [cities, raw] : cases)
        EXPECT_EQ(Raw(CTechnologyStatus::GetCityCostFactor(cities)), raw) << cities << " cities";
}

TEST_F(TechnologyStatusTest, AnInvestmentGivesAtMostOneLevelPerCall) {
    // Equal to the cost: a level and nothing left.
    EXPECT_TRUE(m_status->AddInvestment(0, CFixedPoint(2100000)));
    EXPECT_EQ(m_status->GetLevel(0), 1);
    EXPECT_EQ(Raw(m_status->GetInvestment(0)), 0);
    // The level's bonuses were merged in.
    EXPECT_EQ(Raw(m_status->GetNavalMorale()), 1000);

    // Twice the cost: one level; the surplus waits for the next call.
    EXPECT_TRUE(m_status->AddInvestment(0, CFixedPoint(4200000)));
    EXPECT_EQ(m_status->GetLevel(0), 2);
    EXPECT_EQ(Raw(m_status->GetInvestment(0)), 2100000);
    // 1,081.500 (five years after the start) is due next.
    EXPECT_TRUE(m_status->AddInvestment(0, CFixedPoint(0)));
    EXPECT_EQ(m_status->GetLevel(0), 3);
    EXPECT_EQ(Raw(m_status->GetInvestment(0)), 1018500);
}

TEST_F(TechnologyStatusTest, AtTheLastLevelNothingIsGainedAndTheInvestmentGrows) {
    m_status->SetLevel(0, 4);
    EXPECT_TRUE(m_status->IsMaxLevel(0));
    EXPECT_EQ(Raw(m_status->GetLevelCost(0)), 0);
    // The cost at the last level is 0, which any investment would cover, so the gain must be
    // refused by level and not by cost. The money is still added up: 5.000 twice makes 10.000.
    EXPECT_FALSE(m_status->AddInvestment(0, CFixedPoint(5000)));
    EXPECT_FALSE(m_status->AddInvestment(0, CFixedPoint(5000)));
    EXPECT_EQ(m_status->GetLevel(0), 4);
    EXPECT_EQ(Raw(m_status->GetInvestment(0)), 10000);
    m_status->SetLevel(0, 3);
    EXPECT_FALSE(m_status->IsMaxLevel(0));
}

TEST_F(TechnologyStatusTest, ScalingTruncatesAndResettingClearsEverything) {
    m_status->SetInvestment(0, CFixedPoint(1));
    m_status->SetInvestment(1, CFixedPoint(3001));
    // Halving raw 1 gives 0.5, which is cut to 0, and raw 3001 gives 1500.5, cut to 1500.
    m_status->ScaleInvestments(CFixedPoint(500));
    EXPECT_EQ(Raw(m_status->GetInvestment(0)), 0);
    EXPECT_EQ(Raw(m_status->GetInvestment(1)), 1500);

    m_status->SetLevel(0, 3);
    // The reset drops the levels along with the investments; the scaling above touched the
    // investments alone.
    m_status->ResetProgress();
    EXPECT_EQ(m_status->GetLevel(0), 0);
    EXPECT_EQ(Raw(m_status->GetInvestment(1)), 0);
}

TEST_F(TechnologyStatusTest, LevelsOutsideTheTableAreKeptToItWithALogLine) {
    struct SCase {
        int32_t table;
        int32_t level;
        int32_t kept;
        bool logged;
    };
    // A level outside the table is moved to the nearest valid one and logged. In the table without
    // levels only 0 is valid, so asking for 1 there is logged as well.
    const SCase cases[] = {{0, 2, 2, false}, {0, 4, 4, false}, {0, 9, 4, true},
                           {0, -3, 0, true}, {1, 0, 0, false}, {1, 1, 0, true}};
    for (const SCase& c : cases) {
        // A fresh capture for a row keeps its line count apart from the earlier rows.
        CLogCapture capture;
        m_status->SetLevel(c.table, c.level);
        EXPECT_EQ(m_status->GetLevel(c.table), c.kept) << c.table << ":" << c.level;
        EXPECT_EQ(ChannelTexts(capture, LOG_ERROR).size(), c.logged ? 1u : 0u) << c.table << ":" << c.level;
    }
    CLogCapture capture;
    m_status->SetLevel(0, 12);
    EXPECT_EQ(ChannelTexts(capture, LOG_ERROR),
              std::vector<std::string>{"Technology level 12 of table land_tech lies outside 0..4; 4 kept.\n"});
    // Tables that do not exist change nothing.
    m_status->SetLevel(5, 1);
    EXPECT_EQ(m_status->GetLevel(5), 0);
}

TEST_F(TechnologyStatusTest, RebuildingKeepsTheBestOfEveryLevelReached) {
    m_status->SetLevel(0, 2);
    m_status->RebuildBonuses();
    // Values are the maximum over levels 0 to 2, not a sum: land morale is the best of 1.000,
    // 0.500 and 1.500, and a sum would give 3.000.
    EXPECT_EQ(Raw(m_status->GetLandMorale()), 1500);
    EXPECT_EQ(Raw(m_status->GetNavalMorale()), 1250);
    EXPECT_EQ(Raw(m_status->GetTradeEfficiency()), 300);
    EXPECT_EQ(m_status->GetAllowedIdeas(), 1);
    EXPECT_TRUE(m_status->MayMonopoly());
    EXPECT_TRUE(m_status->HasReducedNavalAttrition());
    // Barracks come from level 0, so what lower levels allow must survive the merge.
    EXPECT_TRUE(m_status->AllowsBuilding(*GetBuildingDatabase()->Find("barracks")));
    EXPECT_TRUE(m_status->AllowsGovernment(*GetGovernmentDatabase().Find("monarchy")));
    // Every enable made its own unit type: level 1's footmen and level 2's three.
    EXPECT_EQ(m_status->GetEnabledUnits().size(), 4u);

    // Merging a level again lists no unit type twice.
    m_status->Accumulate(Level(2));
    EXPECT_EQ(m_status->GetEnabledUnits().size(), 4u);

    m_status->SetLevel(0, 0);
    // Rebuilding starts from nothing. If it merged into the old bonuses, the monopoly, the tower
    // and the units of level 2 would outlast the drop to level 0.
    m_status->RebuildBonuses();
    EXPECT_EQ(Raw(m_status->GetLandMorale()), 1000);
    EXPECT_FALSE(m_status->MayMonopoly());
    EXPECT_FALSE(m_status->AllowsBuilding(*GetBuildingDatabase()->Find("tower")));
    EXPECT_TRUE(m_status->GetEnabledUnits().empty());
    EXPECT_EQ(m_status->GetSpriteLevel(), 1);
}

TEST_F(TechnologyStatusTest, TheEffectsTextTellsWhatTheLevelGivesTheCountry) {
    m_status->RebuildBonuses();  // level 0: land morale 1.000, trade efficiency 0.100
    // Efficiency and morale are shown as the gain over what the country holds: trade 0.300 - 0.100
    // is +20% and land morale 1.500 - 1.000 is +0.50. Naval morale shows in full because level 1
    // has not been reached. Archers are left out as the eastern group's unit.
    EXPECT_EQ(Level(2).GetEffectsText(*m_country),
              "Idea.\nMonopoly.\nMerchants.\nBlockade.\nAttrition.\nRange: 150\nTrade +20%\nProduction +10%\n"
              "Land morale +0.50\nNaval morale +1.25\n"
              // Of no group, and of the country's group; not the other group's.
              "Enables Footmen\nEnables riders\n"
              "Building Tower\nGovernment Monarchy\n");

    // A country that has it all already: only what the level alone gives.
    m_status->SetLevel(0, 2);
    m_status->RebuildBonuses();
    // Changing the unit type swaps riders for archers. The efficiency and morale lines vanish
    // because the gain is now zero, while flags, range, buildings and governments are listed
    // regardless of what the country has.
    m_country->unitType = FindTokenId("eastern");
    EXPECT_EQ(Level(2).GetEffectsText(*m_country),
              "Idea.\nMonopoly.\nMerchants.\nBlockade.\nAttrition.\nRange: 150\n"
              "Enables Footmen\nEnables archers\nBuilding Tower\nGovernment Monarchy\n");
    // The last level defines nothing but its year, so the text is empty.
    EXPECT_EQ(Level(4).GetEffectsText(*m_country), "");
}

TEST_F(TechnologyStatusTest, TheSaveBlockHoldsALevelAndAnInvestmentPerTable) {
    m_status->SetLevel(0, 3);
    m_status->SetInvestment(0, CFixedPoint(150500));
    m_status->SetInvestment(1, CFixedPoint(-2));
    // An entry holds the level and then the investment with three decimals, so raw -2 becomes
    // -0.002. Tables are written by name, the empty one included.
    EXPECT_EQ(WriteText(*m_status), "land_tech={3 150.500}\nempty_tech={0 -0.002}\n}\n");
    ExpectRewrittenUnchanged(*m_status, [this] { return std::make_unique<CTechnologyStatus>(*m_country); });

    CTechnologyStatus copy(*m_country);
    // The binary form has to carry the same level and the same raw investments, the negative one
    // among them.
    EXPECT_TRUE(ReadFromBlob(copy, WriteToBlob(*m_status, true), true).empty());
    EXPECT_EQ(copy.GetLevel(0), 3);
    EXPECT_EQ(Raw(copy.GetInvestment(0)), 150500);
    EXPECT_EQ(Raw(copy.GetInvestment(1)), -2);
}

// One row of the reading table. Malformed entries count as reader errors, while a well-formed
// level outside the table gives a log line instead.
struct SReadCase {
    const char* name;
    const char* text;
    int32_t level;
    int32_t investment;
    size_t readerErrors;
    size_t logLines;
};

TEST_F(TechnologyStatusTest, ReadingRequiresAWholeNumberAndAFixedValueAndGoesToTheMatchingBrace) {
    // A malformed entry is refused whole: level 1 and 7.000, set before reading, remain even where
    // the first number was readable. An out-of-range level is kept to the table while its
    // investment is still taken, as with 9, which becomes 4.
    const SReadCase cases[] = {
        {"plain", "land_tech = { 2 12.5 }", 2, 12500, 0, 0},
        {"integer_investment", "land_tech = { 2 12 }", 2, 12000, 0, 0},
        {"beyond_last", "land_tech = { 9 1.000 }", 4, 1000, 0, 1},
        {"negative", "land_tech = { -2 1.000 }", 0, 1000, 0, 1},
        {"one_value", "land_tech = { 3 }", 1, 7000, 1, 0},
        {"no_value", "land_tech = { }", 1, 7000, 1, 0},
        {"fraction_level", "land_tech = { 3.5 1.000 }", 1, 7000, 1, 0},
        {"word_level", "land_tech = { three 1.000 }", 1, 7000, 1, 0},
        {"word_investment", "land_tech = { 3 much }", 1, 7000, 1, 0},
        {"three_values", "land_tech = { 3 1.000 5 }", 1, 7000, 1, 0},
        // The nested block and the surplus value after it.
        {"nested_block", "land_tech = { 3 { 1 2 } 1.000 }", 1, 7000, 2, 0},
        {"no_block", "land_tech = 3", 1, 7000, 1, 0},
    };
    for (const SReadCase& c : cases) {
        CTechnologyStatus status(*m_country);
        // Values unlike any in the rows, so a refused entry can be told from one that was read as
        // zero.
        status.SetLevel(0, 1);
        status.SetInvestment(0, CFixedPoint(7000));
        CLogCapture capture;
        // The entry after it is read all the same.
        CInput input = CInput::Text(std::string(c.text) + "\nempty_tech = { 0 4.000 }\n");
        status.Read(*input);
        EXPECT_EQ(status.GetLevel(0), c.level) << c.name;
        EXPECT_EQ(Raw(status.GetInvestment(0)), c.investment) << c.name;
        // This entry is read correctly only if the reader left the one before it at its matching
        // brace, the nested block included.
        EXPECT_EQ(Raw(status.GetInvestment(1)), 4000) << c.name;
        EXPECT_EQ(input->GetErrorCount(), c.readerErrors) << c.name << ": " << input->GetErrorText();
        EXPECT_EQ(ChannelTexts(capture, LOG_ERROR).size(), c.logLines) << c.name;
    }
}

}  // namespace
