/*
 * Keeps a row of icons, each owning a proposal's dialog until it is opened, declined or expired.
 * AddDialog wraps a dialog in an icon and Layout places what fits; Update then runs the icons and
 * removes those that report they are done. A button click only acts on the dialog and marks the
 * icon finished, so the icon is destroyed by a later Update and not inside its own button's
 * callback. The container merely borrows the icons' windows, which is why it is emptied before
 * icons are destroyed.
 */
#include "diplomacyview/DiploMessageHandler.h"

#include <algorithm>
#include <cmath>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "countryview/ViewText.h"
#include "diplomacyview/ProposalDialog.h"
#include "graphics/SpriteObject.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/GuiElementTypes.h"
#include "gui/InstantTextBox.h"
#include "ingame/KT7Idler.h"
#include "rules/GameView.h"

namespace {

// The kind key of each icon type (1 .. 13).
const char* OfferKindKey(int32_t type) {
    static const char* const kKeys[] = {"ICON_RM",      "ICON_PEACE",    "ICON_ALLIANCE",  "ICON_TRADE",
                                        "ICON_ANNEX",   "ICON_VASSAL",   "ICON_ASKMIL",    "ICON_OFFACC",
                                        "ICON_CALLALLY", "ICON_OFFERLOAN", "ICON_PROVSALE", "ICON_REPAYLOAN",
                                        "ICON_OPEN_MARKET"};
    // Type 1 reads kKeys[0] and type 13 reads kKeys[12]; for other types the null tells GetTooltip
    // to leave its record empty.
    return type >= 1 && type <= 13 ? kKeys[type - 1] : nullptr;
}

// AddDays changes the date it is called on, so a copy is moved and the arrival date stays as it
// was.
CKT7Date OfferDaysLater(const CKT7Date& date, int32_t days) {
    CKT7Date later = date;
    later.AddDays(days);
    return later;
}

}  // namespace

// --- one icon ----------------------------------------------------------------------------------------------------

CDiploIcon::CDiploIcon(std::unique_ptr<CDiplomacyDialog> dialog, int32_t type, CDiploMessageHandler& handler,
                       const CCountryTag& tag)
    : m_handler(handler),
      m_dialog(std::move(dialog)),
      m_type(type),
      m_tag(tag),
      m_arrival(GetCurrentGameDate()),
      m_blink(OfferDaysLater(m_arrival, kBlinkDays)),
      m_expiry(OfferDaysLater(m_arrival, kExpiryDays)),
      m_clickObserver(this, &CDiploIcon::OnClick),
      m_rightClickObserver(this, &CDiploIcon::OnRightButton,
                           CButtonObserverGlue<CDiploIcon>::RIGHT_CLICK) {
    CGui& gui = handler.GetScreen().GetGui();
    // Without a container or the window type the icon has no window, yet its dates still run and
    // its dialog can still expire.
    if (handler.GetContainer() && gui.GetType(kWindowType)) m_window = gui.CreateWindow(kWindowType, nullptr);
    if (m_window) m_button = m_window->GetButton(kButton);
    if (m_window) {
        if (CButton* button = m_button) {
            button->SetLayer(type);
            button->AddObserver(&m_clickObserver);
            button->AddObserver(&m_rightClickObserver);
        }
        if (CInstantTextBox* flag = m_window->GetInstantTextBox(kFlag)) flag->SetText("@" + tag.GetText());
        // Stays hidden until Layout finds room for it.
        m_window->Hide();
        m_window->SetTag(kTooltipTag);
    }
    if (m_dialog) m_dialog->Hide();
}

CDiploIcon::~CDiploIcon() {
    if (m_window) {
        // The observers are members of this icon, so the button must let go of them before they
        // are destroyed.
        if (CButton* button = m_button) {
            button->RemoveObserver(&m_clickObserver);
            button->RemoveObserver(&m_rightClickObserver);
        }
        m_window->Hide();
        m_window->Destroy();
    }
}

void CDiploIcon::SetAlpha(float alpha) {
    // Update asks for an alpha on every blinking pass; the sprite is touched only when the value
    // changes.
    if (alpha == m_alpha) return;
    m_alpha = alpha;
    if (auto* sprite = m_button ? dynamic_cast<CSprite*>(m_button->GetSprite()) : nullptr) sprite->SetAlpha(alpha);
}

bool CDiploIcon::Update(double elapsed) {
    if (m_finished) return false;
    // Answered while it waited (a headless player presses the buttons of
    // a dialog that is not shown).
    if (m_dialog && m_dialog->IsFinished()) return false;
    const CKT7Date& today = GetCurrentGameDate();
    // Both comparisons are strict: for an arrival on day 0 the blinking covers days 25 to 30, day
    // 31 only waits, and the decline comes on day 32.
    if (m_placed && m_blink < today && today < m_expiry) {
        // Dim for a tenth of a second every half second of the clock.
        const int64_t tenths = static_cast<int64_t>(std::trunc(elapsed * 10.0));
        // At 2.53 seconds there are 25 whole tenths, a multiple of 5, so the icon is dim; at 2.65
        // seconds there are 26 and it is fully drawn.
        SetAlpha(tenths % 5 == 0 ? 0.1f : 1.0f);
        return true;
    }
    if (!(m_expiry < today)) return true;
    // Returning false right after the decline makes the handler drop the icon in the same pass, so
    // it does not decline again.
    if (m_dialog) m_dialog->OnDecline();
    return false;
}

