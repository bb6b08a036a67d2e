// Lobby games after their announce, over both stores: the launch (saved
// state, status, counts, member and ladder rows, the answer), results in the
// ladder and the queued calculator, the state and owner of a game, finding
// and banning users, and who may do each. A store that refuses a chosen
// statement shows what each failure leaves behind.
#include <chrono>
#include <iostream>

#include "MetaServerStoreSupport.h"
#include "metaserver/LadderCalculator.h"
#include "support/LogCapture.h"

namespace {

// The real store, but the n-th statement holding a given text fails; every
// statement the server sends is kept.
class CRefusingStore : public CMetaServerDatabase {
public:
    // The wrapped store is held by reference and must outlive this object.
    explicit CRefusingStore(CMetaServerDatabase& inner) : m_inner(inner) {}
    CQueryResult Execute(const std::string& statement, const std::vector<std::string>& values) override {
        // Recorded before the refusal is decided, so a refused statement shows up in Take as well.
        statements.push_back(statement);
        // The order of the conditions matters: the counter rises only for a statement that holds
        // the text. With nth 2 the first match passes, the second throws and the third passes
        // again, since the counter has gone beyond 2. The search is case-sensitive.
        if (!m_refused.empty() && statement.find(m_refused) != std::string::npos && ++m_seen == m_nth)
            throw CDatabaseException(__LINE__, "refusingstore", "refused by the test");
        return m_inner.Execute(statement, values);
    }
    std::string GetEngineName() const override { return m_inner.GetEngineName(); }
    // Counting starts anew from this call, so call it right before the action under test. An empty
    // text switches refusal off.
    void Refuse(const std::string& part, int nth = 1) {
        m_refused = part;
        m_nth = nth;
        m_seen = 0;
    }
    // The statements since the last call.
    std::vector<std::string> Take() { return std::exchange(statements, {}); }
    std::vector<std::string> statements;

private:
    CMetaServerDatabase& m_inner;
    std::string m_refused;
    int m_nth = 0;
    int m_seen = 0;
};

// Five users are logged in, each on a port of their own, so an answer's port tells whom it went
// to. The server works through m_store, while the checks read through m_database: they are neither
// recorded nor refused, and do not disturb the count of a pending refusal.
class MetaGames : public CMetaStoreTest {
protected:
    struct SWho {
        const char* name;
        const char* password;
        const char* type;
        uint16_t port;
    };
    // The order matters. Users are made in it, so their ids rise from pilot to tern, and lists
    // sorted by id can be compared with names written in this order. Smith's and warden's types
    // give them the rights that some tests rely on.
    static constexpr SWho kWho[] = {{"pilot", "sky", "", 7001},
                                    {"smith", "iron", "vextral", 7002},
                                    {"warden", "keys", "administrator", 7003},
                                    {"rook", "tower", "", 7004},
                                    {"tern", "fern", "", 7005}};

    void SetUp() override {
        CMetaStoreTest::SetUp();
        // GTEST_SKIP or a fatal failure in the base SetUp returns from that function alone.
        // Without this check the lines below would go on with a store that may not be there.
        if (IsSkipped() || HasFatalFailure()) return;
        m_store = std::make_unique<CRefusingStore>(*m_database);
        // The wrapper takes the real store's place before the first login, so the server's
        // statements pass through it from then on.
        m_application->SetMetaServerDatabase(m_store.get());
        for (const SWho& who : kWho) {
            AddUser(who.name, who.password, who.type);
            ASSERT_EQ(Login(who.name, who.password, who.port), LOGIN_OK) << who.name;
        }
        // Drops the statements of the logins, so that a test's first Take holds its own.
        m_store->Take();
    }

    static const SWho& Who(const std::string& name) {
        for (const SWho& who : kWho)
            if (name == who.name) return who;
        // An unknown name falls back to pilot's entry, so a misspelt sender acts as pilot instead
        // of failing.
        return kWho[0];
    }
    template <class Message>
    void Send(const std::string& name, Message message) {
        // The message is taken by value because the sender's credentials are written into it. The
        // password travels as its MD5 in hex, and the port has to be the one the user logged in
        // from.
        const SWho& who = Who(name);
        message.SetCredentials(who.name, MD5Hex(who.password));
        Receive(message, who.port);
    }
    // The user must be logged in: FindUser gives null for one who is not, as after a ban, and the
    // result is used unchecked.
    uint32_t IdOf(const std::string& name) { return m_application->FindUser(name)->GetId(); }
    // The statement must have one placeholder, which takes the id. The first cell of the first row
    // is returned.
    std::string Cell(const std::string& statement, int32_t id) { return m_database->Query(statement, id).GetValue(0, 0); }

