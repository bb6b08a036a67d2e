/*
 * Checks the building database from script text to finished buildings: keys and flags, lists of
 * other buildings, manufactory goods, effects text, classification and rating. Most tests go
 * through the fixture's Load, which reads a text into the global database and keeps the reader's
 * errors in m_errors; what goes to the log is seen only by a CLogCapture created before the load.
 * Names of other buildings are resolved during the load, while goods stay names until
 * ResolveManufactoryGoods is called. The null building stands at index 0 and is shared by every
 * database.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/Building.h"
#include "rules/DataFolders.h"
#include "rules/Defines.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Settings.h"
#include "rules/TradeGoods.h"
#include "support/FakeGameView.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Log.h"
#include "text/Localisation.h"

namespace {

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
// empty string and no error, so the caller has to check for that.
std::string ReadRepositoryFile(const std::string& relative) {
    std::ifstream in(std::string(KT7_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the table the global text database, read in the language of the settings. A later call
// takes over from an earlier one, as the sample world test needs.
void InstallTexts(const std::string& table) {
    CBlob buffer;
    buffer.Append(reinterpret_cast<const uint8_t*>(table.data()), table.size());
    CreateTextDatabase(buffer, GetSettings().GetLanguage());
}

// The lines of one channel, texts only.
std::vector<std::string> Texts(const CLogCapture& log, uint32_t channel) {
    // The order of logging is kept, so a test can compare the whole list and with it the order of
    // the messages.
    std::vector<std::string> out;
    for (const SCapturedLogLine& line : log.Lines())
        if (line.channel == channel) out.push_back(line.text);
    return out;
}

// A fresh definition table, a small text table and an empty building
// database for every test.
class BuildingTest : public ::testing::Test {
protected:
    // The modifier definitions have to exist before the first building, because a building holds
    // one value for each definition. Dropping the database last makes the next access start with a
    // new one, free of an earlier test's buildings.
    void SetUp() override {
        ClearModifierDefinitions();
        InitModifierDefinitions();
        InstallTexts(
            "CODE;ENGLISH;\r\n"
            "nobuilding;No building;\r\n"
            "tower;Watch Tower;\r\n"
            "tower_short;Tower;\r\n"
            "wool;Wool;\r\n"
            "salt;Salt;\r\n"
            "amber;Amber;\r\n"
            "OR;or;\r\n"
            "MANU_INCOME;Income $VALUE$;\r\n"
            "MANU_INCOME_D;Income $VALUE$ from $GOODS$;\r\n");
        DestroyBuildingDatabase();
    }
    // The buildings go before the texts and the definitions that they were built on.
    void TearDown() override {
        DestroyBuildingDatabase();
        SetTextDatabase(nullptr);
        ClearModifierDefinitions();
    }

    // The errors are copied out because the input ends with this call. The returned reference is
    // to the global database and is good until that is destroyed.
    CBuildingDatabase& Load(const std::string& text) {
        CInput input = CInput::Text(text, "buildings.txt");
        GetBuildingDatabase()->Load(*input);
        m_errors = input.Errors();
        return *GetBuildingDatabase();
    }

    // The reader's errors of the last Load only; each call overwrites them. Bad names in lists are
    // not among them, as those go to the log.
    std::vector<std::string> m_errors;
};

}  // namespace

TEST_F(BuildingTest, AnEmptyFileHoldsOnlyTheNullBuilding) {
    CLogCapture log;
    CBuildingDatabase& db = Load("");
    ASSERT_EQ(db.GetCount(), 1u);
    CBuilding* null = db.GetByIndex(0);
    EXPECT_EQ(null, GetNullBuilding());
    EXPECT_EQ(db.Find("nobuilding"), null);
    EXPECT_FALSE(null->IsValid());
    EXPECT_EQ(null->GetIndex(), 0);
    EXPECT_EQ(null->GetName(), "nobuilding");
    // Even the null building has a slot for every modifier definition, so its values can be asked
    // for like those of a real one.
    EXPECT_EQ(null->GetCount(), static_cast<size_t>(GetModifierDefinitionCount()));
    EXPECT_EQ(Texts(log, LOG_SETUP), (std::vector<std::string>{"Building #0 tag = nobuilding name = No building\n"}));
    EXPECT_TRUE(Texts(log, LOG_ERROR).empty());
}

TEST_F(BuildingTest, ReadsEveryKeyOfABlock) {
    // Each key gets a value other than its default, so a key that is not read shows up as a
    // failure. The names a, b and c belong to no building.
    CBuildingDatabase& db = Load(
        "tower = {\n"
        "  cost = 12.5\n  time = 18\n  capital = yes\n  port = yes\n  onmap = yes\n  confirm = yes\n"
        "  prerequisites = { a b }\n  not_if_x_exists = { c }\n  manufactory = { wool salt }\n"
        "  icon = 3\n  local_tax_modifier = 0.25\n  fort_level = 1\n"
        "}\n");
    EXPECT_TRUE(m_errors.empty());
    ASSERT_EQ(db.GetCount(), 2u);
    const CBuilding* tower = db.Find("tower");
    ASSERT_NE(tower, nullptr);
    EXPECT_TRUE(tower->IsValid());
    EXPECT_EQ(tower->GetIndex(), 1);
    EXPECT_EQ(tower->GetTokenId(), FindTokenId("tower"));
    EXPECT_EQ(tower->GetDisplayName(), "Watch Tower");
    EXPECT_EQ(tower->GetShortName(), "Tower");
    // Costs and modifier values are fixed point in thousandths: 12.5 is raw 12500, 0.25 is 250 and
    // 1 is 1000. Time and icon are plain whole numbers.
    EXPECT_EQ(tower->GetCost().GetRaw(), 12500);
    EXPECT_EQ(tower->GetTime(), 18);
    EXPECT_TRUE(tower->IsCapitalOnly());
    EXPECT_TRUE(tower->IsPortOnly());
    EXPECT_TRUE(tower->IsOnMap());
    EXPECT_TRUE(tower->NeedsConfirmation());
    EXPECT_EQ(tower->GetIcon(), 3);
    EXPECT_EQ(tower->GetValue(MODIFIER_LOCAL_TAX_MODIFIER).GetRaw(), 250);
    EXPECT_EQ(tower->GetValue(MODIFIER_FORT_LEVEL).GetRaw(), 1000);
    // The goods are still names, in the order of the file, because nothing has resolved them yet.
    EXPECT_EQ(tower->GetManufactoryGoodsNames(), (std::vector<std::string>{"wool", "salt"}));
    // Unknown names were dropped when the lists were resolved.
    EXPECT_TRUE(tower->GetPrerequisites().empty());
    EXPECT_TRUE(tower->GetPrerequisiteNames().empty());
    EXPECT_TRUE(tower->GetExcludingNames().empty());
}

TEST_F(BuildingTest, DefaultsWhenTheBlockIsEmpty) {
    const CBuilding* b = Load("plain = { }\n").Find("plain");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetCost().GetRaw(), 0);
    EXPECT_EQ(b->GetTime(), 0);
    EXPECT_FALSE(b->IsCapitalOnly() || b->IsPortOnly() || b->IsOnMap() || b->NeedsConfirmation());
    // The rating and the province count start at zero and move only through later calls such as
    // UpdateRating and IncrementProvinceCount.
    EXPECT_EQ(b->GetRating(), 0.0f);
    EXPECT_EQ(b->GetProvinceCount(), 0);
    // A name without a text shows itself.
    EXPECT_EQ(b->GetDisplayName(), "plain");
}

// capital, port and onmap: only the keyword yes sets; nothing clears.
TEST_F(BuildingTest, FlagValuesOtherThanYesLeaveTheFlag) {
    // The keyword matches in any case, but a quoted yes is a string and not the keyword. None of
    // the other values is an error either.
    const struct {
        const char* value;
        bool set;
    } cases[] = {{"yes", true}, {"YES", true}, {"no", false}, {"1", false}, {"\"yes\"", false}, {"maybe", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string v = c.value;
        const CBuilding* b = Load("b = { capital = " + v + " port = " + v + " onmap = " + v + " }\n").Find("b");
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(m_errors.empty());
        EXPECT_EQ(b->IsCapitalOnly(), c.set);
        EXPECT_EQ(b->IsPortOnly(), c.set);
        EXPECT_EQ(b->IsOnMap(), c.set);
    }
    // A later no, or even a block, leaves a flag that is already set and is passed over without an
    // error.
    const CBuilding* b = Load("b = { capital = yes capital = no port = yes port = { 1 } }\n").Find("b");
    EXPECT_TRUE(b->IsCapitalOnly());
    EXPECT_TRUE(b->IsPortOnly());
    EXPECT_TRUE(m_errors.empty());
}

// Unlike the other flags, confirm can be cleared again by a later no. A word that is neither yes
// nor no is recorded as malformed and leaves the value as it was: true after an earlier yes, false
// at the start.
TEST_F(BuildingTest, ConfirmTakesYesOrNoInAnyCase) {
    const struct {
        const char* entries;
        bool confirm;
        size_t errors;
    } cases[] = {
        {"confirm = yes", true, 0},           {"confirm = Yes", true, 0},
        {"confirm = yes confirm = no", false, 0}, {"confirm = yes confirm = NO", false, 0},
        {"confirm = yes confirm = maybe", true, 1}, {"confirm = perhaps", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        const CBuilding* b = Load(std::string("b = { ") + c.entries + " }\n").Find("b");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->NeedsConfirmation(), c.confirm);
        ASSERT_EQ(m_errors.size(), c.errors);
        if (c.errors) {
            // Only the first ten characters are compared, the word and its blank, so the rest of
            // the message is free to change.
            EXPECT_EQ(m_errors[0].substr(0, 10), "Malformed ");
        }
    }
}

TEST_F(BuildingTest, TimeTakesTheLeadingDecimalDigits) {
    // Reading stops at the first character that is no digit: 7.9 gives 7 and 0x10 gives 0. A
    // leading zero does not mean octal, so 010 is 10. Text without digits gives 0, and a number
    // too large stops at the greatest 32-bit value.
    const std::vector<std::pair<const char*, int32_t>> cases = {
        {"12", 12}, {"-3", -3}, {"7.9", 7}, {"010", 10}, {"0x10", 0}, {"abc", 0}, {"99999999999", 2147483647},
    };
    for (const auto& [text, months] : cases) {
        SCOPED_TRACE(text);
        const CBuilding* b = Load(std::string("b = { time = ") + text + " }\n").Find("b");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetTime(), months);
    }
}

TEST_F(BuildingTest, UnknownKeysAreUnexpectedAndTheBuildingStays) {
    CLogCapture log;
    // The unknown block has to be skipped as a whole: its cost of 99 must not replace the 5 of the
    // building around it, and the time behind it must still be read.
    CBuildingDatabase& db = Load("odd = { cost = 5 no_such_key = 3 nested = { cost = 99 } time = 2 }\nnext = { }\n");
    EXPECT_EQ(m_errors, (std::vector<std::string>{"Unexpected no_such_key 1", "Unexpected nested 1"}));
    ASSERT_EQ(db.GetCount(), 3u);
    const CBuilding* odd = db.Find("odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->GetCost().GetRaw(), 5000);
    EXPECT_EQ(odd->GetTime(), 2);
    EXPECT_EQ(db.Find("next")->GetIndex(), 2);
    // The block's errors are logged with the file by the building's own read,
    // and the modifier's own "unknown modifier" line is not used.
    const std::vector<std::string> errors = Texts(log, LOG_OSTREVAINE_ERROR);
    // Two errors were recorded, but the block is logged once and not once per error.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Unexpected token: no_such_key"), std::string::npos);
    EXPECT_TRUE(Texts(log, LOG_ERROR).empty());
}

TEST_F(BuildingTest, SameNameTwiceGivesTwoEntriesAndFindTakesTheLater) {
    CLogCapture log;
    CBuildingDatabase& db = Load("tower = { cost = 1 }\ntower = { cost = 2 }\n");
    ASSERT_EQ(db.GetCount(), 3u);
    // Both entries stay in the list with their own values; only the lookup by name prefers the
    // later one.
    EXPECT_EQ(db.GetByIndex(1)->GetCost().GetRaw(), 1000);
    EXPECT_EQ(db.GetByIndex(2)->GetCost().GetRaw(), 2000);
    EXPECT_EQ(db.Find("tower"), db.GetByIndex(2));
    // Names are matched with their case, unlike the keyword yes.
    EXPECT_EQ(db.Find("Tower"), nullptr);
    EXPECT_EQ(Texts(log, LOG_SETUP), (std::vector<std::string>{
                                         "Building #0 tag = nobuilding name = No building\n",
                                         "Building #1 tag = tower name = Watch Tower\n",
                                         "Building #2 tag = tower name = Watch Tower\n",
                                     }));
}

TEST_F(BuildingTest, BuildingListsResolveAndLogBadNames) {
    CLogCapture log;
    // Of the prerequisites, fort is dropped as the building itself and ghost as unknown, while
    // wall stays both times. The two not_if_x_exists lists are joined into one before fort and
    // phantom are dropped from it, which leaves wall alone.
    CBuildingDatabase& db = Load(
        "wall = { }\n"
        "fort = { prerequisites = { wall fort ghost wall } not_if_x_exists = { fort } not_if_x_exists = { wall phantom } }\n"
        "bare = { prerequisites = { } }\n");
    const CBuilding* wall = db.Find("wall");
    const CBuilding* fort = db.Find("fort");
    ASSERT_NE(fort, nullptr);
    EXPECT_EQ(fort->GetPrerequisites(), (std::vector<const CBuilding*>{wall, wall}));
    EXPECT_EQ(fort->GetExcludingBuildings(), (std::vector<const CBuilding*>{wall}));
    // Resolving empties the lists of names, bad names included, so from then on only the pointers
    // count.
    EXPECT_TRUE(fort->GetPrerequisiteNames().empty());
    EXPECT_TRUE(fort->GetExcludingNames().empty());
    EXPECT_TRUE(db.Find("bare")->GetPrerequisites().empty());
    EXPECT_TRUE(m_errors.empty());
    // The prerequisites are resolved before the not-if list, and within a list the messages follow
    // the order of the names.
    EXPECT_EQ(Texts(log, LOG_ERROR), (std::vector<std::string>{
                                         "Building 'fort' defined as its own prerequisit.\n",
                                         "Unknown building 'ghost' referred to in prerequisited list.\n",
                                         "Building 'fort' defined as its own not-if.\n",
                                         "Unknown building 'phantom' referred to in not-if list.\n",
                                     }));
}

// Among equal names the later building is found, so an earlier one naming
// that name is no self-reference.
TEST_F(BuildingTest, AnEarlierTwinNamingItsOwnNameGetsTheLaterOne) {
    CLogCapture log;
    CBuildingDatabase& db = Load("twin = { prerequisites = { twin } }\ntwin = { prerequisites = { twin } }\n");
    // What counts is the building found and not the name: the lookup of twin gives index 2, which
    // is another building for the one at index 1 but the same one for index 2.
    EXPECT_EQ(db.GetByIndex(1)->GetPrerequisites(), (std::vector<const CBuilding*>{db.GetByIndex(2)}));
    EXPECT_TRUE(db.GetByIndex(2)->GetPrerequisites().empty());
    EXPECT_EQ(Texts(log, LOG_ERROR), (std::vector<std::string>{"Building 'twin' defined as its own prerequisit.\n"}));
}

TEST_F(BuildingTest, MalformedListsAndEntriesAreRecordedAndReadingGoesOn) {
    // Five places do not fit: the bare b where a list belongs, the block { x } and the equals sign
    // inside a list, the 5 in place of a block, and the closing brace on its own. Five errors are
    // expected for them.
    CBuildingDatabase& db = Load(
        "a = { prerequisites = b cost = 3 }\n"
        "c = { not_if_x_exists = { a { x } = a } cost = 4 }\n"
        "d = 5\n"
        "}\n"
        "e = { cost = 6 }\n");
    EXPECT_EQ(m_errors.size(), 5u);
    EXPECT_EQ(db.Find("a")->GetCost().GetRaw(), 3000);
    EXPECT_EQ(db.Find("c")->GetCost().GetRaw(), 4000);
    // The names on both sides of the bad tokens are kept, so a appears twice.
    EXPECT_EQ(db.Find("c")->GetExcludingBuildings(), (std::vector<const CBuilding*>{db.Find("a"), db.Find("a")}));
    // An entry without a block is a building without values, like one whose
    // block has errors.
    ASSERT_NE(db.Find("d"), nullptr);
    EXPECT_EQ(db.Find("e")->GetCost().GetRaw(), 6000);
    // The building d takes number 3 although it has no block, while the lone brace takes none, so
    // e is 4.
    EXPECT_EQ(db.Find("e")->GetIndex(), 4);
}

TEST_F(BuildingTest, ManufactoryGoodsResolveByNameAndUnknownOnesAreLogged) {
    CLogCapture log;
    // Here nothing is just a name that the lookup below does not know.
    CBuildingDatabase& db = Load("mill = { onmap = yes manufactory = { wool nothing salt } }\n");
    CTradeGoods wool("wool", 1);
    CTradeGoods salt("salt", 2);
    CTradeGoods other("amber", 3);
    // The caller supplies the lookup, and a null result means that the name is unknown: it is
    // logged and left out. The building then lists the very objects returned, so the tests below
    // can compare pointers.
    db.ResolveManufactoryGoods([&](const std::string& name) -> const CTradeGoods* {
        if (name == "wool") return &wool;
        if (name == "salt") return &salt;
        return nullptr;
    });
    const CBuilding* mill = db.Find("mill");
    EXPECT_EQ(mill->GetManufactoryGoods(), (std::vector<const CTradeGoods*>{&wool, &salt}));
    EXPECT_TRUE(mill->GetManufactoryGoodsNames().empty());
    EXPECT_TRUE(mill->MakesTradeGoods(&salt));
    EXPECT_FALSE(mill->MakesTradeGoods(&other));
    // Asking about no goods at all is answered with false, also for a building that has goods.
    EXPECT_FALSE(mill->MakesTradeGoods(nullptr));
    EXPECT_EQ(Texts(log, LOG_ERROR), (std::vector<std::string>{"Unknown tradegoods for buildingdatabase nothing\n"}));
}

TEST_F(BuildingTest, EffectsTextStartsWithTheManufactoryIncome) {
    CTradeGoods wool("wool", 1);
    CTradeGoods salt("salt", 2);
    CTradeGoods amber("amber", 3);
    // Without goods the short income text is used, with goods the one that names them. The last
    // two names are joined by the word for or and earlier ones by commas, so three goods read as
    // Wool, Salt or Amber, each name between its own colour marks.
    const struct {
        std::vector<const CTradeGoods*> goods;
        const char* line;
    } cases[] = {
        {{}, "Income 6\n"},
        {{&wool}, "Income 6 from \xA7YWool\xA7W\n"},
        {{&wool, &salt}, "Income 6 from \xA7YWool\xA7W or \xA7YSalt\xA7W\n"},
        {{&wool, &salt, &amber}, "Income 6 from \xA7YWool\xA7W, \xA7YSalt\xA7W or \xA7YAmber\xA7W\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CBuildingDatabase& db = Load("mill = { onmap = yes manufactory = { wool salt amber } local_tax_modifier = 0.5 }\n");
        size_t next = 0;
        // The lookup ignores the name and hands out the case's goods in turn, then null. This way
        // one script with three names yields a building with none, one, two or three goods.
        db.ResolveManufactoryGoods([&](const std::string&) -> const CTradeGoods* {
            return next < c.goods.size() ? c.goods[next++] : nullptr;
        });
        const CBuilding* mill = db.Find("mill");
        // The qualified call takes the base class's text without the income line, so the expected
        // text does not depend on how modifiers are worded.
        const std::string modifierText = mill->CModifier::GetEffectsText();
        EXPECT_FALSE(modifierText.empty());
        EXPECT_EQ(mill->GetEffectsText(), c.line + modifierText);
    }
}

TEST_F(BuildingTest, EffectsTextOfAPlainBuildingIsTheModifiers) {
    // Without onmap there is no income line, even though the block names goods for a manufactory.
    const CBuilding* b = Load("b = { local_tax_modifier = 0.5 manufactory = { wool } }\n").Find("b");
    EXPECT_EQ(b->GetEffectsText(), b->CModifier::GetEffectsText());
}

TEST_F(BuildingTest, Classifications) {
    // The limits are exclusive: a fort needs more than 0.020, the other values more than 0.001.
    // With onmap a building is neither economic nor military, yet a fort remains a fort. Revolt
    // risk counts when it is negative, whereas a negative recruit speed does not count.
    const struct {
        const char* entries;
        bool fort, economic, military;
    } cases[] = {
        {"", false, false, false},
        {"fort_level = 0.020", false, false, false},
        {"fort_level = 0.021", true, false, true},
        {"fort_level = 0.021 onmap = yes", true, false, false},
        {"local_tax_modifier = 0.001", false, false, false},
        {"local_tax_modifier = 0.002", false, true, false},
        {"local_tax_modifier = 0.5 onmap = yes", false, false, false},
        {"population_growth = 0.002", false, true, false},
        {"local_revolt_risk = -0.001", false, true, false},
        {"direct_tax_percentage = 0.002", false, true, false},
        {"army_tradition = 0.002", false, false, true},
        {"navy_tradition = 0.002", false, false, true},
        {"local_manpower_modifier = 0.002", false, false, true},
        {"regiment_recruit_speed = 0.002", false, false, true},
        {"ship_recruit_speed = 0.002", false, false, true},
        {"ship_recruit_speed = -0.5", false, false, false},
    };
    // Each case is loaded as a building of its own with just these entries, so one value alone
    // decides the result.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        const CBuilding* b = Load(std::string("b = { ") + c.entries + " }\n").Find("b");
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(m_errors.empty());
        EXPECT_EQ(b->IsFort(), c.fort);
        EXPECT_EQ(b->IsEconomicBuilding(), c.economic);
        EXPECT_EQ(b->IsMilitaryBuilding(), c.military);
    }
}

TEST_F(BuildingTest, RatingIsTheProvinceRatingInWholeUnits) {
    CBuilding* b = Load("b = { local_tax_modifier = 0.5 fort_level = 1 }\n").Find("b");
    CFakeCountryView owner;
    CFakeProvinceView capital(owner);
    // Fixed point again: a base tax of 8 and a manpower of 3.
    capital.baseTax = CFixedPoint(8000);
    capital.manpower = CFixedPoint(3000);
    b->UpdateRating(capital);
    const int32_t raw = b->RateForProvince(capital).GetRaw();
    // The rating is kept as a float in whole units, so the raw thousandths are divided by 1000.
    // The same division is done here to get exactly the same float.
    EXPECT_EQ(b->GetRating(), static_cast<float>(raw / 1000.0));
    // Without this the comparison would also hold if both sides were zero.
    EXPECT_NE(raw, 0);
}

TEST_F(BuildingTest, ProvinceCount) {
    // The count is kept on the building itself and goes up by one a call until it is reset.
    CBuilding* b = Load("b = { }\n").Find("b");
    b->IncrementProvinceCount();
    b->IncrementProvinceCount();
    EXPECT_EQ(b->GetProvinceCount(), 2);
    b->ResetProvinceCount();
    EXPECT_EQ(b->GetProvinceCount(), 0);
}

// The database lists the null building but never deletes it: it outlives
// the database, and every load lists the same one.
TEST_F(BuildingTest, TheNullBuildingOutlivesTheDatabase) {
    Load("a = { }\n");
    CBuilding* null = GetNullBuilding();
    ASSERT_NE(null, nullptr);
    // The pointer taken before this has to stay usable afterwards.
    DestroyBuildingDatabase();
    EXPECT_FALSE(null->IsValid());
    EXPECT_EQ(null->GetName(), "nobuilding");
    EXPECT_EQ(GetNullBuilding(), null);
    // Named again from the texts of the next load: a null building first
    // named without texts (or in another language) keeps no stale name.
    SetTextDatabase(nullptr);
    // With no text database the null building falls back to its tag as its name.
    Load("c = { }\n");
    EXPECT_EQ(null->GetDisplayName(), "nobuilding");
    InstallTexts("CODE;ENGLISH;\r\nnobuilding;No building;\r\n");
    CBuildingDatabase& again = Load("b = { }\n");
    EXPECT_EQ(again.GetByIndex(0), null);
    EXPECT_EQ(null->GetDisplayName(), "No building");
    // Emptying the database takes the null building off the list but leaves the object and its
    // index 0 alone.
    again.Clear();
    EXPECT_EQ(GetNullBuilding()->GetIndex(), 0);
}

TEST_F(BuildingTest, LoadBuildingsReadsTheCommonFolderAndLogsInitialized) {
    TempDir dir;
    dir.WriteFile("common/buildings.txt", "keep = { cost = 10 }\r\n");
    // The folder is entered before the settings are made, and the file is then found under the
    // common folder in it.
    dir.Enter();
    CreateDirectorySettings();
    // The capture starts only here, so the lines compared below are those of LoadBuildings alone.
    CLogCapture log;
    EXPECT_TRUE(LoadBuildings());
    // Taken down at once, because the test of the missing file counts on there being no such
    // settings.
    DestroyDirectorySettings();
    EXPECT_EQ(Texts(log, LOG_SETUP), (std::vector<std::string>{
                                         "Building #0 tag = nobuilding name = No building\n",
                                         "Building #1 tag = keep name = keep\n",
                                         "BuildingDatabase Initialized\n",
                                     }));
    EXPECT_EQ(GetBuildingDatabase()->Find("keep")->GetCost().GetRaw(), 10000);
}

TEST_F(BuildingTest, AMissingFileLeavesOnlyTheNullBuilding) {
    // A building is loaded first, so the count of 1 below shows that a failed load does not leave
    // the old buildings in place.
    Load("a = { }\n");
    TempDir dir;
    dir.Enter();
    CLogCapture log;
    // Without data-folder settings the game's own common folder is tried.
    EXPECT_FALSE(LoadBuildings());
    EXPECT_EQ(GetBuildingDatabase()->GetCount(), 1u);
    EXPECT_EQ(GetBuildingDatabase()->GetByIndex(0), GetNullBuilding());
    // The missing file costs one error line, but the closing line about the initialized database
    // is still logged.
    EXPECT_EQ(Texts(log, LOG_ERROR).size(), 1u);
    EXPECT_EQ(Texts(log, LOG_SETUP).back(), "BuildingDatabase Initialized\n");
}

// The sample world's buildings load without an error and log these lines.
TEST_F(BuildingTest, TheSampleWorldLoadsCleanly) {
    // Replaces the small table of the fixture, since the expected names below come from the sample
    // world's own texts.
    InstallTexts(ReadRepositoryFile("data/localisation/buildings.csv"));
    const std::string text = ReadRepositoryFile("data/common/buildings.txt");
    // A file that could not be read comes back empty and would load without any error, so the test
    // stops here with the real cause.
    ASSERT_FALSE(text.empty());
    CLogCapture log;
    CBuildingDatabase& db = Load(text);
    EXPECT_TRUE(m_errors.empty());
    EXPECT_TRUE(Texts(log, LOG_ERROR).empty());
    EXPECT_TRUE(Texts(log, LOG_OSTREVAINE_ERROR).empty());
    // The numbers follow the order in the file, so a building put in between shifts all those
    // after it. The names come from the texts and need not resemble the tags.
    const std::vector<std::string> golden = {
        "Building #0 tag = nobuilding name = No building\n",
        "Building #1 tag = granary_hall name = Granary Hall\n",
        "Building #2 tag = harbour_quay name = Harbour Quay\n",
        "Building #3 tag = shipyard name = Shipyard\n",
        "Building #4 tag = grand_chancery name = Grand Chancery\n",
        "Building #5 tag = toll_house name = Toll House\n",
        "Building #6 tag = royal_mint name = Royal Mint\n",
        "Building #7 tag = temple name = Temple\n",
        "Building #8 tag = workshop name = Workshop\n",
        "Building #9 tag = marketplace name = Marketplace\n",
        "Building #10 tag = tax_assessor name = Tax Assessor\n",
        "Building #11 tag = constable name = Constable\n",
        "Building #12 tag = courthouse name = Courthouse\n",
        "Building #13 tag = customs_house name = Customs House\n",
        "Building #14 tag = regimental_camp name = Regimental Camp\n",
        "Building #15 tag = refinery name = Salt Refinery\n",
        "Building #16 tag = weaving_mill name = Weaving Mill\n",
        "Building #17 tag = dye_works name = Resin Works\n",
        "Building #18 tag = fort1 name = Earth Rampart\n",
        "Building #19 tag = fort2 name = Stone Bastion\n",
        "Building #20 tag = fort3 name = Citadel\n",
    };
    EXPECT_EQ(Texts(log, LOG_SETUP), golden);

    EXPECT_TRUE(db.Find("granary_hall")->IsEconomicBuilding());
    // Every kind among the ordinary buildings: economic, military, and
    // neither (trade and tariffs only).
    EXPECT_TRUE(db.Find("tax_assessor")->IsEconomicBuilding());
    // Of these two the constable counts as economic; a building's kind follows from its values and
    // not from its name.
    EXPECT_TRUE(db.Find("constable")->IsEconomicBuilding());
    EXPECT_TRUE(db.Find("regimental_camp")->IsMilitaryBuilding());
    EXPECT_FALSE(db.Find("regimental_camp")->IsEconomicBuilding());
    EXPECT_FALSE(db.Find("workshop")->IsEconomicBuilding());
    EXPECT_FALSE(db.Find("workshop")->IsMilitaryBuilding());
    EXPECT_TRUE(db.Find("fort1")->IsFort());
    // The lists hold pointers into the same database, so they are compared with what Find returns.
    EXPECT_EQ(db.Find("fort2")->GetPrerequisites(),
              (std::vector<const CBuilding*>{db.Find("fort1")}));
    EXPECT_TRUE(db.Find("harbour_quay")->IsPortOnly());
    EXPECT_TRUE(db.Find("shipyard")->IsPortOnly());
    EXPECT_TRUE(db.Find("grand_chancery")->IsCapitalOnly());
    EXPECT_EQ(db.Find("toll_house")->GetExcludingBuildings(), (std::vector<const CBuilding*>{db.Find("harbour_quay")}));
    EXPECT_TRUE(db.Find("royal_mint")->NeedsConfirmation());
    EXPECT_TRUE(db.Find("weaving_mill")->IsOnMap());
    // This test resolves no goods, so the list still holds the name as written.
    EXPECT_EQ(db.Find("weaving_mill")->GetManufactoryGoodsNames(), (std::vector<std::string>{"pale_wool"}));
}
