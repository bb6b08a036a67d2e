/*
 * Moves a large file between machines with three commands: one announces the transfer, one carries
 * a piece of it and one reports how far it has come. The transfer's id ties the first two
 * together: executing the announcement finds or creates the CLargeFile under that id, and each
 * chunk then looks it up by the same id. A chunk whose id finds no transfer is dropped, so a
 * receiver that does not know the id yet must execute the announcement first. An accepted chunk
 * posts a progress report, which ends at the large file handler. RegisterFileTransferCommands has
 * to run before the large file code can build commands through its makers.
 */
#include "commands/FileTransferCommands.h"

#include <algorithm>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "session/CommandRegistry.h"
#include "session/LargeFile.h"
#include "session/Session.h"
#include "system/Log.h"

// --- starttransfer -----------------------------------------------------------------------------------------

CStartFileTransfer::CStartFileTransfer() : CGameCommand(KW_STARTTRANSFER, true) {}

// The peer machine stays with this object and its clones: WriteMembers does not write it, so a
// command read from a stream does not get it from there.
CStartFileTransfer::CStartFileTransfer(int32_t size, const CId& transfer, int32_t peerMachine, const std::string& name,
                                       int32_t dataValue, int32_t type)
    : CGameCommand(KW_STARTTRANSFER, true),
      m_size(size),
      m_handler(transfer),
      m_dataValue(dataValue),
      m_name(name),
      m_transferType(type),
      m_peerMachine(peerMachine) {}

// Each key written here has its case in ReadToken; a new member needs both, or it is lost on the
// way.
void CStartFileTransfer::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteInt(KW_SIZE, m_size);
    writer.WriteId(KW_HANDLER, m_handler);
    writer.WriteInt(KW_DATA, m_dataValue);
    writer.WriteString(KW_NAME, m_name);
    writer.WriteInt(KW_TYPE, m_transferType);
}

// Keys may come in any order, and a key that does not appear leaves its member as it was. Keys not
// listed go to the base class, which wrote its own part first.
void CStartFileTransfer::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_SIZE: reader.ReadInt(m_size); return;
        case KW_HANDLER: reader.ReadId(m_handler); return;
        case KW_DATA: reader.ReadInt(m_dataValue); return;
        case KW_NAME: reader.ReadString(m_name); return;
        case KW_TYPE: reader.ReadInt(m_transferType); return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

void CStartFileTransfer::Execute() {
    KT7_LOG(LOG_MESSAGING_DEBUG) << "CStartFileTransfer Name: " << m_name << " size: " << m_size;
    CLargefileHandlerInterface* handler = FindLargefileHandler();
    if (!handler) {
        KT7_LOG(LOG_MESSAGING_DEBUG) << "CStartFileTransfer: no transfer handler on this machine.";
        return;
    }
    CSession* session = handler->GetSession();
    // The announcement is meant for the receiver; the sender keeps its own
    // transfer under the id.
    if (session && session->GetMachineId() == GetMachineId()) return;
    // Owns the transfer only when it is made below. For an id already known it stays null, and the
    // handler gets an empty pointer beside the reference to the existing transfer.
    std::unique_ptr<CLargeFile> created;
    CLargeFile* transfer = FindLargeFile(m_handler);
    if (!transfer) {
        if (!IsLargeFileId(m_handler)) {
            KT7_LOG(LOG_MESSAGING_DEBUG) << "CStartFileTransfer: the id is no transfer's.";
            return;
        }
        // FindLargeFile found no transfer, but the id can still belong to an object of another
        // kind; creating one here would put two objects under one id.
        if (FindObjectById(m_handler)) {
            KT7_LOG(LOG_MESSAGING_DEBUG) << "CStartFileTransfer: the id names another object.";
            return;
        }
        // Type 0 makes the plain transfer, any other value the TCP one. The type counts only at
        // creation: a transfer already known keeps its class.
        if (m_transferType != 0) {
            created = std::make_unique<CTcpLargeFile>(m_handler, -1);
        } else {
            created = std::make_unique<CLargeFile>(m_handler, -1);
        }
        transfer = created.get();
        transfer->SetSession(session);
    }
    // Name, data value and total are set before the handler is told, so it sees a described
    // transfer. A repeated announcement of a known id overwrites all three.
    transfer->SetNameAndData(m_name, m_dataValue);
    transfer->SetTotal(m_size);
    // Moving the owner does not move the object, so the reference made from the raw pointer still
    // names the same transfer.
    handler->OnTransferStarted(std::move(created), *transfer);
}

std::unique_ptr<CCommand> CStartFileTransfer::CloneCommand(const std::string&) const {
    return std::make_unique<CStartFileTransfer>(*this);
}

// --- sendchunk -------------------------------------------------------------------------------------------

CSendChunk::CSendChunk() : CGameCommand(KW_SENDCHUNK, true) {}

