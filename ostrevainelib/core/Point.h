#pragma once
// The plain integer point: a mouse position, a pixel of a map bitmap.
#include <cstdint>

struct SPoint {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const SPoint& o) const { return x == o.x && y == o.y; }
    SPoint operator+(const SPoint& o) const { return {x + o.x, y + o.y}; }
    SPoint operator-(const SPoint& o) const { return {x - o.x, y - o.y}; }
    SPoint& operator+=(const SPoint& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    SPoint& operator-=(const SPoint& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
};
