/*
 * Checks the list of graphical culture types, which is read from a file of bare names. The
 * fixture's Load feeds a text to the global database and keeps the error lines, after which the
 * tests compare indexes, look-ups by name and display names. Index 0 belongs to a null type that
 * is there even for an empty file, so names from the file start at 1. TearDown destroys the
 * database to keep one test's types out of the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Token.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "rules/GraphicalCultureType.h"
#include "support/LogCapture.h"

namespace {

class GraphicalCultureTypeTest : public ::testing::Test {
protected:
    void TearDown() override { DestroyGraphicalCultureDatabase(); }

    CGraphicalCultureDatabase& Load(const std::string& text) {
        CLogCapture capture;
        CInput input = CInput::Text(text, "common/graphicalculturetype.txt");
        GetGraphicalCultureDatabase().Load(*input);
        // Only error lines are kept, and they add up if a test loads more than once.
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.channel == LOG_ERROR) errors.push_back(line.text);
        return GetGraphicalCultureDatabase();
    }

    std::vector<std::string> errors;
};

TEST_F(GraphicalCultureTypeTest, AnEmptyFileGivesTheNullTypeAlone) {
    const CGraphicalCultureDatabase& db = Load("");
    ASSERT_EQ(db.GetTypes().size(), 1u);
    EXPECT_EQ(db.GetCount(), 1);
    EXPECT_EQ(db.GetTypes()[0], GetNullGraphicalCultureType());
    EXPECT_EQ(db.GetTypes()[0]->GetIndex(), 0);
    // The null type can be found by its own name like any other entry, yet it reports itself as
    // not valid.
    EXPECT_EQ(db.Find("noCultureType"), GetNullGraphicalCultureType());
    EXPECT_FALSE(GetNullGraphicalCultureType()->IsValid());
    EXPECT_TRUE(errors.empty());
}

TEST_F(GraphicalCultureTypeTest, NamesAreNumberedInFileOrderAndFoundByExactName) {
    // Line ends with a carriage return, a trailing comment and leading blanks must not become part
    // of a name.
    const CGraphicalCultureDatabase& db = Load("latingfx\r\nhighlandgfx # a comment\r\n  steppegfx\r\n");
    ASSERT_EQ(db.GetTypes().size(), 4u);

    struct SCase {
        const char* name;
        int32_t index;  // -1: not found
    };
    // Look-up is by the whole name and case-sensitive: neither the prefix latin nor another
    // spelling matches.
    const SCase cases[] = {
        {"latingfx", 1}, {"highlandgfx", 2}, {"steppegfx", 3},
        {"LATINGFX", -1}, {"Latingfx", -1}, {"latin", -1}, {"", -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CGraphicalCultureType* type = db.Find(c.name);
        if (c.index < 0) {
            EXPECT_EQ(type, nullptr);
            // The two look-ups differ on a miss: Find answers a null pointer, this one the null
            // type, which can be used without a check.
            EXPECT_EQ(FindGraphicalCultureTypeOrNull(c.name), GetNullGraphicalCultureType());
            continue;
        }
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->GetIndex(), c.index);
        EXPECT_TRUE(type->IsValid());
        EXPECT_EQ(type->GetTokenId(), GetTokenId(c.name));
        EXPECT_EQ(db.GetTypes()[static_cast<size_t>(c.index)], type);
    }
    EXPECT_TRUE(errors.empty());
}

// A repeated name is not merged. The list becomes null type, alpha, beta, alpha, and a look-up
// answers index 3, while the first alpha can still be reached through index 1.
TEST_F(GraphicalCultureTypeTest, ANameListedTwiceMakesTwoTypesTheLaterFound) {
    const CGraphicalCultureDatabase& db = Load("alpha beta alpha");
    ASSERT_EQ(db.GetTypes().size(), 4u);
    EXPECT_EQ(db.Find("alpha")->GetIndex(), 3);
    EXPECT_EQ(db.GetTypes()[1]->GetName(), "alpha");
}

// Nested braces must be skipped to their matching end. Stopping at the first closing brace would
// turn lost into a type.
TEST_F(GraphicalCultureTypeTest, KeysAndBlocksArePassedOverWholeAndLogged) {
    const CGraphicalCultureDatabase& db = Load("first\nbad = { inner = { x } lost }\nsecond\n{ hidden }\nthird");
    std::vector<std::string> names;
    for (const CGraphicalCultureType* type : db.GetTypes()) names.push_back(type->GetName());
    // "bad" stands where a name belongs; what follows its "=" is not a name.
    const std::vector<std::string> expected = {"noCultureType", "first", "bad", "second", "third"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(db.Find("inner"), nullptr);
    EXPECT_EQ(db.Find("hidden"), nullptr);
    // One error line is expected although two blocks are passed over.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("common/graphicalculturetype.txt"), std::string::npos);
}

TEST_F(GraphicalCultureTypeTest, ManyMoreTypesThanBucketsAreAllFound) {
    std::string text;
    for (int i = 0; i < 512; ++i) text += "gfx" + std::to_string(i) + "\n";
    const CGraphicalCultureDatabase& db = Load(text);
    // The null type plus 512 names. It also shifts the numbers by one, so gfx0 has index 1 and
    // gfx511 index 512.
    ASSERT_EQ(db.GetCount(), 513);
    for (int i = 0; i < 512; ++i) {
        const CGraphicalCultureType* type = db.Find("gfx" + std::to_string(i));
        ASSERT_NE(type, nullptr) << i;
        EXPECT_EQ(type->GetIndex(), i + 1);
    }
}

TEST_F(GraphicalCultureTypeTest, TheDisplayNameIsTheLocalisedName) {
    CScopedTextDatabase texts("latingfx;Latin;\n", 1);
    const CGraphicalCultureDatabase& db = Load("latingfx");
    EXPECT_EQ(db.Find("latingfx")->GetDisplayName(), "Latin");
}

}  // namespace
