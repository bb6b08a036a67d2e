/*
 * Turns a press on a sprite button into a run of drag notices and a closing release, and gives the
 * button a timed tooltip. Each frame HandleMouseState picks the next state from the current one
 * and the mouse buttons, tells the observers of a drag or its end, then calls UpdateLook, which
 * sets the sprite's look and runs the tooltip's wait. STATE_PRESSED must already be set when a
 * drag begins, as this step only continues or ends a press. Without graphics there is no sprite,
 * and the state logic runs on without one.
 */
#include "gui/DragButton.h"

#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "graphics/SpriteObject.h"
#include "gui/Gui.h"
#include "gui/GuiWidgetDrawing.h"
#include "gui/TextLabel.h"
#include "system/Clock.h"
#include "system/Input.h"

namespace {

constexpr float kDragButtonTooltipDepth = 10.0f;

}  // namespace

CDragButton::CDragButton(const CGuiType* type, CGraphics* graphics, CGui* gui, const SDragButtonSetUp& setUp)
    : CButton(type, gui),
      m_graphics(graphics),
      m_position(setUp.position),
      m_tooltip(setUp.tooltipType, setUp.tooltipText, setUp.delayedTooltipText),
      m_parent(setUp.parent) {
    if (m_graphics) m_sprite = m_graphics->Create2dObject(setUp.spriteType, m_parent, false, std::string());
    if (m_sprite) {
        // Hidden like the button itself until it is shown.
        m_sprite->Hide();
        m_sprite->SetPosition(m_position.x, m_position.y);
        // Registers the button and its sprite as a pair; the destructor has to remove the same
        // pair.
        m_graphics->Add2dPickTarget(this, m_sprite);
        m_sprite->SetValue(1);
        uint16_t width = 0, height = 0;
        m_sprite->GetSize(width, height);
        // The sprite's own size counts until SetSize is called. A side above 32767 would turn
        // negative in the signed 16-bit fields.
        m_size = {static_cast<int16_t>(width), static_cast<int16_t>(height)};
    }
    m_tooltip.Create(gui, PackButtonTooltipPosition(m_position), kDragButtonTooltipDepth);
}

CDragButton::~CDragButton() {
    if (m_graphics && m_sprite) {
        // Unregistered before the sprite is deleted, so that no pick target is left pointing at
        // it.
        m_graphics->Remove2dPickTarget(this, m_sprite);
        m_graphics->Delete2dObject(m_sprite, false);
    }
}

void CDragButton::SetHandle(bool isHandle, CGuiObject* owner) {
    m_isHandle = isHandle;
    m_owner = owner;
}

void CDragButton::SetTooltipClock(std::unique_ptr<CClock> clock) { m_tooltip.SetClock(std::move(clock)); }

void CDragButton::HandleMouseState(CMouse& mouse) {
    if (m_state == STATE_DISABLED) {
        UpdateLook(mouse);
        return;
    }
    const bool left = mouse.IsLeftDown();
    // Traced: PRESSED with left down becomes DRAGGING and sends OnDrag in the same frame; the next
    // frame with left up sends one more OnDrag if still hovered, then goes to NORMAL and sends the
    // release.
    const bool held = m_state == STATE_PRESSED || m_state == STATE_DRAGGING;
    if (left && held) {
        // The press went down over the button: dragging until it is let go,
        // wherever the pointer goes meanwhile.
        m_state = STATE_DRAGGING;
    } else if (held) {
        // Let go: the last movement, then the end of the drag.
        if (IsHovered()) NotifyObservers([](CButtonObserver* observer) { observer->OnDrag(); });
        // Set before the release goes out, so an observer that reads the state then no longer
        // finds a drag.
        m_state = STATE_NORMAL;
        SendRelease();
    } else if (IsHovered() && !left && !mouse.IsRightDown() && !mouse.IsMiddleDown()) {
        m_state = STATE_HOVER;
    } else {
        m_state = STATE_NORMAL;
    }
    if (m_state == STATE_DRAGGING) NotifyObservers([](CButtonObserver* observer) { observer->OnDrag(); });
    UpdateLook(mouse);
}

