/*
 * Builds re-entrant locks from a mutex and a condition variable, and shares them by name through
 * one pair of tables. The inner mutex is held just while owner and depth are read or changed, not
 * for as long as the lock is taken. A named lock finds or makes its shared lock at construction
 * and afterwards calls it directly, without the tables.
 */
#include "system/CriticalSection.h"

#include <map>

#include "system/Log.h"

void CReentrantLock::Lock() {
    const auto self = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(m_guard);
    // A holder that waited below would wait for itself, so it goes one deeper instead and owes one
    // more unlock.
    if (m_depth > 0 && m_owner == self) {
        ++m_depth;
        return;
    }
    m_free.wait(guard, [this] { return m_depth == 0; });
    m_owner = self;
    m_depth = 1;
}

bool CReentrantLock::TryLock() {
    const auto self = std::this_thread::get_id();
    std::lock_guard<std::mutex> guard(m_guard);
    // Past this test the lock is free or already the caller's, so the depth goes from 0 to 1 or,
    // say, from 2 to 3.
    if (m_depth > 0 && m_owner != self) return false;
    m_owner = self;
    ++m_depth;
    return true;
}

bool CReentrantLock::Unlock() {
    std::lock_guard<std::mutex> guard(m_guard);
    if (m_depth == 0 || m_owner != std::this_thread::get_id()) return false;
    if (--m_depth == 0) {
        m_owner = std::thread::id();
        // Waking one waiter is enough, as one thread at most can take the lock; the waiter tests
        // the depth again, since a newcomer may get in first.
        m_free.notify_one();
    }
    return true;
}

namespace {

struct SNamedLockTables {
    std::mutex guard;  // locks may be made and destroyed on any thread
    bool exist = false;
    int32_t users = 0;
    std::map<std::string, std::shared_ptr<CReentrantLock>> locks;
    std::map<std::string, int32_t> counts;

    void Remove() {
        locks.clear();
        counts.clear();
        exist = false;
    }
};

SNamedLockTables& Tables() {
    // Never destroyed, so locks that die during static destruction still find it.
    static SNamedLockTables* tables = new SNamedLockTables;
    return *tables;
}

}  // namespace

void AddNamedLockTablesUser() {
    auto& t = Tables();
    std::lock_guard<std::mutex> guard(t.guard);
    t.exist = true;
    ++t.users;
}

void RemoveNamedLockTablesUser() {
    auto& t = Tables();
    std::lock_guard<std::mutex> guard(t.guard);
    if (t.users > 0 && --t.users == 0) t.Remove();
}

bool NamedLockTablesExist() {
    auto& t = Tables();
    std::lock_guard<std::mutex> guard(t.guard);
    return t.exist;
}

int32_t GetNamedLockCount(const std::string& name) {
    auto& t = Tables();
    std::lock_guard<std::mutex> guard(t.guard);
    auto it = t.counts.find(name);
    return it == t.counts.end() ? 0 : it->second;
}

CNamedCriticalSection::CNamedCriticalSection(std::string name) : m_name(std::move(name)) {
    auto& t = Tables();
    bool warn = false;
    {
        std::lock_guard<std::mutex> guard(t.guard);
        if (!t.exist) {
            warn = true;
            // No user is counted here, so these tables stay until a user is added and the last one
            // removed.
            t.exist = true;
        }
        auto it = t.locks.find(m_name);
        if (it == t.locks.end()) {
            m_lock = std::make_shared<CReentrantLock>();
            t.locks.emplace(m_name, m_lock);
            t.counts[m_name] = 1;
        } else {
            m_lock = it->second;
            ++t.counts[m_name];
        }
    }
    // Logged outside the table guard: the log may make locks of its own.
    if (warn)
        LogLine(LOG_KERNEL_DEBUG, "wincriticalsection", 12)
            << "Warning: Critical section created before system initialized. Memory may leak. \n";
}

CNamedCriticalSection::~CNamedCriticalSection() {
    auto& t = Tables();
    std::lock_guard<std::mutex> guard(t.guard);
    auto it = t.locks.find(m_name);
    // The tables may have been removed (and the name made anew) since this lock was made.
    if (it == t.locks.end() || it->second != m_lock) return;
    // With two objects of one name the count is 2: the first destroyed leaves 1 and the entry
    // stays, the second reaches 0 and takes the entry out.
    if (--t.counts[m_name] <= 0) {
        t.locks.erase(it);
        t.counts.erase(m_name);
    }
}

bool CNamedCriticalSection::TryLock() { return m_lock->TryLock(); }
void CNamedCriticalSection::Lock() { m_lock->Lock(); }
void CNamedCriticalSection::Unlock() { m_lock->Unlock(); }
