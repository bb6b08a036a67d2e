// The lines of the conditions whose value is a name or a small block (flags,
// missions, rulers, leaders, rebel types, variables), byte for byte, under a
// text table that gives every key the text "[KEY]" so each line shows which
// key it chose.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "data/Keywords.h"
#include "map/Province.h"
#include "map/RebelType.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "script/Condition.h"
#include "script/EventScope.h"
#include "ai/AIStrategy.h"
#include "script/CountryTag.h"
#include "rules/Policy.h"
#include "script/Mission.h"
#include "support/LogCapture.h"
#include "source/script/keywords/ConditionWorld.h"
#include "text/Localisation.h"

namespace {

// Checks the text that single script conditions produce, by parsing a one-line script, asking the
// parsed condition for its line and comparing the bytes with a table row. The fixture installs a
// text table in which a key shows itself in brackets, so the expected lines reveal both the key
// chosen and the way the values are framed around it. Table rows describe the scope, its
// this-scope and its from-country, and the shared helpers turn them into scope objects and
// comparisons. The text, mission and rebel type databases are global state, filled before each
// test and emptied after it. The last two tests leave the text aside and check which buildings a
// failing condition makes a country strategy want, with what weight and cost.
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
    // relations
    "EXISTS", "DOSNT_EXISTS", "HAVE_DIPLOMATIC_RELATION", "WITHG", "HAVE_LESS_DIPLOMATIC_RELATION", "WITHL",
    "OWNED_BY", "NOT_OWNED_BY", "CONTROLLED_BY", "NOT_CONTROLLED_BY", "ITS_OWNER", "HAVE_CASUS_BELLI_AGAINST",
    "HAVE_NOT_CASUS_BELLI_AGAINST", "IS", "IS_NOT", "HAVE_KNOWLEDGE_OF", "HAVE_NOT_KNOWLEDGE_OF", "IS_NEIGHBOUR_WITH",
    "IS_NOT_NEIGHBOUR_WITH", "IS_AT_WAR_WITH", "IS_AT_PEACE_WITH", "IS_RIVAL_WITH", "IS_NOT_RIVAL_WITH", "IS_THREAT1",
    "IS_THREAT2", "IS_NOT_THREAT1", "IS_NOT_THREAT2", "IS_VOTING_FOR1", "IS_VOTING_FOR2", "IS_NOT_VOTING_FOR1",
    "IS_NOT_VOTING_FOR2", "HAS_TRUCE_WITH", "HAS_NO_TRUCE_WITH", "IS_A_POSSIBLE_VASSAL", "IS_NOT_A_POSSIBLE_VASSAL",
    "IS_VASSAL_OF", "IS_NOT_VASSAL_OF", "HAVE_ALLIANCE_WITH", "HAVE_N0T_ALLIANCE_WITH", "HAVE_ROYAL_MARRIAGE_WITH",
    "HAVE_N0T_ROYAL_MARRIAGE_WITH", "HAVE_TRADE_AGREEMENT_WITH", "HAVE_N0T_TRADE_AGREEMENT_WITH",
    "HAVE_OPEN_MARKET_WITH", "HAVE_CLOSED_MARKET_WITH", "HAVE_TRADE_EMBARGO_BY", "HAVE_N0_TRADE_EMBARGO_BY",
    "HAVE_JUNIOR_UNION_WITH", "HAVE_NOT_JUNIOR_UNION_WITH", "HAVE_SENIOR_UNION_WITH", "HAVE_NOT_SENIOR_UNION_WITH",
    // provinces, forces, units
    "OWNS", "DO_NOT_OWN", "HAVE_CONTROL_OVER", "HAVENT_CONTROL_OVER", "HAVE_DISCOVERED", "HAVENT_DISCOVERED",
    "PROVINCE_IS", "PROVINCE_IS_NOT", "THE_CAPITAL_IS", "THE_CAPITAL_IS_NOT", "HAVE_CORE_IN", "HAVENT_CORE",
    "NATIVE_SIZE_LARGER_THAN", "NATIVE_SIZE_SMALLER_THAN", "NATIVE_FEROCITY_LARGER_THAN",
    "NATIVE_FEROCITY_SMALLER_THAN", "NATIVE_HOSTILENESS_LARGER_THAN", "NATIVE_HOSTILENESS_SMALLER_THAN",
    "CITY_LARGER_THAN", "CITY_SMALLER_THAN", "PURE_REVOLT_RISK_HIGHER_THAN", "PURE_REVOLT_RISK_LOWER_THAN",
    "NATIONALISM_HIGHER_THAN", "NATIONALISM_LOWER_THAN", "REVOLT_RISK_HIGHER_THAN", "REVOLT_RISK_LOWER_THAN",
    "HAVE_MORE_CITIES_THAN", "HAVE_LESS_CITIES_THAN", "HAVE_MORE_INFANTRY_THAN", "HAVE_LESS_INFANTRY_THAN",
    "HAVE_MORE_CAVALRY_THAN", "HAVE_LESS_CAVALRY_THAN", "HAVE_MORE_ARTILLERY_THAN", "HAVE_LESS_ARTILLERY_THAN",
    "HAVE_MORE_MEN_THAN", "HAVE_LESS_MEN_THAN", "HAVE_MORE_SHIP_THAN", "HAVE_LESS_SHIP_THAN",
    "HAVE_MORE_BIG_SHIPS_THAN", "HAVE_LESS_BIG_SHIPS_THAN", "HAVE_MORE_LIGHT_SHIPS_THAN",
    "HAVE_LESS_LIGHT_SHIPS_THAN", "HAVE_MORE_GALLEYS_SHIPS_THAN", "HAVE_LESS_GALLEYS_SHIPS_THAN",
    "HAVE_MORE_TRANSPORTS_THAN", "HAVE_LESS_TRANSPORTS_THAN",
    // named things
    "HAVE", "HAVE_NOT", "HAVE_A", "DO_NOT_HAVE_A", "HAVE_THE_MODIFIER", "DONT_HAVE_THE_MODIFIER",
    "HAVE_THE_PROVINCE_MODIFIER", "DONT_HAVE_THE_PROVICEN_MODIFIER", "IS_ENABLED", "IS_DISABLED", "IS_IN_REGION",
    "IS_NOT_IN_THE_REGION", "HAVE_CULTURE", "HAVNT_CULTURE", "REPUBLIC", "MONARCHY", "THEOCRACY",
    "TECHNOLOGY_HIGHER_THAN", "TECHNOLOGY_LOWER_THAN", "HAVE_MORE_BULDINGS_THEN", "HAVE_LESS_BULDINGS_THEN",
    "ENABLED_FOR_AT_LEAST", "ENABLED_FOR_LESS_THAN", "bg_years", "HAVE_LESS_RELIGIONS_THAN",
    "HAVE_MORE_CARDINALS_THAN", "HAVE_MORE_CARDINALS_THAN2", "HAVE_LESS_CARDINALS_THAN",
};

