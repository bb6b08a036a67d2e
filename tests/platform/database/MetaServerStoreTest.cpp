// The store and the login over both engines, for "marlowick"'s tables and
// another game's: bound values, results, the login's codes, hashed and older
// password forms, the login's answer, logging out and the user lists.
#include <iostream>
#include <sstream>

#include "MetaServerStoreSupport.h"
#include "support/LogCapture.h"

namespace {

using MetaStore = CMetaStoreTest;

TEST_P(MetaStore, ValuesAreBoundNeverPastedIntoTheStatement) {
    AddUser("pilot", "sky");
    // A name that would match every row if it were pasted between quotes.
    for (const std::string name : {"a\" OR \"1\"=\"1", "a' OR '1'='1", "pilot'; DROP TABLE users; --"}) {
        EXPECT_TRUE(m_database->Query("SELECT * FROM " + UsersTable() + " WHERE username = ?", name).IsEmpty()) << name;
        EXPECT_EQ(Login(name, "sky", 4000), LOGIN_NO_SUCH_USER) << name;
    }
    // Stored as they are, quotes and backslashes included.
    AddUser("o'brien \"\\", "x");
    EXPECT_EQ(Login("o'brien \"\\", "x", 4001), LOGIN_OK);
    EXPECT_EQ(m_database->Query("SELECT COUNT(*) FROM " + UsersTable()).GetValue(0, 0), "2");
}

TEST_P(MetaStore, ResultsAreTextsWithNullAsEmptyAndFailuresThrow) {
    const CQueryResult result = m_database->Query("SELECT 5, NULL, 'x' UNION ALL SELECT 6, 'y', NULL");
    ASSERT_EQ(result.GetRowCount(), 2u);
    EXPECT_EQ(result.GetRow(0), (CQueryResult::Row{"5", "", "x"}));
    EXPECT_EQ(result.GetRow(1), (CQueryResult::Row{"6", "y", ""}));
    EXPECT_EQ(result.GetValue(5, 0), "");
    EXPECT_EQ(result.GetValue(0, 9), "");
    EXPECT_TRUE(result.GetRow(7).empty());
    // The same text again runs its prepared statement with new values.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_database->Query("SELECT ? || ''", std::to_string(i)).GetValue(0, 0), std::to_string(i));
    EXPECT_THROW(m_database->Query("SELECT * FROM no_such_table"), CDatabaseException);
    EXPECT_THROW(m_database->Query("SELECT ?"), CDatabaseException);
    EXPECT_THROW(m_database->Query("SELECT 1", 5), CDatabaseException);
    // After a failure the store goes on.
    EXPECT_EQ(m_database->Query("SELECT 7").GetValue(0, 0), "7");
}

TEST_P(MetaStore, LoginCodes) {
    const std::string digest = MD5Hex("sky");
    AddUser("pilot", "sky");
    AddUser("Warden", "keys", "admin");
    InsertUser("banned", m_hasher->Hash(digest), "", "ban");
    InsertUser("idle", m_hasher->Hash(digest), "", "normal", 1);
    struct {
        const char* what;
        const char* name;
        const char* password;
        int code;
    } cases[] = {
        {"right password", "pilot", "sky", LOGIN_OK},
        {"wrong password", "pilot", "sea", LOGIN_BAD_PASSWORD},
        {"no such name", "nobody", "sky", LOGIN_NO_SUCH_USER},
        {"name in another case", "warden", "keys", LOGIN_NO_SUCH_USER},
        {"banned, right password", "banned", "sky", LOGIN_BANNED},
        {"banned, wrong password", "banned", "sea", LOGIN_BANNED},
        {"marked logged in, wrong password", "idle", "sea", LOGIN_ALREADY_IN},
        {"empty password", "pilot", "", LOGIN_BAD_PASSWORD},
    };
    uint16_t port = 5000;
    for (const auto& test : cases) {
        EXPECT_EQ(Login(test.name, test.password, port), test.code) << test.what;
        if (CMetaServerUser* user = m_application->FindUser(test.name)) m_application->LogOut(user);
        ++port;
    }
}

TEST_P(MetaStore, OlderPasswordFormsPassOnceAndAreStoredHashed) {
    const std::string digest = MD5Hex("sky");
    // Which tables take the form: 0 both, 1 "marlowick"'s, 2 another game's.
    struct {
        const char* what;
        std::string stored;
        std::string salt;
        int tables;
    } cases[] = {
        {"plain text", "sky", "", 0},
        {"its digest", digest, "", 1},
        {"digest of digest and salt", MD5Hex(digest + "pepper"), "pepper", 2},
    };
    uint16_t port = 5100;
    int n = 0;
    for (const auto& test : cases) {
        if (test.tables == (IsMarlowick() ? 2 : 1)) continue;
        const std::string name = "old" + std::to_string(n++);
        InsertUser(name, test.stored, "", "normal", 0, test.salt);
        EXPECT_EQ(Login(name, "sea", port++), LOGIN_BAD_PASSWORD) << test.what;
        EXPECT_EQ(StoredPassword(name), test.stored) << test.what;
        ASSERT_EQ(Login(name, "sky", port++), LOGIN_OK) << test.what;
        const std::string stored = StoredPassword(name);
        EXPECT_TRUE(m_hasher->IsHash(stored)) << test.what << ": " << stored;
        EXPECT_TRUE(m_hasher->Verify(stored, digest)) << test.what;
        m_application->LogOut(m_application->FindUser(name));
        EXPECT_EQ(Login(name, "sky", port++), LOGIN_OK) << test.what;
        EXPECT_EQ(StoredPassword(name), stored) << test.what << ": hashed once only";
        m_application->LogOut(m_application->FindUser(name));
    }
}

TEST_P(MetaStore, TheLoginAnswersItsCodeTypeAndIdThenTheMessageOfTheDay) {
    AddUser("pilot", "sky");
    AddUser("warden", "keys", "admin");
    AddUser("chief", "keys", "administrator");
    AddUser("smith", "iron", "vextral");
    struct {
        const char* name;
        const char* password;
        int type;
    } cases[] = {{"pilot", "sky", 0}, {"warden", "keys", 2}, {"chief", "keys", 2}, {"smith", "iron", 1}};
    uint16_t port = 5200;
    for (const auto& test : cases) {
        Receive(CRequestLogin(test.name, test.password, CId(45, 39)), port);
        const auto posted = Take();
        ASSERT_EQ(posted.size(), 2u) << test.name;
        const auto* answer = dynamic_cast<CLoginResponce*>(posted[0].get());
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->result, LOGIN_OK);
        EXPECT_EQ(answer->userType, test.type) << test.name;
        EXPECT_EQ(answer->loginClient.GetId(), CId(45, 39));
        const std::string id =
            m_database->Query("SELECT id FROM " + UsersTable() + " WHERE username = ?", test.name).GetValue(0, 0);
        EXPECT_EQ(std::to_string(answer->userId), id);
        EXPECT_EQ(posted[0]->GetTargetPort(), port);
        const auto* motd = dynamic_cast<CMotd*>(posted[1].get());
        ASSERT_NE(motd, nullptr);
        EXPECT_EQ(motd->chatText, "Welcome");
        EXPECT_EQ(IdleTime(test.name), "1");
        EXPECT_EQ(m_database->Query("SELECT loggedin FROM " + UsersTable() + " WHERE username = ?", test.name)
                      .GetValue(0, 0),
                  "1");
        EXPECT_EQ(m_application->FindUser(test.name)->GetType(), test.type);
        ++port;
    }
    // A refused login: its code alone.
    Receive(CRequestLogin("pilot", "wrong", CId(45, 39)), 5300);
    EXPECT_EQ(TakeTypes(), std::vector<std::string>{"loginresponce@5300"});
}

