#pragma once
// The table of all countries: turns tag texts into tag values. Tags live in
// 64 buckets chosen by the sum of their three letters in upper case, so a
// look-up finds a tag whatever the case of the text.
//
// So far the table holds tags only; the countries themselves and the loading
// of the countries list build on it.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "country/CountryTag.h"

class CCountryDatabase {
public:
    static constexpr int32_t kBucketCount = 64;

    // Empty: no tags, no countries.
    CCountryDatabase() = default;

    // The tag of a three-letter text, compared without regard to case; the
    // empty tag "---" with index 0 when none matches. Logs nothing.
    CCountryTag FindTag(std::string_view text) const;

    // Empties the table and puts in the placeholder: "XXX" with index 0 (the
    // empty tag "---" itself is never stored).
    void Reset();
    // Appends a tag with the next index (the count) and returns it.
    CCountryTag AddTag(std::string_view text);
    // The number of countries, the placeholder included (0 before Reset).
    int32_t GetCount() const { return m_count; }

    // The bucket of a text: the sum of its first three characters in upper
    // case, as signed bytes, taken modulo 64 with a non-negative remainder.
    static int32_t GetBucket(std::string_view text);

private:
    int32_t m_count = 0;
    std::array<std::vector<CCountryTag>, kBucketCount> m_buckets;
};

// The one table, created empty on first use.
CCountryDatabase* GetCountryDatabase();
void DestroyCountryDatabase();
