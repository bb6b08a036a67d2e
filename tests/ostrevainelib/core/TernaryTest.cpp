/*
 * Pins down how CTernary maps names to borrowed pointers, looked up without regard to the case of
 * ASCII letters. A name reaches the tree either directly, or through a pending list opened by
 * BeginBulkInsert and emptied into the tree by EndBulkInsert. WalkAll lets a test compare the
 * content, its order and the kept spelling at once, while Find checks single names. The bulk tests
 * rest on the order of insertion, which decides the spelling and the value that survive when names
 * fold together.
 */
#include "core/Ternary.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/Counted.h"

namespace {

using Entries = std::vector<std::pair<std::string, int*>>;

// Keeps the order in which Walk calls back, so comparing two results compares the sorting too.
// Values are compared by address, and the tree's user keeps owning them.
Entries WalkAll(const CTernary<int>& tree) {
    Entries entries;
    tree.Walk([&](const std::string& name, int* value) { entries.emplace_back(name, value); });
    return entries;
}

TEST(TernaryTest, FindIgnoresTheCaseOfLetters) {
    CTernary<int> tree;
    int p = 1;
    tree.Add("Yes", &p);
    for (const char* name : {"yes", "YES", "Yes", "yEs"}) EXPECT_EQ(tree.Find(name), &p) << name;
    EXPECT_EQ(tree.Find(std::string("yes")), &p);
    // The misses cover a proper prefix, a longer name, an unrelated one, the empty name and a
    // prefix in the other case.
    for (const char* name : {"ye", "yess", "no", "", "Y"}) EXPECT_EQ(tree.Find(name), nullptr) << name;
}

TEST(TernaryTest, OnlyAsciiLettersFold) {
    CTernary<int> tree;
    int e = 1, at = 2, under = 3;
    tree.Add("\xE9t\xE9", &e);
    tree.Add("@", &at);
    tree.Add("_", &under);
    EXPECT_EQ(tree.Find("\xE9T\xE9"), &e);
    // 0xC9 + 32 is 0xE9, so a fold applied to bytes beyond the ASCII letters would turn this into
    // a hit.
    EXPECT_EQ(tree.Find("\xC9t\xC9"), nullptr);  // no folding beyond A-Z
    EXPECT_EQ(tree.Find("`"), nullptr);          // '@' + 32
    EXPECT_EQ(tree.Find("\x7F"), nullptr);       // '_' + 32
    EXPECT_EQ(tree.Find("@"), &at);
    EXPECT_EQ(tree.Find("_"), &under);
}

TEST(TernaryTest, ReinsertingReplacesTheValueAndCountsAgain) {
    CTernary<int> tree;
    int p = 1, q = 2;
    tree.Insert("ab", &p);
    tree.Insert("AB", &q);
    EXPECT_EQ(tree.Find("ab"), &q);
    // The count rises with each insertion, not with each distinct name, so it is 2 although the
    // walk yields one entry.
    EXPECT_EQ(tree.GetCount(), 2);
    // The nodes keep the spelling of the name that made them.
    EXPECT_EQ(WalkAll(tree), (Entries{{"ab", &q}}));
}

TEST(TernaryTest, APrefixWithoutValueIsNotFound) {
    CTernary<int> tree;
    int p = 1, q = 2;
    tree.Add("ab", &p);
    EXPECT_EQ(tree.Find("a"), nullptr);
    tree.Add("Window", &q);
    EXPECT_EQ(tree.Find("Win"), nullptr);
    EXPECT_EQ(tree.Find("window"), &q);
}

TEST(TernaryTest, EmptyNamesAreNeverStored) {
    CTernary<int> tree;
    int p = 1;
    tree.Add("", &p);
    tree.BeginBulkInsert();
    // The same name now takes the bulk path, which has to drop it as well.
    tree.Add("", &p);
    tree.EndBulkInsert();
    EXPECT_EQ(tree.Find(""), nullptr);
    EXPECT_EQ(tree.GetCount(), 0);
    EXPECT_TRUE(WalkAll(tree).empty());
}

TEST(TernaryTest, WalkYieldsNamesInFoldedOrder) {
    CTernary<int> tree;
    int v[6] = {};
    tree.Add("b", &v[0]);
    // Walked as "b2", because the node for the first letter was made by "b" and this name adds
    // only the one for '2'.
    tree.Add("B2", &v[1]);
    tree.Add("ab", &v[2]);
    tree.Add("a", &v[3]);
    tree.Add("_x", &v[4]);  // '_' sorts below the letters
    // Bytes have to compare as unsigned for this name to come last; as a signed char 0xE9 is -23
    // and would sort first.
    tree.Add("\xE9", &v[5]);
    EXPECT_EQ(WalkAll(tree), (Entries{{"_x", &v[4]}, {"a", &v[3]}, {"ab", &v[2]}, {"b", &v[0]}, {"b2", &v[1]},
                                      {"\xE9", &v[5]}}));
}

// A fixed set of names with shared prefixes and mixed case, in a scrambled order.
std::vector<std::string> Names() {
    std::vector<std::string> names;
    const char* stems[] = {"province", "Prov", "country", "COUNTRY_TAG", "c", "army", "Arm", "navy", "z", "a_b",
                           "key1",     "key10", "Key2",   "x",           "yes", "no",  "pr",  "pro"};
    // 7 and 18 share no factor, so the index hits each of the 18 stems once: 0, 7, 14, 3, 10 and
    // so on. A changed number of stems needs a new modulus and a step that still has no common
    // factor with it.
    for (size_t i = 0; i < sizeof stems / sizeof *stems; ++i) names.push_back(stems[(i * 7) % 18]);
    return names;
}

TEST(TernaryTest, BulkInsertionFindsWhatDirectInsertionFinds) {
    const std::vector<std::string> names = Names();
    std::vector<int> values(names.size());
    CTernary<int> direct, bulk;
    bulk.BeginBulkInsert();
    for (size_t i = 0; i < names.size(); ++i) {
        direct.Add(names[i], &values[i]);
        bulk.Add(names[i], &values[i]);
    }
    // Until EndBulkInsert the names are only pending, and the two counters keep them apart: 18
    // waiting, none in the tree.
    EXPECT_EQ(bulk.GetPendingCount(), static_cast<int32_t>(names.size()));
    EXPECT_EQ(bulk.GetCount(), 0);
    bulk.EndBulkInsert();
    EXPECT_FALSE(bulk.IsBulkInserting());
    EXPECT_EQ(bulk.GetPendingCount(), 0);
    EXPECT_EQ(bulk.GetCount(), direct.GetCount());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(bulk.Find(names[i]), &values[i]) << names[i];
        EXPECT_EQ(direct.Find(names[i]), &values[i]) << names[i];
    }
    for (const char* missing : {"p", "prov1", "countr", "key", "key100", "ze"}) {
        EXPECT_EQ(bulk.Find(missing), nullptr) << missing;
        EXPECT_EQ(direct.Find(missing), nullptr) << missing;
    }
    // Same names and values in the same order; only the spelling kept by
    // shared nodes may differ, as it follows the insertion order.
    Entries bulkEntries = WalkAll(bulk), directEntries = WalkAll(direct);
    // Directly inserted, "COUNTRY_TAG" comes before "country", so that walk reports the latter as
    // "COUNTRY". Folding both lists removes such differences.
    for (Entries* entries : {&bulkEntries, &directEntries})
        for (auto& entry : *entries) ToLower(entry.first);
    EXPECT_EQ(bulkEntries, directEntries);
    EXPECT_EQ(bulkEntries.size(), 18u);
}

