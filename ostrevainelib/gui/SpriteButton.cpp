/*
 * Draws a button as one 2D sprite and sets the sprite's value from the button's state. The
 * constructor makes the sprite and registers it as the pick target that leads to this button;
 * UpdateLook then sets the picture and drives the tooltip by how long the hover has lasted. Sprite
 * and tooltip are both placed from m_position. The sprite may be null, so code that calls into it
 * tests it first.
 */
#include "gui/SpriteButton.h"

#include "graphics/GraphicalObject.h"
#include "graphics/SpriteObject.h"
#include "gui/Gui.h"
#include "gui/GuiButtonType.h"
#include "gui/GuiWidgetDrawing.h"
#include "gui/TextLabel.h"
#include "system/Clock.h"
#include "system/System.h"

namespace {

constexpr float kSpriteButtonTooltipDepth = 10.0f;

}  // namespace

CSpriteButton::CSpriteButton(const CGuiType* type, CGraphics* graphics, CGui* gui, const SSpriteButtonSetUp& setUp)
    : CButton(type, gui),
      m_graphics(graphics),
      m_position(setUp.position),
      m_tooltip(setUp.tooltipType, setUp.tooltipText, setUp.delayedTooltipText),
      m_parent(setUp.parent) {
    if (m_graphics) m_sprite = m_graphics->Create2dObject(setUp.spriteType, m_parent, false, std::string());
    if (m_sprite) {
        m_sprite->Show();
        m_sprite->SetPosition(m_position.x, m_position.y);
        m_graphics->Add2dPickTarget(this, m_sprite);
        m_sprite->SetValue(1);
    }
    m_tooltip.Create(gui, PackButtonTooltipPosition(m_position), kSpriteButtonTooltipDepth);
}

CSpriteButton::~CSpriteButton() {
    // The pick target goes before the sprite, since removing it still names the sprite.
    if (m_graphics && m_sprite) {
        m_graphics->Remove2dPickTarget(this, m_sprite);
        m_graphics->Delete2dObject(m_sprite, false);
    }
}

void CSpriteButton::SetTooltipClock(std::unique_ptr<CClock> clock) { m_tooltip.SetClock(std::move(clock)); }

void CSpriteButton::HideTooltip() { m_tooltip.Hide(); }

void CSpriteButton::UpdateLook(CMouse&) {
    auto look = [this](int16_t value) {
        if (m_sprite) m_sprite->SetValue(value);
    };
    switch (m_state) {
        case STATE_NORMAL:
        case STATE_PRESSED:
            look(m_state == STATE_NORMAL ? 1 : 2);
            // A press ends the hover too: the label goes and the wait is reset.
            HideTooltip();
            m_tooltip.ResetWait();
            break;
        case STATE_HOVER: {
            look(3);
            CTextLabel* label = m_tooltip.GetLabel();
            if (!label) break;
            const double waited = m_tooltip.Wait();
            // Both bounds are strict: a wait of exactly kDelayedDelay matches neither branch and
            // leaves the label as it is.
            if (waited > CWidgetTooltip::kDelay && waited < CWidgetTooltip::kDelayedDelay) {
                label->SetText(m_tooltip.GetText());
                label->ShowText();
                label->SetPosition(PackButtonTooltipPosition(m_position));
                label->BringToFront();
            } else if (waited > CWidgetTooltip::kDelayedDelay) {
                label->SetText(m_tooltip.GetDelayedText());
                label->ShowText();
                label->SetPosition(PackButtonTooltipPosition(m_position));
            }
            break;
        }
        case STATE_DISABLED:
            look(4);
            m_tooltip.ResetWait();
            HideTooltip();
            break;
        default: break;
    }
}

void CSpriteButton::SetPosition(uint32_t packed) {
    m_position = UnpackGuiPosition(packed);
    if (m_sprite) m_sprite->SetPosition(m_position.x, m_position.y);
    if (m_tooltip.GetLabel()) m_tooltip.GetLabel()->SetPosition(PackButtonTooltipPosition(m_position));
}

void CSpriteButton::SetSize(uint16_t width, uint16_t height) {
    // Only a CSizedSpriteObject takes a size; for another kind of sprite, or none, the cast gives
    // null and nothing happens.
    if (auto* sized = dynamic_cast<CSizedSpriteObject*>(m_sprite)) sized->SetSize(width, height);
}

void CSpriteButton::SetCropMargins(uint16_t right, uint16_t bottom, uint16_t left, uint16_t top) {
    if (auto* sprite = dynamic_cast<CSprite*>(m_sprite)) {
        sprite->SetCropRightBottom(right, bottom);
        sprite->SetCropLeftTop(left, top);
    }
}

SGuiPoint CSpriteButton::GetCentre() const {
    if (!m_sprite) return {};
    float x = 0.0f, y = 0.0f;
    m_sprite->GetCentre(x, y);
    // Cut toward zero: a centre of (12.7, -3.6) becomes (12, -3).
    return {static_cast<int16_t>(static_cast<int32_t>(x)), static_cast<int16_t>(static_cast<int32_t>(y))};
}

// Takes the sprite off the screen but keeps the pointer, which the destructor still needs to
// unregister and delete the sprite.
void CSpriteButton::Destroy() {
    if (m_sprite) {
        m_sprite->Hide();
        m_sprite->Detach();
    }
    m_tooltip.Destroy();
    CButton::Destroy();
}

void CSpriteButton::Show() {
    // A button that is hidden always keeps its visible flag unset as well.
    if (IsHiddenAlways()) return;
    SetVisibleFlag(true);
    if (m_sprite) m_sprite->Show();
}

void CSpriteButton::Hide() {
    SetVisibleFlag(false);
    if (m_sprite) m_sprite->Hide();
}

void CSpriteButton::AttachTo(C2dObject* parent) {
    m_parent = parent;
    if (!m_sprite || !m_graphics) return;
    // Leaves the old parent first; a null parent then puts the sprite directly on the screen.
    m_sprite->Detach();
    if (parent)
        m_graphics->AttachTo2dParent(m_sprite, parent);
    else
        m_graphics->AttachToScreen(m_sprite);
}

void CSpriteButton::BringToFront() {
    // Two orders change together: the sprite's drawing order and the button's place in the GUI
    // manager.
    RestackWidgetSprite(m_graphics, m_sprite, true);
    if (CGui* gui = GetGui()) gui->BringToFront(this);
}

void CSpriteButton::SendToBack() {
    RestackWidgetSprite(m_graphics, m_sprite, false);
    if (CGui* gui = GetGui()) gui->SendToBack(this);
}
