#pragma once
// The bitmap fonts fontgen writes: each font's glyphs for the code-page-1252
// bytes 32 to 255 rendered with FreeType from a DejaVu face at a pixel size,
// packed row by row into a white texture whose alpha is the glyph coverage
// (gfx/fonts/<file>.tga), with the descriptor the game reads by position
// (gfx/fonts/<file>.fnt: the info and common lines, a char line per byte the
// face has, then the face's kerning pairs between those bytes), and the
// interface file that registers them all (interface/fonts.gfx, with the
// colour codes R, G, Y, W and B). Nothing depends on the clock or the
// machine but the FreeType library and the faces themselves.
#include <cstdint>
#include <string>
#include <vector>

struct SFontSpec {
    std::string name;      // the registration name
    std::string fileName;  // gfx/fonts/<fileName>.fnt and .tga
    std::string face;      // the face file's name in the DejaVu folder
    int32_t pixelSize = 12;
};

struct SFontFile {
    std::string path;  // below the data folder, with forward slashes
    std::string bytes;
};

// The folder the DejaVu faces are installed in.
extern const char* const kDejaVuFolder;

// The game's fonts, in the order the interface file registers them.
const std::vector<SFontSpec>& GetGameFontSpecs();

// The descriptor and texture of one font; false (and the reason) when the
// face cannot be read.
bool MakeFontFiles(const SFontSpec& spec, std::vector<SFontFile>& out, std::string& error);
// Every font's files and interface/fonts.gfx.
bool MakeGameFontFiles(std::vector<SFontFile>& out, std::string& error);

// The device fonts' atlases: every distinct face and height that a "font"
// block of a "fonts" block asks for ("fontName", "height") in the .gfx texts
// given, in the order first asked for. Each atlas is a font of the bitmap
// fonts' layout at the device font's atlas name (gfx/fonts/device/...).
std::vector<SFontSpec> FindDeviceFontSpecs(const std::vector<std::string>& gfxTexts);
// The face file of a face name: its words joined, a last word "Bold",
// "Oblique" or "BoldOblique" after a hyphen ("DejaVu Sans Bold" is
// "DejaVuSans-Bold.ttf").
std::string GetDeviceFaceFile(const std::string& fontName);
// The atlases of the .gfx files of a data folder's interface folder (read in
// the order of their names); a face that cannot be read stops with an error.
bool MakeDeviceFontFiles(const std::string& dataFolder, std::vector<SFontFile>& out, std::string& error);
