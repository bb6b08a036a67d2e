/*
 * Copies a province's state into named widgets of the window the panel hands over, and turns
 * clicks and edits into dialogs and a command. Refresh switches provinces: it commits the pending
 * name edit, drops the shields and icons built for the old province, fills the labels and ends in
 * Update, which redoes the parts that change while the same province stays selected. Update in
 * turn calls Rebuild when the cores or timed modifiers no longer match the lists stored at the
 * last build. Which order buttons appear follows from ViewOf, which compares the player's tag with
 * the province's owner and controller.
 */
#include "provinceview/ProvinceOverview.h"

#include <algorithm>

#include "commands/StandingCommands.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "game/GameState.h"
#include "gui/Button.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/GuiButton.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/TextLabel.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTexts.h"
#include "map/RebelFaction.h"
#include "military/Regiment.h"
#include "provinceview/ProvinceDialogs.h"
#include "provinceview/ProvincePanel.h"
#include "rules/Defines.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/StaticModifiers.h"
#include "rules/TimedModifier.h"
#include "rules/TradeGoods.h"
#include "session/Session.h"
#include "system/Sound.h"
#include "text/TextFormat.h"

namespace {

std::string Text(const char* key) { return RenderProvinceText(GetText(KT7_TEXT_LOCATION, key)); }

// CFixedPoint keeps its value in thousandths, so a raw 1500 becomes 1.5 here. The result is meant
// for display arithmetic.
float Thousandths(CFixedPoint value) { return static_cast<float>(value.GetRaw()) / 1000.0f; }

}  // namespace

void CSubProvinceView::Show() {
    if (m_window) m_window->Show();
}

void CSubProvinceView::Hide() {
    if (m_window) m_window->Hide();
}

// The missionary button sits in this view's own window, so it is subscribed once here. The
// move-capital button belongs to the panel's window, which arrives only with Refresh, and its glue
// is attached there.
CProvinceOverview::CProvinceOverview(CProvincePanel& panel, CFixedWindow* window)
    : CSubProvinceView(panel, window),
      m_sendMissionaryGlue(this, &CProvinceOverview::OnSendMissionary),
      m_moveCapitalGlue(this, &CProvinceOverview::OnMoveCapital) {
    CFixedWindow* missionary = m_window ? m_window->GetSubWindow("send_missionary_window") : nullptr;
    if (CButton* send = missionary ? missionary->GetButton("send_envoy_button") : nullptr)
        send->AddObserver(&m_sendMissionaryGlue);
}

CProvinceOverview::~CProvinceOverview() = default;

// ---------------------------------------------------------------------------
// Helpers

void CProvinceOverview::SetLabel(const char* name, const std::string& text) const {
    if (CTextLabel* label = m_window ? m_window->GetTextLabel(name) : nullptr) label->SetText(text);
}

// Tries the children first and the icons second, so callers can show or hide a widget without
// knowing which lookup finds it. UpdateReligionIcon, for instance, gets province_religion_icon
// through GetIcon, while Show reaches the same name through this method. Null means that neither
// lookup knows the name.
CGuiObject* CProvinceOverview::Widget(const char* name) const {
    if (!m_window) return nullptr;
    if (CGuiObject* widget = m_window->GetChild(name)) return widget;
    return m_window->GetIcon(name);
}

void CProvinceOverview::HideWidget(const char* name) const {
    if (CGuiObject* widget = Widget(name)) widget->Hide();
}

// Update calls this again and again for the same buttons, so a button that is already visible is
// left alone instead of being shown anew.
void CProvinceOverview::ShowButtonIfHidden(const char* name) const {
    if (CButton* button = m_window ? m_window->GetButton(name) : nullptr; button && !button->IsVisible()) button->Show();
}

