#pragma once
// The one way the country and diplomacy views put numbers, dates and names
// into their localised texts: as plain strings. Passing such a value to the
// text database as a key would log it as missing, add it to the table, and
// show a real key's text for a value spelt like one (a ruler named
// "ADMIRAL").
#include <string>
#include <utility>
#include <vector>

using ViewTextValues = std::vector<std::pair<std::string, std::string>>;

// The localised text of key with each (name, value) substituted verbatim,
// rendered for the player's text options.
std::string ViewText(const std::string& key, const ViewTextValues& values = {});

// A decimal figure as the views show it ("%.*f" in the C locale).
std::string ViewDecimal(float value, int decimals);
