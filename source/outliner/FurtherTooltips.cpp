// What the first chain of the tooltip builder leaves: the discipline value,
// the country panel's leader view, the move-capital button, the statistics
// ledger's headers, page buttons, cells and province decision rows, the
// empire, papacy and speed buttons, leader and army icons, the colonisation
// labels and the send-colonist button, the unit panel's scorch and detach
// buttons, the war list's rows and the empire's vote shields.
//
// Widgets that carry data in their names (a province id, a country's place
// or tag, a row index) are read strictly: a name that is not wholly the
// expected numbers, or names a province or country that does not exist,
// leaves the record empty, whatever window the widget stands in.
#include <string>
#include <string_view>
#include <vector>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryTexts.h"
#include "country/Relation.h"
#include "gui/GuiObject.h"
#include "gui/GuiType.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "ledger/LedgerDecisions.h"
#include "ledger/StatisticsLedger.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTexts.h"
#include "military/Unit.h"
#include "military/War.h"
#include "outliner/TooltipCases.h"
#include "rules/Defines.h"
#include "rules/ModifierDefinitions.h"
#include "rules/UnitType.h"
#include "rules/StaticModifiers.h"
#include "script/Decision.h"
#include "script/EventScope.h"
#include "session/Session.h"
#include "text/TextFormat.h"

namespace {

// The ledger's column header keys; each explains itself by its "_S" and
// "_L" texts, but for the truce column's own pair.
constexpr const char* kLedgerHeaders[] = {
    "LEDGER_NATION_STATISTICS_SHILEDS",
    "ARMY_REGIMENTSLEDGER_O-SHOCK",
    "ARMY_REGIMENTSLEDGER_D-SHOCK",
    "ARMY_REGIMENTSLEDGER_O-FIRE",
    "ARMY_REGIMENTSLEDGER_D-FIRE",
    "ARMY_REGIMENTSLEDGER_O-MORALE",
    "ARMY_REGIMENTSLEDGER_D-MORALE",
    "ARMY_REGIMENTSLEDGER_MANUEVER",
    "BUILDINGSLEDGER_BUILDINGS_TEMPLE",
    "BUILDINGSLEDGER_BUILDINGS_WORKSHOP",
    "BUILDINGSLEDGER_BUILDINGS_REGIMENTAL_CAMP",
    "BUILDINGSLEDGER_BUILDINGS_SHIPYARD",
    "BUILDINGSLEDGER_BUILDINGS_CONSTABLE",
    "BUILDINGSLEDGER_BUILDINGS_COURTHOUSE",
    "BUILDINGSLEDGER_BUILDINGS_MARKETPLACE",
    "BUILDINGSLEDGER_BUILDINGS_TAX_ASSESSOR",
    "BUILDINGSLEDGER_BUILDINGS_WAR_COLLEGE",
    "BUILDINGSLEDGER_BUILDINGS_ADMIRALTY",
    "BUILDINGSLEDGER_BUILDINGS_CUSTOMS_HOUSE",
    "HOSTILE_RELATIONLEDGER_CB_LEFT",
    "HOSTILE_RELATIONLEDGER_CB_RIGHT",
    "HOSTILE_RELATIONLEDGER_EMBARGO_LEFT",
    "HOSTILE_RELATIONLEDGER_EMBARGO_RIGHT",
    "COTLEDGER_COT_NUMBER_MERCHANTS",
    "COTLEDGER_COT_PLACEMENT_COST",
    "COTLEDGER_COT_CHANCE",
    "COTLEDGER_COT_FREE_SLOT",
    "COTLEDGER_COT_AUTOSEND",
    "COTLEDGER_COT_MONOPOLY",
    "COTLEDGER_COT_MERCHANT_ENROUTE",
};
constexpr const char* kTruceHeader = "HOSTILE_RELATIONLEDGER_TRUCE";

constexpr const char* kLedgerPages[][2] = {
    {"ledger_national_stastistics", "LEDGER_NATIONAL_STASTISTICS"},
    {"ledger_national_comparison", "LEDGER_NATIONAL_COMPARISON"},
    {"ledger_economics", "LEDGER_ECONOMICS"},
    {"ledger_military_statistics", "LEDGER_MILITARY_STATISTICS"},
};

constexpr const char* kLedgerBuildingCells[] = {
    "ledger_shipyard",    "ledger_temple",    "ledger_tax_assessor",  "ledger_workshop",        "ledger_marketplace",
    "ledger_constable",   "ledger_courthouse", "ledger_customs_house", "ledger_regimental_camp",
};

// Keys that explain a button or icon by themselves.
constexpr const char* kPlainKeys[][2] = {
    {"hre_button", "M_HRE_BUTTON"}, {"vatican_button", "M_VATICAN_BUTTON"},
};
constexpr const char* kIconKeys[][2] = {
    {"maneuver_icon", "MANEUEVER"},
    {"siege_icon", "SIEGE"},
    {"consolidate_button", "CONSOLIDATE_BUTTON"},
    {"fire_icon", "FIRE"},
    {"shock_icon", "SHOCK"},
};

// The data a widget carries: the name its screen gave it (a war row's
// "waroverview_5", a shield's country), else its view tag.
const std::string& FurtherStoredName(const CGuiObject& widget, const std::string& type) {
    const std::string& name = widget.GetName();
    return name != type ? name : widget.GetTag();
}

// The whole text as a decimal number of at most nine digits (no sign, no
// blanks, nothing after it); false otherwise.
bool FurtherWholeNumber(std::string_view text, int32_t& value) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = StringToInt(text);
    return true;
}

