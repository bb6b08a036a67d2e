// The king of a computer-run country: its start, its day's view of enemies
// and threats, the hand-out of units, the replaced transport minister, the
// one disband a think, splits that only the commands carry out, and the
// agents it lets go, each deleted once.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIEvents.h"
#include "ai/AIKing.h"
#include "ai/CountryAI.h"
#include "ai/AITransportMinister.h"
#include "ai/Front.h"
#include "commands/ConstructionCommands.h"
#include "commands/UnitOrganisationCommands.h"
#include "country/Country.h"
#include "country/Relation.h"
#include "data/ReferenceObject.h"
#include "diplomacy/DiplomaticActions.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/War.h"
#include "rules/Technology.h"
#include "source/ai/AIWorld.h"

namespace {

class AIKingTest : public CAIWorld {
protected:
    // One continent for all land, so that capitals can share it.
    SMicroMap Map() const override {
        SMicroMap m = AIHarbourMap();
        m.continents = "main = { 1 2 3 4 7 8 }\r\n";
        return m;
    }
    void SetUp() override {
        CAIWorld::SetUp();
        Country("VEL").SetCapital(A, false);
    }
    void TearDown() override {
        m_realKings.clear();
        ClearGameWars();
        CAIWorld::TearDown();
    }

    // A real king for the country, started unless told otherwise.
    CAIKing& RealKing(const char* tag = "VEL", bool start = true) {
        m_realKings.push_back(std::make_unique<CAIKing>(Tag(tag)));
        CAIKing& king = *m_realKings.back();
        if (start) king.Start();
        return king;
    }
    // An army of regiments, each registered (under {44, number x 10 + i})
    // when the army is.
    CArmy& Regiments(const char* tag, const char* name, int32_t at, int32_t number, int32_t regiments) {
        CArmy& army = AddUnit<CArmy>(tag, name, at, number,
                                     std::vector<const CSubUnitDefinition*>(static_cast<size_t>(regiments), m_foot));
        int32_t i = 0;
        if (number)
            for (CSubUnit* regiment : army.GetSubUnits()) regiment->SetId(CId(44, number * 10 + ++i));
        return army;
    }
    CWar* AddWar(const char* attacker, const char* defender) {
        auto war = std::make_unique<CWar>();
        war->AddAttacker(Tag(attacker));
        war->AddDefender(Tag(defender));
        return AddGameWar(std::move(war));
    }
    // The posted commands of a kind.
    template <class TCommand>
    std::vector<TCommand*> PostedOf() const {
        return m_session.GetPostedOf<TCommand>();
    }
    // ORM holds D, beside VEL on the capitals' continent, with more men:
    // a neighbour stronger than VEL.
    void MakeOrmAStrongerNeighbour() {
        Own("ORM", {D});
        P(D).SetController(Tag("ORM"), CKT7Date("1450.6.1"), false);
        Country("ORM").SetCapital(D, false);
        P(D).SetManpower(FixedFromInt(10), false);
        for (const char* tag : {"VEL", "ORM"})
            Country(tag).SetTechnologyGroup(GetTechnologyDatabase().FindGroup("western"), false);
    }
    // The tags' texts, in their order.
    static std::vector<std::string> Texts(const std::vector<CCountryTag>& tags) {
        std::vector<std::string> out;
        for (const CCountryTag& tag : tags) out.push_back(tag.GetText());
        return out;
    }
    // Every agent's name below the king, in child order.
    static std::vector<std::string> ChildNames(const CAIKing& king) {
        std::vector<std::string> names;
        for (const CAIAgent* child : king.GetChildren()) names.push_back(child->GetName());
        return names;
    }

