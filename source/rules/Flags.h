#pragma once
// Named on/off flags of a country, a province or the whole game. Scripts set,
// clear and ask them; the owner writes the set ones into save games under
// "flags". Names are matched without regard to case; a record keeps the
// spelling it was first made with, and that spelling is what a save holds.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Ternary.h"
#include "data/Persistent.h"

// True when a name can be kept as a flag or variable name: it must read back
// from a save as the same one word, so it is not empty, at most 255
// characters long, and holds no blank or control character, no quotation
// mark (a save cannot carry one inside a name), brace, "=" or comment
// character (# ! ;).
bool IsStorableScriptName(std::string_view name);

struct CFlag {
    std::string m_name;
    bool m_set = false;
};

class CFlags : public CTernary<CFlag>, public CPersistent {
public:
    CFlags() = default;
    ~CFlags() override;

    // The flag is set; a missing flag is made set. A name that would not read
    // back from a save is refused with a log line and nothing changes.
    void SetFlag(const std::string& name);
    // The flag is cleared; a missing flag is made cleared (names as above).
    void ClearFlag(const std::string& name);
    // True when the flag exists and is set. A look-up only: a missing flag
    // reads as cleared and no record is made (conditions ask without changing
    // anything, and a save keeps the spelling a flag was set with).
    bool HasFlag(const std::string& name) const;
    // The same for a name whose FoldedHash the caller kept: a condition asks
    // for its one name many times a day, and need not hash it each time.
    bool HasFlag(std::string_view name, uint32_t foldedHash) const;
    // The hash a look-up compares before the letters: names equal without
    // regard to case hash alike.
    static uint32_t FoldedHash(std::string_view name);
    // Makes a record and adds it to the tree; null (nothing made) for a name
    // that would not read back.
    CFlag* AddFlag(const std::string& name, bool set);

    // The record stored for the name (case folded), or null: read from the
    // index, the tree stays for the save's order.
    CFlag* Find(std::string_view name) const override;
    void Add(std::string_view name, CFlag* value) override;
    void Clear() override;

    // name=yes for every set flag, in the tree's order.
    void WriteMembers(CWriter& writer) const override;
    // Any key: a flag named by the key, set exactly when the value is "yes".
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    // Find with the name's FoldedHash already made.
    CFlag* FindHashed(std::string_view name, uint32_t hash) const;

    // The records this set made, alive as long as the set.
    std::vector<std::unique_ptr<CFlag>> m_records;
    // Every name the tree holds with its record. Conditions ask for flags of
    // every country many times a day, and a set holds few names: scanning
    // them by length first costs far less than walking the tree a character
    // at a time. A name equal to a held one without regard to case replaces
    // its record, as in the tree. Each name keeps its case-folded hash, so
    // that a scan compares the letters of a name with the same hash only.
    struct SIndexEntry {
        std::string name;
        uint32_t hash;
        CFlag* flag;
    };
    std::vector<SIndexEntry> m_index;
};
