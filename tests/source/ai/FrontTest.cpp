// A war front: its order book (buckets, kept due days, orders due today),
// the king's queries (enemy ratio, absorbing another front, removing an
// army), the contact line, when worn regiments split off or whole armies
// withdraw, the assessment (armies handed back, how many regiments it asks
// for and how often), and its attacks (hopeless ones stopped, passing
// armies halted, the ratio an attack needs, the departures timed to arrive
// together, the capital kept, own land retaken first).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai/AIOrderBook.h"
#include "ai/Front.h"
#include "ai/FrontProvince.h"
#include "commands/ConstructionCommands.h"
#include "country/CountryAccess.h"
#include "map/OwnerArea.h"
#include "source/ai/AIUnitDeletion.h"
#include "source/ai/FrontWorld.h"

namespace {

// --- the order book --------------------------------------------------------------------------

TEST(AIOrderBookTest, FindsEveryRecordOfABucketAndKeepsTheOrderOfMaking) {
    // The expected buckets are worked out here apart from the book. 65536 leaves 128 on division
    // by 511, so type 4713 gives 284 and number 5 lands in bucket 289. Number 516 is 5 + 511 and
    // lands there too. The third sum is 0xFFFEFFFE, past the signed range, so the arithmetic has
    // to be unsigned.
    struct SBucketCase {
        CId id;
        uint32_t bucket;
    };
    // (type x 65536 + number) mod 511, wrapping in 32 bits.
    const SBucketCase cases[] = {
        {CId(4713, 5), ((4713u << 16) + 5u) % 511u},
        {CId(4713, 516), ((4713u << 16) + 516u) % 511u},
        {CId(0x7FFF, 0x7FFFFFFE), ((0x7FFFu << 16) + 0x7FFFFFFEu) % 511u},
        {CId(1, 0), 65536u % 511u},
    };
    // The cast-free comparison holds for the large id as well: signed arithmetic would give a
    // negative or a different remainder for it.
    for (const SBucketCase& c : cases) EXPECT_EQ(CAIOrderBook::BucketOf(c.id), c.bucket);
    // The removal below proves something only if these two ids share a bucket, so the test stops
    // here if they don't.
    ASSERT_EQ(CAIOrderBook::BucketOf(cases[0].id), CAIOrderBook::BucketOf(cases[1].id)) << "one chain";

    CAIOrderBook book;
    // Targets 10 to 13 double as labels: each tells which record was found and in what order it
    // was made.
    for (int32_t i = 0; i < 4; ++i) book.Add(cases[i].id, 10 + i, CKT7Date("1450.6.1"));
    for (int32_t i = 0; i < 4; ++i) {
        ASSERT_NE(book.Find(cases[i].id), nullptr);
        EXPECT_EQ(book.Find(cases[i].id)->targetProvinceId, 10 + i);
    }
    // The removed record shares bucket 289 with the first one. Unlinking it must leave the rest of
    // the chain reachable, which the next two lookups check.
    book.Remove(*book.Find(cases[1].id));
    EXPECT_EQ(book.Find(cases[1].id), nullptr);
    ASSERT_NE(book.Find(cases[0].id), nullptr) << "the chain's other record survives";
    std::vector<int32_t> order;
    for (const auto& record : book.GetRecords()) order.push_back(record->targetProvinceId);
    // The book's record list is in order of making, not of bucket; removing the second record
    // closes the gap without moving the others.
    EXPECT_EQ(order, (std::vector<int32_t>{10, 12, 13}));
    // Clearing has to empty both ways into the book, the lookup by id and the record list, or a
    // lookup could reach a record that is gone.
    book.Clear();
    EXPECT_EQ(book.Find(cases[0].id), nullptr);
    EXPECT_TRUE(book.IsEmpty());
}

// The base for the front tests. Each test starts at war with the border between F and ORM's G and
// N, so a front made on F has a contact line at once. Tests that need another line hand single
// provinces over by changing their controller and give them back afterwards.
class FrontTest : public CFrontWorld {
protected:
    // VEL holds A..F and M, ORM G..L, N and O; the two are at war.
    void SetUp() override {
        CFrontWorld::SetUp();
        Hold("VEL", {A, B, C, D, E, F, M});
        Hold("ORM", {L, G, H, I, J, K, N, O});
        Recount();
        // Without the war ORM's provinces would not count as a contact line, as the border test's
        // peace case shows.
        SetAtWar(Tag("VEL"), Tag("ORM"), true);
    }
};

// One army has at most one order in the book: a second assignment changes the target of the
// existing order instead of adding another. The delay of the second call is ignored, so 0 days
// after 3 still leaves the order due in 3.
TEST_F(FrontTest, AnOrderKeepsItsDueDayWhenItsTargetChanges) {
    CFront& front = MakeFront({F});
    CArmy& army = Troops("VEL", E, 2);
    front.AddArmy(army);
    front.AssignArmy(army, F, 3);
    ASSERT_NE(OrderOf(front, army), nullptr);
    EXPECT_EQ(OrderOf(front, army)->due, InDays(3));
    EXPECT_TRUE(front.IsArmyBusy(army));
    EXPECT_EQ(front.GetArmyHeading(army), &P(F));

    front.AssignArmy(army, D, 0);
    ASSERT_NE(OrderOf(front, army), nullptr);
    EXPECT_EQ(OrderOf(front, army)->targetProvinceId, D);
    EXPECT_EQ(OrderOf(front, army)->due, InDays(3)) << "a new target keeps the day";

    // Province 0 means no target. It drops the order, whatever the delay given with it, and with
    // the order go the busy state and the heading.
    front.AssignArmy(army, 0, 5);
    EXPECT_EQ(OrderOf(front, army), nullptr);
    EXPECT_FALSE(front.IsArmyBusy(army));
    EXPECT_EQ(front.GetArmyHeading(army), nullptr);
}

// An order acts on its exact due day and is not caught up later. With a delay of 2 days, a check
// after 1 day leaves it waiting, one after 2 days posts the move and keeps the order, and one
// after 3 days drops it without a move.
TEST_F(FrontTest, ACheckMovesAnArmyWhoseOrderFallsDueAndDropsSpentOrders) {
    struct SCheckCase {
        const char* name;
        int32_t days;       // the order's delay
        int32_t later;      // days until the check
        bool moving;        // the army is on its way at the check
        bool kept;          // the order is still there after the check
        bool moved;         // a move to the target was posted
    };
    // The second and third rows differ only in whether the army is marching; a spent order goes in
    // both, so being idle does not earn it a second try.
    const SCheckCase cases[] = {
        {"0-day order, checked the same day", 0, 0, false, true, true},
        {"0-day order, moving the next day", 0, 1, true, false, false},
        {"0-day order, idle the next day", 0, 1, false, false, false},
        {"delayed, not due yet", 2, 1, false, true, false},
        {"delayed, due", 2, 2, false, true, true},
        {"delayed, overdue", 2, 3, false, false, false},
    };
    for (const SCheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case counts its days from the same date, and the moves of the case before must not
        // be taken for its own.
        m_game.SetCurrentDate(CKT7Date("1450.6.1"));
        m_session.ClearPostedCommands();
        CFront& front = MakeFront({F});
        CArmy& army = Troops("VEL", D, 2);
        front.AddArmy(army);
        front.AssignArmy(army, F, c.days);
        Later(c.later);
        // A path set by hand stands for a march under way, since the session only records the
        // commands posted.
        if (c.moving) army.SetPath({E, F});
        front.CheckAssignments();
        EXPECT_EQ(OrderOf(front, army) != nullptr, c.kept);
        EXPECT_EQ(!MovesOf(army).empty(), c.moved);
        if (c.moved) {
            EXPECT_EQ(MovesOf(army).back(), F);
        }
        // The army and the front of this case are put to rest before the next one makes its own; a
        // failed front gives up its province, so F can be taken again.
        army.SetPath({});
        front.Fail();
    }
}

// A delay of 0 both posts the move and books an order due today, so the army counts as busy from
// the same day. A longer delay books the order and leaves the move to the check on its due day.
TEST_F(FrontTest, SendingNowMovesTheArmyAndLeavesAnOrderDueToday) {
    CFront& front = MakeFront({F});
    CArmy& army = Troops("VEL", D, 2);
    front.AddArmy(army);
    EXPECT_EQ(front.SendArmy(army, F, 0), AI_MOVE_ORDERED);
    // The posted path leaves out the province the army stands in: from D it is E, then F.
    EXPECT_EQ(MovesOf(army), (std::vector<int32_t>{E, F}));
    ASSERT_NE(OrderOf(front, army), nullptr);
    EXPECT_EQ(OrderOf(front, army)->due, InDays(0));

    CArmy& later = Troops("VEL", D, 1);
    front.AddArmy(later);
    m_session.ClearPostedCommands();
    // The result is the same as for an immediate move; a caller can't tell from it whether the
    // army has set out.
    EXPECT_EQ(front.SendArmy(later, F, 4), AI_MOVE_ORDERED);
    EXPECT_TRUE(MovesOf(later).empty()) << "a delayed order moves nothing yet";
    EXPECT_EQ(OrderOf(front, later)->due, InDays(4));
}

// --- the think -------------------------------------------------------------------------------

// A king that notes whether the front was busy whenever it is handed an
// army.
class CFrontBusyKing : public CAIGarrisonTestKing {
public:
    using CAIGarrisonTestKing::CAIGarrisonTestKing;
    // The state is noted before the call is passed on, while the front is still in the middle of
    // handing the army over. The base class must still be called, or the army would not change
    // agents.
    bool AddArmy(CUnit& army) override {
        for (const CFront* front : GetFronts()) busySeen.push_back(front->IsBusy());
        return CAIGarrisonTestKing::AddArmy(army);
    }
    // One entry for each front alive at each handover, so one front giving up one army leaves a
    // single entry.
    std::vector<bool> busySeen;
};

// The delay is drawn before anything else can end the think, so the number of draws does not
// depend on whether the front has work. The think count, which the requests for regiments go by,
// rises only when the front has provinces and has not failed.
TEST_F(FrontTest, EveryThinkDrawsItsDelayButOnlyAWorkingThinkCounts) {
    struct SThinkCase {
        const char* name;
        bool provinces;
        bool failed;
        int32_t counted;
    };
    const SThinkCase cases[] = {
        {"with provinces", true, false, 1},
        {"without provinces", false, false, 0},
        {"failed", true, true, 0},
    };
    for (const SThinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFront& front = MakeFront({F});
        if (!c.provinces) front.RemoveFrontProvince(P(F));
        if (c.failed) front.Fail();
        for (int32_t think = 0; think < 6; ++think) {
            // The count of draws is compared, not their values: one draw more or fewer would shift
            // the numbers of every later user of the same generator.
            const int64_t before = Draws();
            front.Think();
            EXPECT_EQ(Draws() - before, 1);
            // The countdown drawn is 1 or 2.
            EXPECT_GE(front.GetThinkCountdown(), 1);
            EXPECT_LE(front.GetThinkCountdown(), 2);
            EXPECT_FALSE(front.IsBusy());
        }
        EXPECT_EQ(front.GetThinkCount(), 6 * c.counted);
        // The failed case is over already and is not failed a second time.
        if (!c.failed) front.Fail();
    }
}

// The busy flag is raised and lowered within a single think, so it can't be seen from outside. The
// test makes the front hand an army to a king that looks at the flag at that moment.
TEST_F(FrontTest, TheFrontIsBusyWhileItThinks) {
    auto king = std::make_unique<CFrontBusyKing>(Tag("VEL"));
    king->Start();
    CFront& front = king->CreateFront(P(F).GetOwnerArea());
    front.AddFrontProvince(P(F));
    CArmy& abroad = Troops("VEL", A, 2);
    // KAL holds A and lets VEL pass, which makes the idle army there one that the front gives
    // back. That handover is what calls the king during the think.
    P(A).SetController(Tag("KAL"), CKT7Date(), false);
    SetMilitaryAccess(Tag("VEL"), Tag("KAL"), true);
    front.AddArmy(abroad);
    front.Think();
    EXPECT_EQ(abroad.GetAIAgent(), king.get()) << "an idle army in land the country may cross goes back";
    // A single true entry shows two things: the army was handed over once, and the front was busy
    // then.
    EXPECT_EQ(king->busySeen, (std::vector<bool>{true}));
    EXPECT_FALSE(front.IsBusy());
    P(A).SetController(Tag("VEL"), CKT7Date(), false);
    king.reset();
}

// A front that counts the fronts alive.
class CCountedFront : public CFront {
public:
    // The counter is held by reference and has to outlive the front. The test sees it back at 0
    // after each round, so no front of this kind is left to lower it once the test's local has
    // gone.
    explicit CCountedFront(CAIAgent& king, int32_t& live) : CFront(king), m_live(live) { ++m_live; }
    ~CCountedFront() override { --m_live; }

private:
    int32_t& m_live;
};

// A failed front is not deleted on the spot: it is queued, and the king deletes it in its next
// think. Repeating merge and dissolution with the same two armies would show a front left
// undeleted, and also an army or a province still tied to one.
TEST_F(FrontTest, AThousandMergesAndDissolutionsLeaveNoFrontBehind) {
    SetAtWar(Tag("VEL"), Tag("ORM"), false);
    m_king = std::make_unique<CAIGarrisonTestKing>(Tag("VEL"));
    m_king->Start();
    CArmy& first = Troops("VEL", E, 2);
    CArmy& second = Troops("VEL", F, 1);
    int32_t live = 0;
    // The front is made with a plain new and belongs to the king's tree from SetParent on; nothing
    // here deletes it. It gets its parent before it is started and its province last.
    auto make = [&](int32_t province) -> CFront& {
        auto* front = new CCountedFront(*m_king, live);
        front->SetParent(m_king.get());
        front->Start();
        front->AddFrontProvince(P(province));
        return *front;
    };
    for (int32_t round = 0; round < 1000; ++round) {
        CFront& keeper = make(E);
        CFront& leaver = make(F);
        keeper.AddArmy(first);
        leaver.AddArmy(second);
        // The keeper takes over F and the second army, so the one loop below hands both armies
        // back. The leaver has failed but still exists until the king thinks, which is why it may
        // be asked about below.
        keeper.Absorb(leaver);
        ASSERT_TRUE(leaver.HasFailed());
        // Dissolved: the armies go back to the king, then the front fails.
        for (CUnit* army : std::vector<CUnit*>(*keeper.GetArmies())) m_king->AddArmy(*army);
        // The front fails only after its armies are gone. The loop above runs over a copy of the
        // list, because each handover takes an army out of the front's own list.
        keeper.Fail();
        EXPECT_EQ(P(E).GetFront(), nullptr);
        EXPECT_EQ(P(F).GetFront(), nullptr);
        // This think clears the deletion queue; after it neither reference of this round may be
        // used.
        m_king->Think();
        ASSERT_EQ(live, 0) << "round " << round;
    }
    EXPECT_EQ(first.GetAIAgent(), m_king.get());
    EXPECT_EQ(second.GetAIAgent(), m_king.get());
}

// --- the king's queries ----------------------------------------------------------------------

TEST_F(FrontTest, TheEnemyRatioCountsEnemiesInAndNextToTheFront) {
    // The ratio is enemy regiments over the front's own. Three at G, two at N and one in F itself
    // make 6, and 6 / 4 = 1.5; the five at D are left out. With no regiment of its own the front
    // reports 10000 instead of dividing by zero.
    struct SRatioCase {
        const char* name;
        int32_t own;
        float ratio;
    };
    const SRatioCase cases[] = {
        {"no regiment", 0, 10000.0f},
        {"four regiments", 4, 1.5f},
    };
    for (const SRatioCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFront& front = MakeFront({F});
        // The army stands at E, outside the front's only province: own regiments count by
        // belonging to the front, not by place.
        if (c.own > 0) front.AddArmy(Troops("VEL", E, c.own));
        Troops("ORM", G, 3);  // next to F
        Troops("ORM", N, 2);  // next to F
        Troops("ORM", F, 1);  // in the front
        Troops("ORM", D, 5);  // two provinces away
        front.RecountEnemyRegiments();
        EXPECT_EQ(front.GetEnemyRegiments(), 6);
        EXPECT_FLOAT_EQ(front.GetEnemyRatio(), c.ratio);
        front.Fail();
        // The units are deleted between cases, since those left standing would be counted again in
        // the next one.
        DeleteCountryUnits(Country("ORM"));
        DeleteCountryUnits(Country("VEL"));
    }
}

// Absorbing moves provinces, armies and the claim each province holds on its front, then fails the
// emptied front. The foreign front is tried first, so a wrong takeover would show before the real
// one changes the counts.
TEST_F(FrontTest, AbsorbingTakesTheProvincesAndArmiesOfTheCountrysOwnFrontsOnly) {
    CFront& front = MakeFront({F});
    CFront& other = MakeFront({E, D});
    CArmy& army = Troops("VEL", E, 2);
    other.AddArmy(army);

    Release({K});
    Hold("TAM", {K});
    Recount();
    CAIGarrisonTestKing foreignKing(Tag("TAM"));
    foreignKing.Start();
    CFront& foreign = foreignKing.CreateFront(P(K).GetOwnerArea());
    foreign.AddFrontProvince(P(K));
    // The fronts belong to VEL and TAM, so the call does nothing to either side: no province moves
    // and the foreign front does not fail.
    front.Absorb(foreign);
    EXPECT_EQ(front.GetProvinceCount(), 1) << "another country's front is left alone";
    EXPECT_EQ(foreign.GetProvinceCount(), 1);
    EXPECT_EQ(P(K).GetFront(), &foreign);
    EXPECT_FALSE(foreign.HasFailed());

    // The provinces are added behind the front's own in the order they had, which gives F, E, D.
    front.Absorb(other);
    ASSERT_EQ(front.GetProvinceCount(), 3);
    EXPECT_EQ(front.GetFrontProvinces()[1]->GetProvinceId(), E);
    EXPECT_EQ(front.GetFrontProvinces()[2]->GetProvinceId(), D);
    EXPECT_EQ(P(E).GetFront(), &front);
    EXPECT_EQ(P(D).GetFront(), &front);
    EXPECT_EQ(army.GetAIAgent(), &front);
    EXPECT_EQ(other.GetProvinceCount(), 0);
    EXPECT_TRUE(other.HasFailed());
    EXPECT_EQ(m_king->GetFronts(), (std::vector<CFront*>{&front})) << "the failed front left the list";
    // The failing front must be queued exactly once, as a second entry would have the king delete
    // it twice.
    EXPECT_EQ(m_king->GetDeletionQueue(), (std::vector<CAIAgent*>{&other})) << "queued once, by the king";
    EXPECT_EQ(front.GetMainArea(), P(F).GetOwnerArea());
}

// An army is referred to in three places: the front's army list, the unit list of a front province
// and the order book. Handing it to another agent has to clear all three, or the front would keep
// a pointer to an army it no longer commands.
TEST_F(FrontTest, AnArmyThatLeavesIsForgottenInEveryListAndOrder) {
    CFront& front = MakeFront({E, F});
    CArmy& army = Troops("VEL", F, 2);
    front.AddArmy(army);
    // The assessment fills the unit lists of the front provinces; without it there would be
    // nothing to forget there.
    front.Assess();
    ASSERT_EQ(front.FindFrontProvince(F)->units, (std::vector<CUnit*>{&army}));
    front.AssignArmy(army, E, 2);
    m_king->AddArmy(army);
    EXPECT_TRUE(front.GetArmies()->empty());
    EXPECT_TRUE(front.FindFrontProvince(F)->units.empty());
    EXPECT_EQ(OrderOf(front, army), nullptr);
}

// Three things must hold together: a land neighbour, a controller the country is at war with, and
// a passable border. D still belongs to VEL and is merely held by ORM, so the controller decides,
// not the owner.
TEST_F(FrontTest, TheContactLineIsALandBorderWithAnEnemyTheCountryMayEnter) {
    struct SBorderCase {
        const char* name;
        bool atWar;
        bool impassable;
        bool borders;
    };
    const SBorderCase cases[] = {
        {"at war", true, false, true},
        {"at peace", false, false, false},
        {"across an impassable border", true, true, false},
    };
    for (const SBorderCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetAtWar(Tag("VEL"), Tag("ORM"), c.atWar);
        // C's neighbours: B, D and M, all VEL's but D, which ORM holds.
        P(D).SetController(Tag("ORM"), CKT7Date(), false);
        CProvinceTemplate& shape = *P(C).GetTemplate();
        const int32_t record = shape.GetNeighborIndex(D);
        // The entry is copied before it is changed, because the map's own record is edited and the
        // next case needs it as it was.
        const SNeighbor kept = shape.GetNeighborEntry(record);
        if (c.impassable) shape.SetNeighborEntry(record, NEIGHBOR_IMPASSABLE, 0);
        CFront& front = MakeFront({C});
        EXPECT_EQ(front.BordersEnemy(C), c.borders);
        shape.SetNeighborEntry(record, kept.kind, kept.through);
        P(D).SetController(Tag("VEL"), CKT7Date(), false);
        front.Fail();
    }
}

// --- worn regiments --------------------------------------------------------------------------

TEST_F(FrontTest, ReorganisingNeedsMenLandAndAnEnemyOtherThanRebels) {
    // Each refused row breaks one condition and the fit row sits close to the limits. Manpower of
    // 250 of 1000 is enough and 249 is not; one province of seven occupied is accepted, about 14
    // percent, and two, about 29 percent, are too many.
    struct SReorganiseCase {
        const char* name;
        const char* enemy;
        int32_t provinces;  // VEL's, of A .. F and M
        int32_t manpower;   // of the maximum 1.000
        int32_t occupied;   // of VEL's provinces, held by ORM
        bool allowed;
    };
    const SReorganiseCase cases[] = {
        {"fit", "ORM", 7, 250, 1, true},
        {"against rebels", "REB", 7, 1000, 0, false},
        {"three provinces", "ORM", 3, 1000, 0, false},
        {"short of men", "ORM", 7, 249, 0, false},
        {"much occupied", "ORM", 7, 1000, 2, false},
    };
    for (const SReorganiseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Release({A, B, C, D, E, F, M});
        const int32_t all[] = {A, B, C, D, E, F, M};
        // The provinces are taken from the start of the list, so three means A, B and C, and the
        // front lies on the last of them.
        const std::vector<int32_t> held(all, all + c.provinces);
        Hold("VEL", held);
        for (int32_t i = 0; i < c.occupied; ++i) P(held[static_cast<size_t>(i)]).SetController(Tag("ORM"), CKT7Date(), false);
        Recount();
        // The maximum depends on the provinces just handed out, so it is worked out again before
        // the manpower is compared with it.
        Country("VEL").UpdateMaxManpower();
        Country("VEL").SetManpower(CFixedPoint(c.manpower));
        CFront& front = MakeFront({held.back()});
        EXPECT_EQ(front.CanReorganise(Tag(c.enemy)), c.allowed);
        for (int32_t id : held) P(id).SetController(Tag("VEL"), CKT7Date(), false);
        front.Fail();
    }
}

TEST_F(FrontTest, TheAmountOfRegimentsAskedForRoundsAQuarterToEven) {
    struct SWantedCase {
        int32_t regiments;
        int32_t provinces;
        int32_t wanted;
    };
    const SWantedCase cases[] = {
        {0, 1, 2}, {0, 3, 3}, {8, 2, 2}, {10, 2, 2}, {14, 2, 4}, {18, 2, 4}, {1, 6, 5},
    };
    for (const SWantedCase& c : cases)
        EXPECT_EQ(CFront::CountWantedRegiments(c.regiments, c.provinces), c.wanted)
            << c.regiments << " regiments, " << c.provinces << " provinces";
}

// After a request the delay stands at 1 and the next assessment only counts it down, giving 1, 0,
// 1, 0. Facing a human the delay stays at 0, so no assessment is skipped. At a think count of 10
// no request is made yet, and 11 is the first count that allows one.
TEST_F(FrontTest, AnOutnumberedFrontAsksEverySecondAssessmentUnlessAHumanIsFaced) {
    struct SAskCase {
        const char* name;
        bool human;
        int32_t thinks;
        std::vector<int32_t> delays;  // after each assessment
    };
    const SAskCase cases[] = {
        {"computer enemy", false, 11, {1, 0, 1, 0}},
        {"human enemy", true, 11, {0, 0, 0, 0}},
        {"too early", false, 10, {0, 0, 0, 0}},
    };
    for (const SAskCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.human) Human("ORM");
        CFront& front = MakeFront({F});
        front.AddArmy(Troops("VEL", F, 2));
        Troops("ORM", G, 3);  // 3 / 2 is at least 1.5
        // The count is set directly; assessing does not raise it, so it stays the same through the
        // four assessments of a case.
        front.SetThinkCount(c.thinks);
        std::vector<int32_t> delays;
        for (size_t i = 0; i < c.delays.size(); ++i) {
            front.Assess();
            delays.push_back(front.GetRequestDelay());
        }
        EXPECT_EQ(delays, c.delays);
        EXPECT_EQ(front.FacesHuman(), c.human);
        // The player setting belongs to the game, not to the front, and would otherwise carry over
        // into the next case.
        m_game.SetCountryController(Tag("ORM"), CONTROLLER_COMPUTER);
        front.Fail();
        DeleteCountryUnits(Country("ORM"));
        DeleteCountryUnits(Country("VEL"));
    }
}

