/*
 * Runs an agent's day: a countdown of 1 thinks next call.
 */
#include "ai/AISubscriber.h"

void CAISubscriber::DailyUpdate() {
    if (!IsStarted()) return;
    --m_thinkCountdown;
    if (m_thinkCountdown == 0) Think();
}
