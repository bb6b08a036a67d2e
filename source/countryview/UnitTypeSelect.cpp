/*
 * Fills one row of the unit type choice, posts the pick and explains the row's widgets on hover.
 * One table ties each value icon to its getter and its text keys; the constructor, OwnsWidget and
 * GetTooltip all walk it, so an icon added there is drawn, recognised and explained together. The
 * row keeps references to the screen and the unit definition, and both must outlive it.
 */
#include "countryview/UnitTypeSelect.h"

#include <memory>

#include "commands/ConstructionCommands.h"
#include "core/Conversions.h"
#include "countryview/TabWidgets.h"
#include "countryview/ViewText.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "rules/UnitType.h"
#include "session/Session.h"

namespace {

// A row's six value icons: the icon, the value, its header and text keys.
struct SUnitValueIcon {
    const char* icon;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    int32_t (*value)(const CSubUnitDefinition&);
    const char* header;
    const char* text;
};

// The offensive and defensive icon of a pair share one description key and differ only in their
// header.
const SUnitValueIcon kUnitValueIcons[] = {
    {"fire_offensive", [](const CSubUnitDefinition& t) { return t.GetOffensiveFire(); }, "OFFENSEFIRE", "FIREDESCR"},
    {"fire_defensive", [](const CSubUnitDefinition& t) { return t.GetDefensiveFire(); }, "DEFENSEFIRE", "FIREDESCR"},
    {"shock_offensive", [](const CSubUnitDefinition& t) { return t.GetOffensiveShock(); }, "OFFENSESHOCK", "SHOCKDESCR"},
    {"shock_defensive", [](const CSubUnitDefinition& t) { return t.GetDefensiveShock(); }, "DEFENSESHOCK", "SHOCKDESCR"},
    {"morale_offensive", [](const CSubUnitDefinition& t) { return t.GetOffensiveMorale(); }, "OFFENSEMORALE", "MORALEDESCR"},
    {"morale_defensive", [](const CSubUnitDefinition& t) { return t.GetDefensiveMorale(); }, "DEFENSEMORALE", "MORALEDESCR"},
};

// The type's values, one "KEY value" line each.
std::string UnitValuesHeader(const CSubUnitDefinition& type) {
    // Pairs a text key with its number, so that land and naval types can go through the same loop
    // below.
    struct SLine {
        const char* key;
        int32_t value;
    };
    // Land types list seven values, the others only cannons, hull size and sail speed.
    const std::vector<SLine> lines =
        type.IsLand() ? std::vector<SLine>{{"OFFENSIVE_FIRE", type.GetOffensiveFire()},
                                           {"DEFENSIVE_FIRE", type.GetDefensiveFire()},
                                           {"OFFENSIVE_SHOCK", type.GetOffensiveShock()},
                                           {"DEFENSIVE_SHOCK", type.GetDefensiveShock()},
                                           {"OFFENSIVE_MORALE", type.GetOffensiveMorale()},
                                           {"DEFENSIVE_MORALE", type.GetDefensiveMorale()},
                                           {"MANEUVER", type.GetManeuver()}}
                      : std::vector<SLine>{{"CANNONS", type.GetBaseCannons()},
                                           {"HULLSIZE", type.GetHullSize()},
                                           {"SAILSPEED", type.GetSailSpeed()}};
    std::string header;
    for (const SLine& line : lines) {
        // The break goes before every line but the first, so the header neither starts nor ends
        // with an empty line.
        if (!header.empty()) header += "\n";
        header += ViewText(line.key) + " " + IntToString(line.value);
    }
    return header;
}

}  // namespace

CSelectNewUnitType::CSelectNewUnitType(CInGameIdler& owner, const CSubUnitDefinition& unitType)
    : CStandardlistboxItem(&owner.GetGui(), nullptr, "domesticpanel_unit_selection_entry"),
      m_owner(owner),
      m_unitType(unitType),
      m_selectGlue(this, &CSelectNewUnitType::OnSelect) {
    CFixedWindow* window = GetWindow();
    SetTabText(window, "name", unitType.GetDisplayName());
    // The frame is one above the value, so a value of 0 shows frame 1 and a value of 3 shows frame
    // 4.
    for (const SUnitValueIcon& icon : kUnitValueIcons)
        SetTabFrame(window, icon.icon, icon.value(unitType) + 1);
    // The click reaches OnSelect through the glue, a member of this row.
    if (CButton* button = window ? window->GetButton("unit_selection_button") : nullptr)
        button->AddObserver(&m_selectGlue);
}

// The row's window, its button with it, goes with the row.
CSelectNewUnitType::~CSelectNewUnitType() = default;

void CSelectNewUnitType::OnSelect() {
    // The command gets the address of the definition itself, not of anything in the row. Without a
    // session the click does nothing.
    if (CSession* session = m_owner.GetSession())
        session->PostCommand(std::make_unique<CChangePreferedUnit>(&m_unitType, m_owner.GetPlayerTag()));
}

bool CSelectNewUnitType::OwnsWidget(const CGuiObject& widget) const {
    const CFixedWindow* window = GetWindow();
    if (!window) return false;
    // Compares addresses, not names, because every row has widgets of the same names.
    if (window->GetInstantTextBox("name") == &widget) return true;
    for (const SUnitValueIcon& icon : kUnitValueIcons)
        if (window->GetIcon(icon.icon) == &widget) return true;
    return false;
}

STooltipData CSelectNewUnitType::GetTooltip(const CGuiObject& widget) const {
    STooltipData record;
    const CFixedWindow* window = GetWindow();
    if (!window) return record;
    // The name is matched by its text alone, so it would match another row's name as well; with
    // several rows, ask OwnsWidget first.
    if (widget.GetName() == "name") {
        record.header = UnitValuesHeader(m_unitType);
        record.text = m_unitType.GetDescription();
        return record;
    }
    for (const SUnitValueIcon& icon : kUnitValueIcons) {
        // Here both the name and the object must match, so an icon of another row gives an empty
        // record.
        if (widget.GetName() != icon.icon || window->GetIcon(icon.icon) != &widget) continue;
        record.header = ViewText(icon.header, {{"VALUE", IntToString(icon.value(m_unitType))}});
        record.text = ViewText(icon.text);
        return record;
    }
    return record;
}