CProvince* FurtherProvince(int32_t id) {
    const CMap* map = GetMap();
    return map && id >= 1 && id < map->GetProvinceCount() ? map->GetMapProvince(id) : nullptr;
}

std::string FurtherDefineText(CFixedPoint value, int32_t decimals) { return FixedPointToStringFixed(value, decimals); }

void DisciplineTooltip(STooltipData& record, const CCountry& country) {
    TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "DISCIPLINE_SHORT");
    text.AddString("DISC", FixedPointToStringFixed(TooltipHundredfold(country.GetDiscipline()), 0));
    record.header = TooltipFormat(text) + "\n" +
                    country.GetTotalModifier().GetSourcesText(MODIFIER_DISCIPLINE, CFixedPoint(1000));
    record.text = TooltipKeyText("DISCIPLINE_LONG");
}

void MoveCapitalTooltip(STooltipData& record) {
    const CDefines* defines = GetDefines();
    TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "MOVE_CAPITAL_COSTTABILITY");
    const float cost = defines ? TooltipFloat(defines->GetEconomyValue(29).GetRaw()) : 0.0f;
    const float stability = defines ? TooltipFloat(defines->GetEconomyValue(28).GetRaw()) : 0.0f;
    text.AddString("COST", FloatToStringFixed(cost, 0) + kProvinceTextMoney);
    text.AddString("STABILITY", IntToString(static_cast<int32_t>(stability)));
    record.header = TooltipKeyText("MOVE_CAPITAL_LONG") + TooltipFormat(text);
    record.text = TooltipKeyText("MOVE_CAPITAL_SHORT");
}

// "provdec_<province id>_<row>": the row-th of the province decisions the
// player may take there, counting only those both potential and allowed.
void ProvinceDecisionRowTooltip(STooltipData& record, const std::string& tag, const CInGameIdler& screen) {
    const std::vector<std::string> parts = SplitString(tag, '_');
    int32_t id = 0, row = 0;
    if (parts.size() != 3 || parts[0] != "provdec" || !FurtherWholeNumber(parts[1], id) ||
        !FurtherWholeNumber(parts[2], row) || !FurtherProvince(id))
        return;
    CEventScope scope;
    const std::vector<const CDecision*> available = AvailableProvinceDecisions(screen.GetPlayerTag(), id, scope);
    if (static_cast<size_t>(row) >= available.size()) return;
    scope.Reseed();
    record.header = available[static_cast<size_t>(row)]->GetTitle(scope);
    record.text = available[static_cast<size_t>(row)]->GetEffectText(scope);
}

