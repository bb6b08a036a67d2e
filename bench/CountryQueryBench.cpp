// kt7querybench: a country's queries on the full-size generated world with
// 250 countries (the sample world's data with the full map), as kt7sim sets
// it up: microseconds per envoy distance over 4,096 seeded pairs of owned
// land provinces (each asked of the first country's point of view), and per
// merchant check over every country and every centre of trade (and, apart,
// the province test and the cost it reaches past the technology), and per
// computer's acceptance of a royal marriage, an alliance, a trade agreement,
// a demand of annexation, vassalage, a guarantee, a warning, military
// access asked and offered, an insult, a gift, a throne claim, a loan offer
// (asked of a copy holding a loan of its terms, as the computer answers),
// war subsidies, a province sale and an open market over 4,096 seeded pairs
// of countries, per price of a declaration of war in the world at war, and
// per refresh of a country's computed strategy (every landed country).
// Build Release to measure:
//   kt7querybench --benchmark_filter=CountryQuery
// The world is a copy of the checkout's data/ in a folder below the system's
// temporary folder, made on first use and left there with its map caches.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SimBenchWorld.h"
#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "diplomacy/DiplomaticActions.h"
#include "military/War.h"
#include "kt7sim/Simulation.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/TradeManagement.h"
#include "rules/TechnologyStatus.h"
#include "worldgen/WorldGen.h"

namespace fs = std::filesystem;

namespace {

bool QueryBenchWorld(fs::path& folder) {
    folder = fs::temp_directory_path() / "kt7querybench-full";
    if (fs::exists(folder / "map" / "default.map")) return true;
    std::string error;
    return MakeSimulationBenchWorld(KT7_QUERYBENCH_DATA, "full", folder, error);
}

bool StartQueryWorld(benchmark::State& state, CEconomySimulation& simulation) {
    fs::path folder;
    if (!QueryBenchWorld(folder)) {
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

// The countries that own land, in table order.
std::vector<CCountry*> QueryBenchCountries() {
    std::vector<CCountry*> countries;
    const CCountryDatabase& table = *GetCountryDatabase();
    for (int32_t i = 1; i < table.GetCount(); ++i)
        if (CCountry* country = table.GetCountryByIndex(i); country && !country->GetProvinces().empty())
            countries.push_back(country);
    return countries;
}

void CountryQueryDistance(benchmark::State& state) {
    CEconomySimulation simulation;
    if (!StartQueryWorld(state, simulation)) return;
    const CMap& map = *GetMap();
    std::vector<int32_t> land;
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
        if (GetProvince(id)->IsLand() && GetProvince(id)->HasOwner()) land.push_back(id);
    std::vector<std::pair<int32_t, int32_t>> pairs;
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int32_t i = 0; i < 4096; ++i)
        pairs.emplace_back(land[next() % land.size()], land[next() % land.size()]);
    const CCountry& asker = *QueryBenchCountries().front();
    int64_t calls = 0;
    int64_t sum = 0;
    double micros = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& [a, b] : pairs) sum += asker.GetDistance(a, b).GetRaw();
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        calls += static_cast<int64_t>(pairs.size());
    }
    benchmark::DoNotOptimize(sum);
    int32_t connected = 0;
    for (const auto& [a, b] : pairs) connected += asker.GetDistance(a, b).GetRaw() != 2000000 ? 1 : 0;
    state.counters["us_per_call"] = micros / static_cast<double>(calls);
    state.counters["connected"] = connected;
    state.counters["pairs"] = static_cast<double>(pairs.size());
    state.counters["provinces"] = simulation.GetProvinceCount();
    simulation.Stop();
}

