// The fixture folder's country and province histories over the test world:
// read without a complaint, executed from before every change to the start
// of the game and back, written back and read again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ObjectId.h"
#include "history/HistoryIds.h"
#include "source/history/HistoryWorld.h"
#include "support/RoundTrip.h"

namespace {

class HistoryFixtureTest : public CHistoryWorld {};

// The one Error line a forward run gives: the capital-only building of
// province 1, which is not its owner's capital.
std::vector<std::string> ErrorsOf(const CLogCapture& capture) {
    std::vector<std::string> errors;
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.channel == LOG_ERROR) errors.push_back(line.text);
    return errors;
}

TEST_F(HistoryFixtureTest, ReadsEveryFileWithoutAnError) { EXPECT_EQ(ReadFixture(), std::vector<std::string>()); }

TEST_F(HistoryFixtureTest, RunsForwardsAndBackToTheConstructionValues) {
    ASSERT_TRUE(ReadFixture().empty());
    const std::string built = Dump();
    CLogCapture capture;
    ApplyAll("-1.1.1", "2.1.1");
    const std::string undated = Dump();
    ApplyAll("2.1.1", "1500.1.1");
    const std::string started = Dump();
    EXPECT_EQ(ErrorsOf(capture),
              std::vector<std::string>{"A capital-only building 'chancery' has been added to " + P(1).GetName() + "\n"});

    // A sample of the state at the start date.
    EXPECT_NE(started.find("VEL: gov=crown_rule culture=ostran religion=aurelic group=western unit=western "
                           "capital=2 land=1"),
              std::string::npos)
        << started;
    EXPECT_NE(started.find("ruler=Berold II previous=Aldric I, leaders=Cadric Voss@1420.5.1,"), std::string::npos)
        << started;
    EXPECT_NE(started.find("emperor=TAM revolution=ORM global=great_fair:0 comet_seen:1"), std::string::npos)
        << started;
    EXPECT_NE(started.find("7: owner=KAL controller=KAL cores=TAM,"), std::string::npos) << started;
    EXPECT_NE(started.find("policies=2 4  ideas=tolerant_faith"), std::string::npos) << started;

    ApplyAll("1500.1.1", "2.1.1");
    // Undone, tax and manpower come back in whole units: 5.750 as 5.000.
    std::string expected = undated;
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"tax=5.750", "tax=5.000"},
                                   {"manpower=1.250", "manpower=1.000"}}) {
        const size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    }
    EXPECT_EQ(Dump(), expected);
    ApplyAll("2.1.1", "-1.1.1");
    EXPECT_EQ(Dump(), built);

    // A second forward run ends where the first did (the tax of province 1
    // is set by its dated block, whatever was before it).
    ApplyAll("-1.1.1", "2.1.1");
    ApplyAll("2.1.1", "1500.1.1");
    EXPECT_EQ(Dump(), started);
}

TEST_F(HistoryFixtureTest, EqualDatesApplyNothingAndOneDayAppliesItsBlocks) {
    ASSERT_TRUE(ReadFixture().empty());
    ApplyAll("-1.1.1", "2.1.1");
    ApplyAll("2.1.1", "1420.4.30");
    const std::string before = Dump();
    ApplyAll("1420.4.30", "1420.4.30");
    EXPECT_EQ(Dump(), before);
    ApplyAll("1420.4.30", "1420.5.1");
    const std::string after = Dump();
    EXPECT_NE(after.find("ruler=Berold II"), std::string::npos);
    EXPECT_NE(after.find("elector=yes"), std::string::npos);
    ApplyAll("1420.5.1", "1420.4.30");
    EXPECT_EQ(Dump(), before);
}

TEST_F(HistoryFixtureTest, EveryHistoryWritesAndReadsBackUnchanged) {
    ASSERT_TRUE(ReadFixture().empty());
    for (size_t i = 0; i < m_countryHistories.size(); ++i) {
        CCountry* country = m_countryHistories[i]->GetCountry();
        ExpectRewrittenUnchanged(*m_countryHistories[i], [&] { return std::make_unique<CCountryHistory>(country); });
    }
    for (size_t i = 0; i < m_provinceHistories.size(); ++i) {
        CProvince* province = m_provinceHistories[i]->GetProvince();
        ExpectRewrittenUnchanged(*m_provinceHistories[i],
                                 [&] { return std::make_unique<CProvinceHistory>(province); });
    }
}

// The new-game order: the ruler, leader and advisor ids are swept before
// the histories are cleared and read again; the histories free what they
// hold, once, whatever the order (checked under the address sanitizer).
TEST_F(HistoryFixtureTest, SweepClearLoadAndExecuteTwice) {
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(ReadFixture().empty()) << round;
        ApplyAll("-1.1.1", "2.1.1");
        ApplyAll("2.1.1", "1500.1.1");
        EXPECT_NE(FindObjectById(CId(CMonarch::kIdType, 1)), nullptr);
        ReleaseHistoryIds(CMonarch::kIdType, GetNextMonarchNumber());
        ReleaseHistoryIds(CLeader::kIdType, GetLeaderIdCounter());
        SetNextMonarchNumber(1);
        SetLeaderIdCounter(1);
        EXPECT_EQ(FindObjectById(CId(CMonarch::kIdType, 1)), nullptr);
        // The countries still point at what the histories hold until the
        // game set-up resets them; the histories go first here.
        for (const auto& history : m_countryHistories) history->Clear();
        for (const auto& history : m_provinceHistories) history->Clear();
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) Country(tag).Reset();
        for (int32_t id = 1; id <= 8; ++id) P(id).Reset();
    }
}

// The history file as hands write it comes back in the canonical form.
TEST_F(HistoryFixtureTest, AMessyFileWritesBackGoldenText) {
    CProvinceHistory history(&P(3));
    CLogCapture capture;
    ReadFile(history, std::string(KT7_SOURCE_DIR) + "/tests/source/history/golden/messy_province.txt");
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/tests/source/history/golden/messy_province.golden",
                       std::ios::binary);
    const std::string golden((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(WriteText(history), golden);
    const std::string name = P(3).GetName();
    EXPECT_EQ(ErrorsOf(capture),
              (std::vector<std::string>{
                  "Unknown History Command ==>'0.5.1'<==  for province: " + std::string(KT7_SOURCE_DIR) +
                      "/tests/source/history/golden/messy_province.txt\n",
                  "Unknown History Command ==>'unknown_thing'<==  for province: " + std::string(KT7_SOURCE_DIR) +
                      "/tests/source/history/golden/messy_province.txt\n",
                  "Unknown countrytag XXX for add-core in " + name + "\n"}));
}

}  // namespace
