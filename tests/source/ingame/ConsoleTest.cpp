// The developer console on the recording device: the line as typed into its
// entry (blanks stripped, split at every single blank, the box emptied), the
// section sign that never types into it, the 16 replies it keeps (the
// oldest row's label released to the GUI), the refusal of every line in a
// networked game, and its list and entry shown and hidden with it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "game/GameState.h"
#include "gui/EditBox.h"
#include "gui/Gui.h"
#include "gui/InputEvent.h"
#include "gui/Listbox.h"
#include "gui/TextLabel.h"
#include "ingame/Console.h"
#include "ingame/KT7Idler.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/FixedWidthFont.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"
#include "session/Session.h"
#include "system/Input.h"

namespace {

// Builds a CFixedWidthFont wherever the text declares a bitmapfont, so the font needs no more than
// a name in these tests. Other types are still made by the base.
class CConsoleGraphics : public CTestGraphics {
public:
    using CTestGraphics::CTestGraphics;
    std::unique_ptr<CObjectType> CreateType(CReader& reader, int32_t keyId) override {
        if (keyId == KW_BITMAPFONT) return std::make_unique<CFixedWidthFont>();
        return CTestGraphics::CreateType(reader, keyId);
    }
};

using FWords = std::vector<std::string>;

class ConsoleTest : public ::testing::Test {
protected:
    // The font is read before the GUI types that name it, and the types are resolved before the
    // console is built, because the console takes its entry and list from them in its constructor.
    void SetUp() override {
        ReadFromText(graphics, "bitmapfonts = { bitmapfont = { name = \"eight\" } }");
        CInput reader = CInput::Text(
            "guitypes = {\n"
            "  editBoxType = { name = \"console_edit\" font = \"eight\" position = { x = 8 y = 260 }\n"
            "    size = { x = 600 y = 20 } borderSize = { x = 4 y = 2 } }\n"
            "  listBoxType = { name = \"console_list\" position = { x = 8 y = 8 } size = { x = 600 y = 240 }\n"
            "    borderSize = { x = 4 y = 4 } spacing = 2 }\n"
            "  textBoxType = { name = \"ConsoleText\" font = \"eight\" maxWidth = 600 maxHeight = 12 }\n"
            "}\n",
            "test.gui");
        gui.Read(*reader);
        gui.ResolveTypes();
        SetGameState(&game);
        game.SetCurrentScreen(screen.get());
        console = std::make_unique<CConsole>(&graphics, &gui);
        // Replaces the real words with a recorder, so the tests see exactly how a line was split
        // and no command is carried out.
        console->SetRunner([this](CConsole&, const FWords& words) { runs.push_back(words); });
    }
    // The console goes first, while the GUI and the game state are still in place. The pointers to
    // the screen and the game are then cleared before either is destroyed.
    void TearDown() override {
        console.reset();
        game.SetCurrentScreen(nullptr);
        SetGameState(nullptr);
    }

    // One pass of the program: the GUI handles the queued events, the leftovers are dropped so
    // that they are not delivered twice, and the screen is drawn.
    void Frame() {
        gui.Update(mouse, keyboard, events);
        events.Clear();
        graphics.RenderScreen(true);
    }
    // Only queues the event; nothing reacts until the next GUI update.
    void Key(int32_t key, int32_t message) {
        CInputEvent event;
        event.InitKey(CKeyEvent(key, message));
        events.PushBack(event);
    }
    void Type(const std::string& text) {
        // The cast keeps characters above 127 positive where char is signed; all of the text is
        // then delivered in a single frame.
        for (const char c : text) Key(static_cast<unsigned char>(c), CKeyEvent::kCharacter);
        Frame();
    }
    // Puts the line into the entry directly, without key events or an open console, so stripping
    // and splitting are tested apart from typing.
    void Enter(const std::string& line) {
        console->GetEditBox()->SetText(line);
        console->ExecuteLine();
    }