// Case variants of one name are one key: the node keeps the spelling inserted
// first and the value inserted last, which shows the balanced order (for seven
// entries 3, 1, 5, 0, 2, 4, 6).
TEST(TernaryTest, BulkInsertionOrderIsMiddleFirst) {
    // Sorted byte-wise, so the pending list keeps this order.
    const std::vector<std::string> variants = {"AAA", "AAa", "AaA", "Aaa", "aAA", "aAa", "aaA", "aaa"};
    // For n = 4, entry 2 goes in first and fixes the spelling "AaA", while entry 0 goes in last
    // and leaves its value.
    const struct {
        size_t n;
        size_t first;
        size_t last;
    } cases[] = {{1, 0, 0}, {2, 1, 0}, {3, 1, 2}, {4, 2, 0}, {5, 2, 4}, {7, 3, 6}, {8, 4, 0}};
    for (const auto& c : cases) {
        std::vector<int> values(c.n);
        CTernary<int> tree;
        tree.BeginBulkInsert();
        // With the names arriving last to first, the expected order can only come from sorting the
        // pending list. Testing i before the decrement lets the unsigned index stop after 0.
        for (size_t i = c.n; i-- > 0;) tree.Add(variants[i], &values[i]);  // given backwards
        tree.EndBulkInsert();
        EXPECT_EQ(WalkAll(tree), (Entries{{variants[c.first], &values[c.last]}})) << "n = " << c.n;
        EXPECT_EQ(tree.GetCount(), static_cast<int32_t>(c.n));
    }
}

