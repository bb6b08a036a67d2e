/*
 * Carries out two buttons whose sprite is made in the constructor, registered as a pick target,
 * and taken off the pick and deleted at the end. CPictureButton splits its state machine in two:
 * HandleInput starts a hold from events, while Update polls the mouse to end it, sends the drag
 * signal and sets the look. CIcon keeps one pointer for a 2D sprite or a 3D object, and m_is2d
 * tells which casts and graphics calls fit it. Without graphics neither button has a sprite.
 */
#include "gui/PictureButton.h"

#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "graphics/SpriteObject.h"
#include "gui/Gui.h"
#include "gui/GuiButtonType.h"
#include "gui/GuiWidgetDrawing.h"
#include "gui/InputEvent.h"
#include "gui/TextLabel.h"
#include "system/Clock.h"

namespace {

bool AnyPointerButtonDown(CMouse& mouse) { return mouse.IsLeftDown() || mouse.IsRightDown() || mouse.IsMiddleDown(); }

// The float goes through 32 bits first, because converting an out-of-range float straight to 16
// bits is undefined; 70000.5 becomes 70000 and then wraps to 4464.
SGuiPoint WidgetSpriteCentre(const CGraphicalObject* object) {
    if (!object) return {};
    float x = 0.0f, y = 0.0f;
    object->GetCentre(x, y);
    return {static_cast<int16_t>(static_cast<int32_t>(x)), static_cast<int16_t>(static_cast<int32_t>(y))};
}

// The tooltip's texts are the button type's (none for a button of no type).
std::string PictureTooltipText(const CGuiType* type, bool delayed) {
    const auto* buttonType = dynamic_cast<const CGuiButtonType*>(type);
    if (!buttonType) return {};
    return delayed ? buttonType->GetDelayedTooltipText() : buttonType->GetTooltipText();
}

SGuiPoint WidgetSpriteSize(const CGraphicalObject* object) {
    if (!object) return {};
    uint16_t width = 0, height = 0;
    object->GetSize(width, height);
    return {static_cast<int16_t>(width), static_cast<int16_t>(height)};
}

}  // namespace

// ---------------------------------------------------------------------------
// CPictureButton

CPictureButton::CPictureButton(const CGuiType* type, CGraphics* graphics, CGui* gui, const std::string& spriteType,
                               const std::string& tooltip, SGuiPoint position, C2dObject* parent)
    : CButton(type, gui),
      m_graphics(graphics),
      m_position(position),
      m_tooltipType(tooltip),
      m_tooltipLabel(tooltip, PictureTooltipText(type, false), PictureTooltipText(type, true)),
      m_parent(parent) {
    if (m_graphics) m_sprite = m_graphics->Create2dObject(spriteType, parent, false, std::string());
    if (m_sprite) {
        m_sprite->SetPosition(position.x, position.y);
        m_graphics->Add2dPickTarget(this, m_sprite);
        m_sprite->SetValue(1);
    }
    m_tooltipLabel.Create(gui, PackButtonTooltipPosition(m_position), std::nullopt);
}

void CPictureButton::SetTooltipClock(std::unique_ptr<CClock> clock) { m_tooltipLabel.SetClock(std::move(clock)); }

// The looks other than over hide the label and set the wait back to 0 (a
// stop would keep the whole seconds waited, and the next rest would find the
// wait over at once).
void CPictureButton::RunTooltipClock() {
    m_tooltipLabel.ShowAfterRest(PackButtonTooltipPosition(m_position));
}

CPictureButton::~CPictureButton() {
    // The pick entry goes first, while the sprite it names still exists. Graphics is used here, so
    // it has to outlive the button.
    if (m_graphics && m_sprite) {
        m_graphics->Remove2dPickTarget(this, m_sprite);
        m_graphics->Delete2dObject(m_sprite, false);
    }
}

