/*
 * Keeps country names and adjectives in two run-wide tables keyed by tag text, and hands tag
 * look-ups to a finder that other code installs.
 */
#include "rules/CountryTag.h"

#include <map>
#include <utility>

namespace {

std::map<std::string, std::string>& Names() {
    static std::map<std::string, std::string> names;
    return names;
}

std::map<std::string, std::string>& Adjectives() {
    static std::map<std::string, std::string> adjectives;
    return adjectives;
}

CountryTagFinder& Finder() {
    static CountryTagFinder finder;
    return finder;
}

}  // namespace

CCountryTag::CCountryTag() : CCountryTag("---", 0) {}

// Copies at most three characters and stops early at a NUL, so "SWED" gives "SWE"; the index is
// stored unchecked.
CCountryTag::CCountryTag(std::string_view text, int32_t index) : m_index(index) {
    for (size_t i = 0; i < 3 && i < text.size() && text[i] != '\0'; ++i) m_text[i] = text[i];
}

// A tag without a name answers an empty string, and the look-up adds that empty entry.
std::string CCountryTag::GetName() const { return Names()[GetText()]; }

std::string CCountryTag::GetAdjective() const { return Adjectives()[GetText()]; }

void SetCountryName(const std::string& tagText, const std::string& name) { Names()[tagText] = name; }

void SetCountryAdjective(const std::string& tagText, const std::string& adjective) {
    Adjectives()[tagText] = adjective;
}

void ClearCountryNames() {
    Names().clear();
    Adjectives().clear();
}

void SetCountryTagFinder(CountryTagFinder finder) { Finder() = std::move(finder); }

// Until a finder is installed every text answers the null tag "---" with index 0.
CCountryTag FindCountryTag(std::string_view text) {
    if (!Finder()) return CCountryTag();
    return Finder()(text);
}
