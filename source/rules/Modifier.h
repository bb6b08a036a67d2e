#pragma once
// A modifier: one fixed-point value per modifier definition (in table order,
// the length fixed when the modifier is built; the definition of a position
// is the table's entry at that index) plus the list of the modifiers that
// were added or multiplied into it. The base of every named modifier and
// of the rule records that carry effects (buildings, governments, ideas...).
// Holders rebuild their sums with Clear followed by Add, Scale, Multiply...
//
// All products are fixed-point products: the 64-bit product divided by 1000,
// truncated toward zero, stored in 32 bits.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "data/Persistent.h"

class CCountryView;
class CModifierDefinition;
class CProvinceView;
class CReader;

// One value added to a modifier: the value and the definition it belongs to
// (the null definition until the filler names the one it means).
struct SModifierValue {
    SModifierValue();
    SModifierValue(CFixedPoint v, const CModifierDefinition* d) : value(v), definition(d) {}

    CFixedPoint value;
    const CModifierDefinition* definition;
};

class CModifier : public CPersistent {
public:
    // One zero value per definition of the table as it stands now.
    CModifier();
    CModifier(const CModifier& other);
    CModifier& operator=(const CModifier& other);
    ~CModifier() override;

    // Zeroes every value (the definitions stay) and empties the source list.
    void Clear();
    // Empties the source list; the values stay.
    void ClearSources();

    size_t GetCount() const { return m_values.size(); }
    // The value at a definition index; 0 outside this modifier.
    CFixedPoint GetValue(int32_t index) const {
        return index >= 0 && static_cast<size_t>(index) < m_values.size() ? m_values[static_cast<size_t>(index)]
                                                                           : CFixedPoint(0);
    }
    // Sets the value at an index inside this modifier.
    void SetValue(int32_t index, CFixedPoint value);
    // The table's definition at an index inside this modifier; null outside.
    const CModifierDefinition* GetDefinition(int32_t index) const;
    int32_t GetIcon() const { return m_icon; }
    const std::vector<const CModifier*>& GetSources() const { return m_sources; }

    // The other's values, position by position, over this modifier's length
    // (0 beyond the other's); the source list stays.
    void CopyValues(const CModifier& other);
    // Adds the other's values and lists it as a source.
    void Add(const CModifier& other);
    // v becomes v * w / 1000 at every position; lists the other as a source.
    void Multiply(const CModifier& other);
    // Subtracts the other's values and drops its first source entry (if any).
    void Subtract(const CModifier& other);
    // v becomes v * factor / 1000 at every position.
    void Scale(CFixedPoint factor);
    // other.Scale(factor), then Add(other), in one pass over the values.
    void ScaleAndAdd(CModifier& other, CFixedPoint factor);
    // copy = source (the modifier's own members: values, length and icon),
    // copy.ClearSources(), then ScaleAndAdd(copy, factor), in one pass over
    // the source's values. What a derived copy holds beyond (a name) is the
    // caller's.
    void AddScaledCopy(CModifier& copy, const CModifier& source, CFixedPoint factor);
    // Adds one value at its definition's index.
    void AddValue(const SModifierValue& value);

    // `icon` = integer; a definition's keyword = fixed-point value; anything
    // else is logged as an unknown modifier (no reader error).
    void ReadToken(CReader& reader, int32_t keyId) override;

    // Texts. Colour codes are the byte 0xA7 and a letter.
    // The name shown when this modifier is listed as a source; empty here.
    virtual std::string GetDisplayName() const;
    // One line per non-zero value: definition name, ": ", coloured value.
    virtual std::string GetEffectsText() const;
    // This modifier's display name, ": ", and the value at the index times
    // the factor (1000 shows the value itself).
    virtual std::string GetEffectsLine(int32_t index, CFixedPoint factor) const;
    // One line per contributing leaf modifier, each ending in a line feed.
    virtual std::string GetSourcesText(int32_t index, CFixedPoint factor) const;
    // The province whose own modifier this is (province modifiers only).
    virtual const CProvinceView* GetProvince() const { return nullptr; }
    virtual bool IsProvinceModifier() const { return false; }

    // Ratings, each also written to `out`.
    // The mean weight of the kinds of effect present; s > 0 scales each
    // weight, otherwise a negative value negates it.
    virtual CFixedPoint RateForCountry(const CCountryView& country, float s, CFixedPoint& out) const;
    CFixedPoint RateForCountry(const CCountryView& country, float s) const;
    // A weighted sum of the non-zero values for a country.
    virtual CFixedPoint RateForCountryFull(const CCountryView& country, CFixedPoint& out) const;
    CFixedPoint RateForCountryFull(const CCountryView& country) const;
    // What a plain copy of this modifier multiplied by the weights rates
    // with RateForCountryFull, without making the copy: a value of 0 stays
    // 0 in the product, so only this modifier's other values are weighed.
    // The weights are as long as this modifier (Multiply's length warning
    // belongs to the copy's way).
    CFixedPoint RateWeightedForCountryFull(const CModifier& weights, const CCountryView& country) const;
    // A weighted sum of every value (zeros included) for a province and its owner.
    CFixedPoint RateForProvince(const CProvinceView& province, CFixedPoint& out) const;
    CFixedPoint RateForProvince(const CProvinceView& province) const;
    // Fixed-weight sums.
    CFixedPoint RateEconomy(CFixedPoint& out) const;
    CFixedPoint RateColonisation(CFixedPoint& out) const;
    CFixedPoint RateMilitary(CFixedPoint& out) const;
    CFixedPoint RateForeignAffairs(CFixedPoint& out) const;
    CFixedPoint RateEconomy() const;
    CFixedPoint RateColonisation() const;
    CFixedPoint RateMilitary() const;
    CFixedPoint RateForeignAffairs() const;

    // The coloured value text of a value at a definition index ("\xA7G+1.50\xA7W").
    static std::string FormatValue(int32_t index, CFixedPoint value);

private:
    // Logs once per modifier that two modifiers of different lengths met.
    void CheckLength(const CModifier& other) const;
    // The other's value at i, 0 beyond its end.
    static CFixedPoint ValueOrZero(const CModifier& other, size_t i);

    // A value other than 0 and its position.
    struct SKeptValue {
        uint32_t index;
        uint32_t raw;
    };
    // The values other than 0 in ascending position, when they are known
    // for the values as they stand; null otherwise. They are listed on the
    // second read after a change: most modifiers added into sums are rule
    // records whose values never change after loading and hold a handful
    // of values among a hundred and more, while sums change between reads.
    bool KeptValues(const SKeptValue*& values, size_t& count) const;
    // Every change of the values forgets the list.
    void ValuesChanged() { m_keptState.store(KEPT_NONE, std::memory_order_relaxed); }

    // KEPT_COPIED: a scaled copy written from a source's list, which holds
    // values at that list's positions alone.
    enum EKeptState : uint8_t { KEPT_NONE, KEPT_READ_ONCE, KEPT_LISTING, KEPT_LISTED, KEPT_COPIED };

    std::vector<const CModifier*> m_sources;
    // The values alone, side by side: the sums and copies walk them whole.
    std::vector<CFixedPoint> m_values;
    int32_t m_icon = 0;
    mutable bool m_lengthWarned = false;
    // Reads may come from several threads: one lists, the others walk the
    // values meanwhile.
    mutable std::atomic<uint8_t> m_keptState{KEPT_NONE};
    mutable std::vector<SKeptValue> m_kept;
    // Listed: the list's number, one of its own among all lists ever made.
    // Copied: the number of the list it was written from.
    mutable uint64_t m_keptNumber = 0;
};
