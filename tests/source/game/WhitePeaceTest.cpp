// Wars ending by themselves: the white peace after three quiet years or ten
// years whatever happens, its message, the succession war turned ordinary,
// and the names of a side joined into one text.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/GameRunCounts.h"
#include "military/War.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "source/commands/CommandWorld.h"

namespace {

// Builds wars that began a chosen number of days ago, runs the daily war update once and checks
// which wars are left, who is still at war and which message was sent. Wars are aged by setting
// their action date back, so no days have to pass. The game's war list owns each war, and the
// tests hold plain pointers to them. A test about messages names the local human player before the
// update, because the choice of message depends on that country's part in the war. The joining of
// country names is also tested directly.
class WhitePeaceTest : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        // Supplies the word that joins the last two names of a side. It is built here and not with
        // the fixture because it needs the language from the settings, and it is dropped before
        // the base class tears down.
        m_andTexts.emplace("CODE;ENGLISH;\r\nAND;and;\r\n", GetSettings().GetLanguage());
        Read("WHITEPEACEWE = { log = yes }\r\nWHITEPEACEOTHER = { log = yes }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        // Four countries get two provinces each. NAT gets none, which the succession test relies
        // on for an heir without land.
        Own("VEL", {1, 2});
        Own("ORM", {3, 4});
        Own("TAM", {5, 6});
        Own("KAL", {7, 8});
    }
    void TearDown() override {
        m_andTexts.reset();
        CCommandWorld::TearDown();
    }

    // A war begun the given number of days before today.
    CWar* AddWar(std::vector<const char*> attackers, std::vector<const char*> defenders, int32_t daysAgo) {
        auto war = std::make_unique<CWar>();
        for (const char* tag : attackers) war->AddAttacker(Tag(tag));
        for (const char* tag : defenders) war->AddDefender(Tag(tag));
        CKT7Date start = m_game.GetCurrentDate();
        // Counted in days, not calendar years: 1095 is three times 365 and 3650 ten times 365.
        start.AddDays(-daysAgo);
        war->SetActionDate(start);
        return AddGameWar(std::move(war));
    }

    // Compares addresses and never reads through the pointer, so it can be asked about a war that
    // has already ended and been removed.
    static bool Running(const CWar* war) {
        for (const auto& running : GetGameWars())
            if (running.get() == war) return true;
        return false;
    }

    std::optional<CScopedTextDatabase> m_andTexts;
};

struct SWhitePeaceCase {
    const char* name;
    // Days from the war's action date to today.
    int32_t age;
    bool revolutionary;
    bool occupied;
    // Whether one update on that day is expected to end the war.
    bool ends;
};

class WhitePeaceAge : public WhitePeaceTest, public ::testing::WithParamInterface<SWhitePeaceCase> {};