    std::vector<std::unique_ptr<CAIKing>> m_realKings;
};

// The standing agents come in the start's order, each placed, started and
// answering what it is; the king holds the country's provinces.
TEST_F(AIKingTest, StartMakesTheMinistersInOrderAndHoldsTheProvinces) {
    CAIKing& king = RealKing();
    EXPECT_TRUE(king.IsStarted());
    EXPECT_EQ(king.GetThinkCountdown(), 1);
    EXPECT_EQ(ChildNames(king),
              (std::vector<std::string>{"_CAI_PLAN_TRANSPORT_", "Admiral", "Agent", "Agent", "Agent", "Agent", "Agent",
                                        "_CAI_PLAN_GENOCIDE_", "_CAI_PLAN_BUILDARMY_", "_CAI_PLAN_GARRISON_"}));
    const EAIMinister order[] = {AI_MINISTER_TRANSPORT, AI_MINISTER_ADMIRAL,   AI_MINISTER_FOREIGN,
                                 AI_MINISTER_FINANCIAL, AI_MINISTER_EXPANSION, AI_MINISTER_BUILDER,
                                 AI_MINISTER_SPY,       AI_MINISTER_RELIGION,  AI_MINISTER_RECRUIT,
                                 AI_MINISTER_GARRISON};
    for (size_t i = 0; i < std::size(order); ++i) {
        CAIAgent* minister = king.GetMinister(order[i]);
        ASSERT_EQ(minister, king.GetChildren()[i]) << i;
        EXPECT_TRUE(minister->IsStarted()) << i;
        EXPECT_EQ(minister->GetParent(), &king) << i;
        EXPECT_EQ(minister->GetKing(), &king) << i;
        // Placed in the start's order: the numbers grow.
        if (i > 0) {
            EXPECT_GT(minister->GetNumber(), king.GetChildren()[i - 1]->GetNumber()) << i;
        }
        EXPECT_EQ(minister->IsTransportMinister(), order[i] == AI_MINISTER_TRANSPORT) << i;
        EXPECT_EQ(minister->IsAdmiral(), order[i] == AI_MINISTER_ADMIRAL) << i;
        EXPECT_EQ(minister->IsGarrisonMinister(), order[i] == AI_MINISTER_GARRISON) << i;
        const bool plan = order[i] == AI_MINISTER_TRANSPORT || order[i] == AI_MINISTER_RELIGION ||
                          order[i] == AI_MINISTER_RECRUIT || order[i] == AI_MINISTER_GARRISON;
        EXPECT_EQ(minister->IsPlan(), plan) << i;
        EXPECT_EQ(minister->IsMinister(), !plan && order[i] != AI_MINISTER_ADMIRAL) << i;
    }
    std::vector<int32_t> held;
    for (const CProvince* province : king.GetProvinces()) {
        held.push_back(province->GetId());
        EXPECT_TRUE(king.IsOwnProvince(*province));
    }
    EXPECT_EQ(held, (std::vector<int32_t>{A, B, C, D, E, F}));
}

// Rebels, natives, pirates and an invalid tag get a king that stays inert.
TEST_F(AIKingTest, SpecialAndInvalidTagsGetAnInertKing) {
    for (const char* tag : {"REB", "NAT", "PIR", "XXX"}) {
        SCOPED_TRACE(tag);
        CAIKing& king = RealKing(tag);
        EXPECT_FALSE(king.IsStarted());
        EXPECT_TRUE(king.GetChildren().empty());
        EXPECT_EQ(king.GetMinister(AI_MINISTER_GARRISON), nullptr);
        king.DailyUpdate();
        king.DailyUpdate();
        EXPECT_TRUE(king.GetChildren().empty());
    }
}

// A country without land still gets its ministers; a province it gains
// later joins its list, and the loser's king lets it go.
TEST_F(AIKingTest, ProvincesGainedLaterJoinTheList) {
    CAIKing& landless = RealKing("ORM");
    CAIKing& loser = RealKing("VEL");
    EXPECT_EQ(landless.GetChildren().size(), 10u);
    EXPECT_TRUE(landless.GetProvinces().empty());
    P(D).ChangeOwner(Tag("ORM"), CKT7Date("1450.6.1"), false);
    ASSERT_EQ(landless.GetProvinces().size(), 1u);
    EXPECT_EQ(landless.GetProvinces().front(), &P(D));
    EXPECT_EQ(P(D).GetHolderAgent(), &landless);
    EXPECT_EQ(std::count(loser.GetProvinces().begin(), loser.GetProvinces().end(), &P(D)), 0);
}

// An army posted for creation is adopted by the next think (and handed to
// its commander); an id whose unit never came is forgotten.
TEST_F(AIKingTest, PendingArmiesAreAdoptedOrForgotten) {
    CAIKing& king = RealKing();
    const CId made = king.CreateArmyAt(P(A));
    const CId never = king.CreateArmyAt(P(B));
    EXPECT_EQ(king.GetPendingArmies(), (std::vector<CId>{made, never}));
    const std::vector<CCreateUnitCommand*> creations = PostedOf<CCreateUnitCommand>();
    ASSERT_EQ(creations.size(), 2u);
    EXPECT_EQ(creations[0]->GetUnitId(), made);
    EXPECT_EQ(creations[0]->GetProvince(), A);
    EXPECT_FALSE(creations[0]->IsNavy());
    creations[0]->Execute();
    CUnit* army = CAIAgent::FindUnitById(made);
    ASSERT_NE(army, nullptr);
    king.Think();
    EXPECT_TRUE(king.GetPendingArmies().empty());
    EXPECT_EQ(army->GetAIAgent(), king.GetMinister(AI_MINISTER_GARRISON));
    EXPECT_EQ(CAIAgent::FindUnitById(never), nullptr);
}

// The enemies and threatening neighbours after a think: only a stronger
// neighbour on the same continent whose relation lies strictly below -50
// threatens; at war or a war target only makes an enemy.
TEST_F(AIKingTest, EnemiesAndThreateningNeighbours) {
    MakeOrmAStrongerNeighbour();
    Country("VEL").UpdateProvinceTotals();
    Country("ORM").UpdateProvinceTotals();
    ASSERT_TRUE(Country("VEL").IsNeighbour(Tag("ORM").GetIndex()));
    ASSERT_GT(Country("ORM").GetMilitaryStrength(), Country("VEL").GetMilitaryStrength());
    struct SCase {
        const char* name;
        int32_t relation;
        bool war;
        bool target;
        std::vector<std::string> enemies;
        std::vector<std::string> threats;
    };
    const SCase cases[] = {
        {"peaceful", 0, false, false, {}, {}},
        {"exactly -50.0", -50000, false, false, {}, {}},
        {"-50.1", -50100, false, false, {"ORM"}, {"ORM"}},
        {"at war, friendly", 0, true, false, {"ORM"}, {}},
        {"at war and threatening, listed once", -60000, true, false, {"ORM"}, {"ORM"}},
        {"war target", 0, false, true, {"ORM"}, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CDiplomacyStatus* status = Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex());
        status->SetValue(CFixedPoint(c.relation));
        if (c.war) AddWar("VEL", "ORM");
        CAIKing& king = RealKing();
        if (c.target) king.SetWarTarget(Tag("ORM"), 1.0f);
        king.Think();
        EXPECT_EQ(Texts(king.GetEnemies()), c.enemies);
        EXPECT_EQ(Texts(king.GetThreateningNeighbours()), c.threats);
        m_realKings.clear();
        ClearGameWars();
    }
}

// The enemies gather from every kind of candidate in the country table's
// order: a neighbour that threatens, a human over the bad-name limit who
// borders nothing and a distant country at war, whatever order the war
// status, the border recount and the controllers list them in. A
// neighbour lost in a recount and a human back under the limit drop out.
TEST_F(AIKingTest, EnemiesComeFromEveryKindOfCandidateInTableOrder) {
    AddWar("KAL", "VEL");
    MakeOrmAStrongerNeighbour();
    Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex())->SetValue(CFixedPoint(-60000));
    m_game.SetCountryController(Tag("TAM"), CONTROLLER_LOCAL_HUMAN);
    Country("TAM").ChangeBadboy(Country("TAM").GetBadboyLimit() + FixedFromInt(5));
    for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) Country(tag).UpdateProvinceTotals();
    ASSERT_TRUE(Country("VEL").IsNeighbour(Tag("ORM").GetIndex()));
    ASSERT_FALSE(Country("VEL").IsNeighbour(Tag("TAM").GetIndex()));
    ASSERT_FALSE(Country("VEL").IsNeighbour(Tag("KAL").GetIndex()));
    // The bad name counts against a human in a game of one machine only.
    CSession* session = m_screen.GetSession();
    m_screen.SetSession(nullptr);
    ASSERT_TRUE(CDeclareWarAction::IsHumanOverBadboyLimit(Tag("TAM")));
    CAIKing& king = RealKing();
    king.Think();
    EXPECT_EQ(Texts(king.GetEnemies()), (std::vector<std::string>{"ORM", "TAM", "KAL"}));
    EXPECT_EQ(Texts(king.GetThreateningNeighbours()), (std::vector<std::string>{"ORM"}));
    // The border goes with the province; the human mends its name.
    P(D).ChangeOwner(Tag("VEL"), CKT7Date("1450.6.2"), false);
    Country("VEL").UpdateProvinceTotals();
    Country("TAM").ChangeBadboy(FixedFromInt(-10));
    king.Think();
    EXPECT_EQ(Texts(king.GetEnemies()), (std::vector<std::string>{"KAL"}));
    EXPECT_TRUE(king.GetThreateningNeighbours().empty());
    m_screen.SetSession(session);
}

