// The screen's multiplayer question: every machine of a host or client
// session is in a multiplayer game, a local game and a screen without a
// session are not.
#include <gtest/gtest.h>

#include <memory>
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

}  // namespace
