/*
 * Turns the country list of a data folder into one flag picture per country, and adds four fixed
 * pictures: a striped overlay, a selection ring, a shield mask and a shield frame. The list and
 * each country file it names are split into tokens, the colours are picked out of those tokens,
 * and each flag pixel is then worked out from the tag, the two colours and the position alone. No
 * state is kept between calls, so the same folder gives the same pixels. Reading stops at the
 * first bad entry, with false and a message for the caller.
 */
#include "artgen/FlagArt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

int32_t FlagChannel(uint32_t rgb, int32_t shift) { return int32_t((rgb >> shift) & 0xFF); }

// The second colour as drawn: a shade of the main one when the file's is too
// close to it to be told apart on a small flag.
uint32_t FlagSecondColour(uint32_t main, uint32_t second) {
    // The distance is the sum of the three channel differences. Main C80000 and second B41414
    // differ by 20 + 20 + 20 = 60, under 96, so the second is replaced by a shade.
    int32_t difference = 0, sum = 0;
    for (int32_t shift : {16, 8, 0}) {
        difference += std::abs(FlagChannel(main, shift) - FlagChannel(second, shift));
        sum += FlagChannel(main, shift);
    }
    if (difference >= 96) return second;
    uint32_t shade = 0;
    for (int32_t shift : {16, 8, 0}) {
        const int32_t c = FlagChannel(main, shift);
        // The sum over all channels picks one direction for the whole colour: a mean of 128 or
        // more halves each channel, a darker one moves each two thirds of the way to 255. C80000
        // sums to 200, so 200 becomes 236 and 0 becomes 170, giving ECAAAA.
        shade |= uint32_t(sum >= 3 * 128 ? c / 2 : c + (255 - c) * 2 / 3) << shift;
    }
    return shade;
}

bool FlagPatternHasSecond(int32_t pattern, int32_t x, int32_t y) {
    // Ranges include their start and exclude their end, so the ring of pattern 7 covers 12 to 51
    // with a hole from 16 to 47, four pixels thick.
    auto within = [](int32_t v, int32_t from, int32_t to) { return v >= from && v < to; };
    switch (pattern) {
        case 0: return x < 20;                                   // a band at the hoist
        case 1: return x >= 44;                                  // a band at the fly
        case 2: return y < 20;                                   // a band along the top
        case 3: return y >= 44;                                  // a band along the bottom
        case 4: return x < 16 || x >= 48;                        // bands at hoist and fly
        case 5: return y < 16 || y >= 48;                        // bands at top and bottom
        case 6: return x < 8 || x >= 56 || y < 8 || y >= 56;     // a border
        case 7:                                                  // a square ring round the middle
            return within(x, 12, 52) && within(y, 12, 52) && !(within(x, 16, 48) && within(y, 16, 48));
        case 8: return (x < 20 || x >= 44) && (y < 20 || y >= 44);  // the four corners
        case 9: return within(y, 8, 16) || within(y, 48, 56);       // two thin stripes across
        default: return within(x, 8, 16) || within(x, 48, 56);      // two thin stripes upright
    }
}

// Tokens of a data file: '=', '{', '}', quoted strings (without their
// quotes) and bare words; comments run from '#' to the end of the line.
struct SFlagToken {
    std::string text;
    // Keeps a quoted brace or key from being taken for structure when the text is the same.
    bool quoted = false;
};

std::vector<SFlagToken> FlagTokens(const std::string& bytes) {
    std::vector<SFlagToken> tokens;
    size_t i = 0;
    while (i < bytes.size()) {
        // Compared as unsigned, since a byte above 127 could be negative as a plain char and pass
        // for white space.
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c <= ' ') {
            ++i;
        } else if (c == '#') {
            while (i < bytes.size() && bytes[i] != '\n') ++i;
        } else if (c == '=' || c == '{' || c == '}') {
            tokens.push_back({std::string(1, char(c)), false});
            ++i;
        } else if (c == '"') {
            const size_t end = bytes.find('"', i + 1);
            // A string with no closing quote runs to the end of the file; the index then lands
            // past the size, which ends the loop.
            const size_t stop = end == std::string::npos ? bytes.size() : end;
            tokens.push_back({bytes.substr(i + 1, stop - i - 1), true});
            i = stop + 1;
        } else {
            // The branches above have ruled out every stop character for the first byte, so a bare
            // word has at least one character and the loop always moves on.
            const size_t from = i;
            while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) > ' ' && bytes[i] != '=' &&
                   bytes[i] != '{' && bytes[i] != '}' && bytes[i] != '"' && bytes[i] != '#')
                ++i;
            tokens.push_back({bytes.substr(from, i - from), false});
        }
    }
    return tokens;
}

