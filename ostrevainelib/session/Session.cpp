/*
 * Runs a session's command stream: takes what the endpoint received, checks the order, executes it
 * and keeps the setup commands as the game state for newcomers. Update drives this once the
 * session runs; a joining machine first goes through Synchronise, which replays the host's game
 * state and then the commands kept aside meanwhile. Both paths advance m_lastIdentity, the last
 * ordered command accounted for. While m_executing is set, a nested Update serves the endpoint but
 * executes nothing. Posted commands go to the endpoint, and marked ones are also tallied so that a
 * later refusal can be counted.
 */
#include "session/Session.h"

#include <algorithm>

#include "data/ObjectId.h"
#include "data/Random.h"
#include "data/Token.h"
#include "session/Command.h"
#include "session/CommandFrame.h"
#include "session/LocalEndpoint.h"
#include "session/NetworkEndpoint.h"
#include "system/Log.h"

namespace {

// The code a session answers to those who ask, by mode.
int32_t SessionTypeOfMode(int32_t mode) {
    // The meta server's 4 is also what CMetaServerEndpoint answers; modes without a case, the
    // local one among them, give 5.
    switch (mode) {
    case SESSION_MODE_CLIENT:
        return 2;
    case SESSION_MODE_HOST:
        return 3;
    case SESSION_MODE_META_SERVER:
        return 4;
    default:
        return 5;
    }
}

}  // namespace

CSession::CSession(const std::string& name, int32_t mode, std::unique_ptr<CNetworkEndpoint> endpoint,
                   const CVersion& version, const std::string& address)
    : m_sessionType(SessionTypeOfMode(mode)),
      m_authority(mode == SESSION_MODE_HOST || mode == SESSION_MODE_LOCAL),
      m_endpoint(std::move(endpoint)),
      m_name(name),
      m_version(version) {
    // From here on the endpoint is never null, which the rest of the class relies on without
    // testing.
    if (!m_endpoint) m_endpoint = std::make_unique<CLocalEndpoint>(this);
    // The endpoint may have been made before this session existed, so its pointer back is set
    // here.
    m_endpoint->SetSession(this);
    // The configuration carries no session name: the name comes after it.
    m_configuration = CSessionConfiguration("", address, m_endpoint->GetPort(), "Default Game", 0, 0, mode, 1, CVersion());
    // Only local and host sessions run from the start; the other modes keep their initial state
    // until something calls SetState.
    if (mode == SESSION_MODE_LOCAL) m_state = SESSION_RUNNING;
    if (mode == SESSION_MODE_HOST) {
        m_state = SESSION_RUNNING;
        m_machines.push_back(m_localMachineId);
    }
    // The name table holds a plain pointer to this session, so the destructor has to take the name
    // out again.
    if (!m_name.empty()) AddNamedObject(m_name, this);
}

CSession::~CSession() {
    // The endpoint goes first, while the members it can reach through its session pointer still
    // exist.
    m_endpoint.reset();
    if (!m_name.empty()) RemoveNamedObject(m_name);
    m_batch.clear();
    m_commandList.clear();
    KT7_LOG(LOG_MESSAGING_DEBUG) << "Terminated session " << m_name << " after " << m_lastIdentity
                                 << " executed commands";
}

void CSession::AddObserver(CSessionInfoObserver* observer) { m_observers.push_back(observer); }

// Takes out one entry only: an observer added twice has to be removed twice. An unknown one is
// ignored.
void CSession::RemoveObserver(CSessionInfoObserver* observer) {
    const auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it != m_observers.end()) m_observers.erase(it);
}

void CSession::Notify(int32_t event) {
    // An observer may remove itself while told.
    const std::vector<CSessionInfoObserver*> observers = m_observers;
    // The round goes over the copy, so an observer removed by another one is still told and has to
    // live until the round ends.
    for (CSessionInfoObserver* observer : observers) observer->OnSessionEvent(event);
}

void CSession::PostCommand(std::unique_ptr<CCommand> command) {
    if (command) PostToEndpoint(std::move(command));
}

