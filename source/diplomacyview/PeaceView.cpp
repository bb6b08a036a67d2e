/*
 * Runs the two windows of a peace negotiation: a first one that judges the war and offers the
 * choices, and a second one where terms are picked. The choice made in the first sets the demand
 * mode, the boxes allowed and the opening tab. Buttons, boxes and term rows then work on a single
 * offer, m_offer, and each Update reads it back into texts, button states and the acceptance line.
 * Send wraps the offer in an action, posts its command to the session and closes the view.
 * SetOpponent must come before Open, as the shared war is found through the opponent.
 */
#include "diplomacyview/PeaceView.h"

#include <algorithm>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "countryview/TabWidgets.h"
#include "countryview/ViewText.h"
#include "diplomacy/DiplomaticActions.h"
#include "diplomacyview/PeaceTermRows.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "graphics/Color.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/GuiElement3d.h"
#include "gui/GuiType.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "gui/TextLabel.h"
#include "gui/TooltipData.h"
#include "ingame/KT7Idler.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/War.h"
#include "rules/Government.h"
#include "rules/Religion.h"
#include "session/Session.h"

namespace {

// The position in this array is the tab number: FillTermList takes 0 as provinces, 1 as cores, 2
// as vassals and 3 as countries to release. The labels below must keep the same order.
constexpr const char* kTabButtons[CPeaceView::kTabCount] = {"secede_provinces", "give_up_cores", "cancel_vassals",
                                                            "release_nations"};
constexpr const char* kTabLabels[CPeaceView::kTabCount] = {"PROVINCES", "GIVE_UP_CORES", "CANCEL_VASSALS",
                                                           "RELEASE_NATIONS"};
constexpr const char* kForceBoxes[] = {"force_vassal_checkbox", "force_religion_checkbox", "force_union_checkbox"};
constexpr const char* kTooltipTag = "peace_view";

CCountry* FindCountry(const CCountryTag& tag) {
    return tag.IsValid() && HasCountryDatabase() ? GetCountryDatabase()->GetCountry(tag) : nullptr;
}

CCheckBox* Box(CFixedWindow* window, const char* name) { return window ? window->GetCheckBox(name) : nullptr; }

// A missing window or box is passed over, so callers need not check for either.
void EnableBox(CFixedWindow* window, const char* name, bool enabled) {
    if (CCheckBox* box = Box(window, name)) enabled ? box->Enable() : box->Disable();
}

}  // namespace

