/*
 * Runs the client's side of a session over one connection to the host. Connect finds the host,
 * asks for a place and waits for a decision; after that each Update reads what arrived, sends the
 * queued commands and then carries out a requested drop. Command frames come on channel 0 and are
 * sorted into lists by session state, while control messages come on channel 1 and change the
 * session itself. That state ties the parts together: control messages set it, and Connect and the
 * sorting act on it. GetSessionType is a separate, blocking inquiry.
 */
#include "session/ClientEndpoint.h"

#include <cstdio>
#include <utility>

#include "session/Command.h"
#include "session/CommandFrame.h"
#include "session/ControlMessage.h"
#include "session/Discovery.h"
#include "session/Session.h"
#include "settings/Version.h"
#include "system/Log.h"
#include "system/NetTransport.h"

// __LINE__ expands where the macro is used, so a log entry points at its own statement; a function
// in its place would report one fixed line.
#define KT7_SERVER_LOG() LogLine(LOG_MESSAGING_DEBUG, "server", __LINE__)

namespace {

// The states in which a joining machine's host has decided. Being dropped
// is an answer too: the host will not take the machine, however long it waits.
bool IsJoiningDecided(int32_t state) {
    // SESSION_CONNECTED does not count: it means the machine number has come, while the game state
    // or a rejection may still follow.
    return state == SESSION_RUNNING || state == SESSION_AWAITING_SYNCHRONISATION || state == SESSION_BANNED ||
           state == SESSION_BAD_VERSION || state == SESSION_DROPPED;
}

// An update longer than this is worth a log line (seconds).
constexpr double kClientLongUpdateSeconds = 1.0;
// The sleep between the steps of the wait for the host's decision.
constexpr int32_t kClientDecisionSleepMilliseconds = 30;

}  // namespace

CClientEndpoint::CClientEndpoint(CSession* session, const std::string& hostAddress, uint16_t port, int32_t,
                                 uint32_t incomingBandwidth, uint32_t outgoingBandwidth)
    : CNetworkEndpoint(session, port), m_hostText(hostAddress) {
    m_serviceTimeout = GetNetworkSettings().clientServiceMilliseconds;
    // A text that does not resolve is no error yet: the flag makes Connect fail later. The text is
    // kept as well, since ProbeSessionType resolves it afresh.
    m_hostResolved = ResolveHostText(hostAddress, m_hostAddress);
    MakeTransportHost(incomingBandwidth, outgoingBandwidth);
}

CClientEndpoint::CClientEndpoint(CSession* session, uint32_t hostAddress, uint16_t port, int32_t,
                                 uint32_t incomingBandwidth, uint32_t outgoingBandwidth)
    : CNetworkEndpoint(session, port), m_hostAddress(hostAddress), m_hostResolved(true) {
    m_serviceTimeout = GetNetworkSettings().clientServiceMilliseconds;
    // This path has no host text, so ProbeSessionType falls back on the address remembered here.
    if (session) session->SetRememberedHostAddress(hostAddress);
    MakeTransportHost(incomingBandwidth, outgoingBandwidth);
}

CClientEndpoint::~CClientEndpoint() = default;

void CClientEndpoint::MakeTransportHost(uint32_t incomingBandwidth, uint32_t outgoingBandwidth) {
    // Without a transport m_transportHost stays unset, which Connect, Disconnect, Update and the
    // probe test before they use it.
    if (!m_transport) return;
    SNetHostDescription description;
    // Bound to the address asked for, on a port the transport picks.
    const uint32_t bindAddress = GetNetworkSettings().clientBindAddress;
    // With an address of 0 no bind is asked for.
    description.bind = bindAddress != 0;
    description.address = {bindAddress, 0};
    description.peerCount = 255;
    description.incomingBandwidth = incomingBandwidth;
    description.outgoingBandwidth = outgoingBandwidth;
    m_transportHost = m_transport->CreateHost(description);
    if (!m_transportHost) KT7_SERVER_LOG() << "Could not make the client's transport";
}

