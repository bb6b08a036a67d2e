/*
 * Builds the coloured line of text that describes one script condition. A leaf class hands its
 * keyword, stored value and negated flag, with the scope where names are needed, to the free
 * function for its family of conditions. That function finds the keyword's row in a constant
 * table, picks one of two localisation keys by the flag, and lets the row's shape decide how text,
 * names and numbers are joined. A keyword without a row gives an empty string. The relation-value
 * and variable lines have no table and use fixed keys. Nothing is kept between calls except the
 * written name that a named-item leaf stores from its token.
 */
#include "script/keywords/LeafTexts.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Conversions.h"
#include "data/Keywords.h"
#include "data/Token.h"
#include "military/Regiment.h"
#include "rules/KT7Date.h"
#include "script/EventScope.h"
#include "script/ScriptWorld.h"
#include "text/TextFormat.h"

namespace {

// The colour codes (section sign and a letter) and the currency sign, as the
// single bytes of the game's code page.
#define LEAF_Y "\xA7Y"
// These are macros rather than constants so that they merge with neighbouring literals, as in
// LEAF_W "\n". The letter after the hex escape must not be a hex digit: W and Y end the escape,
// while a letter from A to F would be read as part of it.
#define LEAF_W "\xA7W"
#define LEAF_CURRENCY "\xA4"

// --- yes/no facts -------------------------------------------------------------

enum EYesNoRule {
    // Asks for yes when the stored value and the negated flag differ.
    YESNO_VALUE_AND_FLAG,
    // The test ignores the stored value (or there is none): asks for yes when
    // the flag is clear.
    YESNO_FLAG,
};

// The shape decides what the scope is asked for: nothing for keyed lines, the scope country or
// province for the named ones, and the this-scope's country as well for the two mission shapes.
enum EYesNoShape {
    YESNO_KEYED,             // TEXT "\n"
    YESNO_COUNTRY_VALUE,     // TEXT "§Y" the scope country's name "§W\n"
    YESNO_PROVINCE_FIRST,    // "§Y" the scope province's name, separator, TEXT, end
    YESNO_PROVINCE_VALUE,    // TEXT "§Y" the scope province's name "§W\n"
    // "§Y" the scope country's (or province's) name "§W " TEXT " §Y" the
    // mission holder's name "§W\n"
    YESNO_MISSION_COUNTRY,
    YESNO_MISSION_PROVINCE,
};

// One keyword's line. The rule settles which of the two keys is used, and the shape settles what
// stands around the text.
struct SYesNoRow {
    int32_t keyword;
    const char* yesKey;  // when the condition asks for yes
    const char* noKey;
    EYesNoRule rule;
    EYesNoShape shape;
    // Name-first lines: between the name and TEXT, and after TEXT by the
    // answer asked for.
    const char* separator;
    // These ends and the separator are appended as C strings, so a YESNO_PROVINCE_FIRST row must
    // fill all three: adding a null pointer to a std::string is undefined. The other shapes never
    // read them and leave them null.
    const char* yesEnd;
    const char* noEnd;
};

// For lines that are the text alone; the rule is passed in because some of these keywords have no
// stored value to compare.
#define YESNO_KEYED_ROW(kw, yes, no, rule) {kw, yes, no, rule, YESNO_KEYED, nullptr, nullptr, nullptr}
// Fixes the rule to YESNO_VALUE_AND_FLAG, so a name-first keyword that ignores its value has to be
// written out as a full row.
#define YESNO_NAME_FIRST_ROW(kw, yes, no, separator, yesEnd, noEnd) \
    {kw, yes, no, YESNO_VALUE_AND_FLAG, YESNO_PROVINCE_FIRST, separator, yesEnd, noEnd}

// Base of the lookup numbers for this table: a row's number is the base plus its index, so KW_WAR,
// third in the table, reports as 6002. The next base is 6200, which leaves room for 200 rows
// before two tables share numbers.
constexpr int32_t kYesNoLines = 6000;
// Searched from the top, so a second row for the same keyword would never be reached. Inserting a
// row shifts the reported numbers of the rows after it but changes no text.
const SYesNoRow kYesNoRows[] = {
    YESNO_KEYED_ROW(KW_LUCK, "IS_LUCKY", "ISNT_LUCKY", YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_WARTAX, "HAVEWARTAXES", "HAVNTWARTAXES", YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_WAR, "ATWAR", "ATPEACE", YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_FORCE_CONVERTED, "FORCE_CONVERTED", "NOT_FORCE_CONVERTED", YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_IS_BANKRUPT, "IS_BANKRUPT", "IS_NOT_BANKRUPT", YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_RANGE, "IS_IN_RANGE", "IS_NOT_IN_RANGE", YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_REGENCY, "HAVE_REGENCY_COUNCIL", "HAVNT_REGENCY_COUNCIL", YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_IS_EMPEROR, "IS_EMPEROR", "ISNT_EMPEROR", YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_IS_REVOLUTION_TARGET, "REVOLUTIONARY_TARGET", "IS_NOT_REVOLUTIONARY_TARGET",
                    YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_REVOLUTION_TARGET_EXISTS, "THERE_IS_A_REVOLUTIONARY_TARGET_IN_THE_WORLD",
                    "THERE_IS_NOT_A_REVOLUTIONARY_TARGET_IN_THE_WORLD", YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_ELECTOR, "IS_ELECTOR", "ISNT_ELECTOR", YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_IS_MONARCH_LEADER, "HAVE_MONARCH_AS_LEADER", "HAVNT_MONARCH_AS_LEADER", YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_DEFENDER_OF_FAITH, "IS_DEFENDER_OF_FAITH", "IS_NOT_DEFENDER_OF_FAITH", YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_HAS_ADVISOR, "HAVE_ADVISOR", "DO_NOT_HAVE_ADVISOR", YESNO_FLAG),
    YESNO_KEYED_ROW(KW_FEMALE, "RULER_IS_FEMALE", "RULER_IS_MALE", YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_HRE, "IS_PART_OF_HRE", "IS_NOT_PART_OF_HRE", YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_UNIT_IN_BATTLE, "HAVE_UNITS_IN_BATTLE", "HAVE_NO_UNITS_IN_BATTLE", YESNO_FLAG),
    YESNO_KEYED_ROW(KW_UNIT_IN_SIEGE, "HAVE_UNITS_IN_SIEGE", "HAVE_NO_UNITS_IN_SIEGE", YESNO_FLAG),
    YESNO_KEYED_ROW(KW_UNIT_HAS_LEADER, "HAVE_A_UNITS_WITH_A_LEADER", "HAVE_NO_UNITS_WITH_A_LEADER", YESNO_FLAG),
    YESNO_KEYED_ROW(KW_IS_PAPAL_CONTROLLER, "ARE_PAPAL_CONTROLLER", "ARE_NOT_PAPAL_CONTROLLER", YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_AT_WAR_WITH_RELIGIOUS_ENEMY, "AT_WAR_WITH_RELIGIOUS_ENEMY", "AT_PEACE_WITH_RELIGIOUS_ENEMY",
                    YESNO_FLAG),
    YESNO_KEYED_ROW(KW_HAS_BORDER_WITH_RELIGIOUS_ENEMY, "HAVE_BORDER_WITH_RELIGIOUS_ENEMY",
                    "HAVE_NO_BORDER_WITH_RELIGIOUS_ENEMY", YESNO_FLAG),
    YESNO_KEYED_ROW(KW_HAS_EMPTY_ADJACENT_PROVINCE, "HAVE_EMPTY_ADJACENT_PROVINCE", "HAVE_NO_EMPTY_ADJACENT_PROVINCE",
                    YESNO_FLAG),
    YESNO_KEYED_ROW(KW_AI, "IS_AI", "IS_NOT_AI", YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_IS_SUBJECT, "IS_SUBJECT", "IS_NOT_SUBJECT", YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_IS_LESSER_IN_UNION, "IS_LESSER", "IS_NOT_LESSER", YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_CAN_CREATE_VASSALS, "CAN_CREATE_VASSAL", "CANT_CREATE_VASSAL", YESNO_FLAG),
    {KW_EXCOMMUNICATED, "IS_EXCOMMUNICATED", "IS_NOT_EXCOMMUNICATED", YESNO_VALUE_AND_FLAG, YESNO_COUNTRY_VALUE,
     nullptr, nullptr, nullptr},
    YESNO_KEYED_ROW(KW_HAS_OWNER_RELIGION, "HAS_OWNER_RELIGION", "HAS_NOT_OWNER_RELIGION", YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_HAS_OWNER_CULTURE, "HAS_OWNER_CULTURE", "HAS_NOT_OWNER_CULTURE", YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_REMOVE_FOW, "FOW_IS_LIFTED", "FOW_IS_NOT_LIFTED", YESNO_VALUE_AND_FLAG),
    YESNO_KEYED_ROW(KW_IS_COLONIAL, "IS_COLONIAL", "IS_NOT_COLONIAL", YESNO_VALUE_AND_FLAG),
    // The state of the scope's province, named in the value colour.
    YESNO_NAME_FIRST_ROW(KW_IS_COLONY, "IS_A_COLONY", "IS_NOT_A_COLONY", LEAF_W, "\n", "\n"),
    YESNO_NAME_FIRST_ROW(KW_IS_OVERSEAS, "IS_OVERSEAS", "IS_NOT_OVERSEAS", LEAF_W, "\n", "\n"),
    {KW_HAS_SIEGE, "HAVE_SIEGE_IN", "HAVE_NOT_SIEGE_IN", YESNO_VALUE_AND_FLAG, YESNO_PROVINCE_VALUE, nullptr, nullptr,
     nullptr},
    YESNO_NAME_FIRST_ROW(KW_IS_BLOCKADED, "HAVE_BLOCKADE_IN", "HAVE_NO_BLOCKADED", LEAF_W " ", "\n", "\n"),
    {KW_COT, "HAVE_A_COT_IN", "HAVE_NOT_A_COT_IN", YESNO_VALUE_AND_FLAG, YESNO_PROVINCE_VALUE, nullptr, nullptr,
     nullptr},
    {KW_PORT, "HAVE_A_PORT_IN", "HAVE_NOT_A_IN", YESNO_VALUE_AND_FLAG, YESNO_PROVINCE_VALUE, nullptr, nullptr, nullptr},
    YESNO_NAME_FIRST_ROW(KW_LOOTED, "IS_LOOTED", "IS_NOT_LOOTED", LEAF_W " ", "\n", LEAF_W "\n"),
    YESNO_NAME_FIRST_ROW(KW_HAS_MISSIONARY, "HAS_MISSIONARY", "HAS_NOT_MISSIONARY", LEAF_W " ", "\n", LEAF_W "\n"),
    YESNO_NAME_FIRST_ROW(KW_EMPTY, "IS_EMPTY", "IS_NOT_EMPTY", LEAF_W, LEAF_W "\n", "\n"),
    YESNO_NAME_FIRST_ROW(KW_IS_CAPITAL, "IS_CAPITAL", "IS_NOT_CAPITAL", LEAF_W, "\n", "\n"),
    // The target of the this-country's mission.
    {KW_IS_MISSION_COUNTRY, "IS_MISSION_TARGET", "IS_NOT_MISSION_TARGET", YESNO_VALUE_AND_FLAG, YESNO_MISSION_COUNTRY,
     nullptr, nullptr, nullptr},
    {KW_IS_MISSION_PROVINCE, "IS_MISSION_TARGET", "IS_NOT_MISSION_TARGET", YESNO_VALUE_AND_FLAG,
     YESNO_MISSION_PROVINCE, nullptr, nullptr, nullptr},
};

// --- fixed-point thresholds and shares ------------------------------------------

enum EThresholdValue {
    // A fixed-point value counts thousandths, so a raw 1500 is 1.5 and shows as "1.5".
    THRESHOLD_FIXED_1,          // the value with one decimal
    THRESHOLD_FLOAT_1,          // the same through the float formatter, not x 100
    // A raw 50 is 0.05, which becomes 5 and shows without a decimal. The percent sign is not part
    // of the value text; it comes from the row's closing.
    THRESHOLD_PERCENT_0,        // x 100 in single precision, no decimal
    THRESHOLD_PERCENT_1,        // x 100 in single precision, one decimal
    // Drops the fixed number of decimals: a raw 125 gives 12.5, while a raw 250 gives plain 25.
    THRESHOLD_PERCENT_GENERAL,  // x 100 in single precision, up to six digits
    // A raw 250 becomes 25000 thousandths, shown as "25.0". The multiplication is done on
    // integers, so single precision enters just at the final formatting.
    THRESHOLD_HUNDREDFOLD_1,    // x 100 exactly in thousandths, then one decimal
    // Truncation makes a raw -1500 show as -1 and a raw -500 as 0.
    THRESHOLD_WHOLE,            // the whole part, truncated towards zero
};

// Both shapes end in the same four parts; the second merely puts the country's name in front.
enum EThresholdShape {
    THRESHOLD_VALUE,         // TEXT, opener, value, closing
    THRESHOLD_AFTER_COUNTRY, // "§Y" the scope country's name "§W " TEXT, opener, value, closing
};

// One keyword's threshold line, read from left to right: the key's text, the opener, the formatted
// value, the closing.
struct SThresholdRow {
    int32_t keyword;
    const char* moreKey;  // negated flag clear
    const char* lessKey;  // negated flag set
    EThresholdShape shape;
    // Holds the switch to the value colour, and for some rows a space before or after it. Without
    // that space the gap between text and number has to come from the localised text itself.
    const char* opener;
    EThresholdValue value;
    // Returns to the normal colour and ends the line. Its order matters for the percent sign: in
    // "%" LEAF_W the sign keeps the value colour, in LEAF_W "%\n" it is drawn in the normal one.
    const char* closing;
};

// Covers the rows that start with their text; a row that starts with the country's name is written
// out in full, as KW_STABILITY is.
#define THRESHOLD_ROW(kw, more, less, opener, value, closing) {kw, more, less, THRESHOLD_VALUE, opener, value, closing}

// Row numbers start here and may run up to 6399, since the count table begins at 6400.
constexpr int32_t kThresholdLines = 6200;
// The value kind must match the unit in which the script writes the threshold. Inflation is
// written in percent already, so a raw 5000 shows as 5.0 with THRESHOLD_FIXED_1; army tradition is
// written as a share of one, so a raw 50 needs the percent form to show as 5.
const SThresholdRow kThresholdRows[] = {
    THRESHOLD_ROW(KW_MONTHLY_INCOME, "HAVE_MORE_MONEY_THAN", "HAVE_LESS_MONEY_THAN", LEAF_Y, THRESHOLD_FIXED_1,
                  LEAF_CURRENCY LEAF_W "\n"),
    THRESHOLD_ROW(KW_INFLATION, "INFLATION_MORE_THAN", "INFLATION_LESS_THAN", LEAF_Y, THRESHOLD_FIXED_1,
                  "%" LEAF_W "\n"),
    THRESHOLD_ROW(KW_COT_VALUE, "COT_VAL_MORE_THAN", "COT_VAL_LESS_THAN", LEAF_Y " ", THRESHOLD_FIXED_1,
                  "%" LEAF_W "\n"),
    THRESHOLD_ROW(KW_WAR_SCORE, "WARSCORE_MORE_THAN", "WARSCORE_LESS_THAN", " " LEAF_Y, THRESHOLD_FIXED_1,
                  "%" LEAF_W "\n"),
    THRESHOLD_ROW(KW_GARRISON, "GARRISON_MORE_THAN", "GARRISON_LESS_THAN", " " LEAF_Y, THRESHOLD_FIXED_1,
                  "%" LEAF_W "\n"),
    THRESHOLD_ROW(KW_WAR_EXHAUSTION, "WAR_EXHAUSTION_MORE_THAN", "WAR_EXHAUSTION_LESS_THAN", LEAF_Y,
                  THRESHOLD_FIXED_1, LEAF_W "\n"),
    THRESHOLD_ROW(KW_BLOCKADE, "BLOCKADE_PENALTY_MORE_THAN", "BLOCKADE_PENALTY_LESS_THAN", LEAF_Y, THRESHOLD_FIXED_1,
                  LEAF_W "\n"),
    THRESHOLD_ROW(KW_MANPOWER, "HAVE_MORE_MANPOWER_THAN", "HAVE_LESS_MANPOWER_THAN", LEAF_Y, THRESHOLD_FIXED_1,
                  LEAF_W "\n"),
    THRESHOLD_ROW(KW_MAX_MANPOWER_GREATER_THAN, "HAVE_MAX_MANPOWER_GREATER_THAN", "HAVE_MAX_MANPOWER_LESS_THAN",
                  LEAF_Y, THRESHOLD_FIXED_1, LEAF_W "\n"),
    THRESHOLD_ROW(KW_LAND_MAINTENANCE, "HAVE_LAND_MAINTENANCE_OVER", "HAVE_LAND_MAINTENANCE_UNDER", LEAF_Y,
                  THRESHOLD_FLOAT_1, "%" LEAF_W "\n"),
    THRESHOLD_ROW(KW_NAVAL_MAINTENANCE, "HAVE_NAVAL_MAINTENANCE_OVER", "HAVE_NAVAL_MAINTENANCE_UNDER", LEAF_Y,
                  THRESHOLD_FLOAT_1, "%" LEAF_W "\n"),
    THRESHOLD_ROW(KW_ARMY_TRADITION, "HAVE_ARMY_TRADITION_OVER", "HAVE_ARMY_TRADITION_UNDER", LEAF_Y,
                  THRESHOLD_PERCENT_0, "%" LEAF_W "\n"),
    THRESHOLD_ROW(KW_NAVY_TRADITION, "HAVE_NAVAL_TRADITION_OVER", "HAVE_NAVAL_TRADITION_UNDER", LEAF_Y,
                  THRESHOLD_PERCENT_0, "%" LEAF_W "\n"),
    THRESHOLD_ROW(KW_PRODUCTION_EFFICIENCY, "HAVE_PRODUCTION_EFFICIENCY_OVER", "HAVE_PRODUCTION_EFFICIENCY_UNDER",
                  LEAF_Y, THRESHOLD_PERCENT_1, "%" LEAF_W "\n"),
    THRESHOLD_ROW(KW_TRADE_EFFICIENCY, "HAVE_TRADE_EFFICIENCY_OVER", "HAVE_TRADE_EFFICIENCY_UNDER", LEAF_Y,
                  THRESHOLD_PERCENT_1, "%" LEAF_W "\n"),
    THRESHOLD_ROW(KW_TARIFF_EFFICIENCY, "HAVE_MORE_TARIFF_THAN", "HAVE_LESS_TARIFF_THAN", " " LEAF_Y,
                  THRESHOLD_PERCENT_GENERAL, LEAF_W "%\n"),
    THRESHOLD_ROW(KW_PRESTIGE, "HAVE_PRESTIGE_MORE_THAN", "HAVE_PRESTIGE_LESS_THAN", LEAF_Y, THRESHOLD_HUNDREDFOLD_1,
                  LEAF_W "\n"),
    {KW_STABILITY, "STABILITY_MORE_THAN", "STABILITY_LESS_THAN", THRESHOLD_AFTER_COUNTRY, LEAF_Y, THRESHOLD_WHOLE,
     LEAF_W "\n"},
    // Shares of one: the percentages are exact, the fractions are shown as
    // they were written although a percent sign follows.
    THRESHOLD_ROW(KW_MANPOWER_PERCENTAGE, "HAVE_MORE_MANPOWERPERCENT_THAN", "HAVE_LESS_MANPOWERPERCENT_THAN", LEAF_Y,
                  THRESHOLD_HUNDREDFOLD_1, "%" LEAF_W "\n"),
    THRESHOLD_ROW(KW_REVOLT_PERCENTAGE, "THE_NUMBER_OF_REVOLT_FRACTION_IS_MORE_THAN",
                  "THE_NUMBER_OF_REVOLT_FRACTION_IS_LESS_THAN", LEAF_Y, THRESHOLD_HUNDREDFOLD_1, LEAF_W "%\n"),
    THRESHOLD_ROW(KW_INFANTRY_FRACTION, "HAVE_MORE_INFANTRY_FRACTION_THAN", "HAVE_LESS_INFANTRY_FRACTION_THAN", LEAF_Y,
                  THRESHOLD_FLOAT_1, "%" LEAF_W "\n"),
    THRESHOLD_ROW(KW_CAVALRY_FRACTION, "HAVE_MORE_CAVALRY_FRACTION_THAN", "HAVE_LESS_CAVALRY_FRACTION_THAN", LEAF_Y,
                  THRESHOLD_FLOAT_1, "%" LEAF_W "\n"),
    THRESHOLD_ROW(KW_ARTILLERY_FRACTION, "HAVE_MORE_ARTILLERY_FRACTION_THAN", "HAVE_LESS_ARTILLERY_FRACTION_THAN",
                  LEAF_Y, THRESHOLD_FLOAT_1, "%" LEAF_W "\n"),
    THRESHOLD_ROW(KW_BIG_SHIP_FRACTION, "HAVE_MORE_BIG_SHIPS_FRACTION_THAN", "HAVE_LESS_BIG_SHIPS_FRACTION_THAN",
                  LEAF_Y, THRESHOLD_FLOAT_1, "%" LEAF_W "\n"),
    // The light ships have no keys of their own: their line reads as the big
    // ships'.
    THRESHOLD_ROW(KW_LIGHT_SHIP_FRACTION, "HAVE_MORE_BIG_SHIPS_FRACTION_THAN", "HAVE_LESS_BIG_SHIPS_FRACTION_THAN",
                  LEAF_Y, THRESHOLD_FLOAT_1, "%" LEAF_W "\n"),
    THRESHOLD_ROW(KW_TRANSPORT_FRACTION, "HAVE_MORE_TRANSPORT_FRACTION_THAN", "HAVE_LESS_TRANSPORT_FRACTION_THAN",
                  LEAF_Y, THRESHOLD_FLOAT_1, "%" LEAF_W "\n"),
    THRESHOLD_ROW(KW_GALLEY_FRACTION, "HAVE_MORE_GALLEYS_FRACTION_THAN", "HAVE_LESS_GALLEYS_FRACTION_THAN", LEAF_Y,
                  THRESHOLD_FLOAT_1, "%" LEAF_W "\n"),
    THRESHOLD_ROW(KW_NAVY_SIZE_PERCENTAGE, "HAVE_A_NAVY_LARGER_THAN", "HAVE_A_NAVY_SMALLER_THAN", LEAF_Y,
                  THRESHOLD_HUNDREDFOLD_1, "%" LEAF_W "\n"),
    THRESHOLD_ROW(KW_ARMY_SIZE_PERCENTAGE, "HAVE_A_ARMY_LARGER_THAN", "HAVE_A_ARMY_SMALLER_THAN", LEAF_Y,
                  THRESHOLD_HUNDREDFOLD_1, "%" LEAF_W "\n"),
    THRESHOLD_ROW(KW_OVERSEAS_PROVINCES_PERCENTAGE, "HAVE_A_PERCENTAGE_OF_OVERSEAS_PROVINCE_LARGER_THAN",
                  "HAVE_A_PERCENTAGE_OF_OVERSEAS_PROVINCE_SMALLER_THAN", LEAF_Y, THRESHOLD_FIXED_1, "%" LEAF_W "\n"),
    THRESHOLD_ROW(KW_TRADE_INCOME_PERCENTAGE, "HAVE_TRADE_INCOME_MORE_THAN", "HAVE_TRADE_INCOME_LESS_THAN", LEAF_Y,
                  THRESHOLD_HUNDREDFOLD_1, "%" LEAF_W "\n"),
    THRESHOLD_ROW(KW_GOLD_INCOME_PERCENTAGE, "HAVE_GOLD_INCOME_MORE_THAN", "HAVE_GOLD_INCOME_LESS_THAN", LEAF_Y,
                  THRESHOLD_HUNDREDFOLD_1, "%" LEAF_W "\n"),
};

// --- whole numbers --------------------------------------------------------------

enum ECountShape {
    // Also the layout a negated cardinals line falls back to.
    COUNT_NUMBER,  // TEXT, prefix, the number, suffix
    // The stored number is a zero-based month, so 0 is January and 11 is December.
    COUNT_MONTH,   // TEXT, prefix, the month's name, suffix
    // The number stands between two separately localised texts, so such a row needs two lookups.
    COUNT_ENVOY,   // TEXT, prefix, the number, suffix, the envoy's TEXT, "\n"
    // Asking for more: TEXT "§Y " the number "§W " the second TEXT "\n"
    // (looked up first); for less a plain value line.
    COUNT_CARDINALS,
};

// One keyword's line around a whole number. Unlike a threshold, the number is printed as stored,
// without scaling or decimals.
struct SCountRow {
    int32_t keyword;
    const char* moreKey;  // negated flag clear
    const char* lessKey;  // negated flag set
    ECountShape shape;
    // Prefix and suffix are not read by the cardinals line that asks for more, which spells out
    // its own spacing; they serve its negated form.
    const char* prefix;
    const char* suffix;
    // Null for the number and month shapes, which never look it up. A row of the other two shapes
    // must set it.
    const char* envoyKey;  // envoy rows: the kind of envoy; cardinals: the second key
};

// The usual line, with no space added between the text and the number.
#define COUNT_ROW(kw, more, less) {kw, more, less, COUNT_NUMBER, LEAF_Y, LEAF_W "\n", nullptr}
// Same as COUNT_ROW but with a space before the colour code, for texts that should not run
// straight into the number.
#define COUNT_SPACED_ROW(kw, more, less) {kw, more, less, COUNT_NUMBER, " " LEAF_Y, LEAF_W "\n", nullptr}
// Envoy rows share one pair of comparison keys, so the kind of envoy is the only thing that tells
// their lines apart.
#define COUNT_ENVOY_ROW(kw, envoy) {kw, "AT_LEAST", "LESS_THAN", COUNT_ENVOY, LEAF_Y " ", LEAF_W " ", envoy}

// Numbers the first lookup of a row in this table.
constexpr int32_t kCountLines = 6400;
// Numbers the second lookup of an envoy row, with the same index. KW_DIPLOMATS has index 29, so
// its texts report as 6429 and 6629. As the name table starts at 6700, an envoy row has to stay
// below index 100 to keep its number distinct.
constexpr int32_t kEnvoyLines = 6600;
// The index in this table feeds two number ranges, so moving an envoy row changes both of its
// reported numbers.
const SCountRow kCountRows[] = {
    {KW_MONTH, "THE_MONTH_IS_AFTER", "THE_MONTH_IS_BEFORE", COUNT_MONTH, LEAF_Y, LEAF_W "\n", nullptr},
    COUNT_ROW(KW_NUMBER_OF_LOANS, "HAVE_MORE_LOANS_THAN", "HAVE_LESS_LOANS_THAN"),
    COUNT_ROW(KW_NUM_OF_MONOPOLYS, "HAVE_MORE_MONOPOLS_THAN", "HAVE_LESS_MONOPOLS_THAN"),
    COUNT_ROW(KW_NUM_OF_COTS, "HAVE_MORE_COT_THAN", "HAVE_LESS_COT_THAN"),
    COUNT_ROW(KW_NUM_OF_REVOLTS, "THEN_NUMBER_OF_REVOLTS_ARE_MORE_THAN", "THEN_NUMBER_OF_REVOLTS_ARE_LESS_THAN"),
    COUNT_ROW(KW_NUM_OF_PORTS, "HAVE_MORE_PORTS_THAN", "HAVE_LESS_PORTS_THAN"),
    COUNT_ROW(KW_TOTAL_NUM_OF_PORTS, "HAVE_MORE_TOTAL_PORTS_THAN", "HAVE_LESS_TOTAL_PORTS_THAN"),
    COUNT_ROW(KW_GENERAL, "HAVE_MORE_GENERALS_THAN", "HAVE_LESS_GENERALS_THAN"),
    COUNT_ROW(KW_ADMIRAL, "HAVE_MORE_ADMIRALS_THAN", "HAVE_LESS_ADMIRALS_THAN"),
    COUNT_ROW(KW_CONQUISTADOR, "HAVE_MORE_CONQUISTADORS_THAN", "HAVE_LESS_CONQUISTADORS_THAN"),
    COUNT_ROW(KW_EXPLORER, "HAVE_MORE_EXPLORERS_THAN", "HAVE_LESS_EXPLORERS_THAN"),
    // No "less" key here: the negated line says "not more".
    COUNT_ROW(KW_NUM_OF_TRADE_AGREEMENTS, "HAVE_MORE_TRADE_ARGEEMENTS_THAN", "HAVE_NOT_MORE_TRADE_ARGEEMENTS_THAN"),
    COUNT_ROW(KW_NUM_OF_TRADE_EMBARGOS, "HAVE_MORE_TRADE_REFUSALS_THAN", "HAVE_LESS_TRADE_REFUSALS_THAN"),
    COUNT_ROW(KW_NUM_OF_ALLIES, "HAVE_MORE_ALLIES_THAN", "HAVE_LESS_ALLIES_THAN"),
    COUNT_ROW(KW_NUM_OF_ROYAL_MARRIAGES, "HAVE_MORE_ROYAL_MARRIGES_THAN", "HAVE_LESS_ROYAL_MARRIGES_THAN"),
    COUNT_ROW(KW_NUM_OF_VASSALS, "HAVE_MORE_VASSALS_THAN", "HAVE_LESS_VASSALS_THAN"),
    COUNT_ROW(KW_NUM_OF_UNIONS, "HAVE_MORE_UNIONS_THAN", "HAVE_LESS_UNIONS_THAN"),
    COUNT_SPACED_ROW(KW_ADM, "HAVE_MONARCH_WITH_HIGHER_AMD_THEN", "HAVE_MONARCH_WITH_LOWER_AMD_THEN"),
    COUNT_SPACED_ROW(KW_DIP, "HAVE_MONARCH_WITH_HIGHER_DIP_THEN", "HAVE_MONARCH_WITH_LOWER_DIP_THEN"),
    COUNT_SPACED_ROW(KW_MIL, "HAVE_MONARCH_WITH_HIGHER_MIL_THEN", "HAVE_MONARCH_WITH_LOWER_MIL_THEN"),
    COUNT_ROW(KW_TOLERANCE_TO_THIS, "TOLERANCE_TO_RELIGION_GREATER_THAN", "TOLERANCE_TO_RELIGION_LESS_THAN"),
    COUNT_ROW(KW_NUM_OF_ELECTORS, "HAVE_MORE_ELECTORS_THAN", "HAVE_LESS_ELECTORS_THAN"),
    COUNT_ROW(KW_TOTAL_IDEAS, "HAVE_MORE_IDEAS_THAN", "HAVE_LESS_IDEAS_THAN"),
    COUNT_ROW(KW_FREE_IDEAS, "HAVE_MORE_IDEAS_THAN", "HAVE_LESS_IDEAS_THAN"),
    COUNT_ROW(KW_PLACED_MERCHANTS, "HAVE_MORE_MERCHANTS_THAN", "HAVE_LESS_MERCHANTS_THAN"),
    {KW_TOTAL_MERCHANTS, "HAVE_MORE_MERCHANTS_THAN", "HAVE_LESS_MERCHANTS_THAN", COUNT_NUMBER, LEAF_Y,
     "%" LEAF_W "\n", nullptr},
    COUNT_ROW(KW_NUMBER_OF_COLONIES, "HAVE_MORE_COLONIES_THAN", "HAVE_LESS_COLONIES_THAN"),
    COUNT_SPACED_ROW(KW_LAND_FORCELIMIT, "HAVE_MORE_LAND_FORCELIMIT", "HAVE_LESS_LAND_FORCELIMIT"),
    COUNT_SPACED_ROW(KW_NAVAL_FORCELIMIT, "HAVE_MORE_NAVAL_FORCELIMIT", "HAVE_LESS_NAVAL_FORCELIMIT"),
    COUNT_ENVOY_ROW(KW_DIPLOMATS, "NUMBER_OF_DIPLOMATS"),
    COUNT_ENVOY_ROW(KW_SPIES, "NUMBER_OF_SPIES"),
    COUNT_ENVOY_ROW(KW_MISSIONARIES, "NUMBER_OF_MISSIONARIES"),
    COUNT_ENVOY_ROW(KW_COLONISTS, "NUMBER_OF_COLONISTS"),
    COUNT_ENVOY_ROW(KW_MERCHANTS, "NUMBER_OF_MERCHANTS"),
    {KW_NUM_OF_CARDINALS, "HAVE_MORE_CARDINALS_THAN", "HAVE_LESS_CARDINALS_THAN", COUNT_CARDINALS, LEAF_Y,
     LEAF_W "\n", "HAVE_MORE_CARDINALS_THAN2"},
};

// --- names as written -----------------------------------------------------------

enum ENameShape {
    // The quotes lie outside the colour codes and so keep the normal colour.
    NAME_QUOTED,   // TEXT "'§Y" NAME "§W'\n"
    NAME_VALUE,    // TEXT "§Y" NAME "§W\n"
    // Here the name given is the mission's and comes first, while the scope country closes the
    // line.
    NAME_MISSION,  // "§Y" NAME "§W " TEXT " §Y" the scope country's name "§W\n"
    // No space is added on either side of the text, unlike in the mission line.
    NAME_FIRST,    // "§Y" NAME "§W" TEXT "§W\n"
    // "§Y" the scope province's name "§W" TEXT "§Y" NAME "§W\n"
    NAME_AFTER_PROVINCE,
    // TEXT with the fields: the thing's NAME, then the scope province's name; "\n"
    NAME_FIELDS_IN_PROVINCE,
};

// One keyword's line around a name the caller has already worked out; this table never looks the
// name up itself.
struct SNameRow {
    int32_t keyword;
    // Used when the negated flag is clear; setKey below is used when it is set.
    const char* clearKey;
    const char* setKey;
    ENameShape shape;
    // Field lines: the fields of the thing and of the province.
    const char* nameField = nullptr;
    // Both field names must match the placeholders in the localised text. They default to null, so
    // rows of the other shapes can leave them out, but a NAME_FIELDS_IN_PROVINCE row must give
    // both.
    const char* provinceField = nullptr;
};

// The table's numbers must stay below 6790, the variable line's own number, which allows 90 rows.
constexpr int32_t kNameLines = 6700;
// Shared by both lookups of the variable line, which has no row in a table.
constexpr int32_t kVariableLine = 6790;
// The field rows differ in their placeholders: a building line fills X and Y, a trade goods line
// fills GOODS and PROVINCE, each time with the thing first and the province second.
const SNameRow kNameRows[] = {
    {KW_LAST_MISSION, "PREVIOUS_MISSION_WAS", "PREVIOUS_MISSION_WASNT", NAME_QUOTED},
    {KW_HAS_COUNTRY_FLAG, "HAVE_COUNTRY_FLAG", "HAVE_NOT_COUNTRY_FLAG", NAME_QUOTED},
    {KW_HAS_GLOBAL_FLAG, "HAVE_GLOBAL_FLAG", "HAVE_NOT_GLOBAL_FLAG", NAME_QUOTED},
    {KW_HAS_PROVINCE_FLAG, "HAVE_PROVINCE_FLAG", "HAVE_NOT_PROVINCE_FLAG", NAME_QUOTED},
    {KW_HAS_RULER, "THE_RULER_IS", "THE_RULER_IS_NOT", NAME_VALUE},
    {KW_HAS_LEADER, "HAVE_THE_LEADER", "HAVE_NOT_THE_LEADER", NAME_VALUE},
    {KW_CAN_SPAWN_REBELS, "CAN_SPAWN_REBELS", "CANT_SPAWN_REBELS", NAME_VALUE},
    {KW_ACTIVE_MISSION, "IS_MISSION_OF", "IS_NOT_MISSION_OF", NAME_MISSION},
    // Things of the rules and the map by their localised names.
    {KW_IDEA, "HAVE", "HAVE_NOT", NAME_VALUE},
    {KW_ADVISOR, "HAVE_A", "DO_NOT_HAVE_A", NAME_VALUE},
    {KW_HAS_COUNTRY_MODIFIER, "HAVE_THE_MODIFIER", "DONT_HAVE_THE_MODIFIER", NAME_VALUE},
    {KW_HAS_PROVINCE_MODIFIER, "HAVE_THE_PROVINCE_MODIFIER", "DONT_HAVE_THE_PROVICEN_MODIFIER", NAME_VALUE},
    {KW_IS_RELIGION_ENABLED, "IS_ENABLED", "IS_DISABLED", NAME_FIRST},
    {KW_REGION, "IS_IN_REGION", "IS_NOT_IN_THE_REGION", NAME_AFTER_PROVINCE},
    {KW_HAS_BUILDING, "HAVE_A_X_INY", "DONT_HAVE_A_X_INY", NAME_FIELDS_IN_PROVINCE, "X", "Y"},
    {KW_TRADE_GOODS, "PROVINCE_PRODUCE", "PROVINCE_DONT_PRODUCE", NAME_FIELDS_IN_PROVINCE, "GOODS", "PROVINCE"},
    {KW_GOVERNMENT, "HAVE", "HAVE_NOT", NAME_VALUE},
    {KW_CULTURE, "HAVE_CULTURE", "HAVNT_CULTURE", NAME_VALUE},
};

// --- relations to one other country --------------------------------------------

enum ERelationShape {
    // The gap before the name has to come from the localised text; the spaced shape below adds it
    // in code.
    RELATION_VALUE,         // TEXT "§Y" NAME "§W\n"
    RELATION_VALUE_SPACED,  // TEXT " §Y" NAME "§W\n"
    // For sentences that continue after the country's name. Both halves are chosen by the same
    // flag, so they cannot contradict each other.
    RELATION_TWO_KEYS,      // TEXT " §Y" NAME "§W " TEXT2 "\n"
    RELATION_NAME_FIRST,    // "§Y" NAME "§W" TEXT "\n"
};

// One keyword's line about another country. The row holds no country: its name arrives ready-made
// from the leaf.
struct SRelationRow {
    int32_t keyword;
    const char* statesKey;
    const char* deniesKey;
    ERelationShape shape;
    // Two-key lines: the text after the name.
    const char* statesKey2;
    // Both second keys are looked up for RELATION_TWO_KEYS alone and are null in the other rows.
    const char* deniesKey2;
};

// For the shapes with a single key; it fills the second pair with null, so it must not be used for
// a RELATION_TWO_KEYS row.
#define RELATION_ROW(kw, states, denies, shape) {kw, states, denies, shape, nullptr, nullptr}

// Rows are numbered from here, and the relation-value line takes 6890, so 90 rows fit.
constexpr int32_t kRelationLines = 6800;
// One number for both lookups of the relation-value line, which is built without a table row.
constexpr int32_t kRelationValueLine = 6890;
// The two two-key rows are written out in full because RELATION_ROW has no place for their second
// keys.
const SRelationRow kRelationRows[] = {
    RELATION_ROW(KW_EXISTS, "EXISTS", "DOSNT_EXISTS", RELATION_NAME_FIRST),
    RELATION_ROW(KW_CONTROLLED_BY, "CONTROLLED_BY", "NOT_CONTROLLED_BY", RELATION_VALUE),
    RELATION_ROW(KW_CASUS_BELLI, "HAVE_CASUS_BELLI_AGAINST", "HAVE_NOT_CASUS_BELLI_AGAINST", RELATION_VALUE),
    RELATION_ROW(KW_KNOWS_COUNTRY, "HAVE_KNOWLEDGE_OF", "HAVE_NOT_KNOWLEDGE_OF", RELATION_VALUE),
    RELATION_ROW(KW_NEIGHBOUR, "IS_NEIGHBOUR_WITH", "IS_NOT_NEIGHBOUR_WITH", RELATION_VALUE),
    RELATION_ROW(KW_WAR_WITH, "IS_AT_WAR_WITH", "IS_AT_PEACE_WITH", RELATION_VALUE),
    RELATION_ROW(KW_IS_RIVAL, "IS_RIVAL_WITH", "IS_NOT_RIVAL_WITH", RELATION_VALUE_SPACED),
    {KW_IS_THREAT, "IS_THREAT1", "IS_NOT_THREAT1", RELATION_TWO_KEYS, "IS_THREAT2", "IS_NOT_THREAT2"},
    {KW_PREFERRED_EMPEROR, "IS_VOTING_FOR1", "IS_NOT_VOTING_FOR1", RELATION_TWO_KEYS, "IS_VOTING_FOR2",
     "IS_NOT_VOTING_FOR2"},
    RELATION_ROW(KW_TRUCE_WITH, "HAS_TRUCE_WITH", "HAS_NO_TRUCE_WITH", RELATION_VALUE),
    RELATION_ROW(KW_IS_POSSIBLE_VASSAL, "IS_A_POSSIBLE_VASSAL", "IS_NOT_A_POSSIBLE_VASSAL", RELATION_NAME_FIRST),
    RELATION_ROW(KW_VASSAL_OF, "IS_VASSAL_OF", "IS_NOT_VASSAL_OF", RELATION_VALUE),
    // The zero digits are the keys' own spelling.
    RELATION_ROW(KW_ALLIANCE_WITH, "HAVE_ALLIANCE_WITH", "HAVE_N0T_ALLIANCE_WITH", RELATION_VALUE),
    RELATION_ROW(KW_MARRIAGE_WITH, "HAVE_ROYAL_MARRIAGE_WITH", "HAVE_N0T_ROYAL_MARRIAGE_WITH", RELATION_VALUE),
    RELATION_ROW(KW_TRADE_AGREEMENT_WITH, "HAVE_TRADE_AGREEMENT_WITH", "HAVE_N0T_TRADE_AGREEMENT_WITH",
                 RELATION_VALUE_SPACED),
    RELATION_ROW(KW_OPEN_MARKET, "HAVE_OPEN_MARKET_WITH", "HAVE_CLOSED_MARKET_WITH", RELATION_VALUE_SPACED),
    RELATION_ROW(KW_TRADE_EMBARGO_BY, "HAVE_TRADE_EMBARGO_BY", "HAVE_N0_TRADE_EMBARGO_BY", RELATION_VALUE),
    RELATION_ROW(KW_JUNIOR_UNION_WITH, "HAVE_JUNIOR_UNION_WITH", "HAVE_NOT_JUNIOR_UNION_WITH", RELATION_VALUE),
    RELATION_ROW(KW_SENIOR_UNION_WITH, "HAVE_SENIOR_UNION_WITH", "HAVE_NOT_SENIOR_UNION_WITH", RELATION_VALUE),
};

// --- provinces, forces and units by number -----------------------------------------

enum EForceShape {
    // The stored value is a province number here, not an amount, and is turned into a name.
    FORCE_PROVINCE,             // the stored province number named; flags ignored
    // With a flag set the stored number is not used at all, and the scope's province is named
    // instead.
    FORCE_DISCOVERED,           // the same; with this or from the scope's province
    FORCE_NUMBER,               // the stored number; flags ignored
    FORCE_COUNTRY_OR_NUMBER,    // this or from names the country, else the number
    // The stored value counts thousands, so 5 is shown as 5000 men through the men formatter.
    FORCE_COUNTRY_OR_MEN,       // this or from names the country, else men
    // The province goes into the text while the number is appended after it. With this or from
    // set, the line uses its own pair of keys and names the country instead of a number.
    FORCE_UNITS_IN_PROVINCE,    // the PROVINCE field, then the number; this or from: COUNTRY
    // Both the province and the number go into the text, so the localised sentence decides their
    // order.
    FORCE_UNITS_FIELD,          // the PROVINCE and UNITS fields, a bare line end
};

// One keyword's line about a province, an amount or a country. Which of them the stored integer
// means depends on the shape, and for some shapes on the this and from flags too.
struct SForceRow {
    int32_t keyword;
    const char* moreKey;
    const char* lessKey;
    EForceShape shape;
};

// Rows take numbers from 6900 and have to stay below 6990, the number of the country form.
constexpr int32_t kForceLines = 6900;
// The country form of the units line takes its keys from the code rather than from its row, so it
// reports under a number of its own.
constexpr int32_t kUnitsInCountryLine = 6990;
// Shapes that print a plain value share one ending in ForceLeafText; the last three rows return
// from inside its switch.
const SForceRow kForceRows[] = {
    {KW_OWNS, "OWNS", "DO_NOT_OWN", FORCE_PROVINCE},
    {KW_CONTROLS, "HAVE_CONTROL_OVER", "HAVENT_CONTROL_OVER", FORCE_PROVINCE},
    {KW_HAS_DISCOVERED, "HAVE_DISCOVERED", "HAVENT_DISCOVERED", FORCE_DISCOVERED},
    {KW_PROVINCE_ID, "PROVINCE_IS", "PROVINCE_IS_NOT", FORCE_PROVINCE},
    {KW_CAPITAL, "THE_CAPITAL_IS", "THE_CAPITAL_IS_NOT", FORCE_PROVINCE},
    // The province form of is_core; the negated key has no "_IN".
    {KW_IS_CORE, "HAVE_CORE_IN", "HAVENT_CORE", FORCE_PROVINCE},
    {KW_NATIVE_SIZE, "NATIVE_SIZE_LARGER_THAN", "NATIVE_SIZE_SMALLER_THAN", FORCE_NUMBER},
    {KW_NATIVE_FEROCITY, "NATIVE_FEROCITY_LARGER_THAN", "NATIVE_FEROCITY_SMALLER_THAN", FORCE_NUMBER},
    {KW_NATIVE_HOSTILENESS, "NATIVE_HOSTILENESS_LARGER_THAN", "NATIVE_HOSTILENESS_SMALLER_THAN", FORCE_NUMBER},
    {KW_CITYSIZE, "CITY_LARGER_THAN", "CITY_SMALLER_THAN", FORCE_NUMBER},
    {KW_PURE_REVOLT_RISK, "PURE_REVOLT_RISK_HIGHER_THAN", "PURE_REVOLT_RISK_LOWER_THAN", FORCE_NUMBER},
    {KW_NATIONALISM, "NATIONALISM_HIGHER_THAN", "NATIONALISM_LOWER_THAN", FORCE_NUMBER},
    {KW_REVOLT_RISK, "REVOLT_RISK_HIGHER_THAN", "REVOLT_RISK_LOWER_THAN", FORCE_NUMBER},
    {KW_NUM_OF_CITIES, "HAVE_MORE_CITIES_THAN", "HAVE_LESS_CITIES_THAN", FORCE_COUNTRY_OR_NUMBER},
    {KW_INFANTRY, "HAVE_MORE_INFANTRY_THAN", "HAVE_LESS_INFANTRY_THAN", FORCE_COUNTRY_OR_NUMBER},
    {KW_CAVALRY, "HAVE_MORE_CAVALRY_THAN", "HAVE_LESS_CAVALRY_THAN", FORCE_COUNTRY_OR_NUMBER},
    {KW_ARTILLERY, "HAVE_MORE_ARTILLERY_THAN", "HAVE_LESS_ARTILLERY_THAN", FORCE_COUNTRY_OR_NUMBER},
    // The army and navy keys are singular, the galley keys read as written.
    {KW_ARMY, "HAVE_MORE_MEN_THAN", "HAVE_LESS_MEN_THAN", FORCE_COUNTRY_OR_MEN},
    {KW_NAVY, "HAVE_MORE_SHIP_THAN", "HAVE_LESS_SHIP_THAN", FORCE_COUNTRY_OR_MEN},
    {KW_BIG_SHIP, "HAVE_MORE_BIG_SHIPS_THAN", "HAVE_LESS_BIG_SHIPS_THAN", FORCE_COUNTRY_OR_NUMBER},
    {KW_LIGHT_SHIP, "HAVE_MORE_LIGHT_SHIPS_THAN", "HAVE_LESS_LIGHT_SHIPS_THAN", FORCE_COUNTRY_OR_NUMBER},
    {KW_GALLEY, "HAVE_MORE_GALLEYS_SHIPS_THAN", "HAVE_LESS_GALLEYS_SHIPS_THAN", FORCE_COUNTRY_OR_NUMBER},
    {KW_TRANSPORT, "HAVE_MORE_TRANSPORTS_THAN", "HAVE_LESS_TRANSPORTS_THAN", FORCE_COUNTRY_OR_NUMBER},
    {KW_UNITS_IN_PROVINCE, "HAVE_MORE_UNITS_IN_THAN", "HAVE_LESS_UNITS_IN_THAN", FORCE_UNITS_IN_PROVINCE},
    {KW_GALLEYS_IN_PROVINCE, "HAVE_MORE_THAN_GALLEYS_IN", "HAVE_LESS_THAN_GALLEYS_IN", FORCE_UNITS_FIELD},
    {KW_INFANTRY_IN_PROVINCE, "HAVE_MORE_THAN_INFANTRY_IN", "HAVE_LESS_THAN_INFANTRY_IN", FORCE_UNITS_FIELD},
};

// The keyword's row and its place in the table (which numbers its lookups in
// a missing-key report); null for a keyword without one.
template <typename Row, size_t Count>
const Row* FindLeafTextRow(const Row (&rows)[Count], int32_t keyId, int32_t& index) {
    // The array's size is deduced from the argument, so a table can grow without a count to
    // maintain. The search is linear and compares integers.
    for (size_t i = 0; i < Count; ++i) {
        if (rows[i].keyword == keyId) {
            // Written on a match only. The callers start it at 0 and must not use it when the
            // result is null.
            index = static_cast<int32_t>(i);
            return &rows[i];
        }
    }
    return nullptr;
}

// The province's name, range-checked; province 0 (a scope about no province,
// or this and from stored as 0) names none, where the map's placeholder
// province would show its own key.
std::string LeafProvinceName(int32_t province) {
    // The empty string keeps the line's layout: a line about province 0 still has its text and
    // colour codes, with nothing between them.
    return province == 0 ? std::string() : GetScriptWorld().GetProvinceName(province);
}

// Shorthand for the many lines about the scope's own province; the rule for province 0 applies
// here too.
std::string LeafProvinceName(const CEventScope& scope) { return LeafProvinceName(scope.GetProvince()); }

// The threshold's value text. Every fraction goes through single precision as
// the value's float; the exact hundredfold is formed in 64 bits, so no
// threshold overflows it.
std::string ThresholdValueText(EThresholdValue kind, CFixedPoint value) {
    // The raw value counts thousandths and is the source of every kind except THRESHOLD_FIXED_1,
    // which hands the fixed-point value itself to its formatter.
    const int32_t raw = value.GetRaw();
    // Divides in double precision and narrows afterwards, so rounding to single precision happens
    // once here. The percent below multiplies the narrowed value and can round again.
    const float asFloat = static_cast<float>(static_cast<double>(raw) / 1000.0);
    const float percent = asFloat * 100.0f;
    switch (kind) {
        case THRESHOLD_FIXED_1: return FixedPointToStringFixed(value, 1);
        case THRESHOLD_FLOAT_1: return FloatToStringFixed(asFloat, 1);
        case THRESHOLD_PERCENT_0: return FloatToStringFixed(percent, 0);
        case THRESHOLD_PERCENT_1: return FloatToStringFixed(percent, 1);
        case THRESHOLD_PERCENT_GENERAL: return FloatToString(percent);
        case THRESHOLD_HUNDREDFOLD_1: {
            // Multiplying first keeps the fraction: a raw 250 gives 25000000 and then 25000,
            // whereas dividing first would give 0. In 32 bits the product would already overflow
            // above a raw 21474, about 21.5.
            const int64_t hundredfold = static_cast<int64_t>(raw) * 100000 / 1000;
            // The result is still in thousandths, so 25000 is divided down to 25.0 before
            // formatting.
            return FloatToStringFixed(static_cast<float>(static_cast<double>(hundredfold) / 1000.0), 1);
        }
        // Integer division drops the fraction towards zero, so 2999 gives 2 and -2999 gives -2.
        case THRESHOLD_WHOLE: return IntToString(raw / 1000);
    }
    // Reached only if the kind is none of the listed values. With no default label, a compiler
    // that checks enum switches can point out a kind that was added without a case.
    return {};
}

// The month's long name: the default date moved to the zero-based month (a
// month the calendar refuses leaves the date in January).
std::string LeafMonthName(int32_t month) {
    // Starts from a default date because only the month's name is wanted; day and year do not
    // enter the text.
    CKT7Date date;
    date.SetMonth(month);
    return FormatText(date.GetMonthName(false), GetScriptWorld().GetTextVariantKey());
}

}  // namespace

