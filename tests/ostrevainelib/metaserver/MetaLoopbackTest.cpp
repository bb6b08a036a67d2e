// A lobby client's session against the meta server's over 127.0.0.1: what the
// client sends arrives as it was written, bad input is answered to its sender
// alone, and a game host relays no meta-server message a player posts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "MetaTestSupport.h"
#include "data/ObjectId.h"
#include "data/Token.h"
#include "metaserver/ClientInterfaces.h"
#include "metaserver/MD5.h"
#include "metaserver/MetaServerApplication.h"
#include "metaserver/MetaServerUser.h"
#include "ostrevainelib/session/NetworkTestSupport.h"
#include "session/ClientEndpoint.h"
#include "session/HostEndpoint.h"
#include "session/MetaServerEndpoint.h"
#include "session/Session.h"
#include "support/LogCapture.h"

namespace {

// Runs a meta-server session and its clients in one thread over loopback, so a test has to pump
// both ends for anything to move. A client's Update sends what was posted, the server session's
// Update puts received frames into the endpoint's raw inbox, and ProcessInbox lets the application
// check and answer them. A test that wants to see a frame as it arrived leaves out that last step.
// One client is a full CSession, the other a scripted CRawPeer that can send arbitrary bytes, and
// the counting interfaces show which answers got through to a lobby. The last test puts a game
// host in the meta server's place.
const char* const kClientSession = "METASERVER_CLIENTSESSION";

// Takes the fixed id of the server interface, so a notconnected answer that is carried out on the
// client ends up in this counter.
struct CCountingServerInterface : CServerInterface {
    CCountingServerInterface() { SetId(kServerInterfaceId); }
    void OnNotConnected() override { ++notConnected; }
    void OnMessageOfTheDay(const std::string&) override {}
    int notConnected = 0;
};

// Stands in under the lobby launcher's id; a gamelaunched message that got through would raise the
// count.
struct CCountingLobby : CLobbyLaunchInterface {
    CCountingLobby() { SetId(kLobbyLaunchId); }
    void StartGame() override { ++started; }
    int started = 0;
};

// Members are declared in the order they are built, and TearDown releases them explicitly in
// reverse, before the ids they may use are shut down.
class MetaLoopback : public CNetworkTestBase {
protected:
    void SetUp() override {
        CNetworkTestBase::SetUp();
        InitIds(0, 1);
        // The settings are global and a test lowers the size limit in them, so they are saved here
        // and put back in TearDown.
        m_savedSettings = GetMetaServerSettings();
        SetMetaClientSessionName(kClientSession);
        m_registered = std::make_unique<CMetaCommandsRegistered>();
        // Port 0 lets the system pick a free port; clients ask the endpoint for the real one with
        // GetPort.
        auto endpoint = std::make_unique<CMetaServerEndpoint>(nullptr, "127.0.0.1", 0, 16);
        // Taken before the session becomes the owner, so this raw pointer is good only while
        // m_meta lives.
        m_metaEndpoint = endpoint.get();
        m_meta = std::make_unique<CSession>("meta", SESSION_MODE_META_SERVER, std::move(endpoint));
        ASSERT_TRUE(m_meta->Connect(0));
        m_application = std::make_unique<CMetaServerApplication>(16);
    }
    void TearDown() override {
        // The client goes first and the meta session after the application that is fed from it.
        m_client.reset();
        m_application.reset();
        m_meta.reset();
        m_registered.reset();
        SetMetaClientSessionName("");
        GetMetaServerSettings() = m_savedSettings;
        ShutdownIds();
        CNetworkTestBase::TearDown();
    }
    // One server frame: the session, then what its endpoint received.
    void ServeOnce() {
        // The order matters: Update fills the raw inbox, and ProcessInbox then handles those
        // frames within the same call.
        m_meta->Update();
        m_application->ProcessInbox(*m_meta);
    }
    // The lobby client, connected, logged in as ada from its own address.
    void ConnectClient() {
        m_client = std::make_unique<CSession>(
            kClientSession, SESSION_MODE_CLIENT,
            std::make_unique<CClientEndpoint>(nullptr, "127.0.0.1", m_metaEndpoint->GetPort(), 1, 0, 0));
        // Set before Connect, because Connect and Synchronise wait for a server that runs on this
        // same thread. Only the session is updated here; no inbox is processed.
        PumpWhileWaiting([&] { m_meta->Update(); });
        ASSERT_TRUE(m_client->Connect(0));
        m_client->Synchronise();
        ASSERT_EQ(m_client->GetState(), SESSION_RUNNING);
        // The user is added with the address and port the server itself has on record for this
        // connection, so that later messages from it can be matched to ada.
        const SClientRecord* record = m_metaEndpoint->FindClientRecord(m_client->GetMachineId());
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(m_application->AddUser(
            std::make_unique<CMetaServerUser>("ada", MD5Hex("pw"), 7, record->address, record->port)));
    }
    // A scripted client that has joined, logged in as bo from its address.
    std::unique_ptr<CRawPeer> JoinRawClient() {
        // The raw peer does its own handshake: it asks to join once connected and waits for the
        // game state. EXPECT is used because ASSERT needs a function returning void, which is why
        // the record is tested again before use.
        auto raw = std::make_unique<CRawPeer>(false);
        const int32_t peer = raw->Host().Connect({LoopbackHost(), m_metaEndpoint->GetPort()}, 2, 0);
        // The reference is to the peer object, not to the local unique_ptr, so the callback stays
        // valid after the pointer is returned to the caller.
        raw->m_onConnect = [&raw = *raw](int32_t connected) { raw.SendControl(connected, CONTROL_CONNECT_REQUEST, 0); };
        EXPECT_GE(peer, 0);
        EXPECT_TRUE(PumpUntil([&] { raw->Pump(); ServeOnce(); }, [&] { return raw->Count(CONTROL_GAME_STATE) > 0; }));
        // The value of the first message received serves as the machine id under which the server
        // filed this client.
        const SClientRecord* record = m_metaEndpoint->FindClientRecord(static_cast<int32_t>(raw->m_messages[0].value));
        EXPECT_NE(record, nullptr);
        if (record) m_rawAddress = {record->address, record->port};
        LogInBo();
        return raw;
    }
    // Separate from joining because a rejected message logs bo out while the connection stays up;
    // the address kept from the join is used again.
    void LogInBo() {
        m_application->AddUser(
            std::make_unique<CMetaServerUser>("bo", MD5Hex("bo's"), 8, m_rawAddress.host, m_rawAddress.port));
    }
    static std::vector<uint8_t> BytesOf(const CBlob& blob) {
        return std::vector<uint8_t>(blob.GetData(), blob.GetData() + blob.GetSize());
    }
    // The types of the frames the raw client received, emptying its list.
    static std::vector<std::string> TakeFrameTypes(CRawPeer& raw) {
        // A frame that can't be decoded becomes "?" instead of being passed over, so a comparison
        // with the expected types still fails on it.
        std::vector<std::string> types;
        for (const auto& frame : raw.m_frames) {
            const auto command = DecodeCommandFrame(frame.data(), frame.size(), "raw");
            types.push_back(command ? GetTokenText(command->GetCommandType()) : "?");
        }
        // Emptied so that the next wait for a frame can't be satisfied by an old one.
        raw.m_frames.clear();
        return types;
    }

