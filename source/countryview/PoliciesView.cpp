/*
 * Builds and runs the country panel's tab for idea slots, policy sliders and the form of
 * government, along with two selection windows that sit outside the tab's own window. The
 * constructor creates the widgets once and remembers what they show; Refresh then compares that
 * with the player's country, looked up afresh on each call, and updates buttons, icons and
 * sliders. Slider i, country policy i and policy database entry i are treated as the same policy
 * throughout. A click opens a selection window or posts a command to the session; the country
 * itself is only read here. Tooltips are chosen by widget name first, then by widget address where
 * several widgets share a name.
 */
#include "countryview/PoliciesView.h"

#include <memory>
#include <string>
#include <vector>

#include "commands/GovernanceCommands.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Monarch.h"
#include "countryview/IdeaChoice.h"
#include "countryview/TabWidgets.h"
#include "countryview/ViewText.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/GuiButton.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/Scrollbar.h"
#include "gui/SpriteButton.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "map/ProvinceTexts.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "rules/Policy.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "script/OnAction.h"
#include "session/Session.h"

namespace {

// Tag shared by the tab window, both selection windows and the rows of the government list.
constexpr const char* kPolicyTag = "policy_view";
// The technology table whose levels decide how many idea slots are open; both the level search and
// the slot tooltip look it up by this name.
constexpr const char* kPolicyGovernmentTable = "government_tech";
// The markers' 1-based frames.
constexpr int32_t kPolicyMinimumFrame = 1;
constexpr int32_t kPolicyMaximumFrame = 2;
// The sliders' ends as the arrows treat them.
constexpr float kPolicySliderEnd = 4.99f;

// The sums are made as int32_t and narrowed to the 16-bit coordinates of SGuiPoint, so positions
// must stay within that range.
SGuiPoint PolicyAdvance(SGuiPoint at, int32_t x, int32_t y) {
    return {static_cast<int16_t>(at.x + x), static_cast<int16_t>(at.y + y)};
}

// Does nothing for a null button, which lets callers pass the result of GetButton unchecked.
void SetPolicyButtonCaption(CButton* button, const std::string& text) {
    if (!button) return;
    button->SetText(text);
    button->SetCaption(text, button->GetCaptionFont());
}

// A marker the tab added to a slider window (GetButton knows only the
// window type's own buttons).
CButton* SliderMarker(const CFixedWindow* slider, const char* name) {
    // The cast yields null both for a missing child and for a child that is not a button, so
    // callers test one result for either case.
    return slider ? dynamic_cast<CButton*>(slider->GetChild(name)) : nullptr;
}

// A policy's effects text at a position, read from a copy: the country's own
// policy (and the modifier built from it) is never moved by a view.
std::string PolicyEffectsAt(const CPolicy& policy, int32_t position) {
    // The probe gets its position before its text is read, since the text wanted is the one for
    // that position, for example 5 for the far right end.
    CPolicy probe(policy.GetDefinition());
    probe.SetPosition(position);
    return probe.GetEffectsText();
}

// A null definition gives an empty name, so a slider can still be labelled without a check at the
// call.
std::string PolicySideName(const CPolicyDefinition* definition, bool right) {
    if (!definition) return std::string();
    return right ? definition->GetRightName() : definition->GetLeftName();
}

}  // namespace

// Finds the lowest level that allows more ideas than the given number. If levels 0 to 4 allow 0,
// 0, 1, 1 and 2 ideas, an allowance of 1 gives level 4. When no level allows more, the result is
// the level count, one past the last valid index, so it must not be used to index the table; a
// missing table gives 0.
int32_t NextIdeaSlotLevel(int32_t allowed) {
    const CTechnologyTable* table = GetTechnologyDatabase().FindTable(kPolicyGovernmentTable);
    if (!table) return 0;
    for (int32_t level = 0; level < table->GetLevelCount(); ++level)
        if (const CTechnology* technology = table->GetTechnology(level); technology && technology->GetAllowedIdeas() > allowed)
            return level;
    return table->GetLevelCount();
}