    // Pilot's game, joined by the others in order; its id.
    int32_t Announce(bool ladder, const std::vector<std::string>& joiners) {
        CMetaGameInfo game(1, 0, 0, "North", "pilot", ladder, "", SMetaDateTime{});
        Send("pilot", CAnnounce(game, true, "", ""));
        // Stays -1 when no CAnnounceDone comes back, which a caller can tell from a real id.
        int32_t id = -1;
        for (const auto& posted : Take())
            if (auto* done = dynamic_cast<CAnnounceDone*>(posted.get())) id = done->game.GetIdentity();
        // The joins follow the order of the names, and the game's player list keeps it. Tests that
        // refuse "the second" statement of a kind count on pilot, then the first joiner, then the
        // next.
        for (const std::string& name : joiners) Send(name, CJoinGame("pilot", "", true, "", ""));
        // Answers and statements of the announce and the joins are both dropped, so whatever a
        // test takes next belongs to the launch or result it sends.
        Take();
        m_store->Take();
        return id;
    }
    // The answers' types and ports.
    std::vector<std::string> Launch(const std::string& name, int32_t id, const char* data) {
        // A null pointer sends no game data at all, which is different from sending an empty text.
        // The result looks like "gamelaunched@7001", or is empty when the launch was not answered.
        Send(name, CLaunch(data ? std::make_unique<CBlob>(BlobOfString(data)) : nullptr, id, "", ""));
        return TakeTypes();
    }
    void Status(const std::string& name, int32_t id, int status, const std::string& winner = "",
                const std::vector<std::string>& drawers = {}) {
        // Nothing is taken here, so answers stay queued for the caller. The winner and the drawers
        // are passed as names; they matter for status 2, which finishes the game.
        CUpdateGameStatus message;
        message.status = static_cast<uint8_t>(status);
        message.gameIdentity = id;
        message.winner = winner;
        message.drawn = drawers;
        Send(name, message);
    }
    // "started/finnished/won/lost/draw" of the user's ladder row, "-" without one.
    std::string LadderRow(const std::string& name) {
        // The column name is quoted because USER is a reserved word in SQL. IdOf supplies the id,
        // so the user must be logged in.
        const CQueryResult rows = m_database->Query(
            "SELECT started, finnished, won, lost, draw FROM marlowick_ladder WHERE \"user\" = ?", IdOf(name));
        if (rows.IsEmpty()) return "-";
        std::string out;
        // Joins the cells with slashes: 1 started, 1 finished, 0 won, 1 lost and 0 drawn give
        // "1/1/0/1/0".
        for (const auto& cell : rows.GetRow(0)) out += (out.empty() ? "" : "/") + cell;
        return out;
    }
    // The game's members by name, in the order of their rows' user ids.
    std::vector<std::string> Members(int32_t id) {
        std::vector<std::string> names;
        const CQueryResult rows =
            m_database->Query("SELECT \"user\" FROM users_in_marlowickgames WHERE game = ? ORDER BY 1", id);
        // The rows hold ids, so each is matched against the users logged in now. FindUser is asked
        // before IdOf, which needs a user who is there. A row of somebody logged out adds no name.
        for (const auto& row : rows.GetRows())
            for (const SWho& who : kWho)
                if (m_application->FindUser(who.name) && std::to_string(IdOf(who.name)) == row[0])
                    names.push_back(who.name);
        return names;
    }
    std::string GameStatus(int32_t id) {
        return Cell("SELECT status FROM " + GetMetaTables().createdGames + " WHERE id = ?", id);
    }
    // Gives "started/joined" as the cells stand, without turning them into numbers, so "x/1" is a
    // possible result.
    std::string Counts(const std::string& name) {
        const CQueryResult rows = m_database->Query(
            "SELECT started_games, joined_games FROM " + UsersTable() + " WHERE username = ?", name);
        return rows.GetValue(0, 0) + "/" + rows.GetValue(0, 1);
    }
    // Lines of other channels are left out, so tests can compare the whole list without regard to
    // what else is logged.
    static std::vector<std::string> MetaLines(const CLogCapture& capture) {
        std::vector<std::string> lines;
        for (const auto& line : capture.Lines())
            if (line.channel == LOG_METASERVER) lines.push_back(line.text);
        return lines;
    }
    // A plain case-sensitive search for a part of a statement, enough to tell whether a table was
    // touched.
    static bool Names(const std::vector<std::string>& statements, const std::string& part) {
        for (const auto& statement : statements)
            if (statement.find(part) != std::string::npos) return true;
        return false;
    }
    // Keeps the order of the names, since the calculator's lists are compared element by element.
    std::vector<uint32_t> Ids(const std::vector<std::string>& names) {
        std::vector<uint32_t> ids;
        for (const auto& name : names) ids.push_back(IdOf(name));
        return ids;
    }

