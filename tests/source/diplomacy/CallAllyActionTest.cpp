// The call to arms: what joining costs the called country, who takes the
// lead of the side, what a refusal costs and tells, the union partner whose
// refusal crowns a new ruler, and how a computer-run country weighs a call.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/GameRelations.h"
#include "country/MessageHandler.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/War.h"
#include "source/diplomacy/DiplomaticKindsWorld.h"

namespace {

using CW = CDiplomaticKindsWorld;

class CallAllyWorld : public CDiplomaticKindsWorld {
protected:
    void SetUp() override {
        CDiplomaticKindsWorld::SetUp();
        Read("MILALLHONOUR = { log = yes }\r\nWEMILALLHONOUR = { log = yes }\r\nOTHERMILALLHONOUR = { log = yes }\r\n"
             "MILALLDISHONOUR = { log = yes }\r\nWEMILALLDISHONOUR = { log = yes }\r\n"
             "OTHERMILALLDISHONOUR = { log = yes }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
    }
    static CCallAllyAction Call(const char* actor, const char* recipient, const char* versus, int32_t answer) {
        CCallAllyAction call(Tag(actor), Tag(recipient), Tag(versus), CKT7Date("1450.6.1"));
        call.SetType(answer);
        return call;
    }
    static const CWar& OnlyWar() { return *GetGameWars().front(); }
    std::string Parameter(const std::string& key) const {
        if (m_messages.GetMessages().empty()) return "<none>";
        for (const SMessageParameter& p : m_messages.GetMessages().back().GetParameters().GetParameters())
            if (p.key == key) return p.value;
        return "<missing>";
    }
};

struct SCallJoining {
    const char* name;
    std::function<void()> arrange;
    int32_t stabilityAfter;
    int32_t exhaustionAfter;
};

const SCallJoining kCallJoinings[] = {
    // 160.000 with KAL and one religion group: a cost of 3.0, not paid.
    {"VassalOfTheCaller",
     [] {
         CW::Tie<CVassal>("VEL", "ORM");
         CW::Status("ORM", "KAL").SetValue(CFixedPoint(160000));
     },
     0, 0},
    // 110.000 and one religion group: a cost of 2.0 from -2.0.
    {"StabilityMinusTwoCostTwo",
     [] {
         CW::Country("ORM").ChangeStability(CFixedPoint(-2000));
         CW::Status("ORM", "KAL").SetValue(CFixedPoint(110000));
     },
     -3000, 2000},
    // Another religion group: no cost at all.
    {"CostZero", [] { CW::Country("ORM").SetReligion(CW::Religion("umbral")); }, 0, 0},
};

class CallAllyJoining : public CallAllyWorld, public ::testing::WithParamInterface<SCallJoining> {};

// VEL attacks KAL and calls ORM. A vassal of the caller joins without a
// cause, a cost or a revolt; another country takes a cause, pays a cost
// above 0.900 in stability and exhaustion and clears the cause again.
TEST_P(CallAllyJoining, AnAcceptedCallPaysTheDeclarationsCostUnlessTheCallerIsTheOverlord) {
    const SCallJoining& c = GetParam();
    War("VEL", "KAL");
    c.arrange();
    Recount();
    PlayAs("VEL");
    ForgetNotices();
    CCallAllyAction call = Call("VEL", "ORM", "KAL", 2);
    ASSERT_TRUE(call.IsPossible());
    call.Resolve();
    EXPECT_EQ(OnlyWar().GetAttackers(), (std::vector<CCountryTag>{Tag("VEL"), Tag("ORM")}));
    EXPECT_EQ(Country("ORM").GetStability().GetRaw(), c.stabilityAfter);
    EXPECT_EQ(Country("ORM").GetWarExhaustion().GetRaw(), c.exhaustionAfter);
    EXPECT_FALSE(Status("ORM", "KAL").HasCasusBelli());
    EXPECT_EQ(Status("VEL", "ORM").GetTrust(), 5);
    EXPECT_EQ(Status("KAL", "ORM").GetValue().GetRaw(), -100000);
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"MILALLHONOUR"});
    EXPECT_EQ(Parameter("TARGETLIST"), "Kallor");
    EXPECT_EQ(Parameter("VERSUS"), "Kallor");
}

