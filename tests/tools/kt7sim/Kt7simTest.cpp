// kt7sim over the tiny generated world with the sample world's rules and
// countries: 13 months from seed 1 give the committed dump byte for byte,
// and its arguments are checked. (Two separate processes over the default
// world are compared by the kt7sim.default_world_twice test.)
//
// A few numbers of the golden dump, checked by hand (first month, 1411.5.1;
// seven budget sliders of 1/7 each, 0.143; the defines start on 1411.4.1):
// - PAP: income 0.591 is the month's tax 0.4 plus export duties 0.191 (the
//   income table's categories 0 and 12); the payout puts 0.591 x 0.143 =
//   0.084 (truncated) into the treasury.
// - Inflation 0.019 everywhere: starting inflation is country define 6
//   (0.100) x (0 years + (month 3 - 1) / 12 = 0.166) = 0.016, then the
//   month's treasury share 0.143 / 12 = 0.011, x 0.330 for a computer-run
//   country at normal difficulty = 0.003.
// - PAP's manpower 0.083 is one month (1 / 12) of its single province's
//   manpower of 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryEconomy.h"
#include "kt7sim/Simulation.h"
#include "rules/ModifierDefinitions.h"
#include "rules/TriggeredModifiers.h"
#include "source/main/GameDataCopy.h"
#include "support/TempDir.h"
#include "worldgen/WorldGen.h"

namespace {

std::string ReadKt7simGolden(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST(Kt7simTest, TinyWorldThirteenMonthsMatchTheGoldenDump) {
    TempDir dir;
    CopyGameData(dir);
    SWorldOptions world;
    SWorldFiles files;
    std::string error;
    ASSERT_TRUE(GetWorldPreset("tiny", world));
    ASSERT_TRUE(GenerateWorld(world, files, error)) << error;
    ASSERT_GE(WriteWorldFiles(files, dir.Path().string(), error), 0) << error;

    const std::filesystem::path before = std::filesystem::current_path();
    SSimulationOptions options;
    options.world = dir.Path().string();
    options.months = 13;
    options.seed = 1;
    std::ostringstream dump;
    const bool ran = RunSimulation(options, dump, error);
    std::filesystem::current_path(before);
    ASSERT_TRUE(ran) << error;

    const std::filesystem::path golden = std::filesystem::path(KT7_SOURCE_DIR) / "tests/tools/kt7sim/tiny-13.dump";
    if (std::getenv("KT7SIM_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << dump.str();
    EXPECT_EQ(dump.str(), ReadKt7simGolden(golden));
}

// The test's stand-in for the river trade network's condition (three ports
// or more): the number of home ports of the province totals.
bool Kt7simRiverTradeHolds(const CTriggeredModifier& modifier, const CCountryTag& tag) {
    const CCountry* country = GetCountry(tag);
    return modifier.GetName() == "river_trade_network" && country && country->GetNumOfPorts() >= 3;
}

// On the default world some countries, not all, hold the sample world's
// river trade network once its condition can be asked, and it enters their
// total modifier.
TEST(Kt7simTest, TheRiverTradeNetworkHoldsForSomeCountriesOfTheDefaultWorld) {
    TempDir dir;
    CopyGameData(dir);
    const std::filesystem::path before = std::filesystem::current_path();
    SetTriggeredConditionHook(Kt7simRiverTradeHolds);
    SSimulationOptions options;
    options.world = dir.Path().string();
    CEconomySimulation simulation;
    std::string error;
    const bool started = simulation.Start(options, error);
    int32_t holding = 0;
    int32_t owning = 0;
    if (started) {
        const CCountryDatabase& table = *GetCountryDatabase();
        for (int32_t index = 1; index < table.GetCount(); ++index) {
            const CCountry* country = table.GetCountryByIndex(index);
            if (!country || country->GetProvinces().empty()) continue;
            ++owning;
            if (country->GetTriggeredModifiers().empty()) continue;
            ++holding;
            EXPECT_EQ(country->GetTriggeredModifiers()[0]->GetName(), "river_trade_network");
            EXPECT_GT(country->GetTotalModifier().GetValue(MODIFIER_MERCHANT_PLACEMENT_CHANCE), CFixedPoint(0));
        }
    }
    simulation.Stop();
    SetTriggeredConditionHook(nullptr);
    std::filesystem::current_path(before);
    ASSERT_TRUE(started) << error;
    EXPECT_GT(holding, 0);
    EXPECT_LT(holding, owning);
}

struct SKt7simArgumentsCase {
    const char* name;
    std::vector<const char*> argv;
    bool valid;
};

class Kt7simArgumentsTest : public ::testing::TestWithParam<SKt7simArgumentsCase> {};

TEST_P(Kt7simArgumentsTest, AreReadOrRefused) {
    std::vector<const char*> argv{"kt7sim"};
    argv.insert(argv.end(), GetParam().argv.begin(), GetParam().argv.end());
    SSimulationOptions options;
    std::string dump;
    std::string error;
    EXPECT_EQ(ParseSimulationArguments(static_cast<int>(argv.size()), argv.data(), options, dump, error),
              GetParam().valid)
        << error;
    if (GetParam().valid) {
        EXPECT_EQ(options.world, "w");
        EXPECT_EQ(dump, "d");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Kt7simArgumentsTest,
    ::testing::Values(
        SKt7simArgumentsCase{"Full", {"--world", "w", "--months", "13", "--seed", "1", "--dump", "d"}, true},
        SKt7simArgumentsCase{"NoDump", {"--world", "w", "--months", "13"}, false},
        SKt7simArgumentsCase{"NotANumber", {"--world", "w", "--months", "x", "--dump", "d"}, false},
        SKt7simArgumentsCase{"NegativeMonths", {"--world", "w", "--months", "-1", "--dump", "d"}, false},
        SKt7simArgumentsCase{"Unknown", {"--world", "w", "--dump", "d", "--speed", "4"}, false},
        SKt7simArgumentsCase{"MissingValue", {"--world", "w", "--dump"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
