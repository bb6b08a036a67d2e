/*
 * Runs a check box drawn by one sprite, with a tooltip that appears while the pointer rests on it.
 * HandleInput turns left presses into checked or unchecked and tells the observers; Update then
 * settles the hover state and passes the result to UpdateLook, which sets the sprite's value and
 * drives the tooltip. Calls from code set the same m_state directly, some with notice and some
 * quietly, and most of them show only at the next Update. The sprite is registered for picking
 * while the box lives and may be absent, so the code using it tests for null.
 */
#include "gui/CheckBox.h"

#include "graphics/BitmapFont.h"
#include "graphics/GraphicalObject.h"
#include "graphics/TextSprite.h"
#include "gui/Gui.h"
#include "gui/GuiButtonType.h"
#include "gui/InputEvent.h"
#include "gui/TextLabel.h"
#include "system/Clock.h"
#include "system/System.h"

namespace {

constexpr float kCheckBoxTooltipDepth = 10.0f;
// The format the caption is laid out in: centred.
constexpr int32_t kCheckBoxCaptionFormat = 2;

}  // namespace

CCheckBox::CCheckBox(const CGuiType* type, CGraphics* graphics, CGui* gui, const SCheckBoxSetUp& setUp)
    : CGuiObject(type, gui),
      m_graphics(graphics),
      m_position(setUp.position),
      m_initialPosition(setUp.position),
      m_tooltip(setUp.tooltipType, setUp.tooltipText, setUp.delayedTooltipText),
      m_caption(setUp.caption),
      m_orientation(setUp.orientation),
      m_areaWidth(setUp.parentWidth),
      m_areaHeight(setUp.parentHeight),
      m_parent(setUp.parent) {
    // A font name decides the kind of sprite: with one, a text object carrying the caption is
    // made; without one, a plain 2D object that shows no caption.
    if (m_graphics) {
        if (!setUp.fontName.empty()) {
            m_defaultFont = dynamic_cast<CFont*>(m_graphics->GetFont(setUp.fontName));
            STextObjectSetUp text;
            text.text = m_caption;
            text.alignment = kCheckBoxCaptionFormat;
            m_sprite = m_graphics->CreateTextObject(setUp.spriteType, text, m_parent);
            // The caption is laid out only when the sprite type really is a text sprite and the
            // font was found; otherwise the sprite stays as it was created.
            if (auto* sprite = dynamic_cast<CTextSprite*>(m_sprite); sprite && m_defaultFont)
                sprite->SetText(m_graphics, m_caption, m_defaultFont, kCheckBoxCaptionFormat);
        } else {
            m_sprite = m_graphics->Create2dObject(setUp.spriteType, m_parent, false, std::string());
        }
    }
    if (m_sprite) m_sprite->SetName("CheckBox");
    // Placing goes through SetPosition, after the sprite exists, so that the orientation's shift
    // is applied to it from the start.
    SetPosition(PackGuiPosition(m_position));
    if (m_sprite) {
        m_sprite->Show();
        m_graphics->Add2dPickTarget(this, m_sprite);
    }
    SetLook(1);
    m_tooltip.Create(
        gui, PackGuiPosition({static_cast<int16_t>(m_position.x + 30), static_cast<int16_t>(m_position.y + 10)}),
        kCheckBoxTooltipDepth);
}

CCheckBox::~CCheckBox() {
    if (m_graphics && m_sprite) {
        // The pick entry goes first, so that it never refers to a deleted sprite. The graphics
        // object must therefore outlive the box.
        m_graphics->Remove2dPickTarget(this, m_sprite);
        m_graphics->Delete2dObject(m_sprite, false);
    }
}

void CCheckBox::SetTooltipClock(std::unique_ptr<CClock> clock) { m_tooltip.SetClock(std::move(clock)); }