bool ColonisationTooltip(STooltipData& record, const CGuiObject& widget, const std::string& type,
                         const CInGameIdler& screen) {
    const bool days = type == "Days_Text_Value", chance = type == "Chance_Text_Value", cost = type == "Cost_Text_Value",
               send = type == "NewColSendButton";
    if (!days && !chance && !cost && !send) return false;
    int32_t id = 0;
    const CCountry* country = TooltipPlayer(screen);
    if (!FurtherWholeNumber(FurtherStoredName(widget, type), id) || !country) return true;
    const CProvince* province = FurtherProvince(id);
    if (!province) return true;
    const CDefines* defines = GetDefines();
    const auto sources = [&](int32_t countryDefinition, int32_t provinceDefinition) {
        return country->GetTotalModifier().GetSourcesText(countryDefinition, CFixedPoint(1000)) +
               province->GetModifiers().GetSourcesText(provinceDefinition, CFixedPoint(1000));
    };
    if (days) {
        TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "COLONYTIME");
        AddTooltipValue(text, "TIME", IntToString(country->GetColonistTravelTime(id)));
        record.header = TooltipFormat(text);
    } else if (chance) {
        TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "COLONYCHANCE");
        // Whole percent, cut towards zero.
        AddTooltipValue(text, "CHANCE",
                        IntToString(static_cast<int32_t>(TooltipFloat(country->GetColonistChance(id).GetRaw()) * 100.0f)));
        record.header = TooltipFormat(text);
        record.text = TooltipKeyText("BASE") + ProvinceColour('Y') +
                      FurtherDefineText(defines ? defines->GetEconomyValue(24) : CFixedPoint(), 0) + "\n" +
                      sources(MODIFIER_COLONIST_PLACEMENT_CHANCE, MODIFIER_LOCAL_COLONIST_PLACEMENT_CHANCE);
    } else if (cost) {
        TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "COLONYCOST");
        AddTooltipValue(text, "COST", FloatToString(TooltipFloat(country->GetColonizationCost(id).GetRaw())));
        record.header = TooltipFormat(text);
        record.text = TooltipKeyText("BASE") + " " + ProvinceColour('Y') +
                      FurtherDefineText(defines ? defines->GetEconomyValue(21) : CFixedPoint(), 0) + "\n" +
                      sources(MODIFIER_COLONIST_COST, MODIFIER_LOCAL_COLONIST_COST);
    } else {
        record.header = country->CanSendColonist(id) ? TooltipKeyText("SENDCOLONIST") : country->GetColonizeRefusal(id);
    }
    return true;
}

void ScorchTooltip(STooltipData& record) {
    const CDefines* defines = GetDefines();
    TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "UNIT_SCORCH_PROVINCE_IRO");
    AddTooltipValue(text, "MONTHS", IntToString(defines ? defines->GetMilitaryValue(35).GetRaw() / 1000 : 0));
    record.header = TooltipFormat(text) + "\n";
    const CStaticModifierDatabase* statics = GetStaticModifierDatabase();
    if (const CStaticModifier* scorched = statics ? statics->GetFixed(STATIC_SCORCHED_EARTH) : nullptr)
        record.header += scorched->GetEffectsText();
}

// The first unit of the selection, when it is an army that stands outside
// a colony (fleets and armies in colonies explain nothing).
const CUnit* DetachingArmy(const CInGameIdler& screen, bool& selected) {
    const auto& objects = screen.GetSelection().GetObjects();
    const CUnit* unit = objects.empty() ? nullptr : dynamic_cast<const CUnit*>(objects.front());
    selected = unit != nullptr;
    if (!unit || unit->IsNavy() || !unit->GetLocation() || unit->GetLocation()->IsColony()) return nullptr;
    return unit;
}

void DetachSiegeTooltip(STooltipData& record, const CUnit& army) {
    const CProvince& location = *army.GetLocation();
    if (!location.IsUnderSiege()) {
        record.header = TooltipKeyText("DETSIEG_NOSIEGE");
        return;
    }
    // Men in thousandths: a regiment's strength times 1000 men.
    const int64_t infantry = static_cast<int64_t>(army.GetCategoryStrength(UNIT_INFANTRY).GetRaw()) * 1000;
    record.header = TooltipKeyText(infantry < location.GetGarrison().GetRaw() ? "DETSIEG_NOTENOUGH" : "DETSIEG_EXPL");
}

void DetachMercenariesTooltip(STooltipData& record, const CUnit& army) {
    const int32_t share = army.GetMercenaryShare().GetRaw();
    record.header = TooltipKeyText(share == 0 ? "DETMER_NONE" : share == 1000 ? "DETMER_ALL" : "DETMER_EXPL");
}

// "waroverview_<the enemy's place in the country list>".
void WarRowTooltip(STooltipData& record, const std::string& name, const CInGameIdler& screen) {
    constexpr std::string_view kPrefix = "waroverview_";
    int32_t position = 0;
    if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0 ||
        !FurtherWholeNumber(std::string_view(name).substr(kPrefix.size()), position) || !HasCountryDatabase() ||
        position >= GetCountryDatabase()->GetCount())
        return;
    const CCountry* player = TooltipPlayer(screen);
    const CCountry* other = GetCountryDatabase()->GetCountryByIndex(position);
    if (!player || !other) return;
    record.header = TooltipKeyText("WAR_OVERVIEW_SHORT");
    if (position == 0) return;
    const CDiplomacyStatus* status = player->GetDiplomacyStatus(position);
    const CWar* war = status ? status->GetWar() : nullptr;
    if (!war) return;
    const auto& attackers = war->GetAttackers();
    bool attacking = false;
    for (const CCountryTag& tag : attackers) attacking = attacking || tag == player->GetTag();
    const std::vector<CCountryTag>& opponents = attacking ? war->GetDefenders() : attackers;
    const int32_t score = war->GetWarScore(player->GetTag(), other->GetTag());
    record.header += " - " + ProvinceColour(score >= 0 ? 'G' : 'R') + IntToString(score) + "%";
    record.header += "\n" + ProvinceColour('Y') + FormatTagList(opponents, {});
}

