/*
 * Lets the player type into a text box that shows one line of its text, with a blinking cursor.
 * CTextBox holds the text and cursor; a key passes TakesKey and the character filters in
 * HandleInput, changes the buffer through HandleKey, and UpdateDisplay then gives the cursor's
 * line to the text sprite. Focus sets m_active, without which keys are ignored and Update does
 * nothing. Text and cursor sprites are placed from the same BasePoint plus border, so both must
 * keep using it to stay aligned.
 */
#include "gui/EditBox.h"

#include <algorithm>
#include <utility>

#include "graphics/BitmapFont.h"
#include "graphics/GraphicalObject.h"
#include "graphics/TextSprite.h"
#include "gui/Gui.h"
#include "gui/GuiType.h"
#include "gui/GuiWidgetDrawing.h"
#include "gui/InputEvent.h"
#include "system/Clock.h"
#include "system/System.h"

namespace {

constexpr const char* kCursorSpriteType = "cursor";
constexpr int32_t kKeyLeft = 37;
constexpr int32_t kKeyRight = 39;
constexpr int32_t kKeyInsert = 45;
// Typed, these would spoil a text the game writes between double quotes or
// read as a colour change.
constexpr int32_t kDoubleQuote = 34;
constexpr int32_t kSectionSign = 167;

// Null without graphics, and also when the named font is not a CFont.
CFont* FindFont(CGraphics* graphics, const std::string& name) {
    return graphics ? dynamic_cast<CFont*>(graphics->GetFont(name)) : nullptr;
}

std::string* ClipboardOf(CGui* gui) { return gui ? &gui->GetClipboard() : nullptr; }

}  // namespace

CEditBox::CEditBox(const CGuiType* type, CGraphics* graphics, CGui* gui, const SEditBoxSetUp& setUp)
    : TEditBox(type, gui),
      CTextBox(ClipboardOf(gui), FindFont(graphics, setUp.fontName)),
      m_graphics(graphics),
      m_fontName(setUp.fontName),
      m_textureName(setUp.textureName),
      m_borderX(setUp.borderX),
      m_borderY(setUp.borderY),
      m_homePosition(setUp.position),
      m_position(setUp.position),
      m_size(setUp.size),
      m_orientation(setUp.orientation),
      m_parentWidth(setUp.parentWidth),
      m_parentHeight(setUp.parentHeight),
      m_parent(setUp.parent) {
    SetName(setUp.name);
    SetMaxLength(kMaxLength);
    CTextBox::SetText(setUp.text);
    // The border is taken off both sides: a width of 200 with a border of 5 leaves 190 for the
    // text.
    SetMaxSize(m_size.x - 2 * m_borderX, m_size.y - 2 * m_borderY);
    if (m_graphics) {
        STextObjectSetUp text;
        text.text = setUp.text;
        text.fontName = m_fontName;
        text.backgroundName = m_textureName;
        text.width = m_size.x;
        text.height = m_size.y;
        text.offsetX = m_borderX;
        text.offsetY = m_borderY;
        m_textSprite = m_graphics->CreateTextObject(setUp.name, text, m_parent);
    }
    SetPosition(PackGuiPosition(m_position));
    if (m_textSprite) {
        m_graphics->Add2dPickTarget(this, m_textSprite);
        // Remembers the registration, so that the destructor removes only a pick target that was
        // added.
        m_picked = true;
    }
    m_blinkClock = GetSystem()->CreateClock();
    m_blinkClock->Start();
    if (m_graphics) m_cursorSprite = m_graphics->Create2dObject(kCursorSpriteType, m_parent, false, std::string());
    if (m_cursorSprite) m_cursorSprite->Hide();
    // The text as the box shows it: the line that holds the cursor.
    UpdateDisplay();
}

CEditBox::~CEditBox() {
    if (!m_graphics) return;
    if (m_picked && m_textSprite) m_graphics->Remove2dPickTarget(this, m_textSprite);
    if (m_cursorSprite) m_graphics->Delete2dObject(m_cursorSprite, false);
    if (m_textSprite) m_graphics->Delete2dObject(m_textSprite, false);
}

