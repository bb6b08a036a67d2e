#pragma once
// Loopback sockets for the TCP layer's tests: the platform's calls, with the
// bytes each send may take capped (to force partial sends) and every send's
// length recorded.
#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/TcpSocketsLinux.h"

inline uint32_t LoopbackAddress(uint32_t last = 1) { return htonl(0x7F000000u | last); }

class CCappedTcpSockets : public CLinuxTcpSockets {
public:
    explicit CCappedTcpSockets(size_t sendCap = 0, std::shared_ptr<std::vector<size_t>> sends = nullptr)
        : m_sendCap(sendCap), m_sends(std::move(sends)) {}
    STcpResult Send(int32_t socket, const void* data, size_t length) override {
        const size_t allowed = m_sendCap ? std::min(length, m_sendCap) : length;
        const STcpResult result = CLinuxTcpSockets::Send(socket, data, allowed);
        if (m_sends && result.value > 0) m_sends->push_back(static_cast<size_t>(result.value));
        return result;
    }

private:
    size_t m_sendCap;
    std::shared_ptr<std::vector<size_t>> m_sends;
};

// Runs step until done answers true, at most the given rounds (1 ms apart).
template <class Step, class Done>
bool PumpUntil(Step&& step, Done&& done, int rounds = 5000) {
    for (int i = 0; i < rounds; ++i) {
        step();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}
