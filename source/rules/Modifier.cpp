#include "rules/Modifier.h"

#include <algorithm>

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

}  // namespace

SModifierValue::SModifierValue() : value(0), definition(GetNullModifierDefinition()) {}

CModifier::CModifier() {
    const int32_t count = GetModifierDefinitionCount();
    m_values.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) m_values.emplace_back(CFixedPoint(0), GetModifierDefinition(i));
    Clear();
}

CModifier::CModifier(const CModifier& other)
    : CPersistent(other), m_sources(other.m_sources), m_values(other.m_values), m_icon(other.m_icon) {}

CModifier& CModifier::operator=(const CModifier& other) {
    if (this != &other) {
        CPersistent::operator=(other);
        m_sources = other.m_sources;
        m_values = other.m_values;
        m_icon = other.m_icon;
    }
    return *this;
}

CModifier::~CModifier() = default;

void CModifier::Clear() {
    for (auto& v : m_values) v.value = CFixedPoint(0);
    m_sources.clear();
}

void CModifier::ClearSources() { m_sources.clear(); }

CFixedPoint CModifier::GetValue(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_values.size()) return CFixedPoint(0);
    return m_values[static_cast<size_t>(index)].value;
}

void CModifier::SetValue(int32_t index, CFixedPoint value) {
    if (index < 0 || static_cast<size_t>(index) >= m_values.size()) return;
    m_values[static_cast<size_t>(index)].value = value;
}

const CModifierDefinition* CModifier::GetDefinition(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_values.size()) return nullptr;
    return m_values[static_cast<size_t>(index)].definition;
}

void CModifier::CheckLength(const CModifier& other) const {
    if (other.m_values.size() == m_values.size() || m_lengthWarned) return;
    m_lengthWarned = true;
    LogLine(LOG_ERROR, "modifier", 71) << "modifiers of different lengths combined (" << m_values.size() << " and "
                                       << other.m_values.size() << " values); missing values count as 0\n";
}

CFixedPoint CModifier::ValueOrZero(const CModifier& other, size_t i) {
    return i < other.m_values.size() ? other.m_values[i].value : CFixedPoint(0);
}

void CModifier::CopyValues(const CModifier& other) {
    CheckLength(other);
    for (size_t i = 0; i < m_values.size(); ++i) {
        if (i < other.m_values.size())
            m_values[i] = other.m_values[i];
        else
            m_values[i].value = CFixedPoint(0);
    }
}

void CModifier::Add(const CModifier& other) {
    CheckLength(other);
    const size_t shared = std::min(m_values.size(), other.m_values.size());
    for (size_t i = 0; i < shared; ++i) m_values[i].value += other.m_values[i].value;
    m_sources.push_back(&other);
}

void CModifier::Multiply(const CModifier& other) {
    CheckLength(other);
    for (size_t i = 0; i < m_values.size(); ++i) FixedMultiplyAssign(m_values[i].value, ValueOrZero(other, i));
    m_sources.push_back(&other);
}

void CModifier::Subtract(const CModifier& other) {
    CheckLength(other);
    for (size_t i = 0; i < m_values.size(); ++i) m_values[i].value -= ValueOrZero(other, i);
    auto it = std::find(m_sources.begin(), m_sources.end(), &other);
    if (it != m_sources.end()) m_sources.erase(it);
}

void CModifier::Scale(CFixedPoint factor) {
    // Most positions of a modifier hold 0, which stays 0: only the others
    // are multiplied.
    const int64_t by = factor.GetRaw();
    for (auto& v : m_values) {
        const int32_t raw = v.value.GetRaw();
        if (raw != 0) v.value = ModifierScaledValue(raw, by);
    }
}

void CModifier::ScaleAndAdd(CModifier& other, CFixedPoint factor) {
    CheckLength(other);
    const int64_t by = factor.GetRaw();
    for (size_t i = 0; i < other.m_values.size(); ++i) {
        const int32_t raw = other.m_values[i].value.GetRaw();
        if (raw == 0) continue;
        const CFixedPoint scaled = ModifierScaledValue(raw, by);
        other.m_values[i].value = scaled;
        if (i < m_values.size()) m_values[i].value += scaled;
    }
    m_sources.push_back(&other);
}

void CModifier::AddValue(const SModifierValue& value) {
    if (!value.definition) return;
    const int32_t index = value.definition->GetIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_values.size()) return;
    m_values[static_cast<size_t>(index)].value += value.value;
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
        m_values[static_cast<size_t>(definition->GetIndex())].value = value;
        return;
    }
    // A block value of an unknown key is passed over whole, so its entries
    // are not taken for this modifier's own.
    reader.SkipBlock();
    LogLine(LOG_ERROR, "modifier", 133) << "unknown modifier '" << reader.GetKeyToken().GetText() << "' in file "
                                        << reader.GetFileName() << "\n";
}