    // The order of these members matters: graphics points at now, the GUI at graphics, and a
    // screen at its session. Destruction runs backwards, so each user goes before what it points
    // at.
    double now = 0.0;
    CConsoleGraphics graphics{&now};
    CGui gui{&graphics, nullptr};
    CNullMouse mouse;
    CNullKeyboard keyboard;
    CInputEventList events;
    CGameState game;
    std::unique_ptr<CSession> session;
    // A screen without a session does not count as a networked game, so lines reach the runner.
    std::unique_ptr<CKT7Idler> screen = std::make_unique<CKT7Idler>(nullptr, [] { return 0.0; });
    std::unique_ptr<CConsole> console;
    std::vector<FWords> runs;
};

TEST_F(ConsoleTest, ItStartsClosedWithItsEntryAndListFromTheInterface) {
    ASSERT_NE(console->GetEditBox(), nullptr);
    ASSERT_NE(console->GetList(), nullptr);
    EXPECT_FALSE(console->IsOpen());
    EXPECT_FALSE(console->GetEditBox()->IsVisible());
    EXPECT_TRUE(console->GetEditBox()->IsHeightUnlimited());
    console->Open();
    EXPECT_TRUE(console->IsOpen());
    EXPECT_TRUE(console->GetEditBox()->IsVisible());
    EXPECT_TRUE(console->GetList()->IsVisible());
    EXPECT_EQ(gui.GetFocus(), console->GetEditBox());
    // The reply must outlive Close: after reopening, both the stored line and its row in the list
    // are still there, once each.
    console->AddLine("kept");
    console->Close();
    EXPECT_FALSE(console->GetEditBox()->IsVisible());
    EXPECT_FALSE(console->GetList()->IsVisible());
    console->Open();
    EXPECT_EQ(console->GetLines(), FWords{"kept"});
    ASSERT_EQ(console->GetList()->GetRowCount(), 1u);
    EXPECT_EQ(console->GetList()->GetRows()[0]->GetLabel()->GetText(), "kept");
}

struct SLineCase {
    const char* name;
    const char* line;
    FWords words;
};

class ConsoleLineTest : public ConsoleTest, public ::testing::WithParamInterface<SLineCase> {};

TEST_P(ConsoleLineTest, StripsTheEndsAndSplitsAtEverySingleBlank) {
    Enter(GetParam().line);
    EXPECT_EQ(console->GetEditBox()->GetRawText(), "");
    // Every line is run exactly once, even an empty one, which arrives as a single empty word.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], GetParam().words);
}

// Blanks, tabs and line feeds are stripped from both ends, but a carriage return is kept.
// Stripping comes before splitting: "  cash" gives one word, whereas the two blanks inside "cash
// x" leave an empty word between its neighbours.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleLineTest,
    ::testing::Values(SLineCase{"LeadingBlanks", "  cash", {"cash"}},
                      SLineCase{"TwoBlanksInside", "cash  x", {"cash", "", "x"}},
                      SLineCase{"TabsAndLineFeeds", "\t\ncash 3\n \t", {"cash", "3"}},
                      SLineCase{"Empty", "", {""}}, SLineCase{"OnlyBlanks", " \t\n ", {""}},
                      SLineCase{"CarriageReturnStays", "cash\r", {"cash\r"}},
                      SLineCase{"Capitals", "CASH", {"CASH"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, ReturnInTheEntryRunsTheLineAndTheSectionSignTypesNothing) {
    console->Open();
    Frame();
    Type("cash");
    Key(CConsole::kToggleCharacter, CKeyEvent::kCharacter);
    // Updates the GUI directly instead of calling Frame, which would clear the queue before the
    // test could see that the sign was left in it.
    gui.Update(mouse, keyboard, events);
    // The sign is left for the screen, which toggles the console with it.
    ASSERT_EQ(events.GetCount(), 1u);
    events.Clear();
    EXPECT_EQ(console->GetEditBox()->GetRawText(), "cash");
    Type("\r");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], FWords{"cash"});
    EXPECT_EQ(console->GetEditBox()->GetRawText(), "");
}

TEST_F(ConsoleTest, SeventeenRepliesKeepTheLastSixteen) {
    console->Open();
    for (int32_t i = 1; i <= 17; ++i) console->AddLine("reply " + std::to_string(i));
    ASSERT_EQ(console->GetLines().size(), 16u);
    EXPECT_EQ(console->GetLines().front(), "reply 2");
    EXPECT_EQ(console->GetLines().back(), "reply 17");
    // With 17 replies added and 16 kept, "reply 1" is the one dropped. The rows must follow the
    // stored lines, so the first row also reads "reply 2".
    const auto& rows = console->GetList()->GetRows();
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows.front()->GetText(), "reply 2");
    // Rows stack down the list in their order.
    EXPECT_LT(rows[0]->GetPosition().y, rows[1]->GetPosition().y);
    // The first row's label went back to the GUI, which deletes it at its
    // next pass; the others stay.
    size_t labels = 0;
    for (const CGuiObject* object : gui.GetObjects())
        if (dynamic_cast<const CTextLabel*>(object) && !object->IsRemoved()) ++labels;
    EXPECT_EQ(labels, 16u);
    Frame();
    // Counts again, this time including labels marked as removed. A result of 16 shows that the
    // seventeenth object is really gone after the frame, not just marked.
    size_t listed = 0;
    for (const CGuiObject* object : gui.GetObjects())
        if (dynamic_cast<const CTextLabel*>(object)) ++listed;
    EXPECT_EQ(listed, 16u);
}

// Host and client each get a fresh session, screen and console, so the replies of one mode cannot
// count for the other.
TEST_F(ConsoleTest, ANetworkedGameRefusesEveryLine) {
    for (const int32_t mode : {SESSION_MODE_HOST, SESSION_MODE_CLIENT}) {
        session = std::make_unique<CSession>("", mode, nullptr);
        screen = std::make_unique<CKT7Idler>(session.get(), [] { return 0.0; });
        game.SetCurrentScreen(screen.get());
        console = std::make_unique<CConsole>(&graphics, &gui);
        console->SetRunner([this](CConsole&, const FWords& words) { runs.push_back(words); });
        for (const char* line : {"cash", "", "  ", "window"}) Enter(line);
        EXPECT_TRUE(runs.empty());
        // Four lines give four refusals: the empty and the blank line are refused like the rest,
        // and none of them reaches the runner. The entry is emptied all the same.
        EXPECT_EQ(console->GetLines(), FWords(4, "No cheats in MP"));
        EXPECT_EQ(console->GetEditBox()->GetRawText(), "");
        // The game lets go of the screen before it is destroyed, and the screen goes before the
        // session it points at.
        game.SetCurrentScreen(nullptr);
        console.reset();
        screen.reset();
        session.reset();
    }
}

// A GUI that has read no types yields neither entry nor list, so opening, adding and executing
// must all cope with null. ExecuteLine adds nothing here, not even a refusal, as the current
// screen is not networked; the one line left is the "x" added by hand.
TEST_F(ConsoleTest, WithoutTheInterfacesTypesItStillKeepsItsReplies) {
    CGui bare(&graphics, nullptr);
    CConsole alone(&graphics, &bare);
    EXPECT_EQ(alone.GetEditBox(), nullptr);
    EXPECT_EQ(alone.GetList(), nullptr);
    alone.Open();
    alone.AddLine("x");
    alone.ExecuteLine();
    EXPECT_EQ(alone.GetLines(), FWords{"x"});
}

}  // namespace
