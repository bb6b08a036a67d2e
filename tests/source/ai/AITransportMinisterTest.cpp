// The transport minister on two coasts of two seas: giving armies back, the
// sea zones' loads, boarding, landing, fleets reaching port, and what it
// leaves in an army's save.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ai/AITransportMinister.h"
#include "commands/ConstructionCommands.h"
#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Writer.h"
#include "source/ai/GarrisonWorld.h"

namespace {

// The garrison rows over two seas: S (16) under M and the west of N, T (17)
// under the east of N and O. M's port opens on S, N's and O's on T.
SMicroMap TwoSeasMap() {
    SMicroMap m = GarrisonRowsMap();
    m.rows[5] = "#SSSSSSSSSSSSTTTTTTTTTTTT#";
    m.NameProvinces("ABCDEFGHIJKLMNOST");
    m.maxProvinces = 18;
    m.seaStarts = "16 17";
    return m;
}

class AITransportMinisterTest : public CGarrisonWorld {
protected:
    static constexpr int32_t T = 17;

    SMicroMap Map() const override { return TwoSeasMap(); }

    void SetUp() override {
        CGarrisonWorld::SetUp();
        m_cog = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>("trcog", 3));
        Read("type = transport hull_size = 10 base_cannons = 2\r\n", [this](CReader& r) { m_cog->Read(r); });
    }
    void TearDown() override {
        ClearWarsAndAccess();
        CGarrisonWorld::TearDown();
    }

    // VEL's king and its transport minister, placed and started as the
    // king makes it.
    CAITransportMinister& Transport() {
        m_king = std::make_unique<CAIGarrisonTestKing>(Tag("VEL"));
        m_king->Start();
        auto* minister = new CAITransportMinister(*m_king);
        minister->SetParent(m_king.get());
        m_king->AddChild(*minister);
        minister->Start();
        m_transport = minister;
        return *minister;
    }
    void War(const char* a, const char* b) {
        SetAtWar(Tag(a), Tag(b), true);
        Country(a).UpdateWarStatus();
        Country(b).UpdateWarStatus();
    }
    // An army of VEL to be carried to the target (an invasion when asked).
    CArmy& Cargo(int32_t at, int32_t regiments, int32_t target, bool invasion = false) {
        CArmy& army = Foot("VEL", at, regiments, false);
        army.SetTransportDestination(target);
        army.SetTransportFlag(invasion ? 1 : 0);
        if (m_transport) m_transport->AddArmy(army);
        return army;
    }
    // A navy of VEL of transports at full morale; the strengths given
    // (thousandths) go to its first ships.
    CNavy& Fleet(int32_t at, int32_t transports, std::vector<int32_t> strengths = {}) {
        auto owned = std::make_unique<CNavy>();
        CNavy& navy = *owned;
        navy.SetOwner(Tag("VEL"));
        navy.SetName("VEL fleet " + std::to_string(++m_fleets));
        navy.SetId(CreateNewId());
        for (int32_t i = 0; i < transports; ++i) {
            auto ship = std::make_unique<CShip>();
            ship->SetType(m_cog);
            if (static_cast<size_t>(i) < strengths.size()) ship->SetStrength(CFixedPoint(strengths[i]));
            ship->SetMorale(ship->GetMaxMorale());
            navy.AddSubUnit(std::move(ship));
        }
        Country("VEL").AddUnit(std::move(owned));
        navy.SetLocation(&P(at));
        if (m_transport) m_transport->AddNavy(navy);
        return navy;
    }
    // A case of a table ends: no war, no unit, no king left for the next.
    void EndCase() {
        ClearWarsAndAccess();
        for (const char* tag : {"VEL", "ORM"})
            while (!Country(tag).GetUnits().empty()) Country(tag).TakeUnit(Country(tag).GetUnits().back().get());
        m_king.reset();
        m_transport = nullptr;
    }
    size_t Count(const char* what) const {
        size_t n = 0;
        for (const auto& command : m_session.GetPostedCommands()) {
            const CCommand* c = command.get();
            if (std::string(what) == "create" && dynamic_cast<const CCreateUnitCommand*>(c)) ++n;
            if (std::string(what) == "transfer" && dynamic_cast<const CTransferSubUnitCommand*>(c)) ++n;
        }
        return n;
    }
    static std::string SaveText(const CUnit& unit) {
        CBlob output;
        {
            CWriter writer(std::make_unique<CMemoryFile>(output, true, CFile::KIND_TEXT));
            unit.WriteMembers(writer);
        }
        return std::string(reinterpret_cast<const char*>(output.GetData()), output.GetSize());
    }

