/*
 * Fills and refreshes the diplomacy window for one shown country, as the player's country sees it.
 * SetCountry stores the tag in m_shownCountry and then refills labels, icons and lists through
 * helpers, several of which read that member. Update keeps the buttons current and calls
 * SetCountry again when the player's status with the shown country reports a change. Each action
 * row owns a copy of its action; a click goes through DispatchAction, which opens the matching
 * dialog or view. The relation list and the status list take turns: showing one hides the other.
 */
#include "diplomacyview/DiplomacyView.h"

#include <algorithm>
#include <cmath>
#include <list>

#include "core/Conversions.h"
#include "country/Advisor.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/DiplomaticAction.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "countryview/TabWidgets.h"
#include "countryview/ViewText.h"
#include "data/Keywords.h"
#include "diplomacy/DiplomaticActions.h"
#include "diplomacyview/MoneyDialogs.h"
#include "diplomacyview/StandardDiplomacyDialog.h"
#include "game/GameState.h"
#include "graphics/Graphics.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/Scrollbar.h"
#include "gui/TextLabel.h"
#include "ingame/InGameIdler.h"
#include "ingame/InGameProvincePanel.h"
#include "ingame/KT7Dialog.h"
#include "ingame/RelationEntry.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTexts.h"
#include "rules/AdvisorType.h"
#include "rules/Culture.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "rules/Religion.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "text/TextFormat.h"

namespace {

constexpr const char* kDiplomacyTag = "diplomacy_view";
constexpr const char* kRelationListWindow = "relation_list_window";
constexpr const char* kDiploStatusList = "label_diplostatus_list";
constexpr const char* kDiploStatusRow = "domestic_entry";
// A diplomat's envoys of kind 3 are the country's spies.
constexpr int32_t kSpyEnvoyKind = 3;
constexpr int32_t kRulerTextLimit = 32;

// Without a graphics object no sprite counts as known, so callers keep whatever picture they have.
bool HasViewSprite(const std::string& name) {
    CGraphics* graphics = GetGraphics();
    return graphics && graphics->Find2dObjectType(name) != nullptr;
}

// Hides the icon while its picture changes, so that it is rebuilt whole.
void SetViewIconSprite(CIcon* icon, const std::string& sprite) {
    // An unknown sprite name leaves the icon exactly as it is, picture and visibility included.
    if (!icon || !HasViewSprite(sprite)) return;
    icon->Hide();
    icon->SetSpriteType(sprite);
    icon->Show();
}

// The status is the player's towards the tag, not the reverse, which matters for the one-sided
// relations such as vassalage. Null when there is no player country or the tag is invalid; callers
// treat that as neutral.
const CDiplomacyStatus* PlayerStatusOf(const CInGameIdler& screen, const CCountryTag& tag) {
    const CCountry* player = FindDiplomacyCountry(screen.GetPlayerTag());
    return player && tag.IsValid() ? player->GetDiplomacyStatus(tag.GetIndex()) : nullptr;
}

// A sale names its province only in its dialog, and the action refuses to
// be sent without one: its row stands for any province but the capital
// that the actor could offer, so that the dialog can open at all.
bool CanSendRowAction(const CDiplomaticAction& action) {
    if (action.CanBeSent()) return true;
    const auto* sale = dynamic_cast<const CSellProvince*>(&action);
    // Only a sale that has no province yet gets the second chance. Any other refused action leaves
    // actor null and ends at the next line.
    const CCountry* actor = sale && sale->GetProvince() <= 0 ? FindDiplomacyCountry(action.GetActor()) : nullptr;
    if (!actor) return false;
    // The trial provinces go into a copy, so the row's own action still names none when its dialog
    // opens. One sendable province is enough to end the search.
    CSellProvince probe(*sale);
    for (int32_t id : actor->GetProvinces()) {
        if (id == actor->GetCapital()) continue;
        probe.SetProvince(id);
        if (probe.CanBeSent()) return true;
    }
    return false;
}

}  // namespace

// The view's single way from a tag to a country: an invalid tag, a missing database and an unknown
// country all come back as null, so callers need one test only.
CCountry* FindDiplomacyCountry(const CCountryTag& tag) {
    return tag.IsValid() && HasCountryDatabase() ? GetCountry(tag) : nullptr;
}

