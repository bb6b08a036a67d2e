/*
 * Shows what an action block says and does by taking its text, then comparing the world's state
 * lines from before and after the run. ScriptEffectStateLines builds such a snapshot from its own
 * lines and those of the country and province cases, and WriteScriptEffectCase matches two of them
 * by index. ScriptEffectHeldText supplies the flags, variables and timed modifiers both for the
 * snapshots and for the dump of the start.
 */
#include "kt7sim/ScriptEffectCases.h"

#include <sstream>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "kt7sim/ScriptCountryCases.h"
#include "kt7sim/ScriptProvinceCases.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Flags.h"
#include "rules/StaticModifiers.h"
#include "rules/TimedModifier.h"
#include "rules/Variables.h"
#include "script/Effect.h"
#include "script/EventScope.h"

namespace {

// " flags a b variables x=1.500 modifiers name@date" (empty parts left out).
std::string ScriptEffectHeldText(CFlags& flags, CVariables* variables,
                                 const std::vector<std::unique_ptr<CTimedModifier>>* modifiers) {
    std::ostringstream text;
    // Gathered apart from the output, so that the label is written only when at least one flag is
    // set.
    std::string set;
    flags.Walk([&set](const std::string&, const CFlag* flag) {
        // The walk can meet flags that are not set; leaving them out makes a cleared flag read the
        // same as one that never existed.
        if (flag->m_set) set += " " + flag->m_name;
    });
    if (!set.empty()) text << " flags" << set;
    if (variables) {
        std::string values;
        variables->Walk([&values](const std::string&, const CVariable* variable) {
            // Variables are not filtered by value: one created at zero appears as "x=0" and so
            // counts as a change. The number is the raw one, so raw 1500 reads "x=1500".
            values += " " + variable->m_name + "=" + std::to_string(variable->m_value.GetRaw());
        });
        if (!values.empty()) text << " variables" << values;
    }
    if (modifiers && !modifiers->empty()) {
        text << " modifiers";
        // The date is part of the text, so a modifier that only gets another date still changes
        // the line.
        for (const auto& timed : *modifiers)
            text << ' ' << (timed->GetModifier() ? timed->GetModifier()->GetName() : "-") << '@'
                 << timed->GetDate().ToString();
    }
    return text.str();
}

}  // namespace

std::vector<std::string> ScriptEffectStateLines() {
    std::vector<std::string> lines;
    const CCountryDatabase& table = *GetCountryDatabase();
    // Unlike the dump below, this writes a line even for a country that holds nothing, because the
    // comparison needs the same line at the same index in both snapshots.
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        CCountry* country = table.GetCountryByIndex(index);
        if (!country) continue;
        std::ostringstream line;
        line << "country " << country->GetTag().GetText() << " treasury " << country->GetTreasury().GetRaw()
             << " prestige " << country->GetPrestige().GetRaw() << " stability " << country->GetStability().GetRaw()
             << ScriptEffectHeldText(country->GetFlags(), &country->GetVariables(), &country->GetTimedModifiers());
        lines.push_back(line.str());
    }
    if (const CMap* map = GetMap()) {
        for (int32_t id = 1; id < map->GetProvinceCount(); ++id) {
            CProvince* province = map->GetMapProvince(id);
            if (!province) continue;
            std::ostringstream line;
            line << "province " << id << " owner " << province->GetOwnerTag().GetText() << " base_tax "
                 << province->GetBaseTax().GetRaw()
                 << ScriptEffectHeldText(province->GetFlags(), &province->GetVariables(),
                                         &province->GetTimedModifiers());
            lines.push_back(line.str());
        }
    }
    // The game passes null for variables and modifiers, as only its flags are written.
    if (CGameState* game = GetGameState()) lines.push_back("game" + ScriptEffectHeldText(game->GetFlags(), nullptr, nullptr));
    // Before the province lines: a centre made by a case adds a line at their end.
    AppendScriptCountryStateLines(lines);
    AppendScriptProvinceStateLines(lines);
    return lines;
}

void DumpScriptHeldState(std::ostream& out) {
    const CCountryDatabase& table = *GetCountryDatabase();
    for (int32_t index = 1; index < table.GetCount(); ++index)
        if (CCountry* country = table.GetCountryByIndex(index)) {
            const std::string held =
                ScriptEffectHeldText(country->GetFlags(), &country->GetVariables(), &country->GetTimedModifiers());
            // Holders with nothing set are left out here, since these lines are read on their own
            // and not matched by index.
            if (!held.empty()) out << "held country " << country->GetTag().GetText() << held << "\n";
        }
    if (const CMap* map = GetMap())
        for (int32_t id = 1; id < map->GetProvinceCount(); ++id)
            if (CProvince* province = map->GetMapProvince(id)) {
                const std::string held = ScriptEffectHeldText(province->GetFlags(), &province->GetVariables(),
                                                              &province->GetTimedModifiers());
                if (!held.empty()) out << "held province " << id << held << "\n";
            }
    if (CGameState* game = GetGameState()) {
        const std::string held = ScriptEffectHeldText(game->GetFlags(), nullptr, nullptr);
        if (!held.empty()) out << "held game" << held << "\n";
    }
}

void WriteScriptEffectCase(CEffect& effect, const CEventScope& scope, std::ostream& out) {
    // The text and the run each get their own reseeded copy, so random draws made while describing
    // the block cannot shift those of the run.
    CEventScope described(scope);
    described.SetThisScope(nullptr);
    described.Reseed();
    std::string text = effect.EffectBlockText(described, 0, "", 0);
    // Closes an unfinished last line, so that the first "changed" line does not run on from the
    // text. An empty text stays empty.
    if (!text.empty() && text.back() != '\n') text += "\n";
    out << "effect text\n" << text;
    // Taken after the text and directly before the run, so the difference covers the run alone.
    const std::vector<std::string> before = ScriptEffectStateLines();
    CEventScope run(scope);
    run.SetThisScope(nullptr);
    run.Reseed();
    effect.ExecuteEffect(run, 0);
    const std::vector<std::string> after = ScriptEffectStateLines();
    // Lines past the end of the first snapshot are new: with 10 lines before and 11 after, index
    // 10 is reported without a comparison. A line inserted earlier would shift the rest and report
    // them too, hence the fixed order.
    for (size_t i = 0; i < after.size(); ++i)
        if (i >= before.size() || before[i] != after[i]) out << "changed " << after[i] << "\n";
}
