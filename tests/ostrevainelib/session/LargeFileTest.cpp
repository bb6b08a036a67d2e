/*
 * Runs large file transfers between a host and a client session in one process, over real TCP on
 * the loopback address. The fixture gives both sessions endpoints that merely collect posted
 * commands, and installs command makers that record the arguments of the start and progress
 * commands. A test attaches a sender for machine 3 to the host, attaches a receiver to the client,
 * sets the receiver's total by hand in place of the announcement, and then updates both in turn
 * until the data or the reports show the end. Other tests cover a failed set-up, the connection's
 * lifetime, transfer ids and the chunk limit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SessionTestCommands.h"
#include "TcpTestSockets.h"
#include "data/ObjectId.h"
#include "platform/LinuxSystem.h"
#include "session/LargeFile.h"
#include "session/NetworkEndpoint.h"
#include "session/Session.h"
#include "session/TcpSocket.h"

namespace {

// An endpoint that keeps what is posted and places every machine on the
// loopback address.
class CLoopbackTestEndpoint : public CNetworkEndpoint {
public:
    // The list is held by reference, so it must outlive the session that owns this endpoint.
    explicit CLoopbackTestEndpoint(std::vector<std::unique_ptr<CCommand>>& posted)
        : CNetworkEndpoint(nullptr, 0), m_posted(posted) {}
    void PostCommand(std::unique_ptr<CCommand> command) override { m_posted.push_back(std::move(command)); }
    void Update(bool) override {}
    int32_t GetSessionType() const override { return 3; }
    // The machine number is ignored, so a command for any machine is addressed to loopback, port
    // 4321; the first test checks exactly that pair on the start command.
    uint32_t GetMachineAddress(int32_t) const override { return LoopbackAddress(); }
    uint16_t GetMachinePort(int32_t) const override { return 4321; }
    uint32_t GetAddress() const override { return LoopbackAddress(); }

private:
    std::vector<std::unique_ptr<CCommand>>& m_posted;
};

struct SProgressReport {
    int32_t machine;
    float progress;
    bool done;
};

class LargeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallLinuxSystem();
        ShutdownIds();
        InitIds(0, 1);
        // Port 0 lets the system pick a free port, so a run does not depend on a fixed one being
        // available.
        GetLargeFileSettings() = SLargeFileSettings{0, LoopbackAddress()};
        // The first maker builds the start command, the second the progress command. Both capture
        // this fixture, so they must be taken out before it is destroyed.
        SetLargeFileCommandMakers({[this](const CLargeFile& transfer, int32_t size, int32_t type) {
                                       m_starts.push_back({size, type});
                                       (void)transfer;
                                       return std::make_unique<CProbeCommand>(KW_NAME, "start", true);
                                   },
                                   [this](int32_t machine, float progress, bool done) {
                                       m_reports.push_back({machine, progress, done});
                                       return std::make_unique<CProbeCommand>(KW_NAME, "progress");
                                   }});
        m_host = std::make_unique<CSession>("host", SESSION_MODE_HOST,
                                            std::make_unique<CLoopbackTestEndpoint>(m_hostPosted));
        m_client = std::make_unique<CSession>("client", SESSION_MODE_CLIENT,
                                              std::make_unique<CLoopbackTestEndpoint>(m_clientPosted));
        // This is the machine number the progress reports are expected to carry, and the one the
        // senders are created for.
        m_client->SetMachineId(3);
    }
    void TearDown() override {
        // Clearing the makers first drops the captured fixture pointer. The rest undoes SetUp in
        // reverse, with the sessions gone before the ids and the system are shut down.
        SetLargeFileCommandMakers({});
        GetLargeFileSettings() = SLargeFileSettings();
        m_host.reset();
        m_client.reset();
        ShutdownIds();
        ShutdownSystem();
    }

    std::vector<std::pair<int32_t, int32_t>> m_starts;
    std::vector<SProgressReport> m_reports;
    // Declared ahead of the sessions, so that even by member order the endpoints referring to
    // these lists are destroyed first.
    std::vector<std::unique_ptr<CCommand>> m_hostPosted;
    std::vector<std::unique_ptr<CCommand>> m_clientPosted;
    std::unique_ptr<CSession> m_host;
    std::unique_ptr<CSession> m_client;
};

TEST_F(LargeFileTest, BufferSentBeforeTheIntroductionArrivesWithStepsAboveOnePercentAndOneDone) {
    CBlob sent;
    sent.Resize(1000000);
    // The pattern does not repeat on a power of two (byte 256 holds 5, not 0), so a block that is
    // lost or shifted by such a size shows up in the comparison.
    for (size_t i = 0; i < sent.GetSize(); ++i) sent.GetData()[i] = static_cast<uint8_t>(i % 251);
    CTcpLargeFile sender(CId(), 3);
    sender.SetSession(m_host.get());
    ASSERT_TRUE(sender.IsOk()) << sender.GetErrorText();
    sender.Send(sent);
    ASSERT_EQ(m_starts.size(), 1u);
    EXPECT_EQ(m_starts[0], std::make_pair(1000000, 1));
    ASSERT_EQ(m_hostPosted.size(), 1u);
    EXPECT_EQ(m_hostPosted[0]->GetTargetHost(), LoopbackAddress());
    EXPECT_EQ(m_hostPosted[0]->GetTargetPort(), 4321);
    // No receiver exists yet, so these updates have nobody to deliver to; the buffer must be kept
    // until one connects.
    for (int i = 0; i < 20; ++i) sender.Update();

    // The receiving side, as the announcement makes it.
    CTcpLargeFile receiver(CId(), -1);
    receiver.SetSession(m_client.get());
    receiver.SetTotal(1000000);
    ASSERT_TRUE(receiver.IsOk()) << receiver.GetErrorText();
    ASSERT_TRUE(PumpUntil([&] { sender.Update(); receiver.Update(); },
                          [&] { return !m_reports.empty() && m_reports.back().done; }));
    // Further updates after the done report give a surplus report the chance to appear, which the
    // check on the last index would catch.
    for (int i = 0; i < 20; ++i) receiver.Update();

    ASSERT_GE(m_reports.size(), 2u);
    float previous = 0.0f;
    for (size_t i = 0; i < m_reports.size(); ++i) {
        EXPECT_EQ(m_reports[i].machine, 3);
        EXPECT_EQ(m_reports[i].done, i + 1 == m_reports.size()) << i;
        // Each step must rise by more than 0.01 over the one before, the first over 0, which keeps
        // the steps below a hundred. The final report is exempt, since done may follow closely, as
        // with 0.995 and then 1.0.
        if (i + 1 < m_reports.size()) {
            EXPECT_GT(m_reports[i].progress - previous, 0.01f) << i;
        }
        previous = m_reports[i].progress;
    }
    EXPECT_FLOAT_EQ(m_reports.back().progress, 1.0f);
    ASSERT_NE(receiver.GetData(), nullptr);
    EXPECT_EQ(*receiver.GetData(), sent);
    EXPECT_TRUE(receiver.IsComplete());
    EXPECT_EQ(m_clientPosted.size(), m_reports.size());
}

// A receiver that must use the bytes before it may count as done (a save
// loaded before the host starts) leaves the done to its owner.
TEST_F(LargeFileTest, ReceiverLeavingDoneToItsOwnerReportsOnlyStepsUntilTheOwnerAnnouncesIt) {
    CBlob sent;
    sent.Resize(1000000);
    for (size_t i = 0; i < sent.GetSize(); ++i) sent.GetData()[i] = static_cast<uint8_t>(i % 241);
    CTcpLargeFile sender(CId(), 3);
    sender.SetSession(m_host.get());
    ASSERT_TRUE(sender.IsOk()) << sender.GetErrorText();
    sender.Send(sent);
    CTcpLargeFile receiver(CId(), -1);
    receiver.LeaveDoneToOwner();
    receiver.SetSession(m_client.get());
    receiver.SetTotal(1000000);
    ASSERT_TRUE(receiver.IsOk()) << receiver.GetErrorText();
    // The wait is on the data itself, because no done report will come to end it.
    ASSERT_TRUE(PumpUntil([&] { sender.Update(); receiver.Update(); },
                          [&] { return receiver.IsComplete() && receiver.GetData() != nullptr; }));
    for (int i = 0; i < 20; ++i) receiver.Update();
    for (const SProgressReport& report : m_reports) EXPECT_FALSE(report.done);
    EXPECT_EQ(*receiver.GetData(), sent);

    // Only this call produces the done report, with the same machine and full progress as an
    // automatic one.
    receiver.AnnounceDone();
    ASSERT_FALSE(m_reports.empty());
    EXPECT_TRUE(m_reports.back().done);
    EXPECT_EQ(m_reports.back().machine, 3);
    EXPECT_FLOAT_EQ(m_reports.back().progress, 1.0f);
}

TEST_F(LargeFileTest, FailingSetUpRecordsTheErrorAndShowsItOnce) {
    CTcpServer taken(0, nullptr, LoopbackAddress());
    taken.Open();
    // The port is already held by the open server above, so the sender's set-up must fail. It has
    // to be set before SetSession, which is where the connection is made.
    GetLargeFileSettings().port = taken.GetPort();
    CTcpLargeFile sender(CId(), 3);
    sender.SetSession(m_host.get());
    EXPECT_FALSE(sender.IsOk());
    EXPECT_NE(sender.GetErrorText().find("TCP Error: "), std::string::npos);
    // The call returns whether the error was already shown and marks it as shown: false the first
    // time, true from then on.
    EXPECT_FALSE(sender.TakeErrorShown());
    EXPECT_TRUE(sender.TakeErrorShown());
    EXPECT_EQ(GetLargeFileConnection(m_host.get()), nullptr);
}

TEST_F(LargeFileTest, HeldConnectionOutlivesItsTransfersUntilReleased) {
    HoldLargeFileConnection();
    {
        // The inner scope ends the only transfer, so afterwards nothing but the hold keeps the
        // connection alive. Releasing it with no transfer left drops the connection at once.
        CTcpLargeFile sender(CId(), 3);
        sender.SetSession(m_host.get());
        ASSERT_NE(GetLargeFileConnection(m_host.get()), nullptr);
    }
    EXPECT_NE(GetLargeFileConnection(m_host.get()), nullptr);
    ReleaseLargeFileConnection();
    EXPECT_EQ(GetLargeFileConnection(m_host.get()), nullptr);
}

// Transfers exist while a save loads: they take none of the game's ids,
// which the save's objects may hold.
TEST_F(LargeFileTest, TransfersTakeNoneOfTheGamesIds) {
    CLargeFile first(CId(), -1);
    CTcpLargeFile second(CId(), 3);
    const CId game = CreateNewId();
    EXPECT_TRUE(IsLargeFileId(first.GetId()));
    EXPECT_TRUE(IsLargeFileId(second.GetId()));
    EXPECT_NE(first.GetId(), second.GetId());
    // Had the two transfers drawn on the game's counter, they would hold the two numbers just
    // below the new id, and one of these look-ups would find them.
    for (int32_t back = 1; back <= 2; ++back)
        EXPECT_EQ(FindObjectById(CId(game.GetType(), game.GetNumber() - back)), nullptr) << back;
}

TEST_F(LargeFileTest, ChunksStopAtTheTotal) {
    CLargeFile transfer(CId(), -1);
    // For this plain transfer the total counts chunks, not bytes: two chunks are accepted whatever
    // their size, and the third is refused without changing the data.
    transfer.SetTotal(2);
    CBlob chunk;
    chunk.AppendString("ab");
    EXPECT_TRUE(transfer.AddChunk(chunk));
    EXPECT_TRUE(transfer.AddChunk(chunk));
    EXPECT_FALSE(transfer.AddChunk(chunk));
    EXPECT_EQ(transfer.GetData()->GetSize(), 2 * chunk.GetSize());
    EXPECT_TRUE(transfer.IsComplete());
}

}  // namespace
