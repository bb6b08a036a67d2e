/*
 * Shows the ruler and the court's advisor seats, and lets the player pick a replacement for a
 * seat. Show fills the ruler's lines and LayoutSlots pairs seat i with entry i of the country's
 * advisor list. A click on a seat leads to OpenSelection, which hides the seats and lists the
 * pool's candidates, while m_selectedSlot and m_selectedAdvisor remember the choice for OnDismiss
 * and for rebuilds. Refresh compares what is displayed with the game state and redoes the seats or
 * the list when they differ.
 */
#include "countryview/CourtView.h"

#include <algorithm>
#include <list>

#include "country/Advisor.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Monarch.h"
#include "countryview/AdvisorDialogs.h"
#include "countryview/TabWidgets.h"
#include "countryview/ViewText.h"
#include "game/GameState.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Settings.h"

namespace {

constexpr const char* kCourtWindow = "domesticpanel_court";
constexpr const char* kSeatWindow = "domesticpanel_greatmenentry";
constexpr const char* kSelectWindow = "domesticpanel_court_select";
constexpr const char* kCandidateList = "domesticpanel_court_select_slider";
// The order administration, diplomacy, military is shared with the skills array in Show and the
// indexes used in Tooltip, so the three have to change together.
constexpr const char* kSkillIcons[3] = {"administration_skill", "diplomatic_skill", "military_skill"};
// How the accession day is written: day, month name, a comma, year.
constexpr const char* kAccessionPattern = "dw w d , w mw w y";

CKT7Date Today() {
    const CGameState* game = GetGameState();
    // Without a game state a default date stands in, so callers need no null check.
    return game ? game->GetCurrentDate() : CKT7Date();
}

// Hired less than a month ago: the seat cannot be changed yet.
bool IsNewlySeated(const CAdvisor& advisor) { return advisor.IsValid() && !advisor.HasServedAMonth(); }

// The advisor's skill as a frame; hidden for an empty seat.
void ShowSkill(CIcon* icon, const CAdvisor& advisor) {
    if (!icon) return;
    if (!advisor.IsValid()) {
        icon->Hide();
        return;
    }
    // The frame is one above the skill: skill 3 shows layer 4.
    icon->SetLayer(advisor.GetSkill() + 1);
    icon->Show();
}

}  // namespace

// ---------------------------------------------------------------------------
// A seat

CCourtAdvisorSlot::CCourtAdvisorSlot(CInGameIdler& screen, int32_t index, CCourtView& view)
    : m_glue(this, &CCourtAdvisorSlot::OnClick), m_screen(screen), m_index(index), m_view(view),
      m_advisor(GetNullAdvisor()) {
    CGui& gui = screen.GetGui();
    if (gui.GetType(kSeatWindow)) m_window = gui.CreateWindow(kSeatWindow, nullptr);
    if (!m_window) return;
    m_window->Hide();
    // The glue sends the button's click to OnClick, and from there the seat's index goes to the
    // view.
    if (CButton* button = GetButton()) button->AddObserver(&m_glue);
}

CCourtAdvisorSlot::~CCourtAdvisorSlot() {
    // This needs the seat's window to be alive still, which is why the view clears its seats
    // before its own window is released.
    if (CButton* button = GetButton()) button->RemoveObserver(&m_glue);
}

CFixedWindow* CCourtAdvisorSlot::GetWindow() const {
    return m_window && m_screen.GetGui().Contains(m_window) && !m_window->IsRemoved() ? m_window : nullptr;
}

CButton* CCourtAdvisorSlot::GetButton() const { return GetWindow() ? GetWindow()->GetButton("greatmen_button") : nullptr; }

