/*
 * Copies one finished game's result into the object and logs the winner; both factors keep their
 * in-class defaults.
 */
#include "metaserver/LadderCalculator.h"

#include "system/Log.h"

CLadderCalculator::CLadderCalculator(uint32_t winner, const std::vector<uint32_t>& losers,
                                     const std::vector<uint32_t>& drawers)
    : m_winner(winner), m_losers(losers), m_drawers(drawers) {
    KT7_LOG(LOG_METASERVER) << "Calculator: Creating calculator. Winner is " << m_winner;
}