namespace {

struct SPlayerView {
    CCountryTag tag;
    const CCountry* country = nullptr;
    bool owned = false;
    bool controlled = false;
};

// Gathers what the page needs to know about the player. The country stays null without a valid tag
// or a country database, so callers must test it before use. Both flags also demand a valid tag: a
// player without a country must not count as the owner of land that has no owner either.
SPlayerView ViewOf(const CInGameIdler& screen, const CProvince* province) {
    SPlayerView view;
    view.tag = screen.GetPlayerTag();
    view.country = view.tag.IsValid() && HasCountryDatabase() ? GetCountry(view.tag) : nullptr;
    if (province && view.tag.IsValid()) {
        view.owned = province->GetOwnerTag() == view.tag;
        view.controlled = province->GetControllerTag() == view.tag;
    }
    return view;
}

// The owner found here is the player's own country, since player.owned is required as well; its
// navy rule is therefore the player's. An occupied port fails on player.controlled.
bool CanBuildShipsThere(const CProvince& province, const SPlayerView& player) {
    const CCountry* owner = province.GetOwnerCountry();
    return province.IsOwnedPort() && player.owned && player.controlled && owner && owner->CanBuildNavy();
}

// The controller's tag gives the name by default. For rebels the faction standing in the province
// replaces it, if the game state knows one; otherwise the general rebel tag's name remains.
std::string OccupierName(const CProvince& province) {
    std::string name = province.GetControllerTag().GetName();
    if (province.GetControllerTag().IsRebels())
        if (const CGameState* state = GetGameState())
            if (const CRebelFaction* faction = state->FindRebelFactionInProvince(province)) name = faction->GetName();
    return name;
}

}  // namespace

// Works from the same two country values, 12 for colonies and 11 for cities, that the growth
// tooltip prints as its base. Change them in both places, or the tooltip no longer explains the
// number shown.
std::string CProvinceOverview::GrowthText(const CProvince& province) {
    const CDefines* defines = GetDefines();
    std::string text = "(";
    if (province.IsColony()) {
        const CCountry* owner = province.GetOwnerCountry();
        const float global = owner ? Thousandths(owner->GetTotalModifier().GetValue(MODIFIER_GLOBAL_COLONIAL_GROWTH)) : 0.0f;
        const float local = Thousandths(province.GetModifiers().GetValue(MODIFIER_LOCAL_COLONIAL_GROWTH));
        const float maintenance = owner ? Thousandths(owner->GetColonialMaintenance()) : 0.0f;
        const float base = defines ? Thousandths(defines->GetCountryValue(12)) : 0.0f;
        // The modifiers and the maintenance are shares turned into points of 100, while the base
        // is already in points. With base 10, global 0.05, local 0 and full maintenance 1.0 the
        // result is 10 + 5 - 0 = 15; at maintenance 0.9 another 10 are taken off, leaving 5.
        // Without an owner, maintenance counts as 0 and the full 100 are deducted.
        const float growth = base + 100.0f * (global + local) - 100.0f * (1.0f - maintenance);
        text += FloatToStringFixed(growth, 0) + "/" + Text("bg_year") + ")";
        return text;
    }
    const float base = defines ? Thousandths(defines->GetCountryValue(11)) : 0.0f;
    // Here base and modifier are both shares: 0.01 + 0.02 gives 0.03, shown as "(+3%)". A negative
    // number brings its own sign, and an exact zero gets none.
    const float growth = base + Thousandths(province.GetModifiers().GetValue(MODIFIER_POPULATION_GROWTH));
    if (growth > 0.0f) text += "+";
    text += FloatToStringFixed(growth * 100.0f, 0) + "%)";
    return text;
}

// ---------------------------------------------------------------------------
// Show, hide, refresh