void CCourtAdvisorSlot::SetAdvisor(const CAdvisor& advisor) {
    CFixedWindow* window = GetWindow();
    // Stored before the window check, so that Refresh, which compares this address with the
    // court's entry, sees the seat as up to date even when it has no window. Only the address is
    // kept, so the advisor has to outlive its place here.
    m_advisor = &advisor;
    if (!window) return;
    SetTabText(window, "domestictext_greatmen_name", advisor.GetName());
    const bool valid = advisor.IsValid();
    const CCountryTag tag = m_screen.GetPlayerTag();
    // An empty seat holds the null advisor, whose texts are blanked so that nothing of the
    // previous holder stays on screen.
    SetTabText(window, "domestictext_greatmen_effect", valid ? courttext::Effects(advisor) : "");
    SetTabText(window, "domestictext_greatmen_title", "");
    SetTabText(window, "domestictext_greatmen_value", valid ? courttext::MonthlyCost(advisor, tag) : "");
    SetTabText(window, "domestictext_greatmen_desc", valid ? courttext::Description(advisor) : "");
    ShowSkill(window->GetIcon("greatman_skill"), advisor);
    if (CButton* button = GetButton()) {
        courttext::SetPicture(button, courttext::PictureType(advisor));
        button->SetValue(courttext::TypeNumber(advisor));
        button->Show();
    }
}

void CCourtAdvisorSlot::OnClick() { m_view.OpenSelection(m_index); }

// ---------------------------------------------------------------------------
// The tab

CCourtView::CCourtView(CInGameIdler& owner)
    : CCountryTab(owner), m_backGlue(this, &CCourtView::OnBack), m_dismissGlue(this, &CCourtView::OnDismiss) {
    CFixedWindow* window = CreateTabWindow(kCourtWindow, "court_view");
    for (int32_t i = 0; i < kSeats; ++i) {
        m_slots.push_back(std::make_unique<CCourtAdvisorSlot>(owner, i, *this));
        // The seats are windows of their own, added to the tab's window under the names "0", "1"
        // and so on.
        if (window && m_slots.back()->GetWindow()) window->AddChildWindow(std::to_string(i), m_slots.back()->GetWindow());
    }
    if (CFixedWindow* select = GetSelectionWindow()) {
        if (CButton* back = select->GetButton("back_button")) back->AddObserver(&m_backGlue);
        if (CButton* dismiss = select->GetButton("dismiss_button")) dismiss->AddObserver(&m_dismissGlue);
    }
    // The tag reaches the seats added above too.
    if (window) window->SetTag("court_view");
}

CCourtView::~CCourtView() {
    if (CFixedWindow* select = GetSelectionWindow()) {
        if (CButton* back = select->GetButton("back_button")) back->RemoveObserver(&m_backGlue);
        if (CButton* dismiss = select->GetButton("dismiss_button")) dismiss->RemoveObserver(&m_dismissGlue);
        // The candidate rows were given a reference to this view, so they go before it does.
        if (CListboxWidget* list = GetCandidateList()) list->DeleteAll();
    }
    // The tab's window still stands at this point, so each seat can find its button and take its
    // observer off. The base destructor destroys the window afterwards.
    m_slots.clear();
}

const CCountry* CCourtView::GetPlayer() const {
    return HasCountryDatabase() ? GetCountry(GetOwner().GetPlayerTag()) : nullptr;
}

CFixedWindow* CCourtView::GetSelectionWindow() const {
    CFixedWindow* window = GetWindow();
    return window ? window->GetSubWindow(kSelectWindow) : nullptr;
}

CListboxWidget* CCourtView::GetCandidateList() const {
    CFixedWindow* select = GetSelectionWindow();
    return select ? select->GetListbox(kCandidateList) : nullptr;
}

void CCourtView::Show() {
    // The base call comes first and marks the tab as shown even when the window or the country is
    // missing and nothing can be filled in.
    CCountryTab::Show();
    CFixedWindow* window = GetWindow();
    const CCountry* country = GetPlayer();
    if (!window || !country) return;
    const CMonarch* monarch = country->GetMonarch();
    SetTabText(window, "domestictext_rulertitles", country->GetRulerTitle(Today()));
    SetTabText(window, "domestictext_rulername", monarch ? monarch->GetName() : std::string());
    if (monarch && monarch->IsValid())
        SetTabText(window, "domestictext_inaugurationyear",
                           country->GetMonarchStartDate().Format(kAccessionPattern, GetSettings().GetTextVariantKey()));
    // Without a monarch the skills count as 0. As with the advisors, the frame is looked up for
    // skill + 1.
    const int32_t skills[3] = {monarch ? monarch->GetADM() : 0, monarch ? monarch->GetDIP() : 0,
                               monarch ? monarch->GetMIL() : 0};
    for (int32_t i = 0; i < 3; ++i) SetTabFrame(window, kSkillIcons[i], CInGameIdler::GetSkillFrame(skills[i] + 1));
    // Showing the tab leads back to the seats: an open candidate selection is closed here, and
    // LayoutSlots shows the seats that OpenSelection had hidden.
    if (CFixedWindow* select = GetSelectionWindow()) select->Hide();
    window->SetTag("court_view");
    LayoutSlots();
}

