/*
 * Drives one dialog window made from a named window type and turns clicks on its two buttons into
 * calls on the dialog. The constructor makes the window, observes it and its buttons, and shows
 * it; the destructor undoes this in reverse before destroying the window. The window can also be
 * deleted from outside or never be made, so the methods share one pointer and test it before use.
 */
#include "ingame/KT7Dialog.h"

#include "game/KT7Gui.h"
#include "graphics/Graphics.h"
#include "gui/Button.h"
#include "ingame/KT7DialogGui.h"
#include "ingame/KT7Idler.h"
#include "rules/CountryTag.h"
#include "system/Log.h"

CKT7Dialog::CKT7Dialog(CKT7Idler& owner, const std::string& windowType)
    : m_owner(owner),
      m_agreeObserver(this, &CKT7Dialog::CallAgree),
      m_declineObserver(this, &CKT7Dialog::CallDecline) {
    CGui& gui = owner.GetGui();
    // Without a CKT7Gui no window is made, and the dialog lives on as an empty shell whose calls
    // do nothing.
    if (auto* game = dynamic_cast<CKT7Gui*>(&gui))
        m_window = game->CreateDialogWindow(windowType, nullptr);
    else
        LogLine(LOG_ERROR, "kt7dialog", 1) << "No dialog window type is named " << windowType << "\n";
    if (!m_window) return;
    m_window->AddObserver(this);
    m_window->Show();
    // Either button may be absent from the window type, so each is looked up and tested
    // separately.
    if (CButton* agree = m_window->GetButton("AgreeButton")) agree->AddObserver(&m_agreeObserver);
    if (CButton* decline = m_window->GetButton("DeclineButton")) decline->AddObserver(&m_declineObserver);
}

CKT7Dialog::~CKT7Dialog() {
    if (!m_window) return;
    // The button observers are members of this dialog, so they must be unhooked before they die
    // with it.
    if (CButton* agree = m_window->GetButton("AgreeButton")) agree->RemoveObserver(&m_agreeObserver);
    if (CButton* decline = m_window->GetButton("DeclineButton")) decline->RemoveObserver(&m_declineObserver);
    m_window->RemoveObserver(this);
    m_window->Hide();
    // Its elements go with it (the manager deletes them).
    m_window->Destroy();
}

// Dropping the pointer here keeps later calls, the destructor's included, off a deleted window.
void CKT7Dialog::OnWindowDeleted(CFixedWindow&) { m_window = nullptr; }

bool CKT7Dialog::IsActive() const { return m_window && IsValid() && !m_finished; }

// Both coordinates are narrowed to 16 bits, so they must lie within -32768 to 32767.
void CKT7Dialog::SetPosition(int32_t x, int32_t y) {
    if (m_window) m_window->SetPositionRaw(PackGuiPosition({static_cast<int16_t>(x), static_cast<int16_t>(y)}));
}

void CKT7Dialog::CentreOnScreen() {
    if (!m_window) return;
    // The window's place is its top left corner on the screen, whatever
    // the type's orientation: the screen's free room is split on both sides.
    int32_t width = 0, height = 0;
    if (CGui* gui = m_window->GetGui())
        if (CGraphics* graphics = gui->GetGraphics()) graphics->GetScreenSize(width, height);
    const SGuiPoint size = m_window->GetSize();
    // A 400 by 300 window on a 1024 by 768 screen lands at (312, 234); one larger than the screen
    // gets negative coordinates.
    SetPosition((width - size.x) / 2, (height - size.y) / 2);
}

void CKT7Dialog::BringToFront() {
    if (!m_window) return;
    m_window->BringToTop();
    if (CGui* gui = m_window->GetGui()) gui->BringToFront(m_window);
}

void CKT7Dialog::SendToBack() {
    if (!m_window) return;
    CGui* gui = m_window->GetGui();
    if (!gui) return;
    // Drawn before every other window, behind the screen's first child.
    if (CGraphics* graphics = gui->GetGraphics()) graphics->SendBehindFirstOnScreen(m_window->GetRoot());
    gui->SendToBack(m_window);
    // The children are sent back one by one after the window itself, whereas BringToFront makes no
    // such pass.
    for (CGuiObject* child : m_window->GetOrderedChildren()) gui->SendToBack(child);
    for (CGuiObject* child : m_window->GetAddedChildren()) gui->SendToBack(child);
}

void CKT7Dialog::GetPosition(int32_t& x, int32_t& y) const {
    // With no window a default point stands in, so both outputs are written either way.
    const SGuiPoint place = m_window ? m_window->GetScreenPosition() : SGuiPoint{};
    x = place.x;
    y = place.y;
}

void CKT7Dialog::Show() {
    if (m_window) m_window->Show();
}

void CKT7Dialog::Hide() {
    if (m_window) m_window->Hide();
}

void CKT7Dialog::SetTitle(const std::string& text) {
    if (m_window) m_window->SetTitle(text);
}

void CKT7Dialog::SetDescription(const std::string& text) {
    if (m_window) m_window->SetDescription(text);
}

void CKT7Dialog::SetLeftShield(const CCountryTag& country) {
    if (m_window) m_window->SetShieldCountry("LeftShield", country);
}

void CKT7Dialog::SetRightShield(const CCountryTag& country) {
    if (m_window) m_window->SetShieldCountry("RightShield", country);
}