CKT7Date GetDiplomacyToday() {
    const CGameState* state = GetGameState();
    return state ? state->GetCurrentDate() : CKT7Date();
}

// ---------------------------------------------------------------------------
// Shared rules of the view's texts

const char* GetDiplomaticStatusKey(const CDiplomacyStatus* status) {
    // The order of the tests is the order of importance, and the first that holds decides. War
    // hides everything else, and a country that is both married into our house and allied with us
    // reads ROYALMARRIAGEWE. A new state has to be put in at its rank, not at the end.
    if (!status) return "NEUTRAL";
    if (status->GetWar()) return "ATWARWITHUS";
    if (status->IsComradeInArms()) return "OURWARALLY";
    if (status->LeadsUnionWith()) return "INUNIONUS";
    if (status->IsInUnionUnder()) return "LEADUNIONSUS";
    // The texts are the province tooltip's, where "OURVASSAL" reads "Our
    // vassal" (a country under us): the player as the vassal reads
    // "LEADVASSALWE" ("Our overlord"), so the label never calls our
    // overlord our vassal.
    if (status->IsVassalOf()) return "LEADVASSALWE";
    if (status->IsOverlordOf()) return "OURVASSAL";
    if (status->HasRoyalMarriage()) return "ROYALMARRIAGEWE";
    if (status->HasAlliance()) return "ALLIEDWITHTHEM";
    if (status->IsGuaranteeing()) return "WEGUARANTEED";
    if (status->IsGuaranteedBy()) return "THEYGUARANTING";
    return "NEUTRAL";
}

// Each limit belongs to the band above it: 9 is still VUNLIKELY and 10 is UNLIKELY, 49 is MAYBE
// and 50 is LIKELY, and 75 is the first VLIKELY. Zero and negative chances are impossible.
const char* GetAcceptanceKey(int32_t chance) {
    if (chance < 1) return "DIPCHANCE_IMPOSSIBLE";
    if (chance < 10) return "DIPCHANCE_VUNLIKELY";
    if (chance < 20) return "DIPCHANCE_UNLIKELY";
    if (chance < 50) return "DIPCHANCE_MAYBE";
    if (chance < 75) return "DIPCHANCE_LIKELY";
    return "DIPCHANCE_VLIKELY";
}

// Skills up to 2 share frame 0 and skills from 8 upwards share frame 6; between them each point is
// a frame, so a skill of 5 gives frame 3.
int32_t GetSkillStarFrame(int32_t skill) { return std::clamp(skill - 2, 0, 6); }

// The limit counts the bytes of the whole label, with the two of the colour code and the space.
// Title and name may therefore have 29 together: a title of 4 and a name of 25 make 32 and fit,
// while a name of 26 makes 33 and is returned alone, without title or colour code.
std::string GetRulerLabelText(const std::string& title, const std::string& name, bool excommunicated) {
    std::string text = excommunicated ? "\xA7R" : "\xA7W";
    text += title + " " + name;
    if (text.size() > static_cast<size_t>(kRulerTextLimit)) return name;
    return text;
}

// Cuts a text at its line breaks and repeats the colour in force, because each line becomes a list
// row of its own and would otherwise lose it. For example, "§Yone", "two" on two lines comes out
// as "§Yone" and "§Ytwo".
std::vector<std::string> SplitColouredLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string carried;
    size_t start = 0;
    // The comparison includes the end of the text, so an empty text gives one line and a closing
    // line break gives a last line without words. After the final piece start is size() + 1, which
    // ends the loop.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        // A line with a colour code of its own is left alone and sets what later lines inherit:
        // yellow if it contains §Y anywhere, white otherwise. Before the first code nothing is
        // added.
        if (line.find('\xA7') == std::string::npos)
            line = carried + line;
        else
            carried = line.find("\xA7Y") != std::string::npos ? "\xA7Y" : "\xA7W";
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// ---------------------------------------------------------------------------
// The action rows