void CProvinceOverview::Show() {
    if (!m_window) return;
    m_window->Show();
    CProvince* province = m_province;
    const SPlayerView player = ViewOf(m_panel.GetIdler(), province);
    if (province && province->GetSeaCrossingNeighbors().empty()) HideWidget("strait_indicator");
    if (province && (province->IsColony() || !player.owned)) HideWidget("send_missionary_window");
    if (!province || !player.owned || !player.controlled) {
        // Heard for a province the player does not both own and control, and also when there is no
        // province. A negative index is not played, and a sound still running is not started a
        // second time, so quick clicks do not pile up.
        const int32_t sound = FindSound("click_enemyprovince", true);
        if (CSound* player = GetSound(); player && sound >= 0 && !player->IsPlaying(sound)) player->PlaySound(sound);
        for (const char* name :
             {"build_building_button", "build_landunit_button", "build_navy_button", "send_missionary_window", "decision_button"})
            HideWidget(name);
    }
    if (CGuiObject* siege = Widget("siege_indicator")) {
        if (province && province->IsUnderSiege())
            siege->Show();
        else
            siege->Hide();
    }
    // The name is stored along with the label because Update compares it with the controller to
    // decide whether the text needs to be set again. It is cleared when owner and controller
    // agree, so that a later occupation is noticed.
    if (province && !(province->GetControllerTag() == province->GetOwnerTag())) {
        m_occupierName = OccupierName(*province);
        TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "PV_OCCUPIED_BY");
        text.AddString("NAME", m_occupierName);
        SetLabel("siege_text", RenderProvinceText(text));
    } else {
        HideWidget("siege_text");
        m_occupierName.clear();
    }
    if (CButton* navy = m_window->GetButton("build_navy_button")) {
        if (province && CanBuildShipsThere(*province, player))
            navy->Show();
        else
            navy->Hide();
    }
    if (province)
        if (CGuiObject* religion = Widget("province_religion_icon")) {
            if (province->GetReligion() && province->GetReligion()->IsValid())
                religion->Show();
            else
                religion->Hide();
        }
}

// The commit comes first, while the edit box still belongs to a page in use; leaving the page
// therefore keeps a typed name just as switching provinces does.
void CProvinceOverview::Hide() {
    CommitCapitalName();
    for (CButton* shield : m_coreShields) shield->Hide();
    if (m_window) m_window->Hide();
}

// Posts the typed name only for a province owned by the player, and only if it is non-empty,
// typable and different from the current name. The province itself is not changed here: the rename
// travels as a command through the session, so the old name can still be in place at the next
// call.
void CProvinceOverview::CommitCapitalName() {
    if (!m_province || !m_window) return;
    const CGameState* state = GetGameState();
    if (!state || !m_province->GetOwnerTag().IsValid() || !(m_province->GetOwnerTag() == state->GetPlayerTag())) return;
    const CEditBox* box = m_window->GetEditBox("provincetext_capital");
    if (!box) return;
    const std::string name = TrimProvinceText(box->GetText());
    if (name.empty() || name == m_province->GetCapitalName() || !IsTypableProvinceName(name)) return;
    // Tells an edit from a stale box. If the box was filled with "A" and the game has since
    // renamed the capital "B", the box still reads "A": that differs from the current name but
    // equals the filled one, so nothing is posted. Both sides are trimmed, so stray blanks do not
    // count as an edit.
    if (name == TrimProvinceText(m_filledCapital)) return;
    // An edit is posted once: hiding and refreshing both commit it.
    if (m_postedCapital.first == m_province->GetId() && m_postedCapital.second == name) return;
    if (CSession* session = m_panel.GetIdler().GetSession()) {
        session->PostCommand(std::make_unique<CChangeProvinceCapitalNameCommand>(name, m_province->GetId()));
        // Remembered with the province's id, so the same name may still be posted for another
        // province. The initial pair can never match, because an empty name has already been
        // turned away above.
        m_postedCapital = {m_province->GetId(), name};
    }
}

void CProvinceOverview::UpdateResourceIcon() {
    if (!m_province || !m_window) return;
    if (CButton* icon = m_window->GetIcon("resource_icon"); icon && m_province->GetTradeGoods())
        icon->SetLayer(m_province->GetTradeGoods()->GetIndex());
}

void CProvinceOverview::UpdateReligionIcon() {
    if (!m_province || !m_window) return;
    if (CButton* icon = m_window->GetIcon("province_religion_icon"); icon && m_province->GetReligion())
        icon->SetLayer(m_province->GetReligion()->GetIndex());
}

