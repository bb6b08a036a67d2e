#pragma once
// Large-file transfer: moves a byte buffer far too large for a command (a
// compressed save) from the hosting machine to one joining machine. The bytes
// go over the TCP layer; commands announce the transfer, may carry chunks and
// report the receiver's progress to every machine. Both sides name a transfer
// by the same id: the receiving transfer takes the sender's.
//
// The commands belong to the game; the game installs how they are made
// (SetLargeFileCommandMakers) when it registers them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "data/ReferenceObject.h"

class CCommand;
class CSession;
class CTcpConnection;
class CTcpException;
class CLargeFile;

// The screen (or headless stand-in) that drives transfers, registered under
// the fixed id kLargefileHandlerId.
class CLargefileHandlerInterface : public CReferenceObject {
public:
    using CReferenceObject::CReferenceObject;
    virtual void OnProgress(int32_t machineId, float progress, bool done) = 0;
    // A transfer was announced to this machine. `created` holds it when the
    // announcement made it (the handler keeps it); null when it existed.
    virtual void OnTransferStarted(std::unique_ptr<CLargeFile> created, CLargeFile& transfer) = 0;
    virtual CSession* GetSession() = 0;
};

inline constexpr CId kLargefileHandlerId{26, 27};
// Transfers belong to the session, not to the game: their ids are of this
// type (numbers past the handler's), never the game's run-time ids, which a
// save loaded while its transfer lives may hold for its own objects.
inline constexpr int32_t kLargeFileIdType = 26;
bool IsLargeFileId(const CId& id);

// The object under the handler's id when it is a handler; null otherwise.
CLargefileHandlerInterface* FindLargefileHandler();
// The object under the id when it is a transfer; null otherwise.
CLargeFile* FindLargeFile(const CId& id);

// The settings of the transfer's TCP connection; never written to the
// settings file. Port 0 takes a free port, which then becomes the setting.
struct SLargeFileSettings {
    uint16_t port = 1634;
    // Where the server listens (network byte order); 0 for every address.
    uint32_t bindAddress = 0;
};
SLargeFileSettings& GetLargeFileSettings();

// How the transfer makes its commands (the game's classes).
struct SLargeFileCommandMakers {
    // The announcement of the transfer to its peer machine.
    std::function<std::unique_ptr<CCommand>(const CLargeFile& transfer, int32_t size, int32_t type)> start;
    // A receiver's progress report.
    std::function<std::unique_ptr<CCommand>(int32_t machineId, float progress, bool done)> progress;
};
void SetLargeFileCommandMakers(SLargeFileCommandMakers makers);

class CLargeFile : public CReferenceObject {
public:
    // The null id draws a run-time id. The peer is the machine the transfer
    // sends to (-1 on the receiving side).
    CLargeFile(const CId& id, int32_t peerMachine);
    ~CLargeFile() override;

    virtual void SetSession(CSession* session) { m_session = session; }
    virtual void Send(const CBlob&) {}
    virtual void SendNextChunk() {}
    virtual bool IsComplete() const { return m_received == m_total; }
    // The bytes received: the chunks collected (null until complete for the
    // TCP form).
    virtual const CBlob* GetData() const { return &m_data; }
    virtual void Update() {}

    // Received over total; 0 while the total is below 1.
    float GetProgress() const;
    void MarkComplete() { m_received = m_total; }
    void SetNameAndData(const std::string& name, int32_t dataValue);
    void SetTotal(int64_t total) { m_total = total; }
    int64_t GetTotal() const { return m_total; }
    int64_t GetReceived() const { return m_received; }
    // Appends a chunk while the transfer is not complete; false once it is.
    bool AddChunk(const CBlob& chunk);

    const std::string& GetName() const { return m_name; }
    int32_t GetDataValue() const { return m_dataValue; }
    int32_t GetPeerMachine() const { return m_peerMachine; }
    CSession* GetSession() const { return m_session; }
    bool IsOk() const { return m_ok; }
    const std::string& GetErrorText() const { return m_errorText; }
    // The error-shown flag; true afterwards.
    bool TakeErrorShown();
    void SetError(const CTcpException& error);
    // Tells every machine this one holds the whole transfer.
    void AnnounceDone();

protected:
    void PostProgress(float progress, bool done);

    CBlob m_data;
    int64_t m_total = 0;
    int64_t m_received = 0;

private:
    CSession* m_session = nullptr;
    int32_t m_peerMachine;
    std::string m_name;
    int32_t m_dataValue = -1;
    bool m_ok = true;
    std::string m_errorText = "undefined error";
    bool m_errorShown = true;
};

class CTcpLargeFile : public CLargeFile {
public:
    CTcpLargeFile(const CId& id, int32_t peerMachine);
    ~CTcpLargeFile() override;

    // Sets up the session's shared TCP connection: the server on the
    // authority, a client to the host elsewhere.
    void SetSession(CSession* session) override;
    // Queues a copy for the peer (kept pending until its client has
    // introduced itself) and announces the transfer.
    void Send(const CBlob& data) override;
    const CBlob* GetData() const override { return m_receivedBuffer.get(); }
    // Pumps the connection; the receiving side reports progress in steps of
    // more than 1 % and once done.
    void Update() override;
    // The receiver's owner announces done itself (AnnounceDone) once it has
    // used the bytes, so no machine counts it done before it holds them; the
    // pumping then reports only the steps.
    void LeaveDoneToOwner() { m_doneLeftToOwner = true; }

private:
    // Records the error on the transfer with its log lines.
    void OnTcpError(const CTcpException& error, const char* what);
    CTcpConnection* Connection() const;

    std::vector<std::unique_ptr<CBlob>> m_pendingSends;
    int64_t m_lastAnnounced = 0;
    bool m_doneAnnounced = false;
    bool m_doneLeftToOwner = false;
    bool m_counted = false;
    std::unique_ptr<CBlob> m_receivedBuffer;
};

// Keeps the shared connections alive while no transfer uses them.
void HoldLargeFileConnection();
// Ends the hold; a connection no transfer uses is deleted.
void ReleaseLargeFileConnection();
// The session's shared connection (null when none); for tests and the host's
// wait for its clients.
CTcpConnection* GetLargeFileConnection(const CSession* session);