// Each pair of cases stands on both sides of a limit: an ordinary war runs at 1094 days and ends
// at 1095. A revolutionary war, or one with occupied land, passes that limit, still runs at 3649
// and ends at 3650.
TEST_P(WhitePeaceAge, EndsOnTheRightDay) {
    const SWhitePeaceCase& c = GetParam();
    CWar* war = AddWar({"VEL"}, {"ORM"}, c.age);
    war->SetRevolution(c.revolutionary);
    // Province 3 is ORM's from the set-up, so the attacker now holds land of the defender.
    if (c.occupied) P(3).SetController(Tag("VEL"), m_game.GetCurrentDate(), false);
    m_game.UpdateSuccessionWars();
    EXPECT_EQ(!Running(war), c.ends);
    // A war that ran out ends in a white peace for the run's counts.
    EXPECT_EQ(m_game.GetRunCounts().Get(EGameRunCount::WarsEndedWhitePeace), c.ends ? 1 : 0);
    if (c.ends) {
        EXPECT_FALSE(Country("VEL").IsAtWarWith(Tag("ORM")));
        EXPECT_FALSE(Country("ORM").IsAtWar());
    } else {
        EXPECT_TRUE(Country("VEL").IsAtWarWith(Tag("ORM")));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WhitePeaceAge,
                         ::testing::Values(SWhitePeaceCase{"ThreeYearsLessADay", 1094, false, false, false},
                                           SWhitePeaceCase{"ThreeYears", 1095, false, false, true},
                                           SWhitePeaceCase{"RevolutionaryNineYears", 3649, true, false, false},
                                           SWhitePeaceCase{"RevolutionaryTenYears", 3650, true, false, true},
                                           SWhitePeaceCase{"OccupiedNineYears", 3649, false, true, false},
                                           SWhitePeaceCase{"OccupiedTenYears", 3650, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The defender's own province held by the attacker counts as occupation
// just as well; a province its owner holds never does.
TEST_F(WhitePeaceTest, OccupationEitherWay) {
    // The first list names the owners and the second the holders. Once ORM controls VEL's province
    // 1, the call is true for VEL then ORM and false the other way round.
    EXPECT_FALSE(CGameState::HoldsProvincesOf({Tag("ORM")}, {Tag("VEL")}));
    P(1).SetController(Tag("ORM"), m_game.GetCurrentDate(), false);
    EXPECT_TRUE(CGameState::HoldsProvincesOf({Tag("VEL")}, {Tag("ORM")}));
    EXPECT_FALSE(CGameState::HoldsProvincesOf({Tag("ORM")}, {Tag("VEL")}));
    // Province 2 is held by VEL itself, and province 1 by ORM, which is not among the holders
    // asked about.
    EXPECT_FALSE(CGameState::HoldsProvincesOf({Tag("VEL")}, {Tag("VEL"), Tag("TAM")}));
}

// Ten days is far below either limit, so the empty side alone ends the war. The player is a party
// to it, so the silence is not for want of a player.
TEST_F(WhitePeaceTest, ASideEmptiedByOtherMeansEndsAtOnceWithoutAMessage) {
    m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
    CWar* war = AddWar({"VEL", "TAM"}, {"ORM"}, 10);
    war->RemoveDefender(Tag("ORM"));
    m_game.UpdateSuccessionWars();
    EXPECT_FALSE(Running(war));
    EXPECT_FALSE(Country("VEL").IsAtWar());
    EXPECT_TRUE(m_messages.GetMessages().empty());
}

TEST_F(WhitePeaceTest, ThePlayersSideHearsOfTheOtherSide) {
    m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
    AddWar({"ORM", "KAL"}, {"TAM", "VEL"}, 1095);
    m_game.UpdateSuccessionWars();
    EXPECT_TRUE(GetGameWars().empty());
    ASSERT_EQ(m_messages.GetMessages().size(), 1u);
    const CMessage& message = m_messages.GetMessages()[0];
    EXPECT_EQ(message.GetType()->GetName(), "WHITEPEACEWE");
    EXPECT_EQ(message.GetFirstTag(), Tag("ORM"));
    // The second tag is the player's own country, though TAM was added to that side first.
    EXPECT_EQ(message.GetSecondTag(), Tag("VEL"));
    std::string side;
    for (const SMessageParameter& p : message.GetParameters().GetParameters())
        if (p.key == "COUNTRYSIDE") side = p.value;
    EXPECT_EQ(side, "Ormand and Kallor");
}

// The player has no part in this war, so the tags are the first country of each side, attackers
// first, and both sides are spelled out.
TEST_F(WhitePeaceTest, AWarOfOthersIsToldWithBothSides) {
    m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
    AddWar({"ORM"}, {"TAM", "KAL"}, 2000);
    m_game.UpdateSuccessionWars();
    ASSERT_EQ(m_messages.GetMessages().size(), 1u);
    const CMessage& message = m_messages.GetMessages()[0];
    EXPECT_EQ(message.GetType()->GetName(), "WHITEPEACEOTHER");
    EXPECT_EQ(message.GetFirstTag(), Tag("ORM"));
    EXPECT_EQ(message.GetSecondTag(), Tag("TAM"));
    // The player's own fields come first; the war's follow them.
    std::vector<std::string> fields;
    const auto& parameters = message.GetParameters().GetParameters();
    for (size_t i = parameters.size() - 3; i < parameters.size(); ++i)
        fields.push_back(parameters[i].key + "=" + parameters[i].value);
    EXPECT_EQ(fields, (std::vector<std::string>{"COUNTRYSIDE=Ormand", "OTHER=Tamsel and Kallor", "COUNTRY=Ormand"}));
}

// No country is given to a human here; the war still ends at 2000 days, but nobody is told.
TEST_F(WhitePeaceTest, NoPlayerNoMessage) {
    AddWar({"ORM"}, {"TAM"}, 2000);
    m_game.UpdateSuccessionWars();
    EXPECT_TRUE(GetGameWars().empty());
    EXPECT_TRUE(m_messages.GetMessages().empty());
}

// All three wars are ten days old, so none ends by age. NAT owns no province, KAL leads the
// defenders of its own succession war, and ORM has land and takes no part in the war over it, so
// only that last war keeps its succession tag.
TEST_F(WhitePeaceTest, ASuccessionWarWhoseHeirHasNoLandGoesOnAsAnOrdinaryWar) {
    CWar* gone = AddWar({"VEL"}, {"ORM"}, 10);
    gone->SetSuccessionTag(Tag("NAT"));
    CWar* led = AddWar({"TAM"}, {"KAL"}, 10);
    led->SetSuccessionTag(Tag("KAL"));
    CWar* standing = AddWar({"VEL"}, {"TAM"}, 10);
    standing->SetSuccessionTag(Tag("ORM"));
    m_game.UpdateSuccessionWars();
    ASSERT_TRUE(Running(gone) && Running(led) && Running(standing));
    EXPECT_FALSE(gone->IsSuccession());
    // Its heir leads a side: nothing left to inherit.
    EXPECT_FALSE(led->IsSuccession());
    EXPECT_EQ(standing->GetSuccessionTag(), Tag("ORM"));
}

struct SNamesCase {
    const char* name;
    std::vector<const char*> tags;
    const char* text;
};

class CountryNames : public WhitePeaceTest, public ::testing::WithParamInterface<SNamesCase> {};

// Names keep the order of the tags. The last is joined by the word from the text database, and the
// earlier ones by a space and then a comma with no space after it, as the expected texts spell
// out.
TEST_P(CountryNames, JoinsTheNames) {
    std::vector<CCountryTag> tags;
    for (const char* tag : GetParam().tags) tags.push_back(Tag(tag));
    EXPECT_EQ(CGameState::ListCountryNames(tags), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, CountryNames,
                         ::testing::Values(SNamesCase{"One", {"VEL"}, "Velmar"},
                                           SNamesCase{"Two", {"VEL", "ORM"}, "Velmar and Ormand"},
                                           SNamesCase{"Three", {"VEL", "ORM", "TAM"}, "Velmar ,Ormand and Tamsel"},
                                           SNamesCase{"Four", {"VEL", "ORM", "TAM", "KAL"},
                                                      "Velmar ,Ormand ,Tamsel and Kallor"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
