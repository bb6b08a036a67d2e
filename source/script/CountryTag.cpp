/*
 * Builds tag values and keeps the name table, the adjective table and the installed look-up in
 * function-local statics. Each is created on first use, so start-up code in other files can call
 * the setters in whatever order it runs. Until a look-up is installed, a text resolves to the
 * empty tag.
 */
#include "script/CountryTag.h"

#include <map>
#include <utility>

namespace {

std::map<std::string, std::string>& CountryTagNames() {
    static std::map<std::string, std::string> names;
    return names;
}

std::map<std::string, std::string>& CountryTagAdjectives() {
    static std::map<std::string, std::string> adjectives;
    return adjectives;
}

CountryTagFinder& CountryTagFinderSlot() {
    static CountryTagFinder finder;
    return finder;
}

}  // namespace

CCountryTag::CCountryTag() : CCountryTag("---", 0) {}

CCountryTag::CCountryTag(std::string_view text, int32_t index) : m_index(index) {
    // Copying stops at three characters, so the fourth byte of the zero-filled array stays the
    // terminator GetText needs: "SWEDEN" is kept as "SWE".
    for (size_t i = 0; i < 3 && i < text.size() && text[i] != '\0'; ++i) m_text[i] = text[i];
}

std::string CCountryTag::GetName() const { return CountryTagNames()[GetText()]; }

std::string CCountryTag::GetAdjective() const { return CountryTagAdjectives()[GetText()]; }

void SetCountryName(const std::string& tagText, const std::string& name) { CountryTagNames()[tagText] = name; }

void SetCountryAdjective(const std::string& tagText, const std::string& adjective) {
    CountryTagAdjectives()[tagText] = adjective;
}

void ClearCountryNames() {
    CountryTagNames().clear();
    CountryTagAdjectives().clear();
}

void SetCountryTagFinder(CountryTagFinder finder) { CountryTagFinderSlot() = std::move(finder); }

CCountryTag FindCountryTag(std::string_view text) {
    if (!CountryTagFinderSlot()) return CCountryTag();
    return CountryTagFinderSlot()(text);
}
