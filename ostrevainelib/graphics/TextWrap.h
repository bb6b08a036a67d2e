#pragma once
// The word wrap of the text boxes and of the fonts that draw wrapped texts
// into textures: a text becomes lines no wider than a width in a font.
//
// A line breaks at a blank, which becomes the line's line feed, or, when its
// first word alone is too wide, is cut where the width is reached and given a
// line feed of its own (a soft break, not in the text). Typed line feeds
// always end a line. Every line but the last ends in a line feed, so the
// lines joined are the wrapped text, one byte longer than the text for each
// soft break.
//
// The widths come from the font (any CFont) or from a function, so a caller
// that measures texts its own way wraps the same.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CFont;

// One wrapped line: its bytes with the line feed that ends it (none on the
// last line); softBreakAdded when that line feed was added by the wrap.
struct STextLine {
    std::string text;
    bool softBreakAdded = false;
};

// The width of a text in pixels.
using TextWidthFunction = std::function<int32_t(std::string_view)>;

// Wraps the text at maxWidth. emWidth is kept free on every line (the width
// of "O" in a font). singleLine wraps nothing: only line feeds break. A width
// too small for a single byte still puts one byte on each line.
std::vector<STextLine> SplitIntoLines(std::string_view text, const TextWidthFunction& width, int32_t emWidth,
                                      int32_t maxWidth, bool singleLine = false);
// The same with the font's widths and em width; a null font measures 0.
std::vector<STextLine> SplitIntoLines(std::string_view text, const CFont* font, int32_t maxWidth,
                                      bool singleLine = false);

// The lines' texts one after the other.
std::string JoinLines(const std::vector<STextLine>& lines);
