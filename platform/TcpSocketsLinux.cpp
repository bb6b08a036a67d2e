/*
 * Wraps the POSIX calls for IPv4 stream sockets so that their outcomes come back in one form,
 * STcpResult. A method makes its system call and hands the return value straight to
 * TcpSocketsOutcome, which adds errno on failure. The class holds no state of its own: the caller
 * keeps the descriptor, passes it to each call and gives it back through Close. Addresses travel
 * in network byte order, ports in host byte order.
 */
#include "platform/TcpSocketsLinux.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

// EAGAIN, EWOULDBLOCK and EINPROGRESS all mean "not now"; the caller tries
// again on a later update.
STcpResult TcpSocketsOutcome(int64_t value) {
    // errno counts only after a negative value, and it must still belong to the call that failed,
    // so nothing may run between the system call and this function.
    STcpResult result;
    if (value >= 0) {
        result.value = value;
        return result;
    }
    const int code = errno;
    result.value = -1;
    result.error = code;
    result.wouldBlock = code == EAGAIN || code == EWOULDBLOCK || code == EINPROGRESS;
    return result;
}

// The address is copied as it is and must already be in network byte order; only the port is
// swapped. Port 8080 (0x1F90) is stored as the bytes 1F 90.
sockaddr_in TcpSocketsAddress(uint32_t address, uint16_t port) {
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = address;
    where.sin_port = htons(port);
    return where;
}

}  // namespace

STcpResult CLinuxTcpSockets::CreateSocket() { return TcpSocketsOutcome(::socket(AF_INET, SOCK_STREAM, 0)); }

STcpResult CLinuxTcpSockets::SetNonBlocking(int32_t socket) {
    // F_SETFL replaces the whole set of status flags, so the present ones are read first and kept.
    const int flags = ::fcntl(socket, F_GETFL, 0);
    if (flags < 0) return TcpSocketsOutcome(-1);
    return TcpSocketsOutcome(::fcntl(socket, F_SETFL, flags | O_NONBLOCK));
}

STcpResult CLinuxTcpSockets::SetReuseAddress(int32_t socket) {
    const int on = 1;
    return TcpSocketsOutcome(::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on));
}

STcpResult CLinuxTcpSockets::SetSendBufferSize(int32_t socket, int32_t bytes) {
    return TcpSocketsOutcome(::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes));
}

STcpResult CLinuxTcpSockets::Connect(int32_t socket, uint32_t address, uint16_t port) {
    const sockaddr_in where = TcpSocketsAddress(address, port);
    // On a non-blocking socket a connection under way gives -1 with EINPROGRESS, hence wouldBlock;
    // Poll with wantWrite then tells when the attempt has ended.
    return TcpSocketsOutcome(::connect(socket, reinterpret_cast<const sockaddr*>(&where), sizeof where));
}

STcpResult CLinuxTcpSockets::Bind(int32_t socket, uint32_t address, uint16_t port) {
    const sockaddr_in where = TcpSocketsAddress(address, port);
    return TcpSocketsOutcome(::bind(socket, reinterpret_cast<const sockaddr*>(&where), sizeof where));
}

STcpResult CLinuxTcpSockets::Listen(int32_t socket, int32_t backlog) {
    return TcpSocketsOutcome(::listen(socket, backlog));
}

STcpResult CLinuxTcpSockets::Accept(int32_t socket, uint32_t& address, uint16_t& port) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const STcpResult result = TcpSocketsOutcome(::accept(socket, reinterpret_cast<sockaddr*>(&peer), &length));
    // The caller's address and port stay untouched when no connection was taken. On Linux the new
    // descriptor does not inherit O_NONBLOCK and needs its own SetNonBlocking.
    if (result.value >= 0) {
        address = peer.sin_addr.s_addr;
        port = ntohs(peer.sin_port);
    }
    return result;
}

STcpResult CLinuxTcpSockets::Send(int32_t socket, const void* data, size_t length) {
    // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE result; without it SIGPIPE
    // would end the process by default. The value may be less than length, and the rest must be
    // sent again.
    return TcpSocketsOutcome(::send(socket, data, length, MSG_NOSIGNAL));
}

STcpResult CLinuxTcpSockets::Receive(int32_t socket, void* data, size_t length) {
    // A value of 0 for a nonzero length means the peer has ended its stream; it is not an error
    // and wouldBlock stays false.
    return TcpSocketsOutcome(::recv(socket, data, length, 0));
}

STcpResult CLinuxTcpSockets::Poll(std::span<STcpPollEntry> entries) {
    std::vector<pollfd> watched(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        watched[i].fd = entries[i].socket;
        watched[i].events = static_cast<short>((entries[i].wantRead ? POLLIN : 0) | (entries[i].wantWrite ? POLLOUT : 0));
    }
    // The timeout of 0 makes this a look at the present state that never waits.
    const STcpResult result = TcpSocketsOutcome(::poll(watched.data(), watched.size(), 0));
    for (size_t i = 0; i < entries.size(); ++i) {
        // With nothing ready or a failed poll, the flags of all entries are cleared, so none keeps
        // an answer from an earlier call.
        const short seen = result.value > 0 ? watched[i].revents : 0;
        entries[i].readable = (seen & POLLIN) != 0;
        entries[i].writable = (seen & POLLOUT) != 0;
        // The system reports these three conditions unasked, so an entry that wants neither
        // reading nor writing can still come back as failed.
        entries[i].failed = (seen & (POLLERR | POLLHUP | POLLNVAL)) != 0;
    }
    return result;
}

void CLinuxTcpSockets::Close(int32_t socket) {
    // The -1 of a failed CreateSocket or Accept may be passed here without harm.
    if (socket >= 0) ::close(socket);
}

uint16_t CLinuxTcpSockets::GetLocalPort(int32_t socket) {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    // This finds the port the system chose after a Bind to port 0; a result of 0 means the query
    // failed or the socket has no port yet.
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
    return ntohs(local.sin_port);
}

std::unique_ptr<CTcpSockets> CreateLinuxTcpSockets() { return std::make_unique<CLinuxTcpSockets>(); }
