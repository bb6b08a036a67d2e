/*
 * Builds a repeatable block of nested key-and-value text by drawing choices from one seeded random
 * stream. GenerateBenchData hands its own string to a CGenerator and asks for top-level records
 * until the string reaches the target size. Record appends its fields in a fixed order, then calls
 * itself for nested records before closing its brace. Because the helpers share one stream,
 * adding, removing or moving a single draw changes the bytes that follow.
 */
#include "DataGenerator.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "tools/common/SplitMixRandom.h"

namespace {

// Sentence's output goes between quotes unescaped, so the words must stay free of quotes and line
// breaks.
constexpr std::array<std::string_view, 16> kWords = {
    "alpha",  "bravo", "north", "river", "stone", "crown", "silver", "harbour",
    "valley", "tower", "amber", "field", "march", "winter", "old",    "new",
};

// Keyword values that the records carry after "owner".
constexpr std::array<std::string_view, 6> kOwnerKeywords = {"monarchy", "republic", "theocracy", "none", "all", "any"};

class CGenerator {
public:
    CGenerator(uint64_t seed, std::string& out) : m_random(seed), m_out(out) {}

    void Record(int32_t depth, int32_t serial) {
        Indent(depth);
        // At depth 0 the test stops before drawing, so top-level records use no random number
        // here.
        if (depth == 0 || m_random.Below(3) == 0) {
            // A data name as key: type 15 to the lexer.
            Append("rec_");
            AppendInt(serial);
        } else {
            // The serial is dropped on this branch, so sibling records may share a key.
            Append(m_random.Below(2) ? "history" : "object");
        }
        Append("={\n");
        const int32_t inner = depth + 1;

        Line(inner, "name=\"");
        Sentence(1 + m_random.Below(5));
        Append("\"\n");

        Line(inner, "type=");
        AppendInt(m_random.Between(-100000, 100000));
        Append("\n");

        Line(inner, "value=");
        const int32_t raw = m_random.Between(-999999, 999999);
        AppendFixed(raw);
        Append("\n");

        // The three zeros after the thousandths give six decimals: a raw 12345 comes out as
        // 12.345000.
        if (m_random.Below(2)) {
            Line(inner, "scale=");
            AppendFixed(m_random.Between(0, 99999));
            Append("000\n");
        }

        Line(inner, "fullScreen=");
        Append(m_random.Below(2) ? "yes\n" : "no\n");

        Line(inner, "owner=");
        Append(kOwnerKeywords[m_random.Below(static_cast<int32_t>(kOwnerKeywords.size()))]);
        Append("\n");

        Line(inner, "start_date=");
        AppendInt(m_random.Between(1399, 1821));
        Append(".");
        AppendInt(m_random.Between(1, 12));
        Append(".");
        // Stopping at 28 keeps the day valid in every month without a calendar.
        AppendInt(m_random.Between(1, 28));
        Append("\n");

        if (m_random.Below(4) == 0) {
            Line(inner, "# ");
            Sentence(3);
            Append("\n");
        }

        Line(inner, "date={\n");
        Line(inner + 1, "year=");
        AppendInt(m_random.Between(1399, 1821));
        Append("\n");
        Line(inner + 1, "month=");
        // Month and day count from zero in this block, unlike those in start_date.
        AppendInt(m_random.Between(0, 11));
        Append("\n");
        Line(inner + 1, "day=");
        AppendInt(m_random.Between(0, 27));
        Append("\n");
        Line(inner, "}\n");

        Line(inner, "color={ ");
        for (int i = 0; i < 3; ++i) {
            AppendInt(m_random.Between(0, 255));
            Append(" ");
        }
        Append("}\n");

        Line(inner, "position={\n");
        Line(inner + 1, "x=");
        AppendInt(m_random.Between(0, 5631));
        Append("\n");
        Line(inner + 1, "y=");
        AppendInt(m_random.Between(0, 2047));
        Append("\n");
        Line(inner, "}\n");

        // Ends the recursion at depth 3. With at most 3 children at the top and 2 below, one
        // top-level record holds at most 1 + 3 + 6 + 12 = 22 records.
        if (depth < 3) {
            const int32_t children = m_random.Below(depth == 0 ? 4 : 3);
            for (int32_t c = 0; c < children; ++c) Record(inner, m_random.Below(100000));
        }
        Line(depth, "}\n");
    }

private:
    void Append(std::string_view text) { m_out.append(text); }
    void AppendInt(int32_t value) {
        char buffer[16];
        const int n = std::snprintf(buffer, sizeof buffer, "%d", value);
        m_out.append(buffer, static_cast<size_t>(n));
    }
    // Thousandths as the text form writes them.
    void AppendFixed(int32_t raw) {
        char buffer[24];
        const int32_t whole = raw / 1000;
        const int32_t rest = raw - whole * 1000;
        int n;
        // Division truncates towards zero, so -500 gives whole 0 and rest -500, and "%d" would
        // lose the sign: it is written by hand as -0.500. For -1234 the whole part -1 carries it,
        // giving -1.234.
        if (rest < 0 && whole == 0)
            n = std::snprintf(buffer, sizeof buffer, "-%d.%03d", whole, -rest);
        else
            n = std::snprintf(buffer, sizeof buffer, "%d.%03d", whole, rest < 0 ? -rest : rest);
        m_out.append(buffer, static_cast<size_t>(n));
    }
    void Indent(int32_t depth) {
        for (int32_t i = 0; i < depth; ++i) m_out.append("    ");
    }
    void Line(int32_t depth, std::string_view start) {
        Indent(depth);
        Append(start);
    }
    void Sentence(int32_t words) {
        for (int32_t i = 0; i < words; ++i) {
            if (i) Append(" ");
            Append(kWords[m_random.Below(static_cast<int32_t>(kWords.size()))]);
        }
    }

    CSplitMixRandom m_random;
    // Refers to the caller's string, which must outlive the generator.
    std::string& m_out;
};

}  // namespace

std::string GenerateBenchData(uint64_t seed, size_t targetBytes) {
    std::string out;
    // The extra room is for the last record running past the target; a longer one just makes the
    // string grow.
    out.reserve(targetBytes + 4096);
    CGenerator generator(seed, out);
    int32_t serial = 0;
    while (out.size() < targetBytes) generator.Record(0, serial++);
    return out;
}