TEST_P(MetaStore, ANameLoggedInAnswersSixWhateverTheStoreSays) {
    AddUser("pilot", "sky");
    ASSERT_EQ(Login("pilot", "sky", 5400), LOGIN_OK);
    m_database->Query("UPDATE " + UsersTable() + " SET idletime = 0");
    EXPECT_EQ(Login("pilot", "sky", 5401), LOGIN_ALREADY_IN);
    EXPECT_EQ(m_application->FindUser("pilot")->GetPort(), 5400);
}

TEST_P(MetaStore, LogoutIsOnlyOfTheSendersOwnName) {
    AddUser("pilot", "sky");
    AddUser("warden", "keys", "admin");
    ASSERT_EQ(Login("pilot", "sky", 5500), LOGIN_OK);
    ASSERT_EQ(Login("warden", "keys", 5501), LOGIN_OK);
    CLogout other("warden", "keys");
    other.name = "pilot";
    Receive(other, 5501);
    EXPECT_NE(m_application->FindUser("pilot"), nullptr);
    EXPECT_EQ(IdleTime("pilot"), "1");
    std::ostringstream out;
    std::streambuf* old = std::cout.rdbuf(out.rdbuf());
    Receive(CLogout("pilot", "sky"), 5500);
    std::cout.rdbuf(old);
    EXPECT_EQ(out.str(), "User pilot logged out.\n");
    EXPECT_EQ(m_application->FindUser("pilot"), nullptr);
    EXPECT_EQ(IdleTime("pilot"), "0");
    EXPECT_EQ(Login("pilot", "sky", 5502), LOGIN_OK);
}

