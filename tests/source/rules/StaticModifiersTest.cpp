/*
 * Loads modifier definitions from script text in memory into the shared static and triggered
 * databases, then checks entries, lookups and log lines. A static load adds to what is there,
 * while a triggered load replaces it. Timed modifiers are saved by the name of a static modifier,
 * so that modifier has to be loaded before one can be read back. Log lines are gathered by a
 * CLogCapture, which must exist before the call under test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/ModifierDefinitions.h"
#include "rules/StaticModifiers.h"
#include "rules/TimedModifier.h"
#include "rules/TriggeredModifiers.h"
#include "source/rules/ModifierTestSupport.h"
#include "support/LogCapture.h"
#include "support/TestConditionKeywords.h"
#include "system/Log.h"
#include "text/Localisation.h"

namespace {

// Gives a test empty databases to start from. Both are reached through global getters, so entries
// left by one test would otherwise shift the counts and indices that the next one checks.
class StaticModifiersTest : public CModifierTableTest {
protected:
    // The base fixture is set up first and torn down last, so the databases are destroyed while
    // whatever it provides is still in place.
    void SetUp() override {
        CModifierTableTest::SetUp();
        DestroyStaticModifierDatabase();
        DestroyTriggeredModifierDatabase();
    }
    void TearDown() override {
        DestroyStaticModifierDatabase();
        DestroyTriggeredModifierDatabase();
        CModifierTableTest::TearDown();
    }

    // The name stands for the file name and turns up in error lines, so a test that compares those
    // lines has to choose it.
    static void LoadStatic(std::string_view text, const std::string& name) {
        CInput input = CInput::Text(text, name);
        LoadStaticModifiers(*input);
    }
    // No name is passed here; the malformed-entry test relies on the default being "memory", the
    // same name it hands to LoadStatic.
    static void LoadTriggered(std::string_view text) {
        CInput input = CInput::Text(text);
        LoadTriggeredModifiers(*input);
    }
};

// Keeps the captured order and drops the other channels, so setup lines do not disturb a check on
// errors.
std::vector<std::string> StaticTexts(const CLogCapture& log, uint32_t channel) {
    std::vector<std::string> out;
    for (const SCapturedLogLine& line : log.Lines())
        if (line.channel == channel) out.push_back(line.text);
    return out;
}

// An entry that is no "name = { ... }" is dropped by the reader's walk: the
// loaders report it instead of losing the modifier unseen.
TEST_F(StaticModifiersTest, MalformedEntriesBetweenModifiersAreLogged) {
    // The first entry lacks its equals sign. The second is well formed and must survive, which
    // shows that the loader finds its way back after the bad one.
    const char* const text = "luck { tax_income = 1 }\nwar = { spies = 1 }\n";
    for (const bool triggered : {false, true}) {
        SCOPED_TRACE(triggered ? "triggered" : "static");
        DestroyStaticModifierDatabase();
        CLogCapture log;
        if (triggered)
            LoadTriggered(text);
        else
            LoadStatic(text, "memory");
        const std::vector<std::string> errors = StaticTexts(log, LOG_ERROR);
        // This has to stop the test on failure, because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        // A search with rfind from position 0 can match only at the start, so this is a prefix
        // test; the text between the prefix and the file name is left open.
        EXPECT_EQ(errors[0].rfind("Error: \"Malformed token: luck, near line: 1", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find("\" in file: \"memory\".\n"), std::string::npos) << errors[0];
        const size_t count =
            triggered ? GetTriggeredModifierDatabase()->GetCount() : GetStaticModifierDatabase()->GetCount();
        EXPECT_EQ(count, 1u);
    }
}

TEST_F(StaticModifiersTest, EventFileAddsToTheDatabaseAndReplacesFixedMembers) {
    CLogCapture log;
    LoadStatic("luck = { tax_income = 1 }\nwar = { spies = 1 }\n", "static");
    LoadStatic("war = { spies = 2 }\n", "event");

    CStaticModifierDatabase& db = *GetStaticModifierDatabase();
    // Two entries from the first load and one from the second: a repeated name adds an entry
    // instead of overwriting the old one.
    ASSERT_EQ(db.GetCount(), 3u);
    // Setup lines list the whole database after a load, not just the new entries, so #0 and #1
    // appear a second time in front of #2.
    EXPECT_EQ(StaticTexts(log, LOG_SETUP), (std::vector<std::string>{
                                         "StaticModifier #0 tag = luck name = luck\n",
                                         "StaticModifier #1 tag = war name = war\n",
                                         "StaticModifier #0 tag = luck name = luck\n",
                                         "StaticModifier #1 tag = war name = war\n",
                                         "StaticModifier #2 tag = war name = war\n",
                                     }));
    EXPECT_TRUE(StaticTexts(log, LOG_ERROR).empty());
    EXPECT_EQ(db.GetFixed(STATIC_WAR), db.GetByIndex(2));
    // Values are fixed-point numbers in thousandths, so spies = 2 is raw 2000.
    EXPECT_EQ(db.GetFixed(STATIC_WAR)->GetValue(MODIFIER_SPIES), Raw(2000));
    EXPECT_EQ(db.GetFixed(STATIC_LUCK), db.GetByIndex(0));
    // Fixed members that no loaded entry names stay null, so callers of GetFixed must expect null.
    for (int32_t i = 0; i < STATIC_FIXED_COUNT; ++i) {
        if (i == STATIC_WAR || i == STATIC_LUCK) continue;
        EXPECT_EQ(db.GetFixed(static_cast<EStaticModifier>(i)), nullptr) << CStaticModifierDatabase::GetFixedName(
            static_cast<EStaticModifier>(i));
    }
    // Both entries named war stay in load order; Find answers the last.
    EXPECT_EQ(db.GetByIndex(1)->GetValue(MODIFIER_SPIES), Raw(1000));
    EXPECT_EQ(db.Find("war"), db.GetByIndex(2));
}

TEST_F(StaticModifiersTest, FindIsCaseSensitive) {
    LoadStatic("luck = { tax_income = 1 }\n", "static");
    CStaticModifierDatabase& db = *GetStaticModifierDatabase();
    EXPECT_NE(db.Find("luck"), nullptr);
    EXPECT_EQ(db.Find("Luck"), nullptr);
    EXPECT_EQ(db.Find("LUCK"), nullptr);
}

TEST_F(StaticModifiersTest, FixedNamesAreWrittenExactly) {
    EXPECT_STREQ(CStaticModifierDatabase::GetFixedName(STATIC_SAME_CULTURE_GROUP), "same_culture_group");
    EXPECT_STREQ(CStaticModifierDatabase::GetFixedName(STATIC_BASE_VALUES), "base_values");
    EXPECT_STREQ(CStaticModifierDatabase::GetFixedName(STATIC_DISCIPLINE), "discipline");
    // Adding or removing a fixed modifier changes this count and has to be matched here.
    EXPECT_EQ(STATIC_FIXED_COUNT, 77);
}

TEST_F(StaticModifiersTest, MissingBaseValuesGivesZerosNeverNull) {
    LoadStatic("luck = { tax_income = 1 }\n", "static");
    const CStaticModifierDatabase& db = *GetStaticModifierDatabase();
    EXPECT_EQ(db.GetFixed(STATIC_BASE_VALUES), nullptr);
    // GetFixed answers null for the missing entry, but GetBaseValues returns a reference and so
    // needs something to refer to: a modifier with all 107 values at zero.
    const CStaticModifier& zeros = db.GetBaseValues();
    EXPECT_EQ(zeros.GetCount(), 107u);
    for (int32_t i = 0; i < 107; ++i) EXPECT_EQ(zeros.GetValue(i), Raw(0));
    // A sum that takes it in stays well defined.
    CModifier total;
    total.Add(db.GetBaseValues());
    EXPECT_EQ(total.GetValue(MODIFIER_TAX_INCOME), Raw(0));

    LoadStatic("base_values = { merchants = 1 }\n", "static");
    EXPECT_EQ(&db.GetBaseValues(), db.Find("base_values"));
}

TEST_F(StaticModifiersTest, MissingBaseValuesAfterLoadingIsLogged) {
    LoadStatic("luck = { tax_income = 1 }\n", "static");
    {
        // The inner scope ends this capture before the next load, so the second half begins with a
        // capture of its own.
        CLogCapture log;
        EXPECT_FALSE(CheckBaseValues());
        EXPECT_EQ(StaticTexts(log, LOG_ERROR),
                  (std::vector<std::string>{"no static modifier 'base_values' defined: countries start from zero "
                                            "values\n"}));
    }
    LoadStatic("base_values = { merchants = 1 }\n", "static");
    CLogCapture log;
    EXPECT_TRUE(CheckBaseValues());
    EXPECT_TRUE(StaticTexts(log, LOG_ERROR).empty());
}

TEST_F(StaticModifiersTest, DisplayNameAndDescriptionComeFromLocalisation) {
    // A row holds the key, then the text, separated by semicolons. The description is looked up
    // under the modifier's name with desc_ in front.
    CBlob table = BlobOf(std::string_view("luck;Good fortune;\r\ndesc_luck;Fortune favours us.;\r\n"));
    CreateTextDatabase(table, 1);
    const CStaticModifier luck("luck");
    EXPECT_EQ(luck.GetDisplayName(), "Good fortune");
    EXPECT_EQ(luck.GetDescription(), "Fortune favours us.");
    // The text database is global too and the fixture here does not reset it. The checks above are
    // EXPECT and not ASSERT, so this line is reached even when one fails.
    SetTextDatabase(nullptr);
}

TEST_F(StaticModifiersTest, TriggeredFileReadTwiceHoldsOnlyTheSecondReading) {
    // Registers the two condition keywords that the triggers below use; the object has to live as
    // long as the loading and the checks.
    const CTestConditionKeywords conditions({KW_WAR, KW_STABILITY});
    CLogCapture log;
    LoadTriggered("alpha_rule = { trigger = { war = yes } spies = 1 }\nbeta_rule = { spies = 2 }\n");
    LoadTriggered("gamma_rule = { trigger = { war = no stability = 1 } merchants = 1 }\n");
    CTriggeredModifierDatabase& db = *GetTriggeredModifierDatabase();
    // The second load leaves one entry, not three, and its setup line below starts again at #0.
    ASSERT_EQ(db.GetCount(), 1u);
    EXPECT_EQ(db.Find("alpha_rule"), nullptr);
    const CTriggeredModifier* gamma = db.Find("gamma_rule");
    ASSERT_NE(gamma, nullptr);
    EXPECT_EQ(gamma->GetValue(MODIFIER_MERCHANTS), Raw(1000));
    // Both conditions become children of the entry's root condition in the order written. The
    // count is asserted first because the children are then fetched by index.
    ASSERT_EQ(gamma->GetCondition().GetChildCount(), 2u);
    EXPECT_EQ(gamma->GetCondition().GetChild(0).GetKey(), "war");
    EXPECT_EQ(gamma->GetCondition().GetChild(1).GetKey(), "stability");
    EXPECT_FALSE(gamma->IsProvinceModifier());
    EXPECT_EQ(StaticTexts(log, LOG_SETUP), (std::vector<std::string>{
                                         "TriggeredModifier #0 tag = alpha_rule name = alpha_rule\n",
                                         "TriggeredModifier #1 tag = beta_rule name = beta_rule\n",
                                         "TriggeredModifier #0 tag = gamma_rule name = gamma_rule\n",
                                     }));
    EXPECT_TRUE(StaticTexts(log, LOG_ERROR).empty());
}

TEST_F(StaticModifiersTest, TimedModifierWritesAndReadsItsName) {
    LoadStatic("war_taxes = { global_tax_modifier = 0.25 }\n", "static");
    const CStaticModifier* warTaxes = GetStaticModifierDatabase()->Find("war_taxes");
    const CTimedModifier timed(warTaxes, CKT7Date("1453.5.29"));
    const std::string text = WriteText([&](CWriter& w) { timed.WriteMembers(w); });
    // The 21 characters are the key and equals sign (9), the quoted name (11) and the line end
    // (1), so the modifier has to be written first.
    EXPECT_EQ(text.substr(0, 21), "modifier=\"war_taxes\"\n");
    EXPECT_NE(text.find("date="), std::string::npos);

    CLogCapture log;
    std::unique_ptr<CTimedModifier> back;
    {
        // WriteMembers gives neither key nor braces, so the block is put together here.
        CInput whole = CInput::Text("timed = {\n" + text + "}\n");
        // ReadTimedModifier expects the reader to stand on the entry's key already.
        ASSERT_TRUE(whole->NextToken());
        back = ReadTimedModifier(*whole);
        EXPECT_TRUE(whole->HasNoErrors());
    }
    ASSERT_NE(back, nullptr);
    // The same pointer comes back because the name is looked up in the database; the modifier's
    // values are not part of the saved text.
    EXPECT_EQ(back->GetModifier(), warTaxes);
    EXPECT_EQ(back->GetDate().ToString(), "1453.5.29");
    EXPECT_TRUE(StaticTexts(log, LOG_ERROR).empty());
}

TEST_F(StaticModifiersTest, TimedModifierWithAnUnknownNameIsDroppedWithALogLine) {
    CLogCapture log;
    CInput input = CInput::Text("timed = { modifier = \"no_such_thing\" }\n", "save");
    ASSERT_TRUE(input->NextToken());
    EXPECT_EQ(ReadTimedModifier(*input), nullptr);
    // Creating one directly follows the same rule as reading: null and one log line, which quotes
    // the origin given by the caller.
    EXPECT_EQ(CreateTimedModifier("no_such_thing", CKT7Date("1500.1.1"), "a script"), nullptr);
    EXPECT_EQ(StaticTexts(log, LOG_ERROR), (std::vector<std::string>{
                                         "unknown timed modifier 'no_such_thing' in file save: dropped\n",
                                         "unknown timed modifier 'no_such_thing' in a script: dropped\n",
                                     }));
    // One without a modifier writes nothing.
    EXPECT_EQ(WriteText([](CWriter& w) { CTimedModifier().WriteMembers(w); }), "");
}

// A working copy takes a source's name and values only when it carries
// another name; named after the same source again it is left alone, and a
// second source of the same name does not make it anew either.
TEST_F(StaticModifiersTest, AWorkingCopyIsNamedAfterASourceOfAnotherName) {
    CStaticModifier first("first");
    first.SetValue(0, CFixedPoint(1000));
    CStaticModifier twin("first");
    twin.SetValue(0, CFixedPoint(3000));
    CStaticModifier second("second");
    second.SetValue(0, CFixedPoint(2000));
    CStaticModifier copy;
    // The caller keeps this pointer and NameAfter updates it. It starts null, and the first call
    // fills the unnamed copy with 1000.
    const CStaticModifier* namedAfter = nullptr;

    copy.NameAfter(first, namedAfter);
    EXPECT_EQ(copy.GetName(), "first");
    EXPECT_EQ(copy.GetValue(0), CFixedPoint(1000));
    EXPECT_EQ(namedAfter, &first);
    // The rebuild's own values stay until another name comes.
    copy.SetValue(0, CFixedPoint(500));
    copy.NameAfter(first, namedAfter);
    EXPECT_EQ(copy.GetValue(0), CFixedPoint(500));
    // The twin has the same name but the value 3000. The copy keeps its 500, although the pointer
    // moves on to the twin.
    copy.NameAfter(twin, namedAfter);
    EXPECT_EQ(copy.GetValue(0), CFixedPoint(500));
    EXPECT_EQ(namedAfter, &twin);
    copy.NameAfter(second, namedAfter);
    EXPECT_EQ(copy.GetName(), "second");
    EXPECT_EQ(copy.GetValue(0), CFixedPoint(2000));
    EXPECT_EQ(namedAfter, &second);
}

}  // namespace
