// The command frame's cost: a day command encoded into its frame and decoded
// back through the command registry, and one day through a local session
// (post, frame, decode, update, execute) without any game work. Figures are
// per frame and per day. Build Release to measure.
#include <benchmark/benchmark.h>

#include <clocale>
#include <memory>
#include <string>

#include "core/Blob.h"
#include "data/Keywords.h"
#include "data/Lexer.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "session/Command.h"
#include "session/CommandFrame.h"
#include "session/CommandRegistry.h"
#include "session/Session.h"

namespace {

// The keys of the game's day command.
class CBenchDayCommand : public CCommand {
public:
    CBenchDayCommand() : CCommand(KW_DAILY_TICK) {}
    void WriteMembers(CWriter& writer) const override {
        CCommand::WriteMembers(writer);
        writer.WriteInt(KW_VALUE, m_value);
        writer.WriteInt(KW_RANGE, m_range);
    }
    void ReadToken(CReader& reader, int32_t keyId) override {
        if (keyId == KW_VALUE) {
            reader.ReadInt(m_value);
        } else if (keyId == KW_RANGE) {
            reader.ReadInt(m_range);
        } else {
            CCommand::ReadToken(reader, keyId);
        }
    }
    void Execute() override { ++s_executed; }
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override {
        return std::make_unique<CBenchDayCommand>(*this);
    }

    static int64_t s_executed;
    int32_t m_value = 7;
    int32_t m_range = 3;
};
int64_t CBenchDayCommand::s_executed = 0;

void PrepareSessionBench() {
    std::setlocale(LC_ALL, "C");
    CLexer::EnsureDictionary();
    if (!FindCommandPrototype(KW_DAILY_TICK)) RegisterCommand(std::make_unique<CBenchDayCommand>());
}

CBenchDayCommand StampedBenchDay() {
    CBenchDayCommand day;
    day.SetTickStamp(40);
    day.SetIdentity(1);
    day.SetMachineId(1);
    return day;
}

void BM_EncodeDayFrame(benchmark::State& state) {
    PrepareSessionBench();
    const CBenchDayCommand day = StampedBenchDay();
    for (auto _ : state) {
        CBlob frame = EncodeCommandFrame(day);
        benchmark::DoNotOptimize(frame.GetData());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DecodeDayFrame(benchmark::State& state) {
    PrepareSessionBench();
    const CBlob frame = EncodeCommandFrame(StampedBenchDay());
    const std::string name = "InitialSession";
    for (auto _ : state) {
        std::unique_ptr<CCommand> command = DecodeCommandFrame(frame, name);
        if (!command) return state.SkipWithError("the frame did not decode");
        benchmark::DoNotOptimize(command.get());
    }
    state.SetItemsProcessed(state.iterations());
}

// One day of a game played alone, the session's share only.
void BM_LocalSessionDay(benchmark::State& state) {
    PrepareSessionBench();
    CSession session("InitialSession", SESSION_MODE_LOCAL, nullptr);
    const int64_t before = CBenchDayCommand::s_executed;
    for (auto _ : state) {
        session.PostCommand(std::make_unique<CBenchDayCommand>());
        session.Update();
    }
    if (CBenchDayCommand::s_executed - before != state.iterations()) state.SkipWithError("a day did not execute");
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_EncodeDayFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeDayFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocalSessionDay)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