// Finds the row, settles which answer the condition asks for, and then joins the text with the
// names its shape needs. A keyword missing from kYesNoRows gives an empty string, so a new yes/no
// keyword shows nothing until it has a row.
std::string YesNoLeafText(int32_t keyId, bool value, CEventScope& scope, bool negated) {
    int32_t index = 0;
    const SYesNoRow* row = FindLeafTextRow(kYesNoRows, keyId, index);
    if (!row) return {};
    // With YESNO_VALUE_AND_FLAG a double negative turns positive: value true and flag clear asks
    // for yes, true and set for no, false and clear for no, false and set for yes. With YESNO_FLAG
    // the value drops out and a set flag means no.
    const bool asksYes = row->rule == YESNO_FLAG ? !negated : value != negated;
    // The mission shapes leave before the general lookup below, because they look up their texts
    // in a different order.
    if (row->shape == YESNO_MISSION_COUNTRY || row->shape == YESNO_MISSION_PROVINCE) {
        // The yes key is always asked first, the no key in addition.
        std::string text = TriggerText(kYesNoLines + index, row->yesKey);
        // Replaces the yes text just fetched. Both lookups carry the row's number, so a report
        // under that number can concern either key.
        if (!asksYes) text = TriggerText(kYesNoLines + index, row->noKey);
        // The two mission shapes differ only in whose name opens the line: the scope country's or
        // the scope province's.
        const std::string name =
            row->shape == YESNO_MISSION_COUNTRY ? scope.GetCountry().GetName() : LeafProvinceName(scope);
        // The mission's holder as the this-scope holds it.
        return LEAF_Y + name + LEAF_W " " + text + " " LEAF_Y + scope.GetThisScope().GetCountry().GetName() +
               LEAF_W "\n";
    }
    // Looks up just the key that is needed, unlike the mission lines above.
    const std::string text = TriggerText(kYesNoLines + index, asksYes ? row->yesKey : row->noKey);
    switch (row->shape) {
        case YESNO_KEYED: return text + "\n";
        case YESNO_COUNTRY_VALUE: return text + LEAF_Y + scope.GetCountry().GetName() + LEAF_W "\n";
        case YESNO_PROVINCE_FIRST:
            // The ending depends on the answer asked for: a KW_EMPTY line ends in the colour code
            // and a line break for yes, and in the bare line break for no.
            return LEAF_Y + LeafProvinceName(scope) + row->separator + text + (asksYes ? row->yesEnd : row->noEnd);
        case YESNO_PROVINCE_VALUE: return text + LEAF_Y + LeafProvinceName(scope) + LEAF_W "\n";
        case YESNO_MISSION_COUNTRY:
        // Already returned above. The cases are listed so that the switch names each shape of the
        // enum.
        case YESNO_MISSION_PROVINCE: break;
    }
    return {};
}

