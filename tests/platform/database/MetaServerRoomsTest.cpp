// Channels and games over both stores: joining, saying, the join command;
// announcing, joining, leaving and removing games, the lists of games and
// the stored games, and who may act on a game.
#include "MetaServerStoreSupport.h"
#include "support/LogCapture.h"

namespace {

// Runs each test with three users logged in, two channels present and nobody in a channel. The
// helpers look up a user's password and port by name, hand a message to the application through
// Receive, then turn what Take collects into plain strings to compare. Because answers pile up
// until they are taken, a test has to take or drop the earlier ones before it checks the next
// step.
class MetaRooms : public CMetaStoreTest {
protected:
    void SetUp() override {
        CMetaStoreTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so this one
        // must stop by itself before it touches the application.
        if (IsSkipped() || HasFatalFailure()) return;
        AddUser("pilot", "sky");
        AddUser("warden", "keys", "admin");
        AddUser("smith", "iron", "vextral");
        m_application->AddChannel(std::make_unique<CMetaServerChannel>("GENERAL", 1, ""));
        m_application->AddChannel(std::make_unique<CMetaServerChannel>("TRADE", 1, "guild"));
        ASSERT_EQ(Login("pilot", "sky", kPilot), LOGIN_OK);
        ASSERT_EQ(Login("warden", "keys", kWarden), LOGIN_OK);
        ASSERT_EQ(Login("smith", "iron", kSmith), LOGIN_OK);
    }
    // One port per user: answers carry their target port, which is how the tests tell who was sent
    // what.
    static constexpr uint16_t kPilot = 6001, kWarden = 6002, kSmith = 6003;
    struct SWho {
        const char* name;
        const char* password;
        uint16_t port;
    };
    // Must agree with the AddUser and Login calls in SetUp, since every later message repeats
    // these credentials.
    static constexpr SWho kWho[] = {{"pilot", "sky", kPilot}, {"warden", "keys", kWarden}, {"smith", "iron", kSmith}};
    // A name that is not in the table yields the first entry, pilot, so callers must pass one of
    // the three.
    const SWho& Who(const std::string& name) {
        for (const SWho& who : kWho)
            if (name == who.name) return who;
        return kWho[0];
    }
    // The user must be known to the application, as the result of the lookup is dereferenced
    // unchecked.
    uint32_t IdOf(const std::string& name) { return m_application->FindUser(name)->GetId(); }
    void Say(const std::string& name, const std::string& text) {
        const SWho& who = Who(name);
        Receive(CUserMessage(text, IdOf(name), who.name, who.password), who.port);
    }
    // "type@port text" of every chat and membership answer.
    std::vector<std::string> TakeChat() {
        // No message is left out: one of another type still gives its type and port, so an
        // unexpected answer breaks the comparison. A join by pilot reads "chatuserschange@6001
        // pilot+GENERAL", and a leave has "-" in place of "+".
        std::vector<std::string> out;
        for (const auto& posted : Take()) {
            std::string line = GetTokenText(posted->GetCommandType()) + "@" + std::to_string(posted->GetTargetPort());
            if (auto* chat = dynamic_cast<CDistributeChat*>(posted.get())) line += " " + chat->message->GetText();
            if (auto* change = dynamic_cast<CChatUsersChange*>(posted.get()))
                line += " " + change->user + (change->joined ? "+" : "-") + change->channel;
            if (auto* list = dynamic_cast<CChannelUserList*>(posted.get())) {
                line += " " + list->channel + ":";
                for (const auto& user : list->users) line += " " + user;
            }
            out.push_back(line);
        }
        return out;
    }
    // Only type 3 sets the flag before the password. The record names no address; the one in the
    // announce's answer comes from the server.
    CMetaGameInfo Game(const std::string& creator, const std::string& name, const std::string& password,
                       int type = 1) {
        CMetaGameInfo game(type, 0, 0, name, creator, type == 3, password, SMetaDateTime{});
        return game;
    }
    // The announce's answer (its record), or null.
    std::unique_ptr<CMetaGameInfo> Announce(const std::string& creator, const CMetaGameInfo& game) {
        // The credentials follow the first argument, not the creator inside the game, so a test
        // can have one user announce a game in another's name.
        const SWho& who = Who(creator);
        Receive(CAnnounce(game, true, who.name, who.password), who.port);
        // Takes everything posted, so messages about leaving a channel are dropped here too. The
        // record is copied because the posted commands are destroyed when the function returns.
        for (const auto& posted : Take())
            if (auto* done = dynamic_cast<CAnnounceDone*>(posted.get())) return std::make_unique<CMetaGameInfo>(done->game);
        return nullptr;
    }
    // The game list of a request kind as "name/creator/password/players...".
    std::vector<std::string> GameList(const std::string& name, int kind) {
        const SWho& who = Who(name);
        Receive(CRequest(kind, who.name, who.password), who.port);
        return ListOf(Take());
    }
    static std::vector<std::string> ListOf(const std::vector<std::unique_ptr<CCommand>>& posted) {
        std::vector<std::string> out;
        for (const auto& command : posted) {
            auto* list = dynamic_cast<CGameListCommand*>(command.get());
            if (!list) continue;
            out.push_back("kind " + std::to_string(list->kind));
            for (const CMetaGameInfo* game : list->games) {
                std::string line = std::to_string(game->GetStatus()) + " " + game->GetName() + "/" +
                                   game->GetCreator() + "/" + game->GetPassword();
                for (const auto& player : game->GetPlayers()) line += " " + player;
                out.push_back(line);
            }
        }
        return out;
    }
    // Ordering by id gives the rows in the order they were numbered. The id itself is left out of
    // the text, so expectations such as "North/pilot/created;" do not depend on its value.
    std::string CreatedRows() {
        std::string out;
        const CQueryResult rows =
            m_database->Query("SELECT id, name, creator, status FROM " + GetMetaTables().createdGames + " ORDER BY id");
        for (const auto& row : rows.GetRows()) out += row[1] + "/" + row[2] + "/" + row[3] + ";";
        return out;
    }
};

TEST_P(MetaRooms, AJoinTellsEveryMemberAndSendsTheListNewcomerLast) {
    Say("pilot", "/join GENERAL");
    EXPECT_EQ(TakeChat(), (std::vector<std::string>{"chatuserschange@6001 pilot+GENERAL",
                                                    "channeluserlist@6001 GENERAL: pilot"}));
    // The member already there is told first, then the newcomer; the user list goes to the
    // newcomer only.
    Say("smith", "/J GENERAL");
    EXPECT_EQ(TakeChat(), (std::vector<std::string>{"chatuserschange@6001 smith+GENERAL",
                                                    "chatuserschange@6003 smith+GENERAL",
                                                    "channeluserlist@6003 GENERAL: pilot smith"}));
    // Joining the channel one is in: nothing.
    Say("smith", "/j GENERAL");
    EXPECT_EQ(TakeChat(), std::vector<std::string>{});
    // A wrong password: told, and nothing changes.
    Say("smith", "/join TRADE wrong");
    EXPECT_EQ(TakeChat(), std::vector<std::string>{"distributechat@6003 Bad password, very bad."});
    EXPECT_EQ(m_application->FindUser("smith")->GetChannel()->GetName(), "GENERAL");
    // The right one: the new channel first, then the old one is left.
    Say("smith", "/Join TRADE guild");
    // The leave is sent to the remaining member and also to smith, who has already gone over to
    // TRADE.
    EXPECT_EQ(TakeChat(), (std::vector<std::string>{"chatuserschange@6003 smith+TRADE",
                                                    "channeluserlist@6003 TRADE: smith",
                                                    "chatuserschange@6001 smith-GENERAL",
                                                    "chatuserschange@6003 smith-GENERAL"}));
}

TEST_P(MetaRooms, LinesAndCommands) {
    Say("pilot", "/join GENERAL");
    Say("smith", "/join GENERAL");
    // Drops the answers to both joins, so that the next check sees the chat lines alone.
    Take();
    // The blanks at both ends are trimmed, and the speaker gets the line back along with the other
    // member.
    Say("pilot", "  hello  ");
    EXPECT_EQ(TakeChat(), (std::vector<std::string>{"distributechat@6001 \xA7Ypilot\xA7W: hello",
                                                    "distributechat@6003 \xA7Ypilot\xA7W: hello"}));
    // The password for TRADE is right, so it is the spelling that is refused: "/join", "/Join",
    // "/J" and "/j" are taken, "/JOIN" is not.
    for (const char* line : {"/who", "/JOIN TRADE guild"}) {
        Say("pilot", line);
        EXPECT_EQ(TakeChat(), std::vector<std::string>{"distributechat@6001 Illegal Command!"}) << line;
    }
    // Out of any channel a line goes nowhere.
    Say("warden", "anyone?");
    Say("warden", "/who");
    EXPECT_EQ(TakeChat(), std::vector<std::string>{});
    // A channel made by joining it; "/join" alone joins the channel "".
    Say("warden", "/join lobby");
    // The two answers are the membership change and the user list; there is no old channel to
    // leave.
    EXPECT_EQ(TakeChat().size(), 2u);
    ASSERT_NE(m_application->FindChannel("lobby"), nullptr);
    // A channel made by a join has type 0, unlike the two added in SetUp with type 1.
    EXPECT_EQ(m_application->FindChannel("lobby")->GetType(), 0);
    Say("warden", "/join");
    Take();
    // Checked for null first, or the comparison below could pass with null on both sides.
    ASSERT_NE(m_application->FindChannel(""), nullptr);
    EXPECT_EQ(m_application->FindUser("warden")->GetChannel(), m_application->FindChannel(""));
}

TEST_P(MetaRooms, TheChannelListShowsOnlyWhetherThereIsAPassword) {
    Receive(CRequest(1, "pilot", "sky"), kPilot);
    const auto posted = Take();
    const auto lists = Of<CChannelListReply>(posted);
    ASSERT_EQ(lists.size(), 1u);
    std::vector<std::string> seen;
    for (const CMetaServerChannel* channel : lists[0]->channels)
        seen.push_back(channel->GetName() + ":" + channel->GetPassword());
    // TRADE's password "guild" comes out as "*", and GENERAL, which has none, as an empty text.
    EXPECT_EQ(seen, (std::vector<std::string>{"GENERAL:", "TRADE:*"}));
}

TEST_P(MetaRooms, AnnouncesAreNumberedByTheStoreAndReplaceTheCreatorsGame) {
    // Pilot has to be in a channel beforehand for the later check, that announcing leaves it, to
    // mean anything.
    Say("pilot", "/join GENERAL");
    Say("smith", "/join GENERAL");
    Take();
    const auto first = Announce("pilot", Game("pilot", "North", "pw"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPort(), 1632);
    EXPECT_EQ(first->GetAddress(), kStoreHost);
    EXPECT_EQ(first->GetPlayers(), std::vector<std::string>{"pilot"});
    EXPECT_EQ(m_application->FindUser("pilot")->GetChannel(), nullptr) << "the creator left the channel";
    const auto second = Announce("pilot", Game("pilot", "South", ""));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->GetIdentity(), second->GetIdentity());
    const CQueryResult ids = m_database->Query("SELECT id FROM " + GetMetaTables().createdGames + " ORDER BY id");
    ASSERT_EQ(ids.GetRowCount(), 2u);
    // The identity in each answer is the id of its row, which is what lets other tables refer to
    // the game.
    EXPECT_EQ(ids.GetValue(0, 0), std::to_string(first->GetIdentity()));
    EXPECT_EQ(ids.GetValue(1, 0), std::to_string(second->GetIdentity()));
    // Replacing a game keeps its row: the store has two rows with status "created" while the
    // application holds one game.
    EXPECT_EQ(CreatedRows(), "North/pilot/created;South/pilot/created;");
    EXPECT_EQ(m_application->GetGames().size(), 1u);
    EXPECT_EQ(m_application->FindGameByCreator("pilot")->GetName(), "South");
    // One may announce only one's own game.
    EXPECT_EQ(Announce("smith", Game("pilot", "Forged", "")), nullptr);
    EXPECT_EQ(m_application->FindGameByCreator("pilot")->GetName(), "South");
}

TEST_P(MetaRooms, JoiningWantsTheGamesPasswordAndTheListHidesIt) {
    Announce("pilot", Game("pilot", "North", "pw"));
    // Has to exist before the join to a missing game, whose only checked trace is a log line.
    CLogCapture capture;
    Receive(CJoinGame("pilot", "wrong", true, "smith", "iron"), kSmith);
    // The list shows pilot alone, so the wrong password added nobody. The game's own password is
    // masked as "*".
    EXPECT_EQ(GameList("smith", 2), (std::vector<std::string>{"kind 1", "0 North/pilot/* pilot"}));
    Receive(CJoinGame("pilot", "pw", true, "smith", "iron"), kSmith);
    // The second, identical join must not list smith twice.
    Receive(CJoinGame("pilot", "pw", true, "smith", "iron"), kSmith);
    EXPECT_EQ(GameList("smith", 2), (std::vector<std::string>{"kind 1", "0 North/pilot/* pilot smith"}));
    Receive(CJoinGame("nobody", "", true, "smith", "iron"), kSmith);
    std::vector<std::string> lines;
    for (const auto& line : capture.Lines())
        if (line.channel == LOG_METASERVER) lines.push_back(line.text);
    // The text must match the logged line exactly, spelling included; other lines on the same log
    // channel do not matter.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Warning: Atempt to join non-existant game nobody"), lines.end());
    // The creator leaving closes the game; it stays listed.
    Receive(CJoinGame("pilot", "", false, "pilot", "sky"), kPilot);
    EXPECT_TRUE(m_application->FindGameByCreator("pilot")->IsClosed());
    EXPECT_EQ(GameList("smith", 2), (std::vector<std::string>{"kind 1", "0 North/pilot/* smith"}));
}

TEST_P(MetaRooms, OnlyTheCreatorOrAnAdministratorRemovesAGame) {
    Announce("pilot", Game("pilot", "North", ""));
    Announce("smith", Game("smith", "Forge", ""));
    // Smith has a game too, but a removal names the game by its creator, and having one's own
    // gives no right over pilot's.
    Receive(CRemoveGame("pilot", "smith", "iron"), kSmith);
    EXPECT_NE(m_application->FindGameByCreator("pilot"), nullptr);
    Receive(CRemoveGame("pilot", "pilot", "sky"), kPilot);
    EXPECT_EQ(m_application->FindGameByCreator("pilot"), nullptr);
    // Warden is the administrator and signs with his own credentials while naming smith's game.
    Receive(CRemoveGame("smith", "warden", "keys"), kWarden);
    EXPECT_EQ(m_application->FindGameByCreator("smith"), nullptr);
    // Unlike a replacement by a new announce, a removal deletes the row as well.
    EXPECT_EQ(CreatedRows(), "");
}

TEST_P(MetaRooms, ALogoutDropsTheCreatorsGameAndItsRows) {
    Announce("pilot", Game("pilot", "North", ""));
    Receive(CLogout("pilot", "sky"), kPilot);
    EXPECT_EQ(m_application->GetGames().size(), 0u);
    EXPECT_EQ(CreatedRows(), "");
}

TEST_P(MetaRooms, OwnSavedGamesAndTheGamesOneIsIn) {
    if (!IsMarlowick()) {
        // Another game's own table, six columns; kind 4 reads only that.
        m_database->Query("INSERT INTO created_lyric_games (name, creator, status, password, created) VALUES "
                          "(?, ?, ?, ?, ?)",
                          "Saved", "pilot", "SAVED", "pw", "2009-1-2 3:04");
        m_database->Query("INSERT INTO created_marlowick_games (name, creator, status, type) VALUES (?, ?, ?, ?)",
                          "Cup", "pilot", "FINNISHED", "MARLOWICK_TOURNY");
        // The SAVED row is listed with status 3 and its password "pw" as "*"; Cup, in the other
        // table, stays out.
        EXPECT_EQ(GameList("pilot", 4), (std::vector<std::string>{"kind 0", "3 Saved/pilot/*"}));
    } else {
        // Two states by two types, to show which pairs kind 4 lists.
        const char* rows[][3] = {{"Saved", "SAVED", "MARLOWICK_NORMAL"},
                                 {"Cup", "FINNISHED", "MARLOWICK_TOURNY"},
                                 {"Friendly", "FINNISHED", "MARLOWICK_NORMAL"},
                                 {"Later", "SAVED", "MARLOWICK_TOURNY"}};
        for (const auto& row : rows)
            m_database->Query("INSERT INTO created_marlowick_games (name, creator, status, type) VALUES (?, ?, ?, ?)",
                              row[0], "pilot", row[1], row[2]);
        // Saved games come first with status 3, whatever their type, then the finished tournament
        // with status 2. Friendly, finished but of the normal type, is missing. The password is
        // empty because the rows set none.
        EXPECT_EQ(GameList("pilot", 4),
                  (std::vector<std::string>{"kind 0", "3 Saved/pilot/", "3 Later/pilot/", "2 Cup/pilot/"}));
    }
    // A user without such games still gets a list, with nothing in it.
    EXPECT_EQ(GameList("smith", 4), std::vector<std::string>{"kind 0"});
    // Kind 5: rows of games one plays in whose creator still has that game.
    if (!IsMarlowick()) return;
    const auto north = Announce("smith", Game("smith", "North", ""));
    ASSERT_NE(north, nullptr);
    // Pilot is tied to North by this row alone and never joins, so the list below names smith as
    // the only player.
    m_database->Query("INSERT INTO users_in_marlowickgames (\"user\", game) VALUES (?, ?)", IdOf("pilot"),
                      north->GetIdentity());
    m_database->Query("INSERT INTO users_in_marlowickgames (\"user\", game) VALUES (?, ?)", IdOf("pilot"), 1);
    EXPECT_EQ(GameList("pilot", 5), (std::vector<std::string>{"kind 0", "0 North/smith/ smith"}));
    // The new game has another id, so pilot's row now points to a game that smith no longer has,
    // and the list is empty although North's row was never removed.
    Announce("smith", Game("smith", "Newer", ""));
    EXPECT_EQ(GameList("pilot", 5), std::vector<std::string>{"kind 0"});
}

TEST_P(MetaRooms, UsersGamesAreListedLastFirstToTheirCreatorOnly) {
    for (const char* name : {"One", "Two", "Three"})
        m_database->Query("INSERT INTO created_marlowick_games (name, creator, status, password) VALUES (?, ?, ?, ?)",
                          name, "pilot", "SAVED", "pw");
    // This request carries the MD5 of the password as hex text, and names separately whose games
    // are wanted.
    CRequestUsersGames request;
    request.SetCredentials("pilot", MD5Hex("sky"));
    request.user = "pilot";
    Receive(request, kPilot);
    // The highest id comes first, so Three, inserted last, leads.
    EXPECT_EQ(ListOf(Take()), (std::vector<std::string>{"kind 2", "3 Three/pilot/*", "3 Two/pilot/*",
                                                        "3 One/pilot/*"}));
    // Only the credentials change; the request still asks for pilot's games and is met with
    // silence.
    request.SetCredentials("smith", MD5Hex("iron"));
    Receive(request, kSmith);
    EXPECT_EQ(TakeTypes(), std::vector<std::string>{});
    request.user = "smith";
    Receive(request, kSmith);
    EXPECT_EQ(TakeTypes(), std::vector<std::string>{}) << "no games: no answer";
    // An administrator may ask for another user's games as well: the header and three games make
    // four lines.
    request.SetCredentials("warden", MD5Hex("keys"));
    request.user = "pilot";
    Receive(request, kWarden);
    EXPECT_EQ(ListOf(Take()).size(), 4u);
}

TEST_P(MetaRooms, StoredGamesAreUpdatedAndHandedBackToTheirPlayersOnly) {
    const auto north = Announce("pilot", Game("pilot", "North", "pw"));
    ASSERT_NE(north, nullptr);
    const int32_t id = north->GetIdentity();
    // The stored row starts out empty, so a refused update shows as a value that is still empty.
    m_database->Query("INSERT INTO marlowick_stored_games (id, games) VALUES (?, ?)", id, "");
    // Makes warden a player of the game; smith gets no such row and is neither creator nor player.
    m_database->Query("INSERT INTO users_in_marlowickgames (\"user\", game) VALUES (?, ?)", IdOf("warden"), id);
    const auto update = [&](const char* user, const char* password, uint16_t port, const std::string& bytes) {
        CUpdateGame message;
        message.SetCredentials(user, MD5Hex(password));
        message.gameIdentity = id;
        message.gameData = std::make_unique<CBlob>(BlobOfString(bytes));
        Receive(message, port);
    };
    update("smith", "iron", kSmith, "forged");
    EXPECT_EQ(m_database->Query("SELECT games FROM marlowick_stored_games WHERE id = ?", id).GetValue(0, 0), "");
    update("pilot", "sky", kPilot, "saved state");
    const std::string stored =
        m_database->Query("SELECT games FROM marlowick_stored_games WHERE id = ?", id).GetValue(0, 0);
    // The column holds the data as Base64 text, not as raw bytes.
    EXPECT_EQ(stored, BlobOfString("saved state").ToBase64());
    // An empty answer means that nothing may be posted. The creator gets the game through either
    // request, and warden through the plain one.
    struct {
        const char* user;
        const char* password;
        uint16_t port;
        bool own;
        const char* answer;
    } cases[] = {
        {"pilot", "sky", kPilot, true, "startown"},   {"smith", "iron", kSmith, true, ""},
        {"pilot", "sky", kPilot, false, "sendgame"},  {"warden", "keys", kWarden, false, "sendgame"},
        {"smith", "iron", kSmith, false, ""},
    };
    for (const auto& test : cases) {
        // Both requests share a base class, so credentials and game are filled in once below,
        // whichever was made.
        std::unique_ptr<CGameRecordRequest> request;
        if (test.own) {
            request = std::make_unique<CRequestStartOwn>();
        } else {
            request = std::make_unique<CRequestGame>();
        }
        request->SetCredentials(test.user, MD5Hex(test.password));
        request->game = *north;
        Receive(*request, test.port);
        const auto posted = Take();
        if (!*test.answer) {
            EXPECT_TRUE(posted.empty()) << test.user;
            continue;
        }
        // Fatal, because the lines below use the first message.
        ASSERT_EQ(posted.size(), 1u) << test.user;
        EXPECT_EQ(GetTokenText(posted[0]->GetCommandType()), test.answer);
        // Casting to a reference throws on a wrong type, so no null check is needed. The game
        // lives inside the posted message, which must outlast its use here.
        const auto& game = dynamic_cast<CGameRecordReply&>(*posted[0]).game;
        ASSERT_NE(game.GetGameData(), nullptr);
        // The bytes come back as they were sent, undone from the Base64 in the store.
        EXPECT_EQ(StringOfBlob(*game.GetGameData()), "saved state") << test.user;
        // The password is masked for the creator too, though the game was announced with "pw".
        EXPECT_EQ(game.GetPassword(), "*");
    }
}

}  // namespace

// Tests written with TEST_P run only when their suite is instantiated with parameters, so without
// this line none of the above would run.
KT7_INSTANTIATE_STORES(MetaRooms);
