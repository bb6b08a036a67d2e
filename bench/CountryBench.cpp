// The country table of a generated world of 250 countries: loading the
// countries list with every country's file, and writing every country's save
// block in the text and the binary form. Part of kt7mapbench; build Release
// to measure:
//   kt7mapbench --benchmark_filter=Countries
// The countries are generated once into a folder below the system's
// temporary folder (TMPDIR) and left there for later runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "rules/GraphicalCultureType.h"
#include "rules/ModifierDefinitions.h"
#include "text/Localisation.h"
#include "worldgen/WorldGen.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kCountries = 250;

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::unique_ptr<CReader> ReaderOf(const std::string& path) {
    return std::make_unique<CReader>(std::make_unique<CTextLexer>(path), path);
}

// The generated countries' folder, made on first use and entered; false
// when it cannot be made.
bool EnterCountryFolder() {
    static bool ready = false;
    if (ready) {
        fs::current_path(fs::temp_directory_path() / "kt7countrybench");
        return true;
    }
    const fs::path root = fs::temp_directory_path() / "kt7countrybench";
    SWorldOptions options;
    GetWorldPreset("tiny", options);
    options.countries = kCountries;
    SWorldFiles world;
    std::string error;
    if (!GenerateWorld(options, world, error) || WriteWorldFiles(world, root.string(), error) < 0) return false;
    std::ofstream(root / "common/graphicalculturetype.txt")
        << "latingfx\nnorthgfx\nsteppegfx\nplainsgfx\nhillgfx\ncoastgfx\n";
    fs::current_path(root);

    // What the countries read of the rules: the names of their tags and
    // their graphics; the other databases stay empty.
    InitKeywordTable();
    InitModifierDefinitions();
    const std::string names = ReadWhole(root / kWorldCountryNamesFile);
    CBlob table;
    table.Append(names.data(), names.size());
    CreateTextDatabase(table, 1);
    GetGraphicalCultureDatabase().Load(*ReaderOf("common/graphicalculturetype.txt"));
    ready = true;
    return true;
}

void LoadCountries() {
    DestroyCountryDatabase();
    GetCountryDatabase()->Load(*ReaderOf("common\\countries.txt"));
    GetCountryDatabase()->LoadColors(*ReaderOf("common\\country_colors.txt"));
}

void BM_LoadCountries(benchmark::State& state) {
    if (!EnterCountryFolder()) {
        state.SkipWithError("country generation failed");
        return;
    }
    for (auto _ : state) LoadCountries();
    state.counters["countries"] = GetCountryDatabase()->GetCount() - 1;
}

void WriteCountries(benchmark::State& state, bool binary) {
    if (!EnterCountryFolder()) {
        state.SkipWithError("country generation failed");
        return;
    }
    LoadCountries();
    size_t bytes = 0;
    for (auto _ : state) {
        CBlob buffer;
        {
            CWriter writer(std::make_unique<CMemoryFile>(buffer, true, binary ? CFile::KIND_BINARY : CFile::KIND_TEXT));
            CCountryDatabase& table = *GetCountryDatabase();
            for (int32_t i = 1; i < table.GetCount(); ++i) {
                const CCountry& country = *table.GetCountryByIndex(i);
                writer.WriteNamedObject(country.GetTag().GetText(), country);
            }
        }
        bytes = buffer.GetSize();
        benchmark::DoNotOptimize(buffer.GetData());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_WriteCountriesText(benchmark::State& state) { WriteCountries(state, false); }
void BM_WriteCountriesBinary(benchmark::State& state) { WriteCountries(state, true); }

}  // namespace

BENCHMARK(BM_LoadCountries)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_WriteCountriesText)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_WriteCountriesBinary)->Unit(benchmark::kMillisecond)->Iterations(20);
