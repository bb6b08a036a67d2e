// The war overview on the strip world: VEL (the player's) attacks ORM with
// TAM at its side; VEL owns A..C, ORM E..H, TAM D; S (9) is the sea. The
// window comes from a headless GUI; the screen notes where it centres.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/TextLabel.h"
#include "ingame/WarOverview.h"
#include "map/Province.h"
#include "military/BattleResult.h"
#include "military/War.h"
#include "source/commands/CommandWorld.h"
#include "support/RecordingSession.h"

namespace {

// A screen that keeps its selection and notes where it centred.
class CCentringScreen : public CKT7Idler {
public:
    using CKT7Idler::CKT7Idler;
    // This only records the pointer and does not call the base, so a click leaves no selected mark
    // on the province. A test that needs the mark has to set it with a CSelection of its own.
    void SelectObject(CSelectable& object) override { selected.push_back(&object); }
    void CentreOnProvince(const CProvince& province) override { centred.push_back(province.GetId()); }
    std::vector<CSelectable*> selected;
    std::vector<int32_t> centred;
};

// Fixture for the window tests. A test picks its side with Play, makes the war with War, and opens
// the window through Overview().Show. Text and Rows then read the labels and lists that Show
// filled.
class WarOverviewWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        Own("VEL", {1, 2, 3});
        Own("TAM", {4});
        Own("ORM", {5, 6, 7, 8});
        Country("VEL").SetCapitalId(1);
        Country("TAM").SetCapitalId(4);
        Country("ORM").SetCapitalId(5);
        // The totals are worked out from the provinces, so this runs after every Own call above. A
        // test that changes a controller later has to repeat it for that country.
        for (const char* tag : {"VEL", "TAM", "ORM"}) Country(tag).UpdateProvinceTotals();
        // The game points at this fixture's own screen from here on; TearDown puts m_screen back.
        m_game.SetCurrentScreen(&m_centring);
        CInput reader = CInput::Text(
            "guitypes = {\n"
            "  windowType = { name = \"waroverview\" size = { x = 500 y = 500 }\n"
            "    guiButtonType = { name = \"close\" }\n"
            "    iconType = { name = \"waroverview_icon\" }\n"
            "    textBoxType = { name = \"waroverview_value\" }\n"
            "    textBoxType = { name = \"nameofwar\" }\n"
            "    listBoxType = { name = \"them\" size = { x = 200 y = 100 } }\n"
            "    listBoxType = { name = \"us\" size = { x = 200 y = 100 } }\n"
            "    listBoxType = { name = \"battles\" size = { x = 200 y = 100 } }\n"
            "    textBoxType = { name = \"ourinf\" } textBoxType = { name = \"ourcav\" }\n"
            "    textBoxType = { name = \"ourart\" } textBoxType = { name = \"oursmall\" }\n"
            "    textBoxType = { name = \"ourbig\" } textBoxType = { name = \"ourgal\" }\n"
            "    textBoxType = { name = \"ourtrans\" } textBoxType = { name = \"enemyinf\" }\n"
            "    textBoxType = { name = \"enemycav\" } textBoxType = { name = \"enemyart\" }\n"
            "    textBoxType = { name = \"enemysmall\" } textBoxType = { name = \"enemybig\" }\n"
            "    textBoxType = { name = \"enemygal\" } textBoxType = { name = \"enemytrans\" } }\n"
            "  windowType = { name = \"waroverview_countryItem\" size = { x = 200 y = 20 }\n"
            "    textBoxType = { name = \"CountryName\" } textBoxType = { name = \"warCapacityValue\" }\n"
            "    textBoxType = { name = \"warExhaustionValue\" } textBoxType = { name = \"StabilityValue\" }\n"
            "    textBoxType = { name = \"blockadeValue\" } guiButtonType = { name = \"shield\" } }\n"
            "  windowType = { name = \"waroverview_battleItem\" size = { x = 200 y = 20 }\n"
            "    textBoxType = { name = \"BattleName\" } textBoxType = { name = \"WinOrLoose\" }\n"
            "    textBoxType = { name = \"Numbers\" } }\n"
            "}\n",
            "waroverview.gui");
        m_centring.GetGui().Read(*reader);
        m_centring.GetGui().ResolveTypes();
    }
    // The order matters. The overview was built on the screen's GUI, so it goes before DeleteAll.
    // The screen lets go of the session, and the game lets go of m_centring, before those members
    // are destroyed with the fixture.
    void TearDown() override {
        m_overview.reset();
        m_centring.GetGui().DeleteAll();
        m_centring.SetSession(nullptr);
        m_game.Reset();
        m_game.SetCurrentScreen(&m_screen);
        CCommandWorld::TearDown();
    }
    void Play(const char* tag) { m_game.SetCountryController(Tag(tag), CONTROLLER_LOCAL_HUMAN); }
    // VEL and TAM attacking ORM, with a land battle won by the attackers
    // at B and a sea battle at S.
    CWar& War() {
        // The war is handed over with its unique_ptr, and the tests keep only the reference
        // returned below.
        CWar* war = AddGameWar(std::make_unique<CWar>());
        war->AddAttacker(Tag("VEL"));
        war->AddDefender(Tag("ORM"));
        // TAM joins after VEL, which makes it the second attacker; the tests rely on this order
        // when they look for TAM in row 1 of the attackers' list.
        war->AddAttacker(Tag("TAM"));
        war->AddBattleResult(Battle("Grey Moor", 2, true, 3000, 2000), true);
        war->AddBattleResult(Battle("Salt Sound", 9, false, 5, 6), true);
        return *war;
    }
    // The attacker also gets 500 cavalry and the defender gets none, so a shown total proves that
    // the unit types are added up: 3000 infantry at Grey Moor must read 3500, against 2000.
    static std::unique_ptr<CBattleResult> Battle(const char* name, int32_t province, bool attackerWon,
                                                 int32_t attackers, int32_t defenders) {
        auto result = std::make_unique<CBattleResult>();
        result->SetName(name);
        result->SetLocation(&P(province));
        result->SetAttackerWon(attackerWon);
        result->GetAttacker().SetCount(UNIT_INFANTRY, attackers);
        result->GetAttacker().SetCount(UNIT_CAVALRY, 500);
        result->GetDefender().SetCount(UNIT_INFANTRY, defenders);
        return result;
    }
    // Made on first use and then kept, so repeated calls in a test reach the same object, also
    // after its window was closed.
    CWarOverview& Overview() {
        if (!m_overview) m_overview = std::make_unique<CWarOverview>(m_centring.GetGui(), m_centring);
        return *m_overview;
    }
    // Needs a shown window: m_overview is null until Overview() has run, and GetWindow() gives
    // null after Close. The same holds for Rows.
    std::string Text(const char* name) const { return m_overview->GetWindow()->GetTextLabel(name)->GetText(); }
    std::vector<CStandardlistboxItem*> Rows(const char* list) const {
        return m_overview->GetWindow()->GetListbox(list)->GetRows();
    }
    static std::string RowText(CStandardlistboxItem* row, const char* name) {
        return row->GetWindow()->GetTextLabel(name)->GetText();
    }

    // The clock is a lambda that reads m_now at each call, so the screen follows later changes of
    // the fixture's time.
    CCentringScreen m_centring{nullptr, [this] { return m_now; }};
    std::unique_ptr<CWarOverview> m_overview;
    CRecordingSession m_session;
};

}  // namespace

