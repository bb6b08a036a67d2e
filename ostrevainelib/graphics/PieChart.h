#pragma once
// The ledger's pie: a filled ellipse of coloured slices given in whole
// percent, drawn as one triangle fan a slice around the rim in one-percent
// steps of 2 x 3.14 / 100 radians (3.14, not pi: the last step falls a
// little short and the closing point at angle 0 fills the gap). At most one
// slice ends per step, so a 0 % slice after another still takes a step
// from the one after it; slices past 100 % are not drawn and shares short
// of 100 % leave the last slice's colour to fill up to angle 0.
//
// The pie is centred in the box of twice its radii whose top-left corner is
// the object's position; angles grow counter-clockwise on the screen from
// the right.
//
//   CPieChartObject* pie = graphics.CreatePieObject(nullptr);
//   pie->SetSize(40, 30);
//   pie->SetSlices({{30, red}, {70, blue}});
//   pie->SetPosition(100, 50);
//   pie->Show();
#include <cstdint>
#include <vector>

#include "graphics/Color.h"
#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"

struct SPieSlice {
    int32_t Percent = 0;
    CColor Colour;
};

class CPieChartObject : public C2dObject, public CLostDeviceInterface {
public:
    static constexpr int32_t kSteps = 100;
    static constexpr float kStepAngle = 2.0f * 3.14f / 100.0f;

    CPieChartObject(uint32_t packedScreenSize, CGraphics& graphics);
    ~CPieChartObject() override = default;

    void SetSlices(const std::vector<SPieSlice>& slices) { m_slices = slices; }
    const std::vector<SPieSlice>& GetSlices() const { return m_slices; }
    // Radius x and radius y in pixels.
    void SetSize(int16_t radiusX, int16_t radiusY);
    void GetSize(uint16_t& radiusX, uint16_t& radiusY) const override;

    // The fans (nothing without a slice), the first texture stage taking its
    // colour and alpha from the vertices and put back to texture x current
    // after.
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;

    // Drawn from memory: nothing to let go or make again.
    void OnLostDevice() override {}
    void OnResetDevice() override {}

    CGraphics& GetGraphics() const { return m_graphics; }

private:
    int16_t m_radiusX = 0;
    int16_t m_radiusY = 0;
    std::vector<SPieSlice> m_slices;
    CGraphics& m_graphics;
};
