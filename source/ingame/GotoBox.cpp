/*
 * Finds a province by name or id and has the screen centre on it. Each change of the edit line
 * empties the list and fills it again. A jump then starts either from the button or Return, which
 * search by the text, or from a row's check box, which sets m_picked so that no search is made.
 * Both ways end in Goto, which clears the line, hides the window and empties the list. Rows taken
 * out collect in m_retired until Update frees them.
 */
#include "ingame/GotoBox.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/ScrollingListbox.h"
#include "ingame/KT7Idler.h"
#include "map/Map.h"
#include "map/Province.h"

namespace {

// The provinces a box offers: ids 1 .. count - 1.
int32_t ProvinceCount() { return GetMap() ? GetMap()->GetProvinceCount() : 0; }

// Without a map the count is 0, so every id is turned away before the map is used.
const CProvince* ProvinceOf(int32_t id) {
    if (id < 1 || id >= ProvinceCount()) return nullptr;
    return GetMap()->GetMapProvince(id);
}

// A name shorter than the text does not match. An empty text would match every name, so callers
// rule it out first.
bool BeginsWith(const std::string& name, const std::string& text) { return name.compare(0, text.size(), text) == 0; }

}  // namespace

CGotoProvinceItem::CGotoProvinceItem(CGui* gui, C2dObject* parent, const CProvince& province)
    : CStandardlistboxItem(gui, parent, kRowType), m_provinceId(province.GetId()) {
    if (CCheckBox* game = GetGame()) game->SetText(province.GetName(), nullptr);
}

CCheckBox* CGotoProvinceItem::GetGame() const { return GetWindow() ? GetWindow()->GetCheckBox("game") : nullptr; }

CGotoBox::CGotoBox(CGui& gui, CKT7Idler& screen)
    : m_gui(gui),
      m_screen(screen),
      m_gotoGlue(this, &CGotoBox::OnGoto),
      m_cancelGlue(this, &CGotoBox::Close),
      m_editGlue(this),
      m_rowGlue(this, &CGotoBox::OnPick) {
    m_editGlue.SetHandler(CTextBufferObserverGlue<CGotoBox>::TEXT_EVENT, &CGotoBox::OnTextChanged);
    m_editGlue.SetHandler(CTextBufferObserverGlue<CGotoBox>::TEXT_CHANGED, &CGotoBox::OnTextChanged);
    // Return does not go through the goto button, so it also works for a mere beginning of a name,
    // when the button is disabled.
    m_editGlue.SetHandler(CTextBufferObserverGlue<CGotoBox>::ENTER, &CGotoBox::OnGoto);
    // Without the window type m_window stays null, and the other methods check for that and do
    // nothing.
    if (!gui.GetType("goto_box")) return;
    m_window = gui.CreateWindow("goto_box", nullptr);
    if (!m_window) return;
    m_window->Hide();
    if (CButton* button = m_window->GetButton("goto")) button->AddObserver(&m_gotoGlue);
    if (CButton* button = m_window->GetButton("cancel")) button->AddObserver(&m_cancelGlue);
    if (CEditBox* edit = GetEdit()) edit->AddObserver(&m_editGlue);
}

CGotoBox::~CGotoBox() {
    if (!m_window || !m_gui.Contains(m_window)) return;
    // The rows go first: they look into the window.
    EmptyList();
    // EmptyList has only moved the rows to m_retired; they are deleted now, while the window still
    // exists, and not with the members after Destroy.
    m_retired.clear();
    if (CButton* button = m_window->GetButton("goto")) button->RemoveObserver(&m_gotoGlue);
    if (CButton* button = m_window->GetButton("cancel")) button->RemoveObserver(&m_cancelGlue);
    if (CEditBox* edit = GetEdit()) edit->RemoveObserver(&m_editGlue);
    m_window->Destroy();
}

bool CGotoBox::Update() {
    m_retired.clear();
    return true;
}

CEditBox* CGotoBox::GetEdit() const { return m_window ? m_window->GetEditBox("goto_edit") : nullptr; }

CListboxWidget* CGotoBox::GetList() const { return m_window ? m_window->GetListbox("provinces") : nullptr; }

std::vector<CGotoProvinceItem*> CGotoBox::GetRows() const {
    std::vector<CGotoProvinceItem*> rows;
    if (CListboxWidget* list = GetList())
        for (CStandardlistboxItem* row : list->GetRows())
            if (auto* item = dynamic_cast<CGotoProvinceItem*>(row)) rows.push_back(item);
    return rows;
}

bool CGotoBox::IsOpen() const { return m_window && m_window->IsVisible(); }

void CGotoBox::Open() {
    if (!m_window) return;
    m_window->BringToTop();
    m_window->Show();
    if (CEditBox* edit = GetEdit()) m_gui.SetFocus(edit);
}

void CGotoBox::Close() {
    if (m_window) m_window->Hide();
}

