/*
 * Runs the script's list verbs against one window of boxes. The `lists` verb makes that window and
 * a CDemoLists, which puts a CChoiceNote on the boxes it finds; the other verbs fail until it
 * exists and then look their box up by name through it. Rows and elements are both CDemoRow items,
 * which turn a press on their background into a selection, while the notes write choice changes to
 * the caller's event list. ReleaseDemoLists has to run while the CGui is still alive, because the
 * destructor asks it which boxes remain.
 */
#include "GuiDemoLists.h"

#include <cstdlib>
#include <ostream>

#include "graphics/GraphicalObject.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/GuiWindowType.h"
#include "gui/OverlappingElementsBox.h"
#include "gui/PictureButton.h"
#include "gui/Scrollbar.h"
#include "gui/ScrollingListbox.h"

namespace {

// A row that a press on its background selects.
class CDemoRow : public CStandardlistboxItem {
public:
    // The background is given the address of m_glue, so the row has to stay where it was
    // allocated. A row without a window or background is still built, but no press selects it.
    CDemoRow(CGui* gui, C2dObject* parent, const std::string& type)
        : CStandardlistboxItem(gui, parent, type), m_gui(gui), m_glue(this) {
        m_glue.SetOnPress(&CDemoRow::OnPressed);
        if (GetWindow() && GetWindow()->GetBackground()) {
            m_background = GetWindow()->GetBackground();
            m_background->AddObserver(&m_glue);
        }
    }
    ~CDemoRow() override {
        // The background can be gone before the row, so the manager is asked about the pointer
        // before it is used. A background that still exists must drop the observer, since m_glue
        // dies with this row.
        if (m_background && m_gui->Contains(m_background)) m_background->RemoveObserver(&m_glue);
    }

private:
    void OnPressed() { Select(); }

    CGui* m_gui;
    CPictureButton* m_background = nullptr;
    CButtonObserverGlue<CDemoRow> m_glue;
};

class CChoiceNote : public CChoiceObserver<CStandardlistboxItem> {
public:
    CChoiceNote(std::string name, std::vector<std::string>& events) : m_name(std::move(name)), m_events(events) {}
    void OnChoiceChanged(CChoice<CStandardlistboxItem>&) override { m_events.push_back("OnChoiceChanged " + m_name); }

private:
    std::string m_name;
    std::vector<std::string>& m_events;
};

// Accepts a whole decimal number from -1 to 100000 and leaves value alone on failure. "12x" fails
// because parsing stops at the x; empty text needs its own test, as strtol then ends on the
// terminator just as it does after a good number. A number too big for long is clamped by strtol
// and so fails the range test.
bool ParseCount(const std::string& text, int32_t& value) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < -1 || v > 100000) return false;
    value = static_cast<int32_t>(v);
    return true;
}

}  // namespace

class CDemoLists {
public:
    // The type supplies the names and the window the actual boxes; a name for which the window has
    // no box is skipped. The window must not be null.
    CDemoLists(CGui& gui, CFixedWindow* window, std::vector<std::string>& events)
        : m_gui(gui), m_window(window), m_events(events) {
        const CWindowType& type = window->GetWindowType();
        for (const std::string& name : type.GetChildNames(CWindowType::CHILD_LIST_BOX))
            if (CListboxWidget* box = window->GetListbox(name)) Observe(name, *box);
        for (const std::string& name : type.GetChildNames(CWindowType::CHILD_OVERLAPPING_BOX))
            if (COverlappingElementsBox* box = window->GetOverlappingElementsBox(name)) Observe(name, *box);
    }
    // This body runs before the note vectors are destroyed, so each observer is still alive while
    // it is being removed. Boxes the manager no longer holds are left untouched.
    ~CDemoLists() {
        for (auto& [box, note] : m_listNotes)
            if (m_gui.Contains(box)) box->RemoveObserver(note.get());
        for (auto& [box, note] : m_boxNotes)
            if (m_gui.Contains(box)) box->RemoveObserver(note.get());
    }
    CListboxWidget* List(const std::string& name) const { return m_window->GetListbox(name); }
    COverlappingElementsBox* Box(const std::string& name) const { return m_window->GetOverlappingElementsBox(name); }
    CGui& GetGui() const { return m_gui; }

private:
    void Observe(const std::string& name, CListboxWidget& box) {
        auto note = std::make_unique<CChoiceNote>(name, m_events);
        box.AddObserver(note.get());
        // The box keeps the note's heap address, which stays the same when the unique_ptr moves
        // into the vector or the vector grows.
        m_listNotes.emplace_back(&box, std::move(note));
    }
    void Observe(const std::string& name, COverlappingElementsBox& box) {
        auto note = std::make_unique<CChoiceNote>(name, m_events);
        box.AddObserver(note.get());
        m_boxNotes.emplace_back(&box, std::move(note));
    }

    CGui& m_gui;
    CFixedWindow* m_window;
    std::vector<std::string>& m_events;
    std::vector<std::pair<CListboxWidget*, std::unique_ptr<CChoiceNote>>> m_listNotes;
    std::vector<std::pair<COverlappingElementsBox*, std::unique_ptr<CChoiceNote>>> m_boxNotes;
};

bool IsListVerb(const std::string& word) {
    return word == "lists" || word == "rows" || word == "proportional" || word == "single" || word == "elements" ||
           word == "list" || word == "overlap";
}

void ReleaseDemoLists(CDemoListsPtr& lists) { lists.reset(); }

