// The province objects' types: made by the game's graphics for their
// keywords, the sea's pick quad, and the creators, which log an unknown type
// name and answer null without making anything.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GraphicalObject.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "graphics/Scene.h"
#include "mapview/KT7Graphics.h"
#include "mapview/ProvinceObjects.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "support/LogCapture.h"
#include "system/Log.h"

namespace {

// A plain object of a type, as the makers of the province objects build theirs.
class CTypedObject : public C3dVisibleObject {
public:
    explicit CTypedObject(C3dObjectType* type) : C3dVisibleObject(type) {}
};

// Keeps only the LOG_ERROR lines, in captured order, so lines on other channels can't upset the
// counts below. The text keeps its closing newline, which the expected message has to include.
std::vector<std::string> ErrorLines(const CLogCapture& capture) {
    std::vector<std::string> out;
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.channel == LOG_ERROR) out.push_back(line.text);
    return out;
}

class ProvinceTypesTest : public ::testing::Test {
protected:
    // One read supplies both types, and gtest builds a new fixture for each test, so no test sees
    // another's loaded quad or scene.
    ProvinceTypesTest() {
        ReadFromText(graphics, "objectTypes = { provinceType = { name = \"Provinces\" } "
                               "provinceWaterType = { name = \"ProvinceWater\" } }");
    }
    // Declared before the scene, so it is destroyed after it: members go in reverse order, and the
    // objects in the scene were built on types found through these graphics.
    CKT7Graphics graphics{std::make_unique<CRecordingGraphicsDevice>(), 1024, 768};
    CScene scene;
};

TEST_F(ProvinceTypesTest, TheKeywordsMakeTheProvinceTypes) {
    // The cast gives null for a missing name as well as for a type of another class, so one check
    // covers both.
    EXPECT_NE(dynamic_cast<CProvinceType*>(graphics.Find3dObjectType("Provinces")), nullptr);
    EXPECT_NE(dynamic_cast<CProvinceWaterType*>(graphics.Find3dObjectType("ProvinceWater")), nullptr);
}

// Four position-only vertices 0.35 up, 20 across; indices 0 1 2 2 3 0.
TEST_F(ProvinceTypesTest, TheWaterTypesQuad) {
    auto* type = dynamic_cast<CProvinceWaterType*>(graphics.Find3dObjectType("ProvinceWater"));
    ASSERT_NE(type, nullptr);
    // The quad is filled here, and the geometry checks below depend on this call coming first.
    type->LoadForMode(graphics, 0);
    const CGeometryBuffer& quad = type->GetQuad();
    ASSERT_EQ(quad.GetVertexCount(), 4);
    // Three floats of 4 bytes each: a position and nothing else.
    EXPECT_EQ(quad.GetStride(), 12);
    EXPECT_EQ(quad.GetFormat(), uint32_t(FVF_XYZ));
    EXPECT_TRUE(quad.IsManaged());
    // The static cast holds because the fixture hands the graphics a CRecordingGraphicsDevice.
    const auto& buffers = static_cast<CRecordingGraphicsDevice&>(graphics.GetDevice()).GetVertexBuffers();
    ASSERT_FALSE(buffers.empty());
    float corners[4][3];
    // 4 corners x 3 floats x 4 bytes = 48. The size must match before the copy, which would
    // otherwise read past the buffer or miss part of it.
    ASSERT_EQ(buffers.back()->GetData().size(), sizeof corners);
    std::memcpy(corners, buffers.back()->GetData().data(), sizeof corners);
    // The corners run round the edge, from -10 to 10 about the origin on x and z, so triangles 0 1
    // 2 and 2 3 0 meet along the diagonal from corner 0 to corner 2.
    const float expected[4][3] = {{-10, 0.35f, -10}, {-10, 0.35f, 10}, {10, 0.35f, 10}, {10, 0.35f, -10}};
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(corners[i][k], expected[i][k]) << i << "," << k;
    ASSERT_NE(quad.GetIndexBuffer(), nullptr);
    EXPECT_EQ(quad.GetIndexCount(), 6);
    // Releasing the mode empties the quad but leaves the type itself usable, so it can still be
    // asked for its vertex count.
    type->ReleaseForMode(graphics, 0);
    EXPECT_EQ(type->GetQuad().GetVertexCount(), 0);
}

// A name no type of the kind has: an Error line, null, the maker never
// called (a water type is no land type); a known one joins the scene.
TEST_F(ProvinceTypesTest, CreatorsLogAnUnknownTypeAndAnswerNull) {
    struct SCase {
        const char* name;
        bool water;
        bool made;
    };
    // The last two rows use names that exist, but under the other kind: each creator has to check
    // the type's class as well as its name.
    const SCase cases[] = {{"Provinces", false, true},      {"ProvinceWater", true, true}, {"Nowhere", false, false},
                           {"ProvinceWater", false, false}, {"Provinces", true, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture and counter for each case, so an error logged by one row is not counted in
        // the next.
        CLogCapture capture;
        int32_t calls = 0;
        C3dObject* object =
            c.water ? graphics.CreateProvinceWaterObject(c.name, scene,
                                                         [&](CProvinceWaterType& type) {
                                                             ++calls;
                                                             return std::make_unique<CTypedObject>(&type);
                                                         })
                    : graphics.CreateProvinceObject(c.name, scene, [&](CProvinceType& type) {
                          ++calls;
                          return std::make_unique<CTypedObject>(&type);
                      });
        EXPECT_EQ(object != nullptr, c.made);
        EXPECT_EQ(calls, c.made ? 1 : 0);
        const auto errors = ErrorLines(capture);
        if (c.made) {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(object->GetScene(), &scene);
        } else {
            // Stops here unless there is exactly one line, since errors[0] is read next.
            ASSERT_EQ(errors.size(), 1u);
            // The message names the kind asked for, not the kind the name belongs to: the fourth
            // row gives No provinceType is named "ProvinceWater".
            EXPECT_EQ(errors[0], std::string("No ") + (c.water ? "provinceWaterType" : "provinceType") +
                                     " is named \"" + c.name + "\"\n");
        }
    }
}

}  // namespace
