#include "source/provinceview/PanelWorld.h"

#include "gui/GuiObject.h"
#include "gui/TooltipData.h"
#include "outliner/TooltipBuilder.h"

using TooltipBuilderTest = PanelWorld;

// The record moves by the widget's place; 64 down unless it lies in the
// lowest fifth of the view (above 0.8 x height), where the flag clears.
TEST_F(TooltipBuilderTest, TheEndingPlacesTheRecordBesideTheWidget) {
    const struct {
        const char* name;
        int16_t offsetX, offsetY;
        SGuiPoint widget;
        int16_t x, y;
        bool flag;
    } cases[] = {
        {"at 0.8 of the height", 0, 0, {100, 512}, 100, 576, true},
        {"just below it", 0, 0, {100, 513}, 100, 513, false},
        {"an offset from the widget", -20, 10, {300, 200}, 280, 274, true},
        {"an offset into the last fifth", 0, 40, {0, 480}, 0, 520, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        STooltipData record;
        record.x = c.offsetX;
        record.y = c.offsetY;
        CTooltipBuilder::Place(record, c.widget, 640);
        EXPECT_EQ(record.x, c.x);
        EXPECT_EQ(record.y, c.y);
        EXPECT_EQ(record.flag, c.flag);
    }
}

// A close button anywhere says "CLOSE", 64 below the button's place on the
// screen; a widget no test knows gives an empty record there.
TEST_F(TooltipBuilderTest, ACloseButtonSaysCloseBelowItsPlace) {
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    CGuiObject& close = *Window().GetButton("closebutton");
    ASSERT_EQ(CTooltipBuilder::TypeNameOf(close), "closebutton");
    const SGuiPoint panel = Window().GetScreenPosition();
    const SGuiPoint at = CTooltipBuilder::ScreenPositionOf(close);
    EXPECT_EQ(at.x, panel.x + 388) << "the button's place in the panel";
    EXPECT_EQ(at.y, panel.y + 6);
    STooltipData record;
    m_screen->BuildTooltip(record, close);
    EXPECT_EQ(record.header, PanelText("CLOSE"));
    EXPECT_EQ(record.x, at.x);
    int32_t width = 0, height = 0;
    GetGraphics()->GetScreenSize(width, height);
    EXPECT_EQ(record.y, at.y > 0.8 * height ? at.y : at.y + 64);
    // Unknown to every test: empty, at its place.
    CButton stranger("no_such_widget");
    stranger.SetPosition(int16_t{40}, int16_t{50});
    m_screen->BuildTooltip(record, stranger);
    EXPECT_TRUE(record.header.empty());
    EXPECT_TRUE(record.text.empty());
    EXPECT_EQ(record.x, 40);
    EXPECT_EQ(record.y, 114);
    EXPECT_TRUE(record.flag);
}

// The first test that holds ends the chain: a battle widget without a
// battle window stays empty, whatever its type would say later; a chat
// player's shield keeps the place its tooltip gave.
TEST_F(TooltipBuilderTest, TheFirstMatchEndsTheChainAndTheChatShieldKeepsItsPlace) {
    CButton battle("closebutton");
    battle.SetTag("navy_option");
    STooltipData record;
    m_screen->BuildTooltip(record, battle);
    EXPECT_EQ(record.header, PanelText("CLOSE")) << "the close button's test comes first";
    CButton navy("unitstrength");
    navy.SetTag("combat_view");
    navy.SetPosition(int16_t{10}, int16_t{20});
    ASSERT_EQ(m_screen->GetCombatView(), nullptr);
    m_screen->BuildTooltip(record, navy);
    EXPECT_TRUE(record.header.empty());
    EXPECT_EQ(record.y, 84);
    // The chat's shield: its own record, never moved.
    State().AddPlayer("Anna", 7);
    const_cast<SPlayerInfo&>(State().GetPlayers().back()).tag = m_player->GetTag();
    CButton other("other");
    std::vector<const CGuiObject*> shields(State().GetPlayers().size() - 1, &other);
    CButton shield("shield");
    shield.SetTag("chatplayer");
    shield.SetPosition(int16_t{100}, int16_t{300});
    shields.push_back(&shield);
    m_screen->SetChatPlayerShields(shields);
    m_screen->BuildTooltip(record, shield);
    EXPECT_EQ(record.header, "Anna(" + m_player->GetTag().GetName() + ")");
    EXPECT_EQ(record.x, 100);
    EXPECT_EQ(record.y, 260);
    EXPECT_FALSE(record.flag);
}

// The front end's hook: only the set-up screen answers, and its record
// stands at the widget, 64 lower unless in the lowest fifth.
TEST_F(TooltipBuilderTest, TheFrontEndHookAsksOnlyTheSetUpScreen) {
    int32_t asked = 0;
    const auto setup = [&asked](STooltipData& answer) {
        ++asked;
        answer.header = "setup";
        answer.x = 999;
        answer.y = 999;
    };
    CButton plain("start");
    plain.SetPosition(int16_t{30}, int16_t{100});
    STooltipData record;
    BuildFrontEndTooltip(record, plain, setup, 640);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(record.header.empty());
    EXPECT_EQ(record.x, 30);
    EXPECT_EQ(record.y, 164);
    plain.SetTag("gamesetup");
    plain.SetPosition(int16_t{30}, int16_t{600});
    BuildFrontEndTooltip(record, plain, setup, 640);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(record.header, "setup");
    EXPECT_EQ(record.x, 30);
    EXPECT_EQ(record.y, 600);
    EXPECT_FALSE(record.flag);
}
