/*
 * Shows one message type's switches as check boxes and lets them reach the type only through OK.
 * The constructor fills the boxes from the type, OnOk reads them back, and in between the type
 * stays untouched. Either answer sets m_done, which makes Update return false. If the GUI deletes
 * the window first, the observer callback nulls the window and button pointers, so each method
 * tests m_window before using it.
 */
#include "ingame/MessageSettingWindow.h"

#include "country/MessageHandler.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/FixedWindow.h"
#include "gui/GuiButton.h"
#include "gui/TextLabel.h"
#include "ingame/KT7Idler.h"

namespace {

void SetSettingBox(CFixedWindow& window, const char* name, bool on) {
    CCheckBox* box = window.GetCheckBox(name);
    if (!box) return;
    if (on)
        box->SetCheckedQuiet();
    else
        box->ClearQuiet();
}

// A box the window lacks leaves the switch as it is.
bool ReadSettingBox(const CFixedWindow& window, const char* name, bool current) {
    const CCheckBox* box = window.GetCheckBox(name);
    return box ? box->IsChecked() : current;
}

// Every button and label placed again once the texts are in: a text
// sprite placed before its text was laid out stands by its old height.
void PlaceSettingChildren(CFixedWindow& window) {
    // The positions themselves do not change: each child is given back its own, and it is the
    // SetPosition call that matters. Children of other classes are left alone.
    for (CGuiObject* child : window.GetOrderedChildren()) {
        if (auto* button = dynamic_cast<CGuiButton*>(child))
            button->SetPosition(PackGuiPosition(button->GetPosition()));
        else if (auto* label = dynamic_cast<CTextLabel*>(child))
            label->SetPosition(PackGuiPosition(label->GetPosition()));
    }
}

}  // namespace

CMessageSettingWindow::CMessageSettingWindow(CKT7Idler& screen, const std::string& windowType, CMessageType& type)
    : m_type(type),
      m_okObserver(this, &CMessageSettingWindow::OnOk),
      m_cancelObserver(this, &CMessageSettingWindow::OnCancel) {
    m_window = screen.GetGui().CreateWindow(windowType, nullptr);
    if (!m_window) return;
    // Registered before anything else, so that a deletion by the GUI clears the pointers the
    // destructor would otherwise use.
    m_window->AddObserver(this);
    m_window->Show();
    m_ok = m_window->GetButton("ok_button");
    m_cancel = m_window->GetButton("cancel_button");
    if (m_ok) m_ok->AddObserver(&m_okObserver);
    if (m_cancel) m_cancel->AddObserver(&m_cancelObserver);
    if (CTextLabel* title = m_window->GetTextLabel("title_text"))
        title->SetText(GetMessageHandler()->GetSettingTitle(type));
    SetSettingBox(*m_window, "log_button", type.IsLog());
    SetSettingBox(*m_window, "popup_button", type.IsPopup());
    SetSettingBox(*m_window, "onmap_button", type.IsOnMap());
    SetSettingBox(*m_window, "pause_button", type.IsPausePopup());
    // Must stay after the title's SetText, because the placing depends on the text already being
    // in.
    PlaceSettingChildren(*m_window);
}

CMessageSettingWindow::~CMessageSettingWindow() {
    if (!m_window) return;
    // The glue objects are members and die with this object, so they have to come off the buttons
    // first.
    if (m_ok) m_ok->RemoveObserver(&m_okObserver);
    if (m_cancel) m_cancel->RemoveObserver(&m_cancelObserver);
    // Taken off before Destroy, so the deletion does not call back into an object that is being
    // destroyed.
    m_window->RemoveObserver(this);
    m_window->Hide();
    m_window->Destroy();
}

void CMessageSettingWindow::OnOk() {
    // A second press does nothing once an answer was given.
    if (m_done || !m_window) return;
    m_type.SetLog(ReadSettingBox(*m_window, "log_button", m_type.IsLog()));
    m_type.SetPopup(ReadSettingBox(*m_window, "popup_button", m_type.IsPopup()));
    m_type.SetOnMap(ReadSettingBox(*m_window, "onmap_button", m_type.IsOnMap()));
    m_type.SetPausePopup(ReadSettingBox(*m_window, "pause_button", m_type.IsPausePopup()));
    m_done = true;
    GetMessageHandler()->WriteCustomMessageTypes(m_customFile);
}

void CMessageSettingWindow::Hide() {
    if (m_window) m_window->Hide();
}

void CMessageSettingWindow::MoveTo(SGuiPoint place) {
    if (!m_window) return;
    // The wanted place is in screen coordinates but the stored position need not be, so the stored
    // one is shifted by the difference. Stored (20, 30), shown at (120, 130) and wanted at (300,
    // 200) gives (200, 100).
    const SGuiPoint before = m_window->GetScreenPosition();
    const SGuiPoint stored = m_window->GetPosition();
    m_window->SetPositionRaw(PackGuiPosition({static_cast<int16_t>(stored.x + place.x - before.x),
                                              static_cast<int16_t>(stored.y + place.y - before.y)}));
}

SGuiPoint CMessageSettingWindow::GetSize() const { return m_window ? m_window->GetSize() : SGuiPoint{}; }
