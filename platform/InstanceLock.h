#pragma once
// One copy of the program per working folder: an exclusive lock on a file
// there, held for the life of the object. The lock goes with the process, so
// a copy that crashed never blocks the next one.
#include <string>

class CInstanceLock {
public:
    static constexpr const char* kFileName = "kt7game.lock";

    CInstanceLock() = default;
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // Takes the lock on the file (created when missing, never emptied). False
    // when another process holds it or the file cannot be opened.
    bool Acquire(const std::string& path = kFileName);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
