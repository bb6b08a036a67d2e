// The foreign minister at war: who may end a war, annexation of a beaten
// enemy, when an undecided war is given time, what a loser offers and to
// whom, what a winner demands, and the draws each way takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "source/ai/AIForeignMinisterPeaceWorld.h"

namespace {

using AIForeignMinisterPeace = CAIPeaceWorld;

// A side of one country is led by it; a peace between two countries that
// lead neither side is never made by them. VEL holds all of ORM, which a
// human plays (so its answer is not weighed): VEL demands D, the land next
// to it, scored (price + 50) x 10 between leaders, + 70 when one side is
// not spoken for by its leader.
TEST_F(AIForeignMinisterPeace, OnlyALeaderMakesPeace) {
    struct SCase {
        const char* name;
        std::vector<const char*> attackers;
        std::vector<const char*> defenders;
        int32_t offset;  // 0: nothing considered
        int64_t draws;
    };
    const SCase cases[] = {
        {"one country a side", {"VEL"}, {"ORM"}, 50, 1},
        {"VEL follows TAM", {"TAM", "VEL"}, {"ORM"}, 70, 1},
        {"neither leads", {"TAM", "VEL"}, {"KAL", "ORM"}, 0, 0},
    };
    Human("ORM");
    Occupy("VEL", {D, E, F});
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearWarsAndAccess();
        m_minister = &Minister<CAIForeignMinister>(*m_king);
        War(c.attackers, c.defenders);
        const int64_t before = Draws();
        m_minister->EvaluatePeace(Tag("ORM"));
        EXPECT_EQ(Draws() - before, c.draws);
        if (c.offset == 0) {
            EXPECT_EQ(m_minister->GetBestCandidate(), nullptr);
            continue;
        }
        const CRequestPeaceAction* peace = BestPeace();
        ASSERT_NE(peace, nullptr);
        EXPECT_TRUE(peace->GetTerms().IsDemand());
        EXPECT_EQ(peace->GetTerms().GetProvinces(), std::vector<int32_t>{D});
        EXPECT_FLOAT_EQ(m_minister->GetBestScore(),
                        static_cast<float>((CPeaceOffer::GetProvinceCost(P(D)) + c.offset) * 10));
    }
}

// An enemy down to its last province, held by VEL next to it, is annexed:
// scored 99999.0 it stays the best over the pass's later candidates (the
// end of the trade agreement, 999.0), with no draw. A diplomat on its way
// to the enemy keeps the pass away from it.
TEST_F(AIForeignMinisterPeace, AnnexationOfABeatenEnemyBeatsEverything) {
    Hold("KAL", {E, F, G, H}, H);
    Hold("ORM", {D}, D);
    Recount();
    Liberate();
    War({"VEL"}, {"ORM"});
    Occupy("VEL", {D});
    Relate<CTradeAgreement>("VEL", "ORM");
    const int64_t before = Draws();
    m_minister->WartimePass();
    EXPECT_EQ(Draws(), before);
    const CRequestPeaceAction* peace = BestPeace();
    ASSERT_NE(peace, nullptr);
    EXPECT_TRUE(peace->GetTerms().IsAnnex());
    EXPECT_TRUE(peace->GetTerms().IsDemand());
    EXPECT_FLOAT_EQ(m_minister->GetBestScore(), 99999.0f);

    m_minister = &Minister<CAIForeignMinister>(*m_king);
    Country("VEL").SetDiplomatEnRoute(Tag("ORM").GetIndex(), m_game.GetCurrentDate());
    m_minister->WartimePass();
    EXPECT_EQ(m_minister->GetBestCandidate(), nullptr);
}

// Without peace in view the pass still ends the trade agreement with the
// enemy (999.0), and with no other country.
TEST_F(AIForeignMinisterPeace, TradeWithTheEnemyEnds) {
    War({"VEL"}, {"ORM"});
    Relate<CTradeAgreement>("VEL", "ORM");
    Relate<CTradeAgreement>("VEL", "KAL");
    m_minister->WartimePass();
    const auto* ending = dynamic_cast<const CTradeAgreementAction*>(m_minister->GetBestCandidate());
    ASSERT_NE(ending, nullptr);
    EXPECT_FALSE(ending->IsEstablish());
    EXPECT_EQ(ending->GetRecipient(), Tag("ORM"));
    EXPECT_FLOAT_EQ(m_minister->GetBestScore(), 999.0f);
}

