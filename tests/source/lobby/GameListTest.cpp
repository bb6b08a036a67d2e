// The lobby's list of open games on a headless GUI with the game's lobby
// windows and a recording session: which games are listed and how, the
// info box, refresh and join, and the offline test mode.
#include "LobbyTestSupport.h"

#include <fstream>
#include <iterator>

#include "metaserver/MD5.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "rules/Settings.h"

namespace {

class GameListTest : public LobbyTest {
protected:
    // The lobby's own texts, as the game reads them.
    void SetUp() override {
        std::ifstream file(std::string(KT7_SOURCE_DIR) + "/data/localisation/lobby.csv", std::ios::binary);
        ASSERT_TRUE(file);
        const std::string table((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        m_texts = std::make_unique<CScopedTextDatabase>(table, GetSettings().GetLanguage());
        LobbyTest::SetUp();
    }
    void TearDown() override {
        LobbyTest::TearDown();
        m_texts.reset();
    }

    // A game as the server lists it.
    static std::unique_ptr<CMetaGameInfo> Game(const std::string& name, int32_t status, const std::string& creator = "pilot",
                                               const std::string& password = "") {
        auto game = std::make_unique<CMetaGameInfo>(2, 16777343, 1632, name, creator, false, password,
                                                    SMetaDateTime{2026, 12, 20, 9, 5});
        game->SetStatus(status);
        return game;
    }
    // "gamelist" of kind 1 with the games, executed as it arrives.
    void Receive(const std::vector<std::unique_ptr<CMetaGameInfo>>& games) {
        CMetaGameList list;
        for (const auto& game : games) list.push_back(game.get());
        CGameListCommand(list, 1, 0, 0).Execute();
    }
    CGameList& List() const { return *m_screen->GetGameList(); }
    std::vector<std::string> Rows() const { return RowTexts(List().GetList()); }
    std::vector<std::string> CheckBoxTexts() const {
        std::vector<std::string> texts;
        for (CStandardlistboxItem* row : List().GetList()->GetRows())
            if (CCheckBox* box = row->GetWindow()->GetCheckBox("ChannelSelectionButton")) texts.push_back(box->GetText());
        return texts;
    }
    // A click on the row's check box.
    void Pick(size_t row) const {
        List().GetList()->GetRows().at(row)->GetWindow()->GetCheckBox("ChannelSelectionButton")->Check();
    }
    // A button of the screen's window, or of the game list's.
    CButton* Button(const char* window, const char* name) const {
        CFixedWindow* found = std::string(window) == "GameListActionWindow" ? List().GetWindow() : m_screen->GetWindow(window);
        CButton* button = found ? found->GetButton(name) : nullptr;
        EXPECT_NE(button, nullptr) << window << "/" << name;
        return button;
    }
    static std::string Info(const std::string& creator, const std::string& date) {
        return "Created by: " + creator + "\nAnnounced: " + date;
    }

    std::unique_ptr<CScopedTextDatabase> m_texts;
};

}  // namespace

// The game list is made with the lobby, shown with it, registered under
// its id, and goes with the lobby at back and at a lost connection.
TEST_F(GameListTest, ComesWithTheLobbyAndGoesWithIt) {
    EXPECT_EQ(m_screen->GetGameList(), nullptr) << "no lobby yet";
    LogIn();
    ASSERT_NE(m_screen->GetGameList(), nullptr);
    EXPECT_EQ(FindObjectById(kGameHandlerId), m_screen->GetGameList());
    ASSERT_NE(List().GetWindow(), nullptr);
    ASSERT_NE(List().GetInfoWindow(), nullptr);
    EXPECT_TRUE(List().GetWindow()->IsVisible());
    EXPECT_TRUE(List().GetInfoWindow()->IsVisible());
    EXPECT_TRUE(List().GetList()->IsVisible());
    CTextLabel* info = List().GetInfoWindow()->GetTextLabel("GameInfoBox");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsVisible());
    EXPECT_EQ(List().GetInfoText(), Info("", "")) << "empty creator and date at first";

    m_screen->OnSessionEvent(SESSION_EVENT_SERVER_LOST_END);
    EXPECT_EQ(m_screen->GetGameList(), nullptr);
    EXPECT_EQ(FindObjectById(kGameHandlerId), nullptr);
    m_screen->Hide();
    m_screen->Show();
    LogIn();
    ASSERT_NE(m_screen->GetGameList(), nullptr);
    m_screen->Back();
    EXPECT_EQ(m_screen->GetGameList(), nullptr);
}

// Only new games and published saved lobbies are listed, in the order
// received; a game without a name shows "..." in its label and check box.
// The set-up screen's host check sees each list before the rows change.
TEST_F(GameListTest, ListsNewAndPublishedGamesOnly) {
    const struct {
        const char* label;
        std::vector<std::pair<std::string, int32_t>> games;
        std::vector<std::string> rows;
    } cases[] = {
        {"every state",
         {{"new", 0}, {"running", 1}, {"finished", 2}, {"saved", 3}, {"saved lobby", 4}, {"published", 5}},
         {"new", "published"}},
        {"order kept", {{"b", 5}, {"a", 0}, {"c", 0}}, {"b", "a", "c"}},
        {"none joinable", {{"running", 1}, {"saved", 3}, {"saved lobby", 4}}, {}},
        {"no name", {{"", 0}, {"named", 0}}, {"...", "named"}},
        {"empty list", {}, {}},
    };
    LogIn();
    size_t previous = 0;
    for (const auto& c : cases) {
        std::vector<std::unique_ptr<CMetaGameInfo>> games;
        for (const auto& [name, status] : c.games) games.push_back(Game(name, status));
        const size_t checks = m_host->hostChecks.size();
        Receive(games);
        EXPECT_EQ(Rows(), c.rows) << c.label;
        EXPECT_EQ(CheckBoxTexts(), c.rows) << c.label;
        ASSERT_EQ(m_host->hostChecks.size(), checks + 1) << c.label;
        EXPECT_EQ(m_host->hostChecks.back().games, c.games.size()) << c.label << ": every game, listed or not";
        EXPECT_EQ(m_host->hostChecks.back().rowsBefore, previous) << c.label << ": the check comes first";
        previous = c.rows.size();
    }
}

// The rows own copies: the server's list may go at once.
TEST_F(GameListTest, RowsKeepTheirOwnCopies) {
    LogIn();
    {
        std::vector<std::unique_ptr<CMetaGameInfo>> games;
        games.push_back(Game("Friday", 0, "smith", "*"));
        Receive(games);
    }
    ASSERT_EQ(Rows(), std::vector<std::string>({"Friday"}));
    const auto* row = dynamic_cast<const CGameSelectionOption*>(List().GetList()->GetRows().front());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetGame().GetCreator(), "smith");
    EXPECT_EQ(row->GetGame().GetPassword(), "*");
}

