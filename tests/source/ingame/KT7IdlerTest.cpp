// The screen's multiplayer question: every machine of a host or client
// session is in a multiplayer game, a local game and a screen without a
// session are not.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <ostream>

#include "ingame/KT7Idler.h"
#include "session/Session.h"

namespace {

struct SMultiplayerCase {
    const char* name;
    int32_t mode;  // -1: no session
    bool multiplayer;
};

void PrintTo(const SMultiplayerCase& value, std::ostream* out) { *out << value.name; }

class KT7IdlerMultiplayerTest : public ::testing::TestWithParam<SMultiplayerCase> {};

TEST_P(KT7IdlerMultiplayerTest, FollowsTheSessionsMode) {
    std::unique_ptr<CSession> session;
    if (GetParam().mode >= 0) session = std::make_unique<CSession>("", GetParam().mode, nullptr);
    const CKT7Idler screen(session.get(), [] { return 0.0; });
    EXPECT_EQ(screen.IsMultiplayer(), GetParam().multiplayer);
}

INSTANTIATE_TEST_SUITE_P(Cases, KT7IdlerMultiplayerTest,
                         ::testing::Values(SMultiplayerCase{"Host", SESSION_MODE_HOST, true},
                                           SMultiplayerCase{"Client", SESSION_MODE_CLIENT, true},
                                           SMultiplayerCase{"Local", SESSION_MODE_LOCAL, false},
                                           SMultiplayerCase{"MetaServer", SESSION_MODE_META_SERVER, false},
                                           SMultiplayerCase{"NoSession", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The lobbies' sessions, made from their configurations, answer the probe
// with the configuration's type (6, 7), yet are a host's and a client's.
TEST(KT7IdlerMultiplayerTest, SessionsMadeFromConfigurationsFollowTheirBasicType) {
    struct SCase {
        int32_t type;
        int32_t basicType;
        bool multiplayer;
    };
    const SCase cases[] = {{6, SESSION_MODE_HOST, true}, {7, SESSION_MODE_CLIENT, true}, {5, SESSION_MODE_LOCAL, false}};
    for (const SCase& c : cases) {
        const CSession session(CSessionConfiguration("ingame_session", "127.0.0.1", 0, "game", 0, c.type, c.basicType,
                                                     1, CVersion("")));
        const CKT7Idler screen(const_cast<CSession*>(&session), [] { return 0.0; });
        EXPECT_EQ(screen.IsMultiplayer(), c.multiplayer) << c.type;
    }
}

}  // namespace

// --- updateables -------------------------------------------------------------------------------------------

namespace {

// Writes its updates and its end into a shared log; answers its script's
// next word ("stay" or "go") and, on "spawn", lists a newcomer that goes.
class CLoggedUpdateable : public CUpdateable {
public:
    CLoggedUpdateable(CKT7Idler& screen, std::string name, bool stays, bool spawns, std::string& log)
        : m_screen(screen), m_name(std::move(name)), m_stays(stays), m_spawns(spawns), m_log(log) {}
    ~CLoggedUpdateable() override { m_log += "~" + m_name + " "; }
    bool Update() override {
        m_log += m_name + " ";
        if (m_spawns) {
            m_spawns = false;
            m_screen.AddUpdateable(std::make_unique<CLoggedUpdateable>(m_screen, m_name + "+", false, false, m_log));
        }
        return m_stays;
    }

private:
    CKT7Idler& m_screen;
    std::string m_name;
    bool m_stays;
    bool m_spawns;
    std::string& m_log;
};

struct SUpdateableCase {
    const char* name;
    // One word per object: s stays, g goes, S stays and spawns, G goes and spawns.
    const char* objects;
    const char* log;
    size_t left;
};

void PrintTo(const SUpdateableCase& value, std::ostream* out) { *out << value.name; }

class KT7IdlerUpdateableTest : public ::testing::TestWithParam<SUpdateableCase> {};

TEST_P(KT7IdlerUpdateableTest, OneFrameUpdatesAndReapsInWalkOrder) {
    std::string log;
    {
        CKT7Idler screen(nullptr, [] { return 0.0; });
        const std::string objects = GetParam().objects;
        for (size_t i = 0; i < objects.size(); ++i) {
            const char kind = objects[i];
            screen.AddUpdateable(std::make_unique<CLoggedUpdateable>(
                screen, std::string(1, static_cast<char>('a' + i)), kind == 's' || kind == 'S',
                kind == 'S' || kind == 'G', log));
        }
        screen.UpdateUpdateables();
        EXPECT_EQ(log, GetParam().log);
        EXPECT_EQ(screen.GetUpdateableCount(), GetParam().left);
        log.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KT7IdlerUpdateableTest,
    ::testing::Values(SUpdateableCase{"Empty", "", "", 0}, SUpdateableCase{"AllStay", "ss", "a b ", 2},
                      SUpdateableCase{"FinishedGoInWalkOrder", "gsg", "a b c ~a ~c ", 1},
                      // The newcomer is updated by the same walk, and being
                      // done goes with the others, after its maker.
                      SUpdateableCase{"AddedDuringTheWalk", "Sg", "a b a+ ~b ~a+ ", 1},
                      SUpdateableCase{"AddedByOneThatGoes", "Gs", "a b a+ ~a ~a+ ", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the map's refresh queue ---------------------------------------------------------------------------------

struct SQueueCase {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> asked;  // flags, province
    int32_t flags;
    std::vector<int32_t> queue;
};

void PrintTo(const SQueueCase& value, std::ostream* out) { *out << value.name; }

class KT7IdlerMapQueueTest : public ::testing::TestWithParam<SQueueCase> {};

TEST_P(KT7IdlerMapQueueTest, FlagsAndIds) {
    CKT7Idler screen(nullptr, [] { return 0.0; });
    for (const auto& [flags, province] : GetParam().asked) screen.QueueMapUpdate(flags, province);
    EXPECT_EQ(screen.GetMapUpdateFlags(), GetParam().flags);
    EXPECT_EQ(screen.GetMapUpdateQueue(), GetParam().queue);
    screen.FlushMapUpdates();
    EXPECT_EQ(screen.GetMapUpdateFlags(), 0);
    EXPECT_TRUE(screen.GetMapUpdateQueue().empty());
}

std::vector<std::pair<int32_t, int32_t>> ManyIds(size_t count) {
    std::vector<std::pair<int32_t, int32_t>> asked;
    for (size_t i = 0; i < count; ++i) asked.emplace_back(1, static_cast<int32_t>(i + 1));
    asked.back().first = 0x10;
    return asked;
}

std::vector<int32_t> FirstIds(size_t count) {
    std::vector<int32_t> ids;
    for (size_t i = 0; i < count; ++i) ids.push_back(static_cast<int32_t>(i + 1));
    return ids;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KT7IdlerMapQueueTest,
    ::testing::Values(SQueueCase{"IdZeroOnlyFlags", {{0x100, 0}}, 0x100, {}},
                      SQueueCase{"WholeMapIsQueued", {{0x1F, -1}}, 0x1F, {-1}},
                      SQueueCase{"DuplicatesKept", {{1, 7}, {2, 7}, {4, 3}}, 7, {7, 7, 3}},
                      // The 111th id keeps only its flag.
                      SQueueCase{"FullQueueKeepsTheFlags", ManyIds(111), 0x11, FirstIds(110)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