CPeaceView::CPeaceView(CKT7Idler& screen)
    : m_screen(screen),
      m_opponent(CCountryTag()),
      m_tabGlue(this, &CPeaceView::OnTab),
      m_sendGlue(this, &CPeaceView::OnSend),
      m_cancelGlue(this, &CPeaceView::OnCancel),
      m_resetGlue(this, &CPeaceView::OnReset),
      m_incGlue(this, &CPeaceView::OnIncreaseCash),
      m_decGlue(this, &CPeaceView::OnDecreaseCash),
      m_annexGlue(this, &CPeaceView::OnAnnex),
      m_demandGlue(this, &CPeaceView::OnDemandPeace),
      m_whiteGlue(this, &CPeaceView::OnWhitePeace),
      m_offerGlue(this, &CPeaceView::OnOfferPeace) {
    CGui& gui = screen.GetGui();
    // The window is created only when the gui defines its type. Either window may thus stay null,
    // and the methods below test for that.
    if (gui.GetType("peace_window")) m_peaceWindow = gui.CreateWindow("peace_window", nullptr);
    if (m_peaceWindow) {
        for (int32_t tab = 0; tab < kTabCount; ++tab)
            Bind(m_peaceWindow, kTabButtons[tab], kTabLabels[tab], &m_tabGlue);
        Bind(m_peaceWindow, "send", "SEND_OFFER", &m_sendGlue);
        Bind(m_peaceWindow, "cancel", "CANCEL_OFFER", &m_cancelGlue);
        Bind(m_peaceWindow, "reset_button", nullptr, &m_resetGlue);
        Bind(m_peaceWindow, "inccash", nullptr, &m_incGlue);
        Bind(m_peaceWindow, "deccash", nullptr, &m_decGlue);
        m_peaceWindow->SetTag(kTooltipTag);
        // The element's drawing is routed to this view, which must hand it back before it dies;
        // the destructor does so.
        if (C3dGuiElement* element = m_peaceWindow->Get3dGuiElement("peace_gfx_view"))
            if (CCallBackRenderObject* render = element->GetRenderObject()) render->SetCallBack(this);
        m_peaceWindow->Hide();
    }
    if (gui.GetType("pre_peace_window")) m_prePeaceWindow = gui.CreateWindow("pre_peace_window", nullptr);
    if (m_prePeaceWindow) {
        Bind(m_prePeaceWindow, "annex_button", "ANNEX_NATION", &m_annexGlue);
        Bind(m_prePeaceWindow, "demand_button", "DEMAND_PEACE", &m_demandGlue);
        Bind(m_prePeaceWindow, "whitepeace_button", "OFFER_WP", &m_whiteGlue);
        Bind(m_prePeaceWindow, "offer_button", "OFFER_PEACE", &m_offerGlue);
        // Both windows' cancel buttons share one observer, so going back from the terms closes the
        // whole view and does not return to the first window.
        Bind(m_prePeaceWindow, "cancel_button", "BACK", &m_cancelGlue);
        m_prePeaceWindow->SetTag(kTooltipTag);
        m_prePeaceWindow->Hide();
    }

    // The map sits where the window's marker icon is; the icon itself is
    // never shown.
    int32_t x = 0, y = 0;
    // The icon's position is relative to its window, so the two are added: a window at (100, 50)
    // with the icon at (20, 30) puts the map at (120, 80).
    if (CIcon* start = m_peaceWindow ? m_peaceWindow->GetIcon("mapwidget_start") : nullptr) {
        const SGuiPoint at = start->GetPosition();
        const SGuiPoint window = m_peaceWindow->GetScreenPosition();
        x = window.x + at.x;
        y = window.y + at.y;
        start->Hide();
    }
    // One colour per province, indexed by province id. A negative count is raised to 0 first,
    // since the cast to size_t would turn it into a huge size.
    m_provinceColours.assign(GetMap() ? static_cast<size_t>(std::max(GetMap()->GetProvinceCount(), 0)) : 0, 0u);
    if (CGameGraphicsFactory* factory = GetGameGraphicsFactory())
        m_map = factory->CreateMapWidget(x, y, kMapWidth, kMapHeight, 900, 700, m_provinceColours);
}

// The gui may have dropped the windows already, so each is touched only while the gui still
// contains it. The rows go first, as they hold references to this view, and the drawing callback
// returns to its element so that nothing calls into a dead view.
CPeaceView::~CPeaceView() {
    CGui& gui = m_screen.GetGui();
    for (CFixedWindow* window : {m_peaceWindow, m_prePeaceWindow})
        if (window && gui.Contains(window)) {
            if (CListboxWidget* list = window->GetListbox("peace_list")) list->DeleteAll();
            if (C3dGuiElement* element = window->Get3dGuiElement("peace_gfx_view"))
                if (CCallBackRenderObject* render = element->GetRenderObject()) render->SetCallBack(element);
            window->Destroy();
        }
}

// Hooks up one button if the window has it; a null label leaves the caption as it is.
void CPeaceView::Bind(CFixedWindow* window, const char* widget, const char* label, CButtonObserver* observer) {
    CButton* button = window->GetButton(widget);
    if (!button) return;
    button->AddObserver(observer);
    if (label) button->SetCaption(ViewText(label), nullptr);
}

CCountry* CPeaceView::Player() const { return FindCountry(m_screen.GetPlayerTag()); }
CCountry* CPeaceView::Opponent() const { return FindCountry(m_opponent); }

