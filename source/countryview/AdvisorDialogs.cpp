/*
 * Builds the rows from which a player picks a new advisor, and the dialog that confirms a hire or
 * a dismissal. A row fills its widgets once, then Refresh keeps its button in step with whether
 * the country can hire. A click leads through Select to the dialog, and agreeing there posts a
 * command to the session; nothing here changes the court directly. The dialog remembers the
 * advisor's id as well as its pointer, because the advisor may be gone by the time the player
 * answers.
 */
#include "countryview/AdvisorDialogs.h"

#include <algorithm>
#include <memory>

#include "commands/ConstructionCommands.h"
#include "country/Advisor.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "countryview/CourtView.h"
#include "countryview/TabWidgets.h"
#include "countryview/ViewText.h"
#include "data/ObjectId.h"
#include "game/GameState.h"
#include "graphics/Graphics.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/TextLabel.h"
#include "ingame/InGameIdler.h"
#include "rules/AdvisorType.h"
#include "session/Session.h"

namespace courttext {

namespace {

constexpr char kCurrency = '\xA4';
// A new advisor's days of serving only its home country.
constexpr int32_t kExclusiveDays = 365;

// Without a running game this is a default date, so the texts can still be built.
CKT7Date Today() {
    const CGameState* game = GetGameState();
    return game ? game->GetCurrentDate() : CKT7Date();
}

}  // namespace

std::string Effects(const CAdvisor& advisor) { return advisor.GetModifier().GetEffectsText(); }

std::string MonthlyCost(const CAdvisor& advisor, const CCountryTag& tag) {
    // Raw amounts are thousandths: 1500 is shown as 1.5.
    const float cost = static_cast<float>(advisor.GetCost(tag).GetRaw()) / 1000.0f;
    return ViewDecimal(cost, 1) + kCurrency + " " + ViewText("COUVIEW_MCOST");
}

std::string Description(const CAdvisor& advisor) {
    // Only the year numbers are subtracted, so an advisor dated December 1500 counts as one year
    // old in January 1501.
    const int32_t age = Today().GetYear() - advisor.GetDate().GetYear();
    return ViewText("ADVISOR_DESC", {{"AGE", std::to_string(age)}});
}

std::string HireCost(const CAdvisor& advisor, const CCountryTag& tag, int decimals) {
    return ViewDecimal(static_cast<float>(advisor.GetHireCost(tag, Today()).GetRaw()) / 1000.0f, decimals);
}

std::string PictureType(const CAdvisor& advisor) {
    const CAdvisorType* type = advisor.GetType();
    return std::string("GFX_advisor_") + (type ? type->GetName() : std::string("noAdvisorType"));
}

int32_t TypeNumber(const CAdvisor& advisor) {
    const CAdvisorType* type = advisor.GetType();
    // A missing type and an invalid one both give 0.
    return type && type->IsValid() ? type->GetIndex() : 0;
}

// A null widget, or one that is no CButton, is left alone.
void SetPicture(CGuiObject* widget, const std::string& spriteType) {
    // A name the graphics do not know keeps the widget's picture.
    if (auto* button = dynamic_cast<CButton*>(widget)) button->SetSpriteType(spriteType);
}

CKT7Date ExclusiveUntil(const CAdvisor& advisor) {
    CKT7Date date = advisor.GetDate();
    date.AddDays(kExclusiveDays);
    return date;
}

}  // namespace courttext

// ---------------------------------------------------------------------------
// A candidate

CSelectNewAdvisor::CSelectNewAdvisor(CInGameIdler& screen, const CAdvisor& advisor, int32_t slot, CCourtView& view)
    : CStandardlistboxItem(&screen.GetGui(), nullptr, kRowType),
      m_selectGlue(this, &CSelectNewAdvisor::Select),
      m_advisor(advisor),
      m_screen(screen),
      m_slot(slot),
      m_view(view) {
    // The row keeps a reference to the advisor, so the advisor must outlive it. Without a window
    // there is nothing to fill and no observer is added.
    CFixedWindow* window = GetWindow();
    if (!window) return;
    const CCountryTag tag = screen.GetPlayerTag();
    SetTabText(window, "name", advisor.GetName());
    SetTabText(window, "effect", courttext::Effects(advisor));
    SetTabText(window, "title", "");
    SetTabText(window, "value", courttext::MonthlyCost(advisor, tag));
    SetTabText(window, "desc", courttext::Description(advisor));
    SetTabText(window, "purchase", ViewText("COUVIEW_PCOST"));
    SetTabText(window, "purchase_cost", courttext::HireCost(advisor, tag, 1));
    if (CButton* button = GetHireButton()) {
        courttext::SetPicture(button, courttext::PictureType(advisor));
        // The button carries the type's number as its value, next to the picture chosen by the
        // type's name.
        button->SetValue(courttext::TypeNumber(advisor));
        button->AddObserver(&m_selectGlue);
    }
    if (CIcon* overlay = window->GetIcon("great_men_exclusive_overlay")) {
        if (advisor.IsNew())
            overlay->Show();
        else
            overlay->HideAlways();
    }
    // Sets the button's first state, so that it is right before the next regular refresh.
    Refresh();
    // Layers are one ahead of the skill: skill 3 shows layer 4.
    if (CIcon* skill = window->GetIcon("greatman_skill")) skill->SetLayer(advisor.GetSkill() + 1);
    window->SetTag("court_view");
}

CSelectNewAdvisor::~CSelectNewAdvisor() {
    // The GUI may have dropped the window before the row goes, so its button is looked up only
    // while the GUI still contains it. The observer has to come off then, because the glue is a
    // member and dies with the row.
    if (GetWindow() && m_screen.GetGui().Contains(GetWindow()))
        if (CButton* button = GetHireButton()) button->RemoveObserver(&m_selectGlue);
}

