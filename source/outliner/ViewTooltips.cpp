#include "outliner/ViewTooltips.h"

#include <cstdlib>
#include <initializer_list>

#include "core/Conversions.h"
#include "core/FixedPoint.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/EnvoyPool.h"
#include "data/ObjectId.h"
#include "gui/GuiObject.h"
#include "gui/GuiType.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "ingame/InGameView.h"
#include "ledger/StatisticsLedger.h"
#include "map/ProvinceTexts.h"
#include "military/Combat.h"
#include "military/Regiment.h"
#include "rules/Defines.h"
#include "rules/UnitType.h"
#include "text/TextFormat.h"

namespace {

std::string TipKey(const char* key) { return RenderProvinceText(GetText(KT7_TEXT_LOCATION, key)); }

const std::string& TipTypeName(const CGuiObject& widget) {
    return widget.GetType() ? widget.GetType()->GetName() : widget.GetName();
}

// A sub-unit by its id, only when the id names one (an event, a unit or a
// leader under the same numbers is none).
const CSubUnit* FindSubUnit(int32_t type, int32_t number) {
    if (type == 0 && number == 0) return nullptr;
    return dynamic_cast<const CSubUnit*>(FindObjectById(type, number));
}

// --- unit panels ---------------------------------------------------------------------------------------------

struct SFixedText {
    const char* type;
    const char* text;
    const char* detail;
};

constexpr SFixedText kUnitOrders[] = {
    {"disbandbutton", "DISBAND_UNIT", "DISBAND_UNIT_DRO"},
    {"newunitbutton", "NEW_UNIT", "NEW_UNIT_DRO"},
    {"mergebutton", "MERGE_UNITS", "MERGE_UNITS_DRO"},
    {"reinforcebutton", "REINFORCE_UNITS", "REINFORCE_UNITS_DRO"},
    {"reorganizebutton", "REORGANISE_UNITS", "REORGANISE_UNITS_DRO"},
    {"transferbutton", "TRANSFER_SUB", "TRANSFER_SUB_DRO"},
};

bool BuildUnitOrderTooltip(const CInGameIdler& screen, STooltipData& record, const std::string& type) {
    for (const SFixedText& order : kUnitOrders) {
        if (type != order.type) continue;
        // Three or more objects are too many to reorganise.
        const bool tooMany = type == "reorganizebutton" && screen.GetSelectionCount() >= 3;
        record.header = TipKey(tooMany ? "NO_REORGANISE_UNITS" : order.text);
        record.text = TipKey(order.detail);
        return true;
    }
    return false;
}

// A month's upkeep of the sub-unit at its strength: the yearly rate of its
// kind over twelve, times strength, times its owner's cost of the category,
// times the mercenary factor for a hired regiment; each step truncated.
bool SubUnitMaintenance(const CSubUnit& subUnit, CFixedPoint& value) {
    const CCountry* owner = HasCountryDatabase() ? GetCountry(subUnit.GetOwner()) : nullptr;
    const CDefines* defines = GetDefines();
    const CSubUnitDefinition* type = subUnit.GetType();
    if (!owner || !defines || !type) return false;
    const bool regiment = subUnit.IsRegiment();
    value = FixedDividedBy(defines->GetEconomyValue(regiment ? 11 : 12), FixedFromFloat(12.0f));
    value = FixedMultiply(value, subUnit.GetStrength());
    value = FixedMultiply(value, owner->GetUnitCost(type->GetCategory(), false));
    if (regiment && subUnit.IsMercenary()) value = FixedMultiply(value, defines->GetMilitaryValue(27));
    return true;
}

// Rows tag their widgets "<id type>_<id number>".
void BuildSubUnitRowTooltip(STooltipData& record, const CGuiObject& widget) {
    std::vector<int32_t> id;
    if (!ReadNumberFields(widget.GetTag(), '_', 2, id)) return;
    const CSubUnit* subUnit = FindSubUnit(id[0], id[1]);
    CFixedPoint maintenance;
    if (!subUnit || !SubUnitMaintenance(*subUnit, maintenance)) return;
    const CSubUnitDefinition& type = *subUnit->GetType();
    std::string text;
    if (subUnit->IsRegiment()) {
        text = TipKey("OFFENSIVE_FIRE") + IntToString(type.GetOffensiveFire());
        text += "\n" + TipKey("DEFENSIVE_FIRE") + " " + IntToString(type.GetDefensiveFire());
        text += "\n" + TipKey("OFFENSIVE_SHOCK") + " " + IntToString(type.GetOffensiveShock());
        text += "\n" + TipKey("DEFENSIVE_SHOCK") + " " + IntToString(type.GetDefensiveShock());
        text += "\n" + TipKey("OFFENSIVE_MORALE") + " " + IntToString(type.GetOffensiveMorale());
        text += "\n" + TipKey("DEFENSIVE_MORALE") + " " + IntToString(type.GetDefensiveMorale());
        text += "\n" + TipKey("MANEUVER") + ": " + IntToString(type.GetManeuver());
    } else {
        text = type.GetCategoryName() + "\n";
        text += TipKey("CANNONS") + ": " + IntToString(type.GetBaseCannons());
        text += "\n" + TipKey("HULLSIZE") + ": " + IntToString(type.GetHullSize());
        text += "\n" + TipKey("SAILSPEED") + ": " + IntToString(type.GetSailSpeed());
    }
    text += "\n" + TipKey("MAINTENANCE") + ": " + FixedPointToStringFixed(maintenance, 2) + TipKey("MAINTENANCE_DUC");
    record.header = text;
}

// --- battle and siege windows --------------------------------------------------------------------------------

// Counters are tagged "regiment.<id type>.<id number>"; an empty place
// "regiment.0.0".
void BuildCounterTooltip(STooltipData& record, const CGuiObject& widget) {
    static constexpr std::string_view kPrefix = "regiment.";
    const std::string& tag = widget.GetTag();
    std::vector<int32_t> id;
    if (tag.compare(0, kPrefix.size(), kPrefix) != 0 ||
        !ReadNumberFields(tag.substr(kPrefix.size()), '.', 2, id))
        return;
    const CSubUnit* subUnit = FindSubUnit(id[0], id[1]);
    if (!subUnit) return;
    const CSubUnit* target = subUnit->GetTarget();
    record.header = subUnit->GetTooltip() + "\n==> " + (target ? target->GetName() : std::string("---"));
}

constexpr SFixedText kCombatModifiers[] = {
    {"dice", "COMBAT_DICE", nullptr},       {"shock", "COMBAT_SHOCK", nullptr},
    {"fire", "COMBAT_FIRE", nullptr},       {"terrain", "COMBAT_TERRAIN", nullptr},
    {"crossing", "COMBAT_CROSSING", nullptr},
};

// The besieged town's picture by how far the siege has come.
const char* SiegeProgressKey(int32_t progress) {
    if (progress < 1) return "CRBSIEGE1";
    if (progress <= 2) return "CRBSIEGE2";
    if (progress == 3) return "CRBSIEGE3";
    if (progress == 4) return "CRBSIEGE4";
    if (progress == 5) return "CRBSIEGE5";
    return "CRBSIEGE6";
}

// Only while a siege window shows a siege; else the chain goes on.
bool BuildSiegeTooltip(const CInGameIdler& screen, STooltipData& record, const std::string& type) {
    if (type != "has_breach" && type != "siege_town") return false;
    const CInGameView* view = screen.GetSiegeView();
    const CSiegeCombat* siege = view ? view->GetShownSiege() : nullptr;
    if (!siege) return false;
    record.header = TipKey(type == "has_breach" ? "CRBBREACH" : SiegeProgressKey(siege->GetResult()));
    return true;
}

// --- map, ledger, peace view and menu bar --------------------------------------------------------------------

constexpr SFixedText kMapButtons[] = {
    {"mapmode_1", "MAPMODE_TER", nullptr}, {"mapmode_2", "MAPMODE_POL", nullptr}, {"mapmode_3", "MAPMODE_REL", nullptr},
    {"mapmode_4", "MAPMODE_EMP", nullptr}, {"mapmode_5", "MAPMODE_TRA", nullptr}, {"mapmode_6", "MAPMODE_DIP", nullptr},
    {"mapmode_7", "MAPMODE_REG", nullptr}, {"mapmode_8", "MAPMODE_CUL", nullptr}, {"zoom_in", "ZOOM_IN", nullptr},
    {"zoom_out", "ZOOM_OUT", nullptr},
};

constexpr SFixedText kMenuButtons[] = {
    {"button_home", "M_HOME_BUTTON", nullptr},
    {"button_goto", "M_GOTO_BUTTON", nullptr},
    {"ledger_button", "M_LEDGER_BUTTON", nullptr},
    {"menu_button", "M_MENU_BUTTON", nullptr},
};

template <size_t N>
bool BuildFixedTooltip(const SFixedText (&table)[N], STooltipData& record, const std::string& type) {
    for (const SFixedText& entry : table) {
        if (type != entry.type) continue;
        record.header = TipKey(entry.text);
        if (entry.detail) record.text = TipKey(entry.detail);
        return true;
    }
    return false;
}

// The boost's price and effect are the case's own constants.
void BuildBoostTooltip(STooltipData& record) {
    TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "BOOST_BUTTON");
    text.AddList("COST", GetText(KT7_TEXT_LOCATION, IntToString(200)));
    text.AddList("EFFECT", GetText(KT7_TEXT_LOCATION, IntToString(100)));
    record.header = RenderProvinceText(text);
}