// Looks the war up through the player's relation with the opponent. Null when either is unset or
// the two share no war, which is how the other methods notice that peace has come.
CWar* CPeaceView::SharedWar() const {
    const CCountry* player = Player();
    const CDiplomacyStatus* status = player && m_opponent.IsValid() ? player->GetDiplomacyStatus(m_opponent.GetIndex()) : nullptr;
    return status ? status->GetWar() : nullptr;
}

// The leader of a side is its first member, so the tag leads if it stands first among the
// attackers or the defenders.
bool CPeaceView::Leads(const CWar& war, const CCountryTag& tag) const {
    const auto first = [&tag](const std::vector<CCountryTag>& side) {
        return !side.empty() && side.front().GetIndex() == tag.GetIndex();
    };
    return first(war.GetAttackers()) || first(war.GetDefenders());
}

// Starts a fresh offer against this opponent. The force boxes have to be cleared along with it,
// since Update copies their ticks into the offer and old ones would come back as terms.
void CPeaceView::SetOpponent(const CCountryTag& tag) {
    m_opponent = tag;
    m_offer = CPeaceOffer();
    for (const char* name : kForceBoxes)
        if (CCheckBox* box = Box(m_peaceWindow, name)) box->Uncheck();
}

// The first bound reached from the top wins, so the order of the tests matters: 39 gives PO_PD_10,
// -5 still gives PO_PD_NEG_5, and -6 falls to PO_PD_NEG_25.
const char* CPeaceView::LadderKey(int32_t score) {
    if (score >= 70) return "PO_PD_70";
    if (score >= 40) return "PO_PD_40";
    if (score >= 10) return "PO_PD_10";
    if (score >= -5) return "PO_PD_NEG_5";
    if (score >= -25) return "PO_PD_NEG_25";
    if (score >= -60) return "PO_PD_NEG_60";
    if (score >= -99) return "PO_PD_NEG_99";
    return "PO_PD_NEG_100";
}

std::string CPeaceView::Assess(int32_t score, int32_t resolve, bool canAnnex, const CCountry& opponent, bool weLead,
                               bool theyLead) {
    // Full score with annexation possible replaces the whole assessment, so neither the resolve
    // nor the leaders are mentioned.
    if (score >= 100 && canAnnex) {
        const CReligion* religion = opponent.GetReligion();
        return ViewText("PO_PD_100", {{"NATION", opponent.GetName()},
                                      {"ENEMY", opponent.GetName()},
                                      {"RELIGION", religion ? religion->GetName() : std::string()}});
    }
    std::string text;
    int32_t ladder = score;
    // An enemy whose resolve is above 99 makes a winning score count for half. A score of 60 is
    // then judged as 30 and reads PO_PD_10 instead of PO_PD_40; zero and negative scores are left
    // alone.
    if (score > 0 && resolve > 99) {
        text += ViewText("NOT_BROKEN");
        ladder = score / 2;
    }
    text += ViewText(LadderKey(ladder));
    text += "\n\n";
    text += ViewText(weLead ? "PO_WELEAD" : "PO_WENOTLEAD");
    text += ViewText(theyLead ? "PO_THEYLEAD" : "PO_THEYNOTLEAD");
    return text;
}

void CPeaceView::SetShields(CFixedWindow* window) {
    if (!window) return;
    // The shields are icons; any element kind of the name will do.
    if (auto* shield = dynamic_cast<CButton*>(window->FindElement("player_shield")))
        shield->SetValue(m_screen.GetPlayerTag().GetIndex());
    if (auto* shield = dynamic_cast<CButton*>(window->FindElement("opponent_shield"))) shield->SetValue(m_opponent.GetIndex());
}

