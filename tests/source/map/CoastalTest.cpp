// The coastal flags the headless world sets: a land province is coastal when
// one of its pixels has water right, left, below or above it (x wraps, rows
// off the map are no water); a sea province is coast next to land.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/Map.h"
#include "map/ProvinceTemplate.h"
#include "source/map/MicroMap.h"
#include "support/TempDir.h"

namespace {

struct SCoastCase {
    const char* name;
    std::vector<std::string> rows;  // A is the land province looked at, W the sea
    bool coastal;
};

// A, B land, W sea; '#' black pixels on plains.
SMicroMap CoastMap(const std::vector<std::string>& rows) {
    SMicroMap m;
    m.rows = rows;
    for (const std::string& row : rows) {
        std::string terrain;
        for (const char c : row) terrain += c == 'W' ? '2' : '1';
        m.terrainRows.push_back(terrain);
    }
    m.colours = {{'A', 0x0A0000}, {'B', 0x140000}, {'W', 0x1E0000}};
    m.definitions = "province;red;green;blue;x;x\r\n1;10;0;0;x;x\r\n2;20;0;0;x;x\r\n3;30;0;0;x;x\r\n";
    m.maxProvinces = 4;
    m.seaStarts = "3";
    return m;
}

class CoastalTest : public ::testing::TestWithParam<SCoastCase> {
protected:
    void TearDown() override { StopMapAndWorld(); }
    TempDir m_dir;
};

TEST_P(CoastalTest, LandIsCoastalOnlyWithWaterAtASide) {
    CMap* map = StartMapAndWorld(CoastMap(GetParam().rows).Write(m_dir));
    ASSERT_TRUE(map->IsBuilt());
    EXPECT_EQ(map->GetProvinceTemplate(1)->IsCoastal(), GetParam().coastal);
    // The sea touches land (B at least) and so is coast.
    EXPECT_TRUE(map->GetProvinceTemplate(3)->IsCoast());
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, CoastalTest,
    ::testing::Values(SCoastCase{"WaterOnlyDiagonally", {"#####", "#WB##", "#BA##", "#####"}, false},
                      SCoastCase{"WaterToTheLeft", {"#####", "##B##", "#WA##", "#####"}, true},
                      SCoastCase{"WaterToTheRight", {"#####", "##B##", "##AW#", "#####"}, true},
                      SCoastCase{"WaterAbove", {"#####", "##W##", "#BA##", "#####"}, true},
                      SCoastCase{"WaterBelow", {"#####", "#BAB#", "##W##", "#####"}, true},
                      SCoastCase{"WaterAcrossTheSeam", {"A#BBW", "#####"}, true},
                      SCoastCase{"NoWaterAboveTheTopRow", {"#AB##", "#BW##", "#####"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
