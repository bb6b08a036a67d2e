// A country broken by rebels: occupations become losses, wars are left,
// stability starts again at +3, trade agreements end as relations, and the
// one draw of the event scope happens whether or not anybody hears of it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/CountryAccess.h"
#include "country/MessageHandler.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "military/War.h"
#include "source/country/CountryRulesWorld.h"

namespace {

// Sets up occupations, treaties and units around VEL, calls BreakCountry and checks what is left
// of its land, relations, armies and messages; the last test asks IsOverrunByRebels instead.
// Owners and the capital are set first, then the occupiers, and Recount follows once controllers
// have changed. Draws are compared as a difference around the break, so draws made during setup do
// not matter.
class CountryBreakTest : public CCountryRulesWorld {
protected:
    // VEL holds B .. E (ids 2 .. 5) with its capital at B; ORM holds F (6)
    // and occupies all of VEL's land, with a core on E only; they are at war.
    void OccupiedCapital() {
        Own("VEL", {2, 3, 4, 5});
        Own("ORM", {6});
        Country("VEL").SetCapitalId(2);
        Country("ORM").SetCapitalId(6);
        // The core makes the transfer of province 5 free of badboy, which lets a test tell 2 *
        // 2.000 from 3 * 2.000.
        P(5).AddCore(Tag("ORM"), false);
        SetAtWar(Tag("ORM"), Tag("VEL"), true);
        for (int32_t id : {2, 3, 4, 5}) P(id).SetController(Tag("ORM"), CKT7Date("1450.1.1"), false);
        Recount();
    }
};

TEST_F(CountryBreakTest, TheOccupiedCapitalReturnsAndTheRestPassesToTheOccupier) {
    OccupiedCapital();
    // Stability and war exhaustion start far from their expected ends, so the reset shows: -3.000
    // becomes 3.000 and 10.000 becomes 0.
    SetStability("VEL", -3000);
    Country("VEL").ChangeWarExhaustion(CFixedPoint(10000));
    // A start above zero shows that the gain is added to what was there: 0.500 + 2 * 2.000 =
    // 4.500.
    Country("ORM").ChangeBadboy(CFixedPoint(500));
    // KAL plays and knows nothing of VEL's capital.
    PlayAs("KAL");
    m_view.discoveryOn = true;
    const int32_t draws = GameRandomDrawCount;

    Country("VEL").BreakCountry();
    // The draw is made although no message goes out, so the random stream runs on alike whoever is
    // playing.
    EXPECT_EQ(GameRandomDrawCount, draws + 1);
    EXPECT_EQ(P(2).GetOwnerTag(), Tag("VEL"));
    EXPECT_EQ(P(2).GetControllerTag(), Tag("VEL"));
    for (int32_t id : {3, 4, 5}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(P(id).GetOwnerTag(), Tag("ORM"));
        EXPECT_EQ(P(id).GetControllerTag(), Tag("ORM"));
    }
    // +2.000 for C and D, none for E where ORM has a core.
    EXPECT_EQ(Country("ORM").GetBadboy().GetRaw(), 4500);
    EXPECT_EQ(Country("VEL").GetProvinces(), std::vector<int32_t>{2});
    EXPECT_EQ(Country("VEL").GetStability().GetRaw(), 3000);
    EXPECT_EQ(Country("VEL").GetWarExhaustion().GetRaw(), 0);
    EXPECT_FALSE(Country("VEL").IsAtWar());
    EXPECT_FALSE(Country("VEL").IsAtWarWith(Tag("ORM")));
    EXPECT_TRUE(MessageTypes().empty());
    EXPECT_TRUE(played.empty());
}

TEST_F(CountryBreakTest, TheBreakIsAnnouncedToItsPlayerAndToThoseWhoKnowIt) {
    struct SCase {
        const char* name;
        const char* player;
        std::vector<std::string> messages;
    };
    const SCase cases[] = {
        {"own_player", "VEL", {"BREAKCOUNTRY"}},
        {"capital_known", "KAL", {"BREAKCOUNTRYOTHER"}},
    };
    Own("VEL", {2});
    Country("VEL").SetCapitalId(2);
    P(2).Discover(Tag("KAL"), CKT7Date("1450.1.1"), false, false);
    m_view.discoveryOn = true;
    // The same country is broken twice. Province 2 is its capital and stays with it, so the second
    // break finds the same state, and ForgetNotices empties the list so that one message is again
    // the right count.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayAs(c.player);
        const int32_t draws = GameRandomDrawCount;
        Country("VEL").BreakCountry();
        EXPECT_EQ(GameRandomDrawCount, draws + 1);
        EXPECT_EQ(MessageTypes(), c.messages);
        ASSERT_EQ(m_messages.GetMessages().size(), 1u);
        const CMessage& message = m_messages.GetMessages().front();
        EXPECT_EQ(message.GetFirstTag(), Tag("VEL"));
        std::vector<std::string> keys;
        for (const SMessageParameter& p : message.GetParameters().GetParameters()) keys.push_back(p.key + "=" + p.value);
        EXPECT_EQ(keys.back(), "MESSENGER=The Chancellery");
        // Counts from the end, so parameters placed before these two are not checked.
        EXPECT_EQ(keys[keys.size() - 2], "OTHER=Velmar");
        ForgetNotices();
    }
}

