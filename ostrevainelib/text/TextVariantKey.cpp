/*
 * Converts between attribute words and the numbers a variant key stores, through three name tables
 * in which a word's position is its value. Parsing scans the tables for the word, while the name
 * getters share one bounds-checked lookup.
 */
#include "text/TextVariantKey.h"

#include <array>

namespace {

const std::string& NameOf(const std::string* names, size_t count, int32_t value) {
    static const std::string empty;
    // The sign is tested first because the cast would turn -1 into a huge index.
    if (value < 0 || static_cast<size_t>(value) >= count) return empty;
    return names[value];
}

// The order must match the enums: "PLURAL" at index 1 is TEXT_PLURAL.
const std::array<std::string, 2> kNumberNames = {"SINGULAR", "PLURAL"};
const std::array<std::string, 3> kCaseNames = {"SUBJECT", "DIRECT_OBJECT", "INDIRECT_OBJECT"};
const std::array<std::string, 3> kGenderNames = {"MASCULINE", "FEMININE", "NEUTER"};

}  // namespace

void STextVariantKey::ApplyAttributeWord(std::string_view word) {
    for (size_t i = 0; i < kNumberNames.size(); ++i)
        if (word == kNumberNames[i]) m_number = static_cast<int32_t>(i);
    for (size_t i = 0; i < kCaseNames.size(); ++i)
        if (word == kCaseNames[i]) m_case = static_cast<int32_t>(i);
    for (size_t i = 0; i < kGenderNames.size(); ++i)
        if (word == kGenderNames[i]) m_gender = static_cast<int32_t>(i);
}

const std::string& GetNumberName(int32_t number) { return NameOf(kNumberNames.data(), kNumberNames.size(), number); }
const std::string& GetCaseName(int32_t grammaticalCase) {
    return NameOf(kCaseNames.data(), kCaseNames.size(), grammaticalCase);
}
const std::string& GetGenderName(int32_t gender) { return NameOf(kGenderNames.data(), kGenderNames.size(), gender); }
