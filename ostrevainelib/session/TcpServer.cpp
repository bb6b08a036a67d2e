/*
 * Listens on a TCP port and sends queued blobs to clients that have told their id. Update drives
 * everything after Open: it polls the listening socket and the client records, accepts newcomers,
 * reads their id message, sends what is queued and notices closed connections. The records are a
 * fixed table in which a negative socket marks a free slot and clientId -1 a client that has not
 * identified itself yet. QueueData only stores a blob under an id; the bytes leave in later
 * Updates, first the size word, then the data in pieces. Failed socket calls mostly end in
 * ThrowTcpError, so callers of Open and Update must expect it.
 */
#include <algorithm>
#include <string>

#include "core/Exception.h"
#include "core/LittleEndian.h"
#include "session/TcpSocket.h"
#include "system/Log.h"
#include "system/TcpSockets.h"

// All records are made here and reused in place, so an index or reference into m_clients stays
// good while clients come and go.
CTcpServer::CTcpServer(uint16_t port, std::unique_ptr<CTcpSockets> sockets, uint32_t bindAddress)
    : CTcpConnection(std::move(sockets)), m_port(port), m_bindAddress(bindAddress), m_clients(kMaxClients) {}

CTcpServer::~CTcpServer() { Close(); }

bool CTcpServer::Open() {
    CTcpSockets& sockets = Sockets();
    // A socket left by an Open that failed further down is used again instead of creating a second
    // one.
    if (m_socket < 0) {
        const STcpResult created = sockets.CreateSocket();
        if (created.value < 0) ThrowTcpError(created.error, " when creating socket.", __LINE__);
        m_socket = static_cast<int32_t>(created.value);
    }
    // Has to precede Bind, where the option takes effect.
    const STcpResult reuse = sockets.SetReuseAddress(m_socket);
    if (reuse.IsError()) ThrowTcpError(reuse.error, " setting server option.", __LINE__);
    const STcpResult bound = sockets.Bind(m_socket, m_bindAddress, m_port);
    if (bound.IsError()) ThrowTcpError(bound.error, " when binding the server.", __LINE__);
    const STcpResult listening = sockets.Listen(m_socket, kListenBacklog);
    if (listening.IsError()) ThrowTcpError(listening.error, " calling server listen.", __LINE__);
    // Accept loops until the socket would block; on a blocking socket that loop would hang once no
    // client was waiting.
    const STcpResult blocking = sockets.SetNonBlocking(m_socket);
    if (blocking.IsError()) ThrowTcpError(blocking.error, " setting server option.", __LINE__);
    // Asks for the port really bound: with port 0 the system picks one. Close leaves m_port alone,
    // so a later Open binds the same port again.
    m_port = sockets.GetLocalPort(m_socket);
    KT7_LOG(LOG_MESSAGING_DEBUG) << "TCP: Server listening socket setup.";
    m_listening = true;
    return true;
}

// Resetting the whole record also drops its queued blobs, its id and any half-read id message, so
// the next client in this slot starts clean. A free record may be passed too.
void CTcpServer::FreeRecord(SClientRecord& record) {
    if (record.socket >= 0) Sockets().Close(record.socket);
    record = SClientRecord();
}

void CTcpServer::CloseConnection(int32_t id) {
    KT7_LOG(LOG_MESSAGING_DEBUG) << "TCP: Attempting to close socket id " << id;
    for (SClientRecord& record : m_clients) {
        if (record.socket < 0 || record.clientId != id) continue;
        KT7_LOG(LOG_MESSAGING_DEBUG) << "TCP: Succeeded in closing socket " << id;
        FreeRecord(record);
    }
}

// May be called repeatedly, as the destructor does after an explicit Close: closed sockets are
// negative and are skipped.
void CTcpServer::Close() {
    if (m_socket >= 0) Sockets().Close(m_socket);
    m_socket = -1;
    m_listening = false;
    for (size_t i = 0; i < m_clients.size(); ++i) {
        if (m_clients[i].socket >= 0) KT7_LOG(LOG_MESSAGING_DEBUG) << "TCP: Closing socket" << i;
        FreeRecord(m_clients[i]);
    }
}

// Clients that have not sent their id yet count as well.
int32_t CTcpServer::GetConnectionCount() const {
    return static_cast<int32_t>(
        std::count_if(m_clients.begin(), m_clients.end(), [](const SClientRecord& r) { return r.socket >= 0; }));
}

// False means the last byte was handed to the system, not that the client has received it.
bool CTcpServer::IsSending(int32_t id) const {
    return std::any_of(m_clients.begin(), m_clients.end(), [id](const SClientRecord& r) {
        return r.socket >= 0 && r.clientId == id && (r.buffer || r.next);
    });
}