// Serves two callers. With fromRefresh the button may still carry the previous province's caption,
// so the caption is reset and the cost filled in too; the repeated call from Update leaves the
// cost alone and sets a caption only to offer the recall. The success chance is written either
// way.
void CProvinceOverview::SetMissionaryButton(bool fromRefresh) {
    CFixedWindow* missionary = m_window ? m_window->GetSubWindow("send_missionary_window") : nullptr;
    CButton* send = missionary ? missionary->GetButton("send_envoy_button") : nullptr;
    if (!send || !m_province) return;
    const SPlayerView player = ViewOf(m_panel.GetIdler(), m_province);
    const bool canSend = player.country && player.country->CanSendMissionary(m_province->GetId());
    const bool underWay = m_province->HasMissionaryConstruction();
    const auto cancel = [send] { send->SetCaption(Text("CANCEL"), send->GetCaptionFont()); };
    if (fromRefresh) {
        send->SetCaption(Text("PW_SEND"), send->GetCaptionFont());
        // Being able to send wins over a mission under way, so the caption stays at sending in
        // that case. Otherwise a running mission keeps the button enabled, now as the recall, and
        // with neither it is greyed.
        if (canSend) {
            send->Enable();
        } else if (underWay) {
            send->Enable();
            cancel();
        } else {
            send->Disable();
        }
        if (CInstantTextBox* cost = missionary->GetInstantTextBox("missionary_cost"))
            cost->SetText(player.country ? FixedPointToStringFixed(player.country->GetMissionaryCost(m_province->GetId()), 1)
                                         : std::string());
    } else {
        // Another civil construction blocks the button even if the country could send a
        // missionary, but a missionary's own construction must not, since the button is then the
        // way to recall him.
        if (m_province->HasCivilConstruction() && !underWay)
            send->Disable();
        else if (!canSend && !underWay)
            send->Disable();
        else if (underWay) {
            send->Enable();
            cancel();
        } else {
            send->Enable();
        }
    }
    if (CInstantTextBox* chance = missionary->GetInstantTextBox("missionary_successchance")) {
        // Thousandths times 100 makes a percentage: a raw chance of 35 is 0.035 and reads as 3.5%.
        // Without a player country the text shows 0.0%.
        const float value =
            player.country ? Thousandths(player.country->GetMissionaryChance(m_province->GetId())) * 100.0f : 0.0f;
        chance->SetText(FloatToStringFixed(value, 1) + "%/" + Text("bg_year"));
    }
}