// The page on which a flag sends a merchant to its country's centres.
constexpr int32_t kLedgerTradePage = 16;

// A flag stores its country's place in the country list. A place outside
// the list (a stale or foreign widget) names no one: the record stays
// empty, the page's detail included.
void BuildLedgerFlagTooltip(const CInGameIdler& screen, STooltipData& record, const CGuiObject& widget) {
    const int32_t place = widget.GetValue();
    if (place >= 1) {
        const CCountry* country =
            HasCountryDatabase() && place < GetCountryDatabase()->GetCount() ? GetCountryDatabase()->GetCountryByIndex(place)
                                                                              : nullptr;
        if (!country) return;
        record.header = country->GetName();
    }
    // The page the open ledger shows (a flag stands only in an open one).
    const CStatisticsLedger* ledger = screen.GetLedger();
    if (!ledger || ledger->GetCurrentPage() != kLedgerTradePage) return;
    record.text = TipKey("LEDGER_CLICK_TO_SEND_MERCHANT");
    const CCountry* player = HasCountryDatabase() ? GetCountry(screen.GetPlayerTag()) : nullptr;
    // Less than one whole merchant to send.
    if (player && player->GetEnvoys(ENVOY_MERCHANTS).GetRaw() < 1000)
        record.text += "\n" + TipKey("LEDGER_CLICK_TO_SEND_MERCHANT2");
}

