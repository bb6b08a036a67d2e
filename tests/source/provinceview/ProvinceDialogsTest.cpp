// The province panel's confirmations on the drawn screen: their texts and
// numbers, their place, one dialog per press, what agreeing and declining
// post, and a dialog that ends by itself once its order is impossible.
#include "source/provinceview/PanelWorld.h"

#include <functional>

#include "graphics/Graphics.h"
#include "ingame/KT7DialogGui.h"
#include "map/ConstructionKinds.h"
#include "military/Combat.h"
#include "provinceview/ProvinceDialogs.h"
#include "rules/ModifierDefinitions.h"
#include "source/provinceview/PanelDefines.h"
#include "source/provinceview/PanelOrders.h"

// Orders are checked here as written text, so m_orders takes the watcher's place and the base's
// m_posted stays empty. Dialogs are tested in two ways: built on the stack to read their texts and
// place, or opened in the screen's list of updateables, where they are asked again in each frame
// and dropped once finished.
class ProvinceDialogsTest : public PanelWorld {
protected:
    void SetUp() override {
        PanelWorld::SetUp();
        if (HasFatalFailure()) return;
        m_screen->GetSession()->SetPostWatcher(&m_orders);
        // A second city of the player's with its core: a place for the
        // capital to move to.
        m_target = m_unowned;
        const CKT7Date date = State().GetCurrentDate();
        m_target->SetOwner(m_player->GetTag(), date, false, false);
        m_target->SetController(m_player->GetTag(), date, false);
        m_target->SetCitySize(CFixedPoint(9000 * 1000), false, false);
        m_target->AddCore(m_player->GetTag(), false);
        // 5000.000 in thousandths, well above the prices of 50 and 25 that the tests set, so that
        // money forbids an order just where a case empties the treasury.
        m_player->SetTreasury(CFixedPoint(5000 * 1000));
        // A stability hit of 1 leaves the country's +1 above -3.
        SetDefineValue(m_dir.Path(), "economy", 28, "1.000");
    }
    std::string Description(const CKT7Dialog& dialog) const {
        return dialog.GetWindow()->GetTextLabel("Description")->GetText();
    }
    std::string Title(const CKT7Dialog& dialog) const { return dialog.GetWindow()->GetTextLabel("Title")->GetText(); }
    // Rewrites defines.txt and loads it again, so it has to run before the dialog whose text
    // depends on it is built. A failed assertion ends just this helper; callers wrap it to stop
    // the test as well.
    void Economy(size_t index, const char* value) { SetDefineValue(m_dir.Path(), "economy", index, value); }
    CButton& Move() const { return *Window().GetButton("move_capital"); }
    CButton& Envoy() const { return *Info().GetSubWindow("send_missionary_window")->GetButton("send_envoy_button"); }
    static void Press(CKT7Dialog& dialog, const char* button) { dialog.GetWindow()->GetButton(button)->Click(); }

    CWrittenOrders m_orders;
    CProvince* m_target = nullptr;
    // Kept by the fixture so that the siege made inside a case's lambda outlives it.
    std::shared_ptr<CSiegeCombat> m_siege;
};

// The cost line: define 29 with one decimal, define 28 cut to whole units.
TEST_F(ProvinceDialogsTest, TheCapitalsDialogNamesTheProvinceAndThePrice) {
    // Cut towards zero, not rounded: 1.900 shows 1 and not 2, -2.500 shows -2 and not -3.
    const struct {
        const char* stability;
        const char* shown;
    } cases[] = {{"1.000", "1"}, {"1.900", "1"}, {"-2.500", "-2"}};
    ASSERT_NO_FATAL_FAILURE(Economy(29, "50.000"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stability);
        ASSERT_NO_FATAL_FAILURE(Economy(28, c.stability));
        CConfirmMoveCapital dialog(m_panel->GetOverview(), m_target);
        EXPECT_EQ(Title(dialog), "Move the capital?");
        EXPECT_EQ(Description(dialog), "Do you want to move the capital to " + m_target->GetName() +
                                           "?\nIt will cost 50.0\xA4 and " + c.shown + " stability.");
    }
}

// A window's place is its top left corner on the screen (the panel, laid
// out from the lower left, stands its height above the bottom): the dialog
// splits the screen's free room on both sides, whatever the type's offset.
TEST_F(ProvinceDialogsTest, ADialogStandsInTheMiddleOfTheScreen) {
    int32_t width = 0, height = 0;
    GetGraphics()->GetScreenSize(width, height);
    ASSERT_GT(width, 0);
    ASSERT_EQ(Window().GetPosition().y + Window().GetSize().y, height);
    CConfirmMoveCapital dialog(m_panel->GetOverview(), m_target);
    const SGuiPoint size = dialog.GetWindow()->GetSize();
    ASSERT_GT(size.x, 0);
    const SGuiPoint at = dialog.GetWindow()->GetPosition();
    // Whole-number halves: with a screen 1024 wide and a dialog of 301, the 723 left over put it
    // at 361, the odd pixel going to the right.
    EXPECT_EQ(at.x, (width - size.x) / 2);
    EXPECT_EQ(at.y, (height - size.y) / 2);
    // Comparing the distance between the two windows cancels whatever offset the frame adds to
    // both, so the check holds without knowing that offset.
    int32_t x = 0, y = 0, panelX = 0, panelY = 0;
    dialog.GetWindow()->GetRoot()->GetScreenPosition(x, y);
    Window().GetRoot()->GetScreenPosition(panelX, panelY);
    // Drawn where the panel's frame puts a window of that place.
    EXPECT_EQ(x - panelX, at.x - Window().GetPosition().x);
    EXPECT_EQ(y - panelY, at.y - Window().GetPosition().y);
}

