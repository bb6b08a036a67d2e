#pragma once
// The world generator: makes a complete map folder (province colour bitmap,
// definitions, terrain, height and river bitmaps, terrain and tree types,
// positions, continents, regions, adjacencies, climate, "default.map") and
// the localisation table of its names, from a seed and a size, with a lake
// and an inland sea (a sea zone of lake water whose coast has its ports on
// it, so that the rules of inland seas and galleys apply); when asked,
// also the countries list with a file per country, their colours, their
// flags (gfx/flags/TAG.tga, artgen's pictures) and the table of their names. Everything is
// integer arithmetic over our own random stream, so one seed and size give
// the same bytes on every machine.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SWorldOptions {
    uint64_t seed = 1;
    int32_t provinces = 30;  // land and sea together, without id 0
    int32_t width = 256;
    int32_t height = 128;
    // Countries of the list, the rebels, natives, pirates and the papacy
    // among them; 0 makes none (the working folder's own stay).
    int32_t countries = 0;
};

// The fewest and the most countries a generated world has.
constexpr int32_t kMinWorldCountries = 4;
constexpr int32_t kMaxWorldCountries = 2000;

// The pinned sizes: "tiny" (tests), "default" (the game's working folder),
// "full" (benchmarks). False for another name.
bool GetWorldPreset(const std::string& name, SWorldOptions& options);

// A map size for the province count: about 4,096 pixels a province, twice as
// wide as high, the width a multiple of 64 and at least 256.
void SizeWorldForProvinces(SWorldOptions& options);

// Which special places the generator made, for the check and the tests.
struct SWorldFeatures {
    int32_t landProvinces = 0;
    int32_t seaProvinces = 0;
    std::vector<int32_t> lakes;            // sea province ids listed in the "lake" continent
    int32_t straitFrom = 0, straitTo = 0, straitThrough = 0;
    int32_t riverFrom = 0, riverTo = 0;
    int32_t impassableFrom = 0, impassableTo = 0;
    std::vector<int32_t> ports;            // land ids with a port position
    // The inland sea: a sea zone of lake water (the "lakewater" terrain)
    // joined to the open sea, most enclosed by land, whose coast has its
    // ports on it; 0 when no zone fits.
    int32_t inlandSea = 0;
    std::vector<int32_t> inlandPorts;      // land ids whose port opens onto it
    // The one province in three regions (the regions are disjoint groups
    // of up to six provinces otherwise); 0 when no province lies next to
    // two other regions.
    int32_t threeRegions = 0;
};

struct SWorldFiles {
    // Relative path ("map/default.map", "localisation/...") -> bytes.
    std::map<std::string, std::string> files;
    SWorldFeatures features;
};

// Builds the files in memory. False with a reason when the options cannot
// make a valid world (too small, too many provinces).
bool GenerateWorld(const SWorldOptions& options, SWorldFiles& world, std::string& error);

// Writes the files under folder; a file whose bytes are already there is not
// touched. Returns the number of files written, -1 on a write failure.
int32_t WriteWorldFiles(const SWorldFiles& world, const std::string& folder, std::string& error);

// The localisation table the generator writes, relative to the output folder.
constexpr const char* kWorldLocalisationFile = "localisation/worldmap.csv";
// The country files a world with countries has, relative to the output folder.
constexpr const char* kWorldCountriesFile = "common/countries.txt";
// The set-up screen's start-date bookmarks name the sample world's countries;
// a world of the generator's own countries starts with none.
constexpr const char* kWorldBookmarksFile = "common/bookmarks.txt";
constexpr const char* kWorldCountryColorsFile = "common/country_colors.txt";
constexpr const char* kWorldCountryNamesFile = "localisation/countries.csv";