    std::unique_ptr<CRefusingStore> m_store;
};

TEST_P(MetaGames, ALaunchKeepsTheSavedStateAndEntersThePlayers) {
    if (!IsMarlowick()) GTEST_SKIP() << "the saved state and the member rows are marlowick's";
    const int32_t id = Announce(true, {"smith", "rook"});
    ASSERT_GT(id, 0);
    const std::string saved = "SELECT games FROM marlowick_stored_games WHERE id = ?";
    // The cases build on one another and must run in this order: one game is launched three times,
    // so the started count climbs to 1, 2 and 3, and the third launch finds the state the second
    // one stored.
    const struct {
        const char* what;
        const char* data;
        const char* stored;
        const char* started;
        bool inserts;
    } cases[] = {
        {"first launch: inserted", "first state", "first state", "1", true},
        {"second launch: updated", "second", "second", "2", false},
        {"no game data: the stored game stays", nullptr, "second", "3", false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(Launch("pilot", id, test.data), std::vector<std::string>{"gamelaunched@7001"}) << test.what;
        const auto statements = m_store->Take();
        EXPECT_EQ(Names(statements, "INSERT INTO marlowick_stored_games"), test.inserts) << test.what;
        // Still one row after each launch: a later state replaces the earlier one.
        EXPECT_EQ(m_database->Query("SELECT COUNT(*) FROM marlowick_stored_games").GetValue(0, 0), "1");
        // The state is kept as base64 text, so it is decoded before it is compared with what was
        // sent.
        CBlob decoded;
        ASSERT_TRUE(decoded.AppendFromBase64(Cell(saved, id))) << test.what;
        EXPECT_EQ(StringOfBlob(decoded), test.stored) << test.what;
        EXPECT_EQ(GameStatus(id), "RUNNING_LOBBY");
        // The member rows are replaced, not added to.
        EXPECT_EQ(Members(id), (std::vector<std::string>{"pilot", "smith", "rook"})) << test.what;
        for (const char* name : {"pilot", "smith", "rook"})
            EXPECT_EQ(LadderRow(name), std::string(test.started) + "/0/0/0/0") << test.what << " " << name;
    }
    // The first four characters are compared, so a fraction printed behind the figure makes no
    // difference.
    EXPECT_EQ(Cell("SELECT score FROM marlowick_ladder WHERE \"user\" = ?", IdOf("rook")).substr(0, 4), "1000");
}

TEST_P(MetaGames, ANonLadderGameGetsMemberRowsOnly) {
    const int32_t id = Announce(false, {"rook"});
    ASSERT_EQ(Launch("pilot", id, "state"), std::vector<std::string>{"gamelaunched@7001"});
    // Announce emptied the record, so these are the launch's statements alone.
    const auto statements = m_store->Take();
    EXPECT_FALSE(Names(statements, "marlowick_ladder"));
    if (IsMarlowick()) {
        EXPECT_EQ(Members(id), (std::vector<std::string>{"pilot", "rook"}));
        EXPECT_EQ(GameStatus(id), "RUNNING_LOBBY");
    } else {
        // Another game's launch names only its own tables.
        for (const char* table : {"marlowick_stored_games", "users_in_marlowickgames", "created_marlowick_games"})
            EXPECT_FALSE(Names(statements, table)) << table;
        EXPECT_EQ(GameStatus(id), "RUNNING");
        EXPECT_TRUE(Members(id).empty());
    }
}

TEST_P(MetaGames, AnotherGamesLaunchCountsStartedAndJoinedGames) {
    if (IsMarlowick()) GTEST_SKIP() << "marlowick's users table keeps no counts";
    // SQLite accepts text in an integer column as it is. The other store checks the type, so its
    // columns are turned into text before cells such as "x" can be written.
    if (!IsSqlite()) {
        // Cells a store of integers would never hold, as an older table may.
        for (const char* column : {"started_games", "joined_games"})
            m_database->Query("ALTER TABLE " + UsersTable() + " ALTER COLUMN " + column + " TYPE TEXT");
    }
    // A cell that is no number counts as 0: "" and "x" both become 1, while "4" becomes 5.
    const struct {
        const char* cell;
        const char* after;
    } cells[] = {{"", "1"}, {"4", "5"}, {"x", "1"}};
    for (const auto& test : cells) {
        // Without a WHERE this resets all users, so each round starts from the same cell whatever
        // the round before added.
        m_database->Query("UPDATE " + UsersTable() + " SET started_games = ?, joined_games = ?", test.cell, test.cell);
        const int32_t id = Announce(false, {"smith", "rook"});
        // A name listed twice counts twice.
        m_application->FindGameByCreator("pilot")->AddPlayer("smith");
        ASSERT_EQ(Launch("pilot", id, nullptr), std::vector<std::string>{"gamelaunched@7001"}) << test.cell;
        // The creator's started count rises and his joined cell keeps its text: from "4" comes
        // "5/4", from "x" comes "1/x". For the joiner rook it is the other way round, "4/5" and
        // "x/1".
        EXPECT_EQ(Counts("pilot"), std::string(test.after) + "/" + test.cell) << test.cell;
        EXPECT_EQ(Counts("rook"), std::string(test.cell) + "/" + test.after) << test.cell;
        // Smith is in the list twice and so goes up by two: 4 to 6, and 0 to 2 for the cells that
        // are no number.
        const std::string twice = test.cell == std::string("4") ? "6" : "2";
        EXPECT_EQ(Counts("smith"), std::string(test.cell) + "/" + twice) << test.cell;
        // Warden took no part, so both of his cells stay as they were.
        EXPECT_EQ(Counts("warden"), std::string(test.cell) + "/" + test.cell) << test.cell;
        // The launcher's game leaves the list; its row stays, running.
        EXPECT_EQ(m_application->FindGameByCreator("pilot"), nullptr);
        EXPECT_EQ(GameStatus(id), "RUNNING");
    }
}

TEST_P(MetaGames, AFailedStatusStatementEndsTheLaunchUnanswered) {
    const int32_t id = Announce(true, {"smith"});
    // The lower-case text picks the update of the game's own status. The users' status is written
    // with an upper-case SET, which this does not match.
    m_store->Refuse("set status=");
    CLogCapture capture;
    EXPECT_TRUE(Launch("pilot", id, "state").empty());
    EXPECT_EQ(MetaLines(capture), std::vector<std::string>{"Failed to store game, game not launched."});
    const auto statements = m_store->Take();
    EXPECT_FALSE(Names(statements, "_games FROM")) << "no count statement";
    EXPECT_FALSE(Names(statements, "users_in_marlowickgames"));
    if (!IsMarlowick()) {
        EXPECT_EQ(Counts("pilot"), "0/0");
    }
    // The status from the announce, which the refused statement did not change.
    EXPECT_EQ(GameStatus(id), "created");
    // What already ran stays done.
    if (IsMarlowick()) {
        // The saved state is written before the status, and nothing takes it back when the status
        // fails.
        EXPECT_EQ(m_database->Query("SELECT COUNT(*) FROM marlowick_stored_games").GetValue(0, 0), "1");
    }
}

TEST_P(MetaGames, ALaunchedGameMissingFromTheListIsLoggedAndAnswered) {
    const int32_t id = Announce(true, {"smith"});
    // The record in memory now carries another id, while the stored row keeps the old one. The
    // launch can update the row but finds no record by that id, and so has no player list to enter
    // or count.
    m_application->FindGameByCreator("pilot")->SetIdentity(id + 100);
    CLogCapture capture;
    EXPECT_EQ(Launch("pilot", id, "state"), std::vector<std::string>{"gamelaunched@7001"});
    EXPECT_EQ(MetaLines(capture), std::vector<std::string>{"failed to find launched game " + std::to_string(id)});
    EXPECT_TRUE(Members(id).empty());
    if (!IsMarlowick()) {
        EXPECT_EQ(Counts("pilot"), "0/0");
    }
    // Another game's launcher loses its game all the same.
    EXPECT_EQ(m_application->FindGameByCreator("pilot") == nullptr, !IsMarlowick());
}

TEST_P(MetaGames, PlayersWhoAreNotLoggedInArePassedOver) {
    const int32_t id = Announce(true, {"smith", "rook"});
    // The list now reads pilot, smith, rook, ghost. Ghost is no user at all and smith is one who
    // has left; both are treated alike and logged in list order, and the players around them are
    // still handled.
    m_application->FindGameByCreator("pilot")->AddPlayer("ghost");
    m_application->LogOut(m_application->FindUser("smith"));
    CLogCapture capture;
    EXPECT_EQ(Launch("pilot", id, "state"), std::vector<std::string>{"gamelaunched@7001"});
    const std::string what = IsMarlowick() ? "entered" : "counted";
    EXPECT_EQ(MetaLines(capture), (std::vector<std::string>{
                                      "Player smith of game " + std::to_string(id) + " is not logged in: not " + what,
                                      "Player ghost of game " + std::to_string(id) + " is not logged in: not " + what}));
    if (IsMarlowick()) {
        EXPECT_EQ(Members(id), (std::vector<std::string>{"pilot", "rook"}));
    } else {
        EXPECT_EQ(Counts("pilot"), "1/0");
        EXPECT_EQ(Counts("rook"), "0/1");
        EXPECT_EQ(Counts("smith"), "0/0");
    }
}

TEST_P(MetaGames, EachFailureWhileEnteringThePlayers) {
    if (!IsMarlowick()) GTEST_SKIP() << "players are entered for marlowick";
    // Players are entered as pilot, smith, rook, each with a member row and then a ladder row. So
    // nth 2 hits smith: pilot is complete by then, and what rook has shows whether the entry went
    // on after the failure.
    const struct {
        const char* what;
        const char* refused;
        int nth;
        std::vector<const char*> lines;
        bool answered;
        std::vector<std::string> members;
        std::vector<std::string> ladder;  // pilot, smith, rook
    } cases[] = {
        {"the delete: goes on",
         "DELETE FROM users_in_marlowickgames",
         1,
         {"Failed to remove users from game.", "DELETE FROM users_in_marlowickgames WHERE game = ?;"},
         true,
         {"pilot", "smith", "rook"},
         {"1/0/0/0/0", "1/0/0/0/0", "1/0/0/0/0"}},
        {"smith's member row: goes on with his ladder row",
         "INSERT INTO users_in_marlowickgames",
         2,
         {"Failed to store user in game. User allready in."},
         true,
         {"pilot", "rook"},
         {"1/0/0/0/0", "1/0/0/0/0", "1/0/0/0/0"}},
        {"smith's ladder select: stops",
         "SELECT * FROM marlowick_ladder",
         2,
         {"Failed to access ladder_table", "Query: SELECT * FROM marlowick_ladder WHERE \"user\" = ?;"},
         false,
         {"pilot", "smith"},
         {"1/0/0/0/0", "-", "-"}},
        {"smith's new ladder row: stops",
         "INSERT INTO marlowick_ladder",
         2,
         {"Failed to access ladder_table"},
         false,
         {"pilot", "smith"},
         {"1/0/0/0/0", "-", "-"}},
    };
    for (const auto& test : cases) {
        // Both tables are cleared, so a started count of 1 in the expected rows comes from this
        // case's launch.
        m_database->Query("DELETE FROM marlowick_ladder");
        m_database->Query("DELETE FROM users_in_marlowickgames");
        const int32_t id = Announce(true, {"smith", "rook"});
        // Set after the announce, so the count covers the statements of the launch.
        m_store->Refuse(test.refused, test.nth);
        CLogCapture capture;
        const auto answers = Launch("pilot", id, "state");
        // Lifted at once, so that the next case's announce meets no refusal.
        m_store->Refuse("");
        EXPECT_EQ(answers.size(), test.answered ? 1u : 0u) << test.what;
        EXPECT_EQ(MetaLines(capture), std::vector<std::string>(test.lines.begin(), test.lines.end())) << test.what;
        EXPECT_EQ(Members(id), test.members) << test.what;
        EXPECT_EQ((std::vector<std::string>{LadderRow("pilot"), LadderRow("smith"), LadderRow("rook")}), test.ladder)
            << test.what;
    }
    // A started count that cannot be raised stops the entry too.
    m_database->Query("DELETE FROM marlowick_ladder");
    const int32_t id = Announce(true, {"smith", "rook"});
    // This launch gives all three their ladder rows with started 1, so the next one has to raise
    // them by an UPDATE.
    ASSERT_EQ(Launch("pilot", id, "state").size(), 1u);
    m_store->Refuse("UPDATE marlowick_ladder SET started", 2);
    CLogCapture capture;
    EXPECT_TRUE(Launch("pilot", id, "state").empty());
    EXPECT_EQ(MetaLines(capture), std::vector<std::string>{"Failed to enter user smith in game " + std::to_string(id)});
    // Pilot was raised to 2 before the refusal. Smith's update is the one that failed, and rook,
    // who comes after him, was not reached.
    EXPECT_EQ((std::vector<std::string>{LadderRow("pilot"), LadderRow("smith"), LadderRow("rook")}),
              (std::vector<std::string>{"2/0/0/0/0", "1/0/0/0/0", "1/0/0/0/0"}));
}

TEST_P(MetaGames, AResultCountsWinsDrawsAndLossesAndQueuesACalculator) {
    if (!IsMarlowick()) GTEST_SKIP() << "the members are found through marlowick's users table";
    // A member who is neither the winner nor a drawer has lost. Drawer entries are counted one by
    // one, so rook listed twice gets 2 draws but 1 finished game. A winner who is also a drawer
    // gets both a win and a draw: smith ends at "1/1/1/0/1".
    const struct {
        const char* what;
        const char* winner;
        std::vector<std::string> drawers;
        std::vector<std::string> ladder;  // pilot, smith, rook
        const char* winnerName;
        std::vector<std::string> losers, drawn;
    } cases[] = {
        {"a winner and a drawer", "smith", {"rook"}, {"1/1/0/1/0", "1/1/1/0/0", "1/1/0/0/1"}, "smith", {"pilot"}, {"rook"}},
        {"a winner matching nobody", "nobody", {}, {"1/1/0/1/0", "1/1/0/1/0", "1/1/0/1/0"}, nullptr,
         {"pilot", "smith", "rook"}, {}},
        {"two equal drawer entries", "pilot", {"rook", "rook"}, {"1/1/1/0/0", "1/1/0/1/0", "1/1/0/0/2"}, "pilot",
         {"smith"}, {"rook", "rook"}},
        {"the winner drawing too", "smith", {"smith"}, {"1/1/0/1/0", "1/1/1/0/1", "1/1/0/1/0"}, "smith",
         {"pilot", "rook"}, {"smith"}},
    };
    for (const auto& test : cases) {
        m_database->Query("DELETE FROM marlowick_ladder");
        const int32_t id = Announce(true, {"smith", "rook"});
        ASSERT_EQ(Launch("pilot", id, "state").size(), 1u);
        CLogCapture capture;
        Status("pilot", id, 2, test.winner, test.drawers);
        EXPECT_TRUE(TakeTypes().empty()) << "no answer";
        EXPECT_EQ(GameStatus(id), "FINNISHED") << test.what;
        // Marlowick's record stays in the list after the launch, so it can take the new status
        // here.
        EXPECT_EQ(m_application->FindGameByCreator("pilot")->GetStatus(), 2) << test.what;
        EXPECT_EQ((std::vector<std::string>{LadderRow("pilot"), LadderRow("smith"), LadderRow("rook")}), test.ladder)
            << test.what;
        const auto& queued = m_application->GetLadderCalculators();
        ASSERT_EQ(queued.size(), 1u) << test.what;
        // A winner's name that matches no member reaches the calculator as kNoWinner, and all the
        // members are then losers.
        const uint32_t winner = test.winnerName ? IdOf(test.winnerName) : CLadderCalculator::kNoWinner;
        EXPECT_EQ(queued[0]->GetWinner(), winner) << test.what;
        // The users are listed in the order of their ids: the order they
        // were made in.
        EXPECT_EQ(queued[0]->GetLosers(), Ids(test.losers)) << test.what;
        EXPECT_EQ(queued[0]->GetDrawers(), Ids(test.drawn)) << test.what;
        EXPECT_EQ(MetaLines(capture), (std::vector<std::string>{"Changing state...",
                                                                 "Calculator: Creating calculator. Winner is " +
                                                                     std::to_string(winner)}))
            << test.what;
        // The queue is emptied between cases, because each expects exactly one calculator in it.
        m_application->DropLadderCalculators();
    }
}

// Players who hold ladder rows from a ladder game then finish a lobby game
// of the same members: only the ladder game counts and queues a calculator.
TEST_P(MetaGames, OnlyALadderGamesResultCountsInTheLadder) {
    if (!IsMarlowick()) GTEST_SKIP() << "the members are found through marlowick's users table";
    // Both cases start from a ladder game won by smith, which leaves pilot at "1/1/0/1/0". A
    // second ladder game doubles that to "2/2/0/2/0"; the lobby game leaves it alone, and its
    // launch does not raise the started count either.
    const struct {
        const char* what;
        bool ladder;
        std::vector<std::string> rows;  // pilot, smith, rook after the second game
        size_t calculators;
    } cases[] = {
        {"a second ladder game", true, {"2/2/0/2/0", "2/2/2/0/0", "2/2/0/2/0"}, 1},
        {"a lobby game", false, {"1/1/0/1/0", "1/1/1/0/0", "1/1/0/1/0"}, 0},
    };
    for (const auto& test : cases) {
        m_database->Query("DELETE FROM marlowick_ladder");
        const int32_t first = Announce(true, {"smith", "rook"});
        ASSERT_EQ(Launch("pilot", first, "state").size(), 1u) << test.what;
        Status("pilot", first, 2, "smith");
        // Drops the first game's calculator, so the number checked below is the second game's.
        m_application->DropLadderCalculators();
        const int32_t second = Announce(test.ladder, {"smith", "rook"});
        ASSERT_EQ(Launch("pilot", second, "state").size(), 1u) << test.what;
        CLogCapture capture;
        Status("pilot", second, 2, "smith");
        EXPECT_EQ(GameStatus(second), "FINNISHED") << test.what;
        EXPECT_EQ((std::vector<std::string>{LadderRow("pilot"), LadderRow("smith"), LadderRow("rook")}), test.rows)
            << test.what;
        EXPECT_EQ(m_application->GetLadderCalculators().size(), test.calculators) << test.what;
        // The calculator's line is expected for the ladder game alone; both games log the change
        // of state.
        std::vector<std::string> lines = {"Changing state..."};
        if (test.ladder) lines.push_back("Calculator: Creating calculator. Winner is " + std::to_string(IdOf("smith")));
        EXPECT_EQ(MetaLines(capture), lines) << test.what;
        m_application->DropLadderCalculators();
    }
}

TEST_P(MetaGames, AFailedLadderStatementEndsTheResultWithoutCalculator) {
    if (!IsMarlowick()) GTEST_SKIP() << "the members are found through marlowick's users table";
    // Rook wins in each case but comes last, so a failure at smith leaves him without his win.
    // Pilot, handled first, keeps his loss as "1/1/0/1/0". When the members' select fails, nobody
    // is changed.
    const struct {
        const char* what;
        const char* refused;
        int nth;
        std::vector<std::string> lines;
        std::vector<std::string> ladder;  // pilot, smith, rook
    } cases[] = {
        {"the members' select", "SELECT id,username", 1,
         {"Failed find users.",
          "Query: SELECT id,username FROM users, users_in_marlowickgames WHERE users_in_marlowickgames.\"user\" = "
          "users.id AND users_in_marlowickgames.game = ? ORDER BY users.id;"},
         {"1/0/0/0/0", "1/0/0/0/0", "1/0/0/0/0"}},
        {"the second member's ladder select", "SELECT * FROM marlowick_ladder", 2, {"Failed to access ladder_table"},
         {"1/1/0/1/0", "1/0/0/0/0", "1/0/0/0/0"}},
        {"the second member's update", "UPDATE marlowick_ladder SET finnished", 2,
         {"Failed to enter user smith in game #",
          "Query: UPDATE marlowick_ladder SET finnished = ?, won = ?, draw = ?, lost = ? WHERE \"user\" = ?;"},
         {"1/1/0/1/0", "1/0/0/0/0", "1/0/0/0/0"}},
    };
    for (const auto& test : cases) {
        m_database->Query("DELETE FROM marlowick_ladder");
        const int32_t id = Announce(true, {"smith", "rook"});
        ASSERT_EQ(Launch("pilot", id, "state").size(), 1u);
        // Set after the launch, which uses the same ladder select and would otherwise use up the
        // count.
        m_store->Refuse(test.refused, test.nth);
        CLogCapture capture;
        Status("pilot", id, 2, "rook");
        m_store->Refuse("");
        std::vector<std::string> lines = {"Changing state..."};
        for (std::string line : test.lines) {
            // A '#' at the end of an expected line stands for the game's id, which is not known
            // when the table is written.
            if (line.back() == '#') line = line.substr(0, line.size() - 1) + std::to_string(id);
            lines.push_back(line);
        }
        EXPECT_EQ(MetaLines(capture), lines) << test.what;
        EXPECT_TRUE(m_application->GetLadderCalculators().empty()) << test.what;
        EXPECT_EQ((std::vector<std::string>{LadderRow("pilot"), LadderRow("smith"), LadderRow("rook")}), test.ladder)
            << test.what;
    }
}

TEST_P(MetaGames, TheStateOfAGame) {
    const int32_t id = Announce(false, {"rook"});
    CLogCapture capture;
    // A status the server does not know is logged and dropped: the change of state is announced in
    // the log, but neither statement nor answer follows.
    Status("pilot", id, 7);
    EXPECT_TRUE(m_store->Take().empty()) << "status 7 runs no statement";
    EXPECT_EQ(MetaLines(capture), (std::vector<std::string>{
                                      "Changing state...",
                                      "Failed to store game. Gamewithout proper status. ID: " + std::to_string(id)}));
    Status("pilot", id, 3);
    EXPECT_EQ(GameStatus(id), "SAVED");
    // Status 3 reaches the stored row and the record in memory alike.
    EXPECT_EQ(m_application->FindGameByCreator("pilot")->GetStatus(), 3);
    // The game's statements must not name the tables of the other game.
    EXPECT_FALSE(Names(m_store->Take(), IsMarlowick() ? "lyric" : "marlowick"));
    // A game whose creator's record is another game: only the store changes.
    m_application->FindGameByCreator("pilot")->SetIdentity(id + 100);
    Status("pilot", id, 1);
    EXPECT_EQ(GameStatus(id), "RUNNING");
    // The row went to RUNNING, but the record now has another id, so it keeps the 3 from before.
    EXPECT_EQ(m_application->FindGameByCreator("pilot")->GetStatus(), 3);
    // A failed status statement: two lines, and a finished game's result is
    // not recorded.
    m_store->Refuse("set status=");
    CLogCapture failed;
    Status("pilot", id, 2, "pilot");
    EXPECT_EQ(MetaLines(failed), (std::vector<std::string>{"Changing state...", "Failed to store game.",
                                                            "Query: UPDATE " + GetMetaTables().createdGames +
                                                                " set status=? where id =?;"}));
    EXPECT_EQ(GameStatus(id), "RUNNING");
    // The status statement comes first. When it fails, the result behind it is skipped, so no
    // calculator is made even though a winner was named.
    EXPECT_TRUE(m_application->GetLadderCalculators().empty());
}

TEST_P(MetaGames, OnlyTheCreatorLaunchesOrSetsTheStateOfAGame) {
    const int32_t id = Announce(true, {"smith", "rook"});
    ASSERT_EQ(Launch("pilot", id, "state").size(), 1u);
    // The whole store is compared after each refusal, so a row changed in any dumped table would
    // show, not just one of this game.
    const std::string before = Dump();
    const struct {
        const char* who;
        bool launch;
        const char* line;
    } cases[] = {
        {"smith", true, "User smith may not launch game #"},
        {"warden", true, "User warden may not launch game #"},
        {"smith", false, "User smith may not set the state of game #"},
        {"rook", false, "User rook may not set the state of game #"},
    };
    for (const auto& test : cases) {
        CLogCapture capture;
        // Warden's case shows that an administrator has no special right to launch. The winner
        // named in the other branch is the sender, so an accepted result would show as a win in
        // the ladder.
        if (test.launch) {
            EXPECT_TRUE(Launch(test.who, id, "forged").empty()) << test.who;
        } else {
            Status(test.who, id, 2, test.who);
        }
        std::string line = test.line;
        line = line.substr(0, line.size() - 1) + std::to_string(id);
        std::vector<std::string> lines = {line};
        // For a change of state, this line is logged before the sender is checked, so it stands
        // ahead of the refusal. A refused launch logs the refusal alone.
        if (!test.launch) lines.insert(lines.begin(), "Changing state...");
        EXPECT_EQ(MetaLines(capture), lines);
        EXPECT_EQ(Dump(), before) << test.who;
        EXPECT_TRUE(m_application->GetLadderCalculators().empty());
    }
    // A game that is nobody's: refused as well.
    CLogCapture capture;
    EXPECT_TRUE(Launch("pilot", id + 100, "state").empty());
    EXPECT_EQ(MetaLines(capture), std::vector<std::string>{"User pilot may not launch game " + std::to_string(id + 100)});
    EXPECT_EQ(Dump(), before);
}

TEST_P(MetaGames, ChangingTheOwner) {
    // The owner is changed in marlowick's table whatever the game: another
    // game's row is made there by hand.
    int32_t id = Announce(false, {"rook"});
    if (!IsMarlowick()) {
        m_database->Query("INSERT INTO created_marlowick_games (id, name, creator) VALUES (?, ?, ?)", id, "North",
                          "pilot");
        // Its players as "users" knows them.
        for (const SWho& who : kWho) AddMetaServerUser(*m_database, *m_hasher, "marlowick", who.name, who.type, "x");
    }
    // Read from the table "users" and not through IdOf: for another game, the logged-in user's id
    // belongs to that game's own users table.
    const std::string rookId =
        m_database->Query("SELECT id FROM users WHERE username = ?", "rook").GetValue(0, 0);
    // The game is not launched here, so rook's membership is entered by hand. He is the only
    // member the server will find.
    m_database->Query("INSERT INTO users_in_marlowickgames VALUES (?, ?)", rookId, id);
    const std::string creator = "SELECT creator FROM created_marlowick_games WHERE id = ?";
    // The last statement shows how far the checks went. "SELECT creator" means the sender was
    // turned away, "SELECT * FROM users WHERE" that the new owner was, and the UPDATE that both
    // passed. An administrator may change another's game, but the new owner must still qualify.
    const struct {
        const char* what;
        const char* sender;
        const char* newOwner;
        const char* creator;
        const char* lastStatement;
    } cases[] = {
        {"to a member", "pilot", "rook", "rook", "UPDATE created_marlowick_games"},
        {"to a vextral non-member", "pilot", "smith", "smith", "UPDATE created_marlowick_games"},
        {"to an administrator", "pilot", "warden", "warden", "UPDATE created_marlowick_games"},
        {"to an ordinary non-member", "pilot", "tern", "pilot", "SELECT * FROM users WHERE"},
        {"to a name without a users row", "pilot", "nobody", "pilot", "SELECT * FROM users WHERE"},
        {"by a member who did not make it", "rook", "rook", "pilot", "SELECT creator"},
        {"by an administrator", "warden", "rook", "rook", "UPDATE created_marlowick_games"},
        {"by an administrator, to an ordinary non-member", "warden", "tern", "pilot", "SELECT * FROM users WHERE"},
    };
    for (const auto& test : cases) {
        // Each case starts with pilot as the owner. This goes past the recording store, so it does
        // not appear among the statements.
        m_database->Query("UPDATE created_marlowick_games SET creator = ? WHERE id = ?", "pilot", id);
        m_store->Take();
        CChangeOwner message;
        message.newOwner = test.newOwner;
        message.gameIdentity = static_cast<uint32_t>(id);
        CLogCapture capture;
        Send(test.sender, message);
        EXPECT_EQ(Cell(creator, id), test.creator) << test.what;
        const auto statements = m_store->Take();
        ASSERT_FALSE(statements.empty()) << test.what;
        // rfind with position 0 compares the beginning of the statement, the rest of which may
        // vary.
        EXPECT_EQ(statements.back().rfind(test.lastStatement, 0), 0u) << test.what << ": " << statements.back();
        const size_t lines = MetaLines(capture).size();
        // A sender who is neither the creator nor an administrator leaves one log line. A new
        // owner who does not qualify is turned down without one.
        EXPECT_EQ(lines, std::string(test.what).rfind("by a member", 0) == 0 ? 1u : 0u) << test.what;
        EXPECT_TRUE(TakeTypes().empty());
    }
    // The records in memory keep their creator; another game's own table is
    // untouched.
    EXPECT_NE(m_application->FindGameByCreator("pilot"), nullptr);
    if (!IsMarlowick()) {
        EXPECT_EQ(Cell("SELECT creator FROM " + GetMetaTables().createdGames + " WHERE id = ?", id), "pilot");
    }
    // A failing statement: two lines, nothing changed.
    m_database->Query("UPDATE created_marlowick_games SET creator = ? WHERE id = ?", "pilot", id);
    // The membership select comes after the creator has been read and before the update, so its
    // failure must leave the owner as he was.
    m_store->Refuse("SELECT * FROM users_in_marlowickgames");
    CLogCapture capture;
    CChangeOwner message;
    message.newOwner = "rook";
    message.gameIdentity = static_cast<uint32_t>(id);
    Send("pilot", message);
    EXPECT_EQ(MetaLines(capture), (std::vector<std::string>{
                                      "User pilotfailed to set gameowner to rook",
                                      "Query: SELECT * FROM users_in_marlowickgames WHERE game = ? AND \"user\" = ?;"}));
    EXPECT_EQ(Cell(creator, id), "pilot");
}

TEST_P(MetaGames, FindingUsers) {
    // Ladder rows by hand: warden and rook score above smith.
    const auto ladderRow = [&](const std::string& name, int started, int score) {
        // The ladder goes by the ids in "users", which need not match those of another game's
        // users table. After the id and the started count come 3 finished, 2 won, 1 lost and 0
        // drawn, then the score.
        const std::string uid = m_database->Query("SELECT id FROM users WHERE username = ?", name).GetValue(0, 0);
        m_database->Query("INSERT INTO marlowick_ladder VALUES (?, ?, ?, ?, ?, ?, ?)", uid, started, 3, 2, 1, 0,
                          score);
    };
    if (!IsMarlowick())
        for (const SWho& who : kWho) AddMetaServerUser(*m_database, *m_hasher, "marlowick", who.name, who.type, "x");
    ladderRow("warden", 5, 1300);
    ladderRow("rook", 6, 1200);
    ladderRow("smith", 7, 1100);
    // Written straight to the store, so tern is marked as banned but stays logged in, as his
    // expected entry shows.
    m_database->Query("UPDATE " + UsersTable() + " SET status = ? WHERE username = ?", "ban", "tern");
    // The rank is one more than the number of better scores: smith's 1100 lies behind 1300 and
    // 1200, which makes 3. Without a ladder row the plain figures come back with rank 1. For
    // another game the ladder search reads the "users" rows made by hand above, on which nobody
    // has logged in, hence 0 as their third field.
    const struct {
        const char* what;
        const char* name;
        int kind;
        // "name type loggedin status | started finish win loss draw score rank", "" for the not-found entry.
        const char* marlowick;
        const char* other;
    } cases[] = {
        {"plain, blanks around", " \tsmith \t", 0, "smith 1 1 0 | 0 0 0 0 0 0 0", "smith 1 1 0 | 0 0 0 0 0 0 0"},
        {"plain, an administrator", "warden", 0, "warden 2 1 0 | 0 0 0 0 0 0 0", "warden 2 1 0 | 0 0 0 0 0 0 0"},
        {"plain, banned", "tern", 0, "tern 0 1 1 | 0 0 0 0 0 0 0", "tern 0 1 1 | 0 0 0 0 0 0 0"},
        {"plain, nobody", "nobody", 0, "", ""},
        {"ladder, the best score", "warden", 1, "warden 2 1 0 | 5 3 2 1 0 1300 1", "warden 2 0 0 | 5 3 2 1 0 1300 1"},
        {"ladder, two better", "smith", 1, "smith 1 1 0 | 7 3 2 1 0 1100 3", "smith 1 0 0 | 7 3 2 1 0 1100 3"},
        {"ladder, no ladder row", "pilot", 1, "pilot 0 1 0 | 0 0 0 0 0 0 1", "pilot 0 0 0 | 0 0 0 0 0 0 1"},
        {"ladder, nobody", "nobody", 1, "", ""},
        {"another kind", "smith", 2, "", ""},
    };
    for (const auto& test : cases) {
        CFindUser message;
        message.user = test.name;
        message.kind = static_cast<uint8_t>(test.kind);
        m_store->Take();
        Send("rook", message);
        const auto statements = m_store->Take();
        const auto posted = Take();
        const auto answers = Of<CFindUserResponce>(posted);
        ASSERT_EQ(answers.size(), 1u) << test.what;
        // The answer goes to rook, who asked, and not to the user who was looked for.
        EXPECT_EQ(posted[0]->GetTargetPort(), 7004);
        EXPECT_EQ(answers[0]->kind, test.kind) << test.what;
        const CUserListEntry& entry = answers[0]->user;
        std::string shown;
        // An entry with an empty name and score -1 is the one for "not found"; the shown text then
        // stays empty, as in the table.
        if (!entry.name.empty() || entry.score != -1) {
            shown = entry.name + " " + std::to_string(entry.type) + " " + std::to_string(entry.loggedIn) + " " +
                    std::to_string(entry.status) + " |";
            for (int32_t figure :
                 {entry.started, entry.finish, entry.win, entry.loss, entry.draw, entry.score, entry.rank})
                shown += " " + std::to_string(figure);
        } else {
            EXPECT_EQ(entry.rank, -1) << test.what;
            EXPECT_EQ(MessageText(*answers[0]).find("score"), std::string::npos) << "figures -1 are not written";
        }
        EXPECT_EQ(shown, IsMarlowick() ? test.marlowick : test.other) << test.what;
        // Both statements for a name without a ladder row; none for a kind
        // that has none.
        const size_t expected = test.kind == 0 ? 1 : test.kind == 1 ? (std::string(test.what).find("ladder, n") == 0 ? 2 : 1) : 0;
        // "ladder, n" fits the two cases without a ladder row, pilot and nobody, where the ladder
        // search is followed by the plain one: 2 statements. A ladder hit or a plain search takes
        // 1, and kind 2 takes none.
        EXPECT_EQ(statements.size(), expected) << test.what;
    }
    // A failing search: logged, then the fallback or the not-found entry.
    m_store->Refuse("COUNT(score)");
    CLogCapture capture;
    CFindUser message;
    message.user = "smith";
    message.kind = 1;
    Send("rook", message);
    const auto answers = Of<CFindUserResponce>(Take());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->user.name, "smith");
    // Smith's rank in the ladder is 3. With that search refused, the plain row answers instead and
    // gives 1.
    EXPECT_EQ(answers[0]->user.rank, 1) << "the fallback's";
    ASSERT_EQ(MetaLines(capture).size(), 1u);
    EXPECT_EQ(MetaLines(capture)[0].rfind("CFindUser Query: SELECT users.id", 0), 0u);
    // The line is checked at its beginning and over its last 18 characters, the length of the
    // expected ending. The statement between them is left open.
    EXPECT_EQ(MetaLines(capture)[0].substr(MetaLines(capture)[0].size() - 18), " caused exception,");
}

TEST_P(MetaGames, ABanLogsTheUserOutAndIsAnsweredWithTheStoredRow) {
    CBanUser ban;
    ban.user = "rook";
    ban.ban = true;
    // Received from warden's port without passing through Send, which would add credentials.
    Receive(ban, 7003);
    auto answers = Of<CFindUserResponce>(Take());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->kind, 0);
    EXPECT_EQ(answers[0]->user.name, "rook");
    EXPECT_EQ(answers[0]->user.status, 1);
    EXPECT_FALSE(answers[0]->user.loggedIn) << "logged out before the row is read again";
    EXPECT_EQ(m_application->FindUser("rook"), nullptr);
    // The password is right, so the refusal comes from the stored status.
    EXPECT_EQ(Login("rook", "tower", 7104), LOGIN_BANNED);
    // Lifted: no logout, the next login passes.
    ban.ban = false;
    Receive(ban, 7003);
    answers = Of<CFindUserResponce>(Take());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->user.status, 0);
    // Rook is logged in again, so that the checks below can show that he stays so.
    EXPECT_EQ(Login("rook", "tower", 7104), LOGIN_OK);
    ban.ban = true;
    // The name as it came: with a blank it names nobody. No row, no answer.
    for (const char* name : {" rook", "nobody"}) {
        ban.user = name;
        m_store->Take();
        Receive(ban, 7003);
        EXPECT_TRUE(Take().empty()) << name;
        // The update of the status and the reading of the row both run even if no user has that
        // name. The empty second result is what leaves the ban unanswered.
        EXPECT_EQ(m_store->Take().size(), 2u) << name;
    }
    EXPECT_NE(m_application->FindUser("rook"), nullptr);
    // From anyone but an administrator: nothing.
    ban.user = "rook";
    const std::string before = Dump();
    // Port 7002 is smith's, whose type is not administrator.
    Receive(ban, 7002);
    EXPECT_EQ(Dump(), before);
    EXPECT_NE(m_application->FindUser("rook"), nullptr);
    // Failures: the status statement's is logged and the row still answered;
    // the re-read's ends it.
    const struct {
        const char* refused;
        const char* line;
        size_t answers;
    } failures[] = {{"SET status", "Failed to ban user rook", 1},
                    {"SELECT * FROM", "Query SELECT * FROM " "#" " WHERE username = ?; cause exception", 0}};
    for (const auto& failure : failures) {
        m_store->Refuse(failure.refused);
        CLogCapture capture;
        Receive(ban, 7003);
        std::string line = failure.line;
        // The users table's name depends on the game and is known at run time only, so the '#' is
        // replaced by it here.
        if (const size_t at = line.find('#'); at != std::string::npos) line.replace(at, 1, UsersTable());
        const auto lines = MetaLines(capture);
        ASSERT_FALSE(lines.empty());
        // The first line is compared; further lines may follow it.
        EXPECT_EQ(lines[0], line);
        EXPECT_EQ(Of<CFindUserResponce>(Take()).size(), failure.answers) << failure.refused;
    }
}