void CDragButton::UpdateLook(CMouse& mouse) {
    auto look = [this](int16_t value) {
        if (m_sprite) m_sprite->SetValue(value);
    };
    switch (m_state) {
        case STATE_HOVER: {
            const SPoint at = mouse.GetPosition();
            m_restPosition = {static_cast<int16_t>(at.x), static_cast<int16_t>(at.y)};
            look(1);
            const double waited = m_tooltip.Wait();
            if (CTextLabel* label = m_tooltip.GetLabel()) {
                // A wait of 0.3 seconds keeps the label hidden, 1.0 places and shows it, and 2.5
                // hides it again.
                if (waited > CWidgetTooltip::kDelay && waited < CWidgetTooltip::kDelayedDelay) {
                    label->SetPosition(PackButtonTooltipPosition(m_position));
                    label->ShowText();
                } else {
                    label->HideText();
                }
            }
            break;
        }
        case STATE_DISABLED:
            look(4);
            m_tooltip.Hide();
            m_tooltip.ResetWait();
            break;
        default:
            look(1);
            m_tooltip.Hide();
            m_tooltip.ResetWait();
            break;
    }
}

void CDragButton::Show() {
    if (IsHiddenAlways()) return;
    SetVisibleFlag(true);
    if (m_sprite) m_sprite->Show();
    if (CTextLabel* label = m_tooltip.GetLabel()) label->ShowText();
}

void CDragButton::Hide() {
    SetVisibleFlag(false);
    if (m_sprite) m_sprite->Hide();
    m_tooltip.Hide();
}

void CDragButton::Destroy() {
    if (m_sprite) {
        // The sprite is only taken off the screen here; the destructor deletes it.
        m_sprite->Detach();
        m_sprite->Hide();
    }
    m_tooltip.Destroy();
    CButton::Destroy();
}

void CDragButton::SetPosition(uint32_t packed) {
    m_position = UnpackGuiPosition(packed);
    if (m_sprite) m_sprite->SetPosition(m_position.x, m_position.y);
    if (CTextLabel* label = m_tooltip.GetLabel()) label->SetPosition(PackButtonTooltipPosition(m_position));
}

void CDragButton::SetSize(uint16_t width, uint16_t height) {
    m_size = {static_cast<int16_t>(width), static_cast<int16_t>(height)};
    // A sprite of another class, or none, fails the cast: GetSpriteSize then reports the new size
    // while the drawing stays as it was.
    if (auto* sized = dynamic_cast<CSizedSpriteObject*>(m_sprite)) {
        sized->SetSize(width, height);
        // The placement depends on the drawn height: place it anew.
        sized->SetPosition(m_position.x, m_position.y);
    }
}

SGuiPoint CDragButton::GetCentre() const {
    if (!m_sprite) return {};
    float x = 0.0f, y = 0.0f;
    m_sprite->GetCentre(x, y);
    // Goes by way of 32 bits because a float beyond the 16-bit range has no defined direct
    // conversion. Fractions are cut toward zero, so 12.7 gives 12.
    return {static_cast<int16_t>(static_cast<int32_t>(x)), static_cast<int16_t>(static_cast<int32_t>(y))};
}

void CDragButton::AttachTo(C2dObject* parent) {
    m_parent = parent;
    if (!m_sprite || !m_graphics) return;
    // Detached from the old parent before it joins the new one; a null parent puts it directly on
    // the screen.
    m_sprite->Detach();
    if (parent)
        m_graphics->AttachTo2dParent(m_sprite, parent);
    else
        m_graphics->AttachToScreen(m_sprite);
}

void CDragButton::BringToFront() {
    RestackWidgetSprite(m_graphics, m_sprite, true);
    if (CGui* gui = GetGui()) gui->BringToFront(this);
}

void CDragButton::SendToBack() {
    RestackWidgetSprite(m_graphics, m_sprite, false);
    if (CGui* gui = GetGui()) gui->SendToBack(this);
}
