#pragma once
// The base of every command: the one way a running game changes. A command is
// built where an order is given, handed to the session, written into a frame
// by an endpoint and rebuilt on every machine from its type keyword through
// the command registry, where the session executes it in one order.
//
// The base carries what the network needs: the type keyword, the tick stamp,
// the identity (place in the ordered stream), the sender's machine id, the
// target peer and whether the command travels outside the ordered stream.
// A class's WriteMembers calls the base's first and then writes its own keys;
// its ReadToken handles its own keys and hands every other key to the base.
#include <cstdint>
#include <memory>
#include <string>

#include "data/Persistent.h"

class CCommand : public CPersistent {
public:
    // The tick stamp of a command no endpoint has stamped yet.
    static constexpr uint16_t kUnstamped = 0xFFFF;

    // Tick stamp 0xFFFF, identity 0, no sender, empty source name. Commands
    // that always travel outside the ordered stream pass asynchronous true.
    explicit CCommand(int32_t type, bool asynchronous = false, uint32_t targetHost = 0, uint16_t targetPort = 0);
    // Copies everything but the source name, which starts empty.
    CCommand(const CCommand& other);
    CCommand& operator=(const CCommand&) = delete;
    ~CCommand() override;

    // "tickstamp", "istargetasynchronous", "identity", then "machine" when a
    // sender has been stamped.
    void WriteMembers(CWriter& writer) const override;
    // The base keys; any other key is passed over silently (a block whole). The
    // first key read names the command after the reader.
    void ReadToken(CReader& reader, int32_t keyId) override;

    // Applies the command to the game; nothing in the base.
    virtual void Execute() {}
    // True for set-up and control commands, which the session keeps for
    // machines that join later.
    virtual bool IsSetupCommand() const { return false; }
    // Whether the command may execute in the current game state (its sender
    // included).
    virtual bool IsValid() const { return true; }
    // The rule a command that is not valid broke, in words for the log
    // ("only the authority may send it"); asked only once IsValid said no.
    virtual std::string GetRefusalReason() const { return "not valid now"; }
    // A copy made with the class's copy constructor; the name is not kept.
    virtual std::unique_ptr<CCommand> CloneCommand(const std::string& sourceName) const = 0;

    int32_t GetCommandType() const { return m_type; }

    uint32_t GetTargetHost() const { return m_targetHost; }
    void SetTargetHost(uint32_t address) { m_targetHost = address; }
    uint16_t GetTargetPort() const { return m_targetPort; }
    void SetTargetPort(uint16_t port) { m_targetPort = port; }

    uint16_t GetTickStamp() const { return m_tickStamp; }
    void SetTickStamp(uint16_t tick) { m_tickStamp = tick; }
    bool IsTargetAsynchronous() const { return m_asynchronous; }
    uint32_t GetIdentity() const { return m_identity; }
    void SetIdentity(uint32_t identity) { m_identity = identity; }
    // The machine that sent the command; 0 until an endpoint stamps it.
    int32_t GetMachineId() const { return m_machineId; }
    void SetMachineId(int32_t machineId) { m_machineId = machineId; }

    // The name of the reader the command was read from; empty when built here.
    const std::string& GetSourceName() const { return m_sourceName; }

    // The poster's own mark, never written into a frame: the session it is
    // posted to counts the marked commands by their tally kind, and those of
    // them it refuses (CSession::GetMarkedCounts).
    bool IsMarked() const { return m_marked; }
    void SetMarked(bool marked) { m_marked = marked; }
    // The keyword a tally of commands counts this one under: its command
    // type, unless a class that carries several kinds of order names the
    // kind it holds.
    virtual int32_t GetTallyKind() const { return m_type; }

private:
    std::string m_sourceName;
    uint32_t m_targetHost = 0;
    uint16_t m_targetPort = 0;
    int32_t m_type;
    uint16_t m_tickStamp = kUnstamped;
    bool m_asynchronous;
    uint32_t m_identity = 0;
    int32_t m_machineId = 0;
    bool m_marked = false;
};
