/*
 * Checks a doubly linked list whose nodes can be removed while it is being walked. Under a lock,
 * removal marks a node and leaves it linked, so that a walker standing on it can still step on;
 * the outermost unlock unlinks and frees the marked nodes. Queries and iteration skip marked nodes
 * in the meantime. Most results are compared from both ends, since a broken previous link does not
 * show in a forward walk.
 */
#include "core/List.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Counted.h"

namespace {

// Goes through the list's iterators, so nodes marked under a lock are left out of the result.
template <class T>
std::vector<T> Values(const CList<T>& list) {
    return std::vector<T>(list.begin(), list.end());
}

// Walks the links backwards from the last node, so broken previous links show.
template <class T>
std::vector<T> ValuesBackwards(const CList<T>& list) {
    std::vector<T> values;
    // Each value goes in at the front, which turns the backward walk into forward order again, so
    // the result compares directly with Values.
    for (auto* n = list.GetLast(); n; n = n->GetPrevious()) values.insert(values.begin(), n->GetValue());
    return values;
}

using Ints = std::vector<int>;

TEST(ListTest, EmptyList) {
    CList<int> list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetLast(), nullptr);
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_FALSE(list.Contains(0));
    EXPECT_FALSE(list.RemoveValue(0));
    list.Remove(nullptr);  // ignored
    list.Unlock();         // nothing to end
    EXPECT_FALSE(list.IsLocked());
}

