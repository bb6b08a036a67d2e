#pragma once
// Drives a program's window as a player would, through SDL's own event
// queue: the pointer is warped (pushed motion would not move SDL's idea of
// the pointer), buttons, the wheel, keys (with the live Shift and Control in
// keysym.mod) and typed text are pushed as SDL events, and frames are
// stepped one by one through the program's own frame, which the driver is
// given. A shot keeps the frame's pixels for probes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SDL_Window;

class CUiDriver {
public:
    // One frame of the program; with a target, the frame's pixels (ARGB,
    // top row first) are read into it.
    using FStepFrame = std::function<void(std::vector<uint32_t>* shot)>;

    CUiDriver(SDL_Window* window, int32_t width, int32_t height, double frameTime, FStepFrame step);

    // 1 left, 2 middle, 3 right (SDL's numbers); 0 for an unknown name.
    static int32_t ButtonFromName(const std::string& name);

    // The pointer to the window point; the program sees it at its next frame.
    void Move(int32_t x, int32_t y);
    void Down(int32_t button);
    void Up(int32_t button);
    // Down, up, down with two clicks, up.
    void DoubleClick(int32_t button);
    void Wheel(int32_t notches);
    // A key pressed and let go; Shift and Control, when asked, are held
    // around it. False for a name SDL does not know ("ctrl", "shift" and
    // "enter" are taken as the left Control, left Shift and Return).
    bool Key(const std::string& name, bool shift, bool control);
    // Held down or let go alone.
    bool KeyDown(const std::string& name, uint16_t modifiers = 0);
    bool KeyUp(const std::string& name, uint16_t modifiers = 0);
    // Typed text (UTF-8), as the platform's text input delivers it.
    void Text(const std::string& utf8);

    void Frames(int32_t count);
    // The frames that fill the seconds at the frame time (at least one when
    // the seconds are above 0).
    void Wait(double seconds);
    // One frame, its pixels kept.
    const std::vector<uint32_t>& Shoot();
    // A pixel of the last shot (0 outside it).
    uint32_t Probe(int32_t x, int32_t y) const;
    const std::vector<uint32_t>& GetShot() const { return m_shot; }
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }

private:
    void PushButton(int32_t button, bool down, int32_t clicks);
    bool PushKey(const std::string& name, bool down, uint16_t modifiers);

    SDL_Window* m_window;
    int32_t m_width;
    int32_t m_height;
    double m_frameTime;
    FStepFrame m_step;
    int32_t m_x = 0;
    int32_t m_y = 0;
    std::vector<uint32_t> m_shot;
};