void CProvinceOverview::Refresh(CProvince* province, CFixedWindow* panelWindow) {
    // Must run before m_province changes: the box still holds the text typed for the old province,
    // and the command takes its id from m_province. It also runs when the same province is
    // selected again, which then ends the call at the next line.
    CommitCapitalName();
    if (province == m_province) return;
    m_province = province;
    m_panelWindow = panelWindow;
    m_panel.UpdateCapitalButtons();
    m_panel.UpdateDecisionButton();
    // These lists hold bare pointers to widgets added to the window, so they are emptied together
    // with RemoveAddedChildren. Empty lists also make NeedsRebuild see a difference as soon as the
    // new province has a core or a timed modifier.
    m_shownCores.clear();
    m_coreShields.clear();
    m_modifierIcons.clear();
    m_shownModifiers.clear();
    if (m_window) m_window->RemoveAddedChildren();
    if (panelWindow)
        if (CButton* move = panelWindow->GetButton("move_capital")) {
            // Taken off before it is put on, so that selecting one province after another leaves a
            // single subscription on the button and one click opens one dialog.
            move->RemoveObserver(&m_moveCapitalGlue);
            move->AddObserver(&m_moveCapitalGlue);
        }
    if (!m_window || !province) return;
    const SPlayerView player = ViewOf(m_panel.GetIdler(), province);
    if (CButton* trade = m_window->GetButton("Center_of_trade_button")) {
        const CCenterOfTrade* centre = province->GetCenterOfTrade();
        const CProvince* seat = centre && centre->IsValid() ? centre->GetLocation() : nullptr;
        // Names the place whose centre the province trades in, which may be another province. Land
        // without an owner, or with no valid centre, gets an empty and disabled button.
        if (province->HasOwner() && seat) {
            trade->SetCaption(seat->GetName(), trade->GetCaptionFont());
            trade->SetState(CButton::STATE_NORMAL);
        } else {
            trade->SetCaption(std::string(), trade->GetCaptionFont());
            trade->SetState(CButton::STATE_DISABLED);
        }
    }
    // Values go in as they are: a name that happens to be a text key stays
    // itself.
    const CTradeGoods* goods = province->GetTradeGoods();
    SetLabel("provincetext_resource_price_value", goods ? FixedPointToStringFixed(goods->GetPrice(), 1) : "-");
    SetLabel("provincetext_resource_trade_value", FixedPointToStringFixed(province->GetTradeValue(), 1));
    SetLabel("provincetext_resource_units", FixedPointToStringFixed(province->GetGoodsProduced(), 1) + " " + Text("PW_UNITS"));
    SetLabel("provincetext_supplylimit_value", FixedPointToStringFixed(province->GetSupplyLimit(player.tag), 0));
    SetLabel("provincetext_maxattrition_value", IntToString(province->GetMaxAttrition()));
    SetLabel("provincetext_revoltrisk_value", FixedPointToStringFixed(province->GetRevoltRisk(), 1) + "%");
    SetLabel("provincetext_culture_value", province->GetCulture() ? province->GetCulture()->GetDisplayName() : "");
    SetLabel("provincetext_manpower_value", FormatMenCount(province->GetMaxManpower().GetRaw()));
    SetLabel("provincetext_garrison_value", FixedPointToStringFixed(province->GetGarrison(), 0));
    SetLabel("provincetext_fortification_value", FloatToStringFixed(static_cast<float>(province->GetFortLevel()), 0));
    const bool owned = province->HasOwner();
    // Unowned land yields no income to anyone, so its base tax is shown instead. The tooltip makes
    // the same distinction and picks its text by HasOwner too.
    SetLabel("provincetext_tax_value",
             FixedPointToStringFixed(owned ? province->GetTaxIncome() : province->GetBaseTax(), 2));
    SetLabel("provincetext_tariff_value", owned ? FixedPointToStringFixed(province->GetTariffIncome(), 2) : "-");
    // Manufactory income is counted into the production label and once into the total. With
    // manufactories 1.00, production 2.50, tax 4.00 and tariffs 0.50, production reads 3.50 and
    // the total 8.00.
    const CFixedPoint manufactories = province->GetManufactoryIncome();
    SetLabel("provincetext_production_value", FixedPointToStringFixed(manufactories + province->GetProductionIncome(), 2));
    SetLabel("provincetext_totalincome_value",
             FixedPointToStringFixed(manufactories + province->GetTaxIncome() + province->GetProductionIncome() +
                                         province->GetTariffIncome(),
                                     2));
    if (CEditBox* capital = m_window->GetEditBox("provincetext_capital")) {
        capital->SetText(province->GetCapitalName());
        // Kept beside the box's text as the mark against which CommitCapitalName recognises an
        // edit. The two must be set together, or an untouched box would look edited.
        m_filledCapital = province->GetCapitalName();
        capital->AddForbiddenCharacter('"');
        capital->SetReadOnly(!player.owned);
    }
    UpdateResourceIcon();
    UpdateReligionIcon();
    SetMissionaryButton(true);
    if (!owned)
        for (const char* name : {"Center_of_trade_button", "provincetext_centeroftrade_label", "provincetext_capital"})
            HideWidget(name);
    if (province->IsColony() || !player.owned) HideWidget("send_missionary_window");
    // Three cases: an owned settled or empty province offers every order, an owned colony only the
    // decision, and foreign land none. Occupation is not looked at here; the Update at the end
    // hides the buttons again if the player does not control the province.
    if (player.owned && !province->IsColony()) {
        for (const char* name :
             {"build_navy_button", "build_landunit_button", "build_merc_button", "build_building_button", "decision_button"})
            ShowButtonIfHidden(name);
    } else if (player.owned) {
        ShowButtonIfHidden("decision_button");
        for (const char* name : {"build_navy_button", "build_landunit_button", "build_merc_button", "build_building_button"})
            HideWidget(name);
    } else {
        for (const char* name : {"decision_button", "build_navy_button", "build_landunit_button", "build_merc_button",
                                 "build_building_button"})
            HideWidget(name);
    }
    Update();
}

