/*
 * Draws the market page for the centre of trade that the current province belongs to. The
 * constructor makes a fixed set of shields and travel icons, and later calls only show, hide, move
 * or relabel them. Show opens the page, Refresh stores the province, and Refresh and Update both
 * run Fill, which assigns countries to shields and writes the figures. Fill does nothing until
 * Show has been called. Tooltips trace a shield back to its country through the slots set at
 * construction and the country lists of the last Fill. Orders are posted to the session as
 * commands and do not change the centre here.
 */
#include "provinceview/CenterOfTradeView.h"

#include <algorithm>
#include <array>
#include <string>

#include "commands/EconomyCommands.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/GuiButton.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/TextLabel.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "map/CenterOfTrade.h"
#include "map/Province.h"
#include "map/ProvinceTexts.h"
#include "provinceview/ProvincePanel.h"
#include "provinceview/ViewHelpers.h"
#include "rules/Defines.h"
#include "rules/ModifierDefinitions.h"
#include "rules/TechnologyStatus.h"
#include "session/Session.h"
#include "text/TextFormat.h"

namespace {

// The rows' shields are spaced closer once a row crowds.
constexpr int32_t kShieldSpacing = 23;
constexpr int32_t kCrowdedSpacing = 15;
constexpr int32_t kPackedSpacing = 10;
// The value list's length, and its length with an "others" line.
constexpr size_t kListedProvinces = 25;
constexpr size_t kListedBeforeOthers = 20;
constexpr int32_t kLedgerTradePage = 23;

// Names both the template the shields are created from and the type GetTooltip recognises them by,
// so the two uses must stay the same.
const char* const kMarketShield = "MarketShield";

// The same name may belong to either kind of text widget: the instant text box is tried first,
// then the label. If neither exists, nothing is written.
void SetMarketText(CFixedWindow* window, const char* name, const std::string& text) {
    if (!window) return;
    if (CInstantTextBox* box = window->GetInstantTextBox(name))
        box->SetText(text);
    else if (CTextLabel* label = window->GetTextLabel(name))
        label->SetText(text);
}

// The owner of the centre's seat refuses trade with the country.
bool IsEmbargoed(const CCenterOfTrade& centre, const CCountryTag& country) {
    // A centre without a seat, a seat without an owner, an invalid tag or a missing status all
    // count as no embargo.
    const CProvince* seat = centre.GetLocation();
    const CCountry* owner = seat ? seat->GetOwnerCountry() : nullptr;
    const CDiplomacyStatus* status = owner && country.IsValid() ? owner->GetDiplomacyStatus(country.GetIndex()) : nullptr;
    return status && status->GetTradeRefusal();
}

std::string MarketSources(const CModifier& set, int32_t effect, int32_t scale = 1000) {
    return set.GetSourcesText(effect, CFixedPoint(scale));
}

// The centre's own seat's compete definition for a country that owns it,
// the foreign one otherwise.
int32_t CompeteDefinition(const CCenterOfTrade& centre, const CCountryTag& country) {
    const CProvince* seat = centre.GetLocation();
    // A centre without a seat gives the foreign definition.
    return seat && seat->GetOwnerTag() == country ? MODIFIER_MERCHANT_OWN_COT_COMPETE_CHANCE
                                                  : MODIFIER_FOREIGN_MERCHANT_COMPETE_CHANCE;
}

}  // namespace

// The result is also the number of shield rows. It must be at least 1 because the constructor uses
// row 0 without a check.
int32_t CCenterOfTradeView::MonopolyCount() {
    // Defines below one merchant still leave one row.
    return std::max(GetDefines() ? CCenterOfTrade::GetMonopolyCount() : 1, 1);
}

// Without defines there are no places, so the rows below the first get no shields.
int32_t CCenterOfTradeView::PlaceCount() { return GetDefines() ? CCenterOfTrade::GetPlaceCount() : 0; }

