// Lost players and a lost server on a session that only records what is
// posted, over the window's interface types on the recording device:
// the window's texts, the commands each machine posts (the authority alone),
// the pause, the "AI" button and the events passed over.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/ChatCommands.h"
#include "commands/ControlCommands.h"
#include "commands/SetupCommands.h"
#include "gui/Button.h"
#include "gui/ChatBuffer.h"
#include "gui/FixedWindow.h"
#include "gui/TextLabel.h"
#include "ingame/ChatSender.h"
#include "ingame/MultiplayerHandler.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/gui/GuiTestWorld.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "source/commands/CommandWorld.h"
#include "support/RecordingSession.h"

namespace {

// The handler's window is found by these names: the tests read Title and Description through
// Text() and look up continue_button and quit_button directly, so renaming one here breaks the
// lookups. quit_button is the one that carries the "AI" text.
const char* const kLostGui =
    "guitypes = {\n"
    "  windowType = { name = \"player_lost_window\" size = { x = 300 y = 200 }\n"
    "    textBoxType = { name = \"Title\" position = { x = 0 y = 0 } maxWidth = 300 maxHeight = 20 }\n"
    "    textBoxType = { name = \"Description\" position = { x = 0 y = 30 } maxWidth = 300 maxHeight = 100 }\n"
    "    guiButtonType = { name = \"continue_button\" spriteType = \"GFX_test\" position = { x = 0 y = 160 } }\n"
    "    guiButtonType = { name = \"save_button\" spriteType = \"GFX_test\" position = { x = 100 y = 160 } }\n"
    "    guiButtonType = { name = \"quit_button\" spriteType = \"GFX_test\" position = { x = 200 y = 160 } }\n"
    "  }\n"
    "}\n";

// Each test starts with a handler on the authority; a test that needs another machine calls
// Build(false) first. Commands are driven through the handler's own methods and read back as text
// through Posted().
class MultiplayerHandlerTest : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        // $playername$ is filled with the names of the lost players, so losing B and C turns the
        // description into "Lost: B, C."; the server text has no placeholder.
        m_lostTexts = std::make_unique<CScopedTextDatabase>(
            "CODE;ENGLISH;\r\nPLAYER_LOST_TITLE;Players lost;\r\nPLAYER_LOST_DESC;Lost: $playername$.;\r\n"
            "SERVER_LOST_TITLE;Host lost;\r\nSERVER_LOST_DESC;No host;\r\n",
            GetSettings().GetLanguage());
        CInput reader = CInput::Text(kLostGui, "lost.gui");
        m_world.gui.Read(*reader);
        m_world.gui.ResolveTypes();
        // The handler is given nothing but the screen and a save callback, so the screen must have
        // its interface types, and in Build() its session, before the handler is made.
        m_screen.SetGui(&m_world.gui);
        AddThreePlayers();
        m_chat = MakeGameChatBuffer(nullptr, 10);
        Build(true);
    }
    void TearDown() override {
        // The handler goes first, while the screen, session and interface types it works with are
        // still in place. The screen belongs to the base fixture and outlives m_world and
        // m_session, so its pointers to both are cleared here.
        m_handler.reset();
        m_chat.reset();
        m_screen.SetSession(nullptr);
        m_screen.SetGui(nullptr);
        m_lostTexts.reset();
        CCommandWorld::TearDown();
    }
    void Build(bool authority) {
        // The old handler is dropped before the authority changes, so a rebuild leaves a single
        // handler observing the session.
        m_handler.reset();
        m_session.SetAuthority(authority);
        m_screen.SetSession(m_session.Get());
        m_handler = std::make_unique<CMultiplayerHandler>(m_screen, [this] { ++m_saves; });
    }
    // Puts the machines on the session's list of disconnected peers, then hands the handler one
    // event for all of them. The handler is called directly, not through the session's observers.
    // An empty list still sends the event.
    void Lose(std::initializer_list<int32_t> machines) {
        for (const int32_t machine : machines) m_session.Get()->AddDisconnectedPeer(machine, 0, 0);
        m_handler->OnSessionEvent(SESSION_EVENT_CLIENTS_DISCONNECTED);
    }
    // Each posted command as its written text, without the base members.
    std::vector<std::string> Posted() const {
        std::vector<std::string> texts;
        for (const auto& command : m_session.GetPostedCommands()) texts.push_back(Describe(*command));
        return texts;
    }
    // An unlisted command becomes "other", so an unexpected post still shows up in the comparison.
    // Pause flags are appended only when set: a plain pause by A reads "pausegame A", a forced one
    // "pausegame A forced".
    static std::string Describe(const CCommand& command) {
        if (const auto* add = dynamic_cast<const CAddPlayer*>(&command)) return "addplayer " + Members(*add);
        if (const auto* seat = dynamic_cast<const CSetCountryControllerCommand*>(&command))
            return "set_controller " + Members(*seat);
        if (const auto* pause = dynamic_cast<const CPauseGame*>(&command))
            return "pausegame " + pause->GetPlayerName() + (pause->IsForced() ? " forced" : "") +
                   (pause->IsOnlyPause() ? " only" : "");
        if (const auto* ai = dynamic_cast<const CStartAICommand*>(&command))
            return "ai_will_do " + ai->GetCountryTag().GetText();
        if (const auto* chat = dynamic_cast<const CChatMessageCommand*>(&command))
            return "chatmessage " + (chat->GetChatMessage() ? chat->GetChatMessage()->GetText() : std::string());
        return "other";
    }
    // The members a command writes after the base ones, on one line.
    static std::string Members(const CCommand& command) {
        const std::string all = WriteText([&](CWriter& w) { command.WriteMembers(w); });
        std::string line;
        // Dropping line breaks and tabs leaves no separator between members, which is why the
        // expected texts read machineid=2value=no.
        for (const char c : all)
            if (c != '\r' && c != '\n' && c != '\t') line += c;
        // "identity=0" is taken as the last base member and is 10 characters long, so the text
        // after it starts at base + 10. A command with another identity does not match and comes
        // back whole, base members included.
        const size_t base = line.find("identity=0");
        return base == std::string::npos ? line : line.substr(base + 10);
    }
    std::string Text(const char* name) const {
        const CTextLabel* label = m_handler->GetWindow()->GetTextLabel(name);
        // A missing label gives "?", so the test fails on the comparison instead of reading
        // through a null pointer.
        return label ? label->GetText() : "?";
    }
    bool Shown() const { return m_handler->GetWindow()->IsVisible(); }
    bool ContinueShown() const { return m_handler->GetWindow()->GetButton("continue_button")->IsVisible(); }

    CGuiTestWorld m_world;
    std::unique_ptr<CScopedTextDatabase> m_lostTexts;
    // Posted commands are kept but not run: after a posted pausegame the screen is still unpaused,
    // and tests that need a paused game call m_screen.Pause() themselves.
    CRecordingSession m_session;
    std::unique_ptr<CChatBuffer> m_chat;
    std::unique_ptr<CMultiplayerHandler> m_handler;
    int32_t m_saves = 0;
};

}  // namespace