// Goes by the command's own mark; RefuseOrdered passes the mark it found by identity instead.
void CSession::LogRefusedCommand(const CCommand& command) { LogRefusedCommand(command, command.IsMarked()); }

void CSession::LogRefusedCommand(const CCommand& command, bool marked) {
    // The computer's orders are checked only when they run, and a turn's
    // purchases may leave a later order of the same turn unpaid: their
    // refusals are the computer's business, not faults of the program.
    if (marked)
        KT7_LOG(LOG_AI) << "Refused computer order " << GetTokenText(command.GetCommandType());
    else
        KT7_LOG(LOG_ERROR) << "Refused order " << GetTokenText(command.GetCommandType());
}

// The caller's rule text wins; when it is empty, the command gives its own reason.
void CSession::LogRefusedRelay(const CCommand& command, const std::string& rule) {
    KT7_LOG(LOG_ERROR) << "Refused order " << GetTokenText(command.GetCommandType()) << " from machine "
                       << command.GetMachineId() << ": " << (rule.empty() ? command.GetRefusalReason() : rule);
}

void CSession::ReportServerLost() {
    if (!m_serverLost) return;
    // Cleared before the observers are told, so an Update called by one of them does not report
    // the loss again.
    m_serverLost = false;
    Notify(SESSION_EVENT_SERVER_LOST);
    Notify(SESSION_EVENT_SERVER_LOST_END);
}

// Keeps the latest kExecutedIdentityLimit identities; the oldest falls out first, and WasExecuted
// then no longer knows it.
void CSession::RememberExecuted(uint32_t identity) {
    m_executedIdentities.push_back(identity);
    if (m_executedIdentities.size() > kExecutedIdentityLimit) m_executedIdentities.pop_front();
}

bool CSession::WasExecuted(uint32_t identity) const {
    return std::find(m_executedIdentities.begin(), m_executedIdentities.end(), identity) != m_executedIdentities.end();
}

// Leaves m_lastIdentity and the executed identities alone: the callers keep those.
bool CSession::ExecuteChecked(CCommand& command) {
    if (!command.IsValid()) return false;
    m_executing = true;
    command.Execute();
    m_executing = false;
    return true;
}

void CSession::ExecuteOrdered(CCommand& command) {
    const bool asynchronous = command.IsTargetAsynchronous();
    const uint32_t identity = command.GetIdentity();
    // The test waits for a first ordered command, whose identity sets the start. With 41 as the
    // last one, 42 passes, while 41 or 43 is logged and dropped and the last stays 41.
    if (!asynchronous && m_lastIdentity != 0 && identity != m_lastIdentity + 1) {
        KT7_LOG(LOG_MESSAGING_DEBUG) << "Out of order message with id " << identity << " Last id processed was "
                                     << m_lastIdentity;
        KT7_LOG(LOG_MESSAGING_DEBUG) << "Order token was " << command.GetCommandType();
        return;
    }
    // An invalid command still counts as processed for the ordering.
    if (!asynchronous && identity != 0) m_lastIdentity = identity;
    if (!command.IsValid()) {
        KT7_LOG(LOG_RANDOM) << "Atempted to execute invalid order with token " << command.GetCommandType();
        RefuseOrdered(command);
        return;
    }
    if (IsRandomLogEnabled()) KT7_LOG(LOG_RANDOM) << "Executing command " << command.GetCommandType();
    m_executing = true;
    command.Execute();
    m_executing = false;
    // Lets ExecuteEarlyAsyncCommands skip a second copy of the same command.
    RememberExecuted(identity);
    // The batch owns the command and is cleared after the run, so the list that SendGameState
    // encodes needs a copy of its own.
    if (command.IsSetupCommand()) m_commandList.push_back(command.CloneCommand(m_name));
}

