/*
 * Moves a large byte buffer from the hosting machine to a joining one over a TCP connection that
 * all transfers of a session share. SetSession creates or joins that connection and counts the
 * transfer as a user, Send queues a copy and posts the announcement, and Update pumps the
 * connection, retries what could not be queued and, on the receiving side, posts progress. The
 * destructor gives the use back, and a connection without users is deleted unless it is held.
 * SetSession must come before Send and Update, because both look the connection up by session.
 */
#include "session/LargeFile.h"

#include <algorithm>

#include "core/Exception.h"
#include "session/Command.h"
#include "session/Session.h"
#include "session/TcpSocket.h"
#include "system/Log.h"

namespace {

SLargeFileCommandMakers& LargeFileMakers() {
    static SLargeFileCommandMakers makers;
    return makers;
}

// One TCP connection per session, shared by its transfers.
struct SLargeFileConnection {
    // Serves only as the key the entry is found by; the session is not owned.
    const CSession* session = nullptr;
    std::unique_ptr<CTcpConnection> connection;
    // Counts the transfers that joined through SetSession. Below 1 the entry may be deleted, which
    // closes the lifetime of the connection for the whole session.
    int32_t users = 0;
};

std::vector<SLargeFileConnection>& LargeFileConnections() {
    static std::vector<SLargeFileConnection> connections;
    return connections;
}

bool g_largeFileConnectionHeld = false;

// The pointer leads into the vector, so it holds only until an entry is added or erased. Callers
// look it up again instead of storing it.
SLargeFileConnection* FindLargeFileConnection(const CSession* session) {
    for (SLargeFileConnection& shared : LargeFileConnections())
        if (shared.session == session) return &shared;
    return nullptr;
}

// Deletes the connections no transfer uses (unless held).
void DropUnusedLargeFileConnections() {
    if (g_largeFileConnectionHeld) return;
    auto& connections = LargeFileConnections();
    connections.erase(std::remove_if(connections.begin(), connections.end(),
                                     [](const SLargeFileConnection& shared) { return shared.users < 1; }),
                      connections.end());
}

}  // namespace

CLargefileHandlerInterface* FindLargefileHandler() {
    return dynamic_cast<CLargefileHandlerInterface*>(FindObjectById(kLargefileHandlerId));
}

CLargeFile* FindLargeFile(const CId& id) { return dynamic_cast<CLargeFile*>(FindObjectById(id)); }

SLargeFileSettings& GetLargeFileSettings() {
    static SLargeFileSettings settings;
    return settings;
}

void SetLargeFileCommandMakers(SLargeFileCommandMakers makers) { LargeFileMakers() = std::move(makers); }

void HoldLargeFileConnection() { g_largeFileConnectionHeld = true; }

// The hold must be cleared first, since the cleanup returns at once while it is set.
void ReleaseLargeFileConnection() {
    g_largeFileConnectionHeld = false;
    DropUnusedLargeFileConnections();
}

CTcpConnection* GetLargeFileConnection(const CSession* session) {
    SLargeFileConnection* shared = FindLargeFileConnection(session);
    return shared ? shared->connection.get() : nullptr;
}

namespace {

// The next transfer id not held by a live object.
CId NextLargeFileId() {
    // Starts at the handler's number, 27, so the first transfer gets 28. Being static it keeps
    // counting, so a number that has become free is not handed out again before the range wraps.
    static int32_t next = kLargefileHandlerId.GetNumber();
    CId id;
    do {
        // After 0x7FFFFFFE the numbering goes back to 28, which avoids overflow and never yields
        // the handler's own number.
        next = next >= 0x7FFFFFFE ? kLargefileHandlerId.GetNumber() + 1 : next + 1;
        id = CId(kLargeFileIdType, next);
    } while (FindObjectById(id));
    return id;
}

}  // namespace

bool IsLargeFileId(const CId& id) {
    return id.GetType() == kLargeFileIdType && id.GetNumber() > kLargefileHandlerId.GetNumber();
}

CLargeFile::CLargeFile(const CId& id, int32_t peerMachine)
    : CReferenceObject(id.IsNull() ? NextLargeFileId() : id), m_peerMachine(peerMachine) {}

