#pragma once
// A 2D object in whose rectangle somebody else draws: its drawing step calls
// a member function of a callback object (a screen drawing its own 3D view,
// say) and draws nothing itself. Without a callback object it draws nothing
// at all. The pick finds it over its rectangle: from its world position (the
// translation of its world matrix, cut to 16-bit whole numbers, y turned to
// grow downwards as the screen's does) to that position plus its size, both
// edges included.
#include <cstdint>

#include "graphics/GraphicalObject.h"

// Who draws through a callback object. The one operation is what the render
// object calls unless it is given another member function.
class CCallBackRenderInterface {
public:
    virtual ~CCallBackRenderInterface() = default;
    virtual void OnCallBackRender() = 0;
};

class CCallBackRenderObject : public C2dObject {
public:
    using FCallBack = void (CCallBackRenderInterface::*)();

    // The screen's size, packed as every 2D object's; size (0, 0), no callback.
    explicit CCallBackRenderObject(uint32_t packedScreenSize);
    ~CCallBackRenderObject() override;

    // Calls the callback on the callback object, without arguments; with
    // either missing nothing is drawn.
    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    // 1.0 inside the rectangle (edges included), else 0.0.
    float HitTest(int32_t x, int32_t y, const SMatrix& view, const SVector3& direction, int32_t extra,
                  bool orthographic) override;

    // The object and the member function to call on it. The callback alone
    // defaults to the interface's own drawing operation.
    void SetCallBack(CCallBackRenderInterface* object, FCallBack callBack = &CCallBackRenderInterface::OnCallBackRender) {
        m_callBackObject = object;
        m_callBack = callBack;
    }
    void SetCallBackObject(CCallBackRenderInterface* object) { m_callBackObject = object; }
    void SetCallBackFunction(FCallBack callBack) { m_callBack = callBack; }
    CCallBackRenderInterface* GetCallBackObject() const { return m_callBackObject; }

    void SetRectangleSize(uint16_t width, uint16_t height) {
        m_rectangleWidth = width;
        m_rectangleHeight = height;
    }
    uint16_t GetRectangleWidth() const { return m_rectangleWidth; }
    uint16_t GetRectangleHeight() const { return m_rectangleHeight; }
    // The rectangle's top-left corner on the screen, as the pick sees it.
    void GetRectangleCorner(int32_t& x, int32_t& y) const;

private:
    uint16_t m_rectangleWidth = 0;
    uint16_t m_rectangleHeight = 0;
    FCallBack m_callBack = nullptr;
    CCallBackRenderInterface* m_callBackObject = nullptr;
};
