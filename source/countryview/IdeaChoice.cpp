/*
 * Lets the player choose an idea or a government in two steps: a button or list row offers one
 * candidate, and choosing it opens a confirmation dialog. Only agreeing posts a command to the
 * session, after which the owner is asked to rebuild the country tab. IsHeldIdeaSlot and
 * GetGovernmentChangeCost are shared by the offers and the dialogs, so both agree on what is
 * replaced and at what cost. The player's country is looked up afresh each time and may be null.
 */
#include "countryview/IdeaChoice.h"

#include <memory>
#include <string>

#include "commands/GovernanceCommands.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "countryview/TabWidgets.h"
#include "countryview/ViewText.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/GuiButton.h"
#include "gui/InstantTextBox.h"
#include "ingame/InGameIdler.h"
#include "map/ProvinceTexts.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "script/EventScope.h"
#include "session/Session.h"

namespace {

const CCountry* ChoicePlayer(const CKT7Idler& owner) {
    return HasCountryDatabase() ? GetCountryDatabase()->GetCountry(owner.GetPlayerTag()) : nullptr;
}

// Takes ownership of the order; without a session it is destroyed unsent.
void PostChoiceOrder(CKT7Idler& owner, std::unique_ptr<CCommand> command) {
    if (CSession* session = owner.GetSession()) session->PostCommand(std::move(command));
}

}  // namespace

// True only for a slot inside the list that holds a valid idea. Callers lean on this to index the
// list and use the pointer without further checks; a slot of -1 simply counts as not held.
bool IsHeldIdeaSlot(const CCountry& country, int32_t slot) {
    const auto& ideas = country.GetIdeas();
    if (slot < 0 || static_cast<size_t>(slot) >= ideas.size()) return false;
    const CIdea* idea = ideas[static_cast<size_t>(slot)];
    return idea && idea->IsValid();
}

// ---------------------------------------------------------------------------
// One idea of the selection

CSelectNewIdea::CSelectNewIdea(CInGameIdler& owner, const CIdea& idea, int32_t slot, CFixedWindow* selectWindow)
    : m_glue(this, &CSelectNewIdea::OnClick), m_idea(idea), m_owner(owner), m_slot(slot) {
    CGui& gui = owner.GetGui();
    // Leaving early keeps the object usable without a button, which is why the destructor and
    // SetSlot test m_button.
    if (!gui.GetType("idea_selection_button")) return;
    CGuiButton* button = gui.CreateGuiButton("idea_selection_button");
    if (!button) return;
    m_button = button;
    button->AddObserver(&m_glue);
    button->SetTag("policy_view");
    // Unknown sprite types leave the button's own picture.
    button->SetSpriteType("GFX_idea_" + idea.GetName());
    button->SetValue(idea.GetIndex());
    // Starts hidden; creating the choice does not yet offer it to the player.
    button->Hide();
    if (selectWindow) selectWindow->AddChild(idea.GetDisplayName(), button);
}

CSelectNewIdea::~CSelectNewIdea() {
    // The GUI may have let the button go before this object dies, so the pointer is used only
    // while the GUI still contains it.
    if (m_button && m_owner.GetGui().Contains(m_button)) m_button->RemoveObserver(&m_glue);
}

// Points the choice at a slot and decides whether it may be clicked. Negative stability bars only
// the replacement of a held idea: at -1 an empty slot can still be filled, while a held one cannot
// be changed. At exactly 0 both are possible.
void CSelectNewIdea::SetSlot(int32_t slot) {
    m_slot = slot;
    if (!m_button) return;
    const CCountry* player = ChoicePlayer(m_owner);
    const bool refused = !player || player->HasIdea(&m_idea) ||
                         (IsHeldIdeaSlot(*player, slot) && player->GetStability().GetRaw() < 0) ||
                         !m_idea.IsAllowedFor(player->GetTag());
    if (refused)
        m_button->Disable();
    else
        m_button->SetState(0);
}

