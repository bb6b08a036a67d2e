#include "rules/Modifier.h"

#include <algorithm>
#include <cstring>

#include "core/Conversions.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "rules/ModifierDefinitions.h"
#include "system/Log.h"

namespace {

// raw * by / 1000 as FixedMultiply takes it (truncated toward zero, the low
// 32 bits kept), inline for the loops over every position of a modifier.
CFixedPoint ModifierScaledValue(int32_t raw, int64_t by) {
    return CFixedPoint(static_cast<int32_t>(static_cast<uint32_t>(raw * by / 1000)));
}

// The loops below take the values four at a time: a modifier holds a hundred
// and more of them, most of them 0.
static_assert(sizeof(CFixedPoint) == sizeof(uint32_t), "a value is its raw 32 bits");
constexpr size_t kModifierBlock = 4;
using ModifierBlock = uint32_t __attribute__((vector_size(kModifierBlock * sizeof(uint32_t))));

// to[i] += from[i] for n values; the sums wrap as the values' own sums do.
void AddModifierValues(CFixedPoint* to, const CFixedPoint* from, size_t n) {
    size_t i = 0;
    for (; i + kModifierBlock <= n; i += kModifierBlock) {
        ModifierBlock sum;
        ModifierBlock added;
        std::memcpy(&sum, to + i, sizeof sum);
        std::memcpy(&added, from + i, sizeof added);
        sum += added;
        std::memcpy(static_cast<void*>(to + i), &sum, sizeof sum);
    }
    for (; i < n; ++i) to[i] += from[i];
}

// The four values from `at` on are all 0.
bool ModifierBlockIsZero(const CFixedPoint* at) {
    uint64_t low = 0;
    uint64_t high = 0;
    std::memcpy(&low, at, sizeof low);
    std::memcpy(&high, at + 2, sizeof high);
    return (low | high) == 0;
}

// Calls f(i) for every position below n that may hold a value other than 0
// (every one that does, in ascending order).
template <class F>
void ForEachModifierValue(const CFixedPoint* values, size_t n, F&& f) {
    size_t i = 0;
    for (; i + kModifierBlock <= n; i += kModifierBlock) {
        if (ModifierBlockIsZero(values + i)) continue;
        for (size_t k = i; k < i + kModifierBlock; ++k) f(k);
    }
    for (; i < n; ++i) f(i);
}

}  // namespace

SModifierValue::SModifierValue() : value(0), definition(GetNullModifierDefinition()) {}

CModifier::CModifier() : m_values(static_cast<size_t>(std::max(GetModifierDefinitionCount(), 0))) {}

CModifier::CModifier(const CModifier& other)
    : CPersistent(other), m_sources(other.m_sources), m_values(other.m_values), m_icon(other.m_icon) {}

CModifier& CModifier::operator=(const CModifier& other) {
    if (this != &other) {
        CPersistent::operator=(other);
        m_sources = other.m_sources;
        m_values = other.m_values;
        m_icon = other.m_icon;
        ValuesChanged();
    }
    return *this;
}

CModifier::~CModifier() = default;

void CModifier::Clear() {
    std::fill(m_values.begin(), m_values.end(), CFixedPoint(0));
    m_sources.clear();
    ValuesChanged();
}

void CModifier::ClearSources() { m_sources.clear(); }

void CModifier::SetValue(int32_t index, CFixedPoint value) {
    if (index < 0 || static_cast<size_t>(index) >= m_values.size()) return;
    m_values[static_cast<size_t>(index)] = value;
    ValuesChanged();
}

const CModifierDefinition* CModifier::GetDefinition(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_values.size()) return nullptr;
    return GetModifierDefinition(index);
}

void CModifier::CheckLength(const CModifier& other) const {
    if (other.m_values.size() == m_values.size() || m_lengthWarned) return;
    m_lengthWarned = true;
    LogLine(LOG_ERROR, "modifier", 71) << "modifiers of different lengths combined (" << m_values.size() << " and "
                                       << other.m_values.size() << " values); missing values count as 0\n";
}

CFixedPoint CModifier::ValueOrZero(const CModifier& other, size_t i) {
    return i < other.m_values.size() ? other.m_values[i] : CFixedPoint(0);
}

