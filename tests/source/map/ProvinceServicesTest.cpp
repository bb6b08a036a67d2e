// What a province keeps for its history and screens: the recorded revolt's
// strength, the decision list, the capital's name and missionaries
// cancelled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Keywords.h"
#include "map/Construction.h"
#include "map/ProvinceHistory.h"
#include "source/map/ProvinceWorld.h"

namespace {

using ProvinceServicesTest = CProvinceWorld;

// Tax and manpower are raw thousandths (3500 is 3.500), while size and strength are whole numbers.
struct SRevoltCase {
    const char* name;
    int32_t size;
    int32_t baseTax;
    int32_t manpower;
    int32_t strength;
};

class ProvinceRevoltStrengthTest : public CProvinceWorld, public ::testing::WithParamInterface<SRevoltCase> {};

// The tax and manpower go in before the strength is read, and the revolt supplies only the size
// that multiplies them.
TEST_P(ProvinceRevoltStrengthTest, SizeTimesWholeTaxAndManpower) {
    const SRevoltCase& c = GetParam();
    P(3).SetBaseTax(CFixedPoint(c.baseTax), false);
    P(3).SetManpower(CFixedPoint(c.manpower), false);
    P(3).SetRevolt(nullptr, c.size, "Peasants", "Jorund");
    EXPECT_EQ(P(3).GetHistoryRevoltStrength(), c.strength);
}

// Each amount is cut to whole units before adding: 3.500 and 0.800 give 3 + 0, so 2 x 3 = 6, where
// cutting the sum 4.300 would give 8. A sum of 0 counts as 1, which leaves the size itself: 2 x 1
// = 2 and 3 x 1 = 3. The last case is 2 x (4 + 3) = 14.
INSTANTIATE_TEST_SUITE_P(Provinces, ProvinceRevoltStrengthTest,
                         ::testing::Values(SRevoltCase{"WholeUnitsOnly", 2, 3500, 800, 6},
                                           SRevoltCase{"BothBelowOneCountAsOne", 2, 900, 800, 2},
                                           SRevoltCase{"NothingCountsAsOne", 3, 0, 0, 3},
                                           SRevoltCase{"TaxAndManpowerAdd", 2, 4000, 3000, 14}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProvinceServicesTest, ANewGameForgetsTheRecordedRevoltAndDecisions) {
    P(3).SetRevolt(nullptr, 2, "Peasants", "Jorund");
    P(3).AddDecision("found_port");
    P(3).Reset();
    EXPECT_EQ(P(3).GetRevoltSize(), 0);
    EXPECT_TRUE(P(3).GetRevoltName().empty());
    EXPECT_TRUE(P(3).GetDecisions().IsEmpty());
}

// The list keeps duplicates and its order: from a, b, a the first a goes and b, a stay. Removing a
// name that is not listed changes nothing.
TEST_F(ProvinceServicesTest, RemovingADecisionTakesTheFirstEqualName) {
    for (const char* name : {"a", "b", "a"}) P(3).AddDecision(name);
    P(3).RemoveDecision("a");
    P(3).RemoveDecision("missing");
    std::vector<std::string> names(P(3).GetDecisions().begin(), P(3).GetDecisions().end());
    EXPECT_EQ(names, (std::vector<std::string>{"b", "a"}));
}

TEST_F(ProvinceServicesTest, TheCapitalIsNamedAfterTheProvinceUntilItHasAName) {
    EXPECT_EQ(P(3).GetCapitalName(), P(3).GetName());
    P(3).SetCapitalName("Velhaven", true);
    EXPECT_EQ(P(3).GetCapitalName(), "Velhaven");
    // The history holds dated entries, and the changes of a day are the children of its entry,
    // hence the two steps down to the record.
    ASSERT_EQ(P(3).GetHistory().GetChildren().size(), 1u);
    const auto& record = *P(3).GetHistory().GetChildren()[0]->GetChildren()[0];
    EXPECT_EQ(record.GetType(), KW_CAPITAL);
    // A cast to a reference throws when the record has another type, so a wrong record fails the
    // test.
    EXPECT_EQ(dynamic_cast<const CCapitalChange&>(record).GetName(), "Velhaven");
    // An empty name counts as no name, which brings back the province's own.
    P(3).SetCapitalName("", false);
    EXPECT_EQ(P(3).GetCapitalName(), P(3).GetName());
}

// The same two levels come out of the text: the date block is the only entry and the capital its
// first child.
TEST_F(ProvinceServicesTest, ACapitalNameInAProvincesHistoryIsRead) {
    CInput input = CInput::Text("history = { 1450.6.1 = { capital = \"Velhaven\" } }\r\n", "save.txt");
    P(4).Read(*input);
    ASSERT_EQ(P(4).GetHistory().GetChildren().size(), 1u);
    const auto& record = *P(4).GetHistory().GetChildren()[0]->GetChildren()[0];
    EXPECT_EQ(dynamic_cast<const CCapitalChange&>(record).GetName(), "Velhaven");
}

TEST_F(ProvinceServicesTest, CancellingAMissionaryTakesOnlyTheFirst) {
    Own("VEL", {3});
    // The building stands first, so the cancelling has to go by type and not by position.
    for (int32_t kind : {KW_BUILDING_CONSTRUCTION, KW_MISSIONARY_CONSTRUCTION, KW_MISSIONARY_CONSTRUCTION}) {
        auto construction = CreateConstructionOfType(kind);
        construction->SetCountry(Tag("VEL"));
        construction->SetDates(m_view.date, CKT7Date("1451.1.1"));
        P(3).AddConstruction(std::move(construction));
    }
    // Kept only to compare addresses: it tells which of two missionaries of the same kind is left.
    const CConstruction* second = P(3).GetConstructions().GetLast()->GetValue();
    P(3).CancelMissionary();
    std::vector<int32_t> kinds;
    for (const CConstruction* construction : P(3).GetConstructions()) kinds.push_back(construction->GetType());
    EXPECT_EQ(kinds, (std::vector<int32_t>{KW_BUILDING_CONSTRUCTION, KW_MISSIONARY_CONSTRUCTION}));
    EXPECT_EQ(P(3).GetConstructions().GetLast()->GetValue(), second);
    P(3).CancelMissionary();
    // No missionary is left by this call, which does nothing; the building remains.
    P(3).CancelMissionary();
    EXPECT_EQ(P(3).GetConstructions().GetCount(), 1);
}

}  // namespace