TEST(TernaryTest, EqualNamesWaitInArrivalOrder) {
    // Byte-equal names sort together and keep their order: with two entries the
    // second goes in first, so the first one's value stays.
    CTernary<int> tree;
    int first = 1, second = 2;
    tree.BeginBulkInsert();
    tree.Add("dup", &first);
    tree.Add("dup", &second);
    tree.EndBulkInsert();
    // Two plain Insert calls would have left the second value, as the reinsertion test shows.
    EXPECT_EQ(tree.Find("dup"), &first);
}

TEST(TernaryTest, NamesAddedDuringBulkAreNotFoundUntilTheEnd) {
    CTernary<int> tree;
    int before = 1, during = 2, replaced = 3;
    tree.Add("before", &before);
    tree.BeginBulkInsert();
    EXPECT_TRUE(tree.IsBulkInserting());
    tree.Add("during", &during);
    // Folds onto a name already in the tree, yet replaces its value only when the bulk ends. It
    // still counts, giving 1 + 2 = 3.
    tree.Add("BEFORE", &replaced);
    EXPECT_EQ(tree.Find("during"), nullptr);
    EXPECT_EQ(tree.Find("before"), &before);
    tree.EndBulkInsert();
    EXPECT_EQ(tree.Find("during"), &during);
    EXPECT_EQ(tree.Find("before"), &replaced);
    EXPECT_EQ(tree.GetCount(), 3);
}

TEST(TernaryTest, EmptyBulkOnlyClearsTheFlag) {
    CTernary<int> tree;
    int p = 1;
    tree.Add("a", &p);
    tree.BeginBulkInsert();
    tree.EndBulkInsert();
    EXPECT_FALSE(tree.IsBulkInserting());
    EXPECT_EQ(tree.GetCount(), 1);
    EXPECT_EQ(WalkAll(tree), (Entries{{"a", &p}}));
    tree.EndBulkInsert();  // without a begin: harmless
    EXPECT_EQ(tree.GetCount(), 1);
}

TEST(TernaryTest, ClearFreesNodesAndPendingButNeverValues) {
    int alive = 0;
    // Declared outside the inner block, so the tree is destroyed first and the final count of 2
    // covers its destructor as well as Clear.
    SCounted a(alive), b(alive);
    {
        CTernary<SCounted> tree;
        tree.Add("a", &a);
        tree.BeginBulkInsert();
        tree.Add("b", &b);
        tree.Clear();
        EXPECT_EQ(tree.GetCount(), 0);
        EXPECT_EQ(tree.GetPendingCount(), 0);
        EXPECT_EQ(tree.Find("a"), nullptr);
        // Brings nothing back, since Clear dropped the pending "b". It precedes the next Add so
        // that the name enters the tree at once.
        tree.EndBulkInsert();
        EXPECT_EQ(tree.Find("b"), nullptr);
        tree.Add("b", &b);
        EXPECT_EQ(tree.Find("B"), &b);
    }
    EXPECT_EQ(alive, 2);
}

TEST(TernaryTest, OwnersDeleteTheirValuesByWalking) {
    int alive = 0;
    CTernary<SCounted> tree;
    for (const char* name : {"one", "two", "three"}) tree.Add(name, new SCounted(alive));
    EXPECT_EQ(alive, 3);
    // Values are deleted while the tree still knows their addresses. The nodes hold dangling
    // pointers from here until Clear, so no value may be used in between.
    tree.Walk([](const std::string&, SCounted* value) { delete value; });
    tree.Clear();
    EXPECT_EQ(alive, 0);
}

TEST(TernaryTest, DeepTreesNeedNoDeepStack) {
    CTernary<int> tree;
    int p = 1, q = 2;
    const std::string longName(200000, 'k');
    tree.Add(longName, &p);
    // Names that differ at the first byte in rising order make one long side branch.
    for (int c = 1; c < 256; ++c) tree.Add(std::string(1, static_cast<char>(c)) + "x", &q);
    EXPECT_EQ(tree.Find(longName), &p);
    EXPECT_EQ(tree.Find("\x01x"), &q);
    size_t visited = 0;
    tree.Walk([&](const std::string&, int*) { ++visited; });
    // "Ax" and "ax" end in one entry, for example, which leaves 230 visits. The long name shares
    // only its first letter with "kx" and stays an entry of its own.
    EXPECT_EQ(visited, 1u + 255u - 26u);  // the upper-case letters fold onto the lower-case ones
    tree.Clear();
    EXPECT_EQ(tree.Find(longName), nullptr);
}

}  // namespace
