#pragma once
// The leaf conditions on a country's standing with another one: alliance,
// royal marriage, open market, trade agreement and embargo, truce, union,
// casus belli, neighbourhood and the relation value; the alliance, marriage
// and relation rows tell the computer opponents whom to befriend or
// antagonise. Registered with the factory by RegisterDiplomacyLeaves (through
// RegisterScriptKeywords).

void RegisterDiplomacyLeaves();
