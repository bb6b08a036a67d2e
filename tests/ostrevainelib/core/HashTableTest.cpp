/*
 * Checks a chained hash table with small name-and-value entries. The caller supplies the hash,
 * whose remainder by the bucket count picks the bucket, and a predicate tells entries within that
 * bucket apart. New entries go to the head of their chain, and that decides which one Find, Remove
 * and ForEach meet first.
 */
#include "core/HashTable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/Conversions.h"

namespace {

struct SEntry {
    std::string name;
    int value;
};

using Table = CHashTable<SEntry>;

// The hash only leads to a bucket, which can hold other names too, so the predicate must compare
// the name itself. The result is null when nothing matches.
SEntry* FindByName(Table& table, const std::string& name) {
    return table.Find(HashString(name), [&](const SEntry& e) { return e.name == name; });
}

std::vector<int> VisitOrder(const Table& table) {
    std::vector<int> order;
    table.ForEach([&](const SEntry& e) { order.push_back(e.value); });
    return order;
}

TEST(HashTableTest, BucketCounts) {
    EXPECT_EQ(Table().GetBucketCount(), 511u);
    EXPECT_EQ(Table(Table::kRegistryBuckets).GetBucketCount(), 8191u);
    EXPECT_EQ(Table(0).GetBucketCount(), 1u);  // never a division by zero
    const Table registry(8191);
    EXPECT_EQ(registry.BucketOf(8191), 0u);
    EXPECT_EQ(registry.BucketOf(8192), 1u);
    EXPECT_EQ(Table().BucketOf(HashString("a")), 5917u % 511u);
    // Unsigned, the remainder is 31. Taken as a signed -1 it would be -1, an index in front of the
    // first bucket.
    EXPECT_EQ(Table().BucketOf(0xFFFFFFFFu), 0xFFFFFFFFu % 511u);  // the hash is unsigned
}

TEST(HashTableTest, TheLastAddedEqualKeyIsFoundFirst) {
    Table table;
    table.Add(HashString("culture"), {"culture", 1});
    table.Add(HashString("other"), {"other", 2});
    SEntry& added = table.Add(HashString("culture"), {"culture", 3});
    EXPECT_EQ(added.value, 3);
    EXPECT_EQ(table.GetCount(), 3u);
    ASSERT_NE(FindByName(table, "culture"), nullptr);
    EXPECT_EQ(FindByName(table, "culture")->value, 3);
    EXPECT_EQ(FindByName(table, "missing"), nullptr);
    const Table& constTable = table;
    EXPECT_EQ(constTable.Find(HashString("other"), [](const SEntry& e) { return e.name == "other"; })->value, 2);
}

TEST(HashTableTest, RemoveTakesTheFirstMatchOfItsBucket) {
    Table table;
    const uint32_t h = HashString("x");
    table.Add(h, {"x", 1});
    table.Add(h, {"x", 2});
    table.Add(h + 511, {"y", 3});  // same bucket, other key
    EXPECT_TRUE(table.Remove(h, [](const SEntry& e) { return e.name == "x"; }));
    EXPECT_EQ(FindByName(table, "x")->value, 1);  // the older one shows again
    EXPECT_EQ(table.GetCount(), 2u);
    EXPECT_FALSE(table.Remove(h, [](const SEntry& e) { return e.name == "z"; }));
    // "y" was added under h + 511 yet is found through h, because Remove asks the predicate about
    // the bucket's entries and does not compare full hashes.
    EXPECT_TRUE(table.Remove(h, [](const SEntry& e) { return e.name == "y"; }));
    EXPECT_EQ(VisitOrder(table), (std::vector<int>{1}));
    EXPECT_EQ(table.GetCount(), 1u);
}

TEST(HashTableTest, ForEachRunsByBucketThenFromTheChainHead) {
    Table table(8191);
    table.Add(5, {"a", 1});
    table.Add(8191 + 2, {"b", 2});  // bucket 2
    table.Add(5, {"c", 3});         // head of bucket 5
    table.Add(8190, {"d", 4});
    table.Add(0, {"e", 5});
    // By bucket: 0 holds 5, 2 holds 2 (8193 % 8191), 5 holds 3 and then the older 1, and 8190, the
    // last bucket, holds 4.
    EXPECT_EQ(VisitOrder(table), (std::vector<int>{5, 2, 3, 1, 4}));
    // The same adds in the same order always give the same walk.
    Table again(8191);
    for (auto [h, v] : std::vector<std::pair<uint32_t, int>>{{5, 1}, {8193, 2}, {5, 3}, {8190, 4}, {0, 5}})
        again.Add(h, {"", v});
    EXPECT_EQ(VisitOrder(again), VisitOrder(table));
}

TEST(HashTableTest, ClearEmptiesEveryBucket) {
    Table table;
    // 37 and 511 share no factor, so 2000 entries reach all 511 buckets in chains of three or
    // four. Clear therefore has to free whole chains, not just their heads.
    for (int i = 0; i < 2000; ++i) table.Add(static_cast<uint32_t>(i * 37), {IntToString(i), i});
    EXPECT_EQ(table.GetCount(), 2000u);
    table.Clear();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_TRUE(VisitOrder(table).empty());
    EXPECT_EQ(table.GetBucketCount(), 511u);
    table.Add(HashString("again"), {"again", 9});
    EXPECT_EQ(FindByName(table, "again")->value, 9);
}

// The pointer refers to a local variable, so a Clear that deleted what its entries point to would
// free stack memory.
TEST(HashTableTest, PointerTablesLeaveTheObjectsAlone) {
    int object = 4;
    CHashTable<int*> table;
    table.Add(1, &object);
    table.Clear();
    EXPECT_EQ(object, 4);
}

}  // namespace
