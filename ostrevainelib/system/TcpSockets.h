#pragma once
// The few stream-socket calls the engine's TCP layer makes, behind a thin
// interface the system object hands out (CSystem::CreateTcpSockets). Sockets
// are small integers; addresses are IPv4 in network byte order, ports in host
// order. Every call returns at once: a socket is always switched to
// non-blocking mode before it is used, and "would block" is an answer of its
// own, never an error.
#include <cstddef>
#include <cstdint>
#include <span>

// The outcome of one call: a count (bytes moved, a new socket, ready sockets)
// or an error code of the platform, or would-block.
struct STcpResult {
    int64_t value = 0;
    int32_t error = 0;
    bool wouldBlock = false;

    bool IsError() const { return error != 0 && !wouldBlock; }
};

// One socket asked about in a poll: what is wanted and what was found.
struct STcpPollEntry {
    int32_t socket = -1;
    bool wantRead = false;
    bool wantWrite = false;
    bool readable = false;
    bool writable = false;
    // The peer hung up or the socket failed; reading or writing tells how.
    bool failed = false;
};

class CTcpSockets {
public:
    virtual ~CTcpSockets() = default;

    // A new IPv4 stream socket (value) or the error.
    virtual STcpResult CreateSocket() = 0;
    virtual STcpResult SetNonBlocking(int32_t socket) = 0;
    // Lets a listening port be taken again at once after its last user.
    virtual STcpResult SetReuseAddress(int32_t socket) = 0;
    // Asks the kernel for a smaller or larger send buffer (tests use it).
    virtual STcpResult SetSendBufferSize(int32_t socket, int32_t bytes) = 0;
    // A connection in progress answers would-block.
    virtual STcpResult Connect(int32_t socket, uint32_t address, uint16_t port) = 0;
    virtual STcpResult Bind(int32_t socket, uint32_t address, uint16_t port) = 0;
    virtual STcpResult Listen(int32_t socket, int32_t backlog) = 0;
    // The new socket (value) with its peer's address and port.
    virtual STcpResult Accept(int32_t socket, uint32_t& address, uint16_t& port) = 0;
    // Bytes sent; never raises a signal when the peer has gone.
    virtual STcpResult Send(int32_t socket, const void* data, size_t length) = 0;
    // Bytes received; 0 when the peer has closed the connection.
    virtual STcpResult Receive(int32_t socket, void* data, size_t length) = 0;
    // Looks at every entry without waiting; the number of entries found ready.
    virtual STcpResult Poll(std::span<STcpPollEntry> entries) = 0;
    virtual void Close(int32_t socket) = 0;
    // The port the socket is bound to (a listening socket bound to port 0).
    virtual uint16_t GetLocalPort(int32_t socket) = 0;
};