// ---------------------------------------------------------------------------
// The frame

bool CProvinceOverview::NeedsRebuild() const {
    const std::vector<CCountryTag>& cores = m_province->GetCores();
    if (cores.size() != m_shownCores.size()) return true;
    for (size_t k = 0; k < cores.size(); ++k)
        if (!(cores[k] == m_shownCores[k])) return true;
    // Covers a city without cores, where both lists are empty and would pass as equal: its owner
    // still needs the greyed shield that Rebuild adds for an owner without a core.
    if (m_coreShields.empty() && m_province->IsCity()) return true;
    // Modifiers are compared by address, so a replaced entry is noticed but a change inside an
    // existing one is not.
    const auto& modifiers = m_province->GetTimedModifiers();
    if (modifiers.size() != m_shownModifiers.size()) return true;
    for (size_t k = 0; k < modifiers.size(); ++k)
        if (modifiers[k].get() != m_shownModifiers[k]) return true;
    return false;
}

// Recreates all shields and modifier icons from scratch. The caller must have a window and a
// province, as neither is tested here.
void CProvinceOverview::Rebuild() {
    ++m_rebuilds;
    m_shownCores.clear();
    m_coreShields.clear();
    m_modifierIcons.clear();
    m_window->RemoveAddedChildren();
    CGui& gui = m_panel.GetGui();
    const SGuiPoint corePos = gui.GetTemplatePosition("core_pos");
    m_shownCores = m_province->GetCores();
    const CCountryTag owner = m_province->GetOwnerTag();
    // Land without an owner counts as if the owner had a core, which keeps a shield for an invalid
    // tag from being added.
    const bool ownerHasCore =
        !owner.IsValid() || std::find(m_shownCores.begin(), m_shownCores.end(), owner) != m_shownCores.end();
    const size_t count = m_shownCores.size() + (ownerHasCore ? 0 : 1);
    // The extra shield of an owner without a core counts towards crowding. Five shields stand 28
    // apart, at offsets 0 to 112; five cores plus such an owner make six, which stand 15 apart, at
    // offsets 0 to 75.
    const int32_t step = count > static_cast<size_t>(kShieldsBeforeCrowding) ? kCrowdedShieldStep : kShieldStep;
    int32_t x = corePos.x;
    // Captures x by reference and moves it only after a shield was really created, so a failed
    // creation leaves no gap in the row.
    const auto addShield = [&](const CCountryTag& tag, bool disabled) {
        CGuiButton* shield = gui.CreateGuiButton("CoreShield");
        if (!shield) return;
        if (disabled) shield->SetState(CButton::STATE_DISABLED);
        m_coreShields.push_back(shield);
        shield->SetPosition(PackGuiPosition({static_cast<int16_t>(x), corePos.y}));
        shield->SetValue(tag.GetIndex());
        m_window->AddChild("core_" + tag.GetName(), shield);
        shield->Show();
        x += step;
    };
    // The cores come first and the owner's extra shield last, because GetTooltip uses a shield's
    // place in m_coreShields as its index into m_shownCores.
    for (const CCountryTag& tag : m_shownCores) addShield(tag, false);
    if (!ownerHasCore) addShield(owner, true);
    m_window->SetTag("province_view");
    const SGuiPoint start = gui.GetTemplatePosition("province_modifier_start");
    const SGuiPoint offset = gui.GetTemplatePosition("province_modifier_offset");
    x = start.x;
    m_shownModifiers.clear();
    int32_t counter = 0;
    for (const auto& entry : m_province->GetTimedModifiers()) {
        // Recorded before the icon is created: even if no icon comes of it, the list has the
        // province's length, and NeedsRebuild does not ask for another build on every update.
        m_shownModifiers.push_back(entry.get());
        const CStaticModifier* modifier = entry ? entry->GetModifier() : nullptr;
        CIcon* icon = gui.CreateIcon("province_modifier", nullptr);
        if (!icon) continue;
        icon->Hide();
        icon->SetPosition(PackGuiPosition({static_cast<int16_t>(x), start.y}));
        if (modifier) {
            icon->SetLayer(modifier->GetIcon());
            icon->SetTag(modifier->GetName());
        }
        // The counter gives each icon a child name of its own; two entries with the same modifier
        // would otherwise be hard to tell apart by name.
        m_window->AddChild("modifier_icon" + std::to_string(counter), icon);
        ++counter;
        icon->Show();
        x += offset.x;
        m_modifierIcons.push_back(icon);
    }
}

