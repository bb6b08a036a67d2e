// The garrison minister: its think schedule (merging and planning in turn,
// one draw a think), how much a province needs a garrison, which armies it
// gathers for a province, whether the borders with a country hold, and the
// planning run: which provinces are garrisoned, what an area wants and
// misses, how armies are split and which may leave a garrisoned province.
// The figures it leaves on provinces and areas never reach a save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/ConstructionCommands.h"
#include "ai/Front.h"
#include "map/OwnerArea.h"
#include "source/ai/AIUnitDeletion.h"
#include "source/ai/GarrisonWorld.h"

namespace {

class AIGarrisonMinisterTest : public CGarrisonWorld {};

// --- the think schedule ----------------------------------------------------------------------

struct SGarrisonScheduleCase {
    const char* name;
    bool atWar;
    bool rebelsHoldLand;
    int32_t lowest;
    int32_t highest;
};

TEST_F(AIGarrisonMinisterTest, ThinksEverySevenToTenDaysAtPeaceAndOneToThreeWhenPressed) {
    const SGarrisonScheduleCase cases[] = {
        {"peace", false, false, 7, 10},
        {"war", true, false, 1, 3},
        {"rebels", false, true, 1, 3},
    };
    for (const SGarrisonScheduleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Hold("VEL", {A, B, C});
        Hold("TAM", {O});
        if (c.rebelsHoldLand) P(C).SetController(Tag("REB"), CKT7Date(), false);
        Recount();
        SetAtWar(Tag("VEL"), Tag("TAM"), c.atWar);
        CAIGarrisonMinister& minister = Minister();
        EXPECT_EQ(minister.GetThinkCountdown(), 1);
        for (int32_t think = 0; think < 24; ++think) {
            const int64_t before = Draws();
            minister.Think();
            EXPECT_EQ(Draws() - before, 1) << "think " << think;
            EXPECT_GE(minister.GetThinkCountdown(), c.lowest);
            EXPECT_LE(minister.GetThinkCountdown(), c.highest);
        }
        EXPECT_EQ(minister.GetThinkCount(), 24);
        SetAtWar(Tag("VEL"), Tag("TAM"), false);
        P(C).SetController(Tag("VEL"), CKT7Date(), false);
    }
}

TEST_F(AIGarrisonMinisterTest, TheFirstThinkMergesAndTheSecondPlans) {
    Hold("VEL", {A, B, C});
    Recount();
    CAIGarrisonMinister& minister = Minister();
    Foot("VEL", B, 1);
    Foot("VEL", B, 2);
    minister.Think();
    ASSERT_EQ(PostedOf<CMergeCommand>().size(), 1u);
    EXPECT_EQ(PostedOf<CMergeCommand>()[0]->GetUnits().size(), 2u);
    EXPECT_EQ(AreaOf(A).GetGarrisonWanted(), 0) << "no planning yet";
    EXPECT_EQ(P(A).GetGarrisonValue(), 0);

    m_session.ClearPostedCommands();
    minister.Think();
    EXPECT_TRUE(PostedOf<CMergeCommand>().empty());
    EXPECT_EQ(AreaOf(A).GetGarrisonHeld(), 3);
    EXPECT_GT(AreaOf(A).GetGarrisonWanted(), 0);
    EXPECT_GT(P(A).GetGarrisonValue(), 0);
}

// --- how much a province needs a garrison ----------------------------------------------------

struct SGarrisonRateCase {
    const char* name;
    int32_t province;
    int32_t baseTax;
    float expected;
};

// ORM, holding a cause for war on VEL, owns M under all five of VEL's
// provinces: a border term of 100 + 2 x 5.
TEST_F(AIGarrisonMinisterTest, TheBorderTermOnlyLiftsASmallerValue) {
    Hold("VEL", {A, B, C, D, E});
    Hold("ORM", {M});
    Recount();
    Country("ORM").GetDiplomacyStatus(Tag("VEL").GetIndex())->SetImplicitCasusBelli(true);
    const SGarrisonRateCase cases[] = {
        // capital 100 + worth 20
        {"120 stays", A, 19, 120.0f},
        // worth 60 + 110
        {"60 is lifted", B, 59, 170.0f},
    };
    CAIGarrisonMinister& minister = Minister();
    minister.RateNeighbourCountries();
    ASSERT_EQ(minister.GetNeighbourThreats().size(), 1u);
    EXPECT_EQ(minister.GetNeighbourThreats()[0].borderCount, 5);
    EXPECT_EQ(minister.GetNeighbourThreats()[0].threat, 100.0f);
    for (const SGarrisonRateCase& c : cases) {
        SCOPED_TRACE(c.name);
        P(c.province).SetBaseTax(CFixedPoint(c.baseTax * 1000), false);
        EXPECT_EQ(minister.RateProvince(P(c.province)), c.expected);
        EXPECT_EQ(P(c.province).GetGarrisonValue(), static_cast<int32_t>(c.expected) * 1000);
    }
}

TEST_F(AIGarrisonMinisterTest, AProvinceWithoutPassableBordersRatesNothingAndKeepsItsValue) {
    Hold("VEL", {A, B, C});
    Recount();
    WallIn(B);
    P(B).SetGarrisonValue(1234);
    CAIGarrisonMinister& minister = Minister();
    EXPECT_EQ(minister.RateProvince(P(B)), 0.0f);
    EXPECT_EQ(P(B).GetGarrisonValue(), 1234);
}

// At war, a front province of the capital's area needs no garrison of the
// minister's, only 50 when a neighbour is on a front too; the war target
// next to it adds nothing there.
TEST_F(AIGarrisonMinisterTest, AFrontProvinceOfTheCapitalAreaRatesZeroOrFifty) {
    Hold("VEL", {A, B, C, D, E});
    Hold("ORM", {M});
    Recount();
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    CAIGarrisonMinister& minister = Minister();
    m_king->SetWarTarget(Tag("ORM"), 10.0f);
    minister.RateNeighbourCountries();
    CFront& front = m_king->CreateFront(P(A).GetOwnerArea());
    front.AddFrontProvince(P(C));
    EXPECT_EQ(minister.RateProvince(P(C)), 0.0f);
    front.AddFrontProvince(P(D));
    EXPECT_EQ(minister.RateProvince(P(C)), 50.0f);
    EXPECT_EQ(P(C).GetGarrisonValue(), 50000);
    // Off the front, the war target's border counts: worth 1 + threat 50 +
    // 2 x 5, then 250, then 50 for the front next door.
    EXPECT_EQ(minister.RateProvince(P(E)), 1.0f + 60.0f + 250.0f + 50.0f);
    SetAtWar(Tag("VEL"), Tag("ORM"), false);
}

TEST_F(AIGarrisonMinisterTest, AnOwnerlessNeighbourIsExposedButNeverAWarTarget) {
    struct SCase {
        const char* name;
        bool ormOwnsM;
        float expected;
    };
    const SCase cases[] = {
        {"owned by the war target", true, 1.0f + 250.0f},
        {"held by it without an owner", false, 1.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Hold("VEL", {A, B, C});
        Hold("ORM", {M});
        // The owner goes; ORM still holds it.
        if (!c.ormOwnsM) P(M).SetOwner(CCountryTag(), CKT7Date(), false, false);
        Recount();
        ASSERT_EQ(P(M).GetControllerTag(), Tag("ORM"));
        CAIGarrisonMinister& minister = Minister();
        m_king->SetWarTarget(Tag("ORM"), 10.0f);
        minister.RateNeighbourCountries();
        EXPECT_EQ(minister.RateProvince(P(B)), c.expected);
    }
}

// --- armies for a province and the borders ---------------------------------------------------

TEST_F(AIGarrisonMinisterTest, ArmiesAreGatheredNearestFirstUntilTheyHoldWhatIsWanted) {
    Hold("VEL", {A, B, C, D, E});
    Recount();
    CAIGarrisonMinister& minister = Minister();
    CArmy& far = Foot("VEL", E, 2);
    CArmy& three = Foot("VEL", B, 3);
    CArmy& four = Foot("VEL", C, 4);
    std::vector<CUnit*> gathered;
    minister.CollectArmiesFor(5, A, &gathered);
    EXPECT_EQ(gathered, (std::vector<CUnit*>{&three, &four}));
    EXPECT_TRUE(PostedOf<CMoveOrderCommand>().empty()) << "nothing is moved";
    gathered.clear();
    minister.CollectArmiesFor(3, A, &gathered);
    EXPECT_EQ(gathered, (std::vector<CUnit*>{&three}));
    (void)far;
}

TEST_F(AIGarrisonMinisterTest, TheBordersHoldWhenEachAreaMatchesTheArmiesNextToIt) {
    struct SCase {
        const char* name;
        const char* other;
        int32_t ownRegiments;
        int32_t enemyRegiments;
        bool warTarget;
        bool ready;
    };
    const SCase cases[] = {
        {"no common border", "TAM", 0, 0, false, true},
        {"a border nobody stands on", "ORM", 0, 0, false, false},
        {"one regiment against the least enemy", "ORM", 1, 0, false, true},
        {"one regiment against half of four", "ORM", 1, 4, true, false},
        {"two regiments against half of four", "ORM", 2, 4, true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Hold("VEL", {A, B, C});
        Hold("ORM", {M});
        Hold("TAM", {O});
        Recount();
        CAIGarrisonMinister& minister = Minister();
        if (c.ownRegiments > 0) Foot("VEL", B, c.ownRegiments);
        if (c.enemyRegiments > 0) Foot("ORM", M, c.enemyRegiments, false);
        if (c.warTarget) m_king->SetWarTarget(Tag("ORM"), 10.0f);
        EXPECT_EQ(minister.IsReadyForWarWith(Tag(c.other).GetIndex()), c.ready);
        m_minister = nullptr;
        m_king.reset();
        for (const char* tag : {"VEL", "ORM"})
            DeleteCountryUnits(Country(tag));
    }
}

// --- the planning run ------------------------------------------------------------------------

TEST_F(AIGarrisonMinisterTest, AnAreaWithNothingToRateGarrisonsItsFirstProvinceNotUnderSiege) {
    Hold("VEL", {A, B, C});
    Recount();
    for (int32_t id : {A, B, C}) WallIn(id);
    HoldSiege(P(A));
    CAIGarrisonMinister& minister = Minister();
    minister.PlanGarrisons();
    EXPECT_EQ(P(A).GetGarrisonValue(), 0);
    EXPECT_EQ(P(B).GetGarrisonValue(), 10000);
    EXPECT_EQ(P(C).GetGarrisonValue(), 0);
}

int32_t GarrisonedProvinces(std::initializer_list<int32_t> ids) {
    int32_t count = 0;
    for (int32_t id : ids)
        if (CProvinceWorld::P(id).GetGarrisonValue() > 0) ++count;
    return count;
}

// Twelve provinces feeding 5 regiments each: a sixth of them is kept, or as
// many as the regiments held fill at that supply. An area feeding nobody
// keeps the sixth (its average supply is 0).
TEST_F(AIGarrisonMinisterTest, TheGarrisonedProvincesAreCutToASixthOrWhatTheRegimentsFill) {
    struct SCase {
        const char* name;
        int32_t regiments;
        bool feedsNobody;
        int32_t garrisoned;
    };
    const SCase cases[] = {
        {"nothing held", 0, false, 2},
        {"12 regiments fill 2.4", 12, false, 2},
        {"20 regiments fill 4", 20, false, 4},
        {"no supply anywhere", 3, true, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Hold("VEL", {A, B, C, D, E, F, G, H, I, J, K, L});
        Recount();
        for (int32_t id = A; id <= L; ++id) {
            Local(id).SetValue(MODIFIER_SUPPLY_LIMIT, CFixedPoint(c.feedsNobody ? -1000 : 0));
            P(id).SetGarrisonValue(0);
        }
        CAIGarrisonMinister& minister = Minister();
        if (c.regiments > 0) Foot("VEL", A, c.regiments);
        minister.PlanGarrisons();
        EXPECT_EQ(GarrisonedProvinces({A, B, C, D, E, F, G, H, I, J, K, L}), c.garrisoned);
        EXPECT_EQ(AreaOf(A).GetGarrisonHeld(), c.regiments);
        m_minister = nullptr;
        m_king.reset();
        DeleteCountryUnits(Country("VEL"));
    }
    // Three provinces that feed nobody keep one.
    Hold("VEL", {A, B, C});
    Release({D, E, F, G, H, I, J, K, L});
    Recount();
    for (int32_t id = A; id <= L; ++id) P(id).SetGarrisonValue(0);
    CAIGarrisonMinister& minister = Minister();
    Foot("VEL", A, 3);
    minister.PlanGarrisons();
    EXPECT_EQ(GarrisonedProvinces({A, B, C}), 1);
}

// An area's own need: 1.0 a province without a core (0.5 with one) plus a
// tenth of its revolt risk, at most 10.
TEST_F(AIGarrisonMinisterTest, AnAreaNeedsAtMostTenForItsLandAndUnrest) {
    struct SCase {
        const char* name;
        bool cores;
        int32_t revoltRisk;
        int32_t wanted;
    };
    const SCase cases[] = {
        {"three without cores", false, 0, 3},
        {"three cores: 1.5 rounds to 2", true, 0, 2},
        {"12.0 is cut to 10.0", false, 30000, 10},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Hold("VEL", {A, B, C});
        Recount();
        for (int32_t id : {A, B, C}) {
            if (c.cores) P(id).AddCore(Tag("VEL"), false);
            Local(id).SetValue(MODIFIER_MINIMUM_REVOLT_RISK, CFixedPoint(c.revoltRisk));
        }
        CAIGarrisonMinister& minister = Minister();
        minister.PlanGarrisons();
        EXPECT_EQ(AreaOf(A).GetGarrisonWanted(), c.wanted);
        for (int32_t id : {A, B, C}) {
            if (c.cores) P(id).RemoveCore(Tag("VEL"), false);
            Local(id).SetValue(MODIFIER_MINIMUM_REVOLT_RISK, CFixedPoint(0));
        }
    }
}

// VEL's capital M has a port; ORM, antagonised and feared (f = 1.0), keeps
// its regiments in its capital area next door. With another area of VEL's
// the capital needs a third of it, and at most 20.
TEST_F(AIGarrisonMinisterTest, ACapitalAreaWithAPortNeedsAThirdUpToTwenty) {
    struct SCase {
        const char* name;
        int32_t enemyRegiments;
        bool secondArea;
        int32_t wanted;
    };
    const SCase cases[] = {
        {"40 becomes 13.2", 39, true, 13},
        {"90 becomes 20", 89, true, 20},
        {"a single area keeps 40", 39, false, 40},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Hold("VEL", {M});
        if (c.secondArea) Hold("VEL", {M, H});
        Hold("ORM", {A, B, C, D, E});
        Recount();
        Local(M).SetValue(MODIFIER_SUPPLY_LIMIT, CFixedPoint(9000));
        Country("VEL").GetAIStrategy().AddAntagonize(Tag("ORM"), 100);
        Country("VEL").GetAIStrategy().AddThreat(Tag("ORM"), 100);
        ASSERT_TRUE(P(M).IsOwnedPort());
        CAIGarrisonMinister& minister = Minister();
        Foot("ORM", C, c.enemyRegiments, false);
        minister.PlanGarrisons();
        EXPECT_EQ(AreaOf(M).GetGarrisonWanted(), c.wanted);
        Country("VEL").GetAIStrategy().AddAntagonize(Tag("ORM"), -100);
        Country("VEL").GetAIStrategy().AddThreat(Tag("ORM"), -100);
        m_minister = nullptr;
        m_king.reset();
        DeleteCountryUnits(Country("ORM"));
        Release({H});
    }
}

// The capital area (four provinces, need 8) is quiet while H is under
// siege: it wants a quarter, and only 1 at peace.
TEST_F(AIGarrisonMinisterTest, AQuietAreaWantsOneWhileAnotherIsThreatenedAtPeace) {
    for (const bool atWar : {false, true}) {
        SCOPED_TRACE(atWar ? "at war" : "at peace");
        Hold("VEL", {A, B, C, D});
        Hold("VEL", {A, B, C, D, H});
        Hold("TAM", {O});
        Recount();
        for (int32_t id : {A, B, C, D}) Local(id).SetValue(MODIFIER_MINIMUM_REVOLT_RISK, CFixedPoint(10000));
        HoldSiege(P(H));
        SetAtWar(Tag("VEL"), Tag("TAM"), atWar);
        CAIGarrisonMinister& minister = Minister();
        minister.PlanGarrisons();
        EXPECT_TRUE(AreaOf(H).IsThreatened());
        EXPECT_FALSE(AreaOf(A).IsThreatened());
        EXPECT_EQ(AreaOf(A).GetGarrisonWanted(), atWar ? 2 : 1);
        SetAtWar(Tag("VEL"), Tag("TAM"), false);
        HeldCombats().clear();
    }
}

// N (a port) is threatened by ORM at war with it next door in G with 6
// regiments; 4 of VEL's regiments stand in N: twice the enemy less those,
// times four when the capital is not threatened itself.
TEST_F(AIGarrisonMinisterTest, AThreatenedAreaMissesTwiceTheEnemyNextToIt) {
    for (const bool capitalThreatened : {true, false}) {
        SCOPED_TRACE(capitalThreatened ? "capital threatened" : "capital quiet");
        Hold("VEL", {A, N});
        Hold("ORM", {G});
        if (capitalThreatened) Hold("ORM", {G, B});
        Country("ORM").SetCapitalId(G);
        Recount();
        Local(N).SetValue(MODIFIER_SUPPLY_LIMIT, CFixedPoint(19000));
        SetAtWar(Tag("VEL"), Tag("ORM"), true);
        CAIGarrisonMinister& minister = Minister();
        Foot("VEL", N, 4);
        Foot("ORM", G, 6, false);
        minister.PlanGarrisons();
        EXPECT_EQ(AreaOf(A).IsThreatened(), capitalThreatened);
        EXPECT_EQ(AreaOf(N).GetGarrisonHeld(), 4);
        EXPECT_EQ(AreaOf(N).GetGarrisonMissing(), capitalThreatened ? 8 : 32);
        SetAtWar(Tag("VEL"), Tag("ORM"), false);
        m_minister = nullptr;
        m_king.reset();
        for (const char* tag : {"VEL", "ORM"})
            DeleteCountryUnits(Country(tag));
        Release({B});
    }
}

// VEL's area H borders TAM, the war target: the capital area, bordering no
// war target itself, sends half of what it wants there (halves to even).
TEST_F(AIGarrisonMinisterTest, AnAreaAwayFromTheWarTargetWantsHalfRoundedToEven) {
    struct SCase {
        const char* name;
        std::vector<int32_t> capitalArea;
        int32_t wanted;
    };
    const std::vector<SCase> cases = {
        {"3 halves to 2", {A, B, C}, 2},
        {"5 halves to 2", {A, B, C, D, E}, 2},
        {"1 stays", {A}, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> held = c.capitalArea;
        held.push_back(H);
        Hold("VEL", held);
        Hold("TAM", {I});
        Recount();
        CAIGarrisonMinister& minister = Minister();
        m_king->SetWarTarget(Tag("TAM"), 10.0f);
        minister.PlanGarrisons();
        EXPECT_EQ(AreaOf(A).GetGarrisonWanted(), c.wanted);
        m_minister = nullptr;
        m_king.reset();
        Release({A, B, C, D, E, F, G, H, I, J, K, L});
    }
}

// The capital A feeds 4: an army of 6 standing in C brings 4 and leaves 2
// behind in a new army placed where it stood.
TEST_F(AIGarrisonMinisterTest, AnArmyBringingMoreThanAProvinceNeedsIsSplit) {
    Hold("VEL", {A, B, C});
    Recount();
    Local(A).SetValue(MODIFIER_SUPPLY_LIMIT, CFixedPoint(-200));
    CAIGarrisonMinister& minister = Minister();
    CArmy& army = Foot("VEL", C, 6);
    minister.PlanGarrisons();

    const std::vector<CCreateUnitCommand*> created = PostedOf<CCreateUnitCommand>();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]->GetProvince(), C);
    EXPECT_EQ(PostedOf<CTransferSubUnitCommand>().size(), 2u);
    EXPECT_EQ(m_king->GetSubUnitsView(army).size(), 4u);
    ASSERT_EQ(minister.GetPlacements().size(), 1u);
    const SGarrisonPlacement& placement = minister.GetPlacements()[0];
    EXPECT_EQ(placement.provinceId, C);
    EXPECT_EQ(placement.regiments, (GarrisonCounts{2, 0, 0}));
    EXPECT_EQ(minister.GetPendingUnits(), std::vector<CId>{placement.armyId});
    EXPECT_TRUE(minister.IsPendingUnit(placement.armyId));
    EXPECT_EQ(minister.GetAssignedTarget(army), A);
    EXPECT_FALSE(PostedOf<CMoveOrderCommand>().empty());
}

// Twelve provinces: A (the capital) and B are garrisoned. B's share of the
// regiments rounds to 0. An army standing in B gives nothing when B holds
// only one regiment, nor when giving would leave B as badly off as A is
// (both ratios 4); one standing outside them always goes.
TEST_F(AIGarrisonMinisterTest, OnlyAGarrisonedProvinceBetterOffThanTheOtherGivesUpAnArmy) {
    struct SCase {
        const char* name;
        int32_t at;
        int32_t regiments;
        bool sent;
    };
    const SCase cases[] = {
        {"one regiment in B", B, 1, false},
        {"two in B: the same ratio", B, 2, false},
        {"one outside", C, 1, true},
        {"two outside", C, 2, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Hold("VEL", {A, B, C, D, E, F, G, H, I, J, K, L});
        Recount();
        for (int32_t id = A; id <= L; ++id) P(id).SetGarrisonValue(0);
        CAIGarrisonMinister& minister = Minister();
        CArmy& army = Foot("VEL", c.at, c.regiments);
        minister.PlanGarrisons();
        ASSERT_GT(P(B).GetGarrisonValue(), 0);
        ASSERT_EQ(P(C).GetGarrisonValue(), 0);
        EXPECT_EQ(minister.GetAssignedTarget(army), c.sent ? A : 0);
        EXPECT_EQ(PostedOf<CMoveOrderCommand>().empty(), !c.sent);
        m_minister = nullptr;
        m_king.reset();
        m_session.ClearPostedCommands();
        DeleteCountryUnits(Country("VEL"));
    }
}

// The same twelve provinces with two armies of one regiment in B: the first
// goes to A, and B, holding one regiment then, gives the second no leave,
// though A still misses one.
TEST_F(AIGarrisonMinisterTest, AnArmyThatLeftNoLongerCountsWhereItStood) {
    Hold("VEL", {A, B, C, D, E, F, G, H, I, J, K, L});
    Recount();
    for (int32_t id = A; id <= L; ++id) P(id).SetGarrisonValue(0);
    CAIGarrisonMinister& minister = Minister();
    CArmy& first = Foot("VEL", B, 1);
    CArmy& second = Foot("VEL", B, 1);
    minister.PlanGarrisons();
    ASSERT_GT(P(B).GetGarrisonValue(), 0);
    EXPECT_EQ(minister.GetAssignedTarget(first), A);
    EXPECT_EQ(minister.GetAssignedTarget(second), 0);
    EXPECT_EQ(PostedOf<CMoveOrderCommand>().size(), 1u);
}

// The garrison figures are the opponents' own: a save is the same byte for
// byte whatever they hold.
TEST_F(AIGarrisonMinisterTest, TheGarrisonFiguresNeverReachASave) {
    Hold("VEL", {A, B, C, H});
    Recount();
    auto save = [this] { return WriteText([this](CWriter& writer) { writer.WriteTopLevel(m_game); }); };
    const std::string before = save();
    CAIGarrisonMinister& minister = Minister();
    Foot("VEL", A, 3, true);
    const std::string withArmy = save();
    minister.PlanGarrisons();
    ASSERT_GT(P(A).GetGarrisonValue(), 0);
    ASSERT_NE(AreaOf(A).GetGarrisonWanted(), 0);
    EXPECT_EQ(save(), withArmy);
    EXPECT_NE(before, withArmy);
}

}  // namespace
