#pragma once
// Builds a text database from table text for the life of a test and removes
// it afterwards, so no test sees another's keys.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/DiscFile.h"
#include "support/BlobString.h"
#include "text/Localisation.h"

class CScopedTextDatabase {
public:
    CScopedTextDatabase(std::string_view table, int32_t language) {
        // A last opened file that the missing-key log passes over.
        SetLastOpenedFileName("none");
        CreateTextDatabase(BlobOf(table), language);
    }
    ~CScopedTextDatabase() { SetTextDatabase(nullptr); }
    CScopedTextDatabase(const CScopedTextDatabase&) = delete;
    CScopedTextDatabase& operator=(const CScopedTextDatabase&) = delete;
};

inline TextSubstitutionList Text(const std::string& key) { return GetText(MakeSourceLocation("test.cpp", 1), key); }

// FormatText for language 1 and the given number, case and gender.
inline std::string Show(const TextSubstitutionList& text, int32_t number = 0, int32_t grammaticalCase = 0,
                        int32_t gender = 0) {
    return FormatText(text, 1, number, grammaticalCase, gender);
}
