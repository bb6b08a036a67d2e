// The papacy's day: cardinals dying as successors are seated from the papal
// provinces, the curia following the votes, the crusade's end, and what the
// conditions read of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/CountryDayLog.h"
#include "country/CountryQueryHooks.h"
#include "country/Papacy.h"
#include "data/Random.h"
#include "rules/Defines.h"
#include "source/country/CountryRulesWorld.h"

namespace {

// Counts the papacy's hooks.
class CPapacyHookCount : public CCountryDayLog {
public:
    // Seatings are only counted. Cardinals that a test adds itself with AddCardinal do not arrive
    // here: a day that starts with three such cardinals and seats six successors ends with made at
    // 6, not 9.
    void CardinalMade(const CCardinal&) override { ++made; }
    // Kept by id number in the order of the deaths, so a test can check who died before whom and
    // not just how many.
    void CardinalDied(const CCardinal& cardinal) override { dead.push_back(cardinal.GetId().GetNumber()); }
    // One entry for each change, written "FROM>TO" with "---" for nobody. A controller that a test
    // sets directly with SetController leaves no entry, so the list holds only what the papacy
    // decided itself.
    void CuriaChanged(const CCountryTag& from, const CCountryTag& to) override {
        curia.push_back(from.GetText() + ">" + to.GetText());
    }
    int32_t made = 0;
    std::vector<int32_t> dead;
    std::vector<std::string> curia;
};

// The strip with aurelic a papal faith: VEL and TAM hold to it, ORM does not.
class PapacyWorld : public CCountryRulesWorld {
protected:
    // The order matters: the base builds the countries and provinces, the religions must be loaded
    // before Religion() can find them, and the generator is seeded last so that nothing drawn
    // during the set-up shifts the tests' draws.
    void SetUp() override {
        CCountryRulesWorld::SetUp();
        Read("solarite = { aurelic = { papacy = yes } vespine = { } }\r\nnightly = { umbral = { } }\r\n",
             [](CReader& r) { GetReligionDatabase().Load(r); });
        Read("curia_controller = { prestige = 0.01 }\r\n", LoadStaticModifiers);
        Read("CARDINALDEATH = { }\r\nCURIACONTROLLER = { }\r\nCURIACONTROLLEROTHER = { }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) Country(tag).SetReligion(Religion("umbral"));
        // No province is papal to begin with. Each test names its own with MakePapal, since the
        // papal provinces decide who can be seated and so how many draws a day takes.
        for (int32_t id = 1; id <= 8; ++id) P(id).SetReligion(Religion("umbral"), false);
        Country("VEL").SetReligion(Religion("aurelic"));
        Country("TAM").SetReligion(Religion("aurelic"));
        Own("VEL", {1, 2});
        Own("ORM", {3, 4});
        Own("TAM", {5});
        Country("VEL").SetCapitalId(1);
        Country("ORM").SetCapitalId(3);
        Country("TAM").SetCapitalId(5);
        // A starting value for tests that are not about deaths. Those that are call SetDeathOdds
        // again, which reads the list anew over this one.
        SetDeathOdds("3000");
        // The log is given a plain pointer to a member of the fixture, so TearDown has to take it
        // back before the fixture goes.
        SetCountryDayLog(&hooks);
        GameRandomGenerator.Seed(11);
    }
    // The papacy and the defines outlive a single test, so both are cleared here. The papacy goes
    // before the base's world because its cardinals point at provinces.
    void TearDown() override {
        SetCountryDayLog(nullptr);
        GetPapacy().Reset();
        DestroyDefines();
        CCountryRulesWorld::TearDown();
    }

    // The odds are value 6 of the list, counted from 0. The other values are written out each time
    // because tests rely on them too: value 7 is the number of seats, value 10 the crusade's
    // years, and 3 to 5 the terms of the bribe cost.
    static void SetDeathOdds(const char* odds) {
        Read(std::string("diplomacy = { 1 -0.01 0.01 50 10 5 ") + odds + " 7 3 12 30 1650 }\r\n",
             [](CReader& r) { GetDefines()->Read(r); });
    }
    static void MakePapal(std::initializer_list<int32_t> ids) {
        for (int32_t id : ids) P(id).SetReligion(Religion("aurelic"), false);
    }
    // Controllers in the order of the college, with "---" for a cardinal whose controller is no
    // valid country.
    static std::vector<std::string> Controllers() {
        std::vector<std::string> tags;
        for (const auto& cardinal : GetPapacy().GetCardinals()) tags.push_back(cardinal->GetController().GetText());
        return tags;
    }
    static std::vector<int32_t> Numbers() {
        std::vector<int32_t> numbers;
        for (const auto& cardinal : GetPapacy().GetCardinals()) numbers.push_back(cardinal->GetId().GetNumber());
        return numbers;
    }
    // The next draw of the game's stream, without taking it.
    static int32_t PeekDraw() {
        // Drawing from a copy leaves the game's generator where it was, so the next real draw
        // gives this same number.
        CRandomGenerator copy = GameRandomGenerator;
        // The mask clears the sign bit, so a remainder taken of the result is never negative and
        // can serve as an index.
        return copy.Next() & 0x7FFFFFFF;
    }

    CPapacyHookCount hooks;
};

TEST_F(PapacyWorld, OddsOfTwoKillEveryCardinalThatFindsASuccessor) {
    MakePapal({1, 2});
    // ORM holds no papal faith and none of its provinces is papal here, so every successor must
    // come from VEL's provinces 1 and 2. The seats therefore show plainly which cardinals are new.
    for (int32_t i = 0; i < 3; ++i) GetPapacy().AddCardinal(Tag("ORM"));
    GetPapacy().SetController(Tag("ORM"));
    SetDeathOdds("2");
    const int32_t before = GameRandomDrawCount;
    GetPapacy().DailyUpdate();
    // The three of the day and the three successors they left die, each with
    // a draw, a pick and a name; the last three successors wait for
    // tomorrow.
    EXPECT_EQ(GameRandomDrawCount - before, 18);
    // The dead go from the front and successors join at the back: 1 to 3 die and leave 4 to 6,
    // which die in turn and leave 7 to 9.
    EXPECT_EQ(hooks.dead, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(hooks.made, 6);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{7, 8, 9}));
    EXPECT_EQ(Controllers(), (std::vector<std::string>{"VEL", "VEL", "VEL"}));
    EXPECT_EQ(GetPapacy().GetController().GetText(), std::string("VEL"));
    // Six seatings give a single entry, because the curia is logged when its holder changes and
    // not each time a seat does.
    EXPECT_EQ(hooks.curia, (std::vector<std::string>{"ORM>VEL"}));
}

TEST_F(PapacyWorld, OddsOfOneStillEndTheDay) {
    // The defines keep the odds at 1 at the least: every draw kills, and the
    // day ends all the same.
    MakePapal({5});
    GetPapacy().AddCardinal(Tag("TAM"));
    GetPapacy().AddCardinal(Tag("TAM"));
    GetPapacy().SetController(Tag("TAM"));
    SetDeathOdds("1");
    GetPapacy().DailyUpdate();
    // Both seats turn over twice, as the three seats do with odds of 2: the two cardinals of the
    // morning die, then their two successors, and the next two stay.
    EXPECT_EQ(hooks.dead.size(), 4u);
    EXPECT_EQ(GetPapacy().GetCardinals().size(), 2u);
}

TEST_F(PapacyWorld, WithoutACandidateNobodyIsSeatedAndNobodyDies) {
    // No province has been made papal, so there is nowhere to take a successor from.
    for (int32_t i = 0; i < 3; ++i) GetPapacy().AddCardinal(Tag("ORM"));
    GetPapacy().SetController(Tag("ORM"));
    SetDeathOdds("2");
    const int32_t before = GameRandomDrawCount;
    GetPapacy().DailyUpdate();
    // One draw for each cardinal and nothing more. The death is drawn before a successor is looked
    // for, and without a candidate there is neither a pick nor a name, and the cardinal lives on.
    EXPECT_EQ(GameRandomDrawCount - before, 3);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(hooks.dead.empty());
    EXPECT_EQ(hooks.made, 0);

    // An empty college stays empty and the curia stays with nobody.
    GetPapacy().Reset();
    GetPapacy().DailyUpdate();
    EXPECT_TRUE(GetPapacy().GetCardinals().empty());
    EXPECT_FALSE(GetPapacy().GetController().IsValid());
}

TEST_F(PapacyWorld, AnEmptyCollegeIsFilledQuietly) {
    // One papal province belongs to a papal country and one to a country of another faith, so both
    // kinds of controller can turn up in the same college.
    MakePapal({1, 3});
    const int32_t before = GameRandomDrawCount;
    GetPapacy().DailyUpdate();
    // Seven seats (diplomacy value 7), each with a pick and a name; ORM's
    // province seats a cardinal of "PAP", which this world lacks.
    ASSERT_EQ(GetPapacy().GetCardinals().size(), 7u);
    // Seven picks and seven names make 14, which leaves no room for a death draw: cardinals seated
    // into an empty college are not put to the odds on that day.
    EXPECT_EQ(GameRandomDrawCount - before, 14);
    // How the seven seats split between the two provinces depends on the draws. The seats from
    // province 1 are counted so that the expected controller follows from the split and not from
    // the seed.
    int32_t velmar = 0;
    for (const auto& cardinal : GetPapacy().GetCardinals()) {
        const bool ours = cardinal->GetLocation() == &P(1);
        velmar += ours ? 1 : 0;
        EXPECT_EQ(cardinal->GetController().GetText(), std::string(ours ? "VEL" : "---"));
        EXPECT_FALSE(cardinal->GetName().empty());
    }
    EXPECT_EQ(GetPapacy().GetController().GetText(), std::string(velmar > 0 ? "VEL" : "---"));
    // Quietly: no message, no change logged.
    EXPECT_TRUE(hooks.curia.empty());
    EXPECT_TRUE(MessageTypes().empty());
}

// Tamsel comes without leader names.
class PapacyNamelessWorld : public PapacyWorld {
protected:
    // Empty text leaves TAM without any leader names, which the test confirms before it relies on
    // it. The other countries keep the names of the base world.
    std::string CountryNames(const std::string& tag) const override {
        return tag == "TAM" ? std::string() : PapacyWorld::CountryNames(tag);
    }
    // A search with rfind from position 0 can match only at the start, so this lets through the
    // one complaint about TAM's missing names and any other error still fails the set-up.
    bool IsExpectedSetUpError(const std::string& text) const override {
        return text.rfind("TAM has less than 10 random", 0) == 0;
    }
};

// A country without leader names gives its cardinals its tag, and no name
// is drawn for them: one draw a seat.
TEST_F(PapacyNamelessWorld, ACountryWithoutLeaderNamesNamesItsCardinalsByItsTag) {
    ASSERT_TRUE(Country("TAM").GetLeaderNames().empty());
    MakePapal({5});
    const int32_t before = GameRandomDrawCount;
    GetPapacy().DailyUpdate();
    ASSERT_EQ(GetPapacy().GetCardinals().size(), 7u);
    // The pick is drawn even though province 5 is the only candidate. With names to choose from,
    // the same seven seats would take 14 draws.
    EXPECT_EQ(GameRandomDrawCount - before, 7);
    for (const auto& cardinal : GetPapacy().GetCardinals()) {
        EXPECT_EQ(cardinal->GetName(), "TAM");
        EXPECT_EQ(cardinal->GetController().GetText(), std::string("TAM"));
    }
}

TEST_F(PapacyWorld, ExtraEntriesFollowMissionariesTimesBaseTax) {
    MakePapal({1, 3});
    // Fixed-point values are given in thousandths, so this is a base tax of 4. Province 1 gets one
    // entry plus the whole part of missionaries times 4: 1.5 gives 6 more and so 7, 0.249 gives
    // 0.996 and so none, 0.25 gives exactly one more, and a negative product takes nothing away.
    P(1).SetBaseTax(CFixedPoint(4000), false);
    const struct {
        int32_t missionaries;  // raw
        int32_t entries;       // of VEL's province
    } cases[] = {{0, 1}, {1500, 7}, {249, 1}, {250, 2}, {-2000, 1}};
    for (const auto& c : cases) {
        Country("VEL").GetTotalModifier().SetValue(MODIFIER_MISSIONARIES, CFixedPoint(c.missionaries));
        for (int32_t draw = 0; draw < 24; ++draw) {
            // The draw must be peeked before the cardinal is created, for creating it takes that
            // draw. Province 3 always has one entry and stands last: with 7 entries for province 1
            // the remainder is of 8, where 0 to 6 mean province 1 and 7 means province 3.
            const int32_t pick = static_cast<int32_t>(PeekDraw() % (c.entries + 1));
            // Creating a cardinal directly is not held to the seven seats, so the college simply
            // grows through all the cases and the newest cardinal is at the back.
            ASSERT_TRUE(GetPapacy().CreateCardinal());
            EXPECT_EQ(GetPapacy().GetCardinals().back()->GetLocation(), &P(pick < c.entries ? 1 : 3))
                << c.missionaries << " pick " << pick;
        }
    }
}

TEST_F(PapacyWorld, TheCuriaGoesToTheStrictlyBestUnexcommunicatedCountry) {
    const struct {
        const char* current;
        std::vector<const char*> cardinals;
        const char* excommunicated;
        const char* chosen;
    } cases[] = {
        {"---", {"VEL", "VEL", "TAM", "TAM"}, nullptr, "VEL"},  // ties go to the lower index
        {"TAM", {"VEL", "VEL", "TAM", "TAM"}, nullptr, "TAM"},  // 2.25 beats 2.0
        {"---", {"VEL", "TAM", "TAM"}, "TAM", "VEL"},          // the best raises the bar, yet loses
        {"KAL", {"TAM", "TAM"}, "TAM", "KAL"},                 // and the incumbent keeps it
        {"ORM", {}, nullptr, "ORM"},
    };
    for (const auto& c : cases) {
        GetPapacy().Reset();
        // Excommunication is kept by the country, not by the papacy, so the Reset above does not
        // lift it from the case before.
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) Country(tag).SetExcommunicated(false);
        if (c.excommunicated) Country(c.excommunicated).SetExcommunicated(true);
        // The incumbent has to be in place before the choice, as holding the curia is worth a
        // quarter of a cardinal: TAM's 2 count as 2.25 against VEL's 2.
        GetPapacy().SetController(Tag(c.current));
        for (const char* tag : c.cardinals) GetPapacy().AddCardinal(Tag(tag));
        EXPECT_EQ(GetPapacy().DetermineController().GetText(), std::string(c.chosen)) << c.current;
    }
}

