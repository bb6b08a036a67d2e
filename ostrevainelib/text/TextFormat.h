#pragma once
// Localised text objects: GetText gives the text object of a key, the caller
// adds named substitutions (a string, a number, another text object) and
// FormatText renders it for the text options of the user settings.
//
//   TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, "SOME_KEY");
//   text.AddString("NAME", name);
//   text.AddInt("COUNT", count);
//   std::string shown = FormatText(text, options);
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/HashTable.h"
#include "system/Log.h"
#include "text/TextParts.h"
#include "text/TextVariantKey.h"

class CTextDatabase;
class TextSubstitutionList;

// A substitution value, known by its name.
class CSubstitution {
public:
    explicit CSubstitution(std::string name) : m_name(std::move(name)) {}
    virtual ~CSubstitution() = default;
    virtual std::unique_ptr<CSubstitution> Clone() const = 0;
    // The grammatical form the value gives an agreement field.
    virtual STextVariantKey GetGrammar(const STextVariantKey& key) const;
    virtual std::string Render(const STextVariantKey& key) const = 0;
    virtual int32_t GetInteger() const = 0;
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};

class CStringSubstitution : public CSubstitution {
public:
    CStringSubstitution(std::string name, std::string value) : CSubstitution(std::move(name)), m_value(std::move(value)) {}
    std::unique_ptr<CSubstitution> Clone() const override { return std::make_unique<CStringSubstitution>(*this); }
    std::string Render(const STextVariantKey&) const override { return m_value; }
    // The text read as a decimal number; 0 when it holds none.
    int32_t GetInteger() const override;

private:
    std::string m_value;
};

class CIntSubstitution : public CSubstitution {
public:
    CIntSubstitution(std::string name, int32_t value) : CSubstitution(std::move(name)), m_value(value) {}
    std::unique_ptr<CSubstitution> Clone() const override { return std::make_unique<CIntSubstitution>(*this); }
    // Singular for exactly 1, plural for every other value (0 included).
    STextVariantKey GetGrammar(const STextVariantKey& key) const override;
    std::string Render(const STextVariantKey& key) const override;
    int32_t GetInteger() const override { return m_value; }

private:
    int32_t m_value;
};

class CNestedSubstitution : public CSubstitution {
public:
    CNestedSubstitution(std::string name, const TextSubstitutionList& text);
    CNestedSubstitution(const CNestedSubstitution& other);
    ~CNestedSubstitution() override;
    std::unique_ptr<CSubstitution> Clone() const override { return std::make_unique<CNestedSubstitution>(*this); }
    // A text whose selected variant is one marked word passes its attributes on.
    STextVariantKey GetGrammar(const STextVariantKey& key) const override;
    std::string Render(const STextVariantKey& key) const override;
    int32_t GetInteger() const override { return 0; }

private:
    std::unique_ptr<TextSubstitutionList> m_text;  // our own copy
};

// Owned substitutions by name in 511 chained buckets; of two with one name the
// one added later is found. Copies keep that order.
class CSubstitutionTable {
public:
    CSubstitutionTable() = default;
    CSubstitutionTable(const CSubstitutionTable& other);
    CSubstitutionTable& operator=(const CSubstitutionTable& other);
    // A moved-from table is left empty but usable.
    CSubstitutionTable(CSubstitutionTable&& other);
    CSubstitutionTable& operator=(CSubstitutionTable&& other);

    void Add(std::unique_ptr<CSubstitution> substitution);
    const CSubstitution* Find(std::string_view name) const;
    size_t GetCount() const { return m_table.GetCount(); }
    void Clear() { m_table.Clear(); }

private:
    CHashTable<std::unique_ptr<CSubstitution>> m_table;
};

// One grammatical form of an entry.
struct CTextVariant {
    STextVariantKey m_key;
    CParsedText m_text;
};

// A text key of the database with its variants in the order they were added.
class CTextEntry {
public:
    CTextEntry(std::string key, CTextDatabase* database) : m_key(std::move(key)), m_database(database) {}
    CTextEntry(const CTextEntry&) = delete;
    CTextEntry& operator=(const CTextEntry&) = delete;

    const std::string& GetKey() const { return m_key; }
    CTextDatabase* GetDatabase() const { return m_database; }
    const std::vector<CTextVariant>& GetVariants() const { return m_variants; }

    // Splits the text into variants at "~" and each into text and attributes at
    // the byte 0xA3 (both outside fields), and adds them for the language.
    void AddVariants(std::string_view text, int32_t language);
    void AddVariant(const STextVariantKey& key, CParsedText text);
    // The best-scoring variant's text (earliest wins a tie); the database's
    // empty text when there is no variant.
    const CParsedText& SelectVariant(const STextVariantKey& key) const;
    std::string Render(const CSubstitutionTable& substitutions, const STextVariantKey& key) const;

private:
    std::string m_key;
    CTextDatabase* m_database;  // not owned
    std::vector<CTextVariant> m_variants;
};

// A text object: the entry it shows and its own substitutions. It refers into
// the installed database and must not outlive it.
class TextSubstitutionList {
public:
    // Shows nothing until a text is assigned.
    TextSubstitutionList() = default;
    explicit TextSubstitutionList(const CTextEntry* entry) : m_entry(entry) {}
    TextSubstitutionList(const TextSubstitutionList&) = default;
    TextSubstitutionList(TextSubstitutionList&&) = default;
    // Takes the other's entry and clones of its substitutions.
    TextSubstitutionList& operator=(const TextSubstitutionList&) = default;
    TextSubstitutionList& operator=(TextSubstitutionList&&) = default;

    // No check for an existing name: the later substitution wins.
    void AddString(const std::string& name, const std::string& value);
    void AddInt(const std::string& name, int32_t value);
    // Adds a copy of the text object as it is now.
    void AddList(const std::string& name, const TextSubstitutionList& text);

    const CTextEntry* GetEntry() const { return m_entry; }
    const CSubstitutionTable& GetSubstitutions() const { return m_substitutions; }
    // The entry rendered for a variant key (no "*" rule); empty without an entry.
    std::string Render(const STextVariantKey& key) const;

private:
    const CTextEntry* m_entry = nullptr;
    CSubstitutionTable m_substitutions;
};

// The place that asks for a text, quoted by the missing-key log.
struct SSourceLocation {
    std::string m_file;
    int32_t m_line = 0;
};

inline SSourceLocation MakeSourceLocation(std::string file, int32_t line) { return {std::move(file), line}; }

#define KT7_TEXT_LOCATION MakeSourceLocation(kt7_detail::BaseName(__FILE__), __LINE__)

// The text object of a key. A key the database does not have is added showing
// itself (logged once when the last disc file opened was a .gui, .cpp or .txt).
TextSubstitutionList GetText(const SSourceLocation& location, const std::string& key);

// Renders a text object for the four text options; a result of exactly "*"
// stands for no text and gives the empty string.
std::string FormatText(const TextSubstitutionList& text, int32_t language, int32_t number, int32_t grammaticalCase,
                       int32_t gender);
std::string FormatText(const TextSubstitutionList& text, const STextVariantKey& options);
