// The meta server's cost per chat line: one "message" frame decoded alone,
// and decoded and dispatched as the server takes it (out of its endpoint's
// inbox, the sender checked against the logged-in users, handed to the
// user's text handling), with a thousand users logged in. Figures are per
// message. Build Release to measure.
#include <benchmark/benchmark.h>

#include <clocale>
#include <memory>
#include <string>

#include "core/Blob.h"
#include "data/Lexer.h"
#include "data/ObjectId.h"
#include "metaserver/MD5.h"
#include "metaserver/MetaServerApplication.h"
#include "metaserver/MetaServerCommands.h"
#include "metaserver/MetaServerUser.h"
#include "session/CommandFrame.h"
#include "session/MetaServerEndpoint.h"
#include "session/Session.h"

namespace {

class CCountingUser : public CMetaServerUser {
public:
    using CMetaServerUser::CMetaServerUser;
    void HandleText(const std::string&) override { ++s_lines; }
    static int64_t s_lines;
};
int64_t CCountingUser::s_lines = 0;

struct SMetaBenchWorld {
    SMetaBenchWorld() {
        std::setlocale(LC_ALL, "C");
        CLexer::EnsureDictionary();
        InitIds(0, 1);
        RegisterMetaServerCommands();
        session = std::make_unique<CSession>("meta", SESSION_MODE_META_SERVER,
                                             std::make_unique<CMetaServerEndpoint>(nullptr, "localhost", 0, 4));
        application = std::make_unique<CMetaServerApplication>();
        for (uint32_t id = 1; id <= 1000; ++id) {
            application->AddUser(std::make_unique<CCountingUser>("user" + std::to_string(id),
                                                                 MD5Hex("pw" + std::to_string(id)), id, id, 5000));
        }
        frame = EncodeCommandFrame(CUserMessage("a line of chat in the lobby", 500, "user500", "pw500"));
    }
    std::unique_ptr<CSession> session;
    std::unique_ptr<CMetaServerApplication> application;
    CBlob frame;
};

SMetaBenchWorld& World() {
    static SMetaBenchWorld world;
    return world;
}

void BM_DecodeMessage(benchmark::State& state) {
    SMetaBenchWorld& world = World();
    for (auto _ : state) benchmark::DoNotOptimize(DecodeCommandFrame(world.frame, "meta"));
}

void BM_DecodeAndDispatchMessage(benchmark::State& state) {
    SMetaBenchWorld& world = World();
    auto& endpoint = static_cast<CMetaServerEndpoint&>(world.session->GetEndpoint());
    SReceivedPacket packet;
    packet.address = 500;
    packet.port = 5000;
    packet.bytes = world.frame;
    packet.sessionName = "meta";
    const int64_t before = CCountingUser::s_lines;
    for (auto _ : state) {
        endpoint.GetRawInbox().push_back(packet);
        world.application->ProcessInbox(*world.session);
    }
    if (CCountingUser::s_lines - before != state.iterations()) state.SkipWithError("a line was not handled");
}

}  // namespace

BENCHMARK(BM_DecodeMessage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeAndDispatchMessage)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
