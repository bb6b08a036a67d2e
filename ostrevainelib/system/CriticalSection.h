#pragma once
// Named, re-entrant locks. Every lock object made with the same name shares one
// lock, so a name identifies a process-wide lock. The shared locks are kept in
// two process-wide tables (name to lock, name to count) that a platform system
// creates when it is made and removes when it is destroyed; a lock made before
// any system exists creates them itself and logs a warning.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CCriticalSection {
public:
    virtual ~CCriticalSection() = default;
    // Takes the lock when it is free or already held by the calling thread, without waiting.
    virtual bool TryLock() = 0;
    // Takes the lock, waiting as long as needed; the holder may take it again.
    virtual void Lock() = 0;
    // Releases the lock once; a thread that does not hold the lock releases nothing.
    virtual void Unlock() = 0;
    virtual const std::string& GetName() const = 0;
};

// A lock that its holder may take again; it is free once released as often as taken.
class CReentrantLock {
public:
    void Lock();
    bool TryLock();
    // False when the calling thread does not hold the lock.
    bool Unlock();

private:
    std::mutex m_guard;
    std::condition_variable m_free;
    std::thread::id m_owner;
    uint32_t m_depth = 0;
};

// The lock behind a name, shared through the process-wide tables.
class CNamedCriticalSection : public CCriticalSection {
public:
    explicit CNamedCriticalSection(std::string name);
    ~CNamedCriticalSection() override;
    CNamedCriticalSection(const CNamedCriticalSection&) = delete;
    CNamedCriticalSection& operator=(const CNamedCriticalSection&) = delete;

    bool TryLock() override;
    void Lock() override;
    void Unlock() override;
    const std::string& GetName() const override { return m_name; }

private:
    std::string m_name;
    // Held here as well as in the table, so the lock stays usable even when the
    // tables are removed while this object lives.
    std::shared_ptr<CReentrantLock> m_lock;
};

// The tables' lifetime follows the systems that use them: each system adds one
// user when made and removes it when destroyed; the tables go with the last user.
void AddNamedLockTablesUser();
void RemoveNamedLockTablesUser();
bool NamedLockTablesExist();
// How many lock objects of the name exist (0 when the name is not in the tables).
int32_t GetNamedLockCount(const std::string& name);

// Holds a lock for a scope; a missing lock (as the null system gives) is simply not taken.
class CCriticalSectionGuard {
public:
    explicit CCriticalSectionGuard(CCriticalSection* lock) : m_lock(lock) {
        if (m_lock) m_lock->Lock();
    }
    ~CCriticalSectionGuard() {
        if (m_lock) m_lock->Unlock();
    }
    CCriticalSectionGuard(const CCriticalSectionGuard&) = delete;
    CCriticalSectionGuard& operator=(const CCriticalSectionGuard&) = delete;

private:
    CCriticalSection* m_lock;
};