// Logs once for each chunk built from a blob; CloneCommand goes through the copy constructor and
// adds no line.
CSendChunk::CSendChunk(const CBlob& chunk, const CId& transfer)
    : CGameCommand(KW_SENDCHUNK, true), m_chunk(chunk), m_handler(transfer) {
    KT7_LOG(LOG_MESSAGING_DEBUG) << "Sending blob size " << chunk.GetSize();
}

void CSendChunk::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteBlob(KW_DATA, m_chunk);
    writer.WriteId(KW_HANDLER, m_handler);
}

void CSendChunk::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_DATA: reader.ReadBlob(m_chunk); return;
        case KW_HANDLER: reader.ReadId(m_handler); return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

void CSendChunk::Execute() {
    CLargeFile* transfer = FindLargeFile(m_handler);
    // A chunk the transfer refuses ends here too, so no progress is reported for it.
    if (!transfer || !transfer->AddChunk(m_chunk)) return;
    KT7_LOG(LOG_MESSAGING_DEBUG) << "Accepting chunk " << transfer->GetReceived() << " progress: " << transfer->GetProgress();
    CSession* session = transfer->GetSession();
    // The progress is read after AddChunk and so is the state with this chunk. The user is this
    // session's own machine, the value CChunkReceived::IsValidInGame compares with the command's
    // machine. Done is false even for the last chunk.
    if (session) session->PostCommand(std::make_unique<CChunkReceived>(session->GetMachineId(), transfer->GetProgress(), false));
}

std::unique_ptr<CCommand> CSendChunk::CloneCommand(const std::string&) const { return std::make_unique<CSendChunk>(*this); }

// --- chunkreceived -----------------------------------------------------------------------------------------

namespace {

// A progress is the share of the transfer received. Kept to 0 .. 1 it has at
// most six significant digits as the writer prints it, so the binary frame,
// whose reader gets a float back through six significant digits, carries it
// unchanged; a larger number (a whole number read for it, above all) would
// come back as another one.
float ChunkReceivedShare(float progress) { return std::clamp(progress, 0.0f, 1.0f); }

}  // namespace

CChunkReceived::CChunkReceived() : CGameCommand(KW_CHUNKRECEIVED) {}

// The share is limited here as well as in ReadToken, so both ways of filling the command keep it
// in 0 .. 1: 1.5 becomes 1.0 and -0.2 becomes 0.
CChunkReceived::CChunkReceived(int32_t machineId, float progress, bool done)
    : CGameCommand(KW_CHUNKRECEIVED), m_user(machineId), m_progress(ChunkReceivedShare(progress)), m_done(done) {}

void CChunkReceived::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteInt(KW_USER, m_user);
    writer.WriteFloat(KW_UP, m_progress);
    writer.WriteBool(KW_ANNOUNCEDONE, m_done);
}

void CChunkReceived::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_USER: reader.ReadInt(m_user); return;
        case KW_UP:
            reader.ReadFloat(m_progress);
            // A whole number such as 7 read for the share becomes 1.0 here, before anything can
            // use it.
            m_progress = ChunkReceivedShare(m_progress);
            return;
        case KW_ANNOUNCEDONE: reader.ReadBool(m_done); return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

// A machine may report only its own progress. The test for -1 comes first because two unset ids
// would otherwise compare equal and pass.
bool CChunkReceived::IsValidInGame() const { return m_user != -1 && m_user == GetMachineId(); }

void CChunkReceived::Execute() {
    if (CLargefileHandlerInterface* handler = FindLargefileHandler()) handler->OnProgress(m_user, m_progress, m_done);
}

std::unique_ptr<CCommand> CChunkReceived::CloneCommand(const std::string&) const {
    return std::make_unique<CChunkReceived>(*this);
}

void RegisterFileTransferCommands() {
    RegisterCommand(std::make_unique<CStartFileTransfer>());
    RegisterCommand(std::make_unique<CSendChunk>());
    RegisterCommand(std::make_unique<CChunkReceived>());
    // The makers go by position, the announcement first and the progress report second. Neither
    // captures anything, so they can be kept after this function returns.
    SetLargeFileCommandMakers({[](const CLargeFile& transfer, int32_t size, int32_t type) -> std::unique_ptr<CCommand> {
                                   // Size and type come from the caller; the rest is read from the
                                   // transfer at the time of the call.
                                   return std::make_unique<CStartFileTransfer>(size, transfer.GetId(),
                                                                               transfer.GetPeerMachine(),
                                                                               transfer.GetName(),
                                                                               transfer.GetDataValue(), type);
                               },
                               [](int32_t machineId, float progress, bool done) -> std::unique_ptr<CCommand> {
                                   return std::make_unique<CChunkReceived>(machineId, progress, done);
                               }});
}
