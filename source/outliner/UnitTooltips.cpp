// A unit panel's strength, attrition, leader and morale, a leader's kind and
// his four skill icons.
#include <string>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "gui/GuiObject.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "outliner/TooltipCases.h"

namespace {

void UnitStrengthTooltip(STooltipData& record, const CUnit& unit) { record.header = unit.GetStrengthText(); }

void UnitMoraleTooltip(STooltipData& record, const CUnit& unit) {
    const CCountry* owner = HasCountryDatabase() ? GetCountryDatabase()->GetCountry(unit.GetOwner()) : nullptr;
    // The average comes from the unit but the maximum from its owner, land or naval by the unit's
    // kind; without an owner the maximum is a default value. Raw values of 2500 and 3000 reach the
    // formatter as 2.5 and 3.0.
    const CFixedPoint maximum = !owner ? CFixedPoint() : unit.IsArmy() ? owner->GetLandMorale() : owner->GetNavalMorale();
    record.header = FloatToStringFixed(TooltipFloat(unit.GetAverageMorale().GetRaw()), 2) + "/" +
                    FloatToStringFixed(TooltipFloat(maximum.GetRaw()), 2);
}

}  // namespace

bool BuildUnitTooltip(STooltipData& record, const CGuiObject& widget, const std::string& type,
                      const CInGameIdler& screen) {
    if (type == "leader_type" || type == "leader_types") {
        static const char* const kKinds[] = {"GENERAL", "ADMIRAL", "CONQUISTADOR", "EXPLORER"};
        // The icon's frame, counted from 1.
        const int32_t frame = widget.GetLayer();
        // Frame 1 gives GENERAL and frame 4 EXPLORER; any other frame leaves the header empty, yet
        // the widget still counts as answered.
        if (frame >= 1 && frame <= 4) record.header = TooltipKeyText(kKinds[frame - 1]);
        return true;
    }
    // These names are matched letter for letter, and RunChain lists the same spellings, so both
    // must change together.
    static const struct {
        const char* type;
        const char* key;
    } kSkills[] = {{"leader_maneuever", "MANEUEVER"}, {"leader_siege", "SIEGE"}, {"leader_fire", "FIRE"},
                   {"leader_shock", "SHOCK"}};
    for (const auto& skill : kSkills)
        if (type == skill.type) {
            record.header = TooltipKeyText(skill.key);
            return true;
        }
    const bool strength = type == "unitstrength", attrition = type == "unitattrition", leader = type == "unitleader",
               morale = type == "unit_morale";
    // Must come before the unit lookup: false lets the caller's chain go on, while a known type
    // without a unit ends it with an empty record.
    if (!strength && !attrition && !leader && !morale) return false;
    // A panel that closed since the mouse came to rest gives no unit.
    const CUnit* unit = screen.FindUnitOfWidget(widget);
    if (!unit) return true;
    if (strength) UnitStrengthTooltip(record, *unit);
    if (attrition) record.header = unit->GetAttritionText();
    // The leader's record replaces the whole one, not just the header; a unit without a leader
    // leaves it empty.
    if (leader && unit->HasLeader()) record = unit->GetLeader()->GetTooltip();
    if (morale) UnitMoraleTooltip(record, *unit);
    return true;
}
