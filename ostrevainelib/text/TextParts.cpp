/*
 * Parses marked-up text into a list of parts and renders that list. ParseText is a state machine
 * over the bytes that stores names, not values; on each render the parts look those names up in
 * the substitution table handed in, so one parsed text can serve many text objects. An agreement
 * field renders a second database entry and can so come back into this code, with
 * CTextEntry::Render limiting the depth. A missing substitution or unusable pattern gives visible
 * text in the result.
 */
#include "text/TextParts.h"

#include <cstdio>

#include "system/Log.h"
#include "text/Localisation.h"
#include "text/TextFormat.h"

namespace {

// Only "%d" or "%s" followed by text whose only '%' signs are "%%": anything
// else could read arguments that are not there.
bool IsSafePattern(const std::string& pattern) {
    // "%d%%" passes, while "%5d" and "%d %s" do not: the conversion letter must directly follow
    // the first '%'.
    if (pattern.size() < 2 || pattern[0] != '%' || (pattern[1] != 'd' && pattern[1] != 's')) return false;
    for (size_t i = 2; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        if (i + 1 < pattern.size() && pattern[i + 1] == '%')
            ++i;
        else
            return false;
    }
    return true;
}

// The printf result at its full length, never cut.
template <class T>
std::string Printf(const std::string& pattern, T value) {
    // The first call just measures: "%d km" with 42 gives 5. The second may write 6 bytes, its NUL
    // landing on the string's own terminator.
    const int length = std::snprintf(nullptr, 0, pattern.c_str(), value);
    if (length <= 0) return std::string();
    std::string out(static_cast<size_t>(length), '\0');
    std::snprintf(out.data(), out.size() + 1, pattern.c_str(), value);
    return out;
}

std::string MissingSubstitution(const std::string& name) {
    KT7_LOG(LOG_KERNEL_DEBUG) << "Failed to find text key " << name;
    return "NO_TEXT_FOR_KEY " + name;
}

}  // namespace

std::string UnescapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            // The byte after a backslash is copied unexamined, so of two backslashes in a row one
            // stays.
            if (++i == text.size()) break;
        }
        out.push_back(text[i]);
    }
    return out;
}

CMarkedWordPart::CMarkedWordPart(std::string word, const STextVariantKey& key)
    : CPlainTextPart(std::move(word)), m_key(key) {
    // The word passes on its form alone; the agreement field that asks for it sets the language
    // itself.
    m_key.m_language = 0;
}

std::string CMarkedWordPart::GetAttributeText() const {
    std::string out;
    auto add = [&out](const std::string& word) {
        if (!out.empty()) out += "|";
        out += word;
    };
    if (m_key.m_number == TEXT_PLURAL) add(GetNumberName(TEXT_PLURAL));
    if (m_key.m_gender != 0) add(GetGenderName(m_key.m_gender));
    if (m_key.m_case != 0) add(GetCaseName(m_key.m_case));
    return out;
}

std::string CMarkedWordPart::GetSource() const {
    const std::string attributes = GetAttributeText();
    // "@ship@" comes back as "ship", which parses to a plain part with the same rendering and the
    // same zero form.
    if (attributes.empty()) return GetText();
    return "@" + GetText() + "|" + attributes + "@";
}

std::string CFieldPart::Render(const CSubstitutionTable& substitutions, const STextVariantKey& key) const {
    const CSubstitution* substitution = substitutions.Find(m_name);
    if (!substitution) return MissingSubstitution(m_name);
    return substitution->Render(key);
}

std::string CFormatFieldPart::Render(const CSubstitutionTable& substitutions, const STextVariantKey& key) const {
    // Checked before the lookup, so a bad pattern is reported even when the name is missing too.
    if (!IsSafePattern(m_pattern)) return "Unknown format: " + m_pattern;
    const CSubstitution* substitution = substitutions.Find(m_name);
    if (!substitution) return MissingSubstitution(m_name);
    // "%d" reads GetInteger, so the string "12" prints as 12 and a nested text as 0.
    if (m_pattern[1] == 'd') return Printf(m_pattern, static_cast<int>(substitution->GetInteger()));
    const std::string value = substitution->Render(key);
    return Printf(m_pattern, value.c_str());
}

std::string CAgreementFieldPart::Render(const CSubstitutionTable& substitutions, const STextVariantKey& key) const {
    CTextDatabase* database = m_database ? m_database : GetTextDatabase();
    // GetEntry adds a key it lacks without variants, so an unknown text key renders as the empty
    // text.
    const CTextEntry* entry = database->GetEntry(m_textKey);
    const CSubstitution* substitution = substitutions.Find(m_name);
    if (!substitution) return MissingSubstitution(m_name);
    // With COUNT as the number 3, "$KEY#COUNT$" asks for a plural form of KEY. The language is
    // carried over from the outer key; its number, case and gender are not.
    STextVariantKey form = substitution->GetGrammar(key);
    form.m_language = key.m_language;
    return entry->Render(substitutions, form);
}

// Parts are held through their base class, so each copies itself by Clone; a cloned agreement part
// keeps pointing at the same database.
CParsedText::CParsedText(const CParsedText& other) {
    m_parts.reserve(other.m_parts.size());
    for (const auto& part : other.m_parts) m_parts.push_back(part->Clone());
}