// Blocks through two waits, each with its own time limit: first for the transport's connect event,
// then for the host's decision. True means the host has decided, not that it took the machine: a
// ban, a wrong version and a drop return true as well, so the caller has to look at the session's
// state.
bool CClientEndpoint::Connect(bool, int32_t) {
    CSession* session = GetSession();
    if (!m_transportHost || !m_hostResolved || !session) {
        KT7_SERVER_LOG() << "Connection Failed";
        return false;
    }
    const SNetworkSettings& settings = GetNetworkSettings();
    // Negative means the clock for Update's long-gap message is not running yet; it starts here.
    if (m_updateEndTime < 0) m_updateEndTime = ReadWaitClock();
    session->SetServerAddress(m_hostAddress);
    m_serverPeer = m_transportHost->Connect({m_hostAddress, GetPort()}, 2, 0);
    m_transportHost->Flush();
    if (m_serverPeer < 0) {
        KT7_SERVER_LOG() << "Connection Failed";
        return false;
    }
    const double findStart = ReadWaitClock();
    bool found = false;
    int32_t result = 0;
    SNetEvent event;
    do {
        while ((result = m_transportHost->Service(event, settings.clientServiceMilliseconds)) > 0) {
            if (event.type == NET_EVENT_CONNECT) {
                if (event.peer != m_serverPeer) {
                    m_transportHost->ResetPeer(event.peer);
                } else if (!found) {
                    KT7_SERVER_LOG() << "Found server...";
                    found = true;
                }
            }
            SleepFor(settings.connectSleepMilliseconds);
            // The request goes out once the host is found: a host whose game
            // runs streams it to every peer, faster than one event per sleep,
            // so waiting for a quiet moment could last the whole game. What
            // else arrived stays queued for the updates that follow.
            if (found) break;
        }
        // A round gets here when the host is found, the events run out or the service call fails.
        // The time limit is tested after the round, so the wait can run somewhat over it.
        m_transportHost->Flush();
        SleepFor(settings.connectSleepMilliseconds);
    } while (!found && ReadWaitClock() - findStart < settings.connectFindSeconds);
    bool decided = false;
    if (found) {
        SendControlMessage(CONTROL_CONNECT_REQUEST, 0, m_serverPeer);
        m_transportHost->Flush();
        KT7_SERVER_LOG() << "Requesting machine id";
        // The second wait has a clock of its own, so a slow find does not shorten it.
        const double waitStart = ReadWaitClock();
        while (!IsJoiningDecided(session->GetState()) && ReadWaitClock() - waitStart < settings.connectWaitSeconds) {
            // The state has to change inside this call: the rest of the loop just sleeps and looks
            // at it.
            session->Update();
            SleepFor(kClientDecisionSleepMilliseconds);
        }
        decided = IsJoiningDecided(session->GetState());
    }
    // This is the result of the last call in the finding loop; the wait for the decision does not
    // touch it.
    if (result < 0) KT7_SERVER_LOG() << "Network service call failed";
    if (decided) {
        KT7_SERVER_LOG() << "Connection Succeeded";
        return true;
    }
    KT7_SERVER_LOG() << "Connection Failed";
    // Host not found, or undecided in time: the attempt is withdrawn, and the peer is reset
    // without waiting for a confirmation.
    m_transportHost->Flush();
    m_transportHost->DisconnectPeer(m_serverPeer, 0);
    m_transportHost->ResetPeer(m_serverPeer);
    return false;
}

// The timeout covers one service call, not the whole farewell: with 500, an unrelated event is
// discarded and another wait of up to 500 milliseconds begins. The session goes idle here only
// when the host confirms; after a silence the peer is reset and this method leaves the state as it
// was.
void CClientEndpoint::Disconnect(int32_t timeoutMilliseconds) {
    if (!m_transportHost || m_serverPeer < 0) return;
    m_transportHost->Flush();
    m_transportHost->DisconnectPeer(m_serverPeer, 0);
    SNetEvent event;
    // Zero or less takes just what has already arrived; the cast alone would turn -1 into
    // 4294967295 milliseconds.
    const uint32_t timeout = timeoutMilliseconds > 0 ? static_cast<uint32_t>(timeoutMilliseconds) : 0;
    while (m_transportHost->Service(event, timeout) > 0) {
        if (event.type == NET_EVENT_DISCONNECT && event.peer == m_serverPeer) {
            std::printf("Disconnection succeeded.\n");
            std::fflush(stdout);
            if (GetSession()) GetSession()->SetState(SESSION_IDLE);
            return;
        }
    }
    m_transportHost->ResetPeer(m_serverPeer);
}

