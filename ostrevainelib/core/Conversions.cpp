#include "core/Conversions.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

// std::to_chars / std::from_chars are locale-independent by definition, which
// is why they are used instead of streams or printf: a game that sets another
// process locale must still write and read the same numbers.

namespace {

template <class T>
std::string IntegerToString(T value) {
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Exactly the C locale's isspace set.
bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips leading white space and an optional sign; answers whether the sign was "-".
bool SkipSpaceAndSign(std::string_view text, size_t& i) {
    while (i < text.size() && IsCSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return negative;
}

// Whether the decimal text (digits, optional fraction, optional exponent) is
// far above 1 rather than far below it. Only asked when the parser said the
// number is out of range, so the rough decimal magnitude decides.
bool IsHugeMagnitude(std::string_view text) {
    size_t i = 0;
    int64_t integerDigits = 0;
    int64_t leadingFractionZeros = 0;
    bool nonZero = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        if (nonZero || text[i] != '0') {
            nonZero = true;
            ++integerDigits;
        }
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            if (nonZero) continue;
            if (text[i] == '0')
                ++leadingFractionZeros;
            else
                nonZero = true;
        }
    }
    if (!nonZero) return false;
    int64_t magnitude = integerDigits > 0 ? integerDigits : -leadingFractionZeros;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool negative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            negative = text[j] == '-';
            ++j;
        }
        int64_t exponent = 0;
        for (; j < text.size() && IsDigit(text[j]); ++j)
            exponent = std::min<int64_t>(exponent * 10 + (text[j] - '0'), 1'000'000'000);
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude > 0;
}

template <class F>
F ParseFloating(std::string_view text) {
    size_t i = 0;
    const bool negative = SkipSpaceAndSign(text, i);
    // A number starts with a digit or a point followed by a digit; this also
    // keeps "inf" and "nan" out, which are no numbers in the data files.
    if (i >= text.size()) return 0;
    if (!IsDigit(text[i]) && !(text[i] == '.' && i + 1 < text.size() && IsDigit(text[i + 1]))) return 0;

    const std::string_view digits = text.substr(i);
    F value = 0;
    auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = IsHugeMagnitude(digits) ? std::numeric_limits<F>::max() : F(0);
    else if (result.ec != std::errc())
        return 0;
    return negative ? -value : value;
}

std::string FloatToChars(float value, std::chars_format format, int32_t precision) {
    // Fixed form: at most 39 integer digits, a sign, a point and the decimals.
    char buffer[64 + kMaxFixedDecimals];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (result.ec != std::errc()) return std::string();
    return std::string(buffer, result.ptr);
}

float FixedPointAsFloat(CFixedPoint value) { return static_cast<float>(static_cast<double>(value.GetRaw()) / 1000.0); }

}  // namespace

std::string IntToString(int32_t value) { return IntegerToString(value); }

std::string UIntToString(uint32_t value) { return IntegerToString(value); }

std::string FloatToString(float value) { return FloatToChars(value, std::chars_format::general, 6); }

std::string FloatToStringFixed(float value, int32_t decimals) {
    return FloatToChars(value, std::chars_format::fixed, std::clamp<int32_t>(decimals, 0, kMaxFixedDecimals));
}

std::string FixedPointToString(CFixedPoint value) { return FloatToString(FixedPointAsFloat(value)); }

std::string FixedPointToStringFixed(CFixedPoint value, int32_t decimals) {
    return FloatToStringFixed(FixedPointAsFloat(value), decimals);
}

std::string CharToString(char c) { return std::string(1, c); }

int32_t StringToInt(std::string_view text) {
    size_t i = 0;
    const bool negative = SkipSpaceAndSign(text, i);
    // Accumulate in 64 bits and stop growing once past the 32-bit range, so
    // any number of digits saturates instead of overflowing.
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    int64_t magnitude = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) magnitude = std::min(magnitude * 10 + (text[i] - '0'), kLimit);
    const int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

float StringToFloat(std::string_view text) { return ParseFloating<float>(text); }

double StringToDouble(std::string_view text) { return ParseFloating<double>(text); }

std::string TrimString(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> SplitString(std::string_view text, char delimiter) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t p; (p = text.find(delimiter, start)) != std::string_view::npos; start = p + 1)
        pieces.emplace_back(text.substr(start, p - start));
    pieces.emplace_back(text.substr(start));
    return pieces;
}

int32_t FindOutsideDelimiters(std::string_view text, char delimiter, int32_t start, std::string_view openers,
                              std::string_view closers) {
    int32_t depth = 0;
    const size_t begin = start < 0 ? 0 : static_cast<size_t>(start);
    for (size_t i = begin; i < text.size(); ++i) {
        const char c = text[i];
        if (depth == 0 && c == delimiter) return static_cast<int32_t>(i);
        const bool opener = openers.find(c) != std::string_view::npos;
        const bool closer = closers.find(c) != std::string_view::npos;
        if (depth < 0) continue;  // a stray closer: nothing is found any more
        if (depth % 2 == 0) {
            if (opener)
                ++depth;
            else if (closer)
                --depth;
        } else {
            if (closer)
                --depth;
            else if (opener)
                ++depth;
        }
    }
    return -1;
}

std::vector<std::string> SplitStringOutsideDelimiters(std::string_view text, char delimiter, std::string_view openers,
                                                      std::string_view closers) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const int32_t p = FindOutsideDelimiters(text, delimiter, static_cast<int32_t>(start), openers, closers);
        if (p < 0) break;
        pieces.emplace_back(text.substr(start, static_cast<size_t>(p) - start));
        start = static_cast<size_t>(p) + 1;
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

void ReplaceChar(std::string& text, char oldChar, char newChar) { std::replace(text.begin(), text.end(), oldChar, newChar); }

bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

void ToLower(std::string& text) {
    for (char& c : text) c = LowerAscii(c);
}

void ToUpper(std::string& text) {
    for (char& c : text) c = UpperAscii(c);
}

void CapitaliseFirst(std::string& text) {
    if (!text.empty()) text[0] = UpperAscii(text[0]);
}

void CapitaliseWords(std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (i == 0 || text[i - 1] == ' ') text[i] = UpperAscii(text[i]);
}

std::string WideToNarrow(std::u16string_view text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t c : text) narrow.push_back(static_cast<char>(static_cast<uint8_t>(c & 0xFF)));
    return narrow;
}

uint32_t HashString(std::string_view text) {
    uint32_t h = 0;
    for (char c : text) {
        // The characters count as signed bytes: 0xE9 adds -23, not 233.
        const int32_t signedChar = static_cast<signed char>(c);
        h = (h + static_cast<uint32_t>(signedChar)) * 61u;
    }
    return h;
}