void CCheckBox::HandleInput(CInputEvent& event, CMouse&) {
    if (m_state == STATE_DISABLED) return;
    if (event.GetClass() == CInputEvent::CLASS_KEY || event.GetKind() != CInputEvent::KIND_PRESS ||
        event.GetButton() != CInputEvent::BUTTON_LEFT || !IsHovered())
        return;
    // Hovered is an unchecked box under the pointer, so both states are checked by a press,
    // whether or not Update has marked the hover yet.
    if (m_state == STATE_UNCHECKED || m_state == STATE_HOVERED) {
        m_state = STATE_CHECKED;
        NotifyObservers([](CCheckBoxObserver* observer) { observer->OnChecked(); });
        NotifyObservers([this](CCheckBoxObserver* observer) { observer->OnToggled(*this); });
    } else if (m_state == STATE_CHECKED && !m_locked) {
        m_state = STATE_UNCHECKED;
        NotifyObservers([](CCheckBoxObserver* observer) { observer->OnUnchecked(); });
    }
    m_clickedThisFrame = true;
    // A locked box that is already checked keeps its mark but still uses up the press.
    event.SetHandled();
}

void CCheckBox::Update(CMouse&) {
    if (m_state != STATE_DISABLED) {
        if (!IsHovered()) {
            // Checked survives the pointer leaving; only hovered falls back to unchecked.
            if (m_state != STATE_CHECKED) m_state = STATE_UNCHECKED;
        } else if (m_state == STATE_UNCHECKED) {
            m_state = STATE_HOVERED;
        }
    }
    m_clickedThisFrame = false;
    UpdateLook();
}

void CCheckBox::UpdateLook() {
    switch (m_state) {
        case STATE_UNCHECKED:
        case STATE_CHECKED:
            // Hover is given only to unchecked boxes, so a checked one shows no tooltip even under
            // the pointer.
            SetLook(m_state == STATE_CHECKED ? 2 : 1);
            HideTooltip();
            m_tooltip.ResetWait();
            break;
        case STATE_HOVERED: {
            SetLook(1);
            const double waited = m_tooltip.Wait();
            CTextLabel* label = m_tooltip.GetLabel();
            if (!label) break;
            // Taken from m_position each time, so the tooltip follows a moved box; a position of
            // (100, 50) puts it at (130, 60).
            const uint32_t at = PackGuiPosition(
                {static_cast<int16_t>(m_position.x + 30), static_cast<int16_t>(m_position.y + 10)});
            if (waited > CWidgetTooltip::kDelay && waited < CWidgetTooltip::kDelayedDelay) {
                label->SetText(m_tooltip.GetText());
                label->SetPosition(at);
                label->ShowText();
                label->BringToFront();
            } else if (waited > CWidgetTooltip::kDelayedDelay) {
                label->SetText(m_tooltip.GetDelayedText());
                label->SetPosition(at);
            }
            break;
        }
        case STATE_DISABLED:
            SetLook(4);
            m_tooltip.ResetWait();
            HideTooltip();
            break;
        default: break;
    }
}

void CCheckBox::SetLook(int32_t look) {
    if (m_sprite) m_sprite->SetValue(static_cast<int16_t>(look));
}

void CCheckBox::HideTooltip() { m_tooltip.Hide(); }

// Checks from any state, even disabled, and tells the observers even if the box was already
// checked. When locked, it also leaves a mark for TakeCheckedWhileLocked.
int32_t CCheckBox::Check() {
    m_state = m_reportedState = STATE_CHECKED;
    if (m_locked) m_checkedWhileLocked = true;
    NotifyObservers([](CCheckBoxObserver* observer) { observer->OnChecked(); });
    return 1;
}

void CCheckBox::Uncheck() {
    m_state = m_reportedState = STATE_UNCHECKED;
    NotifyObservers([](CCheckBoxObserver* observer) { observer->OnUnchecked(); });
}

void CCheckBox::SetCheckedQuiet() { m_state = m_reportedState = STATE_CHECKED; }

void CCheckBox::ClearQuiet() {
    // A locked, disabled box stays disabled; in every other case, an unlocked disabled box
    // included, the state becomes unchecked.
    if (m_locked && m_state == STATE_DISABLED) return;
    m_state = m_reportedState = STATE_UNCHECKED;
}