CDiplomaticActionItem::CDiplomaticActionItem(CInGameIdler& screen, const CDiplomaticAction& action,
                                             CDiplomacyView& view)
    : CStandardlistboxItem(&screen.GetGui(), nullptr, kRowType),
      m_screen(screen),
      m_clickGlue(this, &CDiplomaticActionItem::OnClick),
      m_action(action.Clone()),
      m_view(view) {
    // The row works on its own clone of the action, since the list that RefreshActionList builds
    // rows from is gone when that method returns.
    if (CButton* button = GetWindow() ? GetWindow()->GetButton("button_diploaction") : nullptr) {
        button->AddObserver(&m_clickGlue);
        const std::string title = m_action->GetTitle();
        button->SetText(title);
        button->SetCaption(title, nullptr);
    }
    // Sets the button's state at once, so that a new row does not offer a refused action until the
    // next Update.
    Refresh();
}

CDiplomaticActionItem::~CDiplomaticActionItem() {
    // The GUI is asked whether it still has the window before the window is used, as it may have
    // been destroyed ahead of the row. If it lives on, its button must forget m_clickGlue, which
    // dies with this row.
    if (GetWindow() && m_screen.GetGui().Contains(GetWindow()))
        if (CButton* button = GetWindow()->GetButton("button_diploaction")) button->RemoveObserver(&m_clickGlue);
}

// A diplomat already on the way to the recipient blocks the row, whatever the action itself says.
// The state is compared before each change because this runs on every Update, and an unchanged
// button is left untouched.
void CDiplomaticActionItem::Refresh() {
    CButton* button = GetWindow() ? GetWindow()->GetButton("button_diploaction") : nullptr;
    if (!button) return;
    const CCountry* actor = FindDiplomacyCountry(m_action->GetActor());
    const bool enRoute = actor && m_action->GetRecipient().IsValid() &&
                         actor->IsDiplomatEnRoute(m_action->GetRecipient().GetIndex());
    if (enRoute || !CanSendRowAction(*m_action)) {
        if (button->GetState() != CButton::STATE_DISABLED) button->Disable();
    } else if (button->GetState() == CButton::STATE_DISABLED) {
        button->Enable();
    }
}

bool CDiplomaticActionItem::IsButtonEnabled() const {
    const CButton* button = GetWindow() ? GetWindow()->GetButton("button_diploaction") : nullptr;
    return button && button->GetState() != CButton::STATE_DISABLED;
}

void CDiplomaticActionItem::OnClick() { m_view.DispatchAction(*m_action); }

// A null widget is refused first: in a row without the button, the comparison would otherwise
// match null with null.
bool CDiplomaticActionItem::OwnsWidget(const CGuiObject* widget) const {
    return widget && GetWindow() && widget == GetWindow()->GetButton("button_diploaction");
}

STooltipData CDiplomaticActionItem::GetTooltip() const {
    STooltipData record;
    record.header = m_action->GetRefusalReason();
    return record;
}

// Decides whether RefreshActionList may keep a row. Establishing and cancelling the same thing are
// different rows, since they differ in title. Nothing beyond these four properties is compared.
bool CDiplomaticActionItem::Matches(const CDiplomaticAction& action) const {
    return m_action->GetActionType() == action.GetActionType() && m_action->GetRecipient() == action.GetRecipient() &&
           m_action->GetActor() == action.GetActor() && m_action->IsEstablish() == action.IsEstablish();
}

// ---------------------------------------------------------------------------
// The view

CDiplomacyView::CDiplomacyView(CInGameIdler& screen, CInGameProvincePanel& panel, CFixedWindow* window)
    : m_nationSortGlue(this, &CDiplomacyView::OnSortByNation),
      m_relationSortGlue(this, &CDiplomacyView::OnSortByRelation),
      m_toggleGlue(this, &CDiplomacyView::ToggleRelationList),
      m_window(window),
      m_screen(screen),
      m_panel(panel) {
    // A view without a window hooks up nothing; the other methods have to cope with the null.
    if (!m_window) return;
    if (CFixedWindow* relations = m_window->GetSubWindow(kRelationListWindow)) {
        if (CButton* button = relations->GetButton("sortby_nation_button")) button->AddObserver(&m_nationSortGlue);
        if (CButton* button = relations->GetButton("sortby_relation_button")) button->AddObserver(&m_relationSortGlue);
    }
    if (CButton* button = m_window->GetButton("toggle_diploview_button")) button->AddObserver(&m_toggleGlue);
    CGui& gui = screen.GetGui();
    // The idea icons are not in the window's layout but are made here from a template, so without
    // that type there is nothing to place.
    if (!gui.GetType("ideas_small")) return;
    const SGuiPoint start = gui.GetTemplatePosition("foreign_idea_start");
    const SGuiPoint offset = gui.GetTemplatePosition("foreign_idea_offset");
    for (int32_t i = 0; i < kIdeaIcons; ++i) {
        CIcon* icon = gui.CreateIcon("ideas_small", nullptr);
        if (!icon) continue;
        // Icon i stands i offsets from the start: with a start of (10, 20) and an offset of (30,
        // 0), the third icon, i = 2, goes to (70, 20).
        icon->SetPosition(PackGuiPosition({static_cast<int16_t>(start.x + i * offset.x),
                                           static_cast<int16_t>(start.y + i * offset.y)}));
        m_window->AddChild("idea_icon" + std::to_string(i), icon);
        icon->Show();
        m_ideaIcons[i] = icon;
    }
}

