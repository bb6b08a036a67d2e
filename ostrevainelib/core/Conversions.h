#pragma once
// Text and number conversions used all over the program: numbers to text and
// back, splitting and changing strings, and the string hash of the name-keyed
// hash tables.
//
// Every number conversion works in "C" locale terms whatever the process
// locale is: "." as the decimal point, no digit grouping, no padding, no plus
// sign. Case changes touch A-Z and a-z only, never other bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/FixedPoint.h"

// Number to text.
std::string IntToString(int32_t value);
std::string UIntToString(uint32_t value);
// At most six significant digits, trailing zeros and a trailing point dropped,
// exponent form for very large or small magnitudes (printf's "%g"). Exponents
// have at least two digits ("1e+10", "1e-05").
std::string FloatToString(float value);
// Fixed notation with exactly `decimals` digits after the point, rounded
// (printf's "%.*f"). A negative count is taken as 0; counts above
// kMaxFixedDecimals are capped there (a float has no more digits to show).
std::string FloatToStringFixed(float value, int32_t decimals);
// The value in thousandths divided by 1000 in double precision, rounded to
// float, then shown as FloatToString / FloatToStringFixed.
std::string FixedPointToString(CFixedPoint value);
std::string FixedPointToStringFixed(CFixedPoint value, int32_t decimals);
std::string CharToString(char c);

constexpr int32_t kMaxFixedDecimals = 160;

// Text to number. Leading white space is skipped, an optional sign is taken,
// then as many characters as form a number; the rest is ignored. Text that does
// not begin with a number gives 0. Numbers that do not fit the type saturate:
// StringToInt gives INT32_MAX or INT32_MIN; StringToFloat and StringToDouble
// give the largest finite magnitude with the text's sign, and magnitudes below
// the smallest representable one give a zero with the text's sign. "inf" and
// "nan" are not numbers here.
int32_t StringToInt(std::string_view text);
float StringToFloat(std::string_view text);
double StringToDouble(std::string_view text);

// The text without the line feeds, carriage returns, tabs and blanks at
// either end; the bytes between stay as they are.
std::string TrimString(std::string_view text);

// Pieces between the delimiters, in order; empty pieces are kept, so "a..b"
// gives a, "", b and the empty text gives one empty piece.
std::vector<std::string> SplitString(std::string_view text, char delimiter);
// As SplitString, but only delimiters outside opener/closer pairs split.
std::vector<std::string> SplitStringOutsideDelimiters(std::string_view text, char delimiter, std::string_view openers,
                                                      std::string_view closers);
// Position of the first delimiter at depth 0 from `start`, or -1. A character
// that is both an opener and a closer opens at even depth and closes at odd
// depth; once a closer drives the depth below 0 nothing more is found. A
// negative start is taken as 0.
int32_t FindOutsideDelimiters(std::string_view text, char delimiter, int32_t start, std::string_view openers,
                              std::string_view closers);

void ReplaceChar(std::string& text, char oldChar, char newChar);
// True when every character is a blank (' '); true for the empty text.
bool IsBlank(std::string_view text);
void ToLower(std::string& text);
void ToUpper(std::string& text);
// Upper-cases the first character.
void CapitaliseFirst(std::string& text);
// Upper-cases the first character and every character that follows a blank.
void CapitaliseWords(std::string& text);
// The low byte of every 16-bit character.
std::string WideToNarrow(std::u16string_view text);

// h = (h + c) * 61 over the characters taken as signed 8-bit numbers, wrapping
// in 32 bits; "" hashes to 0, "a" to 5917.
uint32_t HashString(std::string_view text);

// The A-Z / a-z case folding shared with the name tree.
constexpr char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Equal texts with A-Z folded; every other byte must match exactly.
constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}
