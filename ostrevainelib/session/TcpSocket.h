#pragma once
// The small TCP layer of the large-file transfer: a server on the hosting
// machine pushes whole byte buffers (a compressed save) to the machines that
// join, each of which holds one client. A client first introduces itself with
// its machine id (the 8 bytes 0, id); the server then sends every buffer
// queued for that id as a 4-byte size followed by the bytes, in pieces of at
// most 1,500 bytes, at most 100 pieces per client and update. All integers on
// the wire are 32-bit little-endian. Nothing blocks: every socket is
// non-blocking and looked at without waiting once per Update.
//
// Socket failures other than would-block throw CTcpException ("TCP Error: "
// code and the failing call); the objects keep their state afterwards.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Blob.h"
#include "system/TcpSockets.h"

class CTcpConnection {
public:
    // Pieces, pieces per update and the largest buffer either side accepts.
    static constexpr size_t kPieceSize = 1500;
    static constexpr int32_t kPiecesPerUpdate = 100;
    static constexpr int64_t kMaxBufferSize = 256 * 1024 * 1024;
    static constexpr size_t kIdMessageSize = 8;
    static constexpr size_t kSizeWordSize = 4;

    // Null sockets take the system's (CSystem::CreateTcpSockets).
    explicit CTcpConnection(std::unique_ptr<CTcpSockets> sockets);
    virtual ~CTcpConnection();
    CTcpConnection(const CTcpConnection&) = delete;
    CTcpConnection& operator=(const CTcpConnection&) = delete;

    // Client: connects; server: listens.
    virtual bool Open() = 0;
    virtual void CloseConnection(int32_t id) = 0;
    virtual void Close() = 0;
    virtual void Update() = 0;
    virtual int32_t GetConnectionCount() const = 0;
    // Hands the buffer to the connection of the id (taking it); false, the
    // buffer left with the caller, when no such connection has introduced
    // itself yet.
    virtual bool QueueData(std::unique_ptr<CBlob>& data, int32_t id);
    // The buffer received whole since the last call, once; null otherwise.
    virtual std::unique_ptr<CBlob> TakeReceivedData();
    // Bytes of the buffer being received (or just completed).
    virtual int64_t GetReceivedSize() const;

protected:
    // Throws CTcpException with the code and the phrase naming the call.
    [[noreturn]] static void ThrowTcpError(int32_t code, const char* phrase, int line);
    CTcpSockets& Sockets();

private:
    std::unique_ptr<CTcpSockets> m_sockets;
};

class CTcpClient : public CTcpConnection {
public:
    CTcpClient(uint32_t serverAddress, uint16_t port, int32_t clientId, std::unique_ptr<CTcpSockets> sockets = nullptr);
    ~CTcpClient() override;

    bool Open() override;
    void CloseConnection(int32_t id) override;
    void Close() override;
    void Update() override;
    int32_t GetConnectionCount() const override { return m_connected ? 1 : 0; }
    std::unique_ptr<CBlob> TakeReceivedData() override;
    int64_t GetReceivedSize() const override { return m_size - m_missing; }

    int32_t GetClientId() const { return m_clientId; }
    bool IsIdSent() const { return m_idSent == kIdMessageSize; }
    // The server closed the connection (or refused what it sent); the client
    // stays closed.
    bool IsClosedByServer() const { return m_closedByServer; }
    // Pieces (receives) of the current buffer.
    int32_t GetPiecesReceived() const { return m_pieces; }

private:
    void SendId();
    // Reads what is waiting; stops once a buffer is complete and not taken.
    void ReceiveWaiting();
    // The server went away: closed, and a transfer in progress fails.
    void OnServerClosed();
    void Refuse(int64_t size);

    uint16_t m_port;
    bool m_connected = false;
    int32_t m_socket = -1;
    uint32_t m_serverAddress;
    int64_t m_size = 0;
    bool m_complete = false;
    std::unique_ptr<CBlob> m_received;
    int64_t m_missing = 0;
    int32_t m_pieces = 0;
    int32_t m_clientId;
    size_t m_idSent = 0;
    // The size word of the next buffer, as far as it has come.
    std::array<uint8_t, kSizeWordSize> m_sizeWord{};
    size_t m_sizeWordRead = 0;
    bool m_closedByServer = false;
};

class CTcpServer : public CTcpConnection {
public:
    static constexpr size_t kMaxClients = 32;
    static constexpr int32_t kListenBacklog = 5;

    // Answers whether a client at the address (network byte order) may claim
    // the machine id; without one every claim is taken.
    using CClaimCheck = std::function<bool(int32_t id, uint32_t address)>;

    // Listens on the address (network byte order; 0 for every local address)
    // and port (0 for a free one, see GetPort after Open).
    explicit CTcpServer(uint16_t port, std::unique_ptr<CTcpSockets> sockets = nullptr, uint32_t bindAddress = 0);
    ~CTcpServer() override;

    bool Open() override;
    void CloseConnection(int32_t id) override;
    void Close() override;
    void Update() override;
    int32_t GetConnectionCount() const override;
    bool QueueData(std::unique_ptr<CBlob>& data, int32_t id) override;

    void SetClaimCheck(CClaimCheck check) { m_claimCheck = std::move(check); }
    uint16_t GetPort() const { return m_port; }
    bool IsListening() const { return m_listening; }
    // Whether a connection holds the id and has a buffer still to send.
    bool IsSending(int32_t id) const;

private:
    struct SClientRecord {
        int32_t socket = -1;
        uint32_t address = 0;
        uint16_t port = 0;
        std::unique_ptr<CBlob> buffer;
        // A buffer queued while another was part sent: it follows that one
        // (replacing it would break the stream the client reads).
        std::unique_ptr<CBlob> next;
        // Bytes of the size word and of the buffer sent.
        size_t sizeSent = 0;
        size_t bytesSent = 0;
        int32_t piecesSent = 0;
        int32_t clientId = -1;
        std::array<uint8_t, kIdMessageSize> idMessage{};
        size_t idRead = 0;
    };

    void Accept();
    void FreeRecord(SClientRecord& record);
    void SendQueued(size_t index, SClientRecord& record);
    void ReceiveId(size_t index, SClientRecord& record);
    // A client that has its id reads nothing more: readable means it left.
    void CheckStillThere(size_t index, SClientRecord& record);

    uint16_t m_port;
    uint32_t m_bindAddress;
    bool m_listening = false;
    int32_t m_socket = -1;
    std::vector<SClientRecord> m_clients;
    CClaimCheck m_claimCheck;
};
