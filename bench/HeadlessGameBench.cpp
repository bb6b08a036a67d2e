// kt7headlessbench: the whole program, kt7game --headless, in this process:
// twenty game years of the default world (the sample world's data with the
// default generated map and history) and of the full-size generated world
// with 250 countries, every country computer-run, reporting game days per
// real second, the seconds from the program's start to the first day's tick,
// the whole run's seconds and the opponents' commands per day; the same
// without opponents (the *NoOpponents runs: the difference of the two runs'
// seconds per day is what the opponents cost); and on the full-size world
// the final save's and a load's milliseconds.
// Build Release to measure:
//   kt7headlessbench --benchmark_filter=Headless
// Each world is made afresh below the system's temporary folder and removed
// at the end. One iteration each: a run is long and its figures are its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "SimBenchWorld.h"
#include "ai/AIAdmiral.h"
#include "ai/AIKing.h"
#include "ai/AITransportMinister.h"
#include "ai/CountryAI.h"
#include "ai/Front.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/Unit.h"
#include "ingame/HeadlessGame.h"
#include "main/HistoryWiring.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "session/Session.h"

namespace fs = std::filesystem;

namespace {

// The defines' start of the sample data: the runs end this many years on.
constexpr const char* kHeadlessBenchStart = "1411.4.1";

int32_t HeadlessBenchYear() { return std::stoi(kHeadlessBenchStart); }

std::string HeadlessBenchDate(int32_t years, const char* monthDay) {
    return std::to_string(HeadlessBenchYear() + years) + monthDay;
}

// The processor seconds this thread has run: on a loaded machine the game's
// own work, without the time others took the processor away.
double HeadlessBenchThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Takes the opponents out at the start when asked, counts the commands the
// opponents posted by the end, and times the game's days on the processor.
class CHeadlessBenchWatcher : public CHeadlessGameWatcher {
public:
    explicit CHeadlessBenchWatcher(bool opponents) : m_opponents(opponents) {}
    void PostSetUp(CSession& session) override { m_session = &session; }
    std::string Started(CGameState& state, CKT7Date&) override {
        if (!m_opponents) state.ClearOpponents();
        m_startedSeconds = HeadlessBenchThreadSeconds();
        return {};
    }
    void Ended(CGameState&) override {
        m_gameSeconds = HeadlessBenchThreadSeconds() - m_startedSeconds;
        if (!m_session) return;
        for (const auto& [type, count] : m_session->GetMarkedCounts()) m_posted += count.posted;
    }
    int64_t GetPosted() const { return m_posted; }
    double GetGameSeconds() const { return m_gameSeconds; }

private:
    bool m_opponents;
    double m_startedSeconds = 0;
    double m_gameSeconds = 0;
    CSession* m_session = nullptr;
    int64_t m_posted = 0;
};

// One kt7game --headless run with the arguments; the exit code.
int RunHeadlessBenchGame(const fs::path& world, const std::vector<std::string>& arguments, SHeadlessGameResult& result,
                         CHeadlessGameWatcher* watcher = nullptr) {
    std::vector<const char*> argv = {"kt7game", "--headless", "--world"};
    const std::string folder = world.string();
    argv.push_back(folder.c_str());
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    SProgramOptions options;
    std::string error;
    if (!ParseProgramArguments(static_cast<int>(argv.size()), argv.data(), options, error)) return 2;
    options.measureCpuSpeed = [] { return 1000; };
    options.showMessageBoxes = false;
    options.headlessResult = &result;
    options.headlessWatcher = watcher;
    std::ostringstream progress;
    std::ostringstream debug;
    const fs::path started = fs::current_path();
    // The history's loads, as the program's entry installs them: without
    // them the countries start with no land and the game is not the one
    // kt7game plays.
    InstallHistoryLoads();
    const int code = RunProgram(options, progress, debug);
    // The program leaves its databases for the process's end.
    DestroyDatabases();
    fs::current_path(started);
    // A failed run says why: the end of what the program printed.
    if (code != 0) {
        const std::string said = progress.str() + debug.str();
        std::cerr << "kt7game --headless exited with " << code << ":\n"
                  << said.substr(said.size() > 4000 ? said.size() - 4000 : 0) << "\n";
    }
    return code;
}

void HeadlessTwentyYears(benchmark::State& state, const std::string& preset, bool opponents = true,
                         int32_t years = 20) {
    const fs::path folder = fs::temp_directory_path() / ("kt7headlessbench-" + preset + (opponents ? "" : "-alone"));
    std::string error;
    if (!MakeSimulationBenchWorld(KT7_HEADLESSBENCH_DATA, preset, folder, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    SHeadlessGameResult result;
    CHeadlessBenchWatcher watcher(opponents);
    for (auto _ : state) {
        if (RunHeadlessBenchGame(folder, {"--seed", "1", "--until", HeadlessBenchDate(years, ".4.1")}, result, &watcher) != 0)
            state.SkipWithError("kt7game --headless failed");
    }
    state.counters["days"] = static_cast<double>(result.days);
    state.counters["ai_commands_per_day"] =
        result.days > 0 ? static_cast<double>(watcher.GetPosted()) / static_cast<double>(result.days) : 0;
    state.counters["days_per_s"] = result.wallSeconds > 0 ? static_cast<double>(result.days) / result.wallSeconds : 0;
    // Days per second of the thread's own processor time: what a quiet
    // machine's wall clock would show.
    state.counters["days_per_cpu_s"] =
        watcher.GetGameSeconds() > 0 ? static_cast<double>(result.days) / watcher.GetGameSeconds() : 0;
    state.counters["first_tick_s"] = result.firstTickSeconds;
    state.counters["game_s"] = result.wallSeconds;
    std::error_code code;
    fs::remove_all(folder, code);
}

void HeadlessDefault(benchmark::State& state) { HeadlessTwentyYears(state, "default"); }
void HeadlessFull(benchmark::State& state) { HeadlessTwentyYears(state, "full"); }
void HeadlessDefaultNoOpponents(benchmark::State& state) { HeadlessTwentyYears(state, "default", false); }
void HeadlessFullNoOpponents(benchmark::State& state) { HeadlessTwentyYears(state, "full", false); }
// Two years alone, short enough for a profiler that counts every instruction
// and simulates the caches (callgrind with --toggle-collect on the tick).
void HeadlessFullNoOpponentsTwoYears(benchmark::State& state) { HeadlessTwentyYears(state, "full", false, 2); }

// The full-size world's save after a year written at the end of a run, then
// read by a second run that starts from it.
void HeadlessFullSaveAndLoad(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "kt7headlessbench-full-save";
    std::string error;
    if (!MakeSimulationBenchWorld(KT7_HEADLESSBENCH_DATA, "full", folder, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string save = (folder / "bench.kt7").string();
    SHeadlessGameResult saved;
    SHeadlessGameResult loaded;
    for (auto _ : state) {
        if (RunHeadlessBenchGame(folder, {"--seed", "1", "--until", HeadlessBenchDate(1, ".4.1"), "--save", save}, saved) != 0 ||
            RunHeadlessBenchGame(folder, {"--seed", "1", "--load", save, "--until", HeadlessBenchDate(1, ".4.2")}, loaded) != 0)
            state.SkipWithError("kt7game --headless failed");
    }
    std::error_code code;
    state.counters["save_ms"] = saved.finalSaveSeconds * 1000.0;
    state.counters["load_ms"] = loaded.loadSeconds * 1000.0;
    state.counters["save_kB"] = static_cast<double>(fs::file_size(save, code)) / 1024.0;
    fs::remove_all(folder, code);
}

// At the end of the run, every opponent's foreign minister and garrison
// minister think on the world as the year left it, timed apart: two
// garrison thinks each, since they take turns merging and planning; then
// every war front of every king thinks once, and the fronts of the
// countries at war are counted. The world is thrown away afterwards, so
// what the thinks post never runs.
class CMinisterThinkWatcher : public CHeadlessGameWatcher {
public:
    void Ended(CGameState& state) override {
        for (const std::unique_ptr<CCountryAI>& opponent : state.GetOpponents()) {
            auto* king = opponent ? dynamic_cast<CAIKing*>(opponent->GetKing()) : nullptr;
            if (!king) continue;
            if (CAIAgent* foreign = king->GetMinister(AI_MINISTER_FOREIGN)) Time(*foreign, 1, m_foreign);
            if (CAIAgent* garrison = king->GetMinister(AI_MINISTER_GARRISON)) Time(*garrison, 2, m_garrison);
            if (CAIAgent* admiral = king->GetMinister(AI_MINISTER_ADMIRAL)) Time(*admiral, 1, m_admiral);
            if (auto* transport = dynamic_cast<CAITransportMinister*>(king->GetMinister(AI_MINISTER_TRANSPORT))) {
                Time(*transport, 1, m_transport);
                TimeStaging(*king, *transport);
            }
            const std::vector<CFront*> fronts = king->GetFronts();
            for (CFront* front : fronts) Time(*front, 1, m_front);
            if (const CCountry* country = GetCountry(king->GetTag()); country && country->IsAtWar()) {
                ++m_countriesAtWar;
                m_frontsAtWar += static_cast<int64_t>(fronts.size());
            }
        }
    }
    double MicrosecondsPerFrontThink() const { return m_front.PerThink(); }
    double FrontsPerCountryAtWar() const {
        return m_countriesAtWar > 0 ? static_cast<double>(m_frontsAtWar) / static_cast<double>(m_countriesAtWar) : 0;
    }
    double MicrosecondsPerForeignThink() const { return m_foreign.PerThink(); }
    double MicrosecondsPerAdmiralThink() const { return m_admiral.PerThink(); }
    double MicrosecondsPerTransportThink() const { return m_transport.PerThink(); }
    double MillisecondsPerStagingSearch() const { return m_staging.PerThink() / 1000.0; }
    double MicrosecondsPerGarrisonThink() const { return m_garrison.PerThink(); }

private:
    struct STimes {
        double microseconds = 0;
        int64_t thinks = 0;
        double PerThink() const { return thinks > 0 ? microseconds / static_cast<double>(thinks) : 0; }
    };
    static void Time(CAIAgent& minister, int thinks, STimes& times) {
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < thinks; ++i) minister.Think();
        const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - begin;
        times.microseconds += spent.count();
        times.thinks += thinks;
    }
    // The staging search of an army on ownerless land (a path search to
    // every ownerless coast): the king's first army is put on the first
    // ownerless inland province of the map and shipped to the first coast
    // of another country.
    void TimeStaging(CAIKing& king, CAITransportMinister& transport) {
        const CCountry* country = GetCountry(king.GetTag());
        const CMap* map = GetMap();
        if (!country || !map) return;
        CUnit* army = nullptr;
        for (const std::unique_ptr<CUnit>& unit : country->GetUnits())
            if (unit->IsArmy() && !unit->IsInBattle()) {
                army = unit.get();
                break;
            }
        if (!army) return;
        CProvince* ownerless = nullptr;
        int32_t target = 0;
        for (int32_t id = 1; id < map->GetProvinceCount(); ++id) {
            CProvince* province = map->GetMapProvince(id);
            if (!province || !province->IsLand()) continue;
            // Inland: an army on the coast ships from where it stands.
            if (!ownerless && !province->GetOwnerTag().IsValid() && CAITransportMinister::GetPortSeaZone(id) == 0)
                ownerless = province;
            if (target == 0 && province->GetOwnerTag().IsValid() && province->GetOwnerTag() != king.GetTag() &&
                CAITransportMinister::GetPortSeaZone(id) > 0)
                target = id;
        }
        if (!ownerless || target == 0) return;
        army->SetLocation(ownerless);
        const auto begin = std::chrono::steady_clock::now();
        transport.ChooseStagingProvince(*army, target);
        const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - begin;
        m_staging.microseconds += spent.count();
        ++m_staging.thinks;
    }

    STimes m_admiral;
    STimes m_transport;
    STimes m_staging;
    STimes m_foreign;
    STimes m_garrison;
    STimes m_front;
    int64_t m_countriesAtWar = 0;
    int64_t m_frontsAtWar = 0;
};

void HeadlessFullMinisterThinks(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "kt7headlessbench-full-thinks";
    std::string error;
    if (!MakeSimulationBenchWorld(KT7_HEADLESSBENCH_DATA, "full", folder, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    SHeadlessGameResult result;
    CMinisterThinkWatcher watcher;
    for (auto _ : state) {
        if (RunHeadlessBenchGame(folder, {"--seed", "1", "--until", HeadlessBenchDate(1, ".4.1")}, result, &watcher) != 0)
            state.SkipWithError("kt7game --headless failed");
    }
    state.counters["foreign_us_per_think"] = watcher.MicrosecondsPerForeignThink();
    state.counters["garrison_us_per_think"] = watcher.MicrosecondsPerGarrisonThink();
    state.counters["front_us_per_think"] = watcher.MicrosecondsPerFrontThink();
    state.counters["admiral_us_per_think"] = watcher.MicrosecondsPerAdmiralThink();
    state.counters["transport_us_per_think"] = watcher.MicrosecondsPerTransportThink();
    state.counters["staging_ms_per_search"] = watcher.MillisecondsPerStagingSearch();
    state.counters["fronts_per_country_at_war"] = watcher.FrontsPerCountryAtWar();
    std::error_code code;
    fs::remove_all(folder, code);
}

}  // namespace

BENCHMARK(HeadlessDefault)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(HeadlessFull)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(HeadlessDefaultNoOpponents)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(HeadlessFullNoOpponents)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(HeadlessFullNoOpponentsTwoYears)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(HeadlessFullSaveAndLoad)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(HeadlessFullMinisterThinks)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
