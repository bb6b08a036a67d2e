// The lines of the yes/no, province state, quantity, envoy, count and share
// conditions, byte for byte, under a text table that gives every key the text
// "[KEY]" so each line shows which key it chose; and the headings around
// them that scopes and regions write.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/DiscFile.h"
#include "data/Keywords.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "script/Condition.h"
#include "script/EventScope.h"
#include "script/keywords/ScriptKeywords.h"
#include "source/script/keywords/ConditionWorld.h"
#include "support/LogCapture.h"
#include "system/Log.h"
#include "text/Localisation.h"

namespace {

// Every key these lines and headings look up, each showing itself in
// brackets; "SHOWS_NOTHING" renders as "*".
const char* const kBracketedKeys[] = {
    // yes/no facts
    "IS_LUCKY", "ISNT_LUCKY", "HAVEWARTAXES", "HAVNTWARTAXES", "ATWAR", "ATPEACE", "ALWAYS_TRUE", "ALWAYS_FALSE",
    "FORCE_CONVERTED", "NOT_FORCE_CONVERTED", "IS_BANKRUPT", "IS_NOT_BANKRUPT", "IS_IN_RANGE", "IS_NOT_IN_RANGE",
    "HAVE_REGENCY_COUNCIL", "HAVNT_REGENCY_COUNCIL", "IS_EMPEROR", "ISNT_EMPEROR", "REVOLUTIONARY_TARGET",
    "IS_NOT_REVOLUTIONARY_TARGET", "THERE_IS_A_REVOLUTIONARY_TARGET_IN_THE_WORLD",
    "THERE_IS_NOT_A_REVOLUTIONARY_TARGET_IN_THE_WORLD", "IS_ELECTOR", "ISNT_ELECTOR", "HAVE_MONARCH_AS_LEADER",
    "HAVNT_MONARCH_AS_LEADER", "IS_DEFENDER_OF_FAITH", "IS_NOT_DEFENDER_OF_FAITH", "HAVE_ADVISOR",
    "DO_NOT_HAVE_ADVISOR", "RULER_IS_FEMALE", "RULER_IS_MALE", "IS_PART_OF_HRE", "IS_NOT_PART_OF_HRE",
    "HAVE_UNITS_IN_BATTLE", "HAVE_NO_UNITS_IN_BATTLE", "HAVE_UNITS_IN_SIEGE", "HAVE_NO_UNITS_IN_SIEGE",
    "HAVE_A_UNITS_WITH_A_LEADER", "HAVE_NO_UNITS_WITH_A_LEADER", "ARE_PAPAL_CONTROLLER", "ARE_NOT_PAPAL_CONTROLLER",
    "AT_WAR_WITH_RELIGIOUS_ENEMY", "AT_PEACE_WITH_RELIGIOUS_ENEMY", "HAVE_BORDER_WITH_RELIGIOUS_ENEMY",
    "HAVE_NO_BORDER_WITH_RELIGIOUS_ENEMY", "HAVE_EMPTY_ADJACENT_PROVINCE", "HAVE_NO_EMPTY_ADJACENT_PROVINCE", "IS_AI",
    "IS_NOT_AI", "IS_SUBJECT", "IS_NOT_SUBJECT", "IS_LESSER", "IS_NOT_LESSER", "CAN_CREATE_VASSAL",
    "CANT_CREATE_VASSAL", "IS_EXCOMMUNICATED", "IS_NOT_EXCOMMUNICATED", "HAS_OWNER_RELIGION", "HAS_NOT_OWNER_RELIGION",
    "HAS_OWNER_CULTURE", "HAS_NOT_OWNER_CULTURE", "FOW_IS_LIFTED", "FOW_IS_NOT_LIFTED", "IS_COLONIAL",
    "IS_NOT_COLONIAL",
    // province state
    "IS_A_COLONY", "IS_NOT_A_COLONY", "IS_OVERSEAS", "IS_NOT_OVERSEAS", "HAVE_SIEGE_IN", "HAVE_NOT_SIEGE_IN",
    "HAVE_BLOCKADE_IN", "HAVE_NO_BLOCKADED", "HAVE_A_COT_IN", "HAVE_NOT_A_COT_IN", "HAVE_A_PORT_IN", "HAVE_NOT_A_IN",
    "IS_LOOTED", "IS_NOT_LOOTED", "HAS_MISSIONARY", "HAS_NOT_MISSIONARY", "IS_EMPTY", "IS_NOT_EMPTY", "IS_CAPITAL",
    "IS_NOT_CAPITAL",
    // quantities and envoys
    "HAVE_MORE_THAN", "HAVE_LESS_THAN", "HAVE_MORE_MONEY_THAN", "HAVE_LESS_MONEY_THAN", "BASE_TAX_MORE_THAN",
    "BASE_TAX_LESS_THAN", "INFLATION_MORE_THAN", "INFLATION_LESS_THAN", "COT_VAL_MORE_THAN", "COT_VAL_LESS_THAN",
    "WARSCORE_MORE_THAN", "WARSCORE_LESS_THAN", "GARRISON_MORE_THAN", "GARRISON_LESS_THAN", "WAR_EXHAUSTION_MORE_THAN",
    "WAR_EXHAUSTION_LESS_THAN", "BLOCKADE_PENALTY_MORE_THAN", "BLOCKADE_PENALTY_LESS_THAN", "HAVE_MORE_MANPOWER_THAN",
    "HAVE_LESS_MANPOWER_THAN", "HAVE_MAX_MANPOWER_GREATER_THAN", "HAVE_MAX_MANPOWER_LESS_THAN",
    "HAVE_LAND_MAINTENANCE_OVER", "HAVE_LAND_MAINTENANCE_UNDER", "HAVE_NAVAL_MAINTENANCE_OVER",
    "HAVE_NAVAL_MAINTENANCE_UNDER", "HAVE_ARMY_TRADITION_OVER", "HAVE_ARMY_TRADITION_UNDER",
    "HAVE_NAVAL_TRADITION_OVER", "HAVE_NAVAL_TRADITION_UNDER", "HAVE_PRODUCTION_EFFICIENCY_OVER",
    "HAVE_PRODUCTION_EFFICIENCY_UNDER", "HAVE_TRADE_EFFICIENCY_OVER", "HAVE_TRADE_EFFICIENCY_UNDER",
    "HAVE_MORE_TARIFF_THAN", "HAVE_LESS_TARIFF_THAN", "HAVE_PRESTIGE_MORE_THAN", "HAVE_PRESTIGE_LESS_THAN",
    "STABILITY_MORE_THAN", "STABILITY_LESS_THAN", "AT_LEAST", "LESS_THAN", "NUMBER_OF_DIPLOMATS", "NUMBER_OF_SPIES",
    "NUMBER_OF_MISSIONARIES", "NUMBER_OF_COLONISTS", "NUMBER_OF_MERCHANTS",
    // counts
    "THE_YEAR_IS_AFTER", "THE_YEAR_IS_BEFORE", "THE_MONTH_IS_AFTER", "THE_MONTH_IS_BEFORE", "HAVE_MORE_LOANS_THAN",
    "HAVE_LESS_LOANS_THAN", "HAVE_MORE_MONOPOLS_THAN", "HAVE_LESS_MONOPOLS_THAN", "HAVE_MORE_COT_THAN",
    "HAVE_LESS_COT_THAN", "THEN_NUMBER_OF_REVOLTS_ARE_MORE_THAN", "THEN_NUMBER_OF_REVOLTS_ARE_LESS_THAN",
    "HAVE_MORE_PORTS_THAN", "HAVE_LESS_PORTS_THAN", "HAVE_MORE_TOTAL_PORTS_THAN", "HAVE_LESS_TOTAL_PORTS_THAN",
    "HAVE_MORE_GENERALS_THAN", "HAVE_LESS_GENERALS_THAN", "HAVE_MORE_ADMIRALS_THAN", "HAVE_LESS_ADMIRALS_THAN",
    "HAVE_MORE_CONQUISTADORS_THAN", "HAVE_LESS_CONQUISTADORS_THAN", "HAVE_MORE_EXPLORERS_THAN",
    "HAVE_LESS_EXPLORERS_THAN", "HAVE_MORE_TRADE_ARGEEMENTS_THAN", "HAVE_NOT_MORE_TRADE_ARGEEMENTS_THAN",
    "HAVE_MORE_TRADE_REFUSALS_THAN", "HAVE_LESS_TRADE_REFUSALS_THAN", "HAVE_MORE_ALLIES_THAN",
    "HAVE_LESS_ALLIES_THAN", "HAVE_MORE_ROYAL_MARRIGES_THAN", "HAVE_LESS_ROYAL_MARRIGES_THAN",
    "HAVE_MORE_VASSALS_THAN", "HAVE_LESS_VASSALS_THAN", "HAVE_MORE_UNIONS_THAN", "HAVE_LESS_UNIONS_THAN",
    "HAVE_MONARCH_WITH_HIGHER_AMD_THEN", "HAVE_MONARCH_WITH_LOWER_AMD_THEN", "HAVE_MONARCH_WITH_HIGHER_DIP_THEN",
    "HAVE_MONARCH_WITH_LOWER_DIP_THEN", "HAVE_MONARCH_WITH_HIGHER_MIL_THEN", "HAVE_MONARCH_WITH_LOWER_MIL_THEN",
    "TOLERANCE_TO_RELIGION_GREATER_THAN", "TOLERANCE_TO_RELIGION_LESS_THAN", "HAVE_MORE_ELECTORS_THAN",
    "HAVE_LESS_ELECTORS_THAN", "HAVE_MORE_IDEAS_THAN", "HAVE_LESS_IDEAS_THAN", "HAVE_MORE_MERCHANTS_THAN",
    "HAVE_LESS_MERCHANTS_THAN", "HAVE_MORE_COLONIES_THAN", "HAVE_LESS_COLONIES_THAN", "HAVE_MORE_LAND_FORCELIMIT",
    "HAVE_LESS_LAND_FORCELIMIT", "HAVE_MORE_NAVAL_FORCELIMIT", "HAVE_LESS_NAVAL_FORCELIMIT", "January", "February",
    "March", "April", "May", "June", "July", "August", "September", "October", "November", "December",
    // shares
    "HAVE_MORE_MANPOWERPERCENT_THAN", "HAVE_LESS_MANPOWERPERCENT_THAN", "THE_NUMBER_OF_REVOLT_FRACTION_IS_MORE_THAN",
    "THE_NUMBER_OF_REVOLT_FRACTION_IS_LESS_THAN", "HAVE_MORE_INFANTRY_FRACTION_THAN",
    "HAVE_LESS_INFANTRY_FRACTION_THAN", "HAVE_MORE_CAVALRY_FRACTION_THAN", "HAVE_LESS_CAVALRY_FRACTION_THAN",
    "HAVE_MORE_ARTILLERY_FRACTION_THAN", "HAVE_LESS_ARTILLERY_FRACTION_THAN", "HAVE_MORE_BIG_SHIPS_FRACTION_THAN",
    "HAVE_LESS_BIG_SHIPS_FRACTION_THAN", "HAVE_MORE_TRANSPORT_FRACTION_THAN", "HAVE_LESS_TRANSPORT_FRACTION_THAN",
    "HAVE_MORE_GALLEYS_FRACTION_THAN", "HAVE_LESS_GALLEYS_FRACTION_THAN", "HAVE_A_NAVY_LARGER_THAN",
    "HAVE_A_NAVY_SMALLER_THAN", "HAVE_A_ARMY_LARGER_THAN", "HAVE_A_ARMY_SMALLER_THAN",
    "HAVE_A_PERCENTAGE_OF_OVERSEAS_PROVINCE_LARGER_THAN", "HAVE_A_PERCENTAGE_OF_OVERSEAS_PROVINCE_SMALLER_THAN",
    "HAVE_TRADE_INCOME_MORE_THAN", "HAVE_TRADE_INCOME_LESS_THAN", "HAVE_GOLD_INCOME_MORE_THAN",
    "HAVE_GOLD_INCOME_LESS_THAN",
    // headings
    "OR_TRIGGER_STARTS", "ANY_PROVINCE_STARTS", "NEIGHBOR_PROVINCE_STARTS", "TRIGGER_OWNER", "TRIGGER_CAPITAL",
};

// The strip on 1450.6.1 (provinces named PROV1 to PROV8; G and H are
// nobody's): the region "west" holds A to C, "nowhere" no province. Every key
// above shows "[KEY]".
class LeafConditionTexts : public CConditionWorld {
protected:
    // Ties the expected bytes below to one map. The names Velmar and Ormand, the PROVn names and
    // the regions "west" and "nowhere" written in the rows all come from it, so a different map
    // would break the rows even with the condition code unchanged.
    SMicroMap Map() const override { return StripWithRegions(); }
    // The base class sets up its world first and the bracketed table goes in last, so whatever
    // text database that setup may leave behind, the one these tests read is the bracketed one. A
    // null argument means that no key is left out.
    void SetUp() override {
        CConditionWorld::SetUp();
        InstallBracketedTexts(nullptr);
    }
    // Undoes SetUp in reverse order. The text database is global, so it is taken away here;
    // otherwise a later test in the same program could still read bracketed texts.
    void TearDown() override {
        SetTextDatabase(nullptr);
        CConditionWorld::TearDown();
    }
    // The bracketed table, without the key `left_out`; "SHOWS_NOTHING" is "*".
    static void InstallBracketedTexts(const char* leftOut) {
        // Each row has the form key;text; and ends with a newline. The SHOWS_NOTHING row is
        // written outside the loop, so it is present whichever key is left out.
        std::string csv = "SHOWS_NOTHING;*;\n";
        // The null test has to come first, because comparing a std::string with a null pointer is
        // undefined. With leftOut as "IS_LUCKY" every other key gets its row, for example
        // "ISNT_LUCKY;[ISNT_LUCKY];".
        for (const char* key : kBracketedKeys)
            if (!leftOut || std::string(key) != leftOut) csv += std::string(key) + ";[" + key + "];\n";
        CCsvTable table;
        table.Parse(csv, 1);
        // Ownership of the new database passes to the global slot and replaces the one installed
        // before. That is what lets a test call this function again halfway through its body to
        // switch to a table with a different gap.
        SetTextDatabase(std::make_unique<CTextDatabase>(table, 1));
    }
    // The first condition's line, which must not change with the depth.
    static std::string Line(const std::string& text, CEventScope& scope, bool negated) {
        // The block is kept in a local because the condition is reached through it on both calls
        // below. Only child 0 is rendered, so a text passed here should hold a single condition; a
        // second one would go unnoticed. Whole trees are tested through ConditionTreeText instead.
        const auto block = Block(text);
        const std::string line = block->GetChild(0).ConditionText(scope, negated, 0);
        // Renders the same condition again at depth 3 and expects the same bytes, since
        // indentation belongs to the tree text and not to the line. As a result each call of Line
        // looks its keys up twice, which matters when reports of missing keys are counted.
        EXPECT_EQ(block->GetChild(0).ConditionText(scope, negated, 3), line) << text;
        return line;
    }
};

// A condition, the scope it is asked in, the negated flag and its line.
struct SLineRow {
    // Script source as a mod file would hold it. It is parsed afresh for each row, so rows share
    // no condition objects.
    const char* text;
    // Country tag for the scope; nullptr builds a scope without a country, even when the province
    // beside it has an owner.
    const char* tag;
    // Province number for the scope, where 0 stands for no province. Some rows use numbers outside
    // the map on purpose, such as 99999 and -3.
    int32_t province;
    // True asks for the wording used under a "not", where the line has to state the opposite of
    // the condition.
    bool negated;
    // The exact bytes expected, with colour codes, blanks and the final newline. Where a literal
    // is split, as in "\xA7Y" "100.0", the compiler joins the parts without a blank between them.
    const char* line;
};

// The facts asked for yes or no: the first key when the condition asks for
// yes. Most ask for yes when the value and the flag differ; the rest, whose
// test ignores the value or that keep none, follow the flag alone.
struct SYesNoKeys {
    // The condition's name in the script; the test adds " = yes" or " = no" to it.
    const char* keyword;
    // Key expected when the line asks for yes. It must also stand in kBracketedKeys, because a key
    // without a row there shows its bare name and the bracketed expectation would fail.
    const char* yesKey;
    const char* noKey;
    // True for the facts whose line disregards the written value: "has_advisor = no" without
    // negation still gives HAVE_ADVISOR, and only the negated flag switches it to the second key.
    bool flagAlone;
};

// Runs through every mix of fact, written value, flag and scope. The expected key is worked out
// from the row, so a new yes/no fact needs one row here and its two keys in kBracketedKeys.
TEST_F(LeafConditionTexts, YesNoFactsChooseTheirKeyByValueAndFlag) {
    const SYesNoKeys kinds[] = {
        {"luck", "IS_LUCKY", "ISNT_LUCKY", false},
        {"wartax", "HAVEWARTAXES", "HAVNTWARTAXES", false},
        {"war", "ATWAR", "ATPEACE", false},
        {"always", "ALWAYS_TRUE", "ALWAYS_FALSE", false},
        {"force_converted", "FORCE_CONVERTED", "NOT_FORCE_CONVERTED", false},
        {"is_bankrupt", "IS_BANKRUPT", "IS_NOT_BANKRUPT", false},
        {"range", "IS_IN_RANGE", "IS_NOT_IN_RANGE", false},
        {"regency", "HAVE_REGENCY_COUNCIL", "HAVNT_REGENCY_COUNCIL", false},
        {"is_emperor", "IS_EMPEROR", "ISNT_EMPEROR", false},
        {"is_revolution_target", "REVOLUTIONARY_TARGET", "IS_NOT_REVOLUTIONARY_TARGET", false},
        {"revolution_target_exists", "THERE_IS_A_REVOLUTIONARY_TARGET_IN_THE_WORLD",
         "THERE_IS_NOT_A_REVOLUTIONARY_TARGET_IN_THE_WORLD", false},
        {"elector", "IS_ELECTOR", "ISNT_ELECTOR", false},
        {"is_monarch_leader", "HAVE_MONARCH_AS_LEADER", "HAVNT_MONARCH_AS_LEADER", false},
        {"defender_of_faith", "IS_DEFENDER_OF_FAITH", "IS_NOT_DEFENDER_OF_FAITH", false},
        {"has_advisor", "HAVE_ADVISOR", "DO_NOT_HAVE_ADVISOR", true},
        {"female", "RULER_IS_FEMALE", "RULER_IS_MALE", false},
        {"hre", "IS_PART_OF_HRE", "IS_NOT_PART_OF_HRE", false},
        {"unit_in_battle", "HAVE_UNITS_IN_BATTLE", "HAVE_NO_UNITS_IN_BATTLE", true},
        {"unit_in_siege", "HAVE_UNITS_IN_SIEGE", "HAVE_NO_UNITS_IN_SIEGE", true},
        {"unit_has_leader", "HAVE_A_UNITS_WITH_A_LEADER", "HAVE_NO_UNITS_WITH_A_LEADER", true},
        {"is_papal_controller", "ARE_PAPAL_CONTROLLER", "ARE_NOT_PAPAL_CONTROLLER", false},
        {"at_war_with_religious_enemy", "AT_WAR_WITH_RELIGIOUS_ENEMY", "AT_PEACE_WITH_RELIGIOUS_ENEMY", true},
        {"has_border_with_religious_enemy", "HAVE_BORDER_WITH_RELIGIOUS_ENEMY", "HAVE_NO_BORDER_WITH_RELIGIOUS_ENEMY",
         true},
        {"has_empty_adjacent_province", "HAVE_EMPTY_ADJACENT_PROVINCE", "HAVE_NO_EMPTY_ADJACENT_PROVINCE", true},
        {"ai", "IS_AI", "IS_NOT_AI", false},
        {"is_subject", "IS_SUBJECT", "IS_NOT_SUBJECT", false},
        {"is_lesser_in_union", "IS_LESSER", "IS_NOT_LESSER", false},
        {"can_create_vassals", "CAN_CREATE_VASSAL", "CANT_CREATE_VASSAL", true},
        {"has_owner_religion", "HAS_OWNER_RELIGION", "HAS_NOT_OWNER_RELIGION", false},
        {"has_owner_culture", "HAS_OWNER_CULTURE", "HAS_NOT_OWNER_CULTURE", false},
        {"remove_fow", "FOW_IS_LIFTED", "FOW_IS_NOT_LIFTED", false},
        {"is_colonial", "IS_COLONIAL", "IS_NOT_COLONIAL", false},
    };
    // In a country scope, a province scope and one with neither: the same line.
    CEventScope scopes[] = {At("VEL", 0), At(nullptr, 2), At(nullptr, 0)};
    // The same three scopes serve all the rows, so this also relies on rendering a line leaving
    // nothing in a scope that would change a later line.
    for (const SYesNoKeys& kind : kinds) {
        for (const bool value : {true, false}) {
            for (const bool negated : {false, true}) {
                // For the usual facts this is an exclusive or, so two negatives cancel. "luck =
                // no" under a not gives false != true, which is true, hence IS_LUCKY; "luck = yes"
                // under a not gives true != true, which is false, hence ISNT_LUCKY. With flagAlone
                // only the flag counts, so both has_advisor forms under a not give
                // DO_NOT_HAVE_ADVISOR.
                const bool asksYes = kind.flagAlone ? !negated : value != negated;
                // The brackets come from the text table, the newline from the line writer. Nothing
                // else may surround the text of a yes/no fact: no colour code and no name.
                const std::string expected = std::string("[") + (asksYes ? kind.yesKey : kind.noKey) + "]\n";
                const std::string text = std::string(kind.keyword) + (value ? " = yes" : " = no");
                for (CEventScope& scope : scopes)
                    EXPECT_EQ(Line(text, scope, negated), expected) << text << (negated ? " negated" : "");
            }
        }
    }
}

// Excommunication picks its key by value and flag like the other facts, but then adds the scope
// country's name between two colour codes. "excommunicated = no" under a not comes out as the
// positive key. When there is no country the codes remain with nothing between them, so the line
// keeps its shape.
TEST_F(LeafConditionTexts, ExcommunicationNamesTheScopeCountry) {
    const SLineRow rows[] = {
        {"excommunicated = yes", "VEL", 0, false, "[IS_EXCOMMUNICATED]\xA7YVelmar\xA7W\n"},
        {"excommunicated = yes", "VEL", 0, true, "[IS_NOT_EXCOMMUNICATED]\xA7YVelmar\xA7W\n"},
        {"excommunicated = no", "ORM", 4, false, "[IS_NOT_EXCOMMUNICATED]\xA7YOrmand\xA7W\n"},
        {"excommunicated = no", "ORM", 4, true, "[IS_EXCOMMUNICATED]\xA7YOrmand\xA7W\n"},
        // The province's owner is not asked: without a country, no name.
        {"excommunicated = yes", nullptr, 2, false, "[IS_EXCOMMUNICATED]\xA7Y\xA7W\n"},
    };
    for (const SLineRow& row : rows) {
        CEventScope scope = At(row.tag, row.province);
        EXPECT_EQ(Line(row.text, scope, row.negated), row.line) << row.text;
    }
}

// Three layouts are pinned here. The name comes straight before the text for is_colony,
// is_overseas, empty and is_capital; a blank separates them for is_blockaded, looted and
// has_missionary; and the text comes first for has_siege, cot and port. Some lines also end in an
// extra \xA7W: the negative wording of looted and has_missionary, but the positive wording of
// empty. These differences are expected output, so a shared writer must keep them.
TEST_F(LeafConditionTexts, ProvinceStateNamesTheScopeProvince) {
    const SLineRow rows[] = {
        {"is_colony = yes", nullptr, 2, false, "\xA7YPROV2\xA7W[IS_A_COLONY]\n"},
        {"is_colony = yes", nullptr, 2, true, "\xA7YPROV2\xA7W[IS_NOT_A_COLONY]\n"},
        {"is_colony = no", nullptr, 2, false, "\xA7YPROV2\xA7W[IS_NOT_A_COLONY]\n"},
        {"is_colony = no", nullptr, 2, true, "\xA7YPROV2\xA7W[IS_A_COLONY]\n"},
        {"is_overseas = yes", nullptr, 4, false, "\xA7YPROV4\xA7W[IS_OVERSEAS]\n"},
        {"is_overseas = yes", nullptr, 4, true, "\xA7YPROV4\xA7W[IS_NOT_OVERSEAS]\n"},
        {"has_siege = yes", nullptr, 2, false, "[HAVE_SIEGE_IN]\xA7YPROV2\xA7W\n"},
        {"has_siege = no", nullptr, 2, false, "[HAVE_NOT_SIEGE_IN]\xA7YPROV2\xA7W\n"},
        {"is_blockaded = yes", nullptr, 1, false, "\xA7YPROV1\xA7W [HAVE_BLOCKADE_IN]\n"},
        {"is_blockaded = yes", nullptr, 1, true, "\xA7YPROV1\xA7W [HAVE_NO_BLOCKADED]\n"},
        {"cot = yes", nullptr, 3, false, "[HAVE_A_COT_IN]\xA7YPROV3\xA7W\n"},
        {"cot = yes", nullptr, 3, true, "[HAVE_NOT_A_COT_IN]\xA7YPROV3\xA7W\n"},
        {"port = yes", nullptr, 1, false, "[HAVE_A_PORT_IN]\xA7YPROV1\xA7W\n"},
        {"port = no", nullptr, 1, false, "[HAVE_NOT_A_IN]\xA7YPROV1\xA7W\n"},
        {"looted = yes", nullptr, 2, false, "\xA7YPROV2\xA7W [IS_LOOTED]\n"},
        {"looted = no", nullptr, 2, false, "\xA7YPROV2\xA7W [IS_NOT_LOOTED]\xA7W\n"},
        {"looted = yes", nullptr, 2, true, "\xA7YPROV2\xA7W [IS_NOT_LOOTED]\xA7W\n"},
        {"has_missionary = yes", nullptr, 5, false, "\xA7YPROV5\xA7W [HAS_MISSIONARY]\n"},
        {"has_missionary = no", nullptr, 5, false, "\xA7YPROV5\xA7W [HAS_NOT_MISSIONARY]\xA7W\n"},
        {"has_missionary = no", nullptr, 5, true, "\xA7YPROV5\xA7W [HAS_MISSIONARY]\n"},
        {"empty = yes", nullptr, 7, false, "\xA7YPROV7\xA7W[IS_EMPTY]\xA7W\n"},
        {"empty = no", nullptr, 7, false, "\xA7YPROV7\xA7W[IS_NOT_EMPTY]\n"},
        {"empty = no", nullptr, 7, true, "\xA7YPROV7\xA7W[IS_EMPTY]\xA7W\n"},
        {"is_capital = yes", nullptr, 2, false, "\xA7YPROV2\xA7W[IS_CAPITAL]\n"},
        {"is_capital = no", nullptr, 2, false, "\xA7YPROV2\xA7W[IS_NOT_CAPITAL]\n"},
        // The line does not depend on whether the condition holds.
        {"has_siege = yes", "VEL", 6, false, "[HAVE_SIEGE_IN]\xA7YPROV6\xA7W\n"},
        // A scope about no province names none; a number beyond the map
        // names none either.
        {"is_colony = yes", "VEL", 0, false, "\xA7Y\xA7W[IS_A_COLONY]\n"},
        {"port = yes", "VEL", 0, false, "[HAVE_A_PORT_IN]\xA7Y\xA7W\n"},
        {"looted = no", nullptr, 99999, false, "\xA7Y\xA7W [IS_NOT_LOOTED]\xA7W\n"},
        {"is_capital = yes", nullptr, -3, false, "\xA7Y\xA7W[IS_CAPITAL]\n"},
    };
    // The province goes into the failure message as well, because the same script text appears in
    // several rows with different provinces.
    for (const SLineRow& row : rows) {
        CEventScope scope = At(row.tag, row.province);
        EXPECT_EQ(Line(row.text, scope, row.negated), row.line) << row.text << " at " << row.province;
    }
}

// A threshold row: the keys, the opening colour code, the value texts of 0.5,
// -1.5 and 0, the closing.
struct SThresholdKeys {
    // The script name of the quantity; each threshold is appended to it after " = ".
    const char* keyword;
    const char* moreKey;
    const char* lessKey;
    // Everything between the key's text and the number. Blanks count: base_tax has one after the
    // colour code, war_score one before it, and treasury none.
    const char* opener;
    // The expected number texts, in the same order as the thresholds array in the test; the two
    // are matched by index alone, so reordering one means reordering the other.
    const char* values[3];
    // Everything after the number, newline included. A percent sign can stand before or after the
    // closing colour code: inflation has "%\xA7W", tariff_efficiency has "\xA7W%".
    const char* closing;
};

// Every quantity is rendered with three thresholds, both flags and three scopes. The scope must
// make no difference, because these lines name neither a country nor a province.
TEST_F(LeafConditionTexts, QuantitiesShowTheThresholdInTheirFormat) {
    // The threshold as written, with one decimal: 0.5 stays "0.5", and a plain 0 gains a decimal
    // and becomes "0.0".
    const char* const t1[3] = {"0.5", "-1.5", "0.0"};
    // The threshold times one hundred, with no decimals when the result is whole: 0.5 becomes "50"
    // and -1.5 becomes "-150".
    const char* const p0[3] = {"50", "-150", "0"};
    // The threshold times one hundred, with one decimal kept even when the result is whole: 0.5
    // becomes "50.0" and 0 becomes "0.0".
    const char* const p1[3] = {"50.0", "-150.0", "0.0"};
    // The percent sign does not reveal which scaling applies. land_maintenance prints the plain
    // value followed by a percent sign, army_tradition multiplies by one hundred first, and
    // prestige multiplies but prints no sign. Each row therefore states its number format and its
    // closing separately.
    const SThresholdKeys kinds[] = {
        {"treasury", "HAVE_MORE_THAN", "HAVE_LESS_THAN", "\xA7Y", {t1[0], t1[1], t1[2]}, "\xA4\xA7W\n"},
        {"monthly_income", "HAVE_MORE_MONEY_THAN", "HAVE_LESS_MONEY_THAN", "\xA7Y", {t1[0], t1[1], t1[2]},
         "\xA4\xA7W\n"},
        {"base_tax", "BASE_TAX_MORE_THAN", "BASE_TAX_LESS_THAN", "\xA7Y ", {t1[0], t1[1], t1[2]}, "\xA4\xA7W\n"},
        {"inflation", "INFLATION_MORE_THAN", "INFLATION_LESS_THAN", "\xA7Y", {t1[0], t1[1], t1[2]}, "%\xA7W\n"},
        {"cot_value", "COT_VAL_MORE_THAN", "COT_VAL_LESS_THAN", "\xA7Y ", {t1[0], t1[1], t1[2]}, "%\xA7W\n"},
        {"war_score", "WARSCORE_MORE_THAN", "WARSCORE_LESS_THAN", " \xA7Y", {t1[0], t1[1], t1[2]}, "%\xA7W\n"},
        {"garrison", "GARRISON_MORE_THAN", "GARRISON_LESS_THAN", " \xA7Y", {t1[0], t1[1], t1[2]}, "%\xA7W\n"},
        {"war_exhaustion", "WAR_EXHAUSTION_MORE_THAN", "WAR_EXHAUSTION_LESS_THAN", "\xA7Y", {t1[0], t1[1], t1[2]},
         "\xA7W\n"},
        {"blockade", "BLOCKADE_PENALTY_MORE_THAN", "BLOCKADE_PENALTY_LESS_THAN", "\xA7Y", {t1[0], t1[1], t1[2]},
         "\xA7W\n"},
        {"manpower", "HAVE_MORE_MANPOWER_THAN", "HAVE_LESS_MANPOWER_THAN", "\xA7Y", {t1[0], t1[1], t1[2]}, "\xA7W\n"},
        {"max_manpower_greater_than", "HAVE_MAX_MANPOWER_GREATER_THAN", "HAVE_MAX_MANPOWER_LESS_THAN", "\xA7Y",
         {t1[0], t1[1], t1[2]}, "\xA7W\n"},
        {"land_maintenance", "HAVE_LAND_MAINTENANCE_OVER", "HAVE_LAND_MAINTENANCE_UNDER", "\xA7Y",
         {t1[0], t1[1], t1[2]}, "%\xA7W\n"},
        {"naval_maintenance", "HAVE_NAVAL_MAINTENANCE_OVER", "HAVE_NAVAL_MAINTENANCE_UNDER", "\xA7Y",
         {t1[0], t1[1], t1[2]}, "%\xA7W\n"},
        {"army_tradition", "HAVE_ARMY_TRADITION_OVER", "HAVE_ARMY_TRADITION_UNDER", "\xA7Y", {p0[0], p0[1], p0[2]},
         "%\xA7W\n"},
        {"navy_tradition", "HAVE_NAVAL_TRADITION_OVER", "HAVE_NAVAL_TRADITION_UNDER", "\xA7Y", {p0[0], p0[1], p0[2]},
         "%\xA7W\n"},
        {"production_efficiency", "HAVE_PRODUCTION_EFFICIENCY_OVER", "HAVE_PRODUCTION_EFFICIENCY_UNDER", "\xA7Y",
         {p1[0], p1[1], p1[2]}, "%\xA7W\n"},
        {"trade_efficiency", "HAVE_TRADE_EFFICIENCY_OVER", "HAVE_TRADE_EFFICIENCY_UNDER", "\xA7Y",
         {p1[0], p1[1], p1[2]}, "%\xA7W\n"},
        {"tariff_efficiency", "HAVE_MORE_TARIFF_THAN", "HAVE_LESS_TARIFF_THAN", " \xA7Y", {p0[0], p0[1], p0[2]},
         "\xA7W%\n"},
        {"prestige", "HAVE_PRESTIGE_MORE_THAN", "HAVE_PRESTIGE_LESS_THAN", "\xA7Y", {p1[0], p1[1], p1[2]}, "\xA7W\n"},
    };
    // What the script says, as opposed to what the line shows. A positive fraction, a negative
    // value below -1 and zero together show the sign, the scaling and the added decimal.
    const char* const thresholds[3] = {"0.5", "-1.5", "0"};
    CEventScope scopes[] = {At("VEL", 0), At(nullptr, 2), At(nullptr, 0)};
    for (const SThresholdKeys& kind : kinds) {
        for (int32_t i = 0; i < 3; ++i) {
            const std::string text = std::string(kind.keyword) + " = " + thresholds[i];
            for (const bool negated : {false, true}) {
                // Only the flag picks the key here, since a threshold has no yes or no to combine
                // with it. "treasury = 0.5" under a not gives "[HAVE_LESS_THAN]", the opener,
                // "0.5" and the closing.
                const std::string expected = std::string("[") + (negated ? kind.lessKey : kind.moreKey) + "]" +
                                             kind.opener + kind.values[i] + kind.closing;
                for (CEventScope& scope : scopes) EXPECT_EQ(Line(text, scope, negated), expected) << text;
            }
        }
    }
}

TEST_F(LeafConditionTexts, QuantityEdgeCases) {
    // The tariff rows show that its decimals depend on the value: 0.15 prints as 15, but 0.125
    // prints as 12.5. In the large prestige row, 2000000 is 2000000000 thousandths and still fits
    // in 32 bits, while its hundredfold is 200000000000 thousandths and does not. Stability drops
    // the fraction towards zero, so 2.9 shows 2 and -1.5 shows -1, not -2.
    const SLineRow rows[] = {
        {"treasury = 100", "VEL", 0, false, "[HAVE_MORE_THAN]\xA7Y" "100.0\xA4\xA7W\n"},
        {"treasury = 100", "VEL", 0, true, "[HAVE_LESS_THAN]\xA7Y" "100.0\xA4\xA7W\n"},
        {"base_tax = 3", nullptr, 2, false, "[BASE_TAX_MORE_THAN]\xA7Y 3.0\xA4\xA7W\n"},
        {"cot_value = 3", nullptr, 2, false, "[COT_VAL_MORE_THAN]\xA7Y 3.0%\xA7W\n"},
        {"war_score = 25", "VEL", 0, false, "[WARSCORE_MORE_THAN] \xA7Y" "25.0%\xA7W\n"},
        {"garrison = 25", nullptr, 2, true, "[GARRISON_LESS_THAN] \xA7Y" "25.0%\xA7W\n"},
        {"inflation = -1", "VEL", 0, false, "[INFLATION_MORE_THAN]\xA7Y-1.0%\xA7W\n"},
        {"land_maintenance = 0.5", "VEL", 0, false, "[HAVE_LAND_MAINTENANCE_OVER]\xA7Y" "0.5%\xA7W\n"},
        {"army_tradition = 0.5", "VEL", 0, false, "[HAVE_ARMY_TRADITION_OVER]\xA7Y" "50%\xA7W\n"},
        {"production_efficiency = 0.125", "VEL", 0, false, "[HAVE_PRODUCTION_EFFICIENCY_OVER]\xA7Y" "12.5%\xA7W\n"},
        {"tariff_efficiency = 0.15", "VEL", 0, false, "[HAVE_MORE_TARIFF_THAN] \xA7Y" "15\xA7W%\n"},
        {"tariff_efficiency = 0.125", "VEL", 0, true, "[HAVE_LESS_TARIFF_THAN] \xA7Y" "12.5\xA7W%\n"},
        {"prestige = 0.25", "VEL", 0, false, "[HAVE_PRESTIGE_MORE_THAN]\xA7Y" "25.0\xA7W\n"},
        // The hundredfold is exact in 64 bits, even past the 32-bit range of
        // thousandths.
        {"prestige = 2000000", "VEL", 0, false, "[HAVE_PRESTIGE_MORE_THAN]\xA7Y" "200000000.0\xA7W\n"},
        // A value halfway between two texts rounds as the formatter does.
        {"monthly_income = 2.25", "VEL", 0, false, "[HAVE_MORE_MONEY_THAN]\xA7Y" "2.2\xA4\xA7W\n"},
        {"manpower = 1000", "VEL", 0, false, "[HAVE_MORE_MANPOWER_THAN]\xA7Y" "1000.0\xA7W\n"},
        // Stability names the scope's country and shows the whole part.
        {"stability = 2", "VEL", 0, true, "\xA7YVelmar\xA7W [STABILITY_LESS_THAN]\xA7Y" "2\xA7W\n"},
        {"stability = 2", "ORM", 4, false, "\xA7YOrmand\xA7W [STABILITY_MORE_THAN]\xA7Y" "2\xA7W\n"},
        {"stability = -1.5", "VEL", 0, false, "\xA7YVelmar\xA7W [STABILITY_MORE_THAN]\xA7Y-1\xA7W\n"},
        {"stability = 2.9", "VEL", 0, false, "\xA7YVelmar\xA7W [STABILITY_MORE_THAN]\xA7Y" "2\xA7W\n"},
        {"stability = 0", "VEL", 0, false, "\xA7YVelmar\xA7W [STABILITY_MORE_THAN]\xA7Y" "0\xA7W\n"},
        {"stability = 1", nullptr, 2, false, "\xA7Y\xA7W [STABILITY_MORE_THAN]\xA7Y" "1\xA7W\n"},
    };
    // A new scope is built for each row, because the stability rows depend on the country: Velmar,
    // Ormand, or an empty name when only a province is given.
    for (const SLineRow& row : rows) {
        CEventScope scope = At(row.tag, row.province);
        EXPECT_EQ(Line(row.text, scope, row.negated), row.line) << row.text;
    }
}

// Envoy lines turn the usual order round: comparison, number, then the kind of envoy. AT_LEAST and
// LESS_THAN are therefore shared by all five conditions, and only the last key tells them apart.
TEST_F(LeafConditionTexts, EnvoysPutTheComparisonFirst) {
    const char* const kinds[][2] = {{"diplomats", "NUMBER_OF_DIPLOMATS"},
                                    {"spies", "NUMBER_OF_SPIES"},
                                    {"missionaries", "NUMBER_OF_MISSIONARIES"},
                                    {"colonists", "NUMBER_OF_COLONISTS"},
                                    {"merchants", "NUMBER_OF_MERCHANTS"}};
    CEventScope scope = At("VEL", 0);
    for (const auto& kind : kinds) {
        // The count is kept as text so that the same characters serve as script input and as
        // expected output; a negative count must come through with its sign.
        for (const char* count : {"2", "-1", "0"}) {
            const std::string text = std::string(kind[0]) + " = " + count;
            // The part that negation must not touch. For "spies = 2" both lines end in a colour
            // code, a blank, 2, the closing code, a blank and "[NUMBER_OF_SPIES]"; only the
            // comparison in front changes.
            const std::string tail = std::string("\xA7Y ") + count + "\xA7W [" + kind[1] + "]\n";
            EXPECT_EQ(Line(text, scope, false), "[AT_LEAST]" + tail) << text;
            EXPECT_EQ(Line(text, scope, true), "[LESS_THAN]" + tail) << text;
        }
    }
}

// A count row: the keys and the codes around the number.
struct SCountKeys {
    // The script name of the count, followed in the test by each of the sample values.
    const char* keyword;
    const char* moreKey;
    const char* lessKey;
    // Sits between the text and the number. ADM, DIP, MIL and the two force limits have a blank
    // before the colour code, the other counts none.
    const char* prefix;
    // Closes the line, newline included. Only total_merchants puts a percent sign in front of the
    // closing code.
    const char* suffix;
};

// Counts print as whole numbers with no decimals and no digit grouping, so 1500 stays "1500". The
// combinations are the same as for the quantities, and again the scope must not matter, not even
// for "this" and "from", which print as 0 in a country scope too.
TEST_F(LeafConditionTexts, CountsFollowTheirTextWithTheNumber) {
    const char* const y = "\xA7Y";
    const char* const spacedY = " \xA7Y";
    const char* const w = "\xA7W\n";
    // Keys are not unique to a condition. total_ideas and free_ideas produce the same line, and
    // placed_merchants and total_merchants differ only in the percent sign. Key spellings such as
    // ARGEEMENTS and MARRIGES must match the table above letter for letter, since they are lookup
    // names and not shown text.
    const SCountKeys kinds[] = {
        {"year", "THE_YEAR_IS_AFTER", "THE_YEAR_IS_BEFORE", y, w},
        {"number_of_loans", "HAVE_MORE_LOANS_THAN", "HAVE_LESS_LOANS_THAN", y, w},
        {"num_of_monopolys", "HAVE_MORE_MONOPOLS_THAN", "HAVE_LESS_MONOPOLS_THAN", y, w},
        {"num_of_cots", "HAVE_MORE_COT_THAN", "HAVE_LESS_COT_THAN", y, w},
        {"num_of_revolts", "THEN_NUMBER_OF_REVOLTS_ARE_MORE_THAN", "THEN_NUMBER_OF_REVOLTS_ARE_LESS_THAN", y, w},
        {"num_of_ports", "HAVE_MORE_PORTS_THAN", "HAVE_LESS_PORTS_THAN", y, w},
        {"total_num_of_ports", "HAVE_MORE_TOTAL_PORTS_THAN", "HAVE_LESS_TOTAL_PORTS_THAN", y, w},
        {"general", "HAVE_MORE_GENERALS_THAN", "HAVE_LESS_GENERALS_THAN", y, w},
        {"admiral", "HAVE_MORE_ADMIRALS_THAN", "HAVE_LESS_ADMIRALS_THAN", y, w},
        {"conquistador", "HAVE_MORE_CONQUISTADORS_THAN", "HAVE_LESS_CONQUISTADORS_THAN", y, w},
        {"explorer", "HAVE_MORE_EXPLORERS_THAN", "HAVE_LESS_EXPLORERS_THAN", y, w},
        {"num_of_trade_agreements", "HAVE_MORE_TRADE_ARGEEMENTS_THAN", "HAVE_NOT_MORE_TRADE_ARGEEMENTS_THAN", y, w},
        {"num_of_trade_embargos", "HAVE_MORE_TRADE_REFUSALS_THAN", "HAVE_LESS_TRADE_REFUSALS_THAN", y, w},
        {"num_of_allies", "HAVE_MORE_ALLIES_THAN", "HAVE_LESS_ALLIES_THAN", y, w},
        {"num_of_royal_marriages", "HAVE_MORE_ROYAL_MARRIGES_THAN", "HAVE_LESS_ROYAL_MARRIGES_THAN", y, w},
        {"num_of_vassals", "HAVE_MORE_VASSALS_THAN", "HAVE_LESS_VASSALS_THAN", y, w},
        {"num_of_unions", "HAVE_MORE_UNIONS_THAN", "HAVE_LESS_UNIONS_THAN", y, w},
        {"ADM", "HAVE_MONARCH_WITH_HIGHER_AMD_THEN", "HAVE_MONARCH_WITH_LOWER_AMD_THEN", spacedY, w},
        {"DIP", "HAVE_MONARCH_WITH_HIGHER_DIP_THEN", "HAVE_MONARCH_WITH_LOWER_DIP_THEN", spacedY, w},
        {"MIL", "HAVE_MONARCH_WITH_HIGHER_MIL_THEN", "HAVE_MONARCH_WITH_LOWER_MIL_THEN", spacedY, w},
        {"tolerance_to_this", "TOLERANCE_TO_RELIGION_GREATER_THAN", "TOLERANCE_TO_RELIGION_LESS_THAN", y, w},
        {"num_of_electors", "HAVE_MORE_ELECTORS_THAN", "HAVE_LESS_ELECTORS_THAN", y, w},
        {"total_ideas", "HAVE_MORE_IDEAS_THAN", "HAVE_LESS_IDEAS_THAN", y, w},
        {"free_ideas", "HAVE_MORE_IDEAS_THAN", "HAVE_LESS_IDEAS_THAN", y, w},
        {"placed_merchants", "HAVE_MORE_MERCHANTS_THAN", "HAVE_LESS_MERCHANTS_THAN", y, w},
        {"total_merchants", "HAVE_MORE_MERCHANTS_THAN", "HAVE_LESS_MERCHANTS_THAN", y, "%\xA7W\n"},
        {"number_of_colonies", "HAVE_MORE_COLONIES_THAN", "HAVE_LESS_COLONIES_THAN", y, w},
        {"land_forcelimit", "HAVE_MORE_LAND_FORCELIMIT", "HAVE_LESS_LAND_FORCELIMIT", spacedY, w},
        {"naval_forcelimit", "HAVE_MORE_NAVAL_FORCELIMIT", "HAVE_LESS_NAVAL_FORCELIMIT", spacedY, w},
    };
    // this and from are stored as 0.
    const char* const values[][2] = {{"3", "3"}, {"-2", "-2"}, {"0", "0"}, {"this", "0"}, {"from", "0"},
                                     {"1500", "1500"}};
    CEventScope scopes[] = {At("VEL", 0), At(nullptr, 2), At(nullptr, 0)};
    for (const SCountKeys& kind : kinds) {
        for (const auto& value : values) {
            // The first column is what the script says, the second what the line must show. They
            // differ only for "this" and "from".
            const std::string text = std::string(kind.keyword) + " = " + value[0];
            for (const bool negated : {false, true}) {
                // For "ADM = 3" under a not this builds "[HAVE_MONARCH_WITH_LOWER_AMD_THEN]", a
                // blank, the colour code, 3 and the closing code.
                const std::string expected = std::string("[") + (negated ? kind.lessKey : kind.moreKey) + "]" +
                                             kind.prefix + value[1] + kind.suffix;
                for (CEventScope& scope : scopes) EXPECT_EQ(Line(text, scope, negated), expected) << text;
            }
        }
    }
}

// The month condition looks up two texts: the comparison and the name of the month. The number
// itself never appears, so numbers outside the year still have to end up at some month name.
TEST_F(LeafConditionTexts, MonthsAreNamed) {
    // Months count from 0, so 0 is January, 5 is June and 11 is December. The last four rows all
    // show January, each number getting there as the note among them describes; 2147483647 is the
    // largest 32-bit value and makes sure the upper limit does not overflow.
    const SLineRow rows[] = {
        {"month = 0", "VEL", 0, false, "[THE_MONTH_IS_AFTER]\xA7Y[January]\xA7W\n"},
        {"month = 0", "VEL", 0, true, "[THE_MONTH_IS_BEFORE]\xA7Y[January]\xA7W\n"},
        {"month = 5", nullptr, 2, false, "[THE_MONTH_IS_AFTER]\xA7Y[June]\xA7W\n"},
        {"month = 11", nullptr, 0, false, "[THE_MONTH_IS_AFTER]\xA7Y[December]\xA7W\n"},
        // 12 runs into January of the next year; below 0 there is no month
        // to add; above 12 the calendar refuses to move, so January stays.
        {"month = 12", nullptr, 0, false, "[THE_MONTH_IS_AFTER]\xA7Y[January]\xA7W\n"},
        {"month = -1", nullptr, 0, true, "[THE_MONTH_IS_BEFORE]\xA7Y[January]\xA7W\n"},
        {"month = 13", nullptr, 0, false, "[THE_MONTH_IS_AFTER]\xA7Y[January]\xA7W\n"},
        {"month = 2147483647", nullptr, 0, false, "[THE_MONTH_IS_AFTER]\xA7Y[January]\xA7W\n"},
    };
    for (const SLineRow& row : rows) {
        CEventScope scope = At(row.tag, row.province);
        EXPECT_EQ(Line(row.text, scope, row.negated), row.line) << row.text;
    }
    // The condition itself never holds for 13 (on 1450.6.1 the month is 5).
    CEventScope scope = At("VEL", 0);
    // Line and test are separate matters: 13 is worded as January above, yet it must not be
    // evaluated as January or as any other month. The check with 5 proves that the world's date is
    // what the comment says, so the false result for 13 means something.
    EXPECT_TRUE(Block("month = 5")->Evaluate(scope));
    EXPECT_FALSE(Block("month = 13")->Evaluate(scope));
}

// A share row: the keys and the value texts of 0.4, 0, 1.5 and -0.1.
struct SShareKeys {
    // The script name of the share. It does not tell the format: overseas_provinces_percentage
    // prints the plain fraction, like the conditions named after a fraction.
    const char* keyword;
    const char* moreKey;
    const char* lessKey;
    // Matched by index with the test's thresholds 0.4, 0, 1.5 and -0.1, so both lists must keep
    // the same order.
    const char* values[4];
    // The bytes after the number. revolt_percentage puts its percent sign after the closing colour
    // code, the other shares before it.
    const char* ending;
};

// Two number formats meet here. One multiplies by one hundred, so 0.4 reads 40.0; the other prints
// the fraction with one decimal, so 0.4 reads 0.4. Both are followed by a percent sign, so the
// sign is no proof that a value has been scaled.
TEST_F(LeafConditionTexts, SharesShowPercentagesOrTheFractionAsWritten) {
    const char* const w = "%\xA7W\n";
    const SShareKeys kinds[] = {
        {"manpower_percentage", "HAVE_MORE_MANPOWERPERCENT_THAN", "HAVE_LESS_MANPOWERPERCENT_THAN",
         {"40.0", "0.0", "150.0", "-10.0"}, w},
        {"revolt_percentage", "THE_NUMBER_OF_REVOLT_FRACTION_IS_MORE_THAN",
         "THE_NUMBER_OF_REVOLT_FRACTION_IS_LESS_THAN", {"40.0", "0.0", "150.0", "-10.0"}, "\xA7W%\n"},
        {"infantry_fraction", "HAVE_MORE_INFANTRY_FRACTION_THAN", "HAVE_LESS_INFANTRY_FRACTION_THAN",
         {"0.4", "0.0", "1.5", "-0.1"}, w},
        {"cavalry_fraction", "HAVE_MORE_CAVALRY_FRACTION_THAN", "HAVE_LESS_CAVALRY_FRACTION_THAN",
         {"0.4", "0.0", "1.5", "-0.1"}, w},
        {"artillery_fraction", "HAVE_MORE_ARTILLERY_FRACTION_THAN", "HAVE_LESS_ARTILLERY_FRACTION_THAN",
         {"0.4", "0.0", "1.5", "-0.1"}, w},
        {"big_ship_fraction", "HAVE_MORE_BIG_SHIPS_FRACTION_THAN", "HAVE_LESS_BIG_SHIPS_FRACTION_THAN",
         {"0.4", "0.0", "1.5", "-0.1"}, w},
        // No keys of their own: the light ships read as the big ones.
        {"light_ship_fraction", "HAVE_MORE_BIG_SHIPS_FRACTION_THAN", "HAVE_LESS_BIG_SHIPS_FRACTION_THAN",
         {"0.4", "0.0", "1.5", "-0.1"}, w},
        {"transport_fraction", "HAVE_MORE_TRANSPORT_FRACTION_THAN", "HAVE_LESS_TRANSPORT_FRACTION_THAN",
         {"0.4", "0.0", "1.5", "-0.1"}, w},
        {"galley_fraction", "HAVE_MORE_GALLEYS_FRACTION_THAN", "HAVE_LESS_GALLEYS_FRACTION_THAN",
         {"0.4", "0.0", "1.5", "-0.1"}, w},
        {"navy_size_percentage", "HAVE_A_NAVY_LARGER_THAN", "HAVE_A_NAVY_SMALLER_THAN",
         {"40.0", "0.0", "150.0", "-10.0"}, w},
        {"army_size_percentage", "HAVE_A_ARMY_LARGER_THAN", "HAVE_A_ARMY_SMALLER_THAN",
         {"40.0", "0.0", "150.0", "-10.0"}, w},
        {"overseas_provinces_percentage", "HAVE_A_PERCENTAGE_OF_OVERSEAS_PROVINCE_LARGER_THAN",
         "HAVE_A_PERCENTAGE_OF_OVERSEAS_PROVINCE_SMALLER_THAN", {"0.4", "0.0", "1.5", "-0.1"}, w},
        {"trade_income_percentage", "HAVE_TRADE_INCOME_MORE_THAN", "HAVE_TRADE_INCOME_LESS_THAN",
         {"40.0", "0.0", "150.0", "-10.0"}, w},
        {"gold_income_percentage", "HAVE_GOLD_INCOME_MORE_THAN", "HAVE_GOLD_INCOME_LESS_THAN",
         {"40.0", "0.0", "150.0", "-10.0"}, w},
    };
    // Values above 1 and below 0 are included to show that a share is not clamped for display: 1.5
    // reads 150.0 or 1.5, and -0.1 reads -10.0 or -0.1.
    const char* const thresholds[4] = {"0.4", "0", "1.5", "-0.1"};
    CEventScope scopes[] = {At("VEL", 0), At(nullptr, 2), At(nullptr, 0)};
    for (const SShareKeys& kind : kinds) {
        for (int32_t i = 0; i < 4; ++i) {
            const std::string text = std::string(kind.keyword) + " = " + thresholds[i];
            for (const bool negated : {false, true}) {
                // Unlike the quantities, shares all open the number with the same bare colour
                // code, so that code is written here and the rows carry only the ending.
                const std::string expected = std::string("[") + (negated ? kind.lessKey : kind.moreKey) + "]\xA7Y" +
                                             kind.values[i] + kind.ending;
                for (CEventScope& scope : scopes) EXPECT_EQ(Line(text, scope, negated), expected) << text;
            }
        }
    }
    // Values that show where precision is lost. 0.001 times one hundred still reads 0.1, and 0.125
    // reads 12.5, but an unscaled 0.25 has only one decimal to fit into and reads 0.2, rounding
    // down from the halfway point just as 2.25 does among the quantities.
    const SLineRow rows[] = {
        {"manpower_percentage = 1", "VEL", 0, false, "[HAVE_MORE_MANPOWERPERCENT_THAN]\xA7Y" "100.0%\xA7W\n"},
        {"manpower_percentage = 0.001", "VEL", 0, false, "[HAVE_MORE_MANPOWERPERCENT_THAN]\xA7Y" "0.1%\xA7W\n"},
        {"trade_income_percentage = 0.125", "VEL", 0, false, "[HAVE_TRADE_INCOME_MORE_THAN]\xA7Y" "12.5%\xA7W\n"},
        {"revolt_percentage = 0.1", "VEL", 0, false,
         "[THE_NUMBER_OF_REVOLT_FRACTION_IS_MORE_THAN]\xA7Y" "10.0\xA7W%\n"},
        {"light_ship_fraction = 0.25", "VEL", 0, false, "[HAVE_MORE_BIG_SHIPS_FRACTION_THAN]\xA7Y" "0.2%\xA7W\n"},
        {"big_ship_fraction = 0.25", "VEL", 0, false, "[HAVE_MORE_BIG_SHIPS_FRACTION_THAN]\xA7Y" "0.2%\xA7W\n"},
        // A percentage past the 32-bit range of thousandths is still exact.
        {"army_size_percentage = 2000000", "VEL", 0, false, "[HAVE_A_ARMY_LARGER_THAN]\xA7Y" "200000000.0%\xA7W\n"},
    };
    for (const SLineRow& row : rows) {
        CEventScope scope = At(row.tag, row.province);
        EXPECT_EQ(Line(row.text, scope, row.negated), row.line) << row.text;
    }
}

// Whole trees: the headings around the new lines, the edge rows of the
// headings and the three faults the headings keep closed.
TEST_F(LeafConditionTexts, HeadingsAroundTheLines) {
    // The mark in front of a top-level line tells whether that line, as worded, is true. Province
    // 2 is no capital, so "is_capital = no" holds; under a not the line reads IS_CAPITAL and gets
    // \xA7R. A not adds no heading and no indentation, while an or, a region, a province number or
    // a scope word adds a heading ending in a colon and moves its children three blanks to the
    // right.
    const SLineRow rows[] = {
        // A leaf has no tree text of its own.
        {"not = { }", "VEL", 2, false, ""},
        // Under a not the lines say the opposite and the marks swap.
        {"not = { is_capital = no war = yes }", "VEL", 2, false,
         "(\xA7R*\xA7W)\xA7YPROV2\xA7W[IS_CAPITAL]\n(\xA7G*\xA7W)[ATPEACE]\n"},
        {"or = { not = { luck = yes } month = 13 }", "VEL", 2, false,
         "(\xA7G*\xA7W)[OR_TRIGGER_STARTS]:\n   [ISNT_LUCKY]\n   [THE_MONTH_IS_AFTER]\xA7Y[January]\xA7W\n"},
        {"not = { or = { empty = yes stability = 1 } }", "VEL", 2, false,
         "(\xA7G*\xA7W)[OR_TRIGGER_STARTS]:\n   \xA7YPROV2\xA7W[IS_NOT_EMPTY]\n"
         "   \xA7YVelmar\xA7W [STABILITY_LESS_THAN]\xA7Y" "1\xA7W\n"},
        {"any_owned_province = { or = { port = yes looted = no } }", "VEL", 0, false,
         "(\xA7G*\xA7W)[ANY_PROVINCE_STARTS] (Velmar):\n   [OR_TRIGGER_STARTS]:\n"
         "      [HAVE_A_PORT_IN]\xA7Y\xA7W\n      \xA7Y\xA7W [IS_NOT_LOOTED]\xA7W\n"},
        // The region speaks of itself as a whole, on a copy: the sibling
        // after it names the scope's own province.
        {"west = { is_capital = yes } is_capital = yes", "VEL", 2, false,
         "(\xA7R*\xA7W)west:\n   \xA7Y\xA7W[IS_CAPITAL]\n(\xA7R*\xA7W)\xA7YPROV2\xA7W[IS_CAPITAL]\n"},
        // A region without provinces leaves the scope as it is.
        {"nowhere = { is_colony = no } cot = no", "VEL", 2, false,
         "(\xA7R*\xA7W)nowhere:\n   \xA7YPROV2\xA7W[IS_NOT_A_COLONY]\n(\xA7G*\xA7W)[HAVE_NOT_A_COT_IN]\xA7YPROV2\xA7W\n"},
        // crusade_target has no heading text; its children are described in
        // the crusade target's scope (there is none: no name).
        {"crusade_target = { excommunicated = yes }", "VEL", 2, false,
         "(\xA7R*\xA7W):\n   [IS_EXCOMMUNICATED]\xA7Y\xA7W\n"},
        // A number beyond the map, either way, has no name.
        {"99999 = { is_colony = yes }", "VEL", 2, false, "(\xA7R*\xA7W):\n   \xA7Y\xA7W[IS_A_COLONY]\n"},
        {"-3 = { is_overseas = no }", "VEL", 2, false, "(\xA7R*\xA7W):\n   \xA7Y\xA7W[IS_NOT_OVERSEAS]\n"},
        {"4 = { is_overseas = no }", "VEL", 2, false, "(\xA7G*\xA7W)PROV4:\n   \xA7YPROV4\xA7W[IS_NOT_OVERSEAS]\n"},
        {"owner = { stability = 3 }", nullptr, 4, false,
         "(\xA7R*\xA7W)[TRIGGER_OWNER]:\n   \xA7YOrmand\xA7W [STABILITY_MORE_THAN]\xA7Y" "3\xA7W\n"},
        // Heading blocks nest: each level three blanks deeper, marks only at
        // the top.
        {"any_neighbor_province = { or = { diplomats = 1 } }", nullptr, 4, true,
         "(\xA7G*\xA7W)[NEIGHBOR_PROVINCE_STARTS]:\n   [OR_TRIGGER_STARTS]:\n"
         "      [LESS_THAN]\xA7Y 1\xA7W [NUMBER_OF_DIPLOMATS]\n"},
    };
    // A change of scope shows in the names its children print. The row for province 4 starts in
    // province 2 but its child says PROV4, and the owner row starts without a country yet its
    // child names Ormand, whom the owner heading finds through the province.
    for (const SLineRow& row : rows) {
        CEventScope scope = At(row.tag, row.province);
        // Renders the whole block instead of its first child, so siblings, headings, marks and
        // indentation are all compared in one string. Depth 0 is the level that carries the marks.
        EXPECT_EQ(Block(row.text)->ConditionTreeText(scope, row.negated, 0), row.line) << row.text;
    }
    // Describing leaves the scope's province as it was.
    CEventScope scope = At("VEL", 2);
    // The returned text is dropped on purpose; only the effect on the scope matters. The region
    // describes its children in a scope of its own, and if it changed the caller's scope instead,
    // conditions after it would name the wrong province.
    Block("west = { is_capital = yes }")->ConditionTreeText(scope, false, 0);
    EXPECT_EQ(scope.GetProvince(), 2);
}

// A missing text must neither empty the line nor fill the log. The key's bare name stands in for
// the text, and repeated lookups of the same key add no further report.
TEST_F(LeafConditionTexts, AMissingKeyShowsItselfAndIsReportedOnce) {
    // Replaces the full table from SetUp with one that lacks this single key, so every other text
    // still shows in brackets.
    InstallBracketedTexts("IS_LUCKY");
    SetLastOpenedFileName("decisions\\country.txt");
    // Capturing has to start before the first line is rendered, because the report is made on the
    // first lookup and is not repeated later.
    CLogCapture log;
    CEventScope scope = At("VEL", 0);
    EXPECT_EQ(Line("luck = yes", scope, false), "IS_LUCKY\n");
    // The second call is the real test of reporting once. As Line renders twice each time, the key
    // has been looked up four times by now.
    EXPECT_EQ(Line("luck = yes", scope, false), "IS_LUCKY\n");
    std::vector<std::string> reports;
    // Only messages with this marker count as reports of a missing text, so other log lines
    // captured meanwhile cannot upset the number.
    for (const SCapturedLogLine& line : log.Lines())
        if (line.text.find("sourcefile: trigger(") != std::string::npos) reports.push_back(line.text);
    // An ASSERT and not an EXPECT, because the next line reads reports[0] and must not run on an
    // empty list. All captured lines are printed on failure to show what was logged instead.
    ASSERT_EQ(reports.size(), 1u) << ::testing::PrintToString(log.Summaries());
    EXPECT_NE(reports[0].find("\"IS_LUCKY\""), std::string::npos) << reports[0];
    // The line keeps its own codes around a missing key's text.
    InstallBracketedTexts("HAVE_PRESTIGE_MORE_THAN");
    // Only the key's text is replaced by its name. The colour codes and the scaled number, 1 shown
    // as 100.0, are written as usual.
    EXPECT_EQ(Line("prestige = 1", scope, false), "HAVE_PRESTIGE_MORE_THAN\xA7Y" "100.0\xA7W\n");
    // The file name is global as well, so it is set to a neutral value to keep the name used above
    // out of later tests.
    SetLastOpenedFileName("none");
}

// Shows which bytes come from the line writers and which from the text table. With every text
// blanked, what is left is colour codes, blanks, numbers and names taken from the map.
TEST_F(LeafConditionTexts, ATextOfAStarShowsNothing) {
    // A database whose texts are all "*": only the writers' own bytes stay.
    std::string csv;
    // Replaces the bracketed text of every key, month names included, so no bracket can appear in
    // the lines below.
    for (const char* key : kBracketedKeys) csv += std::string(key) + ";*;\n";
    CCsvTable table;
    table.Parse(csv, 1);
    SetTextDatabase(std::make_unique<CTextDatabase>(table, 1));
    CEventScope scope = At("VEL", 2);
    // A yes/no fact writes nothing but its text and the newline, so only the newline is left.
    EXPECT_EQ(Line("war = yes", scope, false), "\n");
    // The province name does not come from these keys and stays. The blank after it and the extra
    // closing code of the negative looted line belong to the writer, so they stay too.
    EXPECT_EQ(Line("looted = no", scope, false), "\xA7YPROV2\xA7W \xA7W\n");
    EXPECT_EQ(Line("treasury = 1", scope, false), "\xA7Y" "1.0\xA4\xA7W\n");
    // The blank before the newline is the one that separates the number from the envoy's kind, and
    // it is written even when that kind shows nothing.
    EXPECT_EQ(Line("spies = 2", scope, false), "\xA7Y 2\xA7W \n");
    // The month's name is itself a looked-up text, so it disappears as well and leaves the two
    // colour codes side by side; a count would still show its number here.
    EXPECT_EQ(Line("month = 1", scope, false), "\xA7Y\xA7W\n");
}

}  // namespace