    CSubUnitDefinition* m_cog = nullptr;
    CAITransportMinister* m_transport = nullptr;
    int32_t m_fleets = 0;
};

// Without a fleet every army goes back to the king on the next think, and
// forgets where it was to be carried.
TEST_F(AITransportMinisterTest, WithoutANavyEveryArmyGoesBack) {
    Hold("VEL", {O});
    Hold("ORM", {M});
    Recount();
    CAITransportMinister& minister = Transport();
    CArmy& first = Cargo(O, 2, M, true);
    CArmy& second = Cargo(O, 3, M);
    ASSERT_EQ(minister.GetArmies()->size(), 2u);
    minister.Transport();
    EXPECT_TRUE(minister.GetArmies()->empty());
    for (const CArmy* army : {&first, &second}) {
        EXPECT_EQ(army->GetAIAgent(), m_king.get());
        EXPECT_EQ(army->GetTransportDestination(), 0);
        EXPECT_EQ(minister.FindOrder(*army), nullptr);
    }
}

// A zone short of transports draws them from a zone with spare ones: 5
// regiments wait at T, where 2 transports lie; a fleet of 10 at S splits 7
// off that stay and sends 3, and the loads become 7 at S and 5 at T.
TEST_F(AITransportMinisterTest, AZoneShortOfTransportsDrawsTheNeedFromASpareFleet) {
    Hold("VEL", {O, M});
    Hold("TAM", {N});
    Recount();
    CAITransportMinister& minister = Transport();
    CNavy& spare = Fleet(S, 10);
    Fleet(T, 2);
    Cargo(O, 5, M);
    minister.Transport();
    ASSERT_EQ(minister.GetZoneLoads().size(), 2u);
    EXPECT_EQ(minister.GetZoneLoads()[0].seaProvince, S);
    EXPECT_EQ(minister.GetZoneLoads()[0].capacity, 7);
    EXPECT_EQ(minister.GetZoneLoads()[0].demand, 0);
    EXPECT_EQ(minister.GetZoneLoads()[1].seaProvince, T);
    EXPECT_EQ(minister.GetZoneLoads()[1].capacity, 5);
    EXPECT_EQ(minister.GetZoneLoads()[1].demand, 5);
    ASSERT_EQ(minister.GetPendingNavies().size(), 1u);
    EXPECT_EQ(m_king->GetSubUnitsView(minister.GetPendingNavies().front()).size(), 7u);
    EXPECT_EQ(m_king->GetSubUnitsView(spare).size(), 3u);
    std::vector<int32_t> sails;
    for (const CMoveOrderCommand* move : PostedOf<CMoveOrderCommand>())
        if (move->GetUnitId() == spare.GetId()) sails.push_back(move->GetProvince());
    EXPECT_EQ(sails, std::vector<int32_t>{T});
}

