// The lines of the conditions whose value is a name or a small block (flags,
// missions, rulers, leaders, rebel types, variables), byte for byte, under a
// text table that gives every key the text "[KEY]" so each line shows which
// key it chose.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "data/Keywords.h"
#include "map/RebelType.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "script/Condition.h"
#include "script/EventScope.h"
#include "script/Mission.h"
#include "source/script/keywords/ConditionWorld.h"
#include "text/Localisation.h"

namespace {

const char* const kNamedBracketedKeys[] = {
    // names as written
    "PREVIOUS_MISSION_WAS", "PREVIOUS_MISSION_WASNT", "HAVE_COUNTRY_FLAG", "HAVE_NOT_COUNTRY_FLAG",
    "HAVE_GLOBAL_FLAG", "HAVE_NOT_GLOBAL_FLAG", "HAVE_PROVINCE_FLAG", "HAVE_NOT_PROVINCE_FLAG", "THE_RULER_IS",
    "THE_RULER_IS_NOT", "HAVE_THE_LEADER", "HAVE_NOT_THE_LEADER", "CAN_SPAWN_REBELS", "CANT_SPAWN_REBELS",
    "heretics_title",
    // variables
    "VARIABLE", "IS_GREATER_THAN", "IS_EQUAL_OR_LESS_THAN",
    // missions
    "IS_MISSION_TARGET", "IS_NOT_MISSION_TARGET", "IS_MISSION_OF", "IS_NOT_MISSION_OF", "take_title",
};

// The strip world (VEL owns A to C, ORM D and E), the rebel type "heretics"
// and the mission "take"; every key above shows "[KEY]".
class NamedConditionTexts : public CConditionWorld {
protected:
    void SetUp() override {
        CConditionWorld::SetUp();
        std::string csv;
        for (const char* key : kNamedBracketedKeys) csv += std::string(key) + ";[" + key + "];\n";
        CCsvTable table;
        table.Parse(csv, 1);
        SetTextDatabase(std::make_unique<CTextDatabase>(table, 1));
        GetRebelTypeDatabase().Add(std::make_unique<CRebelType>("heretics"));
        CInput missions = CInput::Text("take = { type = empty_provinces success = { } }\r\n", "m.txt");
        ASSERT_EQ(GetMissionDatabase().LoadFile(*missions, "m.txt"), 1);
    }
    void TearDown() override {
        GetMissionDatabase().Clear();
        GetRebelTypeDatabase().Clear();
        SetTextDatabase(nullptr);
        CConditionWorld::TearDown();
    }
    // The first condition's line, which must not change with the depth.
    static std::string Line(const std::string& text, CEventScope& scope, bool negated) {
        const auto block = Block(text);
        const std::string line = block->GetChild(0).ConditionText(scope, negated, 0);
        EXPECT_EQ(block->GetChild(0).ConditionText(scope, negated, 3), line) << text;
        return line;
    }
};

struct SNamedLineRow {
    const char* text;
    bool negated;
    const char* line;
};

TEST_F(NamedConditionTexts, NamesShowAsWritten) {
    const SNamedLineRow rows[] = {
        {"last_mission = take", false, "[PREVIOUS_MISSION_WAS]'\xA7Ytake\xA7W'\n"},
        {"last_mission = take", true, "[PREVIOUS_MISSION_WASNT]'\xA7Ytake\xA7W'\n"},
        // A number is shown as its digits.
        {"last_mission = 1234", false, "[PREVIOUS_MISSION_WAS]'\xA7Y" "1234\xA7W'\n"},
        {"has_country_flag = Reformed", false, "[HAVE_COUNTRY_FLAG]'\xA7YReformed\xA7W'\n"},
        {"has_country_flag = Reformed", true, "[HAVE_NOT_COUNTRY_FLAG]'\xA7YReformed\xA7W'\n"},
        {"has_global_flag = \"great war\"", false, "[HAVE_GLOBAL_FLAG]'\xA7Ygreat war\xA7W'\n"},
        {"has_global_flag = plague", true, "[HAVE_NOT_GLOBAL_FLAG]'\xA7Yplague\xA7W'\n"},
        {"has_province_flag = walled", false, "[HAVE_PROVINCE_FLAG]'\xA7Ywalled\xA7W'\n"},
        {"has_province_flag = walled", true, "[HAVE_NOT_PROVINCE_FLAG]'\xA7Ywalled\xA7W'\n"},
        {"has_ruler = \"Aldric III\"", false, "[THE_RULER_IS]\xA7YAldric III\xA7W\n"},
        {"has_ruler = nobody", true, "[THE_RULER_IS_NOT]\xA7Ynobody\xA7W\n"},
        {"has_leader = Ysolde", false, "[HAVE_THE_LEADER]\xA7YYsolde\xA7W\n"},
        {"has_leader = Ysolde", true, "[HAVE_NOT_THE_LEADER]\xA7YYsolde\xA7W\n"},
        // A rebel type is named by its title; an unknown one has no line.
        {"can_spawn_rebels = heretics", false, "[CAN_SPAWN_REBELS]\xA7Y[heretics_title]\xA7W\n"},
        {"can_spawn_rebels = heretics", true, "[CANT_SPAWN_REBELS]\xA7Y[heretics_title]\xA7W\n"},
        {"can_spawn_rebels = zealots", false, ""},
        {"can_spawn_rebels = zealots", true, ""},
    };
    // The scope is not read: the same line in a country, a province and an
    // empty scope.
    CEventScope scopes[] = {At("VEL", 0), At(nullptr, 2), At(nullptr, 0)};
    for (const SNamedLineRow& row : rows)
        for (CEventScope& scope : scopes)
            EXPECT_EQ(Line(row.text, scope, row.negated), row.line) << row.text << (row.negated ? " negated" : "");
}

TEST_F(NamedConditionTexts, UnknownRebelTypeLeavesItsParentUnchanged) {
    CEventScope scope = At("VEL", 2);
    const auto block = Block("can_spawn_rebels = zealots");
    EXPECT_EQ(block->ConditionTreeText(scope, false, 0), "");
    EXPECT_EQ(block->ConditionTreeText(scope, false, 2), "");
}

TEST_F(NamedConditionTexts, VariablesShowTwoDecimalsOfTheStoredValue) {
    const SNamedLineRow rows[] = {
        {"check_variable = { which = sieges value = 2 }", false,
         "[VARIABLE]sieges[IS_GREATER_THAN]\xA7Y" "2.00\xA7W\n"},
        {"check_variable = { which = sieges value = 2 }", true,
         "[VARIABLE]sieges[IS_EQUAL_OR_LESS_THAN]\xA7Y" "2.00\xA7W\n"},
        // Stored as one thousandth.
        {"check_variable = { which = dust value = 0.0014 }", false,
         "[VARIABLE]dust[IS_GREATER_THAN]\xA7Y" "0.00\xA7W\n"},
        {"check_variable = { value = -0.5 which = debt }", false, "[VARIABLE]debt[IS_GREATER_THAN]\xA7Y-0.50\xA7W\n"},
        // Without which an empty name, without value 0.00; other keys are
        // passed over, a repeated key overwrites.
        {"check_variable = { value = 1.25 }", false, "[VARIABLE][IS_GREATER_THAN]\xA7Y" "1.25\xA7W\n"},
        {"check_variable = { which = x }", true, "[VARIABLE]x[IS_EQUAL_OR_LESS_THAN]\xA7Y" "0.00\xA7W\n"},
        {"check_variable = { which = x other = 5 value = 3 value = 4.5 which = y }", false,
         "[VARIABLE]y[IS_GREATER_THAN]\xA7Y" "4.50\xA7W\n"},
    };
    CEventScope scope = At("VEL", 0);
    for (const SNamedLineRow& row : rows)
        EXPECT_EQ(Line(row.text, scope, row.negated), row.line) << row.text << (row.negated ? " negated" : "");
}

// A mission line in a scope whose this-scope holds the mission.
struct SNamedMissionRow {
    const char* text;
    const char* tag;
    int32_t province;
    const char* holder;
    bool negated;
    const char* line;
};

TEST_F(NamedConditionTexts, MissionLinesNameTargetAndHolder) {
    const SNamedMissionRow rows[] = {
        {"is_mission_country = yes", "ORM", 0, "VEL", false, "\xA7YOrmand\xA7W [IS_MISSION_TARGET] \xA7YVelmar\xA7W\n"},
        {"is_mission_country = yes", "ORM", 0, "VEL", true,
         "\xA7YOrmand\xA7W [IS_NOT_MISSION_TARGET] \xA7YVelmar\xA7W\n"},
        {"is_mission_country = no", "ORM", 0, "VEL", false,
         "\xA7YOrmand\xA7W [IS_NOT_MISSION_TARGET] \xA7YVelmar\xA7W\n"},
        {"is_mission_country = no", "ORM", 0, "VEL", true, "\xA7YOrmand\xA7W [IS_MISSION_TARGET] \xA7YVelmar\xA7W\n"},
        {"is_mission_province = yes", nullptr, 4, "VEL", false,
         "\xA7YPROV4\xA7W [IS_MISSION_TARGET] \xA7YVelmar\xA7W\n"},
        {"is_mission_province = no", nullptr, 4, "VEL", false,
         "\xA7YPROV4\xA7W [IS_NOT_MISSION_TARGET] \xA7YVelmar\xA7W\n"},
        // The holder as the this-scope holds it: no owner of its province.
        {"is_mission_province = yes", nullptr, 4, nullptr, false, "\xA7YPROV4\xA7W [IS_MISSION_TARGET] \xA7Y\xA7W\n"},
        // A province number beyond the map names no province.
        {"is_mission_province = yes", nullptr, 99999, "VEL", false,
         "\xA7Y\xA7W [IS_MISSION_TARGET] \xA7YVelmar\xA7W\n"},
        {"is_mission_province = yes", nullptr, -3, "VEL", false, "\xA7Y\xA7W [IS_MISSION_TARGET] \xA7YVelmar\xA7W\n"},
        // The mission by its title, then the scope's country.
        {"active_mission = take", "VEL", 0, "ORM", false, "\xA7Y[take_title]\xA7W [IS_MISSION_OF] \xA7YVelmar\xA7W\n"},
        {"active_mission = take", "VEL", 0, "ORM", true,
         "\xA7Y[take_title]\xA7W [IS_NOT_MISSION_OF] \xA7YVelmar\xA7W\n"},
        // A name that matched no mission shows as written.
        {"active_mission = conquer_all", "ORM", 0, "VEL", false,
         "\xA7Y" "conquer_all\xA7W [IS_MISSION_OF] \xA7YOrmand\xA7W\n"},
    };
    for (const SNamedMissionRow& row : rows) {
        CEventScope holder = At(row.holder, 0);
        CEventScope scope = At(row.tag, row.province);
        scope.SetThisScope(&holder);
        EXPECT_EQ(Line(row.text, scope, row.negated), row.line) << row.text << (row.negated ? " negated" : "");
    }
}

TEST_F(NamedConditionTexts, NotBlockTurnsTheKeyAndTheMark) {
    CEventScope scope = At("VEL", 0);
    // VEL has no such flag: under not, the line asks for it to be unset and holds.
    EXPECT_EQ(Block("not = { has_global_flag = plague }")->ConditionTreeText(scope, false, 0),
              "(\xA7G*\xA7W)[HAVE_NOT_GLOBAL_FLAG]'\xA7Yplague\xA7W'\n");
    EXPECT_EQ(Block("has_global_flag = plague")->ConditionTreeText(scope, false, 0),
              "(\xA7R*\xA7W)[HAVE_GLOBAL_FLAG]'\xA7Yplague\xA7W'\n");
}

}  // namespace
