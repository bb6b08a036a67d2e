#pragma once
// The base of every widget and window: what the GUI manager needs to route
// input, keyboard focus, drawing order and destruction to an object without
// knowing its kind. The graphics' pick reaches it as a pick observer (a
// widget registers its sprites with itself as their observer): OnCollision
// when the pointer is over it, HandleInput for the events routed to it.
// Widgets draw nothing through this class; they own 2D objects of the
// graphics and forward showing, hiding, moving and layering to them.
//
// Destroy only marks an object removed; the manager deletes it at the start
// of its next Update, so a handler may destroy widgets, even its own.
#include <cstdint>
#include <string>

#include "graphics/Graphics.h"

class C2dObject;
class CColor;
class CGui;
class CGuiType;
class CInputEvent;
class CMouse;

// Widget positions and sizes: two signed 16-bit values.
struct SGuiPoint {
    int16_t x = 0;
    int16_t y = 0;
    bool operator==(const SGuiPoint&) const = default;
};
// x in the low half, y in the high half.
inline uint32_t PackGuiPosition(SGuiPoint point) {
    return static_cast<uint32_t>(static_cast<uint16_t>(point.x)) |
           (static_cast<uint32_t>(static_cast<uint16_t>(point.y)) << 16);
}
inline SGuiPoint UnpackGuiPosition(uint32_t packed) {
    return {static_cast<int16_t>(packed & 0xFFFF), static_cast<int16_t>(packed >> 16)};
}
// Where a button's tooltip label sits: 30 right of and 10 below the
// button's corner, packed.
inline uint32_t PackButtonTooltipPosition(SGuiPoint button) {
    return PackGuiPosition({static_cast<int16_t>(button.x + 30), static_cast<int16_t>(button.y + 10)});
}

class CGuiObject : public CPickObserver {
public:
    // Both may be null (the recording windows' children).
    explicit CGuiObject(const CGuiType* type = nullptr, CGui* gui = nullptr);
    ~CGuiObject() override;
    CGuiObject(const CGuiObject&) = delete;
    CGuiObject& operator=(const CGuiObject&) = delete;

    // Live GUI objects of the process.
    static int64_t GetLiveCount();

    // --- The pick ---------------------------------------------------------
    void OnUnderPointer() override { OnCollision(); }
    bool IsShown() const override { return m_visible; }
    bool ContainsPoint(int32_t x, int32_t y) const override {
        return Collides(static_cast<float>(x), static_cast<float>(y));
    }

    // The pointer is over the object this frame: hovered, and the manager's
    // object under the pointer.
    virtual void OnCollision();
    // Every input event routed to the object; one it takes is marked handled.
    virtual void HandleInput(CInputEvent& event, CMouse& mouse) = 0;
    virtual bool IsInputBlocking() const { return m_inputBlocking; }
    // Objects without a sprite of their own that still want the pointer
    // (registered as pick regions) answer true over their area.
    virtual bool Collides(float /*x*/, float /*y*/) const { return false; }
    // The per-frame update (visible objects only).
    virtual void Update(CMouse& mouse) = 0;
    virtual void SetDepth(float depth) { m_depth = depth; }
    virtual float GetDepth() const { return m_depth; }
    // Windows, and a button a window took as its move handle.
    virtual bool ActsAsWindow() const { return false; }
    // Marks the object removed; widgets also detach and hide their 2D objects at once.
    virtual void Destroy() { m_removed = true; }
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Hidden for good: a later Show (its own, or its window's) leaves it
    // hidden; every widget's Show honours it. A row's part that does not
    // apply stays away however often the row is shown again.
    void HideAlways() {
        m_hiddenAlways = true;
        Hide();
    }
    bool IsHiddenAlways() const { return m_hiddenAlways; }
    virtual SGuiPoint GetPosition() const { return m_position; }
    // The type's name (an object's own name when one was set).
    virtual const std::string& GetName() const;
    // Sprite widgets pass the frame to their sprite.
    virtual void SetLayer(int32_t /*layer*/) {}
    virtual int32_t GetLayer() const { return 0; }
    virtual void OnFocus() {}
    virtual void OnFocusLost() {}
    virtual bool CanTakeFocus() const { return false; }
    // The centre of the widget's sprite on the screen.
    virtual SGuiPoint GetCentre() const { return {}; }
    // Widgets re-attach their 2D objects under the parent.
    virtual void AttachTo(C2dObject* /*parent*/) {}
    virtual void SetColor(const CColor& /*color*/) {}
    virtual void BringToFront() {}
    virtual void SendToBack() {}
    virtual void MoveToTopLayer() {}
    // The tooltip scope: the in-game tooltip builder chooses who explains a
    // hovered widget by it. A window hands it on to its widgets.
    virtual void SetTag(const std::string& tag) { m_tag = tag; }
    virtual void SetSoundEnabled(bool enabled) { m_soundEnabled = enabled; }
    virtual int32_t GetValue() const { return -1; }
    virtual void SetInputBlocking(bool blocking) { m_inputBlocking = blocking; }
    // Windows move their floating children to the front of the manager's list.
    virtual void RaiseChildren() {}
    // This object (windows: also one of their children, at any depth).
    virtual bool Contains(const CGuiObject* object) const { return object == this; }

    // --- Focus --------------------------------------------------------------
    void RequestFocus() {
        m_focusRequested = true;
        m_focusLocked = false;
    }
    // While the object holds the focus nobody else takes it.
    void RequestFocusLocked() {
        m_focusRequested = true;
        m_focusLocked = true;
    }
    void UnlockFocus() { m_focusLocked = false; }
    // Reads and clears the request.
    bool TakeFocusRequest() {
        const bool requested = m_focusRequested;
        m_focusRequested = false;
        return requested;
    }
    bool IsFocusLocked() const { return m_focusLocked; }

    // Update, then this frame's hover becomes the last frame's; returns it.
    bool FrameUpdate(CMouse& mouse);

    const std::string& GetTag() const { return m_tag; }
    const CGuiType* GetType() const { return m_type; }
    CGui* GetGui() const { return m_gui; }
    bool IsHovered() const { return m_hovered; }
    bool WasHovered() const { return m_wasHovered; }
    bool IsRemoved() const { return m_removed; }
    bool IsVisible() const { return m_visible; }
    bool IsSoundEnabled() const { return m_soundEnabled; }
    // An own name, which GetName prefers to the type's.
    void SetName(const std::string& name) { m_name = name; }
    // The position the recording windows give their children.
    void SetPosition(int16_t x, int16_t y) { m_position = {x, y}; }

protected:
    void SetVisibleFlag(bool visible) { m_visible = visible; }
    void SetHovered(bool hovered) { m_hovered = hovered; }

private:
    std::string m_tag;
    const CGuiType* m_type;
    CGui* m_gui;
    bool m_hovered = false;
    bool m_wasHovered = false;
    bool m_removed = false;
    float m_depth = 0.0f;
    bool m_focusRequested = false;
    bool m_focusLocked = false;
    bool m_soundEnabled = true;
    bool m_visible = false;
    bool m_hiddenAlways = false;
    bool m_inputBlocking = false;
    std::string m_name;
    SGuiPoint m_position;
};