void CCourtView::LayoutSlots() {
    const CCountry* country = GetPlayer();
    const CGui& gui = GetOwner().GetGui();
    const SGuiPoint start = gui.GetTemplatePosition("domestic_advisor_start");
    const SGuiPoint offset = gui.GetTemplatePosition("domestic_advisor_offset");
    int32_t x = start.x, y = start.y;
    size_t next = 0;
    for (const auto& slot : m_slots) {
        CFixedWindow* seat = slot->GetWindow();
        if (seat) seat->Show();
        // A seat beyond the end of the court, or one whose entry is null, gets the null advisor,
        // so SetAdvisor has an object to work with in each case.
        const CAdvisor* advisor = GetNullAdvisor();
        if (country && next < country->GetAdvisors().size() && country->GetAdvisors()[next])
            advisor = country->GetAdvisors()[next];
        // Counted up for each seat whether or not it was filled, which keeps seat i tied to entry
        // i. Refresh relies on the same pairing.
        ++next;
        slot->SetAdvisor(*advisor);
        if (seat) {
            seat->SetPositionXY(static_cast<int16_t>(x), static_cast<int16_t>(y));
            seat->BringToTop();
        }
        // The position moves on even when a seat has no window, so the others keep their places.
        // With an offset of (0, 60) the third seat lies 120 below the first.
        x += offset.x;
        y += offset.y;
    }
}

// Fills the upper part of the selection with the seat's present advisor, using the same texts as
// SetAdvisor. The picture argument names the icon that gets the portrait.
void CCourtView::FillAdvisor(CFixedWindow* select, const CAdvisor& advisor, const char* picture) const {
    const CCountryTag tag = GetOwner().GetPlayerTag();
    const bool valid = advisor.IsValid();
    SetTabText(select, "domestictext_greatmen_selection_name_current", advisor.GetName());
    SetTabText(select, "domestictext_greatmen_selection_name_effect", valid ? courttext::Effects(advisor) : "");
    SetTabText(select, "domestictext_greatmen_selection_cost_title", "");
    SetTabText(select, "domestictext_greatmen_selection_cost_value",
                       valid ? courttext::MonthlyCost(advisor, tag) : "");
    SetTabText(select, "domestictext_greatmen_selection_desc", valid ? courttext::Description(advisor) : "");
    ShowSkill(select->GetIcon("greatman_skill"), advisor);
    if (CIcon* current = select->GetIcon(picture)) {
        current->SetSpriteType(courttext::PictureType(advisor));
        current->SetLayer(courttext::TypeNumber(advisor));
        current->Show();
    }
}

