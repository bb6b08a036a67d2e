/*
 * Checks a store that keeps records in a list, in the order added, and finds them by name through
 * an index kept apart from that list. Clearing the index leaves the list alone, and the two can
 * hold different types. Records handed over are destroyed by Clear or with the store, while
 * borrowed ones outlive it. SRecord counts its destructions into an outside integer, so the tests
 * can see when the store deletes something.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rules/Database.h"

namespace {

// A record that counts its destructions.
struct SRecord {
    SRecord(std::string n, int* deaths) : name(std::move(n)), deathCount(deaths) {}
    ~SRecord() {
        // A null counter means the test does not follow destructions.
        if (deathCount) ++*deathCount;
    }
    const std::string& GetName() const { return name; }
    std::string name;
    int* deathCount;
};

TEST(DatabaseTest, FindIsCaseSensitiveAndTheLastLoadedWins) {
    CDatabase<SRecord> db;
    SRecord* first = db.Add(std::make_unique<SRecord>("luck", nullptr));
    SRecord* other = db.Add(std::make_unique<SRecord>("war", nullptr));
    SRecord* second = db.Add(std::make_unique<SRecord>("luck", nullptr));
    EXPECT_EQ(db.Find("luck"), second);
    EXPECT_EQ(db.Find("war"), other);
    EXPECT_EQ(db.Find("Luck"), nullptr);
    EXPECT_EQ(db.Find("luc"), nullptr);
    EXPECT_EQ(db.Find(""), nullptr);
    EXPECT_EQ(db.GetEntries(), (std::vector<SRecord*>{first, other, second}));
    EXPECT_EQ(db.GetByIndex(0), first);
    EXPECT_EQ(db.GetCount(), 3u);
    // Three, not two: the second "luck" is found ahead of the first but does not take its place in
    // the index.
    EXPECT_EQ(db.GetIndexCount(), 3u);
}

TEST(DatabaseTest, OwnedEntriesDieWithTheDatabaseBorrowedOnesNever) {
    int deaths = 0;
    SRecord shared("nothing", &deaths);
    {
        CDatabase<SRecord> db;
        EXPECT_EQ(db.AddUnowned(&shared), &shared);
        db.Add(std::make_unique<SRecord>("a", &deaths));
        db.Add(std::make_unique<SRecord>("b", &deaths));
        EXPECT_EQ(db.Find("nothing"), &shared);
        EXPECT_EQ(db.GetByIndex(0), &shared);
        // Only the names go; the three entries stay in the list and alive.
        db.ClearIndex();
        EXPECT_EQ(db.Find("a"), nullptr);
        EXPECT_EQ(db.GetCount(), 3u);
        EXPECT_EQ(deaths, 0);
        db.Clear();
        // Two of the three entries were owned; the borrowed one must not be counted.
        EXPECT_EQ(deaths, 2);
        EXPECT_EQ(db.GetCount(), 0u);
        db.AddUnowned(&shared);
        // Left in place so that the destructor, not Clear, brings the count from 2 to 3.
        db.Add(std::make_unique<SRecord>("c", &deaths));
    }
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(shared.name, "nothing");
}

TEST(DatabaseTest, IndexAndListMayHoldDifferentThings) {
    struct SGroup {
        std::string name;
        std::vector<std::unique_ptr<SRecord>> members;
    };
    CDatabase<SRecord, SGroup> db;
    SGroup* group = db.Append(std::make_unique<SGroup>());
    group->name = "northern";
    group->members.push_back(std::make_unique<SRecord>("vellish", nullptr));
    // Append lists the group without naming it, so only this call makes a lookup possible. The
    // record found belongs to the group, not directly to the database.
    db.Index("vellish", group->members[0].get());
    EXPECT_EQ(db.Find("vellish"), group->members[0].get());
    EXPECT_EQ(db.Find("northern"), nullptr);
    EXPECT_EQ(db.GetCount(), 1u);
    EXPECT_EQ(db.GetByIndex(0), group);
}

TEST(DatabaseTest, ManyNamesShareTheBuckets) {
    CDatabase<SRecord> db;
    for (int i = 0; i < 2000; ++i) db.Add(std::make_unique<SRecord>("name" + std::to_string(i), nullptr));
    for (int i = 0; i < 2000; ++i) {
        const SRecord* found = db.Find("name" + std::to_string(i));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found, db.GetByIndex(static_cast<size_t>(i)));
    }
}

}  // namespace