// Splits commands by target: synchronous ones are numbered and queued for the next
// SendQueuedCommands, asynchronous ones are framed and sent right here. A null command is ignored.
void CClientEndpoint::PostCommand(std::unique_ptr<CCommand> command) {
    if (!command) return;
    if (GetSession()) command->SetMachineId(GetSession()->GetMachineId());
    // From here until a queued command leaves, IsSentBeforeTick answers false.
    m_sentSincePost = false;
    if (!command->IsTargetAsynchronous()) {
        // Asynchronous commands take no number here, so they leave no gaps in the sequence of the
        // queued ones.
        command->SetIdentity(++m_identityCounter);
        m_pendingCommands.push_back(std::move(command));
        return;
    }
    // Asynchronous orders go to the host at once, whatever their target.
    const CBlob frame = EncodeCommandFrame(*command);
    if (!SendFrame(frame, m_serverPeer)) KT7_SERVER_LOG() << "Failed to post order!";
}

// Sends the queue in the order of posting. The tick is read once, so the whole batch counts as
// sent on the same tick.
void CClientEndpoint::SendQueuedCommands() {
    CSession* session = GetSession();
    const int32_t tick = session ? session->GetNetworkTick() : 0;
    if (!m_pendingCommands.empty())
        KT7_SERVER_LOG() << "Sending " << m_pendingCommands.size() << " commands" << " on tick " << tick;
    for (auto& command : m_pendingCommands) {
        // Stamped when it leaves, not when it was posted.
        StampTick(*command);
        m_lastSendTick = tick;
        m_sentSincePost = true;
        const CBlob frame = EncodeCommandFrame(*command);
        KT7_SERVER_LOG() << GetSessionName() << " Sending packet size " << frame.GetSize();
        if (!SendFrame(frame, m_serverPeer)) KT7_SERVER_LOG() << "Error while sending orders.";
        if (m_transportHost) m_transportHost->Flush();
    }
    // Emptied whether or not the sends succeeded; a failed one has been logged and is not queued
    // for another try.
    m_pendingCommands.clear();
}

// After a send on tick 40 this is false for 40 and true for 41. A later PostCommand makes it false
// again until the queue is next sent.
bool CClientEndpoint::IsSentBeforeTick(int32_t tick) const { return m_sentSincePost && m_lastSendTick < tick; }