void CPeaceView::Open() {
    CInGameView::Open();
    // Holds back drawing until RefreshMap has framed the region for this opening.
    m_mapReady = false;
    if (m_prePeaceWindow) {
        m_prePeaceWindow->Show();
        m_prePeaceWindow->BringToTop();
    }
    SetShields(m_prePeaceWindow);
    SetShields(m_peaceWindow);
    const CWar* war = SharedWar();
    const CCountry* player = Player();
    const CCountry* opponent = Opponent();
    // The window is already up by now; without a shared war its texts just keep what they had.
    if (!war || !player || !opponent) return;
    const int32_t score = war->GetWarScore(player->GetTag(), m_opponent);
    SetTabText(m_prePeaceWindow, "desc",
             Assess(score, opponent->GetWarResolve(), player->CanAnnexEnemy(m_opponent), *opponent,
                    Leads(*war, player->GetTag()), Leads(*war, m_opponent)));
    SetTabText(m_prePeaceWindow, "warscore", IntToString(score) + "%");
}

void CPeaceView::Close() {
    CInGameView::Close();
    if (m_prePeaceWindow) m_prePeaceWindow->Hide();
    if (m_peaceWindow) m_peaceWindow->Hide();
}

// The mode is stored twice, for this view and on the offer. Both callers open the first tab only
// afterwards, so the term lists are gathered with the right direction.
void CPeaceView::OpenPeaceWindow(bool demand) {
    m_demandMode = demand;
    if (m_peaceWindow) {
        m_peaceWindow->Show();
        m_peaceWindow->BringToTop();
        if (CIcon* start = m_peaceWindow->GetIcon("mapwidget_start")) start->Hide();
    }
    if (m_prePeaceWindow) m_prePeaceWindow->Hide();
    m_offer.SetDemand(demand);
}

void CPeaceView::OnOfferPeace() {
    OpenPeaceWindow(false);
    // Vassalage, conversion and union can only be demanded, so offering peace switches all three
    // off.
    for (const char* name : kForceBoxes) EnableBox(m_peaceWindow, name, false);
    SetTabText(m_peaceWindow, "force_union_label", std::string());
    // The tab is opened by calling its handler directly, which fills the list and colours the map
    // without a click.
    if (CButton* tab = m_peaceWindow ? m_peaceWindow->GetButton(kTabButtons[0]) : nullptr) OnTab(*tab);
}

void CPeaceView::OnDemandPeace() {
    OpenPeaceWindow(true);
    const CCountry* player = Player();
    const CCountry* opponent = Opponent();
    // A country that is already a subject cannot be made a vassal.
    EnableBox(m_peaceWindow, "force_vassal_checkbox", !(opponent && opponent->IsSubject()));
    EnableBox(m_peaceWindow, "force_religion_checkbox", true);
    if (const CWar* war = SharedWar(); war && player) {
        if (war->IsSuccession()) {
            SetTabText(m_peaceWindow, "force_union_label",
                       ViewText("PEACE_FORCE_UNION", {{"NATION", war->GetSuccessionTag().GetName()}}));
            // A union can be forced only in a succession war, and only when player and opponent
            // both lead their sides.
            EnableBox(m_peaceWindow, "force_union_checkbox", Leads(*war, player->GetTag()) && Leads(*war, m_opponent));
        } else {
            SetTabText(m_peaceWindow, "force_union_label", std::string());
            EnableBox(m_peaceWindow, "force_union_checkbox", false);
        }
    }
    // A conversion is demandable only into a faith the opponent's own may
    // turn to, and never from a theocracy.
    const CReligion* ours = player ? player->GetReligion() : nullptr;
    const CReligion* theirs = opponent ? opponent->GetReligion() : nullptr;
    bool convertible = ours && theirs && ours != theirs;
    if (convertible) {
        bool listed = false;
        // The list belongs to the opponent's faith, so the question is whether theirs may turn to
        // ours, not the reverse.
        for (const CReligion* allowed : theirs->GetAllowedConversions()) listed = listed || allowed == ours;
        const CGovernment* government = opponent->GetGovernment();
        convertible = listed && !(government && government->IsReligious());
    }
    // The box was enabled above and is only ever taken back here, so this must stay after that
    // line.
    if (!convertible) EnableBox(m_peaceWindow, "force_religion_checkbox", false);
    if (CButton* tab = m_peaceWindow ? m_peaceWindow->GetButton(kTabButtons[0]) : nullptr) OnTab(*tab);
}