bool ReadFlagFile(const std::string& path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

bool IsFlagNumber(const std::string& text, int32_t& value) {
    // Three digits at most keep the value below 1000, so it cannot overflow before the range test.
    // Signs and decimal points are refused.
    if (text.empty() || text.size() > 3) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= 255;
}

// The colour of a top-level "key = { r g b }" in a country's tokens.
bool FindFlagColour(const std::vector<SFlagToken>& tokens, const std::string& key, uint32_t& colour) {
    // Only a key outside all braces counts, so a colour inside a nested block is passed over. A
    // stray closing brace leaves the depth at zero.
    int32_t depth = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const SFlagToken& token = tokens[i];
        if (!token.quoted && token.text == "{") ++depth;
        else if (!token.quoted && token.text == "}") depth = std::max(0, depth - 1);
        else if (depth == 0 && !token.quoted && token.text == key && i + 6 < tokens.size() &&
                 tokens[i + 1].text == "=" && tokens[i + 2].text == "{" && tokens[i + 6].text == "}") {
            int32_t r = 0, g = 0, b = 0;
            // The first entry of the right shape decides: a bad number ends the search, and the
            // colour is written only on success.
            if (!IsFlagNumber(tokens[i + 3].text, r) || !IsFlagNumber(tokens[i + 4].text, g) ||
                !IsFlagNumber(tokens[i + 5].text, b))
                return false;
            colour = (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
            return true;
        }
    }
    return false;
}

bool IsFlagLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

int32_t FlagPatternOf(const std::string& tag) {
    // This is the 32-bit FNV-1a hash, which relies on unsigned wraparound. Changing a constant or
    // the number of patterns can give existing tags another pattern.
    uint32_t hash = 2166136261u;
    for (char c : tag) hash = (hash ^ uint8_t(c)) * 16777619u;
    return int32_t(hash % uint32_t(kFlagPatterns));
}

uint32_t FlagArtPixel(const std::string& tag, uint32_t main, uint32_t second, int32_t x, int32_t y) {
    // The corner patch comes before the pattern, so it shows on each flag whatever its colours
    // are.
    if (x < kFlagCornerSide && y < kFlagCornerSide) return kFlagCornerColour;
    const bool marked = FlagPatternHasSecond(FlagPatternOf(tag), x, y);
    return 0xFF000000u | ((marked ? FlagSecondColour(main, second) : main) & 0xFFFFFFu);
}

std::string MakeFlagTga(const std::string& tag, uint32_t main, uint32_t second) {
    return MakeArtTga(kFlagSide, kFlagSide, 24, false,
                      [&](int32_t x, int32_t y) { return FlagArtPixel(tag, main, second, x, y); });
}

std::string FlagArtPath(const std::string& tag) { return "gfx/flags/" + tag + ".tga"; }

bool ParseFlagColour(const std::string& text, uint32_t& colour) {
    // The key is put in front so that the file search can be reused. "{ 200 40 0 }" makes exactly
    // seven tokens and gives C82800; anything after the closing brace raises the count and is
    // refused.
    const std::vector<SFlagToken> tokens = FlagTokens("color = " + text);
    return tokens.size() == 7 && FindFlagColour(tokens, "color", colour);
}

bool ReadFlagCountries(const std::string& folder, std::vector<SFlagCountry>& countries, std::string& error) {
    countries.clear();
    const std::string common = folder + "/common/";
    std::string list;
    if (!ReadFlagFile(common + "countries.txt", list)) {
        error = "cannot read " + common + "countries.txt";
        return false;
    }
    const std::vector<SFlagToken> tokens = FlagTokens(list);
    for (size_t i = 0; i < tokens.size(); ++i) {
        // TAG = "countries\File.txt"
        if (tokens[i].quoted || i + 2 >= tokens.size() || tokens[i + 1].text != "=" || !tokens[i + 2].quoted) continue;
        const std::string tag = tokens[i].text;
        std::string file = tokens[i + 2].text;
        // Together with the loop's own step this passes the whole tag, equals sign and file name.
        i += 2;
        // A bare token is never empty, so its first character exists. Entries that start with
        // something other than a letter are skipped without an error.
        if (!IsFlagLetter(tag[0])) continue;
        // The tag names a file: letters and digits only.
        for (char c : tag)
            if (!IsFlagLetter(c) && !(c >= '0' && c <= '9')) {
                error = "the tag " + tag + " cannot name a flag file";
                return false;
            }
        // Backslashes are turned first, so the checks below see one kind of separator.
        std::replace(file.begin(), file.end(), '\\', '/');
        if (file.empty() || file[0] == '/' || file.find("..") != std::string::npos) {
            error = "the country file of " + tag + " lies outside the common folder";
            return false;
        }
        std::string bytes;
        if (!ReadFlagFile(common + file, bytes)) {
            error = "cannot read " + common + file;
            return false;
        }
        const std::vector<SFlagToken> country = FlagTokens(bytes);
        SFlagCountry entry{tag, 0, 0};
        // The first colour is required: without it the whole read fails, not just this country.
        if (!FindFlagColour(country, "color", entry.main)) {
            error = common + file + " has no colour";
            return false;
        }
        // Without a second colour the pattern takes a shade of the first.
        if (!FindFlagColour(country, "color2", entry.second)) entry.second = entry.main;
        countries.push_back(entry);
    }
    if (countries.empty()) {
        error = common + "countries.txt lists no country with a flag";
        return false;
    }
    return true;
}

std::string MakeFlagRetreatTga() {
    // Diagonal stripes four pixels wide along a row: x + y from 0 to 3 is opaque, 4 to 7 clear.
    // Both keep the same colour, so only the alpha changes across an edge.
    return MakeArtTga(32, 32, 32, false,
                      [](int32_t x, int32_t y) { return ((x + y) / 4) % 2 == 0 ? 0xFF404040u : 0x00404040u; });
}

std::string MakeSelectionRingTga() {
    return MakeArtTga(kSelectionRingSide, kSelectionRingSide, 32, false, [](int32_t x, int32_t y) {
        // Distance from the middle in pixels; the ring between 22 and 29,
        // brightest at 26, nothing near the edges (the decals clamp there).
        const float dx = float(x) + 0.5f - kSelectionRingSide / 2.0f, dy = float(y) + 0.5f - kSelectionRingSide / 2.0f;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Strength falls evenly to zero four pixels either side of 26; at 24 it is 0.5, an alpha
        // of 128. The clamp matters because a negative float must not be converted to unsigned.
        const float strength = std::max(0.0f, 1.0f - std::fabs(d - 26.0f) / 4.0f);
        return uint32_t(strength * 255.0f + 0.5f) << 24 | 0x00FFFFFFu;
    });
}

bool IsInsideShield(float x, float y, float width, float height) {
    if (x < 0.0f || y < 0.0f || x >= width || y >= height) return false;
    const float half = height / 2.0f;
    if (y < half) return true;
    // Below the middle the sides close in on the bottom point.
    const float t = (y - half) / (height - half);
    // The inset grows with the square of the depth. For a 40 x 40 shield, y = 30 gives t = 0.5 and
    // an inset of 5, leaving x from 5 up to 35.
    const float inset = width / 2.0f * t * t;
    return x >= inset && x < width - inset;
}

std::string MakeShieldMaskTga() {
    return MakeArtTga(kShieldMaskWidth, kShieldMaskHeight, 32, false, [](int32_t x, int32_t y) {
        // Pixels are tested at their centres, which keeps the left and right halves alike.
        return IsInsideShield(float(x) + 0.5f, float(y) + 0.5f, float(kShieldMaskWidth), float(kShieldMaskHeight))
                   ? 0xFFFFFFFFu
                   : 0x00FFFFFFu;
    });
}

std::string MakeShieldFrameTga() {
    return MakeArtTga(kShieldFrameWidth, kShieldFrameHeight, 32, false, [](int32_t x, int32_t y) {
        const float px = float(x) + 0.5f, py = float(y) + 0.5f;
        const bool outer = IsInsideShield(px, py, float(kShieldFrameWidth), float(kShieldFrameHeight));
        // The mask's outline, centred: the rim lies between the two.
        const float dx = float(kShieldFrameWidth - kShieldMaskWidth) / 2.0f;
        const float dy = float(kShieldFrameHeight - kShieldMaskHeight) / 2.0f;
        // The point is shifted into the mask's own coordinates. In the margin these are negative
        // or too large, which the shield test refuses, so the margin counts as rim.
        const bool inner = IsInsideShield(px - dx, py - dy, float(kShieldMaskWidth), float(kShieldMaskHeight));
        return outer && !inner ? 0xFF2A2418u : 0x002A2418u;
    });
}

bool MakeFlagArtFiles(const std::string& folder, std::vector<SArtFile>& files, std::string& error) {
    std::vector<SFlagCountry> countries;
    // The countries are read before the output is cleared, so a failure leaves the caller's files
    // as they were.
    if (!ReadFlagCountries(folder, countries, error)) return false;
    files.clear();
    for (const SFlagCountry& country : countries)
        files.push_back({FlagArtPath(country.tag), MakeFlagTga(country.tag, country.main, country.second)});
    files.push_back({"gfx/interface/flag_retreat.tga", MakeFlagRetreatTga()});
    files.push_back({kSelectionRingPath, MakeSelectionRingTga()});
    files.push_back({kShieldMaskPath, MakeShieldMaskTga()});
    files.push_back({kShieldFramePath, MakeShieldFrameTga()});
    return true;
}