// Row 0 stands for the highest merchant count n and row r for n - r merchants, down to 1 in the
// last row. This mapping is used again in Fill, which calls MonopolyCount anew, so the value must
// still match the size the rows were given here.
CCenterOfTradeView::CCenterOfTradeView(CProvincePanel& panel, CFixedWindow* window)
    : CSubProvinceView(panel, window),
      m_backGlue(this, &CCenterOfTradeView::OnBack),
      m_sendGlue(this, &CCenterOfTradeView::OnSendMerchant),
      m_priorityGlue(this, &CCenterOfTradeView::OnAutoSendPriorities),
      m_ledgerGlue(this, &CCenterOfTradeView::OnLedgerShortcut) {
    const int32_t n = MonopolyCount();
    const int32_t places = PlaceCount();
    // Entry k is how many countries could each hold k + 1 merchants in the available places,
    // rounded down. With 20 places, entry 0 is 20, entry 2 is 6 and entry 4 is 4. The top level
    // has no entry, since its row has a single shield.
    for (int32_t k = 0; k + 1 < n; ++k)
        m_rowCapacity.push_back(static_cast<int32_t>(static_cast<float>(places) / static_cast<float>(k + 1)));
    // Sized before the window check, so that Fill can index the rows on a page without a window;
    // they then hold no shields.
    m_shieldRows.resize(static_cast<size_t>(n));
    m_rowCountries.resize(static_cast<size_t>(n));
    if (!m_window) return;
    for (const auto& [name, glue] : Buttons())
        if (CButton* button = m_window->GetButton(name)) button->AddObserver(glue);
    CGui& gui = m_panel.GetGui();
    const auto addShield = [&](int32_t row, int32_t place, const std::string& name) {
        CGuiButton* shield = gui.CreateGuiButton(kMarketShield);
        if (!shield) return;
        m_shieldRows[static_cast<size_t>(row)].push_back(shield);
        // Lets ShieldTooltip get from the widget under the cursor back to its row and place
        // without reading the widget's name.
        m_shieldSlots[shield] = {row, place};
        m_window->AddChild(name, shield);
        shield->SetTag("province_view");
    };
    addShield(0, 0, "merchants_level_0_0");
    // The first row is placed here once, because LayOutShields starts at row 1.
    if (!m_shieldRows[0].empty())
        m_shieldRows[0][0]->SetPosition(PackGuiPosition(gui.GetTemplatePosition("merchants_level_0")));
    for (int32_t row = 1; row < n; ++row) {
        // Row r holds n - r merchants, whose capacity is entry n - r - 1. With n = 6, row 1 reads
        // entry 4 (5 merchants each) and row 5 reads entry 0 (1 merchant each).
        const int32_t count = m_rowCapacity[static_cast<size_t>(n - 1 - row)];
        for (int32_t i = 0; i < count; ++i)
            addShield(row, i, "merchants_" + std::to_string(n - row) + "_" + std::to_string(i));
    }
    HideShields();
    LayOutShields();
    const SGuiPoint start = gui.GetTemplatePosition("merchant_en_route_start");
    const SGuiPoint step = gui.GetTemplatePosition("merchant_en_route_offset");
    // One icon for each merchant a country may hold, each moved by t steps from the start: with a
    // start x of 100 and a step of 12, icon 3 stands at 136. They stay hidden until
    // ShowMerchantsEnRoute needs them.
    for (int32_t t = 0; t < n; ++t) {
        CIcon* icon = gui.CreateIcon("merchant_en_route", nullptr);
        if (!icon) continue;
        icon->SetPosition(PackGuiPosition(
            {static_cast<int16_t>(start.x + t * step.x), static_cast<int16_t>(start.y + t * step.y)}));
        m_window->AddChild("enroute_" + std::to_string(t), icon);
        icon->Hide();
        icon->SetTag("province_view");
        m_enRouteIcons.push_back(icon);
    }
}