void CCheckBox::Disable() {
    // Disabled replaces the checked state instead of standing beside it, so the mark is not
    // remembered and Enable brings the box back unchecked.
    m_state = m_reportedState = STATE_DISABLED;
    UpdateLook();
}

void CCheckBox::Enable() {
    m_state = m_reportedState = STATE_UNCHECKED;
    UpdateLook();
}

// Reading clears the mark, so each locked check is reported to one caller only.
bool CCheckBox::TakeCheckedWhileLocked() {
    const bool taken = m_checkedWhileLocked;
    m_checkedWhileLocked = false;
    return taken;
}

void CCheckBox::SetText(const std::string& text, CFont* font) {
    m_caption = text;
    // Without a font given, the one loaded by the constructor serves; if that is missing too, only
    // the stored caption changes and the sprite keeps its text.
    if (!font) font = m_defaultFont;
    if (!font) return;
    if (auto* sprite = dynamic_cast<CTextSprite*>(m_sprite)) sprite->SetText(m_graphics, text, font, kCheckBoxCaptionFormat);
}

void CCheckBox::SetSpriteIndex(int32_t index) {
    if (m_sprite) m_sprite->SetIndex(index);
}

void CCheckBox::SetPosition(uint32_t packed) {
    m_position = UnpackGuiPosition(packed);
    int32_t x = m_position.x, y = m_position.y;
    const int32_t w = m_areaWidth, h = m_areaHeight;
    // The orientation picks the point of the parent area that the position counts from. At (10,
    // 20) in an area of 800 by 600, case 3 gives (810, 620) and case 4, the middle, gives (410,
    // 320); other values leave the position alone. Only the sprite gets the shift, so m_position
    // can be passed in again without adding it twice.
    switch (m_orientation) {
        case 1: x += w; break;
        case 2: y += h; break;
        case 3: x += w; y += h; break;
        case 4: x += w / 2; y += h / 2; break;
        case 5: x += w / 2; break;
        case 6: x += w / 2; y += h; break;
        default: break;
    }
    if (m_sprite) m_sprite->SetPosition(x, y);
}

SGuiPoint CCheckBox::GetSize() const {
    if (!m_sprite) return {};
    uint16_t width = 0, height = 0;
    m_sprite->GetSize(width, height);
    return {static_cast<int16_t>(width), static_cast<int16_t>(height)};
}

SGuiPoint CCheckBox::GetCentre() const {
    if (!m_sprite) return {};
    float x = 0.0f, y = 0.0f;
    m_sprite->GetCentre(x, y);
    // The fraction is cut off, not rounded: a centre at 10.9 gives 10.
    return {static_cast<int16_t>(static_cast<int32_t>(x)), static_cast<int16_t>(static_cast<int32_t>(y))};
}

void CCheckBox::Destroy() {
    m_tooltip.Destroy();
    if (m_sprite) {
        // The sprite is only detached and hidden here; its pick entry and the sprite itself go in
        // the destructor.
        m_sprite->Detach();
        m_sprite->Hide();
    }
    CGuiObject::Destroy();
}

void CCheckBox::Show() {
    if (IsHiddenAlways()) return;
    SetVisibleFlag(true);
    if (m_sprite) m_sprite->Show();
}

void CCheckBox::Hide() {
    SetVisibleFlag(false);
    if (m_sprite) m_sprite->Hide();
    // An open tooltip is a separate label, so hiding the sprite would not take it away.
    HideTooltip();
}

void CCheckBox::AttachTo(C2dObject* parent) {
    m_parent = parent;
    if (!m_sprite || !m_graphics) return;
    // The old parent is left before the new one is joined; a null parent puts the sprite straight
    // on the screen. The position is not worked out again here.
    m_sprite->Detach();
    if (parent)
        m_graphics->AttachTo2dParent(m_sprite, parent);
    else
        m_graphics->AttachToScreen(m_sprite);
}