// After the first three calls the list is 1, 2, 4. The 3 goes before the 4, the 0 before the 1 and
// the 6 to the end; then the 5 lands between 4 and 6, and -1 and 7 become the new ends.
TEST(ListTest, InsertionsKeepBothDirectionsLinked) {
    CList<int> list;
    auto* two = list.PushBack(2);
    list.AddHead(1);
    list.AddTail(4);
    list.InsertBefore(3, list.GetLast());
    list.InsertBefore(0, list.GetFirst());  // in front of the first: new first node
    list.InsertBefore(6, nullptr);          // no node: at the end
    list.InsertAfter(5, list.Find(4));
    list.InsertAfter(-1, nullptr);          // no node: at the front
    list.InsertAfter(7, list.GetLast());    // behind the last: new last node
    EXPECT_EQ(Values(list), (Ints{-1, 0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(ValuesBackwards(list), Values(list));
    EXPECT_EQ(list.GetCount(), 9);
    // A node keeps its address and value while others are linked around it, so callers may hold on
    // to the pointer PushBack returned.
    EXPECT_EQ(two->GetValue(), 2);
    EXPECT_EQ(list.GetFirst()->GetPrevious(), nullptr);
    EXPECT_EQ(list.GetLast()->GetNext(), nullptr);
}

TEST(ListTest, RemoveUnlinksFirstMiddleAndLast) {
    CList<int> list;
    for (int i = 0; i < 5; ++i) list.PushBack(i);
    list.Remove(list.GetFirst());
    list.Remove(list.Find(2));
    list.Remove(list.GetLast());
    EXPECT_EQ(Values(list), (Ints{1, 3}));
    EXPECT_EQ(ValuesBackwards(list), (Ints{1, 3}));
    EXPECT_EQ(list.GetCount(), 2);
    list.Remove(list.GetFirst());
    list.Remove(list.GetFirst());
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetLast(), nullptr);
    list.PushBack(9);  // an emptied list is usable again
    EXPECT_EQ(Values(list), (Ints{9}));
}

TEST(ListTest, FindContainsAndRemoveValueTakeTheFirstMatch) {
    CList<int> list;
    for (int v : {4, 7, 4, 8}) list.PushBack(v);
    auto* first4 = list.Find(4);
    ASSERT_NE(first4, nullptr);
    EXPECT_EQ(first4, list.GetFirst());
    // In 4, 7, 4, 8 the search starts at the 7 and so meets the second 4, the last node but one.
    EXPECT_EQ(list.Find(4, first4->GetNext()), list.GetLast()->GetPrevious());  // search from a node on
    EXPECT_EQ(list.Find(4, first4), first4);                                   // that node included
    EXPECT_EQ(list.FindIf([](int v) { return v > 7; }), list.GetLast());
    EXPECT_TRUE(list.Contains(8));
    EXPECT_FALSE(list.Contains(5));
    EXPECT_TRUE(list.RemoveValue(4));
    EXPECT_EQ(Values(list), (Ints{7, 4, 8}));
    EXPECT_FALSE(list.RemoveValue(5));
    EXPECT_EQ(list.GetCount(), 3);
}

TEST(ListTest, RemovalDuringALockedWalkOnlyMarks) {
    CList<int> list;
    for (int i = 0; i < 6; ++i) list.PushBack(i);
    std::vector<int> seen;
    {
        // Holds the lock for the length of the inner block; its end unlocks the list and frees the
        // marked nodes.
        CListWalk<int> walk(list);
        for (auto it = list.begin(); it != list.end(); ++it) {
            seen.push_back(*it);
            if (*it % 2 == 0) list.Remove(it.GetNode());  // the walker's own node
            if (*it == 1) list.Remove(list.Find(3));      // a node further on
            // By now 0, 2, 3 and 4 are marked, so the first live node is 1. If GetFirst returned
            // the marked 0, the 1 would be left in the list.
            if (*it == 5) list.Remove(list.GetFirst());   // a node behind
        }
        // Marked nodes are skipped by queries, but still linked until the walk ends.
        EXPECT_EQ(Values(list), (Ints{5}));
        EXPECT_EQ(list.GetCount(), 1);
        EXPECT_FALSE(list.Contains(3));
    }
    // The 3 is missing because it was marked before the walk got there; the 0, 2 and 4 were marked
    // only after they had been visited.
    EXPECT_EQ(seen, (Ints{0, 1, 2, 4, 5}));
    EXPECT_FALSE(list.IsLocked());
    EXPECT_EQ(Values(list), (Ints{5}));
    EXPECT_EQ(ValuesBackwards(list), (Ints{5}));
}

TEST(ListTest, ValuesAppendedDuringAWalkAreMet) {
    CList<int> list;
    list.PushBack(1);
    std::vector<int> seen;
    for (int v : list) {
        seen.push_back(v);
        // The new node is linked before the loop steps on, so even the last node has a successor
        // by then. The walk ends at 4, which appends nothing.
        if (v < 4) list.PushBack(v + 1);
    }
    EXPECT_EQ(seen, (Ints{1, 2, 3, 4}));
}

TEST(ListTest, NestedWalksFreeOnlyAtTheOutermostUnlock) {
    CList<int> list;
    for (int i = 0; i < 3; ++i) list.PushBack(i);
    list.Lock();
    auto* outer = list.GetFirst();
    list.Lock();
    list.Remove(outer);
    // The count drops from 3 to 2 once. Counting a marked node again would leave GetCount too low
    // after the unlock.
    list.Remove(outer);  // twice: counted once
    list.Unlock();
    // The outer walker's node must still be there to step on from.
    EXPECT_TRUE(outer->IsRemoved());
    EXPECT_EQ(outer->GetNext()->GetValue(), 1);
    EXPECT_EQ(list.GetCount(), 2);
    // This frees the node behind outer, so the pointer must not be used from here on.
    list.Unlock();
    EXPECT_EQ(Values(list), (Ints{1, 2}));
    EXPECT_EQ(list.GetCount(), 2);
}

// A marked node still serves as a position. The links run 0, 10, (1), 11, 2 until the unlock takes
// the 1 out and joins 10 to 11.
TEST(ListTest, InsertingNextToAMarkedNodeKeepsOrder) {
    CList<int> list;
    for (int i = 0; i < 3; ++i) list.PushBack(i);
    list.Lock();
    auto* middle = list.Find(1);
    list.Remove(middle);
    list.InsertBefore(10, middle);
    list.InsertAfter(11, middle);
    list.Unlock();
    EXPECT_EQ(Values(list), (Ints{0, 10, 11, 2}));
    EXPECT_EQ(ValuesBackwards(list), (Ints{0, 10, 11, 2}));
}

TEST(ListTest, ClearWhileLockedMarksEverything) {
    CList<int> list;
    for (int i = 0; i < 4; ++i) list.PushBack(i);
    std::vector<int> seen;
    list.Lock();
    for (auto it = list.begin(); it != list.end(); ++it) {
        seen.push_back(*it);
        // Marks all four nodes but keeps their links, so the iterator can step from the 0 past the
        // marked rest to the end.
        list.Clear();  // the walk must end safely after this node
    }
    EXPECT_TRUE(list.IsLocked());
    EXPECT_EQ(list.GetCount(), 0);
    // Added after the Clear, this node carries no mark, so the unlock frees the four old nodes and
    // leaves it.
    list.PushBack(7);
    list.Unlock();
    EXPECT_EQ(seen, (Ints{0}));
    EXPECT_EQ(Values(list), (Ints{7}));
}

TEST(ListTest, CopyAndMove) {
    CList<std::string> list;
    list.PushBack("a");
    list.PushBack("b");
    list.Lock();
    list.Remove(list.GetFirst());
    list.Unlock();

    CList<std::string> copy(list);
    copy.PushBack("c");
    EXPECT_EQ(Values(list), (std::vector<std::string>{"b"}));
    EXPECT_EQ(Values(copy), (std::vector<std::string>{"b", "c"}));

    CList<std::string> moved(std::move(copy));
    EXPECT_EQ(Values(moved), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(copy.GetCount(), 0);

    // Assignment replaces the held "b" with the two values; appending them would give three.
    list = moved;
    EXPECT_EQ(ValuesBackwards(list), (std::vector<std::string>{"b", "c"}));
    list = std::move(moved);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(ListTest, TheListNeverDeletesPointedValuesUnlessAsked) {
    int alive = 0;
    SCounted a(alive), b(alive);
    {
        CList<SCounted*> list;
        list.PushBack(&a);
        list.PushBack(&b);
        list.Clear();
        // The list goes out of scope holding a pointer, so its destructor is checked as well as
        // Clear. Both objects live on the stack and must not be deleted.
        list.PushBack(&a);
    }
    EXPECT_EQ(alive, 2);

    CList<SCounted*> owning;
    owning.PushBack(new SCounted(alive));
    owning.PushBack(new SCounted(alive));
    EXPECT_EQ(alive, 4);
    // Deletes the two heap objects as well as the nodes, which takes alive from 4 back to 2, the
    // stack pair.
    owning.DeleteAll();
    EXPECT_EQ(alive, 2);
    EXPECT_TRUE(owning.IsEmpty());
}

// Iterates over itself through the inherited begin and end, so a value added through a base
// pointer counts too: 1 + 2 + 3 = 6.
struct SDerivedList : CList<int> {
    int Sum() const {
        int s = 0;
        for (int v : *this) s += v;
        return s;
    }
};

TEST(ListTest, GameClassesCanDeriveFromIt) {
    SDerivedList list;
    list.PushBack(2);
    list.PushBack(3);
    CList<int>* base = &list;
    base->AddHead(1);
    EXPECT_EQ(list.Sum(), 6);
}

}  // namespace