std::string CGotoBox::Lower(const std::string& text) {
    std::string lowered = text;
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

void CGotoBox::EmptyList() {
    CListboxWidget* list = GetList();
    if (!list) return;
    // A row's own check box may be telling of the click that empties the
    // list: the rows leave it now and are deleted at the next update.
    std::vector<CStandardlistboxItem*> rows = list->GetRows();
    // The copy above is needed because the list no longer hands out its rows after this.
    list->Clear();
    for (CStandardlistboxItem* row : rows) {
        row->Hide();
        if (auto* item = dynamic_cast<CGotoProvinceItem*>(row)) {
            // A retired row lives on for a while, so it is cut off from OnPick now.
            if (CCheckBox* game = item->GetGame()) game->RemoveObserver(&m_rowGlue);
            m_retired.emplace_back(item);
        } else {
            delete row;
        }
    }
}

void CGotoBox::OnTextChanged() {
    EmptyList();
    CButton* button = m_window ? m_window->GetButton("goto") : nullptr;
    // Disabled before any of the returns below, so the button is on only if this text is found to
    // equal a whole name.
    if (button) button->Disable();
    CListboxWidget* list = GetList();
    CEditBox* edit = GetEdit();
    if (!list || !edit) return;
    const std::string text = Lower(edit->GetText());
    // This test must stay ahead of the m_picked one: Goto empties the line while a pick is still
    // set, and no row may be added then.
    if (text.empty()) return;
    // m_picked is set only while OnPick runs. A text change arriving then lists the picked
    // province alone, not every name that begins alike, and its row gets no observer.
    if (m_picked >= 0) {
        if (const CProvince* province = ProvinceOf(m_picked))
            list->AddRow(new CGotoProvinceItem(&m_gui, m_window->GetRoot(), *province), true);
        return;
    }
    bool whole = false;
    for (int32_t id = 1; id < ProvinceCount(); ++id) {
        const CProvince* province = GetMap()->GetMapProvince(id);
        if (!province) continue;
        const std::string name = Lower(province->GetName());
        if (!BeginsWith(name, text)) continue;
        auto* row = new CGotoProvinceItem(&m_gui, m_window->GetRoot(), *province);
        if (CCheckBox* game = row->GetGame()) game->AddObserver(&m_rowGlue);
        list->AddRow(row, false);
        // With provinces "Roma" and "Romagna", the text "rom" lists both and leaves the button
        // off; "roma" still lists both but turns it on.
        whole = whole || name == text;
    }
    list->Layout();
    if (whole && button) button->Enable();
}

void CGotoBox::OnGoto() { Goto(false); }

void CGotoBox::OnPick(CCheckBoxObservable& source) {
    CGotoProvinceItem* picked = nullptr;
    for (CGotoProvinceItem* row : GetRows()) {
        CCheckBox* game = row->GetGame();
        // The source arrives as the observable base of the check box, so the row's box is
        // converted to the same base before the addresses are compared.
        if (game && static_cast<CCheckBoxObservable*>(game) == &source) {
            picked = row;
            break;
        }
        if (game) game->Uncheck();
    }
    if (!picked) return;
    const int32_t province = picked->GetProvinceId();
    // Set before the text is written, so that OnTextChanged and Goto both see the pick, and reset
    // only after Goto. Going by id finds the right province even when two share a name.
    m_picked = province;
    if (CEditBox* edit = GetEdit())
        if (CCheckBox* game = picked->GetGame()) edit->SetText(game->GetText());
    Goto(true);
    m_picked = -1;
}

void CGotoBox::Goto(bool exact) {
    if (m_picked >= 0) {
        m_screen.CentreOnProvinceId(m_picked);
    } else if (CEditBox* edit = GetEdit()) {
        const std::string text = Lower(edit->GetText());
        // strtol sets errno on overflow but never clears it, so an old error would otherwise make
        // a good number fail.
        errno = 0;
        const long number = std::strtol(text.c_str(), nullptr, 10);
        // Leading digits are enough: "12abc" means province 12. Text without a leading number, and
        // "0" itself, give 0 and are searched as names; "-5" is a number, fails the range and
        // moves nothing.
        if (number != 0) {
            // A number outside the province ids moves nothing.
            if (errno == 0 && number >= 1 && number < ProvinceCount())
                m_screen.CentreOnProvinceId(static_cast<int32_t>(number));
        } else if (!text.empty()) {
            // The lowest id wins. If province 5 is "Romagna" and province 9 "Roma", the text
            // "roma" goes to 5, or to 9 when exact.
            for (int32_t id = 1; id < ProvinceCount(); ++id) {
                const CProvince* province = GetMap()->GetMapProvince(id);
                if (!province) continue;
                const std::string name = Lower(province->GetName());
                if (exact ? name == text : BeginsWith(name, text)) {
                    m_screen.CentreOnProvinceId(id);
                    break;
                }
            }
        }
    }
    if (CEditBox* edit = GetEdit()) {
        edit->SetText("");
        edit->UpdateDisplay();
    }
    if (m_window) m_window->Hide();
    EmptyList();
}