// Binds the four observer glues to this object, then builds the widgets in dependency order. If
// the tab window can't be created, the rest is skipped and the slot and slider lists stay empty.
CPoliciesView::CPoliciesView(CInGameIdler& owner)
    : CCountryTab(owner),
      m_ideaSlotGlue(this, &CPoliciesView::OnIdeaSlotClicked),
      m_backGlue(this, &CPoliciesView::OnBack),
      m_sliderGlue(this, &CPoliciesView::OnSliderArrow),
      m_governmentGlue(this, &CPoliciesView::OnGovernmentButton) {
    const SCountryTabInfo& info = GetCountryTabInfo(1);
    CFixedWindow* window = CreateTabWindow(info.window, info.tag);
    if (!window) return;
    BuildIdeaSlots(*window);
    BuildSliders(*window);
    window->SetTag(kPolicyTag);
    window->Hide();
    const CCountry* player = Player();
    // Remembered so that Refresh can tell a change of government by comparing pointers and relabel
    // the button only then; the markers and tooltips read it too.
    m_shownGovernment = player ? player->GetGovernment() : nullptr;
    if (CButton* government = window->GetButton("FOG_button")) {
        SetPolicyButtonCaption(government, m_shownGovernment ? m_shownGovernment->GetDisplayName() : std::string());
        government->AddObserver(&m_governmentGlue);
    }
    CGui& gui = owner.GetGui();
    // The window is optional: without its type the pointer is left alone and later uses check it.
    // Unlike the slider windows it is not added to the tab window, so Show, Hide and the
    // destructor handle it separately.
    if (gui.GetType("domesticpanel_idea_select")) m_ideaSelectWindow = gui.CreateWindow("domesticpanel_idea_select", nullptr);
    if (m_ideaSelectWindow) {
        if (CButton* back = m_ideaSelectWindow->GetButton("back_button")) back->AddObserver(&m_backGlue);
        m_ideaSelectWindow->Hide();
    }
    if (gui.GetType("domesticpanel_fog_select"))
        m_governmentSelectWindow = gui.CreateWindow("domesticpanel_fog_select", nullptr);
    if (m_governmentSelectWindow) {
        if (CButton* back = m_governmentSelectWindow->GetButton("back_button")) back->AddObserver(&m_backGlue);
        m_governmentSelectWindow->Hide();
    }
    // Must follow the creation of the idea window, because each choice is constructed with a
    // pointer to it.
    BuildIdeaChoices();
    if (m_ideaSelectWindow) m_ideaSelectWindow->SetTag(kPolicyTag);
}

// Takes the observers off the buttons because the glues are members of this object: a button that
// outlived it would otherwise notify a dead observer. The idea choices go first, while the window
// they were given still exists.
CPoliciesView::~CPoliciesView() {
    m_ideaChoices.clear();
    CGui& gui = GetOwner().GetGui();
    for (CFixedWindow* select : {m_ideaSelectWindow, m_governmentSelectWindow}) {
        // The GUI may already have dropped the window, so its pointer is used only after the GUI
        // confirms that it still holds it.
        if (!select || !gui.Contains(select)) continue;
        // Empties the government rows before their window is destroyed; the idea window takes the
        // same path and is skipped here if it has no such list.
        if (CListboxWidget* list = select->GetListbox("domesticpanel_fog_select_list")) list->DeleteAll();
        if (CButton* back = select->GetButton("back_button")) back->RemoveObserver(&m_backGlue);
        select->Destroy();
    }
    if (!GetWindow()) return;
    for (CButton* slot : m_ideaSlotButtons)
        if (gui.Contains(slot)) slot->RemoveObserver(&m_ideaSlotGlue);
    // GetSlider checks each slider window against the GUI before touching it, and the arrows are
    // checked again in the same way.
    for (size_t i = 0; i < m_sliderWindows.size(); ++i)
        if (CScrollbar* bar = GetSlider(i))
            for (CButton* arrow : {static_cast<CButton*>(bar->GetFirstArrow()), static_cast<CButton*>(bar->GetSecondArrow())})
                if (arrow && gui.Contains(arrow)) arrow->RemoveObserver(&m_sliderGlue);
    if (CButton* government = GetWindow()->GetButton("FOG_button")) government->RemoveObserver(&m_governmentGlue);
}

