#include "main/ProgramOrders.h"

#include <utility>
#include <vector>

#include "game/GameState.h"
#include "frontend/MultiplayerMode.h"
#include "game/HashLog.h"
#include "session/Command.h"
#include "session/Session.h"

void CProgramOrders::PostSetUp(CSession& session) {
    m_session = &session;
    std::vector<SPlayerOrder> orders;
    if (ReadPlayerOrders(m_file, orders, m_failure)) m_orders = CPlayerOrderQueue(std::move(orders));
}

std::string CProgramOrders::Started(CGameState& state, CKT7Date& /*endDate*/) {
    if (!m_failure.empty()) return m_failure;
    Post(state.GetCurrentDate());
    return {};
}

std::string CProgramOrders::DaySettled(CGameState& state, bool /*newMonth*/) {
    Post(state.GetCurrentDate());
    return {};
}

void CProgramOrders::Post(const CKT7Date& today) {
    if (!m_session) return;
    for (std::unique_ptr<CCommand>& command : m_orders.Take(today)) m_session->PostCommand(std::move(command));
}

std::string CProgramHashLog::Started(CGameState& state, CKT7Date& /*endDate*/) {
    if (!m_out.is_open()) m_out.open(m_file, std::ios::binary | std::ios::trunc);
    if (!m_out) return "kt7game: cannot write the hash log " + m_file;
    m_state = &state;
    // A network game launched from the lobby: the state every machine
    // starts from, before its first day (the machines' lines must agree).
    if (GetMultiplayerMode() != MULTIPLAYER_MODE_SINGLE) m_out << MakeLaunchHashLine(state) << "\n" << std::flush;
    // Each line goes out whole at once: others may follow the log.
    state.SetTickObserver([this] { m_out << MakeSimulationHashLine(*m_state) << "\n" << std::flush; });
    return {};
}

void CProgramHashLog::Ended(CGameState& state) {
    state.SetTickObserver(nullptr);
    m_state = nullptr;
    m_out.flush();
}
