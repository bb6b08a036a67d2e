// The supply limit by the asking country's standing towards the province,
// its explanation text, and attrition with the winter's share for the
// owner's enemies only.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "country/Relation.h"
#include "military/Combat.h"
#include "source/map/ProvinceTextWorld.h"

namespace {

// Province 1 starts owned and controlled by Velmar. The limit is (1.0 + the province's supply
// modifier) x the factor of the asking country's standing x that country's technology.
class ProvinceSupplyTest : public CProvinceTextWorld {
protected:
    void SetUp() override {
        // The base SetUp must come first: it builds the countries that the technology is then read
        // into.
        CProvinceTextWorld::SetUp();
        // Only Velmar's technology feeds more: x1.50.
        ReadInto(Country("VEL").GetTechnologyStatus(), "supply_limit = 0.5\r\n");
    }

public:
    // Only control moves; Velmar stays the owner, which is what sets holder and owner apart in the
    // cases below.
    static void Occupy(const char* tag) { P(1).SetController(Tag(tag), CKT7Date("1450.1.1"), false); }
    static void Besiege() { HoldSiege(P(1)); }
    // Only the first country's record towards the second holds the alliance.
    static void OneSidedAlliance(const char* from, const char* to, CRelation& relation) {
        Country(from).GetDiplomacyStatus(Tag(to).GetIndex())->SetAlliance(&relation);
    }
};

struct SSupplyCase {
    const char* name;
    // Runs on the fresh world before the limit is asked. The alliance belongs to the test body, so
    // it outlives the lambda that fills it.
    std::function<void(CAlliance&)> change;
    const char* asking;
    // Raw fixed point, 1000 to one: 7500 stands for 1.0 x 5 x 1.5.
    int32_t limit;
    const char* text;
};

class ProvinceSupplyCaseTest : public ProvinceSupplyTest, public ::testing::WithParamInterface<SSupplyCase> {};

TEST_P(ProvinceSupplyCaseTest, LimitAndText) {
    CAlliance alliance;
    GetParam().change(alliance);
    EXPECT_EQ(P(1).GetSupplyLimit(Tag(GetParam().asking)).GetRaw(), GetParam().limit);
    EXPECT_EQ(P(1).GetSupplyLimitText(Tag(GetParam().asking)), GetParam().text);
    // Only an alliance that went through Init has a valid first party. The one-sided case puts a
    // bare alliance in a record, so it has nothing for OnRemove to undo.
    if (alliance.GetFirst().IsValid()) alliance.OnRemove();
}

using S = ProvinceSupplyTest;

// An owner without control gets no factor: 1.0 x 1.5 gives 1500 instead of 7500. The lambda at the
// end names the tests, so case names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Relations, ProvinceSupplyCaseTest,
    ::testing::Values(
        SSupplyCase{"OwnerAndController", [](CAlliance&) {}, "VEL", 7500,
                    "Base 1.0\nOwner x5\nTechnology: x1.50"},
        SSupplyCase{"AllyOfTheController",
                    [](CAlliance& a) {
                        a.Init(S::Tag("VEL"), S::Tag("ORM"), CKT7Date("1450.1.1"));
                        a.OnCreate();
                    },
                    "ORM", 4000, "Base 1.0\nAlly x4\nTechnology: x1.00"},
        SSupplyCase{"AccessFromTheController", [](CAlliance&) { SetMilitaryAccess(S::Tag("ORM"), S::Tag("VEL"), true); },
                    "ORM", 4000, "Base 1.0\nAccess x4\nTechnology: x1.00"},
        SSupplyCase{"ControllerThatDoesNotOwn", [](CAlliance&) { S::Occupy("ORM"); }, "ORM", 3000,
                    "Base 1.0\nHolder x3\nTechnology: x1.00"},
        SSupplyCase{"OwnerWhileOccupied", [](CAlliance&) { S::Occupy("ORM"); }, "VEL", 1500,
                    "Base 1.0\nTechnology: x1.50"},
        SSupplyCase{"OwnerBesiegingItsOccupiedProvince",
                    [](CAlliance&) {
                        // With Ormand in control Velmar loses its x5, and the siege gives x2 in
                        // its place: 1.0 x 2 x 1.5 is 3000.
                        S::Occupy("ORM");
                        S::Besiege();
                    },
                    "VEL", 3000, "Base 1.0\nSiege x2\nTechnology: x1.50"},
        // Once the siege ends its factor is 1 again, and the siege's own
        // modifier (here a supply limit of -2) is gone with it.
        SSupplyCase{"OwnerOnceTheSiegeEnded",
                    [](CAlliance&) {
                        // If this -2.0 outlived the siege, the base would be 1.0 - 2.0 = -1.0 and
                        // the limit -1500 instead of 1500.
                        const_cast<CStaticModifier*>(S::Static("under_siege"))
                            ->SetValue(MODIFIER_SUPPLY_LIMIT, CFixedPoint(-2000));
                        S::Occupy("ORM");
                        S::Besiege();
                        S::P(1).OnSiegeEnded();
                    },
                    "VEL", 1500, "Base 1.0\nTechnology: x1.50"},
        SSupplyCase{"AllyOnlyInTheControllersRecord",
                    [](CAlliance& a) { S::OneSidedAlliance("VEL", "TAM", a); }, "TAM", 3000,
                    "Base 1.0\nHolder's ally x3\nTechnology: x1.00"},
        SSupplyCase{"Stranger", [](CAlliance&) {}, "TAM", 1000, "Base 1.0\nTechnology: x1.00"},
        SSupplyCase{"SupplyLimitBelowMinusOneIsNotClamped",
                    [](CAlliance&) { S::Local(1).SetValue(MODIFIER_SUPPLY_LIMIT, CFixedPoint(-2000)); }, "VEL",
                    -7500, "Base -1.0\nOwner x5\nTechnology: x1.50"}),
    [](const ::testing::TestParamInfo<SSupplyCase>& info) { return std::string(info.param.name); });