// One table serves both the constructor and the destructor, so a button added here is both
// observed and released.
std::array<std::pair<const char*, CButtonObserverGlue<CCenterOfTradeView>*>, 4> CCenterOfTradeView::Buttons() {
    return {{{"Back_Button", &m_backGlue},
             {"send_merchant_button", &m_sendGlue},
             {"autosend_priorities", &m_priorityGlue},
             {"ledger_shortcut", &m_ledgerGlue}}};
}

CCenterOfTradeView::~CCenterOfTradeView() {
    // The window may already have left the GUI; its buttons are looked up only while it is still
    // there. The glues are members of this view, so they must be removed before it goes.
    if (!m_window || !m_panel.GetGui().Contains(m_window)) return;
    for (const auto& [name, glue] : Buttons())
        if (CButton* button = m_window->GetButton(name)) button->RemoveObserver(glue);
}

// Looked up from the province at each call rather than kept, so a centre that is gone or no longer
// valid is seen as null at once. A non-null result also means m_province is set, which the order
// methods rely on.
CCenterOfTrade* CCenterOfTradeView::Centre() const {
    CCenterOfTrade* centre = m_province ? m_province->GetCenterOfTrade() : nullptr;
    return centre && centre->IsValid() ? centre : nullptr;
}

// Null when there is no valid centre, when the player has no valid tag, or when the centre has no
// record for that country. Callers treat null as zero merchants and zero value.
const CCoTMerchant* CCenterOfTradeView::PlayerRecord() const {
    const CCenterOfTrade* centre = Centre();
    const CCountryTag tag = m_panel.GetIdler().GetPlayerTag();
    return centre && tag.IsValid() ? centre->GetMerchantRecord(tag.GetIndex()) : nullptr;
}

void CCenterOfTradeView::HideShields() {
    for (const auto& row : m_shieldRows)
        for (CGuiButton* shield : row) shield->Hide();
}

void CCenterOfTradeView::Show() {
    // The window must be visible before ShowMerchantsEnRoute below, which returns early on a
    // hidden one.
    if (m_window) m_window->Show();
    HideShields();
    const CCenterOfTrade* centre = Centre();
    // Set before WriteFreeSlots, which subtracts this member from the places.
    m_placedMerchants = centre ? centre->GetTotalMerchants() : 0;
    WriteFreeSlots();
    // Opens the way for Fill. Show does not call it, so the shields stay hidden until the next
    // Refresh or Update.
    m_isShown = true;
    ShowMerchantsEnRoute();
}

void CCenterOfTradeView::Hide() {
    if (m_window) m_window->Hide();
    HideShields();
    // From here Fill returns at once, so updates to a closed page do not bring shields back.
    m_isShown = false;
}

void CCenterOfTradeView::Refresh(CProvince* province, CFixedWindow*) {
    m_province = province;
    Fill();
    ShowMerchantsEnRoute();
    if (CButton* priority = m_window ? m_window->GetButton("autosend_priorities") : nullptr) {
        const CCoTMerchant* record = PlayerRecord();
        // Priorities count from 0 and the button's frames from 1, so priority 2 shows frame 3; no
        // record shows frame 1. OnAutoSendPriorities takes the 1 off again.
        priority->SetLayer((record ? record->GetPriority() : 0) + 1);
    }
}

void CCenterOfTradeView::Update() {
    Fill();
    ShowMerchantsEnRoute();
}

void CCenterOfTradeView::WriteFreeSlots() {
    TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "COT_FREE_SLOT");
    // With 20 places and 13 merchants placed the text gets 7.
    text.AddString("NUM", IntToString(PlaceCount() - m_placedMerchants));
    SetMarketText(m_window, "free_slots", RenderProvinceText(text));
    ++m_freeSlotWrites;
}