void CSession::ExecuteEarlyAsyncCommands() {
    // Commands arriving while these execute wait for the next update.
    CCommandList early = std::move(m_endpoint->GetEarlyAsyncCommands());
    // A moved-from container may hold anything, so it is emptied explicitly.
    m_endpoint->GetEarlyAsyncCommands().clear();
    for (const auto& command : early) {
        const uint32_t identity = command->GetIdentity();
        // Identity 0 means none was given, so such commands are never taken for doubles.
        if (identity != 0 && WasExecuted(identity)) {
            KT7_LOG(LOG_MESSAGING_DEBUG) << "Command double! Skipping.";
            continue;
        }
        if (ExecuteChecked(*command)) {
            RememberExecuted(identity);
        } else {
            KT7_LOG(LOG_MESSAGING_DEBUG) << "Atempted to execute invalid order with stamp " << command->GetTickStamp();
            LogRefusedCommand(*command);
        }
    }
}

// Returns false only for a refused session. The endpoint is served first, so what it receives in
// this call can be executed in the same call.
bool CSession::Update() {
    ReportServerLost();
    if (m_state == SESSION_REFUSED) {
        Notify(SESSION_EVENT_REFUSED);
        return false;
    }
    m_endpoint->Update(false);
    // The outer call may be walking m_batch, which the code below clears; the received commands
    // stay with the endpoint for a later update.
    if (m_executing) {
        KT7_LOG(LOG_MESSAGING_DEBUG) << "Update within execution. Skipping.";
        return true;
    }
    if (m_state == SESSION_RUNNING) {
        m_batch.clear();
        CCommandList& received = m_endpoint->GetReceivedCommands();
        for (auto& command : received) m_batch.push_back(std::move(command));
        // Emptied before anything runs, so commands that arrive or are posted during the execution
        // collect for the next update and do not disturb this batch.
        m_endpoint->ClearReceivedCommands();
        for (const auto& command : m_batch) ExecuteOrdered(*command);
        m_batch.clear();
        ExecuteEarlyAsyncCommands();
    } else if (m_state == SESSION_AWAITING_SYNCHRONISATION) {
        // The endpoint's update above may just have noticed the loss; a waiting machine reports it
        // now and not one update later.
        ReportServerLost();
        ExecuteEarlyAsyncCommands();
    }
    return true;
}

// Catches a joining machine up in a fixed order: the host's game state, then the early commands it
// does not cover, then the running state. Does nothing while a command executes or in any state
// but awaiting synchronisation.
void CSession::Synchronise() {
    if (m_executing) return;
    KT7_LOG(LOG_MESSAGING_DEBUG) << "REQUESTING SYNCH";
    if (m_state != SESSION_AWAITING_SYNCHRONISATION) return;
    if (!m_hasReceivedGameState) {
        // Set before the Update, which executes the received commands only in the running state.
        SetState(SESSION_RUNNING);
        Update();
        KT7_LOG(LOG_MESSAGING_DEBUG) << "Connected with previously empty gamestate";
        return;
    }
    // The host's game state comes first: the ordered commands that arrived
    // since the connection (kept aside by the endpoint, in the host's order)
    // were executed there after it.
    m_commandList.clear();
    ReadCommandListPayload(m_receivedGameState, m_name, m_commandList);
    KT7_LOG(LOG_MESSAGING_DEBUG) << "Executing " << m_commandList.size() << " commands.";
    Update();
    // The game state is replayed as the host executed it: no validity check.
    for (size_t i = 0; i < m_commandList.size(); ++i) {
        m_executing = true;
        m_commandList[i]->Execute();
        m_executing = false;
        // Serves the endpoint during a long replay: with 12 commands, after the 5th and the 10th.
        // The state is still the waiting one, so ordered commands are not executed in between, but
        // early asynchronous ones are.
        if ((i + 1) % 5 == 0) Update();
    }
    // The ordered stream goes on after the last identity the game state
    // accounts for: the broadcast copies of the commands in it are doubles.
    if (m_receivedGameStateIdentity > m_lastIdentity) m_lastIdentity = m_receivedGameStateIdentity;
    // Taken only after the replay, so commands kept aside during its updates are included.
    CCommandList early = std::move(m_endpoint->GetEarlyCommands());
    m_endpoint->GetEarlyCommands().clear();
    for (auto& owned : early) {
        CCommand& command = *owned;
        const uint32_t identity = command.IsTargetAsynchronous() ? 0 : command.GetIdentity();
        // With 40 as the game state's identity and early commands 39, 40 and 41, the first two are
        // skipped and 41 runs. Asynchronous ones count as 0 and are never skipped here.
        if (identity != 0 && identity <= m_lastIdentity) {
            KT7_LOG(LOG_MESSAGING_DEBUG) << "Command double! Skipping.";
            continue;
        }
        // Advanced before the validity check: a refused command still counts as processed, as in
        // ExecuteOrdered.
        if (identity != 0) m_lastIdentity = identity;
        if (!ExecuteChecked(command)) {
            KT7_LOG(LOG_MESSAGING_DEBUG) << "Atempted to execute invalid order with stamp " << command.GetTickStamp();
            LogRefusedCommand(command);
            continue;
        }
        // The early list is thrown away afterwards, so the command itself can move over without a
        // copy.
        if (command.IsSetupCommand()) m_commandList.push_back(std::move(owned));
    }
    // A machine dropped while it caught up stays dropped: running on, it
    // would wait alone for a host that no longer serves it.
    if (m_state != SESSION_RUNNING && m_state != SESSION_DROPPED) SetState(SESSION_RUNNING);
    Update();
    KT7_LOG(LOG_MESSAGING_DEBUG) << "REQUESTING SYNCHED";
}

