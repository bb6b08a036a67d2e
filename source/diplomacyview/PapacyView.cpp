/*
 * Builds the papacy window once, fills it anew on each Show, and turns clicks on its buttons into
 * camera jumps or a posted bribe. Show creates one child window per cardinal and records its
 * shield and bribe button in two lists that run in the same order as the papacy's cardinals.
 * Update, the click handlers and the tooltips find a cardinal again by that position alone, so the
 * lists must stay in step with the cardinals. Game state is only read here; a bribe leaves as a
 * command through the session.
 */
#include "diplomacyview/PapacyView.h"

#include <memory>
#include <string>

#include "commands/PapacyCommands.h"
#include "core/Conversions.h"
#include "country/Papacy.h"
#include "countryview/TabWidgets.h"
#include "countryview/ViewText.h"
#include "diplomacyview/CapitalJump.h"
#include "game/GameState.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/GuiType.h"
#include "gui/PictureButton.h"
#include "gui/TextLabel.h"
#include "gui/TooltipData.h"
#include "ingame/KT7Idler.h"
#include "map/Province.h"
#include "rules/Defines.h"
#include "rules/StaticModifiers.h"
#include "session/Session.h"

namespace {

constexpr const char* kPapacyTag = "papacy_window";

bool HasCrusadeTarget(const CPapacy& papacy) { return papacy.GetCrusadeTarget().IsValid(); }

// Raw values are thousandths and the division truncates: 5900 gives 5.
int32_t WholeDiplomacyValue(size_t index) { return GetDefines()->GetDiplomacyValue(index).GetRaw() / 1000; }

// A diplomacy value (a share) shown in percent with one decimal.
std::string DefinePercent(size_t index) {
    // A raw 125 is the share 0.125 and is shown as 12.5.
    return ViewDecimal(static_cast<float>(GetDefines()->GetDiplomacyValue(index).GetRaw()) / 1000.0f * 100.0f, 1);
}

}  // namespace

CPapacyView::CPapacyView(CKT7Idler& screen)
    : m_screen(screen),
      m_closeGlue(this, &CPapacyView::Hide),
      m_shieldGlue(this, &CPapacyView::OnShieldClicked),
      m_bribeGlue(this, &CPapacyView::OnBribe) {
    CGui& gui = screen.GetGui();
    // Without the window type m_window stays null, and Show, Hide and Update each test for that
    // before touching it.
    if (gui.GetType("papacy_window")) m_window = gui.CreateWindow("papacy_window", nullptr);
    if (!m_window) return;
    if (CButton* close = m_window->GetButton("close_button")) close->AddObserver(&m_closeGlue);
    // One glue serves these two shields and the cardinals' shields, so OnShieldClicked has to tell
    // them apart by name.
    for (const char* name : {"controller_shield", "crusade_target_shield"})
        if (CButton* shield = m_window->GetButton(name)) shield->AddObserver(&m_shieldGlue);
    m_window->Hide();
}

CPapacyView::~CPapacyView() {
    // The window is destroyed only while the GUI still holds it; otherwise the pointer may no
    // longer be used.
    if (m_window && m_screen.GetGui().Contains(m_window)) {
        m_window->RemoveAddedChildren();
        m_window->Destroy();
    }
}

