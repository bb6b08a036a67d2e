#pragma once
// A country's tag as a value: three letters and the country's index in the
// country table. "---" with index 0 is the empty tag; "XXX" with index 0
// stands for no country in data, saves and messages. Tags compare by index.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CCountryTag {
public:
    // The empty tag "---", index 0.
    CCountryTag();
    // The first three characters of the text (fewer when it is shorter) and
    // the index.
    CCountryTag(std::string_view text, int32_t index);

    std::string GetText() const { return std::string(m_text.data()); }
    int32_t GetIndex() const { return m_index; }

    bool IsRebels() const { return Is("REB"); }
    bool IsPirates() const { return Is("PIR"); }
    bool IsNatives() const { return Is("NAT"); }
    bool IsNone() const { return Is("XXX"); }
    // A country of the table: index not 0 and not "XXX".
    bool IsValid() const { return m_index != 0 && !IsNone(); }

    bool operator==(const CCountryTag& other) const { return m_index == other.m_index; }

private:
    bool Is(const char* text) const { return std::string_view(m_text.data()) == text; }

    std::array<char, 4> m_text{};
    int32_t m_index = 0;
};
