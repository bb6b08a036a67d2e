// The king's land war on a row of provinces: where an army refills, when it
// is worn out, the big army it gathers near the capital, the land attack it
// launches beyond the fronts, idle armies abroad, battles it breaks off, and
// the two land plans' own rules; with the rebels' and units' answers the war
// steps ask.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIBigArmyPlan.h"
#include "ai/AIKing.h"
#include "ai/AILandAttackPlan.h"
#include "ai/Front.h"
#include "ai/FrontProvince.h"
#include "commands/ConstructionCommands.h"
#include "map/OwnerArea.h"
#include "map/RebelFaction.h"
#include "map/RebelType.h"
#include "military/Combat.h"
#include "source/ai/GarrisonWorld.h"

namespace {

class AIKingWarTest : public CGarrisonWorld {
protected:
    void TearDown() override {
        m_realKing.reset();
        // The factions go while the map they hand provinces back on stands.
        m_game.ClearRebelFactions();
        m_battle.reset();
        ClearWarsAndAccess();
        CGarrisonWorld::TearDown();
    }

    // A real king of the country with all its ministers.
    CAIKing& RealKing(const char* tag = "VEL") {
        m_realKing = std::make_unique<CAIKing>(Tag(tag));
        m_realKing->Start();
        return *m_realKing;
    }
    // Land held, areas and wars made afresh.
    void War(const char* a, const char* b) {
        SetAtWar(Tag(a), Tag(b), true);
        Country(a).UpdateWarStatus();
        Country(b).UpdateWarStatus();
    }
    // Regiments of an own unit as the king sees them today.
    int32_t Seen(const CAIKing& king, const CUnit& unit) const {
        return static_cast<int32_t>(king.GetSubUnitsView(unit).size());
    }
    std::vector<std::string> PostedKinds() const {
        std::vector<std::string> kinds;
        for (const auto& command : m_session.GetPostedCommands()) {
            const CCommand* c = command.get();
            if (dynamic_cast<const CCreateUnitCommand*>(c))
                kinds.push_back("create");
            else if (dynamic_cast<const CTransferSubUnitCommand*>(c))
                kinds.push_back("transfer");
            else if (const auto* move = dynamic_cast<const CMoveOrderCommand*>(c))
                kinds.push_back("move " + std::to_string(move->GetProvince()));
            else if (dynamic_cast<const CCancelMovementCommand*>(c))
                kinds.push_back("cancel");
            else
                kinds.push_back("other");
        }
        return kinds;
    }

    std::unique_ptr<CAIKing> m_realKing;
    std::shared_ptr<CLandCombat> m_battle;
    CRebelType m_rebelType{"zealots"};
};

// The refill province spreads armies by their id number, the same each day
// for one army; an id number near the top of 32 bits gives the remainder a
// small one with the same remainder gives.
TEST_F(AIKingWarTest, ReinforcementProvinceFollowsTheArmyNumber) {
    Hold("VEL", {L, A, B, C, D, E});
    Recount();
    CAIKing& king = RealKing();
    struct SCase {
        int32_t number;
        int32_t province;
    };
    // (number + province) mod 5 adds 0, 10, 20 ...: the province that adds 0
    // wins unless it lies far.
    const SCase cases[] = {
        {1, D}, {2, C}, {5, E}, {2147483646, D}, {2147483645, E}, {2147483647, C},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.number);
        CArmy& army = Foot("VEL", C, 2, false);
        army.SetId(CId(43, c.number));
        EXPECT_EQ(king.FindReinforcementProvince(army), c.province);
        EXPECT_EQ(king.FindReinforcementProvince(army), c.province);
        Country("VEL").TakeUnit(&army);
    }
}