void CModifier::CopyValues(const CModifier& other) {
    CheckLength(other);
    const size_t shared = std::min(m_values.size(), other.m_values.size());
    std::copy(other.m_values.begin(), other.m_values.begin() + static_cast<std::ptrdiff_t>(shared), m_values.begin());
    std::fill(m_values.begin() + static_cast<std::ptrdiff_t>(shared), m_values.end(), CFixedPoint(0));
    ValuesChanged();
}

bool CModifier::KeptValues(const SKeptValue*& values, size_t& count) const {
    uint8_t state = m_keptState.load(std::memory_order_acquire);
    if (state == KEPT_NONE || state == KEPT_COPIED) {
        m_keptState.compare_exchange_strong(state, KEPT_READ_ONCE, std::memory_order_relaxed);
        return false;
    }
    if (state == KEPT_READ_ONCE) {
        if (!m_keptState.compare_exchange_strong(state, KEPT_LISTING, std::memory_order_acquire)) return false;
        m_kept.clear();
        for (size_t i = 0; i < m_values.size(); ++i) {
            const int32_t raw = m_values[i].GetRaw();
            if (raw != 0) m_kept.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(raw)});
        }
        static std::atomic<uint64_t> lists{0};
        m_keptNumber = lists.fetch_add(1, std::memory_order_relaxed) + 1;
        uint8_t listing = KEPT_LISTING;
        if (!m_keptState.compare_exchange_strong(listing, KEPT_LISTED, std::memory_order_release)) return false;
    } else if (state != KEPT_LISTED) {
        return false;
    }
    values = m_kept.data();
    count = m_kept.size();
    return true;
}

void CModifier::Add(const CModifier& other) {
    CheckLength(other);
    const size_t shared = std::min(m_values.size(), other.m_values.size());
    const SKeptValue* kept = nullptr;
    size_t keptCount = 0;
    if (other.KeptValues(kept, keptCount)) {
        // The same sums as the whole walk's: the positions left out add 0.
        for (size_t k = 0; k < keptCount && kept[k].index < shared; ++k) {
            CFixedPoint& value = m_values[kept[k].index];
            value = CFixedPoint(static_cast<int32_t>(static_cast<uint32_t>(value.GetRaw()) + kept[k].raw));
        }
    } else {
        AddModifierValues(m_values.data(), other.m_values.data(), shared);
    }
    m_sources.push_back(&other);
    ValuesChanged();
}

void CModifier::Multiply(const CModifier& other) {
    CheckLength(other);
    for (size_t i = 0; i < m_values.size(); ++i) FixedMultiplyAssign(m_values[i], ValueOrZero(other, i));
    m_sources.push_back(&other);
    ValuesChanged();
}

void CModifier::Subtract(const CModifier& other) {
    CheckLength(other);
    for (size_t i = 0; i < m_values.size(); ++i) m_values[i] -= ValueOrZero(other, i);
    ValuesChanged();
    auto it = std::find(m_sources.begin(), m_sources.end(), &other);
    if (it != m_sources.end()) m_sources.erase(it);
}

void CModifier::Scale(CFixedPoint factor) {
    // Most positions of a modifier hold 0, which stays 0: only the others
    // are multiplied.
    const int64_t by = factor.GetRaw();
    CFixedPoint* values = m_values.data();
    ForEachModifierValue(values, m_values.size(), [values, by](size_t i) {
        const int32_t raw = values[i].GetRaw();
        if (raw != 0) values[i] = ModifierScaledValue(raw, by);
    });
    ValuesChanged();
}

void CModifier::ScaleAndAdd(CModifier& other, CFixedPoint factor) {
    CheckLength(other);
    const int64_t by = factor.GetRaw();
    CFixedPoint* scaledValues = other.m_values.data();
    CFixedPoint* values = m_values.data();
    const size_t count = m_values.size();
    ForEachModifierValue(scaledValues, other.m_values.size(), [scaledValues, values, count, by](size_t i) {
        const int32_t raw = scaledValues[i].GetRaw();
        if (raw == 0) return;
        const CFixedPoint scaled = ModifierScaledValue(raw, by);
        scaledValues[i] = scaled;
        if (i < count) values[i] += scaled;
    });
    m_sources.push_back(&other);
    other.ValuesChanged();
    ValuesChanged();
}

