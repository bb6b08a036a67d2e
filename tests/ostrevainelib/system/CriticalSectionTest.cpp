/*
 * Checks named locks that are shared by name through process-wide tables, which count the lock
 * objects of each name. A system registers as a user of the tables before making locks and leaves
 * afterwards; the tables go with their last user, even while lock objects are still alive. The
 * tests probe a lock from a second thread, because the holding thread can take it again without
 * blocking.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "support/LogCapture.h"
#include "system/CriticalSection.h"

namespace {

using namespace std::chrono_literals;

// Each test starts without the tables, as a process does before any system exists.
class CriticalSectionTest : public ::testing::Test {
protected:
    void SetUp() override { RemoveTables(); }
    void TearDown() override { RemoveTables(); }
    // Tables made by an early lock have no user, so removing one needs a user added first. The
    // pair leaves the user count as it was, so a test that adds a user has to remove it itself, or
    // the tables stay for the next test.
    static void RemoveTables() {
        AddNamedLockTablesUser();
        RemoveNamedLockTablesUser();
    }
};

bool TryLockOnOtherThread(CCriticalSection& lock) {
    // The async policy forces a real second thread, and get() waits for its answer. The unlock has
    // to happen on that same thread, since only the holder can release the lock.
    return std::async(std::launch::async, [&lock] {
               const bool taken = lock.TryLock();
               if (taken) lock.Unlock();
               return taken;
           }).get();
}

TEST_F(CriticalSectionTest, LocksOfOneNameShareOneLockAndCountTheirObjects) {
    AddNamedLockTablesUser();
    auto first = std::make_unique<CNamedCriticalSection>("OSTREVAINE_LEXER_MUTEX");
    EXPECT_EQ(GetNamedLockCount("OSTREVAINE_LEXER_MUTEX"), 1);
    auto second = std::make_unique<CNamedCriticalSection>("OSTREVAINE_LEXER_MUTEX");
    CNamedCriticalSection other("OTHER");
    EXPECT_EQ(GetNamedLockCount("OSTREVAINE_LEXER_MUTEX"), 2);
    EXPECT_EQ(second->GetName(), "OSTREVAINE_LEXER_MUTEX");

    first->Lock();
    EXPECT_FALSE(TryLockOnOtherThread(*second));
    EXPECT_TRUE(TryLockOnOtherThread(other));  // another name is another lock
    first->Unlock();
    EXPECT_TRUE(TryLockOnOtherThread(*second));

    first.reset();
    EXPECT_EQ(GetNamedLockCount("OSTREVAINE_LEXER_MUTEX"), 1);
    second->Lock();
    EXPECT_FALSE(TryLockOnOtherThread(*second));
    second->Unlock();

    second.reset();
    EXPECT_EQ(GetNamedLockCount("OSTREVAINE_LEXER_MUTEX"), 0);
    // A new object of the name starts a fresh entry.
    CNamedCriticalSection again("OSTREVAINE_LEXER_MUTEX");
    EXPECT_EQ(GetNamedLockCount("OSTREVAINE_LEXER_MUTEX"), 1);
    // Two lock objects are still alive here and are destroyed after the tables, which their
    // destructors have to cope with.
    RemoveNamedLockTablesUser();
}

TEST_F(CriticalSectionTest, HolderBlocksAnotherThreadUntilReleasedAsOftenAsTaken) {
    AddNamedLockTablesUser();
    CNamedCriticalSection mine("SHARED");
    CNamedCriticalSection theirs("SHARED");

    EXPECT_TRUE(mine.TryLock());  // free
    mine.Lock();                  // again on the same thread: no block
    EXPECT_TRUE(mine.TryLock());  // and once more

    std::atomic<bool> acquired{false};
    std::thread waiter([&] {
        theirs.Lock();
        acquired = true;
        theirs.Unlock();
    });
    // The lock was taken three times, so two releases leave it held once. The waiter cannot get
    // through at this point however long the sleep lasts, so a slow machine cannot fail the check
    // below.
    mine.Unlock();
    mine.Unlock();
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(acquired);  // still held once
    mine.Unlock();
    waiter.join();
    EXPECT_TRUE(acquired);
    RemoveNamedLockTablesUser();
}

TEST_F(CriticalSectionTest, UnlockByAThreadThatDoesNotHoldTheLockReleasesNothing) {
    AddNamedLockTablesUser();
    CNamedCriticalSection lock("GUARDED");
    lock.Lock();
    std::async(std::launch::async, [&lock] { lock.Unlock(); }).get();
    EXPECT_FALSE(TryLockOnOtherThread(lock));
    lock.Unlock();
    lock.Unlock();  // not held any more: nothing happens
    EXPECT_TRUE(TryLockOnOtherThread(lock));
    RemoveNamedLockTablesUser();
}

TEST_F(CriticalSectionTest, LockBeforeAnySystemWarnsOnceAndTheLaterSystemReusesTheTables) {
    const SCapturedLogLine warning{LOG_KERNEL_DEBUG, "wincriticalsection", 12,
                                   "Warning: Critical section created before system initialized. Memory may leak. \n"};
    // Installed before the first lock is made, so that its warning is caught. The second lock
    // finds the tables already there and stays quiet.
    CLogCapture log;
    EXPECT_FALSE(NamedLockTablesExist());
    auto early = std::make_unique<CNamedCriticalSection>("EARLY");
    EXPECT_TRUE(NamedLockTablesExist());
    CNamedCriticalSection second("SECOND");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], warning);

    AddNamedLockTablesUser();  // a system comes and finds the tables
    CNamedCriticalSection sameName("EARLY");
    EXPECT_EQ(GetNamedLockCount("EARLY"), 2);
    EXPECT_EQ(log.Lines().size(), 1u);
    early.reset();
    EXPECT_EQ(GetNamedLockCount("EARLY"), 1);
    RemoveNamedLockTablesUser();
    EXPECT_FALSE(NamedLockTablesExist());
}

TEST_F(CriticalSectionTest, LockOutlivingTheTablesStaysUsable) {
    AddNamedLockTablesUser();
    auto survivor = std::make_unique<CNamedCriticalSection>("SURVIVOR");
    RemoveNamedLockTablesUser();  // the system goes first
    EXPECT_EQ(GetNamedLockCount("SURVIVOR"), 0);
    survivor->Lock();
    EXPECT_FALSE(TryLockOnOtherThread(*survivor));
    survivor->Unlock();
    EXPECT_TRUE(TryLockOnOtherThread(*survivor));

    // A new system's lock of the same name must not be disturbed by the old object.
    AddNamedLockTablesUser();
    CNamedCriticalSection fresh("SURVIVOR");
    // The old object belongs to the removed tables. If its destructor looked its name up in the
    // new ones, the count of the fresh lock would drop from 1 to 0.
    survivor.reset();
    EXPECT_EQ(GetNamedLockCount("SURVIVOR"), 1);
    RemoveNamedLockTablesUser();
}

TEST_F(CriticalSectionTest, GuardAcceptsAMissingLock) {
    { CCriticalSectionGuard none(nullptr); }
    AddNamedLockTablesUser();
    CNamedCriticalSection lock("GUARD");
    {
        // Leaving the inner scope is what releases the lock, as the check after it shows.
        CCriticalSectionGuard guard(&lock);
        EXPECT_FALSE(TryLockOnOtherThread(lock));
    }
    EXPECT_TRUE(TryLockOnOtherThread(lock));
    RemoveNamedLockTablesUser();
}

}  // namespace