// Joins a name the caller has worked out with the keyword's text. The scope is used for the shapes
// that also name the mission's country or the province; a keyword without a row gives an empty
// string.
std::string NameLeafText(int32_t keyId, const std::string& shown, const CEventScope& scope, bool negated) {
    int32_t index = 0;
    const SNameRow* row = FindLeafTextRow(kNameRows, keyId, index);
    if (!row) return {};
    const char* key = negated ? row->setKey : row->clearKey;
    // Taken before the plain lookup because the names go into placeholders inside the text, which
    // calls for a substitution list instead of a finished string.
    if (row->shape == NAME_FIELDS_IN_PROVINCE) {
        TextSubstitutionList text = GetText(MakeSourceLocation("trigger", kNameLines + index), key);
        // The colour codes are part of the substituted string, so the name stays highlighted
        // wherever the localised text places its field.
        text.AddString(row->nameField, LEAF_Y + shown + LEAF_W);
        text.AddString(row->provinceField, LEAF_Y + LeafProvinceName(scope) + LEAF_W);
        // Rendering comes after both fields are added, and the line break is appended outside the
        // text.
        return FormatText(text, GetScriptWorld().GetTextVariantKey()) + "\n";
    }
    const std::string text = TriggerText(kNameLines + index, key);
    switch (row->shape) {
        // For a flag named abc this gives the text, then '§Yabc§W' and the line break.
        case NAME_QUOTED: return text + "'" LEAF_Y + shown + LEAF_W "'\n";
        case NAME_VALUE: return text + LEAF_Y + shown + LEAF_W "\n";
        case NAME_MISSION:
            return LEAF_Y + shown + LEAF_W " " + text + " " LEAF_Y + scope.GetCountry().GetName() + LEAF_W "\n";
        case NAME_FIRST: return LEAF_Y + shown + LEAF_W + text + LEAF_W "\n";
        case NAME_AFTER_PROVINCE: return LEAF_Y + LeafProvinceName(scope) + LEAF_W + text + LEAF_Y + shown + LEAF_W "\n";
        // Handled by the early return above.
        case NAME_FIELDS_IN_PROVINCE: break;
    }
    return {};
}

