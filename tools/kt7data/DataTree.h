#pragma once
// A data file of any content as a tree: the entries of every block (key =
// value, the value a word or a nested block) and the bare items of brace lists
// ({ 1 2 3 }), in file order. It reads itself through the reader's token-level
// operations, so it needs to know no key, and records what no object of the
// game could read: a word without "=", a stray "}", a string or block that the
// end of the file cuts off, a key without value, a value without key, a block
// that mixes entries and bare items.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Persistent.h"

class CReader;
class CWriter;

// One token as read: its type (a built-in id or a keyword id) and its text.
struct SDataWord {
    int32_t type = 0;
    std::string text;
};

struct SDataNode {
    bool hasKey = false;      // key = value; otherwise a bare item of a list
    SDataWord key;
    bool isBlock = false;     // the value is a block of children
    SDataWord value;          // the value when it is no block
    std::vector<SDataNode> children;
    int32_t line = 0;         // the reader's line after the value was taken
};

class CDataTree : public CPersistent {
public:
    // Blocks nested deeper than this are recorded and skipped: a crafted file
    // of a million "{" must not exhaust the stack.
    static constexpr int32_t kMaxDepth = 200;

    // Error messages this tree records (besides the reader's own).
    static constexpr const char* kMissingEquals = "missing \"=\"";
    static constexpr const char* kStrayBrace = "stray \"}\"";
    static constexpr const char* kUnterminatedBlock = "unterminated block";
    static constexpr const char* kMissingValue = "missing value";
    static constexpr const char* kMissingKey = "missing key";
    static constexpr const char* kEntryInList = "entry in a list";
    static constexpr const char* kBlockWithoutKey = "block without key";
    static constexpr const char* kTooDeep = "block nested too deeply";

    // Reads the whole input from the reader's position as the top level: its
    // entries end at the end of the input, or at a lone "}" that nothing
    // follows (as saves end).
    void Read(CReader& reader) override;
    // The entries in the binary token form or as text through the writer's
    // token primitive (the top level's final "}" included when it had one).
    // Callers that write the binary form check IsBinarySafe first.
    void WriteMembers(CWriter& writer) const override;

    const std::vector<SDataNode>& GetEntries() const { return m_entries; }
    std::vector<SDataNode>& GetEntries() { return m_entries; }
    bool HasFinalBrace() const { return m_finalBrace; }
    void SetFinalBrace(bool finalBrace) { m_finalBrace = finalBrace; }

private:
    std::vector<SDataNode> m_entries;
    bool m_finalBrace = false;
};

// True for a word the binary form carries as the same text: every type but
// numbers, and numbers only when the text is the plain decimal form of a
// 32-bit integer (signed, or unsigned above the signed range).
bool IsBinarySafeWord(const SDataWord& word);

// The canonical text: one entry per line as key=value, four spaces per level,
// a block as key={ ... } with } alone on its line, a list of words on one line
// as key={ a b c }; keywords in the keyword table's spelling, numbers bare,
// every other word quoted (a double quotation mark, which the format cannot
// carry inside a string, is left out). Keys are bare unless they could not be
// read back bare.
std::string FormatDataTree(const CDataTree& tree);