// Trespassers without a way home: one disband a think, the next think the
// next one; one with a way home walks to the capital with an order.
TEST_F(AIKingTest, OnlyOneDisbandPerThink) {
    CAIKing& king = RealKing();
    CArmy& first = Army("VEL", "First", F, 1);
    CArmy& second = Army("VEL", "Second", F, 2);
    CArmy& walker = Army("VEL", "Walker", C, 3);
    for (CArmy* army : {&first, &second, &walker}) army->SetStranded(true);
    king.SendAwayTrespassers();
    const std::vector<CDisbandCommand*> disbands = PostedOf<CDisbandCommand>();
    ASSERT_EQ(disbands.size(), 1u);
    EXPECT_EQ(disbands[0]->GetUnit().GetId(), first.GetId());
    EXPECT_TRUE(PostedOf<CMoveOrderCommand>().empty());

    m_session.ClearPostedCommands();
    first.SetStranded(false);
    king.SendAwayTrespassers();
    ASSERT_EQ(PostedOf<CDisbandCommand>().size(), 1u);
    EXPECT_EQ(PostedOf<CDisbandCommand>()[0]->GetUnit().GetId(), second.GetId());

    m_session.ClearPostedCommands();
    second.SetStranded(false);
    king.SendAwayTrespassers();
    EXPECT_TRUE(PostedOf<CDisbandCommand>().empty());
    ASSERT_FALSE(PostedOf<CMoveOrderCommand>().empty());
    EXPECT_EQ(PostedOf<CMoveOrderCommand>().back()->GetProvince(), A);
    EXPECT_EQ(king.GetUnitOrder(walker), A);
    EXPECT_TRUE(king.IsUnitBusy(walker));
}

