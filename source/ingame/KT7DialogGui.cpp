/*
 * Reads the dialog window type and builds and runs the windows made from it. Reading a type
 * gathers the names of its shield buttons; each new window looks those names up among its own
 * buttons and keeps plain pointers to the ones it finds. Showing, hiding and raising do the base
 * window's work first and then pass the call on to those pointers. The window also observes its
 * background button, and that link is undone in Destroy or in the destructor.
 */
#include "ingame/KT7DialogGui.h"

#include <algorithm>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/Graphics.h"
#include "gui/Button.h"
#include "gui/GuiType.h"
#include "gui/PictureButton.h"
#include "gui/TextLabel.h"
#include "ingame/KT7DialogGuiType.h"
#include "rules/CountryTag.h"

namespace {

// The base window takes both sizes in the constructor's initialiser list, so each one needs a call
// of its own; without graphics the starting zero is returned.
int32_t DialogScreenWidth(const CGraphics* graphics) {
    int32_t width = 0, height = 0;
    if (graphics) graphics->GetScreenSize(width, height);
    return width;
}

int32_t DialogScreenHeight(const CGraphics* graphics) {
    int32_t width = 0, height = 0;
    if (graphics) graphics->GetScreenSize(width, height);
    return height;
}

}  // namespace

// --- the type ------------------------------------------------------------------------

void CKT7DialogGuiType::ReadToken(CReader& reader, int32_t keyId) {
    // Any other key goes to the base with the id as it came, not the translated one.
    if (GetGuiKeyId(reader, keyId) != KW_SHIELDTYPE) {
        CWindowType::ReadToken(reader, keyId);
        return;
    }
    const size_t before = GetChildNames(CHILD_BUTTON).size();
    // Passing the plain button's key makes the base read the shield block as an ordinary button
    // child.
    CWindowType::ReadToken(reader, KW_GUIBUTTONTYPE);
    const std::vector<std::string>& buttons = GetChildNames(CHILD_BUTTON);
    // With two buttons before and three after, the last is the new shield. Still two means the
    // block added none, and back() would then name an earlier button or read an empty list.
    if (buttons.size() == before) return;
    const std::string& name = buttons.back();
    if (std::find(m_shieldNames.begin(), m_shieldNames.end(), name) == m_shieldNames.end())
        m_shieldNames.push_back(name);
}

std::unique_ptr<CKT7DialogGui> CKT7DialogGuiType::CreateDialog(CGraphics* graphics, CGui* gui, CScene* scene) const {
    return std::make_unique<CKT7DialogGui>(*this, graphics, gui, scene);
}

std::unique_ptr<CFixedWindow> CKT7DialogGuiType::CreateWindow(CGraphics* graphics, CGui* gui, CScene* scene,
                                                             int32_t screenWidth, int32_t screenHeight,
                                                             C2dObject* parent) const {
    return std::make_unique<CKT7DialogGui>(*this, graphics, gui, scene, screenWidth, screenHeight, parent);
}

// --- the window ----------------------------------------------------------------------

CKT7DialogGui::CKT7DialogGui(const CKT7DialogGuiType& type, CGraphics* graphics, CGui* gui, CScene* scene)
    : CFixedWindow(type, graphics, gui, scene, DialogScreenWidth(graphics), DialogScreenHeight(graphics), nullptr),
      m_backgroundObserver(this) {
    TakeShields(type);
}

CKT7DialogGui::CKT7DialogGui(const CKT7DialogGuiType& type, CGraphics* graphics, CGui* gui, CScene* scene,
                             int32_t screenWidth, int32_t screenHeight, C2dObject* parent)
    : CFixedWindow(type, graphics, gui, scene, screenWidth, screenHeight, parent), m_backgroundObserver(this) {
    TakeShields(type);
}

CKT7DialogGui::~CKT7DialogGui() {
    // The observer is a member and dies with this window, so a background that is still in place
    // must not keep a pointer to it.
    if (CPictureButton* background = GetBackground(); background && !background->IsRemoved())
        background->RemoveObserver(&m_backgroundObserver);
}

void CKT7DialogGui::TakeShields(const CKT7DialogGuiType& type) {
    // A name without a button is skipped, so the map holds no null pointers and the loops over it
    // need no check.
    for (const std::string& name : type.GetShieldNames())
        if (CButton* shield = GetButton(name)) m_shields[name] = shield;
    // A press on the background brings the dialog forward.
    m_backgroundObserver.SetOnPress(&CKT7DialogGui::OnBackgroundPressed);
    if (CPictureButton* background = GetBackground()) background->AddObserver(&m_backgroundObserver);
}

void CKT7DialogGui::BringToTop() {
    CFixedWindow::BringToTop();
    // The map is walked in name order, not file order: LeftShield comes before RightShield.
    for (const auto& [name, shield] : m_shields) shield->BringToFront();
}

void CKT7DialogGui::Destroy() {
    if (CPictureButton* background = GetBackground()) background->RemoveObserver(&m_backgroundObserver);
    // Emptied before the base tears the window down, so a later call finds no stale pointers:
    // GetShield then answers null and SetShieldCountry false.
    m_shields.clear();
    CFixedWindow::Destroy();
}

void CKT7DialogGui::Show() {
    CFixedWindow::Show();
    for (const auto& [name, shield] : m_shields) shield->Show();
}

void CKT7DialogGui::Hide() {
    CFixedWindow::Hide();
    for (const auto& [name, shield] : m_shields) shield->Hide();
}

void CKT7DialogGui::SetTitle(const std::string& text) {
    if (CTextLabel* label = GetTextLabel("Title")) {
        label->SetText(text);
        label->SetPosition(PackGuiPosition(label->GetPosition()));
    }
}

void CKT7DialogGui::SetDescription(const std::string& text) {
    if (CTextLabel* label = GetTextLabel("Description")) {
        label->SetText(text);
        label->SetPosition(PackGuiPosition(label->GetPosition()));
    }
}

void CKT7DialogGui::SetAgreeText(const std::string& text) {
    if (CButton* button = GetButton("AgreeButton")) {
        button->SetText(text);
        // The button's text and its caption are set separately, so both get the same words.
        button->SetCaption(text, nullptr);
    }
}

void CKT7DialogGui::SetDeclineText(const std::string& text) {
    if (CButton* button = GetButton("DeclineButton")) {
        button->SetText(text);
        button->SetCaption(text, nullptr);
    }
}

CButton* CKT7DialogGui::GetShield(const std::string& name) const {
    // Searches the shields alone: a button read from an ordinary button block is not found here,
    // even though GetButton would find it.
    const auto found = m_shields.find(name);
    return found == m_shields.end() ? nullptr : found->second;
}

bool CKT7DialogGui::SetShieldCountry(const std::string& name, const CCountryTag& country) {
    CButton* shield = GetShield(name);
    if (!shield) return false;
    shield->SetValue(country.GetIndex());
    return true;
}
