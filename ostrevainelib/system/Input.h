#pragma once
// The keyboard and the mouse the system object makes, the key event record
// that travels through the program, and the placeholders that answer
// neutrally to everything.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Point.h"

// The Shift and Control keys as the platform sees them right now.
struct SKeyModifiers {
    bool shift = false;
    bool control = false;
};
// Where the key tests read the live modifier state; none held until the
// platform installs its source. An empty function restores that.
void SetKeyModifierSource(std::function<SKeyModifiers()> source);
SKeyModifiers GetKeyModifiers();

// A key press: the key code (the virtual-key code for key downs, the
// character code for characters) and the window message it came from.
class CKeyEvent {
public:
    static constexpr int32_t kKeyDown = 256;
    static constexpr int32_t kCharacter = 258;
    static constexpr int32_t kSystemKeyDown = 260;

    CKeyEvent() = default;
    CKeyEvent(int32_t key, int32_t message) : m_key(key), m_message(message) {}

    int32_t GetKey() const { return m_key; }
    int32_t GetMessage() const { return m_message; }

    void Clear() { m_key = m_message = 0; }
    bool IsEmpty() const { return m_key == 0 && m_message == 0; }
    bool Equals(const CKeyEvent& other) const { return m_key == other.m_key && m_message == other.m_message; }
    bool operator==(const CKeyEvent& other) const { return Equals(other); }

    bool IsCharacter() const { return m_message == kCharacter; }
    bool IsSpaceCharacter() const { return m_key == 32 && IsCharacter(); }
    bool IsTab() const { return m_key == 9; }
    bool IsEscape() const { return m_key == 27; }
    bool IsPageUp() const { return m_key == 33; }
    bool IsPageDown() const { return m_key == 34; }
    bool IsFunctionKey() const { return m_key >= 112 && m_key <= 135; }
    bool IsEnd() const { return m_key == 35 && !IsCharacter(); }
    bool IsHome() const { return m_key == 36 && !IsCharacter(); }
    bool IsUp() const { return m_key == 38 && !IsCharacter(); }
    bool IsDown() const { return m_key == 40 && !IsCharacter(); }
    bool IsShift() const { return m_key == 16 && !IsCharacter(); }
    bool IsControl() const { return m_key == 17 && !IsCharacter(); }
    bool IsPause() const { return m_key == 19 && !IsCharacter(); }
    // These read the live Shift and Control state.
    bool IsLeft() const;
    bool IsRight() const;
    bool IsShiftLeft() const;
    bool IsShiftRight() const;
    bool IsControlLeft() const;
    bool IsControlRight() const;
    bool IsCopy() const;
    bool IsPaste() const;
    bool IsDelete() const;
    // The one-character text of a character event, else the empty text.
    std::string GetCharacterText() const;

private:
    int32_t m_key = 0;
    int32_t m_message = 0;
};

class CKeyboard {
public:
    virtual ~CKeyboard() = default;
    // Notes a key message the window passed on. Always true.
    virtual bool HandleMessage(int32_t message, int32_t key, int64_t lParam) = 0;
    // Forgets which keys went down and which keys were let go.
    virtual bool Update() = 0;
    // The key went down since the last update.
    virtual bool WasPressed(int32_t key) = 0;
    bool WasPressed(int32_t key, int32_t) { return WasPressed(key); }
    // The key is held.
    virtual bool IsDown(int32_t key) = 0;
    virtual bool IsShiftDown() = 0;
    virtual bool IsControlDown() = 0;
    // Always an empty list.
    virtual std::vector<CKeyEvent> GetPressedKeys() { return {}; }
    // The key event of a key name ("ENTER", "F1", "A"...); the empty event for
    // a name it does not know.
    virtual CKeyEvent KeyFromName(const std::string& name);
};

