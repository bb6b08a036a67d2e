/*
 * Checks how a keyed list of fixed-point numbers is written by CWriter and read by CReader, in
 * text and in binary. CTableHolder joins the two directions: WriteMembers writes its table under
 * KW_INCOME, and ReadToken fills a table from the same key. The round trip reads into a second
 * holder already sized like the first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Keywords.h"
#include "ostrevainelib/data/DataTestSupport.h"

namespace {

// Keeps the "income" list of its block in a table of `size` values.
class CTableHolder : public CPersistent {
public:
    explicit CTableHolder(size_t size) : m_table(size) {}
    void ReadToken(CReader& reader, int32_t keyId) override {
        if (keyId == KW_INCOME) {
            // The table keeps its size: four values read into a four-slot table compare equal to
            // their source, so reading does not append.
            reader.ReadFixedPointList(m_table);
        } else {
            reader.SkipBlock();
        }
    }
    void WriteMembers(CWriter& writer) const override { writer.WriteFixedPointList(KW_INCOME, m_table); }
    std::vector<CFixedPoint> m_table;
};

std::vector<CFixedPoint> Values(std::initializer_list<int32_t> raws) {
    std::vector<CFixedPoint> out;
    for (const int32_t raw : raws) out.emplace_back(raw);
    return out;
}

TEST(FixedPointListTest, TextHasTheDecimalFormEachFollowedByABlank) {
    // An empty list writes nothing, not even its key.
    EXPECT_EQ(WriteText([](CWriter& w) { w.WriteFixedPointList(KW_INCOME, {}); }), "");
    EXPECT_EQ(WriteText([](CWriter& w) { w.WriteFixedPointList(KW_INCOME, Values({1500, -2, 0})); }),
              "income={\n1.500 -0.002 0.000 }\n");
}

TEST(FixedPointListTest, BinaryHasTheRawThousandthsOneAfterTheOther) {
    // Raw values are little-endian int32: 1500 is 0x05DC, hence DC 05 00 00, and -2 is FE FF FF FF
    // in two's complement.
    const Bytes expected = Join({Code(KW_INCOME), Code(TOKEN_EQUALS), Code(TOKEN_OPEN_BRACE), Code(TOKEN_INT),
                                 {0xDC, 0x05, 0x00, 0x00}, Code(TOKEN_INT), {0xFE, 0xFF, 0xFF, 0xFF},
                                 Code(TOKEN_CLOSE_BRACE)});
    EXPECT_EQ(WriteBinary([](CWriter& w) { w.WriteFixedPointList(KW_INCOME, Values({1500, -2})); }), expected);
    EXPECT_TRUE(WriteBinary([](CWriter& w) { w.WriteFixedPointList(KW_INCOME, {}); }).empty());
}

TEST(FixedPointListTest, AWrittenListReadsBackInBothForms) {
    CTableHolder table(4);
    table.m_table = Values({1, -2147483647 - 1, 2147483647, 123456});
    for (const bool binary : {false, true}) {
        CTableHolder copy(4);
        EXPECT_TRUE(ReadFromBlob(copy, WriteToBlob(table, binary), binary).empty());
        EXPECT_EQ(copy.m_table, table.m_table) << (binary ? "binary" : "text");
    }
}

}  // namespace