// Looks the country up on each call instead of keeping a pointer, so a changed player tag is
// followed. Returns null without a country database, and callers must allow for that.
const CCountry* CPoliciesView::Player() const {
    return HasCountryDatabase() ? GetCountryDatabase()->GetCountry(GetOwner().GetPlayerTag()) : nullptr;
}

// Returns null for an index past the end, for a slider window the GUI no longer holds, or for one
// without the scrollbar; callers skip such a slider but keep counting, so the indices stay matched
// to the policies.
CScrollbar* CPoliciesView::GetSlider(size_t index) const {
    if (index >= m_sliderWindows.size() || !GetOwner().GetGui().Contains(m_sliderWindows[index])) return nullptr;
    return m_sliderWindows[index]->GetScrollbar("policy_slider");
}

// Creates the slot buttons in slot order, so a button's place in m_ideaSlotButtons is its slot
// number. Clicks, tooltips and Refresh all depend on that.
void CPoliciesView::BuildIdeaSlots(CFixedWindow& window) {
    CGui& gui = GetOwner().GetGui();
    if (!gui.GetType("idea_button")) return;
    const CCountry* player = Player();
    m_shownIdeaSlotCount = player ? player->GetTechnology().GetAllowedIdeas() : 0;
    const SGuiPoint start = gui.GetTemplatePosition("idea_start");
    const SGuiPoint step = gui.GetTemplatePosition("idea_offset");
    // Position of the next slot. After slots 3 and 7 it returns to the starting column one step
    // lower, so slot 5 lands one step right of and one step below the start.
    SGuiPoint at = start;
    for (int32_t m = 0; m < kIdeaSlotCount; ++m) {
        CGuiButton* slot = gui.CreateGuiButton("idea_button");
        if (!slot) break;
        // A slot's value holds the index of the idea it shows; -1 means none has been drawn.
        // Refresh compares it with the country's idea to decide whether the sprite must change.
        slot->SetValue(-1);
        slot->SetPosition(PackGuiPosition(at));
        m_ideaSlotButtons.push_back(slot);
        window.AddChild("idea_button" + IntToString(m), slot);
        slot->AddObserver(&m_ideaSlotGlue);
        // Three rows of four.
        if (m == 3 || m == 7)
            at = {start.x, static_cast<int16_t>(at.y + step.y)};
        else
            at = PolicyAdvance(at, step.x, 0);
        // Slot numbers start at 0, so an allowance of 2 leaves slots 0 and 1 enabled and disables
        // the rest.
        if (m >= m_shownIdeaSlotCount) slot->Disable();
    }
}

// Creates one slider window for each entry of the policy database, in database order, since the
// same index is later used on the country's policy list.
void CPoliciesView::BuildSliders(CFixedWindow& window) {
    CGui& gui = GetOwner().GetGui();
    if (!gui.GetType("domestic_policy_slider_window")) return;
    const SGuiPoint step = gui.GetTemplatePosition("domestic_policy_slider_offset");
    SGuiPoint at = gui.GetTemplatePosition("domestic_policy_slider_start");
    const CCountry* player = Player();
    const CDatabase<CPolicyDefinition>& policies = GetPolicyDatabase();
    for (size_t i = 0; i < policies.GetCount(); ++i) {
        const CPolicyDefinition* definition = policies.GetEntries()[i];
        CFixedWindow* slider = gui.CreateWindow("domestic_policy_slider_window", nullptr);
        // Stopping here, instead of skipping one entry, keeps the windows already made in step
        // with the policy indices.
        if (!slider) break;
        window.AddChildWindow("slider_window" + IntToString(static_cast<int32_t>(i)), slider);
        slider->SetPositionXY(at.x, at.y);
        at = PolicyAdvance(at, step.x, step.y);
        SetTabText(slider, "policy_left", PolicySideName(definition, false));
        SetTabText(slider, "policy_right", PolicySideName(definition, true));
        if (CScrollbar* bar = slider->GetScrollbar("policy_slider")) {
            if (bar->GetFirstArrow()) bar->GetFirstArrow()->AddObserver(&m_sliderGlue);
            if (bar->GetSecondArrow()) bar->GetSecondArrow()->AddObserver(&m_sliderGlue);
            // The country may have fewer policies than the database, hence the size check. The
            // scrollbar takes the raw fixed-point form of the position, not the plain integer.
            if (player && i < player->GetPolicies().size())
                bar->SetValue(FixedFromInt(player->GetPolicies()[i]->GetPosition()).GetRaw(), false);
        }
        // Both markers are made from one button type; only their child names tell the minimum from
        // the maximum, and PlaceMarkers and the tooltips find them by those names.
        if (gui.GetType("restriction_button"))
            for (const char* name : {"restriction_button_min", "restriction_button_max"})
                if (CGuiButton* marker = gui.CreateGuiButton("restriction_button")) slider->AddChild(name, marker);
        // Added even if the window has no scrollbar, so that the later entries keep their policy
        // index.
        m_sliderWindows.push_back(slider);
    }
}