CDiplomacyView::~CDiplomacyView() {
    // The window can go before the view does, so it is looked up in the GUI first. While it
    // exists, its buttons must drop the glues, which are members of this view.
    if (!m_window || !m_screen.GetGui().Contains(m_window)) return;
    if (CFixedWindow* relations = m_window->GetSubWindow(kRelationListWindow)) {
        if (CButton* button = relations->GetButton("sortby_nation_button")) button->RemoveObserver(&m_nationSortGlue);
        if (CButton* button = relations->GetButton("sortby_relation_button"))
            button->RemoveObserver(&m_relationSortGlue);
    }
    if (CButton* button = m_window->GetButton("toggle_diploview_button")) button->RemoveObserver(&m_toggleGlue);
}

void CDiplomacyView::Show() {
    if (!m_window) return;
    m_window->Show();
    // The view opens with the relation list closed, whatever was open when it was last hidden.
    if (CFixedWindow* relations = m_window->GetSubWindow(kRelationListWindow)) relations->Hide();
}

void CDiplomacyView::Hide() {
    if (m_window) m_window->Hide();
}

bool CDiplomacyView::IsShown() const { return m_window && m_window->IsVisible(); }

CListboxWidget* CDiplomacyView::GetActionList() const {
    return m_window ? m_window->GetListbox("diploaction_list") : nullptr;
}

CListboxWidget* CDiplomacyView::GetRelationList() const {
    CFixedWindow* relations = m_window ? m_window->GetSubWindow(kRelationListWindow) : nullptr;
    return relations ? relations->GetListbox("domestictext_relationlist") : nullptr;
}

CIcon* CDiplomacyView::GetIdeaIcon(int32_t index) const {
    return index >= 0 && index < kIdeaIcons ? m_ideaIcons[index] : nullptr;
}

// Called again at the end of SetCountry, RefreshActionList and FillRelationList, once the new rows
// are in place.
void CDiplomacyView::TagWidgets() {
    if (m_window) m_window->SetTag(kDiplomacyTag);
}

