// The save panel's names (the proposal, a listed file's row, a typed name
// made a file name of the save folder) and the autosave setting's months.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ingame/SaveGame.h"
#include "rules/KT7Date.h"
#include "rules/Settings.h"

namespace {

// Checks the text rules for save names and the months in which an autosave is due, each as a plain
// function of its arguments. A typed name loses its outer whitespace, has slashes, backslashes,
// colons and control characters replaced by underscores, and gets the extension unless a non-empty
// name already ends in it in lower case. Only whitespace gives an empty result, without an
// extension.
TEST(SaveGameTest, TypedNamesBecomeFilesOfTheSaveFolder) {
    struct SCase {
        std::string typed, file;
    };
    const std::vector<SCase> cases = {
        {"", ""},
        {" \t\r\n ", ""},
        {"a", "a.kt7"},
        {"  one \t", "one.kt7"},
        {"a.kt7", "a.kt7"},
        {"a.KT7", "a.KT7.kt7"},
        {".kt7", ".kt7.kt7"},
        {"a.txt", "a.txt.kt7"},
        {"a.kt7.bak", "a.kt7.bak.kt7"},
        {"x/../y", "x_.._y.kt7"},
        {"games/../one", "games_.._one.kt7"},
        {"..\\..\\c:\\boot", ".._.._c__boot.kt7"},
        {"..", "...kt7"},
        {std::string("a\x01" "b\x1f" "c\x7f", 6), "a_b_c_.kt7"},
        {"Holy Empire \xa7", "Holy Empire \xa7.kt7"},
    };
    for (const SCase& c : cases) EXPECT_EQ(MakeSaveFileName(c.typed), c.file) << c.typed;
}

// Month and day are padded to two digits and the date follows the name without a separator; the
// last argument puts mp_ in front.
TEST(SaveGameTest, TheProposalJoinsTheNameWithItsFirstBlankMadeAnUnderscoreAndTheDate) {
    EXPECT_EQ(ProposeSaveName("Holy Empire", CKT7Date("1453.5.29"), false), "Holy_Empire1453_05_29");
    EXPECT_EQ(ProposeSaveName("Holy Roman Empire", CKT7Date("1453.12.1"), false), "Holy_Roman Empire1453_12_01");
    EXPECT_EQ(ProposeSaveName("Aurelia", CKT7Date("1399.1.9"), true), "mp_Aurelia1399_01_09");
}

// The cut is at the first lower-case .kt7, so a.kt7 and a.kt7.kt7 would both show as a.
TEST(SaveGameTest, ARowShowsTheFileNameBeforeItsFirstExtension) {
    EXPECT_EQ(GetSaveRowName("one.kt7"), "one");
    EXPECT_EQ(GetSaveRowName("a.kt7.kt7"), "a");
    EXPECT_EQ(GetSaveRowName("a.KT7.kt7"), "a.KT7");
    EXPECT_EQ(GetSaveRowName("kt7"), "kt7");
}

// Each setting's months over one year: the months (1 .. 12) that are due.
TEST(SaveGameTest, TheAutosaveSettingsMonths) {
    struct SCase {
        int32_t interval;
        std::vector<int32_t> months;
    };
    // The year tried is 1455, a multiple of five, so the five-year setting is due in January.
    const std::vector<SCase> cases = {
        {AUTOSAVE_NEVER, {}},
        {AUTOSAVE_MONTHLY, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {AUTOSAVE_HALFYEAR, {1, 7}},
        {AUTOSAVE_YEARLY, {1}},
        {AUTOSAVE_FIVE_YEAR, {1}},
        {7, {}},
    };
    for (const SCase& c : cases) {
        std::vector<int32_t> due;
        for (int32_t month = 1; month <= 12; ++month)
            if (IsAutosaveDue(c.interval, CKT7Date(("1455." + std::to_string(month) + ".1").c_str()))) due.push_back(month);
        EXPECT_EQ(due, c.months) << c.interval;
    }
    // A year is added once per due month, so a second due month would show as a repeated year.
    std::vector<int32_t> years;
    for (int32_t year = 1454; year <= 1461; ++year)
        for (int32_t month = 1; month <= 12; ++month)
            if (IsAutosaveDue(AUTOSAVE_FIVE_YEAR, CKT7Date((std::to_string(year) + "." + std::to_string(month) + ".1").c_str())))
                years.push_back(year);
    EXPECT_EQ(years, (std::vector<int32_t>{1455, 1460}));
}

}  // namespace
