#pragma once
// The engine's colour value: red, green, blue and alpha, nominally 0 to 1,
// with a flag for opaque white. In data files a colour is a block of three
// numbers and an optional fourth (alpha); numbers above 1 are byte values out
// of 255, numbers from 0 to 1 fractions as written:
//
//   color = { 255 128 0 }        color = { 0.5 0.5 1 127 }
#include <cstdint>

#include "data/Persistent.h"

// A colour as the device takes it: four floats, red, green, blue, alpha.
struct SColorValue {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;

    bool operator==(const SColorValue&) const = default;
};

class CColor : public CPersistent {
public:
    // Opaque white.
    CColor() = default;
    CColor(float red, float green, float blue, float alpha);

    float GetRed() const { return m_red; }
    float GetGreen() const { return m_green; }
    float GetBlue() const { return m_blue; }
    float GetAlpha() const { return m_alpha; }
    // All four channels above 0.999.
    bool IsWhite() const { return m_white; }
    void SetAlpha(float alpha);

    // The four channels in the order red, green, blue, alpha.
    void CopyTo(SColorValue& value) const;
    // The 32-bit device colour: alpha, red, green, blue from the high byte
    // down, each channel x 255 truncated (held to 0 .. 255).
    uint32_t GetArgb() const;
    // The channels packed from the low bits up: blue, green, red, alpha, each
    // x (2^bits - 1) truncated (held to its range), for display formats other
    // than 8 bits a channel. Each count is held to 0 .. 16.
    uint32_t Pack(int32_t blueBits, int32_t greenBits, int32_t redBits, int32_t alphaBits) const;

    // " { r g b [a] }" with each channel as its byte value (x 255, truncated);
    // alpha only when it is not exactly 1.
    void Write(CWriter& writer) const override;
    // The block of three or four numbers. Anything else is recorded and the
    // colour keeps the channels it could not read.
    void Read(CReader& reader) override;

private:
    void UpdateWhite();

    float m_red = 1.0f;
    float m_green = 1.0f;
    float m_blue = 1.0f;
    float m_alpha = 1.0f;
    bool m_white = true;
};