bool CSession::Connect(int32_t argument) { return m_endpoint->Connect(false, argument); }

void CSession::Disconnect(int32_t milliseconds) { m_endpoint->Disconnect(milliseconds); }

void CSession::DropMachine(int32_t machineId) { m_endpoint->DropMachine(machineId); }

// Observers already see the new state when told. Running and awaiting are announced only on a
// change, a drop every time it is set.
void CSession::SetState(int32_t state) {
    const int32_t old = m_state;
    m_state = state;
    if (state == SESSION_RUNNING && old != SESSION_RUNNING) Notify(SESSION_EVENT_RUNNING);
    if (state == SESSION_AWAITING_SYNCHRONISATION && old != SESSION_AWAITING_SYNCHRONISATION)
        Notify(SESSION_EVENT_AWAITING_SYNCHRONISATION);
    if (state == SESSION_DROPPED) Notify(SESSION_EVENT_DROPPED);
}

int32_t CSession::GetSessionType() const { return m_endpoint->GetSessionType(); }

void CSession::SetReceivedGameState(const CBlob& gameState, uint32_t lastIdentity) {
    m_receivedGameState = gameState;
    m_receivedGameStateIdentity = lastIdentity;
    // A flag of its own, so that a game state with an empty payload still counts as received.
    m_hasReceivedGameState = true;
}

void CSession::SetMachineId(int32_t machineId) {
    m_localMachineId = machineId;
    KT7_LOG(LOG_MESSAGING_DEBUG) << "Machine id " << machineId << " assigned";
}

// Moves every entry of the machine to the list of those that left and returns the first machine
// remaining, or 0 for none: taking 1 out of 1, 2, 3 gives 2.
int32_t CSession::RemoveMachine(int32_t machineId) {
    const auto removed = std::count(m_machines.begin(), m_machines.end(), machineId);
    m_machines.erase(std::remove(m_machines.begin(), m_machines.end(), machineId), m_machines.end());
    m_leftMachines.insert(m_leftMachines.end(), static_cast<size_t>(removed), machineId);
    return m_machines.empty() ? 0 : m_machines.front();
}

// The swap hands the list over and leaves an empty one, so each departure is reported once.
std::vector<int32_t> CSession::TakeLeftMachines() {
    std::vector<int32_t> left;
    left.swap(m_leftMachines);
    return left;
}

void CSession::AddDisconnectedPeer(int32_t machineId, uint32_t address, uint32_t port) {
    m_disconnectedPeers.push_back({machineId, address, port});
}

std::vector<SDisconnectedPeer> CSession::TakeDisconnectedPeers() {
    std::vector<SDisconnectedPeer> taken;
    taken.swap(m_disconnectedPeers);
    return taken;
}

// The endpoint must still know the machine's address; for an unknown one nothing is banned.
void CSession::Ban(int32_t machineId) {
    const uint32_t address = m_endpoint->GetMachineAddress(machineId);
    if (address != CNetworkEndpoint::kUnknownAddress) m_banList.push_back(address);
}

