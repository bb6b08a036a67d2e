#pragma once
// The tooltip record that views and map objects return for the item under
// the mouse: a header, the tooltip text, its place on the screen (offsets
// from a widget can be negative) and a flag that the tooltip window reads.
#include <cstdint>
#include <string>

struct STooltipData {
    std::string header;
    std::string text;
    int16_t x = 0;
    int16_t y = 0;
    bool flag = true;
};