void CCenterOfTradeView::LayOutShields() {
    CGui& gui = m_panel.GetGui();
    int32_t spacing = kShieldSpacing;
    // The spacing carries over from row to row. If row 2 shows 12 countries it uses 15, and a row
    // 3 with only 4 countries keeps 15 instead of returning to 23.
    for (size_t row = 1; row < m_shieldRows.size(); ++row) {
        const size_t shown = m_rowCountries[row].size();
        // A crowded row narrows the spacing for itself and the rows after.
        if (shown >= 15)
            spacing = kPackedSpacing;
        else if (shown >= 10)
            spacing = kCrowdedSpacing;
        const SGuiPoint base = gui.GetTemplatePosition("merchants_level_" + std::to_string(row));
        // Hidden shields are moved too, so each one already has its place when it is shown.
        for (size_t i = 0; i < m_shieldRows[row].size(); ++i)
            m_shieldRows[row][i]->SetPosition(PackGuiPosition(
                {static_cast<int16_t>(base.x + static_cast<int32_t>(i) * spacing), base.y}));
    }
}

// Rebuilds the shields from nothing on each call: lists cleared, shields hidden, then one pass
// over the centre's records. The send button is set before the check for a centre, so it is
// disabled when there is none.
void CCenterOfTradeView::Fill() {
    if (!m_isShown) return;
    CCenterOfTrade* centre = Centre();
    const CCountry* player = ViewPlayer(m_panel.GetIdler());
    if (CButton* send = m_window ? m_window->GetButton("send_merchant_button") : nullptr) {
        if (centre && player && player->CanSendMerchant(centre))
            send->Enable();
        else
            send->Disable();
    }
    // Cleared together with the shields, so that a page without a centre leaves no country behind
    // for the tooltips.
    for (auto& countries : m_rowCountries) countries.clear();
    HideShields();
    if (!centre) return;
    const int32_t n = MonopolyCount();
    // Indexed by merchant count from 0 to n, hence one more than the rows; each entry is the next
    // free place in that level's row.
    std::vector<int32_t> counts(static_cast<size_t>(n) + 1, 0);
    for (int32_t index = 0; index < centre->GetRecordCount(); ++index) {
        const CCoTMerchant* record = centre->GetMerchantRecord(index);
        if (!record) continue;
        // A record beyond the most a country may hold (an older save under
        // new defines) stands in the fullest row.
        const int32_t level = std::min(record->GetMerchantCount(), n);
        if (level <= 0) continue;
        // The top row has one shield, so the first record found at that level takes it and further
        // ones are passed over.
        if (level == n && counts[static_cast<size_t>(n)] > 0) continue;
        const size_t row = static_cast<size_t>(n - level);
        const size_t place = static_cast<size_t>(counts[static_cast<size_t>(level)]);
        // More countries than the row has shields: the rest are not drawn.
        if (place >= m_shieldRows[row].size()) continue;
        ++counts[static_cast<size_t>(level)];
        m_rowCountries[row].push_back(record->GetTag());
        CGuiButton* shield = m_shieldRows[row][place];
        shield->SetValue(record->GetTag().GetIndex());
        shield->Show();
        shield->SetState(IsEmbargoed(*centre, record->GetTag()) ? CButton::STATE_DISABLED : CButton::STATE_NORMAL);
    }
    // Comes after the loop because the spacing depends on how many countries each row received.
    LayOutShields();
    const CCoTMerchant* ours = PlayerRecord();
    SetMarketText(m_window, "totalvalueoftrade_value", FixedPointToStringFixed(centre->GetValue(), 2));
    SetMarketText(m_window, "valueofourtrade_value", FixedPointToStringFixed(ours ? ours->GetValue() : CFixedPoint(), 2));
    SetMarketText(m_window, "merchant_cost",
                  FixedPointToStringFixed(player ? player->GetMerchantCost(*centre) : CFixedPoint(), 2));
    SetMarketText(m_window, "merchant_successchance",
                  FixedPointToStringFixed(player ? player->GetMerchantPlacementChance(*centre) : CFixedPoint(), 2) + "%");
    // The free places are rewritten only when the total changes, since that total is what the text
    // is worked out from; another centre with the same total needs no new text.
    if (centre->GetTotalMerchants() != m_placedMerchants) {
        m_placedMerchants = centre->GetTotalMerchants();
        WriteFreeSlots();
    }
}

