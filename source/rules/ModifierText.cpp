// The texts a modifier builds of itself: value lines with colour codes and
// the list of the modifiers that contribute to one effect.
#include <algorithm>
#include <string_view>

#include "core/Conversions.h"
#include "rules/GameView.h"
#include "rules/Modifier.h"
#include "rules/ModifierDefinitions.h"

namespace {

// Introduces a colour code: the letter after it selects the colour of the text that follows.
constexpr char kColour = '\xA7';

// The result is a view into the argument, so that text must outlive it. Text of blanks alone gives
// an empty view.
std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlanks = "\n\t ";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

// Builds colour code, sign, number and the code W, which ends the colouring. An index outside the
// table is treated as neither percentage nor good if positive.
std::string CModifier::FormatValue(int32_t index, CFixedPoint value) {
    const CModifierDefinition* definition = GetModifierDefinition(index);
    const bool goodIfPositive = definition && definition->IsGoodIfPositive();
    const bool percent = definition && definition->IsPercent();

    std::string text(1, kColour);
    if (value.GetRaw() == 0)
        text += 'Y';
    else if ((value.GetRaw() > 0) == goodIfPositive)
        text += 'G';
    else
        text += 'R';
    if (value.GetRaw() > 0) text += '+';

    // The two traditions are shown times 100 but without a percent sign, whatever their definition
    // says: 0.05 is written as 5.
    if (index == MODIFIER_ARMY_TRADITION || index == MODIFIER_NAVY_TRADITION) {
        CFixedPoint shown;
        text += FixedPointToStringFixed(FixedMultiplyFloat(shown, value, 100.0f), 1);
    } else if (percent) {
        CFixedPoint shown;
        text += FixedPointToStringFixed(FixedMultiplyFloat(shown, value, 100.0f), 1);
        text += '%';
    } else {
        text += FixedPointToStringFixed(value, 2);
    }
    text += kColour;
    text += 'W';
    return text;
}

std::string CModifier::GetDisplayName() const { return std::string(); }

std::string CModifier::GetEffectsText() const {
    std::string text;
    // A modifier built before the technology definitions were appended has fewer values than the
    // table. The smaller count keeps both lookups in range, so the definition below is not null.
    const int32_t count = std::min(GetModifierDefinitionCount(), static_cast<int32_t>(GetCount()));
    for (int32_t i = 0; i < count; ++i) {
        const CFixedPoint value = GetValue(i);
        if (value.GetRaw() == 0) continue;
        if (!text.empty()) text += '\n';
        text += GetModifierDefinition(i)->GetDisplayName();
        text += ": ";
        text += FormatValue(i, value);
    }
    return text;
}

std::string CModifier::GetEffectsLine(int32_t index, CFixedPoint factor) const {
    std::string text = GetDisplayName();
    text += ": ";
    text += FormatValue(index, FixedMultiply(GetValue(index), factor));
    return text;
}

// Walks the sources recursively, handing the same factor down to each. A modifier with sources
// lists only theirs and not its own value, and the recursion ends at those without any, so sources
// must not form a cycle.
std::string CModifier::GetSourcesText(int32_t index, CFixedPoint factor) const {
    std::string text;
    if (GetSources().empty()) {
        if (GetValue(index).GetRaw() != 0) text = GetEffectsLine(index, factor);
        return text;
    }
    for (const CModifier* source : GetSources()) {
        const size_t before = text.size();
        const std::string part = source->GetSourcesText(index, factor);
        if (source->IsProvinceModifier() && !part.empty() && source->GetProvince()) {
            text += source->GetProvince()->GetName();
            text += ": ";
        }
        // A nested list ends in a line break of its own. Trimming it leaves exactly one break
        // after each source, and sources with no text leave no blank line.
        text += Trim(part);
        if (text.size() > before) text += '\n';
    }
    return text;
}
