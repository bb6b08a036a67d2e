#include <gtest/gtest.h>

#include <string>

#include "country/CountryDatabase.h"
#include "rules/CountryTag.h"

namespace {

TEST(CountryDatabaseTest, EmptyTableFindsNothing) {
    const CCountryDatabase db;
    EXPECT_EQ(db.GetCount(), 0);
    const CCountryTag tag = db.FindTag("VEL");
    EXPECT_EQ(tag.GetText(), "---");
    EXPECT_EQ(tag.GetIndex(), 0);
}

TEST(CountryDatabaseTest, FindTagIgnoresCaseEntirely) {
    CCountryDatabase db;
    db.Reset();
    EXPECT_EQ(db.AddTag("REB").GetIndex(), 1);
    EXPECT_EQ(db.AddTag("VEL").GetIndex(), 2);
    EXPECT_EQ(db.AddTag("ORM").GetIndex(), 3);
    EXPECT_EQ(db.GetCount(), 4);

    struct SCase {
        const char* text;
        const char* tag;
        int32_t index;
    };
    const SCase cases[] = {
        {"VEL", "VEL", 2},
        {"vel", "VEL", 2},   // all three letters in another case
        {"vEL", "VEL", 2},   // one letter
        {"veL", "VEL", 2},   // two letters
        {"VELMAR", "VEL", 2},  // only the first three count
        {"Orm", "ORM", 3},
        {"reb", "REB", 1},
        {"XXX", "XXX", 0},
        {"xxx", "XXX", 0},
        {"---", "---", 0},
        {"QQQ", "---", 0},
        {"VE", "---", 0},
        {"", "---", 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        const CCountryTag found = db.FindTag(c.text);
        EXPECT_EQ(found.GetText(), c.tag);
        EXPECT_EQ(found.GetIndex(), c.index);
    }
    EXPECT_FALSE(db.FindTag("XXX").IsValid());
    EXPECT_FALSE(db.FindTag("---").IsValid());
}

TEST(CountryDatabaseTest, BucketIsTheUpperCaseSumModulo64) {
    EXPECT_EQ(CCountryDatabase::GetBucket("ABC"), (65 + 66 + 67) % 64);
    EXPECT_EQ(CCountryDatabase::GetBucket("abc"), CCountryDatabase::GetBucket("ABC"));
    // Bytes above 127 count as negative; the bucket stays in 0..63.
    const int32_t bucket = CCountryDatabase::GetBucket("\xE9\xE9\xE9");
    EXPECT_GE(bucket, 0);
    EXPECT_LT(bucket, 64);
    EXPECT_EQ(bucket, ((-23 * 3) % 64 + 64) % 64);
}

TEST(CountryDatabaseTest, TableIsMadeOnFirstUse) {
    DestroyCountryDatabase();
    CCountryDatabase* db = GetCountryDatabase();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(GetCountryDatabase(), db);
    EXPECT_EQ(db->FindTag("VEL").GetIndex(), 0);
    DestroyCountryDatabase();
}

}  // namespace