// A transport minister that failed during the day gives back what it held
// and is replaced by the next think; the old one is freed.
TEST_F(AIKingTest, AFailedTransportMinisterIsReplacedNextThink) {
    CAIKing& king = RealKing();
    auto* old = static_cast<CAITransportMinister*>(king.GetMinister(AI_MINISTER_TRANSPORT));
    CArmy& army = Army("VEL", "Shipped", A, 1);
    ASSERT_TRUE(old->AddArmy(army));
    old->Fail();
    EXPECT_EQ(std::count(king.GetChildren().begin(), king.GetChildren().end(), old), 0);
    EXPECT_EQ(king.GetDeletionQueue(), (std::vector<CAIAgent*>{old}));
    king.Think();
    CAIAgent* replacement = king.GetMinister(AI_MINISTER_TRANSPORT);
    ASSERT_NE(replacement, nullptr);
    EXPECT_NE(replacement, old);
    EXPECT_TRUE(replacement->IsStarted());
    EXPECT_TRUE(replacement->IsTransportMinister());
    EXPECT_EQ(king.GetChildren().back(), replacement);
    EXPECT_TRUE(king.GetDeletionQueue().empty());
    // The army came back and went on to the garrison minister.
    EXPECT_EQ(army.GetAIAgent(), king.GetMinister(AI_MINISTER_GARRISON));
}

// A plan below a minister fails while it holds two armies: both go back to
// the king; the plan is deleted by the next think, once.
TEST_F(AIKingTest, TwoArmiesGoBackToTheKingWhenTheirPlanFails) {
    CAIKing& king = RealKing();
    CAIAgent& foreign = *king.GetMinister(AI_MINISTER_FOREIGN);
    CAITestPlan& plan = Plan(king, foreign, "plan");
    CArmy& one = Army("VEL", "One", A, 1);
    CArmy& two = Army("VEL", "Two", B, 2);
    ASSERT_TRUE(plan.AddArmy(one));
    ASSERT_TRUE(plan.AddArmy(two));
    plan.Fail();
    EXPECT_EQ(one.GetAIAgent(), &king);
    EXPECT_EQ(two.GetAIAgent(), &king);
    EXPECT_EQ(*king.GetArmies(), (std::vector<CUnit*>{&one, &two}));
    m_log.clear();
    king.Think();
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "plan deleted"), 1);
    m_realKings.clear();
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "plan deleted"), 1);
}