void CDiplomacyView::SetCountry(const CCountryTag& tag) {
    // Stored before any test and before the helpers run, because they read the member and not the
    // parameter. If the country does not exist, the next Update finds that out from this tag and
    // returns the panel to its overview.
    m_shownCountry = tag;
    CCountry* shown = FindDiplomacyCountry(tag);
    if (!m_window || !shown) return;
    SetTabText(m_window, "label_nation", shown->GetName());
    const CGovernment* government = shown->GetGovernment();
    SetTabText(m_window, "label_fog", government ? government->GetDisplayName() : std::string());
    if (CIcon* shield = m_window->GetIcon("countryshield")) shield->SetValue(tag.GetIndex());
    const CDiplomacyStatus* status = PlayerStatusOf(m_screen, tag);
    SetTabText(m_window, "label_relation", ViewText(GetDiplomaticStatusKey(status)));
    FillStatusList();
    // The raw value counts thousandths and the division cuts towards zero, so 125900 shows as 125
    // and -1500 as -1. Without a status the relation is 0.
    const int32_t relation = status ? status->GetValue().GetRaw() / 1000 : 0;
    SetTabText(m_window, "label_relation_value", ViewText("RELATION", {{"RELATION", std::to_string(relation)}}));
    SetTabText(m_window, "label_reputation", shown->GetBadboyText());
    SetTabText(m_window, "label_trust", shown->GetTrustText(m_screen.GetPlayerTag().GetIndex()));
    RefreshActionList(tag);
    if (CIcon* religion = m_window->GetIcon("religion_icon"); religion && shown->GetReligion())
        religion->SetValue(shown->GetReligion()->GetIndex());
    const int32_t stability = shown->GetStability().GetRaw() / 1000;
    // std::to_string writes the minus itself, so only the plus is added: a raw 2000 reads "+2",
    // -1000 reads "-1", and zero reads "+0".
    SetTabText(m_window, "value_stability", (stability >= 0 ? "+" : "") + std::to_string(stability));
    SetTabText(m_window, "value_rank", "#" + std::to_string(shown->GetPrestigeRank()));
    // Dividing the thousandths by 10 shows prestige in hundredths of a point: a raw 250 gives 25.
    SetTabText(m_window, "value_prestige", ViewDecimal(static_cast<float>(shown->GetPrestige().GetRaw()) / 10.0f, 0));
    FillRuler();
    SetTabText(m_window, "label_culture", shown->GetPrimaryCulture() ? shown->GetPrimaryCulture()->GetName() : "");
    FillAdvisors();
    CTechnologyDatabase& technology = GetTechnologyDatabase();
    // Both lines need their table, number 0 for land and number 1 for naval, so nothing is written
    // unless at least two exist.
    if (technology.GetTableCount() > 1) {
        const auto line = [&](int32_t table) {
            const CTechnologyTable* entry = technology.GetTable(table);
            return (entry ? entry->GetDisplayName() : std::string()) + ": " +
                   std::to_string(shown->GetTechnology().GetLevel(table));
        };
        SetTabText(m_window, "land_tech", line(0));
        SetTabText(m_window, "Naval_tech", line(1));
    }
    CFixedWindow* relations = m_window->GetSubWindow(kRelationListWindow);
    CListboxWidget* statusList = m_window->GetListbox(kDiploStatusList);
    // An open relation list belongs to the former country and is refilled for the new one. Passing
    // false keeps the column and the direction the player chose.
    if (!relations || !relations->IsVisible()) {
        if (statusList) statusList->Show();
    } else {
        if (m_sortByRelation)
            SortByRelation(false);
        else
            SortByNation(false);
        relations->Show();
        if (statusList) statusList->Hide();
    }
    TagWidgets();
    FillIdeas();
    SetSpyButton();
}

// Relies on SetCountry having tested m_window, as do FillRuler and FillAdvisors.
void CDiplomacyView::FillStatusList() {
    CListboxWidget* list = m_window->GetListbox(kDiploStatusList);
    if (!list) return;
    list->DeleteAll();
    // The shown country's diplomatic situation in words is not written yet:
    // the list shows the player's status line alone.
    const std::string text = "\xA7Y" + ViewText(GetDiplomaticStatusKey(PlayerStatusOf(m_screen, m_shownCountry)));
    for (const std::string& line : SplitColouredLines(text)) {
        auto* row = new CStandardlistboxItem(&m_screen.GetGui(), nullptr, kDiploStatusRow);
        if (CInstantTextBox* box = row->GetWindow() ? row->GetWindow()->GetInstantTextBox("text") : nullptr)
            box->SetText(line);
        // The rows are laid out together by the one call after the loop.
        list->AddRow(row, false);
    }
    list->Layout();
}

void CDiplomacyView::FillRuler() {
    const CCountry* shown = FindDiplomacyCountry(m_shownCountry);
    const CMonarch* monarch = shown ? shown->GetMonarch() : nullptr;
    if (!monarch) return;
    SetTabText(m_window, "label_ruler",
             GetRulerLabelText(shown->GetRulerTitle(), monarch->GetName(), shown->IsExcommunicated()));
    const std::pair<const char*, int32_t> stars[] = {
        {"administration_stars", monarch->GetADM()},
        {"diplomacy_stars", monarch->GetDIP()},
        {"warfare_stars", monarch->GetMIL()},
    };
    for (const auto& [name, skill] : stars)
        if (CIcon* icon = m_window->GetIcon(name)) icon->SetValue(GetSkillStarFrame(skill));
}