void CClientEndpoint::Update(bool) {
    // While discovery runs the whole round is skipped, and queued commands stay where they are.
    if (IsDiscovering()) return;
    CSession* session = GetSession();
    if (m_updateEndTime >= 0) {
        // Measured from the end of the last full update to the start of this one, so it shows time
        // spent outside this method, not in it.
        const double since = ReadWaitClock() - m_updateEndTime;
        if (since > kClientLongUpdateSeconds)
            KT7_SERVER_LOG() << "Long update! " << since << " since last update. ";
    }
    // HandleControlMessage raises this while the events below are read, and it is acted on in the
    // same round.
    m_dropRequested = false;
    if (m_transportHost) {
        SNetEvent event;
        int32_t result = 0;
        // Only the first call waits: a host whose ticks come closer together
        // than the wait would otherwise keep this update going for as long as
        // its game runs, and nothing the client executes would happen.
        uint32_t wait = m_serviceTimeout;
        // A ban ends the reading once its message is handled; events behind it are not taken.
        while ((!session || session->GetState() != SESSION_BANNED) &&
               (result = m_transportHost->Service(event, std::exchange(wait, 0u))) > 0) {
            if (event.peer != m_serverPeer) {
                // Nobody but the host has business with a client.
                if (event.type == NET_EVENT_CONNECT) m_transportHost->ResetPeer(event.peer);
                continue;
            }
            if (event.type == NET_EVENT_DISCONNECT) {
                SetPeerMachineId(event.peer, 0);
                // The host's goodbye may follow its MachineDropped within one
                // update: the machine was told to leave, it did not lose it.
                if (m_dropRequested && session) session->SetState(SESSION_DROPPED);
                if (session && session->GetState() == SESSION_DROPPED) {
                    // The goodbye of a machine told to leave.
                    KT7_SERVER_LOG() << "Left the game";
                    // This return and the one for a lost server skip the sending, as the host is
                    // gone, so losses noted earlier in the round have to be told here.
                    TellMachinesLost();
                    return;
                }
                KT7_SERVER_LOG() << "Server lost!";
                if (session) session->SetServerLost();
                SetPeerMachineId(event.peer, 0);
                TellMachinesLost();
                return;
            }
            if (event.type != NET_EVENT_RECEIVE) continue;
            if (event.channel == 0) {
                HandleCommandFrame(event);
            } else if (event.channel == 1) {
                HandleControlMessage(event);
            }
        }
        if (result < 0) KT7_SERVER_LOG() << "Error while updating";
    }
    // After the reading, so the commands go out on the tick the host's messages have just set, and
    // before the drop, so the last orders still leave.
    SendQueuedCommands();
    if (m_dropRequested) {
        if (session) session->SetState(SESSION_DROPPED);
        if (m_transportHost && m_serverPeer >= 0) {
            // Once the host has the orders just sent: a goodbye that overtook
            // them would make the host throw them away unread.
            m_transportHost->DisconnectPeerLater(m_serverPeer, 0);
            m_transportHost->Flush();
        }
    }
    if (m_updateEndTime >= 0) m_updateEndTime = ReadWaitClock();
    TellMachinesLost();
}

void CClientEndpoint::TellMachinesLost() {
    // The flag is cleared before the observers run: three machines lost in one update give one
    // event, and an observer that leads back here does not repeat it.
    if (!std::exchange(m_machinesLost, false)) return;
    if (CSession* session = GetSession()) session->NotifyObservers(SESSION_EVENT_CLIENTS_DISCONNECTED);
}

void CClientEndpoint::HandleCommandFrame(const SNetEvent& event) {
    CSession* session = GetSession();
    const int32_t state = session ? session->GetState() : SESSION_IDLE;
    // In other states, idle or banned for instance, the frame is discarded undecoded; having no
    // session counts as idle.
    if (state != SESSION_RUNNING && state != SESSION_CONNECTED && state != SESSION_AWAITING_SYNCHRONISATION) return;
    std::unique_ptr<CCommand> command = DecodeCommandFrame(event.packet.data(), event.packet.size(), GetSessionName());
    if (!command) return;
    if (state == SESSION_RUNNING) {
        m_received.push_back(std::move(command));
    } else if (state == SESSION_CONNECTED) {
        // The game state has not come yet, so both kinds of command wait together in the order
        // they arrived.
        m_earlyCommands.push_back(std::move(command));
    } else {
        KT7_SERVER_LOG() << "EARLY COMMAND RECEIVED";
        if (command->IsTargetAsynchronous()) {
            // Kept apart from the synchronous ones, whose place is after the game state.
            m_earlyAsyncCommands.push_back(std::move(command));
        } else {
            // After the game state, however far its replay has come.
            m_earlyCommands.push_back(std::move(command));
        }
    }
}

