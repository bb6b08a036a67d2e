// The world generator's countries: the list with the four special countries
// first, a file per country with the names and colours the country table
// checks, the colours file, the names table and a flag per country, the same for one seed, and
// none at all unless asked for.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "artgen/FlagArt.h"
#include "core/Conversions.h"
#include "data/Keywords.h"
#include "data/Token.h"
#include "support/TempDir.h"
#include "worldgen/WorldGen.h"

namespace {

SWorldFiles Generate(int32_t countries, uint64_t seed = 1) {
    SWorldOptions options;
    EXPECT_TRUE(GetWorldPreset("tiny", options));
    options.seed = seed;
    options.countries = countries;
    SWorldFiles world;
    std::string error;
    EXPECT_TRUE(GenerateWorld(options, world, error)) << error;
    return world;
}

// The tags of the countries list in order.
std::vector<std::string> Tags(const std::string& list) {
    std::vector<std::string> tags;
    for (const std::string& line : SplitString(list, '\n'))
        if (!line.empty() && line[0] != '#') tags.push_back(line.substr(0, 3));
    return tags;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

TEST(WorldCountriesTest, AWorldWithoutACountLeavesTheCountriesAlone) {
    const SWorldFiles world = Generate(0);
    EXPECT_EQ(world.files.count(kWorldCountriesFile), 0u);
    EXPECT_EQ(world.files.count(kWorldCountryNamesFile), 0u);
    // The map is the same with or without countries.
    const SWorldFiles withCountries = Generate(12);
    EXPECT_EQ(world.files.at("map/provinces.bmp"), withCountries.files.at("map/provinces.bmp"));
    EXPECT_EQ(world.files.at(kWorldLocalisationFile), withCountries.files.at(kWorldLocalisationFile));
}

TEST(WorldCountriesTest, EveryCountryHasAFileColoursAndNames) {
    InitKeywordTable();
    const SWorldFiles world = Generate(60);
    const std::vector<std::string> tags = Tags(world.files.at(kWorldCountriesFile));
    ASSERT_EQ(tags.size(), 60u);
    EXPECT_EQ(std::vector<std::string>(tags.begin(), tags.begin() + 4), (std::vector<std::string>{"REB", "NAT", "PIR", "PAP"}));
    const std::set<std::string> unique(tags.begin(), tags.end());
    EXPECT_EQ(unique.size(), tags.size());
    const std::string& colours = world.files.at(kWorldCountryColorsFile);
    const std::string& names = world.files.at(kWorldCountryNamesFile);
    size_t files = 0;
    for (const std::string& tag : tags) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(FindTokenId(tag), TOKEN_NONE);  // never a keyword
        EXPECT_NE(tag, "XXX");
        for (char c : tag) EXPECT_TRUE(c >= 'A' && c <= 'Z');
        EXPECT_NE(colours.find(tag + " = {\r\n\tcolor1 = {"), std::string::npos);
        EXPECT_NE(names.find("\r\n" + tag + ";"), std::string::npos);
        EXPECT_NE(names.find("\r\n" + tag + "_ADJ;"), std::string::npos);
    }
    for (const auto& [path, bytes] : world.files) {
        if (path.rfind("common/countries/", 0) != 0) continue;
        ++files;
        SCOPED_TRACE(path);
        EXPECT_EQ(Count(bytes, "color = {"), 1u);
        EXPECT_EQ(Count(bytes, "graphical_culture = "), 1u);
        // Twelve leader and twelve ship names, six rulers.
        EXPECT_EQ(Count(bytes, "\r\n\t\""), 30u);
        EXPECT_EQ(Count(bytes, "\" = "), 6u);
        EXPECT_EQ(Count(bytes, "\r\n") , Count(bytes, "\n"));
    }
    EXPECT_EQ(files, 60u);
}

// Each country's flag is the one artgen draws from the country's file as
// written, and no flag stands without a country.
TEST(WorldCountriesTest, EveryCountryHasTheFlagOfItsColours) {
    const SWorldFiles world = Generate(40);
    TempDir dir;
    std::string error;
    ASSERT_GT(WriteWorldFiles(world, dir.Path().string(), error), 0) << error;
    std::vector<SArtFile> flags;
    ASSERT_TRUE(MakeFlagArtFiles(dir.Path().string(), flags, error)) << error;
    ASSERT_EQ(flags.size(), 44u);  // and the retreat overlay, the selection ring and the shield's two pictures
    for (size_t i = 0; i + 4 < flags.size(); ++i) {
        SCOPED_TRACE(flags[i].path);
        ASSERT_EQ(world.files.count(flags[i].path), 1u);
        EXPECT_TRUE(world.files.at(flags[i].path) == flags[i].bytes);
    }
    size_t made = 0;
    for (const auto& entry : world.files) made += entry.first.rfind("gfx/flags/", 0) == 0;
    EXPECT_EQ(made, 40u);
}

TEST(WorldCountriesTest, OneSeedGivesTheSameCountries) {
    EXPECT_EQ(Generate(30, 7).files, Generate(30, 7).files);
    EXPECT_NE(Generate(30, 7).files.at(kWorldCountriesFile), Generate(30, 8).files.at(kWorldCountriesFile));
}

TEST(WorldCountriesTest, CountsOutsideTheRangeAreRefused) {
    for (int32_t count : {1, 3, kMaxWorldCountries + 1}) {
        SWorldOptions options;
        GetWorldPreset("tiny", options);
        options.countries = count;
        SWorldFiles world;
        std::string error;
        EXPECT_FALSE(GenerateWorld(options, world, error)) << count;
        EXPECT_NE(error.find("country count"), std::string::npos);
    }
}

}  // namespace
