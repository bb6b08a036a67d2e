#include "source/provinceview/MilitaryViewsWorld.h"

#include "commands/UnitCommands.h"
#include "country/CountryAccess.h"
#include "gui/PictureButton.h"

namespace {

class SiegeViewTest : public MilitaryViewsWorld {
protected:
    void SetUp() override {
        MilitaryViewsWorld::SetUp();
        if (HasFatalFailure()) return;
        SetAtWar(m_player->GetTag(), m_other->GetTag(), true);
        // A third country, for an ally leading the siege.
        for (int32_t index = 1; index < GetCountryDatabase()->GetCount() && !m_third; ++index)
            if (CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
                country && country != m_player && country != m_other && !country->GetTag().IsSpecial())
                m_third = country;
        ASSERT_NE(m_third, nullptr);
        m_screen->Pause(true, "");
    }
    void TearDown() override {
        SetAtWar(m_player->GetTag(), m_other->GetTag(), false);
        MilitaryViewsWorld::TearDown();
    }

    // The units besiege the province; the first one is selected, which
    // opens the view.
    std::shared_ptr<CSiegeCombat> Besiege(CProvince& at, const std::vector<CUnit*>& besiegers) {
        auto siege = MakeCombat<CSiegeCombat>(at, besiegers, {});
        at.OnSiegeStarted(siege);
        m_screen->SelectUnit(*besiegers.front());
        return siege;
    }
    CButton& Assault() const { return *SiegeView()->GetWindow()->GetButton("assault_button"); }
    int32_t Frame(const char* icon) const { return SiegeView()->GetWindow()->GetIcon(icon)->GetLayer(); }

    CCountry* m_third = nullptr;
};

}  // namespace

// The assault is offered only to the player leading the siege of another's
// province with foot enough, in heart, and not storming already.
TEST_F(SiegeViewTest, TheAssaultButtonFollowsItsRule) {
    const struct {
        const char* name;
        std::vector<int32_t> categories;
        int32_t morale;
        bool playerControls, allyLeads, underWay;
        bool enabled;
    } cases[] = {
        {"foot at 0.500", {UNIT_INFANTRY, UNIT_CAVALRY}, 500, false, false, false, true},
        {"foot at 0.499", {UNIT_INFANTRY, UNIT_CAVALRY}, 499, false, false, false, false},
        {"horse and guns only", {UNIT_CAVALRY, UNIT_ARTILLERY}, 1000, false, false, false, false},
        {"the player holds the province", {UNIT_INFANTRY}, 1000, true, false, false, false},
        {"an ally leads", {UNIT_INFANTRY}, 1000, false, true, false, false},
        {"an assault under way", {UNIT_INFANTRY}, 1000, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CProvince& at = c.playerControls ? *m_city : *m_foreign;
        std::vector<CUnit*> besiegers;
        if (c.allyLeads) besiegers.push_back(&MakeArmy(*m_third, at, {UNIT_INFANTRY}));
        CArmy& army = MakeArmy(*m_player, at, c.categories, 1000, c.morale);
        besiegers.push_back(&army);
        auto siege = MakeCombat<CSiegeCombat>(at, besiegers, {});
        at.OnSiegeStarted(siege);
        m_screen->SelectUnit(army);
        ASSERT_NE(SiegeView(), nullptr);
        if (c.underWay) siege->SetAssault(true);
        ASSERT_TRUE(SiegeView()->Update());
        EXPECT_EQ(Assault().IsEnabled(), c.enabled);
        m_screen->ClearSelection();
        EndCombat(siege);
    }
}

// One scale for both bars: the best land morale taking part, or the
// besiegers' own when higher; a fort above it all is passed on past 100.
TEST_F(SiegeViewTest, BothMoraleBarsShareOneScale) {
    SetMorale(*m_player, 2000);
    SetMorale(*m_other, 4000);
    CArmy& army = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY}, 1000, 2000);
    auto siege = Besiege(*m_foreign, {&army});
    ASSERT_NE(SiegeView(), nullptr);
    const struct {
        int32_t fort;
        int32_t attacker, defender;
    } cases[] = {{3000, 50, 75}, {4000, 50, 100}, {6000, 50, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fort);
        siege->SetGarrisonMorale(CFixedPoint(c.fort));
        ASSERT_TRUE(SiegeView()->Update());
        EXPECT_EQ(Frame("attacker_morale"), c.attacker) << "the defender's 4.0 is the scale";
        EXPECT_EQ(Frame("defender_morale"), c.defender);
    }
    // The besiegers above everyone's best: their own morale is the scale.
    for (CSubUnit* regiment : army.GetSubUnits()) regiment->SetMorale(CFixedPoint(5000));
    siege->SetGarrisonMorale(CFixedPoint(2500));
    ASSERT_TRUE(SiegeView()->Update());
    EXPECT_EQ(Frame("attacker_morale"), 100);
    EXPECT_EQ(Frame("defender_morale"), 50);
}

// The town's picture follows the siege's progress, at most its last frame.
TEST_F(SiegeViewTest, TheTownShowsTheProgressUpToItsLastFrame) {
    CArmy& army = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY});
    auto siege = Besiege(*m_foreign, {&army});
    ASSERT_NE(SiegeView(), nullptr);
    for (const auto& [result, frame] : {std::pair{0, 1}, {6, 7}, {7, 8}, {14, 8}}) {
        SCOPED_TRACE(result);
        siege->ChangeResult(result - siege->GetResult());
        ASSERT_TRUE(SiegeView()->Update());
        EXPECT_EQ(Frame("siege_town"), frame);
    }
}