void CountryQuerySendMerchant(benchmark::State& state) {
    CEconomySimulation simulation;
    if (!StartQueryWorld(state, simulation)) return;
    const std::vector<CCountry*> countries = QueryBenchCountries();
    const auto& centers = simulation.GetTrade()->GetCentersOfTrade();
    int64_t calls = 0;
    int64_t allowed = 0;
    double micros = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const CCountry* country : countries)
            for (const auto& center : centers) allowed += country->CanSendMerchant(center.get()) ? 1 : 0;
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        calls += static_cast<int64_t>(countries.size() * centers.size());
    }
    benchmark::DoNotOptimize(allowed);
    int32_t withMerchants = 0;
    for (const CCountry* country : countries) withMerchants += country->GetTechnology().MayUseMerchants() ? 1 : 0;
    state.counters["us_per_call"] = calls ? micros / static_cast<double>(calls) : 0.0;
    state.counters["with_merchants"] = withMerchants;
    state.counters["countries"] = static_cast<double>(countries.size());
    state.counters["centers"] = static_cast<double>(centers.size());
    simulation.Stop();
}

// What a merchant check asks past the technology: the province test, the
// contest, the cost with its distance, the pool and the open market, over
// every country and centre (the merchant text walks the same tests).
void CountryQueryMerchantText(benchmark::State& state) {
    CEconomySimulation simulation;
    if (!StartQueryWorld(state, simulation)) return;
    const std::vector<CCountry*> countries = QueryBenchCountries();
    const auto& centers = simulation.GetTrade()->GetCentersOfTrade();
    int64_t calls = 0;
    size_t length = 0;
    double micros = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const CCountry* country : countries)
            for (const auto& center : centers) {
                length += country->CanTradeInProvince(center->GetLocation()->GetId()) ? 1 : 0;
                length += static_cast<size_t>(country->GetMerchantCost(*center).GetRaw() & 1);
            }
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        calls += static_cast<int64_t>(countries.size() * centers.size());
    }
    benchmark::DoNotOptimize(length);
    state.counters["us_per_call"] = calls ? micros / static_cast<double>(calls) : 0.0;
    simulation.Stop();
}

// A computer's acceptance of one kind of proposal, over seeded pairs of
// different countries that own land (the actions made beforehand).
void CountryQueryAcceptance(benchmark::State& state, int32_t keyword) {
    CEconomySimulation simulation;
    if (!StartQueryWorld(state, simulation)) return;
    const std::vector<CCountry*> countries = QueryBenchCountries();
    uint32_t seed = 11;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    std::vector<std::unique_ptr<CDiplomaticAction>> actions;
    while (actions.size() < 4096) {
        const CCountry* actor = countries[next() % countries.size()];
        const CCountry* recipient = countries[next() % countries.size()];
        if (actor == recipient) continue;
        std::unique_ptr<CDiplomaticAction> action = CreateEmptyDiplomaticAction(keyword);
        action->SetActor(actor->GetTag());
        action->SetRecipient(recipient->GetTag());
        // The money kinds with terms a dialog could offer.
        if (auto* loan = dynamic_cast<COfferLoan*>(action.get())) {
            loan->SetAmount(200);
            loan->SetDuration(24);
            loan->SetInterest(4);
        } else if (auto* subsidy = dynamic_cast<CWarSubsidy*>(action.get())) {
            subsidy->SetDuration(12);
            subsidy->SetAmount(CFixedPoint(5000));
        } else if (auto* sale = dynamic_cast<CSellProvince*>(action.get())) {
            sale->SetProvince(actor->GetProvinces().front());
            sale->SetAmount(150);
        }
        actions.push_back(std::move(action));
    }
    int64_t calls = 0;
    int64_t sum = 0;
    double micros = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& action : actions) sum += action->GetAnswerAcceptance();
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        calls += static_cast<int64_t>(actions.size());
    }
    benchmark::DoNotOptimize(sum);
    state.counters["us_per_call"] = calls ? micros / static_cast<double>(calls) : 0.0;
    state.counters["mean_acceptance"] = static_cast<double>(sum) / static_cast<double>(calls ? calls : 1);
    state.counters["countries"] = static_cast<double>(countries.size());
    simulation.Stop();
}