void CCenterOfTradeView::ShowMerchantsEnRoute() {
    if (!m_window || !m_window->IsVisible()) return;
    const CCoTMerchant* record = PlayerRecord();
    const int32_t travelling = record ? static_cast<int32_t>(record->GetEnroute().size()) : 0;
    m_merchantsEnRoute = travelling;
    // The first icons are shown, one for each merchant on the way: with 2 travelling, icons 0 and
    // 1. Merchants beyond the number of icons are not drawn.
    for (size_t t = 0; t < m_enRouteIcons.size(); ++t) {
        if (static_cast<int32_t>(t) < travelling)
            m_enRouteIcons[t]->Show();
        else
            m_enRouteIcons[t]->Hide();
    }
    if (CGuiObject* label = m_window->GetChild("merchantsenroute_label")) {
        if (travelling > 0)
            label->Show();
        else
            label->Hide();
    }
}

// ---------------------------------------------------------------------------
// Orders

void CCenterOfTradeView::OnSendMerchant() {
    CCenterOfTrade* centre = Centre();
    const CCountry* player = ViewPlayer(m_panel.GetIdler());
    // Asked again here because the button's state dates from the last Fill, and the centre or the
    // player's means may have changed since.
    if (!centre || !player || !player->CanSendMerchant(centre)) return;
    if (CSession* session = m_panel.GetIdler().GetSession())
        session->PostCommand(std::make_unique<CSendMerchantCommand>(player->GetTag(), m_province->GetId()));
}

void CCenterOfTradeView::OnAutoSendPriorities() {
    CButton* button = m_window ? m_window->GetButton("autosend_priorities") : nullptr;
    if (!button) return;
    const int32_t frame = button->GetLayer();
    // Steps through frames 1 to 4 and round again: frame 3 goes to 4 and posts priority 3, frame 4
    // goes to 1 and posts priority 0.
    const int32_t next = frame > 3 ? 1 : frame + 1;
    // The button changes at once, without waiting for the command; the next Refresh sets it from
    // the centre's record.
    button->SetLayer(next);
    if (!Centre()) return;
    if (CSession* session = m_panel.GetIdler().GetSession())
        session->PostCommand(std::make_unique<CChangePriorityInCotCommand>(m_panel.GetIdler().GetPlayerTag(),
                                                                           m_province->GetId(), next - 1));
}

void CCenterOfTradeView::OnBack() { m_panel.CloseSubView(); }

void CCenterOfTradeView::OnLedgerShortcut() { m_panel.GetIdler().ToggleLedger(kLedgerTradePage); }

// ---------------------------------------------------------------------------
// Tooltips

void CCenterOfTradeView::GetTooltip(STooltipData& record, const CGuiObject& widget) {
    record = STooltipData();
    const CCenterOfTrade* centre = Centre();
    const std::string& type = ViewTypeName(widget);
    const CCoTMerchant* ours = PlayerRecord();
    if (type == kMarketShield) {
        ShieldTooltip(record, widget);
    } else if (type == "send_merchant_button") {
        SendButtonTooltip(record, widget);
    } else if (type == "icon_enroute_merchant") {
        TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "MERCHANT_ENROUTE");
        text.AddString("AMOUNT", IntToString(ours ? static_cast<int32_t>(ours->GetEnroute().size()) : 0));
        record.header = RenderProvinceText(text);
    } else if (type == "Back_Button") {
        record.header = ViewKey("MERCHANT_BACK");
    } else if (type == "merchant_en_route") {
        // Icon t stands for the player's travelling merchant t, so the icon's position in the list
        // is also the index of the arrival date. An icon that is not found, or has no merchant any
        // more, leaves the tooltip empty.
        const auto found = std::find(m_enRouteIcons.begin(), m_enRouteIcons.end(), &widget);
        const size_t index = static_cast<size_t>(found - m_enRouteIcons.begin());
        if (found != m_enRouteIcons.end() && ours && index < ours->GetEnroute().size()) {
            TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "MERCHANT_ARRIVE");
            text.AddString("DATE", ours->GetEnroute()[index].GetDate().ToDisplayString());
            record.header = RenderProvinceText(text);
        }
    } else if (type == "totalvalueoftrade_value") {
        if (centre) ValueTooltip(record);
    } else if (type == "autosend_priorities") {
        record.header = ViewKey("AUTOSEND_PRIORITIES_SHORT") + "\n";
        record.text = ViewKey("AUTOSEND_PRIORITIES_LONG") + "\n";
    } else if (type == "ledger_shortcut") {
        record.header = ViewKey("LEDGER_SHORTCUT_SHORT") + "\n";
        record.text = ViewKey("LEDGER_SHORTCUT_LONG") + "\n";
    }
    record.header = TrimProvinceText(record.header);
    record.text = TrimProvinceText(record.text);
}