// An army of 6 at a port where a fleet has 4 free transports splits: 4 go
// aboard, 2 wait as a new army with the same target and invasion flag.
TEST_F(AITransportMinisterTest, BoardingSplitsAnArmyToTheFreeTransports) {
    Hold("VEL", {O});
    Hold("ORM", {M});
    Hold("TAM", {N});
    Recount();
    War("VEL", "ORM");
    CAITransportMinister& minister = Transport();
    Fleet(T, 4);
    CArmy& army = Cargo(O, 6, M, true);
    minister.Transport();
    EXPECT_EQ(m_king->GetSubUnitsView(army).size(), 4u);
    ASSERT_EQ(minister.GetPendingArmies().size(), 1u);
    const auto& [id, order] = minister.GetPendingArmies().front();
    EXPECT_EQ(m_king->GetSubUnitsView(id).size(), 2u);
    EXPECT_EQ(order.target, M);
    EXPECT_TRUE(order.invasion);
    EXPECT_TRUE(minister.IsPendingUnit(id));
}

// An army of 3 without the invasion flag, aboard next to its enemy-held
// target, lands while the landing score (the enemy's 6.5 or 6.6 regiments,
// less 2 for the target itself) is not above 1.5 x 3, and is given back
// above it.
TEST_F(AITransportMinisterTest, LandingScoreDecidesBetweenLandingAndGivingBack) {
    struct SCase {
        int32_t lastRegiment;
        bool lands;
    };
    for (const SCase& c : {SCase{500, true}, SCase{600, false}}) {
        m_session.ClearPostedCommands();
        Hold("VEL", {O});
        Hold("ORM", {M});
        Hold("TAM", {N});
        Recount();
        War("VEL", "ORM");
        CAITransportMinister& minister = Transport();
        CNavy& carrier = Fleet(S, 3);
        CArmy& army = Cargo(S, 3, M);
        carrier.LoadArmy(army);
        CArmy& enemy = Foot("ORM", M, 7, false);
        CSubUnit* last = nullptr;
        for (CSubUnit* regiment : enemy.GetSubUnits()) last = regiment;
        last->SetStrength(CFixedPoint(c.lastRegiment));
        minister.Transport();
        std::vector<int32_t> moves;
        for (const CMoveOrderCommand* move : PostedOf<CMoveOrderCommand>())
            if (move->GetUnitId() == army.GetId()) moves.push_back(move->GetProvince());
        EXPECT_EQ(moves, c.lands ? std::vector<int32_t>{M} : std::vector<int32_t>{}) << c.lastRegiment;
        EXPECT_EQ(army.GetAIAgent() == m_king.get(), !c.lands) << c.lastRegiment;
        EXPECT_EQ(minister.GetLandingsOrdered(), c.lands ? 1 : 0) << c.lastRegiment;
        carrier.UnloadArmy(army);
        EndCase();
    }
}

// A fleet reaching port sends its ships above 0.33 strength on in a new
// fleet while the old one keeps at least one ship.
TEST_F(AITransportMinisterTest, AFleetInPortPartsItsSoundShipsFromTheDamaged) {
    struct SCase {
        std::vector<int32_t> strengths;
        size_t moved;
    };
    const SCase cases[] = {
        {{1000, 200, 1000}, 2},  // the damaged one stays
        {{1000, 1000, 1000}, 2}, // one stays with the old fleet
        {{331, 330, 100}, 1},    // only strictly above 0.33 leaves
        {{200, 100, 300}, 0},
    };
    Hold("VEL", {O});
    Recount();
    CAITransportMinister& minister = Transport();
    for (const SCase& c : cases) {
        m_session.ClearPostedCommands();
        CNavy& navy = Fleet(O, 3, c.strengths);
        minister.OnNavyMoved(navy);
        EXPECT_EQ(Count("create"), c.moved > 0 ? 1u : 0u) << c.strengths[0];
        EXPECT_EQ(Count("transfer"), c.moved) << c.strengths[0];
    }
}