TEST_F(MultiplayerHandlerTest, TwoPlayersLostInOneEventOnTheAuthority) {
    Lose({2, 3});
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Text("Title"), "Players lost");
    // The names as plain text, one comma between them.
    EXPECT_EQ(Text("Description"), "Lost: B, C.");
    // Each lost player gives a pair, removal first and then the seat set to the empty tag "---",
    // with the country given up as "other". The pause and the chat line follow once for the whole
    // event, not once per player.
    EXPECT_EQ(Posted(), (std::vector<std::string>{
                            "addplayer name=\"B\"machineid=2value=no",
                            "set_controller machineid=2country=\"---\"other=\"ORM\"",
                            "addplayer name=\"C\"machineid=3value=no",
                            "set_controller machineid=3country=\"---\"other=\"TAM\"",
                            "pausegame A",
                            "chatmessage A(Velmar): Lost: B, C.",
                        }));
    EXPECT_EQ(m_handler->GetLostCountries(), (std::vector<CCountryTag>{Tag("ORM"), Tag("TAM")}));
    // The session's list was taken: a second loss names only its own.
    m_session.ClearPostedCommands();
    // No peer is waiting now, so the name list is empty and no player commands are posted. The
    // pause is posted again because the first one was only recorded and the screen never paused.
    Lose({});
    EXPECT_EQ(Text("Description"), "Lost: .");
    EXPECT_EQ(Posted(), (std::vector<std::string>{"pausegame A", "chatmessage A(Velmar): Lost: ."}));
}

TEST_F(MultiplayerHandlerTest, ALossWhilePausedPostsNoPause) {
    // The pause is applied to the screen directly and so does not appear among the posted
    // commands.
    m_screen.Pause(false, "A");
    ASSERT_TRUE(m_screen.IsPaused());
    Lose({2});
    EXPECT_EQ(Posted(), (std::vector<std::string>{
                            "addplayer name=\"B\"machineid=2value=no",
                            "set_controller machineid=2country=\"---\"other=\"ORM\"",
                            "chatmessage A(Velmar): Lost: B.",
                        }));
}

TEST_F(MultiplayerHandlerTest, AnotherMachineShowsTheLossAndPostsNothing) {
    Build(false);
    Lose({2, 3});
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Text("Description"), "Lost: B, C.");
    EXPECT_TRUE(Posted().empty());
    // The button still closes the window here, but handing countries to the AI is left to the
    // authority.
    m_handler->OnAI();
    EXPECT_TRUE(Posted().empty());
    EXPECT_FALSE(Shown());
}

