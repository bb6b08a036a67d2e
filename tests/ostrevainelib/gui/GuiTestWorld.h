#pragma once
// What the GUI tests share: a mouse and a keyboard set by hand, an observer
// that writes down every button event, a sprite type of known frames with a
// clear corner, and a world of a graphics object on the recording device
// (with a view, so that the pick answers) and a GUI manager over it.
#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "graphics/SpriteObject.h"
#include "graphics/SpriteType.h"
#include "gui/Button.h"
#include "gui/Gui.h"
#include "gui/GuiObject.h"
#include "gui/InputEvent.h"
#include "system/Clock.h"
#include "system/Input.h"

class CTestMouse : public CNullMouse {
public:
    bool IsLeftDown() override { return left; }
    bool IsRightDown() override { return right; }
    bool IsMiddleDown() override { return middle; }
    SPoint GetPosition() override { return position; }
    SPoint position;
    bool left = false;
    bool right = false;
    bool middle = false;
};

// Writes "OnClick" ... ("OnButtonClick <name>" for those naming the button).
class CButtonLog : public CButtonObserver {
public:
    void OnButtonClick(CButton& b) override { events.push_back("OnButtonClick " + b.GetName()); }
    void OnClick() override { events.push_back("OnClick"); }
    void OnDrag() override { events.push_back("OnDrag"); }
    void OnPress() override { events.push_back("OnPress"); }
    void OnRelease() override { events.push_back("OnRelease"); }
    void OnMouseOver() override { events.push_back("OnMouseOver"); }
    void OnButtonDoubleClick(CButton& b) override { events.push_back("OnButtonDoubleClick " + b.GetName()); }
    void OnDoubleClick() override { events.push_back("OnDoubleClick"); }
    void OnRightClick(CButton& b) override { events.push_back("OnRightClick " + b.GetName()); }
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }
    std::vector<std::string> events;
};

// Four frames of 40 x 20 side by side; the frame's top-left 4 x 4 pixels
// are clear. Placed by its top-left corner.
class CTestSpriteType : public CSpriteType {
public:
    std::unique_ptr<C2dObject> CreateObject(uint32_t packedScreenSize) override {
        return std::make_unique<CSprite>(packedScreenSize, this);
    }
    void LoadResources(CGraphics&) override {}
    void ReleaseResources(CGraphics&) override {}
    void GetTextureSize(uint32_t& width, uint32_t& height) const override {
        width = 160;
        height = 20;
    }
    int32_t GetFrameCount() const override { return 4; }
    void GetFrameSize(uint16_t& width, uint16_t& height) const override {
        width = 40;
        height = 20;
    }
    bool ContainsPoint(int16_t x, int16_t y, int16_t left, int16_t top, float) const override {
        return x >= left && x <= left + 40 && y >= top && y <= top + 20;
    }
    bool IsTransparentAt(int16_t dx, int16_t dy, int32_t) const override { return dx < 4 && dy < 4; }
};

inline CInputEvent MouseEvent(CMouse* mouse, int32_t kind, int32_t button) {
    CInputEvent event;
    event.InitMouse(mouse, kind, button);
    return event;
}

inline CInputEvent KeyEvent(int32_t key, int32_t message = CKeyEvent::kKeyDown) {
    CInputEvent event;
    event.InitKey(CKeyEvent(key, message));
    return event;
}

// A picture drawn at a size of its own (window backgrounds and borders),
// picked over that whole size.
class CAreaSpriteType : public CTestSpriteType {
public:
    std::unique_ptr<C2dObject> CreateObject(uint32_t packedScreenSize) override {
        return std::make_unique<CResizeableSpriteObject>(packedScreenSize, this);
    }
    void SetSize(uint16_t width, uint16_t height) override {
        m_width = width;
        m_height = height;
    }
    bool ContainsPoint(int16_t x, int16_t y, int16_t left, int16_t top, float) const override {
        return x >= left && x < left + m_width && y >= top && y < top + m_height;
    }
    bool IsTransparentAt(int16_t, int16_t, int32_t) const override { return false; }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
};

class CGuiTestWorld {
public:
    CGuiTestWorld()
        : graphics(std::make_unique<CRecordingGraphicsDevice>(320, 240), 320, 240), gui(&graphics, nullptr) {
        graphics.RegisterSpriteType("GFX_test", std::make_unique<CTestSpriteType>());
        graphics.CreateView(0, 240u << 16 | 320u, {0, 0, -10}, {0, 0, 0}, {0, 1, 0}, true, 1.0f, 1.0f, 1.0f,
                            100.0f, false);
    }
    // One frame: the manager's update with the pending events, then the 2D
    // pass (which finds the hits the next update reads).
    void Frame() {
        gui.Update(mouse, keyboard, events);
        events.Clear();
        graphics.RenderScreen(true);
    }
    // Moves the pointer and lets the pick catch up.
    void MoveTo(int32_t x, int32_t y) {
        mouse.position = {x, y};
        Frame();
        Frame();
    }
    void Push(int32_t kind, int32_t button) { events.PushBack(MouseEvent(&mouse, kind, button)); }
    void PushKey(int32_t key, int32_t message = CKeyEvent::kKeyDown) { events.PushBack(KeyEvent(key, message)); }

    CGraphics graphics;
    CGui gui;
    CTestMouse mouse;
    CNullKeyboard keyboard;
    CInputEventList events;
};
