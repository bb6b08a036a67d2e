/*
 * Runs a button's picture, caption, sounds and tooltip on top of the CButton state machine. The
 * constructor builds one drawable, either a stand-alone caption text or a sprite made by the
 * graphics, and m_sprite points at it whichever it is. UpdateLook turns the button state into one
 * of the Show...Look methods, which set the sprite's look, play the entry sound and reset or run
 * the tooltip wait. Position, layer, look and caption are also kept in members, so
 * ChangeSpriteType can build a new sprite and give it the old one's settings. Most methods accept
 * a null m_sprite and then only update the stored values.
 */
#include "gui/GuiButton.h"

#include "graphics/BitmapFont.h"
#include "graphics/GraphicalObject.h"
#include "graphics/InstantText.h"
#include "graphics/SpriteObject.h"
#include "graphics/SpriteType.h"
#include "graphics/TextSprite.h"
#include "gui/Gui.h"
#include "gui/GuiButtonType.h"
#include "gui/GuiWidgetDrawing.h"
#include "gui/TextLabel.h"
#include "system/Clock.h"
#include "system/Sound.h"
#include "system/System.h"

namespace {


// An empty name gives -1, and every place that plays a sound tests for >= 0 first, so an unnamed
// sound is simply silent.
int32_t SoundOf(const std::string& name) { return name.empty() ? -1 : FindSound(name); }

// A null sprite, or one that is not a C2dVisibleObject, fails the cast and gives an empty name,
// which SoundOf turns into -1.
std::string ClickSoundOfSprite(const C2dObject* sprite) {
    const auto* visible = dynamic_cast<const C2dVisibleObject*>(sprite);
    if (!visible) return {};
    CSpriteType* type = visible->GetSpriteType();
    if (auto* text = dynamic_cast<CTextSpriteType*>(type)) return text->GetClickSound();
    return type ? type->GetClickSound() : std::string();
}

}  // namespace

// The steps depend on each other: the format and font must be known before the sprite is made, and
// the sprite must exist before it is placed, made pickable or asked for its click sound. The type,
// graphics and GUI are held as plain pointers and are not owned.
CGuiButton::CGuiButton(const CGuiButtonType* type, CGraphics* graphics, CGui* gui, const SGuiButtonSetUp& setUp)
    : CButton(type, gui),
      m_graphics(graphics),
      m_buttonType(type),
      m_position(setUp.position),
      m_tooltip(setUp.tooltipType, setUp.tooltipText, setUp.delayedTooltipText),
      m_caption(setUp.caption),
      m_parent(setUp.parent),
      m_orientation(setUp.orientation),
      m_parentWidth(setUp.parentWidth),
      m_parentHeight(setUp.parentHeight),
      m_captionArea(setUp.captionArea) {
    // Both ways of drawing the caption below read m_format; without a type it keeps its default of
    // 2.
    if (type) m_format = type->GetFormat();
    if (type && !type->GetShortcut().empty() && gui && gui->GetKeyboard())
        SetShortcut(gui->GetKeyboard()->KeyFromName(type->GetShortcut()));

    if (m_graphics) {
        // A caption with a font but no sprite type is drawn as text alone. Any sprite type goes to
        // the other branch, and with neither the button has no sprite at all.
        if (!m_caption.empty() && !setUp.fontName.empty() && setUp.spriteType.empty()) {
            SInstantTextSetUp text;
            text.fontName = setUp.fontName;
            text.x = m_position.x;
            text.y = m_position.y;
            text.maxWidth = m_captionArea.x;
            text.maxHeight = m_captionArea.y;
            text.text = m_caption;
            text.alignment = m_format;
            m_captionText = std::make_unique<CInstantTextObject>(*m_graphics, text);
            if (m_parent)
                m_graphics->AttachTo2dParent(m_captionText.get(), m_parent);
            else
                m_graphics->AttachToScreen(m_captionText.get());
            // m_sprite only borrows the text that m_captionText owns; DropSprite relies on
            // m_captionText to tell the two kinds of sprite apart.
            m_sprite = m_captionText.get();
        } else if (!setUp.spriteType.empty()) {
            // MakeSprite creates a text object only when m_captionFont is set, so the font has to
            // be looked up first.
            if (!setUp.fontName.empty()) m_captionFont = dynamic_cast<CFont*>(m_graphics->GetFont(setUp.fontName));
            MakeSprite(setUp.spriteType);
            // A framed picture takes the button's own size where the type
            // gives one: drawn and hit over the button, not the picture.
            if (auto* sized = dynamic_cast<CSizedSpriteObject*>(m_sprite);
                sized && m_captionArea.x > 0 && m_captionArea.y > 0)
                sized->SetSize(static_cast<uint16_t>(m_captionArea.x), static_cast<uint16_t>(m_captionArea.y));
        }
    }
    // The position is already stored; this call adds the orientation's offset and moves the sprite
    // there.
    SetPosition(PackGuiPosition(m_position));
    if (m_sprite && m_graphics) m_graphics->Add2dPickTarget(this, m_sprite);
    // The look is set directly rather than through ShowUpLook, so a new button starts in look 1
    // without touching the tooltip.
    SetSpriteLook(m_lookState);

    if (type) {
        m_overSound = SoundOf(type->GetOverSound());
        m_upSound = SoundOf(type->GetUpSound());
        m_downSound = SoundOf(type->GetDownSound());
        // The type's own click sound wins; the one from the sprite's type is used only when that
        // name is empty.
        m_clickSound = SoundOf(type->GetClickSound().empty() ? ClickSoundOfSprite(m_sprite) : type->GetClickSound());
    } else {
        m_clickSound = SoundOf(ClickSoundOfSprite(m_sprite));
    }

    // The tooltip sits 30 right of and 10 below the stored position: a button at (100, 50) has its
    // tooltip at (130, 60).
    m_tooltip.Create(
        gui, PackGuiPosition({static_cast<int16_t>(m_position.x + 30), static_cast<int16_t>(m_position.y + 10)}),
        std::nullopt);
    // The text-only branch has not set m_captionFont yet, and SetCaption falls back on it when
    // given a null font.
    if (m_graphics && !setUp.fontName.empty())
        m_captionFont = dynamic_cast<CFont*>(m_graphics->GetFont(setUp.fontName));
}