void CClientEndpoint::HandleControlMessage(const SNetEvent& event) {
    SControlMessage message;
    if (!DecodeControlMessage(event.packet.data(), event.packet.size(), message)) {
        KT7_SERVER_LOG() << "Ignored a control message of " << event.packet.size() << " bytes";
        return;
    }
    CSession* session = GetSession();
    if (!session) return;
    const uint32_t value = message.value;
    // The same 32 bits serve as a machine number or a tick here, and as an address where value
    // itself is used.
    const auto machine = static_cast<int32_t>(value);
    switch (message.type) {
    case CONTROL_MACHINE_ID:
        session->SetMachineId(machine);
        // Given number 3, this machine takes 4 as the next one to be handed out.
        session->SetNextMachineId(machine + 1);
        session->SetState(SESSION_CONNECTED);
        KT7_SERVER_LOG() << "ASYNCHRONOUSLY_CONNECTED";
        break;
    case CONTROL_SUCCESSOR_ADDRESS:
        session->SetRememberedHostAddress(value);
        break;
    case CONTROL_MACHINE_CONNECTED:
        session->AddMachine(machine);
        session->SetNextMachineId(machine + 1);
        break;
    case CONTROL_MACHINE_DISCONNECTED: {
        // Every machine hears of a lost player, as the host does: the lobby
        // and the game show who is gone (only the authority acts on it).
        // A machine this one does not hold (unknown, told twice, or dropped
        // by the host before its connection ended) is no loss, nor is this
        // machine itself.
        const size_t before = session->GetMachines().size();
        session->RemoveMachine(machine);
        if (session->GetMachines().size() != before && machine != session->GetMachineId()) {
            session->AddDisconnectedPeer(machine, 0, 0);
            m_machinesLost = true;
        }
        break;
    }
    case CONTROL_TICK_RESET:
        session->SetNetworkTick(machine);
        m_lastTickMessage = value;
        KT7_SERVER_LOG() << "Tick reset to " << machine;
        break;
    case CONTROL_TICK:
        // A message that matches the remembered tick advances the session; another number is taken
        // over as it is. After a reset to 100, a message of 100 advances, while one of 105 sets
        // the tick to 105.
        if (value == m_lastTickMessage) {
            session->AdvanceNetworkTick();
        } else {
            session->SetNetworkTick(machine);
        }
        // Remembers the tick reached, not the number received, so the next message is compared
        // with where this one left the session.
        m_lastTickMessage = static_cast<uint32_t>(session->GetNetworkTick());
        break;
    // Known, but nothing is to be done; without the case it would be logged as unknown.
    case CONTROL_SUCCESSOR:
        break;
    case CONTROL_RECONNECT_REFUSED:
        session->SetState(SESSION_REFUSED);
        break;
    case CONTROL_GAME_STATE: {
        KT7_SERVER_LOG() << "Reading Game State";
        if (message.payloadSize > 0) {
            CBlob gameState;
            gameState.Append(message.payload, message.payloadSize);
            session->SetReceivedGameState(gameState, value);
        }
        // A version mismatch found earlier has to outlast the game state, or the join would look
        // like an ordinary one to whoever reads the state.
        if (session->GetState() != SESSION_BAD_VERSION) session->SetState(SESSION_AWAITING_SYNCHRONISATION);
        KT7_SERVER_LOG() << "WAITING FOR SYNCHCOMPLETE";
        break;
    }
    case CONTROL_MACHINE_DROPPED:
        if (machine == session->GetMachineId()) {
            // Just noted here, so that Update can read the remaining events and send the queued
            // orders before it disconnects.
            m_dropRequested = true;
        } else {
            // Removed without a notice. Should the host later report the same machine as
            // disconnected, the size test above finds no change and counts no loss.
            session->RemoveMachine(machine);
        }
        break;
    case CONTROL_BANNED:
        session->SetState(SESSION_BANNED);
        break;
    case CONTROL_APPLICATION_MESSAGE: {
        KT7_SERVER_LOG() << "Application Message received";
        CBlob payload;
        if (message.payloadSize > 0) payload.Append(message.payload, message.payloadSize);
        // An empty message is stored too, and it takes a place in the list the version check reads
        // from.
        session->AddApplicationMessage(payload);
        break;
    }
    case CONTROL_VERSION_CHECK: {
        const std::vector<CBlob>& messages = session->GetApplicationMessages();
        CVersion remote;
        // The host's version is looked for in the first application message stored, so that
        // message has to arrive before this one.
        if (messages.empty() || !ReadVersionBlock(messages.front().GetData(), messages.front().GetSize(), remote)) {
            KT7_SERVER_LOG() << "Version check without a version to check ignored";
            break;
        }
        // Equal versions change nothing, and the joining goes on.
        if (!remote.Equals(session->GetVersion())) {
            session->SetState(SESSION_BAD_VERSION);
            session->SetRemoteVersion(remote);
        }
        break;
    }
    default:
        KT7_SERVER_LOG() << "Unknown message " << message.type << " ignored";
        break;
    }
}

