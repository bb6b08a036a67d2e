// The advisor pools of the full-size generated world with 250 countries: the
// first monthly pass of a new game, when every technology group's pool fills
// from empty (7 advisors per group and 3 per country with provinces, each
// born in a province drawn by tax and prestige, typed, named and entered in
// its province's history). The countries are dealt the three technology
// groups in turn. The rules are made in code. Part of kt7mapbench; build
// Release to measure, on its own:
//   kt7mapbench --benchmark_filter=Advisor
// The world is generated once into a folder below the system's temporary
// folder and left there (with its map caches) for later runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BenchWorld.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryProvinces.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/WorldBuilder.h"
#include "map/WorldSetup.h"
#include "rules/AdvisorType.h"
#include "rules/CountryTag.h"
#include "rules/Culture.h"
#include "rules/GameView.h"
#include "rules/GraphicalCultureType.h"
#include "rules/KT7Date.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/StaticModifiers.h"
#include "rules/Technology.h"
#include "rules/TradeGoods.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kAdvisorBenchCountries = 250;

// The running game's date for the pass.
class CAdvisorBenchGame : public CGameStateView {
public:
    const CKT7Date& GetCurrentDate() const override { return m_date; }

private:
    CKT7Date m_date{"1450.1.1"};
};

// Every fixed static modifier empty; the rebuilds only need them to exist.
std::string AdvisorBenchStaticModifiers() {
    std::string text = "base_values = { }\n";
    for (int32_t i = 0; i < STATIC_FIXED_COUNT; ++i)
        text += std::string(CStaticModifierDatabase::GetFixedName(static_cast<EStaticModifier>(i))) + " = { }\n";
    return text;
}

// The rules, the countries and the full-size world, once.
bool LoadAdvisorBenchWorld() {
    static int32_t state = 0;
    if (state) return state > 0;
    state = -1;
    const fs::path root = GetFullBenchWorldFolder();
    if (root.empty()) return false;
    InitModifierDefinitions();
    ReadBenchText(
        "tables = { land_tech = { technology = { id = 0 average_year = 1400 } } }\n"
        "groups = { riverland = { } uplands = { } steppe = { } }\n",
        [](CReader& r) { GetTechnologyDatabase().Read(r); });
    ReadBenchText(AdvisorBenchStaticModifiers(), LoadStaticModifiers);
    ReadBenchText("solarite = { aurelic = { } }\n", [](CReader& r) { GetReligionDatabase().Load(r); });
    ReadBenchText("unknown = { }\nbarley = { base_price = 2 }\n", [](CReader& r) { GetTradeGoodsDatabase().Load(r); });
    ReadBenchText(
        "coin_warden = { global_tax_modifier = 0.1 chance = { factor = 2 } }\n"
        "war_scholar = { land_morale = 0.5 chance = { factor = 1 } }\n"
        "star_reader = { stability_cost_modifier = -0.1 chance = { factor = 1 } }\n"
        "grand_envoy = { badboy = -0.25 }\n",
        [](CReader& r) { LoadAdvisorTypeDatabase(GetAdvisorTypeDatabase(), r); });
    ReadBenchText("latingfx\n", [](CReader& r) { GetGraphicalCultureDatabase().Load(r); });
    const std::string countryBlock =
        "{ color = { 40 90 160 } graphical_culture = latingfx "
        "monarch_names = { \"Aldric #2\" = 10 \"Berin #1\" = 5 \"Ysolde #1\" = -5 } "
        "leader_names = { Vask Orrel Tamm Ilse Corvo Denn } }";
    ReadBenchText(BenchCountryList(kAdvisorBenchCountries, countryBlock),
                  [](CReader& r) { GetCountryDatabase()->Load(r); });
    SetCountryTagFinder([](std::string_view text) { return GetCountryDatabase()->FindTag(text); });
    ReadBenchText("velmaric = { ostran = { } }\n", [](CReader& r) { LoadCultureDatabase(GetCultureDatabase(), r); });
    CMap* map = CreateMapFromFolder((root / "map").string());
    if (!map->IsBuilt()) return false;
    BuildHeadlessWorld(*map);
    state = 1;
    return true;
}

// A new game: the seeded set-up, the groups dealt in turn to the countries
// with provinces; the number of advisors the first pass makes.
int32_t StartAdvisorBenchGame() {
    SetUpSeededWorld();
    const CTechnologyDatabase& technology = GetTechnologyDatabase();
    CCountryDatabase& countries = *GetCountryDatabase();
    int32_t dealt = 0;
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        CCountry* country = countries.GetCountryByIndex(index);
        if (!country || GetCountryProvinces(country->GetTag()).GetOwned().empty()) continue;
        country->SetTechnologyGroup(technology.GetGroup(1 + dealt++ % (technology.GetGroupCount() - 1)), false);
    }
    GameRandomSeed = 1;
    GameRandomDrawCount = 0;
    ResetGameRandom();
    return (technology.GetGroupCount() - 1) * CAdvisorManagement::kWantedPerGroup +
           dealt * CAdvisorManagement::kWantedPerCountry;
}

void AdvisorFirstMonthlyPass(benchmark::State& state) {
    if (!LoadAdvisorBenchWorld()) {
        state.SkipWithError("the full-size world did not load");
        return;
    }
    CAdvisorBenchGame game;
    SetGameStateView(&game);
    int32_t made = 0;
    int32_t pooled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The pools go before the set-up resets the histories that own
        // their advisors.
        auto management = std::make_unique<CAdvisorManagement>();
        made = StartAdvisorBenchGame();
        state.ResumeTiming();
        management->MonthlyUpdate();
        state.PauseTiming();
        pooled = 0;
        for (int32_t group = 0; group < management->GetPoolCount(); ++group)
            pooled += management->GetPoolAt(group)->GetCount();
        management.reset();
        state.ResumeTiming();
    }
    SetGameStateView(nullptr);
    state.counters["advisors"] = pooled;
    state.counters["wanted"] = made;
    state.counters["provinces"] = GetMap()->GetProvinceCount();
}

}  // namespace

BENCHMARK(AdvisorFirstMonthlyPass)->Unit(benchmark::kMillisecond)->Iterations(5);
