/*
 * Brings a host and its joiners to the same loaded save before the game starts, one short step per
 * front-end frame. On the host, successive frames open the transfer server, send the save once the
 * players are seated, poll the transfers and finally load the bytes that were sent. On a joiner,
 * the large-file callback stores the incoming transfer and later frames poll it, load the result
 * and only then announce done. That announcement comes back to the host through the progress
 * callback, which marks the joiner the host frames wait for. An empty string from a step means
 * carry on; a text is an error.
 */
#include "kt7sim/SaveTransfer.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "game/GameState.h"
#include "session/NetworkEndpoint.h"
#include "session/Session.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

// The system clock's seconds, for the log's timings only.
double SaveTransferClock() {
    CSystem* system = GetSystem();
    return system ? system->GetTime() : 0.0;
}

// 127.0.0.1 in network byte order: a headless host serves loopback only.
constexpr uint32_t kSaveTransferLoopback = 0x0100007Fu;

}  // namespace

CSimSaveTransfer::CSimSaveTransfer(std::string save, int32_t port, std::ostream* progress)
    : m_save(std::move(save)), m_port(port), m_progress(progress) {}

CSimSaveTransfer::~CSimSaveTransfer() { End(); }

// Runs at game start and again from the destructor, so it must bear repeating: m_held lets the
// connection be released once only. The transfers are destroyed before the hold on the connection
// they use is given up.
void CSimSaveTransfer::End() {
    m_joiners.clear();
    m_incoming.reset();
    if (m_held) ReleaseLargeFileConnection();
    m_held = false;
}

// Called every frame, so the session pointer stays current while the id and the joiner's port are
// set once. The host's port is set when its server opens.
void CSimSaveTransfer::Attach(CSession& session) {
    m_session = &session;
    if (IsRegistered()) return;
    SetId(kLargefileHandlerId);
    // A joiner's transfer connects to this port when its announcement runs.
    if (m_port >= 0 && !session.IsAuthority()) GetLargeFileSettings().port = static_cast<uint16_t>(m_port);
}

std::string CSimSaveTransfer::FrontEndFrame(CSession& session, bool seated, bool& hold) {
    Attach(session);
    // A host without a save leaves hold as the caller set it, so this handler does not delay a
    // plain start.
    if (session.IsAuthority()) return m_save.empty() ? std::string() : HostFrame(session, seated, hold);
    return JoinerFrame();
}

std::string CSimSaveTransfer::OpenHostServer(CSession& session) {
    SLargeFileSettings& settings = GetLargeFileSettings();
    if (m_port >= 0) settings.port = static_cast<uint16_t>(m_port);
    settings.bindAddress = kSaveTransferLoopback;
    // The shared server stays between transfers; a transfer that sends
    // nothing opens it now, so its port can be named before anyone joins.
    HoldLargeFileConnection();
    // Set before the opener is tried, so that End still releases the connection when opening
    // fails.
    m_held = true;
    {
        CTcpLargeFile opener(CId(), -1);
        opener.SetSession(&session);
        if (!opener.IsOk()) return "the save's transfer server does not open: " + opener.GetErrorText();
    }
    // The port is read back through the settings reference after the opener has run: with port 0
    // the number is not known earlier.
    if (m_progress) {
        *m_progress << "Sending the save from 127.0.0.1:" << settings.port << "\n";
        m_progress->flush();
    }
    m_serverOpen = true;
    return {};
}

// m_bytes keeps the uncompressed save after this returns, because the host loads from it once the
// joiners are done; only the compressed copy is sent.
std::string CSimSaveTransfer::SendToJoiners(CSession& session) {
    CBlob compressed;
    std::string readError;
    if (!ReadSaveBytes(m_save, m_bytes, readError)) return readError;
    const double compressStart = SaveTransferClock();
    if (!CompressSaveBytes(m_bytes, compressed)) return "the save " + m_save + " does not compress";
    KT7_LOG(LOG_MESSAGING_DEBUG) << "File compressed in " << SaveTransferClock() - compressStart << " s to size "
                                 << compressed.GetSize() << " from " << m_bytes.GetSize();
    m_sendStart = SaveTransferClock();
    std::vector<int32_t> machines;
    // Several players can share a machine, which must get one transfer only. With this machine as
    // 1 and players on 1, 3, 2 and 3, the list becomes 2, 3. With no other machine it stays empty,
    // and the next seated frame goes straight to loading.
    for (const SPlayerInfo& player : GetGameState()->GetPlayers())
        if (player.machineId > 0 && player.machineId != session.GetMachineId() &&
            std::find(machines.begin(), machines.end(), player.machineId) == machines.end())
            machines.push_back(player.machineId);
    std::sort(machines.begin(), machines.end());
    for (const int32_t machine : machines) {
        SJoiner joiner;
        joiner.machine = machine;
        joiner.transfer = std::make_unique<CTcpLargeFile>(CId(), machine);
        joiner.transfer->SetSession(&session);
        joiner.transfer->Send(compressed);
        if (!joiner.transfer->IsOk()) return "the save cannot be sent: " + joiner.transfer->GetErrorText();
        m_joiners.push_back(std::move(joiner));
    }
    m_sent = true;
    return {};
}

