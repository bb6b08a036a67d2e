#pragma once
// The computer opponent of one country. It exists on the session's
// authority only, for each country no human plays; shared game logic asks
// the controller entry (IsAIControlled), never whether an opponent exists.
// It owns the country's king (the root of its agent tree), drives it once a
// day, keeps the money the king may spend and the savings it must leave,
// and runs the country-wide routines on a schedule spread over the country
// index: advisors, colonies and leaders on every tenth, sixth and fifth day,
// the state choices and unit upkeep on the country's own day of the month,
// maintenance, war taxes and the answers to offers every day. Everything it
// decides leaves as commands through the game state's outbox.
#include <cstdint>
#include <memory>

#include "rules/CountryTag.h"

class CAIAgent;
class CAIKing;
class CActiveMission;
class CCommand;
class CCountry;
class CKT7Date;
class CModifier;

class CCountryAI {
public:
    // Builds the king and starts it over a snapshot of the country's units.
    explicit CCountryAI(const CCountryTag& tag);
    // Shuts down first (a no-op when that was done already).
    virtual ~CCountryAI();
    CCountryAI(const CCountryAI&) = delete;
    CCountryAI& operator=(const CCountryAI&) = delete;

    const CCountryTag& GetTag() const { return m_tag; }

    // A mission older than this many days is cancelled.
    static constexpr int32_t kMissionDays = 9125;
    // The savings the first budget aims at, at least.
    static constexpr float kMinimumSavingsGoal = 500.0f;

    // The day's turn, run from the opponents' queue in the frames after a
    // daily tick: nothing for a country without land or for rebels, natives
    // and pirates; otherwise the budget, the king's day over a snapshot of
    // the country's units, the advisors, colonies and leaders on their days,
    // on the country's monthly day the state choices, the upkeep, the rebel
    // count and the mission check; then war taxes, maintenance and the
    // answers to the offers waiting for the country (each drawn against its
    // acceptance; the waiting list is emptied).
    virtual void DailyTurn();
    // The month's turn, run inside the monthly work: from July on, while the
    // strategy does not want the money elsewhere and no building is under
    // way, a centre of trade is sought.
    virtual void MonthlyTurn();
    // Lets go of what the opponent holds before it is deleted: the king
    // aborts its children and leaves the event lists, then it is deleted with
    // the agents waiting in its deletion queue.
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

    // --- the budget ---
    // A month's running costs in ducats: the advisors' pay, last month's
    // army, fleet, missionary and colonial maintenance and interest, and the
    // subsidies received beyond those paid.
    static float GetMonthlyCosts(const CCountry& country);
    // Sets the king's spendable money each day (the treasury less the costs
    // until the year's end, less the savings); the savings are set at the
    // first step and grow in January (both only out of danger); in danger
    // between monthly days they are dropped.
    void UpdateBudget(bool monthly);
    // No treasury goal in the strategy, or at war with the heartland
    // occupied or a single province left.
    bool IsInDanger() const;
    bool IsBudgetInitialised() const { return m_budgetInitialised; }

    // The root of the country's agent tree (null after Shutdown); the
    // opponent owns it, and a new one replaces (deletes) the old (tests put
    // roots of their own there).
    CAIAgent* GetKing() const { return m_root.get(); }
    void SetKing(std::unique_ptr<CAIAgent> king);
    // The root as the king that keeps the money; null for another root.
    CAIKing* GetAIKing() const { return m_king; }

    // The rebel factions active against the country at its last monthly day.
    int32_t GetRebelCount() const { return m_rebelCount; }

    int32_t GetDailyTurns() const { return m_dailyTurns; }
    int32_t GetMonthlyTurns() const { return m_monthlyTurns; }

    // The weights that scale a modifier before the opponent rates it (one
    // per modifier definition, 1.0 but where a routine says otherwise).
    const CModifier& GetWeights() const { return *m_weights; }

    // --- the routines on their days (virtual so tests can watch the order) ---
    // The monthly state choices and the advisors.
    virtual void ResetWeights();
    virtual void ChooseIdea();
    virtual void ChoosePolicy();
    virtual void ChooseGovernment();
    virtual void ChooseInvestment();
    virtual void ChooseCapital();
    virtual void CreateCenterOfTrade();
    virtual void TakeDecision();
    virtual void ChooseAdvisor();
    // Maintenance, leaders, colonies and unit upkeep.
    virtual void UpdateMaintenance();
    virtual void AssignLeaders();
    virtual void HandleOccupiedColonies();
    virtual void UpdatePreferredUnits();
    virtual void DisbandOutdatedShips();
    virtual void DisbandMercenaries();
    virtual void DisbandWeakestRegiment();

protected:
    // Hands a decision to the game state's outbox, counted as the
    // opponents' (nothing without a game state).
    void PostCommand(std::unique_ptr<CCommand> command) const;

    // War taxes are raised (stopped) through the outbox.
    void TakeWarTaxes() const;
    void StopWarTaxes() const;

private:
    void RunMonthlyDay(CCountry& country, const CKT7Date& today);
    void UpdateWarTaxes(const CCountry& country) const;
    void CheckMission(CCountry& country, const CKT7Date& today) const;
    void AnswerProposals(CCountry& country) const;

    CCountryTag m_tag;
    std::unique_ptr<CAIAgent> m_root;
    CAIKing* m_king = nullptr;
    std::unique_ptr<CModifier> m_weights;
    bool m_budgetInitialised = false;
    int32_t m_rebelCount = 0;
    int32_t m_dailyTurns = 0;
    int32_t m_monthlyTurns = 0;
};