// Takes the blob only when it returns true; for an unknown id the caller still owns it.
bool CTcpServer::QueueData(std::unique_ptr<CBlob>& data, int32_t id) {
    if (!data) return false;
    for (SClientRecord& record : m_clients) {
        if (record.socket < 0 || record.clientId != id) continue;
        // Once part of the size word is out, the client expects exactly that blob, so the new one
        // must wait. There is one waiting place and the latest wins: with A under way, queueing B
        // and then C sends A and C. A blob not yet begun is replaced at once.
        if (record.buffer && record.sizeSent > 0) {
            record.next = std::move(data);
        } else {
            record.buffer = std::move(data);
            record.sizeSent = 0;
            record.bytesSent = 0;
        }
        return true;
    }
    return false;
}

void CTcpServer::Update() {
    if (!m_listening) return;
    // The listening socket first, then one entry per record in use.
    std::vector<STcpPollEntry> entries;
    // Free records get no poll entry, so entries[e] belongs to record indexes[e - 1]. With records
    // 0 and 3 in use, entries[2] is record 3.
    std::vector<size_t> indexes;
    STcpPollEntry listener;
    listener.socket = m_socket;
    listener.wantRead = true;
    entries.push_back(listener);
    for (size_t i = 0; i < m_clients.size(); ++i) {
        const SClientRecord& record = m_clients[i];
        if (record.socket < 0) continue;
        STcpPollEntry entry;
        entry.socket = record.socket;
        entry.wantRead = true;
        // Asked only when there is something to send, since an idle socket is nearly always
        // writable and would be reported by every poll.
        entry.wantWrite = record.clientId != -1 && record.buffer != nullptr;
        entries.push_back(entry);
        indexes.push_back(i);
    }
    const STcpResult polled = Sockets().Poll(entries);
    if (polled.IsError()) ThrowTcpError(polled.error, " calling server select.", __LINE__);
    if (polled.value <= 0) return;
    // Clients accepted here have no entry in this poll; their id is read in a later Update at the
    // earliest.
    if (entries[0].readable) Accept();
    for (size_t e = 1; e < entries.size(); ++e) {
        const size_t index = indexes[e - 1];
        SClientRecord& record = m_clients[index];
        // The poll result counts only for the socket it was made for, not for a record that was
        // freed or refilled since.
        if (record.socket != entries[e].socket) continue;
        if (record.clientId == -1) {
            if (entries[e].readable || entries[e].failed) ReceiveId(index, record);
            continue;
        }
        if (entries[e].writable && record.buffer) SendQueued(index, record);
        // Nothing more is expected from an identified client; the read serves to notice that it
        // closed the connection.
        if (record.socket >= 0 && (entries[e].readable || entries[e].failed)) CheckStillThere(index, record);
    }
}

void CTcpServer::Accept() {
    CTcpSockets& sockets = Sockets();
    for (;;) {
        uint32_t address = 0;
        uint16_t port = 0;
        const STcpResult accepted = sockets.Accept(m_socket, address, port);
        if (accepted.wouldBlock) return;
        if (accepted.IsError()) ThrowTcpError(accepted.error, " when accepting a client.", __LINE__);
        const auto socket = static_cast<int32_t>(accepted.value);
        KT7_LOG(LOG_MESSAGING_DEBUG) << "TCP: Accepting connection.";
        const STcpResult blocking = sockets.SetNonBlocking(socket);
        // No record holds this socket yet, so nothing else would close it after the throw.
        if (blocking.IsError()) {
            sockets.Close(socket);
            ThrowTcpError(blocking.error, " setting new server option.", __LINE__);
        }
        const auto free = std::find_if(m_clients.begin(), m_clients.end(), [](const SClientRecord& r) { return r.socket < 0; });
        // With the table full the newcomer is closed rather than left waiting, and the loop goes
        // on to empty the queue.
        if (free == m_clients.end()) {
            KT7_LOG(LOG_MESSAGING_DEBUG) << "TCP: All " << kMaxClients << " connections in use; closing the new one.";
            sockets.Close(socket);
            continue;
        }
        KT7_LOG(LOG_MESSAGING_DEBUG) << "TCP: Saving socket " << (free - m_clients.begin());
        *free = SClientRecord();
        free->socket = socket;
        free->address = address;
        free->port = port;
    }
}