TEST(WarOverviewRulesTest, TheMarkerRunsFrom24To474) {
    // The cases fit 24 + (score + 100) * 2.25 with the fraction cut at the end. 33 gives 323.25
    // and so 323; -1 gives 246.75 and so 246, where rounding would give 247.
    const std::pair<int32_t, int32_t> cases[] = {{0, 249}, {-100, 24}, {100, 474}, {33, 323}, {-1, 246}};
    for (const auto& [score, x] : cases) EXPECT_EQ(CWarOverview::GetMarkerX(score), x) << score;
}

TEST(WarOverviewRulesTest, ColoursAreStrictAtTheirEdges) {
    // The order of the limits depends on the function. For ColourLowRed, t1 is the limit below
    // which it is red and t2 the one above which it is green. For ColourHighRed, t1 is the limit
    // above which it is red and t2 the one below which it is green, so t1 is the larger.
    struct SCase {
        bool lowRed;
        float t1, t2, value;
        const char* colour;
    };
    const SCase cases[] = {
        // War resolve: 29 red, 30 and 70 yellow, 71 green.
        {true, 30, 70, 29, "\xA7R"}, {true, 30, 70, 30, "\xA7Y"}, {true, 30, 70, 70, "\xA7Y"},
        {true, 30, 70, 71, "\xA7G"},
        // War exhaustion: 2.99 green, 3 and 5 yellow, 5.01 red.
        {false, 5, 3, 2.99f, "\xA7G"}, {false, 5, 3, 3, "\xA7Y"}, {false, 5, 3, 5, "\xA7Y"},
        {false, 5, 3, 5.01f, "\xA7R"},
        // Stability (whole): -2 red, -1 yellow, 2 green.
        {true, -1, 1, -2, "\xA7R"}, {true, -1, 1, -1, "\xA7Y"}, {true, -1, 1, 2, "\xA7G"},
        // Blockade in percent: 25 and 50 yellow.
        {false, 50, 25, 25, "\xA7Y"}, {false, 50, 25, 50, "\xA7Y"}, {false, 50, 25, 24, "\xA7G"},
    };
    for (const SCase& c : cases) {
        const std::string shown = c.lowRed ? CWarOverview::ColourLowRed("x", c.t1, c.t2, c.value)
                                           : CWarOverview::ColourHighRed("x", c.t1, c.t2, c.value);
        EXPECT_EQ(shown, std::string(c.colour) + "x") << c.value;
    }
}

