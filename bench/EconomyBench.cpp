// kt7econbench: one simulated month of the economy (the world market, every
// province's month, every country's monthly pass) on the default world
// (the sample world's data with the default generated map) and on the
// full-size generated world with 250 countries. Reports milliseconds per
// month, with the provinces' and the countries' shares apart, and the
// relations' sweep over every pair (each country's record towards every
// country that holds land, as the countries' pass sweeps them): its
// milliseconds per month and its percentage of the month. And two years
// of simulated days with the trade (each day the trade management's arrivals,
// on the first of a month the month's work with the trade's monthly step):
// milliseconds per day, with the trade's daily work per day and its monthly
// work per month apart. And two years of whole simulated days as kt7sim runs
// them (the trade's, the countries' and the provinces' day; on the first of
// a month the month's work with the provinces' month and the countries'
// constructions): milliseconds per day, the day's work per day and the
// month's work per month apart, and within them the countries' and the
// provinces' daily work per day and the provinces' monthly work per month. Build Release to measure:
//   kt7econbench --benchmark_filter=Economy
//   kt7econbench --benchmark_filter=TradeDays
//   kt7econbench --benchmark_filter=SimDays
// Each world is a copy of the checkout's data/ in a folder below the system's
// temporary folder, made on first use and left there (with its map caches),
// made again once data/ has changed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "SimBenchWorld.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "kt7sim/Simulation.h"
#include "map/TradeManagement.h"
#include "worldgen/WorldGen.h"

namespace fs = std::filesystem;

