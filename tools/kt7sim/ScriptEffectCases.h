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

// "effect text" and the tooltip lines, then "changed <line>" for every state
// line that differs after the run. Both passes start from the scope's seed.
void WriteScriptEffectCase(CEffect& effect, const CEventScope& scope, std::ostream& out);
