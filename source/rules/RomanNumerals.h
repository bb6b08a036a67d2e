#pragma once
// Roman numerals for numbering rulers of one name. Only I, V, X and L are
// used: 90 is LXL and 100 is LL.
#include <cstdint>
#include <string>
#include <string_view>

// The numeral of a positive number; empty for 0 and below.
std::string ToRomanNumeral(int32_t n);
// True when every character is I, V, X or L (so also for an empty text).
bool IsRomanNumeral(std::string_view text);
// The value of the numeral the text begins with, read up to the first other
// character; 0 when the text does not begin with I, V, X or L.
int32_t FromRomanNumeral(std::string_view text);
