// kt7battlebench: the full-size generated world (250 countries) at war with
// its armies met: every army of a country at war is set down where an army
// of one of its enemies stands and handed to the combat manager, so battles
// start all over the map. Then 60 whole simulated days as kt7sim runs them
// (milliseconds per day), and, from the same start made again, 60 days of
// the combat manager's daily step alone (milliseconds per day): its share
// of a day at war. Build Release to measure:
//   kt7battlebench --benchmark_filter=Battle
// The world is made below the system's temporary folder and removed at the
// end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "SimBenchWorld.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "kt7sim/Simulation.h"
#include "map/Province.h"
#include "military/CombatManager.h"
#include "military/Unit.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kBattleBenchDays = 60;

double BattleMilliseconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Every army (on land, not aboard) of a country at war goes to the first
// enemy army of the table's order that stands on land and is handed to the
// manager there; the battles running afterwards.
int32_t MeetTheEnemy() {
    CCombatManager* manager = GetGameCombatManager();
    const CCountryDatabase& table = *GetCountryDatabase();
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        CCountry* country = table.GetCountryByIndex(index);
        if (!country || !country->IsAtWar()) continue;
        std::vector<CUnit*> armies;
        for (const auto& unit : country->GetUnits())
            if (unit->IsArmy() && !unit->IsEmbarked() && unit->GetLocation()) armies.push_back(unit.get());
        for (CUnit* army : armies) {
            CProvince* front = nullptr;
            for (int32_t other = 1; other < table.GetCount() && !front; ++other) {
                const CCountry* enemy = table.GetCountryByIndex(other);
                if (!enemy || other == index || !country->IsAtWarWith(enemy->GetTag())) continue;
                for (const auto& unit : enemy->GetUnits())
                    if (unit->IsArmy() && !unit->IsEmbarked() && unit->GetLocation() && unit->GetLocation()->IsLand()) {
                        front = unit->GetLocation();
                        break;
                    }
            }
            if (!front || army->IsInBattle()) continue;
            army->StopMoving();
            army->SetLocation(front);
            manager->HandleUnitInProvince(*army, *front);
        }
    }
    return static_cast<int32_t>(manager->GetCombats().size());
}

bool StartBattleWorld(benchmark::State& state, const fs::path& folder, CEconomySimulation& simulation) {
    SSimulationOptions options;
    options.world = folder.string();
    options.seed = 1;
    std::string error;
    if (!simulation.Start(options, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

void BattleDaysFullWorld(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "kt7battlebench-full";
    std::string error;
    if (!MakeSimulationBenchWorld(KT7_BATTLEBENCH_DATA, "full", folder, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double whole = 0;
    double managerOnly = 0;
    int32_t battles = 0;
    int32_t left = 0;
    for (auto _ : state) {
        {
            CEconomySimulation simulation;
            if (!StartBattleWorld(state, folder, simulation)) return;
            battles = MeetTheEnemy();
            const auto start = std::chrono::steady_clock::now();
            for (int32_t day = 0; day < kBattleBenchDays; ++day) simulation.RunDay();
            whole = BattleMilliseconds(start, std::chrono::steady_clock::now());
            left = static_cast<int32_t>(GetGameCombatManager()->GetCombats().size());
            simulation.Stop();
        }
        {
            CEconomySimulation simulation;
            if (!StartBattleWorld(state, folder, simulation)) return;
            MeetTheEnemy();
            CCombatManager* manager = GetGameCombatManager();
            const auto start = std::chrono::steady_clock::now();
            for (int32_t day = 0; day < kBattleBenchDays; ++day) manager->DailyUpdate();
            managerOnly = BattleMilliseconds(start, std::chrono::steady_clock::now());
            simulation.Stop();
        }
    }
    state.counters["battles_at_start"] = battles;
    state.counters["combats_after_60_days"] = left;
    state.counters["ms_per_day"] = whole / kBattleBenchDays;
    state.counters["manager_ms_per_day"] = managerOnly / kBattleBenchDays;
    state.counters["manager_share_pct"] = whole > 0 ? 100.0 * managerOnly / whole : 0;
    std::error_code code;
    fs::remove_all(folder, code);
}

}  // namespace

BENCHMARK(BattleDaysFullWorld)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
