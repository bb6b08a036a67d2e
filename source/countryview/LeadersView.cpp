/*
 * Fills the leaders tab from the player's country and turns its buttons into orders. The
 * constructor hooks five observer glues to the buttons, Show rebuilds the values and the leader
 * rows, and Refresh keeps the buttons current and calls Show when the row count no longer fits.
 * The orders are only posted; nothing here changes the country, so a new leader appears once a
 * later Refresh counts it. Rows keep a leader's id instead of a pointer, and Tooltip looks the
 * leader up again through it.
 */
#include "countryview/LeadersView.h"

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "countryview/TabWidgets.h"
#include "countryview/ViewText.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/TextLabel.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "military/Leader.h"
#include "military/Unit.h"

namespace {

const char* const kLeadersTag = "leader_view";

struct SLeaderButton {
    const char* button;
    const char* caption;
};
// The order matters: the constructor and destructor pair entry i with glue i, and Refresh pairs
// the first four entries with kRecruitKinds. The ruler's button must stay last, since it has no
// recruit kind and is tested on its own.
constexpr SLeaderButton kButtons[] = {
    {"button_recruit_general", "RECRUIT_GENERAL"},
    {"button_recruit_admiral", "RECRUIT_ADMIRAL"},
    {"button_recruit_explorer", "RECRUIT_EXPLORER"},
    {"button_recruit_conquistador", "RECRUIT_CONQUISTADOR"},
    {"button_makerulergeneral", "RULER_TO_GENERAL"},
};
// The leader kind each recruit button asks for, in the order above.
constexpr int32_t kRecruitKinds[] = {0, 1, 3, 2};

// Skill icons and the widgets beside them that name the skill.
struct SSkillTooltip {
    const char* widget;
    const char* header;
};
constexpr SSkillTooltip kSkillTooltips[] = {
    {"maneuver_icon", "MANEUEVER"}, {"siege_icon", "SIEGE"}, {"fire_icon", "FIRE"}, {"shock_icon", "SHOCK"}};

// Asks for the frame of skill + 1, so a skill of 0 asks for the frame of 1. A window without the
// named icon is left as it is.
void SetStars(const CFixedWindow* window, const char* name, int32_t skill) {
    if (CIcon* icon = window->GetIcon(name)) icon->SetLayer(CInGameIdler::GetSkillFrame(skill + 1));
}

// Raw values are thousandths, so dividing by 10 gives a percentage: a raw 250 becomes 25 and a raw
// 1000 becomes 100.
std::string Percent(CFixedPoint value) {
    return ViewDecimal(static_cast<float>(value.GetRaw()) / 10.0f, 2) + "%";
}

}  // namespace

// Copies the id and the name first, so both getters work even when the row type yields no window.
// The leader itself is read only here; the row keeps no reference to it.
CLeaderEntry::CLeaderEntry(CKT7Idler& screen, const CLeader& leader)
    : CStandardlistboxItem(&screen.GetGui(), nullptr, kRowType), m_id(leader.GetId()), m_name(leader.GetName()) {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    if (CIcon* icon = window->GetIcon("leader_types")) icon->SetLayer(leader.GetType() + 1);
    if (CInstantTextBox* name = window->GetInstantTextBox("leader_name")) name->SetText(m_name);
    if (CInstantTextBox* unit = window->GetInstantTextBox("leader_assignment"))
        unit->SetText(leader.GetUnit() ? leader.GetUnit()->GetName() : std::string("---"));
    SetStars(window, "leader_fire", leader.GetFire());
    SetStars(window, "leader_shock", leader.GetShock());
    SetStars(window, "leader_siege", leader.GetSiege());
    SetStars(window, "leader_maneuever", leader.GetManuever());
    // The row carries the tab's tag itself, so tooltips of its widgets are answered by the leaders
    // tab even when another view lists the row.
    SetTag(kLeadersTag);
}

// Looks the id up afresh at each call. Null results from a null id, an id registered to no object
// or to one of another type, and a leader that is not a real one.
const CLeader* CLeaderEntry::FindLeader() const {
    if (m_id.IsNull()) return nullptr;
    const auto* leader = dynamic_cast<const CLeader*>(FindObjectById(m_id));
    return leader && leader->IsRealLeader() ? leader : nullptr;
}

CLeadersView::CLeadersView(CInGameIdler& owner)
    : CCountryTab(owner),
      m_generalGlue(this, &CLeadersView::RecruitGeneral),
      m_admiralGlue(this, &CLeadersView::RecruitAdmiral),
      m_explorerGlue(this, &CLeadersView::RecruitExplorer),
      m_conquistadorGlue(this, &CLeadersView::RecruitConquistador),
      m_rulerGlue(this, &CLeadersView::MakeRulerGeneral) {
    CFixedWindow* window = CreateTabWindow("domesticpanel_leaders", kLeadersTag);
    if (!window) return;
    // Same order as kButtons; the destructor repeats this array and must be changed along with it.
    CButtonObserver* glues[] = {&m_generalGlue, &m_admiralGlue, &m_explorerGlue, &m_conquistadorGlue, &m_rulerGlue};
    for (size_t i = 0; i < std::size(kButtons); ++i)
        if (CButton* button = window->GetButton(kButtons[i].button)) {
            button->SetCaption(ViewText(kButtons[i].caption), button->GetCaptionFont());
            button->AddObserver(glues[i]);
        }
    SetTabText(window, "landtradition_label", ViewText("ARMY_TRADITION"));
    SetTabText(window, "navaltradition_label", ViewText("NAVY_TRADITION"));
    SetTabText(window, "discipline_label", ViewText("DISCIPLINE"));
    window->SetTag(kLeadersTag);
}