TEST_F(PapacyWorld, ANewControllerIsAnnouncedOnlyOnAChange) {
    PlayAs("VEL");
    // TAM holds the curia without a cardinal, so its share of 0.25 loses to VEL's one vote and the
    // first update must bring a change.
    GetPapacy().SetController(Tag("TAM"));
    GetPapacy().AddCardinal(Tag("VEL"));
    GetPapacy().UpdateController();
    EXPECT_EQ(MessageTypes(), (std::vector<std::string>{"CURIACONTROLLER"}));
    ForgetNotices();
    // With the votes unchanged the second update chooses VEL again, which must neither send a
    // message nor add to the log.
    GetPapacy().UpdateController();
    EXPECT_TRUE(MessageTypes().empty());
    EXPECT_EQ(hooks.curia, (std::vector<std::string>{"TAM>VEL"}));
}

TEST_F(PapacyWorld, AFirstRealControllerCountsNoChange) {
    // Added without a controller, so that the first SetController below is the one that gives it a
    // real country.
    CCardinal& cardinal = GetPapacy().AddCardinal(CCountryTag());
    cardinal.SetController(Tag("VEL"));
    EXPECT_EQ(cardinal.GetChanges(), 0);
    // Setting the country it already has still counts as a change. The bribe tests use this to
    // raise the count without altering anything else.
    cardinal.SetController(Tag("VEL"));
    EXPECT_EQ(cardinal.GetChanges(), 1);
    cardinal.SetController(Tag("ORM"));
    EXPECT_EQ(cardinal.GetChanges(), 2);
}