// The figures asked for: what a launch and a result of a four-player ladder
// game cost on this store.
TEST_P(MetaGames, TimesOfAFourPlayerLadderGame) {
    if (!IsMarlowick()) GTEST_SKIP() << "the ladder is marlowick's";
    // The time is summed over 20 games, which evens out the differences between single runs.
    constexpr int kGames = 20;
    double launchSeconds = 0, resultSeconds = 0;
    for (int i = 0; i < kGames; ++i) {
        const int32_t id = Announce(true, {"smith", "warden", "rook"});
        // A steady clock does not jump when the system time is set. The launch is measured with
        // building the message and taking the answer included.
        auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(Launch("pilot", id, "state of the game").size(), 1u);
        launchSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        Status("pilot", id, 2, "warden", {"rook"});
        resultSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The ladder is not cleared between games, so the rows add up: in each game pilot loses,
    // warden wins and rook draws.
    EXPECT_EQ(LadderRow("pilot"), "20/20/0/20/0");
    EXPECT_EQ(LadderRow("warden"), "20/20/20/0/0");
    EXPECT_EQ(LadderRow("rook"), "20/20/0/0/20");
    // No game's calculator is dropped, so there is one for each of the 20 games.
    EXPECT_EQ(m_application->GetLadderCalculators().size(), static_cast<size_t>(kGames));
    // Seconds times a million, divided by the games: a total of 0.02 s over 20 games prints as
    // 1000 us. The figures are printed and not checked, so a slow machine does not fail the test.
    std::cout << GetParam().engine << ": " << launchSeconds * 1e6 / kGames << " us per launch, "
              << resultSeconds * 1e6 / kGames << " us per result" << std::endl;
}

}  // namespace

// The tests above are TEST_P bodies, which googletest runs only once they are instantiated with
// parameters. The parameter brings the engine whose name is printed with the times.
KT7_INSTANTIATE_STORES(MetaGames);
