#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/ObjectId.h"
#include "gui/GuiObject.h"
#include "gui/TooltipData.h"
#include "ingame/InGameIdler.h"
#include "ingame/InGameProvincePanel.h"
#include "map/Map.h"
#include "map/Province.h"
#include "outliner/ViewTooltips.h"
#include "rules/GameView.h"
#include "rules/TimedModifier.h"
#include "rules/TriggeredModifiers.h"
#include "script/Event.h"
#include "script/EventScope.h"

namespace {

constexpr int32_t kEventOptionIdType = 41;

// The popup names each option button "<event>_<option>_<seed>_<province>".
// The event must still be one, the option one of its options and the
// province one of the map's (0: the event is the country's).
void BuildEventOption(const CInGameIdler& screen, STooltipData& record, const CGuiObject& widget) {
    std::vector<int32_t> fields;
    if (!ReadNumberFields(widget.GetName(), '_', 4, fields)) return;
    const int32_t number = fields[0], option = fields[1], seed = fields[2], province = fields[3];
    const auto* event = dynamic_cast<const CEvent*>(FindObjectById(kEventOptionIdType, number));
    if (!event || option < 0 || option >= event->GetOptionCount()) return;
    // The option is described in a scope of its own, seeded as the popup's,
    // so its random outcomes read the same at every hover and the game's
    // stream never moves.
    CEventScope scope(seed);
    if (province != 0) {
        if (province < 0 || !GetMap() || province >= GetMap()->GetProvinceCount() || !GetMap()->GetMapProvince(province))
            return;
        scope.SetProvince(province);
    } else {
        scope.SetCountry(screen.GetPlayerTag());
    }
    scope.Reseed();
    record.header = event->GetOptionText(scope, option);
}

// The text of the last timed modifier of the name in the list: its name,
// the day it runs out while that lies ahead (a permanent one, dated in year
// 1, has none), its effects.
bool TimedModifierText(const std::vector<std::unique_ptr<CTimedModifier>>& list, const std::string& name,
                       std::string& text) {
    bool found = false;
    const CKT7Date& today = GetCurrentGameDate();
    for (const auto& entry : list) {
        const CStaticModifier* modifier = entry ? entry->GetModifier() : nullptr;
        if (!modifier || modifier->GetName() != name) continue;
        found = true;
        text = modifier->GetDisplayName() + "\n";
        if (entry->GetDate() > today) text += "(" + entry->GetDate().ToString() + ")\n";
        text += modifier->GetEffectsText();
    }
    return found;
}

// A triggered modifier's name, the condition that gives it as the player's
// country meets it (no line for a condition without text), its effects.
std::string TriggeredModifierText(const CInGameIdler& screen, const CTriggeredModifier& modifier) {
    CEventScope scope(0);
    scope.SetCountry(screen.GetPlayerTag());
    std::string condition = modifier.GetCondition().ConditionTreeText(scope, false, 0);
    if (!condition.empty() && condition.back() != '\n') condition += "\n";
    return modifier.GetDisplayName() + "\n" + condition + modifier.GetEffectsText();
}

}  // namespace

bool BuildEventOptionTooltip(CInGameIdler& screen, STooltipData& record, const CGuiObject& widget,
                             const std::string& type) {
    if (type.compare(0, 17, "EventOptionButton") != 0) return false;
    BuildEventOption(screen, record, widget);
    return true;
}

bool BuildModifierTooltip(CInGameIdler& screen, STooltipData& record, const std::string& tag, const std::string& type) {
    if (type == "modifier_icon") {
        if (const CTriggeredModifierDatabase* triggered = GetTriggeredModifierDatabase())
            if (const CTriggeredModifier* modifier = triggered->Find(tag)) {
                record.header = TriggeredModifierText(screen, *modifier);
                return true;
            }
        const CCountry* player = HasCountryDatabase() ? GetCountry(screen.GetPlayerTag()) : nullptr;
        if (player) TimedModifierText(player->GetTimedModifiers(), tag, record.header);
        return true;
    }
    if (type == "province_modifier") {
        // Its icons stand in the province overview; with no province shown
        // there is nothing to explain.
        const CInGameProvincePanel* panel = screen.GetProvincePanel();
        const CProvince* province = panel && panel->IsOpen() ? panel->GetProvince() : nullptr;
        if (province) TimedModifierText(province->GetTimedModifiers(), tag, record.header);
        return true;
    }
    return false;
}
