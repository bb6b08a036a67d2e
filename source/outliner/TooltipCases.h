#pragma once
// The cases of the tooltip chain that compose their texts themselves: the
// player's country values, units and leaders, the leaders tab's buttons and
// the further chain. Each is handed a record that is still empty; each
// "Build...Tooltip" that returns bool answers false, the record untouched,
// for a widget that is none of its cases, so that the chain goes on.
// Nothing here changes the game: no order is posted, no country or unit is
// touched, the game's random stream never moves.
#include <string>

#include "core/FixedPoint.h"

class CCountry;
class CGuiObject;
class CInGameIdler;
class TextSubstitutionList;
struct STooltipData;

// The player's prestige, stability, manpower, treasury, envoys, religion,
// morale, reputation and cultures, by the widget's type name.
bool BuildCountryValueTooltip(STooltipData& record, const std::string& type, const CInGameIdler& screen);
// Leader kinds by the icon's frame, a unit panel's strength, attrition,
// leader and morale, and the leader skill icons.
bool BuildUnitTooltip(STooltipData& record, const CGuiObject& widget, const std::string& type,
                      const CInGameIdler& screen);
// The leaders tab: the ruler to general, the four recruit buttons, the
// navy and army traditions.
bool BuildLeadersTabTooltip(STooltipData& record, const std::string& type, const CInGameIdler& screen);
// The further chain's cases in their order (discipline, the country panel's
// leader view, move capital, the statistics ledger's headers, pages, cells
// and province decision rows, menu buttons, colonisation labels, scorch,
// detach, war rows and empire votes). Untrimmed: the caller trims.
void BuildFurtherChainTooltip(STooltipData& record, const CGuiObject& widget, const CInGameIdler& screen);

// Shared by the cases: a key's text in the user's text options; the value
// bound to the name as a text of its own (its characters as the key); the
// player's country (null: none).
std::string TooltipKeyText(const char* key);
std::string TooltipFormat(const TextSubstitutionList& text);
void AddTooltipValue(TextSubstitutionList& text, const char* name, const std::string& value);
const CCountry* TooltipPlayer(const CInGameIdler& screen);
// A fixed-point value (thousandths) as the float the texts show.
float TooltipFloat(int32_t thousandths);
// The value times 100, held within 32 bits.
CFixedPoint TooltipHundredfold(CFixedPoint value);
