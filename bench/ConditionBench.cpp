// kt7condbench: the sample world's condition blocks evaluated on the
// full-size world (250 countries) right after the set-up: every triggered
// modifier and idea for every country, every advisor type's chance and trade
// good's supply and demand for every owned province; the tooltip texts of
// every decision's allow block for every country and of a block of twenty
// leaf lines; and the cost of a scope copy, which iterators and regions make
// once per evaluation. Build Release to measure.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SimBenchWorld.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "kt7sim/Simulation.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/AdvisorType.h"
#include "rules/Idea.h"
#include "rules/TradeGoods.h"
#include "rules/TriggeredModifiers.h"
#include "script/Condition.h"
#include "script/Decision.h"
#include "script/EventScope.h"

namespace fs = std::filesystem;

namespace {

bool SetUpConditionBenchWorld(fs::path& folder) {
    folder = fs::temp_directory_path() / "kt7condbench-full";
    if (fs::exists(folder / "map" / "default.map")) return true;
    std::string error;
    return MakeSimulationBenchWorld(KT7_CONDBENCH_DATA, "full", folder, error);
}

// Starts the full-size world; false (the state told why) when it cannot.
bool StartConditionBenchWorld(benchmark::State& state, CEconomySimulation& simulation, fs::path& folder) {
    if (!SetUpConditionBenchWorld(folder)) {
        state.SkipWithError("the world could not be made");
        return false;
    }
    SSimulationOptions options;
    options.world = folder.string();
    options.months = 1;
    std::string error;
    if (!simulation.Start(options, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

void SampleBlocksOnFullWorld(benchmark::State& state) {
    CEconomySimulation simulation;
    fs::path folder;
    if (!StartConditionBenchWorld(state, simulation, folder)) return;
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

// The tooltip of every decision's allow block (country, religion and
// province decisions) for every country, in the country's scope at its
// capital.
void AllowTextsOnFullWorld(benchmark::State& state) {
    CEconomySimulation simulation;
    fs::path folder;
    if (!StartConditionBenchWorld(state, simulation, folder)) return;
    std::vector<const CAndTrigger*> allows;
    for (const auto category : {CDecisionManager::COUNTRY_DECISIONS, CDecisionManager::RELIGION_DECISIONS,
                                CDecisionManager::PROVINCE_DECISIONS})
        for (const auto& decision : GetDecisionManager().GetDecisions(category)) allows.push_back(&decision->GetAllow());
    std::vector<const CCountry*> countries;
    for (int32_t index = 1; index < GetCountryDatabase()->GetCount(); ++index)
        if (const CCountry* country = GetCountryDatabase()->GetCountryByIndex(index)) countries.push_back(country);
    int64_t texts = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        for (const CCountry* country : countries) {
            for (const CAndTrigger* allow : allows) {
                CEventScope scope(1);
                scope.SetCountry(country->GetTag());
                scope.SetProvince(country->GetCapital());
                bytes += allow->ConditionTreeText(scope, false, 0).size();
                ++texts;
            }
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(texts);
    state.counters["countries"] = static_cast<double>(countries.size());
    state.counters["allow blocks"] = static_cast<double>(allows.size());
    simulation.Stop();
}

// The tooltip of one block of twenty leaf lines, read from `lines`, for a
// country at its capital.
void TreeTextOfBlock(benchmark::State& state, const char* lines) {
    CEconomySimulation simulation;
    fs::path folder;
    if (!StartConditionBenchWorld(state, simulation, folder)) return;
    const fs::path file = folder / "twenty_lines.txt";
    std::ofstream(file, std::ios::binary) << lines;
    CAndTrigger block;
    CReader reader(std::make_unique<CTextLexer>(file.string()), file.string());
    block.Read(reader);
    const CCountry* country = GetCountryDatabase()->GetCountryByIndex(1);
    size_t bytes = 0;
    for (auto _ : state) {
        CEventScope scope(1);
        if (country) {
            scope.SetCountry(country->GetTag());
            scope.SetProvince(country->GetCapital());
        }
        bytes += block.ConditionTreeText(scope, false, 0).size();
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations());
    state.counters["lines"] = static_cast<double>(block.GetChildCount());
    simulation.Stop();
}

// Twenty lines of the yes/no, province, quantity, count, envoy and share
// kinds.
void TwentyLineTreeText(benchmark::State& state) {
    TreeTextOfBlock(state,
                    "war = no luck = yes is_emperor = no has_advisor = yes excommunicated = no\r\n"
                    "is_capital = yes port = yes looted = no empty = no has_siege = no\r\n"
                    "treasury = 100 stability = 1 prestige = 0.25 tariff_efficiency = 0.15 army_tradition = 0.5\r\n"
                    "num_of_ports = 1 month = 3 ADM = 4 diplomats = 1 infantry_fraction = 0.4\r\n");
}

// Twenty lines of the flag, mission, variable, relation, province, force,
// unit and named-thing kinds.
void TwentyNamedLineTreeText(benchmark::State& state) {
    TreeTextOfBlock(state,
                    "has_country_flag = reformed last_mission = steady_the_realm has_ruler = Aldric "
                    "check_variable = { which = sieges value = 2 } is_mission_country = yes\r\n"
                    "war_with = this alliance_with = this is_threat = this exists = yes "
                    "relation = { who = this value = 10 }\r\n"
                    "owns = 1 army = 150 infantry = 3 units_in_province = 2 is_core = this\r\n"
                    "has_building = granary_hall trade_goods = barley_sacks idea = seafaring_canon "
                    "government = monarchy num_of_religion = { religion = aurelic value = 0.25 }\r\n");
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
BENCHMARK(AllowTextsOnFullWorld)->Unit(benchmark::kMillisecond);
BENCHMARK(TwentyLineTreeText)->Unit(benchmark::kMicrosecond);
BENCHMARK(TwentyNamedLineTreeText)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScopeCopy);

BENCHMARK_MAIN();