TEST_F(PapacyWorld, AnAnnexedCountrysCardinalsPassToAPapalHeirOrThePapacy) {
    GetPapacy().AddCardinal(Tag("TAM"));
    GetPapacy().AddCardinal(Tag("KAL"));
    GetPapacy().AddCardinal(Tag("TAM"));
    GetPapacy().SetController(Tag("TAM"));
    // VEL is papal and so inherits directly. The votes run from TAM's 1.25 against VEL's 1 after
    // the first cardinal to 0.25 against 2 after the second.
    GetPapacy().PassCardinals(Tag("TAM"), Tag("VEL"));
    EXPECT_EQ(Controllers(), (std::vector<std::string>{"VEL", "KAL", "VEL"}));
    // Passing to an heir counts as a change, unlike the tag change tested below, so an inherited
    // cardinal becomes dearer to bribe.
    EXPECT_EQ(GetPapacy().GetCardinals().front()->GetChanges(), 1);
    // Chosen anew after each: VEL's first cardinal does not outvote TAM's
    // remaining one with the incumbent's share; the second does.
    EXPECT_EQ(hooks.curia, (std::vector<std::string>{"TAM>VEL"}));
    // ORM holds no papal faith: KAL's cardinal goes to "PAP" (none here).
    GetPapacy().PassCardinals(Tag("KAL"), Tag("ORM"));
    EXPECT_EQ(Controllers(), (std::vector<std::string>{"VEL", "---", "VEL"}));
}