void CEditBox::SetBlinkClock(std::unique_ptr<CClock> clock) {
    // A null clock is refused because Update and OnFocus use the clock without testing it.
    if (!clock) return;
    m_blinkClock = std::move(clock);
    m_blinkClock->Start();
}

bool CEditBox::RefusesPastedByte(char byte) const {
    // Compared as unsigned: where char is signed, byte 167 reads as -89 and would never equal the
    // section sign's code.
    const auto code = static_cast<unsigned char>(byte);
    return code == kDoubleQuote || code == kSectionSign || byte == '\t' ||
           std::find(m_forbidden.begin(), m_forbidden.end(), byte) != m_forbidden.end();
}

bool CEditBox::TakesKey(const CKeyEvent& key) const {
    // Must come before the key codes are compared, since the numbers overlap: as a character 39 is
    // an apostrophe, as a key it is Right.
    if (key.IsCharacter()) return true;
    if (key.GetMessage() != CKeyEvent::kKeyDown) return false;
    switch (key.GetKey()) {
        case kKeyLeft:
        case kKeyRight:
        case kKeyInsert:
            // Plain Left and Right move; with Shift they select, with
            // Control they jump by words; Insert only with either (copy and
            // paste).
            return key.GetKey() != kKeyInsert || key.IsCopy() || key.IsPaste();
        default: return key.IsHome() || key.IsEnd() || key.IsDelete();
    }
}

void CEditBox::HandleInput(CInputEvent& event, CMouse& mouse) {
    if (event.GetClass() == CInputEvent::CLASS_MOUSE) {
        // A click only asks for focus; it does not move the text cursor.
        if (IsHovered() && mouse.IsLeftDown()) {
            RequestFocus();
            event.SetHandled();
        }
        return;
    }
    if (!IsVisible() || !m_active) return;
    const CKeyEvent& key = event.GetKeyEvent();
    // An active box swallows empty key events, so they count as handled though the text stays the
    // same.
    if (key.IsEmpty()) {
        event.SetHandled();
        return;
    }
    if (!TakesKey(key)) return;
    if (key.IsCharacter()) {
        const int32_t code = key.GetKey();
        // Returns without marking the event handled, so a refused character or a Tab is still open
        // to others.
        if (code == kDoubleQuote || code == kSectionSign || key.IsTab()) return;
        if (std::find(m_forbidden.begin(), m_forbidden.end(), static_cast<char>(code)) != m_forbidden.end()) return;
    }
    // The buffer refuses the control characters other than backspace and
    // Enter (Escape above all): they stay the screen's.
    if (!HandleKey(key)) return;
    // Keeps the cursor hidden through the next Update, which places it anew and then clears the
    // flag.
    m_dirty = true;
    UpdateDisplay();
    event.SetHandled();
}

void CEditBox::Update(CMouse&) {
    if (!IsVisible() || !m_active) return;
    const double elapsed = m_blinkClock->GetTime();
    // The frame that restarts the clock keeps the previous phase; the next one goes by the new
    // count.
    bool off = m_cursorOff;
    if (elapsed < kBlinkOn) {
        off = false;
    } else if (elapsed < kBlinkPeriod) {
        off = true;
    } else {
        // Back to 0 and on again: a stop would keep the whole second, and the
        // count would never fall below it again.
        m_blinkClock->Reset();
        m_blinkClock->Start();
    }
    m_cursorOff = off;
    SetCursorShown(!off && !m_dirty);

    // Worked out anew each frame, so the cursor follows both typing and a moved box. With a base x
    // of 100, a border of 4 and a cursor offset of 30 it stands at 134.
    const SGuiPoint base = BasePoint();
    const STextBoxExtent cursor = GetCursorPosition();
    if (m_cursorSprite)
        m_cursorSprite->SetPosition(m_borderX + base.x + cursor.x, base.y + cursor.y + m_borderY);
    // Cleared last, after SetCursorShown has read it.
    m_dirty = false;
}

