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

constexpr double kSpriteButtonTooltipDelay = 0.5;
constexpr double kSpriteButtonDelayedTooltipDelay = 2.0;
constexpr float kSpriteButtonTooltipDepth = 10.0f;

uint32_t TooltipPlace(SGuiPoint position) {
    return PackGuiPosition({static_cast<int16_t>(position.x + 30), static_cast<int16_t>(position.y + 10)});
}

}  // namespace

CSpriteButton::CSpriteButton(const CGuiType* type, CGraphics* graphics, CGui* gui, const SSpriteButtonSetUp& setUp)
    : CButton(type, gui),
      m_graphics(graphics),
      m_position(setUp.position),
      m_tooltipType(setUp.tooltipType),
      m_tooltipText(setUp.tooltipText),
      m_delayedTooltipText(setUp.delayedTooltipText),
      m_parent(setUp.parent) {
    if (m_graphics) m_sprite = m_graphics->Create2dObject(setUp.spriteType, m_parent, false, std::string());
    if (m_sprite) {
        m_sprite->Show();
        m_sprite->SetPosition(m_position.x, m_position.y);
        m_graphics->Add2dPickTarget(this, m_sprite);
        m_sprite->SetValue(1);
    }
    if (!m_tooltipType.empty() && m_tooltipType != kGuiNoTooltip && gui) {
        m_tooltipLabel = gui->CreateTextLabel(m_tooltipType);
        if (m_tooltipLabel) {
            m_tooltipLabel->HideText();
            m_tooltipLabel->SetPosition(TooltipPlace(m_position));
            m_tooltipLabel->SetDepth(kSpriteButtonTooltipDepth);
            m_tooltipLabel->SetText(m_tooltipText);
        }
    }
    m_tooltipClock = GetSystem()->CreateClock();
}

CSpriteButton::~CSpriteButton() {
    if (m_graphics && m_sprite) {
        m_graphics->Remove2dPickTarget(this, m_sprite);
        m_graphics->Delete2dObject(m_sprite, false);
    }
}

void CSpriteButton::SetTooltipClock(std::unique_ptr<CClock> clock) {
    if (clock) m_tooltipClock = std::move(clock);
}

void CSpriteButton::HideTooltip() {
    if (m_tooltipLabel) m_tooltipLabel->HideText();
}

void CSpriteButton::UpdateLook(CMouse&) {
    auto look = [this](int16_t value) {
        if (m_sprite) m_sprite->SetValue(value);
    };
    switch (m_state) {
        case STATE_NORMAL:
        case STATE_PRESSED:
            look(m_state == STATE_NORMAL ? 1 : 2);
            HideTooltip();
            m_tooltipClock->Reset();
            break;
        case STATE_HOVER: {
            look(3);
            if (!m_tooltipLabel) break;
            if (m_tooltipClock->GetTime() == 0.0) m_tooltipClock->Start();
            const double waited = m_tooltipClock->GetTime();
            if (waited > kSpriteButtonTooltipDelay && waited < kSpriteButtonDelayedTooltipDelay) {
                m_tooltipLabel->SetText(m_tooltipText);
                m_tooltipLabel->ShowText();
                m_tooltipLabel->SetPosition(TooltipPlace(m_position));
                m_tooltipLabel->BringToFront();
            } else if (waited > kSpriteButtonDelayedTooltipDelay) {
                m_tooltipLabel->SetText(m_delayedTooltipText);
                m_tooltipLabel->ShowText();
                m_tooltipLabel->SetPosition(TooltipPlace(m_position));
            }
            break;
        }
        case STATE_DISABLED:
            look(4);
            m_tooltipClock->Reset();
            HideTooltip();
            break;
        default: break;
    }
}

void CSpriteButton::SetPosition(uint32_t packed) {
    m_position = UnpackGuiPosition(packed);
    if (m_sprite) m_sprite->SetPosition(m_position.x, m_position.y);
    if (m_tooltipLabel) m_tooltipLabel->SetPosition(TooltipPlace(m_position));
}

void CSpriteButton::SetSize(uint16_t width, uint16_t height) {
    if (auto* sized = dynamic_cast<CSizedSpriteObject*>(m_sprite)) sized->SetSize(width, height);
}

SGuiPoint CSpriteButton::GetCentre() const {
    if (!m_sprite) return {};
    float x = 0.0f, y = 0.0f;
    m_sprite->GetCentre(x, y);
    return {static_cast<int16_t>(static_cast<int32_t>(x)), static_cast<int16_t>(static_cast<int32_t>(y))};
}

void CSpriteButton::Destroy() {
    if (m_sprite) {
        m_sprite->Hide();
        m_sprite->Detach();
    }
    if (m_tooltipLabel) {
        m_tooltipLabel->HideText();
        m_tooltipLabel->Destroy();
        m_tooltipLabel = nullptr;
    }
    CButton::Destroy();
}

void CSpriteButton::Show() {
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
    m_sprite->Detach();
    if (parent)
        m_graphics->AttachTo2dParent(m_sprite, parent);
    else
        m_graphics->AttachToScreen(m_sprite);
}

void CSpriteButton::BringToFront() {
    RestackWidgetSprite(m_graphics, m_sprite, true);
    if (CGui* gui = GetGui()) gui->BringToFront(this);
}

void CSpriteButton::SendToBack() {
    RestackWidgetSprite(m_graphics, m_sprite, false);
    if (CGui* gui = GetGui()) gui->SendToBack(this);
}
