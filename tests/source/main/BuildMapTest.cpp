// The load order's map step: the map from the map folder, then the native
// types stamped into its provinces; without a map the step goes on.
#include "main/BuildMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/Map.h"
#include "map/ProvinceTemplate.h"
#include "rules/DataFolders.h"
#include "rules/NativeType.h"
#include "source/map/MicroMap.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Log.h"

namespace {

class BuildMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir.Enter();
        CreateDirectorySettings();
        m_dir.WriteFile("common/natives.txt", "reedfolk = { provinces = { 1 7 } }\r\nhillclans = { provinces = { 2 } }\r\n");
    }
    void TearDown() override {
        DestroyBuildMap();
        DestroyDirectorySettings();
    }

    std::vector<std::string> Errors(const CLogCapture& capture) const {
        std::vector<std::string> out;
        for (const auto& line : capture.Lines()) {
            if (line.channel == LOG_ERROR) out.push_back(line.text);
        }
        return out;
    }

    TempDir m_dir;
};

TEST_F(BuildMapTest, WithoutAMapFolderTheStepGoesOn) {
    CLogCapture capture;
    EXPECT_FALSE(BuildMap());
    EXPECT_EQ(GetMap(), nullptr);
    EXPECT_EQ(GetNativeTypeDatabase()->GetCount(), 3u);
    // The path as the file system names it, not as the data folders build it.
    EXPECT_EQ(GetDefaultMapFileName(), "map/default.map");
    const std::vector<std::string> expected = {"Could not open the map file map/default.map\n",
                                               "No map was built from map/default.map\n"};
    EXPECT_EQ(Errors(capture), expected);
}

TEST_F(BuildMapTest, NativeTypesStampTheProvincesOfTheMap) {
    SMicroMap m;
    m.rows = {"AAAABBBB", "AAAABBBB"};
    m.colours = {{'A', 0x0A0000}, {'B', 0x140000}};
    m.maxProvinces = 3;
    m.definitions = "h;h;h;h;h\r\n1;10;0;0;x\r\n2;20;0;0;x\r\n";
    m.Write(m_dir);
    CLogCapture capture;
    EXPECT_TRUE(BuildMap());
    ASSERT_NE(GetMap(), nullptr);
    EXPECT_EQ(GetMap()->GetProvinceTemplate(1)->GetNativeType(), GetNativeTypeDatabase()->Find("reedfolk"));
    EXPECT_EQ(GetMap()->GetProvinceTemplate(2)->GetNativeType(), GetNativeTypeDatabase()->Find("hillclans"));
    EXPECT_EQ(GetMap()->GetProvinceTemplate(0)->GetNativeType(), GetNullNativeType());
    EXPECT_EQ(Errors(capture), std::vector<std::string>{"NativeType reedfolk lists province 7, which does not exist\n"});
}

// The natives read again over the same map, then the whole step torn down:
// no province template may be left on a type the second load freed.
TEST_F(BuildMapTest, ASecondLoadOfTheNativesLeavesNoTemplateOnAFreedType) {
    SMicroMap m;
    m.rows = {"AAAABBBB", "AAAABBBB"};
    m.colours = {{'A', 0x0A0000}, {'B', 0x140000}};
    m.maxProvinces = 3;
    m.definitions = "h;h;h;h;h\r\n1;10;0;0;x\r\n2;20;0;0;x\r\n";
    m.Write(m_dir);
    ASSERT_TRUE(BuildMap());
    CMap* map = GetMap();
    m_dir.WriteFile("common/natives.txt", "hillclans = { provinces = { 1 } }\r\n");
    GetNativeTypeDatabase()->LoadFile(m_dir / "common/natives.txt", [map](int32_t id, CNativeType* type) {
        CProvinceTemplate* t = map->GetProvinceTemplate(id);
        if (t) t->SetNativeType(type);
        return t != nullptr;
    });
    EXPECT_EQ(map->GetProvinceTemplate(1)->GetNativeType()->GetName(), "hillclans");
    EXPECT_EQ(map->GetProvinceTemplate(2)->GetNativeType()->GetName(), "noNativeType");
}

}  // namespace
