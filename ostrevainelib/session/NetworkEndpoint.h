#pragma once
// What every endpoint of a session shares: the lists the session takes its
// commands from, the stamping of posted commands, and the base answers of a
// machine without network. The endpoint numbers the ordered stream; the
// session only checks the order and executes.
#include <cstdint>
#include <memory>
#include <vector>

#include "session/CommandRegistry.h"
#include "session/SessionConfiguration.h"

class CCommand;
class CSession;

class CNetworkEndpoint {
public:
    // The address answered for a machine the endpoint does not know.
    static constexpr uint32_t kUnknownAddress = 0xFFFFFFFFu;

    CNetworkEndpoint(CSession* session, uint16_t port);
    virtual ~CNetworkEndpoint();
    CNetworkEndpoint(const CNetworkEndpoint&) = delete;
    CNetworkEndpoint& operator=(const CNetworkEndpoint&) = delete;

    // The arguments are the transport's; false without one.
    virtual bool Connect(bool reconnect, int32_t argument);
    virtual void Disconnect(int32_t timeoutMilliseconds);
    // Stamps, numbers and sends or queues the command; ownership passes.
    virtual void PostCommand(std::unique_ptr<CCommand> command) = 0;
    // Once per frame, before the session executes what was received.
    virtual void Update(bool takeover) = 0;
    // The type code a session of this endpoint answers to those who ask.
    virtual int32_t GetSessionType() const = 0;
    virtual void DropMachine(int32_t machineId);
    virtual uint32_t GetMachineAddress(int32_t machineId) const;
    virtual uint16_t GetMachinePort(int32_t machineId) const;
    virtual bool IsSentBeforeTick(int32_t tick) const;
    virtual uint32_t GetAddress() const;

    // Looking for games on the local network; without network nothing is
    // found.
    virtual void DiscoverGames(std::vector<CSessionConfiguration>& games);
    virtual void StartDiscovery();
    virtual void StopDiscovery();
    // One step of the search; the games found so far.
    virtual const std::vector<CSessionConfiguration>& UpdateDiscovery();
    virtual bool IsDiscovering() const;
    uint16_t GetPort() const { return m_port; }

    // Received commands, in identity order, ready for the session.
    CCommandList& GetReceivedCommands() { return m_received; }
    void ClearReceivedCommands() { m_received.clear(); }
    // Commands a joining machine keeps aside until it has caught up.
    CCommandList& GetEarlyCommands() { return m_earlyCommands; }
    CCommandList& GetEarlyAsyncCommands() { return m_earlyAsyncCommands; }

    CSession* GetSession() const { return m_session; }
    void SetSession(CSession* session) { m_session = session; }

    // The stamp of a command posted in this network tick: the tick, or 0
    // once the tick no longer fits the 15 bits a stamp keeps.
    static uint16_t TickStampOf(int32_t tick);

protected:
    // The tick stamp from the session's network tick.
    void StampTick(CCommand& command) const;

    CCommandList m_received;
    CCommandList m_earlyCommands;
    CCommandList m_earlyAsyncCommands;

private:
    std::vector<CSessionConfiguration> m_noGames;
    CSession* m_session;
    uint16_t m_port;
};