// Needs no scope, since the leaf has already resolved the other country to its name. Returns an
// empty string for a keyword that is not in kRelationRows.
std::string RelationLeafText(int32_t keyId, const std::string& shown, bool denies) {
    int32_t index = 0;
    const SRelationRow* row = FindLeafTextRow(kRelationRows, keyId, index);
    if (!row) return {};
    // Fetched before the switch, so in a two-key line the first key is looked up before the
    // second.
    const std::string text = TriggerText(kRelationLines + index, denies ? row->deniesKey : row->statesKey);
    switch (row->shape) {
        case RELATION_VALUE: return text + LEAF_Y + shown + LEAF_W "\n";
        case RELATION_VALUE_SPACED: return text + " " LEAF_Y + shown + LEAF_W "\n";
        case RELATION_TWO_KEYS:
            // Uses the same flag and the same number as the first half. For KW_IS_THREAT the line
            // reads IS_THREAT1, the name, IS_THREAT2, or the two negated texts around the name.
            return text + " " LEAF_Y + shown + LEAF_W " " +
                   TriggerText(kRelationLines + index, denies ? row->deniesKey2 : row->statesKey2) + "\n";
        case RELATION_NAME_FIRST: return LEAF_Y + shown + LEAF_W + text + "\n";
    }
    return {};
}