// Keeps a full copy of every message presented.
class CCloningPresenter : public CMessagePresenter {
public:
    // The reference is sure to hold just during the call, while the test activates the message
    // after the break has returned.
    void Present(const CMessage& message) override { kept.push_back(message.Clone()); }
    std::vector<std::unique_ptr<CMessage>> kept;
};

// Takes the place of the current screen and records the provinces asked for, so one list shows
// both where and how often centring happened.
class CCentringScreen : public CKT7Idler {
public:
    void CentreOnProvince(const CProvince& province) override { centred.push_back(province.GetId()); }
    std::vector<int32_t> centred;
};

// Acting on the break message shows the broken country's capital on the
// current screen; the same answer to a message of no country does nothing.
TEST_F(CountryBreakTest, TheBreakMessageCentresOnTheCapital) {
    Own("VEL", {2, 3});
    Country("VEL").SetCapitalId(3);
    PlayAs("VEL");
    CCloningPresenter presenter;
    GetMessageHandler()->SetPresenter(&presenter);
    Country("VEL").BreakCountry();
    // The presenter is a local object, so the handler gets the fixture's one back as soon as the
    // break message is caught.
    GetMessageHandler()->SetPresenter(&m_messages);
    ASSERT_EQ(presenter.kept.size(), 1u);

    CGameState game;
    CCentringScreen screen;
    SetGameState(&game);
    game.SetCurrentScreen(&screen);
    EXPECT_TRUE(presenter.kept.front()->Activate());
    // The same answer to a message of no country goes nowhere; the popup stays.
    ASSERT_NE(presenter.kept.front()->GetCallback(), nullptr);
    // Reuses the type and callback of the kept message but has no parameters and empty tags.
    // Centring anywhere for it would show as a second entry in the list checked at the end.
    CFunctionMessage nowhere(CMessage(presenter.kept.front()->GetType(), MessageParameterList(), CCountryTag(),
                                      nullptr, CCountryTag()),
                             *presenter.kept.front()->GetCallback());
    EXPECT_TRUE(nowhere.Activate());
    // Both pointers lead to locals of this test: the screen is taken out of the game, then the
    // game out of the global state, before either is destroyed.
    game.SetCurrentScreen(nullptr);
    SetGameState(nullptr);
    EXPECT_EQ(screen.centred, std::vector<int32_t>{3});
}

TEST_F(CountryBreakTest, RebelHeldLandReturnsAndTheRebelsInItAreGone) {
    Own("VEL", {2, 3});
    Own("TAM", {7});
    Country("VEL").SetCapitalId(2);
    P(3).SetController(Tag("REB"), CKT7Date("1450.1.1"), false);
    // Occupation the other way round: VEL holds a province of TAM, and the break has to hand it
    // back to its owner.
    P(7).SetController(Tag("VEL"), CKT7Date("1450.1.1"), false);
    AddUnit<CArmy, CRegiment>("REB", 3, {false, false});
    // Stands in the same province as the rebels, so the test can tell removing the rebels from
    // emptying the province.
    CArmy& own = AddUnit<CArmy, CRegiment>("VEL", 3, {false});
    Recount();

    Country("VEL").BreakCountry();
    EXPECT_EQ(P(3).GetControllerTag(), Tag("VEL"));
    EXPECT_EQ(P(7).GetControllerTag(), Tag("TAM"));
    EXPECT_EQ(P(7).GetOwnerTag(), Tag("TAM"));
    EXPECT_TRUE(Country("REB").GetUnits().empty());
    EXPECT_EQ(P(3).GetUnits().GetUnits(), std::vector<CUnit*>{&own});
}