// A left press over the button sets STATE_HELD and sends the press. The release in place changes
// nothing here: the next Update finds the left button up, sends the release and goes back to
// normal.
void CPictureButton::HandleInput(CInputEvent& event, CMouse& mouse) {
    const int32_t kind = event.GetKind(), button = event.GetButton();
    if (event.GetClass() == CInputEvent::CLASS_KEY || !IsHovered()) {
        // Held and left: the release wherever it happens ends the hold.
        if (m_state == STATE_HELD) {
            // Polls the mouse instead of waiting for a release event, since the event at hand may
            // be a key or belong to a spot outside the sprite. While the hold lasts, such events
            // are marked handled too.
            if (!mouse.IsLeftDown()) {
                SendRelease();
                m_state = STATE_NORMAL;
            }
            event.SetHandled();
        }
    } else if (kind == CInputEvent::KIND_DOUBLE_CLICK) {
        SendDoubleClick();
        OnClicked();
        event.SetHandled();
    } else if (kind == CInputEvent::KIND_PRESS && button == CInputEvent::BUTTON_RIGHT) {
        // Remembers that the right press began over this button. A right release without this
        // mark, as after a press begun elsewhere, sends no click.
        m_rightPressed = 1;
        event.SetHandled();
    } else if (kind == CInputEvent::KIND_RELEASE && button == CInputEvent::BUTTON_RIGHT) {
        if (m_rightPressed == 1) {
            m_rightPressed = 0;
            SendRightClick();
            event.SetHandled();
        }
    } else if ((kind == CInputEvent::KIND_PRESS || kind == CInputEvent::KIND_RELEASE) && m_state != STATE_DISABLED) {
        if (m_state == STATE_HELD) {
            event.SetHandled();
        } else if (button == CInputEvent::BUTTON_LEFT) {
            m_state = STATE_HELD;
            SendPress();
            event.SetHandled();
        } else {
            event.SetHandled();  // the middle button and the wheel
        }
    } else {
        // A hold found here with the left button already up, as on plain motion, sends a click and
        // becomes hover. The next Update still sends the release, because the state is not yet
        // normal.
        if (!mouse.IsLeftDown() && (m_state == STATE_PRESSED || m_state == STATE_HELD)) {
            m_state = STATE_HOVER;
            SendClick();
        }
        if (m_state != STATE_DISABLED && !AnyPointerButtonDown(mouse)) m_state = STATE_HOVER;
        event.SetHandled();
    }
    // Comes after all the branches, so a visible button that blocks input also takes events it did
    // nothing with, even with the pointer elsewhere.
    if (IsVisible() && IsInputBlocking()) event.SetHandled();
}

// Settles the state before looking for motion, so the update that ends a hold sends the release
// and no further drag step.
void CPictureButton::Update(CMouse& mouse) {
    const SPoint at = mouse.GetPosition();
    // Folds the pointer position into one number to compare between updates: (10, 20) gives 130
    // and (11, 20) gives 133, so that step counts as motion.
    const int32_t key = 5 * at.y + 3 * at.x;
    if (m_state != STATE_DISABLED) {
        // A held button stays held when the pointer leaves it, as a drag handle must, until the
        // left button comes up. In another state, leaving the sprite is enough.
        if (!mouse.IsLeftDown() || (m_state != STATE_HELD && !IsHovered())) {
            if (m_state != STATE_NORMAL) SendRelease();
            m_state = STATE_NORMAL;
        }
        // The drag signal.
        if (key != m_lastMouseKey && m_state == STATE_HELD) SendClick();
        // Forgets a right press once it is let go away from the sprite. While the right button is
        // still down the mark stays, so coming back and releasing here counts as a right click.
        if (!IsHovered() && m_rightPressed == 1 && !mouse.IsRightDown() && !m_stateLocked) m_rightPressed = 0;
    }
    m_lastMouseKey = key;
    UpdateLook(mouse);
}