CLeadersView::~CLeadersView() {
    CFixedWindow* window = GetWindow();
    if (!window) return;
    // The rows go first, then each glue is taken off its button: the glues are members and end
    // with this object, while the buttons belong to the window.
    if (CListboxWidget* list = GetList()) list->DeleteAll();
    CButtonObserver* glues[] = {&m_generalGlue, &m_admiralGlue, &m_explorerGlue, &m_conquistadorGlue, &m_rulerGlue};
    for (size_t i = 0; i < std::size(kButtons); ++i)
        if (CButton* button = window->GetButton(kButtons[i].button)) button->RemoveObserver(glues[i]);
}

CListboxWidget* CLeadersView::GetList() const { return GetWindow() ? GetWindow()->GetListbox("leaderlist") : nullptr; }

// Reads everything from the country again and replaces all rows. The buttons' states are left to
// Refresh.
void CLeadersView::Show() {
    CCountryTab::Show();
    CFixedWindow* window = GetWindow();
    const CCountryTag tag = GetOwner().GetPlayerTag();
    const CCountry* country = tag.IsValid() && HasCountryDatabase() ? GetCountryDatabase()->GetCountry(tag) : nullptr;
    if (!window || !country) return;
    SetTabText(window, "landtradition_value", Percent(country->GetArmyTradition()));
    SetTabText(window, "navaltradition_value", Percent(country->GetNavyTradition()));
    SetTabText(window, "discipline_value", Percent(country->GetDiscipline()));
    if (CListboxWidget* list = GetList()) {
        list->DeleteAll();
        for (const CLeader* leader : country->GetLeaders())
            if (leader) list->AddRow(new CLeaderEntry(GetOwner(), *leader), false);
        // One layout after the last row serves the whole list.
        list->Layout();
    }
    window->SetTag(kLeadersTag);
}

void CLeadersView::Refresh() {
    CFixedWindow* window = GetWindow();
    const CCountryTag tag = GetOwner().GetPlayerTag();
    const CCountry* country = tag.IsValid() && HasCountryDatabase() ? GetCountryDatabase()->GetCountry(tag) : nullptr;
    if (!window || !country) return;
    // Runs over the four recruit kinds, not the five buttons; the ruler's button follows with its
    // own condition.
    for (size_t i = 0; i < std::size(kRecruitKinds); ++i)
        if (CButton* button = window->GetButton(kButtons[i].button)) {
            if (country->CanRecruitLeader(kRecruitKinds[i])) button->Enable(); else button->Disable();
        }
    if (CButton* button = window->GetButton("button_makerulergeneral")) {
        if (country->CanConvertKing()) button->Enable(); else button->Disable();
    }
    const CListboxWidget* list = GetList();
    // Compares numbers only, so the rows are not rebuilt at every refresh.
    if (list && list->GetRows().size() != country->GetLeaders().size()) Show();
}

void CLeadersView::Recruit(int32_t kind) const {
    const CCountryTag tag = GetOwner().GetPlayerTag();
    if (const CCountry* country = tag.IsValid() ? GetCountryDatabase()->GetCountry(tag) : nullptr)
        country->PostCreateLeaderCommand(kind);
}

void CLeadersView::MakeRulerGeneral() {
    const CCountryTag tag = GetOwner().GetPlayerTag();
    if (const CCountry* country = tag.IsValid() ? GetCountryDatabase()->GetCountry(tag) : nullptr)
        country->PostConvertKingCommand();
}

// Every row has an icon of the same name, so the type icons are matched by address, which also
// tells the row. The skill icons say the same wherever they stand, so their name is enough.
bool CLeadersView::Tooltip(STooltipData& record, const CGuiObject& widget) const {
    record = STooltipData();
    if (const CListboxWidget* list = GetList())
        for (CStandardlistboxItem* row : list->GetRows()) {
            const auto* entry = dynamic_cast<const CLeaderEntry*>(row);
            const CFixedWindow* window = entry ? entry->GetWindow() : nullptr;
            if (!window || window->GetIcon("leader_types") != &widget) continue;
            // A leader gone since the row was made says nothing.
            if (const CLeader* leader = entry->FindLeader()) record.header = leader->GetTypeText();
            return true;
        }
    for (const SSkillTooltip& skill : kSkillTooltips)
        if (widget.GetName() == skill.widget) {
            record.header = ViewText(skill.header);
            return true;
        }
    return false;
}
