/*
 * Declares the Linux form of CTcpSockets together with the function that creates it. Callers work
 * through the base interface with plain descriptors, which the object neither remembers nor closes
 * when it is destroyed.
 */
#pragma once
// The stream-socket calls of the engine's TCP layer on POSIX sockets.
#include <memory>

#include "system/TcpSockets.h"

class CLinuxTcpSockets : public CTcpSockets {
public:
    STcpResult CreateSocket() override;
    STcpResult SetNonBlocking(int32_t socket) override;
    STcpResult SetReuseAddress(int32_t socket) override;
    STcpResult SetSendBufferSize(int32_t socket, int32_t bytes) override;
    STcpResult Connect(int32_t socket, uint32_t address, uint16_t port) override;
    STcpResult Bind(int32_t socket, uint32_t address, uint16_t port) override;
    STcpResult Listen(int32_t socket, int32_t backlog) override;
    // Fills address and port only when the result's value is a descriptor.
    STcpResult Accept(int32_t socket, uint32_t& address, uint16_t& port) override;
    STcpResult Send(int32_t socket, const void* data, size_t length) override;
    STcpResult Receive(int32_t socket, void* data, size_t length) override;
    // Writes readable, writable and failed back into the same entries it was asked about.
    STcpResult Poll(std::span<STcpPollEntry> entries) override;
    void Close(int32_t socket) override;
    uint16_t GetLocalPort(int32_t socket) override;
};

std::unique_ptr<CTcpSockets> CreateLinuxTcpSockets();
