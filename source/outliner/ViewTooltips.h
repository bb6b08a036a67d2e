#pragma once
// The later cases of the tooltip chain: the unit panels' order buttons and
// sub-unit rows, the battle window's counters and modifier names, the siege
// window's icons, event options and modifier icons, the map's mode and zoom
// buttons, the ledger's relations and flags, an open peace view and the menu
// bar. Widgets carry what they show in their names (ids, option scopes,
// positions in the country list); every such name is read whole and checked,
// and the object it names is looked up by its kind, so a widget of another
// window, a shorter name or a stale id gives the empty record.
#include <cstdint>
#include <string>
#include <vector>

class CGuiObject;
class CInGameIdler;
struct STooltipData;

// The cases in chain order; false when none of their tests held (the
// further chain answers then). A case whose test held but whose object is
// missing leaves the record empty and still answers true.
bool BuildViewTooltip(CInGameIdler& screen, STooltipData& record, const CGuiObject& widget);

// Event options and modifier icons (ModifierTooltips.cpp).
bool BuildEventOptionTooltip(CInGameIdler& screen, STooltipData& record, const CGuiObject& widget,
                             const std::string& type);
bool BuildModifierTooltip(CInGameIdler& screen, STooltipData& record, const std::string& tag, const std::string& type);

// The fields of a widget's name joined by the separator, each a whole
// decimal number as a screen writes it (no sign but a leading minus, no
// leading zeros, no other characters); false when the name does not have
// exactly `count` fields or a field is no such number.
bool ReadNumberFields(const std::string& name, char separator, size_t count, std::vector<int32_t>& fields);