// Reports no keys.
class CNullKeyboard : public CKeyboard {
public:
    bool HandleMessage(int32_t, int32_t, int64_t) override { return false; }
    bool Update() override { return false; }
    using CKeyboard::WasPressed;
    bool WasPressed(int32_t) override { return false; }
    bool IsDown(int32_t) override { return false; }
    bool IsShiftDown() override { return false; }
    bool IsControlDown() override { return false; }
    CKeyEvent KeyFromName(const std::string&) override { return {}; }
};

// The points of a button message: the button's point filled in, the other
// two (-1, -1).
struct SMouseButtonPoints {
    SPoint left{-1, -1};
    SPoint right{-1, -1};
    SPoint middle{-1, -1};
};

class CMouseObserver {
public:
    virtual ~CMouseObserver() = default;
    // Press, release and double-click lists: the three button points; move
    // list: the new position in the first point; wheel list: the wheel value
    // before the message in the first point's x.
    virtual void OnMouse(const SMouseButtonPoints& points) = 0;
};

class CMouse {
public:
    static constexpr int32_t kCursorCount = 16;
    enum EObserverList { OBSERVE_PRESS, OBSERVE_RELEASE, OBSERVE_DOUBLE_CLICK, OBSERVE_MOVE, OBSERVE_WHEEL, OBSERVE_COUNT };

    virtual ~CMouse() = default;

    // Observers are appended at the tail; removing one during a notification
    // only takes effect after it.
    void AddObserver(EObserverList list, CMouseObserver* observer);
    void RemoveObserver(EObserverList list, CMouseObserver* observer);

    virtual void SetCursor(int32_t index) = 0;
    virtual int32_t GetCursor() = 0;
    virtual void LoadCursors(const std::vector<std::string>& names) = 0;
    // True when the message was a mouse message it took in.
    virtual bool HandleMessage(uint32_t message, uint64_t wParam, int64_t lParam) = 0;
    // True when the mouse moved.
    virtual bool Update() = 0;
    virtual void SetSpeed(int32_t speed) = 0;
    virtual void SetWheelFactor(int32_t factor) = 0;
    virtual bool IsRightDown() = 0;
    virtual bool IsLeftDown() = 0;
    virtual bool IsMiddleDown() = 0;
    virtual void SetPosition(SPoint point) = 0;
    virtual void SetBounds(SPoint size) = 0;
    virtual SPoint GetMovement() = 0;
    virtual SPoint GetPosition() = 0;
    virtual int32_t GetWheelTotal() = 0;
    virtual int32_t GetWheel() = 0;
    virtual bool HadInput() = 0;
    virtual void ClampPosition() = 0;

protected:
    void Notify(EObserverList list, const SMouseButtonPoints& points);

private:
    struct SObserverNode {
        CMouseObserver* observer;
        bool removed;
    };
    std::vector<SObserverNode> m_observers[OBSERVE_COUNT];
    int32_t m_notifying = 0;
};

// A mouse without a device: never moves, no button is held. It keeps the
// cursor files it was given and the cursor chosen, which draw nothing here.
class CNullMouse : public CMouse {
public:
    void SetCursor(int32_t index) override { m_cursor = index; }
    int32_t GetCursor() override { return m_cursor; }
    void LoadCursors(const std::vector<std::string>& names) override { m_cursorFiles = names; }
    const std::vector<std::string>& GetCursorFiles() const { return m_cursorFiles; }
    bool HandleMessage(uint32_t, uint64_t, int64_t) override { return false; }
    bool Update() override { return false; }
    void SetSpeed(int32_t) override {}
    void SetWheelFactor(int32_t) override {}
    bool IsRightDown() override { return false; }
    bool IsLeftDown() override { return false; }
    bool IsMiddleDown() override { return false; }
    void SetPosition(SPoint) override {}
    void SetBounds(SPoint) override {}
    SPoint GetMovement() override { return {}; }
    SPoint GetPosition() override { return {}; }
    int32_t GetWheelTotal() override { return 0; }
    int32_t GetWheel() override { return 0; }
    bool HadInput() override { return false; }
    void ClampPosition() override {}

private:
    int32_t m_cursor = 0;
    std::vector<std::string> m_cursorFiles;
};