// Rebuilds all contents from the current papacy, so it can be called again on an open view to
// refresh the texts.
void CPapacyView::Show() {
    CInGameView::Open();
    // Both lists point at buttons inside the cardinal windows, so they are emptied before
    // RemoveAddedChildren drops those windows.
    m_voteShields.clear();
    m_bribeButtons.clear();
    if (!m_window) return;
    const CPapacy& papacy = GetPapacy();
    const CCountryTag player = m_screen.GetPlayerTag();
    if (CButton* shield = m_window->GetButton("controller_shield")) shield->SetValue(papacy.GetController().GetIndex());
    m_window->RemoveAddedChildren();
    if (CButton* shield = m_window->GetButton("crusade_target_shield"))
        shield->SetValue(papacy.GetCrusadeTarget().GetIndex());
    SetTabText(m_window, "curia_label", ViewText("CURR_CURIA_CONTROLLER", {{"WHO", papacy.GetController().GetName()}}));

    CGui& gui = m_screen.GetGui();
    const SGuiPoint position = gui.GetTemplatePosition("cardinal_shield_position");
    const SGuiPoint offset = gui.GetTemplatePosition("cardinal_shield_offset");
    const auto count = static_cast<int32_t>(papacy.GetCardinals().size());
    // The row of cardinals is centred on the position.
    int32_t x = static_cast<int32_t>(static_cast<float>(position.x) -
                                     static_cast<float>(count - 1) * static_cast<float>(offset.x) * 0.5f);
    int32_t y = position.y;
    int32_t k = 0;
    for (const auto& cardinal : papacy.GetCardinals()) {
        CFixedWindow* window = gui.GetType("cardinal_window") ? gui.CreateWindow("cardinal_window", nullptr) : nullptr;
        // Without the window type no cardinal is listed, but the rest of the view is still shown.
        if (!window) break;
        m_window->AddChildWindow("Cardinal_" + std::to_string(k), window);
        CButton* shield = window->GetButton("cardinal_vote_shield");
        if (shield) {
            shield->SetValue(cardinal->GetController().GetIndex());
            shield->AddObserver(&m_shieldGlue);
        }
        // Pushed even when null: a skipped entry would shift every later button onto the wrong
        // cardinal.
        m_voteShields.push_back(shield);
        CButton* bribe = window->GetButton("bribe_button");
        if (bribe) bribe->AddObserver(&m_bribeGlue);
        m_bribeButtons.push_back(bribe);
        SetTabText(window, "cardinal_title", ViewText("CARDINAL_TITLE"));
        SetTabText(window, "cardinal_name", cardinal->GetName());
        SetTabText(window, "cardinal_location", cardinal->GetLocation() ? cardinal->GetLocation()->GetName() : std::string());
        SetTabText(window, "cardinal_chance", IntToString(cardinal->GetBribeChance(player)) + "%");
        // The price has one decimal here, while the tooltip shows the same cost without decimals.
        SetTabText(window, "cardinal_cost", FixedPointToStringFixed(cardinal->GetBribeCost(player), 1) + "\xA4");
        window->SetPositionXY(x, y);
        window->Show();
        x += offset.x;
        y += offset.y;
        ++k;
    }
    m_window->SetTag(kPapacyTag);
    m_window->Show();
    m_window->BringToTop();
    // Repeats the test Update makes, so the shield is already right before the first update.
    if (!HasCrusadeTarget(papacy))
        if (CButton* shield = m_window->GetButton("crusade_target_shield")) shield->Hide();
}

// The cardinal windows stay in place while hidden; the next Show replaces them.
void CPapacyView::Hide() {
    CInGameView::Close();
    if (m_window) m_window->Hide();
}

bool CPapacyView::Update() {
    if (!m_window) return true;
    const CPapacy& papacy = GetPapacy();
    // The crusade can begin or end while the view is open, so the shield's visibility is set again
    // on each update.
    if (CButton* shield = m_window->GetButton("crusade_target_shield"))
        HasCrusadeTarget(papacy) ? shield->Show() : shield->Hide();
    const CCountryTag player = m_screen.GetPlayerTag();
    auto cardinal = papacy.GetCardinals().begin();
    // Walks buttons and cardinals side by side and stops at the shorter of the two. The cardinal
    // advances even past a null button, which keeps the pairs aligned.
    for (CButton* bribe : m_bribeButtons) {
        if (cardinal == papacy.GetCardinals().end()) break;
        // Both conditions are needed: the player must be able to bribe this cardinal, and the
        // cardinal must be ready for another bribe.
        const bool enabled = (*cardinal)->CanBeBribedBy(player) && (*cardinal)->IsBribeReady();
        if (bribe) enabled ? bribe->Enable() : bribe->Disable();
        ++cardinal;
    }
    return true;
}

// Matches by address and position: the third button in the list yields the third cardinal. The
// result points into the papacy's own list and is meant for immediate use, not for keeping.
const CCardinal* CPapacyView::CardinalOf(const std::vector<CButton*>& list, const CGuiObject& button) const {
    auto cardinal = GetPapacy().GetCardinals().begin();
    const auto end = GetPapacy().GetCardinals().end();
    for (const CButton* entry : list) {
        if (cardinal == end) break;
        if (entry == &button) return cardinal->get();
        ++cardinal;
    }
    return nullptr;
}

