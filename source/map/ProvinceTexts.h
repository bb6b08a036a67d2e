#pragma once
// Pieces the province's explanation texts and map tooltip are made of: the
// localised line of a key, the renderer's single-byte colour and money
// codes, the source lines of one modifier effect, and the final trim.
#include <cstdint>
#include <string>
#include <string_view>

class CModifier;
class TextSubstitutionList;

// The renderer draws 0xA7 and a letter as a colour change and 0xA4 as the
// gold icon.
inline constexpr char kProvinceTextColour = '\xA7';
inline constexpr char kProvinceTextMoney = '\xA4';

// "\xA7" and the colour letter.
std::string ProvinceColour(char letter);
// The text without leading and trailing blanks, tabs, carriage returns and
// line feeds; an all-blank text becomes empty.
std::string TrimProvinceText(std::string_view text);
// A text object rendered in the user's text options.
std::string RenderProvinceText(const TextSubstitutionList& text);
// Appends the lines of every modifier of the set that contributes to the
// effect, each shown at its own value, when they are more than one
// character.
void AppendModifierSources(std::string& text, const CModifier& set, int32_t effect);
