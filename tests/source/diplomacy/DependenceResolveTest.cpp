// What the kinds of dependence and passage do when they are resolved, for
// each answer: the relations made and ended, relation, prestige and
// stability changes, the access and distrust of the pair, third countries
// in and out of the empire, the annexation's hook, and the one message this
// machine's player sees.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "country/CountryDayLog.h"
#include "country/GameRelations.h"
#include "country/MessageHandler.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "script/OnAction.h"
#include "source/diplomacy/DiplomaticKindsWorld.h"

namespace {

using RD = CDiplomaticKindsWorld;

struct SDependenceResolve {
    const char* name;
    int32_t keyword;
    bool establish;
    int32_t answer;
    std::function<void()> arrange;
    // VEL's and ORM's value afterwards, from 0, when VEL's player, ORM's
    // player or a third's is this machine's (the others are computer-run).
    int32_t relation[3];
    int32_t prestige;   // VEL's change
    int32_t stability;  // VEL's change
    std::function<bool()> tie;  // the state of the pair afterwards
    const char* keys[3];  // actor's, recipient's, third's; null: no message
};

struct SDependencePlayer {
    const char* name;
    const char* tag;
    bool discoveryOn;
    int32_t role;  // 0 actor, 1 recipient, 2 a third
    int32_t key;   // index into the keys, -1: none
    int32_t province;
};

const SDependencePlayer kDependencePlayers[] = {
    {"Actor", "VEL", false, 0, 0, 8},
    {"Recipient", "ORM", false, 1, 1, 2},
    {"ThirdKnowing", "TAM", false, 2, 2, 2},
    {"ThirdNotKnowing", "TAM", true, 2, -1, 0},
};

bool IsVassalOfVel() { return RD::Status("VEL", "ORM").IsOverlordOf() && RD::Country("ORM").GetOverlord() == RD::Tag("VEL"); }
bool Unbound() { return !RD::Status("VEL", "ORM").GetDependency() && !RD::Country("ORM").IsSubject() && !RD::Country("VEL").IsSubject(); }
bool Guaranteed() { return RD::Status("VEL", "ORM").IsGuaranteeing() && RD::Status("ORM", "VEL").IsGuaranteedBy(); }
bool Warned() { return RD::Status("VEL", "ORM").IsWarning() && RD::Status("ORM", "VEL").IsWarnedBy(); }
bool VelPasses() { return RD::Status("VEL", "ORM").GetMilitaryAccess() && !RD::Status("ORM", "VEL").GetMilitaryAccess(); }
bool OrmPasses() { return RD::Status("ORM", "VEL").GetMilitaryAccess() && !RD::Status("VEL", "ORM").GetMilitaryAccess(); }
bool NoPassage() { return !RD::Status("ORM", "VEL").GetMilitaryAccess() && !RD::Status("VEL", "ORM").GetMilitaryAccess(); }
bool Annexed() { return RD::Country("ORM").GetProvinces().empty() && RD::P(8).GetOwnerTag() == RD::Tag("VEL"); }

void VelOverOrm() { RD::Tie<CVassal>("VEL", "ORM"); }
void OrmOverVel() { RD::Tie<CVassal>("ORM", "VEL"); }
void BothPass() {
    RD::Status("VEL", "ORM").SetMilitaryAccess(true);
    RD::Status("ORM", "VEL").SetMilitaryAccess(true);
}

class DependenceResolve : public CDiplomaticKindsWorld,
                          public ::testing::WithParamInterface<std::tuple<SDependenceResolve, SDependencePlayer>> {};

TEST_P(DependenceResolve, ChangesTheGameAlikeButForWhoPlaysAndTellsThisMachinesPlayer) {
    const SDependenceResolve& c = std::get<0>(GetParam());
    const SDependencePlayer& local = std::get<1>(GetParam());
    if (c.arrange) c.arrange();
    Recount();
    m_view.playerCountry = Tag(local.tag).GetIndex();
    m_view.discoveryOn = local.discoveryOn;
    CCountry& vel = Country("VEL");
    vel.ChangePrestige(-vel.GetPrestige());
    const CFixedPoint stability = vel.GetStability();
    m_messages.Clear();

    Action(c.keyword, c.establish, c.answer)->Resolve();

    EXPECT_EQ(Status("VEL", "ORM").GetValue().GetRaw(), c.relation[local.role]);
    EXPECT_EQ(Status("ORM", "VEL").GetValue().GetRaw(), c.relation[local.role]);
    EXPECT_EQ(vel.GetPrestige().GetRaw(), c.prestige);
    EXPECT_EQ((vel.GetStability() - stability).GetRaw(), c.stability);
    if (c.tie) { EXPECT_TRUE(c.tie()); }
    std::vector<std::string> told;
    for (const CMessage& message : m_messages.GetMessages())
        if (message.GetType()->GetName() != "STABDROP") told.push_back(message.GetType()->GetName());
    const char* key = local.key >= 0 ? c.keys[local.key] : nullptr;
    if (!key) {
        EXPECT_TRUE(told.empty());
        return;
    }
    EXPECT_EQ(told, std::vector<std::string>{key});
    for (const CMessage& message : m_messages.GetMessages()) {
        if (message.GetType()->GetName() != key) continue;
        ASSERT_NE(message.GetProvince(), nullptr);
        EXPECT_EQ(message.GetProvince()->GetId(), local.province);
        EXPECT_EQ(message.GetFirstTag(), Tag("VEL"));
        EXPECT_EQ(message.GetSecondTag(), Tag("ORM"));
    }
}

const SDependenceResolve kDependenceResolves[] = {
    {"AnnexAccepted", KW_ANNEXATIONACTION, false, 2, VelOverOrm, {0, 0, 0}, 50, 0, Annexed,
     {"ANNEXACCEPT", "WEANNEXACCEPT", "ANNEXACCEPTOTHER"}},
    // Only a human overlord minds the refusal.
    {"AnnexRefused", KW_ANNEXATIONACTION, false, 1, VelOverOrm, {-50000, 0, 0}, 0, 0, IsVassalOfVel,
     {"ANNEXREJECT", "ANNEXREJECTWE", "ANNEXREJECTOTHER"}},
    {"AnnexAsked", KW_ANNEXATIONACTION, false, 0, VelOverOrm, {0, 0, 0}, 0, 0, IsVassalOfVel, {}},
    {"VassalAccepted", KW_VASSALACTION, true, 2, nullptr, {0, 0, 0}, 20, 0, IsVassalOfVel,
     {"VASALLACCEPT", "VASALLWEACCEPT", "VASALLACCEPTOTHER"}},
    {"VassalRefused", KW_VASSALACTION, true, 1, nullptr, {-30000, -30000, -30000}, 0, 0, Unbound,
     {"VASALLREJECT", "VASALLWEREJECT", "VASALLREJECTOTHER"}},
    {"VassalOffered", KW_VASSALACTION, true, 0, nullptr, {0, 0, 0}, 0, 0, Unbound, {}},
    {"VassalReleased", KW_VASSALACTION, false, 0, VelOverOrm, {-50000, -50000, -50000}, -100, 0,
     [] { return Unbound() && GetGameRelations().empty(); }, {"WEVASALLBREAK", "VASALLBREAK", "VASALLBREAKOTHER"}},
    {"VassalBrokeAway", KW_VASSALACTION, false, 0, OrmOverVel, {-100000, -100000, -100000}, -100, -3000,
     [] { return Unbound() && GetGameRelations().empty() && RD::Country("VEL").GetBadboy().GetRaw() == 2000; },
     {"WEVASALLBREAK", "VASALLBREAK", "VASALLBREAKOTHER"}},
    {"Guaranteed", KW_GUARANTEEACTION, true, 0, nullptr, {10000, 10000, 10000}, 0, 0, Guaranteed,
     {"WEGUARAT", "GUARATOUS", "GUARATOOTHER"}},
    // The kind has no cancelling form: value false still guarantees.
    {"GuaranteedWithValueFalse", KW_GUARANTEEACTION, false, 0, nullptr, {10000, 10000, 10000}, 0, 0, Guaranteed,
     {"WEGUARAT", "GUARATOUS", "GUARATOOTHER"}},
    {"Warned", KW_WARNINGACTION, true, 0, nullptr, {-10000, -10000, -10000}, 0, 0, Warned,
     {"WEWARN", "WARNTOUS", "WARNTOOTHER"}},
    {"WarnedWithValueFalse", KW_WARNINGACTION, false, 0, nullptr, {-10000, -10000, -10000}, 0, 0, Warned,
     {"WEWARN", "WARNTOUS", "WARNTOOTHER"}},
    {"AccessGranted", KW_MILACCESS, true, 2, nullptr, {10000, 10000, 10000}, 0, 0, VelPasses,
     {"ACCMILUS", "WEACCMIL", "ACCMILOTHER"}},
    // Two computer-run countries lose nothing by a refusal.
    {"AccessRefused", KW_MILACCESS, true, 1, nullptr, {-10000, -10000, 0}, 0, 0, NoPassage,
     {"DECMILUS", "WEDECMIL", "DECMILOTHER"}},
    {"AccessAsked", KW_MILACCESS, true, 0, nullptr, {0, 0, 0}, 0, 0, NoPassage, {}},
    {"AccessGivenUp", KW_MILACCESS, false, 0, BothPass, {-20000, -20000, -20000}, 0, 0, OrmPasses,
     {"WECANTHEIRMIL", "CANCMILUS", "CANMILOTHE"}},
    {"OfferAccepted", KW_OFFERMILACCESS, true, 2, nullptr, {10000, 10000, 10000}, 0, 0, OrmPasses,
     {"OFFACCMILUS", "WEOFFACCMIL", "OFFACCMILOTHER"}},
    // A refused offer costs even two computer-run countries.
    {"OfferRefused", KW_OFFERMILACCESS, true, 1, nullptr, {-10000, -10000, -10000}, 0, 0, NoPassage,
     {"OFFDECMILUS", "WEDECOFFMIL", "DECOFFMILOTHER"}},
    // Revoking clears both ways; two computer-run countries lose nothing.
    {"OfferRevoked", KW_OFFERMILACCESS, false, 0, BothPass, {-20000, -20000, 0}, 0, 0, NoPassage,
     {"WECANMIL", "CANCMILUS", "CANMILOTHE"}},
};

INSTANTIATE_TEST_SUITE_P(Kinds, DependenceResolve,
                         ::testing::Combine(::testing::ValuesIn(kDependenceResolves),
                                            ::testing::ValuesIn(kDependencePlayers)),
                         [](const ::testing::TestParamInfo<std::tuple<SDependenceResolve, SDependencePlayer>>& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// Notes the hook's picks with the annexed country's land at that moment,
// and the annexations.
class CAnnexDayLog : public CCountryDayLog {
public:
    void OnActionPicked(const CCountry& country, const char* hook, int32_t eventId) override {
        lines.push_back(std::string(hook) + " " + country.GetTag().GetText() + " " + std::to_string(eventId) + " " +
                        std::to_string(RD::Country("ORM").GetProvinces().size()));
    }
    void AnnexedByDemand(const CCountry& country, const CCountryTag& annexed) override {
        lines.push_back("annexed " + country.GetTag().GetText() + " " + annexed.GetText());
    }
    std::vector<std::string> lines;
};

class DependenceResolveTest : public CDiplomaticKindsWorld {
protected:
    void TearDown() override {
        SetCountryDayLog(nullptr);
        DestroyOnActionDatabase();
        CDiplomaticKindsWorld::TearDown();
    }
    // ORM's and KAL's capitals are in the empire, VEL's and TAM's are not.
    static void Empire() {
        P(8).JoinEmpire(false);
        P(5).JoinEmpire(false);
        Country("TAM").SetCapitalId(4);
        Own("TAM", {4});
        Recount();
    }
};

// An accepted demand: the empire's other members (KAL) resent it, an
// outsider (TAM) does not; VEL's other vassal (KAL) loses 100.0 and its
// vassalage starts again today; the hook draws once from the counted stream
// while ORM still holds its land, then VEL takes it.
TEST_F(DependenceResolveTest, AnAcceptedDemandWeighsOnTheEmpireAndTheOtherVassals) {
    Empire();
    VelOverOrm();
    CRelation* other = Tie<CVassal>("VEL", "KAL");
    CInput input = CInput::Text("on_diplomatic_annex = { 3 = 17 }\n", "on_actions.txt");
    GetOnActionDatabase().Load(*input);
    CAnnexDayLog log;
    SetCountryDayLog(&log);
    const int32_t draws = GameRandomDrawCount;

    Action(KW_ANNEXATIONACTION, false, 2)->Resolve();

    EXPECT_EQ(Status("VEL", "KAL").GetValue().GetRaw(), -125000);
    EXPECT_EQ(Status("VEL", "TAM").GetValue().GetRaw(), 0);
    EXPECT_EQ(other->GetStartDate(), GetCurrentGameDate());
    EXPECT_TRUE(Status("VEL", "KAL").IsOverlordOf());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"on_diplomatic_annex VEL 17 2", "annexed VEL ORM"}));
    // The scope's seed and the hook's pick.
    EXPECT_EQ(GameRandomDrawCount, draws + 2);
    EXPECT_TRUE(Country("ORM").GetProvinces().empty());
}

