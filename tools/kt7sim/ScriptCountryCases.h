#pragma once
// The state lines the country actions change, beside those of the effect and
// province cases: each country's values (inflation, war exhaustion, manpower,
// traditions, badboy, capital, envoys, loan size, technology investment),
// rules (religion, government, technology group, cultures, ideas, policy
// sliders, elector, forced conversion), court (advisors, ruler), both
// opponent strategies and its records towards other countries that differ
// from a fresh record; each province's religion, the religions enabled and
// the recorded tag changes.
#include <string>
#include <vector>

void AppendScriptCountryStateLines(std::vector<std::string>& lines);
