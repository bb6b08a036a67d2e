// The meta server's side without a network: packets put into its endpoint's
// raw inbox as they would arrive, the answers it posts caught on its session.
// The sender check, what each message checks, bad input, and the tables.
#include <gtest/gtest.h>

#include <stdexcept>

#include "MetaTestSupport.h"
#include "core/Conversions.h"
#include "data/ObjectId.h"
#include "metaserver/MD5.h"
#include "metaserver/MetaServerApplication.h"
#include "metaserver/MetaServerDatabase.h"
#include "metaserver/MetaServerUser.h"
#include "session/MetaServerEndpoint.h"
#include "session/Session.h"
#include "support/LogCapture.h"
#include "system/System.h"

namespace {

constexpr uint32_t kAdaHost = 0x0100007Fu;
constexpr uint16_t kAdaPort = 5000;

// A user whose channel handling is recorded (the real one is the server
// program's).
class CRecordingUser : public CMetaServerUser {
public:
    using CMetaServerUser::CMetaServerUser;
    // The text "throw" raises before anything is recorded, so a failed line leaves no trace in
    // said; the failing-execution test looks for the exception's "bad line" in the log.
    void HandleText(const std::string& text) override {
        if (text == "throw") throw std::runtime_error("bad line");
        said.push_back(text);
    }
    // Folds the arguments into one string so that a test can compare them in one go: channel
    // Lobby, password typed, handler CId(28, 29) and session meta give "Lobby typed 29 meta". The
    // channel itself is not changed.
    bool JoinChannel(CMetaServerChannel& channel, const std::string& password, const CRemoteReference& handler,
                     const std::string& sessionName) override {
        joined.push_back(channel.GetName() + " " + password + " " + std::to_string(handler.GetId().GetNumber()) + " " +
                         sessionName);
        return true;
    }
    std::vector<std::string> said;
    std::vector<std::string> joined;
};

// A store that runs nothing: each statement is kept with its bound values
// ("TEXT [a|b]"), and every result is empty.
class CStatementRecorder : public CMetaServerDatabase {
public:
    // The separator is put before each value but the first, so the values ban and bo end the line
    // with [ban|bo], and a statement without values ends with []. Code that reads the result finds
    // no rows.
    CQueryResult Execute(const std::string& statement, const std::vector<std::string>& values) override {
        std::string line = statement + " [";
        for (size_t i = 0; i < values.size(); ++i) line += (i ? "|" : "") + values[i];
        statements.push_back(line + "]");
        return {};
    }
    std::string GetEngineName() const override { return "recorder"; }
    std::vector<std::string> statements;
};

// What is kept of a posted command: its type as text and where it was going. The defaulted
// comparison lets whole lists of these be compared in one expectation.
struct SPosted {
    std::string type;
    uint32_t host = 0;
    uint16_t port = 0;
    bool operator==(const SPosted&) const = default;
};

// The test library finds this by argument type, so it has to stay in the namespace of SPosted. The
// host comes out as a plain number, 16777343 for ada's.
void PrintTo(const SPosted& posted, std::ostream* out) {
    *out << posted.type << " to " << posted.host << ":" << posted.port;
}

// Holds one session and one application with the user ada logged in, and is itself the watcher
// that sees what the session posts. A test calls Receive, which handles the packet before it
// returns, and then looks at TakePosted, the log or the recording users.
class MetaServerSide : public ::testing::Test, public CSession::CPostWatcher {
protected:
    void SetUp() override {
        // The ids come up before the session, the application and the user are made, and TearDown
        // shuts them down after these are gone.
        InitIds(0, 1);
        // The settings are one shared object reached by reference. This copy lets a test lower the
        // message limit without the change leaking into the next test.
        m_savedSettings = GetMetaServerSettings();
        m_session = std::make_unique<CSession>("meta", SESSION_MODE_META_SERVER,
                                               std::make_unique<CMetaServerEndpoint>(nullptr, "localhost", 0, 4));
        // The session is given a plain pointer to the fixture, so TearDown destroys the session
        // while the fixture still exists.
        m_session->SetPostWatcher(this);
        // The 8 is the number of buckets in the user name table; the test of accented names
        // computes its bucket with the same number.
        m_application = std::make_unique<CMetaServerApplication>(8);
        m_ada = AddUser("ada", "pw", 7, kAdaHost, kAdaPort);
    }
    void TearDown() override {
        m_application.reset();
        m_session.reset();
        GetMetaServerSettings() = m_savedSettings;
        ShutdownIds();
    }
    // Copies the three values out at once, so nothing here depends on how long the command lives
    // after the call.
    void OnPosted(const CCommand& command) override {
        m_posted.push_back({GetTokenText(command.GetCommandType()), command.GetTargetHost(), command.GetTargetPort()});
    }
    // Takes the plain password and stores its digest in the user. Returns null when the
    // application refuses the user, as it does for a name already logged in.
    CRecordingUser* AddUser(const std::string& name, const std::string& password, uint32_t id, uint32_t host,
                            uint16_t port) {
        auto user = std::make_unique<CRecordingUser>(name, MD5Hex(password), id, host, port);
        // The plain pointer is taken before the move empties the owner. It is handed out only if
        // the application accepted the user, since otherwise nothing guarantees that the object
        // still exists.
        CRecordingUser* kept = user.get();
        return m_application->AddUser(std::move(user)) ? kept : nullptr;
    }
    // The packet as the endpoint keeps it, handled.
    void Receive(const CBlob& bytes, uint32_t host = kAdaHost, uint16_t port = kAdaPort) {
        SReceivedPacket packet;
        packet.address = host;
        packet.port = port;
        packet.bytes = bytes;
        // This name travels with the packet as far as the user's JoinChannel, where it ends the
        // recorded line.
        packet.sessionName = "meta";
        // The cast is to a reference, so an endpoint of another type would throw here and fail the
        // test instead of giving a null pointer.
        auto& endpoint = dynamic_cast<CMetaServerEndpoint&>(m_session->GetEndpoint());
        endpoint.GetRawInbox().push_back(std::move(packet));
        m_application->ProcessInbox(*m_session);
    }
    void Receive(const CCommand& message, uint32_t host = kAdaHost, uint16_t port = kAdaPort) {
        Receive(EncodeCommandFrame(message), host, port);
    }
    // Hands over the list and leaves an empty one, so a check sees what was posted since the
    // previous take and not the answers to earlier packets.
    std::vector<SPosted> TakePosted() { return std::exchange(m_posted, {}); }
    // Lines of other log channels are dropped, so the counts in the tests cover the meta server's
    // own messages.
    static std::vector<std::string> MetaLines(const CLogCapture& capture) {
        std::vector<std::string> lines;
        for (const auto& line : capture.Lines())
            if (line.channel == LOG_METASERVER) lines.push_back(line.text);
        return lines;
    }

