#pragma once
// The leaf conditions that read a number or a state of the scope's country:
// money and reputation, war state, manpower and force limits, maintenance and
// traditions, efficiencies, centres of trade, revolts, cities, ports, colonies
// and loans. Registered with the factory by RegisterCountryLeaves (through
// RegisterScriptKeywords).

void RegisterCountryLeaves();
