/*
 * Loads culture text into the shared culture database and checks the groups, cultures, tags and
 * log lines that come out. The fixture's Load feeds a string to the loader, and the tests then
 * query GetCultureDatabase. Group 0 is the null group with the null culture, and the groups read
 * from the text follow from index 1 in file order. The null entries live longer than the database,
 * which is destroyed after each test so that no cultures carry over to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/Culture.h"
#include "source/rules/RulesATestSupport.h"

namespace {

class CultureTest : public CRulesATest {
protected:
    // The database goes first, while whatever the base fixture set up is still in place. The base
    // TearDown has to be called by hand because this override replaces it.
    void TearDown() override {
        DestroyCultureDatabase();
        CRulesATest::TearDown();
    }

    // The path is only a label for the text: it turns up in the error messages, so a test can
    // expect it there. Loading inside Capture is what lets the tests read the lines from log.setup
    // and log.error afterwards.
    void Load(const std::string& text) {
        Capture([&] {
            CInput input = CInput::Text(text, "common/cultures.txt");
            LoadCultureDatabase(GetCultureDatabase(), *input);
        });
    }
};

TEST_F(CultureTest, GroupsAreListedAfterTheNullGroupAndCulturesAreFoundByName) {
    // Only ostran and western have a text. The others fall back to their key, which is why
    // southern and dravesh appear unchanged in the expected lines.
    CScopedTextDatabase texts("ostran;Ostran;\nwestern;Western Folk;\n", 1);
    Load("western = { union = vel ostran = { primary = OST } dravesh = { } }\n"
         "southern = { tamsari = { primary = ZZZ } }\n");

    // The null culture is localised once, when it is first made.
    const std::string nullName = GetNullCulture()->GetName();
    const std::vector<std::string> expected = {
        "culture:92 Culture Group #0 tag = noculturegroup name =  ===>" + nullName + " \n",
        "culture:92 Culture Group #1 tag = western name = Western Folk ===>Ostran dravesh \n",
        "culture:92 Culture Group #2 tag = southern name = southern ===>tamsari \n",
    };
    EXPECT_EQ(log.setup, expected);
    EXPECT_TRUE(log.error.empty());

    CCultureDatabase& db = GetCultureDatabase();
    ASSERT_EQ(db.GetCount(), 3u);
    EXPECT_EQ(db.GetByIndex(0), GetNullCultureGroup());
    struct SCase {
        const char* name;
        int32_t group;
        const char* primary;
        int32_t primaryIndex;
    };
    // OST resolves to index 1. The text names ZZZ for tamsari, which resolves to nothing, so
    // tamsari ends with the same empty tag as dravesh, which names no primary at all.
    for (const SCase& c : {SCase{"noculture", 0, "---", 0}, SCase{"ostran", 1, "OST", 1}, SCase{"dravesh", 1, "---", 0},
                           SCase{"tamsari", 2, "---", 0}}) {
        const CCulture* culture = db.Find(c.name);
        ASSERT_NE(culture, nullptr) << c.name;
        EXPECT_EQ(culture->GetGroup()->GetIndex(), c.group) << c.name;
        EXPECT_EQ(culture->GetGroup(), db.GetByIndex(static_cast<size_t>(c.group))) << c.name;
        EXPECT_EQ(culture->GetPrimaryTag().GetText(), c.primary) << c.name;
        EXPECT_EQ(culture->GetPrimaryTag().GetIndex(), c.primaryIndex) << c.name;
        EXPECT_EQ(culture->IsValid(), c.group != 0) << c.name;
    }
    EXPECT_EQ(db.Find("ostran")->GetName(), "Ostran");
    EXPECT_EQ(db.Find("ostran")->GetKey(), "ostran");
    EXPECT_EQ(db.Find("ostran")->GetTokenId(), FindTokenId("ostran"));
    // The file says union = vel in lower case, yet the tag reads VEL. A group without a union,
    // such as southern, keeps the empty tag.
    EXPECT_EQ(db.GetByIndex(1)->GetUnionTag().GetText(), "VEL");
    EXPECT_EQ(db.GetByIndex(2)->GetUnionTag().GetText(), "---");
    // A group's name finds no culture; look-ups are case-sensitive.
    EXPECT_EQ(db.Find("western"), nullptr);
    EXPECT_EQ(db.Find("Ostran"), nullptr);
    EXPECT_EQ(db.Find("noculture"), GetNullCulture());
}

TEST_F(CultureTest, AnEmptyFileLeavesTheNullGroupWithTheNullCulture) {
    Load("");
    const std::vector<std::string> expected = {
        "culture:92 Culture Group #0 tag = noculturegroup name =  ===>" + GetNullCulture()->GetName() + " \n"};
    EXPECT_EQ(log.setup, expected);
    ASSERT_EQ(GetCultureDatabase().GetCount(), 1u);
    // The null culture is in the name index even when nothing was read, so looking up noculture
    // works on an empty database.
    EXPECT_EQ(GetCultureDatabase().GetIndexCount(), 1u);
    EXPECT_EQ(GetCultureDatabase().Find("noculture"), GetNullCulture());
    EXPECT_EQ(GetNullCultureGroup()->GetCount(), 1);
}

TEST_F(CultureTest, BadEntriesAreSkippedWholeAndTheRestOfTheFileIsRead) {
    // The block after colour must be skipped up to its own closing brace. If only the word were
    // dropped, the inner dravesh could be taken for a culture, or the inner brace could end ostran
    // before its real primary, OST, is read.
    Load("western = {\n"
         "  ostran = { colour = { primary = VEL dravesh = { } } primary = OST }\n"  // unknown key with a block
         "  kellun = 5\n"                                                          // a culture without a block
         "  orrhenic = { }\n"
         "}\n"
         "lonely = 3\n"  // a group without a block
         "southern = { tamsari = { } }\n");
    const CCultureDatabase& db = GetCultureDatabase();
    // The null group, western and southern; lonely makes no group.
    ASSERT_EQ(db.GetCount(), 3u);
    EXPECT_EQ(db.Find("ostran")->GetPrimaryTag().GetText(), "OST");
    EXPECT_EQ(db.Find("dravesh"), nullptr);
    EXPECT_EQ(db.Find("kellun"), nullptr);
    EXPECT_EQ(db.Find("orrhenic")->GetGroup(), db.GetByIndex(1));
    EXPECT_EQ(db.Find("tamsari")->GetGroup(), db.GetByIndex(2));
    EXPECT_EQ(db.GetByIndex(1)->GetCount(), 2);
    EXPECT_EQ(db.GetByIndex(2)->GetKey(), "southern");
    // One line is for kellun and one for lonely. The unknown key colour adds none.
    ASSERT_EQ(log.error.size(), 2u);
    EXPECT_EQ(log.error[0], "culture:140 Culture 'kellun' of group 'western' has no block in file common/cultures.txt "
                            "and is skipped.\n");
    EXPECT_NE(log.error[1].find("Malformed token: lonely"), std::string::npos) << log.error[1];
}

TEST_F(CultureTest, ACultureReadTwiceIsFoundAsTheOneReadLast) {
    Load("a = { twin = { primary = OST } } b = { twin = { primary = TAM } }");
    const CCulture* twin = GetCultureDatabase().Find("twin");
    ASSERT_NE(twin, nullptr);
    // If the first one read were kept, this would be OST and the group below would be a.
    EXPECT_EQ(twin->GetPrimaryTag().GetText(), "TAM");
    EXPECT_EQ(twin->GetGroup()->GetKey(), "b");
}

TEST_F(CultureTest, TheNullGroupIsItsOwnClassAndOutlivesTheDatabase) {
    Load("western = { ostran = { } }");
    CCultureGroup* nullGroup = GetCultureDatabase().GetByIndex(0);
    EXPECT_NE(dynamic_cast<CNullCultureGroup*>(nullGroup), nullptr);
    EXPECT_EQ(dynamic_cast<CNullCultureGroup*>(GetCultureDatabase().GetByIndex(1)), nullptr);
    EXPECT_EQ(nullGroup->GetIndex(), 0);
    EXPECT_EQ(nullGroup->GetKey(), "noculturegroup");
    EXPECT_EQ(nullGroup->GetName(), "");
    EXPECT_EQ(GetNullCulture()->GetGroup(), nullGroup);
    EXPECT_FALSE(GetNullCulture()->IsValid());

    DestroyCultureDatabase();
    // GetCultureDatabase could not answer this, as it makes a database when there is none; the
    // reload below relies on that.
    EXPECT_FALSE(HasCultureDatabase());
    // Still whole: the database never deletes them.
    EXPECT_EQ(GetNullCultureGroup()->GetCount(), 1);
    EXPECT_EQ(*GetNullCultureGroup()->begin(), GetNullCulture());
    EXPECT_EQ(GetNullCulture()->GetKey(), "noculture");

    // A database made again finds the same null entries.
    Load("");
    EXPECT_EQ(GetCultureDatabase().GetByIndex(0), GetNullCultureGroup());
}

TEST_F(CultureTest, WithoutALookUpEveryTagIsTheEmptyTag) {
    // VEL and OST both resolve in the tests above, so the empty tags below come from the missing
    // finder and not from the text.
    SetCountryTagFinder(nullptr);
    Load("western = { union = VEL ostran = { primary = OST } }");
    EXPECT_EQ(GetCultureDatabase().Find("ostran")->GetPrimaryTag().GetText(), "---");
    EXPECT_EQ(GetCultureDatabase().GetByIndex(1)->GetUnionTag().GetIndex(), 0);
}

}  // namespace
