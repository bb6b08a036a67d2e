#include "graphics/MathTables.h"

#include <cmath>

namespace {

float g_sine[kSineTableSize];

}  // namespace

int32_t NextPowerOfTwo(int32_t n) {
    int32_t power = 1;
    while (power < n && power < (1 << 30)) power <<= 1;
    return power;
}

std::string GetFolder(const std::string& path) {
    size_t at = path.rfind('\\');
    if (at == std::string::npos) at = path.rfind('/');
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

void BuildMathTables() {
    const float pi = 3.1415927f;
    for (int32_t i = 0; i < kSineTableSize; ++i) {
        // The angle is made in single precision before its sine is taken.
        const float angle = float(i) * pi / 180.0f;
        g_sine[i] = std::sin(angle);
    }
}

float GetSine(int32_t degrees) {
    int32_t index = degrees % 360;
    if (index < 0) index += 360;
    // Entries 360 .. 449 repeat 0 .. 89; a caller's index in that range reads them.
    if (degrees >= 360 && degrees < kSineTableSize) index = degrees;
    return g_sine[index];
}