TEST_F(PapacyWorld, ATagChangeTakesTheCardinalsAlongUncounted) {
    GetPapacy().AddCardinal(Tag("TAM"));
    GetPapacy().AddCardinal(Tag("KAL"));
    GetPapacy().AddCardinal(Tag("TAM"));
    GetPapacy().SetController(Tag("TAM"));
    GetPapacy().StartCrusade(Tag("KAL"));
    // The two tags trade places: what was TAM's becomes KAL's and the other way round, for the
    // cardinals, the curia and the crusade's target alike.
    GetPapacy().FollowTagChange(Tag("TAM"), Tag("KAL"));
    EXPECT_EQ(Controllers(), (std::vector<std::string>{"KAL", "TAM", "KAL"}));
    // The controllers are the same countries under new tags, so the counts that feed the bribe's
    // cost and chance must stay at 0.
    for (const auto& cardinal : GetPapacy().GetCardinals()) EXPECT_EQ(cardinal->GetChanges(), 0);
    EXPECT_EQ(GetPapacy().GetController().GetText(), std::string("KAL"));
    EXPECT_EQ(GetPapacy().GetCrusadeTarget().GetText(), std::string("TAM"));
    EXPECT_TRUE(hooks.curia.empty());
}

TEST_F(PapacyWorld, ACrusadeEndsWithItsTime) {
    // Thirty years of 365 days (diplomacy value 10) from its start.
    const struct {
        const char* today;
        bool running;
    } cases[] = {{"1450.6.1", true}, {"1480.6.1", true}, {"1480.6.2", false}};
    for (const auto& c : cases) {
        // The date goes back before each crusade begins, because the start is taken from the
        // current day and the previous case has moved it on.
        m_view.date = CKT7Date("1450.6.1");
        GetPapacy().SetController(Tag("VEL"));
        GetPapacy().StartCrusade(Tag("ORM"));
        m_view.date = CKT7Date(c.today);
        GetPapacy().DailyUpdate();
        // Thirty years make 10950 days. On 1480.6.1 exactly that many have passed and the crusade
        // still runs; it ends on the day after, when the limit is exceeded.
        EXPECT_EQ(GetPapacy().GetCrusadeTarget().GetText(), std::string(c.running ? "ORM" : "---")) << c.today;
    }
}