// Brings everything that can change under an unchanged selection up to date. The first part needs
// this view's window, the second only the panel's, so the centre of trade buttons are still
// maintained if the page has no window.
void CProvinceOverview::Update() {
    if (m_province && m_window) {
        CProvince& province = *m_province;
        const SPlayerView player = ViewOf(m_panel.GetIdler(), &province);
        const bool settled = province.IsColony() || province.IsCity();
        if (settled) {
            SetMissionaryButton(false);
            SetLabel("provincetext_growth", GrowthText(province));
            // Whole people only: the integer division drops the thousandths, so a raw 1999 shows
            // as 1. The number is stored for the comparison further down.
            m_shownPopulation = static_cast<int32_t>(province.GetCitySize().GetRaw() / 1000);
            SetLabel("provincetext_generalinfo", Text("PW_POPULATION") + std::to_string(m_shownPopulation));
        } else {
            SetLabel("provincetext_generalinfo", Text("NOSETTLEMENT"));
            SetLabel("provincetext_growth", std::string());
        }
        if (province.HasOwner())
            if (CButton* trade = m_window->GetButton("Center_of_trade_button")) {
                const CCenterOfTrade* centre = province.GetCenterOfTrade();
                const CProvince* seat = centre ? centre->GetLocation() : nullptr;
                // The button opens only if the seat is known, the player has discovered it and his
                // relation with the seat's owner has an open market. An ownerless seat has no
                // relation to ask for, so it stays disabled.
                bool open = seat && player.country && seat->IsDiscoveredBy(player.tag);
                if (open) {
                    const CDiplomacyStatus* status = seat->GetOwnerTag().IsValid() ? player.country->GetDiplomacyStatus(seat->GetOwnerTag().GetIndex()) : nullptr;
                    open = status && status->HasOpenMarket();
                }
                if (open)
                    trade->Enable();
                else
                    trade->Disable();
            }
        if (CGuiObject* siege = Widget("siege_indicator")) {
            if (province.IsUnderSiege())
                siege->Show();
            else
                siege->Hide();
        }
        CGuiObject* siegeText = Widget("siege_text");
        if (!(province.GetControllerTag() == province.GetOwnerTag())) {
            if (province.GetControllerTag().GetName() != m_occupierName) {
                m_occupierName = OccupierName(province);
                TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "PV_OCCUPIED_BY");
                text.AddString("NAME", m_occupierName);
                SetLabel("siege_text", RenderProvinceText(text));
            }
            if (siegeText) siegeText->Show();
        } else {
            if (siegeText) siegeText->Hide();
            m_occupierName.clear();
        }
        if (!province.HasOwner())
            for (const char* name : {"Center_of_trade_button", "provincetext_centeroftrade_label", "provincetext_capital"})
                HideWidget(name);
        if (province.IsColony() || !player.owned || !player.controlled) HideWidget("send_missionary_window");
        // Runs on each update but is cheap as long as nothing changed, since NeedsRebuild only
        // compares lists.
        if (NeedsRebuild()) Rebuild();
        if (const int32_t population = static_cast<int32_t>(province.GetCitySize().GetRaw() / 1000);
            population != m_shownPopulation) {
            SetLabel("provincetext_generalinfo", Text("PW_POPULATION") + std::to_string(population));
            m_shownPopulation = population;
        }
        // Buttons are brought back only while the window is visible, whereas hiding them is done
        // regardless.
        const bool shown = m_window->IsVisible();
        if (player.controlled && player.owned) {
            if (shown) ShowButtonIfHidden("decision_button");
        } else {
            HideWidget("decision_button");
        }
        if (!player.controlled) {
            for (const char* name : {"build_building_button", "build_landunit_button", "build_merc_button",
                                     "build_navy_button", "decision_button"})
                HideWidget(name);
        } else if (province.IsColony()) {
            for (const char* name : {"build_building_button", "build_landunit_button", "build_merc_button", "build_navy_button"})
                HideWidget(name);
        } else if (shown) {
            if (player.owned) {
                for (const char* name : {"build_building_button", "build_landunit_button", "build_merc_button",
                                         "build_navy_button", "decision_button"})
                    ShowButtonIfHidden(name);
            } else {
                // An occupier who does not own the province is offered mercenaries here, but none
                // of the other orders.
                ShowButtonIfHidden("build_merc_button");
            }
        }
        // Has to follow the loops above, which show the navy button in any province the player
        // owns and controls. This has the last word and hides it again inland, in colonies and for
        // a country that cannot build a navy.
        if (CButton* navy = m_window->GetButton("build_navy_button")) {
            if (!province.IsColony() && CanBuildShipsThere(province, player))
                navy->Show();
            else
                navy->Hide();
        }
    }
    if (m_panelWindow && m_province) {
        const SPlayerView player = ViewOf(m_panel.GetIdler(), m_province);
        CFixedWindow* info = m_panelWindow->GetSubWindow("province_info_window");
        CButton* create = info ? info->GetButton("create_cot") : nullptr;
        CButton* destroy = info ? info->GetButton("destroy_cot") : nullptr;
        if (create) {
            // Enabled first and then disabled if the rules refuse, so the state is decided anew
            // each time. Without a player country both buttons end up disabled.
            create->Enable();
            if (!player.country || !player.country->CanCreateCoT(m_province->GetId())) create->Disable();
        }
        if (destroy) {
            destroy->Enable();
            if (!player.country || !player.country->CanDestroyCoT(m_province->GetId())) destroy->Disable();
        }
    }
    // A civil construction in the province means the question has been settled, so the flag is
    // dropped even if the dialog did not report back.
    if (m_missionaryDialogOpen && m_province && m_province->HasCivilConstruction()) m_missionaryDialogOpen = false;
}

