#pragma once
// The recruit minister: raises the country's armed forces. It hires
// generals, admirals, explorers and conquistadors, has regiments recruited
// (mercenaries too, at war and short of men) and builds warships and
// transports, paying from the king's spendable money and acting only by
// the ordinary construction and leader orders. The sizes it aims for and
// the moments it holds back come from the country's strategy.
//
// A plan of the king's, first of all in priority once started. Its one own
// state is a turn counter that rotates which of ships, transports and
// regiments it looks at first; it only grows.
#include <cstdint>

#include "ai/AIPlan.h"

class CAIKing;
class CCountry;

class CAIRecruitMinister : public CAIPlan {
public:
    static constexpr int32_t kPlanType = 7;
    static constexpr float kPriority = 9999.0f;

    explicit CAIRecruitMinister(CAIAgent& king);
    ~CAIRecruitMinister() override;

    int32_t GetPlanType() const override { return kPlanType; }
    // The plan's start, its priority, a think the next day.
    void Start() override;
    // The next think in 1 to 3 days (one draw). While started and the
    // strategy is set up, one of a ship, a transport or regiments by the
    // turn (regiments alone for a country whose technology group learns too
    // slowly for a fleet); leaders in every think.
    void Think() override;

    // Each pays for at most one unit or leader, but regiments: one call may
    // order several (never more than one mercenary company).
    void BuildShip();
    void BuildTransport();
    void RecruitRegiments();
    void HireLeaders();

    int32_t GetTurn() const { return m_turn; }

private:
    // The king (it keeps the money) and the country; null without them.
    CAIKing* GetRecruitKing();
    CCountry* GetOwnCountry() const;

    int32_t m_turn = 0;
};
