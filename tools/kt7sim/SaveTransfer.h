#pragma once
// The headless large-file handler of a networked game started from a save.
// The host reads the save's bytes, compresses them and sends them to each
// joining machine over TCP (one transfer per joiner). A joiner decompresses
// and loads them outside command execution and only then announces done, so
// the stream carries its done before the host's start. Once every joiner is
// done the host loads the same bytes (not its running state, not the file
// again) and lets the start be posted, so every machine enters the same
// loaded game. A save a joiner cannot decompress or load is logged and the
// joiner leaves without announcing anything: the host never starts a game
// one of its machines does not hold, and gives up once that machine is gone.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/Blob.h"
#include "game/SaveBytes.h"
#include "session/LargeFile.h"

class CSimSaveTransfer : public CLargefileHandlerInterface {
public:
    // save: the host's save file (empty on a joiner). port: the transfer's
    // TCP port (0 on a host: a free one, named on progress as "Sending the
    // save from 127.0.0.1:<port>"); -1 keeps the setting. The handler takes
    // its fixed id when it attaches to the session.
    CSimSaveTransfer(std::string save, int32_t port, std::ostream* progress);

    // Takes the handler's id and the session (the program's ids are set up
    // by then); again does nothing. A joiner attaches once it joined.
    void Attach(CSession& session);
    ~CSimSaveTransfer() override;
    CSimSaveTransfer(const CSimSaveTransfer&) = delete;
    CSimSaveTransfer& operator=(const CSimSaveTransfer&) = delete;

    // The front end's frame before the start (CHeadlessGameWatcher's): a
    // host reads and sends the save once its players are seated and holds
    // the start until every joiner is done; a joiner loads a save that has
    // arrived. A text ends the run.
    std::string FrontEndFrame(CSession& session, bool seated, bool& hold);
    // The game has started: the transfers and the held connection go.
    void End();

    void OnProgress(int32_t machineId, float progress, bool done) override;
    void OnTransferStarted(std::unique_ptr<CLargeFile> created, CLargeFile& transfer) override;
    CSession* GetSession() override { return m_session; }

private:
    // The host's TCP server, opened before any joiner asks for it.
    std::string OpenHostServer(CSession& session);
    std::string SendToJoiners(CSession& session);
    std::string HostFrame(CSession& session, bool seated, bool& hold);
    std::string JoinerFrame();

    struct SJoiner {
        int32_t machine = -1;
        std::unique_ptr<CLargeFile> transfer;
        bool done = false;
    };

    std::string m_save;
    int32_t m_port;
    std::ostream* m_progress;
    CSession* m_session = nullptr;
    bool m_serverOpen = false;
    bool m_sent = false;
    bool m_loaded = false;
    bool m_held = false;
    CBlob m_bytes;
    // When the sending began (the log's timing).
    double m_sendStart = 0.0;
    double m_receiveStart = 0.0;
    std::vector<SJoiner> m_joiners;
    std::unique_ptr<CLargeFile> m_incoming;
};