TEST_F(CountryBreakTest, TradeAgreementsEndAsRelationsOnBothSides) {
    Own("VEL", {2});
    Country("VEL").SetCapitalId(2);
    Relate<CTradeAgreement>("VEL", "TAM");
    // VEL comes second in this pair and first in the one before, so both sides of a relation are
    // covered. The agreement between ORM and TAM does not involve VEL and must survive, although
    // TAM loses its other one.
    Relate<CTradeAgreement>("KAL", "VEL");
    CRelation* kept = Relate<CTradeAgreement>("ORM", "TAM");

    Country("VEL").BreakCountry();
    for (const char* tag : {"TAM", "KAL"}) {
        SCOPED_TRACE(tag);
        EXPECT_FALSE(Country("VEL").GetDiplomacyStatus(Tag(tag).GetIndex())->HasTradeAgreement());
        EXPECT_TRUE(Country("VEL").GetDiplomacyStatus(Tag(tag).GetIndex())->IsChanged());
        // The partner's record and the game's list forget it too, so that a
        // load cannot link it again.
        EXPECT_FALSE(Country(tag).GetDiplomacyStatus(Tag("VEL").GetIndex())->HasTradeAgreement());
    }
    ASSERT_EQ(GetGameRelations().size(), 1u);
    EXPECT_EQ(GetGameRelations().front().get(), kept);
    EXPECT_TRUE(Country("ORM").GetDiplomacyStatus(Tag("TAM").GetIndex())->HasTradeAgreement());
}

TEST_F(CountryBreakTest, TheDefenderOfTheFaithTitleFallsVacant) {
    Own("VEL", {2});
    Country("VEL").SetCapitalId(2);
    Country("VEL").SetReligion(Religion("aurelic"));
    GetReligionDatabase().Find("aurelic")->SetDefender(Tag("VEL"));
    GetReligionDatabase().Find("umbral")->SetDefender(Tag("ORM"));

    Country("VEL").BreakCountry();
    EXPECT_FALSE(Religion("aurelic")->HasDefender());
    EXPECT_EQ(Religion("umbral")->GetDefender(), Tag("ORM"));
    // Empties the title this test gave to ORM; the break has already vacated the one of aurelic.
    GetReligionDatabase().Find("umbral")->SetDefender(CCountryTag());
}

TEST_F(CountryBreakTest, UnitsLeftWithoutAccessAreMarkedToLeave) {
    Own("VEL", {2});
    Own("TAM", {7});
    Country("VEL").SetCapitalId(2);
    CArmy& abroad = AddUnit<CArmy, CRegiment>("VEL", 7, {false});
    CArmy& home = AddUnit<CArmy, CRegiment>("VEL", 2, {false});
    // Shares province 7 with the stranded army but belongs to REB, so marking units by province
    // instead of by country would fail here.
    CArmy& rebels = AddUnit<CArmy, CRegiment>("REB", 7, {false});

    Country("VEL").BreakCountry();
    EXPECT_TRUE(abroad.IsStranded());
    EXPECT_FALSE(home.IsStranded());
    EXPECT_FALSE(rebels.IsStranded());
}

struct SOverrunCase {
    const char* name;
    std::vector<int32_t> rebelHeld;
    // Goes to SetController as its last argument for the provinces in rebelHeld. With the capital
    // alone in rebel hands it decides the result: true when set, false when not.
    bool capitalRecorded;
    bool atWar;
    bool expected;
};

// Two of three provinces are enough and one is not, unless that one is the capital, recorded and
// held long enough. War overrides this: the same two provinces give false.
TEST_F(CountryBreakTest, RebelsOverrunACountryAtPeaceWithMoreOfItsLandThanItsCities) {
    const SOverrunCase cases[] = {
        {"two_of_three_cities", {3, 4}, false, false, true},
        {"one_of_three_cities", {3}, false, false, false},
        {"at_war", {3, 4}, false, true, false},
        {"capital_held_long_enough", {2}, true, false, true},
        {"capital_taken_without_record", {2}, false, false, false},
    };
    for (const SOverrunCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Occupiers and the war of one case would otherwise carry over into the next, so
        // provinces, both countries and wars are set back before the land is dealt out again.
        ResetProvinces();
        for (const char* tag : {"VEL", "ORM"}) Country(tag).Reset();
        ClearWarsAndAccess();
        Own("VEL", {2, 3, 4});
        Own("ORM", {6});
        for (int32_t id : {2, 3, 4}) P(id).SetCitySize(CFixedPoint(2000000), false, false);
        Country("VEL").SetCapitalId(2);
        // Two years of country define 14 have passed since 1448.1.1.
        for (int32_t id : c.rebelHeld) P(id).SetController(Tag("REB"), CKT7Date("1448.1.1"), c.capitalRecorded);
        if (c.atWar) SetAtWar(Tag("ORM"), Tag("VEL"), true);
        Recount();
        EXPECT_EQ(Country("VEL").IsOverrunByRebels(), c.expected);
    }
    // REB still controls province 2 from the last case, yet the rebels' own country does not count
    // as overrun.
    EXPECT_FALSE(Country("REB").IsOverrunByRebels());
}

}  // namespace