// Children the king fails at the end, started or not, and a front it held
// are deleted exactly once with the king.
TEST_F(AIKingTest, EveryChildLetGoIsDeletedOnce) {
    CAIKing& king = RealKing();
    CAITestPlan& running = Plan(king, king, "running");
    Plan(king, king, "idle", 11, false);
    CAITestPlan& failedToday = Plan(king, king, "failed today");
    CFront& front = king.CreateFront(P(A).GetOwnerArea());
    front.AddFrontProvince(P(B));
    EXPECT_EQ(P(B).GetFront(), &front);
    failedToday.Fail();
    ASSERT_TRUE(running.IsStarted());
    king.AbortChildren();
    EXPECT_TRUE(king.GetFronts().empty());
    m_realKings.clear();
    for (const char* name : {"running", "idle", "failed today"})
        EXPECT_EQ(std::count(m_log.begin(), m_log.end(), std::string(name) + " deleted"), 1) << name;
    EXPECT_EQ(P(B).GetFront(), nullptr);
}

// The end of the king's tree lets go of everything it held.
TEST_F(AIKingTest, AbortChildrenEmptiesEverything) {
    CAIKing& king = RealKing();
    CArmy& army = Army("VEL", "Host", A, 1);
    CNavy& navy = Navy("VEL", "Fleet", S, 2, {m_warship});
    king.AddArmy(army);
    king.AddNavy(navy);
    EXPECT_EQ(navy.GetAIAgent(), king.GetMinister(AI_MINISTER_ADMIRAL));
    king.AddManpower(0.0f);
    king.AddColonists(2.0f);
    king.AddDiplomats(1.0f);
    king.AddMerchants(3.0f);
    king.SetWarTarget(Tag("ORM"), 5.0f);
    king.SetUnitOrder(army, &P(B));
    king.CreateFront(P(A).GetOwnerArea());
    king.AbortChildren();
    EXPECT_FALSE(king.IsStarted());
    EXPECT_TRUE(king.GetChildren().empty());
    EXPECT_TRUE(king.GetArmies()->empty());
    EXPECT_TRUE(king.GetNavies()->empty());
    EXPECT_EQ(army.GetAIAgent(), nullptr);
    EXPECT_EQ(navy.GetAIAgent(), nullptr);
    EXPECT_EQ(king.GetColonists(), 0.0f);
    EXPECT_EQ(king.GetDiplomats(), 0.0f);
    EXPECT_EQ(king.GetMerchants(), 0.0f);
    EXPECT_FALSE(king.HasWarTargets());
    EXPECT_EQ(king.GetUnitOrder(army), 0);
    EXPECT_TRUE(king.GetFronts().empty());
    // Out of the event lists: a province changing hands reaches it no more.
    const size_t held = king.GetProvinces().size();
    P(B).ChangeOwner(Tag("ORM"), CKT7Date("1450.6.1"), false);
    EXPECT_EQ(king.GetProvinces().size(), held);
}

