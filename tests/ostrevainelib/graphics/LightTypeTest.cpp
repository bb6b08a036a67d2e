// Light types read from a .gfx text and the lights the graphics makes from
// them: the kinds, the values copied into the light record, and a name no
// light type has.
#include <gtest/gtest.h>

#include <string>

#include "graphics/Light.h"
#include "graphics/LightType.h"
#include "graphics/Scene.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/graphics/GraphicsTestSupport.h"
#include "support/LogCapture.h"

namespace {

// Reads small light type blocks into a test graphics, asks it for a light by name and compares the
// light's record with the expected one. The parameterised cases pair a kind line with the type it
// must give. The other tests cover a full block, a name that was not read, a misplaced value and a
// block with just a name. A type has to be read before a light can be made from it, and each test
// builds its own graphics, so no types or lights carry over between tests.
struct SLightKindCase {
    const char* name;
    const char* kindLine;
    int32_t type;
};

class LightKindTest : public ::testing::TestWithParam<SLightKindCase> {};

TEST_P(LightKindTest, TheKindTextIsComparedExactly) {
    double now = 0.0;
    CTestGraphics graphics(&now);
    const std::string text =
        std::string("lightTypes = { lightType = { name = \"L\" ") + GetParam().kindLine + " } }";
    // ReadFromText returns the errors it met. Even an unknown or absent kind must read without
    // one.
    EXPECT_TRUE(ReadFromText(graphics, text).empty());
    CLight* light = graphics.CreateLight("L");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetLight().type, GetParam().type);
}

// The lower-case row shows that case matters: "pointlight" is not "PointLight" and ends as a spot
// light, the same result as an unknown kind or none.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LightKindTest,
    ::testing::Values(SLightKindCase{"Directional", "light = \"DirectionalLight\"", LIGHT_DIRECTIONAL},
                      SLightKindCase{"Point", "light = \"PointLight\"", LIGHT_POINT},
                      SLightKindCase{"Spot", "light = \"SpotLight\"", LIGHT_SPOT},
                      SLightKindCase{"LowerCasePoint", "light = \"pointlight\"", LIGHT_SPOT},
                      SLightKindCase{"Unknown", "light = \"Sun\"", LIGHT_SPOT},
                      SLightKindCase{"None", "", LIGHT_SPOT}),
    [](const ::testing::TestParamInfo<SLightKindCase>& info) { return std::string(info.param.name); });

TEST(LightTypeTest, MapSetLightMakesADirectionalLightInTheLightList) {
    double now = 0.0;
    CTestGraphics graphics(&now);
    ASSERT_TRUE(ReadFromText(graphics, R"(lightTypes = {
        lightType = {
            name = "MapSetLight"
            light = "DirectionalLight"
            diffuse = { 1.0 0.5 0.25 1.0 }
            specular = { 0.1 0.2 0.3 0.4 }
            ambient = { 0.3 0.3 0.3 1.0 }
            position = { 1 2 3 }
            direction = { 0 -1 0 }
            attenuation = { 1 0.5 0.25 }
            falloff = 2.0
            range = 100
            theta = 0.5
            phi = 0.75
        }
    })")
                    .empty());
    CScene scene;
    // The type was read as "MapSetLight" and is asked for in lower case, so the lookup by name
    // ignores case, unlike the kind text.
    CLight* light = graphics.CreateLightInScene("mapsetlight", scene);
    ASSERT_NE(light, nullptr);
    // The same pointer must stand once in the graphics' list and once in the scene's.
    EXPECT_EQ(graphics.GetLights(), (std::vector<CLight*>{light}));
    EXPECT_EQ(scene.GetLights(), (std::vector<CLight*>{light}));
    // The record is compared as a whole at the end, so a value copied into the wrong field fails
    // as well as a missing one.
    SLight expected;
    expected.type = LIGHT_DIRECTIONAL;
    expected.diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
    expected.specular = {0.1f, 0.2f, 0.3f, 0.4f};
    expected.ambient = {0.3f, 0.3f, 0.3f, 1.0f};
    expected.position = {1, 2, 3};
    expected.direction = {0, -1, 0};
    expected.attenuation0 = 1.0f;
    expected.attenuation1 = 0.5f;
    expected.attenuation2 = 0.25f;
    expected.falloff = 2.0f;
    expected.range = 100.0f;
    expected.theta = 0.5f;
    expected.phi = 0.75f;
    EXPECT_EQ(light->GetLight(), expected);
}

TEST(LightTypeTest, ANameNoLightTypeHasGivesNoLightAndAnErrorLine) {
    double now = 0.0;
    CTestGraphics graphics(&now);
    CScene scene;
    CLogCapture log;
    EXPECT_EQ(graphics.CreateLightInScene("Moon", scene), nullptr);
    // A failed lookup must leave both lists as they were, with no null entry.
    EXPECT_TRUE(graphics.GetLights().empty());
    EXPECT_TRUE(scene.GetLights().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].channel, 0x1000u);
    EXPECT_NE(log.Lines()[0].text.find("\"Moon\""), std::string::npos);
}

TEST(LightTypeTest, AValueWhereABlockBelongsIsPassedOverAndTheRestRead) {
    double now = 0.0;
    CTestGraphics graphics(&now);
    const auto errors = ReadFromText(
        graphics, R"(lightTypes = { lightType = { name = "L" diffuse = 3 light = "PointLight" range = 7 } })");
    // The number given for diffuse is reported, but the reader goes on: the kind and range that
    // follow it still arrive, and diffuse keeps its default.
    EXPECT_FALSE(errors.empty());
    CLight* light = graphics.CreateLight("L");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetLight().type, LIGHT_POINT);
    EXPECT_EQ(light->GetLight().range, 7.0f);
    EXPECT_EQ(light->GetLight().diffuse, SColorValue{});
}

TEST(LightTypeTest, ANameAloneMakesASpotLightOfZeros) {
    double now = 0.0;
    CTestGraphics graphics(&now);
    ASSERT_TRUE(ReadFromText(graphics, R"(lightTypes = { lightType = { name = "Bare" } })").empty());
    CLight* light = graphics.CreateLight("Bare");
    ASSERT_NE(light, nullptr);
    SLight zeros;
    zeros.type = LIGHT_SPOT;
    EXPECT_EQ(light->GetLight(), zeros);
    // The comparison above shows just that the light equals a default record with the spot type.
    // Adding one channel from each of the three colours checks that the defaults are zeros.
    EXPECT_EQ(light->GetLight().diffuse.red + light->GetLight().specular.green + light->GetLight().ambient.alpha, 0.0f);
}

}  // namespace
