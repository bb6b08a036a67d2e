#pragma once
// kt7game --headless --orders FILE: the player's orders of the file
// (ingame/PlayerOrders.h) posted through the game's session on their days,
// as kt7sim posts them: those of the start date or earlier as the game
// starts, each later day's once that day is settled, before the next tick.
#include <string>

#include "ingame/HeadlessGame.h"
#include "ingame/PlayerOrders.h"

class CProgramOrders : public CHeadlessGameWatcher {
public:
    explicit CProgramOrders(std::string file) : m_file(std::move(file)) {}

    // The file is read once the registry knows the game's commands.
    void PostSetUp(CSession& session) override;
    std::string Started(CGameState& state, CKT7Date& endDate) override;
    std::string DaySettled(CGameState& state, bool newMonth) override;

private:
    void Post(const CKT7Date& today);

    std::string m_file;
    std::string m_failure;
    CSession* m_session = nullptr;
    CPlayerOrderQueue m_orders;
};
