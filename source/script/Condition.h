#pragma once
// Condition blocks: everything in the data files that asks whether something
// holds (an event's trigger, a decision's potential, a national idea's or a
// triggered modifier's conditions, the modifiers of a mean time to happen).
//
// A condition block is a braced list of key = value entries combined with
// AND; each entry becomes one child condition, and entries whose value is a
// block (and, or, not, scopes, iterators) hold children of their own.
//
// For now a condition keeps what it read: its key, its value token (or its
// children when the value is a block) and whether the value was `this` or
// `from`. The keyword classes with their evaluation and texts build on this
// base; owners already read, keep and delete their blocks through it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Persistent.h"
#include "data/Token.h"

class CReader;

class CTrigger : public CPersistent {
public:
    CTrigger() = default;
    ~CTrigger() override;
    CTrigger(const CTrigger&) = delete;
    CTrigger& operator=(const CTrigger&) = delete;

    // Every entry of the block becomes a child (CreateTrigger).
    void ReadToken(CReader& reader, int32_t keyId) override;

    // Makes one child from the entry the reader holds, appends it to the
    // child list and lets it read its value: a block child reads its block up
    // to and including the closing brace, a value child gets ReadValue.
    void CreateTrigger(CReader& reader, int32_t keyId);

    // Called once, right after construction, for value children: keeps the
    // token and notes the keywords `this` and `from`.
    virtual void ReadValue(const CToken& token);

    // What was read.
    // The key's token id (a keyword id, or the id of a known name) and text.
    int32_t GetKeyId() const { return m_keyId; }
    const std::string& GetKey() const { return m_key; }
    // The value token of a value child (an empty token for a block child).
    const CToken& GetValue() const { return m_value; }
    // True for a child whose value was a block.
    bool IsBlock() const { return m_block; }
    bool IsThis() const { return m_this; }
    bool IsFrom() const { return m_from; }

    // The children, owned, in reading order.
    const std::vector<std::unique_ptr<CTrigger>>& GetChildren() const { return m_children; }
    size_t GetChildCount() const { return m_children.size(); }
    const CTrigger& GetChild(size_t i) const { return *m_children[i]; }
    bool IsEmpty() const { return m_children.empty(); }

protected:
    // Appends a child the caller made (for blocks with keys of their own).
    CTrigger& AppendChild(std::unique_ptr<CTrigger> child);

private:
    // The class for a key: the logical blocks by keyword, else the plain
    // condition that keeps its entry.
    static std::unique_ptr<CTrigger> MakeTrigger(int32_t keyId);

    std::vector<std::unique_ptr<CTrigger>> m_children;
    std::string m_key;
    CToken m_value;
    int32_t m_keyId = 0;
    bool m_block = false;
    bool m_this = false;
    bool m_from = false;
};

// All children hold. Owners read their condition blocks (`trigger`,
// `potential`, `allow`, `limit` ...) into one of these.
class CAndTrigger : public CTrigger {};

// Any child holds.
class COrTrigger : public CTrigger {};

// No child holds.
class CNotTrigger : public CTrigger {};
