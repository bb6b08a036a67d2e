/*
 * Builds and draws the demo's simple shapes: solids from a vertex buffer filled once at
 * construction, and flat quads whose four corners are worked out anew for each draw. Both draw
 * with the plain vertex or lit colour and no texture blending. A solid takes its place from the
 * transforms already on the device, while a quad has to look at whether an effect is active. Each
 * constructor ends by showing the object.
 */
#include "DemoObjects.h"

#include <cstring>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"

namespace {

// Position and normal.
struct SDemoLitVertex {
    float x, y, z;
    float nx, ny, nz;
};
// Position and ARGB colour.
struct SDemoColourVertex {
    float x, y, z;
    uint32_t colour;
};

// The flags must match the member order of the vertex structs above, as the device reads the raw
// bytes by them.
constexpr uint32_t kDemoLitFormat = FVF_XYZ | FVF_NORMAL;
constexpr uint32_t kDemoColourFormat = FVF_XYZ | FVF_DIFFUSE;

// Two triangles of the face with corners a, b, c, d (in turn) and the normal.
void AddDemoFace(std::vector<SDemoLitVertex>& out, const SVector3 (&c)[4], const SVector3& n) {
    for (int index : {0, 1, 2, 0, 2, 3}) out.push_back({c[index].x, c[index].y, c[index].z, n.x, n.y, n.z});
}

// A side of 2 gives corners at -1 and 1. The plane has 6 vertices, the cube 6 faces of 6, so 36
// vertices or 12 triangles. In each face the corners run so that (b - a) x (c - a) points along
// the normal; a face listed the other way round would be culled differently from the rest.
std::vector<SDemoLitVertex> MakeDemoShape(CDemoSolid::EShape shape, float side) {
    const float h = side * 0.5f;
    std::vector<SDemoLitVertex> vertices;
    if (shape == CDemoSolid::SHAPE_PLANE) {
        AddDemoFace(vertices, {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}}, {0, 1, 0});
        return vertices;
    }
    AddDemoFace(vertices, {{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}}, {0, 1, 0});
    AddDemoFace(vertices, {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {0, -1, 0});
    AddDemoFace(vertices, {{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, {0, 0, -1});
    AddDemoFace(vertices, {{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}, {0, 0, 1});
    AddDemoFace(vertices, {{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}}, {-1, 0, 0});
    AddDemoFace(vertices, {{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}}, {1, 0, 0});
    return vertices;
}

// Alpha is the top byte but goes last: 0xFF804000 gives red 128/255, about 0.5, green 64/255,
// about 0.25, blue 0 and alpha 1.
SColorValue DemoColourValue(uint32_t argb) {
    return {float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f,
            float(argb >> 24) / 255.0f};
}

}  // namespace

CDemoSolid::CDemoSolid(CGraphicsDevice& device, EShape shape, float side, uint32_t colour) : m_colour(colour) {
    const std::vector<SDemoLitVertex> vertices = MakeDemoShape(shape, side);
    const int64_t bytes = int64_t(vertices.size() * sizeof(SDemoLitVertex));
    m_buffer = device.CreateVertexBuffer(bytes, USAGE_WRITEONLY, kDemoLitFormat, POOL_MANAGED);
    // Without a buffer the object stays valid with no triangles, and DrawTriangles returns at
    // once.
    if (m_buffer) {
        if (uint8_t* at = m_buffer->Lock()) {
            std::memcpy(at, vertices.data(), size_t(bytes));
            m_buffer->Unlock();
        }
        m_triangles = int32_t(vertices.size() / 3);
    }
    Show();
}

// Defaulted here, where CVertexBuffer is a complete type; the header only forward-declares it.
CDemoSolid::~CDemoSolid() = default;

void CDemoSolid::DrawTriangles(CGraphicsDevice& device) const {
    if (!m_buffer) return;
    device.SetStreamSource(m_buffer.get(), int32_t(sizeof(SDemoLitVertex)));
    device.SetVertexFormat(kDemoLitFormat);
    device.DrawPrimitive(PRIM_TRIANGLELIST, 0, m_triangles);
}

// The world matrix passed in is not used, so the caller must have set the transform on the device.
// The count goes up even when there is no buffer to draw.
void CDemoSolid::Render(CGraphics&, CGraphicsDevice& device, const SMatrix&, float, int32_t, int32_t) {
    ++m_renders;
    // The lit material colour, untextured.
    SMaterial material;
    material.diffuse = DemoColourValue(m_colour);
    material.ambient = DemoColourValue(m_colour);
    // Black specular leaves no highlight, so only the diffuse and ambient light shape the colour.
    material.specular = {0, 0, 0, 1};
    device.SetMaterial(material);
    device.SetTexture(0, nullptr);
    // Selecting the first argument, the diffuse colour, passes the lit result through without a
    // texture.
    device.SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    device.SetTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
    device.SetTextureStageState(0, TSS_ALPHAARG1, TA_DIFFUSE);
    DrawTriangles(device);
}

// Sets no material and does not raise the render count, so GetRenderCount tells only of Render
// calls.
void CDemoSolid::RenderWithMatrices(CGraphics& graphics, int32_t) { DrawTriangles(graphics.GetDevice()); }

CDemoQuad::CDemoQuad(uint32_t packedScreenSize, int32_t x, int32_t y, uint16_t width, uint16_t height,
                     uint32_t colour)
    : C2dObject(packedScreenSize), m_quadWidth(width), m_quadHeight(height), m_colour(colour) {
    SetPosition(x, y);
    SetHitExtent(int16_t(width), int16_t(height));
    Show();
}

void CDemoQuad::GetSize(uint16_t& width, uint16_t& height) const {
    width = m_quadWidth;
    height = m_quadHeight;
}

void CDemoQuad::Render(CGraphics&, CGraphicsDevice& device, const SMatrix& world, float, int32_t, int32_t) {
    // Corners half a pixel left and up of the pixel grid, as every quad of
    // the layers is placed; without an effect the world transform places it,
    // with one the corners are carried here.
    const bool placed = device.GetProgram() == nullptr;
    const float x0 = (placed ? 0.0f : world.m[3][0]) - 0.5f;
    const float y0 = (placed ? 0.0f : world.m[3][1]) + 0.5f;
    // For a 100 x 20 quad without an effect, x runs from -0.5 to 99.5 and y from 0.5 to 20.5. With
    // an effect and a world position of (10, 30) the same quad starts at 9.5 and 30.5.
    const float x1 = x0 + float(m_quadWidth);
    const float y1 = y0 + float(m_quadHeight);
    // Strip order: the upper two corners, then the lower two, as y points up; the two triangles
    // share the diagonal.
    const SDemoColourVertex corners[4] = {
        {x0, y1, 0, m_colour}, {x1, y1, 0, m_colour}, {x0, y0, 0, m_colour}, {x1, y0, 0, m_colour}};
    device.SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    device.SetTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
    device.SetTextureStageState(0, TSS_ALPHAARG1, TA_DIFFUSE);
    device.SetVertexFormat(kDemoColourFormat);
    device.DrawPrimitiveUP(PRIM_TRIANGLESTRIP, 2, corners, int32_t(sizeof(SDemoColourVertex)));
}

float CDemoQuad::HitTest(int32_t x, int32_t y, const SMatrix&, const SVector3&, int32_t, bool) {
    // The world position is the bottom-left corner around the screen's centre, y up.
    const float left = GetWorldMatrix().m[3][0] + float(GetWidth()) * 0.5f;
    // Turns y around to count down from the top. With GetWidth() 800, GetHeight() 600 and a world
    // position of (-400, 280), a 100 x 20 quad gets left 0 and top 300 - 280 - 20 = 0.
    const float top = float(GetHeight()) * 0.5f - GetWorldMatrix().m[3][1] - float(m_quadHeight);
    // The right and lower edges are left out, so quads that touch never both claim a point.
    const bool inside = float(x) >= left && float(x) < left + float(m_quadWidth) && float(y) >= top &&
                        float(y) < top + float(m_quadHeight);
    return inside ? 1.0f : 0.0f;
}