// The line about how good the relation between two countries is, compared with a threshold. It
// names both countries, which no shape of kRelationRows does, and so is built here with fixed
// keys.
std::string RelationValueLeafText(const CCountryTag& own, int32_t threshold, const CCountryTag& other, bool negated) {
    const std::string relation =
        TriggerText(kRelationValueLine, negated ? "HAVE_LESS_DIPLOMATIC_RELATION" : "HAVE_DIPLOMATIC_RELATION");
    // Kept in a variable of its own so that it is looked up after the relation text; within one
    // expression the order of the two calls would not be fixed.
    const std::string comparison = TriggerText(kRelationValueLine, negated ? "WITHL" : "WITHG");
    // With a threshold of 100 the line reads: own name, relation text, 100, comparison text, other
    // name. The names and the number are in the value colour, with a space between the parts.
    return LEAF_Y + own.GetName() + LEAF_W " " + relation + " " LEAF_Y + IntToString(threshold) + LEAF_W " " +
           comparison + " " LEAF_Y + other.GetName() + LEAF_W "\n";
}

// Interprets the stored integer by the row's shape, as a province, an amount or nothing when this
// or from takes its place. Most shapes just fill the shown string and share the return at the end;
// the units shapes build their line inside the switch.
std::string ForceLeafText(int32_t keyId, int32_t value, bool isThis, bool isFrom, const CEventScope& scope,
                          bool negated) {
    int32_t index = 0;
    const SForceRow* row = FindLeafTextRow(kForceRows, keyId, index);
    if (!row) return {};
    const char* key = negated ? row->lessKey : row->moreKey;
    const bool flagged = isThis || isFrom;
    // This wins if both flags are set. With neither set this still holds the from country, so it
    // may be read only where flagged has been checked.
    const CCountryTag named = isThis ? scope.GetThisCountry() : scope.GetFromCountry();
    std::string shown;
    switch (row->shape) {
        case FORCE_DISCOVERED:
            if (flagged) {
                // The flags say that a country did the discovering, so what remains to be named is
                // the scope's province.
                shown = LeafProvinceName(scope);
                break;
            }
            // Without a flag the stored value is a province number, exactly as for FORCE_PROVINCE.
            [[fallthrough]];
        case FORCE_PROVINCE: shown = LeafProvinceName(value); break;
        case FORCE_NUMBER: shown = IntToString(value); break;
        case FORCE_COUNTRY_OR_NUMBER: shown = flagged ? named.GetName() : IntToString(value); break;
        case FORCE_COUNTRY_OR_MEN:
            // Widened before the multiplication: in 32 bits the product would overflow from a
            // value of 2147484 on.
            shown = flagged ? named.GetName() : FormatMenCount(static_cast<int64_t>(value) * 1000);
            break;
        case FORCE_UNITS_IN_PROVINCE:
        case FORCE_UNITS_FIELD: {
            // The flags count for FORCE_UNITS_IN_PROVINCE alone; a FORCE_UNITS_FIELD line shows
            // its number whether or not they are set.
            const bool country = row->shape == FORCE_UNITS_IN_PROVINCE && flagged;
            // The country form does not use the row's keys, so it reports under its own number
            // instead of the row's.
            const int32_t line = country ? kUnitsInCountryLine : kForceLines + index;
            TextSubstitutionList text =
                GetText(MakeSourceLocation("trigger", line), country ? (negated ? "HAVE_NO_UNITS_IN" : "HAVE_UNITS_IN") : key);
            // In these shapes the province comes from the scope, because the stored value is the
            // number of units.
            text.AddString("PROVINCE", LEAF_Y + LeafProvinceName(scope) + LEAF_W);
            if (country) text.AddString("COUNTRY", LEAF_Y + named.GetName() + LEAF_W);
            if (row->shape == FORCE_UNITS_FIELD) text.AddString("UNITS", LEAF_Y + IntToString(value) + LEAF_W);
            const std::string rendered = FormatText(text, GetScriptWorld().GetTextVariantKey());
            // The country form has no number to append, so the line ends after the rendered text.
            if (country) return rendered + LEAF_W "\n";
            if (row->shape == FORCE_UNITS_FIELD) return rendered + "\n";
            // Left for FORCE_UNITS_IN_PROVINCE without a flag, where the number follows the
            // sentence.
            return rendered + LEAF_Y + IntToString(value) + LEAF_W "\n";
        }
    }
    // Shared by the shapes that left the switch with a break. The units shapes have returned
    // already, so key is looked up here at most once per line.
    return TriggerText(kForceLines + index, key) + LEAF_Y + shown + LEAF_W "\n";
}