void CCenterOfTradeView::ShieldTooltip(STooltipData& record, const CGuiObject& widget) const {
    const CCenterOfTrade* centre = Centre();
    const auto slot = m_shieldSlots.find(&widget);
    if (!centre || slot == m_shieldSlots.end()) return;
    const auto [row, place] = slot->second;
    const std::vector<CCountryTag>& countries = m_rowCountries[static_cast<size_t>(row)];
    // A place past the row's list has no country since the last Fill, so there is nothing to say.
    if (place >= static_cast<int32_t>(countries.size())) return;
    const CCountryTag tag = countries[static_cast<size_t>(place)];
    const CCountry* country = HasCountryDatabase() ? GetCountry(tag) : nullptr;
    const CCoTMerchant* merchants = centre->GetMerchantRecord(tag.GetIndex());
    record.header = country ? country->GetName() : tag.GetName();
    // An embargoed country gets its name and the embargo text only, without value or chances.
    if (IsEmbargoed(*centre, tag)) {
        record.text = ViewKey("COTEMBARGO");
        return;
    }
    // Raw values are in thousandths: 12340 becomes 12.34. A country without a record shows 0.
    const float amount = merchants ? static_cast<float>(merchants->GetValue().GetRaw()) / 1000.0f : 0.0f;
    TextSubstitutionList line = GetText(KT7_TEXT_LOCATION, "MERCHANT_SHIELD");
    line.AddString("AMOUNT", FloatToStringFixed(amount, 2));
    record.header += "\n" + RenderProvinceText(line);
    const CCountry* player = ViewPlayer(m_panel.GetIdler());
    // The player's own shield ends with its value; a chance to compete makes sense only against
    // another country.
    if (!player || !country || country == player) return;
    TextSubstitutionList compete = GetText(KT7_TEXT_LOCATION, "COMPETE_MERCHANT");
    compete.AddString("CHANCE", FixedPointToStringFixed(player->GetCompeteChance(*centre, *country), 2));
    // The define is a fraction and the text a percentage: 0.25 is shown as 25.00%.
    const CFixedPoint base = FixedTimesFloat(GetDefines()->GetEconomyValue(18), 100.0f);
    std::string& detail = record.text;
    detail = RenderProvinceText(compete) + "\n" + ViewKey("base_values") + ": " + ProvinceColour('G') +
             FixedPointToStringFixed(base, 2) + "%" + ProvinceColour('W') + "\n";
    detail += MarketSources(player->GetTotalModifier(), MODIFIER_MERCHANT_COMPETE_CHANCE);
    detail += MarketSources(player->GetTotalModifier(), CompeteDefinition(*centre, player->GetTag()));
    detail += "(" + country->GetName() + ")\n";
    // The rival's values count against the player: shown negated.
    const CModifier rival = country->GetTotalModifier();
    detail += MarketSources(rival, MODIFIER_MERCHANT_COMPETE_CHANCE, -1000);
    // Which definition applies is decided for each side by its own tag, so at most one of the two
    // countries gets the seat owner's; the other gets the foreign one.
    detail += MarketSources(rival, CompeteDefinition(*centre, tag), -1000);
}

