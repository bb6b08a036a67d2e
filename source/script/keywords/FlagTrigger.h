#pragma once
// The conditions asking whether a flag is set: each names one flag, asked
// for many times a day, so its case-folded hash is made once as it is read.
#include <cstdint>

#include "rules/Flags.h"
#include "script/keywords/LeafTexts.h"

class CFlagTrigger : public CNameTextLeaf {
public:
    void ReadValue(const CToken& token) override {
        CNameTextLeaf::ReadValue(token);
        m_hash = CFlags::FoldedHash(GetValue());
    }

protected:
    // True when the flag named exists in the set and is set.
    bool IsSetIn(const CFlags& flags) const { return flags.HasFlag(GetValue(), m_hash); }

private:
    uint32_t m_hash = CFlags::FoldedHash({});
};
