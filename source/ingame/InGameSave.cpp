// The in-game screen's saves by hand: the menu's save panel, its rows and
// name box, the overwrite question and the write itself.
#include <memory>
#include <utility>

#include "game/GameState.h"
#include "game/KT7Application.h"
#include "graphics/Graphics.h"
#include "gui/CheckBox.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/ScrollingListbox.h"
#include "gui/StandardListboxItem.h"
#include "ingame/ConfirmSave.h"
#include "ingame/InGameIdler.h"
#include "ingame/KT7DialogGui.h"
#include "ingame/SaveGame.h"
#include "rules/Settings.h"
#include "script/CountryTag.h"
#include "system/Log.h"
#include "system/System.h"
#include "text/TextFormat.h"

namespace {

constexpr const char* kSavePanel = "menu_save";
constexpr const char* kSaveList = "games";
constexpr const char* kSaveNameBox = "game_name";
constexpr const char* kSaveRowType = "save_game_entry";
constexpr const char* kSaveRowBox = "game";
constexpr const char* kConfirmType = "DefaultConfirm";
constexpr const char* kSaveFailedType = "DefaultInfoDialog";

TextSubstitutionList SaveText(int32_t line, const char* key) { return GetText(MakeSourceLocation("kt7idler", line), key); }

std::string ShownText(const TextSubstitutionList& text) { return FormatText(text, GetSettings().GetTextVariantKey()); }

}  // namespace

// The dialog keeps the bare file name, not the path: the name fills the NAME part of the question,
// and OnAgree puts the save folder in front of it again.
CConfirmSave::CConfirmSave(CInGameIdler& screen, std::string name)
    : CKT7Dialog(screen, kConfirmType), m_screen(screen), m_name(std::move(name)) {
    SetTitle(ShownText(SaveText(30, "CONFIRMSAVETITLE")));
    TextSubstitutionList text = SaveText(31, "CONFIRMSAVETEXT");
    text.AddString("NAME", m_name);
    SetDescription(ShownText(text));
    // Centred on the screen.
    CGraphics* graphics = GetGraphics();
    if (CKT7DialogGui* window = GetWindow(); window && graphics) {
        int32_t width = 0, height = 0;
        graphics->GetScreenSize(width, height);
        const SGuiPoint size = window->GetSize();
        // Half the screen less half the window on each axis: on a screen 1024 wide a window 400
        // wide stands at 512 - 200 = 312.
        SetPosition(width / 2 - size.x / 2, height / 2 - size.y / 2);
    }
}

// The result of the write is not needed here: WriteSaveGame reports a failure in a dialog of its
// own, so the question closes either way.
void CConfirmSave::OnAgree() {
    m_screen.WriteSaveGame(GetSaveFolder() + m_name);
    Close();
}

// Each box holds a raw pointer to its glue, so the glue is detached before it is destroyed. A box
// the GUI no longer contains is only compared by address and not touched.
void CInGameIdler::ReleaseSaveRows() {
    for (auto& [box, glue] : m_saveRowGlues)
        if (GetGui().Contains(box)) box->RemoveObserver(glue.get());
    m_saveRowGlues.clear();
}

void CInGameIdler::OpenSaveDialog() {
    if (!m_menu) return;
    m_menu->Show();
    m_menu->HideSubWindows();
    CFixedWindow* panel = m_menu->GetSubWindow(kSavePanel);
    if (!panel) return;
    if (CListboxWidget* list = panel->GetListbox(kSaveList)) {
        // The glues go while their boxes still exist; after DeleteAll there would be nothing left
        // to detach them from.
        ReleaseSaveRows();
        list->DeleteAll();
        CSystem* system = GetSystem();
        for (const std::string& file : system ? system->ListFiles(GetSaveFolder(), "kt7", true) : CStringList{}) {
            auto* row = new CStandardlistboxItem(&GetGui(), nullptr, kSaveRowType);
            CCheckBox* box = row->GetWindow() ? row->GetWindow()->GetCheckBox(kSaveRowBox) : nullptr;
            if (box) {
                box->SetText(GetSaveRowName(file), nullptr);
                auto glue = std::make_unique<CCheckBoxObserverGlue<CInGameIdler>>(this, &CInGameIdler::OnSaveGameClicked);
                box->AddObserver(glue.get());
                // The glue is owned here beside its box. Moving the unique_ptr, also when the
                // vector grows, leaves the glue at the same address, so the box's raw pointer
                // stays good.
                m_saveRowGlues.emplace_back(box, std::move(glue));
            }
            list->AddRow(row, false);
        }
        list->Layout();
    }
    panel->Show();
    m_menu->BringToTop();
    // Shown first: only a visible box takes the keyboard.
    if (CEditBox* name = panel->GetEditBox(kSaveNameBox)) {
        const CGameState& state = *m_application.GetGameState();
        name->SetText(ProposeSaveName(GetPlayerTag().GetName(), state.GetCurrentDate(), m_multiplayer));
        GetGui().SetFocus(name);
    }
}

// Makes the rows act as a group with one choice: the clicked row's text goes to the name box and
// the other rows are cleared. A clear that told the glue would come back here with another box as
// the clicked one.
void CInGameIdler::OnSaveGameClicked(CCheckBoxObservable& clicked) {
    CFixedWindow* panel = m_menu ? m_menu->GetSubWindow(kSavePanel) : nullptr;
    if (!panel) return;
    std::string taken;
    for (auto& [box, glue] : m_saveRowGlues) {
        if (static_cast<CCheckBoxObservable*>(box) == &clicked)
            taken = box->GetText();
        else
            box->ClearQuiet();
    }
    if (CEditBox* name = panel->GetEditBox(kSaveNameBox)) name->SetText(taken);
}

// Turns the typed text into a file name and stops if nothing is left of it. A new name is written
// at once, a taken one only after the player agrees.
void CInGameIdler::OnSaveClicked() {
    CFixedWindow* panel = m_menu ? m_menu->GetSubWindow(kSavePanel) : nullptr;
    CEditBox* box = panel ? panel->GetEditBox(kSaveNameBox) : nullptr;
    if (!box) return;
    const std::string name = MakeSaveFileName(box->GetText());
    if (name.empty()) return;
    const std::string path = GetSaveFolder() + name;
    CSystem* system = GetSystem();
    if (system && system->FileExists(path)) {
        // The write is left to the dialog's OnAgree, so this call ends without touching the file.
        AddUpdateable(std::make_unique<CConfirmSave>(*this, name));
        return;
    }
    WriteSaveGame(path);
}

CMouse* CInGameIdler::GetBusyCursorMouse() const { return m_application.GetMouse(); }

bool CInGameIdler::WriteSaveGame(const std::string& path) {
    if (CSystem* system = GetSystem()) system->CreateDirectories(path);
    std::string error;
    bool written = false;
    {
        // The inner block ends the busy cursor before the failure dialog is made.
        const CBusyCursor busy(*this);
        written = WriteGameSave(*m_application.GetGameState(), path, error);
    }
    if (!written) {
        // The exception's text goes to the log only; the player is shown the path.
        LogLine(LOG_ERROR, "kt7idler", 32) << "Failed to write save file " << "File exception: " << error;
        auto failed = std::make_unique<CKT7Dialog>(*this, kSaveFailedType);
        failed->SetTitle(ShownText(SaveText(33, "SAVE_FAILED")));
        failed->SetDescription(path);
        AddUpdateable(std::move(failed));
    }
    // The menu was open to save: it closes, not back to its first page.
    if (m_menu && m_menu->IsVisible()) m_menu->Hide();
    return written;
}