// The probe connects and can change the session's state, so const describes the interface, not the
// effect. The cast holds as long as the endpoint object itself is not declared const.
int32_t CClientEndpoint::GetSessionType() const { return const_cast<CClientEndpoint*>(this)->ProbeSessionType(); }

// Opens a connection, asks the host for its version and session type, and hangs up. The answer is
// 0 without a transport host, without a resolvable address or when no type comes in time. It
// blocks meanwhile and takes over m_serverPeer, so it must not run while that peer is still
// needed.
int32_t CClientEndpoint::ProbeSessionType() {
    CSession* session = GetSession();
    if (!m_transportHost) return 0;
    uint32_t target = 0;
    if (m_hostText.empty()) {
        target = session ? session->GetRememberedHostAddress() : 0;
    } else if (!ResolveHostText(m_hostText, target)) {
        return 0;
    }
    const SNetworkSettings& settings = GetNetworkSettings();
    m_serverPeer = m_transportHost->Connect({target, GetPort()}, 2, 0);
    if (m_serverPeer < 0) return 0;
    const double start = ReadWaitClock();
    int32_t type = 0;
    SNetEvent event;
    do {
        while (m_transportHost->Service(event, settings.probeServiceMilliseconds) > 0) {
            if (event.peer != m_serverPeer) {
                if (event.type == NET_EVENT_CONNECT) m_transportHost->ResetPeer(event.peer);
                continue;
            }
            if (event.type == NET_EVENT_CONNECT) {
                // Asked once the link is up. Version and type may come back in either order; a
                // nonzero type is what ends the waiting.
                SendControlMessage(CONTROL_VERSION_REQUEST, 0, m_serverPeer);
            } else if (event.type == NET_EVENT_RECEIVE && event.channel == 1) {
                SControlMessage message;
                if (!DecodeControlMessage(event.packet.data(), event.packet.size(), message)) {
                    KT7_SERVER_LOG() << "Ignored a control message of " << event.packet.size() << " bytes";
                } else if (message.type == CONTROL_APPLICATION_MESSAGE) {
                    KT7_SERVER_LOG() << "Version message received";
                    CVersion remote;
                    // Unlike in a join, the version is read straight from the message and not
                    // stored in the session first. A mismatch marks the session, yet the type is
                    // still awaited.
                    if (ReadVersionBlock(message.payload, message.payloadSize, remote) && session &&
                        !remote.Equals(session->GetVersion())) {
                        session->SetState(SESSION_BAD_VERSION);
                        session->SetRemoteVersion(remote);
                        const CVersion& own = session->GetVersion();
                        KT7_SERVER_LOG() << "Bad bad version";
                        KT7_SERVER_LOG() << "Other Version " << remote.GetText();
                        KT7_SERVER_LOG() << "exe: " << remote.GetExecutable();
                        KT7_SERVER_LOG() << "file: " << remote.GetData();
                        KT7_SERVER_LOG() << "My Version " << own.GetText();
                        KT7_SERVER_LOG() << "exe: " << own.GetExecutable();
                        KT7_SERVER_LOG() << "file: " << own.GetData();
                    }
                } else if (message.type == CONTROL_SESSION_TYPE) {
                    // 0 also stands for no answer yet, so a host that sends 0 keeps the loop going
                    // until the time runs out.
                    type = static_cast<int32_t>(message.value);
                }
            }
            KT7_SERVER_LOG() << "Type received " << type;
        }
    } while (type == 0 && ReadWaitClock() - start < settings.probeSeconds);
    m_transportHost->Flush();
    m_transportHost->DisconnectPeer(m_serverPeer, 0);
    // Gives the host a moment to confirm; the peer is reset below whether it does or not.
    while (m_transportHost->Service(event, settings.probeDisconnectMilliseconds) > 0) {
        if (event.type == NET_EVENT_DISCONNECT && event.peer == m_serverPeer) break;
    }
    m_transportHost->ResetPeer(m_serverPeer);
    return type;
}