TEST_P(MetaStore, AClientThatVanishesIsLoggedOutAndLogsInAgain) {
    AddUser("pilot", "sky");
    ASSERT_EQ(Login("pilot", "sky", 5600), LOGIN_OK);
    m_session->AddDisconnectedPeer(3, kStoreHost, 5600);
    m_application->ProcessInbox(*m_session);
    EXPECT_EQ(m_application->FindUser("pilot"), nullptr);
    EXPECT_EQ(IdleTime("pilot"), "0");
    EXPECT_EQ(Login("pilot", "sky", 5601), LOGIN_OK);
    // A disconnect already seen logs nobody out again.
    m_application->ProcessInbox(*m_session);
    EXPECT_NE(m_application->FindUser("pilot"), nullptr);
    // A restart clears every mark.
    ResetMetaServerIdleTimes(*m_database, GetParam().game);
    EXPECT_EQ(IdleTime("pilot"), "0");
}

TEST_P(MetaStore, FailuresWhileLoggingInOrOutAreCaught) {
    if (!IsSqlite()) GTEST_SKIP() << "the failing statements are made with SQLite triggers";
    AddUser("pilot", "sky");
    const std::string users = UsersTable();
    m_database->Query("CREATE TRIGGER refuse_login BEFORE UPDATE OF idletime ON " + users +
                      " WHEN NEW.idletime = 1 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    CLogCapture capture;
    Receive(CRequestLogin("pilot", "sky", CId(45, 39)), 5700);
    const auto posted = Take();
    ASSERT_EQ(posted.size(), 1u) << "no message of the day after a failed login";
    EXPECT_EQ(dynamic_cast<CLoginResponce&>(*posted[0]).result, LOGIN_LOOKUP_FAILED);
    EXPECT_EQ(m_application->FindUser("pilot"), nullptr);
    m_database->Query("DROP TRIGGER refuse_login");
    ASSERT_EQ(Login("pilot", "sky", 5701), LOGIN_OK);
    m_database->Query("CREATE TRIGGER refuse_logout BEFORE UPDATE OF idletime ON " + users +
                      " WHEN NEW.idletime = 0 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Receive(CLogout("pilot", "sky"), 5701);
    EXPECT_EQ(m_application->FindUser("pilot"), nullptr) << "the logout completes";
    bool logged = false;
    for (const auto& line : capture.Lines())
        if (line.text.rfind("Executing exception: ", 0) == 0) logged = true;
    EXPECT_TRUE(logged);
}

TEST_P(MetaStore, TheUserListAndTheLadder) {
    AddUser("pilot", "sky");
    AddUser("warden", "keys", "admin");
    AddUser("chief", "keys", "administrator");
    AddUser("smith", "iron", "vextral");
    InsertUser("banned", "x", "", "ban");
    ASSERT_EQ(Login("pilot", "sky", 5800), LOGIN_OK);
    Receive(CRequest(3, "pilot", "sky"), 5800);
    auto posted = Take();
    auto lists = Of<CAllUserList>(posted);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->kind, 0);
    std::vector<std::string> seen;
    for (const auto& entry : lists[0]->users)
        seen.push_back(entry.name + ":" + std::to_string(entry.type) + ":" + std::to_string(entry.status) + ":" +
                       (entry.loggedIn ? "in" : "out"));
    EXPECT_EQ(seen, (std::vector<std::string>{"pilot:0:0:in", "warden:2:0:out", "chief:2:0:out", "smith:1:0:out",
                                              "banned:0:1:out"}));
    // 25 ladder rows of "users": the best 20, ranked, the score cut.
    for (int i = 0; i < 25; ++i) {
        const std::string name = "l" + std::to_string(i);
        m_database->Query("INSERT INTO users (username, password) VALUES (?, ?)", name, "x");
        const std::string id = m_database->Query("SELECT id FROM users WHERE username = ?", name).GetValue(0, 0);
        m_database->Query("INSERT INTO marlowick_ladder (\"user\", started, finnished, won, lost, draw, score) VALUES "
                          "(?, ?, ?, ?, ?, ?, ?)",
                          id, i, i + 1, i + 2, i + 3, i + 4, i == 24 ? std::string("5000.5") : std::to_string(1000 + i));
    }
    Receive(CRequest(6, "pilot", "sky"), 5800);
    posted = Take();
    lists = Of<CAllUserList>(posted);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->kind, 1);
    ASSERT_EQ(lists[0]->users.size(), 20u);
    const CUserListEntry& first = lists[0]->users[0];
    EXPECT_EQ(first.name, "l24");
    EXPECT_EQ(first.score, 5000);
    EXPECT_EQ(first.rank, 1);
    EXPECT_EQ(first.started, 24);
    EXPECT_EQ(first.finish, 25);
    EXPECT_EQ(first.win, 26);
    EXPECT_EQ(first.loss, 27);
    EXPECT_EQ(first.draw, 28);
    EXPECT_EQ(lists[0]->users[19].name, "l5");
    EXPECT_EQ(lists[0]->users[19].rank, 20);
    EXPECT_EQ(lists[0]->users[19].score, 1005);
}

}  // namespace

KT7_INSTANTIATE_STORES(MetaStore);