// Texts with fields, shown with their fields in place.
const char* const kNamedFieldTexts =
    "HAVE_MORE_UNITS_IN_THAN;[MORE_UNITS_IN $PROVINCE$];\n"
    "HAVE_LESS_UNITS_IN_THAN;[LESS_UNITS_IN $PROVINCE$];\n"
    "HAVE_UNITS_IN;[UNITS_IN $PROVINCE$ $COUNTRY$];\n"
    "HAVE_NO_UNITS_IN;[NO_UNITS_IN $PROVINCE$ $COUNTRY$];\n"
    "HAVE_MORE_THAN_GALLEYS_IN;[MORE $UNITS$ GALLEYS_IN $PROVINCE$];\n"
    "HAVE_LESS_THAN_GALLEYS_IN;[LESS $UNITS$ GALLEYS_IN $PROVINCE$];\n"
    "HAVE_MORE_THAN_INFANTRY_IN;[MORE $UNITS$ INFANTRY_IN $PROVINCE$];\n"
    "HAVE_LESS_THAN_INFANTRY_IN;[LESS $UNITS$ INFANTRY_IN $PROVINCE$];\n"
    "IS_COUNTRY_CORE;[CORE OF $COUNTRYADJ$];\n"
    "IS_NOT_COUNTRY_CORE;[NO CORE OF $COUNTRYADJ$];\n"
    "HAVE_A_X_INY;[A $X$ IN $Y$];\n"
    "DONT_HAVE_A_X_INY;[NO $X$ IN $Y$];\n"
    "PROVINCE_PRODUCE;[$PROVINCE$ MAKES $GOODS$];\n"
    "PROVINCE_DONT_PRODUCE;[$PROVINCE$ LACKS $GOODS$];\n"
    "HAVE_MORE_PROVINCE_THAT_PRODUCES_THEN;[MORE MAKE $GOODS$];\n"
    "HAVE_LESS_PROVINCE_THAT_PRODUCES_THEN;[LESS MAKE $GOODS$];\n"
    "HAVE_MORE_RELIGIONS_THAN;[$NUM$ OF $RELIGION$];\n"
    "POLICY_TRIGGER;[$SLIDER$ $DIRECTION$ $VALUE$];\n"
    "L_AT_LEAST;at least;\n"
    "L_LESS_THAN;below;\n"
    "court_balance;Court balance;\n";

// A line in a scope whose this-scope holds the country `holder`.
struct SNamedMissionRow {
    // The script source of one condition. Only the first condition parsed from it is asked for its
    // line, so a second one in the same string would go untested.
    const char* text;
    // Country of the scope under test. A null pointer gives a scope without a country, as the rows
    // that are only about a province use.
    const char* tag;
    // Province number of the scope, with 0 for none. Rows also pass numbers off the map, such as
    // 99999 and -3, to pin down that the name then comes out empty.
    int32_t province;
    // Country of the this-scope, which the value "this" refers to. Null still gives a this-scope,
    // but one with neither country nor province, so rows can tell an empty holder from a filled
    // one.
    const char* holder;
    // Passed to the condition as if it stood under a not. It combines with a yes or no in the
    // script, so "= no" with true here reads like a plain "= yes".
    bool negated;
    // The whole expected line, including its line end. An empty string means that the condition
    // must produce no line at all, not even a bare line end.
    const char* line;
};

// The strip world (VEL owns A to C, ORM D and E), the rebel type "heretics"
// and the mission "take"; every key above shows "[KEY]".
class NamedConditionTexts : public CConditionWorld {
protected:
    // The region rows need this map: they expect "region = west" to show for provinces 2 and 5,
    // while the other tests only use its provinces and owners.
    SMicroMap Map() const override { return StripWithRegions(); }
    // The base set-up runs first, and the text table, the rebel type and the mission are then
    // added on top of it. A test that needs further data, such as a policy slider or building
    // costs, reads it in its own body afterwards.
    void SetUp() override {
        CConditionWorld::SetUp();
        std::string csv;
        // Builds one row per key, so "OWNS" becomes "OWNS;[OWNS];". A key used by a condition must
        // be listed here letter for letter, odd spellings included, or the expected bracketed text
        // has no entry behind it.
        for (const char* key : kNamedBracketedKeys) csv += std::string(key) + ";[" + key + "];\n";
        // The texts with fields are appended after the bracketed rows because their values are not
        // simply the key: they keep the $...$ fields in place, so a test can see what was filled
        // into each.
        csv += kNamedFieldTexts;
        CCsvTable table;
        table.Parse(csv, 1);
        // Replaces the global text database, which takes ownership of the new one. Conditions look
        // their texts up there, so this must happen before a line is asked for.
        SetTextDatabase(std::make_unique<CTextDatabase>(table, 1));
        // Only the name "heretics" is registered. That makes "zealots" the unknown type in the
        // rebel rows, and the title shown is the text under the name plus "_title".
        GetRebelTypeDatabase().Add(std::make_unique<CRebelType>("heretics"));
        CInput missions = CInput::Text("take = { type = empty_provinces success = { } }\r\n", "m.txt");
        // The load must report exactly one mission. The assertion stops the set-up otherwise,
        // since without "take" the rows that expect [take_title] would fail for a reason that has
        // nothing to do with the line.
        ASSERT_EQ(GetMissionDatabase().LoadFile(*missions, "m.txt"), 1);
    }
    // Empties what the set-up added, in the reverse of the order in which base and derived parts
    // were built, so that the next test does not meet a second "take" or "heretics" in the global
    // databases.
    void TearDown() override {
        GetMissionDatabase().Clear();
        GetRebelTypeDatabase().Clear();
        SetTextDatabase(nullptr);
        CConditionWorld::TearDown();
    }
    // Each row's line; `from` is the scope's from-country.
    template <size_t Count>
    static void ExpectLines(const SNamedMissionRow (&rows)[Count], const char* from = nullptr) {
        // Both scopes are built afresh for each row, so nothing set for one row, such as the
        // from-country, carries over to the next. The array is taken by reference with its size
        // deduced, which spares the callers a count.
        for (const SNamedMissionRow& row : rows) {
            // Declared before the scope that points to it, and therefore destroyed after it. The
            // scope receives only an address, so the holder has to live until the line has been
            // read.
            CEventScope holder = At(row.holder, 0);
            CEventScope scope = At(row.tag, row.province);
            // Sets the from-country on the scope itself and not on the this-scope. Conditions
            // differ in which of the two they read for "from", so a row's result depends on this
            // choice.
            if (from) scope.SetFromCountry(Tag(from));
            scope.SetThisScope(&holder);
            // The row's script is added to the failure message because the rows share this one
            // check and its line number alone would not tell which row failed.
            EXPECT_EQ(Line(row.text, scope, row.negated), row.line) << row.text << (row.negated ? " negated" : "");
        }
    }
    // The first condition's line, which must not change with the depth.
    static std::string Line(const std::string& text, CEventScope& scope, bool negated) {
        // Keeps the parsed block alive for both calls below, since the condition asked for its
        // line is a child of that block.
        const auto block = Block(text);
        // Asks the child and not the block, so the result is the bare line without the mark in
        // parentheses that the tree text puts in front.
        const std::string line = block->GetChild(0).ConditionText(scope, negated, 0);
        // Uses depth 3 against depth 0 for every line read through this helper. It is an EXPECT
        // and not an ASSERT because the function returns a value, and the fatal macros only work
        // in functions returning void.
        EXPECT_EQ(block->GetChild(0).ConditionText(scope, negated, 3), line) << text;
        return line;
    }
};

// A row for conditions whose line depends on the script and the negation alone. It carries no
// scope, so the test that uses it chooses the scopes.
struct SNamedLineRow {
    const char* text;
    bool negated;
    const char* line;
};

// Covers the conditions that print a name from the script without finding it in a database first,
// and the rebel types, which are looked up. Quotes in the script are dropped: "great war" in
// quotes prints as great war between the apostrophes that belong to the line.
TEST_F(NamedConditionTexts, NamesShowAsWritten) {
    // The value stands between the bytes \xA7Y and \xA7W. Missions and flags add apostrophes
    // outside this pair, while rulers, leaders and rebel types do not, so the two shapes must not
    // be merged into one.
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
    // Runs the 17 rows in the three scopes, 51 comparisons in all. None of the scopes gets a
    // this-scope here, so a condition that began to read one for its line would show up in this
    // test.
    for (const SNamedLineRow& row : rows)
        for (CEventScope& scope : scopes)
            EXPECT_EQ(Line(row.text, scope, row.negated), row.line) << row.text << (row.negated ? " negated" : "");
}

