#include "graphics/TextWrap.h"

#include "graphics/BitmapFont.h"

namespace {

constexpr char kLineFeed = '\n';
constexpr char kBlank = ' ';

}  // namespace

std::vector<STextLine> SplitIntoLines(std::string_view text, const TextWidthFunction& width, int32_t emWidth,
                                      int32_t maxWidth, bool singleLine) {
    std::vector<STextLine> lines;
    std::string_view rest = text;
    // Every pass emits at least one byte, so the loop ends however narrow
    // the width is.
    while (!singleLine && !rest.empty() && width(rest) + emWidth > maxWidth) {
        const size_t feed = rest.find(kLineFeed);
        const std::string_view first = rest.substr(0, feed);
        // A typed line feed always ends the line; one at the very start ends
        // an empty line even where the width holds no byte.
        if (feed != std::string_view::npos && (feed == 0 || width(first) + emWidth <= maxWidth)) {
            lines.push_back({std::string(rest.substr(0, feed + 1)), false});
            rest.remove_prefix(feed + 1);
            continue;
        }
        // The fit count: the shortest prefix that reaches the width left
        // beside the em. Cuts and blanks are looked for before the first line
        // feed only, so no line carries a line feed inside it.
        size_t fit = 0;
        while (fit < first.size() && width(first.substr(0, fit)) < maxWidth - emWidth) ++fit;
        if (fit == 0) fit = 1;

        const size_t firstBlank = first.find(kBlank);
        const bool firstWordFits =
            firstBlank != std::string_view::npos && width(first.substr(0, firstBlank)) + emWidth <= maxWidth;
        if (firstWordFits) {
            size_t blank = firstBlank;
            const size_t lastBefore = rest.substr(0, fit).rfind(kBlank);
            if (lastBefore != std::string_view::npos) blank = lastBefore;
            std::string line(rest.substr(0, blank + 1));
            line.back() = kLineFeed;
            lines.push_back({std::move(line), false});
            rest.remove_prefix(blank + 1);
        } else {
            std::string line(rest.substr(0, fit));
            line.push_back(kLineFeed);
            lines.push_back({std::move(line), true});
            rest.remove_prefix(fit);
        }
    }
    for (;;) {
        const size_t feed = rest.find(kLineFeed);
        if (feed == std::string_view::npos) {
            lines.push_back({std::string(rest), false});
            break;
        }
        lines.push_back({std::string(rest.substr(0, feed + 1)), false});
        rest.remove_prefix(feed + 1);
    }
    return lines;
}

std::vector<STextLine> SplitIntoLines(std::string_view text, const CFont* font, int32_t maxWidth, bool singleLine) {
    if (!font) return SplitIntoLines(text, [](std::string_view) { return 0; }, 0, maxWidth, singleLine);
    return SplitIntoLines(
        text, [font](std::string_view part) { return font->GetTextWidth(part); }, font->GetEmWidth(), maxWidth,
        singleLine);
}

std::string JoinLines(const std::vector<STextLine>& lines) {
    std::string joined;
    for (const STextLine& line : lines) joined += line.text;
    return joined;
}
