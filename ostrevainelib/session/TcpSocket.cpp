/*
 * Gives the connection base its shared parts and runs the joining side of the transfer. Open
 * starts a non-blocking connect and resets the stream state; after that each Update polls once and
 * either sends the id or, when the id is out in full, reads size words and data. A finished buffer
 * stays in m_received and halts the reading until TakeReceivedData moves it out, so the caller
 * must keep calling Update and take one buffer before the next can be read.
 */
#include "session/TcpSocket.h"

#include <algorithm>
#include <string>

#include "core/Exception.h"
#include "core/LittleEndian.h"
#include "system/Log.h"
#include "system/System.h"
#include "system/TcpSockets.h"

CTcpConnection::CTcpConnection(std::unique_ptr<CTcpSockets> sockets) : m_sockets(std::move(sockets)) {
    if (!m_sockets) m_sockets = GetSystem()->CreateTcpSockets();
}

CTcpConnection::~CTcpConnection() = default;

bool CTcpConnection::QueueData(std::unique_ptr<CBlob>&, int32_t) { return false; }

std::unique_ptr<CBlob> CTcpConnection::TakeReceivedData() { return nullptr; }

int64_t CTcpConnection::GetReceivedSize() const { return 0; }

void CTcpConnection::ThrowTcpError(int32_t code, const char* phrase, int line) {
    // Phrases begin with a space, since the code stands directly before them: "TCP Error: 0 no
    // sockets on this system." Code 0 marks failures found here rather than by a socket call.
    throw CTcpException(line, "TcpSocket", "TCP Error: " + std::to_string(code) + phrase, code);
}

CTcpSockets& CTcpConnection::Sockets() {
    // A system without sockets (the null system) fails every open alike.
    if (!m_sockets) ThrowTcpError(0, " no sockets on this system.", __LINE__);
    return *m_sockets;
}

CTcpClient::CTcpClient(uint32_t serverAddress, uint16_t port, int32_t clientId, std::unique_ptr<CTcpSockets> sockets)
    : CTcpConnection(std::move(sockets)), m_port(port), m_serverAddress(serverAddress), m_clientId(clientId) {}

CTcpClient::~CTcpClient() {
    if (m_socket >= 0) Close();
}

bool CTcpClient::Open() {
    CTcpSockets& sockets = Sockets();
    // A socket still held, say from an Open that threw at Connect, is used again, so its handle is
    // not lost.
    if (m_socket < 0) {
        const STcpResult created = sockets.CreateSocket();
        if (created.value < 0) ThrowTcpError(created.error, " when creating socket.", __LINE__);
        m_socket = static_cast<int32_t>(created.value);
    }
    m_connected = false;
    m_closedByServer = false;
    // A new connection starts its stream afresh: the id goes out again, and a size word or buffer
    // left half read must not be continued with the new bytes.
    m_idSent = 0;
    m_sizeWordRead = 0;
    m_missing = 0;
    m_size = 0;
    m_complete = false;
    KT7_LOG(LOG_MESSAGING_DEBUG) << "TCP: Connecting to address: " << m_serverAddress << " Port: " << m_port;
    const STcpResult blocking = sockets.SetNonBlocking(m_socket);
    if (blocking.IsError()) ThrowTcpError(blocking.error, " when setting socket option.", __LINE__);
    const STcpResult connected = sockets.Connect(m_socket, m_serverAddress, m_port);
    // A pending connect is normal on a non-blocking socket; it finishes later, which Update sees
    // when the socket turns writable.
    if (connected.wouldBlock) {
        KT7_LOG(LOG_MESSAGING_DEBUG) << "TCP: Client connect called. Would block.";
    } else if (connected.IsError()) {
        ThrowTcpError(connected.error, " when calling connect.", __LINE__);
    } else {
        KT7_LOG(LOG_MESSAGING_DEBUG) << "TCP: Client connect called.";
    }
    return true;
}

void CTcpClient::CloseConnection(int32_t) { Close(); }

void CTcpClient::Close() {
    KT7_LOG(LOG_MESSAGING_DEBUG) << "TCP: Closing client socket.";
    if (m_socket >= 0) Sockets().Close(m_socket);
    m_socket = -1;
    m_connected = false;
}

void CTcpClient::Update() {
    if (m_socket < 0) return;
    STcpPollEntry entry;
    entry.socket = m_socket;
    entry.wantWrite = !IsIdSent();
    entry.wantRead = IsIdSent();
    const STcpResult polled = Sockets().Poll({&entry, 1});
    if (polled.IsError()) ThrowTcpError(polled.error, " calling client select.", __LINE__);
    if (polled.value > 0) m_connected = true;
    if (!IsIdSent()) {
        if (entry.writable || entry.failed) SendId();
        return;
    }
    if (entry.readable || entry.failed) ReceiveWaiting();
}