void CTcpServer::SendQueued(size_t index, SClientRecord& record) {
    CTcpSockets& sockets = Sockets();
    const size_t length = record.buffer->GetSize();
    // sizeSent counts the bytes of the size word that are out, not the data. If a send takes 3 of
    // them, the next Update rebuilds the word from the same length and goes on at its fourth byte.
    if (record.sizeSent < kSizeWordSize) {
        if (record.sizeSent == 0) KT7_LOG(LOG_MESSAGING_DEBUG) << "TCP: Sending datasize " << length;
        std::array<uint8_t, kSizeWordSize> word{};
        WriteLittleU32(word.data(), static_cast<uint32_t>(length));
        const STcpResult sent = sockets.Send(record.socket, word.data() + record.sizeSent, kSizeWordSize - record.sizeSent);
        if (sent.wouldBlock) return;
        if (sent.IsError()) {
            KT7_LOG(LOG_MESSAGING_DEBUG) << "TCP: Socket " << index << " lost while sending. Disconnecting.";
            // Freed before the throw, so a caller that catches it can go on updating the other
            // clients.
            FreeRecord(record);
            ThrowTcpError(sent.error, " when sending filesize.", __LINE__);
        }
        record.sizeSent += static_cast<size_t>(sent.value);
        if (record.sizeSent < kSizeWordSize) return;
    }
    // The limit on pieces keeps one large blob from holding up the other clients; bytesSent
    // carries the position over to the next Update. With 900 of 1000 bytes out, at most 100 are
    // asked for.
    for (int32_t piece = 0; piece < kPiecesPerUpdate && record.bytesSent < length; ++piece) {
        const size_t wanted = std::min(kPieceSize, length - record.bytesSent);
        const STcpResult sent = sockets.Send(record.socket, record.buffer->GetData() + record.bytesSent, wanted);
        if (sent.wouldBlock || sent.value == 0) return;
        if (sent.IsError()) {
            KT7_LOG(LOG_MESSAGING_DEBUG) << "TCP: Socket " << index << " lost while sending. Disconnecting.";
            FreeRecord(record);
            ThrowTcpError(sent.error, " when sending data.", __LINE__);
        }
        // A send may take only part of the piece: the rest goes next.
        record.bytesSent += static_cast<size_t>(sent.value);
        ++record.piecesSent;
    }
    if (record.bytesSent < length) return;
    // The waiting blob moves up and starts with its own size word in a later Update. With none
    // waiting the buffer becomes null and the client is idle.
    record.buffer = std::move(record.next);
    record.sizeSent = 0;
    record.bytesSent = 0;
}

void CTcpServer::ReceiveId(size_t index, SClientRecord& record) {
    const STcpResult got =
        Sockets().Receive(record.socket, record.idMessage.data() + record.idRead, kIdMessageSize - record.idRead);
    if (got.wouldBlock) return;
    // Zero bytes means that the client closed the connection, which frees the record quietly; an
    // error frees it and throws.
    if (got.value == 0 || got.IsError()) {
        KT7_LOG(LOG_MESSAGING_DEBUG) << "Socket " << index << " lost during read. Disconnecting.";
        FreeRecord(record);
        if (got.IsError()) ThrowTcpError(got.error, " calling client receiving data.", __LINE__);
        return;
    }
    // The message may come in pieces.
    record.idRead += static_cast<size_t>(got.value);
    if (record.idRead < kIdMessageSize) return;
    // A little-endian zero word, then the id: 00 00 00 00 07 00 00 00 gives id 7. Ids start at 1,
    // so no client can claim the -1 that marks an unidentified record.
    const uint32_t lead = ReadLittleU32(record.idMessage.data());
    const int32_t id = ReadLittleI32(record.idMessage.data() + 4);
    if (lead != 0 || id < 1) {
        KT7_LOG(LOG_MESSAGING_DEBUG) << "TCP: Socket " << index << " sent no id message. Disconnecting.";
        FreeRecord(record);
        return;
    }
    // The connection already holding the id keeps it and the second claimant is dropped, so an id
    // names at most one record.
    const bool held = std::any_of(m_clients.begin(), m_clients.end(), [&](const SClientRecord& r) {
        return &r != &record && r.socket >= 0 && r.clientId == id;
    });
    // Only the machine the id belongs to may take what is queued for it.
    if (held || (m_claimCheck && !m_claimCheck(id, record.address))) {
        KT7_LOG(LOG_MESSAGING_DEBUG) << "TCP: Socket " << index << " claims id " << id
                                     << ", which is not its machine's. Disconnecting.";
        FreeRecord(record);
        return;
    }
    KT7_LOG(LOG_MESSAGING_DEBUG) << "TCP: Receiving id " << id << " for socket " << index;
    record.clientId = id;
}

// Whatever arrives is thrown away, up to 64 bytes a call. Zero bytes or an error frees the record,
// here without a throw.
void CTcpServer::CheckStillThere(size_t index, SClientRecord& record) {
    uint8_t stray[64];
    const STcpResult got = Sockets().Receive(record.socket, stray, sizeof stray);
    if (got.wouldBlock || got.value > 0) return;
    KT7_LOG(LOG_MESSAGING_DEBUG) << "Socket " << index << " lost. Disconnecting.";
    FreeRecord(record);
}