// Null without a window or without that button; callers test for it.
CButton* CSelectNewAdvisor::GetHireButton() const { return GetWindow() ? GetWindow()->GetButton("greatmen_button") : nullptr; }

bool CSelectNewAdvisor::CanHire() const { return m_advisor.CanBeHiredBy(m_screen.GetPlayerTag()); }

void CSelectNewAdvisor::Refresh() {
    CButton* button = GetHireButton();
    if (!button) return;
    if (CanHire())
        button->Enable();
    else
        button->Disable();
}

void CSelectNewAdvisor::Select() {
    // The seat's advisor now, for the texts; none past the court's end.
    const CCountry* country = HasCountryDatabase() ? GetCountry(m_screen.GetPlayerTag()) : nullptr;
    // Stays null when there is no country, or when the slot lies beyond the advisors the country
    // has, as for a seat not yet filled.
    const CAdvisor* current = nullptr;
    if (country && m_slot >= 0 && m_slot < static_cast<int32_t>(country->GetAdvisors().size()))
        current = country->GetAdvisors()[static_cast<size_t>(m_slot)];
    m_screen.AddUpdateable(std::make_unique<CConfirmNewAdvisor>(m_screen, &m_advisor, m_slot, current));
}

bool CSelectNewAdvisor::OwnsWidget(const CGuiObject* widget) const {
    // The null test matters: a window without the overlay icon returns null for it, and a null
    // widget would then count as belonging to this row.
    if (!widget || !GetWindow()) return false;
    return widget == GetHireButton() || widget == GetWindow()->GetIcon("great_men_exclusive_overlay");
}

STooltipData CSelectNewAdvisor::GetTooltip(const CGuiObject* /*widget*/) const {
    STooltipData tooltip;
    const CCountryTag tag = m_screen.GetPlayerTag();
    // The tooltip is the same for the button and the overlay. When hiring is refused,
    // IsAvailableTo picks the reason: if the country may use the advisor, the text blames the
    // price and names it, otherwise it says the advisor cannot be used.
    if (!CanHire()) {
        tooltip.header = m_advisor.IsAvailableTo(tag)
                             ? ViewText("RECRUIT_CANT_AFFORD", {{"COST", courttext::HireCost(m_advisor, tag, 1)}})
                             : ViewText("RECRUIT_CANT_USE");
    } else {
        tooltip.header = ViewText("RECRUIT_ADVISOR");
        if (m_advisor.IsNew())
            tooltip.header += "\n(" +
                              ViewText("ADV_EXCLUSIVE", {{"DATE", courttext::ExclusiveUntil(m_advisor).ToDisplayString()}}) +
                              ")";
    }
    if (const CAdvisorType* type = m_advisor.GetType())
        tooltip.text = type->GetDisplayName() + "\n" + type->GetDescription();
    return tooltip;
}

// ---------------------------------------------------------------------------
// The confirmation

CConfirmNewAdvisor::CConfirmNewAdvisor(CInGameIdler& screen, const CAdvisor* newAdvisor, int32_t slot,
                                       const CAdvisor* current)
    : CKT7Dialog(screen, "DefaultConfirm"), m_screen(screen), m_newAdvisor(newAdvisor), m_slot(slot) {
    // A null newAdvisor makes this a dismissal; only then is `current` used, to name the advisor
    // who leaves. For a hire the id is stored now, while the pointer is known to be good.
    if (newAdvisor) {
        m_newId = newAdvisor->GetId();
        const CCountryTag tag = screen.GetPlayerTag();
        const float later = static_cast<float>(newAdvisor->GetCost(tag).GetRaw()) / 1000.0f;
        SetTitle(ViewText("CONFIRMGMTITLE"));
        SetDescription(ViewText("CONFIRMGMDESC", {{"NAME", newAdvisor->GetName()},
                                                  {"NOW", courttext::HireCost(*newAdvisor, tag, 2)},
                                                  {"LATER", ViewDecimal(later, 2)}}));
    } else {
        SetTitle(ViewText("CONFIRMSACKGMTITLE"));
        SetDescription(ViewText("CONFIRMSACKGMDESC", {{"NAME", current ? current->GetName() : std::string()}}));
    }
}

const CAdvisor* CConfirmNewAdvisor::FindNewAdvisor() const {
    // The stored pointer only tells a hire from a dismissal and is not followed here. The lookup
    // goes by id, and the cast gives null if nothing, or something other than an advisor, is
    // found.
    return m_newAdvisor ? dynamic_cast<const CAdvisor*>(FindObjectById(m_newId)) : nullptr;
}

// The command carries ids and the slot, not pointers. Without a session nothing is posted, but the
// dialog still closes and the rebuild is still requested.
void CConfirmNewAdvisor::OnAgree() {
    // A dismissal names no advisor; the command then empties the seat.
    if (CSession* session = m_screen.GetSession())
        session->PostCommand(std::make_unique<CChangeAdvisorCommand>(m_screen.GetPlayerTag(),
                                                                     m_newAdvisor ? m_newId : CId(), m_slot));
    Close();
    m_screen.RequestCountryTabRebuild();
}

bool CConfirmNewAdvisor::IsValid() const {
    if (!CKT7Dialog::IsValid()) return false;
    if (!m_newAdvisor) return true;
    // Checked anew on each call, so a hire stops being valid once its advisor no longer exists or
    // has left the pools while the dialog was open.
    const CAdvisor* advisor = FindNewAdvisor();
    const CGameState* game = GetGameState();
    return advisor && game && game->GetAdvisors().IsInAnyPool(advisor);
}