// Reached by a click on a seat and again from Refresh when the candidates have changed, so it has
// to be able to run on a selection that is already open.
void CCourtView::OpenSelection(int32_t n) {
    if (n < 0 || n >= kSeats) return;
    for (const auto& slot : m_slots)
        if (CFixedWindow* seat = slot->GetWindow()) seat->Hide();
    m_selectedSlot = n;
    // The address of the seat's advisor is remembered, not a copy. OnDismiss hands it on to the
    // confirmation.
    m_selectedAdvisor = &m_slots[static_cast<size_t>(n)]->GetAdvisor();
    CFixedWindow* select = GetSelectionWindow();
    CListboxWidget* list = GetCandidateList();
    if (!select) return;
    ++m_selections;
    select->Show();
    select->BringToTop();
    // Emptied before it is filled, because a rebuild would otherwise list the same candidates
    // twice.
    if (list) list->DeleteAll();
    FillAdvisor(select, *m_selectedAdvisor, "greatmen_selection_current");
    if (CButton* dismiss = select->GetButton("dismiss_button")) {
        // An empty seat has nobody to dismiss.
        if (m_selectedAdvisor->IsValid())
            dismiss->Enable();
        else
            dismiss->Disable();
    }
    // The pool's available advisors by skill, the highest first; equal
    // skills keep the pool's order: each goes right after the last one
    // (walking from the end) of at least its skill.
    std::list<const CAdvisor*> candidates;
    const CGameState* game = GetGameState();
    const CCountryTag tag = GetOwner().GetPlayerTag();
    const CAdvisorPool* pool = game ? game->GetAdvisors().GetPool(tag) : nullptr;
    if (pool)
        for (const CAdvisor* advisor : pool->GetAdvisors()) {
            if (!advisor || !advisor->IsAvailableTo(tag)) continue;
            // Skills arriving as 3, 5, 3 end up as 5, 3, 3: the 5 walks past the first 3, and the
            // last 3 stops right behind it.
            auto at = candidates.end();
            while (at != candidates.begin()) {
                auto before = std::prev(at);
                // The test must include equality. With a plain greater-than, a later advisor would
                // move ahead of earlier ones of the same skill and reverse the pool's order.
                if ((*before)->GetSkill() >= advisor->GetSkill()) break;
                at = before;
            }
            candidates.insert(at, advisor);
        }
    if (list) {
        for (const CAdvisor* advisor : candidates)
            list->AddRow(new CSelectNewAdvisor(GetOwner(), *advisor, n, *this), false);
        list->Layout();
    }
    if (CGuiObject* label = select->FindElement("no_advisors_label")) {
        if (candidates.empty())
            label->Show();
        else
            label->Hide();
    }
}

// Works in two halves: the seats are checked against the court first, then the candidate rows
// against the pool, the second only while the selection is open.
void CCourtView::Refresh() {
    const CCountry* country = GetPlayer();
    if (!country || !GetWindow()) return;
    const std::vector<CAdvisor*>& court = country->GetAdvisors();
    for (size_t i = 0; i < m_slots.size(); ++i) {
        CButton* button = m_slots[i]->GetButton();
        // Each button is enabled first and disabled again below if its advisor is too new, so a
        // seat opens by itself once the month has passed.
        if (button && !button->IsEnabled()) button->Enable();
        if (i >= court.size()) continue;
        // Advisors are compared by address. LayoutSlots sets all the seats anew, so the loop can
        // stop, and the buttons not reached yet are handled in the next frame.
        if (&m_slots[i]->GetAdvisor() != court[i]) {
            LayoutSlots();
            break;
        }
        if (button && court[i] && IsNewlySeated(*court[i])) button->Disable();
    }
    CListboxWidget* list = GetCandidateList();
    if (!list || !list->IsShown() || !GetSelectionWindow() || !GetSelectionWindow()->IsShown()) return;
    const CGameState* game = GetGameState();
    const CAdvisorPool* pool = game ? game->GetAdvisors().GetPool(GetOwner().GetPlayerTag()) : nullptr;
    std::vector<const CAdvisor*> left;
    // A copy of the pool's list, from which the advisors that have a row are struck out. Only
    // those without a row remain after the loop.
    if (pool) left.assign(pool->GetAdvisors().begin(), pool->GetAdvisors().end());
    bool stale = false;
    for (CStandardlistboxItem* row : list->GetRows()) {
        auto* candidate = dynamic_cast<CSelectNewAdvisor*>(row);
        if (!candidate) continue;
        candidate->Refresh();
        const auto found = std::find(left.begin(), left.end(), &candidate->GetAdvisor());
        // A row whose advisor has left the pool makes the list out of date, and one such row is
        // enough to rebuild it.
        if (found == left.end()) {
            stale = true;
            break;
        }
        left.erase(found);
    }
    const CCountryTag tag = GetOwner().GetPlayerTag();
    // An advisor without a row calls for a rebuild only if the player can hire him. With rows for
    // A and B and a pool of A, B and C, the list is rebuilt only when C can be hired.
    std::erase_if(left, [&](const CAdvisor* advisor) { return !advisor || !advisor->CanBeHiredBy(tag); });
    // Left until the walk over the rows is finished, because OpenSelection deletes those rows. The
    // selected seat stays the same.
    if (stale || !left.empty()) OpenSelection(m_selectedSlot);
}

