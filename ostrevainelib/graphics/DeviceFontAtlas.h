#pragma once
// Where a device font's atlas lies: "gfx/fonts/device/" + the face in lower
// case with every byte other than an ASCII letter or digit as "_" + "_" + the
// height, without extension (.fnt and .tga). The device font finds its atlas
// there and fontgen writes it there.
#include <cstdint>
#include <string>

inline std::string GetDeviceFontAtlasName(const std::string& fontName, uint32_t height) {
    std::string name = "gfx/fonts/device/";
    for (char c : fontName) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        name += letter ? static_cast<char>(c | 0x20) : digit ? c : '_';
    }
    return name + "_" + std::to_string(height);
}
