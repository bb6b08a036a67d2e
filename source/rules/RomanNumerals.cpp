/*
 * Converts between whole numbers and numerals built from I, V, X and L, with one letter table
 * behind both the check and the reading. Writing takes the largest fitting piece off the number
 * until nothing is left; reading adds up the letters from left to right.
 */
#include "rules/RomanNumerals.h"

namespace {

int32_t ValueOf(char c) {
    switch (c) {
        case 'I': return 1;
        case 'V': return 5;
        case 'X': return 10;
        case 'L': return 50;
        default: return 0;
    }
}

}  // namespace

std::string ToRomanNumeral(int32_t n) {
    std::string text;
    while (n > 0) {
        // The pieces must be tried from large to small: 90 gives L, and the 40 left gives XL.
        if (n >= 50) {
            text += 'L';
            n -= 50;
        } else if (n >= 40) {
            text += "XL";
            n -= 40;
        } else if (n >= 10) {
            text += 'X';
            n -= 10;
        } else if (n == 9) {
            text += "IX";
            break;
        } else if (n >= 5) {
            text += 'V';
            n -= 5;
        } else if (n == 4) {
            text += "IV";
            break;
        } else {
            text += 'I';
            n -= 1;
        }
    }
    return text;
}

bool IsRomanNumeral(std::string_view text) {
    for (char c : text)
        if (ValueOf(c) == 0) return false;
    return true;
}

int32_t FromRomanNumeral(std::string_view text) {
    // Summed in 64 bits and kept within 32: an absurdly long numeral must not
    // run over.
    int64_t total = 0;
    int32_t previous = 0;
    for (char c : text) {
        const int32_t value = ValueOf(c);
        if (value == 0) break;
        // The smaller letter before has already been added, so it comes off twice: XL is 10, then
        // 50 - 20, which makes 40.
        if (previous != 0 && previous < value)
            total += value - 2 * previous;
        else
            total += value;
        if (total > INT32_MAX) total = INT32_MAX;
        previous = value;
    }
    return static_cast<int32_t>(total);
}
