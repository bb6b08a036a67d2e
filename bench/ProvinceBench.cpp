// The live provinces of the full-size generated world with 250 countries:
// the seeded set-up of a new game, and one modifier rebuild of every
// province. The rules the provinces point to (every static modifier the
// rebuild names, religions, cultures, buildings, trade goods) are made in
// code. Part of kt7mapbench; build Release to measure:
//   kt7mapbench --benchmark_filter=Provinces
// The world is generated once into a folder below the system's temporary
// folder and left there (with its map caches) for later runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BenchWorld.h"
#include "country/CountryDatabase.h"
#include "data/Reader.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/WorldBuilder.h"
#include "map/WorldSetup.h"
#include "rules/Building.h"
#include "rules/CountryTag.h"
#include "rules/Culture.h"
#include "rules/GraphicalCultureType.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/StaticModifiers.h"
#include "rules/TradeGoods.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kCountries = 250;

std::string StaticModifiers() {
    std::string text = "base_values = { }\n";
    for (int32_t i = 0; i < STATIC_FIXED_COUNT; ++i)
        text += std::string(CStaticModifierDatabase::GetFixedName(static_cast<EStaticModifier>(i))) +
                " = { local_tax_modifier = 0.01 local_revolt_risk = 0.1 }\n";
    return text;
}

// The rules, the countries and the full-size world, once.
bool LoadWorld() {
    static int32_t state = 0;
    if (state) return state > 0;
    state = -1;
    const fs::path root = GetFullBenchWorldFolder();
    if (root.empty()) return false;
    InitModifierDefinitions();
    ReadBenchText(StaticModifiers(), LoadStaticModifiers);
    ReadBenchText("solarite = { aurelic = { } vespine = { } }\nnightly = { umbral = { } }\n",
                  [](CReader& r) { GetReligionDatabase().Load(r); });
    ReadBenchText("temple = { local_tax_modifier = 0.25 }\nfort = { fort_level = 1 }\n",
                  [](CReader& r) { GetBuildingDatabase()->Load(r); });
    ReadBenchText("unknown = { }\nbarley = { base_price = 2 }\nsalt = { base_price = 3 }\nwool = { base_price = 4 }\n",
                  [](CReader& r) { GetTradeGoodsDatabase().Load(r); });
    ReadBenchText("latingfx\n", [](CReader& r) { GetGraphicalCultureDatabase().Load(r); });
    ReadBenchText(BenchCountryList(kCountries, "{ color = { 40 90 160 } graphical_culture = latingfx }"),
                  [](CReader& r) { GetCountryDatabase()->Load(r); });
    SetCountryTagFinder([](std::string_view text) { return GetCountryDatabase()->FindTag(text); });
    ReadBenchText("velmaric = { ostran = { } dravesh = { } }\nnorthern = { kelt = { } norr = { } }\n",
                  [](CReader& r) { LoadCultureDatabase(GetCultureDatabase(), r); });
    CMap* map = CreateMapFromFolder((root / "map").string());
    if (!map->IsBuilt()) return false;
    BuildHeadlessWorld(*map);
    state = 1;
    return true;
}

void ProvincesSeededSetUp(benchmark::State& state) {
    if (!LoadWorld()) {
        state.SkipWithError("the full-size world did not load");
        return;
    }
    SWorldSetupResult result;
    for (auto _ : state) result = SetUpSeededWorld();
    state.counters["provinces"] = GetMap()->GetProvinceCount();
    state.counters["owned"] = result.ownedProvinces;
    state.counters["countries"] = result.countries;
}

void ProvincesUpdateModifiers(benchmark::State& state) {
    if (!LoadWorld()) {
        state.SkipWithError("the full-size world did not load");
        return;
    }
    SetUpSeededWorld();
    CMap* map = GetMap();
    for (auto _ : state)
        for (int32_t id = 0; id < map->GetProvinceCount(); ++id) map->GetMapProvince(id)->UpdateModifiers();
    state.counters["provinces"] = map->GetProvinceCount();
}

}  // namespace

BENCHMARK(ProvincesSeededSetUp)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ProvincesUpdateModifiers)->Unit(benchmark::kMillisecond)->Iterations(20);