// An empty line must also suppress what the tree text normally adds. With an unknown type the
// block yields nothing at either depth, so neither a lone mark nor an indent is left behind in the
// parent's text.
TEST_F(NamedConditionTexts, UnknownRebelTypeLeavesItsParentUnchanged) {
    CEventScope scope = At("VEL", 2);
    const auto block = Block("can_spawn_rebels = zealots");
    EXPECT_EQ(block->ConditionTreeText(scope, false, 0), "");
    EXPECT_EQ(block->ConditionTreeText(scope, false, 2), "");
}

// The threshold is held in thousandths and printed with two decimals. The value 0.0014 is
// therefore kept as 0.001 and shown as 0.00, and -0.5 is shown as -0.50. The variable's name
// stands outside the \xA7Y and \xA7W pair, unlike the number.
TEST_F(NamedConditionTexts, VariablesShowTwoDecimalsOfTheStoredValue) {
    // The plain form reads "greater than" and the negated one "equal or less than", and the order
    // of which and value in the script does not matter. In the row with repeats, x gives way to y
    // and 3 to 4.5, so the line shows y and 4.50.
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
    // One scope serves all the rows, as the line is made from the name and number in the script
    // and not from a variable the country holds.
    CEventScope scope = At("VEL", 0);
    for (const SNamedLineRow& row : rows)
        EXPECT_EQ(Line(row.text, scope, row.negated), row.line) << row.text << (row.negated ? " negated" : "");
}


// The key depends on the yes or no and the negation together: yes with false and no with true both
// give IS_MISSION_TARGET, the other two pairs give IS_NOT_MISSION_TARGET. The target comes from
// the scope and the holder from its this-scope.
TEST_F(NamedConditionTexts, MissionLinesNameTargetAndHolder) {
    // The active_mission rows deliberately put a different country in the this-scope. Their lines
    // name the scope's own country, so mixing the two up would print Ormand where Velmar is
    // expected.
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
    // No from-country is passed, because these conditions take their names from the scope and its
    // this-scope alone.
    ExpectLines(rows);
}

// The negation passed in is false in both calls, so the change of key comes from the not block
// itself. The tree text also evaluates the condition, and the letter after \xA7 in the mark is G
// when it holds and R when it fails.
TEST_F(NamedConditionTexts, NotBlockTurnsTheKeyAndTheMark) {
    CEventScope scope = At("VEL", 0);
    // VEL has no such flag: under not, the line asks for it to be unset and holds.
    EXPECT_EQ(Block("not = { has_global_flag = plague }")->ConditionTreeText(scope, false, 0),
              "(\xA7G*\xA7W)[HAVE_NOT_GLOBAL_FLAG]'\xA7Yplague\xA7W'\n");
    // The same flag without the not: VEL still lacks it, so the key turns back to the plain form
    // and the mark changes from G to R.
    EXPECT_EQ(Block("has_global_flag = plague")->ConditionTreeText(scope, false, 0),
              "(\xA7R*\xA7W)[HAVE_GLOBAL_FLAG]'\xA7Yplague\xA7W'\n");
}

// The value-line relations: each keyword's two keys and its opener. All
// name the country given, or by the shared rule the this-country.
struct SRelationKeys {
    // The script word before the equals sign. The test joins it with each value to make the source
    // it parses.
    const char* keyword;
    // Key expected when the condition is not negated, written without the brackets that the test
    // adds.
    const char* statesKey;
    // Key expected under negation. It is listed in full because it cannot be derived from the
    // other one: war_with turns from IS_AT_WAR_WITH into IS_AT_PEACE_WITH.
    const char* deniesKey;
    // The bytes between the key and the country's name. Three of the relations have a blank before
    // \xA7Y and the others have none, and as the comparison is byte for byte the difference has to
    // be kept in the table.
    const char* opener;
};

// Crosses the 17 keywords with both negations and with a named country and "this", which makes 68
// lines. Cases where the keywords differ from one another, such as an empty this-country or a
// from-country, are left to the next test.
TEST_F(NamedConditionTexts, RelationsNameTheCountryTheTestComparesWith) {
    const SRelationKeys kinds[] = {
        {"casus_belli", "HAVE_CASUS_BELLI_AGAINST", "HAVE_NOT_CASUS_BELLI_AGAINST", "\xA7Y"},
        {"tag", "IS", "IS_NOT", "\xA7Y"},
        {"knows_country", "HAVE_KNOWLEDGE_OF", "HAVE_NOT_KNOWLEDGE_OF", "\xA7Y"},
        {"neighbour", "IS_NEIGHBOUR_WITH", "IS_NOT_NEIGHBOUR_WITH", "\xA7Y"},
        {"war_with", "IS_AT_WAR_WITH", "IS_AT_PEACE_WITH", "\xA7Y"},
        {"is_rival", "IS_RIVAL_WITH", "IS_NOT_RIVAL_WITH", " \xA7Y"},
        {"truce_with", "HAS_TRUCE_WITH", "HAS_NO_TRUCE_WITH", "\xA7Y"},
        {"vassal_of", "IS_VASSAL_OF", "IS_NOT_VASSAL_OF", "\xA7Y"},
        {"alliance_with", "HAVE_ALLIANCE_WITH", "HAVE_N0T_ALLIANCE_WITH", "\xA7Y"},
        {"marriage_with", "HAVE_ROYAL_MARRIAGE_WITH", "HAVE_N0T_ROYAL_MARRIAGE_WITH", "\xA7Y"},
        {"trade_agreement_with", "HAVE_TRADE_AGREEMENT_WITH", "HAVE_N0T_TRADE_AGREEMENT_WITH", " \xA7Y"},
        {"open_market", "HAVE_OPEN_MARKET_WITH", "HAVE_CLOSED_MARKET_WITH", " \xA7Y"},
        {"trade_embargo_by", "HAVE_TRADE_EMBARGO_BY", "HAVE_N0_TRADE_EMBARGO_BY", "\xA7Y"},
        {"junior_union_with", "HAVE_JUNIOR_UNION_WITH", "HAVE_NOT_JUNIOR_UNION_WITH", "\xA7Y"},
        {"senior_union_with", "HAVE_SENIOR_UNION_WITH", "HAVE_NOT_SENIOR_UNION_WITH", "\xA7Y"},
        {"owned_by", "OWNED_BY", "NOT_OWNED_BY", "\xA7Y"},
        {"controlled_by", "CONTROLLED_BY", "NOT_CONTROLLED_BY", "\xA7Y"},
    };
    // The this-scope holds VEL; the scope itself is about ORM's province.
    CEventScope holder = At("VEL", 0);
    // The holder declared above is shared by all the passes and outlives them, which the pointer
    // stored in each scope relies on.
    for (const SRelationKeys& kind : kinds) {
        for (const bool negated : {false, true}) {
            // The std::string at the front makes the rest a string concatenation, as two plain
            // character pointers cannot be added. For war_with under negation the result is
            // "[IS_AT_PEACE_WITH]".
            const std::string key = std::string("[") + (negated ? kind.deniesKey : kind.statesKey) + "]";
            // ORM is also the scope's own country, whereas "this" leads to VEL. A relation that
            // named the scope's country in place of the this-country would therefore fail on the
            // second value.
            for (const char* value : {"ORM", "this"}) {
                CEventScope scope = At("ORM", 4);
                // Without this the value "this" would have no holder to refer to. The address
                // stays valid because the holder was declared outside the loops.
                scope.SetThisScope(&holder);
                const std::string text = std::string(kind.keyword) + " = " + value;
                // The value is turned into a std::string before the comparison, since comparing
                // the two character pointers would compare addresses and not letters.
                const std::string name = std::string(value) == "ORM" ? "Ormand" : "Velmar";
                // Puts the expected line together from its parts. For "is_rival = this" under
                // negation it is [IS_NOT_RIVAL_WITH], a blank, \xA7Y, Velmar, \xA7W and the line
                // end.
                EXPECT_EQ(Line(text, scope, negated), key + kind.opener + name + "\xA7W\n")
                    << text << (negated ? " negated" : "");
            }
        }
    }
}