bool CSession::IsBanned(uint32_t address) const {
    return std::find(m_banList.begin(), m_banList.end(), address) != m_banList.end();
}

void CSession::AddApplicationMessage(const CBlob& payload) {
    // Stored before the observers are told, because OnApplicationMessage carries no payload.
    m_applicationMessages.push_back(payload);
    const std::vector<CSessionInfoObserver*> observers = m_observers;
    for (CSessionInfoObserver* observer : observers) observer->OnApplicationMessage();
}

void CSession::SetVersion(const CVersion& version) {
    m_version.SetExecutable(version.GetExecutable());
    m_version.SetData(version.GetData());
    m_version.SetName(version.GetName());
}

void CSession::SetRemoteVersion(const CVersion& version) {
    m_remoteVersion.SetExecutable(version.GetExecutable());
    m_remoteVersion.SetData(version.GetData());
    m_remoteVersion.SetName(version.GetName());
}

void CSession::StartDiscovery(int32_t type) {
    m_endpoint->StartDiscovery();
    m_discoveryFilter = type;
}

bool CSession::IsDiscovering() const { return m_endpoint->IsDiscovering(); }

void CSession::StopDiscovery() { m_endpoint->StopDiscovery(); }

// Each call also moves the search on by a step, so it has to be repeated while discovery runs.
// Games of another type than the one given to StartDiscovery are left out.
std::vector<CSessionConfiguration> CSession::GetDiscoveredGames() {
    std::vector<CSessionConfiguration> games;
    for (const CSessionConfiguration& game : m_endpoint->UpdateDiscovery())
        if (game.GetType() == m_discoveryFilter) games.push_back(game);
    return games;
}

// The cast is unchecked: the name must belong to a session and not to another named object.
CSession* FindSession(const std::string& name) { return static_cast<CSession*>(FindObjectByName(name)); }

// Kept below the rest: the Random lines' source lines above are part of the
// random log that goldens hold.
void CSession::PostToEndpoint(std::unique_ptr<CCommand> command) {
    if (m_postWatcher && command) m_postWatcher->OnPosted(*command);
    // Identity, kind and target are read before the endpoint takes the command, which may be gone
    // afterwards.
    const uint32_t next = command->IsMarked() ? m_endpoint->GetNextIdentity() : 0;
    const int32_t type = command->GetTallyKind();
    const bool asynchronous = command->IsTargetAsynchronous();
    m_endpoint->PostCommand(std::move(command));
    // Unmarked, or on a machine whose host numbers its commands (which has
    // no opponents): nothing to count.
    if (next == 0) return;
    SMarkedCount& count = m_markedCounts[type];
    ++count.posted;
    if (asynchronous) return;
    // An ordered command the endpoint gave no identity failed its test as
    // it was posted.
    if (m_endpoint->GetNextIdentity() == next)
        ++count.refused;
    else
        m_markedPending.emplace_back(next, type);
}

// Relies on the pending identities rising from front to back. With 12, 15 and 18 pending, asking
// for 15 drops 12, takes 15 and leaves 18; asking for 16 drops 12 and 15 and gives false.
bool CSession::TakeMarked(uint32_t identity, int32_t& kind) {
    while (!m_markedPending.empty() && m_markedPending.front().first < identity) m_markedPending.pop_front();
    if (m_markedPending.empty() || m_markedPending.front().first != identity) return false;
    kind = m_markedPending.front().second;
    m_markedPending.pop_front();
    return true;
}

void CSession::RefuseOrdered(const CCommand& command) {
    // The mark stays on the machine that posted the command: the copy that
    // runs is known as marked by its identity.
    const uint32_t identity = command.GetIdentity();
    int32_t kind = 0;
    // Only ordered commands are ever pending, so for others the queue is left untouched.
    const bool marked = !command.IsTargetAsynchronous() && identity != 0 && TakeMarked(identity, kind);
    LogRefusedCommand(command, marked);
    if (marked) ++m_markedCounts[kind].refused;
}
