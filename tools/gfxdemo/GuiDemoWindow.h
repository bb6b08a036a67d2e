#pragma once
// The windows of gfxdemo's GUI mode. `--gui` of a window type makes the
// window whole in the demo's scene (children, scroll bars, sub-windows) and
// shows it; the script reaches the window by its type's name and its
// children by theirs. The script may add a radio group type's boxes too
// ("add radiogroup TYPE"): they are shown and found by their names, the
// group by its type's name.
//   state WINDOW      ... screen X Y size W H shown 0|1
//   state RADIOGROUP  ... selected NAME (none when no box is checked)
// A window's scroll bars note "OnChanged NAME VALUE" each time they tell
// their observers; a radio group notes "OnSelectionChanged NAME" and its
// boxes "OnChecked NAME" / "OnUnchecked NAME".
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class CGui;
class CGuiObject;
class CFixedWindow;
class CRadioButtonGroup;
class CScene;

class CDemoWindows {
public:
    // The events go to the demo's event list, which outlives this.
    explicit CDemoWindows(std::vector<std::string>& events);
    ~CDemoWindows();
    CDemoWindows(const CDemoWindows&) = delete;
    CDemoWindows& operator=(const CDemoWindows&) = delete;

    // The window of the type, shown, its scroll bars listened to; null (the
    // reason in error) when the type makes none.
    CFixedWindow* AddWindow(CGui& gui, const std::string& type, CScene* scene, std::string& error);
    // The radio group of the type with its boxes shown and listened to; null
    // when the type makes none.
    CRadioButtonGroup* AddRadioGroup(CGui& gui, const std::string& type);
    // A window, a radio group, or a child of a window or group, by name.
    CGuiObject* Find(const std::string& name) const;
    // The window or radio group fields of a state line; false when the
    // widget is neither.
    static bool WriteState(const CGuiObject& widget, std::ostream& out);

private:
    struct SState;
    std::unique_ptr<SState> m_state;
};
