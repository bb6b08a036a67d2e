/*
 * Drives a TCP server and its clients over loopback sockets in one thread, where nothing moves
 * unless a test updates both sides in turn. A client connects and introduces itself with its id.
 * Only then does the server accept a buffer for that id, which it sends as a four-byte size
 * followed by the data. The fixture covers real server and client pairs, with sockets that can cut
 * sends short and record their sizes. A hand-driven server covers refused sizes and a connection
 * that breaks off midway.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/Exception.h"
#include "core/LittleEndian.h"
#include "session/TcpSocket.h"
#include "TcpTestSockets.h"

namespace {

// The pattern repeats every 256 bytes, and 1500 is no multiple of that, so a lost or swapped full
// piece shows up in the comparison. Index 37 with seed 0 gives 259, stored as 3. Different seeds
// tell two buffers apart.
CBlob CountingBytes(size_t length, uint8_t seed = 0) {
    CBlob blob;
    blob.Resize(length);
    for (size_t i = 0; i < length; ++i) blob.GetData()[i] = static_cast<uint8_t>(i * 7 + seed);
    return blob;
}

// QueueData takes over the pointer it is given when it accepts, so tests hand it a copy and keep
// the original to compare with.
std::unique_ptr<CBlob> HeapCopy(const CBlob& blob) { return std::make_unique<CBlob>(blob); }

class TcpSocketTest : public ::testing::Test {
protected:
    // A cap of 0 leaves the sends uncut, as the sizes recorded in the first test show.
    void StartServer(size_t sendCap = 0) {
        // Port 0 lets the system choose a free one, so clients must ask the server for the port
        // after Open.
        m_server = std::make_unique<CTcpServer>(0, std::make_unique<CCappedTcpSockets>(sendCap, m_serverSends),
                                                LoopbackAddress());
        ASSERT_TRUE(m_server->Open());
        ASSERT_NE(m_server->GetPort(), 0);
    }
    // Only opens the connection. The id goes out during later updates, so callers must pump both
    // sides before the server knows this client.
    std::unique_ptr<CTcpClient> Join(int32_t id, size_t sendCap = 0) {
        auto client = std::make_unique<CTcpClient>(LoopbackAddress(), m_server->GetPort(), id,
                                                   std::make_unique<CCappedTcpSockets>(sendCap));
        client->Open();
        return client;
    }
    // Receives until a whole buffer arrives; counts completions.
    std::unique_ptr<CBlob> Receive(CTcpClient& client, int* completions = nullptr) {
        // Stays null if no buffer arrives before the pumping gives up, which callers must check.
        // Only the first buffer is returned.
        std::unique_ptr<CBlob> got;
        PumpUntil([&] {
            m_server->Update();
            client.Update();
            if (auto taken = client.TakeReceivedData()) {
                if (completions) ++*completions;
                if (!got) got = std::move(taken);
            }
        }, [&] { return got != nullptr; });
        return got;
    }

    // Shared with the sockets object the server owns, so a test can read the sizes while the
    // server runs.
    std::shared_ptr<std::vector<size_t>> m_serverSends = std::make_shared<std::vector<size_t>>();
    std::unique_ptr<CTcpServer> m_server;
};

TEST_F(TcpSocketTest, BufferArrivesAsSizeThenPiecesOfAtMost1500WithOneCompletion) {
    StartServer();
    auto client = Join(2);
    const CBlob sent = CountingBytes(3100);
    std::unique_ptr<CBlob> queued = HeapCopy(sent);
    // Nobody has introduced itself with id 2 yet.
    EXPECT_FALSE(m_server->QueueData(queued, 2));
    // A refused call must leave the buffer with the caller, because the loop below offers the same
    // one again until it is accepted.
    ASSERT_NE(queued, nullptr);
    ASSERT_TRUE(PumpUntil([&] { client->Update(); m_server->Update(); },
                          [&] { return m_server->QueueData(queued, 2); }));
    int completions = 0;
    std::unique_ptr<CBlob> got = Receive(*client, &completions);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, sent);
    EXPECT_EQ(client->GetReceivedSize(), 3100);
    // The size word goes out alone, then 3100 bytes as 1500, 1500 and 100.
    EXPECT_EQ(*m_serverSends, (std::vector<size_t>{4, 1500, 1500, 100}));
    // Further rounds after the transfer would expose a buffer that is reported twice.
    for (int i = 0; i < 50; ++i) {
        m_server->Update();
        client->Update();
        if (client->TakeReceivedData()) ++completions;
    }
    EXPECT_EQ(completions, 1);
}

TEST_F(TcpSocketTest, ThirtyThirdConnectionIsClosedAndTheOthersKeepTheirs) {
    StartServer();
    std::vector<std::unique_ptr<CTcpClient>> clients;
    // Ids run from 2 to 33, one connection at a time, so the expected count is the id less one: 1
    // for id 2 and 32 for id 33.
    for (int32_t id = 2; id < 2 + 32; ++id) {
        clients.push_back(Join(id));
        ASSERT_TRUE(PumpUntil([&] { clients.back()->Update(); m_server->Update(); },
                              [&] { return clients.back()->IsIdSent() && m_server->GetConnectionCount() == id - 1; }));
    }
    auto extra = Join(40);
    ASSERT_TRUE(PumpUntil([&] { m_server->Update(); extra->Update(); }, [&] { return extra->IsClosedByServer(); }));
    EXPECT_EQ(m_server->GetConnectionCount(), 32);
    // The last of the 32 still gets its buffer.
    const CBlob sent = CountingBytes(10);
    // The client having sent its id does not mean the server has read it, so queueing is tried
    // again with a new copy each time.
    ASSERT_TRUE(PumpUntil([&] { m_server->Update(); }, [&] {
        std::unique_ptr<CBlob> queued = HeapCopy(sent);
        return m_server->QueueData(queued, 33);
    }));
    std::unique_ptr<CBlob> got = Receive(*clients.back());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, sent);
}

TEST_F(TcpSocketTest, ClientLeavingBeforeItsIdFreesTheRecord) {
    StartServer();
    {
        auto client = Join(2);
        // The client is never updated after opening, so the server holds a connection with no id
        // when the scope ends.
        ASSERT_TRUE(PumpUntil([&] { m_server->Update(); }, [&] { return m_server->GetConnectionCount() == 1; }));
    }
    EXPECT_TRUE(PumpUntil([&] { m_server->Update(); }, [&] { return m_server->GetConnectionCount() == 0; }));
}

// Partial sends on either side: the id message in pieces of 3 bytes, the
// size word and data in pieces of 1,000 or 1 bytes; the bytes arrive whole.
struct STcpCapCase {
    const char* name;
    size_t serverCap;
    size_t clientCap;
    size_t length;
};

class TcpPartialSendTest : public TcpSocketTest, public ::testing::WithParamInterface<STcpCapCase> {};

TEST_P(TcpPartialSendTest, PartialSendsAdvanceByWhatWasSent) {
    const STcpCapCase& c = GetParam();
    StartServer(c.serverCap);
    auto client = Join(5, c.clientCap);
    const CBlob sent = CountingBytes(c.length, 3);
    std::unique_ptr<CBlob> queued = HeapCopy(sent);
    ASSERT_TRUE(PumpUntil([&] { client->Update(); m_server->Update(); },
                          [&] { return m_server->QueueData(queued, 5); }));
    std::unique_ptr<CBlob> got = Receive(*client);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, sent);
}

// In the last case both sides send one byte at a time, so even the size word and the id message
// are split.
INSTANTIATE_TEST_SUITE_P(Caps, TcpPartialSendTest,
                         ::testing::Values(STcpCapCase{"IdInPieces", 0, 3, 5000},
                                           STcpCapCase{"ServerPieces1000", 1000, 0, 200000},
                                           STcpCapCase{"ServerByteByByte", 1, 1, 3000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TcpSocketTest, SecondBufferQueuedMidTransferFollowsTheFirst) {
    StartServer();
    auto client = Join(3);
    // Large enough that one server update cannot finish it, which the IsSending check confirms
    // before the second buffer is queued.
    const CBlob first = CountingBytes(1000000, 1);
    const CBlob second = CountingBytes(2000, 9);
    std::unique_ptr<CBlob> queued = HeapCopy(first);
    ASSERT_TRUE(PumpUntil([&] { client->Update(); m_server->Update(); },
                          [&] { return m_server->QueueData(queued, 3); }));
    m_server->Update();
    ASSERT_TRUE(m_server->IsSending(3));
    std::unique_ptr<CBlob> next = HeapCopy(second);
    ASSERT_TRUE(m_server->QueueData(next, 3));
    std::unique_ptr<CBlob> got = Receive(*client);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, first);
    got = Receive(*client);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, second);
}

// A client claiming an id that is not its machine's is closed: by address
// (the check says id 2 is at 127.0.0.2) and by a second claim of a held id.
TEST_F(TcpSocketTest, ClientClaimingAnotherMachinesIdIsClosed) {
    StartServer();
    m_server->SetClaimCheck([](int32_t id, uint32_t address) {
        return address == LoopbackAddress(id == 2 ? 2 : 1);
    });
    auto impostor = Join(2);
    ASSERT_TRUE(PumpUntil([&] { impostor->Update(); m_server->Update(); }, [&] { return impostor->IsClosedByServer(); }));
    std::unique_ptr<CBlob> queued = HeapCopy(CountingBytes(10));
    EXPECT_FALSE(m_server->QueueData(queued, 2));

    auto owner = Join(3);
    ASSERT_TRUE(PumpUntil([&] { owner->Update(); m_server->Update(); },
                          [&] { return owner->IsIdSent() && m_server->GetConnectionCount() == 1; }));
    // IsIdSent speaks for the client's side only. These rounds let the server read the owner's
    // claim first, so that the second client is the one turned away.
    for (int i = 0; i < 20; ++i) m_server->Update();
    auto second = Join(3);
    ASSERT_TRUE(PumpUntil([&] { second->Update(); m_server->Update(); }, [&] { return second->IsClosedByServer(); }));
    EXPECT_FALSE(owner->IsClosedByServer());
    EXPECT_EQ(m_server->GetConnectionCount(), 1);
}

// A server the test drives byte by byte.
class RawTcpServer {
public:
    RawTcpServer() {
        m_listen = static_cast<int32_t>(m_sockets.CreateSocket().value);
        m_sockets.Bind(m_listen, LoopbackAddress(), 0);
        m_sockets.Listen(m_listen, 5);
    }
    ~RawTcpServer() {
        m_sockets.Close(m_peer);
        m_sockets.Close(m_listen);
    }
    uint16_t Port() { return m_sockets.GetLocalPort(m_listen); }
    // Call it after the client's Open, so that a connection is waiting to be accepted.
    void AcceptOne() {
        uint32_t address = 0;
        uint16_t port = 0;
        m_peer = static_cast<int32_t>(m_sockets.Accept(m_listen, address, port).value);
    }
    void Send(const std::vector<uint8_t>& bytes) { m_sockets.Send(m_peer, bytes.data(), bytes.size()); }
    void ClosePeer() {
        m_sockets.Close(m_peer);
        // Reset so that the destructor does not close the same socket number again.
        m_peer = -1;
    }

private:
    CLinuxTcpSockets m_sockets;
    int32_t m_listen = -1;
    int32_t m_peer = -1;
};

// The size goes out in little-endian order. Minus one becomes four bytes of 0xFF.
std::vector<uint8_t> SizeWord(int32_t size) {
    std::vector<uint8_t> word(4);
    WriteLittleU32(word.data(), static_cast<uint32_t>(size));
    return word;
}

struct STcpSizeCase {
    const char* name;
    int32_t size;
};

class TcpRefusedSizeTest : public ::testing::TestWithParam<STcpSizeCase> {};

TEST_P(TcpRefusedSizeTest, SizeOutOfRangeClosesTheConnection) {
    RawTcpServer raw;
    CTcpClient client(LoopbackAddress(), raw.Port(), 2, CreateLinuxTcpSockets());
    client.Open();
    raw.AcceptOne();
    ASSERT_TRUE(PumpUntil([&] { client.Update(); }, [&] { return client.IsIdSent(); }));
    raw.Send(SizeWord(GetParam().size));
    bool thrown = false;
    // The exception is caught inside the step, so that it ends the pumping through the flag
    // instead of leaving the test.
    PumpUntil([&] {
        try {
            client.Update();
        } catch (const CTcpException&) {
            thrown = true;
        }
    }, [&] { return thrown; });
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(client.IsClosedByServer());
    EXPECT_EQ(client.TakeReceivedData(), nullptr);
}

// 300 * 1024 * 1024 is 314,572,800, which still fits in 32 bits with a sign, so it is refused for
// its size and not for being negative.
INSTANTIATE_TEST_SUITE_P(Sizes, TcpRefusedSizeTest,
                         ::testing::Values(STcpSizeCase{"ThreeHundredMegabytes", 300 * 1024 * 1024},
                                           STcpSizeCase{"MinusOne", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TcpClientTest, ServerClosingMidTransferFailsIt) {
    RawTcpServer raw;
    CTcpClient client(LoopbackAddress(), raw.Port(), 2, CreateLinuxTcpSockets());
    client.Open();
    raw.AcceptOne();
    ASSERT_TRUE(PumpUntil([&] { client.Update(); }, [&] { return client.IsIdSent(); }));
    std::vector<uint8_t> bytes = SizeWord(1000);
    // The size announces 1000 bytes, but only 10 follow it.
    bytes.resize(4 + 10, 0x5A);
    raw.Send(bytes);
    // The received size counts data without the size word. Waiting for the 10 bytes makes sure the
    // close below falls in the middle of the transfer.
    ASSERT_TRUE(PumpUntil([&] { client.Update(); }, [&] { return client.GetReceivedSize() == 10; }));
    raw.ClosePeer();
    bool thrown = false;
    PumpUntil([&] {
        try {
            client.Update();
        } catch (const CTcpException& error) {
            thrown = true;
            EXPECT_NE(error.GetDescription().find("TCP Error: "), std::string::npos);
        }
    }, [&] { return thrown; });
    EXPECT_TRUE(thrown);
    // The 10 bytes that did arrive are not handed out as a buffer.
    EXPECT_EQ(client.TakeReceivedData(), nullptr);
}

}  // namespace