// Uses the slot from the last SetSlot, so that has to be set before the button is offered for
// another slot.
void CSelectNewIdea::OnClick() { m_owner.AddUpdateable(std::make_unique<CConfirmNewIdea>(m_owner, m_idea, m_slot)); }

STooltipData CSelectNewIdea::GetTooltip() const {
    STooltipData tooltip;
    std::string header = "\xA7Y" + m_idea.GetDisplayName() + "\xA7W\n" + m_idea.GetEffectsText();
    // Explains a refusal by the same tests as SetSlot, but gives one reason only: an idea already
    // held comes first, then unmet conditions, and stability is named only for an idea that is
    // otherwise allowed.
    if (const CCountry* player = ChoicePlayer(m_owner)) {
        const bool allowed = m_idea.IsAllowedFor(player->GetTag());
        if (player->HasIdea(&m_idea)) {
            header += "\n" + ViewText("IDEA_ALLREADY_SELECTED");
        } else if (allowed) {
            if (IsHeldIdeaSlot(*player, m_slot) && player->GetStability().GetRaw() < 0)
                header += "\n" + ViewText("IDEA_NOT_POS_STAB");
        } else {
            // The condition text is worked out for the player's country, so the scope needs its
            // tag first.
            CEventScope scope;
            scope.SetCountry(player->GetTag());
            header += "\n" + ViewText("IDEA_NOT_FULLFILL_PREQUES") + "\n" +
                      m_idea.GetTrigger().ConditionTreeText(scope, false, 0);
        }
    }
    tooltip.header = TrimProvinceText(header);
    tooltip.text = TrimProvinceText(m_idea.GetDescription());
    return tooltip;
}

CConfirmNewIdea::CConfirmNewIdea(CInGameIdler& owner, const CIdea& idea, int32_t slot)
    : CKT7Dialog(owner, "DefaultConfirm"), m_owner(owner), m_idea(idea), m_slot(slot) {
    SetTitle(ViewText("IDEATITLE"));
    const CCountry* player = ChoicePlayer(owner);
    if (player && IsHeldIdeaSlot(*player, slot)) {
        // Index and pointer need no check here, as IsHeldIdeaSlot has just vouched for both.
        const CIdea* old = player->GetIdeas()[static_cast<size_t>(slot)];
        SetDescription(ViewText("IDEADESCCHANGE",
                                {{"OLDIDEA", old->GetDisplayName()}, {"NEWIDEA", idea.GetDisplayName()}, {"LOSS", "3"}}));
    } else {
        SetDescription(ViewText("IDEADESCNEW", {{"IDEA", idea.GetDisplayName()}}));
    }
    CentreOnScreen();
}

void CConfirmNewIdea::OnAgree() {
    PostChoiceOrder(m_owner, std::make_unique<CChangeIdea>(m_owner.GetPlayerTag(), &m_idea, m_slot));
    Close();
    // Declining asks for the same rebuild, so the tab is refreshed whichever way the dialog ends.
    m_owner.RequestCountryTabRebuild();
}

void CConfirmNewIdea::OnDecline() {
    Close();
    m_owner.RequestCountryTabRebuild();
}

// ---------------------------------------------------------------------------
// Governments

float GetGovernmentChangeCost(const CCountry& country, const CGovernment& government) {
    const CGovernment* present = country.GetGovernment();
    // Zero stands for "no change possible", which a permitted change can never return because of
    // the minimum below.
    if (!present || !present->CanConvertTo(government)) return 0.0f;
    // Raw thousandths are doubled and raised to at least 1: a raw 1500 gives 1.5 * 2 = 3, while a
    // raw 300 gives 0.6 and becomes 1.
    const float cost = static_cast<float>(present->GetConversionValue(government).GetRaw()) / 1000.0f * 2.0f;
    return cost < 1.0f ? 1.0f : cost;
}

