/*
 * Checks that the country records, which pair a tag or number with an integer, float or date,
 * survive reading and writing. Records are read from text or from a blob, then compared through
 * their getters; the written form is compared as exact text. Tags resolve through the global
 * country database, so the fixture rebuilds it before a test and destroys it afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/CountryDatabase.h"
#include "country/CountryRecords.h"
#include "data/Keywords.h"
#include "ostrevainelib/data/DataTestSupport.h"

namespace {

// A country table with a few tags for every test, removed afterwards.
class CountryRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        DestroyCountryDatabase();
        GetCountryDatabase()->Reset();
        // The order matters: ABC gets index 1 and XYZ index 2, which the lookup cases expect,
        // while 0 belongs to the empty tag "---".
        m_abc = GetCountryDatabase()->AddTag("ABC");
        m_xyz = GetCountryDatabase()->AddTag("XYZ");
    }
    void TearDown() override { DestroyCountryDatabase(); }

    CCountryTag m_abc;
    CCountryTag m_xyz;
};

}  // namespace

TEST_F(CountryRecordsTest, CountryValueFindsItsTagInAnyCase) {
    // Unknown and empty texts resolve to "---" without a read error, and the value after them is
    // still read.
    const struct {
        const char* text;
        const char* tag;
        int32_t index;
    } cases[] = {{"abc", "ABC", 1}, {"ABC", "ABC", 1}, {"xYz", "XYZ", 2}, {"QQQ", "---", 0}, {"", "---", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CCountryValue record;
        EXPECT_TRUE(ReadFromText(record, std::string("id = \"") + c.text + "\" value = 7\n").empty());
        EXPECT_EQ(record.GetId().GetText(), c.tag);
        EXPECT_EQ(record.GetId().GetIndex(), c.index);
        EXPECT_EQ(record.GetValue(), 7);
    }
}

TEST_F(CountryRecordsTest, WithoutACountryTableTheTagIsEmptyAndTheTableIsMade) {
    // The record starts out holding ABC, so ending on "---" proves that reading replaced the tag
    // and did not merely leave a default.
    DestroyCountryDatabase();
    CCountryValue record(m_abc, 3);
    EXPECT_TRUE(ReadFromText(record, "id = ABC\n").empty());
    EXPECT_EQ(record.GetId().GetText(), "---");
    EXPECT_EQ(GetCountryDatabase()->GetCount(), 0);
}

TEST_F(CountryRecordsTest, RecordsWriteTheirKeysInOrder) {
    const CKT7Date date("1450.3.9");
    EXPECT_EQ(WriteText(CCountryValue(m_abc, -4)), "id=\"ABC\"\nvalue=-4\n}\n");
    EXPECT_EQ(WriteText(CCountryFloat(m_xyz, 0.25f)), "id=\"XYZ\"\nvalue=0.250000\n}\n");
    // Taking the date's text from WriteDate itself ties the checks to the place of the date in the
    // block, not to its format.
    const std::string dateBlock = WriteText([&](CWriter& w) { w.WriteDate(KW_DATE, date); }, 1);
    EXPECT_EQ(WriteText(CCountryDate(m_abc, date)), "id=\"ABC\"\n" + dateBlock + "}\n");
    EXPECT_EQ(WriteText(CCountryIntDate(12, m_xyz, date)), "id=12\ncountry=\"XYZ\"\n" + dateBlock + "}\n");
}

TEST_F(CountryRecordsTest, RecordsReadBackWhatTheyWriteInBothForms) {
    const CKT7Date date("1502.11.30");
    // Exact float comparison works here because -1.5 has an exact binary form and fits the six
    // decimals of the text.
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        CCountryValue value;
        EXPECT_TRUE(ReadFromBlob(value, WriteToBlob(CCountryValue(m_xyz, 99), binary), binary).empty());
        EXPECT_EQ(value.GetId(), m_xyz);
        EXPECT_EQ(value.GetValue(), 99);

        CCountryFloat f;
        EXPECT_TRUE(ReadFromBlob(f, WriteToBlob(CCountryFloat(m_abc, -1.5f), binary), binary).empty());
        EXPECT_EQ(f.GetId(), m_abc);
        EXPECT_EQ(f.GetValue(), -1.5f);

        CCountryDate d;
        EXPECT_TRUE(ReadFromBlob(d, WriteToBlob(CCountryDate(m_abc, date), binary), binary).empty());
        EXPECT_EQ(d.GetId(), m_abc);
        EXPECT_EQ(d.GetDate().ToString(), "1502.11.30");

        CCountryIntDate i;
        EXPECT_TRUE(ReadFromBlob(i, WriteToBlob(CCountryIntDate(-8, m_xyz, date), binary), binary).empty());
        EXPECT_EQ(i.GetId(), -8);
        EXPECT_EQ(i.GetCountry(), m_xyz);
        EXPECT_EQ(i.GetDate().ToString(), "1502.11.30");
    }
}

TEST_F(CountryRecordsTest, DefaultsAndUnknownKeys) {
    CCountryIntDate record;
    EXPECT_EQ(record.GetId(), 0);
    EXPECT_EQ(record.GetCountry().GetText(), "---");
    EXPECT_EQ(record.GetDate().ToString(), "1.1.1");
    // The nested id = 9 must not overwrite the 4 already read, and reading has to resume after the
    // skipped block to find the country.
    EXPECT_TRUE(ReadFromText(record, "extra = 1 id = 4 other = { id = 9 } country = abc more = x\n").empty());
    EXPECT_EQ(record.GetId(), 4);
    EXPECT_EQ(record.GetCountry(), m_abc);

    CCountryFloat f;
    EXPECT_EQ(f.GetValue(), 0.0f);
    EXPECT_TRUE(ReadFromText(f, "bogus = { value = 3 } value = 2.5\n").empty());
    EXPECT_EQ(f.GetValue(), 2.5f);
}