// Lays the ideas out with a column for each group and a row for each idea. With a start of (10,
// 20) and a step of (100, 30), the third idea of the second group goes to (110, 80).
void CPoliciesView::BuildIdeaChoices() {
    CGui& gui = GetOwner().GetGui();
    const SGuiPoint start = gui.GetTemplatePosition("idea_selection_start");
    const SGuiPoint step = gui.GetTemplatePosition("idea_selection_offset");
    SGuiPoint at = start;
    const auto& groups = GetIdeaDatabase().GetEntries();
    m_ideaChoices.resize(groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        // A null group keeps its empty entry in m_ideaChoices but uses up no column on screen.
        if (!groups[g]) continue;
        for (const CIdea* idea : groups[g]->GetIdeas()) {
            if (!idea) continue;
            // The slot is -1 until a click on a slot button passes the real number to every
            // choice.
            auto choice = std::make_unique<CSelectNewIdea>(GetOwner(), *idea, -1, m_ideaSelectWindow);
            if (CButton* button = choice->GetButton()) button->SetPosition(PackGuiPosition(at));
            m_ideaChoices[g].push_back(std::move(choice));
            at = PolicyAdvance(at, 0, step.y);
        }
        // Each group is a column.
        at = {static_cast<int16_t>(at.x + step.x), start.y};
    }
}

// Also serves as the way back from a selection: it places the markers again and closes both
// selection windows.
void CPoliciesView::Show() {
    CCountryTab::Show();
    PlaceMarkers();
    if (m_ideaSelectWindow) m_ideaSelectWindow->Hide();
    if (m_governmentSelectWindow) m_governmentSelectWindow->Hide();
}

// Shows where the remembered government limits each policy. Each slider's markers are hidden first
// and only those with a matching limiter are shown again, so limits of an earlier government don't
// linger.
void CPoliciesView::PlaceMarkers() {
    const CCountry* player = Player();
    // Without a player the count is 0 and no marker is touched; otherwise the shorter of the two
    // lists bounds the loop.
    const size_t count = player ? std::min(m_sliderWindows.size(), player->GetPolicies().size()) : 0;
    for (size_t i = 0; i < count; ++i) {
        CFixedWindow* slider = m_sliderWindows[i];
        CButton* markers[2] = {SliderMarker(slider, "restriction_button_min"), SliderMarker(slider, "restriction_button_max")};
        if (markers[0]) markers[0]->SetValue(kPolicyMinimumFrame);
        if (markers[1]) markers[1]->SetValue(kPolicyMaximumFrame);
        for (CButton* marker : markers)
            if (marker) marker->Hide();
        const CScrollbar* bar = GetSlider(i);
        const CPolicyDefinition* definition = player->GetPolicies()[i]->GetDefinition();
        if (!m_shownGovernment || !bar || !definition) continue;
        for (const SPolicyLimiter& limit : m_shownGovernment->GetPolicyLimiters()) {
            // Limiters name their policy by the definition's index, so that is compared rather
            // than the slider's place in the list.
            if (limit.policyIndex != definition->GetIndex()) continue;
            CButton* marker = markers[limit.isMaximum ? 1 : 0];
            if (!marker) continue;
            // The place of a value is relative to the scrollbar, while the marker is a child of
            // the slider window, so the bar's corner is added. A bar at (20, 5) and a place of
            // (60, 2) put the marker at (80, 7).
            const SGuiPoint point = bar->GetPlaceOfValue(FixedFromInt(limit.limit).GetRaw());
            const SGuiPoint corner = bar->GetPosition();
            marker->SetPosition(PackGuiPosition(PolicyAdvance(corner, point.x, point.y)));
            marker->Show();
        }
    }
}