bool IsSubUnitRow(const std::string& type) {
    for (const char* row : {"subunit_entry", "band_regiment", "band_mercenary_regiment", "subunit_name"})
        if (type == row) return true;
    return false;
}

}  // namespace

bool ReadNumberFields(const std::string& name, char separator, size_t count, std::vector<int32_t>& fields) {
    fields.clear();
    const std::vector<std::string> pieces = SplitString(name, separator);
    if (pieces.size() != count) return false;
    for (const std::string& piece : pieces) {
        // Only the number's own writing: what IntToString gives back.
        const int32_t value = StringToInt(piece);
        if (piece.empty() || IntToString(value) != piece) return false;
        fields.push_back(value);
    }
    return true;
}

bool BuildViewTooltip(CInGameIdler& screen, STooltipData& record, const CGuiObject& widget) {
    const std::string& tag = widget.GetTag();
    const std::string& type = TipTypeName(widget);
    if (type == "counter") {
        BuildCounterTooltip(record, widget);
        return true;
    }
    if (BuildEventOptionTooltip(screen, record, widget, type)) return true;
    if (type == "boost_button") {
        BuildBoostTooltip(record);
        return true;
    }
    if (BuildUnitOrderTooltip(screen, record, type)) return true;
    if (BuildFixedTooltip(kCombatModifiers, record, type)) return true;
    if (BuildModifierTooltip(screen, record, tag, type)) return true;
    if (BuildFixedTooltip(kMapButtons, record, type)) return true;
    if (BuildSiegeTooltip(screen, record, type)) return true;
    if (type == "ledger_relations") {
        record.header = TipKey("LEDGER_RELATIONS");
        return true;
    }
    if (tag == "ledger_flags") {
        BuildLedgerFlagTooltip(screen, record, widget);
        return true;
    }
    if (IsSubUnitRow(type)) {
        BuildSubUnitRowTooltip(record, widget);
        return true;
    }
    // While the peace view is open it answers for every later widget. Until
    // it is built the screen's stand-in answers with the empty record.
    if (const CInGameView* peace = screen.GetPeaceView(); peace && peace->IsOpen()) {
        STooltipData answer;
        if (peace->GetTooltipFor(answer, widget)) record = answer;
        return true;
    }
    return BuildFixedTooltip(kMenuButtons, record, type);
}