// Worn out: the regiments other than mercenaries average below 0.34.
TEST_F(AIKingWarTest, WornOutArmies) {
    struct SCase {
        const char* name;
        std::vector<int32_t> strengths;
        std::vector<bool> mercenary;
        bool worn;
    };
    const SCase cases[] = {
        {"exactly 0.34", {340, 340}, {false, false}, false},
        {"just below", {339, 340}, {false, false}, true},
        {"mercenaries do not count", {100, 900}, {false, true}, true},
        {"healthy beside worn mercenaries", {500, 100}, {false, true}, false},
        {"mercenaries only", {100}, {true}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CArmy& army = Foot("VEL", A, static_cast<int32_t>(c.strengths.size()), false);
        size_t i = 0;
        for (CSubUnit* regiment : army.GetSubUnits()) {
            auto* land = static_cast<CRegiment*>(regiment);
            land->SetStrength(CFixedPoint(c.strengths[i]));
            land->SetMercenary(c.mercenary[i]);
            ++i;
        }
        EXPECT_EQ(CAIKing::IsArmyWornOut(army), c.worn);
        Country("VEL").TakeUnit(&army);
    }
}

// A faction sides with the nation it frees, or, freeing none, with a
// country its defection rule fits; an army's friend plays no part.
TEST_F(AIKingWarTest, RebelsWouldDefectTo) {
    Country("ORM").SetReligion(Religion("umbral"));
    Country("TAM").SetReligion(Religion("aurelic"));
    struct SCase {
        const char* name;
        const char* independence;
        ERebelRule defection;
        const char* tag;
        bool defects;
    };
    const SCase cases[] = {
        {"its nation", "ORM", ERebelRule::None, "ORM", true},
        {"another than its nation", "ORM", ERebelRule::Religion, "TAM", false},
        {"a nation to free hides the rule", "TAM", ERebelRule::Religion, "ORM", false},
        {"religion rule, the faith's country", "---", ERebelRule::Religion, "ORM", true},
        {"religion rule, another faith", "---", ERebelRule::Religion, "TAM", false},
        {"no rule", "---", ERebelRule::None, "ORM", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_rebelType.SetDefection(c.defection);
        CRebelFaction faction;
        faction.SetType(&m_rebelType);
        faction.SetReligion(Religion("umbral"));
        faction.SetIndependenceTag(GetCountryDatabase()->FindTag(c.independence));
        EXPECT_EQ(faction.WouldDefectTo(Tag(c.tag)), c.defects);
    }
}

// An army falls back into a province unless the enemy there is more than
// five times its strength (whole regiments); a fleet always may.
TEST_F(AIKingWarTest, WithdrawOnlyWhereTheEnemyIsNotFiveTimesStronger) {
    Hold("VEL", {A, B});
    Hold("ORM", {C, D});
    War("VEL", "ORM");
    CArmy& army = Foot("VEL", B, 2, false);
    struct SCase {
        int32_t enemyRegiments;
        bool may;
    };
    for (const SCase& c : {SCase{10, true}, SCase{14, true}, SCase{15, false}}) {
        SCOPED_TRACE(c.enemyRegiments);
        CArmy& enemy = Foot("ORM", C, c.enemyRegiments, false);
        EXPECT_EQ(army.CanWithdrawTo(P(C)), c.may);
        Country("ORM").TakeUnit(&enemy);
    }
}

// At war, enemies near the capital call for a big army of four times their
// regiments, of at most half the own regiments nearby (above 20) and at
// most 20: the nearest armies gather, the largest leaves what is too many
// behind in a new army of its own, split by the commands.
TEST_F(AIKingWarTest, BigArmyGathersAgainstEnemiesNearTheCapital) {
    struct SCase {
        int32_t enemies;
        int32_t planned;
        size_t armies;
        int32_t split;
    };
    // 30 own regiments nearby count as 15.
    const SCase cases[] = {{3, 12, 2, 8}, {5, 15, 2, 5}, {1, 4, 1, 6}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.enemies);
        Hold("VEL", {A, B, C, D, E});
        Hold("ORM", {F, G});
        Recount();
        War("VEL", "ORM");
        CAIKing& king = RealKing();
        CArmy& far = Foot("VEL", A, 10, false);
        CArmy& middle = Foot("VEL", B, 10, false);
        CArmy& near = Foot("VEL", C, 10, false);
        CArmy& enemy = Foot("ORM", F, c.enemies, false);
        m_session.ClearPostedCommands();
        king.GatherBigArmy();
        auto* plan = dynamic_cast<CAIBigArmyPlan*>(king.GetArmyPlan());
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(plan->GetGatherProvince(), E);
        const std::vector<CUnit*> gathered{&near, &middle};
        EXPECT_EQ(*plan->GetArmies(), std::vector<CUnit*>(gathered.begin(), gathered.begin() + c.armies));
        int32_t planned = 0;
        for (const CUnit* army : *plan->GetArmies()) planned += Seen(king, *army);
        EXPECT_EQ(planned, c.planned);
        std::vector<std::string> expected{"create"};
        expected.insert(expected.end(), static_cast<size_t>(c.split), "transfer");
        EXPECT_EQ(PostedKinds(), expected);
        EXPECT_NE(far.GetAIAgent(), plan);
        // A second look finds the plan full: nothing more.
        m_session.ClearPostedCommands();
        king.GatherBigArmy();
        EXPECT_TRUE(PostedKinds().empty());
        m_realKing.reset();
        for (CArmy* army : {&far, &middle, &near}) Country("VEL").TakeUnit(army);
        Country("ORM").TakeUnit(&enemy);
        ClearWarsAndAccess();
    }
}

// A land attack goes for the nearest enemy province out of the fronts'
// reach, with the regiments there and two more; each round takes the last
// army in the list that passes; one regiment short, nothing happens.
TEST_F(AIKingWarTest, LandAttackTakesTheLastPassingArmiesOrNothing) {
    struct SCase {
        const char* name;
        int32_t defenders;
        std::vector<int32_t> armies;
        std::vector<size_t> taken;
    };
    const SCase cases[] = {
        {"just enough", 0, {2}, {0}},
        {"one regiment short", 1, {2}, {}},
        {"the last that passes", 0, {3, 2}, {1}},
        {"one round each", 0, {1, 1}, {1, 0}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // VEL | TAM | ORM ORM: ORM's land touches none of VEL's.
        Hold("VEL", {A, B});
        Hold("TAM", {C});
        Hold("ORM", {D, E});
        Recount();
        War("VEL", "ORM");
        War("VEL", "TAM");
        CAIKing& king = RealKing();
        std::vector<CArmy*> own;
        for (const int32_t regiments : c.armies) own.push_back(&Foot("VEL", A, regiments, false));
        CArmy* defender = c.defenders ? &Foot("ORM", D, c.defenders, false) : nullptr;
        m_session.ClearPostedCommands();
        king.LaunchLandAttack();
        auto* plan = dynamic_cast<CAILandAttackPlan*>(king.GetArmyPlan());
        if (c.taken.empty()) {
            EXPECT_EQ(plan, nullptr);
            EXPECT_EQ(king.GetLandAttacksPlanned(), 0);
        } else {
            ASSERT_NE(plan, nullptr);
            EXPECT_EQ(plan->GetTarget(), D);
            std::vector<CUnit*> expected;
            for (const size_t i : c.taken) expected.push_back(own[i]);
            EXPECT_EQ(*plan->GetArmies(), expected);
            EXPECT_EQ(king.GetLandAttacksPlanned(), 1);
        }
        EXPECT_TRUE(m_session.GetPostedCommands().empty());
        m_realKing.reset();
        for (CArmy* army : own) Country("VEL").TakeUnit(army);
        if (defender) Country("ORM").TakeUnit(defender);
        ClearWarsAndAccess();
        Release({A, B, C, D, E});
    }
}

// An idle army of the king abroad where nobody fights it comes home to the
// nearest own province; in enemy hands it is left alone.
TEST_F(AIKingWarTest, IdleArmiesAbroadComeHome) {
    struct SCase {
        const char* name;
        bool war;
        int32_t order;
    };
    const SCase cases[] = {{"an ally's province", false, C}, {"an enemy's province", true, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Hold("VEL", {A, B, C});
        Hold("TAM", {D, E, F});
        Recount();
        SetMilitaryAccess(Tag("VEL"), Tag("TAM"), true);
        if (c.war) War("VEL", "TAM");
        CAIKing& king = RealKing();
        CArmy& army = Foot("VEL", E, 3, false);
        king.AddArmy(army);
        king.UseIdleArmies();
        EXPECT_EQ(king.GetUnitOrder(army), c.order);
        m_realKing.reset();
        Country("VEL").TakeUnit(&army);
        ClearWarsAndAccess();
    }
}

// A land battle is broken off only when the enemy brings at least three
// quarters of the own regiments and its weighed odds pass five; the army
// falls back to its own side.
TEST_F(AIKingWarTest, BattlesAreBrokenOffOnlyWhenLostBadly) {
    struct SCase {
        const char* name;
        int32_t own;
        int32_t enemy;
        bool retreats;
    };
    const SCase cases[] = {
        {"fewer than three quarters", 8, 5, false},
        {"evenly matched", 4, 4, false},
        {"overwhelmed", 1, 9, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Hold("VEL", {A, B, C});
        Hold("ORM", {D, E});
        Recount();
        War("VEL", "ORM");
        CAIKing& king = RealKing();
        CArmy& army = Foot("VEL", C, c.own, false);
        CArmy& enemy = Foot("ORM", C, c.enemy, false);
        m_battle = std::make_shared<CLandCombat>();
        m_battle->Setup();
        m_battle->SetLocation(&P(C));
        m_battle->AddAttackerUnit(enemy);
        m_battle->AddDefenderUnit(&army);
        // Past its first days a battle may be left.
        m_battle->SetDuration(5);
        ASSERT_TRUE(army.IsInBattle());
        m_session.ClearPostedCommands();
        king.CommandBattles();
        EXPECT_EQ(king.GetUnitOrder(army), c.retreats ? B : 0);
        m_battle->End();
        m_battle.reset();
        m_realKing.reset();
        Country("VEL").TakeUnit(&army);
        Country("ORM").TakeUnit(&enemy);
        ClearWarsAndAccess();
    }
}

// The big army's scores: an empty enemy province is a distant goal
// (+2000), an own one held by rebels with a cause a near one (+10); an
// own province nobody threatens is no target.
TEST_F(AIKingWarTest, BigArmyClearsItsOwnRebelsFirst) {
    Hold("VEL", {A, B, C, D});
    Hold("ORM", {E, F});
    Recount();
    War("VEL", "ORM");
    CAIKing& king = RealKing();
    CArmy& army = Foot("VEL", C, 4, false);
    auto* plan = new CAIBigArmyPlan(king);
    plan->Init(&king, C);
    plan->Start();
    king.AddChild(*plan);
    plan->AddArmy(army);
    const float toD = static_cast<float>(P(C).GetDistanceToProvince(P(D)).GetRaw()) / 1000.0f;
    const float toE = static_cast<float>(P(C).GetDistanceToProvince(P(E)).GetRaw()) / 1000.0f;
    EXPECT_FLOAT_EQ(plan->ScoreTarget(army, P(E)), toE + 2000.0f);
    EXPECT_FLOAT_EQ(plan->ScoreTarget(army, P(B)), CAIBigArmyPlan::kNoTarget);
    // Rebels of a type that would side with someone take D.
    m_rebelType.SetDefection(ERebelRule::Religion);
    auto faction = std::make_unique<CRebelFaction>();
    faction->SetType(&m_rebelType);
    Read("provinces = { 4 }\r\n", [&faction](CReader& r) { faction->Read(r); });
    CRebelFaction* rebels = faction.get();
    m_game.AddRebelFaction(std::move(faction));
    P(D).SetController(Tag("REB"), CKT7Date(), false);
    if (!Country("VEL").IsAtWarWith(Tag("REB"))) War("VEL", "REB");
    ASSERT_EQ(m_game.FindRebelFactionInProvince(P(D)), rebels);
    EXPECT_FLOAT_EQ(plan->ScoreTarget(army, P(D)), toD + 10.0f);
    EXPECT_EQ(plan->ChooseTarget(army), &P(D));
    EXPECT_FLOAT_EQ(plan->GetBestScore(), toD + 10.0f);
}

// A plan of two armies gathers and merges them; it never looks for a
// target meanwhile.
TEST_F(AIKingWarTest, TwoArmiesGatherAndNeverChooseTargets) {
    Hold("VEL", {A, B, C, D});
    Hold("ORM", {E, F});
    Recount();
    War("VEL", "ORM");
    CAIKing& king = RealKing();
    CArmy& first = Foot("VEL", C, 2, false);
    CArmy& second = Foot("VEL", C, 3, false);
    Foot("ORM", E, 1, false);
    auto* plan = new CAIBigArmyPlan(king);
    plan->Init(&king, C);
    plan->Start();
    king.AddChild(*plan);
    plan->AddArmy(first);
    plan->AddArmy(second);
    m_session.ClearPostedCommands();
    plan->Think();
    EXPECT_EQ(PostedKinds(), (std::vector<std::string>{"other"}));
    EXPECT_EQ(m_session.GetPostedOf<CMergeCommand>().size(), 1u);
    EXPECT_EQ(plan->GetBestScore(), CAIBigArmyPlan::kNoTarget);
    EXPECT_EQ(*plan->GetArmies(), (std::vector<CUnit*>{&first}));
}

// A marching big army turns for a target only when it scores more than 10
// better, and not on the last step of its way.
class CFixedTargetPlan : public CAIBigArmyPlan {
public:
    using CAIBigArmyPlan::CAIBigArmyPlan;
    CProvince* ChooseTarget(const CUnit&) override {
        SetBestScore(score);
        return target;
    }
    CProvince* target = nullptr;
    float score = 0.0f;
};

TEST_F(AIKingWarTest, AMarchingBigArmyTurnsOnlyForAClearlyBetterTarget) {
    Hold("VEL", {A, B, C, D, E, F});
    Recount();
    CAIKing& king = RealKing();
    struct SCase {
        const char* name;
        float newScore;
        std::vector<int32_t> path;
        bool turns;
    };
    const SCase cases[] = {
        {"9 better", 91.0f, {B, A}, false},
        {"11 better", 89.0f, {B, A}, true},
        {"11 better on the last step", 89.0f, {A}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CArmy& army = Foot("VEL", C, 2, false);
        auto* plan = new CFixedTargetPlan(king);
        plan->Init(&king, C);
        plan->Start();
        king.AddChild(*plan);
        plan->AddArmy(army);
        plan->target = &P(A);
        plan->score = 100.0f;
        m_session.ClearPostedCommands();
        plan->Think();
        ASSERT_FALSE(m_session.GetPostedOf<CMoveOrderCommand>().empty());
        army.SetPath(c.path);
        plan->target = &P(E);
        plan->score = c.newScore;
        m_session.ClearPostedCommands();
        plan->Think();
        EXPECT_EQ(!m_session.GetPostedOf<CMoveOrderCommand>().empty(), c.turns);
        EXPECT_FLOAT_EQ(plan->GetBestScore(), c.turns ? c.newScore : 100.0f);
        army.SetPath({});
        plan->Fail();
        Country("VEL").TakeUnit(&army);
    }
}

}  // namespace

namespace {

// Fronts on the row: VEL holds B, C and D; ORM at war holds A and E, so B
// and D face it; M under A .. E is nobody's until ORM takes it.
class AIKingFrontsTest : public AIKingWarTest {
protected:
    CAIKing& Border() {
        Hold("VEL", {C, B, D});
        Hold("ORM", {A, E});
        Recount();
        War("VEL", "ORM");
        return RealKing();
    }
    static std::vector<int32_t> Ids(const CFront& front) {
        std::vector<int32_t> ids;
        for (const auto& record : front.GetFrontProvinces()) ids.push_back(record->GetProvinceId());
        return ids;
    }
};

// Each province facing the enemy belongs to one front; a province between
// two fronts joins them, the one with fewer regiments going into the other,
// which holds the provinces and the armies; the loser fails once and waits
// in the king's deletion queue.
TEST_F(AIKingFrontsTest, AProvinceBetweenTwoFrontsMergesThem) {
    struct SCase {
        const char* name;
        int32_t atB;
        int32_t atD;
        int32_t survivor;
    };
    const SCase cases[] = {{"B's front heavier", 3, 1, B}, {"D's front heavier", 1, 3, D}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAIKing& king = Border();
        CArmy& west = Foot("VEL", B, c.atB, false);
        CArmy& east = Foot("VEL", D, c.atD, false);
        king.ReorganiseFronts();
        ASSERT_EQ(king.GetFronts().size(), 2u);
        CFront* fronts[] = {P(B).GetFront(), P(D).GetFront()};
        ASSERT_NE(fronts[0], fronts[1]);
        EXPECT_EQ(Ids(*fronts[0]), (std::vector<int32_t>{B}));
        EXPECT_EQ(west.GetAIAgent(), fronts[0]);
        EXPECT_EQ(east.GetAIAgent(), fronts[1]);
        EXPECT_EQ(P(C).GetFront(), nullptr);
        // ORM takes M, next to C as well.
        Hold("ORM", {A, E, M});
        Recount();
        king.ReorganiseFronts();
        CFront* survivor = P(c.survivor).GetFront();
        CFront* loser = survivor == fronts[0] ? fronts[1] : fronts[0];
        ASSERT_EQ(king.GetFronts(), (std::vector<CFront*>{survivor}));
        for (const int32_t id : {B, C, D}) EXPECT_EQ(P(id).GetFront(), survivor) << id;
        EXPECT_EQ(west.GetAIAgent(), survivor);
        EXPECT_EQ(east.GetAIAgent(), survivor);
        EXPECT_TRUE(loser->HasFailed());
        EXPECT_EQ(std::count(king.GetDeletionQueue().begin(), king.GetDeletionQueue().end(), loser), 1);
        m_realKing.reset();
        for (CArmy* army : {&west, &east}) Country("VEL").TakeUnit(army);
        ClearWarsAndAccess();
        Release({A, B, C, D, E, M});
    }
}

// Peace empties the fronts: each is failed, deleted once through the
// king's queue, its armies back with the king; a front that has thought
// too long is dissolved and made anew in the same step.
TEST_F(AIKingFrontsTest, FrontsDissolveWithPeaceOrAge) {
    CAIKing& king = Border();
    CArmy& army = Foot("VEL", B, 2, false);
    king.ReorganiseFronts();
    CFront* old = P(B).GetFront();
    ASSERT_NE(old, nullptr);
    old->SetThinkCount(8640);
    king.ReorganiseFronts();
    EXPECT_EQ(P(B).GetFront(), old);
    old->SetThinkCount(8641);
    king.ReorganiseFronts();
    CFront* renewed = P(B).GetFront();
    ASSERT_NE(renewed, nullptr);
    EXPECT_NE(renewed, old);
    EXPECT_TRUE(old->HasFailed());
    EXPECT_EQ(army.GetAIAgent(), renewed);
    // B's front and D's, then B's again.
    EXPECT_EQ(king.GetFrontsFormed(), 3);
    SetAtWar(Tag("VEL"), Tag("ORM"), false);
    Country("VEL").UpdateWarStatus();
    Country("ORM").UpdateWarStatus();
    king.ReorganiseFronts();
    EXPECT_TRUE(king.GetFronts().empty());
    for (const int32_t id : {B, C, D}) EXPECT_EQ(P(id).GetFront(), nullptr) << id;
    EXPECT_EQ(army.GetAIAgent(), &king);
    const std::vector<CAIAgent*>& queue = king.GetDeletionQueue();
    EXPECT_EQ(std::count(queue.begin(), queue.end(), renewed), 1);
    EXPECT_EQ(std::count(queue.begin(), queue.end(), old), 1);
    // The next think deletes them; nothing names them after.
    king.Think();
    EXPECT_TRUE(king.GetDeletionQueue().empty());
}

}  // namespace

namespace {

// A front far stronger than the other gives armies back to the garrison;
// a front standing alone (s = 5) keeps every one.
TEST_F(AIKingFrontsTest, OnlyOneOfSeveralFrontsReleasesArmies) {
    struct SCase {
        const char* name;
        bool eastFront;
        int32_t released;
    };
    // Two fronts: one army while the front holds low x s x 1.2 + 1 over
    // its need of regiments, then one more while the garrison holds under
    // a tenth of the area's regiments.
    const SCase cases[] = {{"one front", false, 0}, {"two fronts", true, 2}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Hold("VEL", {C, B, D});
        Hold("ORM", c.eastFront ? std::vector<int32_t>{A, E} : std::vector<int32_t>{A});
        Recount();
        War("VEL", "ORM");
        CAIKing& king = RealKing();
        std::vector<CArmy*> west;
        for (int32_t i = 0; i < 12; ++i) west.push_back(&Foot("VEL", B, 1, false));
        CArmy* east = c.eastFront ? &Foot("VEL", D, 1, false) : nullptr;
        king.ReorganiseFronts();
        ASSERT_EQ(king.GetFronts().size(), c.eastFront ? 2u : 1u);
        CFront* front = P(B).GetFront();
        ASSERT_EQ(front->GetArmies()->size(), 12u);
        king.BalanceGarrisonAndFronts();
        EXPECT_EQ(12 - static_cast<int32_t>(front->GetArmies()->size()), c.released);
        int32_t garrisoned = 0;
        for (const CArmy* army : west)
            if (army->GetAIAgent() == king.GetMinister(AI_MINISTER_GARRISON)) ++garrisoned;
        EXPECT_EQ(garrisoned, c.released);
        m_realKing.reset();
        for (CArmy* army : west) Country("VEL").TakeUnit(army);
        if (east) Country("VEL").TakeUnit(east);
        ClearWarsAndAccess();
        Release({A, B, C, D, E});
    }
}

}  // namespace

namespace {

// Fronts made, merged and dissolved a thousand times over: each is deleted
// once through the king's queue, and nothing is left behind.
TEST_F(AIKingFrontsTest, AThousandMergesAndDissolutionsLeaveNothingBehind) {
    CAIKing& king = Border();
    CArmy& west = Foot("VEL", B, 2, false);
    CArmy& east = Foot("VEL", D, 1, false);
    const size_t children = king.GetChildren().size();
    for (int32_t round = 0; round < 1000; ++round) {
        // Two fronts, B's and D's; then M between them joins them.
        Hold("ORM", {A, E});
        Recount();
        king.ReorganiseFronts();
        ASSERT_EQ(king.GetFronts().size(), 2u) << round;
        Hold("ORM", {A, E, M});
        Recount();
        king.ReorganiseFronts();
        ASSERT_EQ(king.GetFronts().size(), 1u) << round;
        // ORM's land goes: nothing faces an enemy any more.
        Release({A, E, M});
        Recount();
        king.ReorganiseFronts();
        ASSERT_TRUE(king.GetFronts().empty()) << round;
        king.Think();
        ASSERT_TRUE(king.GetDeletionQueue().empty()) << round;
    }
    EXPECT_EQ(king.GetChildren().size(), children);
    for (const int32_t id : {B, C, D}) EXPECT_EQ(P(id).GetFront(), nullptr) << id;
    EXPECT_NE(west.GetAIAgent(), nullptr);
    EXPECT_NE(east.GetAIAgent(), nullptr);
}

}  // namespace