// The selection windows are not children of the tab window, so hiding the tab alone would leave
// them on screen.
void CPoliciesView::Hide() {
    if (m_ideaSelectWindow) m_ideaSelectWindow->Hide();
    if (m_governmentSelectWindow) m_governmentSelectWindow->Hide();
    CCountryTab::Hide();
}

// Brings the widgets in line with the country and does nothing without a player or a window. The
// remembered government and slot count keep unchanged captions and slot states from being set
// again.
void CPoliciesView::Refresh() {
    const CCountry* player = Player();
    CFixedWindow* window = GetWindow();
    if (!player || !window) return;
    CButton* government = window->GetButton("FOG_button");
    if (player->GetGovernment() != m_shownGovernment) {
        m_shownGovernment = player->GetGovernment();
        SetPolicyButtonCaption(government, m_shownGovernment ? m_shownGovernment->GetDisplayName() : std::string());
    }
    if (government) {
        // The government can't be changed from here while a regent rules; the button is enabled
        // again once the ruler is no regent.
        const CMonarch* ruler = player->GetMonarch();
        if (ruler && ruler->IsRegent())
            government->Disable();
        else if (!government->IsEnabled())
            government->Enable();
    }
    const int32_t allowed = player->GetTechnology().GetAllowedIdeas();
    // Runs only when the allowance changes. Going from 2 to 3 enables slot 2, and a drop in the
    // allowance disables slots again.
    if (allowed != m_shownIdeaSlotCount) {
        for (size_t m = 0; m < m_ideaSlotButtons.size(); ++m) {
            if (static_cast<int32_t>(m) < allowed)
                m_ideaSlotButtons[m]->Enable();
            else
                m_ideaSlotButtons[m]->Disable();
        }
        m_shownIdeaSlotCount = allowed;
    }
    if (!m_ideaSlotButtons.empty()) {
        const auto& ideas = player->GetIdeas();
        for (size_t k = 0; k < ideas.size(); ++k) {
            const CIdea* idea = ideas[k];
            // A vector longer than the slots stays on the last button.
            CButton* slot = m_ideaSlotButtons[std::min(k, m_ideaSlotButtons.size() - 1)];
            // Skips an idea that is already drawn, judged by the index stored in the slot's value.
            if (!idea || !idea->IsValid() || slot->GetValue() == idea->GetIndex()) continue;
            slot->Hide();
            slot->SetSpriteType("GFX_idea_" + idea->GetName());
            // Storing the index makes the next Refresh leave this slot alone until its idea
            // changes.
            slot->SetValue(idea->GetIndex());
            slot->Show();
        }
    }
    RefreshSliders(*player);
}

// Sets each bar from the country and then its arrows. The order matters: the arrows are first
// enabled or disabled as a whole, and the end and lock checks after that only disable, so running
// them earlier would let the general step undo them.
void CPoliciesView::RefreshSliders(const CCountry& player) {
    const auto& policies = player.GetPolicies();
    const bool mayChange = player.CanChangePolicy();
    for (size_t i = 0; i < m_sliderWindows.size() && i < policies.size(); ++i) {
        CScrollbar* bar = GetSlider(i);
        if (!bar) continue;
        // The country's position wins over whatever the bar shows, so an arrow press whose command
        // has not been carried out is overwritten here.
        bar->SetValue(FixedFromInt(policies[i]->GetPosition()).GetRaw(), false);
        CButton* decrease = bar->GetFirstArrow();
        CButton* increase = bar->GetSecondArrow();
        for (CButton* arrow : {decrease, increase}) {
            if (!arrow) continue;
            if (!mayChange)
                arrow->Disable();
            else if (!arrow->IsEnabled())
                arrow->Enable();
        }
        // The value is a float, so the ends are tested with a small margin: 5 passes 4.99 and
        // disables the increase arrow, while 4 leaves it enabled.
        const float value = bar->GetFloatValue();
        if (increase && value >= kPolicySliderEnd) increase->Disable();
        if (decrease && value <= -kPolicySliderEnd) decrease->Disable();
        const CPolicyDefinition* definition = policies[i]->GetDefinition();
        // A policy locked to the right can't be increased and one locked to the left can't be
        // decreased; the left lock is looked at only when the right one is not set.
        if (definition && definition->IsRightLocked()) {
            if (increase) increase->Disable();
        } else if (definition && definition->IsLeftLocked()) {
            if (decrease) decrease->Disable();
        }
    }
}

