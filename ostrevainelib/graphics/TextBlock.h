#pragma once
// A piece of text as the interface files describe it: font, text, colour,
// position, size and alignment. Text sprites and screens copy it and draw
// from it.
//
//   textBlock = { font = "vic_18" text = "HELLO" position = { x = 10 y = 10 }
//                 size = { x = 100 y = 20 } format = centre color = { 255 255 0 } }
//
// "position" keeps the far corner where it was: the size changes by the old
// position minus the new one.
#include <cstdint>
#include <string>
#include <utility>

#include "graphics/Color.h"

class CTextBlock : public CPersistent {
public:
    enum EFormat : int32_t { FORMAT_LEFT = 0, FORMAT_RIGHT = 1, FORMAT_CENTRE = 2 };

    CTextBlock() = default;
    CTextBlock(const CTextBlock& other) = default;
    CTextBlock& Assign(const CTextBlock& other) {
        *this = other;
        return *this;
    }
    CTextBlock& operator=(const CTextBlock& other) = default;

    void ReadToken(CReader& reader, int32_t keyId) override;

    const CColor& GetColor() const { return m_color; }
    const std::string& GetFont() const { return m_font; }
    const std::string& GetText() const { return m_text; }
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetFormat() const { return m_format; }
    // The text shown in place of the one read (a copy filled in at run time).
    void SetText(std::string text) { m_text = std::move(text); }

private:
    CColor m_color;
    std::string m_font;
    std::string m_text;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_format = FORMAT_LEFT;
};
