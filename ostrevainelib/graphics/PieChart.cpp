#include "graphics/PieChart.h"

#include <array>
#include <cmath>

#include "graphics/GraphicsDevice.h"

namespace {

struct SPieVertex {
    float x, y, z;
    uint32_t colour;
};

constexpr uint32_t kPieFormat = FVF_XYZ | FVF_DIFFUSE;
// The centre, 101 rim points and the closing point at most.
constexpr size_t kPieVertices = 150;

// The fan being built for one slice.
class CPieFan {
public:
    CPieFan(CGraphicsDevice& device, float radiusX, float radiusY)
        : m_device(device), m_radiusX(radiusX), m_radiusY(radiusY) {}

    void Start(uint32_t colour) {
        m_count = 0;
        m_colour = colour;
        Append(0.0f, 0.0f);
    }
    void AppendStep(int32_t step) {
        const float angle = float(step) * CPieChartObject::kStepAngle;
        Append(std::cos(angle) * m_radiusX, std::sin(angle) * m_radiusY);
    }
    void Draw() {
        m_device.DrawPrimitiveUP(PRIM_TRIANGLEFAN, int32_t(m_count) - 2, m_vertices.data(), int32_t(sizeof(SPieVertex)));
    }

private:
    void Append(float x, float y) {
        if (m_count < m_vertices.size()) m_vertices[m_count++] = {x, y, 1.0f, m_colour};
    }

    CGraphicsDevice& m_device;
    float m_radiusX;
    float m_radiusY;
    std::array<SPieVertex, kPieVertices> m_vertices{};
    size_t m_count = 0;
    uint32_t m_colour = 0;
};

}  // namespace

CPieChartObject::CPieChartObject(uint32_t packedScreenSize, CGraphics& graphics)
    : C2dObject(packedScreenSize), m_graphics(graphics) {}

void CPieChartObject::SetSize(int16_t radiusX, int16_t radiusY) {
    m_radiusX = radiusX;
    m_radiusY = radiusY;
}

void CPieChartObject::GetSize(uint16_t& radiusX, uint16_t& radiusY) const {
    radiusX = uint16_t(m_radiusX);
    radiusY = uint16_t(m_radiusY);
}

void CPieChartObject::Render(CGraphics&, CGraphicsDevice& device, const SMatrix& world, float, int32_t, int32_t) {
    // The first slice is read before any is finished: a pie without slices
    // has nothing to show.
    if (m_slices.empty()) return;
    // The world origin is the bottom-left corner of a box of the radii below
    // the position; the centre lies one radius right of it.
    device.SetTransform(TRANSFORM_WORLD, MatrixTranslation(float(m_radiusX), 0.0f, 0.0f) * world);
    // The fans turn counter-clockwise on the screen: whatever the pass culls,
    // the pie shows, and the cull mode is put back after.
    const uint32_t cull = device.GetRenderState(RS_CULLMODE);
    device.SetRenderState(RS_CULLMODE, CULL_NONE);
    device.SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    device.SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG2);
    device.SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
    device.SetVertexFormat(kPieFormat);

    CPieFan fan(device, float(m_radiusX), float(m_radiusY));
    size_t current = 0;
    fan.Start(m_slices[current].Colour.GetArgb());
    fan.AppendStep(0);
    fan.AppendStep(1);
    int32_t finished = 0;
    for (int32_t step = 1; step < kSteps; ++step) {
        if (step > finished + m_slices[current].Percent) {
            fan.Draw();
            finished += m_slices[current].Percent;
            const bool last = current + 1 == m_slices.size();
            // The next fan (or the closing triangle of the last slice) goes
            // on from the rim point where this one stopped.
            if (!last) ++current;
            fan.Start(m_slices[current].Colour.GetArgb());
            fan.AppendStep(step - 1);
            if (last) break;
        }
        fan.AppendStep(step);
    }
    fan.AppendStep(0);
    fan.Draw();

    device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    device.SetRenderState(RS_CULLMODE, cull);
}

CPieChartObject* CGraphics::CreatePieObject(C2dObject* parent) {
    auto* pie = new CPieChartObject(GetPackedScreenSize(), *this);
    m_2dObjects.push_back(pie);
    pie->AttachTo(parent ? parent : m_screenRoot.get());
    return pie;
}