// Remembers the slot for the tooltip of the current idea and hands it to every choice before the
// window opens, so that a choice made there refers to the slot clicked.
void CPoliciesView::OnIdeaSlotClicked(CButton& slot) {
    // The slot is the button clicked; a click that reached no slot button
    // opens nothing.
    int32_t index = -1;
    for (size_t m = 0; m < m_ideaSlotButtons.size(); ++m)
        if (m_ideaSlotButtons[m] == &slot) index = static_cast<int32_t>(m);
    if (index < 0) return;
    m_selectedSlot = index;
    for (const auto& group : m_ideaChoices)
        for (const auto& choice : group) choice->SetSlot(index);
    if (m_ideaSelectWindow) {
        m_ideaSelectWindow->Show();
        m_ideaSelectWindow->BringToTop();
    }
}

// Both back buttons share this handler, so it closes both windows without asking which one was
// left.
void CPoliciesView::OnBack() {
    if (m_ideaSelectWindow) m_ideaSelectWindow->Hide();
    if (m_governmentSelectWindow) m_governmentSelectWindow->Hide();
    Show();
}

// Fills the list anew on each opening, because the governments on offer depend on the country's
// present government and technology.
void CPoliciesView::OnGovernmentButton() {
    const CCountry* player = Player();
    if (!m_governmentSelectWindow || !player) return;
    CListboxWidget* list = m_governmentSelectWindow->GetListbox("domesticpanel_fog_select_list");
    const CGovernment* present = player->GetGovernment();
    if (list) {
        list->DeleteAll();
        for (const CGovernment* government : GetGovernmentDatabase().GetEntries()) {
            // Leaves out the present government and invalid entries; a country with no government
            // gets an empty list.
            if (!government || !present || government == present || !government->IsValid()) continue;
            // A government must be both allowed by the country's technology and reachable from the
            // present one.
            if (!player->GetTechnology().AllowsGovernment(*government) || !present->CanConvertTo(*government)) continue;
            auto* row = new CSelectNewFoG(GetOwner(), *government, m_governmentSelectWindow);
            row->SetTag(kPolicyTag);
            list->AddRow(row, false);
        }
        list->Layout();
    }
    SetTabText(m_governmentSelectWindow, "domestictext_fog_selection_name_current",
               present ? present->GetDisplayName() : std::string());
    SetTabText(m_governmentSelectWindow, "domestictext_fog_selection_name_effect",
               present ? present->GetTooltip(*player) : std::string());
    m_governmentSelectWindow->SetTag(kPolicyTag);
    m_governmentSelectWindow->Show();
    m_governmentSelectWindow->BringToTop();
}

// Posts the positions of all sliders, not only the one whose arrow was pressed, as one command.
// The vector is in slider order, and a missing bar adds 0 so that the later positions keep their
// index.
void CPoliciesView::OnSliderArrow() {
    std::vector<int32_t> positions;
    positions.reserve(m_sliderWindows.size());
    for (size_t i = 0; i < m_sliderWindows.size(); ++i) {
        const CScrollbar* bar = GetSlider(i);
        positions.push_back(bar ? static_cast<int32_t>(bar->GetFloatValue()) : 0);
    }
    // The bars are only read here; the change to the country is left to the command, and without a
    // session nothing is posted.
    if (CSession* session = GetOwner().GetSession())
        session->PostCommand(std::make_unique<CChangePolicies>(GetOwner().GetPlayerTag(), std::move(positions)));
}

