/*
 * Lists the spy actions that fit the province in the province panel and lets the player send one
 * after a confirmation. SetCountry fills the labels and has RefreshActionList build a row per
 * listed action; a click on a row's button opens a CStandardSpyDialog through the view. Agreeing
 * posts a CSpyCommand and hides the view, declining rebuilds the rows. The view doesn't store the
 * target but asks the panel each time, so it must be refreshed after the panel's province changes,
 * while rows and dialogs keep the province id they were made with.
 */
#include "diplomacyview/SpyView.h"

#include "commands/SpyCommand.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/SpyAction.h"
#include "countryview/ViewText.h"
#include "diplomacyview/DiplomacyView.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/GuiType.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/TextLabel.h"
#include "ingame/InGameIdler.h"
#include "ingame/InGameProvincePanel.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Modifier.h"
#include "rules/ModifierDefinitions.h"
#include "session/Session.h"

namespace {

constexpr const char* kSpyTag = "spy_view";

// Ids of 0 or less mean no province, so the dialog's -1 gives null here without reaching the map.
CProvince* SpyTargetProvince(int32_t id) { return id > 0 && GetMap() ? GetMap()->GetMapProvince(id) : nullptr; }

// A modifier of the country's total as a percent with one decimal.
std::string SpyPercentOf(const CCountry* country, int32_t modifier) {
    // A missing country reads as 0. The factor 100 is applied to the raw fixed-point count, so a
    // value of 0.125 is shown as 12.5%.
    const CFixedPoint value = country ? country->GetTotalModifier().GetValue(modifier) : CFixedPoint(0);
    return FixedPointToStringFixed(CFixedPoint(value.GetRaw() * 100), 1) + "%";
}

}  // namespace

// Decides whether a row appears at all; whether its button can be pressed is a separate question,
// put to CanSendSpy. An action that needs a capital is dropped for a province without an owner as
// well as for one that isn't its owner's capital. One that needs both a capital and a port must
// pass both tests.
bool IsSpyActionListed(const CSpyAction& action, const CProvince& province) {
    if (action.NeedsCapital()) {
        const CCountry* owner = province.GetOwnerCountry();
        if (!owner || owner->GetCapital() != province.GetId()) return false;
    }
    return !action.NeedsPort() || province.IsOwnedPort();
}

// ---------------------------------------------------------------------------
// Rows

CSpyActionItem::CSpyActionItem(CInGameIdler& screen, const CSpyAction& action, const CProvince& province,
                               CSpyView& view)
    : CStandardlistboxItem(&screen.GetGui(), nullptr, kRowType),
      m_screen(screen),
      m_clickGlue(this, &CSpyActionItem::OnClick),
      m_action(action),
      m_province(province.GetId()),
      m_view(view) {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    const CCountryTag player = screen.GetPlayerTag();
    const CCountry* sender = FindDiplomacyCountry(player);
    if (CButton* button = window->GetButton("button_diploaction")) {
        // The glue is a member of this row, so the destructor has to take it off the button again.
        button->AddObserver(&m_clickGlue);
        const std::string name = action.GetDisplayName();
        button->SetText(name);
        button->SetCaption(name, nullptr);
        // Worked out once, when the row is made. Nothing in the row updates it later, so the rows
        // must be rebuilt when the answer may have changed.
        button->SetState(sender && sender->CanSendSpy(action, province) ? CButton::STATE_NORMAL
                                                                        : CButton::STATE_DISABLED);
    }
    // Cost and chance are worked out for the player against this province. A cost of 12.34 shows
    // one decimal, 12.3; a chance of 45.2 shows none, 45%.
    if (CTextLabel* cost = window->GetTextLabel("Cost"))
        cost->SetText(FloatToStringFixed(static_cast<float>(action.GetCost(player, province)), 1) + "\xA4");
    if (CTextLabel* chance = window->GetTextLabel("Chance"))
        chance->SetText(FloatToStringFixed(static_cast<float>(action.GetSuccessChance(player, province)), 0) + "%");
}

// The window may be gone before the row is, so the stored pointer is followed only while the GUI
// still contains it. If the window lives on, a glue left attached would give the button an
// observer that no longer exists.
CSpyActionItem::~CSpyActionItem() {
    if (GetWindow() && m_screen.GetGui().Contains(GetWindow()))
        if (CButton* button = GetWindow()->GetButton("button_diploaction")) button->RemoveObserver(&m_clickGlue);
}

void CSpyActionItem::OnClick() { m_view.OpenDialog(m_action); }

