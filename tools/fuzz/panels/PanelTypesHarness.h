#pragma once
// The panel types' fuzz target: the input's first eight bytes are numbers
// (texture sides, box sizes, states, margins), the rest the text of a .gfx
// file read into a graphics object on the null device, whose
// "corneredTileSpriteType", "resizeableSpriteType" and "font" blocks become
// the engine's types. The panel and strip types draw a texture of the given
// sides at boxes of the given sizes and states; the device fonts (with a
// fixed atlas, never one named by the input) measure, fit, lay out, draw and
// draw into textures the input's text. Promises: no crash or hang; every
// panel and strip vertex lies in its box (the unscaled corners of a box
// smaller than its borders reach past it by a border at most) and the lists
// stay within their limits; widths are never negative; a fitted text is the text or a prefix
// of it followed by "..."; text textures have sides that are powers of two.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// An empty string when the run kept its promises, else what broke.
std::string FuzzPanelTypes(const uint8_t* data, size_t size);

// Hand-written seeds: file name and bytes.
std::vector<std::pair<std::string, std::string>> MakePanelTypesSeeds();