// --- the assessment --------------------------------------------------------------------------

TEST_F(FrontTest, IdleArmiesInLandTheCountryMayCrossOrAtAnotherFrontGoBackToTheKing) {
    struct SHandBackCase {
        const char* name;
        int32_t at;
        bool allied;
        bool busy;
        bool toKing;
    };
    const SHandBackCase cases[] = {
        {"an ally's province", K, true, false, true},
        {"an ally's province, marching", K, true, true, false},
        {"another front's contact line", C, false, false, true},
        {"an own front province", F, false, false, false},
        {"behind the line", A, false, false, false},
    };
    for (const SHandBackCase& c : cases) {
        SCOPED_TRACE(c.name);
        Release({K});
        Hold("TAM", {K});
        // With D in ORM's hands C gets a contact line, and the other front made on C below holds
        // it.
        P(D).SetController(Tag("ORM"), CKT7Date(), false);
        Recount();
        if (c.allied) Ally("VEL", "TAM");
        CFront& elsewhere = MakeFront({C});
        CFront& front = MakeFront({F});
        CArmy& army = Troops("VEL", c.at, 2);
        front.AddArmy(army);
        if (c.busy) front.AssignArmy(army, F, 3);
        front.Assess();
        EXPECT_EQ(army.GetAIAgent() == m_king.get(), c.toKing);
        ClearGameRelations();
        P(D).SetController(Tag("VEL"), CKT7Date(), false);
        front.Fail();
        elsewhere.Fail();
        DeleteCountryUnits(Country("VEL"));
    }
}