TEST_F(WarOverviewWorld, TheAttackersViewHisSideTheScoreAndOnlyTheLandBattles) {
    Play("VEL");
    CWar& war = War();
    // A stability of -1.5 shows -1, in yellow.
    Country("ORM").ChangeStability(CFixedPoint(-1500) - Country("ORM").GetStability());
    Overview();
    // Making the overview does not show it; only Show with the index of an enemy does.
    EXPECT_FALSE(Overview().IsShown());
    Overview().Show(Tag("ORM").GetIndex());
    ASSERT_TRUE(Overview().IsShown());
    const int32_t score = war.GetWarScore(Tag("VEL"), Tag("ORM"));
    const int32_t x = CWarOverview::GetMarkerX(score);
    const SGuiPoint marker = m_overview->GetWindow()->GetIcon("waroverview_icon")->GetPosition();
    EXPECT_EQ(marker.x, x);
    EXPECT_EQ(marker.y, 390);
    const SGuiPoint value = m_overview->GetWindow()->GetTextLabel("waroverview_value")->GetPosition();
    // The value label follows the marker, 10 to its right and 15 lower: at a score of 0 the marker
    // stands at x 249 and the label at 259.
    EXPECT_EQ(value.x, x + 10);
    EXPECT_EQ(value.y, 405);
    EXPECT_EQ(Text("waroverview_value"), std::to_string(score) + "%");
    ASSERT_EQ(Rows("them").size(), 1u);
    ASSERT_EQ(Rows("us").size(), 2u);
    EXPECT_EQ(RowText(Rows("them")[0], "CountryName"), "\xA7Y" + Country("ORM").GetName());
    CStandardlistboxItem* orm = Rows("them")[0];
    // The expected text is built from the country's own resolve, so the check holds whatever that
    // number is in this world.
    EXPECT_EQ(RowText(orm, "warCapacityValue"),
              CWarOverview::ColourLowRed(std::to_string(Country("ORM").GetWarResolve()) + "%", 30, 70,
                                         static_cast<float>(Country("ORM").GetWarResolve())));
    EXPECT_EQ(RowText(orm, "warExhaustionValue"), "\xA7G" "0.00");
    EXPECT_EQ(RowText(orm, "blockadeValue"), "\xA7G" "0%");
    // The fraction is cut toward zero before the colour is chosen. -1.5 itself lies below the
    // limit of -1 and would be red, as would -2 from rounding down.
    EXPECT_EQ(RowText(orm, "StabilityValue"), "\xA7Y-1");
    EXPECT_EQ(RowText(Rows("us")[1], "CountryName"), "\xA7Y" + Country("TAM").GetName());
    // The sea battle is not listed; the attackers' own number comes first.
    ASSERT_EQ(Rows("battles").size(), 1u);
    EXPECT_EQ(RowText(Rows("battles")[0], "BattleName"), "Grey Moor");
    EXPECT_EQ(RowText(Rows("battles")[0], "WinOrLoose"), "WON");
    EXPECT_EQ(RowText(Rows("battles")[0], "Numbers"), "\xA7Y" "3500 vs \xA7Y" "2000");
    EXPECT_EQ(Text("nameofwar"), war.GetName() + "STARTED" + std::to_string(war.GetStartDate().GetYear()));
    // A local game shows the enemy's totals.
    EXPECT_EQ(Text("enemyinf"), "0");
    // The totals do not count the men in battle results: 3500 attackers fought at Grey Moor and
    // this still reads 0.
    EXPECT_EQ(Text("ourinf"), "0");
    // Closing lets go of the window; the next show makes one again.
    Overview().Close();
    EXPECT_FALSE(Overview().IsShown());
    EXPECT_EQ(m_overview->GetWindow(), nullptr);
    Overview().Show(Tag("ORM").GetIndex());
    EXPECT_TRUE(Overview().IsShown());
    // One row, not two: the list is filled afresh for the new window.
    EXPECT_EQ(Rows("battles").size(), 1u);
}

