// A leader's texts: the name of its kind and its skills tooltip.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "gui/TooltipData.h"
#include "military/Leader.h"
#include "rules/Settings.h"
#include "ostrevainelib/text/TextTestSupport.h"

namespace {

TEST(LeaderTextTest, TypeNamesAndTooltip) {
    // The kind names and skill labels both come from these rows, so the expected strings below
    // hold only while texts is in scope. The key is spelled MANUEVER, its text Maneuver.
    CScopedTextDatabase texts("CODE;ENGLISH;\r\nGENERAL;General;\r\nADMIRAL;Admiral;\r\nCONQUISTADOR;Conquistador;\r\n"
                              "EXPLORER;Explorer;\r\nFIRE;Fire;\r\nSHOCK;Shock;\r\nSIEGE;Siege;\r\nMANUEVER;Maneuver;\r\n",
                              GetSettings().GetLanguage());
    // Literal numbers pin which value gets which name; 7 and -1, on either side of the named
    // kinds, must give an empty string.
    const std::pair<int32_t, const char*> names[] = {{0, "General"}, {1, "Admiral"}, {2, "Conquistador"},
                                                     {3, "Explorer"}, {7, ""},       {-1, ""}};
    for (const auto& [type, name] : names) {
        CLeader leader;
        leader.SetType(type);
        EXPECT_EQ(leader.GetTypeText(), name) << type;
    }
    // {type, tooltip}: the naval kinds leave siege out.
    const std::pair<int32_t, const char*> tooltips[] = {
        {CLeader::GENERAL, "Fire: 2\nShock: 3\nSiege: 1\nManeuver: 4\n"},
        {CLeader::ADMIRAL, "Fire: 2\nShock: 3\nManeuver: 4\n"},
        {CLeader::CONQUISTADOR, "Fire: 2\nShock: 3\nSiege: 1\nManeuver: 4\n"},
        {CLeader::EXPLORER, "Fire: 2\nShock: 3\nManeuver: 4\n"},
    };
    for (const auto& [type, text] : tooltips) {
        CLeader leader;
        leader.SetType(type);
        // The order is maneuver, fire, shock, siege, while the tooltip prints fire 2, shock 3,
        // siege 1, maneuver 4. Four different values make a swapped pair show up.
        leader.SetSkills(4, 2, 3, 1);
        const STooltipData tooltip = leader.GetTooltip();
        EXPECT_EQ(tooltip.text, text) << type;
        // The skills go into the text alone, for every kind.
        EXPECT_EQ(tooltip.header, "");
    }
}

}  // namespace