// A relation line in a scope and its this-scope.
struct SRelationRow {
    // The script source, as in the other rows. The wider row is needed because these cases depend
    // on more of the this-scope than its country.
    const char* text;
    // Country of the scope itself, null for the rows that look at a province alone. In the
    // relation value lines this is the country named first.
    const char* tag;
    // Province of the scope. The controlled_by = owner rows use 4 and 0 to show that the line
    // stays the same whether or not there is a province.
    int32_t province;
    // From-country of the scope, null to leave it unset. Of the from rows here, only owned_by
    // takes its name from this field.
    const char* from;
    // Country of the this-scope. Null together with a province number is the case in which the
    // rules for "this" part ways.
    const char* holder;
    // Province of the this-scope, from which some keywords derive a country when the this-scope
    // has none. Province 6 leads to Tamsel, and 99999 lies off the map and leads to nobody.
    int32_t holderProvince;
    // From-country of the this-scope, kept apart from the scope's own. The from rows give the two
    // different values, so the printed name proves which one was read.
    const char* holderFrom;
    // The negation passed to the condition. For exists it turns a yes or no around in the same way
    // as for the mission conditions.
    bool negated;
    // The expected bytes. Some rows expect \xA7Y followed directly by \xA7W: a country that cannot
    // be named leaves the pair empty, but the line itself remains.
    const char* line;
};

// Holds the cases in which keywords that look alike behave differently. With a this-scope that has
// only province 6, "alliance_with = this" names Tamsel while "tag = this" names nobody, so the
// ways of resolving "this" cannot be folded into one without changing lines.
TEST_F(NamedConditionTexts, RelationRulesAndShapes) {
    const SRelationRow rows[] = {
        // The this-scope has a province but no country: the shared rule
        // names its owner, the plain rule the empty tag, the relation value
        // the province's controller.
        {"alliance_with = this", "ORM", 0, nullptr, nullptr, 6, nullptr, false, "[HAVE_ALLIANCE_WITH]\xA7YTamsel\xA7W\n"},
        {"tag = this", "ORM", 0, nullptr, nullptr, 6, nullptr, false, "[IS]\xA7Y\xA7W\n"},
        {"knows_country = this", "ORM", 0, nullptr, nullptr, 6, nullptr, false, "[HAVE_KNOWLEDGE_OF]\xA7Y\xA7W\n"},
        {"neighbour = this", "ORM", 0, nullptr, nullptr, 6, nullptr, false, "[IS_NEIGHBOUR_WITH]\xA7Y\xA7W\n"},
        {"vassal_of = this", "ORM", 0, nullptr, nullptr, 6, nullptr, false, "[IS_VASSAL_OF]\xA7YTamsel\xA7W\n"},
        {"relation = { who = this value = 10 }", "ORM", 0, nullptr, nullptr, 6, nullptr, false,
         "\xA7YOrmand\xA7W [HAVE_DIPLOMATIC_RELATION] \xA7Y10\xA7W [WITHG] \xA7YTamsel\xA7W\n"},
        // From: owned_by reads the scope's own from-country as its test does;
        // the others, controlled_by among them, the this-scope's.
        {"owned_by = from", "ORM", 4, "TAM", "VEL", 0, "ORM", false, "[OWNED_BY]\xA7YTamsel\xA7W\n"},
        {"war_with = from", "ORM", 4, "TAM", "VEL", 0, "ORM", false, "[IS_AT_WAR_WITH]\xA7YOrmand\xA7W\n"},
        {"controlled_by = from", "ORM", 4, "TAM", "VEL", 0, "ORM", false, "[CONTROLLED_BY]\xA7YOrmand\xA7W\n"},
        {"casus_belli = from", "ORM", 4, "TAM", "VEL", 0, "VEL", true,
         "[HAVE_NOT_CASUS_BELLI_AGAINST]\xA7YVelmar\xA7W\n"},
        // Two keys around the name.
        {"is_threat = TAM", "VEL", 0, nullptr, "VEL", 0, nullptr, false, "[IS_THREAT1] \xA7YTamsel\xA7W [IS_THREAT2]\n"},
        {"is_threat = TAM", "VEL", 0, nullptr, "VEL", 0, nullptr, true,
         "[IS_NOT_THREAT1] \xA7YTamsel\xA7W [IS_NOT_THREAT2]\n"},
        {"preferred_emperor = this", "ORM", 0, nullptr, "VEL", 0, nullptr, false,
         "[IS_VOTING_FOR1] \xA7YVelmar\xA7W [IS_VOTING_FOR2]\n"},
        {"preferred_emperor = ORM", "VEL", 0, nullptr, "VEL", 0, nullptr, true,
         "[IS_NOT_VOTING_FOR1] \xA7YOrmand\xA7W [IS_NOT_VOTING_FOR2]\n"},
        // The relation value: the scope's own country first.
        {"relation = { who = TAM value = -50 }", "VEL", 0, nullptr, "VEL", 0, nullptr, false,
         "\xA7YVelmar\xA7W [HAVE_DIPLOMATIC_RELATION] \xA7Y-50\xA7W [WITHG] \xA7YTamsel\xA7W\n"},
        {"relation = { who = TAM value = -50 }", "VEL", 0, nullptr, "VEL", 0, nullptr, true,
         "\xA7YVelmar\xA7W [HAVE_LESS_DIPLOMATIC_RELATION] \xA7Y-50\xA7W [WITHL] \xA7YTamsel\xA7W\n"},
        {"relation = { value = 5 who = from }", "VEL", 0, nullptr, "VEL", 0, "ORM", false,
         "\xA7YVelmar\xA7W [HAVE_DIPLOMATIC_RELATION] \xA7Y5\xA7W [WITHG] \xA7YOrmand\xA7W\n"},
        // The this-scope has neither country nor province beyond the map.
        {"relation = { who = this value = 0 }", "VEL", 0, nullptr, nullptr, 99999, nullptr, false,
         "\xA7YVelmar\xA7W [HAVE_DIPLOMATIC_RELATION] \xA7Y0\xA7W [WITHG] \xA7Y\xA7W\n"},
        // Controlled by the owner whatever the province.
        {"controlled_by = owner", nullptr, 4, nullptr, "VEL", 0, nullptr, false, "[CONTROLLED_BY]\xA7Y[ITS_OWNER]\xA7W\n"},
        {"controlled_by = owner", nullptr, 0, nullptr, "VEL", 0, nullptr, true,
         "[NOT_CONTROLLED_BY]\xA7Y[ITS_OWNER]\xA7W\n"},
        // Name first, no blank before the key.
        {"exists = yes", "ORM", 0, nullptr, "VEL", 0, nullptr, false, "\xA7YOrmand\xA7W[EXISTS]\n"},
        {"exists = yes", "ORM", 0, nullptr, "VEL", 0, nullptr, true, "\xA7YOrmand\xA7W[DOSNT_EXISTS]\n"},
        {"exists = no", "ORM", 0, nullptr, "VEL", 0, nullptr, false, "\xA7YOrmand\xA7W[DOSNT_EXISTS]\n"},
        {"exists = no", "ORM", 0, nullptr, "VEL", 0, nullptr, true, "\xA7YOrmand\xA7W[EXISTS]\n"},
        {"exists = TAM", "ORM", 0, nullptr, "VEL", 0, nullptr, false, "\xA7YTamsel\xA7W[EXISTS]\n"},
        {"exists = TAM", "ORM", 0, nullptr, "VEL", 0, nullptr, true, "\xA7YTamsel\xA7W[DOSNT_EXISTS]\n"},
        {"is_possible_vassal = TAM", "VEL", 0, nullptr, "VEL", 0, nullptr, false, "\xA7YTamsel\xA7W[IS_A_POSSIBLE_VASSAL]\n"},
        {"is_possible_vassal = this", "VEL", 0, nullptr, "VEL", 0, nullptr, true,
         "\xA7Y\xA7W[IS_NOT_A_POSSIBLE_VASSAL]\n"},
        // A tag without a country names nobody.
        {"war_with = QQQ", "VEL", 0, nullptr, "VEL", 0, nullptr, false, "[IS_AT_WAR_WITH]\xA7Y\xA7W\n"},
    };
    // Builds the two scopes by hand and not through the fixture's row helper, because that one can
    // give the this-scope neither a province nor a from-country.
    for (const SRelationRow& row : rows) {
        CEventScope holder = At(row.holder, row.holderProvince);
        // Has to be set on the holder, since "war_with = from" reads it there: with TAM on the
        // scope and ORM here, the expected name is Ormand.
        if (row.holderFrom) holder.SetFromCountry(Tag(row.holderFrom));
        CEventScope scope = At(row.tag, row.province);
        // Read by "owned_by = from", which with the same two settings expects Tamsel.
        if (row.from) scope.SetFromCountry(Tag(row.from));
        scope.SetThisScope(&holder);
        EXPECT_EQ(Line(row.text, scope, row.negated), row.line) << row.text << (row.negated ? " negated" : "");
    }
}