// The minister keeps its targets, staging provinces and invasion flags to
// itself: an army it carries saves as it did before it was handed over.
TEST_F(AITransportMinisterTest, AnArmyItCarriesSavesNoTargetStagingOrInvasion) {
    Hold("VEL", {N, M});
    Hold("ORM", {O});
    Recount();
    War("VEL", "ORM");
    CAITransportMinister& minister = Transport();
    Fleet(S, 10);
    CArmy& army = Foot("VEL", M, 3, false);
    const std::string before = SaveText(army);
    army.SetTransportDestination(O);
    army.SetTransportFlag(1);
    minister.AddArmy(army);
    minister.Transport();
    ASSERT_NE(minister.FindOrder(army), nullptr);
    EXPECT_EQ(minister.FindOrder(army)->target, O);
    EXPECT_TRUE(minister.FindOrder(army)->invasion);
    EXPECT_GT(minister.FindOrder(army)->staging, 0);
    EXPECT_EQ(army.GetTarget(), 0);
    EXPECT_EQ(army.GetStagingProvince(), 0);
    EXPECT_FALSE(army.IsInvasion());
    EXPECT_EQ(SaveText(army), before);
}

// An army that may not land in its target is given back during the army
// walk without cutting the walk short: the next army still gets its
// staging port and its demand.
TEST_F(AITransportMinisterTest, AnArmyGivenBackDuringTheWalkLeavesTheOthersWalking) {
    Hold("VEL", {O, M});
    Hold("TAM", {N});
    Recount();
    CAITransportMinister& minister = Transport();
    Fleet(S, 2);
    CArmy& barred = Cargo(O, 2, N);
    CArmy& carried = Cargo(O, 3, M);
    minister.Transport();
    EXPECT_EQ(barred.GetAIAgent(), m_king.get());
    EXPECT_EQ(minister.FindOrder(barred), nullptr);
    ASSERT_NE(minister.FindOrder(carried), nullptr);
    EXPECT_EQ(minister.FindOrder(carried)->staging, O);
    bool demand = false;
    for (const SAIZoneLoad& load : minister.GetZoneLoads())
        if (load.seaProvince == T && load.demand == 3) demand = true;
    EXPECT_TRUE(demand);
}

// The king invades an enemy coast no front reaches and no army can walk to
// (a neutral's land all round): the one regiment the undefended port takes is shipped by the transport minister as an
// invasion, the rest stay behind in a new army.
TEST_F(AITransportMinisterTest, TheKingShipsAnInvasionToAnEnemyIsland) {
    Hold("VEL", {O});
    Hold("ORM", {M});
    Hold("TAM", {N, A, B, C, D, E, F, G, H, I, J, K, L});
    Recount();
    War("VEL", "ORM");
    CAIKing king(Tag("VEL"));
    king.Start();
    auto* transport = dynamic_cast<CAITransportMinister*>(king.GetMinister(AI_MINISTER_TRANSPORT));
    ASSERT_NE(transport, nullptr);
    m_transport = transport;
    Fleet(T, 4);
    CArmy& army = Foot("VEL", O, 4, false);
    king.Think();
    m_session.ClearPostedCommands();
    king.InvadeOverseas();
    EXPECT_EQ(king.GetInvasionsLaunched(), 1);
    EXPECT_EQ(army.GetAIAgent(), transport);
    ASSERT_NE(transport->FindOrder(army), nullptr);
    EXPECT_EQ(transport->FindOrder(army)->target, M);
    EXPECT_TRUE(transport->FindOrder(army)->invasion);
    EXPECT_EQ(king.GetSubUnitsView(army).size(), 1u);
    EXPECT_EQ(transport->CountInvasionTargets(), 1);
    m_transport = nullptr;
    king.AbortChildren();
}

