#pragma once
// Action blocks: everything in the data files that changes the world (an
// event option, a decision's effect, a mission's reward, a rebel type's
// demands). A block of actions is itself an action whose children are the
// actions in file order; each key of a block becomes one child.
//
// This is the framework only: the base class with its execution and tooltip
// merging, the families that read one value, and the factory that knows
// every action keyword. The classes that read or change game objects live in
// script/keywords and register themselves with the factory; a keyword nobody
// has registered yet still reads its value (or skips its block), does
// nothing and shows no line.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Persistent.h"
#include "script/CountryTag.h"

class CEventScope;
class CReader;
class CToken;

class CEffect : public CPersistent {
public:
    CEffect() = default;
    ~CEffect() override;
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;

    // Every key of the block becomes a child (CreateEffect). Blocks with keys
    // of their own override this and hand the other keys to CreateEffect.
    void ReadToken(CReader& reader, int32_t keyId) override;

    // Makes the action for the entry the reader holds, appends it to the
    // children and lets it read its value or block; see the factory below.
    void CreateEffect(CReader& reader, int32_t keyId);

    // The value of `key = value` (value actions only); the base keeps nothing.
    virtual void ReadValue(const CToken& token);
    // True for an action that reads a block of its own (asked of the actions
    // the name lookup makes, whose keys the keyword table does not know).
    virtual bool ReadsBlock() const { return false; }

    // The key's token id that made the action (0 for a block made directly).
    int32_t GetType() const { return m_type; }
    void SetType(int32_t type) { m_type = type; }
    // The value was the keyword `this` / `from`.
    bool IsThis() const { return m_this; }
    bool IsFrom() const { return m_from; }

    // The country an action with a country value acts on: with `this` the
    // root scope's country (else the owner of the root's province), never an
    // enclosing block's; with `from` the root's from-country (else the owner
    // of its from-province); otherwise the tag the action read.
    CCountryTag GetTargetTag(const CEventScope& scope, const CCountryTag& ownTag) const;

    // Runs the action; the base runs every child in order against the same
    // scope, so children see each other's changes and draws.
    virtual void ExecuteEffect(CEventScope& scope, int32_t seedOffset);

    // The tooltip of the action and its children: the action's own line
    // (dropped when it has one character or none) indented by level, then
    // the children's texts, runs of like children with a target merged into
    // the last one's line (ChildrenText).
    virtual std::string EffectBlockText(CEventScope& scope, int32_t level, std::string prefix, int32_t seedOffset);
    // The action's own line; prefix holds the targets of a merged run.
    virtual std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t seedOffset);
    // What the action acts on, for merging runs of like actions ("" = never merged).
    virtual std::string TargetText(CEventScope& scope);

    const std::vector<std::unique_ptr<CEffect>>& GetChildren() const { return m_children; }
    size_t GetChildCount() const { return m_children.size(); }
    CEffect& GetChild(size_t i) const { return *m_children[i]; }
    bool IsEmpty() const { return m_children.empty(); }

    // The children's tooltip: each child written as indent +
    // child.EffectBlockText(scope, childLevel, pending, offset), where a child
    // followed by one of its own type that names a target adds
    // target + "§W,§Y " to pending instead of writing. With growOffset the
    // offset starts at seedOffset and grows by one after every child written.
    std::string ChildrenText(CEventScope& scope, const std::string& indent, int32_t childLevel, int32_t seedOffset,
                             bool growOffset);

protected:
    // Appends a child the caller made (blocks with entries of their own).
    CEffect& AppendChild(std::unique_ptr<CEffect> child);
    void SetThisFrom(const CToken& token);
    void ClearThisFrom() { m_this = m_from = false; }

private:
    std::vector<std::unique_ptr<CEffect>> m_children;
    int32_t m_type = 0;
    bool m_this = false;
    bool m_from = false;
};

// level copies of three blanks.
std::string EffectIndent(int32_t level);

// --- the value families ------------------------------------------------------------------