void VoteShieldTooltip(STooltipData& record, const std::string& name) {
    if (name.size() != 3 || !HasCountryDatabase()) return;
    const CCountryTag tag = GetCountryDatabase()->FindTag(name);
    if (tag.GetIndex() <= 0 || !GetCountryDatabase()->GetCountry(tag)) return;
    record.header = TooltipKeyText("CAST_VOTE_FOR") + ProvinceColour('Y') + tag.GetName() + ProvinceColour('W') + ".";
}

// The cases after the ledger's: true when one of them held.
bool ButtonsColonisationAndWars(STooltipData& record, const CGuiObject& widget, const std::string& type,
                                const CInGameIdler& screen) {
    for (const auto& [name, key] : kPlainKeys)
        if (type == name) {
            record.header = TooltipKeyText(key);
            return true;
        }
    if (type == "button_speedup" || type == "button_speeddown") {
        // Only the host sets the speed of a network game.
        const CSession* session = screen.GetSession();
        if (screen.IsMultiplayer() && session && !session->IsAuthority())
            record.header = TooltipKeyText("ONLY_HOST_SPEED");
        return true;
    }
    for (const auto& [name, key] : kIconKeys)
        if (type == name) {
            record.header = TooltipKeyText(key);
            return true;
        }
    if (ColonisationTooltip(record, widget, type, screen)) return true;
    if (type == "scorch_button") {
        ScorchTooltip(record);
        return true;
    }
    if (type == "detach_siege_button" || type == "detach_merc_button") {
        bool selected = false;
        const CUnit* army = DetachingArmy(screen, selected);
        if (army && type == "detach_siege_button") DetachSiegeTooltip(record, *army);
        if (army && type == "detach_merc_button") DetachMercenariesTooltip(record, *army);
        return true;
    }
    if (type == "button_war_overview_item") {
        WarRowTooltip(record, FurtherStoredName(widget, type), screen);
        return true;
    }
    if (type == "hre_vote_shield") {
        VoteShieldTooltip(record, FurtherStoredName(widget, type));
        return true;
    }
    return false;
}

}  // namespace

void BuildFurtherChainTooltip(STooltipData& record, const CGuiObject& widget, const CInGameIdler& screen) {
    const std::string& type = widget.GetType() ? widget.GetType()->GetName() : widget.GetName();
    const std::string& tag = widget.GetTag();
    if (type == "discipline_value") {
        if (const CCountry* country = TooltipPlayer(screen)) DisciplineTooltip(record, *country);
        return;
    }
    if (tag == "leader_view") {
        // The country panel's leaders tab answers, shown or not.
        constexpr int32_t kLeadersTab = 6;
        STooltipData answer;
        if (const CCountryTab* tab = screen.GetCountryTab(kLeadersTab); tab && tab->Tooltip(answer, widget)) record = answer;
        return;
    }
    if (type == "move_capital") return MoveCapitalTooltip(record);
    for (const char* header : kLedgerHeaders)
        if (tag == header) {
            record.header = TooltipKeyText((tag + "_S").c_str());
            record.text = TooltipKeyText((tag + "_L").c_str());
            return;
        }
    if (tag == kTruceHeader) {
        record.header = TooltipKeyText("LEDGER_TRUCE_S");
        record.text = TooltipKeyText("LEDGER_TRUCE_L");
        return;
    }
    for (const auto& [name, key] : kLedgerPages)
        if (type == name) {
            record.header = TooltipKeyText(key);
            return;
        }
    if (tag == "ledger_goods_stats") {
        // The ledger gives its goods cells no text of their own.
        record.text = TooltipKeyText("ledger_goods_stats");
        return;
    }
    for (const char* cell : kLedgerBuildingCells)
        // The open ledger describes its building buttons.
        if (tag == cell) {
            if (const auto* ledger = dynamic_cast<const CStatisticsLedger*>(screen.GetLedger()))
                ledger->GetBuildButtonTooltip(record, widget);
            return;
        }
    if (tag.compare(0, 7, "provdec") == 0) return ProvinceDecisionRowTooltip(record, tag, screen);
    ButtonsColonisationAndWars(record, widget, type, screen);
}