// With discovery on, an enemy island the country has not discovered is no
// target: its armies could sail there but never be ordered ashore. Once
// known it is invaded.
TEST_F(AITransportMinisterTest, OnlyAKnownIslandIsInvaded) {
    Hold("VEL", {O});
    Hold("ORM", {M});
    Hold("TAM", {N, A, B, C, D, E, F, G, H, I, J, K, L});
    Recount();
    War("VEL", "ORM");
    m_game.GetGamePlaySettings().SetDiscovery(true);
    for (int32_t id = A; id <= T; ++id)
        if (id != M) P(id).Discover(Tag("VEL"), CKT7Date(), false, false);
    CAIKing king(Tag("VEL"));
    king.Start();
    m_transport = dynamic_cast<CAITransportMinister*>(king.GetMinister(AI_MINISTER_TRANSPORT));
    ASSERT_NE(m_transport, nullptr);
    Fleet(T, 4);
    CArmy& army = Foot("VEL", O, 4, false);
    king.Think();
    king.InvadeOverseas();
    EXPECT_EQ(king.GetInvasionsLaunched(), 0);
    EXPECT_EQ(m_transport->FindOrder(army), nullptr);
    P(M).Discover(Tag("VEL"), CKT7Date(), false, false);
    king.InvadeOverseas();
    EXPECT_EQ(king.GetInvasionsLaunched(), 1);
    ASSERT_NE(m_transport->FindOrder(army), nullptr);
    EXPECT_EQ(m_transport->FindOrder(army)->target, M);
    m_transport = nullptr;
    king.AbortChildren();
    m_game.GetGamePlaySettings().SetDiscovery(false);
}

// An army aboard next to its target lands only where it may go ashore: on
// land its country does not know it is given back instead of being ordered
// into the coast every day.
TEST_F(AITransportMinisterTest, AnArmyLandsOnlyOnKnownLand) {
    for (const bool known : {false, true}) {
        m_session.ClearPostedCommands();
        Hold("VEL", {O});
        Hold("ORM", {M});
        Hold("TAM", {N});
        Recount();
        War("VEL", "ORM");
        m_game.GetGamePlaySettings().SetDiscovery(true);
        for (int32_t id = A; id <= T; ++id)
            if (id != M || known) P(id).Discover(Tag("VEL"), CKT7Date(), false, false);
        CAITransportMinister& minister = Transport();
        CNavy& carrier = Fleet(S, 3);
        CArmy& army = Cargo(S, 3, M);
        carrier.LoadArmy(army);
        minister.Transport();
        std::vector<int32_t> moves;
        for (const CMoveOrderCommand* move : PostedOf<CMoveOrderCommand>())
            if (move->GetUnitId() == army.GetId()) moves.push_back(move->GetProvince());
        EXPECT_EQ(moves, known ? std::vector<int32_t>{M} : std::vector<int32_t>{}) << known;
        EXPECT_EQ(army.GetAIAgent() == m_king.get(), !known) << known;
        EXPECT_EQ(minister.GetLandingsOrdered(), known ? 1 : 0) << known;
        carrier.UnloadArmy(army);
        m_game.GetGamePlaySettings().SetDiscovery(false);
        EndCase();
    }
}

// The two seas with N's harbour gone: N touches S but takes no ship.
class AITransportNoHarbourTest : public AITransportMinisterTest {
protected:
    SMicroMap Map() const override {
        SMicroMap m = TwoSeasMap();
        m.positions = "13 = { port = { x = 5.0 y = 5.0 } }\r\n15 = { port = { x = 19.0 y = 5.0 } }\r\n";
        return m;
    }
};

