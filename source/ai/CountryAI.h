#pragma once
// The computer opponent of one country. It exists on the session's
// authority only, for each country no human plays; shared game logic asks
// the controller entry (IsAIControlled), never whether an opponent exists.
// So far it only takes its turns: they decide and post nothing yet.
#include <cstdint>

#include "rules/CountryTag.h"

class CCountryAI {
public:
    explicit CCountryAI(const CCountryTag& tag);
    virtual ~CCountryAI();
    CCountryAI(const CCountryAI&) = delete;
    CCountryAI& operator=(const CCountryAI&) = delete;

    const CCountryTag& GetTag() const { return m_tag; }

    // The day's turn, run from the opponents' queue in the frames after a
    // daily tick.
    virtual void DailyTurn();
    // The month's turn, run inside the monthly work.
    virtual void MonthlyTurn();
    // Lets go of what the opponent holds before it is deleted.
    virtual void Shutdown();

    int32_t GetDailyTurns() const { return m_dailyTurns; }
    int32_t GetMonthlyTurns() const { return m_monthlyTurns; }

private:
    CCountryTag m_tag;
    int32_t m_dailyTurns = 0;
    int32_t m_monthlyTurns = 0;
};