// A split posts the new army and the transfers into it and moves nothing:
// when the creation is dropped, no regiment is lost. Until the day ends the
// opponents' view shows the split, so a split loop ends.
TEST_F(AIKingTest, ASplitWhoseCreationIsDroppedLosesNoRegiment) {
    struct SCase {
        const char* name;
        bool creationRuns;
        int32_t armyAfter;
        int32_t newAfter;
    };
    const SCase cases[] = {{"creation dropped", false, 3, -1}, {"creation runs", true, 1, 2}};
    int32_t number = 1;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_session.ClearPostedCommands();
        CAIKing& king = RealKing();
        CArmy& army = Regiments("VEL", "Split", A, number++, 3);
        Country("VEL").SnapshotSubUnits();
        const CId id = king.CreateArmyAt(P(A));
        // Split off regiments until the army keeps one: the view counts.
        while (king.GetSubUnitsView(army).size() > 1) king.TransferSubUnit(id, *king.PickRegimentToHandOver(army));
        EXPECT_EQ(army.GetSubUnitCount(), 3);
        EXPECT_EQ(king.GetSubUnitsView(id).size(), 2u);
        const auto& posted = m_session.GetPostedCommands();
        ASSERT_EQ(posted.size(), 3u);
        EXPECT_NE(dynamic_cast<CCreateUnitCommand*>(posted[0].get()), nullptr);
        const std::vector<CTransferSubUnitCommand*> transfers = PostedOf<CTransferSubUnitCommand>();
        ASSERT_EQ(transfers.size(), 2u);
        EXPECT_NE(transfers[0]->GetSubUnit().GetId(), transfers[1]->GetSubUnit().GetId());
        for (const auto& command : posted)
            if (c.creationRuns || !dynamic_cast<CCreateUnitCommand*>(command.get())) command->Execute();
        EXPECT_EQ(army.GetSubUnitCount(), c.armyAfter);
        const CUnit* made = CAIAgent::FindUnitById(id);
        EXPECT_EQ(made ? made->GetSubUnitCount() : -1, c.newAfter);
        // The next day's view is the world as the commands left it.
        Country("VEL").ClearSubUnitSnapshots();
        EXPECT_EQ(king.GetSubUnitsView(army).size(), 1u);
        CKT7Date tomorrow = m_game.GetCurrentDate();
        tomorrow.AddDays(1);
        m_game.SetCurrentDate(tomorrow);
        king.DailyUpdate();
        EXPECT_EQ(static_cast<int32_t>(king.GetSubUnitsView(army).size()), c.armyAfter);
        m_realKings.clear();
    }
}

// The view read in place is the copied view wherever it comes from: the
// live list, the day's copy, the day's transfers (both sides, twice), and
// the next day's live list once the transfers are forgotten.
TEST_F(AIKingTest, TheViewReadInPlaceIsTheCopiedView) {
    CAIKing& king = RealKing();
    CArmy& army = Regiments("VEL", "Read", A, 7, 3);
    CArmy& other = Regiments("VEL", "Other", A, 8, 1);
    std::vector<CSubUnit*> scratch;
    const auto agrees = [&](const CUnit& unit, size_t size) {
        const std::vector<CSubUnit*> copied = king.GetSubUnitsView(unit);
        EXPECT_EQ(king.ReadSubUnitsView(unit, scratch), copied);
        EXPECT_EQ(copied.size(), size);
    };
    {
        SCOPED_TRACE("live list");
        agrees(army, 3);
    }
    Country("VEL").SnapshotSubUnits();
    {
        SCOPED_TRACE("the day's copy");
        agrees(army, 3);
        agrees(other, 1);
        // Once read, the day's copy stays when the live list changes.
        std::unique_ptr<CSubUnit> extra = std::make_unique<CRegiment>();
        extra->SetType(m_foot);
        other.AddSubUnit(std::move(extra));
        agrees(other, 1);
    }
    CSubUnit* moved = king.PickRegimentToHandOver(army);
    ASSERT_NE(moved, nullptr);
    king.TransferSubUnit(other.GetId(), *moved);
    {
        SCOPED_TRACE("the day's transfers");
        agrees(army, 2);
        agrees(other, 2);
    }
    king.TransferSubUnit(other.GetId(), *king.ReadSubUnitsView(army, scratch).front());
    {
        SCOPED_TRACE("a second transfer");
        agrees(army, 1);
        agrees(other, 3);
    }
    Country("VEL").ClearSubUnitSnapshots();
    CKT7Date tomorrow = m_game.GetCurrentDate();
    tomorrow.AddDays(1);
    m_game.SetCurrentDate(tomorrow);
    king.DailyUpdate();
    {
        SCOPED_TRACE("the next day's live list");
        agrees(army, 3);
        agrees(other, 2);
    }
}