INSTANTIATE_TEST_SUITE_P(Cases, CallAllyJoining, ::testing::ValuesIn(kCallJoinings),
                         [](const ::testing::TestParamInfo<SCallJoining>& info) { return info.param.name; });

// The revolt roll gets the whole points by which the cost takes the
// country below -3.0: none while it stays at or above.
TEST_F(CallAllyWorld, JoiningRollsRevoltsByThePointsBelowMinusThree) {
    const struct {
        int32_t stability, cost, strength;
    } cases[] = {{-2000, 2000, 1}, {0, 5000, 2}, {-3000, 3000, 3}, {0, 900, 0}, {-2000, 1000, 0}, {-2500, 1000, 0},
                 {-2500, 1600, 1}, {3000, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CCallAllyAction::GetJoiningRevoltStrength(CFixedPoint(c.stability), CFixedPoint(c.cost)), c.strength)
            << c.stability << " " << c.cost;
}

// KAL attacks ORM, whose side a computer leads; VEL, larger than ORM, is
// called. It leads when it is also stronger and nobody's subject, or when
// it is the caller's overlord.
TEST_F(CallAllyWorld, ACalledCountryTakesTheLeadWhenStrongerLargerAndFree) {
    const struct {
        const char* name;
        bool velArmy;
        std::function<void()> arrange;
        const char* leader;
    } cases[] = {
        // Without an army VEL is as strong as ORM, not stronger.
        {"larger, not stronger", false, [] {}, "ORM"},
        {"overlord of the caller", false, [] { CW::Tie<CVassal>("VEL", "ORM"); }, "VEL"},
        {"stronger and larger", true, [] {}, "VEL"},
        {"subject of a third", true, [] { CW::Tie<CVassal>("TAM", "VEL"); }, "ORM"},
    };
    bool armed = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearGameRelations();
        ClearWarsAndAccess();
        if (c.velArmy && !armed) AddUnit<CArmy, CRegiment>("VEL", 1, {false, false});
        armed = armed || c.velArmy;
        War("KAL", "ORM");
        c.arrange();
        Recount();
        CCallAllyAction call = Call("ORM", "VEL", "KAL", 2);
        ASSERT_TRUE(call.IsPossible());
        call.Resolve();
        ASSERT_EQ(OnlyWar().GetDefenders().size(), 2u);
        EXPECT_EQ(OnlyWar().GetDefenders().front(), Tag(c.leader));
    }
}