// Only posts the command, with the player as the briber. The button changes later, when Update
// sees the cardinal's new state.
void CPapacyView::OnBribe(CButton& button) {
    const CCardinal* cardinal = CardinalOf(m_bribeButtons, button);
    CSession* session = m_screen.GetSession();
    if (!cardinal || !session) return;
    session->PostCommand(std::make_unique<CBribeCardinalCommand>(m_screen.GetPlayerTag(), *cardinal));
}

void CPapacyView::OnShieldClicked(CButton& button) {
    const CPapacy& papacy = GetPapacy();
    // The type's name is preferred because it is the same for each cardinal's shield; the object's
    // own name serves only when there is no type.
    const std::string& name = button.GetType() ? button.GetType()->GetName() : button.GetName();
    if (name == "controller_shield") {
        GoToCountryCapital(m_screen, papacy.GetController().GetIndex());
        return;
    }
    if (name == "crusade_target_shield") {
        GoToCountryCapital(m_screen, papacy.GetCrusadeTarget().GetIndex());
        return;
    }
    // Any other shield must be in the vote list; a button not found there does nothing. Only this
    // branch clears the selection before the jump.
    if (const CCardinal* cardinal = CardinalOf(m_voteShields, button)) {
        m_screen.ClearSelection();
        GoToCountryCapital(m_screen, cardinal->GetController().GetIndex());
    }
}

bool CPapacyView::GetTooltipFor(STooltipData& record, const CGuiObject& widget) const {
    // Cleared first, so a widget without a branch below gets an empty tooltip and nothing left
    // over from an earlier one. The result is true in either case.
    record = STooltipData();
    const CPapacy& papacy = GetPapacy();
    const std::string& name = widget.GetType() ? widget.GetType()->GetName() : widget.GetName();
    const CStaticModifierDatabase* modifiers = GetStaticModifierDatabase();
    if (name == "controller_shield") {
        record.header = ViewText("PAPACY_CONTROLLER", {{"NAME", papacy.GetController().GetName()}});
        // Without the modifier database or this modifier the tooltip keeps its header and has no
        // text.
        if (const CStaticModifier* curia = modifiers ? modifiers->GetFixed(STATIC_CURIA_CONTROLLER) : nullptr)
            record.text = ViewText("CURIA_BENEFIT") + curia->GetEffectsText();
    } else if (name == "crusade_target_shield") {
        record.header = ViewText("CRUSADE");
        CKT7Date until = papacy.GetCrusadeStart();
        // The value counts years of 365 days: a raw 10000 gives 10 x 365 = 3650 days after the
        // start.
        until.AddDays(static_cast<int64_t>(WholeDiplomacyValue(10)) * 365);
        record.text = ViewText("CRUSADE_DESC", {{"NAME", papacy.GetCrusadeTarget().GetName()}, {"DATE", until.ToDisplayString()}});
    } else if (name == "cardinal_vote_shield") {
        if (const CCardinal* cardinal = CardinalOf(m_voteShields, widget))
            record.header = ViewText("PAPAPCY_CARDINAL", {{"WHO", cardinal->GetController().GetName()}});
    } else if (name == "bribe_button") {
        const CCardinal* cardinal = CardinalOf(m_bribeButtons, widget);
        if (!cardinal) return true;
        const CCountryTag player = m_screen.GetPlayerTag();
        const std::string cost = FixedPointToStringFixed(cardinal->GetBribeCost(player), 0);
        // The order decides the message: a cardinal that is not ready says so even if the player
        // already controls him. What is left after the other tests is reported as a lack of money.
        if (!cardinal->IsBribeReady()) {
            CKT7Date ready = cardinal->GetLastBribe();
            // The date shown is the last bribe plus a whole number of months: a raw 12000 adds 12.
            ready.AddMonths(WholeDiplomacyValue(8));
            record.header = ViewText("CARDINAL_NOT_READY") + ready.ToDisplayString();
        } else if (cardinal->CanBeBribedBy(player)) {
            record.header = ViewText("BRIBE_CARDINAL", {{"CASH", cost}});
        } else if (cardinal->GetController().GetIndex() == player.GetIndex()) {
            record.header = ViewText("CARDINAL_ALREADY_OURS");
        } else {
            record.header = ViewText("CANT_AFFORD_BRIBE", {{"CASH", cost}});
        }
        // Set for each of the four cases above, so the gain and loss can be read even when the
        // button is disabled.
        record.text = ViewText("CARDINAL_BRIBE_DESC", {{"GAIN", DefinePercent(2)}, {"LOSS", DefinePercent(1)}});
    }
    return true;
}