TEST_F(ProvinceDialogsTest, TwoPressesOpenOneDialogAndOnlyAgreeingPosts) {
    ASSERT_NO_FATAL_FAILURE(Open(m_target));
    ASSERT_TRUE(m_player->CanMoveCapitalTo(m_target->GetId()));
    ASSERT_EQ(Move().GetState(), CButton::STATE_NORMAL);
    Move().Click();
    Move().Click();
    EXPECT_EQ(Move().GetState(), CButton::STATE_DISABLED);
    auto open = OpenDialogs<CConfirmMoveCapital>(*m_screen);
    ASSERT_EQ(open.size(), 1u);
    Press(*open[0], "DeclineButton");
    // The screen drops the finished dialog in this update, which leaves the pointers in open
    // stale; they are fetched anew after the next click.
    m_screen->UpdateUpdateables();
    EXPECT_TRUE(OpenDialogs<CConfirmMoveCapital>(*m_screen).empty());
    EXPECT_EQ(m_orders.Count({"move_capital"}), 0u);

    // The button was disabled when the dialog opened; this refresh readies it for the next press.
    m_panel->UpdateCapitalButtons();
    Move().Click();
    open = OpenDialogs<CConfirmMoveCapital>(*m_screen);
    ASSERT_EQ(open.size(), 1u);
    Press(*open[0], "AgreeButton");
    m_screen->UpdateUpdateables();
    EXPECT_TRUE(OpenDialogs<CConfirmMoveCapital>(*m_screen).empty());
    ASSERT_EQ(m_orders.texts.size(), 1u);
    EXPECT_EQ(m_orders.Count({"move_capital", "location=" + std::to_string(m_target->GetId())}),
              1u)
        << m_orders.texts[0];
}

TEST_F(ProvinceDialogsTest, TheCentreOfTradeDialogsShowTheirPrices) {
    // Money keeps one decimal, prestige is shown in whole units: 12.400 becomes 12. The dialogs
    // are not added to the screen, so their texts are read without the frame's check of whether
    // the order is possible.
    ASSERT_NO_FATAL_FAILURE(Economy(32, "25.000"));
    ASSERT_NO_FATAL_FAILURE(Economy(33, "12.400"));
    CConfirmCreateCoT create(*m_panel, m_city);
    EXPECT_EQ(Title(create), "Create a centre of trade?");
    EXPECT_EQ(Description(create),
              "Do you want to create a centre of trade in " + m_city->GetName() + "?\nIt will cost 25.0\xA4.");
    CConfirmDestroyCoT destroy(*m_panel, m_city);
    EXPECT_EQ(Description(destroy),
              "Do you want to destroy the centre of trade in " + m_city->GetName() + "?\nIt will cost 12 prestige.");
}

