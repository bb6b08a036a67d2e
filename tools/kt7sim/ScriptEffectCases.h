#pragma once
// What an effect case of kt7sim's script cases writes: the action block's
// tooltip for the case's scope, then, after the block has run in that scope,
// the lines of the game's state that it changed. A state line stands for one
// country, one province or the game: its treasury, prestige and stability (a
// country), owner and base tax (a province), set flags, variables and timed
// modifiers with their end dates.
#include <ostream>
#include <string>
#include <vector>

class CEffect;
class CEventScope;

// One line per country (table order), per province (id order) and one for
// the game's flags.
std::vector<std::string> ScriptEffectStateLines();

// What the dump of the start shows of it: "held country TAG", "held province
// ID" and "held game" with the set flags, variables and timed modifiers of
// each that holds any (countries in table order, provinces in id order).
void DumpScriptHeldState(std::ostream& out);

// "effect text" and the tooltip lines, then "changed <line>" for every state
// line that differs after the run. Both passes start from the scope's seed.
void WriteScriptEffectCase(CEffect& effect, const CEventScope& scope, std::ostream& out);
