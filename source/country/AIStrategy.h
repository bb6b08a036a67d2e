#pragma once
// A country's strategy for the computer opponent: what it means to colonise,
// conquer, convert and build, and whom it fears, courts or protects. Every
// country holds two, saved under "ai" and "ai_hard_strategy".
//
// So far the strategy is an empty record: its save block is written empty
// and a saved block's keys are passed over; the computer opponents' issue
// gives it its members and its save form.
#include <cstdint>

#include "data/Persistent.h"

class CReader;

class CAIStrategy : public CPersistent {
public:
    void ReadToken(CReader& reader, int32_t keyId) override;
    // Back to the empty strategy (with the country's reset).
    void Reset() {}
    // The country's government changed.
    void OnGovernmentChanged() {}
};
