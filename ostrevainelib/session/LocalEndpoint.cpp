/*
 * Runs a game without network by passing commands between the local endpoints of the process.
 * PostCommand checks and stamps a command, encodes it once and puts a decoded copy into the inbox
 * of each registered endpoint, its own included. Update then moves the inbox to the received
 * commands and advances the tick.
 */
#include "session/LocalEndpoint.h"

#include <algorithm>
#include <vector>

#include "core/Blob.h"
#include "session/Command.h"
#include "session/CommandFrame.h"
#include "session/Session.h"

namespace {

// Every local endpoint of the process, in order of construction: each
// receives every command posted to any of them.
std::vector<CLocalEndpoint*>& LocalEndpoints() {
    static std::vector<CLocalEndpoint*> endpoints;
    return endpoints;
}

}  // namespace

CLocalEndpoint::CLocalEndpoint(CSession* session) : CNetworkEndpoint(session, 0) {
    LocalEndpoints().push_back(this);
}

CLocalEndpoint::~CLocalEndpoint() {
    auto& endpoints = LocalEndpoints();
    // Must happen before the object is gone, because PostCommand of any other endpoint walks this
    // list.
    endpoints.erase(std::remove(endpoints.begin(), endpoints.end(), this), endpoints.end());
}

bool CLocalEndpoint::Connect(bool, int32_t) {
    if (GetSession()) GetSession()->SetState(SESSION_RUNNING);
    return true;
}

void CLocalEndpoint::Disconnect(int32_t) {
    if (GetSession()) GetSession()->SetState(SESSION_IDLE);
}

void CLocalEndpoint::PostCommand(std::unique_ptr<CCommand> command) {
    if (!command) return;
    // The sender first: commands whose validity depends on who sent them are
    // checked against this machine.
    command->SetMachineId(GetSession() ? GetSession()->GetMachineId() : 1);
    if (!command->IsValid()) {
        CSession::LogRefusedCommand(*command);
        return;
    }
    StampTick(*command);
    // Stamped before encoding, so all copies carry the same identity. Asynchronous commands use up
    // none: synchronous, asynchronous, synchronous gives 1, none, 2.
    if (!command->IsTargetAsynchronous()) command->SetIdentity(m_nextIdentity++);
    const CBlob frame = EncodeCommandFrame(*command);
    // The original is not executed; the sender too works on a decoded copy.
    command.reset();
    for (CLocalEndpoint* receiver : LocalEndpoints()) {
        const std::string& name = receiver->GetSession() ? receiver->GetSession()->GetName() : GetEmptyString();
        std::unique_ptr<CCommand> copy = DecodeCommandFrame(frame, name);
        if (copy) receiver->m_inbox.push_back(std::move(copy));
    }
}

void CLocalEndpoint::Update(bool) {
    while (!m_inbox.empty()) {
        m_received.push_back(std::move(m_inbox.front()));
        m_inbox.pop_front();
    }
    if (GetSession()) GetSession()->AdvanceNetworkTick();
}