// Compares a script variable with a value. The name is shown as it was given and uncoloured, and
// no spaces are added around it, so any gaps come from the localised texts. Two decimals are
// shown: a raw 1250 reads "1.25".
std::string VariableLeafText(const std::string& name, CFixedPoint value, bool negated) {
    return TriggerText(kVariableLine, "VARIABLE") + name +
           TriggerText(kVariableLine, negated ? "IS_EQUAL_OR_LESS_THAN" : "IS_GREATER_THAN") + LEAF_Y +
           FixedPointToStringFixed(value, 2) + LEAF_W "\n";
}

// Puts the pieces of a kThresholdRows row together, leaving the number itself to
// ThresholdValueText. The scope is needed only for a row that starts with the country's name. A
// keyword without a row gives an empty string.
std::string ThresholdLeafText(int32_t keyId, CFixedPoint value, CEventScope& scope, bool negated) {
    int32_t index = 0;
    const SThresholdRow* row = FindLeafTextRow(kThresholdRows, keyId, index);
    if (!row) return {};
    std::string line;
    if (row->shape == THRESHOLD_AFTER_COUNTRY) line = LEAF_Y + scope.GetCountry().GetName() + LEAF_W " ";
    // Appended rather than assigned, because line may already hold the country's name.
    line += TriggerText(kThresholdLines + index, negated ? row->lessKey : row->moreKey);
    // An inflation threshold with a raw value of 5000 and the flag clear gives the
    // INFLATION_MORE_THAN text, then §Y5.0%§W and the line break.
    return line + row->opener + ThresholdValueText(row->value, value) + row->closing;
}

