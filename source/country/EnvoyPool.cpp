/*
 * Keeps a pool's count within its limits whenever it is set or changed, and maps a kind to its
 * keyword.
 */
#include "country/EnvoyPool.h"

#include <algorithm>

#include "data/Keywords.h"

void CEnvoyPool::SetCount(CFixedPoint value) { m_count = std::clamp(value, CFixedPoint(0), kMaxCount); }

void CEnvoyPool::AddCount(CFixedPoint delta) {
    // Summed in 64 bits: a huge delta must not wrap round into the range.
    const int64_t sum = int64_t{m_count.GetRaw()} + delta.GetRaw();
    // 4.500 plus 1.000 is raw 5500, cut to 5000.
    m_count = CFixedPoint(static_cast<int32_t>(std::clamp<int64_t>(sum, 0, kMaxCount.GetRaw())));
}

int32_t CEnvoyPool::GetKindKeyword(int32_t kind) {
    // Indexed by kind, so the order must follow EEnvoyKind.
    constexpr int32_t keywords[ENVOY_KIND_COUNT] = {KW_COLONISTS, KW_MERCHANTS, KW_MISSIONARIES, KW_SPIES,
                                                    KW_DIPLOMATS};
    return kind >= 0 && kind < ENVOY_KIND_COUNT ? keywords[kind] : 0;
}
