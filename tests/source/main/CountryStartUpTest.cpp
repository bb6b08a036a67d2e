// The countries in the program's start-up: their setup lines in the place of
// the load order, over the sample world and over generated worlds with many
// countries, and nothing on the Error channel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Conversions.h"
#include "source/main/GameDataCopy.h"
#include "source/main/ProgramFixture.h"
#include "worldgen/WorldGen.h"

namespace {

class CountryStartUpTest : public CProgramFixture {
protected:
    // The setup log's lines without their line ends.
    std::vector<std::string> SetupLines() {
        std::vector<std::string> lines;
        for (std::string line : SplitString(dir.ReadFile("logs/setup.log"), '\n')) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    static size_t Find(const std::vector<std::string>& lines, const std::string& end) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].size() >= end.size() && lines[i].compare(lines[i].size() - end.size(), end.size(), end) == 0)
                return i;
        return lines.size();
    }

    // Checks the country lines of a start-up with `countries` countries
    // (the placeholder not counted).
    void ExpectCountryLines(size_t countries) {
        const std::vector<std::string> lines = SetupLines();
        const size_t phase2 = Find(lines, "TechnologyDatabase Phase #2 Initialized");
        const size_t loaded = Find(lines, "CountryDatabase Initialized");
        const size_t cultures = Find(lines, "CultureDatabase Initialized");
        ASSERT_LT(phase2, loaded);
        ASSERT_LT(loaded, cultures);
        // Between the two: a line per country from index 0, then the buckets.
        ASSERT_EQ(loaded - phase2 - 1, countries + 1 + 64);
        for (size_t i = 0; i <= countries; ++i) {
            const std::string& line = lines[phase2 + 1 + i];
            EXPECT_EQ(line.rfind("Setup[countrydatabase:", 0), 0u) << line;
            EXPECT_NE(line.find("]: Country ID #" + std::to_string(i) + " tag = "), std::string::npos) << line;
        }
        for (size_t b = 0; b < 64; ++b) {
            const std::string& line = lines[phase2 + 2 + countries + b];
            EXPECT_NE(line.find("]: Bucket #" + std::to_string(b) + " size = "), std::string::npos) << line;
        }
        EXPECT_EQ(dir.ReadFile("logs/error.log"), "");
    }

    // A copy of data/ with a generated world of the size and countries.
    void GenerateWorldWithCountries(const char* preset, int32_t countries) {
        CopyGameData(dir);
        SWorldOptions options;
        ASSERT_TRUE(GetWorldPreset(preset, options));
        options.countries = countries;
        SWorldFiles world;
        std::string error;
        ASSERT_TRUE(GenerateWorld(options, world, error)) << error;
        ASSERT_GT(WriteWorldFiles(world, dir.Path().string(), error), 0) << error;
    }
};

TEST_F(CountryStartUpTest, TheSampleWorldsCountriesLoadBetweenTechnologyAndCultures) {
    CopyGameData(dir);
    ASSERT_EQ(Run(""), 0) << debug.str();
    const std::vector<std::string> lines = SetupLines();
    const size_t first = Find(lines, "Country ID #1 tag = REB name = Rebels #leader_names = 12");
    ASSERT_LT(first, lines.size());
    ExpectCountryLines(14);
}

TEST_F(CountryStartUpTest, AGeneratedWorldOfSixtyCountriesStartsCleanly) {
    GenerateWorldWithCountries("default", 60);
    ASSERT_EQ(Run(""), 0) << debug.str();
    ExpectCountryLines(60);
}

// The full-size world takes long to build: run by hand.
TEST_F(CountryStartUpTest, DISABLED_AFullSizeWorldOfTwoHundredFiftyCountriesStartsCleanly) {
    GenerateWorldWithCountries("full", 250);
    ASSERT_EQ(Run(""), 0) << debug.str();
    ExpectCountryLines(250);
}

}  // namespace