// A province is shown by the text PROV plus its number, and a number without a province leaves the
// name empty. The rows therefore separate "this" stored as 0, which prints nothing for controls,
// from has_discovered, which prints the scope's own province 5 for it.
TEST_F(NamedConditionTexts, ProvincesAreNamedByNumber) {
    const SNamedMissionRow rows[] = {
        {"owns = 4", "VEL", 2, nullptr, false, "[OWNS]\xA7YPROV4\xA7W\n"},
        {"owns = 4", "VEL", 2, nullptr, true, "[DO_NOT_OWN]\xA7YPROV4\xA7W\n"},
        {"controls = 5", "VEL", 0, nullptr, true, "[HAVENT_CONTROL_OVER]\xA7YPROV5\xA7W\n"},
        {"province_id = 3", nullptr, 3, nullptr, false, "[PROVINCE_IS]\xA7YPROV3\xA7W\n"},
        {"capital = 1", "VEL", 0, nullptr, true, "[THE_CAPITAL_IS_NOT]\xA7YPROV1\xA7W\n"},
        // this and from are stored as 0, which names no province.
        {"controls = this", "VEL", 2, "ORM", false, "[HAVE_CONTROL_OVER]\xA7Y\xA7W\n"},
        {"owns = from", "VEL", 2, "ORM", false, "[OWNS]\xA7Y\xA7W\n"},
        // has_discovered with a flag names the scope's own province.
        {"has_discovered = this", "VEL", 5, "ORM", false, "[HAVE_DISCOVERED]\xA7YPROV5\xA7W\n"},
        {"has_discovered = from", "VEL", 5, "ORM", true, "[HAVENT_DISCOVERED]\xA7YPROV5\xA7W\n"},
        {"has_discovered = 2", "VEL", 5, "ORM", false, "[HAVE_DISCOVERED]\xA7YPROV2\xA7W\n"},
        {"is_core = 6", "VEL", 2, nullptr, false, "[HAVE_CORE_IN]\xA7YPROV6\xA7W\n"},
        {"is_core = 6", "VEL", 2, nullptr, true, "[HAVENT_CORE]\xA7YPROV6\xA7W\n"},
        // Numbers beyond the map name nothing and do not crash.
        {"owns = 99999", "VEL", 0, nullptr, false, "[OWNS]\xA7Y\xA7W\n"},
        {"controls = -3", "VEL", 0, nullptr, false, "[HAVE_CONTROL_OVER]\xA7Y\xA7W\n"},
        {"has_discovered = this", "VEL", 99999, nullptr, false, "[HAVE_DISCOVERED]\xA7Y\xA7W\n"},
        {"is_core = 99999", "VEL", 0, nullptr, false, "[HAVE_CORE_IN]\xA7Y\xA7W\n"},
    };
    // The this-scope is attached for these rows as well. Where it holds ORM, the expected lines
    // show that neither that country nor a province of it gets into the text.
    ExpectLines(rows);
}

// A whole-number keyword's two keys and whether it counts men.
struct SForceKeys {
    // The script word, which the test joins with 10, -2, this and from in turn.
    const char* keyword;
    // Key for the plain form, which asks for more than the number or larger than it.
    const char* moreKey;
    // Key for the negated form. The number is printed the same way in both forms, so only the key
    // tells them apart.
    const char* lessKey;
    bool country;  // this and from name a country
    // True when the script's number stands for thousands and is printed multiplied out, so 10
    // becomes 10,000. Army and navy are the two that do this, while infantry, galley and the rest
    // print the number as written.
    bool men;
};

// Runs 17 keywords with both negations and four values, 136 lines in all. The values cover a
// positive number, a negative one and the two words that name a country for some keywords and
// count as 0 for the others.
TEST_F(NamedConditionTexts, QuantitiesAndForcesShowTheirNumber) {
    const SForceKeys kinds[] = {
        {"native_size", "NATIVE_SIZE_LARGER_THAN", "NATIVE_SIZE_SMALLER_THAN", false, false},
        {"native_ferocity", "NATIVE_FEROCITY_LARGER_THAN", "NATIVE_FEROCITY_SMALLER_THAN", false, false},
        {"native_hostileness", "NATIVE_HOSTILENESS_LARGER_THAN", "NATIVE_HOSTILENESS_SMALLER_THAN", false, false},
        {"citysize", "CITY_LARGER_THAN", "CITY_SMALLER_THAN", false, false},
        {"pure_revolt_risk", "PURE_REVOLT_RISK_HIGHER_THAN", "PURE_REVOLT_RISK_LOWER_THAN", false, false},
        {"nationalism", "NATIONALISM_HIGHER_THAN", "NATIONALISM_LOWER_THAN", false, false},
        {"revolt_risk", "REVOLT_RISK_HIGHER_THAN", "REVOLT_RISK_LOWER_THAN", false, false},
        {"num_of_cities", "HAVE_MORE_CITIES_THAN", "HAVE_LESS_CITIES_THAN", true, false},
        {"infantry", "HAVE_MORE_INFANTRY_THAN", "HAVE_LESS_INFANTRY_THAN", true, false},
        {"cavalry", "HAVE_MORE_CAVALRY_THAN", "HAVE_LESS_CAVALRY_THAN", true, false},
        {"artillery", "HAVE_MORE_ARTILLERY_THAN", "HAVE_LESS_ARTILLERY_THAN", true, false},
        {"army", "HAVE_MORE_MEN_THAN", "HAVE_LESS_MEN_THAN", true, true},
        {"navy", "HAVE_MORE_SHIP_THAN", "HAVE_LESS_SHIP_THAN", true, true},
        {"big_ship", "HAVE_MORE_BIG_SHIPS_THAN", "HAVE_LESS_BIG_SHIPS_THAN", true, false},
        {"light_ship", "HAVE_MORE_LIGHT_SHIPS_THAN", "HAVE_LESS_LIGHT_SHIPS_THAN", true, false},
        {"galley", "HAVE_MORE_GALLEYS_SHIPS_THAN", "HAVE_LESS_GALLEYS_SHIPS_THAN", true, false},
        {"transport", "HAVE_MORE_TRANSPORTS_THAN", "HAVE_LESS_TRANSPORTS_THAN", true, false},
    };
    // The this-scope holds ORM; the scope's from-country is TAM.
    CEventScope holder = At("ORM", 0);
    // Three different countries are in play: VEL in the scope, ORM in its this-scope and TAM as
    // from-country. A name taken from the wrong place can therefore not pass by chance.
    CEventScope scope = At("VEL", 2);
    // Set on the scope and not on the holder. These keywords read "from" here, in contrast to
    // relations such as war_with, which read it from the this-scope.
    scope.SetFromCountry(Tag("TAM"));
    scope.SetThisScope(&holder);
    for (const SForceKeys& kind : kinds) {
        for (const bool negated : {false, true}) {
            const std::string key = std::string("[") + (negated ? kind.lessKey : kind.moreKey) + "]";
            const std::string keyword = kind.keyword;
            // The parentheses around the choice are needed, because + binds more tightly than the
            // conditional operator. For army the line ends in 10,000, for cavalry in 10.
            EXPECT_EQ(Line(keyword + " = 10", scope, negated), key + "\xA7Y" + (kind.men ? "10,000" : "10") + "\xA7W\n")
                << keyword;
            // Negative numbers follow another pattern when counted in men: -2 gives -2000 without
            // the comma that 10,000 has.
            EXPECT_EQ(Line(keyword + " = -2", scope, negated), key + "\xA7Y" + (kind.men ? "-2000" : "-2") + "\xA7W\n")
                << keyword;
            // For a keyword that accepts a country the this-country's name takes the place of the
            // number. For one that does not, such as citysize, the word is stored as 0 and printed
            // as such.
            EXPECT_EQ(Line(keyword + " = this", scope, negated),
                      key + "\xA7Y" + (kind.country ? "Ormand" : "0") + "\xA7W\n")
                << keyword;
            // Expects Tamsel from the scope's own from-country. The holder has none set, so
            // reading it there would not give this name.
            EXPECT_EQ(Line(keyword + " = from", scope, negated),
                      key + "\xA7Y" + (kind.country ? "Tamsel" : "0") + "\xA7W\n")
                << keyword;
        }
    }
}

