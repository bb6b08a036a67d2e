/*
 * Forwards drawing to a stored member function and answers picks from the object's own world
 * matrix, ignoring the matrices passed in.
 */
#include "graphics/CallBackRenderObject.h"

#include <limits>

namespace {

// The low 16 bits of the value cut towards zero (held to 32 bits first), as
// a signed number; a value that is no number gives 0.
int32_t CutTo16(float value) {
    // A NaN is the only value unequal to itself; it must leave before the cast, which is undefined
    // for it.
    if (!(value == value)) return 0;
    int32_t whole = 0;
    // As a float this limit rounds up to 2147483648, so whatever passes both tests fits the cast.
    if (value >= 2147483647.0f) whole = std::numeric_limits<int32_t>::max();
    else if (value <= -2147483648.0f) whole = std::numeric_limits<int32_t>::min();
    else whole = static_cast<int32_t>(value);
    // Values past 32767 wrap: 40000.0 gives -25536.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(whole) & 0xFFFFu));
}

}  // namespace

CCallBackRenderObject::CCallBackRenderObject(uint32_t packedScreenSize) : C2dObject(packedScreenSize) {}

CCallBackRenderObject::~CCallBackRenderObject() = default;

void CCallBackRenderObject::Render(CGraphics&, CGraphicsDevice&, const SMatrix&, float, int32_t, int32_t) {
    if (m_callBackObject && m_callBack) (m_callBackObject->*m_callBack)();
}

void CCallBackRenderObject::GetRectangleCorner(int32_t& x, int32_t& y) const {
    x = CutTo16(m_world.m[3][0]);
    y = CutTo16(-m_world.m[3][1]);
}

float CCallBackRenderObject::HitTest(int32_t x, int32_t y, const SMatrix&, const SVector3&, int32_t, bool) {
    int32_t left = 0, top = 0;
    GetRectangleCorner(left, top);
    // The sums are 32-bit and don't wrap at 65535.
    const bool inside = left <= x && x <= left + m_rectangleWidth && top <= y && y <= top + m_rectangleHeight;
    return inside ? 1.0f : 0.0f;
}