CSelectNewFoG::CSelectNewFoG(CInGameIdler& owner, const CGovernment& government, CFixedWindow* listWindow)
    : CStandardlistboxItem(&owner.GetGui(), listWindow ? listWindow->GetRoot() : nullptr, kRowType),
      m_glue(this, &CSelectNewFoG::OnButton),
      m_government(government),
      m_owner(owner) {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    const CCountry* player = ChoicePlayer(owner);
    SetTabText(window, "gov_name", government.GetDisplayName());
    const float cost = player ? GetGovernmentChangeCost(*player, government) : 0.0f;
    SetTabText(window, "circle_text", FloatToStringFixed(cost, 0));
    SetTabText(window, "effect", player ? government.GetTooltip(*player) : std::string());
    if (CButton* button = window->GetButton("fog_selection_button")) {
        button->AddObserver(&m_glue);
        const CGovernment* present = player ? player->GetGovernment() : nullptr;
        // The same test that makes the cost nonzero opens the button, so a closed row shows a cost
        // of 0.
        if (present && present->CanConvertTo(government))
            button->Enable();
        else
            button->Disable();
    }
}

CSelectNewFoG::~CSelectNewFoG() {
    CFixedWindow* window = GetWindow();
    // The row's window may already be gone from the GUI; looking up its button then would use a
    // dead pointer.
    if (!window || !m_owner.GetGui().Contains(window)) return;
    if (CButton* button = window->GetButton("fog_selection_button")) button->RemoveObserver(&m_glue);
}

void CSelectNewFoG::Select() { m_owner.AddUpdateable(std::make_unique<CConfirmNewFoG>(m_owner, m_government)); }

// Looks each name up inside this row's own window and compares pointers, because the names alone
// are the same in every row.
bool CSelectNewFoG::OwnsWidget(const CGuiObject* widget) const {
    CFixedWindow* window = GetWindow();
    if (!window || !widget) return false;
    for (const char* name : {"fog_selection_button", "circle_text", "effect", "gov_name"})
        if (window->FindElement(name) == widget) return true;
    return false;
}

STooltipData CSelectNewFoG::GetGovernmentTooltip() const {
    STooltipData tooltip;
    CFixedWindow* window = GetWindow();
    const CButton* button = window ? window->GetButton("fog_selection_button") : nullptr;
    // The button's state stands in for the conversion test, so this tip follows what was decided
    // when the row was built.
    tooltip.header = button && !button->IsEnabled() ? ViewText("NOT_FROM_THIS_GOV") : m_government.GetDescription();
    return tooltip;
}

STooltipData CSelectNewFoG::GetCostTooltip() const {
    STooltipData tooltip;
    const CCountry* player = ChoicePlayer(m_owner);
    // Worked out again on each call, so it follows the present government, unlike the row's cost
    // text, which is set once.
    const float cost = player ? GetGovernmentChangeCost(*player, m_government) : 0.0f;
    tooltip.header = ViewText("STABILITY_COST") + ": " + FloatToStringFixed(cost, 0);
    return tooltip;
}

CConfirmNewFoG::CConfirmNewFoG(CInGameIdler& owner, const CGovernment& government)
    : CKT7Dialog(owner, "DefaultConfirm"), m_owner(owner), m_government(government) {
    SetTitle(ViewText("FOGTITLE"));
    const CCountry* player = ChoicePlayer(owner);
    // Without a player or a present government the question still appears, with an empty old name
    // and a loss of 0.
    const CGovernment* present = player ? player->GetGovernment() : nullptr;
    const float cost = player ? GetGovernmentChangeCost(*player, government) : 0.0f;
    SetDescription(ViewText("FOGDESCCHANGE", {{"OLDIDEA", present ? present->GetDisplayName() : std::string()},
                                              {"NEWIDEA", government.GetDisplayName()},
                                              {"LOSS", IntToString(static_cast<int32_t>(cost))}}));
    CentreOnScreen();
}

void CConfirmNewFoG::OnAgree() {
    // Only the order is sent from here; the cost told in the question is not passed along.
    PostChoiceOrder(m_owner, std::make_unique<CChangeFoG>(m_owner.GetPlayerTag(), &m_government));
    Close();
    m_owner.RequestCountryTabRebuild();
}