void CCenterOfTradeView::SendButtonTooltip(STooltipData& record, const CGuiObject& widget) const {
    const CCenterOfTrade* centre = Centre();
    const CCountry* player = ViewPlayer(m_panel.GetIdler());
    if (!centre || !player) return;
    const auto* button = dynamic_cast<const CButton*>(&widget);
    // A disabled button shows the country's own text on sending merchants here in place of cost
    // and chance.
    if (button && button->GetState() == CButton::STATE_DISABLED) {
        record.header = player->GetMerchantText(*centre);
        return;
    }
    TextSubstitutionList cost = GetText(KT7_TEXT_LOCATION, "SEND_MERCHANT_COST");
    cost.AddString("AMOUNT",
                   FloatToStringFixed(static_cast<float>(player->GetMerchantCost(*centre).GetRaw()) / 1000.0f, 2));
    record.header = ViewKey("SEND_MERCHANT") + "(" + RenderProvinceText(cost) + ")";
    const CCoTMerchant* ours = PlayerRecord();
    const int32_t placed = ours ? ours->GetMerchantCount() : 0;
    // One short of a monopoly without the technology for one: no place to win.
    if (!player->GetTechnology().MayMonopoly() && placed >= MonopolyCount() - 1) return;
    const CFixedPoint base = FixedTimesFloat(GetDefines()->GetEconomyValue(17), 100.0f);
    record.text = ViewKey("MERCHANT_PLACEMENT_CHANCE") + ": " +
                  FixedPointToStringFixed(player->GetMerchantPlacementChance(*centre), 2) + "\n" +
                  ViewKey("base_values") + ": " + ProvinceColour('G') + FixedPointToStringFixed(base, 2) + "%" +
                  ProvinceColour('W') + "\n" +
                  MarketSources(player->GetTotalModifier(), MODIFIER_MERCHANT_PLACEMENT_CHANCE);
    const CProvince* seat = centre->GetLocation();
    // The seat's owner has a further modifier for placing in its own centre, so its sources are
    // listed only for that country.
    if (seat && seat->GetOwnerTag() == player->GetTag())
        record.text += MarketSources(player->GetTotalModifier(), MODIFIER_MERCHANT_OWN_COT_PLACEMENT_CHANCE);
}

// The centre's provinces by trade value, highest first, equal values in
// the centre's order; a long list ends in one line for the rest.
void CCenterOfTradeView::ValueTooltip(STooltipData& record) const {
    // Centre() is used without a check, so the caller must have made sure there is one, as
    // GetTooltip does.
    std::vector<const CProvince*> sorted(Centre()->GetProvinces().begin(), Centre()->GetProvinces().end());
    // Null entries must go before the sort, because the comparison reads each province.
    sorted.erase(std::remove(sorted.begin(), sorted.end(), nullptr), sorted.end());
    const auto value = [](const CProvince* p) { return static_cast<float>(p->GetTradeValue().GetRaw()) / 1000.0f; };
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const CProvince* a, const CProvince* b) { return value(a) > value(b); });
    // Up to 24 provinces are all listed. From 25 on, only the first 20 are, and the rest are
    // summed: 25 provinces give 20 lines and one line for 5 others.
    const size_t limit = sorted.size() > kListedProvinces - 1 ? kListedBeforeOthers : kListedProvinces;
    float others = 0.0f;
    int32_t count = 0;
    for (size_t k = 0; k < sorted.size(); ++k) {
        if (k < limit) {
            record.header += FixedPointToStringFixed(sorted[k]->GetTradeValue(), 1) + kProvinceTextMoney + " " +
                             sorted[k]->GetName() + "\n";
        } else {
            others += value(sorted[k]);
            ++count;
        }
    }
    // If the remaining provinces are worth nothing together, their line is left out.
    if (others > 0.0f)
        record.header += FloatToStringFixed(others, 1) + kProvinceTextMoney + " - #" + IntToString(count) + " " +
                         ViewKey("OTHERS_IN_COT") + "\n";
}