// A score of -10 or less is a lost war and weighed at once; from -9 to 9
// the war is given nearest(max(6, R x 0.24)) months first; a human the
// minister sent a diplomat to lately is left alone while the penalty is
// 160 or more. One draw (mod 100) is taken where a proposal may follow,
// none where it may not: a revolution's target never seeks a won peace.
TEST_F(AIForeignMinisterPeace, WhenAWarIsWeighed) {
    struct SCase {
        const char* name;
        const char* occupier;  // null: nothing occupied
        int32_t province;
        int32_t risk;  // global revolt risk, thousandths: 6 resolve per whole unit
        int32_t resolve;
        int32_t monthsAgo;
        int32_t diplomatMonthsAgo;  // a human ORM's last diplomat; -1: a computer runs ORM
        const char* revolutionTarget;
        int64_t draws;
    };
    const SCase cases[] = {
        {"-10 at once", "ORM", A, 0, 100, 0, -1, nullptr, 1},
        {"-9 waits", "ORM", B, 0, 100, 23, -1, nullptr, 0},
        {"-9 after 24 months", "ORM", B, 0, 100, 24, -1, nullptr, 1},
        {"9 waits", "VEL", D, 0, 100, 23, -1, nullptr, 0},
        {"9 after 24 months", "VEL", D, 0, 100, 24, -1, nullptr, 1},
        {"R 78 waits 19 (18.72)", nullptr, 0, 5000, 78, 18, -1, nullptr, 0},
        {"R 78 after 19", nullptr, 0, 5000, 78, 19, -1, nullptr, 1},
        {"R 42 waits 10 (10.08)", nullptr, 0, 11000, 42, 9, -1, nullptr, 0},
        {"R 42 after 10", nullptr, 0, 11000, 42, 10, -1, nullptr, 1},
        {"R 18 waits 6 at least", nullptr, 0, 15000, 18, 5, -1, nullptr, 0},
        {"R 18 after 6", nullptr, 0, 15000, 18, 6, -1, nullptr, 1},
        {"human pressed 7 months ago", "ORM", A, 0, 100, 0, 7, nullptr, 0},
        {"human pressed 17 months ago", "ORM", A, 0, 100, 0, 17, nullptr, 1},
        {"won war of the revolution's target", "VEL", D, 0, 100, 24, -1, "VEL", 0},
        {"won war against the target", "VEL", D, 0, 100, 24, -1, "ORM", 1},
        {"lost war of the revolution's target", "ORM", A, 0, 100, 0, -1, "VEL", 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearWarsAndAccess();
        Liberate();
        if (c.occupier) Occupy(c.occupier, {c.province});
        RevoltRisk("VEL", c.risk);
        m_game.SetCountryController(Tag("ORM"),
                                    c.diplomatMonthsAgo < 0 ? CONTROLLER_COMPUTER : CONTROLLER_REMOTE_HUMAN);
        CKT7Date sent;
        if (c.diplomatMonthsAgo >= 0) {
            sent = m_game.GetCurrentDate();
            sent.AddMonths(-c.diplomatMonthsAgo);
        }
        Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex())->SetLastSendDiplomat(sent);
        m_game.SetRevolutionTarget(c.revolutionTarget ? Tag(c.revolutionTarget) : CCountryTag());
        m_minister = &Minister<CAIForeignMinister>(*m_king);
        War({"VEL"}, {"ORM"}, c.monthsAgo);
        ASSERT_EQ(Country("VEL").GetWarResolve(), c.resolve);
        const int64_t before = Draws();
        m_minister->EvaluatePeace(Tag("ORM"));
        EXPECT_EQ(Draws() - before, c.draws);
        if (c.draws == 0) {
            EXPECT_EQ(m_minister->GetBestCandidate(), nullptr);
        }
        if (c.revolutionTarget && std::string(c.revolutionTarget) == "VEL") {
            EXPECT_EQ(m_minister->GetBestCandidate(), nullptr);
        }
    }
}