// A siege that ended (the manager let it go) is never read again: the view
// answers none and the screen's next frame drops it.
TEST_F(SiegeViewTest, AnEndedSiegeClosesTheView) {
    CArmy& army = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY});
    std::weak_ptr<CCombat> held;
    {
        auto siege = Besiege(*m_foreign, {&army});
        held = siege;
        ASSERT_NE(SiegeView(), nullptr);
        EXPECT_EQ(SiegeView()->GetSiege(), siege.get());
        EndCombat(siege);
    }
    ASSERT_TRUE(held.expired()) << "the manager was its only holder";
    EXPECT_EQ(SiegeView()->GetSiege(), nullptr);
    // The button's handler finds nothing to order either.
    SiegeView()->OnAssault();
    EXPECT_TRUE(m_posted.types.empty());
    m_screen->Update();
    EXPECT_EQ(m_screen->GetSiegeView(), nullptr);
}

// Closing asks; the screen's frame then drops the view and the selection.
TEST_F(SiegeViewTest, CloseEndsTheViewAndTheSelectionOnTheNextFrame) {
    CArmy& army = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY});
    auto siege = Besiege(*m_foreign, {&army});
    ASSERT_NE(SiegeView(), nullptr);
    SiegeView()->GetWindow()->GetButton("closebutton")->Click();
    EXPECT_NE(m_screen->GetSiegeView(), nullptr) << "nothing goes inside the click";
    EXPECT_EQ(m_screen->GetSelection().GetCount(), 1);
    m_screen->Update();
    EXPECT_EQ(m_screen->GetSiegeView(), nullptr);
    EXPECT_EQ(m_screen->GetSelection().GetCount(), 0);
}

// The assault is one order for the first besieger; none once the last
// besieger fell this very frame.
TEST_F(SiegeViewTest, TheAssaultPostsOneOrderWhileABesiegerIsLeft) {
    CArmy& army = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY});
    auto siege = Besiege(*m_foreign, {&army});
    ASSERT_NE(SiegeView(), nullptr);
    ASSERT_TRUE(SiegeView()->Update());
    ASSERT_TRUE(Assault().IsEnabled());
    Assault().Click();
    EXPECT_EQ(m_posted.types, std::vector<int32_t>{CAssaultCommand().GetCommandType()});
    m_posted.types.clear();
    siege->GetAttacker().GetUnits().Remove(&army);
    SiegeView()->OnAssault();
    EXPECT_TRUE(m_posted.types.empty());
}

// The siege's sounds come from the view's own generator: the game's stream
// is never drawn. While storming, the loop plays on (started again only
// once it is ending) and an event sounds only after the last one ended;
// between assaults the loop is let go.
TEST_F(SiegeViewTest, SoundsComeFromTheViewsOwnGeneratorOneAtATime) {
    const int32_t loop = SoundId("battle_background");
    for (const char* kind : {"cannon_", "swordhit_", "musket_"})
        for (int32_t k = 0; k < 6; ++k) SoundId(std::string("battle_event_") + kind + std::to_string(k));
    CArmy& army = MakeArmy(*m_player, *m_foreign, {UNIT_INFANTRY});
    auto siege = Besiege(*m_foreign, {&army});
    ASSERT_NE(SiegeView(), nullptr);
    siege->SetAssault(true);
    const int32_t draws = GameRandomDrawCount;
    for (int32_t frame = 0; frame < 200; ++frame) {
        const size_t before = m_sound->calls.size();
        const bool lastSounding = m_sound->IsPlaying(SiegeView()->GetLastBattleSound());
        ASSERT_TRUE(SiegeView()->Update());
        int32_t events = 0;
        for (size_t k = before; k < m_sound->calls.size(); ++k)
            if (m_sound->calls[k].rfind("once ", 0) == 0) ++events;
        if (lastSounding) {
            EXPECT_EQ(events, 0) << "frame " << frame;
        }
        EXPECT_LE(events, 1);
        // Every fifth frame the sounds end.
        if (frame % 5 == 4) {
            m_sound->playing.erase(std::remove_if(m_sound->playing.begin(), m_sound->playing.end(),
                                                  [loop](int32_t id) { return id != loop; }),
                                   m_sound->playing.end());
        }
    }
    EXPECT_EQ(GameRandomDrawCount, draws) << "the game's stream untouched";
    EXPECT_EQ(Count("loop " + std::to_string(loop)), 1) << "started once, playing on";
    EXPECT_GT(static_cast<int32_t>(m_sound->calls.size()), 10);
    m_sound->fading.push_back(loop);
    ASSERT_TRUE(SiegeView()->Update());
    EXPECT_EQ(Count("loop " + std::to_string(loop)), 2) << "an ending loop starts again";
    siege->SetAssault(false);
    ASSERT_TRUE(SiegeView()->Update());
    EXPECT_EQ(Count("fade " + std::to_string(loop)), 1);
}

// Nobody's morale to measure by (an unheld province, besiegers without
// foot, whose morale counts none): the bars stay empty rather than divide
// by nothing.
TEST_F(SiegeViewTest, AScaleOfNothingLeavesTheBarsEmpty) {
    CArmy& army = MakeArmy(*m_player, *m_unowned, {UNIT_CAVALRY});
    auto siege = Besiege(*m_unowned, {&army});
    ASSERT_NE(SiegeView(), nullptr);
    siege->SetGarrisonMorale(CFixedPoint(0));
    ASSERT_EQ(siege->GetAttacker().GetMorale().GetRaw(), 0);
    ASSERT_TRUE(SiegeView()->Update());
    EXPECT_EQ(Frame("attacker_morale"), 0);
    EXPECT_EQ(Frame("defender_morale"), 0);
}
