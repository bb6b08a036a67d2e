/*
 * Builds country tags from at most three characters and an index.
 */
#include "country/CountryTag.h"

CCountryTag::CCountryTag() : CCountryTag("---", 0) {}

CCountryTag::CCountryTag(std::string_view text, int32_t index) : m_index(index) {
    for (size_t i = 0; i < 3 && i < text.size() && text[i] != '\0'; ++i) m_text[i] = text[i];
}