// ---------------------------------------------------------------------------
// Buttons and tooltips

CButton* CProvinceOverview::MissionaryButton() const {
    CFixedWindow* missionary = m_window ? m_window->GetSubWindow("send_missionary_window") : nullptr;
    return missionary ? missionary->GetButton("send_envoy_button") : nullptr;
}

// Orders nothing itself. The dialog is handed to the idler, which owns it from then on, and gets
// this view so that it can answer through OnMissionaryOrdered or OnMissionaryDialogClosed. The
// button is disabled meanwhile to keep a second click from opening another dialog.
void CProvinceOverview::OnSendMissionary() {
    if (!m_province) return;
    m_panel.GetIdler().AddUpdateable(std::make_unique<CConfirmMissionary>(*this, m_province));
    m_missionaryDialogOpen = true;
    if (CButton* send = MissionaryButton()) send->Disable();
}

void CProvinceOverview::OnMissionaryOrdered(bool cancelled) {
    m_missionaryDialogOpen = false;
    CButton* send = MissionaryButton();
    if (!send) return;
    // Recalled: the button offers a new one; sent: it offers the recall.
    send->SetCaption(Text(cancelled ? "PW_SEND" : "CANCEL"), send->GetCaptionFont());
    send->Enable();
}

// Declined: the caption is left as it was, since the mission's state has not changed, and only the
// button is released.
void CProvinceOverview::OnMissionaryDialogClosed() {
    m_missionaryDialogOpen = false;
    if (CButton* send = MissionaryButton()) send->Enable();
}

// Like the missionary, the move is only asked for here; the confirmation dialog is given the
// province that was selected at the click.
void CProvinceOverview::OnMoveCapital() {
    if (!m_province) return;
    m_panel.GetIdler().AddUpdateable(std::make_unique<CConfirmMoveCapital>(*this, m_province));
    // Pressed once: the capital buttons' update sets it again.
    if (CButton* move = m_panel.GetWindow() ? m_panel.GetWindow()->GetButton("move_capital") : nullptr)
        move->SetState(CButton::STATE_DISABLED);
}

// GetTooltip: ProvinceOverviewTooltip.cpp.
