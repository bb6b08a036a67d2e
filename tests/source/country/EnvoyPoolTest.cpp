/*
 * Checks that an envoy pool keeps its count between 0.000 and 5.000 however it is changed, and
 * that each kind of envoy has its keyword. Every case takes a fresh pool, sets a start count, then
 * adds to it or sets it again.
 */
#include <gtest/gtest.h>

#include "country/EnvoyPool.h"
#include "data/Keywords.h"

namespace {

struct SEnvoyCase {
    const char* name;
    int32_t start;
    bool add;  // AddCount, else SetCount
    // The extremes would overflow 32 bits in a plain sum: 4000 + 2147483647 must end at 5000, not
    // wrap to a negative number and end at 0.
    int32_t value;
    int32_t count;
};

TEST(EnvoyPoolTest, EveryChangeKeepsTheCountBetweenZeroAndFive) {
    const SEnvoyCase cases[] = {
        {"add_to_full", 4500, true, 1000, 5000},
        {"use_from_little", 400, true, -1000, 0},
        {"use_one", 2500, true, -1000, 1500},
        {"add_huge", 4000, true, 2147483647, 5000},
        {"use_huge", 1000, true, -2147483647, 0},
        {"set_seven", 0, false, 7000, 5000},
        {"set_negative", 3000, false, -2000, 0},
        {"set_just_below", 0, false, 4999, 4999},
        {"set_zero", 3000, false, 0, 0},
    };
    for (const SEnvoyCase& c : cases) {
        CEnvoyPool pool(ENVOY_SPIES, KW_SPIES);
        EXPECT_EQ(pool.GetCount().GetRaw(), 0) << c.name;
        pool.SetCount(CFixedPoint(c.start));
        if (c.add) {
            pool.AddCount(CFixedPoint(c.value));
        } else {
            pool.SetCount(CFixedPoint(c.value));
        }
        EXPECT_EQ(pool.GetCount().GetRaw(), c.count) << c.name;
    }
}

TEST(EnvoyPoolTest, KindsComeInTheCountrysOrder) {
    const int32_t keywords[] = {KW_COLONISTS, KW_MERCHANTS, KW_MISSIONARIES, KW_SPIES, KW_DIPLOMATS};
    for (int32_t kind = 0; kind < ENVOY_KIND_COUNT; ++kind) {
        const CEnvoyPool pool(kind, CEnvoyPool::GetKindKeyword(kind));
        EXPECT_EQ(pool.GetKind(), kind);
        EXPECT_EQ(pool.GetKeyword(), keywords[kind]);
    }
    // 5 is one past the last kind and has no keyword.
    EXPECT_EQ(CEnvoyPool::GetKindKeyword(5), 0);
}

}  // namespace
