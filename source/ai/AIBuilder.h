#pragma once
// The builder: the minister that decides which building the country
// constructs in which province. It scores every buildable pair of owned
// province and building, turns the best into a building plan, and lets its
// plans pay and post the construction orders when the money is there. It
// never changes the game itself.
#include "ai/AIMinister.h"

class CBuilding;
class CProvince;

class CAIBuilder : public CAIMinister {
public:
    // The best score a pair must beat: the single-precision -1e11.
    static constexpr float kNoScore = -99999997952.0f;

    explicit CAIBuilder(CAIAgent& king);
    ~CAIBuilder() override;

    // Started, a first choice, a think the next day.
    void Start() override;
    // Every 2 to 4 days (each day while the strategy wants buildings now):
    // unless the strategy holds the builder back, each building plan builds
    // when it can (one whose province another controls fails); with no plan
    // left, a new choice.
    void Think() override;

    // One of the builder's plans builds in the province.
    bool HasBuildPlanFor(const CProvince& province) const;
    // Scores every buildable pair of owned and controlled province and
    // building; the best becomes a started plan unless a plan under way
    // still scores better.
    void ChooseBuilding();
    // The score of a building in a province, as ChooseBuilding weighs it
    // (the division by the count of such buildings included).
    float ScoreBuilding(const CProvince& province, const CBuilding& building) const;
    // The score of a plan under way: wishes and value, a hundredfold for a
    // first fort, by the cost, then a tenth more.
    float ScorePlanUnderWay(const CProvince& province, const CBuilding& building) const;
};
