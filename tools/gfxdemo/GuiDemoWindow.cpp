/*
 * Makes windows and radio groups, shows them and logs what their widgets report. AddWindow and
 * AddRadioGroup attach note observers that append lines to the caller's event list, and they keep
 * the new pointers in SState. Find searches those pointers by name, and WriteState turns a window
 * or group into the fields of a state line. The widgets have to stay alive for as long as Find is
 * used, since the kept pointers are followed without a check.
 */
#include "GuiDemoWindow.h"

#include <ostream>

#include "gui/CheckBox.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/GuiWindowType.h"
#include "gui/RadioButtonGroup.h"
#include "gui/Scrollbar.h"

namespace {

// Notes a scroll bar's changes with the value it holds then.
class CBarNote : public CScrollbarObserver {
public:
    CBarNote(CScrollbar& bar, std::string name, std::vector<std::string>& events)
        : m_bar(bar), m_name(std::move(name)), m_events(events) {}
    // The value is read from the bar during the callback, so the bar must be alive whenever it
    // notifies.
    void OnChanged() override { m_events.push_back("OnChanged " + m_name + " " + std::to_string(m_bar.GetValue())); }

private:
    CScrollbar& m_bar;
    std::string m_name;
    std::vector<std::string>& m_events;
};

// Notes a radio box's checks and its group's selection changes.
class CRadioNote : public CCheckBoxObserver, public CRadioButtonGroupObserver {
public:
    CRadioNote(std::string name, std::vector<std::string>& events) : m_name(std::move(name)), m_events(events) {}
    // Empty like OnToggled: a box writes its lines through OnChecked and OnUnchecked alone.
    void OnCheckChanged() override {}
    void OnChecked() override { m_events.push_back("OnChecked " + m_name); }
    void OnUnchecked() override { m_events.push_back("OnUnchecked " + m_name); }
    void OnToggled(CCheckBoxObservable&) override {}
    void OnSelectionChanged() override { m_events.push_back("OnSelectionChanged " + m_name); }

private:
    std::string m_name;
    std::vector<std::string>& m_events;
};

}  // namespace

// Windows and groups are held as plain pointers for lookup and are not deleted here; the notes are
// owned.
struct CDemoWindows::SState {
    explicit SState(std::vector<std::string>& e) : events(e) {}
    std::vector<std::string>& events;
    std::vector<CFixedWindow*> windows;
    std::vector<CRadioButtonGroup*> groups;
    // The observers outlive the widgets: the manager deletes those first.
    std::vector<std::unique_ptr<CBarNote>> barNotes;
    // Holds one note for each group and one for each of its member boxes.
    std::vector<std::unique_ptr<CRadioNote>> radioNotes;
};

CDemoWindows::CDemoWindows(std::vector<std::string>& events) : m_state(std::make_unique<SState>(events)) {}

// Defaulted here, where SState is complete, because unique_ptr needs the full type to delete it.
CDemoWindows::~CDemoWindows() = default;

CFixedWindow* CDemoWindows::AddWindow(CGui& gui, const std::string& type, CScene* scene, std::string& error) {
    CFixedWindow* window = gui.CreateWindow(type, scene);
    if (!window) {
        error = "no window can be made of \"" + type + "\"";
        return nullptr;
    }
    // Showing comes before the bars get their notes, so a change raised by Show itself leaves no
    // OnChanged line.
    window->Show();
    for (const std::string& name : window->GetWindowType().GetChildNames(CWindowType::CHILD_SCROLLBAR))
        if (CScrollbar* bar = window->GetScrollbar(name)) {
            auto note = std::make_unique<CBarNote>(*bar, name, m_state->events);
            bar->AddObserver(note.get());
            m_state->barNotes.push_back(std::move(note));
        }
    m_state->windows.push_back(window);
    return window;
}

// Returns null without any error text, unlike AddWindow, so the caller has to word the reason.
CRadioButtonGroup* CDemoWindows::AddRadioGroup(CGui& gui, const std::string& type) {
    CRadioButtonGroup* group = gui.CreateRadioButtonGroup(type);
    if (!group) return nullptr;
    auto groupNote = std::make_unique<CRadioNote>(type, m_state->events);
    group->AddObserver(groupNote.get());
    m_state->radioNotes.push_back(std::move(groupNote));
    for (const auto& [name, box] : group->GetMembers()) {
        auto note = std::make_unique<CRadioNote>(name, m_state->events);
        // Here the note is attached before Show, so a check reported while showing would be
        // logged.
        box->AddObserver(note.get());
        m_state->radioNotes.push_back(std::move(note));
        box->Show();
    }
    group->Show();
    m_state->groups.push_back(group);
    return group;
}

// The first match wins: windows in the order they were added, each one's own name before its
// children, scroll bars and check boxes, and groups only after all windows. Null means nothing has
// the name.
CGuiObject* CDemoWindows::Find(const std::string& name) const {
    for (CFixedWindow* window : m_state->windows) {
        if (window->GetName() == name) return window;
        if (CGuiObject* child = window->GetChild(name)) return child;
        if (CGuiObject* bar = window->GetScrollbar(name)) return bar;
        if (CGuiObject* box = window->GetCheckBox(name)) return box;
    }
    for (CRadioButtonGroup* group : m_state->groups) {
        if (group->GetName() == name) return group;
        for (const auto& [member, box] : group->GetMembers())
            if (member == name) return box;
    }
    return nullptr;
}

// Writes nothing when it returns false, so the caller can continue the line for another kind of
// widget. Fields start with a space because they are appended to text already written.
bool CDemoWindows::WriteState(const CGuiObject& widget, std::ostream& out) {
    if (const auto* window = dynamic_cast<const CFixedWindow*>(&widget)) {
        const SGuiPoint screen = window->GetScreenPosition(), size = window->GetSize();
        out << " screen " << screen.x << " " << screen.y << " size " << size.x << " " << size.y << " shown "
            << (window->IsVisible() ? 1 : 0);
        return true;
    }
    if (const auto* group = dynamic_cast<const CRadioButtonGroup*>(&widget)) {
        std::string selected = "none";
        // Selection is matched by pointer and stays "none" if no member is the selected box. The
        // checked list below is gathered separately from the boxes themselves, so with B selected
        // and checked the line has "selected B checked B", and any disagreement between group and
        // boxes shows.
        for (const auto& [name, box] : group->GetMembers())
            if (box == group->GetSelectedBox()) selected = name;
        std::string checked;
        for (const auto& [name, box] : group->GetMembers())
            if (box->IsChecked()) checked += " " + name;
        out << " selected " << selected << " checked" << (checked.empty() ? " none" : checked);
        return true;
    }
    return false;
}