// The looks are 1 normal, 2 pressed or held, 3 hover and 4 disabled; another state leaves the last
// look in place.
void CPictureButton::UpdateLook(CMouse&) {
    if (m_sprite) {
        switch (m_state) {
            case STATE_NORMAL: m_sprite->SetValue(1); break;
            case STATE_PRESSED:
            case STATE_HELD: m_sprite->SetValue(2); break;
            case STATE_HOVER: m_sprite->SetValue(3); break;
            case STATE_DISABLED: m_sprite->SetValue(4); break;
            default: break;
        }
    }
    // The update puts a button whose left button is up back to its normal
    // state at once, so the rest is the pointer's: over it, neither pressed,
    // held nor disabled.
    const bool resting = IsHovered() && (m_state == STATE_NORMAL || m_state == STATE_HOVER);
    if (resting) {
        RunTooltipClock();
    } else {
        m_tooltipLabel.Hide();
        m_tooltipLabel.ResetWait();
    }
}

// Takes the sprite off the screen but does not delete it; the destructor does that, so m_sprite
// stays set in between.
void CPictureButton::Destroy() {
    if (m_sprite) {
        m_sprite->Detach();
        m_sprite->Hide();
    }
    m_tooltipLabel.Destroy();
    CButton::Destroy();
}

void CPictureButton::Show() {
    if (IsHiddenAlways()) return;
    SetVisibleFlag(true);
    if (m_sprite) m_sprite->Show();
}

void CPictureButton::Hide() {
    SetVisibleFlag(false);
    if (m_sprite) m_sprite->Hide();
    m_tooltipLabel.Hide();
}

SGuiPoint CPictureButton::GetCentre() const { return WidgetSpriteCentre(m_sprite); }
SGuiPoint CPictureButton::GetSpriteSize() const { return WidgetSpriteSize(m_sprite); }

void CPictureButton::AttachTo(C2dObject* parent) {
    m_parent = parent;
    if (!m_sprite || !m_graphics) return;
    m_sprite->Detach();
    if (parent)
        m_graphics->AttachTo2dParent(m_sprite, parent);
    else
        m_graphics->AttachToScreen(m_sprite);
}

void CPictureButton::BringToFront() {
    // Two orders have to change together: the sprite's among the drawn objects and the button's
    // among the manager's.
    RestackWidgetSprite(m_graphics, m_sprite, true);
    if (CGui* gui = GetGui()) gui->BringToFront(this);
}

void CPictureButton::SendToBack() {
    RestackWidgetSprite(m_graphics, m_sprite, false);
    if (CGui* gui = GetGui()) gui->SendToBack(this);
}

void CPictureButton::SetInputBlocking(bool blocking) { CButton::SetInputBlocking(blocking); }

void CPictureButton::PlaceAt(SGuiPoint position) {
    m_position = position;
    if (m_sprite) m_sprite->SetPosition(position.x, position.y);
    if (CTextLabel* label = m_tooltipLabel.GetLabel()) label->SetPosition(PackButtonTooltipPosition(m_position));
}

void CPictureButton::SetSize(uint16_t width, uint16_t height) {
    // The cast gives null both for no sprite and for one of an unsized kind, and the size is then
    // ignored.
    if (auto* sized = dynamic_cast<CSizedSpriteObject*>(m_sprite)) sized->SetSize(width, height);
}

// ---------------------------------------------------------------------------
// CIcon

CIcon::CIcon(const CGuiType* type, CGraphics* graphics, CGui* gui, const std::string& spriteType, CScene* scene,
             float x, float y, float z, bool is2d, CGraphicalObject* parent, float scale, int32_t orientation,
             int32_t parentWidth, int32_t parentHeight)
    : CButton(type, gui),
      m_parent(parent),
      m_graphics(graphics),
      m_scene(scene),
      m_position3d{x, y, z},
      m_is2d(is2d),
      m_scale(scale),
      m_orientation(orientation),
      m_parentWidth(parentWidth),
      m_parentHeight(parentHeight) {
    // Reads the scene, scale, parent and orientation, so it needs the members set above. It can
    // also call the virtual SetPosition3d, which during construction is CIcon's own and not a
    // subclass's override.
    BuildSprite(spriteType);
}