// A fixed-point number: the whole part read as "%i" (so 010 is eight and 0x10
// sixteen), then up to three decimals, cut: 0.25 is 250, -0.5 is -500.
class CValueEffect : public CEffect {
public:
    void ReadValue(const CToken& token) override;
    int32_t GetValue() const { return m_value; }
    // The key's text with VALUE (coloured, two decimals, unsigned), DIRECTION
    // (GAIN or LOSE), PERC (the value as a factor in per cent, one decimal)
    // and WHERE (the scope's province).
    std::string ValueText(const CEventScope& scope, const std::string& key) const;

protected:
    int32_t m_value = 0;  // thousandths
};

// A whole number (atoi) in thousandths: 2.7 is 2000, 010 is 10000.
class CIntEffect : public CEffect {
public:
    void ReadValue(const CToken& token) override;
    int32_t GetValue() const { return m_value; }
    // The key's text with VALUE (coloured whole number, unsigned), DIRECTION
    // and WHERE.
    std::string ValueText(const CEventScope& scope, const std::string& key) const;

protected:
    int32_t m_value = 0;  // thousandths of a whole number
};

// True only for the keyword yes (this, from, no and anything else are false).
class CBoolEffect : public CEffect {
public:
    void ReadValue(const CToken& token) override;
    bool GetValue() const { return m_value; }
    // The key's text with DIRECTION (GAIN for yes) and WHERE.
    std::string ValueText(const CEventScope& scope, const std::string& key) const;

protected:
    bool m_value = false;
};

// The value's text, whatever it is.
class CStringEffect : public CEffect {
public:
    void ReadValue(const CToken& token) override;
    const std::string& GetName() const { return m_name; }
    // Its classes have texts of their own.
    std::string ValueText(const CEventScope& scope, const std::string& key) const;

protected:
    std::string m_name;
};

// The thousandths of a number read in single precision as the conditions
// read theirs: floor((number + 0.0005) x 1000), the sum and product in float
// (8192.001 gives 8192002). Numbers outside 32 bits are held at its ends.
int32_t ReadFloatThousandths(const CToken& token);

// --- the factory --------------------------------------------------------------------------

// How an action keyword reads.
enum EEffectRead { EFFECT_READ_VALUE, EFFECT_READ_BLOCK };
// The family of a keyword's value, for the keywords no class is registered for.
enum EEffectFamily {
    EFFECT_FAMILY_PLAIN,   // a value kept by the leaf itself (a name, a tag, a culture ...)
    EFFECT_FAMILY_VALUE,   // CValueEffect
    EFFECT_FAMILY_INT,     // CIntEffect
    EFFECT_FAMILY_BOOL,    // CBoolEffect
    EFFECT_FAMILY_STRING,  // CStringEffect
    EFFECT_FAMILY_BLOCK    // a block with keys of its own
};

struct SEffectKeyword {
    int32_t m_keyId;
    EEffectRead m_read;
    EEffectFamily m_family;
};

// The action keywords in keyword order (119 of them).
const std::vector<SEffectKeyword>& GetEffectKeywords();
// The keyword's entry, or null when the id is no action keyword.
const SEffectKeyword* FindEffectKeyword(int32_t keyId);

using EffectMaker = std::function<std::unique_ptr<CEffect>()>;
// The class for an action keyword; replaces an earlier registration. An id
// that is no action keyword is refused (false).
bool RegisterEffectClass(int32_t keyId, EffectMaker maker);
// The usual registration: the keyword's class made afresh for each use.
template <class T>
bool RegisterEffectType(int32_t keyId) {
    return RegisterEffectClass(keyId, [] { return std::make_unique<T>(); });
}
// A key that is no action keyword is offered to the name lookup (policy
// sliders, technology tables, rebel types, regions, in that order) with its
// text; a null answer passes it on.
using EffectNameLookup = std::function<std::unique_ptr<CEffect>(const std::string& name)>;
void SetEffectNameLookup(EffectNameLookup lookup);
// Any other key followed by a block becomes a context block made from the
// key token; without a maker it becomes a block that reads its children and
// stands for no scope (it runs and shows nothing).
using ContextEffectMaker = std::function<std::unique_ptr<CEffect>(const CToken& key)>;
void SetContextEffectMaker(ContextEffectMaker maker);
// Forgets every registration (tests, program end).
void ClearEffectRegistry();

// A fresh action of a keyword's class, registered or the keyword's family;
// null for an id that is no action keyword.
std::unique_ptr<CEffect> MakeEffectForKeyword(int32_t keyId);
