// The command frame's cost: a day command encoded into its frame and decoded
// back through the command registry, and one day through a local session
// (post, frame, decode, update, execute) without any game work. Figures are
// per frame and per day. On the default world (the sample world's data with
// the default generated map, copied below the system's temporary folder on
// first use): the game's daily tick through the game's local session with
// the day's work left out, which is the session's cost per day, and the
// whole day with its work for comparison. Build Release to measure.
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

#ifdef KT7_SESSIONBENCH_DATA
#include <filesystem>

#include "game/GameState.h"
#include "kt7sim/Simulation.h"
#endif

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

#ifdef KT7_SESSIONBENCH_DATA

// The default world, copied from data/ once per run of the benchmark program.
bool StartSessionBenchWorld(benchmark::State& state, CEconomySimulation& simulation) {
    namespace fs = std::filesystem;
    static bool copied = false;
    const fs::path folder = fs::temp_directory_path() / "kt7sessionbench-default";
    std::string error;
    if (!copied) {
        std::error_code code;
        fs::create_directories(folder, code);
        if (!CopySimulationData(KT7_SESSIONBENCH_DATA, folder.string(), error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        copied = true;
    }
    SSimulationOptions options;
    options.world = folder.string();
    options.months = 24;
    if (!simulation.Start(options, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

// The daily tick through the game's local session (post, frame, decode,
// sender and validity check, execution with the date, the out-of-sync check
// and the snapshot) without the day's work.
void BM_DefaultWorldSessionDay(benchmark::State& state) {
    const std::filesystem::path before = std::filesystem::current_path();
    CEconomySimulation simulation;
    if (!StartSessionBenchWorld(state, simulation)) return;
    GetGameState()->SetDayWork(nullptr);
    for (auto _ : state) simulation.RunDay();
    state.SetItemsProcessed(state.iterations());
    simulation.Stop();
    std::filesystem::current_path(before);
}

// A whole day of the simulation through the session, its work included.
void BM_DefaultWorldDay(benchmark::State& state) {
    const std::filesystem::path before = std::filesystem::current_path();
    CEconomySimulation simulation;
    if (!StartSessionBenchWorld(state, simulation)) return;
    for (auto _ : state) simulation.RunDay();
    state.SetItemsProcessed(state.iterations());
    simulation.Stop();
    std::filesystem::current_path(before);
}

#endif

}  // namespace

BENCHMARK(BM_EncodeDayFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeDayFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocalSessionDay)->Unit(benchmark::kMicrosecond);
#ifdef KT7_SESSIONBENCH_DATA
BENCHMARK(BM_DefaultWorldSessionDay)->Unit(benchmark::kMicrosecond);
// Two years of days at most: the merchants arrive within them.
BENCHMARK(BM_DefaultWorldDay)->Unit(benchmark::kMicrosecond)->Iterations(730);
#endif

BENCHMARK_MAIN();
