#pragma once
// A mean time to happen: a number of days, scaled by modifiers whose
// conditions hold. Events turn it into a chance to fire within some days;
// missions, advisor chances and trade goods' supply and demand use it as a
// scaled weight (WeightedDays). An `ai_chance` block adds a float factor.
//
// Block format:
//   days = <n>            days = n
//   months = <n>          days = n x 30
//   years = <n>           days = n x 365
//   factor = <n>          days = n (in an ai_chance block: the float factor)
//   modifier = { factor = <fixed> <conditions> }
// The last of days/months/years/factor wins. A modifier holds when all its
// conditions hold in the scope it is asked in.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "data/Persistent.h"
#include "script/Condition.h"

class CEventScope;
class CReader;

// One scaling of a mean time to happen: all its conditions hold, the days are
// multiplied by the factor (thousandths; 1000 is 1.0).
class CMTTHModifier : public CAndTrigger {
public:
    void ReadToken(CReader& reader, int32_t keyId) override;

    CFixedPoint GetFactor() const { return m_factor; }

private:
    CFixedPoint m_factor{1000};
};

class CMeanTimeToHappen : public CPersistent {
public:
    CMeanTimeToHappen() = default;
    ~CMeanTimeToHappen() override;
    CMeanTimeToHappen(const CMeanTimeToHappen&) = delete;
    CMeanTimeToHappen& operator=(const CMeanTimeToHappen&) = delete;

    void ReadToken(CReader& reader, int32_t keyId) override;

    int32_t GetDays() const { return m_days; }
    const std::vector<std::unique_ptr<CMTTHModifier>>& GetModifiers() const { return m_modifiers; }

    // The mean time in thousandths of a day: days x 1000, then for each
    // modifier in order that holds in the scope value x factor / 1000 (64-bit
    // product, truncated toward zero). Each step stays at the largest 32-bit
    // value of its sign instead of wrapping: "practically never" must not
    // turn into a negative time.
    int32_t WeightedDays(CEventScope& scope) const;

    // The chance of at least one occurrence in n days, in single precision
    // and in this order, since the result meets a synchronised draw:
    // 1 - 0.5^(n / x) with x the days scaled by the holding modifiers; 1.0
    // when x is not above 0.
    float FireProbability(CEventScope& scope, int32_t n) const {
        // Most means have no modifier and are asked daily with the same span:
        // the last answer stands then, as the full work would find.
        if (m_modifiers.empty() && m_days > 0 && n == m_lastSpan && static_cast<float>(m_days) == m_lastDays)
            return m_lastChance;
        return WorkOutFireProbability(scope, n);
    }

    // The tooltip lines of the modifiers: for each whose condition tree has a
    // line, the change in percent ("§G+50.0%§W : ", "§R-50.0%§W : ", a factor
    // of 1.0 as "§R0.0%§W : ") in place of the tree's leading star.
    std::string GetModifierText(CEventScope& scope) const;

protected:
    // The keys both kinds share; false for a key that is none of them.
    bool ReadCommonToken(CReader& reader, int32_t keyId);

private:
    float WorkOutFireProbability(CEventScope& scope, int32_t n) const;

    int32_t m_days = 1;
    std::vector<std::unique_ptr<CMTTHModifier>> m_modifiers;
    // The last chance worked out, with the days and test span it came from:
    // most days ask the same again (no modifier holds), and the logarithms
    // and powers are the dearest part of an event's daily test.
    mutable float m_lastDays = 0.0f;
    mutable int32_t m_lastSpan = 0;
    mutable float m_lastChance = 1.0f;
};

// The computer's weight of an event option: the mean time to happen scaled
// by a float factor.
class CAIMTTHChance : public CMeanTimeToHappen {
public:
    void ReadToken(CReader& reader, int32_t keyId) override;

    float GetFactor() const { return m_factor; }

    // WeightedDays / 1000 times the factor.
    float GetValue(CEventScope& scope) const;

private:
    float m_factor = 1.0f;
};
