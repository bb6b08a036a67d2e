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

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "country/CountryDatabase.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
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
#include "worldgen/WorldGen.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kCountries = 250;

template <class Load>
void ReadText(const std::string& text, Load&& load) {
    CBlob blob;
    blob.Append(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::KIND_TEXT)),
                   "bench");
    load(reader);
}

std::string StaticModifiers() {
    std::string text = "base_values = { }\n";
    for (int32_t i = 0; i < STATIC_FIXED_COUNT; ++i)
        text += std::string(CStaticModifierDatabase::GetFixedName(static_cast<EStaticModifier>(i))) +
                " = { local_tax_modifier = 0.01 local_revolt_risk = 0.1 }\n";
    return text;
}

// Three-letter tags of our own (Q and two letters), then the special ones.
std::string Countries() {
    const std::string body = " = { color = { 40 90 160 } graphical_culture = latingfx }\n";
    std::string text = "REB" + body + "NAT" + body + "PIR" + body;
    for (int32_t i = 0; i < kCountries; ++i)
        text += std::string{'Q', static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26)} + body;
    return text;
}

// The rules, the countries and the full-size world, once.
bool LoadWorld() {
    static int32_t state = 0;
    if (state) return state > 0;
    state = -1;
    const fs::path root = fs::temp_directory_path() / "kt7provincebench";
    if (!fs::exists(root / "map" / "default.map")) {
        SWorldOptions options;
        SWorldFiles world;
        std::string error;
        if (!GetWorldPreset("full", options) || !GenerateWorld(options, world, error) ||
            WriteWorldFiles(world, root.string(), error) < 0)
            return false;
    }
    InitModifierDefinitions();
    ReadText(StaticModifiers(), LoadStaticModifiers);
    ReadText("solarite = { aurelic = { } vespine = { } }\nnightly = { umbral = { } }\n",
             [](CReader& r) { GetReligionDatabase().Load(r); });
    ReadText("temple = { local_tax_modifier = 0.25 }\nfort = { fort_level = 1 }\n",
             [](CReader& r) { GetBuildingDatabase()->Load(r); });
    ReadText("unknown = { }\nbarley = { base_price = 2 }\nsalt = { base_price = 3 }\nwool = { base_price = 4 }\n",
             [](CReader& r) { GetTradeGoodsDatabase().Load(r); });
    ReadText("latingfx\n", [](CReader& r) { GetGraphicalCultureDatabase().Load(r); });
    ReadText(Countries(), [](CReader& r) { GetCountryDatabase()->Load(r); });
    SetCountryTagFinder([](std::string_view text) { return GetCountryDatabase()->FindTag(text); });
    ReadText("velmaric = { ostran = { } dravesh = { } }\nnorthern = { kelt = { } norr = { } }\n",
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