TEST_F(WarOverviewWorld, TheDefenderSeesTheAttackersAsThemAndTheScoreNegated) {
    Play("ORM");
    CWar& war = War();
    P(5).SetController(Tag("VEL"), CKT7Date(), false);
    Country("ORM").UpdateProvinceTotals();
    Overview().Show(Tag("VEL").GetIndex());
    ASSERT_TRUE(Overview().IsShown());
    // The score is still asked for with the attacker first and then negated, because the player is
    // now on the defending side.
    const int32_t score = -war.GetWarScore(Tag("VEL"), Tag("ORM"));
    EXPECT_EQ(Text("waroverview_value"), std::to_string(score) + "%");
    ASSERT_EQ(Rows("them").size(), 2u);
    ASSERT_EQ(Rows("us").size(), 1u);
    EXPECT_EQ(RowText(Rows("us")[0], "CountryName"), "\xA7Y" + Country("ORM").GetName());
    // The same battle as in the attackers' test, won by the attacker, now reads as lost, and the
    // player's own 2000 men come first in the numbers.
    EXPECT_EQ(RowText(Rows("battles")[0], "WinOrLoose"), "LOST");
    EXPECT_EQ(RowText(Rows("battles")[0], "Numbers"), "\xA7Y" "2000 vs \xA7Y" "3500");
}

TEST_F(WarOverviewWorld, InMultiplayerTheEnemyTotalsAreHidden) {
    Play("VEL");
    War();
    m_centring.SetSession(m_session.Get());
    // Without this the checks below would fail for the wrong reason, since a local game shows
    // numbers for the enemy.
    ASSERT_TRUE(m_centring.IsMultiplayer());
    Overview().Show(Tag("ORM").GetIndex());
    for (const char* name : {"enemyinf", "enemycav", "enemyart", "enemysmall", "enemybig", "enemygal", "enemytrans"})
        EXPECT_EQ(Text(name), "?") << name;
    for (const char* name : {"ourinf", "ourcav", "ourart", "oursmall", "ourbig", "ourgal", "ourtrans"})
        EXPECT_EQ(Text(name), "0") << name;
}

TEST_F(WarOverviewWorld, AtPeaceOrWithoutAWarWithTheCountryNothingShows) {
    Play("VEL");
    // No war exists yet, so even a valid country index opens nothing. The same index works in the
    // other tests once War has run.
    Overview().Show(Tag("ORM").GetIndex());
    EXPECT_FALSE(Overview().IsShown());
    War();
    // At war, but not with KAL, and no country 0 or past the list.
    for (const int32_t index : {Tag("KAL").GetIndex(), 0, 9999, -1}) {
        Overview().Show(index);
        EXPECT_FALSE(Overview().IsShown()) << index;
    }
}

TEST_F(WarOverviewWorld, AShieldSelectsTheCapitalOnceThenOnlyCentres) {
    Play("VEL");
    War();
    Overview().Show(Tag("ORM").GetIndex());
    CButton* shield = Rows("them")[0]->GetWindow()->GetButton("shield");
    ASSERT_NE(shield, nullptr);
    // The button's value carries the country's index, which ties the shield to the country of its
    // row.
    EXPECT_EQ(shield->GetValue(), Tag("ORM").GetIndex());
    Overview().OnShieldClicked(*shield);
    ASSERT_EQ(m_centring.selected.size(), 1u);
    EXPECT_EQ(m_centring.selected[0], static_cast<CSelectable*>(&P(5)));
    // The capital now carries the selected mark: the next click only centres.
    CSelection selection;
    // The recording screen did not mark the province on the first click, so the mark is set by
    // hand here.
    selection.Add(P(5));
    Overview().OnShieldClicked(*shield);
    EXPECT_EQ(m_centring.selected.size(), 1u);
    // Both clicks centre on province 5, ORM's capital, while the selection above grew only once.
    EXPECT_EQ(m_centring.centred, (std::vector<int32_t>{5, 5}));
    // Takes the capital out of the selection again before the test ends.
    selection.Clear();
}