TEST_F(PapacyWorld, ACrusadeEndsWithTheTargetsLastProvince) {
    GetPapacy().SetController(Tag("VEL"));
    GetPapacy().StartCrusade(Tag("ORM"));
    // ORM still owns province 4 after this, so losing its capital alone does not end the crusade.
    Own("VEL", {3});
    GetPapacy().DailyUpdate();
    EXPECT_EQ(GetPapacy().GetCrusadeTarget().GetText(), std::string("ORM"));
    Own("VEL", {4});
    GetPapacy().DailyUpdate();
    EXPECT_EQ(GetPapacy().GetCrusadeTarget().GetText(), std::string("---"));
    // Ending the crusade also puts its start back to the default date, along with the target.
    EXPECT_EQ(GetPapacy().GetCrusadeStart().GetYear(), CKT7Date().GetYear());
}

TEST_F(PapacyWorld, TheCountsAndModifiersReadThePapacy) {
    GetPapacy().AddCardinal(Tag("TAM"));
    GetPapacy().AddCardinal(Tag("TAM"));
    GetPapacy().AddCardinal(Tag("VEL"));
    GetPapacy().SetController(Tag("TAM"));
    GetPapacy().StartCrusade(Tag("ORM"));
    // The countries' numbers of cardinals are read from a count made here, so it has to follow the
    // last change to the college.
    Recount();
    EXPECT_EQ(GetPapalController().GetText(), std::string("TAM"));
    EXPECT_EQ(Country("TAM").GetNumOfCardinals(), 2);
    EXPECT_EQ(Country("VEL").GetNumOfCardinals(), 1);
    EXPECT_EQ(Country("ORM").GetNumOfCardinals(), 0);
    // The controller's modifier enters a country's total when that total is rebuilt. VEL is
    // rebuilt as well, to show that having a cardinal is not enough to get it.
    Country("TAM").RebuildModifiers();
    Country("VEL").RebuildModifiers();
    const auto names = [](const char* tag) { return SourceNames(Country(tag).GetTotalModifier()); };
    const auto has = [](const std::vector<std::string>& list, const char* name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    EXPECT_TRUE(has(names("TAM"), "curia_controller"));
    EXPECT_FALSE(has(names("VEL"), "curia_controller"));
}

// VEL bribes a cardinal of TAM (papal) or ORM (not) from TAM's province 5
// or VEL's own 1; diplomacy values 3, 4 and 5 are 50, 10 and 5.
TEST_F(PapacyWorld, TheBribeCostAddsItsTermsInOrder) {
    // The cost is 50, less 10 in the briber's own province, plus 5 for each change, then scaled by
    // the missionary cost: (50 - 10 + 5) x 0.75 = 33.75. Without a papal controller it is a
    // twenty-fifth of that: 45 / 25 x 1.333 = 2.3994, cut to 2399 thousandths.
    const struct {
        const char* controller;
        int32_t province;
        int32_t changes;
        int32_t missionaryCost;  // raw
        int32_t cost;            // raw
    } cases[] = {
        {"TAM", 5, 0, 0, 50000},     {"TAM", 1, 0, 0, 40000},    {"TAM", 5, 3, 0, 65000},
        {"TAM", 5, 0, 500, 75000},   {"TAM", 1, 1, -250, 33750}, {"ORM", 5, 0, 0, 2000},
        {"---", 5, 0, 0, 2000},      {"ORM", 1, 1, 333, 2399},
    };
    for (const auto& c : cases) {
        GetPapacy().Reset();
        CCardinal& cardinal = GetPapacy().AddCardinal(CCountryTag());
        cardinal.SetLocation(&P(c.province));
        // The first real controller counts nothing; each later one counts.
        cardinal.SetController(Tag(c.controller));
        for (int32_t i = 0; i < c.changes; ++i) cardinal.SetController(Tag(c.controller));
        Country("VEL").GetTotalModifier().SetValue(MODIFIER_MISSIONARY_COST, CFixedPoint(c.missionaryCost));
        EXPECT_EQ(cardinal.GetBribeCost(Tag("VEL")).GetRaw(), c.cost)
            << c.controller << " " << c.province << " " << c.changes << " " << c.missionaryCost;
    }
}

// VEL bribes TAM's cardinal from province 5; each case sets what it names
// on top of a plain start (chance 20).
TEST_F(PapacyWorld, TheBribeChanceTruncatesEachTermAndIsHeldToOneAndNinetyFive) {
    for (const char* tag : {"VEL", "TAM"}) InstallPlainRuler(Country(tag));
    // One culture everywhere, so that a culture bonus appears only in the cases that set up a
    // culture for VEL.
    for (int32_t id = 1; id <= 8; ++id) P(id).SetCulture(Culture("kelt"), false);
    const struct {
        const char* name;
        std::function<void(CCardinal&)> set;
        int32_t chance;
    } cases[] = {
        {"plain", [](CCardinal&) {}, 20},
        // 1.5 and 1.5 would make 3 together; truncated one by one, 2.
        {"missionaries and prestige",
         [](CCardinal&) {
             // 0.3 missionaries at 5 points each and 0.15 prestige at 10 points each give 1.5
             // apiece. Each is cut to 1 before adding, hence 22.
             Country("VEL").GetTotalModifier().SetValue(MODIFIER_MISSIONARIES, CFixedPoint(300));
             Country("VEL").ChangePrestige(CFixedPoint(150));
         },
         22},
        {"negative prestige toward zero", [](CCardinal&) { Country("VEL").ChangePrestige(CFixedPoint(-150)); }, 19},
        {"badboys",
         [](CCardinal&) {
             // The briber's bad name lowers the chance and the controller's raises it: 2.9 against
             // 3.9 leaves one point, so 21.
             Country("VEL").ChangeBadboy(CFixedPoint(2900));
             Country("TAM").ChangeBadboy(CFixedPoint(3900));
         },
         21},
        {"rulers and skills",
         [](CCardinal&) {
             // The rulers' skills differ by 6 - 2 = 4, and the modifiers of 1.9 and 0.9 add one
             // more point: 20 + 4 + 1 = 25.
             Country("VEL").GetMonarch()->SetDIP(6);
             Country("TAM").GetMonarch()->SetDIP(2);
             Country("VEL").GetTotalModifier().SetValue(MODIFIER_DIPLOMATIC_SKILL, CFixedPoint(1900));
             Country("TAM").GetTotalModifier().SetValue(MODIFIER_DIPLOMATIC_SKILL, CFixedPoint(900));
         },
         25},
        {"own culture",
         [](CCardinal&) {
             // It is the culture of the cardinal's province that counts. When it is the briber's
             // primary culture the chance gains 10.
             P(5).SetCulture(Culture("ostran"), false);
             Country("VEL").SetPrimaryCulture(Culture("ostran"));
         },
         30},
        {"culture group",
         [](CCardinal&) {
             // Another culture of the same group as the briber's is worth 5, half of what the
             // primary culture itself gives.
             P(5).SetCulture(Culture("dravesh"), false);
             Country("VEL").SetPrimaryCulture(Culture("ostran"));
         },
         25},
        {"changes", [](CCardinal& c) { c.SetController(Tag("TAM")); }, 19},
        {"own province", [](CCardinal& c) { c.SetLocation(&P(1)); }, 40},
        {"controller of no papal faith", [](CCardinal& c) { c.RenameController(Tag("ORM")); }, 95},
        {"0 gives 1", [](CCardinal& c) { for (int32_t i = 0; i < 20; ++i) c.SetController(Tag("TAM")); }, 1},
        {"300 gives 95",
         [](CCardinal&) { Country("VEL").GetTotalModifier().SetValue(MODIFIER_MISSIONARIES, CFixedPoint(56000)); }, 95},
        // Last: an accepted culture stays accepted.
        {"accepted culture",
         [](CCardinal&) {
             // Province 5 is back to kelt here, which VEL merely accepts: 5 points, as for the
             // culture group.
             Country("VEL").SetPrimaryCulture(Culture("ostran"));
             Country("VEL").AddAcceptedCulture(Culture("kelt"), false);
         },
         25},
    };
    for (const auto& c : cases) {
        GetPapacy().Reset();
        for (const char* tag : {"VEL", "TAM"}) {
            CCountry& country = Country(tag);
            // These calls add to the present value, so taking away the whole of it is what brings
            // it to zero. All of this lives on the countries and would otherwise carry over into
            // the next case.
            country.ChangePrestige(-country.GetPrestige());
            country.ChangeBadboy(-country.GetBadboy());
            country.GetMonarch()->SetDIP(0);
            country.GetTotalModifier().SetValue(MODIFIER_MISSIONARIES, CFixedPoint(0));
            country.GetTotalModifier().SetValue(MODIFIER_DIPLOMATIC_SKILL, CFixedPoint(0));
        }
        // Without a primary culture VEL matches no province, which keeps the plain chance at 20.
        Country("VEL").SetPrimaryCulture(nullptr);
        P(5).SetCulture(Culture("kelt"), false);
        CCardinal& cardinal = GetPapacy().AddCardinal(Tag("TAM"));
        cardinal.SetLocation(&P(5));
        // Applied last, so that what the case names overrides the plain start instead of being
        // reset by it.
        c.set(cardinal);
        EXPECT_EQ(cardinal.GetBribeChance(Tag("VEL")), c.chance) << c.name;
    }
}

TEST_F(PapacyWorld, OnlyAnothersCardinalWithinTheTreasuryCanBeBribed) {
    CCardinal& cardinal = GetPapacy().AddCardinal(Tag("TAM"));
    cardinal.SetLocation(&P(5));
    // The cost here is 50, or 50000 thousandths: a treasury of exactly that is enough and one
    // thousandth less is not. TAM is refused its own cardinal however much it holds.
    const struct {
        const char* briber;
        int32_t treasury;
        bool can;
    } cases[] = {{"VEL", 50000, true}, {"VEL", 49999, false}, {"TAM", 900000, false}};
    for (const auto& c : cases) {
        Country(c.briber).SetTreasury(CFixedPoint(c.treasury));
        EXPECT_EQ(cardinal.CanBeBribedBy(Tag(c.briber)), c.can) << c.briber << " " << c.treasury;
    }
}

}  // namespace