bool CSpyActionItem::IsButtonEnabled() const {
    const CButton* button = GetWindow() ? GetWindow()->GetButton("button_diploaction") : nullptr;
    return button && button->GetState() != CButton::STATE_DISABLED;
}

bool CSpyActionItem::OwnsWidget(const CGuiObject* widget) const {
    const CFixedWindow* window = GetWindow();
    // The null test on the widget matters: a part the window lacks comes back as null, and a null
    // widget would then compare equal to it.
    if (!widget || !window) return false;
    return widget == window->GetButton("button_diploaction") || widget == window->GetIcon("banner") ||
           widget == window->GetTextLabel("Cost") || widget == window->GetTextLabel("Chance");
}

STooltipData CSpyActionItem::GetTooltip() const {
    STooltipData record;
    const CCountry* sender = FindDiplomacyCountry(m_screen.GetPlayerTag());
    // The refusal is asked for at each call, so it can be newer than the button's state, which
    // dates from the row's making. Without a player country the header stays empty.
    if (sender) record.header = sender->GetSpyRefusal(m_action, m_province);
    record.text = m_action.GetDescription();
    return record;
}

// ---------------------------------------------------------------------------
// The confirmation

CStandardSpyDialog::CStandardSpyDialog(CInGameIdler& screen, const CSpyAction& action, CSpyView& view)
    : CKT7Dialog(screen, kWindowType), m_screen(screen), m_action(action), m_view(view), m_province(-1) {
    const CProvince* target = view.GetTargetProvince();
    // The province is fixed as the dialog opens. If the panel moves on to another one, the dialog
    // still checks and sends against this id; -1 stands for none and makes IsValid false.
    m_province = target ? target->GetId() : -1;
    SetLeftShield(screen.GetPlayerTag());
    SetRightShield(view.GetShownCountry());
    SetTitle(action.GetDisplayName());
    if (target) SetDescription(action.GetTooltip(screen.GetPlayerTag(), *target));
}

// Country and province are looked up again at each call, so the dialog turns invalid once the
// action can no longer be sent.
bool CStandardSpyDialog::IsValid() const {
    const CCountry* sender = FindDiplomacyCountry(m_screen.GetPlayerTag());
    const CProvince* target = SpyTargetProvince(m_province);
    return CKT7Dialog::IsValid() && sender && target && sender->CanSendSpy(m_action, *target);
}

void CStandardSpyDialog::OnAgree() {
    // Without a session nothing is posted, but the dialog and the view still close.
    if (CSession* session = m_screen.GetSession())
        session->PostCommand(std::make_unique<CSpyCommand>(&m_action, m_screen.GetPlayerTag(), m_province));
    Close();
    m_view.Hide();
}

void CStandardSpyDialog::OnDecline() {
    // The rows carry the button states from when they were built, which may be out of date by the
    // time the dialog is declined.
    m_view.RefreshActionList();
    Close();
}

// ---------------------------------------------------------------------------
// The view

CSpyView::CSpyView(CInGameIdler& screen, CInGameProvincePanel& panel, CFixedWindow* window)
    : m_screen(screen), m_backGlue(this, &CSpyView::OnBack), m_window(window), m_panel(panel) {
    // The window may be null; the methods that use it test for that.
    if (CButton* back = m_window ? m_window->GetButton("back_button") : nullptr) back->AddObserver(&m_backGlue);
}

CSpyView::~CSpyView() {
    if (m_window && m_screen.GetGui().Contains(m_window))
        if (CButton* back = m_window->GetButton("back_button")) back->RemoveObserver(&m_backGlue);
}

void CSpyView::Show() {
    if (m_window) m_window->Show();
    // Kept beside the window's own state because RefreshActionList reads it to decide whether the
    // list must stay hidden.
    m_isShown = true;
}

void CSpyView::Hide() {
    if (m_window) m_window->Hide();
    m_isShown = false;
}

CListboxWidget* CSpyView::GetActionList() const {
    return m_window ? m_window->GetListbox("spies_action_list") : nullptr;
}

CProvince* CSpyView::GetTargetProvince() const { return m_panel.GetProvince(); }