void CTcpClient::SendId() {
    std::array<uint8_t, kIdMessageSize> message{};
    WriteLittleU32(message.data(), 0);
    WriteLittleU32(message.data() + 4, static_cast<uint32_t>(m_clientId));
    // The rest of the message goes on a later update when the socket takes
    // only part of it now.
    const STcpResult sent = Sockets().Send(m_socket, message.data() + m_idSent, kIdMessageSize - m_idSent);
    if (sent.wouldBlock) {
        KT7_LOG(LOG_MESSAGING_DEBUG) << "Client sending id would block";
        return;
    }
    if (sent.IsError()) ThrowTcpError(sent.error, " when sending the client id.", __LINE__);
    // With 3 of the 8 bytes taken, m_idSent is 3 and the next update sends the other 5 from there.
    m_idSent += static_cast<size_t>(sent.value);
    if (IsIdSent()) KT7_LOG(LOG_MESSAGING_DEBUG) << "TCP: Client sending id.";
}

void CTcpClient::ReceiveWaiting() {
    CTcpSockets& sockets = Sockets();
    // A complete buffer waits to be taken: the next size word stays in the
    // socket until then, so no buffer is dropped unread.
    while (!m_complete && m_socket >= 0) {
        // Nothing missing means the next bytes belong to a size word, which can itself arrive in
        // parts, say 1 byte and then 3.
        if (m_missing <= 0) {
            const STcpResult got =
                sockets.Receive(m_socket, m_sizeWord.data() + m_sizeWordRead, kSizeWordSize - m_sizeWordRead);
            if (got.wouldBlock) return;
            if (got.IsError()) ThrowTcpError(got.error, " calling client receiving data.", __LINE__);
            // At least one byte was asked for, so 0 means the other end closed.
            if (got.value == 0) {
                OnServerClosed();
                return;
            }
            m_sizeWordRead += static_cast<size_t>(got.value);
            if (m_sizeWordRead < kSizeWordSize) continue;
            m_sizeWordRead = 0;
            const int64_t size = ReadLittleI32(m_sizeWord.data());
            if (size < 0 || size > kMaxBufferSize) {
                Refuse(size);
                return;
            }
            KT7_LOG(LOG_MESSAGING_DEBUG) << "TCP: Received datasize " << size;
            // The buffer grows with what arrives: a size word alone claims
            // no memory.
            m_received = std::make_unique<CBlob>();
            m_size = size;
            m_missing = size;
            m_pieces = 0;
            if (size == 0) m_complete = true;
            continue;
        }
        // Never more than the buffer still misses: the next buffer's size
        // word may follow the data.
        const size_t wanted = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(kPieceSize), m_missing));
        std::array<uint8_t, kPieceSize> piece;
        const STcpResult got = sockets.Receive(m_socket, piece.data(), wanted);
        if (got.wouldBlock) return;
        if (got.IsError()) ThrowTcpError(got.error, " calling client receiving data.", __LINE__);
        if (got.value == 0) {
            OnServerClosed();
            return;
        }
        m_received->Append(piece.data(), static_cast<size_t>(got.value));
        m_missing -= got.value;
        ++m_pieces;
        if (m_missing <= 0) m_complete = true;
    }
}

void CTcpClient::OnServerClosed() {
    // Closing between two buffers is a normal end; once part of a size word or buffer has come it
    // is a failure. Close runs before the throw, so the client is already closed when the
    // exception leaves.
    const bool midTransfer = m_missing > 0 || m_sizeWordRead > 0;
    KT7_LOG(LOG_MESSAGING_DEBUG) << "TCP: Server closed the connection.";
    Close();
    m_closedByServer = true;
    if (midTransfer) ThrowTcpError(0, " the server closed the connection during a transfer.", __LINE__);
}

// Reached before m_size and m_missing take the value. A size word of four FF bytes, for one, reads
// as -1 and ends here, by way of the exception.
void CTcpClient::Refuse(int64_t size) {
    KT7_LOG(LOG_MESSAGING_DEBUG) << "TCP: Refused datasize " << size << "; closing the connection.";
    Close();
    m_closedByServer = true;
    ThrowTcpError(0, " refused a buffer size out of range.", __LINE__);
}

std::unique_ptr<CBlob> CTcpClient::TakeReceivedData() {
    if (!m_complete) return nullptr;
    // Clearing the flag lets the next Update read on. m_size stays, so GetReceivedSize still gives
    // this buffer's bytes until the next size word.
    m_complete = false;
    return std::move(m_received);
}