void CDiplomacyView::FillAdvisors() {
    const CCountry* shown = FindDiplomacyCountry(m_shownCountry);
    CIcon* icons[3] = {m_window->GetIcon("advisor_1"), m_window->GetIcon("advisor_2"), m_window->GetIcon("advisor_3")};
    // All three icons go back to the empty picture first; otherwise a country with fewer than
    // three advisors would keep showing those of the country before it.
    const bool empty = HasViewSprite("GFX_advisor_noAdvisorType");
    for (CIcon* icon : icons)
        if (icon && empty) icon->SetSpriteType("GFX_advisor_noAdvisorType");
    size_t n = 0;
    // The choice yields a temporary vector, which the loop keeps alive until it ends; without a
    // country it is empty and the loop does nothing.
    for (const CAdvisor* advisor : shown ? shown->GetAdvisors() : std::vector<CAdvisor*>()) {
        if (n >= 3) break;
        // The place is taken before the advisor is looked at, so one without a type or a known
        // picture leaves its icon empty and the next advisor does not move up.
        CIcon* icon = icons[n++];
        const std::string sprite = advisor && advisor->GetType() ? "GFX_advisor_" + advisor->GetType()->GetName() : "";
        if (icon && !sprite.empty() && HasViewSprite(sprite)) icon->SetSpriteType(sprite);
    }
    for (CIcon* icon : icons)
        if (icon) icon->Show();
}

void CDiplomacyView::FillIdeas() {
    const CCountry* shown = FindDiplomacyCountry(m_shownCountry);
    // Gives the reference below an empty list to stand for when there is no country, which hides
    // all the icons.
    const std::vector<const CIdea*> none;
    const std::vector<const CIdea*>& ideas = shown ? shown->GetIdeas() : none;
    for (int32_t i = 0; i < kIdeaIcons; ++i) {
        CIcon* icon = m_ideaIcons[i];
        if (!icon) continue;
        // Beyond the country's slots an icon would show an earlier
        // country's idea: it goes hidden instead.
        if (static_cast<size_t>(i) >= ideas.size()) {
            icon->Hide();
            continue;
        }
        const CIdea* idea = ideas[static_cast<size_t>(i)];
        // A slot without an idea is shown greyed out, unlike a slot the country does not have.
        // With the slots idea, empty, idea, the icons 0 and 2 show their ideas, 1 is disabled, and
        // those from 3 on are hidden.
        if (idea && idea->IsValid()) {
            SetViewIconSprite(icon, "GFX_idea_" + idea->GetName());
            // The ideas share one strip, a frame per idea.
            icon->SetValue(idea->GetIndex());
            // The icon may have stood for an empty slot of the country shown before, so the
            // disabled state has to be undone.
            if (icon->GetState() == CButton::STATE_DISABLED) icon->SetState(CButton::STATE_NORMAL);
        } else {
            SetViewIconSprite(icon, "GFX_idea_empty");
            icon->SetState(CButton::STATE_DISABLED);
        }
        icon->Show();
    }
}

// Follows the player's envoys, not those of the shown country. Without a player country the button
// is disabled. As in the action rows, the state is compared first so that repeated calls change
// nothing.
void CDiplomacyView::SetSpyButton() {
    CButton* spy = m_window ? m_window->GetButton("send_spy_button") : nullptr;
    const CCountry* player = FindDiplomacyCountry(m_screen.GetPlayerTag());
    if (!spy) return;
    if (player && player->GetEnvoys(kSpyEnvoyKind) >= CFixedPoint(1000)) {
        if (spy->GetState() == CButton::STATE_DISABLED) spy->Enable();
    } else if (spy->GetState() != CButton::STATE_DISABLED) {
        spy->Disable();
    }
}