// Regiments are counted where their orders take them, not where they stand. The three at D are
// bound for E, so D has 2 assigned and E has 3.
TEST_F(FrontTest, TheAssessmentListsEachEnemyProvinceOnceAndCountsArmiesWhereTheyGo) {
    // M borders D and E; F is VEL's but ORM holds it.
    P(M).SetController(Tag("ORM"), CKT7Date(), false);
    P(F).SetController(Tag("ORM"), CKT7Date(), false);
    CFront& front = MakeFront({D, E});
    CArmy& marching = Troops("VEL", D, 3);
    CArmy& standing = Troops("VEL", D, 2);
    front.AddArmy(marching);
    front.AddArmy(standing);
    front.AssignArmy(marching, E, 2);
    Troops("ORM", M, 4);
    Troops("ORM", F, 1);
    front.Assess();
    std::vector<int32_t> targets;
    for (const auto& target : front.GetTargets()) targets.push_back(target->GetProvinceId());
    EXPECT_EQ(targets, (std::vector<int32_t>{M, F})) << "M borders both, listed once";
    EXPECT_EQ(front.GetEnemyRegiments(), 5);
    EXPECT_EQ(front.FindFrontProvince(D)->assignedRegiments, 2);
    EXPECT_EQ(front.FindFrontProvince(E)->assignedRegiments, 3) << "a later province counts the army heading there";
    EXPECT_EQ(front.FindFrontProvince(E)->units, (std::vector<CUnit*>{&marching}));
    // D touches just M, with 4 enemies. E touches M and F and so sees 4 + 1 = 5, while the front's
    // total counts M once and is also 5.
    EXPECT_EQ(front.FindFrontProvince(D)->adjacentEnemyRegiments, 4);
    EXPECT_EQ(front.FindFrontProvince(E)->adjacentEnemyRegiments, 5);
    EXPECT_GT(front.FindFrontProvince(E)->threat, front.FindFrontProvince(D)->threat);
    EXPECT_FALSE(front.IsBusy());
}


