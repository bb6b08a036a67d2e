/*
 * Checks a colour made of four float channels: building it, reading it from a text block, writing
 * it out, reading it back, and packing it into integers. Reading goes through a small holder whose
 * ReadToken passes colour entries on to the colour and skips the rest, so a test can see both the
 * channels and where reading stopped. The writing tests share one helper that puts the colour
 * under the same keyword the holder looks for, which lets the round trip join both halves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Keywords.h"
#include "graphics/Color.h"
#include "ostrevainelib/data/DataTestSupport.h"

namespace {

// Reads every "color" entry of its block into one colour; counts the others.
class CColorHolder : public CPersistent {
public:
    void ReadToken(CReader& reader, int32_t keyId) override {
        if (keyId == KW_COLOR) {
            reader.ReadObject(m_color);
        } else {
            // A token left over from the colour block would raise this count and a swallowed entry
            // would lower it, so it shows that reading ended in the right place.
            ++m_otherKeys;
            reader.SkipBlock();
        }
    }
    CColor m_color;
    int m_otherKeys = 0;
};

struct SRgba {
    float red, green, blue, alpha;
};

void ExpectChannels(const CColor& color, const SRgba& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(color.GetRed(), expected.red, tolerance);
    EXPECT_NEAR(color.GetGreen(), expected.green, tolerance);
    EXPECT_NEAR(color.GetBlue(), expected.blue, tolerance);
    EXPECT_NEAR(color.GetAlpha(), expected.alpha, tolerance);
}

std::string WriteColor(const CColor& color) {
    return WriteText([&](CWriter& w) { w.WriteObject(KW_COLOR, color); });
}

}  // namespace

TEST(ColorTest, DefaultIsOpaqueWhiteAndTheFlagFollowsEveryChannel) {
    EXPECT_TRUE(CColor().IsWhite());
    ExpectChannels(CColor(), {1, 1, 1, 1});
    EXPECT_FALSE(CColor(1, 1, 0.99f, 1).IsWhite());
    CColor color(1, 1, 1, 1);
    EXPECT_TRUE(color.IsWhite());
    // White has to be worked out again on each change: lowering alpha clears it, and restoring
    // alpha sets it again.
    color.SetAlpha(0.5f);
    EXPECT_FALSE(color.IsWhite());
    color.SetAlpha(1.0f);
    EXPECT_TRUE(color.IsWhite());
}

TEST(ColorTest, ReadsByteValuesAndFractionsAndRecordsWhatIsNoColour) {
    struct SCase {
        const char* block;
        SRgba expected;  // read over opaque white
        std::vector<std::string> errorTokens;
    };
    // One byte step, about 0.0039. Values above 1 are scaled by it, so 204 gives 0.8, while values
    // up to 1 are taken as they are, so 1 is a full channel.
    const float b = 1.0f / 255.0f;
    // A rejected value still uses up its place: after "x" the 30 goes to blue and green stays 1. A
    // stray "{ 5 }" or "=" uses none, so 20 still goes to green. With two values the colour stays
    // untouched; with five the first four count.
    const SCase cases[] = {
        {"{ 255 128 0 }", {1, 128 * b, 0, 1}, {}},
        {"{ 1 1 1 }", {1, 1, 1, 1}, {}},
        {"{ 0.5 204 0.25 }", {0.5f, 0.8f, 0.25f, 1}, {}},
        {"{ 10 20 30 0.5 }", {10 * b, 20 * b, 30 * b, 0.5f}, {}},
        // A fourth value above 1 is a byte value like the others.
        {"{ 10 20 30 127 }", {10 * b, 20 * b, 30 * b, 127 * b}, {}},
        {"{ 10 20 }", {1, 1, 1, 1}, {"color"}},
        {"{ 10 20 30 40 50 }", {10 * b, 20 * b, 30 * b, 40 * b}, {"color"}},
        {"{ 10 x 30 }", {10 * b, 1, 30 * b, 1}, {"x"}},
        {"{ 300 -1 nan }", {1, 1, 1, 1}, {"300", "-1", "nan"}},
        {"{ 10 { 5 } 20 30 }", {10 * b, 20 * b, 30 * b, 1}, {"{"}},
        {"{ 10 = 20 30 }", {10 * b, 20 * b, 30 * b, 1}, {"="}},
        {"5", {1, 1, 1, 1}, {"5"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.block);
        CInput input = CInput::Text(std::string("color = ") + c.block + "\nafter = 1\n");
        CColorHolder holder;
        holder.Read(*input);
        ExpectChannels(holder.m_color, c.expected);
        EXPECT_EQ(holder.m_otherKeys, 1);  // the entry after the colour stays the block's own
        std::vector<std::string> tokens;
        for (const SReaderError& error : input->GetErrors()) tokens.push_back(error.token);
        EXPECT_EQ(tokens, c.errorTokens);
    }
}

TEST(ColorTest, WritesByteValuesAndAlphaOnlyWhenNotOpaque) {
    EXPECT_EQ(WriteColor(CColor()), "color= { 255 255 255  }\n");
    // 0.5 * 255 = 127.5 is cut to 127, not rounded up.
    EXPECT_EQ(WriteColor(CColor(1, 0.5f, 0, 1)), "color= { 255 127 0  }\n");
    EXPECT_EQ(WriteColor(CColor(1, 0.5f, 0, 0.5f)), "color= { 255 127 0 127  }\n");
    EXPECT_EQ(WriteColor(CColor(0, 0, 0, 0)), "color= { 0 0 0 0  }\n");
    // Outside 0 to 1 a channel is held to the byte range.
    EXPECT_EQ(WriteColor(CColor(-2, 3, 0, 1)), "color= { 0 255 0  }\n");
}

// Written and read back, in text and in binary, every channel comes back to
// within one byte step; a second round gives the same colour again.
TEST(ColorTest, WrittenColoursReadBack) {
    const float b = 1.0f / 255.0f;
    // The channels near b matter because a bare 1 reads as a full channel: 1.5 * b cut to byte 1
    // would come back as 1.0.
    const SRgba colours[] = {
        {1, 1, 1, 1}, {1, 0.5f, 0, 1}, {0.2f, 0.4f, 0.6f, 0.5f}, {0, 0, 0, 0}, {b, 0, 0.5f, b}, {1.5f * b, 2 * b, 1, 1},
    };
    for (const bool binary : {false, true}) {
        for (const SRgba& rgba : colours) {
            SCOPED_TRACE(std::string(binary ? "binary " : "text ") + std::to_string(rgba.red) + " " +
                         std::to_string(rgba.green) + " " + std::to_string(rgba.blue) + " " +
                         std::to_string(rgba.alpha));
            const CColor original(rgba.red, rgba.green, rgba.blue, rgba.alpha);
            CColorHolder first;
            // The returned callback holds the colour by reference, so the colour must outlive the
            // write.
            const auto write = [](const CColor& color) {
                return [&color](CWriter& w) { w.WriteObject(KW_COLOR, color); };
            };
            EXPECT_TRUE(ReadFromBlob(first, WriteToBlob(write(original), binary), binary).empty());
            ExpectChannels(first.m_color, rgba, b);
            EXPECT_EQ(first.m_color.IsWhite(), original.IsWhite());
            CColorHolder second;
            EXPECT_TRUE(ReadFromBlob(second, WriteToBlob(write(first.m_color), binary), binary).empty());
            // Uses the tight default tolerance: only the first round may lose a fraction, and
            // cutting must not drop another step each time.
            ExpectChannels(second.m_color, {first.m_color.GetRed(), first.m_color.GetGreen(),
                                            first.m_color.GetBlue(), first.m_color.GetAlpha()});
        }
    }
}

TEST(ColorTest, PacksIntoDeviceColours) {
    struct SCase {
        const char* name;
        CColor color;
        uint32_t argb;
        uint32_t r5g6b5;    // Pack(5, 6, 5, 0)
        uint32_t a1r5g5b5;  // Pack(5, 5, 5, 1)
    };
    // Each channel is scaled to its own width and cut: 0.5 gives 31 of 63 in six bits, 15 of 31 in
    // five, and 0 in a single alpha bit. A width of 0 leaves alpha out.
    const SCase cases[] = {
        {"orange", CColor(1, 0.5f, 0, 1), 0xFFFF7F00u, (31u << 11) | (31u << 5), (1u << 15) | (31u << 10) | (15u << 5)},
        {"white", CColor(), 0xFFFFFFFFu, 65535u, 0xFFFFu},
        {"half alpha", CColor(0, 0, 1, 0.5f), 0x7F0000FFu, 31u, 31u},
        // Channels outside 0 .. 1 stay in their own bits.
        {"out of range", CColor(2, -1, 0, 1), 0xFFFF0000u, 31u << 11, (1u << 15) | (31u << 10)},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(c.color.GetArgb(), c.argb) << c.name;
        EXPECT_EQ(c.color.Pack(5, 6, 5, 0), c.r5g6b5) << c.name;
        EXPECT_EQ(c.color.Pack(5, 5, 5, 1), c.a1r5g5b5) << c.name;
    }
    SColorValue value;
    CColor(0.25f, 0.5f, 0.75f, 1).CopyTo(value);
    // Exact comparison works because quarters have exact float values.
    EXPECT_EQ(value, (SColorValue{0.25f, 0.5f, 0.75f, 1.0f}));
}