// Follows the number of men through its ranges. From 1 to 99 thousand it is printed with a comma,
// as in 5,000 and 99,000; at 100 thousand it changes to the short form 100K; negative numbers are
// written out plainly, so -1 becomes -1000.
TEST_F(NamedConditionTexts, ArmiesAndNaviesCountMen) {
    // The two large values sit just past the 32-bit limit once multiplied: 2147484 times 1000 is
    // 2147484000, while the largest signed 32-bit number is 2147483647. Arithmetic in 32 bits
    // would wrap and print a number of the wrong sign.
    const std::pair<const char*, const char*> rows[] = {
        {"5", "5,000"}, {"99", "99,000"}, {"100", "100K"}, {"150", "150K"}, {"0", "0"}, {"-1", "-1000"},
        // Beyond 32 bits of thousandths: no overflow.
        {"2147484", "2147484K"}, {"-2147484", "-2147484000"},
    };
    CEventScope scope = At("VEL", 0);
    for (const auto& [value, men] : rows) {
        // Army is read plain and navy below negated, so the two keywords and the two forms of the
        // key are covered with the same numbers and have to format them alike.
        EXPECT_EQ(Line(std::string("army = ") + value, scope, false),
                  std::string("[HAVE_MORE_MEN_THAN]\xA7Y") + men + "\xA7W\n");
        EXPECT_EQ(Line(std::string("navy = ") + value, scope, true),
                  std::string("[HAVE_LESS_SHIP_THAN]\xA7Y") + men + "\xA7W\n");
    }
}

// The fields are filled with values that already carry their own \xA7Y and \xA7W, which is why the
// pair appears inside the brackets. What follows the closing bracket differs by form: a number, a
// lone \xA7W for a country, or just the line end for galleys and infantry.
TEST_F(NamedConditionTexts, UnitsInTheScopeProvinceFillTheirFields) {
    const SNamedMissionRow rows[] = {
        {"units_in_province = 3", "VEL", 2, "ORM", false, "[MORE_UNITS_IN \xA7YPROV2\xA7W]\xA7Y3\xA7W\n"},
        {"units_in_province = 3", "VEL", 2, "ORM", true, "[LESS_UNITS_IN \xA7YPROV2\xA7W]\xA7Y3\xA7W\n"},
        // The country form: no value after the text.
        {"units_in_province = this", "VEL", 2, "ORM", false, "[UNITS_IN \xA7YPROV2\xA7W \xA7YOrmand\xA7W]\xA7W\n"},
        {"units_in_province = from", "VEL", 2, "ORM", true, "[NO_UNITS_IN \xA7YPROV2\xA7W \xA7YTamsel\xA7W]\xA7W\n"},
        // The number only through UNITS, a bare line end; flags not consulted.
        {"galleys_in_province = 2", "VEL", 4, nullptr, false, "[MORE \xA7Y" "2\xA7W GALLEYS_IN \xA7YPROV4\xA7W]\n"},
        {"galleys_in_province = this", "VEL", 4, nullptr, true, "[LESS \xA7Y" "0\xA7W GALLEYS_IN \xA7YPROV4\xA7W]\n"},
        {"infantry_in_province = 7", "VEL", 99999, nullptr, false, "[MORE \xA7Y" "7\xA7W INFANTRY_IN \xA7Y\xA7W]\n"},
    };
    // TAM becomes the from-country of the scope itself. The row with "units_in_province = from"
    // depends on it and expects Tamsel, while "this" goes to the holder ORM.
    ExpectLines(rows, "TAM");
}

TEST_F(NamedConditionTexts, CoresOfACountryNameItsAdjective) {
    // The adjectives are chosen to differ from the countries' names, so a line that used the name
    // would read Velmar and not Velmarian and fail.
    SetCountryAdjective("VEL", "Velmarian");
    SetCountryAdjective("ORM", "Ormish");
    SetCountryAdjective("TAM", "Tamselese");
    // is_core has two shapes. A province number gives the province line tested further up, while a
    // country or anything that names neither gives this one. For the latter the scope's own
    // country steps in, and if there is none the line is left out entirely.
    const SNamedMissionRow rows[] = {
        {"is_core = TAM", "VEL", 2, "ORM", false, "[CORE OF \xA7YTamselese\xA7W]\n"},
        {"is_core = TAM", "VEL", 2, "ORM", true, "[NO CORE OF \xA7YTamselese\xA7W]\n"},
        {"is_core = this", "VEL", 2, "ORM", false, "[CORE OF \xA7YOrmish\xA7W]\n"},
        // XXX, 0, a word that names no country and a negative number: the
        // scope's own country.
        {"is_core = XXX", "VEL", 2, "ORM", false, "[CORE OF \xA7YVelmarian\xA7W]\n"},
        {"is_core = 0", "VEL", 2, "ORM", false, "[CORE OF \xA7YVelmarian\xA7W]\n"},
        {"is_core = nowhere", "VEL", 2, "ORM", false, "[CORE OF \xA7YVelmarian\xA7W]\n"},
        {"is_core = -3", "VEL", 2, "ORM", false, "[CORE OF \xA7YVelmarian\xA7W]\n"},
        // Rebels without a faction: the scope's country.
        {"is_core = REB", "VEL", 2, "ORM", false, "[CORE OF \xA7YVelmarian\xA7W]\n"},
        // No country at all: no line.
        {"is_core = XXX", nullptr, 2, "ORM", false, ""},
        {"is_core = REB", nullptr, 2, "ORM", false, ""},
        {"is_core = this", "VEL", 2, nullptr, false, ""},
    };
    ExpectLines(rows);
    // The scope has neither a country nor a this-scope here, and the tree text has to be empty
    // too, with no mark left standing for the missing line.
    CEventScope scope = At(nullptr, 2);
    EXPECT_EQ(Block("is_core = XXX")->ConditionTreeText(scope, false, 0), "");
}