// Matches by address, since the parts of different sliders carry the same names. Missing parts are
// null and can't equal the address of a real widget; -1 means the widget belongs to no slider.
int32_t CPoliciesView::SliderOf(const CGuiObject& widget) const {
    for (size_t i = 0; i < m_sliderWindows.size(); ++i) {
        const CScrollbar* bar = GetSlider(i);
        if (!bar) continue;
        const CGuiObject* parts[] = {bar->GetFirstArrow(), bar->GetSecondArrow(), bar->GetSlider(), bar->GetTrack(),
                                     SliderMarker(m_sliderWindows[i], "restriction_button_min"),
                                     SliderMarker(m_sliderWindows[i], "restriction_button_max")};
        for (const CGuiObject* part : parts)
            if (part == &widget) return static_cast<int32_t>(i);
    }
    return -1;
}

bool CPoliciesView::SliderTooltip(STooltipData& record, const CGuiObject& widget, const CCountry& player) const {
    const int32_t index = SliderOf(widget);
    const auto& policies = player.GetPolicies();
    // Rejects widgets outside the sliders, and sliders beyond the country's policies, before the
    // index is used.
    if (index < 0 || static_cast<size_t>(index) >= policies.size()) return false;
    const CPolicy& policy = *policies[static_cast<size_t>(index)];
    const CPolicyDefinition* definition = policy.GetDefinition();
    const CScrollbar* bar = GetSlider(static_cast<size_t>(index));
    const std::string& name = widget.GetName();
    // Empty while changes are allowed; otherwise it gives the date of the next one. The arrows and
    // the bar both use it as their second text.
    const std::string cantChange =
        player.CanChangePolicy()
            ? std::string()
            : ViewText("CANT_CHANGE", {{"DATE", player.GetNextPolicyChangeDate().ToDisplayString()}});
    if (name == "ds_upButton" || name == "ds_downButton") {
        // The down button is the one that moves towards the right side, so its tooltip describes
        // position 5 and the up button's describes -5.
        const bool right = name == "ds_downButton";
        const std::string effects = PolicyEffectsAt(policy, right ? 5 : -5);
        std::string header = effects.empty() ? ViewText("DOMESTIC_NEUTRAL")
                                             : ViewText("DM_MAX") + " \xA7Y" + PolicySideName(definition, right) +
                                                   "\xA7W:\n" + effects;
        const COnActionList* actions = definition ? (right ? definition->GetRightActions() : definition->GetLeftActions())
                                                  : nullptr;
        // Adds the chances of the events tied to moving towards this side, when the definition has
        // such a list.
        if (actions) header += actions->GetChanceText(player.GetTag());
        record.header = header;
        record.text = cantChange;
        return true;
    }
    if (name == "ds_SliderButton" || name == "ds_TrackButton") {
        // The number comes from the bar as shown, falling back on the policy without a bar, while
        // the effects below come from the policy itself.
        const int32_t value = bar ? static_cast<int32_t>(bar->GetFloatValue()) : policy.GetPosition();
        const std::string effects = policy.GetEffectsText();
        // The plus sign is added by hand for positive values only: 3 is shown as +3, while 0 gets
        // no sign.
        record.header = ViewText("CURRENT_POSITION") + ": \xA7Y" + (value > 0 ? "+" : "") +
                        FloatToStringFixed(static_cast<float>(value), 0) + "\xA7W\n" +
                        (effects.empty() ? ViewText("NO_EFFECT") : effects);
        record.text = cantChange;
        return true;
    }
    if (name == "restriction_button" && m_shownGovernment && definition) {
        // Both markers have the same widget name, so the address decides whether the maximum or
        // the minimum is described.
        const bool maximum = &widget == SliderMarker(m_sliderWindows[static_cast<size_t>(index)], "restriction_button_max");
        for (const SPolicyLimiter& limit : m_shownGovernment->GetPolicyLimiters()) {
            if (limit.policyIndex != definition->GetIndex() || limit.isMaximum != maximum) continue;
            record.header = ViewText(maximum ? "POLRESTRICTMAX" : "POLRESTRICTMIN", {{"VALUE", IntToString(limit.limit)}});
            return true;
        }
    }
    return false;
}