CParsedText& CParsedText::operator=(const CParsedText& other) {
    if (this != &other) {
        // Cloned aside first, so an exception leaves this text unchanged.
        CParsedText copy(other);
        m_parts = std::move(copy.m_parts);
    }
    return *this;
}

std::string CParsedText::Render(const CSubstitutionTable& substitutions, const STextVariantKey& key) const {
    std::string out;
    for (const auto& part : m_parts) out += part->Render(substitutions, key);
    return out;
}

std::string CParsedText::GetSource() const {
    std::string out;
    for (const auto& part : m_parts) out += part->GetSource();
    return out;
}

CParsedText ParseText(std::string_view text, CTextDatabase* database) {
    enum class EState { Plain, Word, Attributes, Name, Format };
    EState state = EState::Plain;
    size_t start = 0;             // first byte of the current segment
    std::string word;             // a marked word waiting for its attributes
    std::string name;             // a field's name, or an agreement field's text key
    STextVariantKey attributes;   // a marked word's attributes so far
    bool agreement = false;       // a "#" has been met in this field
    CParsedText parsed;

    // "Hi $NAME$!" gives the plain part "Hi " at the first '$', the field NAME at the second and
    // "!" after the loop. Each delimiter moves start past itself, so no segment includes it.
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const std::string_view segment = text.substr(start, i - start);
        switch (state) {
            case EState::Plain:
                if (c == '\\') {
                    // Stepping over it keeps "\$" from opening a field; UnescapeText removes the
                    // backslash when the run is stored.
                    ++i;  // the escaped byte stays in the segment
                } else if (c == '@' || c == '$') {
                    if (!segment.empty()) parsed.Add(std::make_unique<CPlainTextPart>(UnescapeText(segment)));
                    state = c == '@' ? EState::Word : EState::Name;
                    start = i + 1;
                }
                break;
            case EState::Word:
                if (c == '@') {
                    if (!segment.empty())
                        parsed.Add(std::make_unique<CMarkedWordPart>(UnescapeText(segment), attributes));
                    attributes = {};
                    state = EState::Plain;
                    start = i + 1;
                } else if (c == '|') {
                    word = std::string(segment);
                    state = EState::Attributes;
                    start = i + 1;
                }
                break;
            case EState::Attributes:
                // In "@ship|PLURAL|FEMININE@" the second bar applies PLURAL, and the closing '@'
                // applies FEMININE before the word is added.
                if (c == '|') {
                    if (!segment.empty()) attributes.ApplyAttributeWord(segment);
                    start = i + 1;
                } else if (c == '@') {
                    if (!segment.empty()) {
                        attributes.ApplyAttributeWord(segment);
                        parsed.Add(std::make_unique<CMarkedWordPart>(UnescapeText(word), attributes));
                    }
                    attributes = {};
                    state = EState::Plain;
                    start = i + 1;
                }
                break;
            case EState::Name:
                if (c == ':') {
                    // After a '#' a colon is an ordinary byte of the substitution's name.
                    if (!agreement) {
                        name = std::string(segment);
                        state = EState::Format;
                        start = i + 1;
                    }
                } else if (c == '#') {
                    name = std::string(segment);
                    agreement = true;
                    start = i + 1;
                } else if (c == '$') {
                    // "$$" adds nothing; a literal dollar sign is written "\$".
                    if (!segment.empty()) {
                        if (agreement)
                            parsed.Add(std::make_unique<CAgreementFieldPart>(database, name, std::string(segment)));
                        else
                            parsed.Add(std::make_unique<CFieldPart>(std::string(segment)));
                    }
                    agreement = false;
                    state = EState::Plain;
                    start = i + 1;
                }
                break;
            case EState::Format:
                // "$KEY:x#NAME$" is an agreement field as well: KEY was stored at the colon, and x
                // is dropped.
                if (c == '#') {
                    agreement = true;
                    start = i + 1;
                } else if (c == '$') {
                    // Without a '#', just the leading '%' is looked at here; the rest of the
                    // pattern is judged at rendering.
                    if (!segment.empty()) {
                        if (agreement)
                            parsed.Add(std::make_unique<CAgreementFieldPart>(database, name, std::string(segment)));
                        else if (segment[0] == '%')
                            parsed.Add(std::make_unique<CFormatFieldPart>(name, std::string(segment)));
                        else
                            parsed.Add(std::make_unique<CPlainTextPart>("UNKNOWN TEXT FORMAT"));
                    }
                    agreement = false;
                    state = EState::Plain;
                    start = i + 1;
                }
                break;
        }
    }

    // start is at most the text's size, so this is valid, and empty when the text ends with a
    // closed field. An unclosed "Hi $NAME" leaves "NAME" here, without its '$'.
    const std::string_view rest = text.substr(start);
    if (!rest.empty()) {
        parsed.Add(std::make_unique<CPlainTextPart>(UnescapeText(rest)));
        if (state != EState::Plain) KT7_LOG(LOG_TEXT_WARNINGS) << "TEXT ERROR: " << rest;
    }
    return parsed;
}
