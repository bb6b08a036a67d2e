// The menu's message settings panel: a row per message type, each row's
// setting window, the panel's close and its reset.
#include "ingame/MessageSettingsPanel.h"

#include "country/MessageHandler.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/ScrollingListbox.h"
#include "gui/TextLabel.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "ingame/KT7Dialog.h"
#include "ingame/MessageSettingWindow.h"
#include "rules/Settings.h"
#include "system/System.h"
#include "text/TextFormat.h"

namespace {

// The same name as the setting window's default file, so that both writers and the reset work on
// one file.
constexpr const char* kCustomFile = "messagetypes_custom.txt";
// The order is log, popup, on-map, pause. The flags array in the constructor and the key and flag
// arrays of the tooltip are indexed alongside it, so a reordering here has to be made there too.
constexpr const char* kIconBoxes[] = {"messageicon_log", "messageicon_dialog", "messageicon_map", "messageicon_pause"};

std::string PanelText(const TextSubstitutionList& text) { return FormatText(text, GetSettings().GetTextVariantKey()); }

std::string PanelText(const std::string& key) { return PanelText(GetText(MakeSourceLocation("kt7idler", 20), key)); }

}  // namespace

CMessageSettingsItem::CMessageSettingsItem(CGui& gui, const std::string& windowType, CMessageType& type)
    : CStandardlistboxItem(&gui, nullptr, windowType), m_gui(gui), m_type(type), m_iconObserver(this) {
    // Both events share one handler, since it reads the state of the boxes itself and need not
    // know which way one went.
    m_iconObserver.SetOnChecked(&CMessageSettingsItem::OnIconChanged);
    m_iconObserver.SetOnUnchecked(&CMessageSettingsItem::OnIconChanged);
    CFixedWindow* window = GetWindow();
    if (!window) return;
    const bool flags[] = {type.IsLog(), type.IsPopup(), type.IsOnMap(), type.IsPausePopup()};
    for (int32_t box = 0; box < 4; ++box) {
        CCheckBox* check = window->GetCheckBox(kIconBoxes[box]);
        if (!check) continue;
        check->AddObserver(&m_iconObserver);
        // Inverted on purpose: a switch that is on clears its box. OnIconChanged negates again
        // when it reads, and the two must stay in step.
        if (flags[box])
            check->ClearQuiet();
        else
            check->SetCheckedQuiet();
    }
    window->SetText("message_setting_item");
    // Its icons answer the tooltip builder by the row's tag.
    window->SetTag("message_setting_item");
}

CMessageSettingsItem::~CMessageSettingsItem() {
    // The boxes only while the GUI still holds the row's window.
    CFixedWindow* window = GetWindow();
    // The observer is a member of this row, so boxes that outlive the row must not keep a pointer
    // to it.
    if (!window || !m_gui.Contains(window)) return;
    for (const char* name : kIconBoxes)
        if (CCheckBox* check = window->GetCheckBox(name)) check->RemoveObserver(&m_iconObserver);
}

// Copies all four boxes, not just the one that changed. Checking the log box makes IsChecked true,
// which is negated to false, so the type stops logging.
void CMessageSettingsItem::OnIconChanged() {
    const CFixedWindow* window = GetWindow();
    if (!window) return;
    // A box the row lacks leaves its switch as it is.
    const auto on = [window](const char* name, bool current) {
        const CCheckBox* check = window->GetCheckBox(name);
        return check ? !check->IsChecked() : current;
    };
    m_type.SetLog(on("messageicon_log", m_type.IsLog()));
    m_type.SetPopup(on("messageicon_dialog", m_type.IsPopup()));
    m_type.SetOnMap(on("messageicon_map", m_type.IsOnMap()));
    m_type.SetPausePopup(on("messageicon_pause", m_type.IsPausePopup()));
}

bool CMessageSettingsItem::IsIcon(const CGuiObject* hovered) const {
    const CFixedWindow* window = GetWindow();
    if (!window || !hovered) return false;
    // Stops at 3 to leave out the pause box, the last name in kIconBoxes. A box the row lacks
    // comes back null and cannot match, because hovered was tested above.
    for (int32_t box = 0; box < 3; ++box)
        if (window->GetCheckBox(kIconBoxes[box]) == hovered) return true;
    return false;
}

// Leaves the record empty when the hovered widget is none of the three icons, so a caller never
// sees the text of an earlier hover.
void CMessageSettingsItem::GetIconTooltip(STooltipData& record, const CGuiObject* hovered) const {
    record = STooltipData();
    const CFixedWindow* window = GetWindow();
    if (!window || !hovered) return;
    const char* const keys[] = {"MESSAGE_IS_LOG", "MESSAGE_IS_POPUP", "MESSAGE_IS_ONMAP"};
    const bool flags[] = {m_type.IsLog(), m_type.IsPopup(), m_type.IsOnMap()};
    for (int32_t box = 0; box < 3; ++box) {
        if (window->GetCheckBox(kIconBoxes[box]) != hovered) continue;
        TextSubstitutionList text = GetText(MakeSourceLocation("kt7idler", 21), keys[box]);
        // The truth word is formatted first and then inserted into the outer text. With the log
        // switch on, MESSAGE_IS_LOG receives the text of MESSAGE_SETTING_TRUE as its TRUTH.
        text.AddString("TRUTH", PanelText(flags[box] ? "MESSAGE_SETTING_TRUE" : "MESSAGE_SETTING_FALSE"));
        record.text = PanelText(text);
        return;
    }
}

