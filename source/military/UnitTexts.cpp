// What the map shows of a unit in words: the tooltip of the stack it stands
// in and its size text. Only reads state: hovering never changes the game.
#include <cstdint>
#include <cstdio>
#include <string>

#include "gui/TooltipData.h"
#include "map/Port.h"
#include "map/Province.h"
#include "map/RebelFaction.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "rules/KT7Date.h"
#include "rules/Settings.h"
#include "rules/UnitType.h"
#include "text/TextFormat.h"

namespace {

TextSubstitutionList UnitText(int32_t site, const char* key) {
    return GetText(MakeSourceLocation("unittexts", site), key);
}

std::string ShowUnitText(const TextSubstitutionList& text) { return FormatText(text, GetSettings().GetTextVariantKey()); }

// "@VEL(Velmar) - ", or "@REB/@ORM(Zealots of Ormand) - " for a unit standing
// with a friend; a rebel army of a faction goes by the faction's name.
std::string UnitOwnerPart(const CUnit& unit) {
    const CCountryTag& owner = unit.GetOwner();
    std::string name = owner.GetName();
    if (owner.IsRebels())
        if (const CRebelFaction* faction = FindRebelFactionOfUnit(unit)) name = faction->GetName();
    std::string text = "@" + owner.GetText();
    const CCountryTag& friendTag = unit.GetFriendTag();
    if (friendTag.IsValid()) text += "/@" + friendTag.GetText();
    return text + "(" + name + ") - ";
}

// The null leader's name is looked up afresh, so it follows the language.
std::string UnitLeaderName(const CUnit& unit) {
    if (unit.HasLeader()) return unit.GetLeader()->GetName();
    return ShowUnitText(UnitText(1, "NO_LEADER"));
}

std::string JoinedCounts(const int32_t (&values)[4], int32_t count) {
    std::string text;
    for (int32_t i = 0; i < count; ++i) text += (i ? " / " : "") + std::to_string(values[i]);
    return text;
}

void AppendUnitTooltipLines(const CUnit& unit, std::string& text) {
    text += UnitOwnerPart(unit) + unit.GetName() + " (" + UnitLeaderName(unit) + ")\n";
    text += unit.GetStrengthText();
    // A path into a province the map does not have gives no line.
    const CProvince* next = unit.GetNextPathProvince();
    if (next && !unit.IsInBattle()) {
        TextSubstitutionList arrival = UnitText(5, "ESTIMATE_ARIVAL");
        arrival.AddString("DATE", unit.GetArrivalDate().ToDisplayString(GetSettings().GetTextVariantKey()));
        arrival.AddString("PROV", next->GetName());
        text += ShowUnitText(arrival) + "\n";
    }
}

}  // namespace

std::string CUnit::GetStrengthText() const {
    const CUnit& unit = *this;
    std::string text;
    if (const CNavy* fleet = dynamic_cast<const CNavy*>(&unit)) {
        const int32_t ships[4] = {unit.CountSubUnitsOfCategory(UNIT_BIG_SHIP), unit.CountSubUnitsOfCategory(UNIT_LIGHT_SHIP),
                                  unit.CountSubUnitsOfCategory(UNIT_GALLEY), unit.CountSubUnitsOfCategory(UNIT_TRANSPORT)};
        text += " (" + ShowUnitText(UnitText(2, "UV_SHIPS")) + " " + JoinedCounts(ships, 4);
        text += fleet->IsCarrying() ? ") - #" + std::to_string(fleet->GetCarriedRegimentCount()) : std::string(")");
        text += "\n";
    } else {
        text += " (" + ShowUnitText(UnitText(3, "UV_MANPOWER")) + " " + FormatMenCount(unit.GetCategoryStrength(UNIT_CAVALRY)) +
                " / " + FormatMenCount(unit.GetCategoryStrength(UNIT_INFANTRY)) + " / " +
                FormatMenCount(unit.GetCategoryStrength(UNIT_ARTILLERY)) + ")\n";
        const int32_t regiments[4] = {unit.CountSubUnitsOfCategory(UNIT_CAVALRY),
                                      unit.CountSubUnitsOfCategory(UNIT_INFANTRY),
                                      unit.CountSubUnitsOfCategory(UNIT_ARTILLERY), 0};
        text += " (" + ShowUnitText(UnitText(4, "UV_REGIMENTS")) + " " + JoinedCounts(regiments, 3) + ")\n";
    }
    return text;
}

STooltipData CUnit::GetTooltip() const {
    STooltipData tooltip;
    const CProvince* location = GetLocation();
    if (!location) return tooltip;
    const bool land = location->IsLand();
    const CUnitList* stack = &location->GetUnits();
    if (IsNavy() && land && location->GetPort()) stack = &location->GetPort()->GetUnits();
    for (const CUnit* unit : stack->GetUnits()) {
        // Armies aboard show in their fleet's line; an army ashore is not
        // told about the fleets in the port.
        if (unit->IsArmy() && !land) continue;
        if (IsArmy() && unit->IsNavy() && land) continue;
        if (unit->GetSubUnitCount() == 0) continue;
        AppendUnitTooltipLines(*unit, tooltip.text);
    }
    return tooltip;
}

std::string CArmy::GetSizeText() const {
    int64_t men = 0;
    for (const CSubUnit* regiment : GetSubUnits())
        men += int64_t{regiment->GetStrength().GetRaw()} * regiment->GetSizeModifier().GetRaw() / 1000 / 1000;
    // One comma at most: 1234567 men read "1234,567".
    char text[32];
    if (men < 1000)
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(men));
    else
        std::snprintf(text, sizeof text, "%lld,%03lld", static_cast<long long>(men / 1000),
                      static_cast<long long>(men % 1000));
    return text;
}

std::string CNavy::GetSizeText() const { return std::to_string(GetSubUnitCount()); }