// Goes through SetOpponent to drop the terms and ticks, then reopens in the same mode, so boxes,
// list and map are rebuilt from the empty offer.
void CPeaceView::OnReset() {
    SetOpponent(m_opponent);
    if (m_demandMode)
        OnDemandPeace();
    else
        OnOfferPeace();
}

void CPeaceView::OnCancel() { m_screen.ClosePeaceView(); }

// A white peace carries no terms, so it goes straight to Send, past the check in OnSend that stops
// an empty offer.
void CPeaceView::OnWhitePeace() { Send(); }

void CPeaceView::OnAnnex() {
    // Annexation is a demand on the opponent, so the direction is set along with the flag; the
    // term window is not involved.
    m_offer.SetDemand(true);
    m_offer.SetAnnex(true);
    Send();
}

void CPeaceView::OnSend() {
    if (m_offer.IsEmpty()) return;
    Send();
}

void CPeaceView::Send() {
    CSession* session = m_screen.GetSession();
    const CGameState* state = GetGameState();
    if (session && state) {
        CRequestPeaceAction action(m_screen.GetPlayerTag(), m_opponent, m_offer, state->GetCurrentDate());
        // An action that yields no command posts nothing, but the view closes all the same. The
        // command is moved, so the session owns it from here on.
        if (std::unique_ptr<CCommand> command = action.CreateCommand()) session->PostCommand(std::move(command));
    }
    m_screen.ClosePeaceView();
}

// No limit is checked here. Update disables the button once the payer could not cover another 25.
void CPeaceView::OnIncreaseCash() { m_offer.SetTreasury(m_offer.GetTreasury() + 25); }

void CPeaceView::OnDecreaseCash() { m_offer.SetTreasury(m_offer.GetTreasury() - 25); }

// The open tab is marked by being the one disabled button, so all are enabled first and the
// pressed one is then switched off. The index stays -1 for a button that is not a tab, and the
// list is then left alone.
void CPeaceView::OnTab(CButton& button) {
    m_currentTab = &button;
    int32_t index = -1;
    for (int32_t tab = 0; tab < kTabCount; ++tab)
        if (CButton* other = m_peaceWindow ? m_peaceWindow->GetButton(kTabButtons[tab]) : nullptr) {
            other->Enable();
            if (other == m_currentTab) index = tab;
        }
    m_currentTab->Disable();
    if (index >= 0) FillTermList(index);
    RefreshMap();
}

// Rebuilds the list from nothing. The rows take their marks from the offer, so terms chosen on one
// tab are still ticked when the player returns to it.
void CPeaceView::FillTermList(int32_t tab) {
    CListboxWidget* list = m_peaceWindow ? m_peaceWindow->GetListbox("peace_list") : nullptr;
    if (!list) return;
    list->DeleteAll();
    const CCountryTag player = m_screen.GetPlayerTag();
    const auto add = [&](CPeaceTermRow* row) { list->AddRow(row, false); };
    if (tab == 0 || tab == 1) {
        std::vector<int32_t> ids;
        if (tab == 0)
            m_offer.GetCedableProvinces(player, m_opponent, ids);
        else
            m_offer.GetRenounceableCores(player, m_opponent, ids);
        // Ids without a province are skipped, so the list can be shorter than the ids gathered.
        for (int32_t id : ids)
            if (const CProvince* province = GetProvince(id)) {
                if (tab == 0)
                    add(new CSecedeProvinceItem(m_screen, *province, *this));
                else
                    add(new CRenounceCoreItem(m_screen, *province, *this));
            }
    } else {
        std::vector<CCountryTag> tags;
        if (tab == 2)
            m_offer.GetReleasableVassals(player, m_opponent, tags);
        else
            m_offer.GetReleasableCountries(player, m_opponent, tags);
        for (const CCountryTag& tag : tags) {
            if (tab == 2)
                add(new CCancelVassalItem(m_screen, tag, *this));
            else
                add(new CReleaseCountryItem(m_screen, tag, *this));
        }
    }
    list->Layout();
    // New rows start out enabled, so the rule has to run over them before the player can click;
    // the other tabs have no province rows to cede.
    if (tab == 0) ApplyCapitalRule();
    m_peaceWindow->SetTag(kTooltipTag);
}