CLargeFile::~CLargeFile() = default;

float CLargeFile::GetProgress() const {
    // Avoids a division by zero before the total is known.
    if (m_total < 1) return 0.0f;
    return static_cast<float>(static_cast<double>(m_received) / static_cast<double>(m_total));
}

void CLargeFile::SetNameAndData(const std::string& name, int32_t dataValue) {
    m_name = name;
    m_dataValue = dataValue;
}

bool CLargeFile::AddChunk(const CBlob& chunk) {
    // Received and total both start at 0, which counts as complete, so chunks are refused until
    // SetTotal has been called. In this form both numbers count chunks, not bytes: with a total of
    // 3 the fourth chunk is refused.
    if (IsComplete()) return false;
    m_data.Append(chunk);
    ++m_received;
    return true;
}

bool CLargeFile::TakeErrorShown() {
    // The flag starts as true, so nothing is reported before an error occurs. After SetError
    // brings a new text, the first call returns false and later ones true, which lets a caller
    // show each error once.
    const bool shown = m_errorShown;
    m_errorShown = true;
    return shown;
}

void CLargeFile::SetError(const CTcpException& error) {
    // Compared before the text is overwritten: an error that repeats on every update keeps its
    // shown flag and is not presented again.
    if (error.GetDescription() != m_errorText) m_errorShown = false;
    m_errorText = error.GetDescription();
    m_ok = false;
}

void CLargeFile::AnnounceDone() { PostProgress(1.0f, true); }

void CLargeFile::PostProgress(float progress, bool done) {
    const SLargeFileCommandMakers& makers = LargeFileMakers();
    // Without a session or an installed maker the report is silently dropped.
    if (!m_session || !makers.progress) return;
    m_session->PostCommand(makers.progress(m_session->GetMachineId(), progress, done));
}

CTcpLargeFile::CTcpLargeFile(const CId& id, int32_t peerMachine) : CLargeFile(id, peerMachine) {}

CTcpLargeFile::~CTcpLargeFile() {
    SLargeFileConnection* shared = FindLargeFileConnection(GetSession());
    // A transfer whose connection setup failed was never counted; without this check it would take
    // away the use of another transfer.
    if (shared && m_counted) {
        if (shared->connection) shared->connection->CloseConnection(GetPeerMachine());
        shared->users = std::max(0, shared->users - 1);
        // May erase the entry, so shared must not be used after this call.
        DropUnusedLargeFileConnections();
    }
}

CTcpConnection* CTcpLargeFile::Connection() const { return GetLargeFileConnection(GetSession()); }

void CTcpLargeFile::OnTcpError(const CTcpException& error, const char* what) {
    SetError(error);
    KT7_LOG(LOG_MESSAGING_DEBUG) << what;
    KT7_LOG(LOG_MESSAGING_DEBUG) << error.GetDescription();
}

void CTcpLargeFile::SetSession(CSession* session) {
    CLargeFile::SetSession(session);
    if (!session) return;
    SLargeFileConnection* shared = FindLargeFileConnection(session);
    // A later transfer of the session joins the open connection. The m_counted flag keeps a
    // repeated SetSession from counting the same transfer twice.
    if (shared && shared->connection) {
        if (!m_counted) ++shared->users;
        m_counted = true;
        return;
    }
    SLargeFileSettings& settings = GetLargeFileSettings();
    try {
        std::unique_ptr<CTcpConnection> connection;
        if (session->IsAuthority()) {
            auto server = std::make_unique<CTcpServer>(settings.port, nullptr, settings.bindAddress);
            // Only the machine an id belongs to may take what is queued for it.
            server->SetClaimCheck([session](int32_t id, uint32_t address) {
                return session->GetEndpoint().GetMachineAddress(id) == address;
            });
            server->Open();
            // Written back because a requested port of 0 is replaced by the one actually bound.
            settings.port = server->GetPort();
            connection = std::move(server);
        } else {
            // The client connects to the port in the settings, so the host's port must be there
            // before the session is set.
            connection = std::make_unique<CTcpClient>(session->GetEndpoint().GetAddress(), settings.port,
                                                      session->GetMachineId());
            connection->Open();
            KT7_LOG(LOG_MESSAGING_DEBUG) << "Large file: Creating client with id " << session->GetMachineId();
        }
        if (!shared) {
            LargeFileConnections().push_back(SLargeFileConnection{session, nullptr, 0});
            shared = &LargeFileConnections().back();
        }
        // Reached only when Open did not throw. A failed setup therefore leaves the count
        // unchanged, and calling SetSession again makes a new attempt.
        shared->connection = std::move(connection);
        ++shared->users;
        m_counted = true;
    } catch (const CTcpException& error) {
        OnTcpError(error, "Large file: Server connection error.");
    }
}