void CDiploIcon::OnClick() {
    if (!m_dialog) return;
    // The dialog is shown and raised before it moves to the screen, because m_dialog is null
    // afterwards. A further click then returns at the top, and a right click finds nothing to
    // decline.
    m_dialog->Show();
    m_dialog->BringToFront();
    m_handler.GetScreen().AddUpdateable(std::move(m_dialog));
    m_finished = true;
}

void CDiploIcon::OnRightClick() {
    if (m_dialog) m_dialog->OnDecline();
    m_finished = true;
}

bool CDiploIcon::Owns(const CGuiObject& widget) const {
    if (!m_window) return false;
    return m_button == &widget || m_window->GetInstantTextBox(kFlag) == &widget;
}

// --- the row -------------------------------------------------------------------------------------------------------

CDiploMessageHandler::CDiploMessageHandler(CKT7Idler& screen, CFixedWindow* container, double now)
    : m_screen(screen), m_container(container), m_startTime(now) {}

CDiploMessageHandler::~CDiploMessageHandler() {
    if (m_container) m_container->ClearAddedChildren();
    m_icons.clear();
}

void CDiploMessageHandler::AddDialog(std::unique_ptr<CDiplomacyDialog> dialog, int32_t type, const CCountryTag& tag) {
    // Kept for the sound, as the parameter is empty once the dialog has moved into the icon.
    CDiplomacyDialog* added = dialog.get();
    m_icons.push_back(std::make_unique<CDiploIcon>(std::move(dialog), type, *this, tag));
    Layout();
    if (added) added->PlayOfferSound();
}

void CDiploMessageHandler::Layout() {
    if (!m_container) return;
    const auto* offset = dynamic_cast<const CGuiPositionType*>(m_screen.GetGui().GetType(kOffsetType));
    const int32_t gap = offset ? offset->GetPosition().x : 0;
    // The row is rebuilt from nothing each time, so names and positions follow the icons' present
    // order without gaps.
    m_container->ClearAddedChildren();
    const int32_t room = m_container->GetSize().x;
    int32_t running = 0;
    int32_t placed = 0;
    for (const std::unique_ptr<CDiploIcon>& icon : m_icons) {
        CFixedWindow* window = icon->GetWindow();
        icon->SetPlaced(false);
        if (!window) continue;
        const int32_t step = window->GetSize().x + gap;
        // The widths of the icons before this one decide: with a room of 200 and a step of 60,
        // icons go to 0, 60, 120 and 180, while the fifth, at 240, waits hidden.
        if (running <= room) {
            window->SetPositionXY(step * placed, 0);
            m_container->AddChildWindow(kIconName + std::to_string(placed), window);
            window->Show();
            icon->SetPlaced(true);
            ++placed;
        } else {
            window->Hide();
        }
        running += step;
    }
}

void CDiploMessageHandler::Update(double now) {
    const double elapsed = now - m_startTime;
    // Finished icons are collected first and erased after the loop, so m_icons does not shrink
    // while it is being walked.
    std::vector<const CDiploIcon*> done;
    for (const std::unique_ptr<CDiploIcon>& icon : m_icons)
        if (!icon->Update(elapsed)) done.push_back(icon.get());
    if (done.empty()) return;
    // The row lets go of the windows before they go.
    if (m_container) m_container->ClearAddedChildren();
    std::erase_if(m_icons, [&done](const std::unique_ptr<CDiploIcon>& icon) {
        return std::find(done.begin(), done.end(), icon.get()) != done.end();
    });
    Layout();
}

STooltipData CDiploMessageHandler::GetTooltip(const CGuiObject& widget) const {
    const auto found = std::find_if(m_icons.begin(), m_icons.end(),
                                    [&widget](const std::unique_ptr<CDiploIcon>& icon) { return icon->Owns(widget); });
    STooltipData record;
    if (found == m_icons.end()) return record;
    const CDiploIcon& icon = **found;
    const char* kind = OfferKindKey(icon.GetType());
    if (!kind) return record;
    const char* key = "DIPLOICON_TIP";
    // Type 12 is the one whose kind key is ICON_REPAYLOAN; when the icon carries the player's own
    // tag, the other text is used.
    if (icon.GetType() == 12 && icon.GetTag().GetIndex() == m_screen.GetPlayerTag().GetIndex())
        key = "DIPLOICON_TIP_NONATION";
    const CCountry* country = GetCountry(icon.GetTag());
    record.header = ViewText(key, {{"TYPE", ViewText(kind)},
                                   {"NATION", country ? country->GetName() : icon.GetTag().GetName()},
                                   {"DATE", icon.GetExpiryDate().ToDisplayString()}});
    return record;
}

std::vector<CDiplomacyDialog*> CDiploMessageHandler::GetWaitingDialogs() const {
    std::vector<CDiplomacyDialog*> dialogs;
    // A declined icon still holds its dialog until the next Update, hence the test of IsFinished.
    // The icons go on owning the dialogs, so a caller must not keep these pointers across a click
    // or an Update.
    for (const std::unique_ptr<CDiploIcon>& icon : m_icons)
        if (icon->GetDialog() && !icon->IsFinished()) dialogs.push_back(icon->GetDialog());
    return dialogs;
}
