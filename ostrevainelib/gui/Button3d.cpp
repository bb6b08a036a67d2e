#include "gui/Button3d.h"

#include <utility>

#include "graphics/BitmapFont.h"
#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "graphics/Scene.h"
#include "gui/Gui.h"
#include "gui/GuiButtonType.h"
#include "gui/TextLabel.h"
#include "system/Clock.h"

namespace {

SGuiPoint Tooltip3dPoint(SGuiPoint position) {
    return {static_cast<int16_t>(position.x + 30), static_cast<int16_t>(position.y + 10)};
}

}  // namespace

C3dButton::C3dButton(const C3dButtonType* type, CGraphics* graphics, CGui* gui, const S3dButtonSetUp& setUp)
    : CButton(type, gui),
      m_graphics(graphics),
      m_scene(setUp.scene ? setUp.scene : (gui ? &gui->GetScene() : nullptr)),
      m_position(setUp.position),
      m_position3d(setUp.position3d),
      m_tooltip(setUp.tooltipType, setUp.tooltipText, setUp.delayedTooltipText),
      m_parentName(setUp.parentName),
      m_caption(setUp.caption),
      m_fontName(setUp.fontName),
      m_textureFile(setUp.textureFile) {
    SetText(m_caption);
    // The tooltip's label, hidden, and its clock.
    m_tooltip.Create(gui, PackGuiPosition(Tooltip3dPoint(m_position)), std::nullopt);
    if (m_graphics && m_scene) m_object = m_graphics->Create3dObject(setUp.meshName, *m_scene);
    // A caption is the object's text; without one, a texture file names the
    // object (the picture a model shows on its caption area).
    if (!m_caption.empty()) {
        if (m_graphics) m_font = dynamic_cast<CFont*>(m_graphics->GetFont(m_fontName));
        if (m_object) m_object->SetText(m_caption);
    } else if (!m_textureFile.empty() && m_object) {
        m_object->SetName(m_textureFile);
    }
    if (m_object) m_graphics->Add3dPickTarget(this, m_object);
    PlaceObject();
    if (m_object) m_object->SetValue(static_cast<int16_t>(m_value));
}

C3dButton::~C3dButton() {
    if (m_object && m_graphics) {
        // Its pick entry goes, then the object leaves its scene and is deleted.
        m_graphics->Remove3dPickTarget(this, m_object);
        m_graphics->Delete3dObject(m_object, m_scene);
    }
    m_object = nullptr;
}

void C3dButton::SetTooltipClock(std::unique_ptr<CClock> clock) { m_tooltip.SetClock(std::move(clock)); }

void C3dButton::PlaceObject() {
    if (m_object) m_object->SetTransform(0.0f, 0.0f, 0.0f, {m_position3d[0], m_position3d[1], m_position3d[2]});
}

void C3dButton::SetPosition(uint32_t packed) {
    const SGuiPoint at = UnpackGuiPosition(packed);
    SetPosition3d(static_cast<float>(at.x), static_cast<float>(at.y), 0.0f);
}

void C3dButton::SetPosition3d(float x, float y, float z) {
    m_position3d = {x, y, z};
    PlaceObject();
}

void C3dButton::Show() {
    if (IsHiddenAlways()) return;
    SetVisibleFlag(true);
    if (m_object) m_object->Show();
}

void C3dButton::Hide() {
    SetVisibleFlag(false);
    if (m_object) m_object->Hide();
    m_tooltip.Hide();
}

void C3dButton::Destroy() {
    m_tooltip.Destroy();
    if (m_object) {
        m_object->Detach();
        m_object->Hide();
        if (m_graphics) m_graphics->Remove3dPickTarget(this, m_object);
    }
    CButton::Destroy();
}

void C3dButton::SetLook(int32_t lookState, int32_t value) {
    if (m_lookState == lookState) return;
    m_lookState = lookState;
    m_value = value;
    if (m_object) m_object->SetValue(static_cast<int16_t>(value));
}

// Every look but the over one sets the tooltip wait back to 0: a stopped
// clock would keep the whole seconds already waited, and the next hover
// would find the wait long over.
void C3dButton::UpdateLook(CMouse&) {
    switch (m_state) {
        case STATE_NORMAL:
            SetLook(0, 1);
            m_tooltip.Hide();
            m_tooltip.ResetWait();
            break;
        case STATE_PRESSED:
            SetLook(1, 2);
            m_tooltip.Hide();
            m_tooltip.ResetWait();
            break;
        case STATE_HOVER:
            SetLook(2, 3);
            RunTooltipClock();
            break;
        case STATE_DISABLED:
            SetLook(3, 4);
            m_tooltip.ResetWait();
            m_tooltip.Hide();
            break;
        default: break;
    }
}

void C3dButton::RunTooltipClock() {
    m_tooltip.ShowAfterRest(PackGuiPosition(Tooltip3dPoint(m_position)));
}