std::vector<CPeaceTermRow*> CPeaceView::GetRows() const {
    std::vector<CPeaceTermRow*> rows;
    if (CListboxWidget* list = m_peaceWindow ? m_peaceWindow->GetListbox("peace_list") : nullptr)
        for (TListboxItem* item : list->GetRows())
            if (auto* row = dynamic_cast<CPeaceTermRow*>(item)) rows.push_back(row);
    return rows;
}

// A country's capital and its other provinces cannot be demanded together. Take an owner with
// capital 10 and provinces 11 and 12: with 10 in the offer, the rows of 11 and 12 are disabled;
// with 11 in it, only the row of 10 is; with neither, all three are open. Each row is judged by
// its own owner, so one enemy's capital does not lock another enemy's provinces.
void CPeaceView::ApplyCapitalRule() {
    const std::vector<CPeaceTermRow*> rows = GetRows();
    for (CPeaceTermRow* row : rows) {
        auto* item = dynamic_cast<CSecedeProvinceItem*>(row);
        if (!item) continue;
        const CProvince& province = item->GetProvince();
        const CCountry* owner = province.GetOwnerCountry();
        // An owner missing here gives 0, which matches no listed province, so the row stays
        // enabled.
        const int32_t capital = owner ? owner->GetCapital() : 0;
        bool enabled = true;
        if (m_offer.HasProvince(capital)) {
            enabled = province.GetId() == capital;
        } else if (province.GetId() == capital) {
            // Any other province of the owner demanded keeps the capital out.
            for (int32_t id : m_offer.GetProvinces()) {
                const CProvince* other = GetProvince(id);
                if (other && id != capital && other->GetOwnerTag().GetIndex() == province.GetOwnerTag().GetIndex())
                    enabled = false;
            }
        }
        enabled ? item->Enable() : item->Disable();
    }
}

uint32_t CPeaceView::PackColour(float red, float green, float blue) {
    // Alpha is masked off, leaving red, green and blue in the low 24 bits: pure green becomes
    // 0x0000FF00.
    return CColor(red, green, blue, 1.0f).GetArgb() & 0x00FFFFFFu;
}

