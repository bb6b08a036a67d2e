#pragma once
// A fresh modifier definition table for each test, and modifiers read from
// text.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/Modifier.h"
#include "rules/ModifierDefinitions.h"

class CModifierTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearModifierDefinitions();
        InitModifierDefinitions();
    }
    void TearDown() override { ClearModifierDefinitions(); }
};

inline void PrintTo(const CFixedPoint& value, std::ostream* os) { *os << value.GetRaw(); }

inline CFixedPoint Raw(int32_t raw) { return CFixedPoint(raw); }

// A modifier with the given raw values at the given indices.
inline CModifier MakeModifier(std::initializer_list<std::pair<int32_t, int32_t>> values) {
    CModifier m;
    for (const auto& [index, raw] : values) m.SetValue(index, CFixedPoint(raw));
    return m;
}
