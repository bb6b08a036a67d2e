#include "main/ProgramOrders.h"

#include <utility>
#include <vector>

#include "game/GameState.h"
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
