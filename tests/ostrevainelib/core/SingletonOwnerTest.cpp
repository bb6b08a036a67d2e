/*
 * Checks an owner that makes one object per type on the first Get, returns that same object until
 * Destroy, and can then make another. The objects count their own making and freeing in statics,
 * which shows when the owner really creates or frees something.
 */
#include "core/SingletonOwner.h"

#include <gtest/gtest.h>

namespace {

// Counts its constructions and destructions; each test takes its own Tag so
// that the owners (one per type) stay apart when the tests share a process.
template <int Tag>
struct SCountedSingleton {
    static inline int made = 0;
    static inline int freed = 0;
    // Counts before storing, so the first object gets serial 1 and the next 2.
    SCountedSingleton() : serial(++made) {}
    ~SCountedSingleton() { ++freed; }
    int serial;
};

TEST(SingletonOwnerTest, MakesOnFirstUseAndHandsOutTheSameObject) {
    using Counted = SCountedSingleton<1>;
    using Owner = CSingletonOwner<Counted>;
    EXPECT_FALSE(Owner::Exists());
    EXPECT_EQ(Counted::made, 0);

    Counted& first = Owner::Get();
    EXPECT_TRUE(Owner::Exists());
    EXPECT_EQ(&Owner::Get(), &first);
    EXPECT_EQ(Counted::made, 1);
    EXPECT_EQ(Counted::freed, 0);
    Owner::Destroy();
}

TEST(SingletonOwnerTest, DestroyFreesOnceAndTheNextGetMakesAFreshObject) {
    using Counted = SCountedSingleton<2>;
    using Owner = CSingletonOwner<Counted>;
    Owner::Destroy();  // nothing made yet: harmless
    EXPECT_EQ(Counted::freed, 0);

    EXPECT_EQ(Owner::Get().serial, 1);
    Owner::Destroy();
    EXPECT_FALSE(Owner::Exists());
    EXPECT_EQ(Counted::freed, 1);
    Owner::Destroy();
    EXPECT_EQ(Counted::freed, 1);

    // The serial proves that this is a new object; its address could not, since the allocator may
    // hand out the same memory again.
    EXPECT_EQ(Owner::Get().serial, 2);
    EXPECT_EQ(Counted::made, 2);
    Owner::Destroy();
}

TEST(SingletonOwnerTest, EachTypeHasItsOwnObject) {
    using Owner3 = CSingletonOwner<SCountedSingleton<3>>;
    using Owner4 = CSingletonOwner<SCountedSingleton<4>>;
    Owner3::Get();
    EXPECT_FALSE(Owner4::Exists());
    Owner4::Get();
    // Destroying one type's object must leave the other's alone, so both exist at this point.
    Owner3::Destroy();
    EXPECT_TRUE(Owner4::Exists());
    EXPECT_EQ(SCountedSingleton<4>::freed, 0);
    Owner4::Destroy();
}

}  // namespace
