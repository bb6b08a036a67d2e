#pragma once
// A country's strategy for the computer opponent: what it means to colonise,
// conquer, convert and build, and whom it fears, courts or protects. Every
// country holds two, saved under "ai" and "ai_hard_strategy".
//
// So far the strategy holds only its rival and threat lists, empty until
// the computer opponents fill them; its save block is written empty and a
// saved block's keys are passed over.
#include <cstdint>
#include <utility>
#include <vector>

#include "data/Persistent.h"
#include "rules/CountryTag.h"

class CReader;

class CAIStrategy : public CPersistent {
public:
    void ReadToken(CReader& reader, int32_t keyId) override;
    // Back to the empty strategy (with the country's reset).
    void Reset() {
        m_rivals.clear();
        m_threats.clear();
    }
    // The country's government changed.
    void OnGovernmentChanged() {}

    // The countries it rivals and those it fears, in the order given.
    const std::vector<CCountryTag>& GetRivals() const { return m_rivals; }
    void SetRivals(std::vector<CCountryTag> rivals) { m_rivals = std::move(rivals); }
    const std::vector<CCountryTag>& GetThreats() const { return m_threats; }
    void SetThreats(std::vector<CCountryTag> threats) { m_threats = std::move(threats); }

private:
    std::vector<CCountryTag> m_rivals;
    std::vector<CCountryTag> m_threats;
};
