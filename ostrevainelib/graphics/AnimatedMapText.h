#pragma once
// A short-lived text on the world map (a number rising from a province): a
// 3D object carrying its own copy of a text block that rises, grows and
// fades while its time runs, drawn with the font "AnimatedMapText" facing the
// camera, and finished once it has risen its length. The rate comes from its
// object type's speed.
//
// distance = time x rate x length, held at the length (which finishes it);
// fully opaque up to three quarters of the length, then fading to nothing;
// drawn half the length large while opaque, growing to the length as it fades.
#include <cstdint>

#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "graphics/TextBlock.h"

class CFont;

class CAnimatedMapText : public C3dVisibleObject, public CLostDeviceInterface {
public:
    CAnimatedMapText(CGraphics& graphics, int32_t ownerValue, const CTextBlock& textBlock, C3dObjectType* type,
                     int32_t extra, float startDistance, float length);
    ~CAnimatedMapText() override;

    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    void SetTime(float time) override;
    float GetTime() const override { return m_time; }
    void SetDrawValue(float time) { SetTime(time); }
    float GetDrawValue() const { return m_time; }
    void Advance(float seconds) override { SetTime(m_time + seconds); }
    float GetDistance() const { return m_distance; }
    float GetLength() const { return m_length; }
    // 1 until three quarters of the length, then down to 0 at the length.
    float GetAlpha() const;
    // The text's size: half the length while opaque, the length when gone.
    float GetTextSize() const;
    int32_t GetOwnerValue() const { return m_ownerValue; }
    const CTextBlock& GetTextBlock() const { return m_textBlock; }

private:
    CGraphics& m_graphics;
    int32_t m_ownerValue;
    CFont* m_font = nullptr;
    CTextBlock m_textBlock;
    float m_time = 0.0f;
    float m_distance = 0.0f;
    float m_rate = 0.0f;
    float m_length = 0.0f;
};