    SMetaServerSettings m_savedSettings;
    std::unique_ptr<CMetaCommandsRegistered> m_registered;
    CMetaServerEndpoint* m_metaEndpoint = nullptr;
    std::unique_ptr<CSession> m_meta;
    std::unique_ptr<CMetaServerApplication> m_application;
    std::unique_ptr<CSession> m_client;
    SNetAddress m_rawAddress;
};

TEST_F(MetaLoopback, TheClientsMessagesArriveAsTheyWereWritten) {
    ConnectClient();
    std::string all;
    for (const auto& message : SampleMessages()) {
        const auto* meta = dynamic_cast<const CMetaMessage*>(message.get());
        if (!meta->IsServerBound()) continue;
        auto sent = message->CloneCommand("");
        // The message arrives stamped with its sender's machine id, so the expected copy gets the
        // same stamp, while the clone that is posted goes out without one.
        sent->SetMachineId(m_client->GetMachineId());
        const std::string expected = MessageText(*sent);
        m_client->PostCommand(message->CloneCommand(""));
        auto& inbox = m_metaEndpoint->GetRawInbox();
        // Only the sessions are updated, without ProcessInbox; the application would otherwise
        // take the frame out before it can be compared.
        ASSERT_TRUE(PumpUntil([&] { m_client->Update(); m_meta->Update(); }, [&] { return !inbox.empty(); }));
        ASSERT_EQ(inbox.size(), 1u);
        const auto received = DecodeCommandFrame(inbox[0].bytes, inbox[0].sessionName);
        // Cleared before the next message, whose wait ends as soon as the inbox is not empty.
        inbox.clear();
        ASSERT_NE(received, nullptr) << expected;
        EXPECT_EQ(MessageText(*received), expected);
        all += MessageText(*received);
    }
    const std::string golden = std::string(KT7_SOURCE_DIR) + "/tests/ostrevainelib/metaserver/golden/client_messages.txt";
    // With KT7_BLESS=1 the file is rewritten from this run before it is read, so the comparison
    // then passes by construction.
    if (const char* bless = std::getenv("KT7_BLESS"); bless && std::string(bless) == "1")
        std::ofstream(golden, std::ios::binary) << all;
    std::ifstream in(golden, std::ios::binary);
    EXPECT_EQ(all, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

TEST_F(MetaLoopback, BadInputIsAnsweredToItsSenderAloneAndTheOtherClientGoesOn) {
    CCountingServerInterface server;
    ConnectClient();
    auto raw = JoinRawClient();
    // Below the transport's own limit, above the server's.
    GetMetaServerSettings().maxMessageBytes = 4096;
    // The 5000 characters alone exceed the limit of 4096 set above.
    const CBlob oversized = EncodeCommandFrame(
        CLaunch(std::make_unique<CBlob>(BlobOfString(std::string(5000, 's'))), 3, "bo", "bo's"));
    // Three kinds of bad input: a frame over the size limit, bytes that are no command, and a
    // well-formed message that runs only from server to client.
    const std::vector<std::vector<uint8_t>> bad = {
        BytesOf(oversized), {0xFF, 0x00, 0x7B, 0x01, 0x02}, BytesOf(EncodeCommandFrame(CGameLaunched()))};
    for (const auto& bytes : bad) {
        // The previous round ended with bo logged out, so each later round starts with a new
        // login.
        if (!m_application->FindUser("bo")) LogInBo();
        ASSERT_NE(m_application->FindUser("bo"), nullptr);
        raw->SendBytes(0, 0, bytes);
        ASSERT_TRUE(PumpUntil([&] { raw->Pump(); ServeOnce(); m_client->Update(); }, [&] { return !raw->m_frames.empty(); }));
        // Twenty more rounds give a second answer, or one sent to the wrong client, time to arrive
        // before the checks.
        for (int i = 0; i < 20; ++i) {
            raw->Pump();
            ServeOnce();
            m_client->Update();
        }
        EXPECT_EQ(TakeFrameTypes(*raw), std::vector<std::string>{"notconnected"}) << bytes.size();
        EXPECT_EQ(m_application->FindUser("bo"), nullptr);
        // The other client heard nothing and is still logged in.
        EXPECT_EQ(server.notConnected, 0);
        ASSERT_NE(m_application->FindUser("ada"), nullptr);
    }
    // The other client's messages still pass its check.
    m_application->FindUser("ada")->SetIdleTime(5);
    // The password gives the digest ada was added with, so the message is accepted and the idle
    // time goes from 5 back to 0.
    m_client->PostCommand(std::make_unique<CKeepAlive>("ada", "pw"));
    ASSERT_TRUE(PumpUntil([&] { m_client->Update(); ServeOnce(); },
                          [&] { return m_application->FindUser("ada")->GetIdleTime() == 0; }));
    // Its own bad message reaches its server interface.
    m_client->PostCommand(std::make_unique<CKeepAlive>("ada", "wrong"));
    ASSERT_TRUE(PumpUntil([&] { m_client->Update(); ServeOnce(); }, [&] { return server.notConnected == 1; }));
    // The answer to ada's bad message must not reach bo's connection either.
    EXPECT_TRUE(TakeFrameTypes(*raw).empty());
}

// A game host relays what its players post; a meta-server message posted
// into a game would start or log out every player's lobby.
TEST_F(MetaLoopback, AGameHostRelaysNoMetaServerMessage) {
    CCountingLobby lobby;
    CCountingServerInterface server;
    auto endpoint = std::make_unique<CHostEndpoint>(nullptr, "127.0.0.1", 0, 16, 0, 0);
    CHostEndpoint* hostEndpoint = endpoint.get();
    CSession host("ingame_session", SESSION_MODE_HOST, std::move(endpoint));
    std::vector<std::unique_ptr<CSession>> players;
    for (int i = 0; i < 2; ++i) {
        players.push_back(std::make_unique<CSession>(
            "ingame_session_" + std::to_string(i), SESSION_MODE_CLIENT,
            std::make_unique<CClientEndpoint>(nullptr, "127.0.0.1", hostEndpoint->GetPort(), 1, 0, 0)));
        PumpWhileWaiting([&] { host.Update(); });
        ASSERT_TRUE(players.back()->Connect(0));
        players.back()->Synchronise();
    }
    // Opened once both players have joined and before the posts, so it holds the refusals from the
    // first one on.
    CLogCapture capture;
    players[0]->PostCommand(std::make_unique<CGameLaunched>());
    players[0]->PostCommand(std::make_unique<CNotConnected>());
    // Searching backwards from position 0 can match only at the start, so this keeps the error
    // lines that begin with the prefix.
    const auto refusals = [&] {
        std::vector<std::string> lines;
        for (const auto& line : capture.Lines())
            if (line.channel == LOG_ERROR && line.text.rfind("Refused order", 0) == 0) lines.push_back(line.text);
        return lines;
    };
    // Waits for two or more, so a surplus refusal doesn't stall the test; the exact comparison
    // below catches it.
    ASSERT_TRUE(PumpUntil([&] { host.Update(); for (auto& player : players) player->Update(); },
                          [&] { return refusals().size() >= 2; }));
    // A relayed message would need a few more updates to reach a player, so 50 rounds pass before
    // the counters are read.
    for (int i = 0; i < 50; ++i) {
        host.Update();
        for (auto& player : players) player->Update();
    }
    // The host turned both down as they came; nothing reached a lobby.
    const std::vector<std::string> expected = {
        "Refused order gamelaunched from machine 2: a meta-server answer is taken only by the lobby client's session",
        "Refused order notconnected from machine 2: a meta-server answer is taken only by the lobby client's session"};
    EXPECT_EQ(refusals(), expected);
    EXPECT_EQ(lobby.started, 0);
    EXPECT_EQ(server.notConnected, 0);
}

}  // namespace
