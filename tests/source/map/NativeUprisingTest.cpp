// Natives taking up arms: the army's size and regiments, its rebel ids, the
// natives left behind, the message, and the month's draw against the
// natives' hostileness and ferocity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Random.h"
#include "map/NativeUprising.h"
#include "map/RebelManager.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "source/map/NativeTypeStamp.h"
#include "source/map/ProvinceWorld.h"

namespace {

// Drives natives' risings at three levels: the threshold worked out from hostileness and ferocity,
// the raising of one army in a province, and the monthly check that draws at random and raises an
// army where the draw falls below the threshold. The fixture gives each test the same seed, a draw
// count of zero and a rebel id counter of 7, and the tests compare against those numbers. Nothing
// can rise where no native type is stamped, so a test that expects an army holds a
// CNativeTypeStamp for its whole body.
class NativeUprisingTest : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        Read("NATIVERISING = { log = yes }\r\n", [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        // The seed and the count are globals that outlive a test, and the monthly tests compare
        // the count with absolute numbers, so both are set anew before each one.
        GameRandomSeed = 41;
        GameRandomDrawCount = 0;
        ResetGameRandom();
        GetRebelManager().SetRebelIdCounter(7);
    }

    // Raw strengths in the order the unit holds its regiments, so a comparison also checks that
    // the partly filled regiment comes last.
    static std::vector<int32_t> Strengths(const CUnit& unit) {
        std::vector<int32_t> out;
        for (const CSubUnit* sub : unit.GetSubUnits()) out.push_back(sub->GetStrength().GetRaw());
        return out;
    }
};

struct SThresholdCase {
    const char* name;
    int32_t hostileness;
    int32_t ferocity;
    int32_t threshold;
};

class NativeThreshold : public ::testing::TestWithParam<SThresholdCase> {};

TEST_P(NativeThreshold, FollowsHostilenessAndFerocity) {
    const SThresholdCase& c = GetParam();
    // The cases fit (hostileness - 4) / 2 in whole numbers, plus ferocity, squared. Fierce: 6 / 2
    // + 2 = 5, squared 25. OddHalves: 3 / 2 rounds down to 1, squared 1. Meek takes the other
    // branch: 0 - 4 + 1 = -3, and it stays negative.
    EXPECT_EQ(GetNativeUprisingThreshold(c.hostileness, c.ferocity), c.threshold);
}

INSTANTIATE_TEST_SUITE_P(Cases, NativeThreshold,
                         ::testing::Values(SThresholdCase{"Fierce", 10, 2, 25}, SThresholdCase{"Calm", 4, 0, 0},
                                           // Below 4 the negative part is not halved nor squared.
                                           SThresholdCase{"Meek", 0, 1, -3}, SThresholdCase{"OddHalves", 7, 0, 1},
                                           SThresholdCase{"FerocityOnly", 4, 3, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SStrengthCase {
    const char* name;
    int32_t nativeSize;
    int32_t factor;
    std::vector<int32_t> regiments;
};

class NativeStrength : public NativeUprisingTest, public ::testing::WithParamInterface<SStrengthCase> {};

TEST_P(NativeStrength, RaisesRegimentsOfAtMostOneThousand) {
    const SStrengthCase& c = GetParam();
    // The stamp is local, so its destructor clears the province's native type at the end of the
    // body, while the fixture's world still stands.
    CNativeTypeStamp natives("warriors", {4});
    P(4).SetNativeSize(CFixedPoint(c.nativeSize), false);
    CArmy* army = RaiseNativeUprising(P(4), false, c.factor);
    ASSERT_NE(army, nullptr);
    // The total is a tenth of the native size times the factor, but at least 100, cut into
    // regiments of 1000 with the rest in the last. Large: 25000 / 10 = 2500, so 1000, 1000 and
    // 500. Tiny would give 50 and FactorZero 0; both are lifted to 100.
    EXPECT_EQ(Strengths(*army), c.regiments);
}

INSTANTIATE_TEST_SUITE_P(Cases, NativeStrength,
                         ::testing::Values(SStrengthCase{"Large", 25000, 1, {1000, 1000, 500}},
                                           SStrengthCase{"Tiny", 500, 1, {100}},
                                           SStrengthCase{"Doubled", 15000, 2, {1000, 1000, 1000}},
                                           SStrengthCase{"FactorZero", 25000, 0, {100}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NativeUprisingTest, TheArmyStandsInTheProvinceWithRebelIdsAndTheNativesAreGone) {
    CNativeTypeStamp natives("warriors", {4});
    Own("VEL", {4});
    // 12000 natives give a strength of 1200, hence two regiments. With the counter at 7 the army
    // takes id 7, the regiments 8 and 9, and 10 is left as the next free number.
    P(4).SetNativeSize(CFixedPoint(12000), false);
    CArmy* army = RaiseNativeUprising(P(4), false, 1);
    ASSERT_NE(army, nullptr);
    ASSERT_EQ(Country("NAT").GetUnits().size(), 1u);
    EXPECT_EQ(Country("NAT").GetUnits()[0].get(), army);
    EXPECT_EQ(army->GetOwner(), Tag("NAT"));
    EXPECT_EQ(army->GetLocation(), &P(4));
    EXPECT_EQ(army->GetId().GetType(), CRebelManager::kRebelIdType);
    EXPECT_EQ(army->GetId().GetNumber(), 7);
    std::vector<int32_t> ids;
    for (const CSubUnit* sub : army->GetSubUnits()) {
        ids.push_back(sub->GetId().GetNumber());
        EXPECT_EQ(sub->GetId().GetType(), CRebelManager::kRebelIdType);
        EXPECT_EQ(sub->GetHome(), &P(4));
        EXPECT_EQ(sub->GetType()->GetName(), "warriors");
        EXPECT_EQ(sub->GetName(), P(4).GetName() + " NATIVE_REG_NAME");
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{8, 9}));
    EXPECT_EQ(GetRebelManager().GetRebelIdCounter(), 10);
    EXPECT_EQ(P(4).GetNativeSize(), CFixedPoint(0));
    // Not asked to tell anybody.
    EXPECT_TRUE(m_messages.GetMessages().empty());
}

TEST_F(NativeUprisingTest, WithoutARealUnitTypeNothingRises) {
    Own("VEL", {4});
    // Natives are present but no type is stamped on the province. The call must give up before it
    // changes anything: the natives stay and no rebel id is used up.
    P(4).SetNativeSize(CFixedPoint(12000), false);
    EXPECT_EQ(RaiseNativeUprising(P(4), true, 1), nullptr);
    EXPECT_TRUE(Country("NAT").GetUnits().empty());
    EXPECT_EQ(P(4).GetNativeSize(), CFixedPoint(12000));
    EXPECT_EQ(GetRebelManager().GetRebelIdCounter(), 7);
}

TEST_F(NativeUprisingTest, OnlyThePlayerControllingTheProvinceIsTold) {
    CNativeTypeStamp natives("warriors", {3, 4});
    Own("VEL", {3});
    Own("ORM", {4});
    m_view.playerCountry = Tag("VEL").GetIndex();
    P(3).SetNativeSize(CFixedPoint(3000), false);
    P(4).SetNativeSize(CFixedPoint(3000), false);
    // Both calls ask for the message, so what differs is whose province it is: 4 is ORM's, 3 is
    // the player's.
    RaiseNativeUprising(P(4), true, 1);
    EXPECT_TRUE(m_messages.GetMessages().empty());
    RaiseNativeUprising(P(3), true, 1);
    ASSERT_EQ(m_messages.GetMessages().size(), 1u);
    const CMessage& message = m_messages.GetMessages()[0];
    EXPECT_EQ(message.GetType()->GetName(), "NATIVERISING");
    EXPECT_EQ(message.GetFirstTag(), Tag("VEL"));
    EXPECT_EQ(message.GetProvince(), &P(3));
}

// A draw is never negative, so a threshold of 0 never raises natives.
TEST_F(NativeUprisingTest, CalmNativesNeverRiseInTenThousandMonths) {
    CNativeTypeStamp natives("warriors", {4});
    Own("VEL", {4});
    P(4).SetNativeSize(CFixedPoint(3000), false);
    P(4).SetNativeHostileness(4, false);
    P(4).SetNativeFerocity(0, false);
    // A draw is spent each month even though a threshold of 0 cannot be met, so the count reaches
    // 10000.
    for (int32_t month = 0; month < 10000; ++month) CheckNativeUprisings();
    EXPECT_EQ(GameRandomDrawCount, 10000);
    EXPECT_TRUE(Country("NAT").GetUnits().empty());
}

// Each owned province with natives draws once a month; unowned ones and
// ones without natives never draw. Fierce natives of a human's province rise
// within a few months (25 in 2,000).
TEST_F(NativeUprisingTest, TheMonthDrawsOncePerOwnedProvinceWithNatives) {
    CNativeTypeStamp natives("warriors", {2, 3, 4});
    Own("VEL", {3, 4});
    m_view.playerCountry = Tag("VEL").GetIndex();
    // Province 2 has natives but no owner, and province 4 an owner but no natives; of the three
    // only province 3 meets both conditions.
    for (int32_t id : {2, 3}) P(id).SetNativeSize(CFixedPoint(3000), false);
    P(3).SetNativeHostileness(20, false);
    P(3).SetNativeFerocity(10, false);
    CheckNativeUprisings();
    EXPECT_EQ(GameRandomDrawCount, 1);
    int32_t months = 1;
    // The limit of 1000 months keeps a broken check from looping forever; the assertion after the
    // loop then fails instead.
    while (Country("NAT").GetUnits().empty() && months < 1000) {
        CheckNativeUprisings();
        ++months;
    }
    ASSERT_EQ(Country("NAT").GetUnits().size(), 1u);
    EXPECT_EQ(Country("NAT").GetUnits()[0]->GetLocation(), &P(3));
    // Raising the army takes no draw of its own, so the count still equals the months checked.
    EXPECT_EQ(GameRandomDrawCount, months);
    // Risen: no natives left, so no more draws.
    CheckNativeUprisings();
    EXPECT_EQ(GameRandomDrawCount, months);
}

}  // namespace