// The sprite is unregistered and released through m_graphics, so the graphics must outlive the
// button.
CGuiButton::~CGuiButton() { DropSprite(); }

// Only creates the object. The caller still has to place it, set its look and register it as a
// pick target, as the constructor and ChangeSpriteType do.
void CGuiButton::MakeSprite(const std::string& spriteType) {
    if (!m_graphics) return;
    if (!m_caption.empty() && m_captionFont) {
        STextObjectSetUp text;
        text.text = m_caption;
        text.alignment = m_format;
        m_sprite = m_graphics->CreateTextObject(spriteType, text, m_parent);
        // The set-up filled in above carries no font, so the text is set again here together with
        // m_captionFont.
        if (auto* sprite = dynamic_cast<CTextSprite*>(m_sprite))
            sprite->SetText(m_graphics, m_caption, m_captionFont, m_format);
    } else {
        m_sprite = m_graphics->Create2dObject(spriteType, m_parent, false, std::string());
    }
}

// The pick target goes first, while the sprite it names still exists. Clearing m_sprite at the end
// makes a second call do nothing.
void CGuiButton::DropSprite() {
    if (!m_sprite) return;
    if (m_graphics) m_graphics->Remove2dPickTarget(this, m_sprite);
    // A caption text belongs to this button and is freed here; any other sprite was created by the
    // graphics and is handed back to it for deletion.
    if (m_captionText) {
        m_captionText->Detach();
        m_captionText.reset();
    } else if (m_graphics) {
        m_graphics->Delete2dObject(m_sprite, false);
    }
    m_sprite = nullptr;
}

void CGuiButton::SetTooltipClock(std::unique_ptr<CClock> clock) { m_tooltip.SetClock(std::move(clock)); }

int32_t CGuiButton::GetSpriteLook() const { return m_sprite ? m_sprite->GetValue() : m_spriteLook; }

// The look is stored as well, so GetSpriteLook still has an answer, and ShowOverLook can still
// detect entry, when there is no sprite.
void CGuiButton::SetSpriteLook(int32_t look) {
    m_spriteLook = look;
    if (m_sprite) m_sprite->SetValue(static_cast<int16_t>(look));
}

