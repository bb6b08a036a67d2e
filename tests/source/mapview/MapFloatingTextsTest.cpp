// The texts rising from a province on the 3D map: a rising text of the
// named type carrying the text, over the unit position at the height above
// the ground, under the province's object; gone once it has risen; none for
// a type no file names (one error line a name) or a province without a map
// object.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/AnimatedMapText.h"
#include "graphics/Scene.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "mapview/ProvinceMapEntry.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"
#include "source/mapview/MapWorldFixture.h"
#include "support/LogCapture.h"

namespace {

class MapFloatingTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.graphics = MakeMapTestGraphics(world.dir, world.recorder, std::make_unique<CManualClock>(&now));
        ReadFromText(*world.graphics, "objectTypes = { animatedmaptext = { name = \"CombatLoss\" speed = 0.5 "
                                      "textblock = { font = \"AnimatedMapText\" text = \"+1\" } } }");
        world.Build();
    }
    const CProvince& P(int32_t id) { return *world.map->GetMapProvince(id); }

    double now = 5.0;
    // A, B and the sea; province 4 is named but has no pixels.
    CMapWorld world{100, 60, [](int32_t x, int32_t) { return x < 40 ? 'A' : x < 70 ? 'B' : 'S'; },
                    [](int32_t x, int32_t) { return x < 70 ? '1' : '2'; }, [] {
                        SMicroMap m = TwoLandFiles();
                        m.NameProvinces("ABSX");
                        m.maxProvinces = 5;
                        m.topology = 40;
                        return m;
                    }()};
};

TEST_F(MapFloatingTextsTest, ATextRisesOverTheUnitPositionAndGoes) {
    CScene& objects = world.holder->GetScene(0);
    const size_t before = objects.GetObjectCount();
    world.holder->ShowProvinceText(P(1), "CombatLoss", "-120", 3.0f);
    ASSERT_EQ(objects.GetObjectCount(), before + 1);
    CAnimatedMapText* text = nullptr;
    for (C3dObject* object : objects.GetObjects())
        if (auto* rising = dynamic_cast<CAnimatedMapText*>(object)) text = rising;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetTextBlock().GetText(), "-120");
    EXPECT_EQ(text->GetTextBlock().GetFont(), "AnimatedMapText");
    EXPECT_TRUE(text->IsVisible());
    const CGraphicalObject* province = world.holder->GetProvinceObject(1)->GetProvinceObject();
    EXPECT_EQ(text->GetParent(), province);
    const SPixel offset = world.map->GetProvinceTemplate(1)->GetUnitOffset();
    const SPixel& origin = world.map->GetProvinceTemplate(1)->GetPixelOrigin();
    const SVector3 at = text->GetLocalMatrix().GetTranslation();
    EXPECT_FLOAT_EQ(at.x, static_cast<float>(offset.x));
    EXPECT_FLOAT_EQ(at.z, static_cast<float>(offset.y));
    EXPECT_FLOAT_EQ(at.y, world.holder->GetSmoothedHeight(static_cast<float>(origin.x + offset.x),
                                                          static_cast<float>(origin.y + offset.y)) +
                              3.0f);
    EXPECT_GT(at.y, 3.0f);

    // Half way up after a second (0.5 of its length a second), then gone.
    now += 1.0;
    world.graphics->UpdateTimedObjects();
    EXPECT_FLOAT_EQ(text->GetDistance(), 1.0f);
    now += 1.5;
    world.graphics->UpdateTimedObjects();
    world.graphics->UpdateTimedObjects();
    EXPECT_EQ(objects.GetObjectCount(), before);
    EXPECT_EQ(province->GetFirstChild(), nullptr);
}

TEST_F(MapFloatingTextsTest, NoTextOfAnUnknownTypeOrWhereNoMapObjectIs) {
    CScene& objects = world.holder->GetScene(0);
    const size_t before = objects.GetObjectCount();
    CLogCapture log;
    world.holder->ShowProvinceText(P(1), "NoSuchText", "+5", 1.0f);
    world.holder->ShowProvinceText(P(2), "NoSuchText", "+6", 1.0f);
    world.holder->ShowProvinceText(P(4), "CombatLoss", "-3", 1.0f);
    EXPECT_EQ(objects.GetObjectCount(), before);
    size_t errors = 0;
    for (const std::string& line : log.Summaries()) errors += line.find("NoSuchText") != std::string::npos;
    EXPECT_EQ(errors, 1u);
}

}  // namespace
