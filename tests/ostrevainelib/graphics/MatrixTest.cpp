// The row-vector matrices: the rotations, products and camera matrices as
// the graphics core's conventions give them, and planes from points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/Matrix.h"

namespace {

void ExpectMatrixNearTable(const SMatrix& actual, const float (&expected)[4][4], const std::string& name) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected[r][c], 1e-5f) << name << " [" << r << "][" << c << "]";
}

}  // namespace

TEST(MatrixTest, RotationsHaveTheRowsOfTheRowVectorConvention) {
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    ExpectMatrixNearTable(MatrixRotationX(0.3f), {{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}, "X");
    ExpectMatrixNearTable(MatrixRotationY(0.3f), {{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}, "Y");
    ExpectMatrixNearTable(MatrixRotationZ(0.3f), {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, "Z");
    // A point is a row on the left: (1, 0, 0) turned a quarter about z is (0, 1, 0).
    const SVector3 turned = TransformCoord({1, 0, 0}, MatrixRotationZ(1.5707964f));
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
}

TEST(MatrixTest, ProductsApplyTheLeftMatrixFirst) {
    const SMatrix moveThenTurn = MatrixTranslation(1, 0, 0) * MatrixRotationZ(1.5707964f);
    const SVector3 p = TransformCoord({0, 0, 0}, moveThenTurn);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    const SMatrix turnThenMove = MatrixRotationZ(1.5707964f) * MatrixTranslation(1, 0, 0);
    EXPECT_NEAR(TransformCoord({0, 0, 0}, turnThenMove).x, 1.0f, 1e-6f);
    // The inverse undoes the product; a singular matrix has none.
    SMatrix inverse;
    ASSERT_TRUE(Inverse(moveThenTurn, inverse));
    const SMatrix identity = moveThenTurn * inverse;
    ExpectMatrixNearTable(identity, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, "inverse");
    const SMatrix before = inverse;
    EXPECT_FALSE(Inverse(MatrixScaling(0, 1, 1), inverse));
    EXPECT_EQ(inverse, before);
}

TEST(MatrixTest, CameraMatricesAreLeftHandedWithClipDepthZeroToOne) {
    // Looking from (0, 0, -10) at the origin: the origin lies 10 ahead.
    const SMatrix view = MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    ExpectMatrixNearTable(view, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}}, "look-at");
    const SMatrix side = MatrixLookAtLH({10, 0, 0}, {0, 0, 0}, {0, 1, 0});
    const SVector3 ahead = TransformCoord({0, 0, 0}, side);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-5f);
    const SVector3 right = TransformCoord({0, 0, 1}, side);  // looking along -x, +z is to the right
    EXPECT_NEAR(right.x, 1.0f, 1e-5f);

    const float y = 1.0f / std::tan(0.5f);
    ExpectMatrixNearTable(MatrixPerspectiveFovLH(1.0f, 2.0f, 1.0f, 11.0f),
                     {{y / 2, 0, 0, 0}, {0, y, 0, 0}, {0, 0, 1.1f, 1}, {0, 0, -1.1f, 0}}, "perspective");
    // The near plane maps to depth 0, the far one to 1.
    const SMatrix perspective = MatrixPerspectiveFovLH(1.0f, 2.0f, 1.0f, 11.0f);
    EXPECT_NEAR(TransformCoord({0, 0, 1}, perspective).z, 0.0f, 1e-6f);
    EXPECT_NEAR(TransformCoord({0, 0, 11}, perspective).z, 1.0f, 1e-6f);
    ExpectMatrixNearTable(MatrixOrthoRH(200, 100, 0, 1), {{0.01f, 0, 0, 0}, {0, 0.02f, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}},
                     "orthographic, right-handed");
    ExpectMatrixNearTable(MatrixOrthoOffCenterLH(-10, 10, -10, 10, 1, 50),
                     {{0.1f, 0, 0, 0}, {0, 0.1f, 0, 0}, {0, 0, 1.0f / 49, 0}, {0, 0, -1.0f / 49, 1}},
                     "orthographic off centre, left-handed");
}

TEST(MatrixTest, PlanesFromPointsFaceTheCrossProduct) {
    const SPlane plane = PlaneFromPoints({0, 0, 2}, {1, 0, 2}, {0, 1, 2});
    EXPECT_EQ(plane, (SPlane{0, 0, 1, -2}));
    EXPECT_EQ(PlaneDotCoord(plane, {5, 5, 3}), 1.0f);
    const SPlane scaled = PlaneFromPoints({0, 0, 0}, {0, 4, 0}, {4, 0, 0});
    EXPECT_EQ(scaled, (SPlane{0, 0, -1, 0}));
}
