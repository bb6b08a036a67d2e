/*
 * Time is the state that drives the text: the constructor works it out from the starting distance,
 * and SetTime turns each new time back into a distance. Opacity and size are not stored but
 * computed from that distance when asked for, so Render draws whatever the last SetTime left. The
 * graphics object must outlive the text, which holds a reference to it and uses it again on
 * destruction.
 */
#include "graphics/AnimatedMapText.h"

#include <cmath>

#include "graphics/BitmapFont.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/ObjectType.h"
#include "graphics/RenderView.h"

namespace {

constexpr const char* kMapTextFont = "AnimatedMapText";
constexpr int32_t kMapTextWidth = 320;

}  // namespace

CAnimatedMapText::CAnimatedMapText(CGraphics& graphics, int32_t ownerValue, const CTextBlock& textBlock,
                                   C3dObjectType* type, int32_t /*extra*/, float startDistance, float length)
    : C3dVisibleObject(type), m_graphics(graphics), m_ownerValue(ownerValue), m_textBlock(textBlock),
      m_distance(startDistance), m_rate(type ? type->GetSpeed() : 0.0f), m_length(length) {
    m_graphics.AddLostDeviceListener(this);
    m_font = dynamic_cast<CFont*>(m_graphics.GetFont(kMapTextFont));
    // A text that cannot rise (no speed or no length) is done at once
    // instead of taking 0 / 0 for its time.
    if (m_rate * m_length > 0.0f) {
        // Inverts the formula in SetTime, so advancing continues from the start distance: start 2,
        // rate 0.5 and length 4 give time 1, which maps back to 2.
        m_time = startDistance / (m_rate * m_length);
    } else {
        m_distance = m_length;
        SetFinished(true);
    }
}

// Pairs with the registration in the constructor; without it the graphics object would keep a
// pointer to a destroyed listener.
CAnimatedMapText::~CAnimatedMapText() { m_graphics.RemoveLostDeviceListener(this); }

// Only the distance is held at the length, the time keeps its value. Setting an earlier time moves
// the text back down but does not clear the finished mark.
void CAnimatedMapText::SetTime(float time) {
    m_time = time;
    // Written as a negation so that a NaN product also ends here.
    if (!(m_rate * m_length > 0.0f)) {
        m_distance = m_length;
        SetFinished(true);
        return;
    }
    m_distance = m_time * m_rate * m_length;
    if (m_distance > m_length) {
        SetFinished(true);
        m_distance = m_length;
    }
}

float CAnimatedMapText::GetAlpha() const {
    // With length 4 the fade starts beyond 3; at 3.5 this gives 0.5 / 1 = 0.5.
    if (m_length > 0.0f && m_distance > 0.75f * m_length) return (m_length - m_distance) / (0.25f * m_length);
    return 1.0f;
}

// With length 4: size 2 at alpha 1, 3 at alpha 0.5, 4 at alpha 0.
float CAnimatedMapText::GetTextSize() const { return m_length - GetAlpha() * (m_length * 0.5f); }

void CAnimatedMapText::Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float, int32_t,
                              int32_t) {
    if (!m_font) return;
    m_font->SetColor(m_textBlock.GetColor());
    const float alpha = GetAlpha();
    const SVector3 position{0.0f, 3.0f * m_distance, 0.0f};
    SVector3 up{0.0f, 1.0f, 0.0f}, right{1.0f, 0.0f, 0.0f};
    if (CRenderView* view = graphics.GetCurrentView()) {
        const SMatrix& viewMatrix = view->GetCamera().GetViewMatrix();
        // The view rotation's columns are the camera's axes in world space, so the text is laid
        // out along the screen's up and right.
        up = Normalize(SVector3{viewMatrix.m[0][1], viewMatrix.m[1][1], viewMatrix.m[2][1]});
        right = Normalize(SVector3{viewMatrix.m[0][0], viewMatrix.m[1][0], viewMatrix.m[2][0]});
    }
    device.SetTransform(TRANSFORM_WORLD, world);
    m_font->DrawText3d(m_textBlock.GetText(), CFont::ALIGN_CENTRE, kMapTextWidth, position, up, right, GetTextSize(),
                       alpha);
    m_font->EndBatch();
}
