// kt7condbench: the sample world's condition blocks evaluated on the
// full-size world (250 countries) right after the set-up: every triggered
// modifier and idea for every country, every advisor type's chance and trade
// good's supply and demand for every owned province; and the cost of a
// scope copy, which iterators and regions make once per evaluation. Build
// Release to measure.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "SimBenchWorld.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "kt7sim/Simulation.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/AdvisorType.h"
#include "rules/Idea.h"
#include "rules/TradeGoods.h"
#include "rules/TriggeredModifiers.h"
#include "script/EventScope.h"

namespace fs = std::filesystem;

namespace {

bool SetUpConditionBenchWorld(fs::path& folder) {
    folder = fs::temp_directory_path() / "kt7condbench-full";
    if (fs::exists(folder / "map" / "default.map")) return true;
    std::string error;
    return MakeSimulationBenchWorld(KT7_CONDBENCH_DATA, "full", folder, error);
}

void SampleBlocksOnFullWorld(benchmark::State& state) {
    fs::path folder;
    if (!SetUpConditionBenchWorld(folder)) {
        state.SkipWithError("the world could not be made");
        return;
    }
    CEconomySimulation simulation;
    SSimulationOptions options;
    options.world = folder.string();
    options.months = 1;
    std::string error;
    if (!simulation.Start(options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<CCountryTag> countries;
    for (int32_t index = 1; index < GetCountryDatabase()->GetCount(); ++index)
        if (CCountry* country = GetCountryDatabase()->GetCountryByIndex(index)) countries.push_back(country->GetTag());
    std::vector<int32_t> owned;
    for (int32_t id = 1; id < simulation.GetProvinceCount(); ++id)
        if (GetProvince(id)->GetOwnerTag().IsValid()) owned.push_back(id);
    int64_t evaluations = 0;
    int64_t held = 0;
    for (auto _ : state) {
        for (const CCountryTag& tag : countries) {
            for (const CTriggeredModifier* modifier : GetTriggeredModifierDatabase()->GetEntries()) {
                held += modifier->IsActiveFor(tag);
                ++evaluations;
            }
            for (const CIdeaGroup* group : GetIdeaDatabase().GetEntries())
                for (const CIdea* idea : group->GetIdeas()) {
                    held += idea->IsAllowedFor(tag);
                    ++evaluations;
                }
        }
        for (int32_t id : owned) {
            CEventScope scope(0);
            scope.SetProvince(id);
            for (const CAdvisorType* type : GetAdvisorTypeDatabase().GetEntries()) {
                held += type->GetChance(scope);
                ++evaluations;
            }
            for (const CTradeGoods* goods : GetTradeGoodsDatabase().GetEntries()) {
                held += goods->GetSupply().WeightedDays(scope) + goods->GetDemand().WeightedDays(scope);
                evaluations += 2;
            }
        }
    }
    benchmark::DoNotOptimize(held);
    state.SetItemsProcessed(evaluations);
    state.counters["countries"] = static_cast<double>(countries.size());
    state.counters["owned provinces"] = static_cast<double>(owned.size());
    simulation.Stop();
}

void ScopeCopy(benchmark::State& state) {
    CEventScope source(7);
    source.SetCountry(CCountryTag("VEL", 4));
    source.SetProvince(12);
    source.SetFromCountry(CCountryTag("OST", 5));
    for (auto _ : state) {
        CEventScope copy(source);
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(SampleBlocksOnFullWorld)->Unit(benchmark::kMillisecond);
BENCHMARK(ScopeCopy);

BENCHMARK_MAIN();
