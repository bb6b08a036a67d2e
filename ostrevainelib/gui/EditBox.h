#pragma once
// The one-line text entry of the interface (chat and console lines, the box
// for going to a province, names of provinces and saves). The editing is the
// text box buffer it derives from; the edit box adds what makes it a widget:
// a text sprite showing the line that holds the cursor, a blinking cursor
// sprite of the sprite type "cursor", the keyboard focus, a read-only switch
// and characters that may not be typed.
//
// While it has the focus it takes typed characters, Home, End, Delete and
// Left and Right (plain, or with Shift or Control, which select and jump by
// words), and Insert with Shift or Control (paste and copy through the
// manager's clipboard). Every other key stays the screen's, Tab above all,
// with which the manager moves the focus on; so do a double quote, a section
// sign, a character added with AddForbiddenCharacter and the control
// characters other than backspace and Enter, which would spoil a name saved
// in a file.
//
// The cursor shows for the first half of every second while the box has the
// focus, counted from the moment it took the focus, and hides in a frame in
// which a key changed the text.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/GuiObject.h"
#include "gui/TextBoxBuffer.h"

class CClock;

// What an edit box is made with (the edit box type's keys, or a caller's).
struct SEditBoxSetUp {
    std::string name;
    std::string fontName;
    std::string textureName;
    std::string text;
    int32_t borderX = 0;
    int32_t borderY = 0;
    SGuiPoint position;
    // The text sprite's size; the wrapping width and height are this less
    // the borders on both sides.
    SGuiPoint size;
    int32_t orientation = 0;
    int32_t parentWidth = 0;
    int32_t parentHeight = 0;
    C2dObject* parent = nullptr;
};

// The edit box's interface beside the widget's: the switch that makes it take
// keys without asking the manager for the focus.
class TEditBox : public CGuiObject {
public:
    using CGuiObject::CGuiObject;
    virtual void Activate() = 0;
    virtual SGuiPoint GetHomePosition() const = 0;
};

class CEditBox : public TEditBox, public CTextBox {
public:
    // The longest text a box takes.
    static constexpr int32_t kMaxLength = 250;
    // The cursor shows below the first, hides below the second; at the
    // second the count starts again.
    static constexpr double kBlinkOn = 0.5;
    static constexpr double kBlinkPeriod = 1.0;

    CEditBox(const CGuiType* type, CGraphics* graphics, CGui* gui, const SEditBoxSetUp& setUp);
    ~CEditBox() override;

    // A left press over the box asks for the focus; keys while it has it.
    void HandleInput(CInputEvent& event, CMouse& mouse) override;
    // The blink and the cursor's place, while visible and active.
    void Update(CMouse& mouse) override;
    void Destroy() override;
    void Show() override;
    void Hide() override;
    SGuiPoint GetPosition() const override { return m_position; }
    void OnFocus() override;
    void OnFocusLost() override;
    bool CanTakeFocus() const override { return !m_readOnly && IsVisible(); }
    void AttachTo(C2dObject* parent) override;
    // Switches the box on without the focus and without the cursor.
    void Activate() override { m_active = true; }
    SGuiPoint GetHomePosition() const override { return m_homePosition; }

    // Sets the text, the cursor at its end, and shows its last line.
    void SetText(std::string_view text) {
        CTextBox::SetText(text);
        UpdateDisplay();
    }
    // Stores the position and places the text sprite by the orientation.
    void SetPosition(uint32_t packed);
    void AddForbiddenCharacter(char byte) { m_forbidden.push_back(byte); }
    // The bytes the box refuses to type it refuses to paste.
    bool RefusesPastedByte(char byte) const override;
    // Lays the text out and shows the line that holds the cursor.
    void UpdateDisplay();
    // Shows the line of that index; an index past the lines changes nothing.
    void ShowLine(int32_t line);
    // The text sprite to the top of its parent, the box to the front of the
    // manager's list.
    void BringEditBoxToFront();

    bool IsActive() const { return m_active; }
    bool IsReadOnly() const { return m_readOnly; }
    // A read-only box never takes the focus.
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // The line the text sprite shows.
    const std::string& GetShownLine() const { return m_shownLine; }
    C2dObject* GetTextSprite() const { return m_textSprite; }
    C2dObject* GetCursorSprite() const { return m_cursorSprite; }
    // Tests and tools turn the blink by hand; a null clock keeps the old one.
    void SetBlinkClock(std::unique_ptr<CClock> clock);

private:
    // Whether the key is one the box passes to its buffer.
    bool TakesKey(const CKeyEvent& key) const;
    // Position moved by the orientation inside the parent's area.
    SGuiPoint BasePoint() const;
    void ShowText(const std::string& line);
    void SetCursorShown(bool shown);

    CGraphics* m_graphics;
    C2dObject* m_textSprite = nullptr;
    C2dObject* m_cursorSprite = nullptr;
    std::string m_fontName;
    std::string m_textureName;
    int32_t m_borderX;
    int32_t m_borderY;
    SGuiPoint m_homePosition;
    SGuiPoint m_position;
    SGuiPoint m_size;
    bool m_active = false;
    bool m_readOnly = false;
    // The phase of the last blink step: the cursor was off.
    bool m_cursorOff = true;
    std::unique_ptr<CClock> m_blinkClock;
    int32_t m_orientation;
    int32_t m_parentWidth;
    int32_t m_parentHeight;
    C2dObject* m_parent;
    bool m_dirty = false;
    bool m_picked = false;
    std::vector<char> m_forbidden;
    std::string m_shownLine;
};
