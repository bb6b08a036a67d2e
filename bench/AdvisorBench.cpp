// The advisor pools of the full-size generated world with 250 countries,
// started from its generated history (which gives the countries their
// technology groups): the first monthly pass of empty pools, when every
// technology group's pool fills (7 advisors per group and 3 per country with
// provinces, each born in a province drawn by tax and prestige, typed, named
// and entered in its province's history). Part of kt7worldbench; build
// Release to measure, on its own:
//   kt7worldbench --benchmark_filter=Advisor
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "WorldBenchStart.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Random.h"
#include "map/Map.h"
#include "rules/Technology.h"

namespace {

// What the first pass should make: each group's share and each landed
// country's, less the advisors the countries hold already.
int32_t AdvisorBenchWanted() {
    const CCountryDatabase& countries = *GetCountryDatabase();
    int32_t wanted = (GetTechnologyDatabase().GetGroupCount() - 1) * CAdvisorManagement::kWantedPerGroup;
    for (int32_t index = 1; index < countries.GetCount(); ++index)
        if (const CCountry* country = countries.GetCountryByIndex(index); country && !country->GetProvinces().empty())
            wanted += CAdvisorManagement::kWantedPerCountry - static_cast<int32_t>(country->GetAdvisors().size());
    return wanted;
}

void AdvisorFirstMonthlyPass(benchmark::State& state) {
    std::string error;
    if (!StartWorldBenchGame(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int32_t pooled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto management = std::make_unique<CAdvisorManagement>();
        GameRandomSeed = 1;
        GameRandomDrawCount = 0;
        ResetGameRandom();
        state.ResumeTiming();
        management->MonthlyUpdate();
        state.PauseTiming();
        pooled = 0;
        for (int32_t group = 0; group < management->GetPoolCount(); ++group)
            pooled += management->GetPoolAt(group)->GetCount();
        management.reset();
        state.ResumeTiming();
    }
    state.counters["advisors"] = pooled;
    state.counters["wanted"] = AdvisorBenchWanted();
    state.counters["provinces"] = GetMap()->GetProvinceCount();
}

}  // namespace

BENCHMARK(AdvisorFirstMonthlyPass)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