// A transport fleet at sea whose next sea the enemy holds turns to a shore
// it may sail into: not its own coast without a harbour (N, the better
// score), where the order would fail every day, but the enemy port M it
// has taken.
TEST_F(AITransportNoHarbourTest, AFleetTurnsOnlyToAPortItMayEnter) {
    Hold("VEL", {O, N});
    Hold("ORM", {M});
    Recount();
    War("VEL", "ORM");
    P(M).SetController(Tag("VEL"), CKT7Date(), false);
    CAITransportMinister& minister = Transport();
    CNavy& fleet = Fleet(S, 3);
    fleet.SetPath(std::vector<int32_t>{T});
    auto enemy = std::make_unique<CNavy>();
    CNavy& blockers = *enemy;
    blockers.SetOwner(Tag("ORM"));
    blockers.SetId(CreateNewId());
    for (int32_t i = 0; i < 10; ++i) {
        auto ship = std::make_unique<CShip>();
        ship->SetType(m_cog);
        ship->SetMorale(ship->GetMaxMorale());
        blockers.AddSubUnit(std::move(ship));
    }
    Country("ORM").AddUnit(std::move(enemy));
    blockers.SetLocation(&P(T));
    ASSERT_FALSE(P(N).IsOwnedPort());
    ASSERT_LT(minister.GetNavalBalance(P(T), false), 0.85f);
    minister.Think();
    std::vector<int32_t> moves;
    for (const CMoveOrderCommand* move : PostedOf<CMoveOrderCommand>())
        if (move->GetUnitId() == fleet.GetId()) moves.push_back(move->GetProvince());
    EXPECT_EQ(moves, std::vector<int32_t>{M});
    fleet.SetPath(std::vector<int32_t>{});
}

// Idle transport fleets lying in one port merge into the first while their
// neediest ships are equally strong.
TEST_F(AITransportMinisterTest, IdleFleetsInOnePortMergeWhenTheirNeediestShipsMatch) {
    struct SCase {
        int32_t secondNeediest;
        size_t merges;
    };
    for (const SCase& c : {SCase{800, 1}, SCase{700, 0}}) {
        Hold("VEL", {O});
        Recount();
        CAITransportMinister& minister = Transport();
        Fleet(O, 2, {800});
        Fleet(O, 3, {c.secondNeediest});
        m_session.ClearPostedCommands();
        minister.Transport();
        EXPECT_EQ(PostedOf<CMergeCommand>().size(), c.merges) << c.secondNeediest;
        while (!Country("VEL").GetUnits().empty()) Country("VEL").TakeUnit(Country("VEL").GetUnits().back().get());
        m_king.reset();
        m_transport = nullptr;
    }
}

// Invasions at once by the transports the country has: none without, one
// up to 10, two up to 20, three up to 40, four beyond.
TEST(AIKingInvasionTest, InvasionsAllowedByTransports) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {10, 1}, {11, 2}, {20, 2},
                                                 {21, 3}, {40, 3}, {41, 4}, {400, 4}};
    for (const auto& [transports, allowed] : cases)
        EXPECT_EQ(CAIKing::InvasionsAllowed(transports), allowed) << transports;
}

// The regiments a province takes: the enemy's threat in its area, 3 when
// that comes to 1 or 2, at least 1; 0 for land without an owner area.
TEST_F(AITransportMinisterTest, RegimentsNeededForAnEnemyCoast) {
    struct SCase {
        int32_t at;
        int32_t regiments;
        int32_t needed;
    };
    const SCase cases[] = {
        {0, 0, 1},  // nobody defends it
        {N, 1, 3},  // one regiment beside it: 1 becomes 3
        {N, 2, 3},  // two: 2 becomes 3
        {M, 2, 4},  // two standing in it count double
        {N, 5, 5},
    };
    for (const SCase& c : cases) {
        Hold("VEL", {O});
        Hold("ORM", {M, N});
        Recount();
        War("VEL", "ORM");
        Transport();
        if (c.regiments > 0) Foot("ORM", c.at, c.regiments, false);
        EXPECT_EQ(m_king->RegimentsNeededFor(P(M)), c.needed) << c.at << " " << c.regiments;
        EXPECT_EQ(m_king->RegimentsNeededFor(P(A)), 0);
        ClearWarsAndAccess();
        while (!Country("ORM").GetUnits().empty()) Country("ORM").TakeUnit(Country("ORM").GetUnits().back().get());
    }
}

}  // namespace
