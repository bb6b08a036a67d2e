/*
 * Rules text is fed to the technology database in two steps and the resulting tables, groups,
 * levels, modifier definitions, unit types and log lines are compared with exact expectations.
 * ReadTechnology parses the tables and groups, with any levels written inline; ReadLevelFiles then
 * fills the tables that named a file, so it has to come second. Buildings and governments must be
 * loaded before the level files, because a level key such as tower is matched against their names.
 * The databases are global and the captured messages pile up in m_setup and m_errors, so a test
 * that loads several texts clears m_errors between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Token.h"
#include "rules/Technology.h"
#include "source/rules/TechnologyTestSupport.h"

namespace {

// Gives the shared fixture the suite name used by the tests below; the unnamed namespace keeps the
// class local to this source.
class TechnologyTest : public CTechnologyFixture {};

TEST_F(TechnologyTest, TheFirstPhaseReadsTablesAndGroupsAndLogsThem) {
    // One definition more than the fixed ones: the tables' come after it.
    AddModifierDefinition("extra", GetTokenId("extra"), false, true);
    // The reference is to the global database, so a later read in the same test would change what
    // it shows.
    const CTechnologyDatabase& database = ReadTechnology(
        "tables = {\n    land_tech = \"land.txt\"\n    naval_tech = \"naval.txt\"\n}\n"
        "groups = {\n    western = { modifier = 1.0 start_level = 2 }\n    eastern = { start_level = 1 }\n}\n");

    ASSERT_EQ(database.GetTableCount(), 2);
    EXPECT_EQ(database.GetTable(0)->GetName(), "land_tech");
    EXPECT_EQ(database.GetTable(1)->GetIndex(), 1);
    EXPECT_EQ(database.FindTable("naval_tech"), database.GetTable(1));
    EXPECT_EQ(database.FindTable("trade_tech"), nullptr);
    // Index 2 is one past the last table and -1 is below the first: both ends of the range answer
    // null instead of reading outside the list.
    EXPECT_EQ(database.GetTable(2), nullptr);
    EXPECT_EQ(database.GetTable(-1), nullptr);
    EXPECT_EQ(database.GetTable(0)->GetTokenId(), FindTokenId("land_tech"));
    // The names come from the fixture's text table: land_tech gives Land, and land_tech_short
    // gives L.
    EXPECT_EQ(database.GetTable(0)->GetDisplayName(), "Land");
    EXPECT_EQ(database.GetTable(0)->GetShortName(), "L");

    // Two definitions per table, in table order, after all present before.
    struct SDefinition {
        int32_t index;
        const char* key;
        bool percent;
        bool good;
    };
    // With "extra" at MODIFIER_FIXED_COUNT, table i has its investment definition at
    // MODIFIER_FIXED_COUNT + 1 + 2 * i and its cost definition right after it. For naval_tech, i
    // is 1, which gives + 3 and + 4. The cost modifier is a percentage and counts as bad when
    // positive, since it makes technology dearer.
    const SDefinition definitions[] = {{MODIFIER_FIXED_COUNT + 1, "land_tech_investment", false, true},
                                       {MODIFIER_FIXED_COUNT + 2, "land_tech_cost_modifier", true, false},
                                       {MODIFIER_FIXED_COUNT + 3, "naval_tech_investment", false, true},
                                       {MODIFIER_FIXED_COUNT + 4, "naval_tech_cost_modifier", true, false}};
    // Five above the fixed ones: "extra" and two for each of the two tables.
    ASSERT_EQ(GetModifierDefinitionCount(), MODIFIER_FIXED_COUNT + 5);
    for (const SDefinition& d : definitions) {
        const CModifierDefinition* definition = GetModifierDefinition(d.index);
        EXPECT_EQ(definition->GetLocalisationKey(), d.key);
        EXPECT_EQ(definition->GetKeywordId(), FindTokenId(d.key));
        EXPECT_EQ(definition->IsPercent(), d.percent) << d.key;
        EXPECT_EQ(definition->IsGoodIfPositive(), d.good) << d.key;
    }
    // The tables remember the indices of their own definitions, so these must agree with the list
    // above.
    EXPECT_EQ(database.GetTable(0)->GetInvestmentModifierIndex(), MODIFIER_FIXED_COUNT + 1);
    EXPECT_EQ(database.GetTable(1)->GetCostModifierIndex(), MODIFIER_FIXED_COUNT + 4);

    // The null group first; a group without a modifier has 0.010, not 1.000.
    ASSERT_EQ(database.GetGroupCount(), 3);
    // Compared by address: entry 0 is the one shared null group itself and not a copy of it.
    EXPECT_EQ(database.GetGroup(0), GetNullTechnologyGroup());
    EXPECT_EQ(database.FindGroup("notechgroup"), GetNullTechnologyGroup());
    EXPECT_FALSE(database.GetGroup(0)->IsValid());
    // Raw values are thousandths, so modifier = 1.0 reads as 1000.
    EXPECT_EQ(database.GetGroup(1)->GetModifier().GetRaw(), 1000);
    EXPECT_EQ(database.GetGroup(1)->GetStartLevel(), 2);
    EXPECT_TRUE(database.GetGroup(1)->IsValid());
    EXPECT_EQ(database.FindGroup("eastern")->GetIndex(), 2);
    EXPECT_EQ(database.FindGroup("eastern")->GetModifier().GetRaw(), 10);
    EXPECT_EQ(database.FindGroup("eastern")->GetTokenId(), FindTokenId("eastern"));
    EXPECT_EQ(database.GetGroup(3), nullptr);

    // Every table names a file: no unit type exists yet, so no unit line.
    const std::vector<std::string> setup = {
        "Technology Table #0 tag = land_tech name = Land\n",
        "Technology Table #1 tag = naval_tech name = naval_tech\n",
        "Technology Group #0 tag = notechgroup name = No group modifier = 0.01\n",
        "Technology Group #1 tag = western name = Western modifier = 1\n",
        "Technology Group #2 tag = eastern name = eastern modifier = 0.01\n",
    };
    EXPECT_EQ(m_setup, setup);
    EXPECT_TRUE(m_errors.empty()) << ::testing::PrintToString(m_errors);
}

// One modifier as written in the rules text, the raw thousandths expected after the read, and
// whether the read logs an error.
struct SModifierCase {
    const char* name;
    const char* value;
    int32_t raw;
    bool logged;
};

// The limit lies just above zero: 0.001, the smallest step of raw 1, is accepted, while 0 is
// refused and leaves the default of raw 10.
TEST_F(TechnologyTest, AGroupModifierOfZeroOrLessIsRefusedAndTheDefaultKept) {
    const SModifierCase cases[] = {
        {"zero", "0", 10, true},           {"zero_decimals", "0.000", 10, true}, {"negative", "-0.5", 10, true},
        {"smallest", "0.001", 1, false},   {"half", "0.5", 500, false},
    };
    for (const SModifierCase& c : cases) {
        // Loads append to m_errors, so without this the count would include the messages of
        // earlier cases.
        m_errors.clear();
        ReadTechnology(std::string("groups = { western = { modifier = ") + c.value + " } }");
        EXPECT_EQ(GetTechnologyDatabase().FindGroup("western")->GetModifier().GetRaw(), c.raw) << c.name;
        EXPECT_EQ(m_errors.size(), c.logged ? 1u : 0u) << c.name;
    }
    // The last case, 0.5, logs nothing, so the list is empty here and the exact comparison below
    // needs no clear.
    EXPECT_EQ(m_errors, std::vector<std::string>{});
    ReadTechnology("groups = { western = { modifier = -1.0 } }");
    EXPECT_EQ(m_errors, std::vector<std::string>{
                            "Technology group 'western' refuses the modifier -1: it must be above 0; 0.01 kept.\n"});
}

// Unknown keys sit at three depths, and their blocks hold keys that would count if the reader went
// inside: a technology in notes would add a second level, and groups in ships would add the group
// stray. Inside a table or group the skip is silent; at the top of the text it is logged.
TEST_F(TechnologyTest, UnknownKeysOfTablesGroupsAndTheFileSkipTheirWholeValue) {
    const CTechnologyDatabase& database = ReadTechnology(
        "tables = {\n"
        "    land_tech = { notes = { technology = { average_year = 5 } } technology = { average_year = 1400 } }\n"
        "}\n"
        "groups = { western = { colour = { modifier = 5.0 } modifier = 2.0 } }\n"
        "ships = { groups = { stray = { } } }\n"
        "groups = { eastern = { } }\n");
    // One level with the year 1400 shows that the technology nested in notes, with its year 5, was
    // not taken.
    ASSERT_EQ(database.GetTable(0)->GetLevelCount(), 1);
    EXPECT_EQ(database.GetTable(0)->GetTechnology(0)->GetAverageYear(), 1400);
    EXPECT_EQ(database.FindGroup("western")->GetModifier().GetRaw(), 2000);
    EXPECT_EQ(database.FindGroup("stray"), nullptr);
    // A second groups block goes on after the first; the null group stays first and alone.
    EXPECT_EQ(database.FindGroup("eastern")->GetIndex(), 2);
    // The null group, western and eastern.
    EXPECT_EQ(database.GetGroupCount(), 3);
    EXPECT_EQ(m_errors, std::vector<std::string>{"Unknown top object <ships> in technology database.\n"});
}

TEST_F(TechnologyTest, LevelsReadTheirValuesPermissionsAndAllowedBuildingsAndGovernments) {
    // Loaded before the level file so that tower, barracks, monarchy and republic are known names
    // when the level keys are read. The key dragons matches none of them and ends up as an error.
    LoadBuildings("tower = { cost = 1 }\nbarracks = { cost = 2 }\n");
    LoadGovernments("monarchy = { }\nrepublic = { }\n");
    WriteCommon("land.txt",
                "technology = { id = 0 }\n"
                "technology = {\n    id = 5\n    average_year = 1400\n    allowed_ideas = 2\n    sprite_level = 3\n"
                "    trade_efficiency = 0.1\n    production_efficiency = 0.2\n    land_morale = 1.5\n"
                "    naval_morale = 0.5\n    infantry_fire = 0.5\n    transport_shock = 0.25\n    range = 100\n"
                "    supply_limit = 2\n    monopoly = yes\n    merchants = no\n    blockade = yes\n"
                "    reduced_naval_attrition = { yes }\n    tower = yes\n    barracks = no\n    monarchy = yes\n"
                "    republic = no\n    dragons = yes\n}\n");
    ReadTechnology("tables = { land_tech = \"land.txt\" }");
    // The first phase only notes the file name; the levels appear once ReadLevelFiles has run.
    EXPECT_EQ(GetTechnologyDatabase().GetTable(0)->GetLevelCount(), 0);
    ReadLevelFiles();

    const CTechnologyTable& table = *GetTechnologyDatabase().GetTable(0);
    ASSERT_EQ(table.GetLevelCount(), 2);
    const CTechnology& first = *table.GetTechnology(0);
    // The first block gives nothing but its id, so these are the defaults: year 1, sprite level 1
    // and no permissions.
    EXPECT_EQ(first.GetAverageYear(), 1);
    EXPECT_EQ(first.GetSpriteLevel(), 1);
    EXPECT_FALSE(first.MayMonopoly());

    const CTechnology& level = *table.GetTechnology(1);
    // A mismatching id is only logged: the position stays.
    EXPECT_EQ(level.GetPosition(), 1);
    EXPECT_EQ(level.GetAverageYear(), 1400);
    EXPECT_EQ(level.GetAllowedIdeas(), 2);
    EXPECT_EQ(level.GetSpriteLevel(), 3);
    // Fixed-point values are checked as thousandths: 0.1 is 100, 1.5 is 1500, and the whole number
    // range = 100 is 100000.
    EXPECT_EQ(level.GetTradeEfficiency().GetRaw(), 100);
    EXPECT_EQ(level.GetProductionEfficiency().GetRaw(), 200);
    EXPECT_EQ(level.GetLandMorale().GetRaw(), 1500);
    EXPECT_EQ(level.GetNavalMorale().GetRaw(), 500);
    EXPECT_EQ(level.GetInfantryFire().GetRaw(), 500);
    EXPECT_EQ(level.GetTransportShock().GetRaw(), 250);
    // The lookup by unit type must reach the same value as the named getter above it.
    EXPECT_EQ(level.GetShock(UNIT_TRANSPORT).GetRaw(), 250);
    // Nothing was read for number 9, and the answer is 0.
    EXPECT_EQ(level.GetFire(9).GetRaw(), 0);
    EXPECT_EQ(level.GetColonialRange().GetRaw(), 100000);
    EXPECT_EQ(level.GetSupplyLimit().GetRaw(), 2000);
    EXPECT_TRUE(level.MayMonopoly());
    EXPECT_FALSE(level.MayUseMerchants());
    EXPECT_TRUE(level.MayBlockade());
    // A block where yes belongs is passed over whole: no flag.
    EXPECT_FALSE(level.HasReducedNavalAttrition());

    const CBuilding& tower = *GetBuildingDatabase()->Find("tower");
    const CBuilding& barracks = *GetBuildingDatabase()->Find("barracks");
    // yes allows the building and no does not, though both are known keys and neither logs an
    // error.
    EXPECT_TRUE(level.AllowsBuilding(tower));
    EXPECT_FALSE(level.AllowsBuilding(barracks));
    // A permission belongs to the level that states it; the level before does not have it.
    EXPECT_FALSE(first.AllowsBuilding(tower));
    // Reading tower = yes also writes the year of the level, 1400, into the building itself.
    // barracks = no leaves its building at 9999.
    EXPECT_EQ(tower.GetAvailabilityYear(), 1400);
    EXPECT_EQ(barracks.GetAvailabilityYear(), 9999);
    EXPECT_TRUE(level.AllowsGovernment(*GetGovernmentDatabase().Find("monarchy")));
    EXPECT_FALSE(level.AllowsGovernment(*GetGovernmentDatabase().Find("republic")));
    // Only two buildings are loaded, so 99 is no building's number; the answer is false.
    EXPECT_FALSE(level.AllowsBuilding(99));

    // Messages come in reading order: id = 5 at position 1 first, then the unknown key near the
    // end of the block. The first block's id = 0 matches its position and logs nothing.
    EXPECT_EQ(m_errors, (std::vector<std::string>{"Mismatch in technology id's \n",
                                                   "unknown technology command 'dragons' in file common/land.txt\n"}));
}

// The last one read wins, not the earliest or latest year. Table a sets 1450, then table b
// overwrites it with 1420; the level of 1500 does not name the tower and changes nothing.
TEST_F(TechnologyTest, ABuildingKeepsTheYearOfTheLastLevelThatAllowsIt) {
    LoadBuildings("tower = { cost = 1 }\n");
    WriteCommon("a.txt", "technology = { average_year = 1450 tower = yes }\n");
    WriteCommon("b.txt", "technology = { average_year = 1420 tower = yes }\ntechnology = { average_year = 1500 }\n");
    ReadTechnology("tables = { a = \"a.txt\" b = \"b.txt\" }");
    ReadLevelFiles();
    EXPECT_EQ(GetBuildingDatabase()->Find("tower")->GetAvailabilityYear(), 1420);
}

// Table a gets its level in the first phase, b and d get theirs in the second, and c has an empty
// block and no file. The level counts 1, 2, 0 and 3 all differ, so a file read into the wrong
// table, for example d's into c, would show up.
TEST_F(TechnologyTest, InlineAndFileTablesMixedEachReadTheirOwnLevels) {
    WriteCommon("b.txt", "technology = { average_year = 10 }\ntechnology = { average_year = 20 }\n");
    WriteCommon("d.txt", "technology = { average_year = 30 }\ntechnology = { }\ntechnology = { }\n");
    ReadTechnology(
        "tables = {\n    a = { technology = { average_year = 5 } }\n    b = \"b.txt\"\n    c = { }\n"
        "    d = \"d.txt\"\n}\n");
    ReadLevelFiles();
    const CTechnologyDatabase& database = GetTechnologyDatabase();
    EXPECT_EQ(database.FindTable("a")->GetLevelCount(), 1);
    EXPECT_EQ(database.FindTable("a")->GetTechnology(0)->GetAverageYear(), 5);
    ASSERT_EQ(database.FindTable("b")->GetLevelCount(), 2);
    EXPECT_EQ(database.FindTable("b")->GetTechnology(1)->GetAverageYear(), 20);
    EXPECT_EQ(database.FindTable("c")->GetLevelCount(), 0);
    ASSERT_EQ(database.FindTable("d")->GetLevelCount(), 3);
    EXPECT_EQ(database.FindTable("d")->GetTechnology(0)->GetAverageYear(), 30);
    EXPECT_TRUE(m_errors.empty()) << ::testing::PrintToString(m_errors);
}

// A file name as it stands in the rules text, and whether the table may read its levels from it.
struct SLevelFileCase {
    const char* name;
    const char* file;
    bool accepted;
};

TEST_F(TechnologyTest, ALevelFileMayNameASubfolderOfTheCommonFolderButNothingOutsideIt) {
    // The only level file that exists, so an accepted name must lead to this one and give one
    // level.
    WriteCommon("sub/levels.txt", "technology = { average_year = 7 }\n");
    // Backslashes are doubled for C++; the rules text holds single ones. Both kinds of slash
    // separate folders. parent_inside goes down one folder and up two, so it ends outside the
    // common folder although it starts inside it.
    const SLevelFileCase cases[] = {
        {"subfolder_backslash", "sub\\levels.txt", true},
        {"subfolder_slash", "sub/levels.txt", true},
        {"absolute", "/etc/levels.txt", false},
        {"absolute_backslash", "\\levels.txt", false},
        {"drive", "C:\\levels.txt", false},
        {"drive_relative", "c:levels.txt", false},
        {"parent", "..\\levels.txt", false},
        {"parent_inside", "sub\\..\\..\\levels.txt", false},
        {"parent_alone", "..", false},
    };
    for (const SLevelFileCase& c : cases) {
        m_errors.clear();
        ReadTechnology(std::string("tables = { land_tech = \"") + c.file + "\" }");
        ReadLevelFiles();
        const CTechnologyTable& table = *GetTechnologyDatabase().GetTable(0);
        EXPECT_EQ(table.GetLevelCount(), c.accepted ? 1 : 0) << c.name;
        // Counted over both phases: a refused name gives one message in all, an accepted one none.
        EXPECT_EQ(m_errors.size(), c.accepted ? 0u : 1u) << c.name;
        // Every table gets its definitions, whatever its levels.
        EXPECT_GE(table.GetCostModifierIndex(), MODIFIER_FIXED_COUNT) << c.name;
    }
}

// A missing file costs only its own table its levels: a stays in the database, empty, and the file
// of b is still read.
TEST_F(TechnologyTest, ALevelFileThatCannotBeOpenedLeavesItsTableEmpty) {
    WriteCommon("b.txt", "technology = { average_year = 10 }\n");
    ReadTechnology("tables = { a = \"missing.txt\" b = \"b.txt\" }");
    ReadLevelFiles();
    EXPECT_EQ(GetTechnologyDatabase().FindTable("a")->GetLevelCount(), 0);
    // The table is there but has no level 0, so the lookup gives null.
    EXPECT_EQ(GetTechnologyDatabase().FindTable("a")->GetTechnology(0), nullptr);
    EXPECT_EQ(GetTechnologyDatabase().FindTable("b")->GetLevelCount(), 1);
    EXPECT_EQ(m_errors,
              std::vector<std::string>{"Could not open the level file common/missing.txt of technology table a\n"});
}

// The first level enables one good name and two with a folder part; the second enables the same
// good name again and one that has no unit file. Each bad name costs one error and adds nothing to
// the list of its level.
TEST_F(TechnologyTest, EachEnableMakesANewUnitTypeAndBadOnesEnableNothing) {
    WriteUnit("footmen", "type = infantry\n");
    WriteCommon("land.txt",
                "technology = { enable = footmen enable = \"../footmen\" enable = \"sub\\footmen\" }\n"
                "technology = { enable = footmen enable = nosuchunit }\n");
    ReadTechnology("tables = { land_tech = \"land.txt\" }");
    ReadLevelFiles();
    const CTechnologyTable& table = *GetTechnologyDatabase().GetTable(0);
    ASSERT_EQ(table.GetTechnology(0)->GetEnabledUnits().size(), 1u);
    ASSERT_EQ(table.GetTechnology(1)->GetEnabledUnits().size(), 1u);
    const CSubUnitDefinition* a = table.GetTechnology(0)->GetEnabledUnits()[0];
    const CSubUnitDefinition* b = table.GetTechnology(1)->GetEnabledUnits()[0];
    // Both levels name footmen, yet each has its own object.
    EXPECT_NE(a, b);
    // The refused names between the two good ones use up no creation number, so the indices are
    // neighbours.
    EXPECT_EQ(b->GetIndex(), a->GetIndex() + 1);
    EXPECT_EQ(a->GetName(), "footmen");
    EXPECT_EQ(GetSubUnitDefinitionDatabase().GetCount(), 2u);
    // One message each for ../footmen, sub\footmen and nosuchunit.
    EXPECT_EQ(m_errors.size(), 3u) << ::testing::PrintToString(m_errors);
}

// Inline levels are read while the tables are, so their unit types already exist when the first
// phase writes its log.
TEST_F(TechnologyTest, UnitTypesOfInlineTablesAreLoggedInTheFirstPhase) {
    WriteUnit("footmen", "type = infantry\n");
    WriteUnit("riders", "type = cavalry\n");
    ReadTechnology("tables = { land_tech = { technology = { enable = footmen enable = riders } } }");
    // The unit lines close the log, after those of tables and groups. Taking the last two requires
    // that at least two lines were logged.
    const std::vector<std::string> units(m_setup.end() - 2, m_setup.end());
    EXPECT_EQ(units, (std::vector<std::string>{"Unit Template >  tag = footmen name = Footmen type = Infantry\n",
                                               "Unit Template >  tag = riders name = riders type = Cavalry\n"}));
}

// The first table stands with its one level, and the two levels of the second are dropped. Only
// one pair of modifier definitions is added, as the second block makes no table.
TEST_F(TechnologyTest, ATableOfANameGivenTwiceIsIgnored) {
    ReadTechnology("tables = { land_tech = { technology = { } } land_tech = { technology = { } technology = { } } }");
    EXPECT_EQ(GetTechnologyDatabase().GetTableCount(), 1);
    EXPECT_EQ(GetTechnologyDatabase().GetTable(0)->GetLevelCount(), 1);
    EXPECT_EQ(GetModifierDefinitionCount(), MODIFIER_FIXED_COUNT + 2);
    EXPECT_EQ(m_errors, std::vector<std::string>{"Technology table land_tech defined twice; ignored.\n"});
}

// A second read treats its two kinds of result differently: modifier definitions are found again
// by name and keep their index, while unit types are thrown away and created anew.
TEST_F(TechnologyTest, ReadingTheDataAgainKeepsTheDefinitionsAndMakesNewUnitTypes) {
    WriteUnit("footmen", "type = infantry\n");
    const std::string file = "tables = { a = { technology = { enable = footmen } } b = { } }";
    ReadTechnology(file);
    // These numbers are taken before the second read, as the objects they come from are replaced
    // by it.
    const int32_t definitions = GetModifierDefinitionCount();
    const int32_t cost = GetTechnologyDatabase().FindTable("b")->GetCostModifierIndex();
    const int32_t firstIndex = GetSubUnitDefinitionDatabase().Find("footmen")->GetIndex();

    ReadTechnology(file);
    EXPECT_EQ(GetModifierDefinitionCount(), definitions);
    EXPECT_EQ(GetTechnologyDatabase().FindTable("b")->GetCostModifierIndex(), cost);
    // One and not two: the unit type of the first read is gone.
    ASSERT_EQ(GetSubUnitDefinitionDatabase().GetCount(), 1u);
    // The creation numbers go on.
    EXPECT_EQ(GetSubUnitDefinitionDatabase().Find("footmen")->GetIndex(), firstIndex + 1);

    // A table of a new name adds its two.
    ReadTechnology("tables = { c = { } }");
    // The definitions of a and b stay although neither table is in this text, so the count only
    // grows, here by the pair for c.
    EXPECT_EQ(GetModifierDefinitionCount(), definitions + 2);
    // No level here enables a unit, and the types of the previous read went with it.
    EXPECT_EQ(GetSubUnitDefinitionDatabase().GetCount(), 0u);
}

TEST_F(TechnologyTest, ReadingAgainStartsOverAndTheNullGroupOutlivesTheDatabase) {
    ReadTechnology("tables = { a = { } b = { } } groups = { western = { } }");
    ReadTechnology("tables = { c = { } } groups = { eastern = { } }");
    // Only c is left, and its index starts again from 0.
    EXPECT_EQ(GetTechnologyDatabase().GetTableCount(), 1);
    EXPECT_EQ(GetTechnologyDatabase().GetTable(0)->GetIndex(), 0);
    // The null group and eastern.
    EXPECT_EQ(GetTechnologyDatabase().GetGroupCount(), 2);
    EXPECT_EQ(GetTechnologyDatabase().FindGroup("western"), nullptr);

    // The null group does not belong to the database, so it can still be used after this call with
    // its name and its modifier of 0.01.
    DestroyTechnologyDatabase();
    EXPECT_EQ(GetNullTechnologyGroup()->GetName(), "notechgroup");
    EXPECT_EQ(GetNullTechnologyGroup()->GetModifier().GetRaw(), 10);
    ReadTechnology("groups = { }");
    // The new database puts the same object first again.
    EXPECT_EQ(GetTechnologyDatabase().GetGroup(0), GetNullTechnologyGroup());
}

}  // namespace
