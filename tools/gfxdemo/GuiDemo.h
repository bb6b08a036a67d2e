#pragma once
// gfxdemo's GUI mode: one button, icon or window type of the interface files
// shown alone on the GL device, driven through the program's real input
// path (SDL events, the window procedure, the screen's input frame, the GUI
// manager) by a script of player actions (the player's verbs of
// platform/ScriptReader.h) and the demo's own:
//   shot FILE
//   dump (the observer events since the last dump, "OnClick <widget>" a line)
//   state NAME (the widget's position, state and value; an edit box's text,
//     cursor, whether it has the focus and the clipboard; a check box's check)
//   add KIND TYPE (one more widget of the type, shown: KIND editbox,
//     checkbox, button for a full button, sprite for a sprite button,
//     scrollwindow for a scroll window of a window type, whose state line
//     gives its visible size and scroll, radiogroup for a radio group's
//     boxes, see GuiDemoWindow.h)
//   tooltip NAME (whether the widget's tooltip label shows, where, its text)
//   element3d WINDOW ELEMENT pattern|observe|rect (a window's 3D GUI element,
//     see GuiDemoElement3d.h)
//   view3d WINDOW (the window's own 3D view, see GuiDemo3d.h)
//   element3d WINDOW ELEMENT pattern|observe|rect (a window's 3D GUI element,
//     see GuiDemoElement3d.h)
// Blank lines and lines starting with # are passed over. Time moves by the
// frame time each frame, on the clock's counter, never by the wall clock.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "DemoScene.h"

class CButton;
class CGuiObject;
class CUiDriver;

class CGuiDemo {
public:
    explicit CGuiDemo(const SDemoOptions& options);
    ~CGuiDemo();
    CGuiDemo(const CGuiDemo&) = delete;
    CGuiDemo& operator=(const CGuiDemo&) = delete;

    // False, with the reason on out, when the window, the device, the data
    // or the widget cannot be made.
    bool Start(std::ostream& out);
    // One frame: the window's messages, the screen's input frame, the drawing.
    void StepFrame(std::vector<uint32_t>* shot);
    // The drawing alone, no input taken (tests set a look by hand).
    void DrawFrame(std::vector<uint32_t>* shot);
    // The script's lines in order; false at the first line that fails.
    bool RunScript(std::istream& script, std::ostream& out);
    bool RunLine(const std::string& line, std::ostream& out, std::string& error);

    CUiDriver& GetDriver();
    CButton* GetWidget() const;
    // The widget of the name: the one of --gui or one the script added.
    CGuiObject* FindWidget(const std::string& name) const;
    // The observer events not dumped yet.
    std::vector<std::string> TakeEvents();
    // The key events no widget took, as "key message", since the start.
    const std::vector<std::string>& GetLeftoverKeys() const;

private:
    // The lines of the demo's own verbs (all but the player's).
    bool RunOwnLine(const std::vector<std::string>& words, std::ostream& out, std::string& error);

    struct SState;
    std::unique_ptr<SState> m_state;
};

// The exit code: 0 when the script ran through, 1 when something could not
// be made or a line failed, 2 when the script cannot be read.
int RunGuiDemo(const SDemoOptions& options, std::ostream& out);