// m_position keeps the position relative to the orientation's anchor, and only the sprite gets the
// sum, so calling this again with the same value does not shift the button further. In an 800 by
// 600 parent, (-50, -20) with GUI_LOWER_RIGHT puts the sprite at (750, 580), and (10, 0) with
// GUI_CENTER at (410, 300).
void CGuiButton::SetPosition(uint32_t packed) {
    m_position = UnpackGuiPosition(packed);
    int32_t x = m_position.x, y = m_position.y;
    const int32_t w = m_parentWidth, h = m_parentHeight;
    switch (m_orientation) {
        case GUI_UPPER_RIGHT: x += w; break;
        case GUI_LOWER_LEFT: y += h; break;
        case GUI_LOWER_RIGHT: x += w; y += h; break;
        case GUI_CENTER: x += w / 2; y += h / 2; break;
        case GUI_CENTER_UP: x += w / 2; break;
        case GUI_CENTER_DOWN: x += w / 2; y += h; break;
        default: break;
    }
    if (m_sprite) m_sprite->SetPosition(x, y);
}

// The tooltip wait is checked only from the hover case, so the tooltip depends on this being
// called repeatedly while the pointer rests.
void CGuiButton::UpdateLook(CMouse&) {
    switch (m_state) {
        case STATE_NORMAL: ShowUpLook(); break;
        case STATE_PRESSED: ShowDownLook(); break;
        case STATE_HOVER: ShowOverLook(); break;
        case STATE_DISABLED: ShowDisabledLook(); break;
        default: break;
    }
}

void CGuiButton::HideTooltip() { m_tooltip.Hide(); }

// The looks other than over set the tooltip clock back to 0: a stop would
// keep the whole seconds already waited, and the next hover would find the
// wait long over.
void CGuiButton::ShowUpLook() {
    // Read before m_lookState is overwritten; otherwise the sound would never play. Repeated calls
    // in the same look stay silent.
    const bool entering = m_lookState != 1;
    m_lookState = 1;
    SetSpriteLook(1);
    HideTooltip();
    m_tooltip.ResetWait();
    if (entering && m_upSound >= 0 && IsSoundEnabled()) GetSound()->PlaySound(m_upSound);
}

void CGuiButton::ShowDownLook() {
    const bool entering = m_lookState != 2;
    m_lookState = 2;
    SetSpriteLook(2);
    HideTooltip();
    m_tooltip.ResetWait();
    if (entering && m_downSound >= 0 && IsSoundEnabled()) GetSound()->PlaySound(m_downSound);
}

void CGuiButton::ShowDisabledLook() {
    m_lookState = 4;
    SetSpriteLook(4);
    m_tooltip.ResetWait();
    HideTooltip();
}

void CGuiButton::ShowOverLook() {
    m_lookState = 3;
    // Entry is judged by the look the sprite still shows, so this test has to come before
    // SetSpriteLook(3). ChangeSpriteType copies the current look to the new sprite, so a swap
    // during hover does not count as a new entry.
    if (GetSpriteLook() != 3) {
        if (m_overSound >= 0 && IsSoundEnabled()) GetSound()->PlaySound(m_overSound);
        NotifyObservers([](CButtonObserver* observer) { observer->OnMouseOver(); });
    }
    SetSpriteLook(3);
    RunTooltipClock();
}

void CGuiButton::RunTooltipClock() {
    m_tooltip.ShowAfterRest(
        PackGuiPosition({static_cast<int16_t>(m_position.x + 30), static_cast<int16_t>(m_position.y + 10)}));
}

void CGuiButton::OnClicked() {
    // A click sound that is still playing is left to finish, so quick clicks do not restart it.
    if (m_clickSound >= 0 && IsSoundEnabled() && !GetSound()->IsPlaying(m_clickSound))
        GetSound()->PlaySound(m_clickSound);
}

// Without a given or stored font only the text is recorded. A sprite that is not a text sprite
// also keeps its picture, but the caption and font are used by MakeSprite at the next change of
// sprite type.
void CGuiButton::SetCaption(const std::string& text, CFont* font) {
    if (!font) font = m_captionFont;
    m_caption = text;
    SetText(text);
    if (!font) return;
    m_captionFont = font;
    if (m_captionText) {
        m_captionText->SetTextOnly(text);
    } else if (auto* sprite = dynamic_cast<CTextSprite*>(m_sprite)) {
        sprite->SetText(m_graphics, m_caption, font, m_format);
    }
}