void CModifier::AddScaledCopy(CModifier& copy, const CModifier& source, CFixedPoint factor) {
    // Each position of the source is read before that position is written:
    // the copy, the source and the sum may be one modifier.
    copy.m_sources.clear();
    copy.m_icon = source.m_icon;
    copy.m_values.resize(source.m_values.size());
    CheckLength(copy);
    const int64_t by = factor.GetRaw();
    const CFixedPoint* from = source.m_values.data();
    CFixedPoint* to = copy.m_values.data();
    CFixedPoint* values = m_values.data();
    const size_t count = m_values.size();
    const size_t n = source.m_values.size();
    const SKeptValue* kept = nullptr;
    size_t keptCount = 0;
    // A copy apart from the source and the sum made from a source's list is
    // written at the list's few positions alone. It remembers the list: made
    // again from the same one (the same source, unchanged since), it holds
    // nothing elsewhere; otherwise what it held is cleared, by its own list
    // when it has one, else whole.
    if (&copy != &source && &copy != this && source.KeptValues(kept, keptCount)) {
        const uint64_t number = source.m_keptNumber;
        const uint8_t held = copy.m_keptState.load(std::memory_order_relaxed);
        if (held == KEPT_LISTED) {
            for (const SKeptValue& value : copy.m_kept)
                if (value.index < n) to[value.index] = CFixedPoint(0);
        } else if (held != KEPT_COPIED || copy.m_keptNumber != number) {
            std::fill(to, to + n, CFixedPoint(0));
        }
        for (size_t k = 0; k < keptCount; ++k) {
            const size_t i = kept[k].index;
            const CFixedPoint scaled = ModifierScaledValue(static_cast<int32_t>(kept[k].raw), by);
            to[i] = scaled;
            if (i < count) values[i] += scaled;
        }
        copy.m_keptNumber = number;
        copy.m_keptState.store(KEPT_COPIED, std::memory_order_relaxed);
        m_sources.push_back(&copy);
        ValuesChanged();
        return;
    }
    const auto scaleOne = [from, to, values, count, by](size_t i) {
        const int32_t raw = from[i].GetRaw();
        if (raw == 0) {
            to[i] = CFixedPoint(0);
            return;
        }
        const CFixedPoint scaled = ModifierScaledValue(raw, by);
        to[i] = scaled;
        if (i < count) values[i] += scaled;
    };
    size_t i = 0;
    for (; i + kModifierBlock <= n; i += kModifierBlock) {
        if (ModifierBlockIsZero(from + i)) {
            std::fill(to + i, to + i + kModifierBlock, CFixedPoint(0));
            continue;
        }
        for (size_t k = i; k < i + kModifierBlock; ++k) scaleOne(k);
    }
    for (; i < n; ++i) scaleOne(i);
    m_sources.push_back(&copy);
    copy.ValuesChanged();
    ValuesChanged();
}

void CModifier::AddValue(const SModifierValue& value) {
    if (!value.definition) return;
    const int32_t index = value.definition->GetIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_values.size()) return;
    m_values[static_cast<size_t>(index)] += value.value;
    ValuesChanged();
}

void CModifier::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_ICON) {
        m_icon = StringToInt(reader.GetValueToken().GetText());
        // A block in place of the number gives 0 and is passed over whole, so
        // its entries are not taken for this modifier's own.
        reader.SkipBlock();
        return;
    }
    const CModifierDefinition* definition = FindModifierDefinition(keyId);
    // A definition added after this modifier was built has no slot here.
    if (definition && static_cast<size_t>(definition->GetIndex()) < m_values.size()) {
        CFixedPoint value(0);
        if (!reader.ReadFixedPoint(value)) value = CFixedPoint(0);
        m_values[static_cast<size_t>(definition->GetIndex())] = value;
        ValuesChanged();
        return;
    }
    // A block value of an unknown key is passed over whole, so its entries
    // are not taken for this modifier's own.
    reader.SkipBlock();
    LogLine(LOG_ERROR, "modifier", 133) << "unknown modifier '" << reader.GetKeyToken().GetText() << "' in file "
                                        << reader.GetFileName() << "\n";
}
