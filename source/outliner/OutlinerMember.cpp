/*
 * Gives rows their shared machinery: making the window, finding elements by name, writing texts,
 * hooking the click button and rendering localised strings. Element access goes through the row's
 * window and tolerates a missing window or element, so row kinds with different layouts can use
 * the same calls. Text runs from a key through a text object to a rendered string, then into a
 * widget. The title row is the simplest user, filled once at construction.
 */
#include "outliner/OutlinerMember.h"

#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/CheckBox.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/TextLabel.h"
#include "ingame/KT7Idler.h"
#include "rules/Settings.h"
#include "text/TextFormat.h"

int64_t COutLinerMember::s_textWrites = 0;

namespace {

// Indexed by category number, so the order must follow EOutLinerCategory; entry 0 is null because
// the titles have no title of their own.
constexpr const char* kCategoryTitleKeys[OUTLINER_CATEGORY_COUNT] = {
    nullptr,
    "PROVINCES",
    "SIEGES",
    "ENEMY_SIEGES",
    "COMBATS",
    "ARMY_RECRUITMENTS",
    "NAVY_RECRUITMENTS",
    "COLONISTS_ENROUTE",
    "BUILDING_CONSTRUCTIONS",
    "MISSIONARY_CONSTRUCTIONS",
    "COTS",
    "NAVAL_COMBAT",
    "ARMIES",
    "NAVIES",
    "COLONIES",
};

}  // namespace

// The range check comes before the lookup: 0 and 15 give an empty string, 1 reads "PROVINCES" and
// 14 "COLONIES".
std::string GetCategoryTitle(int32_t number) {
    if (number <= OUTLINER_TITLES || number >= OUTLINER_CATEGORY_COUNT) return {};
    return COutLinerMember::RenderText(__LINE__, kCategoryTitleKeys[number]);
}

COutLinerMember::COutLinerMember() : CStandardlistboxItem(nullptr, nullptr, std::string()) {}

COutLinerMember::COutLinerMember(CKT7Idler& screen, const std::string& windowType, CProvince* province)
    : CStandardlistboxItem(&screen.GetGui(), nullptr, windowType), m_screen(&screen), m_province(province) {
    // Called during construction, this runs the base version even when a derived row overrides it.
    SetTooltipContext(kTooltipContext);
}

COutLinerMember::~COutLinerMember() {
    // The screen's GUI may have freed the window (and its button) first.
    if (m_clickGlue && m_screen && GetWindow() && m_screen->GetGui().Contains(GetWindow()))
        if (CButton* button = GetStandardButton()) button->RemoveObserver(m_clickGlue);
}

void COutLinerMember::SetTooltipContext(const std::string& text) { SetTag(text); }

void COutLinerMember::ListenToClicks(CButtonObserver& glue) {
    CButton* button = GetStandardButton();
    // Only the first glue is taken, and only when a button exists, so the destructor has at most
    // one registration to undo.
    if (!button || m_clickGlue) return;
    m_clickGlue = &glue;
    button->AddObserver(&glue);
}

CGuiObject* COutLinerMember::GetElement(const char* name) const {
    const CFixedWindow* window = GetWindow();
    return window ? window->FindElement(name) : nullptr;
}

CButton* COutLinerMember::GetStandardButton() const {
    return GetWindow() ? GetWindow()->GetButton("outliner_standard") : nullptr;
}

void COutLinerMember::SetElementText(const char* name, const std::string& text) {
    CGuiObject* element = GetElement(name);
    // A cast of a null element gives null, so a missing element is neither written nor counted.
    if (auto* box = dynamic_cast<CInstantTextBox*>(element)) {
        box->SetText(text);
        ++s_textWrites;
    } else if (auto* label = dynamic_cast<CTextLabel*>(element)) {
        label->SetText(text);
        ++s_textWrites;
    }
}

std::string COutLinerMember::GetElementText(const char* name) const {
    CGuiObject* element = GetElement(name);
    if (const auto* box = dynamic_cast<const CInstantTextBox*>(element)) return box->GetText();
    if (const auto* label = dynamic_cast<const CTextLabel*>(element)) return label->GetText();
    return {};
}

void COutLinerMember::ShowElement(const char* name, bool shown) {
    CGuiObject* element = GetElement(name);
    if (!element) return;
    if (shown)
        element->Show();
    else
        element->Hide();
}

TextSubstitutionList COutLinerMember::GetRowText(int32_t line, const char* key) {
    return GetText(MakeSourceLocation(kTextSource, line), key);
}

std::string COutLinerMember::Render(const TextSubstitutionList& text) {
    return FormatText(text, GetSettings().GetTextVariantKey());
}

std::string COutLinerMember::RenderText(int32_t line, const char* key) { return Render(GetRowText(line, key)); }

// --- the titles ------------------------------------------------------------------------------------

CTitleMember::CTitleMember(CKT7Idler& screen, int32_t category)
    : COutLinerMember(screen, kRowType), m_category(category) {
    SetElementText("entry_text", GetCategoryTitle(category));
}

STooltipData& CTitleMember::GetTooltip(STooltipData& tooltip, const CGuiObject* /*widget*/) { return tooltip; }

bool CTitleMember::OwnsWidget(const CGuiObject* widget) const {
    // The null test matters: GetElement and GetStandardButton may return null, which a null widget
    // would otherwise match.
    return widget && (widget == GetElement("entry_text") || widget == GetStandardButton());
}
