// The overview's tooltips: every value it shows explains where it comes
// from, and every order button the rules it is held to.
#include <algorithm>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "game/GameState.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/GuiType.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "map/ProvinceTemplate.h"
#include "map/ProvinceTexts.h"
#include "military/Regiment.h"
#include "provinceview/ProvinceOverview.h"
#include "provinceview/ProvincePanel.h"
#include "provinceview/ViewHelpers.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/StaticModifiers.h"
#include "rules/TradeGoods.h"
#include "script/EventScope.h"
#include "script/MeanTimeToHappen.h"
#include "text/TextFormat.h"

namespace {

// A key's text kept from the first time it is asked for: the language does
// not change during a game.
struct SOverviewCachedText {
    // GetTooltip holds these as function-local statics, so the text is fetched when its branch is
    // first reached and not at program start, when the text tables may not be filled yet.
    explicit SOverviewCachedText(const char* key) : text(ViewKey(key)) {}
    std::string text;
};

// This and the next helper give zero when the defines are not loaded, so the texts below can be
// built without testing for them.
CFixedPoint OverviewEconomy(size_t index) { return GetDefines() ? GetDefines()->GetEconomyValue(index) : CFixedPoint(); }
CFixedPoint OverviewCountryValue(size_t index) { return GetDefines() ? GetDefines()->GetCountryValue(index) : CFixedPoint(); }

std::string OverviewMoney(CFixedPoint value) { return FixedPointToStringFixed(value, 1) + kProvinceTextMoney; }

// The value's own characters as a text of their own (a key that the tables
// lack shows as itself).
void AddOverviewNested(TextSubstitutionList& text, const char* name, const std::string& value) {
    text.AddList(name, GetText(KT7_TEXT_LOCATION, value));
}

// Lists which sources contribute to one effect of a modifier set. Callers join several lists by
// plain concatenation, one for each set that plays a part.
std::string OverviewSources(const CModifier& set, int32_t effect, int32_t scale = 1000) {
    return set.GetSourcesText(effect, CFixedPoint(scale));
}

// Used where a value and the label beside it share one tooltip.
bool IsOverviewType(const std::string& type, const char* a, const char* b) { return type == a || type == b; }

// A widget that is not a button counts as enabled, so callers may pass whatever is under the
// cursor.
bool IsOverviewDisabled(const CGuiObject& widget) {
    const auto* button = dynamic_cast<const CButton*>(&widget);
    return button && button->GetState() == CButton::STATE_DISABLED;
}

// The first failing rule of creating a centre of trade here.
std::string OverviewCreateCotText(CProvince& province, const CCountry* player) {
    // Without a player the tag stays invalid and the ownership rule below returns at once. The
    // treasury check at the end relies on this, as it reads through player without a test.
    const CCountryTag tag = player ? player->GetTag() : CCountryTag();
    // The last neighbour, in adjacency order, that is the seat of its own
    // centre.
    const CProvince* seatNeighbour = nullptr;
    for (const SNeighbor& n : province.GetTemplate()->GetNeighbors()) {
        const CProvince* neighbour = ViewProvince(n.id);
        const CCenterOfTrade* centre = neighbour ? neighbour->GetCenterOfTrade() : nullptr;
        // The neighbour must have an owner and be the location of the very centre it trades in;
        // merely belonging to some centre's area is not enough. A later match overwrites an
        // earlier one, and the name found is used only once the rules before it have passed.
        if (neighbour && neighbour->HasOwner() && centre && centre->GetLocation() == neighbour) seatNeighbour = neighbour;
    }
    // From here on the order of the tests decides which reason the player reads: ownership,
    // control, siege and city status come before anything about the centre of trade.
    if (!tag.IsValid() || province.GetOwnerTag() != tag) return ViewKey("CCOT_NOT_OWNED");
    if (province.GetControllerTag() != tag) return ViewKey("CCOT_NOT_CONTROLLED");
    if (province.IsUnderSiege()) return ViewKey("CCOT_SIEGE");
    if (!province.IsCity()) return ViewKey("CCOT_NOT_COLONY");
    // The centre's rules need a centre: a province trading in none has no
    // centre to compare with.
    const CCenterOfTrade* centre = province.GetCenterOfTrade();
    const bool valid = centre && centre->IsValid();
    const CProvince* seat = valid ? centre->GetLocation() : nullptr;
    if (seat && seat->GetOwnerTag() == tag) return ViewKey("CCOT_NOT_OURSPLIT");
    if (valid && seat == &province) return ViewKey("CCOT_ALREADY");
    if (seatNeighbour) {
        TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "CCOT_NEIGHBOUR");
        text.AddString("WHO", seatNeighbour->GetName());
        return RenderProvinceText(text);
    }
    // The current centre must be worth at least economy value 30; being exactly at the limit
    // passes. The text names the limit, the present worth and the seat.
    if (valid && centre->GetValue() < OverviewEconomy(30)) {
        TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "CCOT_MIN_VALUE");
        AddOverviewNested(text, "VALUE", OverviewMoney(OverviewEconomy(30)));
        AddOverviewNested(text, "CURRENT", OverviewMoney(centre->GetValue()));
        text.AddString("WHO", seat ? seat->GetName() : std::string());
        return RenderProvinceText(text);
    }
    // The last rule is the price, economy value 32, and it fills either text. A treasury equal to
    // the price is enough: with a price of 200, 199 gives the refusal and 200 the offer.
    TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, player->GetTreasury() < OverviewEconomy(32) ? "CCOT_NOT_CASH"
                                                                                                 : "CCOT_CREATE_COT");
    AddOverviewNested(text, "VALUE", OverviewMoney(OverviewEconomy(32)));
    return RenderProvinceText(text);
}