void CEditBox::SetCursorShown(bool shown) {
    if (!m_cursorSprite) return;
    if (shown)
        m_cursorSprite->Show();
    else
        m_cursorSprite->Hide();
}

void CEditBox::Destroy() {
    if (m_textSprite) {
        // Sprites are only detached or hidden here and stay allocated until the destructor.
        m_textSprite->Detach();
        m_textSprite->Hide();
    }
    SetCursorShown(false);
    TEditBox::Destroy();
}

void CEditBox::Show() {
    if (IsHiddenAlways()) return;
    SetVisibleFlag(true);
    if (m_textSprite) m_textSprite->Show();
    // A shown text sprite has its size, by which it is placed.
    SetPosition(PackGuiPosition(m_position));
    // Hide leaves m_active alone, so a box hidden while active gets its cursor back here.
    SetCursorShown(m_active);
}

void CEditBox::Hide() {
    SetVisibleFlag(false);
    if (m_textSprite) m_textSprite->Hide();
    SetCursorShown(false);
}

void CEditBox::OnFocus() {
    // A read-only box never becomes active this way, which keeps both keys and blinking off.
    if (m_readOnly) return;
    m_active = true;
    // The cursor shows at once and blinks from now.
    m_blinkClock->Reset();
    m_blinkClock->Start();
    m_cursorOff = false;
    SetCursorShown(true);
}

void CEditBox::OnFocusLost() {
    m_active = false;
    SetCursorShown(false);
}

void CEditBox::AttachTo(C2dObject* parent) {
    m_parent = parent;
    if (!m_graphics) return;
    // Both sprites move together, or the cursor would stay under the old parent. The stored parent
    // size, which BasePoint uses, is not changed.
    for (C2dObject* sprite : {m_textSprite, m_cursorSprite}) {
        if (!sprite) continue;
        sprite->Detach();
        if (parent)
            m_graphics->AttachTo2dParent(sprite, parent);
        else
            m_graphics->AttachToScreen(sprite);
    }
}

// Turns the position, an offset from the parent's corner or centre named by the orientation, into
// a point. In an 800 by 600 parent, (-10, 20) gives (790, 20) for GUI_UPPER_RIGHT and (390, 320)
// for GUI_CENTER. An unlisted orientation leaves the offset as it is.
SGuiPoint CEditBox::BasePoint() const {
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
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

void CEditBox::SetPosition(uint32_t packed) {
    m_position = UnpackGuiPosition(packed);
    const SGuiPoint base = BasePoint();
    if (m_textSprite) m_textSprite->SetPosition(base.x + m_borderX, base.y + m_borderY);
}

void CEditBox::ShowText(const std::string& line) {
    m_shownLine = line;
    if (auto* sprite = dynamic_cast<CTextSprite*>(m_textSprite))
        sprite->SetUp(line, m_fontName, m_textureName, m_size.x, m_size.y, m_borderX, m_borderY, GUI_FORMAT_LEFT,
                      false);
    // Placed again because the set-up can change the sprite's size, on which its placement
    // depends.
    SetPosition(PackGuiPosition(m_position));
}

void CEditBox::UpdateDisplay() {
    const int32_t lines = GetLastLineIndex() + 1;
    ShowText(GetLine(std::min(GetCursor().line, lines - 1)));
}

// Shows a line without moving the cursor, so the next UpdateDisplay returns to the cursor's line.
// An index out of range changes nothing.
void CEditBox::ShowLine(int32_t line) {
    if (line < 0 || line > GetLastLineIndex()) return;
    ShowText(GetLine(line));
}

void CEditBox::BringEditBoxToFront() {
    RestackWidgetSprite(m_graphics, m_textSprite, true);
    // The cursor stays over the text.
    RestackWidgetSprite(m_graphics, m_cursorSprite, true);
    if (CGui* gui = GetGui()) gui->BringToFront(this);
}
