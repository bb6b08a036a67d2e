/*
 * Reads a mean time as whole days with an ordered list of modifiers, and turns it into a weight or
 * a chance. WeightedDays works in saturating integers, and the computer's option weight builds on
 * it. The fire probability works in floats and keeps its last answer in mutable members, which the
 * inline shortcut in the header reads too. Both ways ask the modifiers' conditions anew in the
 * scope they are given.
 */
#include "script/MeanTimeToHappen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/Conversions.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "script/EventScope.h"
#include "system/Log.h"

namespace {

// A count of months or years in days. A count too large for 32 bits stays at
// the largest value of its sign: "practically never" must not wrap around
// into a negative time, which would fire at once.
int32_t DaysOf(int32_t count, int32_t daysEach) {
    const int64_t days = static_cast<int64_t>(count) * daysEach;
    // years = 10000000 makes 3650000000 days and is held at 2147483647, where 32-bit wrapping
    // would give -644967296.
    return static_cast<int32_t>(std::clamp<int64_t>(days, INT32_MIN, INT32_MAX));
}

int32_t SaturateMtthValue(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The length of the star a condition tree's line starts with, "(§G*§W)".
constexpr size_t kMtthStarLength = 7;

}  // namespace

void CMTTHModifier::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_FACTOR) {
        reader.ReadFixedPoint(m_factor);
        return;
    }
    CreateTrigger(reader, keyId);
}

CMeanTimeToHappen::~CMeanTimeToHappen() = default;

// True means the key was recognised, even when its number could not be read; the days set earlier
// then stay.
bool CMeanTimeToHappen::ReadCommonToken(CReader& reader, int32_t keyId) {
    int32_t value = 0;
    switch (keyId) {
        case KW_DAYS:
            if (reader.ReadInt(value)) m_days = value;
            return true;
        case KW_MONTHS:
            if (reader.ReadInt(value)) m_days = DaysOf(value, 30);
            return true;
        case KW_YEARS:
            if (reader.ReadInt(value)) m_days = DaysOf(value, 365);
            return true;
        case KW_MODIFIER: {
            auto modifier = std::make_unique<CMTTHModifier>();
            modifier->Read(reader);
            m_modifiers.push_back(std::move(modifier));
            return true;
        }
        default:
            return false;
    }
}

void CMeanTimeToHappen::ReadToken(CReader& reader, int32_t keyId) {
    if (ReadCommonToken(reader, keyId)) return;
    if (keyId == KW_FACTOR) {
        int32_t value = 0;
        if (reader.ReadInt(value)) m_days = value;
        return;
    }
    LogLine(LOG_ERROR, "meantimetohappen", 165)
        << "unknown command '" << reader.GetValueToken().GetString() << "' for MTTH in file " << reader.GetFileName() << "\n";
    // A block after an unknown key is skipped whole: reading its entries as
    // our own would misread the rest of the block.
    reader.SkipBlock();
}

int32_t CMeanTimeToHappen::WeightedDays(CEventScope& scope) const {
    int32_t value = SaturateMtthValue(static_cast<int64_t>(m_days) * 1000);
    for (const auto& modifier : m_modifiers) {
        if (!modifier->Evaluate(scope)) continue;
        // The division truncates at each step: one day starts as 1000, and two holding factors of
        // 0.333 give 333, then 110.
        value = SaturateMtthValue(static_cast<int64_t>(value) * modifier->GetFactor().GetRaw() / 1000);
    }
    return value;
}

float CMeanTimeToHappen::WorkOutFireProbability(CEventScope& scope, int32_t n) const {
    float x = static_cast<float>(m_days);
    for (const auto& modifier : m_modifiers) {
        if (!modifier->Evaluate(scope)) continue;
        const float factor = static_cast<float>(static_cast<double>(modifier->GetFactor().GetRaw()) / 1000.0);
        x = x * factor;
    }
    // Written this way round, the test also catches a NaN, and it keeps the division by x below
    // away from zero.
    if (!(x > 0.0f)) return 1.0f;
    if (x == m_lastDays && n == m_lastSpan) return m_lastChance;
    // x acts as a half-life: with x = 100 the daily chance is about 0.0069, two days give about
    // 0.0138 and 100 days give 0.5.
    const float daily = 1.0f - std::exp(std::log(0.5f) / x);
    const float logMiss = std::log(1.0f - daily);
    const float scaled = static_cast<float>(n) * logMiss;
    const float miss = std::exp(scaled);
    m_lastDays = x;
    m_lastSpan = n;
    m_lastChance = 1.0f - miss;
    return m_lastChance;
}

std::string CMeanTimeToHappen::GetModifierText(CEventScope& scope) const {
    std::string out;
    for (const auto& modifier : m_modifiers) {
        // The change is in thousandths of a percent: a factor of 1.5 is 1500 raw and gives 50000,
        // shown as 50.0.
        const int64_t change = (static_cast<int64_t>(modifier->GetFactor().GetRaw()) - 1000) * 100000 / 1000;
        const std::string text = modifier->ConditionTreeText(scope, false, 0);
        // A tree with nothing after its star has no line to show; skipping it also keeps the
        // append offset below inside the text.
        if (text.size() <= kMtthStarLength) continue;
        out += change > 0 ? "\xA7G+" : "\xA7R";
        out += FixedPointToStringFixed(CFixedPoint(SaturateMtthValue(change)), 1);
        out += "%\xA7W : ";
        out.append(text, kMtthStarLength, std::string::npos);
    }
    return out;
}

void CAIMTTHChance::ReadToken(CReader& reader, int32_t keyId) {
    // Taken before the base class sees the key, which would store the factor as the number of
    // days.
    if (keyId == KW_FACTOR) {
        reader.ReadFloat(m_factor);
        return;
    }
    CMeanTimeToHappen::ReadToken(reader, keyId);
}

float CAIMTTHChance::GetValue(CEventScope& scope) const {
    // With the days left at their default of 1, factor = 2 alone gives 2.0, and a holding modifier
    // of 0.5 makes it 1.0.
    return static_cast<float>(WeightedDays(scope)) / 1000.0f * m_factor;
}