// ORM refuses VEL's call: 0.250 prestige for each bond it breaks (a
// guarantee from VEL, VEL its vassal, an alliance), at most 0.750; the
// vassal goes free; only a broken alliance is told.
TEST_F(CallAllyWorld, ARefusalCostsPrestigePerBondAndTellsOnlyABrokenAlliance) {
    const struct {
        const char* name;
        bool guarantee, vassal, alliance;
        int32_t prestige;
    } cases[] = {
        {"nothing", false, false, false, 0},
        {"guaranteed", true, false, false, -250},
        {"guaranteed, overlord", true, true, false, -500},
        {"guaranteed, overlord, allied", true, true, true, -750},
        {"allied", false, false, true, -250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearGameRelations();
        ClearWarsAndAccess();
        Country("ORM").ChangePrestige(-Country("ORM").GetPrestige());
        for (const char* tag : {"VEL", "ORM", "KAL"})
            for (const char* other : {"VEL", "ORM", "KAL"})
                if (std::string(tag) != other) Status(tag, other).SetValue(CFixedPoint(0));
        Status("VEL", "ORM").SetDistrust(0);
        War("VEL", "KAL");
        if (c.guarantee) Tie<CGuarantee>("VEL", "ORM");
        if (c.vassal) Tie<CVassal>("ORM", "VEL");
        if (c.alliance) Tie<CAlliance>("VEL", "ORM");
        Recount();
        PlayAs("VEL");
        ForgetNotices();
        CCallAllyAction call = Call("VEL", "ORM", "KAL", 1);
        ASSERT_TRUE(call.IsPossible());
        call.Resolve();
        EXPECT_EQ(Country("ORM").GetPrestige().GetRaw(), c.prestige);
        EXPECT_EQ(Status("ORM", "VEL").GetValue().GetRaw(), c.vassal ? -150000 : -50000);
        EXPECT_EQ(Status("KAL", "VEL").GetValue().GetRaw(), 10000);
        EXPECT_TRUE(Status("VEL", "ORM").HasCasusBelli());
        EXPECT_EQ(Status("VEL", "ORM").GetDistrust(), 5);
        EXPECT_FALSE(Status("VEL", "ORM").HasAlliance());
        EXPECT_FALSE(Country("VEL").IsSubject() && Country("VEL").GetOverlord() == Tag("ORM"));
        EXPECT_EQ(Status("ORM", "VEL").GetDependency(), nullptr);
        EXPECT_EQ(MessageTypes(), c.alliance ? std::vector<std::string>{"MILALLDISHONOUR"} : std::vector<std::string>{});
        if (c.alliance) {
            EXPECT_EQ(Parameter("TARGETLIST"), "Kallor");
        }
    }
}

// A union's leader refusing its junior partner's call: under the free
// rulers' option (0) the junior crown passes to a new ruler and the union
// ends; under the historical one it stands.
TEST_F(CallAllyWorld, AUnionLeadersRefusalCrownsTheJuniorAnewOnlyUnderOptionZero) {
    for (const int32_t option : {0, 1}) {
        SCOPED_TRACE(option);
        ClearGameRelations();
        ClearWarsAndAccess();
        m_view.gameplayOptions[0] = option;
        War("VEL", "KAL");
        Tie<CUnion>("ORM", "VEL");
        Recount();
        const CMonarch* before = Country("VEL").GetMonarch();
        CCallAllyAction call = Call("VEL", "ORM", "KAL", 1);
        ASSERT_TRUE(call.IsPossible());
        call.Resolve();
        EXPECT_EQ(Country("VEL").GetMonarch() != before, option == 0);
        EXPECT_EQ(Status("ORM", "VEL").LeadsUnionWith(), option != 0);
    }
    m_view.gameplayOptions[0] = 0;
}

// How a computer-run ORM weighs VEL's call against KAL: 0 without the war,
// 100 for a bound partner, else the cost of joining (1.0 for the religion
// group, 2.0 without a cause: 3 x -25) and an alliance's age in months over
// 24. A country not allied gains nothing for the age.
TEST_F(CallAllyWorld, TheAcceptanceWeighsBondsCostAndOnlyAnAlliancesAge) {
    const struct {
        const char* name;
        bool war;
        std::function<void()> arrange;
        int32_t acceptance;
    } cases[] = {
        {"no war", false, [] {}, 0},
        {"not allied", true, [] {}, -75},
        // From 1440.1.1 to 1450.6.1: 125 months, 5 whole periods of 24.
        {"allied since 1440", true, [] { CW::Tie<CAlliance>("VEL", "ORM"); }, -70},
        {"overlord", true, [] { CW::Tie<CVassal>("VEL", "ORM"); }, 100},
        {"vassal", true, [] { CW::Tie<CVassal>("ORM", "VEL"); }, 100},
        {"union leader", true, [] { CW::Tie<CUnion>("VEL", "ORM"); }, 100},
        {"union junior", true, [] { CW::Tie<CUnion>("ORM", "VEL"); }, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearGameRelations();
        ClearWarsAndAccess();
        Country("ORM").GetAIStrategy().SetConsolidate(false);
        if (c.war) War("VEL", "KAL");
        c.arrange();
        Recount();
        EXPECT_EQ(Call("VEL", "ORM", "KAL", 0).GetAIAcceptance(), c.acceptance);
    }
}

}  // namespace