// Keeps the rows when the player's actions are still the same in number, order and kind, and then
// only refreshes their buttons. Any difference rebuilds the whole list, which is costlier but
// leaves no row with an outdated action.
void CDiplomacyView::RefreshActionList(const CCountryTag& tag) {
    CListboxWidget* list = GetActionList();
    const CCountry* player = FindDiplomacyCountry(m_screen.GetPlayerTag());
    if (!list || !player) return;
    const std::vector<std::unique_ptr<CDiplomaticAction>> actions = player->GetDiplomaticActions(tag);
    const std::vector<CStandardlistboxItem*>& rows = list->GetRows();
    bool same = actions.size() == rows.size();
    for (size_t i = 0; i < actions.size() && i < rows.size(); ++i) {
        auto* row = dynamic_cast<CDiplomaticActionItem*>(rows[i]);
        // A row of another type fails the cast and counts as a difference.
        if (!row || !row->Matches(*actions[i])) {
            same = false;
            break;
        }
        row->Refresh();
    }
    if (!same) {
        // A shorter list rebuilds too: stale rows would offer what can no
        // longer be sent (a crusade after the curia is lost).
        CScrollbar* bar = list->GetScrollbar();
        // Read before the rows are deleted and put back only after the layout, when the new rows
        // have their places again. The -1 stands for a list without a scrollbar.
        const int32_t scroll = bar ? bar->GetValue() : -1;
        list->DeleteAll();
        for (const auto& action : actions)
            if (action) list->AddRow(new CDiplomaticActionItem(m_screen, *action, *this), false);
        list->Layout();
        if (bar && scroll > -1) bar->SetValue(scroll, false);
    }
    // SetCountry can run while the view is hidden, and the rebuilt list must not show on its own.
    if (m_window && !m_window->IsVisible()) list->Hide();
    TagWidgets();
}

void CDiplomacyView::OpenDialog(std::unique_ptr<CKT7Dialog> dialog) {
    if (!dialog) return;
    int32_t x = 0, y = 0;
    m_panel.GetBackgroundPosition(x, y);
    // Position and order are set while the dialog is still held here; after the move the screen
    // owns it and this pointer is null. The dialog appears where the province panel's background
    // stands.
    dialog->SetPosition(x, y);
    dialog->BringToFront();
    m_screen.AddUpdateable(std::move(dialog));
}

// Chooses the dialog by the action's type. Opening one sends nothing by itself here; the dialog
// receives the action and this view. A type that is not listed is ignored, so a new kind of action
// needs its case here or its row does nothing when clicked.
void CDiplomacyView::DispatchAction(const CDiplomaticAction& action) {
    switch (action.GetActionType()) {
        case KW_ROYAL_MARRIAGE:
        case KW_DECLAREWAR:
        case KW_ALLIANCEACTION:
        case KW_EMBARGOACTION:
        case KW_TRADEAGREEMENTACTION:
        case KW_ANNEXATIONACTION:
        case KW_VASSALACTION:
        case KW_GUARANTEEACTION:
        case KW_WARNINGACTION:
        case KW_MILACCESS:
        case KW_OFFERMILACCESS:
        case KW_INSULTACTION:
        case KW_GIFTACTION:
        case KW_CLAIMACTION:
        case KW_OPEN_MARKET:
        case KW_CALL_CRUSADE_ACTION:
        case KW_EXCOMMUNICATE_ACTION:
            OpenDialog(std::make_unique<CStandardDiplomacyDialog>(m_screen, action, *this));
            break;
        case KW_WARSUBSIDY:
            // Only starting a subsidy needs the money dialog; ending one goes through the standard
            // dialog.
            if (action.IsEstablish())
                OpenDialog(std::make_unique<CWarSubsidyDialog>(m_screen, action, *this));
            else
                OpenDialog(std::make_unique<CStandardDiplomacyDialog>(m_screen, action, *this));
            break;
        case KW_OFFERLOAN: OpenDialog(std::make_unique<CRequestLoanDialog>(m_screen, action, *this)); break;
        case KW_SELLPROV: OpenDialog(std::make_unique<CSellProvinceDialog>(m_screen, action, *this)); break;
        // Peace has a whole view of its own, which is opened without being given the action.
        case KW_REQUESTPEACE: m_screen.OpenPeaceView(); break;
        default: break;
    }
}

void CDiplomacyView::Update() {
    const CCountry* shown = FindDiplomacyCountry(m_shownCountry);
    // A country can lose its last province while it is shown. The panel then goes back to its
    // overview, and the return keeps the rest of this method from working on a country that is no
    // longer there.
    if (!shown || shown->GetProvinces().empty()) {
        m_panel.ResetToOverview();
        return;
    }
    if (CListboxWidget* list = GetActionList())
        for (CStandardlistboxItem* row : list->GetRows())
            if (auto* item = dynamic_cast<CDiplomaticActionItem*>(row)) item->Refresh();
    SetSpyButton();
    const CCountry* player = FindDiplomacyCountry(m_screen.GetPlayerTag());
    CDiplomacyStatus* status = player ? player->GetDiplomacyStatus(m_shownCountry.GetIndex()) : nullptr;
    // The full refill happens only when the player's status with the country reports a change;
    // other passes stop at the buttons.
    if (status && status->TakeChanged()) SetCountry(m_shownCountry);
}