void CTcpLargeFile::Send(const CBlob& data) {
    CSession* session = GetSession();
    auto copy = std::make_unique<CBlob>(data);
    m_total = static_cast<int64_t>(copy->GetSize());
    try {
        CTcpConnection* connection = Connection();
        // QueueData gets the pointer itself and may take the buffer over. When it refuses, the
        // copy waits in m_pendingSends for Update to try again.
        if (!connection || !connection->QueueData(copy, GetPeerMachine())) m_pendingSends.push_back(std::move(copy));
    } catch (const CTcpException& error) {
        OnTcpError(error, "Large file: Tcp error error.");
        // Kept only if the pointer still holds the buffer after the exception.
        if (copy) m_pendingSends.push_back(std::move(copy));
    }
    const SLargeFileCommandMakers& makers = LargeFileMakers();
    // The announcement is posted even when the bytes are still pending, so the receiver learns the
    // total early.
    if (!session || !makers.start) return;
    std::unique_ptr<CCommand> start = makers.start(*this, static_cast<int32_t>(m_total), 1);
    start->SetTargetHost(session->GetEndpoint().GetMachineAddress(GetPeerMachine()));
    start->SetTargetPort(session->GetEndpoint().GetMachinePort(GetPeerMachine()));
    session->PostCommand(std::move(start));
}

void CTcpLargeFile::Update() {
    CTcpConnection* connection = Connection();
    if (!connection) return;
    try {
        connection->Update();
        // Goes through all pending buffers, since one refusal does not stop the others; erase
        // returns the next position, so the iterator is advanced only in the other branch.
        for (auto pending = m_pendingSends.begin(); pending != m_pendingSends.end();) {
            if (connection->QueueData(*pending, GetPeerMachine())) {
                pending = m_pendingSends.erase(pending);
            } else {
                ++pending;
            }
        }
    } catch (const CTcpException& error) {
        OnTcpError(error, "Large file: Tcp error error.");
    }
    CSession* session = GetSession();
    // From here on only the receiver has work: it measures what arrived and reports it until done
    // has been settled.
    if (!session || session->IsAuthority() || m_doneAnnounced) return;
    // The buffer is taken once and then kept, as GetData hands it out; until then the connection's
    // running byte count stands in for its size.
    if (!m_receivedBuffer) m_receivedBuffer = connection->TakeReceivedData();
    const int64_t received = m_receivedBuffer ? static_cast<int64_t>(m_receivedBuffer->GetSize())
                                              : connection->GetReceivedSize();
    // An unchanged count ends the update only while there is no buffer. Once it is there,
    // completion must still be handled even if all bytes were counted earlier.
    if (received == m_received && !m_receivedBuffer) return;
    m_received = received;
    const bool complete = m_receivedBuffer && m_received == m_total;
    // With a total of 1000000 and 200000 last announced, 210000 is exactly 1 % more and posts
    // nothing, while 210001 does. This keeps the number of progress commands near a hundred at
    // most.
    const bool step = m_total > 0 && static_cast<double>(m_received - m_lastAnnounced) / static_cast<double>(m_total) > 0.01;
    if (!complete && !step) return;
    // Marked as announced without posting, which stops further reports from here; the owner then
    // calls AnnounceDone.
    if (complete && m_doneLeftToOwner) {
        m_doneAnnounced = true;
        return;
    }
    PostProgress(GetProgress(), complete);
    m_lastAnnounced = m_received;
    m_doneAnnounced = complete;
}
