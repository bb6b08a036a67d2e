#include "graphics/Color.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"

namespace {

// A channel as read: a byte value (above 1, up to 255) is divided by 255, a
// value from 0 to 1 is a fraction as written. False for what is no such number.
bool ScanChannel(const std::string& text, float& out) {
    float value = 0.0f;
    if (!CToken(TOKEN_STRING, text).ScanFloat(value)) return false;
    if (!std::isfinite(value) || value < 0.0f || value > 255.0f) return false;
    out = value > 1.0f ? value / 255.0f : value;
    return true;
}

// A channel as written: its byte value (x 255, truncated; outside 0 to 1 it
// is held to 0 or 255). A byte value of 1 would read back as the fraction 1,
// so that channel is written as its own fraction instead.
CToken ChannelToken(float value) {
    CToken token;
    const float product = std::isfinite(value) ? std::clamp(value * 255.0f, 0.0f, 255.0f) : 0.0f;
    const int32_t byte = static_cast<int32_t>(product);
    if (byte == 1) {
        token.SetFloat(value);
    } else {
        token.SetInt(byte);
    }
    return token;
}

// A channel scaled to an integer of `bits` bits: x (2^bits - 1), truncated,
// held to the range (a channel outside 0 .. 1 or not a number must not spill
// into its neighbours).
uint32_t ScaleChannel(float value, int32_t bits) {
    const float top = float((uint32_t(1) << bits) - 1);
    if (!(value > 0.0f)) return 0;
    const float product = value * top;
    return product >= top ? uint32_t(top) : static_cast<uint32_t>(product);
}

}  // namespace

CColor::CColor(float red, float green, float blue, float alpha)
    : m_red(red), m_green(green), m_blue(blue), m_alpha(alpha) {
    UpdateWhite();
}

void CColor::SetAlpha(float alpha) {
    m_alpha = alpha;
    UpdateWhite();
}

void CColor::CopyTo(SColorValue& value) const { value = {m_red, m_green, m_blue, m_alpha}; }

uint32_t CColor::GetArgb() const {
    return (ScaleChannel(m_alpha, 8) << 24) | (ScaleChannel(m_red, 8) << 16) | (ScaleChannel(m_green, 8) << 8) |
           ScaleChannel(m_blue, 8);
}

uint32_t CColor::Pack(int32_t blueBits, int32_t greenBits, int32_t redBits, int32_t alphaBits) const {
    const int32_t bits[] = {std::clamp(blueBits, 0, 16), std::clamp(greenBits, 0, 16), std::clamp(redBits, 0, 16),
                            std::clamp(alphaBits, 0, 16)};
    const float channels[] = {m_blue, m_green, m_red, m_alpha};
    uint64_t packed = 0;
    int32_t shift = 0;
    for (int32_t i = 0; i < 4; ++i) {
        packed |= uint64_t(ScaleChannel(channels[i], bits[i])) << shift;
        shift += bits[i];
    }
    return static_cast<uint32_t>(packed);
}

void CColor::UpdateWhite() {
    m_white = m_red > 0.999f && m_green > 0.999f && m_blue > 0.999f && m_alpha > 0.999f;
}

void CColor::Write(CWriter& writer) const {
    writer.WriteToken(TOKEN_SPACE);
    writer.WriteToken(TOKEN_OPEN_BRACE);
    writer.WriteToken(TOKEN_SPACE);
    for (const float channel : {m_red, m_green, m_blue}) {
        writer.WriteValue(ChannelToken(channel));
        writer.WriteToken(TOKEN_SPACE);
    }
    if (m_alpha != 1.0f) {
        writer.WriteValue(ChannelToken(m_alpha));
        writer.WriteToken(TOKEN_SPACE);
    }
    writer.WriteToken(TOKEN_SPACE);
    writer.WriteToken(TOKEN_CLOSE_BRACE);
    writer.WriteToken(TOKEN_LINE_BREAK);
}

void CColor::Read(CReader& reader) {
    const bool block = reader.GetValueToken().IsType(TOKEN_OPEN_BRACE);
    const std::string key = reader.GetKeyToken().GetString();
    std::vector<std::string> items;
    // Nested blocks, "=" and the end of the input are the list read's to record.
    reader.ReadStringList(items);
    if (!block) return;

    const int32_t line = reader.GetLine();
    if (items.size() < 3 || items.size() > 4) {
        reader.RecordError(CReader::kMalformed, line, key);
        if (items.size() < 3) return;
    }
    float* const channels[] = {&m_red, &m_green, &m_blue, &m_alpha};
    m_alpha = 1.0f;
    for (size_t i = 0; i < std::min<size_t>(items.size(), 4); ++i) {
        if (!ScanChannel(items[i], *channels[i])) reader.RecordError(CReader::kMalformed, line, items[i]);
    }
    UpdateWhite();
}