// The king is the only agent that answers as one (a test king made on the
// agent base says it is a king but is not the class); the answer is the
// cast's. The look-up of units by id is the general cast's for armies,
// navies, a class derived from them, other objects and unknown ids.
TEST_F(AIKingTest, KingsAndUnitsAreFoundAsTheCastFindsThem) {
    CAIKing& king = RealKing();
    CAITestKing& testKing = King();
    CAIAgent* minister = king.GetMinister(AI_MINISTER_GARRISON);
    ASSERT_NE(minister, nullptr);
    for (CAIAgent* agent : {static_cast<CAIAgent*>(&king), static_cast<CAIAgent*>(&testKing), minister})
        EXPECT_EQ(agent->AsKing(), dynamic_cast<CAIKing*>(agent));
    EXPECT_EQ(king.AsKing(), &king);
    EXPECT_EQ(testKing.AsKing(), nullptr);

    class CDerivedArmy : public CArmy {};
    CArmy& army = Regiments("VEL", "Host", A, 9, 1);
    CNavy& navy = Navy("VEL", "Fleet", S, 10, {m_warship});
    CArmy& derived = AddUnit<CDerivedArmy>("VEL", "Derived", A, 11, {m_foot});
    CLeader leader;
    leader.SetId(CId(43, 12));
    const struct {
        const char* name;
        CId id;
        const CUnit* unit;
    } cases[] = {{"army", army.GetId(), &army},     {"navy", navy.GetId(), &navy},
                 {"derived", derived.GetId(), &derived}, {"leader", leader.GetId(), nullptr},
                 {"unknown", CId(43, 99), nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CAIAgent::FindUnitById(c.id), c.unit);
        EXPECT_EQ(CAIAgent::FindUnitById(c.id), dynamic_cast<CUnit*>(FindObjectById(c.id)));
    }
}

// How much a unit threatens a province: in it, next to it, or far away.
TEST_F(AIKingTest, UnitThreatValues) {
    CArmy& army = Regiments("ORM", "Host", B, 0, 2);
    struct SCase {
        const char* name;
        int32_t target;
        std::vector<int32_t> path;
        float threat;
    };
    const SCase cases[] = {
        {"standing in it", B, {}, 4.0f},
        {"moving out of it", B, {C}, 2.0f},
        {"standing next to it", A, {}, 2.0f},
        {"marching into it next", C, {C, D}, 4.0f},
        {"marching elsewhere from next door", A, {C}, 2.0f / 3.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        army.SetPath(c.path);
        EXPECT_FLOAT_EQ(CAIKing::UnitThreatValue(army, P(c.target)), c.threat);
    }
    army.SetPath(std::vector<int32_t>{});
}

}  // namespace

namespace {

// Two computer-run countries change places (a change_tag between them): the
// opponents of both sides end before the swap, while each king's units are
// still its country's, and each side gets a fresh one in the same place of
// the list. No unit is left naming an agent of the other country's tree (a
// deleted one afterwards): each names its own country's king or nothing.
TEST_F(AIKingTest, ATagChangeLeavesNoUnitWithTheOtherCountrysAgents) {
    Own("ORM", {C});
    Country("ORM").SetCapital(C, false);
    CArmy& velmar = Army("VEL", "Velmar", A, 1);
    CArmy& ormen = Army("ORM", "Ormen", C, 2);
    for (const char* tag : {"VEL", "ORM"}) m_game.SetCountryController(Tag(tag), CONTROLLER_COMPUTER);
    m_game.StartAI();
    std::vector<std::string> order;
    for (const auto& opponent : m_game.GetOpponents()) order.push_back(opponent->GetTag().GetText());
    ASSERT_GE(order.size(), 2u);
    ASSERT_NE(velmar.GetAIAgent(), nullptr);
    ASSERT_NE(ormen.GetAIAgent(), nullptr);

    m_game.ChangeTag(Tag("VEL"), Tag("ORM"));

    std::vector<std::string> after;
    for (const auto& opponent : m_game.GetOpponents()) after.push_back(opponent->GetTag().GetText());
    EXPECT_EQ(after, order);
    for (const char* tag : {"VEL", "ORM"}) {
        const CCountryAI* opponent = nullptr;
        for (const auto& entry : m_game.GetOpponents())
            if (entry->GetTag() == Tag(tag)) opponent = entry.get();
        ASSERT_NE(opponent, nullptr) << tag;
        for (const auto& unit : Country(tag).GetUnits()) {
            const CAIAgent* agent = unit->GetAIAgent();
            if (!agent) continue;
            EXPECT_EQ(agent->GetTag(), Tag(tag)) << unit->GetName();
            EXPECT_EQ(const_cast<CAIAgent*>(agent)->GetKing(), opponent->GetKing()) << unit->GetName();
        }
    }
    // The units' notices reach only live agents.
    NotifyArmyMoved(velmar);
    NotifyArmyMoved(ormen);
    m_game.ClearOpponents();
}

}  // namespace
