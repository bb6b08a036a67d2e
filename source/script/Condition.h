#pragma once
// Condition blocks: everything in the data files that asks whether something
// holds (an event's trigger, a decision's potential, a national idea's or a
// triggered modifier's conditions, the modifiers of a mean time to happen).
//
// A condition block is a braced list of key = value entries combined with
// AND; each entry becomes one child condition of the class its key names
// (CreateTrigger), and entries whose value is a block (and, or, not, scope
// keys, regions, iterators) hold children of their own. Conditions are read
// once with their owner, evaluated in a scope (CEventScope), described in
// tooltips and feed the computer opponents' strategy; they are never saved.
//
// This layer holds the framework: the base, the value kinds, the logical and
// context blocks and the factory keyed by keyword. The classes that read game
// objects live in the script keyword library above the game objects and
// register their constructors here (RegisterTriggerClass) at start-up; a
// keyword whose class is not registered is an unknown key (logged, its whole
// value passed over), so a keyword left without its class shows at once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "data/Persistent.h"
#include "data/Token.h"
#include "script/CountryTag.h"
#include "script/ScopeKey.h"

class CAIStrategy;
class CEventScope;
class CReader;

class CTrigger : public CPersistent {
public:
    CTrigger() = default;
    ~CTrigger() override;
    CTrigger(const CTrigger&) = delete;
    CTrigger& operator=(const CTrigger&) = delete;

    // Every entry of the block becomes a child (CreateTrigger).
    void ReadToken(CReader& reader, int32_t keyId) override;

    // Makes one child from the entry the reader holds, appends it and lets it
    // read its value: a block class reads its block up to and including the
    // closing brace, a value class gets ReadValue. A key that names no
    // condition is logged on the Error channel and its whole value skipped.
    void CreateTrigger(CReader& reader, int32_t keyId);

    // Called once, right after construction, for value classes; ignores the
    // value here.
    virtual void ReadValue(const CToken& token);
    // True for the classes whose value is a braced block.
    virtual bool ReadsBlock() const { return false; }

    // Whether the condition holds in the scope. Changes no game state; the
    // scope's generator advances only where a key picks at random.
    virtual bool Evaluate(CEventScope& scope) const = 0;
    // The tooltip line of this condition (empty for blocks).
    virtual std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const;
    // The tooltip lines of the children: for each child with a line, three
    // blanks per level, at depth 0 a red star when the child keeps the block
    // from its wanted result (its Evaluate equals the negated flag) and a
    // green one otherwise, the line; then the child's own lines.
    virtual std::string ConditionTreeText(CEventScope& scope, bool negated, int32_t depth) const;
    // Feeds a country's strategy with what a failing condition lacks; passes
    // its arguments unchanged to every child here.
    virtual void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const;

    // The key as read (its token id and text).
    int32_t GetKeyId() const { return m_keyId; }
    const std::string& GetKey() const { return m_key; }
    // The value was the keyword this / from.
    bool IsThis() const { return m_this; }
    bool IsFrom() const { return m_from; }

    // The children, owned, in reading order.
    const std::vector<std::unique_ptr<CTrigger>>& GetChildren() const { return m_children; }
    size_t GetChildCount() const { return m_children.size(); }
    const CTrigger& GetChild(size_t i) const { return *m_children[i]; }
    bool IsEmpty() const { return m_children.empty(); }

protected:
    void SetThis(bool value) { m_this = value; }
    void SetFrom(bool value) { m_from = value; }
    // Appends a child the caller made (for blocks with keys of their own).
    CTrigger& AppendChild(std::unique_ptr<CTrigger> child);
    // The AND of the children, stopping at the first that fails.
    bool AllChildrenHold(CEventScope& scope) const;

private:
    std::vector<std::unique_ptr<CTrigger>> m_children;
    std::string m_key;
    int32_t m_keyId = 0;
    bool m_this = false;
    bool m_from = false;
};

// --- value kinds ------------------------------------------------------------

// A signed 32-bit integer: the token's leading integer; this / from set their
// flags with the value 0.
class CIntTrigger : public CTrigger {
public:
    void ReadValue(const CToken& token) override;
    int32_t GetValue() const { return m_value; }

private:
    int32_t m_value = 0;
};

// A fixed-point number read by ParseTriggerFixedPoint; this and from read as 0.
class CValueTrigger : public CTrigger {
public:
    void ReadValue(const CToken& token) override;
    CFixedPoint GetValue() const { return m_value; }

private:
    CFixedPoint m_value{0};
};

