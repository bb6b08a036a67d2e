// The map objects' matrix operations and the visible object's defaults.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/GraphicalObject.h"
#include "mapview/Matrix4.h"

namespace {

// Position vectors are rows here, so row 0 is where the x axis lands: a turn by 0.5 takes (1, 0,
// 0) to about (0.878, 0, -0.479).
TEST(Matrix4Test, RotationAboutTheVerticalAxis) {
    CMatrix4 m;
    m.SetRotationY(0.5f);
    // The comparison below is exact, so SetRotationY must round to the same floats as a double
    // result narrowed once.
    const float c = static_cast<float>(std::cos(0.5));
    const float s = static_cast<float>(std::sin(0.5));
    const float expected[4][4] = {{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(m.m[r][k], expected[r][k]) << r << k;
}

TEST(Matrix4Test, TranslateMovesOnlyThePositionRow) {
    CMatrix4 m;
    m.SetRotationY(1.0f);
    m.m[0][0] *= 2.0f;  // a scale in the rotation rows
    // A position that is not zero tells adding from overwriting: 5 + 3, 1 + 4 and -2 + 7 give (8,
    // 5, 5), with the offset neither turned nor scaled by the upper rows.
    m.m[3][0] = 5.0f;
    m.m[3][1] = 1.0f;
    m.m[3][2] = -2.0f;
    const CMatrix4 before = m;
    m.Translate(3.0f, 4.0f, 7.0f);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(m.m[r][k], before.m[r][k]);
    EXPECT_EQ(m.GetTranslation(), (SVector3{8.0f, 5.0f, 5.0f}));
    EXPECT_EQ(m.m[3][3], 1.0f);
}

TEST(Matrix4Test, MultiplyAppliesThisMatrixFirst) {
    CMatrix4 rotation;
    rotation.SetRotationY(static_cast<float>(M_PI / 2));
    const SMatrix translation = MatrixTranslation(10.0f, 0.0f, 0.0f);
    // Turn, then move: the point (1, 0, 0) goes to (0, 0, -1), then (10, 0, -1).
    const SVector3 p = TransformCoord({1, 0, 0}, rotation.Multiply(translation));
    // The float nearest a quarter turn has a cosine of about -4e-8, not zero, hence the tolerance.
    EXPECT_NEAR(p.x, 10.0f, 1e-6);
    EXPECT_NEAR(p.z, -1.0f, 1e-6);
    // The other order moves the point first and turns it about the origin.
    const SVector3 q = TransformCoord({1, 0, 0}, CMatrix4(translation).Multiply(rotation));
    // The point is at (11, 0, 0) before it turns, which magnifies that rounding elevenfold.
    EXPECT_NEAR(q.x, 0.0f, 1e-5);
    EXPECT_NEAR(q.z, -11.0f, 1e-5);
}

TEST(Matrix4Test, ANewVisibleObjectIsPlainAndNamesAlwaysTake) {
    C3dVisibleObject object(nullptr);
    EXPECT_FALSE(object.IsTransparent());
    EXPECT_FALSE(object.GetDrawOnTop());
    EXPECT_TRUE(object.GetName().empty());
    EXPECT_TRUE(object.GetSecondText().empty());
    EXPECT_EQ(object.GetScale(), 1.0f);
    // The name is already empty, so SetName reports success even when nothing changes.
    EXPECT_TRUE(object.SetName(""));
    EXPECT_TRUE(object.SetName("Provinces"));
    EXPECT_EQ(object.GetName(), "Provinces");
}

}  // namespace
