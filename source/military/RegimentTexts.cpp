// The tooltips of one regiment or ship: each line a localised text with its
// fields filled, the texts themselves carrying the line breaks between them.
#include <string>

#include "core/Conversions.h"
#include "military/Regiment.h"
#include "rules/Settings.h"
#include "rules/UnitType.h"
#include "text/TextFormat.h"

namespace {

// The result is still a template: its fields have to be added before ShowSubUnitText turns it into
// a string. Each call in the code below passes its own site number, so the two CURRENT_MORALE
// lines use 2 and 7.
TextSubstitutionList SubUnitText(int32_t site, const char* key) {
    return GetText(MakeSourceLocation("regimenttexts", site), key);
}

// The variant key is taken from the settings at each call, so a changed setting shows in the next
// tooltip built.
std::string ShowSubUnitText(const TextSubstitutionList& text) { return FormatText(text, GetSettings().GetTextVariantKey()); }

// The offensive rating goes first by the callers' convention: 3 and 2 give "3/2".
std::string RatingPair(int32_t first, int32_t second) { return std::to_string(first) + "/" + std::to_string(second); }

// Name, strength and the type's name: the head both tooltips share. The
// morale line between them differs.
std::string SubUnitSizeLine(const CSubUnit& subUnit) {
    TextSubstitutionList size = SubUnitText(1, "REGIMENT_SIZE");
    // This call is virtual, which lets one helper show men for a regiment and a percentage for a
    // ship.
    size.AddString("SIZE", subUnit.GetStrengthText());
    return subUnit.GetName() + "\n" + ShowSubUnitText(size);
}

std::string SubUnitCategoryLine(const CSubUnit& subUnit) {
    TextSubstitutionList category = SubUnitText(3, "CATEGORY");
    category.AddString("TYPE", subUnit.GetType()->GetDisplayName());
    return ShowSubUnitText(category);
}

}  // namespace

std::string CRegiment::GetTooltip() const {
    const CSubUnitDefinition& type = *GetType();
    // Lines appear in the order they are appended. After the name no separator is added here, so a
    // new line relies on its own text for the break.
    std::string text = SubUnitSizeLine(*this);
    TextSubstitutionList morale = SubUnitText(2, "CURRENT_MORALE");
    morale.AddString("SIZE", FixedPointToStringFixed(GetMorale(), 2));
    morale.AddString("STATS", RatingPair(type.GetOffensiveMorale(), type.GetDefensiveMorale()));
    text += ShowSubUnitText(morale);
    text += SubUnitCategoryLine(*this);
    TextSubstitutionList fire = SubUnitText(4, "FIRE_STATS");
    fire.AddString("STATS", RatingPair(type.GetOffensiveFire(), type.GetDefensiveFire()));
    text += ShowSubUnitText(fire);
    TextSubstitutionList shock = SubUnitText(5, "SHOCK_STATS");
    shock.AddString("STATS", RatingPair(type.GetOffensiveShock(), type.GetDefensiveShock()));
    text += ShowSubUnitText(shock);
    TextSubstitutionList maneuver = SubUnitText(6, "MAN_STATS");
    maneuver.AddString("STATS", std::to_string(type.GetManeuver()));
    text += ShowSubUnitText(maneuver);
    return text;
}

std::string CShip::GetTooltip() const {
    const CSubUnitDefinition& type = *GetType();
    std::string text = SubUnitSizeLine(*this);
    TextSubstitutionList morale = SubUnitText(7, "CURRENT_MORALE");
    // Unlike the regiment's morale line, no STATS field is filled for a ship.
    morale.AddString("SIZE", FixedPointToStringFixed(GetMorale(), 2));
    text += ShowSubUnitText(morale);
    text += SubUnitCategoryLine(*this);
    // These texts serve as bare labels, so the lambda itself supplies the line break, the colon
    // and the number: a value of 20 is appended as a new line with the label followed by ": 20".
    // It captures the tooltip by reference, so the order of the calls is the order shown.
    const auto figure = [&text](int32_t site, const char* key, int32_t value) {
        text += "\n" + ShowSubUnitText(SubUnitText(site, key)) + ": " + std::to_string(value);
    };
    figure(8, "CANNONS", type.GetBaseCannons());
    figure(9, "HULLSIZE", type.GetHullSize());
    figure(10, "SAILSPEED", type.GetSailSpeed());
    return text;
}