// A loser that lost a third of its land and has no more resolve than
// that offers its own terms, to a human only: against a computer the
// branch does nothing. With resolve left it asks for white peace. The
// offer gives up the claim on D first, then money for what is left of
// the budget (-(score / 5) x 3 when more than 40 percent is lost).
TEST_F(AIForeignMinisterPeace, ConcessionsOnlyToHumans) {
    struct SCase {
        const char* name;
        bool human;
        int32_t risk;
        const char* expected;  // "offer", "white" or "nothing"
    };
    const SCase cases[] = {
        {"human, resolve 48", true, 10000, "offer"},
        {"computer, resolve 48", false, 10000, "nothing"},
        {"computer, resolve 100", false, 0, "white"},
    };
    P(D).AddCore(Tag("VEL"), false);
    Country("VEL").SetTreasury(CFixedPoint(1000000));
    Occupy("ORM", {A, B});
    Recount();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearWarsAndAccess();
        m_game.SetCountryController(Tag("ORM"), c.human ? CONTROLLER_REMOTE_HUMAN : CONTROLLER_COMPUTER);
        RevoltRisk("VEL", c.risk);
        m_minister = &Minister<CAIForeignMinister>(*m_king);
        // Quiet for ten years: the loser's wish for peace is beyond any draw.
        CWar& war = War({"VEL"}, {"ORM"}, 120);
        ASSERT_EQ(war.GetWarScore(Tag("VEL"), Tag("ORM")), -19);
        ASSERT_EQ(m_minister->GetOccupiedShare(Tag("VEL")), 67);
        const int64_t before = Draws();
        m_minister->EvaluatePeace(Tag("ORM"));
        EXPECT_EQ(Draws() - before, 1);
        const std::string expected = c.expected;
        if (expected == "nothing") {
            EXPECT_EQ(m_minister->GetBestCandidate(), nullptr);
            continue;
        }
        const CRequestPeaceAction* peace = BestPeace();
        ASSERT_NE(peace, nullptr);
        const CPeaceOffer& terms = peace->GetTerms();
        EXPECT_FALSE(terms.IsDemand());
        EXPECT_FLOAT_EQ(m_minister->GetBestScore(), 53.0f);
        if (expected == "white") {
            EXPECT_TRUE(terms.IsWhitePeace());
            continue;
        }
        EXPECT_EQ(terms.GetCores(), std::vector<int32_t>{D});
        EXPECT_TRUE(terms.GetProvinces().empty());
        EXPECT_EQ(terms.GetTreasury(), 25 * (9 - P(D).GetPeaceValue() / 2));
    }
}

// Demands on a human ORM for VEL holding D (score 9, budget 9 + 10 + 10 +
// 10): D, the land next to VEL, then, as VEL fears ORM, ORM's claims on A
// and B, each of which costs nothing (peace value 1). Each is demanded
// once and the steps end when nothing more qualifies.
TEST_F(AIForeignMinisterPeace, DemandsNameEachTermOnce) {
    SetWorth(A, 1);
    SetWorth(B, 1);
    SetWorth(C, 98);
    P(A).AddCore(Tag("ORM"), false);
    P(B).AddCore(Tag("ORM"), false);
    Recount();
    ASSERT_EQ(P(A).GetPeaceValue() / 2, 0);
    Strategy("VEL").AddThreat(Tag("ORM"), 5);
    Human("ORM");
    CWar& war = War({"VEL"}, {"ORM"});
    Occupy("VEL", {D});
    ASSERT_EQ(war.GetWarScore(Tag("VEL"), Tag("ORM")), 9);
    const int64_t before = Draws();
    m_minister->DemandPeaceTerms(Tag("ORM"), true);
    EXPECT_EQ(Draws(), before);
    const CRequestPeaceAction* peace = BestPeace();
    ASSERT_NE(peace, nullptr);
    const CPeaceOffer& terms = peace->GetTerms();
    EXPECT_TRUE(terms.IsDemand());
    EXPECT_EQ(terms.GetProvinces(), std::vector<int32_t>{D});
    EXPECT_EQ(terms.GetCores(), (std::vector<int32_t>{A, B}));
    EXPECT_EQ(terms.GetTreasury(), 0);
    EXPECT_FLOAT_EQ(m_minister->GetBestScore(), static_cast<float>((CPeaceOffer::GetProvinceCost(P(D)) + 50) * 10));
}

}  // namespace
