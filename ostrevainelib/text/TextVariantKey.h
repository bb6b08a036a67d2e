#pragma once
// The grammatical form a localised text is asked for or offers: language,
// number, case and gender. The user settings hold one as the text options of
// every screen; texts carry one per variant; substitutions hand one to the
// agreement fields.
#include <cstdint>
#include <string>
#include <string_view>

enum ETextNumber : int32_t { TEXT_SINGULAR = 0, TEXT_PLURAL = 1 };
enum ETextCase : int32_t { TEXT_SUBJECT = 0, TEXT_DIRECT_OBJECT = 1, TEXT_INDIRECT_OBJECT = 2 };
enum ETextGender : int32_t { TEXT_MASCULINE = 0, TEXT_FEMININE = 1, TEXT_NEUTER = 2 };

struct STextVariantKey {
    // The language index of the localisation tables; 0 matches any language.
    int32_t m_language = 0;
    int32_t m_number = TEXT_SINGULAR;
    int32_t m_case = TEXT_SUBJECT;
    int32_t m_gender = TEXT_MASCULINE;

    bool operator==(const STextVariantKey&) const = default;

    // Sets the word that an attribute word ("PLURAL", "FEMININE", ...) names;
    // words that are none of the eight attribute words change nothing.
    void ApplyAttributeWord(std::string_view word);
};

// The attribute word of a value, or the empty text for any other value.
const std::string& GetNumberName(int32_t number);
const std::string& GetCaseName(int32_t grammaticalCase);
const std::string& GetGenderName(int32_t gender);