// --- worn regiments --------------------------------------------------------------------------

TEST_F(FrontTest, WornRegimentsSplitOffOrTheWholeArmyWithdraws) {
    enum EType { FOOT, HORSE, GUN, HIRED_FOOT };
    struct SWornCase {
        const char* name;
        std::vector<EType> types;
        std::vector<int32_t> strengths;
        const char* enemy;     // who holds the provinces next to the front
        bool human;            // a human plays the enemy
        int32_t enemiesNear;   // enemy regiments next to the army
        int32_t splitOff;      // regiments moved into a new army (-1: the whole army withdraws)
    };
    // Strength 100 stands for worn and 1000 for fit. In the human rows two regiments face 2
    // enemies and withdraw whole, but face 1 and split. The strong human facing a fit army shows
    // that the enemy alone is no cause: something has to be worn first.
    const SWornCase cases[] = {
        {"all worn", {FOOT, FOOT}, {100, 100}, "ORM", false, 0, -1},
        {"a lone worn cavalry stays", {FOOT, HORSE}, {1000, 100}, "ORM", false, 0, 0},
        {"worn artillery stays beside fit infantry", {FOOT, GUN}, {1000, 100}, "ORM", false, 0, 0},
        {"worn infantry splits off", {FOOT, FOOT, FOOT, HORSE}, {1000, 100, 100, 1000}, "ORM", false, 0, 2},
        {"fighters all worn, guns fit", {FOOT, HORSE, GUN}, {100, 100, 1000}, "ORM", false, 0, -1},
        {"mercenaries never wear", {FOOT, HIRED_FOOT}, {1000, 100}, "ORM", false, 0, 0},
        {"fit army against a strong human", {FOOT, FOOT}, {1000, 1000}, "ORM", true, 5, 0},
        {"human enemy as strong: withdrawn whole", {FOOT, FOOT}, {1000, 100}, "ORM", true, 2, -1},
        {"human enemy weaker: split", {FOOT, FOOT}, {1000, 100}, "ORM", true, 1, 1},
        {"against rebels nothing", {FOOT, FOOT}, {100, 100}, "REB", false, 0, 0},
        {"an empty army has nothing to refill", {}, {}, "ORM", false, 0, 0},
    };
    // Full manpower keeps a shortage of men from being the reason that nothing is split off.
    Country("VEL").UpdateMaxManpower();
    Country("VEL").SetManpower(Country("VEL").GetMaxManpower());
    for (const SWornCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_session.ClearPostedCommands();
        if (c.human) Human("ORM");
        // G and N border F, so their controller is the enemy the front finds. Both must change, or
        // the rebel case would still see ORM.
        for (int32_t id : {G, N}) P(id).SetController(Tag(c.enemy), CKT7Date(), false);
        CFront& front = MakeFront({F});
        std::vector<const CSubUnitDefinition*> types;
        // Hired foot uses the same type as ordinary foot; the mercenary mark is set on the
        // regiment itself below.
        for (EType type : c.types) types.push_back(type == HORSE ? m_horse : type == GUN ? m_gun : m_foot);
        CArmy& army = Troops("VEL", F, types, c.strengths);
        size_t i = 0;
        for (CSubUnit* regiment : army.GetSubUnits())
            regiment->SetMercenary(c.types[i++] == HIRED_FOOT);
        front.AddArmy(army);
        if (c.enemiesNear > 0) Troops(c.enemy, G, c.enemiesNear);

        front.SplitWornRegiments();
        // The session records commands without carrying them out, so the new army exists here only
        // as an id. That is why it is looked for among the pending units.
        const auto created = PostedOf<CCreateUnitCommand>();
        const auto moved = PostedOf<CTransferSubUnitCommand>();
        if (c.splitOff < 0) {
            EXPECT_EQ(front.GetWithdrawnUnits(), (std::vector<CId>{army.GetId()}));
            EXPECT_TRUE(created.empty());
        } else if (c.splitOff == 0) {
            EXPECT_TRUE(front.GetWithdrawnUnits().empty());
            EXPECT_TRUE(created.empty());
        } else {
            ASSERT_EQ(created.size(), 1u);
            EXPECT_EQ(created[0]->GetProvince(), F);
            EXPECT_EQ(moved.size(), static_cast<size_t>(c.splitOff));
            // Every transfer must name the id that the create command announced, or the regiments
            // would be sent to a unit that never comes into being.
            for (const CTransferSubUnitCommand* move : moved) EXPECT_EQ(move->GetTarget(), created[0]->GetUnitId());
            EXPECT_EQ(front.GetWithdrawnUnits(), (std::vector<CId>{created[0]->GetUnitId()}));
            EXPECT_TRUE(front.IsPendingUnit(created[0]->GetUnitId()));
        }
        m_game.SetCountryController(Tag("ORM"), CONTROLLER_COMPUTER);
        for (int32_t id : {G, N}) P(id).SetController(Tag("ORM"), CKT7Date(), false);
        front.Fail();
        DeleteCountryUnits(Country("VEL"));
        DeleteCountryUnits(Country("ORM"));
        DeleteCountryUnits(Country("REB"));
    }
}