// ---------------------------------------------------------------------------
// The relation list

void CDiplomacyView::SortByNation(bool toggle) {
    // Each column remembers its own direction, so sorting by the other one and coming back does
    // not lose it. The toggle reverses the direction before the list is filled.
    m_sortByRelation = false;
    if (toggle) m_nationAscending = !m_nationAscending;
    FillRelationList();
}

void CDiplomacyView::SortByRelation(bool toggle) {
    m_sortByRelation = true;
    if (toggle) m_relationAscending = !m_relationAscending;
    FillRelationList();
}

void CDiplomacyView::FillRelationList() {
    CListboxWidget* list = GetRelationList();
    const CCountry* shown = FindDiplomacyCountry(m_shownCountry);
    if (!list || !shown) return;
    // Hidden while it is emptied and refilled, and shown again only after the layout.
    list->Hide();
    list->DeleteAll();
    const CGameState* state = GetGameState();
    const bool discovery = state && state->IsDiscoveryOn();
    // Name and value are copied once, so the sorting below does not have to look up countries and
    // statuses at each comparison.
    struct SEntry {
        CCountryTag tag;
        std::string name;
        float value;
    };
    std::list<SEntry> entries;
    // Needs no null test: FindDiplomacyCountry has found the shown country, which it does only
    // when the database exists.
    CCountryDatabase* countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries->GetCount(); ++index) {
        const CCountry* country = countries->GetCountryByIndex(index);
        // Countries without land are left out, and so is the shown country, which has no relation
        // to itself.
        if (!country || country->GetProvinces().empty() || country->GetTag() == m_shownCountry) continue;
        if (discovery) {
            const CProvince* capital =
                country->GetCapital() > 0 && GetMap() ? GetMap()->GetMapProvince(country->GetCapital()) : nullptr;
            // With discovery on, a country counts as known once its capital is discovered, and it
            // is the shown country's knowledge that counts, not the player's. A country without a
            // capital on the map is left out too.
            if (!capital || !capital->IsDiscoveredBy(m_shownCountry)) continue;
        }
        const CDiplomacyStatus* status = shown->GetDiplomacyStatus(index);
        SEntry entry{country->GetTag(), country->GetName(),
                     status ? static_cast<float>(status->GetValue().GetRaw()) / 1000.0f : 0.0f};
        // From the front: before the first entry that does not belong before
        // the new one, so equal values come newest first.
        auto at = entries.begin();
        // Passes the entries that belong before the new one and stops at the first that does not.
        // With relations falling and 50, 0 in the list, a new 20 passes 50, stops at 0 and gives
        // 50, 20, 0. Rising names are the exception for equals: an equal name is passed as well,
        // so there the later country goes behind.
        for (; at != entries.end(); ++at) {
            bool before;
            if (m_sortByRelation)
                before = m_relationAscending ? at->value < entry.value : at->value > entry.value;
            else
                before = m_nationAscending ? !(at->name > entry.name) : at->name > entry.name;
            if (!before) break;
        }
        entries.insert(at, std::move(entry));
    }
    for (const SEntry& entry : entries)
        list->AddRow(new CRelationEntry(m_screen, entry.tag, m_shownCountry), false);
    list->Layout();
    list->Show();
    TagWidgets();
}

// Opening sorts by relation with the direction reversed from the last time, because it passes
// true; closing leaves the rows and the direction as they are.
void CDiplomacyView::ToggleRelationList() {
    CFixedWindow* relations = m_window ? m_window->GetSubWindow(kRelationListWindow) : nullptr;
    CListboxWidget* statusList = m_window ? m_window->GetListbox(kDiploStatusList) : nullptr;
    if (!relations) return;
    if (relations->IsVisible()) {
        relations->Hide();
        if (statusList) statusList->Show();
        return;
    }
    // FillRelationList returns before emptying the list when the shown country is gone, so the old
    // rows are removed here first.
    if (CListboxWidget* list = GetRelationList()) list->DeleteAll();
    SortByRelation(true);
    relations->Show();
    if (statusList) statusList->Hide();
}

// GetTooltip: DiplomacyViewTooltip.cpp.
