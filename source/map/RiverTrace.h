#pragma once
// Follows one river of the map's river bitmap from its source: the map's
// river layer draws what it finds, and the world check asks that every
// river reaches water or another river.
#include <cstdint>
#include <vector>

#include "map/MapTypes.h"

class CMap;

// River bitmap values: the source, the junction where a river meets
// another, and body pixels of width class value - 2; any other is no river.
constexpr uint8_t kRiverSourceValue = 0;
constexpr uint8_t kRiverJunctionValue = 1;
constexpr uint8_t kRiverBodyFirst = 2;
constexpr uint8_t kRiverBodyLast = 12;

struct SRiverPoint {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;  // width class 0 .. 10
    bool operator==(const SRiverPoint&) const = default;
};

enum class ERiverEnd {
    Land,      // no further river pixel nor a junction
    Water,     // the last move reached water
    Junction,  // it flows into another river
};

// Pixels some river's trace has already passed through. The junction test
// reads it; everything else only adds.
class CRiverVisits {
public:
    CRiverVisits(int32_t width, int32_t height);
    void Add(int32_t x, int32_t y);
    bool Contains(int32_t x, int32_t y) const;

private:
    int32_t m_width;
    int32_t m_height;
    std::vector<uint8_t> m_seen;
};

// Continues `river` from its last point (a source: {x, y, 1}), from the
// neighbours in the order x + 1, x - 1, y + 1, y - 1 without the way back.
// A bend from a move along x to one along y over land drops the corner; a
// trace that ends in water or on land (after at least one move) gets one
// point more in the direction of its last move; a junction adds its pixel
// and the next beyond it. A trace that would come back onto a pixel of its
// own stops there, so a ring of river pixels cannot hold it.
ERiverEnd TraceRiver(const CMap& map, std::vector<SRiverPoint>& river, CRiverVisits& visited);
