#pragma once
// A country's tag as a value: three letters and the country's index in the
// country table. "---" with index 0 is the empty tag; "XXX" with index 0
// stands for no country in data, saves and messages. Tags compare by index.
//
// The rules and the scripts name countries by tag (a culture's country, a
// religion's defender, a scope's country) but the table lies above them:
// the country layer installs the look-up of tag texts (SetCountryTagFinder)
// and fills the name and adjective tables as it loads the countries list.
#include <array>
#include <cstdint>
#include <functional>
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
    // The same text without a string made (the saves write many tags).
    std::string_view GetTextView() const {
        const size_t length = m_text[0] == '\0' ? 0 : m_text[1] == '\0' ? 1 : m_text[2] == '\0' ? 2 : 3;
        return std::string_view(m_text.data(), length);
    }
    int32_t GetIndex() const { return m_index; }

    bool IsRebels() const { return Is("REB"); }
    bool IsPirates() const { return Is("PIR"); }
    bool IsNatives() const { return Is("NAT"); }
    bool IsNone() const { return Is("XXX"); }
    // Rebels, pirates or natives: a tag no real country plays.
    bool IsSpecial() const { return IsRebels() || IsPirates() || IsNatives(); }
    // A country of the table: index not 0 and not "XXX".
    bool IsValid() const { return m_index != 0 && !IsNone(); }

    // The localised name and adjective of the tag's text; empty (and entered
    // empty in the table) for a text the table does not hold.
    std::string GetName() const;
    std::string GetAdjective() const;

    bool operator==(const CCountryTag& other) const { return m_index == other.m_index; }

private:
    // The text is exactly the three letters named: their bytes and the end
    // after them (the checks of every day's loops, so no length is counted).
    bool Is(const char (&text)[4]) const {
        return m_text[0] == text[0] && m_text[1] == text[1] && m_text[2] == text[2] && m_text[3] == '\0';
    }

    std::array<char, 4> m_text{};
    int32_t m_index = 0;
};

// The name and adjective tables, keyed by the tag's three letters exactly.
void SetCountryName(const std::string& tagText, const std::string& name);
void SetCountryAdjective(const std::string& tagText, const std::string& adjective);
// Empties both (at exit, with the country table).
void ClearCountryNames();

using CountryTagFinder = std::function<CCountryTag(std::string_view text)>;
// Installs the look-up of tag texts in the country table (null: none).
void SetCountryTagFinder(CountryTagFinder finder);
// The country of a tag text; the empty tag "---" when no country has it or
// no look-up is installed.
CCountryTag FindCountryTag(std::string_view text);