// A computer's answer to peace terms in the full-size world at war: seeded
// pairs of landed countries put at war with each other (each pair its own
// war), each asked a white peace, a demand of money and an offer of money.
void CountryQueryPeaceAcceptance(benchmark::State& state) {
    CEconomySimulation simulation;
    if (!StartQueryWorld(state, simulation)) return;
    const std::vector<CCountry*> countries = QueryBenchCountries();
    uint32_t seed = 23;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    std::vector<std::unique_ptr<CDiplomaticAction>> actions;
    for (int32_t tries = 0; tries < 4096 && actions.size() < 3 * 256; ++tries) {
        CCountry* actor = countries[next() % countries.size()];
        CCountry* recipient = countries[next() % countries.size()];
        if (actor == recipient || actor->IsAtWar() || recipient->IsAtWar()) continue;
        CWar* war = AddGameWar(std::make_unique<CWar>());
        war->AddAttacker(actor->GetTag());
        war->AddDefender(recipient->GetTag());
        for (int32_t kind = 0; kind < 3; ++kind) {
            CPeaceOffer terms;
            terms.SetDemand(kind == 1);
            terms.SetTreasury(kind == 0 ? 0 : 150);
            actions.push_back(std::make_unique<CRequestPeaceAction>(actor->GetTag(), recipient->GetTag(), terms,
                                                                    GetCurrentGameDate()));
        }
    }
    int64_t calls = 0;
    int64_t sum = 0;
    double micros = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& action : actions) sum += action->GetAIAcceptance();
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        calls += static_cast<int64_t>(actions.size());
    }
    benchmark::DoNotOptimize(sum);
    state.counters["us_per_call"] = calls ? micros / static_cast<double>(calls) : 0.0;
    state.counters["mean_acceptance"] = static_cast<double>(sum) / static_cast<double>(calls ? calls : 1);
    state.counters["requests"] = static_cast<double>(actions.size());
    simulation.Stop();
}

// The price of a declaration of war in the full-size world at war: a
// quarter of the seeded pairs of landed countries put at war first (each pair
// its own war), then each of 4,096 seeded pairs priced with its explanation.
void CountryQueryWarCost(benchmark::State& state) {
    CEconomySimulation simulation;
    if (!StartQueryWorld(state, simulation)) return;
    const std::vector<CCountry*> countries = QueryBenchCountries();
    uint32_t seed = 29;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    std::vector<std::unique_ptr<CDeclareWarAction>> declarations;
    int32_t wars = 0;
    for (int32_t tries = 0; tries < 16384 && declarations.size() < 4096; ++tries) {
        CCountry* actor = countries[next() % countries.size()];
        CCountry* recipient = countries[next() % countries.size()];
        if (actor == recipient) continue;
        if (declarations.size() % 4 == 0 && !actor->IsAtWar() && !recipient->IsAtWar()) {
            CWar* war = AddGameWar(std::make_unique<CWar>());
            war->AddAttacker(actor->GetTag());
            war->AddDefender(recipient->GetTag());
            ++wars;
        }
        declarations.push_back(
            std::make_unique<CDeclareWarAction>(actor->GetTag(), recipient->GetTag(), false, GetCurrentGameDate()));
    }
    int64_t calls = 0;
    int64_t sum = 0;
    int64_t textBytes = 0;
    double micros = 0;
    std::string text;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& declaration : declarations) {
            CFixedPoint cost;
            text.clear();
            declaration->GetStabilityCost(cost, text, false);
            sum += cost.GetRaw();
            textBytes += static_cast<int64_t>(text.size());
        }
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        calls += static_cast<int64_t>(declarations.size());
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(textBytes);
    state.counters["us_per_call"] = calls ? micros / static_cast<double>(calls) : 0.0;
    state.counters["mean_cost"] = static_cast<double>(sum) / 1000.0 / static_cast<double>(calls ? calls : 1);
    state.counters["pairs"] = static_cast<double>(declarations.size());
    state.counters["wars"] = wars;
    simulation.Stop();
}

