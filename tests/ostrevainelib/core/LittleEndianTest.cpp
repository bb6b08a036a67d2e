// Little-endian fields: least significant byte first, whatever the host.
#include <gtest/gtest.h>

#include <vector>

#include "core/LittleEndian.h"

TEST(LittleEndianTest, ReadsAndWritesLeastSignificantByteFirst) {
    const uint8_t bytes[] = {0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ReadLittleU16(bytes), 0x5678u);
    EXPECT_EQ(ReadLittleU32(bytes), 0x12345678u);
    // FE FF FF FF is 0xFFFFFFFE, which is -2 as a signed value. The 16-bit read below takes just
    // FE FF, 0xFFFE, and must extend the sign itself to give -2 as well.
    EXPECT_EQ(ReadLittleI32(bytes + 4), -2);
    EXPECT_EQ(ReadLittleI16(bytes + 4), -2);
    EXPECT_EQ(ReadLittleU32(bytes + 4), 0xFFFFFFFEu);

    uint8_t out[4] = {};
    WriteLittleU32(out, 0xA1B2C3D4u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0xD4, 0xC3, 0xB2, 0xA1}));
    WriteLittleU16(out, 0x0102);
    EXPECT_EQ(out[0], 0x02);
    EXPECT_EQ(out[1], 0x01);
}

TEST(LittleEndianTest, AppendsAndRoundTripsFloats) {
    std::vector<uint8_t> out;
    AppendLittleU16(out, 0xBEEF);
    AppendLittleU32(out, 7);
    AppendLittleFloat(out, 1.0f);
    // 1.0f has the bit pattern 0x3F800000, so its bytes end in 80 3F. It starts at offset 6, after
    // two and four bytes, so the reads below work on an address that need not be aligned for a
    // float.
    EXPECT_EQ(out, (std::vector<uint8_t>{0xEF, 0xBE, 7, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F}));
    EXPECT_EQ(ReadLittleFloat(out.data() + 6), 1.0f);
    EXPECT_EQ(ReadLittleFloat(out.data() + 6), 1.0f);
    uint8_t bytes[4];
    WriteLittleFloat(bytes, -0.5f);
    EXPECT_EQ(ReadLittleFloat(bytes), -0.5f);
}
