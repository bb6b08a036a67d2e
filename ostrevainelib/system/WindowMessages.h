#pragma once
// The window messages the engine's window procedure understands. The numbers
// are the classic desktop message numbers, so key events keep the message
// they came from (256 key down, 258 character, 260 system key); the platform
// layer turns its own events into exactly these messages.
#include <cstdint>

enum EWindowMessage : uint32_t {
    WM_MSG_NONE = 0x0000,
    WM_MSG_DESTROY = 0x0002,
    WM_MSG_ACTIVATE = 0x0006,
    WM_MSG_QUIT = 0x0012,
    WM_MSG_ACTIVATEAPP = 0x001C,
    WM_MSG_SETCURSOR = 0x0020,
    WM_MSG_GETMINMAXINFO = 0x0024,
    WM_MSG_NCLBUTTONDOWN = 0x00A1,
    WM_MSG_NCLBUTTONUP = 0x00A2,
    WM_MSG_NCLBUTTONDBLCLK = 0x00A3,
    WM_MSG_NCRBUTTONDOWN = 0x00A4,
    WM_MSG_NCRBUTTONUP = 0x00A5,
    WM_MSG_NCRBUTTONDBLCLK = 0x00A6,
    WM_MSG_NCMBUTTONDOWN = 0x00A7,
    WM_MSG_NCMBUTTONUP = 0x00A8,
    WM_MSG_NCMBUTTONDBLCLK = 0x00A9,
    WM_MSG_KEYDOWN = 0x0100,
    WM_MSG_KEYUP = 0x0101,
    WM_MSG_CHAR = 0x0102,
    WM_MSG_SYSKEYDOWN = 0x0104,
    WM_MSG_MOUSEMOVE = 0x0200,
    WM_MSG_LBUTTONDOWN = 0x0201,
    WM_MSG_LBUTTONUP = 0x0202,
    WM_MSG_LBUTTONDBLCLK = 0x0203,
    WM_MSG_RBUTTONDOWN = 0x0204,
    WM_MSG_RBUTTONUP = 0x0205,
    WM_MSG_RBUTTONDBLCLK = 0x0206,
    WM_MSG_MBUTTONDOWN = 0x0207,
    WM_MSG_MBUTTONUP = 0x0208,
    WM_MSG_MBUTTONDBLCLK = 0x0209,
    WM_MSG_MOUSEWHEEL = 0x020A,
};

// Button-state bits of a mouse message's wParam.
enum EMouseKeyBits : uint32_t {
    MK_BIT_LBUTTON = 0x0001,
    MK_BIT_RBUTTON = 0x0002,
    MK_BIT_SHIFT = 0x0004,
    MK_BIT_CONTROL = 0x0008,
    MK_BIT_MBUTTON = 0x0010,
};

// Bit 29 of a system key's lParam: the Alt key is held.
constexpr int64_t kAltHeldBit = int64_t(1) << 29;
// The high word of WM_MSG_ACTIVATE's wParam: the window is minimised.
constexpr uint64_t kActivateMinimisedBit = 0x10000;
// One notch of the mouse wheel in the high word of WM_MSG_MOUSEWHEEL's wParam.
constexpr int32_t kWheelDelta = 120;

// A mouse message's lParam: x in the low word, y in the high word.
inline int64_t MakePointParam(int32_t x, int32_t y) {
    return static_cast<int64_t>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                                (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}
inline int32_t PointParamX(int64_t lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
inline int32_t PointParamY(int64_t lParam) { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }
