#pragma once
// Points on the map: the persistent map point of two
// floats and the three-float vector of the 3D world, whose ground plane is x
// and z (height 0); the plain integer point lies in that plane too.
#include <cstdint>

#include "core/Point.h"
#include "data/Persistent.h"

struct CVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool operator==(const CVector3& o) const { return x == o.x && y == o.y && z == o.z; }
};

// (x, 0, y): the map's plane in the world.
inline CVector3 ToVector3(const SPoint& p) { return {static_cast<float>(p.x), 0.0f, static_cast<float>(p.y)}; }

class CMapPoint : public CPersistent {
public:
    CMapPoint() = default;
    CMapPoint(float x, float y) : m_x(x), m_y(y) {}
    explicit CMapPoint(const SPoint& point) { Set(point); }
    CMapPoint(const CMapPoint&) = default;
    CMapPoint& operator=(const CMapPoint&) = default;

    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    void Set(float x, float y) {
        m_x = x;
        m_y = y;
    }
    void Set(const SPoint& point) {
        m_x = static_cast<float>(point.x);
        m_y = static_cast<float>(point.y);
    }

    bool operator==(const CMapPoint& o) const { return m_x == o.m_x && m_y == o.m_y; }
    // Both coordinates cut towards zero. Values beyond the 32-bit range stop
    // at its ends (not-a-number gives 0).
    SPoint ToPoint() const;
    // (x, 0, y).
    CVector3 ToVector3() const { return {m_x, 0.0f, m_y}; }

    // x=<x>, y=<y> with six decimals.
    void WriteMembers(CWriter& writer) const override;
    // "x" and "y"; any other key is recorded as "Unexpected".
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    float m_x = 0.0f;
    float m_y = 0.0f;
};