TEST_F(ProvinceSupplyTest, ProvinceSupplyLimitScalesTheBase) {
    Local(1).SetValue(MODIFIER_SUPPLY_LIMIT, CFixedPoint(1500));
    // (1.0 + 1.5) x 5 x 1.5.
    EXPECT_EQ(P(1).GetSupplyLimit(Tag("VEL")).GetRaw(), 18750);
    EXPECT_EQ(P(1).GetSupplyLimitText(Tag("VEL")), "Base 2.5\nOwner x5\nTechnology: x1.50");
}

TEST_F(ProvinceSupplyTest, WinterStrikesOnlyTheOwnersEnemies) {
    auto* severe = const_cast<CStaticModifier*>(Static("severe_winter"));
    severe->SetValue(MODIFIER_ATTRITION, CFixedPoint(2000));
    ReadInto(P(1), "winter = 3\r\n");
    // The rebuild picks the winter modifier from the value just read. It has to run before the
    // attrition is written by hand below, since it would overwrite that value.
    P(1).UpdateModifiers();
    ASSERT_EQ(P(1).GetWinterModifier(), severe);
    // This is the whole attrition of the province, with winter's 2.0 counted in it.
    Local(1).SetValue(MODIFIER_ATTRITION, CFixedPoint(3000));
    SetAtWar(Tag("ORM"), Tag("VEL"), true);
    // Winter's share is taken off for anyone who is not the owner's enemy: 3.0 - 2.0 leaves 1.0.
    EXPECT_EQ(P(1).GetAttritionFor(Tag("VEL")).GetRaw(), 1000) << "the owner";
    EXPECT_EQ(P(1).GetAttritionFor(Tag("TAM")).GetRaw(), 1000) << "a neutral";
    EXPECT_EQ(P(1).GetAttritionFor(Tag("ORM")).GetRaw(), 3000) << "an enemy of the owner";
    // No war was set for the rebels; they count as the owner's enemy without one.
    EXPECT_EQ(P(1).GetAttritionFor(Tag("REB")).GetRaw(), 3000) << "rebels fight everyone";
}

TEST_F(ProvinceSupplyTest, WithoutWinterEveryoneSuffersTheSame) {
    Local(1).SetValue(MODIFIER_ATTRITION, CFixedPoint(3000));
    // The war makes Ormand the country that would differ from the owner; without a winter modifier
    // there is no share to take off, so both get 3.0.
    SetAtWar(Tag("ORM"), Tag("VEL"), true);
    EXPECT_EQ(P(1).GetAttritionFor(Tag("VEL")).GetRaw(), 3000);
    EXPECT_EQ(P(1).GetAttritionFor(Tag("ORM")).GetRaw(), 3000);
}

}  // namespace