// Needs no scope, as no line here names a country or province. Returns an empty string for a
// keyword that is not in kCountRows.
std::string CountLeafText(int32_t keyId, int32_t value, bool negated) {
    int32_t index = 0;
    const SCountRow* row = FindLeafTextRow(kCountRows, keyId, index);
    if (!row) return {};
    // The flag is part of the test because a negated cardinals line has no second text and takes
    // the ordinary path below.
    if (row->shape == COUNT_CARDINALS && !negated) {
        // Fetched before the first key, and kept in a variable so that this order is certain.
        const std::string second = TriggerText(kCountLines + index, row->envoyKey);
        return TriggerText(kCountLines + index, row->moreKey) + LEAF_Y " " + IntToString(value) + LEAF_W " " + second +
               "\n";
    }
    const std::string text = TriggerText(kCountLines + index, negated ? row->lessKey : row->moreKey);
    switch (row->shape) {
        // Gets here with the flag set only, so text holds the "less" key's text.
        case COUNT_CARDINALS:
        case COUNT_NUMBER: return text + row->prefix + IntToString(value) + row->suffix;
        case COUNT_MONTH: return text + row->prefix + LeafMonthName(value) + row->suffix;
        case COUNT_ENVOY:
            // For KW_DIPLOMATS with a value of 3 the line reads AT_LEAST, §Y 3§W, then the
            // NUMBER_OF_DIPLOMATS text. The second lookup is numbered from kEnvoyLines, which
            // tells it apart from the first.
            return text + row->prefix + IntToString(value) + row->suffix + TriggerText(kEnvoyLines + index, row->envoyKey) +
                   "\n";
    }
    return {};
}