// --- deployment and attacks ------------------------------------------------------------------

TEST_F(FrontTest, IdleArmiesBehindTheLineMoveUpAndThoseOnItStay) {
    struct SDeployCase {
        const char* name;
        int32_t at;
        int32_t destination;  // 0: stays
    };
    const SDeployCase cases[] = {
        {"on the contact line", F, 0},
        {"next to a front province", E, F},
        {"far behind: next to the front, off the contact line", B, E},
    };
    for (const SDeployCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_session.ClearPostedCommands();
        CFront& front = MakeFront({F});
        CArmy& army = Troops("VEL", c.at, 2);
        front.AddArmy(army);
        // The assessment goes first: it builds the targets and the lists of units that the
        // deployment then works from.
        front.Assess();
        front.CheckAttacksAndDeploy();
        if (c.destination == 0) {
            EXPECT_TRUE(MovesOf(army).empty());
            EXPECT_EQ(OrderOf(front, army), nullptr);
        } else {
            ASSERT_FALSE(MovesOf(army).empty());
            EXPECT_EQ(MovesOf(army).back(), c.destination);
            ASSERT_NE(OrderOf(front, army), nullptr);
            EXPECT_EQ(OrderOf(front, army)->targetProvinceId, c.destination);
        }
        front.Fail();
        DeleteCountryUnits(Country("VEL"));
    }
}