// A vassal taken in: only the empire's members mind it when the vassal's
// capital is in the empire; the vassal's alliance, warning and guarantee
// with third countries end, its alliance with the overlord stays.
TEST_F(DependenceResolveTest, ANewVassalKeepsNoTiesWithThirdCountries) {
    const struct {
        bool empire;
        int32_t kal;
    } rows[] = {{false, 0}, {true, -25000}};
    for (const auto& row : rows) {
        ClearGameRelations();
        for (const char* other : {"KAL", "TAM"}) Status("VEL", other).SetValue(CFixedPoint(0));
        if (row.empire) Empire();
        Tie<CAlliance>("VEL", "ORM");
        Tie<CAlliance>("KAL", "ORM");
        Tie<CGuarantee>("TAM", "ORM");
        Tie<CWarning>("ORM", "KAL");
        Recount();
        ASSERT_EQ(Country("KAL").GetAllies().size(), 1u);

        Action(KW_VASSALACTION, true, 2)->Resolve();

        EXPECT_EQ(Status("VEL", "KAL").GetValue().GetRaw(), row.kal);
        EXPECT_EQ(Status("VEL", "TAM").GetValue().GetRaw(), 0);
        EXPECT_TRUE(Status("VEL", "ORM").HasAlliance());
        EXPECT_FALSE(Status("KAL", "ORM").HasAlliance());
        EXPECT_FALSE(Status("TAM", "ORM").GetGuarantee());
        EXPECT_FALSE(Status("KAL", "ORM").GetWarning());
        EXPECT_TRUE(Country("KAL").GetAllies().empty());
        EXPECT_EQ(GetGameRelations().size(), 2u);
    }
}

// Giving up access raises the recipient's distrust by one, never above 20,
// between computer-run countries too.
TEST_F(DependenceResolveTest, GivingUpAccessRaisesDistrustUpToTwenty) {
    for (int32_t before : {0, 19, 20}) {
        Status("VEL", "ORM").SetMilitaryAccess(true);
        Status("ORM", "VEL").SetDistrust(before);
        Action(KW_MILACCESS, false)->Resolve();
        EXPECT_EQ(Status("ORM", "VEL").GetDistrust(), std::min(before + 1, 20));
        EXPECT_EQ(Status("VEL", "ORM").GetDistrust(), 0);
    }
}

}  // namespace