// The test world's things carry their key names as display names.
TEST_F(NamedConditionTexts, NamedThingsShowTheirNameOrTheNameAsWritten) {
    // The first rows use things the test world knows, the later ones names that no database holds.
    // Both print the same way, so a condition has to keep the name as written next to the result
    // of its lookup, or the second group would lose its text.
    const SNamedMissionRow rows[] = {
        {"idea = open_courts", "VEL", 2, nullptr, false, "[HAVE]\xA7Yopen_courts\xA7W\n"},
        {"idea = open_courts", "VEL", 2, nullptr, true, "[HAVE_NOT]\xA7Yopen_courts\xA7W\n"},
        {"has_country_modifier = festival", "VEL", 2, nullptr, false, "[HAVE_THE_MODIFIER]\xA7Yfestival\xA7W\n"},
        {"has_province_modifier = festival", "VEL", 2, nullptr, true,
         "[DONT_HAVE_THE_PROVICEN_MODIFIER]\xA7Yfestival\xA7W\n"},
        {"has_building = temple", "VEL", 2, nullptr, false, "[A \xA7Ytemple\xA7W IN \xA7YPROV2\xA7W]\n"},
        {"has_building = temple", nullptr, 4, nullptr, true, "[NO \xA7Ytemple\xA7W IN \xA7YPROV4\xA7W]\n"},
        {"trade_goods = barley", nullptr, 2, nullptr, false, "[\xA7YPROV2\xA7W MAKES \xA7Ybarley\xA7W]\n"},
        {"trade_goods = barley", nullptr, 2, nullptr, true, "[\xA7YPROV2\xA7W LACKS \xA7Ybarley\xA7W]\n"},
        {"region = west", nullptr, 2, nullptr, false, "\xA7YPROV2\xA7W[IS_IN_REGION]\xA7Ywest\xA7W\n"},
        {"region = west", nullptr, 5, nullptr, true, "\xA7YPROV5\xA7W[IS_NOT_IN_THE_REGION]\xA7Ywest\xA7W\n"},
        // Names the databases lack hold nothing found: the line shows them
        // as written.
        {"idea = grand_library", "VEL", 0, nullptr, false, "[HAVE]\xA7Ygrand_library\xA7W\n"},
        {"advisor = jester", "VEL", 0, nullptr, false, "[HAVE_A]\xA7Yjester\xA7W\n"},
        {"advisor = jester", "VEL", 0, nullptr, true, "[DO_NOT_HAVE_A]\xA7Yjester\xA7W\n"},
        {"has_country_modifier = carnival", "VEL", 0, nullptr, true, "[DONT_HAVE_THE_MODIFIER]\xA7Ycarnival\xA7W\n"},
        {"has_province_modifier = carnival", nullptr, 2, nullptr, false,
         "[HAVE_THE_PROVINCE_MODIFIER]\xA7Ycarnival\xA7W\n"},
        {"has_building = palace", nullptr, 2, nullptr, false, "[A \xA7Ypalace\xA7W IN \xA7YPROV2\xA7W]\n"},
        {"trade_goods = spice", nullptr, 99999, nullptr, false, "[\xA7Y\xA7W MAKES \xA7Yspice\xA7W]\n"},
        {"region = nowhere_at_all", nullptr, 2, nullptr, false,
         "\xA7YPROV2\xA7W[IS_IN_REGION]\xA7Ynowhere_at_all\xA7W\n"},
        {"is_religion_enabled = heresy", nullptr, 0, nullptr, false, "\xA7Yheresy\xA7W[IS_ENABLED]\xA7W\n"},
        {"is_religion_enabled = heresy", nullptr, 0, nullptr, true, "\xA7Yheresy\xA7W[IS_DISABLED]\xA7W\n"},
    };
    // Rows with null for the country and 0 for the province, as for is_religion_enabled, still get
    // a line, because such a condition needs nothing from the scope.
    ExpectLines(rows);
}

TEST_F(NamedConditionTexts, RulesThingsWithThresholds) {
    // In the num_of_religion rows a value from 0 up to but not including 1 is a share, rounded to
    // whole per cent: 0.333 gives 33% and 0.999 gives 100%. From 1 on it is a count with the
    // fraction cut off, so 2.5 prints 2 and exactly 1 prints 1, not 100%. The negative -0.5 is
    // treated as a count and prints 0.
    const SNamedMissionRow rows[] = {
        {"culture = ostran", "VEL", 2, nullptr, false, "[HAVE_CULTURE]\xA7Yostran\xA7W\n"},
        {"culture = ostran", "VEL", 2, nullptr, true, "[HAVNT_CULTURE]\xA7Yostran\xA7W\n"},
        // No culture held: no line.
        {"culture = this", "VEL", 2, nullptr, false, ""},
        {"culture = nobody_at_all", "VEL", 2, nullptr, false, ""},
        {"government = republic", "VEL", 0, nullptr, false, "[HAVE]\xA7Y[REPUBLIC]\xA7W\n"},
        {"government = theocracy", "VEL", 0, nullptr, true, "[HAVE_NOT]\xA7Y[THEOCRACY]\xA7W\n"},
        {"government = no_such_rule", "VEL", 0, nullptr, false, "[HAVE]\xA7Y\xA7W\n"},
        // Made from names: a technology table, a building, goods, a religion.
        {"land_tech = 3", "VEL", 0, nullptr, true, "\xA7Yland_tech\xA7W[TECHNOLOGY_LOWER_THAN]\xA7Y3\xA7W\n"},
        {"temple = 2", "VEL", 0, nullptr, false, "[HAVE_MORE_BULDINGS_THEN]\xA7Y" "2\xA7W\n"},
        {"barley = 4", "VEL", 0, nullptr, true, "[LESS MAKE \xA7Ybarley\xA7W]\xA7Y4\xA7W\n"},
        {"aurelic = 0.5", "VEL", 0, nullptr, false, "[MORE MAKE \xA7Yaurelic\xA7W]\xA7Y" "0.5\xA7W\n"},
        {"aurelic = -1.5", "VEL", 0, nullptr, true, "[LESS MAKE \xA7Yaurelic\xA7W]\xA7Y-1.5\xA7W\n"},
        {"religion_years = { umbral = 50 }", "VEL", 0, nullptr, false,
         "\xA7Yumbral\xA7W[ENABLED_FOR_AT_LEAST]\xA7Y50\xA7W[bg_years].\n"},
        {"religion_years = { umbral = 50 }", "VEL", 0, nullptr, true,
         "\xA7Yumbral\xA7W[ENABLED_FOR_LESS_THAN]\xA7Y50\xA7W[bg_years].\n"},
        {"religion_years = { heresy = 5 }", "VEL", 0, nullptr, false, ""},
        // Counts of provinces, or shares in whole per cent.
        {"num_of_religion = { religion = vespine value = 0.25 }", "VEL", 0, nullptr, false,
         "[\xA7Y25%\xA7W OF \xA7Yvespine\xA7W]\n"},
        {"num_of_religion = { religion = vespine value = 0.25 }", "VEL", 0, nullptr, true,
         "\xA7Yvespine\xA7W[HAVE_LESS_RELIGIONS_THAN]\xA7Y25%\xA7W\n"},
        {"num_of_religion = { religion = vespine value = 0.333 }", "VEL", 0, nullptr, true,
         "\xA7Yvespine\xA7W[HAVE_LESS_RELIGIONS_THAN]\xA7Y33%\xA7W\n"},
        {"num_of_religion = { religion = vespine value = 0.999 }", "VEL", 0, nullptr, true,
         "\xA7Yvespine\xA7W[HAVE_LESS_RELIGIONS_THAN]\xA7Y100%\xA7W\n"},
        {"num_of_religion = { religion = vespine value = 2.5 }", "VEL", 0, nullptr, true,
         "\xA7Yvespine\xA7W[HAVE_LESS_RELIGIONS_THAN]\xA7Y2\xA7W\n"},
        {"num_of_religion = { religion = vespine value = 1 }", "VEL", 0, nullptr, false,
         "[\xA7Y1\xA7W OF \xA7Yvespine\xA7W]\n"},
        {"num_of_religion = { religion = vespine value = -0.5 }", "VEL", 0, nullptr, false,
         "[\xA7Y0\xA7W OF \xA7Yvespine\xA7W]\n"},
        {"num_of_religion = { religion = heresy value = 3 }", "VEL", 0, nullptr, false, ""},
        // Cardinals: two keys around the number when asking for more.
        {"num_of_cardinals = 3", "VEL", 0, nullptr, false,
         "[HAVE_MORE_CARDINALS_THAN]\xA7Y 3\xA7W [HAVE_MORE_CARDINALS_THAN2]\n"},
        {"num_of_cardinals = 3", "VEL", 0, nullptr, true, "[HAVE_LESS_CARDINALS_THAN]\xA7Y3\xA7W\n"},
    };
    // Does not attach a this-scope, unlike the fixture's row helper, so the holder column is not
    // read. The row "culture = this" therefore runs without one and must yield no line.
    for (const SNamedMissionRow& row : rows) {
        CEventScope scope = At(row.tag, row.province);
        EXPECT_EQ(Line(row.text, scope, row.negated), row.line) << row.text << (row.negated ? " negated" : "");
    }
}