std::string CSimSaveTransfer::HostFrame(CSession& session, bool seated, bool& hold) {
    if (m_loaded) return {};
    // Set again on each frame until the load has succeeded, so an early return on the way keeps
    // the start back.
    hold = true;
    if (!m_serverOpen) return OpenHostServer(session);
    if (!seated) return {};
    if (!m_sent) return SendToJoiners(session);
    bool allDone = true;
    for (SJoiner& joiner : m_joiners) {
        if (joiner.done) continue;
        // Cleared before the update, so a joiner whose done arrives during this frame is counted
        // on the next one. Joiners already done are neither updated nor checked for having left.
        allDone = false;
        joiner.transfer->Update();
        if (!joiner.transfer->IsOk()) return "the save cannot be sent: " + joiner.transfer->GetErrorText();
        // A joiner that cannot load the save leaves without a word.
        if (session.GetEndpoint().GetMachineAddress(joiner.machine) == CNetworkEndpoint::kUnknownAddress)
            return "machine " + std::to_string(joiner.machine) + " left before it held the save";
    }
    if (!allDone) return {};
    std::string error;
    if (!LoadSimulationSaveBytes(m_bytes, false, error)) return error;
    m_loaded = true;
    // The save can be large and is not read again, so its memory is given back here.
    m_bytes = CBlob();
    hold = false;
    KT7_LOG(LOG_MESSAGING_DEBUG) << "Every joiner holds the save " << SaveTransferClock() - m_sendStart
                                 << " s after sending; loaded it here too";
    return {};
}

// Does nothing until a transfer has been announced, and nothing more once its save is loaded.
std::string CSimSaveTransfer::JoinerFrame() {
    if (!m_incoming || m_loaded) return {};
    m_incoming->Update();
    if (!m_incoming->IsOk()) {
        KT7_LOG(LOG_ERROR) << "The save's transfer failed: " << m_incoming->GetErrorText();
        return "the save's transfer failed: " + m_incoming->GetErrorText();
    }
    const CBlob* data = m_incoming->GetData();
    if (!data || !m_incoming->IsComplete()) return {};
    KT7_LOG(LOG_MESSAGING_DEBUG) << "Received " << data->GetSize() << " in " << SaveTransferClock() - m_receiveStart
                                 << " s from the announcement";
    std::string error;
    if (!LoadSimulationSaveBytes(*data, true, error)) {
        KT7_LOG(LOG_ERROR) << "The received save is not loaded: " << error;
        return error;
    }
    // Reached only after a successful load; a failed one returns above without announcing, and the
    // host goes on holding the start.
    m_loaded = true;
    m_incoming->AnnounceDone();
    return {};
}

// The progress figure is only logged; done is what moves the host on. A joiner has no entries in
// the list, so there the call just logs.
void CSimSaveTransfer::OnProgress(int32_t machineId, float progress, bool done) {
    KT7_LOG(LOG_MESSAGING_DEBUG) << "Save transfer to machine " << machineId << ": " << progress << (done ? " done" : "");
    if (!done) return;
    for (SJoiner& joiner : m_joiners)
        if (joiner.machine == machineId) joiner.done = true;
}

// Takes ownership of the created transfer. A second one arriving while the first is held is
// dropped, so the bytes being received are not replaced.
void CSimSaveTransfer::OnTransferStarted(std::unique_ptr<CLargeFile> created, CLargeFile& transfer) {
    // Only the host sends a save, and only one per joiner.
    if (!created || m_incoming) return;
    // Done has to wait for the load, so JoinerFrame announces it rather than the transfer itself.
    if (auto* tcp = dynamic_cast<CTcpLargeFile*>(created.get())) tcp->LeaveDoneToOwner();
    (void)transfer;
    m_incoming = std::move(created);
    m_receiveStart = SaveTransferClock();
}