    // Declared first, so it is built before SetUp runs and destroyed after the other members: the
    // prototypes are there for as long as packets are decoded.
    CMetaCommandsRegistered m_registered;
    SMetaServerSettings m_savedSettings;
    std::unique_ptr<CSession> m_session;
    std::unique_ptr<CMetaServerApplication> m_application;
    // Not owned. When the application logs ada out this pointer must not be used again until
    // AddUser has supplied a new one, which is why several tests assign it anew.
    CRecordingUser* m_ada = nullptr;
    std::vector<SPosted> m_posted;
};

const SPosted kNotConnectedToAda{"notconnected", kAdaHost, kAdaPort};

// A wrong digest from ada's own address logs her out, while a failure from another port is refused
// and leaves her in.
TEST_F(MetaServerSide, VerifySenderWantsTheDigestAndTheAddressOfTheLogin) {
    const struct {
        const char* what;
        const char* user;
        const char* password;
        uint16_t port;
        bool passes;
        bool adaStays;
    } cases[] = {
        {"right digest and address", "ada", "pw", kAdaPort, true, true},
        {"wrong digest", "ada", "wrong", kAdaPort, false, false},
        {"other address", "ada", "pw", 5001, false, true},
        {"unknown user", "zed", "pw", 5002, false, true},
        {"name in another case", "Ada", "pw", 5003, false, true},
    };
    for (const auto& test : cases) {
        // The wrong-digest case has removed ada, so the next case needs a fresh login to start
        // from.
        if (!m_application->FindUser("ada")) m_ada = AddUser("ada", "pw", 7, kAdaHost, kAdaPort);
        // The 9 is a marker: a message that passes the check sets the idle time back to 0, a
        // refused one leaves the 9.
        m_ada->SetIdleTime(9);
        Receive(CKeepAlive(test.user, test.password), kAdaHost, test.port);
        const std::vector<SPosted> expected =
            test.passes ? std::vector<SPosted>{} : std::vector<SPosted>{{"notconnected", kAdaHost, test.port}};
        EXPECT_EQ(TakePosted(), expected) << test.what;
        EXPECT_EQ(m_application->FindUser("ada") != nullptr, test.adaStays) << test.what;
        if (test.adaStays) {
            // Read only where ada is expected to remain, because otherwise m_ada points to a user
            // that is gone.
            EXPECT_EQ(m_ada->GetIdleTime(), test.passes ? 0 : 9) << test.what;
        }
    }
}

TEST_F(MetaServerSide, EveryMessageWithCredentialsChecksItsSender) {
    for (const auto& message : SampleMessages()) {
        // Messages that carry no credentials are not derived from this type and are skipped.
        const auto* verified = dynamic_cast<const CVerifiedCommand*>(message.get());
        if (!verified) continue;
        const int32_t type = message->GetCommandType();
        // These three carry credentials too but do not go through the common sender check, so
        // their expected answers are worked out separately below.
        const bool checked = type != KW_REQUESTLOGIN && type != KW_INGAMELOGIN && type != KW_BANUSER;
        // Credentials that do not match ada's, from an address nobody logged
        // in from.
        Receive(*message, kAdaHost, 6000);
        const std::vector<SPosted> refused = {{"notconnected", kAdaHost, 6000}};
        // A login is answered whatever its outcome (here: no database); a
        // ban from where nobody logged in is refused as not connected.
        const std::vector<SPosted> unchecked =
            type == KW_REQUESTLOGIN ? std::vector<SPosted>{{"loginresponce", kAdaHost, 6000}}
            : type == KW_BANUSER    ? refused
                                    : std::vector<SPosted>{};
        EXPECT_EQ(TakePosted(), checked ? refused : unchecked) << GetTokenText(type);
        // The same with ada's credentials from her address: past the check.
        auto again = message->CloneCommand("");
        // SetCredentials takes the digest itself, unlike the message constructors, which are given
        // the plain password.
        dynamic_cast<CVerifiedCommand&>(*again).SetCredentials("ada", MD5Hex("pw"));
        // Right credentials are not enough for a chat line: with a user id other than ada's 7 it
        // would be refused as not connected.
        if (auto* said = dynamic_cast<CUserMessage*>(again.get())) said->userId = 7;
        if (auto* logout = dynamic_cast<CLogout*>(again.get())) logout->name = "ada";
        m_ada->SetIdleTime(4);
        Receive(*again);
        // Other answers are allowed here, as many of these messages are answered properly; being
        // told "notconnected" would mean the check had failed.
        for (const SPosted& posted : TakePosted()) EXPECT_NE(posted.type, "notconnected") << GetTokenText(type);
        // A logout that passes removes ada, so there is no idle time to look at and she has to be
        // added again for the messages that follow.
        if (type == KW_LOGOUT) {
            EXPECT_EQ(m_application->FindUser("ada"), nullptr);
            m_ada = AddUser("ada", "pw", 7, kAdaHost, kAdaPort);
        } else if (checked) {
            EXPECT_EQ(m_ada->GetIdleTime(), 0) << GetTokenText(type);
        }
    }
}

TEST_F(MetaServerSide, AChatLineIsSaidOnlyAsTheSendersOwnUser) {
    CRecordingUser* bo = AddUser("bo", "bo's", 8, kAdaHost, 5009);
    // The credentials are ada's and valid, but the id 8 is bo's. The mismatch is treated like a
    // failed check: ada is told she is not connected and is logged out, and bo says nothing.
    Receive(CUserMessage("I am bo", 8, "ada", "pw"));
    EXPECT_EQ(TakePosted(), std::vector<SPosted>{kNotConnectedToAda});
    EXPECT_TRUE(bo->said.empty());
    EXPECT_EQ(m_application->FindUser("ada"), nullptr);
    m_ada = AddUser("ada", "pw", 7, kAdaHost, kAdaPort);
    Receive(CUserMessage("hello", 7, "ada", "pw"));
    EXPECT_EQ(TakePosted(), std::vector<SPosted>{});
    EXPECT_EQ(m_ada->said, std::vector<std::string>{"hello"});
}

TEST_F(MetaServerSide, JoinChannelReachesTheUserWithTheChannel) {
    m_application->AddChannel(std::make_unique<CMetaServerChannel>("Lobby", 1, ""));
    // The 7 is ada's user id and the 29 in the handler's id is the number that shows up in the
    // recorded line.
    Receive(CJoinChannel(7, "Lobby", CId(28, 29), "typed", "ada", "pw"));
    EXPECT_EQ(m_ada->joined, std::vector<std::string>{"Lobby typed 29 meta"});
    // A channel or user id that is not there: nothing.
    Receive(CJoinChannel(7, "Elsewhere", CId(28, 29), "", "ada", "pw"));
    Receive(CJoinChannel(99, "Lobby", CId(28, 29), "", "ada", "pw"));
    // Still the one entry from the first join. The sender was genuine in both later messages, so
    // they are dropped without an answer.
    EXPECT_EQ(m_ada->joined.size(), 1u);
    EXPECT_EQ(TakePosted(), std::vector<SPosted>{});
}

TEST_F(MetaServerSide, BanUserIsTakenOnlyFromAnAdministratorsConnection) {
    CStatementRecorder database;
    m_application->SetMetaServerDatabase(&database);
    // No credentials are set: whether the ban is taken depends on who is logged in at the address
    // it comes from.
    CBanUser ban;
    ban.user = "bo";
    ban.ban = true;
    {
        CLogCapture capture;
        // Ada is logged in here but is no administrator, so this ban is logged and gets no answer.
        // The next one, from port 7777, is logged as well and is answered.
        Receive(ban);
        Receive(ban, kAdaHost, 7777);
        EXPECT_EQ(MetaLines(capture).size(), 2u);
        EXPECT_NE(MetaLines(capture)[0].find("banuser of bo ignored"), std::string::npos);
    }
    // From where nobody logged in, the sender is told it is not connected.
    EXPECT_EQ(TakePosted(), (std::vector<SPosted>{{"notconnected", kAdaHost, 7777}}));
    EXPECT_TRUE(database.statements.empty());
    // Changes the type on the user already logged in, so the same message from the same address is
    // now accepted without a new login.
    m_ada->SetType(CUserListEntry::kAdministrator);
    CLogCapture capture;
    Receive(ban);
    EXPECT_TRUE(MetaLines(capture).empty());
    // The status is written first and the user looked up afterwards. The recorder's empty result
    // ends the matter there.
    EXPECT_EQ(database.statements, (std::vector<std::string>{
                                       "UPDATE users SET status = ? WHERE username = ?; [ban|bo]",
                                       "SELECT * FROM users WHERE username = ?; [bo]",
                                   }));
    // The recorder is a local of this test while the application lives on until TearDown, so the
    // pointer is taken back before the recorder goes.
    m_application->SetMetaServerDatabase(nullptr);
}

TEST_F(MetaServerSide, BadInputIsAnsweredNotConnectedAndLogsTheSenderOut) {
    // The text of the large message alone is 100 characters, so its frame is above 64 whatever the
    // framing adds.
    GetMetaServerSettings().maxMessageBytes = 64;
    CUserMessage large(std::string(100, 'x'), 7, "ada", "pw");
    const CBlob garbage = BlobOfString("\xFF\x00\x7B\x01\x02");
    const struct {
        // Doubles as the reason the log line must contain, so these texts have to match the
        // server's wording.
        const char* what;
        CBlob bytes;
    } cases[] = {
        {"above the limit", EncodeCommandFrame(large)},
        {"does not decode", garbage},
        {"which no client sends", EncodeCommandFrame(CGameLaunched())},
    };
    for (const auto& test : cases) {
        if (!m_application->FindUser("ada")) m_ada = AddUser("ada", "pw", 7, kAdaHost, kAdaPort);
        // Takes effect in the first round. Later rounds find bo still logged in, and the refused
        // second login changes nothing.
        AddUser("bo", "bo's", 8, kAdaHost, 5009);
        CLogCapture capture;
        Receive(test.bytes);
        EXPECT_EQ(TakePosted(), std::vector<SPosted>{kNotConnectedToAda}) << test.what;
        const auto lines = MetaLines(capture);
        ASSERT_EQ(lines.size(), 1u) << test.what;
        EXPECT_NE(lines[0].find(test.what), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("127.0.0.1:5000"), std::string::npos) << lines[0];
        // The user logged in from there is out, so its new login succeeds;
        // the other user stays.
        EXPECT_EQ(m_application->FindUser("ada"), nullptr) << test.what;
        EXPECT_EQ(m_application->FindUserById(7), nullptr) << test.what;
        EXPECT_NE(m_application->FindUser("bo"), nullptr) << test.what;
    }
    // At the limit exactly: taken.
    GetMetaServerSettings().maxMessageBytes = EncodeCommandFrame(CKeepAlive("bo", "bo's")).GetSize();
    Receive(CKeepAlive("bo", "bo's"), kAdaHost, 5009);
    EXPECT_EQ(TakePosted(), std::vector<SPosted>{});
}

TEST_F(MetaServerSide, AFailingExecutionIsLoggedAndTheServerGoesOn) {
    CLogCapture capture;
    // The credentials and the id are right, so the message gets past the checks and fails only
    // inside HandleText.
    Receive(CUserMessage("throw", 7, "ada", "pw"));
    Receive(CUserMessage("after", 7, "ada", "pw"));
    const auto lines = MetaLines(capture);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Executing message from 127.0.0.1:5000 failed: bad line"), std::string::npos) << lines[0];
    // The second line reached the same user object, so the exception neither stopped the server
    // nor logged ada out.
    EXPECT_EQ(m_ada->said, std::vector<std::string>{"after"});
}

TEST_F(MetaServerSide, ARequestFromAnUnknownKindIsAnsweredByNothing) {
    // The credentials are ada's, so the silence comes from the kind 7 and not from a refused
    // sender, who would be told "notconnected".
    Receive(CRequest(7, "ada", "pw"));
    EXPECT_EQ(TakePosted(), std::vector<SPosted>{});
}

// ---------------------------------------------------------------------------
// The tables

TEST_F(MetaServerSide, ASecondLoginOfANameKeepsTheFirstUser) {
    // The id, password and address all differ from ada's; the name alone is enough for the
    // refusal, and the id 9 does not get into the table of ids either.
    EXPECT_EQ(AddUser("ada", "other", 9, kAdaHost, 6000), nullptr);
    EXPECT_EQ(m_application->FindUser("ada"), m_ada);
    EXPECT_EQ(m_application->FindUserById(7), m_ada);
    EXPECT_EQ(m_application->FindUserById(9), nullptr);
    EXPECT_EQ(m_application->GetUsers().size(), 1u);
    EXPECT_EQ(m_application->GetUserNames().GetCount(), 1u);
}

TEST_F(MetaServerSide, NamesAreFoundExactlyBytesAboveTheAsciiRangeIncluded) {
    const std::string accented = "J\xF6rg";
    CRecordingUser* jorg = AddUser(accented, "pw", 11, 1, 1);
    ASSERT_NE(jorg, nullptr);
    EXPECT_EQ(m_application->FindUser(accented), jorg);
    EXPECT_EQ(m_application->FindUser("j\xF6rg"), nullptr);
    EXPECT_EQ(m_application->FindUser("ADA"), nullptr);
    EXPECT_EQ(m_application->GetUserNames().BucketOf(accented), HashString(accented) % 8);
    // The hash takes such bytes as negative numbers.
    EXPECT_NE(HashString("\xF6"), HashString("\x76"));
}

TEST(UserNameTable, RemoveComparesTheObjectAndChainsHoldNewestFirst) {
    // With a single bucket the three users share one chain, whatever their names hash to.
    CUserNameTable table(1);
    // These users live on the stack, so the table may hold pointers to them but must not delete
    // them.
    CMetaServerUser first("same", "d", 1, 0, 0);
    CMetaServerUser second("same", "d", 2, 0, 0);
    CMetaServerUser other("other", "d", 3, 0, 0);
    table.Insert(&first);
    table.Insert(&other);
    // Second has the name and digest of first but was never inserted. Removing by name would have
    // taken first out by mistake.
    EXPECT_FALSE(table.Remove(&second));
    EXPECT_EQ(table.GetCount(), 2u);
    table.Insert(&second);
    EXPECT_EQ(table.Find("same"), &second);
    // Taking out the newest uncovers the older user of the same name, which Find then returns.
    EXPECT_TRUE(table.Remove(&second));
    EXPECT_EQ(table.Find("same"), &first);
    EXPECT_EQ(table.Find("other"), &other);
    EXPECT_EQ(table.GetCount(), 2u);
}

TEST(PairTables, LookupsAndRemovals) {
    int a = 1, b = 2, c = 3;
    // The id 5 is there twice on purpose: lookup returns the entry nearest the front, &a, while
    // removal takes the one nearest the back, &c, and leaves the other.
    CIdEntries<int> byId = {{5, &a}, {6, &b}, {5, &c}};
    EXPECT_EQ(FindEntryById(byId, 5), &a);
    RemoveEntryById(byId, 9);
    EXPECT_EQ(byId.size(), 3u);
    RemoveEntryById(byId, 5);
    EXPECT_EQ(byId, (CIdEntries<int>{{5, &a}, {6, &b}}));
    CNamedEntries<int> named;
    AddNamedEntry(named, "x", &a);
    AddNamedEntry(named, "y", &b);
    AddNamedEntry(named, "x", &c);
    EXPECT_EQ(FindNamedEntry(named, "x"), &a);
    EXPECT_EQ(FindNamedEntry(named, "X"), nullptr);
    EXPECT_TRUE(ContainsNamedEntry(named, "y"));
    // As with ids, one entry goes and it is the later "x"; the order of the rest is kept.
    RemoveNamedEntry(named, "x");
    EXPECT_EQ(named, (CNamedEntries<int>{{"x", &a}, {"y", &b}}));
}

TEST_F(MetaServerSide, OneGamePerCreatorAndChannelsInOrder) {
    m_application->SetGame(std::make_unique<CMetaGameInfo>(2, 0, 1632, "first", "ada", true, "", SMetaDateTime{}));
    m_application->SetGame(std::make_unique<CMetaGameInfo>(2, 0, 1632, "other", "bo", true, "", SMetaDateTime{}));
    // A second game by ada replaces her first. It does not take the old place but goes to the end,
    // so the list becomes other, second.
    m_application->SetGame(std::make_unique<CMetaGameInfo>(2, 0, 1632, "second", "ada", true, "", SMetaDateTime{}));
    ASSERT_EQ(m_application->GetGames().size(), 2u);
    EXPECT_EQ(m_application->GetGames()[0]->GetName(), "other");
    EXPECT_EQ(m_application->FindGameByCreator("ada")->GetName(), "second");
    EXPECT_EQ(m_application->FindGameByCreator("cy"), nullptr);
    m_application->AddChannel(std::make_unique<CMetaServerChannel>("Lobby", 1, ""));
    m_application->AddChannel(std::make_unique<CMetaServerChannel>("Lobby", 2, ""));
    ASSERT_EQ(m_application->GetChannels().size(), 2u);
    // Channels, unlike games, may share a name; the one added first is found.
    EXPECT_EQ(m_application->FindChannel("Lobby")->GetType(), 1);
    EXPECT_EQ(m_application->FindChannel("lobby"), nullptr);
}

TEST_F(MetaServerSide, TheCurrentTimeComesFromTheSystemsCalendar) {
    SCalendarTime fixed;
    fixed.year = 2008;
    fixed.month = 9;
    fixed.day = 16;
    fixed.hour = 7;
    fixed.minute = 5;
    // The time kept has no seconds, and 7:05:59 must give 7:05, not be rounded up to 7:06.
    fixed.second = 59;
    GetSystem()->SetCalendar(std::make_unique<CFixedCalendar>(fixed));
    SMetaDateTime now;
    GetCurrentTime(now);
    EXPECT_EQ(now, (SMetaDateTime{2008, 9, 16, 7, 5}));
    // The system object outlives this test, so the fixed calendar is removed before other tests
    // ask for the time.
    GetSystem()->SetCalendar(nullptr);
}

TEST_F(MetaServerSide, TheApplicationIsFoundUnderItsFixedId) {
    EXPECT_EQ(FindMetaServerApplication(), m_application.get());
    EXPECT_EQ(m_application->GetId(), CId(23, 25));
    EXPECT_EQ(m_application->GetMetaServerDatabase(), nullptr);
}

}  // namespace
