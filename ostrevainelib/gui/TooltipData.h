#pragma once
// The tooltip record that views and map objects return for the item under
// the mouse: a header, the tooltip text, two numbers and a flag that the
// tooltip window reads.
#include <cstdint>
#include <string>

struct STooltipData {
    std::string header;
    std::string text;
    uint16_t first = 0;
    uint16_t second = 0;
    bool flag = true;
};