// Passes the stored answer on as it is; combining it with the negated flag is left to
// YesNoLeafText. The last parameter is unused here and in the other leaves.
std::string CYesNoTextLeaf::ConditionText(CEventScope& scope, bool negated, int32_t) const {
    return YesNoLeafText(GetKeyId(), GetValue(), scope, negated);
}

// There is no answer to pass, so true stands in for it. That makes both rules agree, since true !=
// negated equals !negated, and the line depends on the flag alone.
std::string CValuelessTextLeaf::ConditionText(CEventScope& scope, bool negated, int32_t) const {
    return YesNoLeafText(GetKeyId(), true, scope, negated);
}

// Hands over the fixed-point threshold unscaled; the keyword's row decides whether it is shown as
// a percentage.
std::string CThresholdTextLeaf::ConditionText(CEventScope& scope, bool negated, int32_t) const {
    return ThresholdLeafText(GetKeyId(), GetValue(), scope, negated);
}

// The scope stays unnamed because CountLeafText has no use for it.
std::string CCountTextLeaf::ConditionText(CEventScope&, bool negated, int32_t) const {
    return CountLeafText(GetKeyId(), GetValue(), negated);
}

// Asks ShownName for the name first; if that returns false the condition has no line at all, not
// even the keyword's text.
std::string CNameTextLeaf::ConditionText(CEventScope& scope, bool negated, int32_t) const {
    std::string shown;
    if (!ShownName(shown)) return {};
    return NameLeafText(GetKeyId(), shown, scope, negated);
}

// Shows the stored value as written and never refuses, so with this version the name is used even
// when it is empty.
bool CNameTextLeaf::ShownName(std::string& shown) const {
    shown = GetValue();
    return true;
}

// The scope is used up here, to resolve which country is meant; RelationLeafText receives just its
// name.
std::string CRelationTextLeaf::ConditionText(CEventScope& scope, bool negated, int32_t) const {
    return RelationLeafText(GetKeyId(), NamedCountry(scope).GetName(), negated);
}

// Passes the raw value together with both flags, because which of them counts depends on the
// keyword's row.
std::string CForceTextLeaf::ConditionText(CEventScope& scope, bool negated, int32_t) const {
    return ForceLeafText(GetKeyId(), GetValue(), IsThis(), IsFrom(), scope, negated);
}

// Prefers the name FoundName supplies. If it reports failure, anything it left in shown is
// overwritten with the name as the script wrote it, so unlike CNameTextLeaf the line is not
// dropped.
std::string CNamedItemTextLeaf::ConditionText(CEventScope& scope, bool negated, int32_t) const {
    std::string shown;
    if (!FoundName(shown)) shown = m_written;
    return NameLeafText(GetKeyId(), shown, scope, negated);
}

// Has to run before ConditionText for the fallback there to show the token's text.
void CNamedItemTextLeaf::KeepName(const CToken& token) { m_written = token.GetString(); }
