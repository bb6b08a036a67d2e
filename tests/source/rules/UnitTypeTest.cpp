/*
 * Creates unit types from small text files and checks what they hold, how they are found,
 * described and written back. Most tests pass a text to the fixture's Make, which writes it as a
 * unit file, creates the type by name and keeps the errors logged meanwhile; the test then
 * compares getters and errors. Tests that use a group read the technology text first, because a
 * group name is resolved while the unit text is read. Created types land in one shared database
 * and draw on one running creation number, and both are checked after successes and failures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "data/Token.h"
#include "rules/UnitType.h"
#include "source/rules/TechnologyTestSupport.h"
#include "support/RoundTrip.h"

namespace {

class UnitTypeTest : public CTechnologyFixture {
protected:
    // A unit type read from the text, as an enable of a level makes it.
    const CSubUnitDefinition* Make(const std::string& text, const std::string& name = "footmen") {
        // The file has to exist before the type is created, since creation finds it by name. The
        // capture starts only after the write, so m_errors holds what creation logged and nothing
        // earlier.
        WriteUnit(name, text);
        CLogCapture capture;
        const CSubUnitDefinition* made = CreateSubUnitDefinition(name);
        // Assigned, not appended: a check of m_errors speaks for the latest Make only, so a test
        // that cares about an earlier call must look before the next one.
        m_errors = ChannelTexts(capture, LOG_ERROR);
        return made;
    }
};

// The category is a plain number, so these cases also pin the numeric values and not just the
// enumerator names. The name doubles as the unit's file name and must be usable as one.
struct SCategoryCase {
    const char* name;
    const char* text;
    int32_t category;
};

TEST_F(UnitTypeTest, TheTypeKeyGivesTheCategoryAndAnythingElseIsInfantry) {
    // The value is matched as a word. "type = 3" therefore gives infantry (0) and not category 3,
    // just like the unknown word dragoons or a missing key.
    const SCategoryCase cases[] = {
        {"missing", "maneuver = 1", 0},      {"infantry", "type = infantry", 0},
        {"cavalry", "type = cavalry", 1},    {"artillery", "type = artillery", 2},
        {"big_ship", "type = big_ship", 3},  {"light_ship", "type = light_ship", 4},
        {"galley", "type = galley", 5},      {"transport", "type = transport", 6},
        {"no_category", "type = dragoons", 0}, {"number", "type = 3", 0},
    };
    for (const SCategoryCase& c : cases) {
        const CSubUnitDefinition* unit = Make(c.text, c.name);
        ASSERT_NE(unit, nullptr) << c.name;
        EXPECT_EQ(unit->GetCategory(), c.category) << c.name;
        // Categories 3 to 6 are ships and 0 to 2 are land units, so exactly one of the two answers
        // is true for each case.
        EXPECT_EQ(unit->IsNaval(), c.category > 2) << c.name;
        EXPECT_EQ(unit->IsLand(), c.category <= 2) << c.name;
    }
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(UnitTypeTest, RatingsAboveElevenReadAsElevenAndNegativeOnesStay) {
    // The limit works on one side only: 15, 12 and 100 all become 11, 11 is kept, and -2 is not
    // raised to 0.
    const CSubUnitDefinition* unit = Make(
        "offensive_fire = 15\ndefensive_fire = -2\noffensive_morale = 11\ndefensive_morale = 12\n"
        "offensive_shock = 3\ndefensive_shock = 100\nmaneuver = 14\nhull_size = 80\nbase_cannons = 40\n"
        "sail_speed = 12\n");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetOffensiveFire(), 11);
    EXPECT_EQ(unit->GetDefensiveFire(), -2);
    EXPECT_EQ(unit->GetOffensiveMorale(), 11);
    EXPECT_EQ(unit->GetDefensiveMorale(), 11);
    EXPECT_EQ(unit->GetOffensiveShock(), 3);
    EXPECT_EQ(unit->GetDefensiveShock(), 11);
    // Not ratings: taken as they are.
    EXPECT_EQ(unit->GetManeuver(), 14);
    EXPECT_EQ(unit->GetHullSize(), 80);
    EXPECT_EQ(unit->GetBaseCannons(), 40);
    EXPECT_EQ(unit->GetSailSpeed(), 12);
}

TEST_F(UnitTypeTest, TheGroupIsAGroupOfTheTechnologyDatabaseOrNone) {
    // Must come before the first Make: the group western has to be in the database when the unit
    // text names it.
    ReadTechnology("groups = { western = { } }");
    // A unit type keeps its group as a token id, so the id is compared with the one the database
    // holds for the same name.
    EXPECT_EQ(Make("unit_type = western", "a")->GetUnitType(), GetTechnologyDatabase().FindGroup("western")->GetTokenId());
    EXPECT_TRUE(m_errors.empty());
    // "none" is how a unit type of no group is written: no error.
    EXPECT_EQ(Make("unit_type = none", "b")->GetUnitType(), KW_NONE);
    EXPECT_TRUE(m_errors.empty());
    // An unknown group does not stop the creation. The type is still made, falls back to KW_NONE,
    // and the error names the file it came from.
    EXPECT_EQ(Make("unit_type = eastern", "c")->GetUnitType(), KW_NONE);
    EXPECT_EQ(m_errors, std::vector<std::string>{"unknown unit type 'eastern' in file common/units/c.txt\n"});
}

TEST_F(UnitTypeTest, UnknownKeysArePassedOverWholeWithoutAnError) {
    // The order matters. A reader that took the closing brace of sprite for the end of the unit
    // type would stop with cavalry; reaching type = galley shows the whole block was passed over.
    // The key weight covers an unknown key with a plain value.
    const CSubUnitDefinition* unit = Make("sprite = { type = cavalry }\ntype = galley\nweight = 4\n");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetCategory(), UNIT_GALLEY);
    EXPECT_TRUE(m_errors.empty());
}

// A ship type whose hull is missing or 0 is warned about (its damage would
// divide by it); land types need none, and the type is made either way.
TEST_F(UnitTypeTest, AShipTypeWithoutAHullIsWarnedAbout) {
    struct SCase {
        const char* name;
        const char* text;
        bool warned;
    };
    const SCase cases[] = {
        {"hull_missing", "type = big_ship base_cannons = 20", true},
        {"hull_zero", "type = galley hull_size = 0", true},
        {"hull_given", "type = transport hull_size = 20", false},
        {"land_unit", "type = cavalry", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Make is not used here because it keeps the error channel only, while the warning goes to
        // the setup channel.
        WriteUnit(c.name, c.text);
        CLogCapture capture;
        EXPECT_NE(CreateSubUnitDefinition(c.name), nullptr);
        const std::vector<std::string> setup = ChannelTexts(capture, LOG_SETUP);
        // Other setup lines are allowed. A warning counts only when a single line carries both the
        // word WARNING and this unit's name.
        const bool warned = std::any_of(setup.begin(), setup.end(), [&c](const std::string& line) {
            return line.find("WARNING") != std::string::npos && line.find(c.name) != std::string::npos;
        });
        EXPECT_EQ(warned, c.warned);
        EXPECT_TRUE(ChannelTexts(capture, LOG_ERROR).empty());
    }
}

TEST_F(UnitTypeTest, TextsAreKeyedByTheNameAndTheCategory) {
    // Takes Make's default name on purpose: the texts expected below belong to the key footmen.
    const CSubUnitDefinition* unit = Make("type = cavalry");
    EXPECT_EQ(unit->GetName(), "footmen");
    EXPECT_EQ(unit->GetDisplayName(), "Footmen");
    // The description key is the name with DESCR appended, no separator.
    EXPECT_EQ(unit->GetDescription(), "Men on foot");
    EXPECT_EQ(unit->GetCategoryName(), "Cavalry");
    EXPECT_EQ(CSubUnitDefinition::GetCategoryName(6), "Transport");
    // A category value outside the table names infantry.
    EXPECT_EQ(CSubUnitDefinition::GetCategoryName(9), "Infantry");
    EXPECT_EQ(CSubUnitDefinition::GetCategoryName(-1), "Infantry");
}

TEST_F(UnitTypeTest, TheNullUnitTypeStandsInForNamesOfNoUnitType) {
    const CSubUnitDefinition* null = GetNullSubUnitDefinition();
    EXPECT_EQ(null->GetName(), "---");
    EXPECT_EQ(null->GetIndex(), 0);
    EXPECT_EQ(null->GetCategory(), UNIT_INFANTRY);
    EXPECT_EQ(null->GetUnitType(), KW_NONE);
    EXPECT_FALSE(null->IsValid());

    Make("type = cavalry");
    EXPECT_EQ(FindSubUnitDefinitionOrNull("footmen")->GetCategory(), UNIT_CAVALRY);
    EXPECT_EQ(FindSubUnitDefinitionOrNull("dragoons"), null);
    EXPECT_EQ(FindSubUnitDefinitionOrNull("---"), null);
    // The database never lists it.
    EXPECT_EQ(GetSubUnitDefinitionDatabase().GetCount(), 1u);
}

TEST_F(UnitTypeTest, EveryUnitTypeTakesTheNextCreationNumberAndANameMayComeTwice) {
    // Only a lower bound is asserted, so the test does not depend on where numbering stands. 0
    // stays reserved for the null type. If the next number is 1, the two types get 1 and 2.
    const int32_t first = GetNextSubUnitDefinitionIndex();
    EXPECT_GE(first, 1);
    const CSubUnitDefinition* a = Make("type = cavalry");
    const CSubUnitDefinition* b = Make("type = cavalry");
    EXPECT_EQ(a->GetIndex(), first);
    EXPECT_EQ(b->GetIndex(), first + 1);
    EXPECT_NE(a, b);
    // The later one is found by name; both are listed in creation order.
    EXPECT_EQ(GetSubUnitDefinitionDatabase().Find("footmen"), b);
    const std::vector<CSubUnitDefinition*>& listed = GetSubUnitDefinitionDatabase().GetEntries();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], a);
    EXPECT_EQ(listed[1], b);
}

TEST_F(UnitTypeTest, NamesThatWouldLeaveTheUnitsFolderAndMissingFilesMakeNothing) {
    // Placed one folder above the unit files, so "../secret" would reach a real, readable file if
    // the name were simply joined to the path.
    WriteCommon("secret.txt", "type = cavalry");
    const int32_t next = GetNextSubUnitDefinitionIndex();
    for (const char* name : {"../secret", "..", "sub/footmen", "sub\\footmen", "/etc/passwd", ""}) {
        CLogCapture capture;
        EXPECT_EQ(CreateSubUnitDefinition(name), nullptr) << name;
        EXPECT_EQ(ChannelTexts(capture, LOG_ERROR).size(), 1u) << name;
    }
    {
        CLogCapture capture;
        EXPECT_EQ(CreateSubUnitDefinition("nosuchunit"), nullptr);
        EXPECT_EQ(ChannelTexts(capture, LOG_ERROR),
                  std::vector<std::string>{"Could not open the unit type file common/units/nosuchunit.txt\n"});
    }
    EXPECT_EQ(GetSubUnitDefinitionDatabase().GetCount(), 0u);
    // A refused name or missing file must not use up a creation number, or later types would be
    // numbered with gaps.
    EXPECT_EQ(GetNextSubUnitDefinitionIndex(), next);
}

TEST_F(UnitTypeTest, AWrittenUnitTypeReadsBackTheSame) {
    ReadTechnology("groups = { western = { } }");
    const CSubUnitDefinition* unit = Make(
        "type = transport\nunit_type = western\nmaneuver = 2\noffensive_morale = 3\ndefensive_morale = 4\n"
        "offensive_fire = 5\ndefensive_fire = -1\noffensive_shock = 6\ndefensive_shock = 7\nhull_size = 30\n"
        "base_cannons = 2\nsail_speed = 4\n");
    // Pins the order of the keys, the quotes around the group and the closing brace. Neither the
    // name nor the creation number is written, which is why a copy with another name and number
    // can still give the same text.
    EXPECT_EQ(WriteText(*unit),
              "type=transport\nunit_type=\"western\"\nmaneuver=2\noffensive_morale=3\ndefensive_morale=4\n"
              "offensive_fire=5\ndefensive_fire=-1\noffensive_shock=6\ndefensive_shock=7\nhull_size=30\n"
              "base_cannons=2\nsail_speed=4\n}\n");
    ExpectRewrittenUnchanged(*unit, [] { return std::make_unique<CSubUnitDefinition>("copy", 1); });

    // A transport comes back as a transport.
    CSubUnitDefinition copy("copy", 1);
    ReadFromBlob(copy, WriteToBlob(*unit, true), true);
    EXPECT_EQ(copy.GetCategory(), UNIT_TRANSPORT);
    EXPECT_EQ(copy.GetUnitType(), unit->GetUnitType());

    // One of no group writes "none", which reads back without an error.
    const CSubUnitDefinition* plain = Make("type = galley", "plain");
    ExpectRewrittenUnchanged(*plain, [] { return std::make_unique<CSubUnitDefinition>("copy", 1); });
    EXPECT_TRUE(m_errors.empty());
}

}  // namespace
