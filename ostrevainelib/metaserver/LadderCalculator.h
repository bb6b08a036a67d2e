#pragma once
// What the score calculation of a finished ladder game needs: who won, who
// lost, who drew, and the two factors of the calculation. The meta server
// queues one per reported result; how the scores change is worked out
// elsewhere (the server program drops queued calculators, see
// CMetaServerApplication::DropLadderCalculators).
#include <cstdint>
#include <vector>

class CLadderCalculator {
public:
    // The winner of a game that nobody won.
    static constexpr uint32_t kNoWinner = 0xFFFFFFFFu;

    // Keeps copies of the lists, in the caller's order, and logs the winner.
    CLadderCalculator(uint32_t winner, const std::vector<uint32_t>& losers, const std::vector<uint32_t>& drawers);

    uint32_t GetWinner() const { return m_winner; }
    const std::vector<uint32_t>& GetLosers() const { return m_losers; }
    const std::vector<uint32_t>& GetDrawers() const { return m_drawers; }
    double GetFirstFactor() const { return m_firstFactor; }
    double GetSecondFactor() const { return m_secondFactor; }

private:
    double m_firstFactor = 1.0;
    // A single-precision tenth, widened: 0.10000000149011612.
    double m_secondFactor = static_cast<double>(0.1f);
    uint32_t m_winner;
    std::vector<uint32_t> m_losers;
    std::vector<uint32_t> m_drawers;
};
