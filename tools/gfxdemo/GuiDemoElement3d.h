#pragma once
// The 3D GUI elements of gfxdemo's GUI mode. A window made by `--gui` holds
// its elements; the script reaches one by the window's and the element's
// names:
//   element3d WINDOW ELEMENT pattern  (draws four squares of known colours
//     in the element's rectangle through its render object's callback:
//     red top left, green top right, blue bottom left, yellow bottom right)
//   element3d WINDOW ELEMENT observe  (its input observer notes
//     "OnInput ELEMENT press B", "... release B", "... key K" for `dump`)
//   element3d WINDOW ELEMENT rect     (prints "element3d ELEMENT rect X Y W H
//     shown 0|1 drawn 0|1": the rectangle the pick sees, as of the last frame)
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class CGuiObject;

// The pattern's colours, as the shot's ARGB words.
constexpr uint32_t kElementPatternColours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};

class CDemoElements {
public:
    // The notes go to the demo's event list, which outlives this. It must
    // outlive the elements it draws into and hears (the GUI manager).
    explicit CDemoElements(std::vector<std::string>& events);
    ~CDemoElements();
    CDemoElements(const CDemoElements&) = delete;
    CDemoElements& operator=(const CDemoElements&) = delete;

    // One "element3d" line (its words, the first "element3d"); the window
    // is what the demo found under the second word. False, the reason in
    // error, when the line is wrong or names no element.
    bool RunLine(const std::vector<std::string>& words, CGuiObject* window, std::ostream& out, std::string& error);

private:
    struct SState;
    std::unique_ptr<SState> m_state;
};