void CSpyView::SetCountry(const CCountryTag& tag) {
    m_shownCountry = tag;
    RefreshActionList();
    if (!m_window) return;
    const CCountry* shown = FindDiplomacyCountry(tag);
    const CProvince* target = GetTargetProvince();
    // WHO joins the names of province and country, for example "Lyon, France".
    if (CTextLabel* title = m_window->GetTextLabel("label_sendspyto"))
        title->SetText(ViewText("SPY_SEND_TITLE", {{"WHO", (target ? target->GetName() : std::string()) + ", " +
                                                               (shown ? shown->GetName() : std::string())}}));
    if (CIcon* shield = m_window->GetIcon("countryshield")) shield->SetValue(tag.GetIndex());
    const CCountry* player = FindDiplomacyCountry(m_screen.GetPlayerTag());
    // Our values come from the player's country, their values from the shown one. GetTooltip pairs
    // the same widgets with the same modifiers, so a change here needs one there.
    const std::pair<const char*, std::string> values[] = {
        {"value_our_spy_eff", SpyPercentOf(player, MODIFIER_SPY_EFFICIENCY)},
        {"value_our_spy_def", SpyPercentOf(player, MODIFIER_GLOBAL_SPY_DEFENCE)},
        {"value_their_spy_eff", SpyPercentOf(shown, MODIFIER_SPY_EFFICIENCY)},
        {"value_their_spy_def", SpyPercentOf(shown, MODIFIER_GLOBAL_SPY_DEFENCE)},
    };
    for (const auto& [name, text] : values)
        if (CTextLabel* label = m_window->GetTextLabel(name)) label->SetText(text);
    m_window->SetTag(kSpyTag);
}

void CSpyView::RefreshActionList() {
    CListboxWidget* list = GetActionList();
    const CProvince* target = GetTargetProvince();
    if (!list) return;
    // The old rows go first, so a refresh replaces the list instead of adding to it. Without a
    // target province it stays empty but is still laid out.
    list->DeleteAll();
    if (target)
        for (const CSpyAction* action : GetSpyActionDatabase().GetEntries())
            if (action && IsSpyActionListed(*action, *target))
                list->AddRow(new CSpyActionItem(m_screen, *action, *target, *this), false);
    list->Layout();
    if (m_window) m_window->SetTag(kSpyTag);
    // SetCountry refreshes without asking whether the view is shown, and the list must not appear
    // on its own while the view is hidden.
    if (!m_isShown) list->Hide();
}

void CSpyView::OpenDialog(const CSpyAction& action) {
    auto dialog = std::make_unique<CStandardSpyDialog>(m_screen, action, *this);
    int32_t x = 0, y = 0;
    m_panel.GetBackgroundPosition(x, y);
    dialog->SetPosition(x, y);
    dialog->BringToFront();
    // The screen takes ownership here and the local pointer is empty afterwards, so the position
    // and the front order are set before.
    m_screen.AddUpdateable(std::move(dialog));
}

void CSpyView::OnBack() { m_panel.ResetToOverview(); }

void CSpyView::GetTooltip(STooltipData& record, const CGuiObject& widget) const {
    record = STooltipData();
    // The type's name comes first and tells which kind of widget this is; the widget's own name
    // serves only where it has no type.
    const std::string& name = widget.GetType() ? widget.GetType()->GetName() : widget.GetName();
    if (name == "button_diploaction") {
        // The button's name is the same in each row, so the rows are asked in turn which of them
        // owns this very widget.
        if (CListboxWidget* list = GetActionList())
            for (CStandardlistboxItem* row : list->GetRows())
                if (auto* item = dynamic_cast<CSpyActionItem*>(row); item && item->OwnsWidget(&widget)) {
                    record = item->GetTooltip();
                    return;
                }
        // A button that no row owns leaves the record empty, as it was cleared above.
        return;
    }
    const CCountry* player = FindDiplomacyCountry(m_screen.GetPlayerTag());
    const CCountry* shown = FindDiplomacyCountry(m_shownCountry);
    const struct {
        const char* label;
        const char* value;
        const CCountry* country;
        int32_t modifier;
    } sources[] = {
        {"label_our_spy_eff", "value_our_spy_eff", player, MODIFIER_SPY_EFFICIENCY},
        {"label_our_spy_def", "value_our_spy_def", player, MODIFIER_GLOBAL_SPY_DEFENCE},
        {"label_their_spy_eff", "value_their_spy_eff", shown, MODIFIER_SPY_EFFICIENCY},
        {"label_their_spy_def", "value_their_spy_def", shown, MODIFIER_GLOBAL_SPY_DEFENCE},
    };
    // A caption and its value answer alike, with the sources of the total that SpyPercentOf shows.
    // Without the country the record stays empty.
    for (const auto& source : sources)
        if ((name == source.label || name == source.value) && source.country) {
            record.header = source.country->GetTotalModifier().GetSourcesText(source.modifier, CFixedPoint(1000));
            return;
        }
}
