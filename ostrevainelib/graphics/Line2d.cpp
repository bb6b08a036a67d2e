/*
 * Collects points in screen pixels and draws them as a polyline of quads, two triangles for each
 * segment. The points wait in a fixed array; Render builds the vertices anew at each call, so a
 * change of points, width or colour shows at the next draw. Render borrows the device's cull mode,
 * world transform, vertex format and stage-0 states and puts them back before it returns.
 */
#include "graphics/Line2d.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "graphics/GraphicsDevice.h"

namespace {

// The layout has to match kLineFormat: three position floats, then the packed colour. Its size is
// the stride given to DrawPrimitiveUP.
struct SLineVertex {
    float x, y, z;
    uint32_t colour;
};

constexpr uint32_t kLineFormat = FVF_XYZ | FVF_DIFFUSE;

// The stage-0 states the line sets, put back after it.
constexpr ETextureStageState kLineStageStates[] = {TSS_COLOROP, TSS_COLORARG1, TSS_ALPHAOP, TSS_ALPHAARG1};

}  // namespace

C2dLine::C2dLine(CGraphics& graphics) : C2dObject(graphics.GetPackedScreenSize()), m_graphics(graphics) {
    m_graphics.AddLostDeviceListener(this);
}

// The listener list was given this pointer, so it has to be taken out before the object is gone.
C2dLine::~C2dLine() { m_graphics.RemoveLostDeviceListener(this); }

void C2dLine::AddPoint(int32_t x, int32_t y) {
    if (m_count >= kMaxPoints) return;
    m_points[size_t(m_count)] = {float(x), float(y)};
    ++m_count;
}

void C2dLine::Render(CGraphics&, CGraphicsDevice& device, const SMatrix&, float, int32_t, int32_t) {
    if (m_count < 2) return;
    // Screen pixels (y down) to the 2D pass's space: the origin at the
    // screen's centre, y up. Its half-pixel shift puts pixel centres on
    // whole coordinates, so a line through a pixel row covers it evenly.
    const float halfWidth = float(GetWidth()) * 0.5f;
    const float halfHeight = float(GetHeight()) * 0.5f;
    const float half = m_width * 0.5f;
    const uint32_t colour = m_lineColour.GetArgb();
    std::vector<SLineVertex> vertices;
    vertices.reserve(size_t(m_count - 1) * 6);
    for (int32_t i = 0; i + 1 < m_count; ++i) {
        const float ax = m_points[size_t(i)][0], ay = m_points[size_t(i)][1];
        const float bx = m_points[size_t(i + 1)][0], by = m_points[size_t(i + 1)][1];
        const float length = std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
        // Two equal neighbouring points give no direction, and the division below would be by
        // zero. If that holds for each segment, nothing is drawn.
        if (length <= 0.0f) continue;
        // Along the segment and across it, each half the width long.
        const float dx = (bx - ax) / length * half, dy = (by - ay) / length * half;
        const float nx = -dy, ny = dx;
        auto corner = [&](float x, float y) {
            vertices.push_back({x - halfWidth, halfHeight - y, 0.0f, colour});
        };
        // From (0,0) to (10,0) with width 3, half is 1.5, d is (1.5,0) and n is (0,1.5): the quad
        // covers x -1.5 to 11.5 and y -1.5 to 1.5.
        const float sx = ax - dx, sy = ay - dy, ex = bx + dx, ey = by + dy;
        corner(sx + nx, sy + ny);
        corner(sx - nx, sy - ny);
        corner(ex + nx, ey + ny);
        corner(ex + nx, ey + ny);
        corner(sx - nx, sy - ny);
        corner(ex - nx, ey - ny);
    }
    if (vertices.empty()) return;

    uint32_t saved[std::size(kLineStageStates)];
    for (size_t i = 0; i < std::size(kLineStageStates); ++i) saved[i] = device.GetTextureStageState(0, kLineStageStates[i]);
    const SMatrix world = device.GetTransform(TRANSFORM_WORLD);
    const uint32_t format = device.GetState().vertexFormat;
    const uint32_t cull = device.GetRenderState(RS_CULLMODE);
    device.SetRenderState(RS_CULLMODE, CULL_NONE);
    device.SetTransform(TRANSFORM_WORLD, SMatrix::Identity());
    // Colour and alpha both come from the vertex alone, so a texture left on stage 0 has no effect
    // on the line.
    device.SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    device.SetTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
    device.SetTextureStageState(0, TSS_ALPHAARG1, TA_DIFFUSE);
    device.SetVertexFormat(kLineFormat);
    device.DrawPrimitiveUP(PRIM_TRIANGLELIST, int32_t(vertices.size() / 3), vertices.data(), int32_t(sizeof(SLineVertex)));
    for (size_t i = 0; i < std::size(kLineStageStates); ++i) device.SetTextureStageState(0, kLineStageStates[i], saved[i]);
    device.SetTransform(TRANSFORM_WORLD, world);
    device.SetVertexFormat(format);
    device.SetRenderState(RS_CULLMODE, cull);
}

C2dLine* CGraphics::CreateLineObject(C2dObject* parent) {
    auto* line = new C2dLine(*this);
    m_2dObjects.push_back(line);
    line->AttachTo(parent ? parent : m_screenRoot.get());
    return line;
}