// yes is true; no and any other text false.
class CBoolTrigger : public CTrigger {
public:
    void ReadValue(const CToken& token) override;
    bool GetValue() const { return m_value; }

private:
    bool m_value = false;
};

// A country tag: this / from set their flags; any other text is looked up in
// the country table (unknown: the empty tag). Also the class of "tag": the
// scope's country is the this-scope's country itself (no fallback to its
// province's owner) for this, the this-scope's from-country for from, else
// the stored tag.
class CTagTrigger : public CTrigger {
public:
    void ReadValue(const CToken& token) override;
    // The tag the condition stands for in a scope, for the classes built on
    // this one: the this-country (GetThisCountry, which falls back to the
    // owner of the this-scope's province) for this, the this-scope's
    // from-country for from, else the stored tag.
    CCountryTag GetTag(const CEventScope& scope) const;
    const CCountryTag& GetStoredTag() const { return m_tag; }

    bool Evaluate(CEventScope& scope) const override;
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;

protected:
    // The this-scope's own country for this, its from-country for from, else
    // the stored tag.
    CCountryTag GetPlainTag(const CEventScope& scope) const;

private:
    CCountryTag m_tag;
};

// "always": holds exactly when its value is yes.
class CAlwaysTrigger : public CBoolTrigger {
public:
    bool Evaluate(CEventScope& scope) const override;
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;
};

// A text, unchanged.
class CStringTrigger : public CTrigger {
public:
    void ReadValue(const CToken& token) override;
    const std::string& GetValue() const { return m_value; }
    std::string ConditionText(CEventScope& scope, bool negated, int32_t depth) const override;

private:
    std::string m_value;
};

// The localised text of a tooltip key, rendered with the user's text options
// (the line identifies the writer in a missing-key report).
std::string TriggerText(int32_t line, const std::string& key);

// The fixed-point kind of conditions: floor((number + 0.0005) x 1000), the sum
// and the product each in single precision, saturated to 32 bits (text that
// is no number reads as 0).
CFixedPoint ParseTriggerFixedPoint(const CToken& token);

// --- blocks -----------------------------------------------------------------

// All children hold (an empty block holds). Owners read their condition
// blocks (`trigger`, `potential`, `allow`, `limit` ...) into one of these.
class CAndTrigger : public CTrigger {
public:
    bool ReadsBlock() const override { return true; }
    bool Evaluate(CEventScope& scope) const override;
};

// Any child holds (an empty block fails). Its tooltip puts a heading first and
// its children a level deeper; its shortfall weight is shared out.
class COrTrigger : public CTrigger {
public:
    bool ReadsBlock() const override { return true; }
    bool Evaluate(CEventScope& scope) const override;
    std::string ConditionTreeText(CEventScope& scope, bool negated, int32_t depth) const override;
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const override;
};

// No child holds (an empty block holds).
class CNotTrigger : public CTrigger {
public:
    bool ReadsBlock() const override { return true; }
    bool Evaluate(CEventScope& scope) const override;
    std::string ConditionTreeText(CEventScope& scope, bool negated, int32_t depth) const override;
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const override;
};

// A block keyed by a scope key: its children hold in the scope the key
// resolves to (resolved anew at every evaluation); false when that scope is
// invalid (ally or local_enemy found no one).
class CContextTrigger : public CAndTrigger {
public:
    explicit CContextTrigger(const CToken& key) : m_key(key) {}
    const CScopeKey& GetScopeKey() const { return m_key; }

    bool Evaluate(CEventScope& scope) const override;
    std::string ConditionTreeText(CEventScope& scope, bool negated, int32_t depth) const override;
    void AccumulateShortfall(CAIStrategy& strategy, CEventScope& scope, bool negated, int32_t weight) const override;

private:
    CScopeKey m_key;
};

// --- factory registration ---------------------------------------------------

using TriggerMaker = std::unique_ptr<CTrigger> (*)();
// The class of a condition keyword (replacing an earlier registration).
void RegisterTriggerClass(int32_t keywordId, TriggerMaker maker);
// The key-by-name fallbacks (policies, technology tables, buildings, goods,
// religions, advisor types, regions, in that order): a condition for a key
// that is no keyword, or null. Tried before the scope keys.
using TriggerNameLookup = std::unique_ptr<CTrigger> (*)(const CToken& key);
void SetTriggerNameLookup(TriggerNameLookup lookup);
// Forgets every registration (the framework's own blocks stay).
void ClearTriggerRegistry();