namespace {

// The newest change to data/ (what a run writes there left out), as the
// stamp of the world folders made from it.
std::string EconomyDataStamp() {
    const fs::path source(KT7_ECONBENCH_DATA);
    fs::file_time_type newest = fs::file_time_type::min();
    std::error_code code;
    for (fs::recursive_directory_iterator it(source, code), end; !code && it != end; it.increment(code)) {
        const std::string relative = it->path().lexically_relative(source).string();
        if (relative.rfind("logs", 0) == 0 || relative.rfind("map/cache", 0) == 0 ||
            relative.rfind("settings.txt", 0) == 0 || relative == "kt7game.lock" || !it->is_regular_file() ||
            it->path().filename().string().rfind("flagfiles.", 0) == 0)
            continue;
        newest = std::max(newest, it->last_write_time());
    }
    return std::to_string(newest.time_since_epoch().count());
}

// The world folder of a preset, made on first use and made again when data/
// has changed since.
bool EconomyWorld(const std::string& preset, fs::path& folder) {
    folder = fs::temp_directory_path() / ("kt7econbench-" + preset);
    const std::string stamp = EconomyDataStamp();
    const fs::path stampFile = folder / "kt7econbench.stamp";
    std::string made;
    std::getline(std::ifstream(stampFile), made);
    if (made == stamp && fs::exists(folder / "map" / "default.map")) return true;
    std::string error;
    if (!MakeSimulationBenchWorld(KT7_ECONBENCH_DATA, preset, folder, error)) return false;
    std::ofstream(stampFile) << stamp << "\n";
    return true;
}

double EconomyMilliseconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Starts the simulation on a preset's world, its merchants arriving within
// the months; false, with the benchmark skipped, when it cannot.
bool StartEconomyWorld(benchmark::State& state, const std::string& preset, int32_t months,
                       CEconomySimulation& simulation) {
    fs::path folder;
    if (!EconomyWorld(preset, folder)) {
        state.SkipWithError("the world could not be made");
        return false;
    }
    SSimulationOptions options;
    options.world = folder.string();
    options.months = months;
    options.merchantMonths = months;
    std::string error;
    if (!simulation.Start(options, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

// Each country's sweep of its records towards every country that holds
// land, as the countries' monthly pass runs it; the pairs swept come back
// through `pairs`.
void SweepEveryPair(int64_t& pairs) {
    const CCountryDatabase& table = *GetCountryDatabase();
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        const CCountry* country = table.GetCountryByIndex(index);
        if (!country) continue;
        const auto& records = country->GetDiplomacyStatuses();
        for (int32_t other = 0; other < table.GetCount() && static_cast<size_t>(other) < records.size(); ++other) {
            const CCountry* towards = table.GetCountryByIndex(other);
            CDiplomacyStatus* record = records[static_cast<size_t>(other)];
            if (!towards || !record || towards->GetProvinces().empty()) continue;
            record->RemoveExpiredRelations();
            ++pairs;
        }
    }
}

void EconomyMonth(benchmark::State& state, const std::string& preset) {
    CEconomySimulation simulation;
    if (!StartEconomyWorld(state, preset, 12, simulation)) return;
    double provinces = 0;
    double countries = 0;
    double total = 0;
    double sweep = 0;
    int64_t pairs = 0;
    int64_t ended = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        simulation.AdvanceMonth();
        simulation.RunMarket();
        const auto market = std::chrono::steady_clock::now();
        simulation.RunProvinces();
        const auto provincesDone = std::chrono::steady_clock::now();
        simulation.RunCountries();
        simulation.RunAdvisorsAndYear();
        const auto end = std::chrono::steady_clock::now();
        // The countries' pass swept every pair within its own work; the same
        // walk once more, outside the month's time, is timed alone. It ends
        // only what ran out after its pair was swept in the pass: counted,
        // to tell the walk from the endings.
        const size_t before = GetGameRelations().size();
        SweepEveryPair(pairs);
        const auto swept = std::chrono::steady_clock::now();
        ended += static_cast<int64_t>(before - GetGameRelations().size());
        provinces += EconomyMilliseconds(market, provincesDone);
        countries += EconomyMilliseconds(provincesDone, end);
        total += EconomyMilliseconds(start, end);
        sweep += EconomyMilliseconds(end, swept);
    }
    const double months = static_cast<double>(state.iterations());
    state.counters["ms_per_month"] = total / months;
    state.counters["provinces_ms"] = provinces / months;
    state.counters["countries_ms"] = countries / months;
    state.counters["sweep_ms"] = sweep / months;
    state.counters["sweep_pct"] = total > 0 ? 100.0 * sweep / total : 0.0;
    state.counters["swept_pairs"] = static_cast<double>(pairs) / months;
    state.counters["sweep_ended"] = static_cast<double>(ended) / months;
    state.counters["provinces"] = simulation.GetProvinceCount();
    state.counters["countries"] = simulation.GetCountryCount();
    simulation.Stop();
}

// Days of the run as kt7sim runs them, the set-up's merchants arriving over
// ten years. One iteration is one day.
void TradeDays(benchmark::State& state, const std::string& preset) {
    CEconomySimulation simulation;
    if (!StartEconomyWorld(state, preset, 120, simulation)) return;
    double total = 0;
    double daily = 0;
    double monthly = 0;
    int32_t months = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool newMonth = simulation.AdvanceDay();
        simulation.RunTradeDay();
        const auto dayDone = std::chrono::steady_clock::now();
        daily += EconomyMilliseconds(start, dayDone);
        if (newMonth) {
            simulation.RunMarket();
            const auto market = std::chrono::steady_clock::now();
            simulation.RunTrade();
            const auto trade = std::chrono::steady_clock::now();
            simulation.RunProvinces();
            simulation.RunCountries();
            simulation.RunAdvisorsAndYear();
            monthly += EconomyMilliseconds(market, trade);
            ++months;
        }
        total += EconomyMilliseconds(start, std::chrono::steady_clock::now());
    }
    const double days = static_cast<double>(state.iterations());
    state.counters["ms_per_day"] = total / days;
    state.counters["trade_daily_ms"] = daily / days;
    state.counters["trade_monthly_ms"] = months > 0 ? monthly / months : 0.0;
    state.counters["months"] = months;
    state.counters["centres"] = static_cast<double>(simulation.GetTrade()->GetCentersOfTrade().size());
    state.counters["provinces"] = simulation.GetProvinceCount();
    simulation.Stop();
}

// Whole days of kt7sim's run (without the session's frame, which
// kt7sessionbench times). One iteration is one day.
void SimDays(benchmark::State& state, const std::string& preset) {
    CEconomySimulation simulation;
    if (!StartEconomyWorld(state, preset, 120, simulation)) return;
    double total = 0;
    double daily = 0;
    double countryDaily = 0;
    double provinceDaily = 0;
    double monthly = 0;
    double provinceMonthly = 0;
    int32_t months = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool newMonth = simulation.AdvanceDay();
        simulation.RunTradeDay();
        const auto trade = std::chrono::steady_clock::now();
        simulation.RunCountryDays();
        const auto countries = std::chrono::steady_clock::now();
        simulation.RunProvinceDays();
        const auto dayDone = std::chrono::steady_clock::now();
        daily += EconomyMilliseconds(start, dayDone);
        countryDaily += EconomyMilliseconds(trade, countries);
        provinceDaily += EconomyMilliseconds(countries, dayDone);
        if (newMonth) {
            simulation.RunMarket();
            simulation.RunTrade();
            const auto beforeProvinces = std::chrono::steady_clock::now();
            simulation.RunProvinces();
            const auto provincesDone = std::chrono::steady_clock::now();
            simulation.RunConstructions();
            simulation.RunCountries();
            simulation.RunAdvisorsAndYear();
            const auto monthDone = std::chrono::steady_clock::now();
            monthly += EconomyMilliseconds(dayDone, monthDone);
            provinceMonthly += EconomyMilliseconds(beforeProvinces, provincesDone);
            ++months;
        }
        total += EconomyMilliseconds(start, std::chrono::steady_clock::now());
    }
    const double days = static_cast<double>(state.iterations());
    state.counters["ms_per_day"] = total / days;
    state.counters["daily_ms"] = daily / days;
    state.counters["country_daily_ms"] = countryDaily / days;
    state.counters["province_daily_ms"] = provinceDaily / days;
    state.counters["monthly_ms"] = months > 0 ? monthly / months : 0.0;
    state.counters["province_monthly_ms"] = months > 0 ? provinceMonthly / months : 0.0;
    state.counters["months"] = months;
    state.counters["provinces"] = simulation.GetProvinceCount();
    const std::array<int32_t, 4> started = simulation.GetStartedConstructions();
    state.counters["constructions"] = started[0] + started[1] + started[2] + started[3];
    simulation.Stop();
}

void EconomyDefaultWorld(benchmark::State& state) { EconomyMonth(state, "default"); }
void EconomyFullWorld(benchmark::State& state) { EconomyMonth(state, "full"); }
void TradeDaysDefaultWorld(benchmark::State& state) { TradeDays(state, "default"); }
void TradeDaysFullWorld(benchmark::State& state) { TradeDays(state, "full"); }
void SimDaysDefaultWorld(benchmark::State& state) { SimDays(state, "default"); }
void SimDaysFullWorld(benchmark::State& state) { SimDays(state, "full"); }

}  // namespace

BENCHMARK(EconomyDefaultWorld)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EconomyFullWorld)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Two years of days: 24 monthly steps to average.
BENCHMARK(TradeDaysDefaultWorld)->Unit(benchmark::kMillisecond)->Iterations(730);
BENCHMARK(TradeDaysFullWorld)->Unit(benchmark::kMillisecond)->Iterations(730);
BENCHMARK(SimDaysDefaultWorld)->Unit(benchmark::kMillisecond)->Iterations(730);
BENCHMARK(SimDaysFullWorld)->Unit(benchmark::kMillisecond)->Iterations(730);

BENCHMARK_MAIN();
