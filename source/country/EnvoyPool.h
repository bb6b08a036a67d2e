#pragma once
// One of a country's five pools of envoys (colonists, merchants,
// missionaries, spies, diplomats): a fractional number of envoys from 0 to
// 5.000 that grows monthly and gives up one whole envoy when one is sent. The
// country saves and reads the counts.
#include <cstdint>

#include "core/FixedPoint.h"

enum EEnvoyKind : int32_t {
    ENVOY_COLONISTS = 0,
    ENVOY_MERCHANTS = 1,
    ENVOY_MISSIONARIES = 2,
    ENVOY_SPIES = 3,
    ENVOY_DIPLOMATS = 4,
    ENVOY_KIND_COUNT = 5
};

class CEnvoyPool {
public:
    // The most envoys a pool holds.
    static constexpr CFixedPoint kMaxCount{5000};

    // An empty pool of the kind, known by its keyword.
    CEnvoyPool(int32_t kind, int32_t keyword) : m_keyword(keyword), m_kind(kind) {}

    int32_t GetKeyword() const { return m_keyword; }
    int32_t GetKind() const { return m_kind; }
    CFixedPoint GetCount() const { return m_count; }
    // The value kept to 0 .. 5.000.
    void SetCount(CFixedPoint value);
    // The count plus delta, kept to 0 .. 5.000 (sending an envoy adds -1.000).
    void AddCount(CFixedPoint delta);

    // The keyword of a kind ("colonists" ... "diplomats"); 0 outside.
    static int32_t GetKindKeyword(int32_t kind);

private:
    int32_t m_keyword;
    int32_t m_kind;
    CFixedPoint m_count{0};
};