// Recolours every province by its owner's side and frames the region in question. It also sets the
// offer's sides, which the colours and the release costs rely on, so it runs after each tab change
// and each toggled term.
void CPeaceView::RefreshMap() {
    const CCountryTag player = m_screen.GetPlayerTag();
    // The sides as the terms see them: who gains, who loses.
    m_offer.SetSides(player, m_opponent);
    const auto onSide = [](const std::vector<CCountryTag>& side, const CCountryTag& tag) {
        return tag.IsValid() && std::any_of(side.begin(), side.end(),
                                            [&tag](const CCountryTag& member) { return member.GetIndex() == tag.GetIndex(); });
    };
    const std::vector<CCountryTag> gaining = m_offer.GetWinningSide();
    const std::vector<CCountryTag> losing = m_offer.GetLosingSide();
    const uint32_t sea = PackColour(0.0f, 0.5f, 1.0f);
    const uint32_t gains = PackColour(0.0f, 0.7f, 0.0f);
    const uint32_t ceded = PackColour(0.0f, 1.0f, 0.0f);
    const uint32_t loses = PackColour(0.8f, 0.0f, 0.0f);
    const uint32_t other = PackColour(0.7f, 0.7f, 0.7f);
    // Counting starts at 1, so slot 0 keeps its initial colour.
    for (size_t id = 1; id < m_provinceColours.size(); ++id) {
        const CProvince* province = GetProvince(static_cast<int32_t>(id));
        if (!province) continue;
        const CCountryTag& owner = province->GetOwnerTag();
        // Sea is tested before ownership, so it keeps one colour whoever owns it.
        if (!province->IsLand())
            m_provinceColours[id] = sea;
        else if (onSide(gaining, owner))
            m_provinceColours[id] = gains;
        else if (onSide(losing, owner))
            m_provinceColours[id] = m_offer.HasProvince(province->GetId()) ? ceded : loses;
        else
            m_provinceColours[id] = other;
    }

    // The region: every demandable province, else the player's capital.
    std::vector<int32_t> demandable;
    m_offer.GetCedableProvinces(player, m_opponent, demandable);
    SRect box;
    bool any = false;
    const auto join = [&box, &any](const SRect& part) {
        if (!any) {
            box = part;
            any = true;
            return;
        }
        // Both far edges are worked out before x and y move, because they need the old corner.
        // Joining x 10, width 20 with x 25, width 30 gives a right edge of 55, x 10 and width 45.
        const int32_t right = std::max(box.x + box.width, part.x + part.width);
        const int32_t bottom = std::max(box.y + box.height, part.y + part.height);
        box.x = std::min(box.x, part.x);
        box.y = std::min(box.y, part.y);
        box.width = right - box.x;
        box.height = bottom - box.y;
    };
    for (int32_t id : demandable)
        if (const CProvince* province = GetProvince(id); province && province->GetTemplate())
            join(province->GetTemplate()->GetBoundingBox());
    // The box is still blank when nothing can be ceded or no province had a template. The player's
    // capital is framed then, and if that is missing too the box stays blank.
    if (box == SRect())
        if (const CCountry* own = Player(); own)
            if (const CProvince* capital = GetProvince(own->GetCapital()); capital && capital->GetTemplate())
                box = capital->GetTemplate()->GetBoundingBox();
    m_mapBox = box;

    // Without a widget (no graphics, or a factory that makes none) the
    // colours are kept and nothing is framed or drawn.
    if (!m_map) return;
    m_map->SetZoom(1.0f);
    // The region gets a margin of 50 on every side, which is why 100 is added to its width and
    // height below.
    const int32_t originX = box.x - 50;
    // The top row stays at least a widget's height up the map, so that the
    // bottom row is on it; a map lower than the widget keeps its own top as
    // the floor, or the region would lie wholly above the map.
    const int32_t mapHeight = GetMap() ? GetMap()->GetHeight() : kMapHeight;
    // A box with y 300 and height 100 gives 450, its far edge plus the margin, unless the floor is
    // higher.
    const int32_t originY = std::max(box.y + box.height + 50, std::min(kMapHeight, mapHeight));
    m_map->SetOrigin(originX, originY);
    m_map->FitRegion(originX, originY, box.width + 100, box.height + 100);
    m_map->SetColours(m_provinceColours);
    // Set only after origin, region and colours are all in place, since RenderMap draws on the
    // strength of this flag.
    m_mapReady = true;
}

void CPeaceView::RenderMap() {
    if (m_mapReady && m_map) m_map->Render();
}

// Acts only on a real change of state. Update calls this every time it runs, and a button already
// in the wanted state is left untouched.
void CPeaceView::SetButtonEnabled(CFixedWindow* window, const char* name, bool enabled) {
    if (CButton* button = window ? window->GetButton(name) : nullptr) {
        if (enabled && !button->IsEnabled())
            button->Enable();
        else if (!enabled && button->IsEnabled())
            button->Disable();
    }
}

