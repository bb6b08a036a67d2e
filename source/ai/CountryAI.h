#pragma once
// The computer opponent of one country. It exists on the session's
// authority only, for each country no human plays; shared game logic asks
// the controller entry (IsAIControlled), never whether an opponent exists.
// Its daily turn gives up a mission pursued too long, on the country's own
// day of the month, and answers every day the offers waiting for the
// country's answer.
#include <cstdint>
#include <memory>

#include "rules/CountryTag.h"

class CAIAgent;
class CActiveMission;
class CCountry;
class CKT7Date;

class CCountryAI {
public:
    explicit CCountryAI(const CCountryTag& tag);
    virtual ~CCountryAI();
    CCountryAI(const CCountryAI&) = delete;
    CCountryAI& operator=(const CCountryAI&) = delete;

    const CCountryTag& GetTag() const { return m_tag; }

    // A mission older than this many days is cancelled.
    static constexpr int32_t kMissionDays = 9125;

    // The day's turn, run from the opponents' queue in the frames after a
    // daily tick: nothing for a country without land or for rebels, natives
    // and pirates; on the country's monthly day a mission held longer than
    // kMissionDays posts a cancel-mission command through the outbox; then
    // each waiting offer that needs an answer and has none is answered by a
    // draw of the opponents' generator against its acceptance and posted,
    // and the country's waiting list is emptied.
    virtual void DailyTurn();
    // The month's turn, run inside the monthly work.
    virtual void MonthlyTurn();
    // Lets go of what the opponent holds before it is deleted.
    virtual void Shutdown();

    // The country's day of each month: the one whose day (from 0) equals the
    // country index modulo the month's length.
    static bool IsMonthlyDay(int32_t countryIndex, const CKT7Date& date);
    // Today lies after the mission's start date plus kMissionDays.
    static bool IsMissionOverdue(const CActiveMission& mission, const CKT7Date& today);
    // The answer (2 accepted, 1 declined) to an offer of the acceptance in
    // percent for a draw: accepted when the draw's remainder by 100, of the
    // draw's sign, is below the acceptance.
    static int32_t ChooseAnswer(int32_t acceptance, int32_t draw);

    // The root of the country's agent tree (null: none yet); the opponent
    // owns it, and a new one replaces (deletes) the old.
    CAIAgent* GetKing() const { return m_king.get(); }
    void SetKing(std::unique_ptr<CAIAgent> king);

    int32_t GetDailyTurns() const { return m_dailyTurns; }
    int32_t GetMonthlyTurns() const { return m_monthlyTurns; }

private:
    void CheckMission(CCountry& country, const CKT7Date& today) const;
    void AnswerProposals(CCountry& country) const;

    CCountryTag m_tag;
    std::unique_ptr<CAIAgent> m_king;
    int32_t m_dailyTurns = 0;
    int32_t m_monthlyTurns = 0;
};