// Selecting a row shows its creator and date; another row replaces them;
// a refresh empties the list at once, asks for the open games and leaves the
// info box as it was, as does a list without a joinable game.
TEST_F(GameListTest, InfoBoxFollowsTheSelectionAndOutlivesARefresh) {
    LogIn("smith");
    std::vector<std::unique_ptr<CMetaGameInfo>> games;
    games.push_back(Game("first", 0, "pilot"));
    games.push_back(Game("second", 5, "rook"));
    games.back()->SetDateTime({2027, 1, 2, 23, 59});
    Receive(games);
    Pick(0);
    EXPECT_EQ(List().GetInfoText(), Info("pilot", "2026-12-20 09:05"));
    Pick(1);
    EXPECT_EQ(List().GetInfoText(), Info("rook", "2027-01-02 23:59"));
    EXPECT_EQ(List().GetList()->GetSelected().size(), 1u) << "a single choice";
    EXPECT_FALSE(List().GetList()->GetRows()[0]->GetWindow()->GetCheckBox("ChannelSelectionButton")->IsChecked())
        << "the row left unchecks its box";

    const size_t requests = m_server.Posted<CRequest>().size();
    Button("GameListActionWindow", "RefreshButton")->Click();
    EXPECT_TRUE(Rows().empty());
    ASSERT_EQ(m_server.Posted<CRequest>().size(), requests + 1);
    const CRequest& request = *m_server.Posted<CRequest>().back();
    EXPECT_EQ(request.kind, 2);
    EXPECT_EQ(request.GetVerifiedUser(), "smith");
    EXPECT_EQ(request.GetVerifiedPass(), MD5Hex("secret"));
    EXPECT_EQ(List().GetInfoText(), Info("rook", "2027-01-02 23:59"));

    std::vector<std::unique_ptr<CMetaGameInfo>> closed;
    closed.push_back(Game("running", 1));
    Receive(closed);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(List().GetInfoText(), Info("rook", "2027-01-02 23:59"));
}

// Join with nothing selected does nothing at all.
TEST_F(GameListTest, JoinWithoutASelectionDoesNothing) {
    LogIn();
    std::vector<std::unique_ptr<CMetaGameInfo>> games;
    games.push_back(Game("Friday", 0, "smith", "*"));
    Receive(games);
    const size_t posted = m_server.posted.size();
    Button("GameListActionWindow", "JoinButton")->Click();
    EXPECT_EQ(m_server.posted.size(), posted);
    EXPECT_FALSE(Shown("JoinGamePassword"));
    EXPECT_EQ(m_screen->GetAwaitingGame(), nullptr);
    EXPECT_TRUE(m_host->launchRecords.empty());
    EXPECT_EQ(m_host->view, CFrontEnd::VIEW_META_SERVER);
    EXPECT_TRUE(Shown("MetaseverMainWindow"));
}

// Offline: refresh sends nothing, join opens the password prompt without a
// game, and the prompt's join closes it back to the lobby; announcing only
// closes the create-game dialog.
TEST_F(GameListTest, TestModeSendsNothingAndOnlyOpensAndClosesDialogs) {
    m_host->testModeAllowed = true;
    TypeAndLogin("vopi", "vopi");
    ASSERT_TRUE(m_screen->IsTestMode());
    ASSERT_NE(m_screen->GetGameList(), nullptr);
    Button("GameListActionWindow", "RefreshButton")->Click();
    Button("GameListActionWindow", "JoinButton")->Click();
    EXPECT_TRUE(Shown("JoinGamePassword"));
    EXPECT_EQ(m_screen->GetAwaitingGame(), nullptr);
    Button("JoinGamePassword", "JoinGameButton")->Click();
    EXPECT_FALSE(Shown("JoinGamePassword"));
    EXPECT_TRUE(Shown("MetaseverMainWindow"));

    Button("MetaseverMainWindow", "CreateGame")->Click();
    EXPECT_TRUE(Shown("CreateMetaGameWindow"));
    EXPECT_FALSE(Shown("MetaseverMainWindow"));
    Button("CreateMetaGameWindow", "StartGameButton")->Click();
    EXPECT_FALSE(Shown("CreateMetaGameWindow"));
    EXPECT_TRUE(Shown("MetaseverMainWindow"));
    EXPECT_TRUE(m_server.posted.empty()) << "nothing leaves in test mode";
    EXPECT_TRUE(m_host->launchRecords.empty());
    EXPECT_TRUE(m_host->gameConfigurations.empty());
}
