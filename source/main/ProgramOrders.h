#pragma once
// kt7game --headless --orders FILE: the player's orders of the file
// (ingame/PlayerOrders.h) posted through the game's session on their days,
// as kt7sim posts them: those of the start date or earlier as the game
// starts, each later day's once that day is settled, before the next tick.
#include <fstream>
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

// kt7game --hash-log FILE: kt7sim's hash line (HashLog.h) after every daily
// tick of the game, windowed or headless, so a windowed run's orders can be
// checked against kt7sim playing them. A network game launched from the
// lobby writes one more line first, at the launch ("launch " and the line
// of the start date).
class CProgramHashLog : public CHeadlessGameWatcher {
public:
    explicit CProgramHashLog(std::string file) : m_file(std::move(file)) {}

    // A game started again in the same run (a save loaded from the screen)
    // writes on into the same file.
    std::string Started(CGameState& state, CKT7Date& endDate) override;
    void Ended(CGameState& state) override;

private:
    std::string m_file;
    std::ofstream m_out;
    const CGameState* m_state = nullptr;
};