// --- the screen's side ------------------------------------------------------------------------------------

namespace {

// Null when the menu, its panel or the list is absent; the callers test only this one result.
CListboxWidget* SettingsList(CFixedWindow* menu) {
    CFixedWindow* panel = menu ? menu->GetSubWindow("menu_message_settings") : nullptr;
    return panel ? panel->GetListbox("settings") : nullptr;
}

}  // namespace

void CInGameIdler::OpenMessageSettings() {
    if (!m_menu) return;
    m_menu->Show();
    m_menu->HideSubWindows();
    CFixedWindow* panel = m_menu->GetSubWindow("menu_message_settings");
    CListboxWidget* list = SettingsList(m_menu);
    if (!panel || !list) return;
    // The rows are built anew at each opening, because a row reads its type's switches only in its
    // constructor.
    list->DeleteAll();
    // A copy: the rows must not follow a list that changes under them.
    const std::vector<CMessageType*> types = GetMessageHandler()->GetMessageTypes();
    CGui& gui = GetGui();
    for (CMessageType* type : types) {
        auto* row = new CMessageSettingsItem(gui, "message_entry", *type);
        if (CFixedWindow* window = row->GetWindow()) {
            if (CTextLabel* text = window->GetTextLabel("text"))
                text->SetText(PanelText(type->GetName() + "_SETUP"));
            // All rows share this one observer, so the handler has to find out from the button
            // which row was clicked.
            if (CButton* button = window->GetButton("message")) button->AddObserver(m_settingRowObserver.get());
        }
        list->AddRow(row, false);
    }
    // Laid out once, after the last row is in.
    list->Layout();
    panel->Show();
    m_menu->BringToTop();
}

void CInGameIdler::OnMessageSettingButton(CButton& button) {
    CListboxWidget* list = SettingsList(m_menu);
    if (!list) return;
    CMessageSettingsItem* clicked = nullptr;
    for (CStandardlistboxItem* row : list->GetRows())
        if (row->GetWindow() && row->GetWindow()->GetButton("message") == &button) {
            // The cast holds because OpenMessageSettings fills this list with rows of this class
            // only. A different kind of row added there would break it here and in
            // GetMessageSettingTooltip.
            clicked = static_cast<CMessageSettingsItem*>(row);
            break;
        }
    if (!clicked) return;
    // The window open before goes unapplied.
    if (m_openSettingWindow) {
        // Destroying the window without calling its OnOk is what leaves its type unchanged. At
        // most one setting window is held here at a time.
        m_openSettingWindow->Hide();
        m_openSettingWindow.reset();
    }
    m_openSettingWindow = std::make_unique<CMessageSettingWindow>(*this, "MessageSettingWindow", clicked->GetType());
    if (CFixedWindow* window = m_openSettingWindow->GetWindow()) {
        // After the window's own observers: OK or Cancel acts first.
        for (const char* name : {"ok_button", "cancel_button"})
            if (CButton* closing = window->GetButton(name)) closing->AddObserver(m_settingClosedObserver.get());
        // The setting window's top-left corner goes onto that of the clicked row.
        if (CFixedWindow* row = clicked->GetWindow()) m_openSettingWindow->MoveTo(row->GetScreenPosition());
    }
}

// Runs when a setting window's button is pressed and also when the whole panel closes, so there
// may be no window to hand over. The window is moved into the screen's updateables instead of
// being deleted here, since its own button may still be notifying its observers.
void CInGameIdler::OnMessageSettingWindowClosed() {
    // The frame after deletes it: its Update answers false now.
    if (m_openSettingWindow) AddUpdateable(std::move(m_openSettingWindow));
    // Written whether or not a window was open. The row icons change the types in memory only, and
    // this is where those changes reach the file.
    GetMessageHandler()->WriteCustomMessageTypes(kCustomFile);
}

// Saves before the menu is toggled, and passes a setting window still open to the screen.
void CInGameIdler::CloseMessageSettings() {
    OnMessageSettingWindowClosed();
    ToggleMenu();
}

void CInGameIdler::ResetMessageSettings() {
    // Without a system object or a custom file there is nothing to delete, and the restart notice
    // below appears all the same.
    if (CSystem* system = GetSystem(); system && system->FileExists(kCustomFile)) system->DeleteFile(kCustomFile);
    // The flags in memory stay as they are: the interface's come back at
    // the next start without the custom file.
    auto dialog = std::make_unique<CKT7Dialog>(*this, "DefaultInfoDialog");
    dialog->SetTitle(PanelText("RESTART_REQ"));
    dialog->SetDescription(PanelText("RESTART_REQ_DESC"));
    AddUpdateable(std::move(dialog));
}

void CInGameIdler::GetMessageSettingTooltip(STooltipData& record, const CGuiObject* hovered) const {
    record = STooltipData();
    CListboxWidget* list = SettingsList(m_menu);
    if (!list || !hovered) return;
    for (CStandardlistboxItem* row : list->GetRows()) {
        const auto* item = static_cast<const CMessageSettingsItem*>(row);
        // Asked first because GetIconTooltip empties the record and fills it only for an icon of
        // its own row. The search ends at the first row that owns the hovered widget.
        if (item->IsIcon(hovered)) {
            item->GetIconTooltip(record, hovered);
            return;
        }
    }
}
