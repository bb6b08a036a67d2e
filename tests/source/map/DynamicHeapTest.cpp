// The search heap: least key first, and equal keys in the order their tree
// positions give (never by insertion time), which the path searches rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "data/Random.h"
#include "map/DynamicHeap.h"

namespace {

struct SItem {
    int32_t key;
    char name;
};

std::string PopAll(CDynamicHeap<SItem>& heap) {
    std::string order;
    while (SItem* item = heap.Pop()) order += item->name;
    return order;
}

}  // namespace

TEST(DynamicHeapTest, EqualKeysComeOutInPositionOrder) {
    // A, B, C at positions 1, 2, 3. The first pop moves C (the last) to the
    // root and it stays there: B is not smaller. So C comes before B.
    std::deque<SItem> items{{1, 'A'}, {1, 'B'}, {1, 'C'}};
    CDynamicHeap<SItem> heap;
    for (SItem& item : items) heap.Push(&item);
    EXPECT_EQ(PopAll(heap), "ACB");
}

TEST(DynamicHeapTest, SiftDownTakesTheLeftChildOnATie) {
    std::deque<SItem> items{{0, 'X'}, {5, 'L'}, {5, 'R'}, {7, 'Y'}};
    CDynamicHeap<SItem> heap;
    for (SItem& item : items) heap.Push(&item);
    ASSERT_EQ(heap.Pop()->name, 'X');
    EXPECT_EQ(heap.Top()->name, 'L');
    EXPECT_EQ(PopAll(heap), "LRY");
}

TEST(DynamicHeapTest, ANewEqualKeyStaysBelowItsParent) {
    std::deque<SItem> items{{3, 'P'}, {3, 'Q'}};
    CDynamicHeap<SItem> heap;
    for (SItem& item : items) heap.Push(&item);
    EXPECT_EQ(heap.Top()->name, 'P');
    // A strictly smaller key rises to the root.
    SItem small{2, 'S'};
    heap.Push(&small);
    EXPECT_EQ(heap.Top()->name, 'S');
}

TEST(DynamicHeapTest, RandomKeysComeOutSortedAndComplete) {
    CRandomGenerator random;
    random.Seed(12345);
    std::deque<SItem> items;
    for (int32_t i = 0; i < 500; ++i) items.push_back({(random.Next() & 0x7FFFFFFF) % 50, 'x'});
    CDynamicHeap<SItem> heap;
    for (SItem& item : items) heap.Push(&item);
    EXPECT_EQ(heap.GetSize(), 500);
    std::vector<int32_t> keys;
    while (SItem* item = heap.Pop()) keys.push_back(item->key);
    ASSERT_EQ(keys.size(), 500u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_TRUE(heap.IsEmpty());
    EXPECT_EQ(heap.Pop(), nullptr);
    EXPECT_EQ(heap.Top(), nullptr);
}

TEST(DynamicHeapTest, LevelRemoveLastForEachAndClear) {
    std::deque<SItem> items{{1, 'a'}, {2, 'b'}, {3, 'c'}, {4, 'd'}, {5, 'e'}, {6, 'f'}, {7, 'g'}};
    CDynamicHeap<SItem> heap;
    EXPECT_EQ(heap.GetLevel(), 0);
    const int32_t levels[] = {1, 2, 2, 4, 4, 4, 4};
    for (size_t i = 0; i < items.size(); ++i) {
        heap.Push(&items[i]);
        EXPECT_EQ(heap.GetLevel(), levels[i]) << i;
    }
    // Ascending pushes stay where they enter: positions 1..7 = a..g; each
    // node before its left subtree, the left before the right.
    std::string visit;
    heap.ForEach([&visit](SItem* item) { visit += item->name; });
    EXPECT_EQ(visit, "abdecfg");
    EXPECT_EQ(heap.RemoveLast()->name, 'g');
    EXPECT_EQ(heap.GetSize(), 6);
    heap.Clear();
    EXPECT_TRUE(heap.IsEmpty());
    EXPECT_EQ(items.size(), 7u);  // the elements belong to their owner
}