void CPeaceView::UpdateAcceptance() {
    const int32_t score = m_offer.GetWarScoreCost();
    if (score == m_shownScore) return;
    const CGameState* state = GetGameState();
    // Leaving before the score is stored means the next call tries again once a game state exists.
    if (!state) return;
    const CRequestPeaceAction action(m_screen.GetPlayerTag(), m_opponent, m_offer, state->GetCurrentDate());
    // Acceptance must be above zero; exactly 0 counts as a refusal.
    SetTabText(m_peaceWindow, "acceptance",
               ViewText(action.GetAIAcceptance() > 0 ? "PEACE_WILL_ACCEPT" : "PEACE_WILL_NOT_ACCEPT"));
    m_shownScore = score;
}

// Brings both windows up to date with the offer. False means that the war, the player or the
// opponent is gone and there is nothing left to negotiate; nothing has been changed in that case.
bool CPeaceView::Update() {
    CWar* war = SharedWar();
    const CCountry* player = Player();
    const CCountry* opponent = Opponent();
    if (!war || !player || !opponent) return false;
    const CCountryTag playerTag = player->GetTag();
    m_offer.SetSides(playerTag, m_opponent);
    m_offer.UpdateBetterFlag(playerTag, m_opponent);
    m_offer.SetSides(playerTag, m_opponent);

    // The loser pays: the opponent when peace is demanded, the player when it is offered.
    const CCountry* payer = m_demandMode ? opponent : player;
    // The raw treasury counts in thousandths, so the sum is scaled to match, and it covers the
    // next step of 25: at 50 in the offer the payer needs 75, or 75000 raw. The 64-bit arithmetic
    // keeps large sums from overflowing.
    const int64_t needed = (static_cast<int64_t>(m_offer.GetTreasury()) + 25) * 1000;
    SetButtonEnabled(m_peaceWindow, "inccash", static_cast<int64_t>(payer->GetTreasury().GetRaw()) >= needed);

    const CCountryTag& gainer = m_demandMode ? playerTag : m_opponent;
    const CCountryTag& giver = m_demandMode ? m_opponent : playerTag;
    std::string description = m_offer.Describe(gainer, giver);
    if (m_offer.IsBetter()) description += ViewText("PEACEBETTER_US");
    SetTabText(m_peaceWindow, "desc", description);
    SetTabText(m_peaceWindow, "cash", IntToString(m_offer.GetTreasury()));
    UpdateAcceptance();
    SetTabText(m_peaceWindow, "offer_score", IntToString(m_offer.GetWarScoreCost()));
    SetTabText(m_peaceWindow, "warscore", IntToString(war->GetWarScore(playerTag, m_opponent)) + "%");
    SetButtonEnabled(m_prePeaceWindow, "annex_button", player->CanAnnexEnemy(m_opponent));
    const auto checked = [this](const char* name) {
        const CCheckBox* box = Box(m_peaceWindow, name);
        return box && box->IsChecked();
    };
    // The boxes have no observers; their state is read here on each run. The texts above were
    // built beforehand, so a new tick shows in them from the next Update, while the send button
    // below takes it into account at once.
    m_offer.SetVassal(checked("force_vassal_checkbox"));
    m_offer.SetReligion(checked("force_religion_checkbox"));
    m_offer.SetUnion(checked("force_union_checkbox"));
    SetButtonEnabled(m_peaceWindow, "send", !m_offer.IsEmpty());
    return true;
}

// Gives the war score its explanation in either window. The record is cleared first, so other
// widgets, and a score without a shared war, end up with an empty tooltip.
bool CPeaceView::GetTooltipFor(STooltipData& record, const CGuiObject& widget) const {
    record = STooltipData();
    // The name given in the widget's type is preferred; the widget's own name serves only when it
    // has no type.
    const std::string& name = widget.GetType() ? widget.GetType()->GetName() : widget.GetName();
    if (name != "warscore") return true;
    if (const CWar* war = SharedWar()) record.text = war->GetWarScoreTooltip(m_screen.GetPlayerTag(), m_opponent);
    return true;
}
