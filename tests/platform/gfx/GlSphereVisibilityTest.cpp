// A camera's matrices on the GL device agree with the render view's frustum
// test: 64 small spheres, drawn one at a time, ink pixels exactly when
// IsSphereVisible calls them visible, and a sphere wholly inside the frustum
// is centred on the pixel its centre projects to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/Camera.h"
#include "graphics/Matrix.h"
#include "graphics/RenderView.h"
#include "tests/platform/gfx/GlTestWindow.h"

namespace {

constexpr float kSphereFieldOfView = 3.14159265f / 3.0f;
constexpr float kSphereNear = 1.0f;
constexpr float kSphereFar = 20.0f;

// A unit sphere as a triangle list of white vertices.
std::vector<SGlTestVertex> MakeUnitSphere() {
    constexpr int32_t kStacks = 8, kSlices = 12;
    auto at = [](int32_t stack, int32_t slice) {
        const float polar = 3.14159265f * float(stack) / float(kStacks);
        const float around = 2.0f * 3.14159265f * float(slice) / float(kSlices);
        return SGlTestVertex{std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around),
                             0xFFFFFFFFu, 0.0f, 0.0f};
    };
    std::vector<SGlTestVertex> vertices;
    for (int32_t stack = 0; stack < kStacks; ++stack)
        for (int32_t slice = 0; slice < kSlices; ++slice) {
            const SGlTestVertex a = at(stack, slice), b = at(stack, slice + 1);
            const SGlTestVertex c = at(stack + 1, slice), d = at(stack + 1, slice + 1);
            vertices.insert(vertices.end(), {a, b, c, b, d, c});
        }
    return vertices;
}

}  // namespace

TEST_F(GlDeviceTest, SmallSpheresInkExactlyWhenTheFrustumTestSaysVisible) {
    CRenderView view(SViewport{0, 0, kSide, kSide, 0.0f, 1.0f},
                     std::make_unique<CCamera>(false, kSphereFieldOfView, 1.0f, kSphereNear, kSphereFar), false, true);
    CCamera& camera = view.GetCamera();
    camera.SetPosition({3.0f, 4.0f, -12.0f});
    camera.SetLookAt({1.0f, 1.0f, 2.0f});
    view.ComputeFrustum();
    const SMatrix& viewMatrix = camera.GetViewMatrix();
    const SMatrix& projection = camera.GetProjectionMatrix();
    SMatrix toWorld;
    ASSERT_TRUE(Inverse(viewMatrix, toWorld));
    device->SetTransform(TRANSFORM_VIEW, viewMatrix);
    device->SetTransform(TRANSFORM_PROJECTION, projection);
    device->SetRenderState(RS_ZENABLE, 1);
    const std::vector<SGlTestVertex> sphere = MakeUnitSphere();

    // An 8 x 8 grid across the screen and past its edges (1.0: the centre on
    // a side plane), at depths from behind the eye, before the near plane,
    // on it, inside, on the far plane and beyond it. Each radius covers about
    // three pixels; no centre lies within its radius outside two planes, so
    // the plane test is exact for every sphere here.
    const float kGridPlaces[8] = {-1.4f, -1.0f, -0.6f, -0.2f, 0.2f, 0.6f, 1.0f, 1.4f};
    const float kDepths[10] = {-5.0f, 0.5f, kSphereNear, 2.5f, 4.0f, 6.0f, 9.0f, 13.0f, kSphereFar, 25.0f};
    const float tangent = std::tan(kSphereFieldOfView / 2.0f);
    int32_t visibleCount = 0, centredCount = 0;
    for (int32_t row = 0; row < 8; ++row)
        for (int32_t column = 0; column < 8; ++column) {
            const float depth = kDepths[(row * 7 + column * 3) % 10];
            const float radius = 0.06f * std::fabs(depth);
            const SVector3 centre = TransformCoord(
                {kGridPlaces[column] * depth * tangent, kGridPlaces[row] * depth * tangent, depth}, toWorld);
            SCOPED_TRACE(::testing::Message() << "row " << row << " column " << column << " depth " << depth);

            device->SetTransform(TRANSFORM_WORLD, MatrixScaling(radius, radius, radius) *
                                                      MatrixTranslation(centre.x, centre.y, centre.z));
            device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
            device->DrawPrimitiveUP(PRIM_TRIANGLELIST, int32_t(sphere.size() / 3), sphere.data(),
                                    sizeof(SGlTestVertex));
            const std::vector<uint32_t> pixels = ReadPixels();
            int64_t inked = 0;
            double sumX = 0.0, sumY = 0.0;
            bool touchesEdge = false;
            for (int32_t y = 0; y < kSide; ++y)
                for (int32_t x = 0; x < kSide; ++x) {
                    if (((Pixel(pixels, x, y) >> 16) & 0xFF) < 128) continue;
                    ++inked;
                    sumX += x + 0.5;
                    sumY += y + 0.5;
                    touchesEdge = touchesEdge || x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1;
                }
            const bool visible = view.IsSphereVisible(centre, radius);
            EXPECT_EQ(inked > 0, visible) << inked << " pixels inked";
            if (visible) ++visibleCount;

            // Wholly inside: the ink's centre is the projected centre's pixel.
            bool inside = true;
            for (int32_t plane = 0; plane < CRenderView::PLANE_COUNT; ++plane)
                inside = inside &&
                         PlaneDotCoord(view.GetPlane(CRenderView::EPlane(plane)), centre) >= radius;
            if (!inside || inked == 0) continue;
            ++centredCount;
            EXPECT_FALSE(touchesEdge);
            const SVector3 projected = TransformCoord(centre, viewMatrix * projection);
            const double expectedX = (projected.x + 1.0) * 0.5 * kSide;
            const double expectedY = (1.0 - projected.y) * 0.5 * kSide;
            EXPECT_NEAR(sumX / double(inked), expectedX, 1.0);
            EXPECT_NEAR(sumY / double(inked), expectedY, 1.0);
        }
    // The grid holds both kinds, and spheres wholly inside.
    EXPECT_GT(visibleCount, 16);
    EXPECT_LT(visibleCount, 48);
    EXPECT_GE(centredCount, 8);
}
