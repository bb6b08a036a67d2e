#include "country/CountryDatabase.h"

#include <array>

#include "core/Conversions.h"
#include "core/SingletonOwner.h"

namespace {

// The first three characters of a text, shorter texts padded with NULs.
std::array<char, 3> FirstThree(std::string_view text) {
    std::array<char, 3> letters{};
    for (size_t i = 0; i < 3 && i < text.size() && text[i] != '\0'; ++i) letters[i] = text[i];
    return letters;
}

}  // namespace

int32_t CCountryDatabase::GetBucket(std::string_view text) {
    int32_t sum = 0;
    for (char c : FirstThree(text)) sum += static_cast<signed char>(UpperAscii(c));
    const int32_t bucket = sum % kBucketCount;
    return bucket < 0 ? bucket + kBucketCount : bucket;
}

CCountryTag CCountryDatabase::FindTag(std::string_view text) const {
    const std::array<char, 3> letters = FirstThree(text);
    for (const CCountryTag& tag : m_buckets[static_cast<size_t>(GetBucket(text))]) {
        const std::array<char, 3> tagLetters = FirstThree(tag.GetText());
        bool same = true;
        for (size_t i = 0; i < 3; ++i) same = same && UpperAscii(letters[i]) == UpperAscii(tagLetters[i]);
        if (same) return tag;
    }
    return CCountryTag();
}

void CCountryDatabase::Reset() {
    for (auto& bucket : m_buckets) bucket.clear();
    m_count = 1;
    m_buckets[static_cast<size_t>(GetBucket("XXX"))].emplace_back("XXX", 0);
}

CCountryTag CCountryDatabase::AddTag(std::string_view text) {
    if (m_count == 0) Reset();
    const CCountryTag tag(text, m_count++);
    m_buckets[static_cast<size_t>(GetBucket(text))].push_back(tag);
    return tag;
}

CCountryDatabase* GetCountryDatabase() { return &CSingletonOwner<CCountryDatabase>::Get(); }

void DestroyCountryDatabase() { CSingletonOwner<CCountryDatabase>::Destroy(); }