TEST_F(MultiplayerHandlerTest, TheAIButtonHandsTheCountriesOverOnce) {
    // Lost countries add up over separate events: ORM from the first is still held when TAM
    // arrives. One press posts both and empties the list, so the second press has nothing to post.
    Lose({2});
    Lose({3});
    m_session.ClearPostedCommands();
    m_handler->OnAI();
    EXPECT_EQ(Posted(), (std::vector<std::string>{"ai_will_do ORM", "ai_will_do TAM"}));
    EXPECT_FALSE(Shown());
    m_session.ClearPostedCommands();
    m_handler->OnAI();
    EXPECT_TRUE(Posted().empty());
}

TEST_F(MultiplayerHandlerTest, ContinueUnpausesAPausedGameAndSaveKeepsTheWindow) {
    Lose({2});
    m_handler->OnSave();
    EXPECT_EQ(m_saves, 1);
    EXPECT_TRUE(Shown());
    m_session.ClearPostedCommands();
    // An unforced Pause() is a toggle, so this call pauses the game. Continue then posts the same
    // toggle to lift it, but as that is only recorded, the screen stays paused until the test
    // toggles it back below.
    m_screen.Pause(false, "A");
    m_handler->OnContinue();
    EXPECT_EQ(Posted(), (std::vector<std::string>{"pausegame A"}));
    EXPECT_FALSE(Shown());
    // Not paused: continue only hides.
    m_screen.Pause(false, "A");
    m_session.ClearPostedCommands();
    m_handler->OnContinue();
    EXPECT_TRUE(Posted().empty());
}

TEST_F(MultiplayerHandlerTest, TheServerLostPausesForcedAndHidesContinue) {
    Build(false);
    // With no server to post to, the handler pauses the screen itself, so the pause holds although
    // no command is recorded.
    m_handler->OnSessionEvent(SESSION_EVENT_SERVER_LOST);
    EXPECT_TRUE(m_screen.IsPaused());
    EXPECT_TRUE(m_screen.IsPauseForced());
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(ContinueShown());
    EXPECT_EQ(Text("Title"), "Host lost");
    EXPECT_EQ(Text("Description"), "No host");
    EXPECT_TRUE(Posted().empty());
    // No unforced toggle lifts it.
    m_screen.Pause(false, "A");
    EXPECT_TRUE(m_screen.IsPaused());
}

TEST_F(MultiplayerHandlerTest, OtherEventsLeaveEverythingAsItIs) {
    // A waiting peer makes a wrongly handled event visible: the loss handling would take it off
    // the list, and the size checked at the end would no longer be 1.
    m_session.Get()->AddDisconnectedPeer(2, 0, 0);
    for (const int32_t event : {SESSION_EVENT_DROPPED, SESSION_EVENT_RUNNING, SESSION_EVENT_SERVER_LOST_END}) {
        m_handler->OnSessionEvent(event);
        EXPECT_FALSE(Shown()) << event;
    }
    EXPECT_TRUE(Posted().empty());
    EXPECT_FALSE(m_screen.IsPaused());
    EXPECT_EQ(m_session.Get()->GetDisconnectedPeers().size(), 1u);
}

TEST_F(MultiplayerHandlerTest, TheWindowSaysAIAndHearsItsButtonsAndTheSession) {
    EXPECT_EQ(m_handler->GetWindow()->GetButton("quit_button")->GetText(), "AI");
    EXPECT_FALSE(Shown());
    // Told by the session itself.
    m_session.Get()->AddDisconnectedPeer(3, 0, 0);
    m_session.Get()->NotifyObservers(SESSION_EVENT_CLIENTS_DISCONNECTED);
    EXPECT_TRUE(Shown());
    // A destroyed handler must no longer be among the session's observers. The second notification
    // has no expectation of its own; it only has to return without reaching the old handler.
    m_handler.reset();
    m_session.Get()->NotifyObservers(SESSION_EVENT_CLIENTS_DISCONNECTED);
}

// Unseating is the authority's: "---" from another machine is refused.
TEST_F(MultiplayerHandlerTest, UnseatingIsTheAuthoritys) {
    m_game.SetInGame(true);
    // Both commands have the same content, the empty tag for machine 2 in place of ORM, so only
    // the sending machine passed to Run() differs. The client goes first, while the seat is still
    // taken, and is refused even for its own seat.
    CSetCountryControllerCommand fromHost(CCountryTag(), Tag("ORM"), 2);
    CSetCountryControllerCommand fromClient(CCountryTag(), Tag("ORM"), 2);
    EXPECT_FALSE(Run(fromClient, 2));
    EXPECT_TRUE(Run(fromHost, 1));
    EXPECT_EQ(m_game.FindPlayer(2).tag.GetText(), "---");
    m_game.SetInGame(false);
}
