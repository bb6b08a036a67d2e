#pragma once
// The 3D GUI element: a rectangle of a window in which a screen draws its own
// picture (a 3D view, say) and through which it hears the input that falls on
// that rectangle. The element owns one render object (a CCallBackRenderObject
// under its parent 2D object); a screen fetches the element from its window
// by name, installs its drawing on the render object and, when it wants the
// input, adds an input observer to the element.
//
// Being under the pointer only makes the element hovered: it never becomes
// the manager's object under the mouse, and it passes the events of its
// hovered frames to its observers without taking them, so whatever lies
// behind it still gets them.
#include <cstdint>
#include <memory>

#include "graphics/CallBackRenderObject.h"
#include "gui/GuiObject.h"
#include "gui/Observable.h"

class C3dGuiElementType;
class CGraphics;

// Told of every input event the element hears while hovered, and of the
// pointer in every frame it rests over the element (a picture that shows
// what lies under the pointer needs it between clicks too).
class CInputObserver {
public:
    virtual ~CInputObserver() = default;
    virtual void OnInput(CInputEvent& event, CMouse& mouse) = 0;
    virtual void OnPointerOver(CMouse&) {}
};

class CInputClassObservable {};
using CInputObservable = CObservable<CInputObserver, CInputClassObservable>;

// A screen's glue: its member function hears the input.
template <class T>
class CInputObserverGlue : public CInputObserver {
public:
    using FInput = void (T::*)(CInputEvent&, CMouse&);
    using FPointer = void (T::*)(CMouse&);
    CInputObserverGlue(T* owner, FInput onInput, FPointer onPointer = nullptr)
        : m_owner(owner), m_onInput(onInput), m_onPointer(onPointer) {}
    void OnInput(CInputEvent& event, CMouse& mouse) override {
        if (m_onInput) (m_owner->*m_onInput)(event, mouse);
    }
    void OnPointerOver(CMouse& mouse) override {
        if (m_onPointer) (m_owner->*m_onPointer)(mouse);
    }

private:
    T* m_owner;
    FInput m_onInput;
    FPointer m_onPointer;
};

class C3dGuiElement : public CGuiObject, public CInputObservable, public CCallBackRenderInterface {
public:
    // The render object is made under the parent (the screen without one),
    // sized, placed at (x, y) as 2D objects place themselves, registered
    // with the graphics' pick with the element as its observer, and shown.
    // Without graphics (headless) there is no render object.
    C3dGuiElement(const C3dGuiElementType* type, CGui* gui, CGraphics* graphics, C2dObject* parent, int32_t width,
                  int32_t height, int32_t x, int32_t y);
    ~C3dGuiElement() override;

    // Hovered, and nothing else.
    void OnCollision() override;
    // In a hovered frame every observer hears the event, in the order they
    // were added; the event is left unhandled.
    void HandleInput(CInputEvent& event, CMouse& mouse) override;
    // In a hovered frame every observer hears where the pointer is, in the
    // order they were added.
    void Update(CMouse& mouse) override;
    void Show() override;
    void Hide() override;
    void AttachTo(C2dObject* parent) override;
    int32_t GetLayer() const override { return -1; }
    void SetInputBlocking(bool) override {}
    // The element draws nothing of its own: screens draw through it.
    void OnCallBackRender() override {}

    // Show or hide the drawing alone; the element's own flags stay.
    void ShowView();
    void HideView();

    CCallBackRenderObject* GetRenderObject() const { return m_renderObject; }
    C2dObject* GetParentObject() const { return m_parent; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    // The place given at construction.
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }

private:
    C2dObject* m_parent;
    CCallBackRenderObject* m_renderObject = nullptr;
    CGraphics* m_graphics;
    int32_t m_width;
    int32_t m_height;
    int32_t m_x;
    int32_t m_y;
};