// A target is G, next to the front. An army whose path runs on through it to H is halted even with
// no defender there. One that ends at G is judged by the odds: one against one goes on, one
// against five is called off.
TEST_F(FrontTest, ArmiesPassingThroughATargetOrFacingHopelessOddsAreStopped) {
    struct SStopCase {
        const char* name;
        std::vector<int32_t> path;
        int32_t defenders;
        bool stopped;
    };
    const SStopCase cases[] = {
        {"passing through", {G, H}, 0, true},
        {"bound for it, undefended", {G}, 0, false},
        {"bound for it, one against five", {G}, 5, true},
        {"bound for it, one against one", {G}, 1, false},
    };
    for (const SStopCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_session.ClearPostedCommands();
        CFront& front = MakeFront({F});
        CArmy& army = Troops("VEL", F, 1);
        front.AddArmy(army);
        if (c.defenders > 0) Troops("ORM", G, c.defenders);
        front.Assess();
        // The path and the order are given after the assessment, so the check that follows meets a
        // march already under way.
        army.SetPath(c.path);
        front.AssignArmy(army, G, 0);
        front.CheckAttacksAndDeploy();
        // Stopping takes both steps, one cancel command and the end of the order; an order left
        // behind would keep the army busy.
        EXPECT_EQ(CancelsOf(army), c.stopped ? 1u : 0u);
        EXPECT_EQ(OrderOf(front, army) == nullptr, c.stopped);
        army.SetPath({});
        front.Fail();
        DeleteCountryUnits(Country("VEL"));
        DeleteCountryUnits(Country("ORM"));
    }
}