// Every landed country's computed strategy judged afresh from the world.
void CountryQueryStrategyRefresh(benchmark::State& state) {
    CEconomySimulation simulation;
    if (!StartQueryWorld(state, simulation)) return;
    const std::vector<CCountry*> countries = QueryBenchCountries();
    int64_t calls = 0;
    int64_t goals = 0;
    double micros = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (CCountry* country : countries) {
            CAIStrategy& strategy = country->GetAIStrategy();
            strategy.Refresh();
            goals += static_cast<int64_t>(strategy.GetThreatList().size() + strategy.GetConquerList().size());
        }
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        calls += static_cast<int64_t>(countries.size());
    }
    benchmark::DoNotOptimize(goals);
    state.counters["us_per_call"] = calls ? micros / static_cast<double>(calls) : 0.0;
    state.counters["countries"] = static_cast<double>(countries.size());
    simulation.Stop();
}

}  // namespace

BENCHMARK(CountryQueryStrategyRefresh)
    ->Name("CountryQuery/StrategyRefresh")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CountryQueryPeaceAcceptance)
    ->Name("CountryQuery/Acceptance/PeaceAtWar")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(CountryQueryWarCost)
    ->Name("CountryQuery/StabilityCost/DeclareWar")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(CountryQueryAcceptance, RoyalMarriage, KW_ROYAL_MARRIAGE)
    ->Name("CountryQuery/Acceptance/RoyalMarriage")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(CountryQueryAcceptance, Alliance, KW_ALLIANCEACTION)
    ->Name("CountryQuery/Acceptance/Alliance")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(CountryQueryAcceptance, TradeAgreement, KW_TRADEAGREEMENTACTION)
    ->Name("CountryQuery/Acceptance/TradeAgreement")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(CountryQueryAcceptance, Annexation, KW_ANNEXATIONACTION)
    ->Name("CountryQuery/Acceptance/Annexation")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(CountryQueryAcceptance, Vassal, KW_VASSALACTION)
    ->Name("CountryQuery/Acceptance/Vassal")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(CountryQueryAcceptance, Guarantee, KW_GUARANTEEACTION)
    ->Name("CountryQuery/Acceptance/Guarantee")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(CountryQueryAcceptance, Warning, KW_WARNINGACTION)
    ->Name("CountryQuery/Acceptance/Warning")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(CountryQueryAcceptance, MilitaryAccess, KW_MILACCESS)
    ->Name("CountryQuery/Acceptance/MilitaryAccess")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(CountryQueryAcceptance, OfferMilitaryAccess, KW_OFFERMILACCESS)
    ->Name("CountryQuery/Acceptance/OfferMilitaryAccess")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(CountryQueryAcceptance, Insult, KW_INSULTACTION)
    ->Name("CountryQuery/Acceptance/Insult")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(CountryQueryAcceptance, Gift, KW_GIFTACTION)
    ->Name("CountryQuery/Acceptance/Gift")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(CountryQueryAcceptance, ThroneClaim, KW_CLAIMACTION)
    ->Name("CountryQuery/Acceptance/ThroneClaim")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(CountryQueryAcceptance, OfferLoan, KW_OFFERLOAN)
    ->Name("CountryQuery/Acceptance/OfferLoan")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(CountryQueryAcceptance, WarSubsidy, KW_WARSUBSIDY)
    ->Name("CountryQuery/Acceptance/WarSubsidy")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(CountryQueryAcceptance, SellProvince, KW_SELLPROV)
    ->Name("CountryQuery/Acceptance/SellProvince")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(CountryQueryAcceptance, OpenMarket, KW_OPEN_MARKET)
    ->Name("CountryQuery/Acceptance/OpenMarket")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(CountryQueryMerchantText)->Name("CountryQuery/TradeTestAndCost")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CountryQueryDistance)->Name("CountryQuery/Distance")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(CountryQuerySendMerchant)->Name("CountryQuery/CanSendMerchant")->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