// The slider's localised name fills its field as text: it is looked up as no
// key, so no missing key is reported for it.
TEST_F(NamedConditionTexts, PolicySliderNameIsText) {
    // Loads the slider after the set-up, because the keyword court_balance exists only through the
    // policy read here. It has to come before the first script that uses the word is parsed.
    Read("court_balance = { tax_income = 0.01 }\r\n", LoadPolicyDatabase);
    CEventScope scope = At("VEL", 0);
    {
        // Lives only in the inner block, so it collects the messages of the two lines below and
        // not those of the loading above or the clean-up after it.
        CLogCapture capture;
        // The word for the direction is itself a text, chosen by the negation: below for the
        // negated form and at least for the plain one. The sign is kept, so -2 is printed as the
        // script gives it.
        EXPECT_EQ(Line("court_balance = -2", scope, true), "[Court balance below \xA7Y-2\xA7W]\n");
        EXPECT_EQ(Line("court_balance = 3", scope, false), "[Court balance at least \xA7Y3\xA7W]\n");
        // The matching lines alone would not prove the point, as a failed lookup may still print
        // the text it was given. The empty log shows that no lookup of "Court balance" as a key
        // was reported.
        EXPECT_TRUE(capture.Lines().empty());
    }
    // The fixture's tear-down does not remove policies, so the test does it itself. The checks
    // above are non-fatal, which means this line is reached even when one of them fails.
    DestroyPolicyDatabase();
}

// B (2) has a temple. has_building wants a building the scope's province
// lacks, there, with the weight unchanged and no country test.
TEST_F(NamedConditionTexts, MissingBuildingIsWantedInTheScopeProvince) {
    // Gives VEL's province 2 the one temple, so that the same condition fails in province 4 and
    // holds in province 2.
    P(2).AddBuilding(Building("temple"), false);
    // The strategy belongs to VEL although the first scope is ORM's. That the wish is recorded all
    // the same is what shows that the scope's country is not compared with the strategy's.
    CAIStrategy strategy(Tag("VEL"));
    CEventScope orm = At("ORM", 4);
    // The condition fails in province 4, so the whole weight of 600 is filed under the building's
    // name and that province.
    Block("has_building = temple")->AccumulateShortfall(strategy, orm, false, 600);
    EXPECT_EQ(strategy.GetNamedValue("temple", 4), 600);
    // Number 0 stands for a building wanted anywhere. This condition knows its province, so
    // nothing may be filed there.
    EXPECT_EQ(strategy.GetNamedValue("temple", 0), 0);
    // Held, negated, or a building no database knows: nothing more.
    CEventScope b = At("VEL", 2);
    // Three calls that must add nothing: province 2 already has its temple, the fort is asked for
    // under a not, and palace is in no database.
    Block("has_building = temple")->AccumulateShortfall(strategy, b, false, 600);
    Block("not = { has_building = fort }")->AccumulateShortfall(strategy, orm, false, 600);
    Block("has_building = palace")->AccumulateShortfall(strategy, orm, false, 600);
    EXPECT_EQ(strategy.GetNamedValue("temple", 2), 0);
    EXPECT_EQ(strategy.GetNamedValue("fort", 4), 0);
    EXPECT_EQ(strategy.GetNamedValue("palace", 4), 0);
    // Counts the entries as well as the values, because an entry with weight 0 would pass the
    // value checks above and still be in the list.
    EXPECT_EQ(strategy.GetBuildingList().size(), 1u);
    // An or of two halves the weight.
    Block("or = { has_building = fort has_building = temple }")->AccumulateShortfall(strategy, orm, false, 600);
    // The or passes 600 / 2 = 300 to each of its two conditions. Fort had nothing before and
    // stands at 300.
    EXPECT_EQ(strategy.GetNamedValue("fort", 4), 300);
    // The weights add up over the calls: the 600 from the first call plus 300 from the or make
    // 900.
    EXPECT_EQ(strategy.GetNamedValue("temple", 4), 900);
}

// VEL holds one temple (B), which costs 80 here. A building count failing
// for the strategy's own country wants the building anywhere (province 0)
// with the weight unchanged and keeps its cost back; another country's
// scope, a negated count or one that holds wants nothing.
TEST_F(NamedConditionTexts, AFailingOwnBuildingCountIsWantedAnywhereWithItsCost) {
    // Gives the temple a known cost of 80, which the treasury checks below count in. The fort's
    // entry names no cost.
    Read("temple = { cost = 80 }\r\nfort = { fort_level = 1 }\r\n", [](CReader& r) { GetBuildingDatabase()->Load(r); });
    // Guards the next line, which hands the temple to the province: if the load had not produced
    // one, the test stops here and does not pass on a null pointer.
    ASSERT_NE(Building("temple"), nullptr);
    P(2).AddBuilding(Building("temple"), false);
    // The strategy's own country matters in this test. The count is compared with it, unlike
    // has_building above, which wants the building in whichever scope it is asked.
    CAIStrategy strategy(Tag("VEL"));
    CEventScope vel = At("VEL", 0);
    CEventScope orm = At("ORM", 0);
    // VEL has one temple and the script asks for two, so the condition fails and the wish is
    // recorded. The province is 0 because a count over the whole country does not say where to
    // build.
    Block("temple = 2")->AccumulateShortfall(strategy, vel, false, 600);
    EXPECT_EQ(strategy.GetNamedValue("temple", 0), 600);
    // The cost of one temple is added to the amount kept back. It is the building's cost of 80 and
    // does not depend on the weight of 600.
    EXPECT_EQ(strategy.GetTreasury(), 80);
    // Three calls that must leave everything as it is: one temple satisfies a count of 1, ORM is
    // not the strategy's country, and the fort count stands under a not.
    Block("temple = 1")->AccumulateShortfall(strategy, vel, false, 600);
    Block("temple = 2")->AccumulateShortfall(strategy, orm, false, 600);
    Block("not = { fort = 1 }")->AccumulateShortfall(strategy, vel, false, 600);
    EXPECT_EQ(strategy.GetNamedValue("temple", 0), 600);
    EXPECT_EQ(strategy.GetNamedValue("fort", 0), 0);
    EXPECT_EQ(strategy.GetBuildingList().size(), 1u);
    // Still 80 after the three calls, so a condition that adds no wish must not reserve money
    // either.
    EXPECT_EQ(strategy.GetTreasury(), 80);
    // An or of two halves the weight.
    Block("or = { fort = 1 temple = 2 }")->AccumulateShortfall(strategy, vel, false, 600);
    // Half of 600, as the or has two conditions and both fail: VEL has no fort and only one of the
    // two temples.
    EXPECT_EQ(strategy.GetNamedValue("fort", 0), 300);
    // The 300 from the or is added to the 600 already there.
    EXPECT_EQ(strategy.GetNamedValue("temple", 0), 900);
    // The second failing temple count keeps another 80 back, which takes the total from 80 to 160.
    // The or halves the weight but not the cost, since half of 80 would have given 120.
    EXPECT_EQ(strategy.GetTreasury(), 160);
}

}  // namespace