CIcon::~CIcon() { DropSprite(); }

// Cuts the coordinates to whole pixels and adds all, half or none of the parent's sides. At (10,
// -5) in a parent of 200 by 100, orientation 1 gives (210, -5), 4 gives (110, 45) and 6 gives
// (110, 95); an unlisted orientation adds nothing.
SGuiPoint CIcon::OrientedPosition() const {
    int32_t x = static_cast<int16_t>(static_cast<int32_t>(m_position3d[0]));
    int32_t y = static_cast<int16_t>(static_cast<int32_t>(m_position3d[1]));
    const int32_t w = m_parentWidth, h = m_parentHeight;
    switch (m_orientation) {
        case 1: x += w; break;
        case 2: y += h; break;
        case 3: x += w; y += h; break;
        case 4: x += w / 2; y += h / 2; break;
        case 5: x += w / 2; break;
        case 6: x += w / 2; y += h; break;
        default: break;
    }
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

void CIcon::BuildSprite(const std::string& spriteType) {
    if (!m_graphics) return;
    if (m_is2d) {
        C2dObject* sprite = m_graphics->Create2dObject(spriteType, dynamic_cast<C2dObject*>(m_parent), false, {});
        if (!sprite) return;
        m_sprite = sprite;
        m_graphics->Add2dPickTarget(this, sprite);
        sprite->SetScale(m_scale);
        m_position = OrientedPosition();
        sprite->SetPosition(m_position.x, m_position.y);
        return;
    }
    // A scene given by the caller wins over the gui's own. The choice is stored, because
    // DropSprite has to name the same scene when it deletes the object.
    CScene* scene = m_scene ? m_scene : (GetGui() ? &GetGui()->GetScene() : nullptr);
    if (!scene) return;
    m_scene = scene;
    C3dObject* object = m_graphics->Create3dObject(spriteType, *scene);
    if (!object) return;
    m_sprite = object;
    m_graphics->Add3dPickTarget(this, object);
    SetPosition3d(m_position3d[0], m_position3d[1], m_position3d[2]);
    if (m_parent) {
        object->Detach();
        object->AttachTo(m_parent);
    }
}

// Chooses calls and casts by m_is2d, which must therefore still describe the sprite being dropped.
// The pointer is nulled so that the destructor does not delete it a second time if SetSpriteType
// then fails to make a new one.
void CIcon::DropSprite() {
    if (!m_graphics || !m_sprite) return;
    if (m_is2d) {
        m_graphics->Remove2dPickTarget(this, m_sprite);
        m_graphics->Delete2dObject(static_cast<C2dObject*>(m_sprite), false);
    } else {
        m_graphics->Remove3dPickTarget(this, m_sprite);
        m_graphics->Delete3dObject(static_cast<C3dObject*>(m_sprite), m_scene);
    }
    m_sprite = nullptr;
}

void CIcon::Update(CMouse& mouse) {
    // Once SetColor has been called, each update paints the icon white under the pointer and in
    // its own colour elsewhere. An icon never given a colour is left alone.
    if (m_colourSet && m_sprite) {
        m_hoverLook = IsHovered();
        m_sprite->SetColor(m_hoverLook ? CColor(1.0f, 1.0f, 1.0f, 1.0f) : m_colour, true);
    }
    CButton::Update(mouse);
}

void CIcon::Destroy() {
    if (m_sprite) {
        m_sprite->Detach();
        m_sprite->Hide();
    }
    CButton::Destroy();
}

void CIcon::Show() {
    if (IsHiddenAlways()) return;
    SetVisibleFlag(true);
    if (m_sprite) m_sprite->Show();
}

void CIcon::Hide() {
    SetVisibleFlag(false);
    if (m_sprite) m_sprite->Hide();
}

void CIcon::SetLayer(int32_t layer) {
    if (m_sprite) m_sprite->SetLayer(static_cast<int16_t>(layer));
}

int32_t CIcon::GetLayer() const { return m_sprite ? m_sprite->GetLayer() : -1; }

SGuiPoint CIcon::GetCentre() const { return WidgetSpriteCentre(m_sprite); }
SGuiPoint CIcon::GetSpriteSize() const { return WidgetSpriteSize(m_sprite); }

C2dObject* CIcon::GetSprite() const { return m_is2d ? static_cast<C2dObject*>(m_sprite) : nullptr; }

void CIcon::AttachTo(C2dObject* parent) {
    m_parent = parent;
    if (!m_sprite) return;
    // With a null parent a 2D sprite goes back to the screen, while a 3D object stays detached.
    m_sprite->Detach();
    if (m_is2d && m_graphics) {
        if (parent)
            m_graphics->AttachTo2dParent(static_cast<C2dObject*>(m_sprite), parent);
        else
            m_graphics->AttachToScreen(static_cast<C2dObject*>(m_sprite));
    } else if (parent) {
        m_sprite->AttachTo(parent);
    }
}

void CIcon::SetColor(const CColor& colour) {
    m_colourSet = true;
    m_colour = colour;
    if (m_sprite) m_sprite->SetColor(colour, true);
}

int32_t CIcon::GetValue() const { return m_sprite ? m_sprite->GetIndex() : -1; }

void CIcon::SetInputBlocking(bool blocking) { CButton::SetInputBlocking(blocking); }

void CIcon::SetState(int32_t state) {
    m_state = state;
    if (m_sprite) m_sprite->SetValue(static_cast<int16_t>(state + 1));
}

void CIcon::SetPosition3d(float x, float y, float z) {
    m_position3d[0] = x;
    m_position3d[1] = y;
    m_position3d[2] = z;
    if (!m_sprite) return;
    if (auto* object = dynamic_cast<C3dObject*>(m_sprite)) {
        // The identity matrix wipes the earlier placement and scale, so the scale has to be set
        // again along with the position.
        object->SetLocalMatrix(SMatrix::Identity());
        object->SetPosition3d({x, y, z});
        object->SetScale(m_scale);
    }
}

void CIcon::SetPosition(uint32_t packed) {
    m_position = UnpackGuiPosition(packed);
    if (m_sprite) m_sprite->SetPosition(m_position.x, m_position.y);
}

void CIcon::SetValue(int32_t value) {
    if (m_sprite) m_sprite->SetIndex(value);
}

void CIcon::SetSpriteType(const std::string& name) {
    if (!m_graphics || !m_graphics->Find2dObjectType(name)) return;
    // Dropped while m_is2d still tells the old kind, so a 3D object is deleted as one; only then
    // does the icon turn 2D.
    DropSprite();
    m_is2d = true;
    C2dObject* sprite = m_graphics->Create2dObject(name, dynamic_cast<C2dObject*>(m_parent), false, {});
    if (!sprite) return;
    m_sprite = sprite;
    m_graphics->Add2dPickTarget(this, sprite);
    sprite->SetValue(static_cast<int16_t>(m_state + 1));
    sprite->SetPosition(m_position.x, m_position.y);
    if (IsVisible()) sprite->Show();
}

void CIcon::BringIconToFront() {
    if (m_is2d) RestackWidgetSprite(m_graphics, static_cast<C2dObject*>(m_sprite), true);
    if (CGui* gui = GetGui()) gui->BringToFront(this);
}

void CIcon::SendIconToBack() {
    if (m_is2d) RestackWidgetSprite(m_graphics, static_cast<C2dObject*>(m_sprite), false);
    if (CGui* gui = GetGui()) gui->SendToBack(this);
}

void CIcon::SetScale(float scale) {
    // Stored first, because the 3D branch reaches the object through SetPosition3d, which reads
    // m_scale.
    m_scale = scale;
    if (!m_sprite) return;
    if (m_is2d) {
        m_sprite->SetScale(scale);
        m_sprite->SetPosition(m_position.x, m_position.y);
    } else {
        SetPosition3d(m_position3d[0], m_position3d[1], m_position3d[2]);
    }
}