bool CGuiButton::ChangeSpriteType(const std::string& name) {
    // Checked before the old sprite is dropped, so an unknown name leaves the button as it was.
    if (!m_graphics || !m_graphics->Find2dObjectType(name)) return false;
    DropSprite();
    MakeSprite(name);
    // The old sprite is already gone here, so a failed creation leaves the button without one.
    if (!m_sprite) return false;
    // The new object knows nothing of the old one's state: picking, look, layer, position and
    // visibility are each applied again.
    m_graphics->Add2dPickTarget(this, m_sprite);
    SetSpriteLook(m_lookState);
    m_sprite->SetLayer(static_cast<int16_t>(m_layer));
    SetPosition(PackGuiPosition(m_position));
    if (IsVisible()) m_sprite->Show();
    return true;
}

SGuiPoint CGuiButton::GetSpriteSize() const {
    if (!m_sprite) return {};
    uint16_t width = 0, height = 0;
    m_sprite->GetSize(width, height);
    return {static_cast<int16_t>(width), static_cast<int16_t>(height)};
}

void CGuiButton::SetCropMargins(uint16_t right, uint16_t bottom, uint16_t left, uint16_t top) {
    if (auto* sprite = dynamic_cast<CSprite*>(m_sprite)) {
        sprite->SetCropRightBottom(right, bottom);
        sprite->SetCropLeftTop(left, top);
    }
}

SGuiPoint CGuiButton::GetCentre() const {
    if (!m_sprite) return {};
    float x = 0.0f, y = 0.0f;
    m_sprite->GetCentre(x, y);
    // The fraction is cut off, not rounded: a centre at 12.9 gives 12.
    return {static_cast<int16_t>(static_cast<int32_t>(x)), static_cast<int16_t>(static_cast<int32_t>(y))};
}

void CGuiButton::SetValue(int32_t value) {
    if (m_sprite) m_sprite->SetIndex(value);
    m_value = value;
}

// An index of -1 means the sprite keeps none, and the value from the last SetValue is returned
// instead.
int32_t CGuiButton::GetValue() const {
    const int32_t index = m_sprite ? m_sprite->GetIndex() : -1;
    return index == -1 ? m_value : index;
}

void CGuiButton::SetLayer(int32_t layer) {
    m_layer = layer;
    if (m_sprite) m_sprite->SetLayer(static_cast<int16_t>(layer));
}

void CGuiButton::Show() {
    // A button marked as always hidden ignores Show, and its visible flag stays unchanged.
    if (IsHiddenAlways()) return;
    SetVisibleFlag(true);
    if (m_sprite) m_sprite->Show();
    if (m_tooltip.GetLabel()) m_tooltip.GetLabel()->ShowText();
}

void CGuiButton::Hide() {
    SetVisibleFlag(false);
    if (m_sprite) m_sprite->Hide();
    HideTooltip();
}

// The sprite is only detached and hidden here; m_sprite stays set and the destructor releases it.
void CGuiButton::Destroy() {
    m_tooltip.Destroy();
    if (m_sprite) {
        m_sprite->Detach();
        m_sprite->Hide();
    }
    CButton::Destroy();
}

void CGuiButton::AttachTo(C2dObject* parent) {
    // Stored even without a sprite, because MakeSprite attaches the next one to m_parent.
    m_parent = parent;
    if (!m_sprite || !m_graphics) return;
    m_sprite->Detach();
    if (parent)
        m_graphics->AttachTo2dParent(m_sprite, parent);
    else
        m_graphics->AttachToScreen(m_sprite);
}

void CGuiButton::SetInputBlocking(bool blocking) {
    CButton::SetInputBlocking(blocking);
}

// The sprite and the GUI are both told, so that what is drawn in front and the GUI's own order of
// widgets change together.
void CGuiButton::BringToFront() {
    RestackWidgetSprite(m_graphics, m_sprite, true);
    if (CGui* gui = GetGui()) gui->BringToFront(this);
}

void CGuiButton::SendToBack() {
    RestackWidgetSprite(m_graphics, m_sprite, false);
    if (CGui* gui = GetGui()) gui->SendToBack(this);
}
