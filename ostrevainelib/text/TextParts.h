#pragma once
// A localised text parsed once, when it is loaded, into parts: plain runs,
// marked words that carry a grammatical form, fields filled from named
// substitutions, formatted number/text fields and agreement fields that render
// another text in the form a substitution asks for.
//
// The grammar:
//   $NAME$          the substitution NAME
//   $NAME:%d$       the substitution NAME through a printf pattern (%d or %s)
//   $KEY#NAME$      the text of KEY in the grammatical form of substitution NAME
//   @word@          a word; @word|PLURAL|FEMININE@ a word with attributes
//   \x              outside fields: the byte x taken literally
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/TextVariantKey.h"

class CSubstitutionTable;
class CTextDatabase;

class CTextPart {
public:
    virtual ~CTextPart() = default;
    virtual std::unique_ptr<CTextPart> Clone() const = 0;
    virtual std::string Render(const CSubstitutionTable& substitutions, const STextVariantKey& key) const = 0;
    // The grammatical form the part itself carries (all zeros unless a marked word).
    virtual STextVariantKey GetGrammar() const { return {}; }
    // The part written back in the grammar.
    virtual std::string GetSource() const = 0;
    // The names of the substitutions the part reads.
    virtual std::vector<std::string> GetSubstitutionNames() const { return {}; }
};

class CPlainTextPart : public CTextPart {
public:
    explicit CPlainTextPart(std::string text) : m_text(std::move(text)) {}
    std::unique_ptr<CTextPart> Clone() const override { return std::make_unique<CPlainTextPart>(*this); }
    std::string Render(const CSubstitutionTable&, const STextVariantKey&) const override { return m_text; }
    std::string GetSource() const override { return m_text; }
    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
};

class CMarkedWordPart : public CPlainTextPart {
public:
    // The key's language is always 0.
    CMarkedWordPart(std::string word, const STextVariantKey& key);
    std::unique_ptr<CTextPart> Clone() const override { return std::make_unique<CMarkedWordPart>(*this); }
    STextVariantKey GetGrammar() const override { return m_key; }
    std::string GetSource() const override;
    // "PLURAL", the gender's word, the case's word, each only when not 0,
    // joined by bars; empty for a key of zeros.
    std::string GetAttributeText() const;

private:
    STextVariantKey m_key;
};

class CFieldPart : public CTextPart {
public:
    explicit CFieldPart(std::string name) : m_name(std::move(name)) {}
    std::unique_ptr<CTextPart> Clone() const override { return std::make_unique<CFieldPart>(*this); }
    std::string Render(const CSubstitutionTable& substitutions, const STextVariantKey& key) const override;
    std::string GetSource() const override { return "$" + m_name + "$"; }
    std::vector<std::string> GetSubstitutionNames() const override { return {m_name}; }

private:
    std::string m_name;
};

class CFormatFieldPart : public CTextPart {
public:
    CFormatFieldPart(std::string name, std::string pattern) : m_name(std::move(name)), m_pattern(std::move(pattern)) {}
    std::unique_ptr<CTextPart> Clone() const override { return std::make_unique<CFormatFieldPart>(*this); }
    std::string Render(const CSubstitutionTable& substitutions, const STextVariantKey& key) const override;
    std::string GetSource() const override { return "$" + m_name + ":" + m_pattern + "$"; }
    std::vector<std::string> GetSubstitutionNames() const override { return {m_name}; }

private:
    std::string m_name;
    std::string m_pattern;
};

class CAgreementFieldPart : public CTextPart {
public:
    CAgreementFieldPart(CTextDatabase* database, std::string textKey, std::string name)
        : m_database(database), m_textKey(std::move(textKey)), m_name(std::move(name)) {}
    std::unique_ptr<CTextPart> Clone() const override { return std::make_unique<CAgreementFieldPart>(*this); }
    std::string Render(const CSubstitutionTable& substitutions, const STextVariantKey& key) const override;
    std::string GetSource() const override { return "$" + m_textKey + "#" + m_name + "$"; }

private:
    CTextDatabase* m_database;  // not owned: the database that holds this part
    std::string m_textKey;
    std::string m_name;
};

// An ordered list of owned parts; rendering joins the parts' renderings.
class CParsedText {
public:
    CParsedText() = default;
    CParsedText(const CParsedText& other);
    CParsedText& operator=(const CParsedText& other);
    CParsedText(CParsedText&&) noexcept = default;
    CParsedText& operator=(CParsedText&&) noexcept = default;

    void Add(std::unique_ptr<CTextPart> part) { m_parts.push_back(std::move(part)); }
    size_t GetPartCount() const { return m_parts.size(); }
    const CTextPart& GetPart(size_t index) const { return *m_parts[index]; }
    std::string Render(const CSubstitutionTable& substitutions, const STextVariantKey& key) const;
    std::string GetSource() const;

private:
    std::vector<std::unique_ptr<CTextPart>> m_parts;
};

// Parses a text in the grammar above. Agreement fields look their text keys up
// in the given database when they are rendered. A text that ends inside a
// field keeps the rest as plain text and logs "TEXT ERROR: ".
CParsedText ParseText(std::string_view text, CTextDatabase* database);

// Drops every backslash and keeps the byte after it; a final backslash goes.
std::string UnescapeText(std::string_view text);