void CCourtView::Hide() {
    CCountryTab::Hide();
    // The seats are hidden one by one along with the tab's window. LayoutSlots shows them again at
    // the next Show.
    for (const auto& slot : m_slots)
        if (CFixedWindow* seat = slot->GetWindow()) seat->Hide();
}

// The view does not close the selection itself but asks the screen to rebuild the tab.
void CCourtView::OnBack() { GetOwner().RequestCountryTabRebuild(); }

void CCourtView::OnDismiss() {
    if (!m_selectedAdvisor || m_selectedSlot < 0 || !m_selectedAdvisor->IsValid()) return;
    // Nothing is dismissed yet: the screen is given a confirmation that knows the seat and its
    // present advisor.
    GetOwner().AddUpdateable(std::make_unique<CConfirmNewAdvisor>(GetOwner(), nullptr, m_selectedSlot, m_selectedAdvisor));
}

bool CCourtView::Tooltip(STooltipData& record, const CGuiObject& widget) const {
    // Cleared first, so that text from the widget hovered before cannot remain when this one has
    // none.
    record = STooltipData();
    const CCountry* country = GetPlayer();
    CFixedWindow* window = GetWindow();
    if (!country || !window) return false;
    const CMonarch* monarch = country->GetMonarch();
    // Widgets are recognised by address. A missing icon is null and so cannot match the hovered
    // widget.
    if (monarch && &widget == window->GetIcon(kSkillIcons[0])) {
        record.header = ViewText("COURT_ADM", {{"VALUE", std::to_string(monarch->GetADM())}});
        record.text = monarch->GetADMEffectsText();
        return true;
    }
    if (monarch && &widget == window->GetIcon(kSkillIcons[1])) {
        record.header = ViewText("COURT_DIP", {{"VALUE", std::to_string(monarch->GetDIP())}});
        const CModifier& total = country->GetTotalModifier();
        // The modifier is in thousandths, so raw 2000 is written as 2. The whole-number division
        // drops a fraction: 1500 is written as 1.
        const int32_t impact = total.GetValue(MODIFIER_DIPLOMATIC_SKILL).GetRaw();
        if (impact != 0)
            record.header += "\n" + ViewText("DIPLO_SKILL_IMPACT", {{"VALUE", std::to_string(impact / 1000)}}) + "\n" +
                             total.GetSourcesText(MODIFIER_DIPLOMATIC_SKILL, CFixedPoint(1000));
        record.text = monarch->GetDIPEffectsText();
        return true;
    }
    if (monarch && &widget == window->GetIcon(kSkillIcons[2])) {
        record.header = ViewText("COURT_MIL", {{"VALUE", std::to_string(monarch->GetMIL())}});
        record.text = monarch->GetMILEffectsText();
        return true;
    }
    if (CListboxWidget* list = GetCandidateList())
        for (CStandardlistboxItem* row : list->GetRows())
            if (auto* candidate = dynamic_cast<CSelectNewAdvisor*>(row); candidate && candidate->OwnsWidget(&widget)) {
                record = candidate->GetTooltip(&widget);
                return true;
            }
    // A seat has a tooltip only while its advisor is too new to be replaced. It names the day the
    // month is over, and for other seats the empty header makes the result false.
    for (const auto& slot : m_slots) {
        if (&widget != slot->GetButton()) continue;
        const CAdvisor& advisor = slot->GetAdvisor();
        if (IsNewlySeated(advisor))
            record.header = ViewText("CANT_FIRE_ADVISOR") + "\xA7Y" + advisor.GetMonthAfterHire().ToDisplayString() + "\xA7W";
        return !record.header.empty();
    }
    return false;
}