// The slot must be a valid index into the slot buttons; the caller takes it from its own loop over
// them.
bool CPoliciesView::IdeaSlotTooltip(STooltipData& record, size_t slot, const CCountry& player) const {
    const int32_t allowed = player.GetTechnology().GetAllowedIdeas();
    // A disabled button means the slot is beyond the allowance, so the tooltip names the level
    // that opens the next slot and the country's present level in the same table.
    if (!m_ideaSlotButtons[slot]->IsEnabled()) {
        const CTechnologyTable* table = GetTechnologyDatabase().FindTable(kPolicyGovernmentTable);
        const int32_t level = table ? player.GetTechnology().GetLevel(table->GetIndex()) : 0;
        record.header = ViewText("NOTECH_MORE_ADVANCED",
                                 {{"NEWLEVEL", IntToString(NextIdeaSlotLevel(allowed))}, {"LEVEL", IntToString(level)}});
        return true;
    }
    // This test comes before the country's idea list is indexed, because an enabled slot may still
    // hold no idea.
    if (IsHeldIdeaSlot(player, static_cast<int32_t>(slot))) {
        const CIdea* idea = player.GetIdeas()[slot];
        record.header = idea->GetDisplayName();
        record.text = idea->GetEffectsText();
    } else {
        record.header = ViewText("NOIDEA");
    }
    return true;
}

// Finds the list row that owns the widget, then picks the text by name: the circle's text gives
// the cost, the row's other widgets the government.
bool CPoliciesView::GovernmentRowTooltip(STooltipData& record, const CGuiObject& widget) const {
    CListboxWidget* list =
        m_governmentSelectWindow ? m_governmentSelectWindow->GetListbox("domesticpanel_fog_select_list") : nullptr;
    if (!list) return false;
    for (CStandardlistboxItem* item : list->GetRows()) {
        const auto* row = dynamic_cast<const CSelectNewFoG*>(item);
        if (!row || !row->OwnsWidget(&widget)) continue;
        record = widget.GetName() == "circle_text" ? row->GetCostTooltip() : row->GetGovernmentTooltip();
        return true;
    }
    return false;
}

bool CPoliciesView::Tooltip(STooltipData& record, const CGuiObject& widget) const {
    // Cleared first, so nothing from an earlier widget remains when this one sets only the header
    // or nothing at all.
    record = STooltipData();
    const CCountry* player = Player();
    if (!player) return false;
    const std::string& name = widget.GetName();
    bool found = false;
    if (name == "idea_button") {
        // All slot buttons share one name, so the slot is found by address.
        for (size_t m = 0; m < m_ideaSlotButtons.size() && !found; ++m)
            if (m_ideaSlotButtons[m] == &widget) found = IdeaSlotTooltip(record, m, *player);
    } else if (name == "policy_right" || name == "policy_left") {
        // The side names have no tooltip, and returning here keeps them from reaching the slider
        // branch.
        return false;
    } else if (name == "idea_selection_current") {
        // Describes the slot last clicked, which is the one the open selection would change.
        if (IsHeldIdeaSlot(*player, m_selectedSlot)) {
            const CIdea* idea = player->GetIdeas()[static_cast<size_t>(m_selectedSlot)];
            record.header = "\xA7Y" + idea->GetDisplayName() + "\xA7W";
            record.text = idea->GetEffectsText();
        } else {
            record.header = ViewText("NOIDEA");
        }
        found = true;
    } else if (name == "idea_selection_button") {
        for (const auto& group : m_ideaChoices)
            for (const auto& choice : group)
                if (choice->GetButton() == &widget) {
                    // Choices and government rows supply a complete record and return at once,
                    // without the trimming below.
                    record = choice->GetTooltip();
                    return true;
                }
        return false;
    } else if (name == "fog_selection_button" || name == "gov_name" || name == "circle_text") {
        return GovernmentRowTooltip(record, widget);
    } else if (name == "FOG_button" || name == "name") {
        if (m_shownGovernment) record.header = m_shownGovernment->GetTooltip(*player);
        // Counts as found even without a government; the header is then empty.
        found = true;
    } else {
        // Any name not handled above is tried as a part of a slider, which reports false if it is
        // none.
        found = SliderTooltip(record, widget, *player);
    }
    if (!found) return false;
    record.header = TrimProvinceText(record.header);
    record.text = TrimProvinceText(record.text);
    return true;
}
