#pragma once
// The three commands of the large-file transfer (a save handed to the
// machines that join): the authority announces a transfer to its peer
// machine and may send chunks; each receiver reports its progress to every
// machine. None of them is a set-up command: a late joiner has no use for
// another machine's transfer, and keeping every progress report would replay
// them all to it.
#include <cstdint>
#include <memory>
#include <string>

#include "commands/GameCommand.h"
#include "core/Blob.h"
#include "data/ObjectId.h"

class CLargeFile;

// starttransfer = { size = 1000 handler = { id = 5 type = 4713 } data = -1
// name = "save" type = 1 }: sent to the peer machine only; it makes the
// receiving transfer under the sender's transfer id.
class CStartFileTransfer : public CGameCommand {
public:
    CStartFileTransfer();
    // The transfer's id, the machine it goes to (not written), its name and
    // data value; type 0 chunks come as commands, 1 over TCP.
    CStartFileTransfer(int32_t size, const CId& transfer, int32_t peerMachine, const std::string& name,
                       int32_t dataValue, int32_t type);
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    ESenderRule GetSenderRule() const override { return SENDER_AUTHORITY; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

    int32_t GetSize() const { return m_size; }
    const CId& GetHandler() const { return m_handler; }
    int32_t GetPeerMachine() const { return m_peerMachine; }
    const std::string& GetName() const { return m_name; }
    int32_t GetDataValue() const { return m_dataValue; }
    int32_t GetTransferType() const { return m_transferType; }

protected:
    bool IsValidInGame() const override { return m_size >= 0; }

private:
    int32_t m_size = -1;
    CId m_handler;
    int32_t m_dataValue = -1;
    std::string m_name;
    int32_t m_transferType = 0;
    int32_t m_peerMachine = -1;
};

// sendchunk = { data = { "base64" } handler = { ... } }: one chunk of a
// transfer, appended until the transfer holds its total.
class CSendChunk : public CGameCommand {
public:
    CSendChunk();
    CSendChunk(const CBlob& chunk, const CId& transfer);
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    ESenderRule GetSenderRule() const override { return SENDER_AUTHORITY; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

    const CBlob& GetChunk() const { return m_chunk; }

protected:
    bool IsValidInGame() const override { return !m_chunk.IsEmpty(); }

private:
    CBlob m_chunk;
    CId m_handler;
};

// chunkreceived = { user = 3 up = 0.5 announcedone = no }: a receiver's
// progress (the share received, kept to 0 .. 1), executed on every machine;
// only the machine it names sends it.
class CChunkReceived : public CGameCommand {
public:
    CChunkReceived();
    CChunkReceived(int32_t machineId, float progress, bool done);
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    ESenderRule GetSenderRule() const override { return SENDER_AUTHORITY_OR_NAMED_MACHINE; }
    int32_t GetNamedMachine() const override { return m_user; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

    int32_t GetUser() const { return m_user; }
    float GetProgress() const { return m_progress; }
    bool IsDone() const { return m_done; }

protected:
    // Named machine and sender must be the same: the authority reports no
    // other machine's progress.
    bool IsValidInGame() const override;

private:
    int32_t m_user = -1;
    float m_progress = 0.0f;
    bool m_done = false;
};

// Registers the three classes and tells the transfers how to make them.
void RegisterFileTransferCommands();