// The counterpart for closing a centre, again giving the first rule that fails. The province must
// be the seat itself, not just trade there.
std::string OverviewDestroyCotText(const CProvince& province, const CCountryTag& tag) {
    if (!tag.IsValid() || province.GetOwnerTag() != tag) return ViewKey("DCOT_NOT_OWNED");
    if (province.GetControllerTag() != tag) return ViewKey("DCOT_NOT_CONTROLLED");
    if (province.IsUnderSiege()) return ViewKey("DCOT_SIEGE");
    const CCenterOfTrade* centre = province.GetCenterOfTrade();
    if (!centre || centre->GetLocation() != &province) return ViewKey("DCOT_ALREADY");
    // Here the limit works the other way round: a centre worth more than economy value 31 is too
    // big to close, while one exactly at the limit may go.
    if (centre->GetValue() > OverviewEconomy(31)) {
        TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "DCOT_MIN_VALUE");
        AddOverviewNested(text, "VALUE", OverviewMoney(OverviewEconomy(31)));
        AddOverviewNested(text, "CURRENT", OverviewMoney(centre->GetValue()));
        text.AddString("WHO", province.GetName());
        return RenderProvinceText(text);
    }
    return ViewKey("DCOT_DOIT");
}

// p = 1 - maintenance / 1000: the share the slider holds back, as "MAINTENANCE: -x%".
std::string OverviewMaintenanceLine(CFixedPoint maintenance) {
    // A maintenance of raw 750 leaves 1 - 0.75 = 0.25 and gives "-25%". At 1000 or above nothing
    // is held back, and the empty string keeps the line out of the tooltip altogether.
    const float held = 1.0f - static_cast<float>(maintenance.GetRaw()) / 1000.0f;
    if (held <= 0.0f) return std::string();
    return ViewKey("MAINTENANCE") + ": " + ProvinceColour('R') + "-" + FloatToString(held * 100.0f) + "%" +
           ProvinceColour('W') + "\n";
}

// An index without a definition gives an empty name instead of failing.
std::string OverviewDefinitionName(int32_t index) {
    const CModifierDefinition* definition = GetModifierDefinition(index);
    return definition ? definition->GetDisplayName() : std::string();
}