// Adds the means to move the border, so that G can be attacked from several sides or lie next to
// two fronts.
class FrontAttackTest : public FrontTest {
protected:
    // The country owns and holds the provinces now.
    static void Give(const char* tag, std::vector<int32_t> ids) {
        for (int32_t id : ids) {
            P(id).SetOwner(Tag(tag), CKT7Date(), false, false);
            P(id).SetController(Tag(tag), CKT7Date(), false);
        }
        Recount();
    }
};

// Each army waits for the longest march less its own. With 2, 5 and 7 days the waits are 7 - 2 =
// 5, 7 - 5 = 2 and none. A march of 70 days is past the limit of 60 and is left out of the
// longest, so the others go by 5 days: 5 - 2 = 3 and none.
TEST_F(FrontAttackTest, DeparturesAreTimedSoThatTheAttackersArriveTogether) {
    struct STimingCase {
        const char* name;
        int32_t days[3];   // from F, H and N into G
        int32_t waits[3];  // -1: moves at once
    };
    const STimingCase cases[] = {
        {"2, 5 and 7 days", {2, 5, 7}, {5, 2, -1}},
        {"a march over 60 days sets out at once", {2, 5, 70}, {3, -1, -1}},
    };
    Give("VEL", {H, N});
    const int32_t from[3] = {F, H, N};
    // Marches between the three starting provinces are made very dear, so that a detour through a
    // neighbour can't beat the direct step into G and upset the timing.
    for (int32_t a : from)
        for (int32_t b : from)
            if (a != b && P(a).GetTemplate()->GetNeighborIndex(b) >= 0) SetCost(a, b, 100000);
    for (const STimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_session.ClearPostedCommands();
        // Costs are in thousandths of a day, so 7 days are entered as 7000.
        for (int32_t i = 0; i < 3; ++i) SetCost(from[i], G, c.days[i] * 1000);
        CFront& front = MakeFront({F, H, N});
        std::vector<CArmy*> armies;
        for (int32_t at : from) {
            armies.push_back(&Troops("VEL", at, 1));
            front.AddArmy(*armies.back());
        }
        front.Assess();
        front.PlanAttacks();
        for (int32_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const CAITimedEntry* order = OrderOf(front, *armies[static_cast<size_t>(i)]);
            ASSERT_NE(order, nullptr);
            EXPECT_EQ(order->targetProvinceId, G);
            // An army that leaves at once has an order too, so the posted move is what tells the
            // two kinds apart.
            if (c.waits[i] < 0) {
                EXPECT_EQ(MovesOf(*armies[static_cast<size_t>(i)]), (std::vector<int32_t>{G}));
            } else {
                EXPECT_TRUE(MovesOf(*armies[static_cast<size_t>(i)]).empty());
                EXPECT_EQ(order->due, InDays(c.waits[i]));
            }
        }
        front.Fail();
        DeleteCountryUnits(Country("VEL"));
    }
}

