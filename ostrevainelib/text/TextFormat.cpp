/*
 * Looks up a text by key and turns it, with its named substitutions, into the string to show.
 * GetText finds or adds the entry in the installed database and returns a text object with a plain
 * pointer to that entry beside its own substitution table. FormatText leads to CTextEntry::Render,
 * which picks the variant that best fits the wanted key and lets its parts read the table. Nested
 * texts and agreement fields re-enter that method, so the depth counter there is what ends a
 * cycle.
 */
#include "text/TextFormat.h"

#include <utility>

#include "core/Conversions.h"
#include "core/DiscFile.h"
#include "text/Localisation.h"

namespace {

// Agreement fields may name their own text or form a cycle through other
// texts; rendering stops this deep instead of running out of stack.
constexpr int kMaxRenderDepth = 32;
// Counted per thread, so rendering in one thread does not use up another's depth.
thread_local int g_renderDepth = 0;

class CRenderDepthGuard {
public:
    CRenderDepthGuard() { ++g_renderDepth; }
    ~CRenderDepthGuard() { --g_renderDepth; }
    CRenderDepthGuard(const CRenderDepthGuard&) = delete;
    CRenderDepthGuard& operator=(const CRenderDepthGuard&) = delete;
};

bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// ---------------------------------------------------------------- substitutions

STextVariantKey CSubstitution::GetGrammar(const STextVariantKey& /*key*/) const { return {}; }

int32_t CStringSubstitution::GetInteger() const { return StringToInt(m_value); }

STextVariantKey CIntSubstitution::GetGrammar(const STextVariantKey& /*key*/) const {
    STextVariantKey grammar;
    grammar.m_number = m_value == 1 ? TEXT_SINGULAR : TEXT_PLURAL;
    return grammar;
}

std::string CIntSubstitution::Render(const STextVariantKey& /*key*/) const { return IntToString(m_value); }

CNestedSubstitution::CNestedSubstitution(std::string name, const TextSubstitutionList& text)
    : CSubstitution(std::move(name)), m_text(std::make_unique<TextSubstitutionList>(text)) {}

CNestedSubstitution::CNestedSubstitution(const CNestedSubstitution& other)
    : CSubstitution(other), m_text(std::make_unique<TextSubstitutionList>(*other.m_text)) {}

// Defined here because destroying m_text needs the full TextSubstitutionList, which the header
// defines after this class.
CNestedSubstitution::~CNestedSubstitution() = default;

// A text such as "@ship|FEMININE@" parses to one part and passes on its gender. Text around the
// word, even one space, makes a second part and the result falls back to zeros.
STextVariantKey CNestedSubstitution::GetGrammar(const STextVariantKey& key) const {
    const CTextEntry* entry = m_text->GetEntry();
    if (!entry) return {};
    const CParsedText& text = entry->SelectVariant(key);
    if (text.GetPartCount() != 1) return {};
    return text.GetPart(0).GetGrammar();
}

// Goes through FormatText, not m_text->Render, so a nested text that comes out as "*" vanishes
// too.
std::string CNestedSubstitution::Render(const STextVariantKey& key) const { return FormatText(*m_text, key); }

// ---------------------------------------------------------------- substitution table

CSubstitutionTable::CSubstitutionTable(const CSubstitutionTable& other) { *this = other; }

CSubstitutionTable& CSubstitutionTable::operator=(const CSubstitutionTable& other) {
    if (this == &other) return *this;
    // Gathered head first, added back last first: every chain keeps its order,
    // so the copy finds the same one of two equal names.
    std::vector<const CSubstitution*> all;
    other.m_table.ForEach([&all](const std::unique_ptr<CSubstitution>& s) { all.push_back(s.get()); });
    CHashTable<std::unique_ptr<CSubstitution>> table;
    for (auto it = all.rbegin(); it != all.rend(); ++it) table.Add(HashString((*it)->GetName()), (*it)->Clone());
    m_table = std::move(table);
    return *this;
}

CSubstitutionTable::CSubstitutionTable(CSubstitutionTable&& other) { std::swap(m_table, other.m_table); }

CSubstitutionTable& CSubstitutionTable::operator=(CSubstitutionTable&& other) {
    if (this != &other) {
        m_table.Clear();
        std::swap(m_table, other.m_table);
    }
    return *this;
}

void CSubstitutionTable::Add(std::unique_ptr<CSubstitution> substitution) {
    // Hashed in a statement of its own: within one call the pointer could be moved from before
    // GetName is read.
    const uint32_t hash = HashString(substitution->GetName());
    m_table.Add(hash, std::move(substitution));
}

const CSubstitution* CSubstitutionTable::Find(std::string_view name) const {
    const auto* found =
        m_table.Find(HashString(name), [name](const std::unique_ptr<CSubstitution>& s) { return s->GetName() == name; });
    return found ? found->get() : nullptr;
}

// ---------------------------------------------------------------- entries

void CTextEntry::AddVariants(std::string_view text, int32_t language) {
    if (text.empty()) return;
    // For "ship~ships" followed by the byte 0xA3 and "PLURAL", the first piece has no marker and
    // gets no attributes; in the second the marker is at 5, the body is "ships" and the words
    // start at 6.
    for (const std::string& piece : SplitStringOutsideDelimiters(text, '~', "$@", "$@")) {
        const int32_t marker = FindOutsideDelimiters(piece, '\xA3', 0, "$@", "$@");
        std::string_view body = piece;
        STextVariantKey key;
        if (marker >= 0) {
            body = std::string_view(piece).substr(0, static_cast<size_t>(marker));
            for (const std::string& word : SplitString(std::string_view(piece).substr(marker + 1), '|'))
                key.ApplyAttributeWord(word);
        }
        key.m_language = language;
        AddVariant(key, ParseText(body, m_database));
    }
}

void CTextEntry::AddVariant(const STextVariantKey& key, CParsedText text) {
    // May move the stored variants, so a reference from SelectVariant must not be kept across an
    // add.
    m_variants.push_back(CTextVariant{key, std::move(text)});
}

const CParsedText& CTextEntry::SelectVariant(const STextVariantKey& key) const {
    if (m_variants.empty()) {
        static const CParsedText noText;
        return m_database ? m_database->GetEmptyText() : noText;
    }
    // A lone variant is taken unscored, whatever its language or form.
    if (m_variants.size() == 1) return m_variants.front().m_text;
    const CTextVariant* best = &m_variants.front();
    int32_t bestScore = 0;
    // A variant in a wrong language reaches 112 at most (100 + 10 + 2), below the 999 for a
    // language left open on either side. An exact language (1000) beats an open one by just 1, so
    // between those two a single further match in number, case or gender decides.
    for (const CTextVariant& variant : m_variants) {
        int32_t score = 0;
        if (key.m_language == 0 || variant.m_key.m_language == 0) score += 999;
        if (key.m_language == variant.m_key.m_language) score += 1000;
        if (key.m_number == variant.m_key.m_number) score += 100;
        if (key.m_case == variant.m_key.m_case) score += 10;
        if (key.m_gender == variant.m_key.m_gender) score += 2;
        if (score > bestScore) {
            best = &variant;
            bestScore = score;
        }
    }
    return best->m_text;
}

std::string CTextEntry::Render(const CSubstitutionTable& substitutions, const STextVariantKey& key) const {
    // Tested before the guard counts: the outermost render sees depth 0, 32 renders may be nested
    // and the next gives an empty string.
    if (g_renderDepth >= kMaxRenderDepth) {
        KT7_LOG(LOG_TEXT_WARNINGS) << "TEXT ERROR: text nested too deep at key " << m_key;
        return std::string();
    }
    CRenderDepthGuard guard;
    return SelectVariant(key).Render(substitutions, key);
}

// ---------------------------------------------------------------- text objects

void TextSubstitutionList::AddString(const std::string& name, const std::string& value) {
    m_substitutions.Add(std::make_unique<CStringSubstitution>(name, value));
}

void TextSubstitutionList::AddInt(const std::string& name, int32_t value) {
    m_substitutions.Add(std::make_unique<CIntSubstitution>(name, value));
}

void TextSubstitutionList::AddList(const std::string& name, const TextSubstitutionList& text) {
    // The copy is made before the add, so a text object added to itself holds its earlier state
    // and forms no cycle.
    m_substitutions.Add(std::make_unique<CNestedSubstitution>(name, text));
}

std::string TextSubstitutionList::Render(const STextVariantKey& key) const {
    if (!m_entry) return std::string();
    return m_entry->Render(m_substitutions, key);
}

TextSubstitutionList GetText(const SSourceLocation& location, const std::string& key) {
    CTextDatabase* database = GetTextDatabase();
    if (database->HasKey(key)) return TextSubstitutionList(database->GetEntry(key));

    CTextEntry* entry = database->GetEntry(key);
    // The empty key is never "had", so without this every request would log
    // again and pile another variant onto the same entry.
    if (key.empty() && !entry->GetVariants().empty()) return TextSubstitutionList(entry);

    const std::string lastFile = GetLastOpenedFileName();
    if (EndsWith(lastFile, ".gui") || EndsWith(lastFile, ".cpp") || EndsWith(lastFile, ".txt")) {
        KT7_LOG(LOG_TEXT_WARNINGS) << "Missing text-key \"" << key << "\" added to database [last file: " << lastFile
                                   << ", sourcefile: " << location.m_file << "(" << location.m_line << ")].\n";
    }
    // The key is parsed like a table's text, so a "$" or "@" in it acts as markup. For the empty
    // key this adds a variant without parts, which the test above finds on the next request.
    entry->AddVariant(STextVariantKey{}, ParseText(key, database));
    return TextSubstitutionList(entry);
}

std::string FormatText(const TextSubstitutionList& text, const STextVariantKey& options) {
    std::string result = text.Render(options);
    // Compares the finished text, so a substitution that yields a lone "*" counts too, while "**"
    // is shown. Agreement fields call the entry's Render directly and keep their "*".
    if (result == "*") return std::string();
    return result;
}

std::string FormatText(const TextSubstitutionList& text, int32_t language, int32_t number, int32_t grammaticalCase,
                       int32_t gender) {
    return FormatText(text, STextVariantKey{language, number, grammaticalCase, gender});
}