// The deletion sits here because CDemoLists is only declared in the header, and delete needs the
// complete type to run its destructor.
void SDemoListsDeleter::operator()(CDemoLists* lists) const { delete lists; }

// Needs at least one word, and a verb that IsListVerb accepts: whatever the branches do not
// recognise is handled as `list` at the end.
bool RunListLine(CGui& gui, const std::vector<std::string>& words, std::ostream& out, std::string& error,
                 std::vector<std::string>& events, CDemoListsPtr& lists) {
    const std::string& verb = words[0];
    // n leaves out the verb itself: "rows LIST 5 TYPE" has four words and passes with n = 3.
    auto count = [&](size_t n, const char* what) {
        if (words.size() == n + 1) return true;
        error = verb + " takes " + what;
        return false;
    };
    if (verb == "lists") {
        if (!count(1, "a window type")) return false;
        if (lists) {
            error = "the lists are made already";
            return false;
        }
        // On failure lists stays empty, so a later `lists` line can try again with another type.
        CFixedWindow* window = gui.CreateWindowInOwnScene(words[1]);
        if (!window) {
            error = "no window can be made of \"" + words[1] + "\"";
            return false;
        }
        window->Show();
        lists.reset(new CDemoLists(gui, window, events));
        return true;
    }
    if (!lists) {
        error = "no lists are made yet";
        return false;
    }
    if (verb == "rows" || verb == "elements") {
        int32_t n = 0;
        if (!count(3, "a box, a count and a row window type")) return false;
        // ParseCount lets -1 through for the `proportional` cap, so negative counts are turned
        // away here. Zero is valid and adds nothing.
        if (!ParseCount(words[2], n) || n < 0) {
            error = verb + " takes a count";
            return false;
        }
        if (verb == "rows") {
            CListboxWidget* list = lists->List(words[1]);
            if (!list) {
                error = "no list is named \"" + words[1] + "\"";
                return false;
            }
            for (int32_t i = 0; i < n; ++i) list->AddRow(new CDemoRow(&gui, list->GetRoot(), words[3]), true);
            return true;
        }
        COverlappingElementsBox* box = lists->Box(words[1]);
        if (!box) {
            error = "no overlapping box is named \"" + words[1] + "\"";
            return false;
        }
        // The parent is the box's background, the same object whose children `overlap` walks.
        for (int32_t i = 0; i < n; ++i) box->AddElement(new CDemoRow(&gui, box->GetBackground(), words[3]), false);
        box->Show();
        return true;
    }
    if (verb == "overlap") {
        if (!count(1, "a box")) return false;
        COverlappingElementsBox* box = lists->Box(words[1]);
        if (!box) {
            error = "no overlapping box is named \"" + words[1] + "\"";
            return false;
        }
        // The element drawn last, over the others.
        int32_t top = -1;
        const CGraphicalObject* last = nullptr;
        // Follows the sibling chain to its end; the last child is the one drawn on top.
        for (const CGraphicalObject* child = box->GetBackground()->GetFirstChild(); child;
             child = child->GetNextSibling())
            last = child;
        const auto& elements = box->GetElements();
        // Translates that child back to an element index by comparing window roots. If element 0
        // of three owns the last child, the line reads "count 3 top 0"; top stays -1 when no
        // element owns it.
        for (size_t i = 0; i < elements.size(); ++i)
            if (elements[i]->GetWindow() && elements[i]->GetWindow()->GetRoot() == last) top = static_cast<int32_t>(i);
        out << "overlap " << words[1] << " count " << elements.size() << " top " << top << "\n";
        return true;
    }
    // With the verb alone, list stays null and no error is set yet; the count check in each branch
    // below then fails before list is used.
    CListboxWidget* list = words.size() >= 2 ? lists->List(words[1]) : nullptr;
    if (words.size() >= 2 && !list) {
        error = "no list is named \"" + words[1] + "\"";
        return false;
    }
    if (verb == "proportional") {
        int32_t maximum = 0;
        if (!count(2, "a list and a maximum")) return false;
        if (!ParseCount(words[2], maximum)) {
            error = "proportional takes a maximum, -1 for none";
            return false;
        }
        list->SetProportional();
        list->SetMaximumRows(maximum);
        return true;
    }
    if (verb == "single") {
        if (!count(1, "a list")) return false;
        list->SetSingle(true);
        return true;
    }
    // list NAME
    if (!count(1, "a list")) return false;
    const auto& rows = list->GetRows();
    // -1 means no row is shown, printed as "-1..-1". With rows 1 to 3 of five shown the line has
    // "1..3"; a hidden row between them would not be visible in the output.
    int32_t first = -1, last = -1;
    std::string selected;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->IsShown()) {
            if (first < 0) first = static_cast<int32_t>(i);
            last = static_cast<int32_t>(i);
        }
        // Each index brings its own leading space, so rows 1 and 3 print as "selected 1 3".
        if (rows[i]->IsSelected()) selected += " " + std::to_string(i);
    }
    // A list without a scroll bar reports value 0 and a hidden bar.
    CScrollbar* bar = list->GetScrollbar();
    out << "list " << words[1] << " rows " << rows.size() << " shown " << first << ".." << last << " selected"
        << (selected.empty() ? " none" : selected) << " value " << (bar ? bar->GetValue() : 0) << " bar "
        << (bar && bar->IsVisible() ? "shown" : "hidden") << "\n";
    return true;
}
