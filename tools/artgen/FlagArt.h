#pragma once
// The countries' flag pictures (gfx/flags/TAG.tga) and the retreat overlay
// of the units' shields (gfx/interface/flag_retreat.tga).
//
// A flag is a 64 x 64 Targa of 24 bits, one atlas cell drawn pixel for
// pixel. Its field is the country's map colour (the "color" of its file
// below common/countries/), a simple pattern in its second colour ("color2")
// chosen by the tag tells neighbours of like colour apart, and the top-left
// corner is a black square, so a picture drawn mirrored or upside down shows.
// The middle of every flag is always the map colour, and every edge of the
// pattern lies on a multiple of 4 pixels, so the atlas keeps the colours
// exactly where it is stored as 4 x 4 blocks.
#include <cstdint>
#include <string>
#include <vector>

#include "artgen/ArtFiles.h"

constexpr int32_t kFlagSide = 64;
// The marked corner: pixels x, y < kFlagCornerSide.
constexpr int32_t kFlagCornerSide = 8;
constexpr uint32_t kFlagCornerColour = 0xFF000000u;
// The middle square that is always the map colour: kFlagMiddleFrom .. kFlagMiddleTo - 1.
constexpr int32_t kFlagMiddleFrom = 24, kFlagMiddleTo = 40;
// How many patterns the tags choose from.
constexpr int32_t kFlagPatterns = 11;

// The pattern a tag's flag shows, 0 .. kFlagPatterns - 1.
int32_t FlagPatternOf(const std::string& tag);

// The colour (A8R8G8B8, opaque) of the flag's pixel (x, y), y from the top.
// main and second are 0xRRGGBB; a second colour too close to the main one is
// replaced by a lighter or darker shade of it, so the pattern always shows.
uint32_t FlagArtPixel(const std::string& tag, uint32_t main, uint32_t second, int32_t x, int32_t y);

// The flag picture of a country.
std::string MakeFlagTga(const std::string& tag, uint32_t main, uint32_t second);

// The file name of a tag's flag below the data folder: "gfx/flags/" + tag + ".tga".
std::string FlagArtPath(const std::string& tag);

// Reads "r g b" of a colour written as "{ r g b }" (each 0 .. 255) into
// 0xRRGGBB; false for anything else.
bool ParseFlagColour(const std::string& text, uint32_t& colour);

// A country of a data folder as its flag needs it.
struct SFlagCountry {
    std::string tag;
    uint32_t main = 0, second = 0;  // 0xRRGGBB
};

// The countries of folder/common/countries.txt with the colours of their
// files, in the list's order. Tags that do not begin with an ASCII letter
// have no flag and are left out. False with a reason when the list, a
// country's file or its colours cannot be read.
bool ReadFlagCountries(const std::string& folder, std::vector<SFlagCountry>& countries, std::string& error);

// The retreat overlay: 32 x 32, 32 bits; only its alpha counts (the shield
// keeps the flag's colour and cuts away what the overlay's alpha clears):
// diagonal bands, opaque and clear by turns, 4 pixels wide.
std::string MakeFlagRetreatTga();
// The map's selection mark that the decals project onto provinces: a soft
// white ring, transparent inside, outside and at every edge.
constexpr const char* kSelectionRingPath = "gfx/interface/selection_ring.tga";
// The interface's shield: the mask the flag is cut to (a shield's outline,
// solid inside, clear outside) and the frame laid over it (a dark rim a
// little larger, clear inside and outside).
constexpr const char* kShieldMaskPath = "gfx/interface/shield_mask.tga";
constexpr const char* kShieldFramePath = "gfx/interface/shield_frame.tga";
constexpr int32_t kShieldMaskWidth = 32, kShieldMaskHeight = 36;
constexpr int32_t kShieldFrameWidth = 40, kShieldFrameHeight = 44;
// Whether the point (x, y) from the top left of a box of that size lies
// inside the shield's outline: straight sides down to the middle, then a
// round bottom to a point.
bool IsInsideShield(float x, float y, float width, float height);
std::string MakeShieldMaskTga();
std::string MakeShieldFrameTga();
constexpr int32_t kSelectionRingSide = 64;
std::string MakeSelectionRingTga();

// Every flag of the folder's countries and the retreat overlay, in a fixed
// order. False with a reason as ReadFlagCountries.
bool MakeFlagArtFiles(const std::string& folder, std::vector<SArtFile>& files, std::string& error);