// Takes the date by value, so the caller's stays as it was. Only whole years are added: a raw
// 50500 moves the date by 50 years, and the remaining half is dropped.
CKT7Date OverviewYearsAfter(CKT7Date date, CFixedPoint years) {
    date.AddYears(years.GetRaw() / 1000);
    return date;
}

}  // namespace

// Picks the explanation by the widget's type name and writes into the record through two
// references, text for the header and detail for the body. The record is reset first, so a widget
// that matches no branch, or a page without a province, gets an empty tooltip. Texts are trimmed
// at the end, except in the branches that return early.
void CProvinceOverview::GetTooltip(STooltipData& record, const CGuiObject& widget) {
    record = STooltipData();
    if (!m_province) return;
    CProvince& province = *m_province;
    const CCountryTag playerTag = m_panel.GetIdler().GetPlayerTag();
    // May be null, for example without a valid player tag, so the branches below test it; owner is
    // null likewise for land that nobody owns.
    const CCountry* player = playerTag.IsValid() && HasCountryDatabase() ? GetCountry(playerTag) : nullptr;
    const CCountry* owner = province.GetOwnerCountry();
    const std::string& type = ViewTypeName(widget);
    std::string& text = record.header;
    std::string& detail = record.text;
    const int32_t id = province.GetId();

    if (type == "create_cot") {
        text = OverviewCreateCotText(province, player);
    } else if (type == "destroy_cot") {
        text = OverviewDestroyCotText(province, playerTag);
    } else if (type == "resource_icon") {
        if (const CTradeGoods* goods = province.GetTradeGoods()) {
            text = goods->GetDisplayName();
            detail = goods->GetDescription();
        }
    } else if (type == "province_religion_icon") {
        if (const CReligion* religion = province.GetReligion()) {
            text = religion->GetDisplayName();
            // The religion acts in two places, on the country and on the province, and both lists
            // of effects are shown one below the other.
            detail = religion->GetCountryModifier().GetEffectsText() + "\n" + religion->GetModifier().GetEffectsText();
        }
    } else if (type == "Center_of_trade_button" && province.GetCenterOfTrade() &&
               province.GetCenterOfTrade()->IsValid()) {
        const CProvince* seat = province.GetCenterOfTrade()->GetLocation();
        // An enabled button tells where the trade goes; a disabled one has to say why it cannot be
        // used.
        if (!IsOverviewDisabled(widget)) {
            TextSubstitutionList line = GetText(KT7_TEXT_LOCATION, "COTBUTTON");
            AddOverviewNested(line, "NAME", seat ? seat->GetName() : std::string());
            line.AddString("NATION", seat ? seat->GetOwnerTag().GetName() : std::string());
            text = RenderProvinceText(line);
        } else {
            const CDiplomacyStatus* status = player && seat && seat->GetControllerTag().IsValid() ? player->GetDiplomacyStatus(seat->GetControllerTag().GetIndex()) : nullptr;
            // Only an existing relation without an open market gives the closed-market text. Every
            // other case, including a player or seat that is missing, falls back to the text about
            // discovery.
            text = ViewKey(status && !status->HasOpenMarket() ? "MARKETCLOSED" : "COTDISCOVER");
        }
    } else if (type == "send_envoy_button") {
        // Follows the same order as SetMissionaryButton: sending first, then the recall of a
        // mission under way, and last the country's own reason for refusing.
        if (player && player->CanSendMissionary(id)) {
            TextSubstitutionList line = GetText(KT7_TEXT_LOCATION, "SENDMISSIONARY");
            AddOverviewNested(line, "COST", FixedPointToStringFixed(player->GetMissionaryCost(id), 1));
            AddOverviewNested(line, "CHANCE",
                      FloatToStringFixed(static_cast<float>(player->GetMissionaryChance(id).GetRaw()) / 10.0f, 1));
            text = RenderProvinceText(line);
        } else if (province.HasMissionaryConstruction()) {
            text = ViewKey("CAN_RECALL_MISSIONARY");
        } else if (player) {
            text = player->GetMissionaryRefusal(id);
        }
    } else if (type == "missionary_successchance") {
        // The player's country and the province each have an effect of their own for the chance,
        // so two lists are joined. Without a player only the local one remains.
        if (player) text = OverviewSources(player->GetTotalModifier(), MODIFIER_MISSIONARY_PLACEMENT_CHANCE);
        text += OverviewSources(province.GetModifiers(), MODIFIER_LOCAL_MISSIONARY_PLACEMENT_CHANCE);
        if (owner) detail = OverviewMaintenanceLine(owner->GetMissionaryMaintenance());
    } else if (type == "missionary_cost") {
        if (player) text = OverviewSources(player->GetTotalModifier(), MODIFIER_MISSIONARY_COST);
        text += OverviewSources(province.GetModifiers(), MODIFIER_LOCAL_MISSIONARY_COST);
    } else if (type == "provincetext_generalinfo") {
        // The short text goes into the header and the longer explanation into the body; later
        // branches use their cached texts in the same way.
        static const SOverviewCachedText instant("CITYSIZE_INSTANT"), delayed("CITYSIZE_DELAYED");
        text = instant.text;
        detail = delayed.text;
    } else if (type == "provincetext_growth") {
        // The base comes first and the modifiers follow on lines of their own, so the list can be
        // added up to the number GrowthText shows.
        text = ViewKey("BASE") + " " + ProvinceColour('G') + "+";
        if (province.IsColony()) {
            // For a colony the base is a plain number: a raw 10000 shows as 10. The owner's
            // maintenance and global growth are listed only if there is an owner.
            text += FloatToStringFixed(static_cast<float>(OverviewCountryValue(12).GetRaw()) / 1000.0f, 0) + ProvinceColour('W') + "\n";
            if (owner) {
                text += OverviewMaintenanceLine(owner->GetColonialMaintenance());
                text += OverviewSources(owner->GetTotalModifier(), MODIFIER_GLOBAL_COLONIAL_GROWTH);
            }
            text += TrimProvinceText(OverviewSources(province.GetModifiers(), MODIFIER_LOCAL_COLONIAL_GROWTH));
        } else {
            // For a city the base is a share and is shown in percent, so a raw 10 reads as 1.0%.
            text += FloatToStringFixed(static_cast<float>(OverviewCountryValue(11).GetRaw()) / 1000.0f * 100.0f, 1) + "%" +
                    ProvinceColour('W') + "\n";
            text += TrimProvinceText(OverviewSources(province.GetModifiers(), MODIFIER_POPULATION_GROWTH));
        }
    } else if (IsOverviewType(type, "provincetext_supplylimit_value", "provincetext_supplylimit_label")) {
        static const SOverviewCachedText instant("SUPPLYLIMIT_INSTANT");
        // The limit depends on who asks, hence the player's tag; Refresh fills the label with the
        // same one.
        text = province.GetSupplyLimitText(playerTag);
        detail = instant.text;
    } else if (IsOverviewType(type, "provincetext_maxattrition_value", "provincetext_maxattrition_label")) {
        static const SOverviewCachedText attrition("PROV_MAX_ATTR");
        text = province.GetMaxAttritionSourcesText();
        detail = attrition.text;
    } else if (IsOverviewType(type, "provincetext_revoltrisk_value", "provincetext_revoltrisk_label")) {
        static const SOverviewCachedText instant("PROV_REVOLT_INSTANT");
        text = province.GetRevoltRiskText();
        detail = instant.text;
    } else if (IsOverviewType(type, "provincetext_culture_value", "provincetext_culture_label")) {
        const CCulture* culture = province.GetCulture();
        TextSubstitutionList line = GetText(KT7_TEXT_LOCATION, "PROV_CULTURE");
        AddOverviewNested(line, "CULTURE", culture ? culture->GetDisplayName() : std::string());
        text = RenderProvinceText(line);
        std::string others;
        // Lists the group's other cultures, each on its own line. The culture itself is left out,
        // and the heading appears only if at least one other was found.
        if (const CCultureGroup* group = culture ? culture->GetGroup() : nullptr)
            for (const auto& member : group->GetCultures())
                if (member && member.get() != culture) others += "\n  " + member->GetDisplayName();
        if (!others.empty()) detail = ViewKey("same_culture_group") + others;
    } else if (IsOverviewType(type, "provincetext_manpower_value", "provincetext_manpower_label")) {
        static const SOverviewCachedText amount("PROV_MANPOWER_AMOUNT");
        text = amount.text;
        // The local manpower is an amount and is listed with a scale a thousand times the usual
        // one, while the modifiers after it keep the default. The owner's global modifier follows
        // only if there is an owner.
        detail = ViewKey("BASE") + " " + ProvinceColour('Y') + FormatMenCount(province.GetManpower()) + ProvinceColour('W') +
                 "\n" + OverviewSources(province.GetModifiers(), MODIFIER_LOCAL_MANPOWER, 1000000) +
                 OverviewSources(province.GetModifiers(), MODIFIER_LOCAL_MANPOWER_MODIFIER);
        if (owner) detail += OverviewSources(owner->GetTotalModifier(), MODIFIER_GLOBAL_MANPOWER_MODIFIER);
    } else if (IsOverviewType(type, "provincetext_garrison_value", "provincetext_garrison_label")) {
        // Rebels hold it with the plain land's rules.
        const CStaticModifier* land =
            GetStaticModifierDatabase() ? GetStaticModifierDatabase()->GetFixed(STATIC_LAND_PROVINCE) : nullptr;
        // With rebels in control the growth is read from the fixed land modifier, not from the
        // province's own set; if the database is missing, the header stays empty.
        if (province.GetControllerTag().IsRebels()) {
            if (land) text = OverviewSources(*land, MODIFIER_GARRISON_GROWTH);
        } else {
            text = OverviewSources(province.GetModifiers(), MODIFIER_GARRISON_GROWTH);
        }
    } else if (type == "provincetext_fortification_value") {
        // The controller counts here, not the owner: whoever holds the fort brings his country's
        // defensiveness to it.
        const CCountry* controller = HasCountryDatabase() && province.GetControllerTag().IsValid()
                                         ? GetCountry(province.GetControllerTag())
                                         : nullptr;
        CFixedPoint defence = province.GetModifiers().GetValue(MODIFIER_LOCAL_DEFENSIVENESS);
        // Local and national defensiveness are added before they are shown: raw 100 and 150 make
        // 250, printed as 25.0%. The body then lists the sources of both parts, so the two must
        // cover the same sets.
        if (controller) defence = defence + controller->GetTotalModifier().GetValue(MODIFIER_DEFENSIVENESS);
        text = ViewKey("FORT_LEVEL") + ": " + ProvinceColour('Y') + IntToString(province.GetFortLevel()) +
               ProvinceColour('W') + "\n" + OverviewDefinitionName(MODIFIER_DEFENSIVENESS) + ": " +
               ProvinceColour('Y') +
               FloatToStringFixed(static_cast<float>(defence.GetRaw()) / 1000.0f * 100.0f, 1) + ProvinceColour('W') +
               "%\n";
        detail = OverviewSources(province.GetModifiers(), MODIFIER_LOCAL_DEFENSIVENESS);
        if (controller) detail += OverviewSources(controller->GetTotalModifier(), MODIFIER_DEFENSIVENESS);
    } else if (IsOverviewType(type, "provincetext_tax_value", "provincetext_tax_label")) {
        static const SOverviewCachedText description("PROV_TAX_DESCR");
        detail = description.text;
        // Matches the label, which shows the base tax for unowned land and the income otherwise.
        text = province.HasOwner() ? province.GetTaxIncomeText() : ViewKey("PROV_BASETAX_DESCR");
    } else if (IsOverviewType(type, "provincetext_tariff_value", "provincetext_tariff_label")) {
        static const SOverviewCachedText description("PROV_TARIFF_DESCR");
        detail = description.text;
        text = province.HasOwner() ? province.GetTariffIncomeText() : ViewKey("PROV_TARIFF_S_DESCR");
    } else if (IsOverviewType(type, "provincetext_production_value", "provincetext_production_label")) {
        static const SOverviewCachedText description("PROV_PRODUCTION_DESCR");
        detail = description.text;
        text = province.GetProductionIncomeText();
    } else if (IsOverviewType(type, "provincetext_totalincome_value", "provincetext_totalincome_label")) {
        static const SOverviewCachedText description("PROV_TOTALINCOME_DESCR");
        text = description.text;
    } else if (type == "provincetext_resource_price_label") {
        static const SOverviewCachedText price("PROV_RESOURCE_PRICE");
        text = price.text;
    } else if (type == "provincetext_resource_price_value") {
        // The goods' supply and demand texts are asked for within a scope of this province and its
        // owner, so their conditions are put to the place under the cursor.
        CEventScope scope;
        scope.SetProvince(id);
        scope.SetCountry(province.GetOwnerTag());
        text = ViewKey("SUPPLY_AFFECTED") + "\n";
        if (const CTradeGoods* goods = province.GetTradeGoods()) text += goods->GetSupply().GetModifierText(scope);
        text += ViewKey("DEMAND_AFFECTED") + "\n";
        if (const CTradeGoods* goods = province.GetTradeGoods()) text += goods->GetDemand().GetModifierText(scope);
    } else if (type == "provincetext_resource_trade_value") {
        static const SOverviewCachedText value("PROV_TRADE_VALUE");
        text = value.text;
        // Three sets of sources are joined: two effects of the province itself and one from its
        // ruler's modifier.
        detail = OverviewSources(province.GetModifiers(), MODIFIER_TRADE_INCOME) +
                 OverviewSources(province.GetModifiers(), MODIFIER_LOCAL_TRADE_INCOME_MODIFIER) +
                 OverviewSources(province.GetRulerModifier(), MODIFIER_GLOBAL_TRADE_INCOME_MODIFIER);
    } else if (IsOverviewType(type, "provincetext_resource_units", "provincetext_resource_label")) {
        static const SOverviewCachedText units("PROV_RESOURCE_UNITS");
        text = units.text;
    } else if (type == "CoreShield") {
        // The shields stand in the cores' order; the owner's greyed one, when
        // it has no core, comes last.
        const auto found = std::find(m_coreShields.begin(), m_coreShields.end(), &widget);
        if (found == m_coreShields.end()) return;
        const size_t index = static_cast<size_t>(found - m_coreShields.begin());
        // An index past the cores can only be the extra shield of the owner, which has no core
        // yet. Its tooltip gives the date when the core is due.
        if (IsOverviewDisabled(widget) || index >= m_shownCores.size()) {
            TextSubstitutionList line = GetText(KT7_TEXT_LOCATION, "TIME_UNTIL_CORE");
            line.AddString("COUNTRY", owner ? owner->GetName() : std::string());
            // Counted from the day the present owner took the province, plus the years in country
            // value 8.
            const CKT7Date since = CProvince::GetOwnerChangeDate(province.GetHistory(), province.GetOwnerTag());
            line.AddString("DATE", OverviewYearsAfter(since, OverviewCountryValue(8)).ToString());
            text = RenderProvinceText(line);
        } else {
            const CCountryTag core = m_shownCores[index];
            const CCountry* country = HasCountryDatabase() ? GetCountry(core) : nullptr;
            TextSubstitutionList line = GetText(KT7_TEXT_LOCATION, "COREINFO");
            // A tag without a country entry still gets a name, namely the tag's own.
            line.AddString("COUNTRY", country ? country->GetName() : core.GetName());
            text = RenderProvinceText(line);
            if (core == province.GetOwnerTag()) {
                text += ViewKey("CORE_HAS_CONTROL");
            } else if (!country || country->GetNumOfProvinces() <= 0) {
                text += ViewKey("CORE_IS_REVOLTER");
                if (country && country->GetHistoricalCapital() == id) text += " " + ViewKey("CORE_IS_REVOLTER_CAPITAL");
                return;
            } else {
                const CCulture* culture = province.GetCulture();
                const CCultureGroup* group = culture ? culture->GetGroup() : nullptr;
                // A core outside the country's primary culture group has a term. It runs from the
                // latest of three dates: the core country's ownership entry, the adding of the
                // core and the last war between it and the owner. Each later event thus moves the
                // end back, by the years in country value 7.
                if (group != country->GetPrimaryCultureGroup()) {
                    CKT7Date latest = CProvince::GetOwnerChangeDate(province.GetHistory(), core);
                    latest = std::max(latest, CProvince::GetAddCoreDate(province.GetHistory(), core));
                    // Without an owner there is no relation to read, and the two dates from the
                    // province's history decide alone.
                    if (const CDiplomacyStatus* status = owner && core.IsValid() ? owner->GetDiplomacyStatus(core.GetIndex()) : nullptr)
                        latest = std::max(latest, status->GetLastWar());
                    TextSubstitutionList last = GetText(KT7_TEXT_LOCATION, "CORE_LAST_CONTROL");
                    last.AddString("COUNTRY", country->GetName());
                    last.AddString("DATE", OverviewYearsAfter(latest, OverviewCountryValue(7)).ToDisplayString());
                    text += "\n" + RenderProvinceText(last);
                } else {
                    // Within the same culture group no end date is given, only the text about the
                    // shared culture.
                    text += ViewKey("CORE_SAME_CULTURE");
                }
            }
            TextSubstitutionList explain = GetText(KT7_TEXT_LOCATION, "CORE_EXPLAIN");
            // The same country values, 7 and 8, that the dates above are reckoned with, so the
            // explanation agrees with them.
            explain.AddString("YEARS", FixedPointToStringFixed(OverviewCountryValue(7), 0));
            explain.AddString("GAIN", FixedPointToStringFixed(OverviewCountryValue(8), 0));
            detail = RenderProvinceText(explain);
        }
    } else if (type == "build_landunit_button") {
        text = ViewKey("TIP_CONSTR_UNIT");
        // The reason is added only while the button is disabled; the mercenary and navy buttons
        // below follow the same pattern.
        if (IsOverviewDisabled(widget)) detail = ViewKey("ARMY_CORE_ONLY");
    } else if (type == "build_merc_button") {
        text = ViewKey("TIP_CONSTR_MERC");
        if (IsOverviewDisabled(widget)) detail = ViewKey("NO_MERCS_AROUND");
    } else if (type == "build_building_button") {
        text = ViewKey("TIP_CONSTR_BUILD");
    } else if (type == "build_navy_button") {
        text = ViewKey("TIP_CONSTR_NAVY");
        if (IsOverviewDisabled(widget)) detail = ViewKey("NAVY_CORE_ONLY");
    } else if (type == "decision_button") {
        text = ViewKey(IsOverviewDisabled(widget) ? "PROV_DECISION_NO_POTENTIAL" : "PROV_DECISION_BUTTON");
        return;
    } else if (type == "strait_indicator") {
        // Each entry pairs the province across the strait with the sea province between them, both
        // as ids. A province may have several crossings, and each gets its own line.
        for (const auto& [across, sea] : province.GetSeaCrossingNeighbors()) {
            TextSubstitutionList line = GetText(KT7_TEXT_LOCATION, "STRAITS");
            const CProvince* other = ViewProvince(across);
            const CProvince* water = ViewProvince(sea);
            line.AddString("PROV", other ? other->GetName() : std::string());
            line.AddString("SEA", water ? water->GetName() : std::string());
            text += RenderProvinceText(line) + "\n";
        }
        detail = ViewKey("STRAITSDESC");
    }
    // Many branches end their lines with a line break; trimming here removes the last one, so the
    // branches need not treat their final line differently.
    text = TrimProvinceText(text);
    detail = TrimProvinceText(detail);
}
