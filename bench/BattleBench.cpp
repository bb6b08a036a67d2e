// kt7battlebench: the full-size generated world (250 countries) at war with
// its armies met: every army of a country at war is set down where an army
// of one of its enemies stands, or else in an enemy province with a fort,
// and every fleet where an enemy fleet lies at sea, each handed to the
// combat manager, so battles and sieges start all over the map. Then 60
// whole simulated days as kt7sim runs them (milliseconds per day), and, from
// the same start made again, 60 days of the combat manager's daily step
// alone and of its sieges' days alone (milliseconds per day): their shares
// of a day at war. Build Release to measure:
//   kt7battlebench --benchmark_filter=Battle
// The world is made below the system's temporary folder and removed at the
// end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SimBenchWorld.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "kt7sim/Simulation.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Combat.h"
#include "military/CombatManager.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "rules/Building.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kBattleBenchDays = 60;

double BattleMilliseconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Where a unit of the country meets the enemy: for an army the first enemy
// army on land of the table's order, else (or first, when it is to
// besiege) the first enemy-held province with a fort; for a fleet the first
// enemy fleet at sea. Null for none.
CProvince* FindFront(const CCountry& country, const CUnit& unit, bool besiege) {
    const CCountryDatabase& table = *GetCountryDatabase();
    CProvince* fort = nullptr;
    for (int32_t other = 1; other < table.GetCount(); ++other) {
        const CCountry* enemy = table.GetCountryByIndex(other);
        if (!enemy || enemy == &country || !country.IsAtWarWith(enemy->GetTag())) continue;
        for (const auto& theirs : enemy->GetUnits()) {
            CProvince* at = theirs->GetLocation();
            if (!at || theirs->IsEmbarked() || theirs->IsArmy() != unit.IsArmy()) continue;
            if (unit.IsArmy() ? at->IsLand() && !besiege : !at->IsLand()) return at;
        }
        // An enemy-held province with no army of theirs in it; the world
        // has few forts, so one is built there when it has none.
        if (unit.IsArmy() && besiege && !fort)
            for (const int32_t id : enemy->GetProvinces()) {
                CProvince* held = GetProvince(id);
                if (!held || !held->IsLand() || held->GetControllerTag() != enemy->GetTag() || held->HasCombat() ||
                    !held->GetUnits().IsEmpty())
                    continue;
                if (held->GetFortLevel() == 0) {
                    if (const CBuilding* wall = GetBuildingDatabase()->Find("fort1")) {
                        held->AddBuilding(wall, false);
                        held->UpdateModifiers();
                        held->FillGarrison();
                    }
                }
                if (held->GetFortLevel() > 0) {
                    fort = held;
                    break;
                }
            }
    }
    return fort;
}

// Every army (not aboard) and fleet of a country at war goes to its front
// and is handed to the manager there; the battles and sieges running
// afterwards.
void MeetTheEnemy(int32_t& battles, int32_t& sieges) {
    CCombatManager* manager = GetGameCombatManager();
    const CCountryDatabase& table = *GetCountryDatabase();
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        CCountry* country = table.GetCountryByIndex(index);
        if (!country || !country->IsAtWar()) continue;
        std::vector<CUnit*> units;
        for (const auto& unit : country->GetUnits())
            if (!unit->IsEmbarked() && unit->GetLocation()) units.push_back(unit.get());
        // Every second army lays siege, the others seek the enemy's armies.
        bool besiege = false;
        for (CUnit* unit : units) {
            if (unit->IsArmy()) besiege = !besiege;
            CProvince* front = FindFront(*country, *unit, unit->IsArmy() && besiege);
            if (!front || unit->IsInBattle() || unit->IsSieging()) continue;
            unit->StopMoving();
            unit->SetLocation(front);
            manager->HandleUnitInProvince(*unit, *front);
        }
    }
    battles = 0;
    sieges = 0;
    for (const auto& combat : manager->GetCombats()) (combat->IsBattle() ? battles : sieges) += 1;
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
    double siegesOnly = 0;
    int32_t battles = 0;
    int32_t sieges = 0;
    int32_t left = 0;
    for (auto _ : state) {
        {
            CEconomySimulation simulation;
            if (!StartBattleWorld(state, folder, simulation)) return;
            MeetTheEnemy(battles, sieges);
            const auto start = std::chrono::steady_clock::now();
            for (int32_t day = 0; day < kBattleBenchDays; ++day) simulation.RunDay();
            whole = BattleMilliseconds(start, std::chrono::steady_clock::now());
            left = static_cast<int32_t>(GetGameCombatManager()->GetCombats().size());
            simulation.Stop();
        }
        {
            CEconomySimulation simulation;
            if (!StartBattleWorld(state, folder, simulation)) return;
            int32_t unused = 0;
            MeetTheEnemy(unused, unused);
            CCombatManager* manager = GetGameCombatManager();
            const auto start = std::chrono::steady_clock::now();
            for (int32_t day = 0; day < kBattleBenchDays; ++day) manager->DailyUpdate();
            managerOnly = BattleMilliseconds(start, std::chrono::steady_clock::now());
            simulation.Stop();
        }
        {
            // The sieges' days alone: each siege stepped as the manager
            // would, the battles left standing.
            CEconomySimulation simulation;
            if (!StartBattleWorld(state, folder, simulation)) return;
            int32_t unused = 0;
            MeetTheEnemy(unused, unused);
            std::vector<std::shared_ptr<CCombat>> running;
            for (const auto& combat : GetGameCombatManager()->GetCombats())
                if (!combat->IsBattle()) running.push_back(combat);
            std::vector<bool> over(running.size(), false);
            const auto start = std::chrono::steady_clock::now();
            for (int32_t day = 0; day < kBattleBenchDays; ++day)
                for (size_t i = 0; i < running.size(); ++i)
                    if (!over[i]) over[i] = running[i]->DailyUpdate();
            siegesOnly = BattleMilliseconds(start, std::chrono::steady_clock::now());
            simulation.Stop();
        }
    }
    state.counters["battles_at_start"] = battles;
    state.counters["sieges_at_start"] = sieges;
    state.counters["sieges_ms_per_day"] = siegesOnly / kBattleBenchDays;
    state.counters["sieges_share_pct"] = whole > 0 ? 100.0 * siegesOnly / whole : 0;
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