// The dialog asks the country every frame: once the order is impossible it
// ends without posting.
TEST_F(ProvinceDialogsTest, ACreateDialogEndsUnpostedOnceTheOrderIsImpossible) {
    const struct {
        const char* name;
        std::function<void()> spoil;
    } cases[] = {
        {"short of money", [this] { m_player->SetTreasury(CFixedPoint(0)); }},
        {"besieged",
         [this] {
             // Nothing lifts this siege again, so the case has to stay last: a later one would
             // fail the CanCreateCoT check at the top of the loop.
             m_siege = std::make_shared<CSiegeCombat>();
             m_siege->AddBesieger(m_other->GetTag());
             m_target->OnSiegeStarted(m_siege);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Refilled on each pass because the first case empties it.
        m_player->SetTreasury(CFixedPoint(5000 * 1000));
        ASSERT_TRUE(m_player->CanCreateCoT(m_target->GetId()));
        m_screen->AddUpdateable(std::make_unique<CConfirmCreateCoT>(*m_panel, m_target));
        // A first update with the order still possible shows that the dialog survives an ordinary
        // frame; otherwise one that closed at once would pass the checks after spoil.
        m_screen->UpdateUpdateables();
        ASSERT_EQ(OpenDialogs<CConfirmCreateCoT>(*m_screen).size(), 1u);
        c.spoil();
        m_screen->UpdateUpdateables();
        EXPECT_TRUE(OpenDialogs<CConfirmCreateCoT>(*m_screen).empty());
        EXPECT_TRUE(m_orders.texts.empty());
    }
}

TEST_F(ProvinceDialogsTest, TheCentreButtonsOpenTheirDialogsAndAgreeingPostsTheOrder) {
    ASSERT_NO_FATAL_FAILURE(Open(m_target));
    m_panel->OnCreateCenterOfTrade();
    auto create = OpenDialogs<CConfirmCreateCoT>(*m_screen);
    ASSERT_EQ(create.size(), 1u);
    EXPECT_EQ(create[0]->GetTargetProvince(), m_target);
    Press(*create[0], "AgreeButton");
    EXPECT_EQ(m_orders.Count({"create_cot", "location=" + std::to_string(m_target->GetId())}), 1u);
    m_panel->OnDestroyCenterOfTrade();
    // No update has run since the agreeing press, so the first dialog may still be listed.
    // OpenDialogs picks by class, which keeps the count at one.
    auto destroy = OpenDialogs<CConfirmDestroyCoT>(*m_screen);
    ASSERT_EQ(destroy.size(), 1u);
    Press(*destroy[0], "DeclineButton");
    EXPECT_EQ(m_orders.Count({"destroy_cot"}), 0u);
}

// Send or recall, fixed when the dialog opens; the order looks again.
TEST_F(ProvinceDialogsTest, TheMissionaryDialogSendsOrRecallsAndTheButtonFollows) {
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    m_player->SetMissionaryMaintenance(CFixedPoint(1000));
    // The country's part is set to whatever is missing from 125 after the province's own: with a
    // local value of 25 it becomes 100. 125 thousandths are 0.125, the 12.5% a year in the
    // dialog's text.
    const int32_t local = m_city->GetModifiers().GetValue(MODIFIER_LOCAL_MISSIONARY_PLACEMENT_CHANCE).GetRaw();
    m_player->GetTotalModifier().SetValue(MODIFIER_MISSIONARY_PLACEMENT_CHANCE, CFixedPoint(125 - local));
    ASSERT_EQ(m_player->GetMissionaryChance(m_city->GetId()).GetRaw(), 125);
    const std::string cost = FixedPointToStringFixed(m_player->GetMissionaryCost(m_city->GetId()), 1);

    m_panel->GetOverview().OnSendMissionary();
    EXPECT_TRUE(m_panel->GetOverview().IsMissionaryDialogOpen());
    EXPECT_EQ(Envoy().GetState(), CButton::STATE_DISABLED);
    auto open = OpenDialogs<CConfirmMissionary>(*m_screen);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_FALSE(open[0]->IsCancelMode());
    EXPECT_EQ(Title(*open[0]), "Send a missionary?");
    EXPECT_EQ(Description(*open[0]), "Do you want to send a missionary to " + m_city->GetName() + "?\nIt will cost " +
                                         cost + "\xA4 and succeed with 12.5% a year.");
    // Declined: nothing posted, the button back with its caption.
    const std::string caption = Envoy().GetCaption();
    Press(*open[0], "DeclineButton");
    // The flag and the button come back within the press itself, before the screen's update.
    EXPECT_FALSE(m_panel->GetOverview().IsMissionaryDialogOpen());
    EXPECT_EQ(Envoy().GetState(), CButton::STATE_NORMAL);
    EXPECT_EQ(Envoy().GetCaption(), caption);
    // Clears the declined dialog from the list, so that the next count finds just the new one.
    m_screen->UpdateUpdateables();

    m_panel->GetOverview().OnSendMissionary();
    open = OpenDialogs<CConfirmMissionary>(*m_screen);
    ASSERT_EQ(open.size(), 1u);
    Press(*open[0], "AgreeButton");
    m_screen->UpdateUpdateables();
    EXPECT_EQ(m_orders.Count({"send_missionary", "cancel=no"}), 1u);
    // The caption already offers the recall although the missionary is added further down: it
    // follows the player's answer.
    EXPECT_EQ(Envoy().GetCaption(), PanelText("CANCEL"));
    EXPECT_EQ(Envoy().GetState(), CButton::STATE_NORMAL);

    // Under way: the recall, without a price.
    auto missionary = std::make_unique<CMissionaryConstruction>();
    // Set before the move below, which leaves the pointer empty. With the player's missionary at
    // work in the province, the next press opens the recall dialog.
    missionary->SetCountry(m_player->GetTag());
    m_city->AddConstruction(std::move(missionary));
    m_panel->GetOverview().OnSendMissionary();
    open = OpenDialogs<CConfirmMissionary>(*m_screen);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_TRUE(open[0]->IsCancelMode());
    EXPECT_EQ(Title(*open[0]), "Recall the missionary?");
    EXPECT_EQ(Description(*open[0]), "Do you want to recall the missionary from " + m_city->GetName() + "?");
    Press(*open[0], "AgreeButton");
    EXPECT_EQ(m_orders.Count({"send_missionary", "cancel=yes"}), 1u);
    // Agreeing to the recall turns the caption back at once, though the test has not removed the
    // construction.
    EXPECT_EQ(Envoy().GetCaption(), PanelText("PW_SEND"));
}
