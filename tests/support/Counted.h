#pragma once
// A value that keeps a count of its live instances, for tests of which values
// a container deletes and which it leaves alone.
struct SCounted {
    explicit SCounted(int& alive) : m_alive(alive) { ++m_alive; }
    ~SCounted() { --m_alive; }
    SCounted(const SCounted&) = delete;
    SCounted& operator=(const SCounted&) = delete;
    int& m_alive;
};