// One attacker against one defender gives 1.0, which meets the requirement exactly and is enough;
// against two it gives 0.5 and no order for G follows. With no defender the ratio does not matter.
TEST_F(FrontAttackTest, AnAttackNeedsTheRequiredRatioAndAnUndefendedTargetAlwaysFalls) {
    struct SRatioCase {
        const char* name;
        int32_t defenders;
        bool attacks;
    };
    // Next to another front the first plannings need 1.0.
    const SRatioCase cases[] = {
        {"exactly the required ratio", 1, true},
        {"half of it", 2, false},
        {"nobody defends", 0, true},
    };
    Give("VEL", {H, N});
    for (const SRatioCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_session.ClearPostedCommands();
        // A front on H also borders G, which marks G as near another front and so fixes the ratio
        // that the attack needs.
        CFront& other = MakeFront({H});
        CFront& front = MakeFront({F});
        CArmy& army = Troops("VEL", F, 1);
        front.AddArmy(army);
        if (c.defenders > 0) Troops("ORM", G, c.defenders);
        front.Assess();
        front.PlanAttacks();
        const CFrontProvince* target = nullptr;
        for (const auto& listed : front.GetTargets())
            if (listed->GetProvinceId() == G) target = listed.get();
        ASSERT_NE(target, nullptr);
        EXPECT_TRUE(target->nearOtherFront);
        const CAITimedEntry* order = OrderOf(front, army);
        // The army may hold an order for some other province, so the target is compared as well.
        EXPECT_EQ(order && order->targetProvinceId == G, c.attacks);
        // The round is counted whether or not an attack came of it.
        EXPECT_EQ(front.GetAttackRounds(), 1);
        front.Fail();
        other.Fail();
        DeleteCountryUnits(Country("VEL"));
        DeleteCountryUnits(Country("ORM"));
    }
}

// An army in the capital is held back as long as the regiments marching in are at least as many as
// its own: 2 against 2 keeps it there, 1 against 2 lets it go.
TEST_F(FrontAttackTest, TheCapitalGivesNoArmyWhileAsManyEnemiesMarchIn) {
    struct SCapitalCase {
        const char* name;
        int32_t incoming;
        bool gives;
    };
    const SCapitalCase cases[] = {
        {"as many march in", 2, false},
        {"fewer march in", 1, true},
    };
    Country("VEL").SetCapitalId(F);
    for (const SCapitalCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFront& front = MakeFront({F});
        CArmy& army = Troops("VEL", F, 2);
        front.AddArmy(army);
        CArmy& enemy = Troops("ORM", E, c.incoming);
        // The enemy's path ends in the capital, and it is set before the assessment so that the
        // planning sees it as marching in.
        enemy.SetPath({F});
        front.Assess();
        front.PlanAttacks();
        EXPECT_EQ(OrderOf(front, army) != nullptr, c.gives);
        enemy.SetPath({});
        front.Fail();
        DeleteCountryUnits(Country("VEL"));
        DeleteCountryUnits(Country("ORM"));
    }
}

// E belongs to VEL and is held by ORM, while the other targets are ORM's own land. The planning
// serves the targets by their sort key, and the front's single army shows which came first.
TEST_F(FrontAttackTest, OwnLandHeldByTheEnemyIsRetakenFirst) {
    P(E).SetController(Tag("ORM"), CKT7Date(), false);
    Recount();
    CFront& front = MakeFront({F});
    CArmy& army = Troops("VEL", F, 2);
    front.AddArmy(army);
    front.Assess();
    front.PlanAttacks();
    int32_t own = 0;
    int32_t best = 0;
    for (const auto& target : front.GetTargets()) {
        if (target->GetProvinceId() == E)
            own = target->sortKey;
        else
            best = std::max(best, target->sortKey);
    }
    // The lead is checked with some slack: the bonus is 10000, and another target may score up to
    // 300 more on its borders, which still leaves 9700.
    EXPECT_GE(own - best, 10000 - 300) << "the bonus outweighs any border score";
    ASSERT_NE(OrderOf(front, army), nullptr);
    EXPECT_EQ(OrderOf(front, army)->targetProvinceId, E);
}

}  // namespace
