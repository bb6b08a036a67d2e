#pragma once
// A polyline of up to 500 points in screen pixels, drawn in one colour and
// width over the 2D layer (the minimap's view frame, framed boxes). The core
// profile has no wide lines, so each segment is drawn as a quad of the
// width around it, reaching half the width past both ends, so that the
// corners of a closed frame are filled. A closed rectangle repeats its first
// point: five points.
//
//   C2dLine* line = graphics.CreateLineObject(nullptr);
//   line->SetColor(CColor(1, 1, 0, 1));
//   for (auto [x, y] : corners) line->AddPoint(x, y);
//   line->Show();
#include <array>
#include <cstdint>

#include "graphics/Color.h"
#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"

class C2dLine : public C2dObject, public CLostDeviceInterface {
public:
    static constexpr int32_t kMaxPoints = 500;

    // Registers with the graphics' lost-device listeners; width 3.
    explicit C2dLine(CGraphics& graphics);
    ~C2dLine() override;

    void SetWidth(float width) { m_width = width; }
    float GetLineWidth() const { return m_width; }
    // Points beyond the 500th are ignored.
    void AddPoint(int32_t x, int32_t y);
    void ClearPoints() { m_count = 0; }
    int32_t GetPointCount() const { return m_count; }
    // The point of that index (0 .. count - 1).
    const std::array<float, 2>& GetPoint(int32_t index) const { return m_points[static_cast<size_t>(index)]; }
    void SetColor(CColor colour) { m_lineColour = colour; }
    const CColor& GetLineColor() const { return m_lineColour; }

    // Nothing without two points; otherwise the segments' quads as one
    // triangle list, flat in the colour, the texture stage's states put back.
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;

    // The quads are drawn from memory: nothing to let go or make again.
    void OnLostDevice() override {}
    void OnResetDevice() override {}

private:
    CGraphics& m_graphics;
    std::array<std::array<float, 2>, kMaxPoints> m_points{};
    int32_t m_count = 0;
    CColor m_lineColour;
    float m_width = 3.0f;
};
