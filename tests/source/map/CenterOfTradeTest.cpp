// Centres of trade and their merchant records: records per country, the
// monopoly, the province list, and the trade block as saves write and read it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/map/TradeWorld.h"
#include "gui/TooltipData.h"
#include "support/RoundTrip.h"

namespace {

using CenterOfTradeTest = CTradeWorld;

// The record table is indexed by country index, so a tag's index leads straight to its record.
// Indexes run from 0 to the count less one; -1 and the count itself, the nearest values outside,
// give null instead of a record.
TEST_F(CenterOfTradeTest, OneRecordPerCountryInTableOrder) {
    CCenterOfTrade center(&P(3));
    // This has to hold before the loop below, which dereferences the records it looks up.
    ASSERT_EQ(center.GetRecordCount(), GetCountryDatabase()->GetCount());
    for (const char* text : {"VEL", "KAL"}) EXPECT_EQ(center.GetMerchantRecord(Tag(text).GetIndex())->GetTag(), Tag(text));
    EXPECT_EQ(center.GetMerchantRecord(-1), nullptr);
    EXPECT_EQ(center.GetMerchantRecord(center.GetRecordCount()), nullptr);
    EXPECT_TRUE(center.GetColour().IsWhite());
    EXPECT_EQ(center.GetSelectionType(), CSelectable::SELECTION_CENTER_OF_TRADE);
    EXPECT_EQ(center.GetName(), "cot");
    // The null centre is a real object: callers can ask it questions without a null check, and it
    // answers that it is invalid and has no location.
    EXPECT_FALSE(GetNullCenter()->IsValid());
    EXPECT_EQ(GetNullCenter()->GetLocation(), nullptr);
}

// The limit applies to one country's merchants, not to the centre's total: 5 and 2 make 7 in the
// centre and still no monopoly, while 6 for VEL alone is one.
TEST_F(CenterOfTradeTest, MonopolyFromTheLimitUpAndTheRecount) {
    CCenterOfTrade center(&P(3));
    center.GetMerchantRecord(Tag("VEL").GetIndex())->SetMerchantCount(5);
    center.GetMerchantRecord(Tag("ORM").GetIndex())->SetMerchantCount(2);
    EXPECT_FALSE(center.HasMonopoly());
    // The total is checked after an explicit recount, which sums the records: 5 + 2 = 7.
    center.RecountMerchants();
    EXPECT_EQ(center.GetTotalMerchants(), 7);
    center.GetMerchantRecord(Tag("VEL").GetIndex())->SetMerchantCount(6);
    EXPECT_TRUE(center.HasMonopoly());
    EXPECT_TRUE(center.IsMonopolyHolder(Tag("VEL").GetIndex()));
    EXPECT_FALSE(center.IsMonopolyHolder(Tag("ORM").GetIndex()));
    // Seven is past the limit and still counts, so the check is "at least six" and not "exactly
    // six".
    center.GetMerchantRecord(Tag("VEL").GetIndex())->SetMerchantCount(7);
    EXPECT_TRUE(center.HasMonopoly());
}

// The list keeps duplicates and its order. Adding 3, 4, 3 and removing 3 once takes the entry at
// the front and leaves 4, 3; removing 7, which was not added, changes nothing.
TEST_F(CenterOfTradeTest, ProvincesAppendAndTheFirstEntryLeaves) {
    CCenterOfTrade center(&P(3));
    center.AddProvince(&P(3));
    center.AddProvince(&P(4));
    center.AddProvince(&P(3));
    center.RemoveProvince(&P(3));
    center.RemoveProvince(&P(7));
    EXPECT_EQ(center.GetProvinces(), (std::vector<CProvince*>{&P(4), &P(3)}));
}

// Six merchants hold the monopoly; only a holder of exactly six is named.
TEST_F(CenterOfTradeTest, TheTooltipShowsValueShareAndTheExactMonopolyHolders) {
    // The tooltip is built from these text keys, so the database has to be in place before
    // GetTooltip is called. The column header must match the language in the settings.
    CScopedTextDatabase texts("CODE;ENGLISH;\r\nCOT_TOOLTIP;Centre of trade: \xA4$CASH$;\r\n"
                              "COT_TOOLTIPSHARE;Our share: \xA7G$SHARE$\xA7W;\r\nCOT_TOOLTIP_MONOPOLY;Monopoly of $COUNTRY$;\r\n",
                              GetSettings().GetLanguage());
    // The share line shows the value in the player's own record. With ORM as the player it is
    // 12.345, not a figure from VEL or TAM.
    m_view.playerCountry = Tag("ORM").GetIndex();
    auto trade = ReadTrade("cot = { location = 3 value = 310.505 VEL = { level = 6 } ORM = { level = 1 value = 12.345 } "
                           "TAM = { level = 7 } }\r\n");
    const STooltipData tooltip = trade->GetCentersOfTrade()[0]->GetTooltip();
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, the digits 310 would become part of the \xA4 escape. The third decimal is
    // rounded, so 310.505 shows as 310.51.
    EXPECT_EQ(tooltip.header, "Centre of trade: \xA4" "310.51");
    // The value 12.345 shows as 12.35. VEL with 6 merchants gets a monopoly line under its full
    // name; TAM with 7 gets none.
    EXPECT_EQ(tooltip.text, "Our share: \xA7G" "12.35\xA7W\nMonopoly of Velmar");
}

// Two centres, records with placed and travelling merchants and a priority,
// a record in use only by its priority, and two stagnated locations.
std::string SavedTrade() {
    // The keys stand in the order the writer uses and the numbers carry three decimals, so the
    // block can come back unchanged. Other spellings, such as 1.25 for 1.250, would read but not
    // compare equal after writing.
    return "cot = { location = 3 stagnation = 1.250 value = 310.500 level = 4 "
           "VEL = { level = 3 value = 41.200 enroute = { date = \"1450.7.2\" } enroute = { date = \"1451.1.1\" } priority = 0 } "
           "ORM = { level = 1 value = 0.000 priority = 0 } } "
           "cot = { location = 6 stagnation = 0.000 value = 12.000 level = 0 KAL = { level = 0 value = 0.000 priority = 2 } } "
           "stagnated = 2 stagnated = 8\r\n";
}

// Checks the block from three sides: the objects it makes, the exact text they write, and a
// further round trip of that text. An empty log shows that nothing in it was refused on the way
// in.
TEST_F(CenterOfTradeTest, TheTradeBlockRewritesByteForByte) {
    CLogCapture capture;
    auto trade = ReadTrade(SavedTrade());
    ASSERT_EQ(trade->GetCentersOfTrade().size(), 2u);
    const CCenterOfTrade& first = *trade->GetCentersOfTrade()[0];
    EXPECT_EQ(first.GetLocation(), &P(3));
    EXPECT_EQ(P(3).GetCenterOfTrade(), &first) << "the location trades in its own centre";
    // Raw values count thousandths, so 1.250 is 1250 and, below, 41.200 is 41200.
    EXPECT_EQ(first.GetStagnation().GetRaw(), 1250);
    // The block's own level and the sum of its records agree here: 3 for VEL and 1 for ORM make 4.
    EXPECT_EQ(first.GetTotalMerchants(), 4);
    const CCoTMerchant& vel = *first.GetMerchantRecord(Tag("VEL").GetIndex());
    EXPECT_EQ(vel.GetMerchantCount(), 3);
    EXPECT_EQ(vel.GetValue().GetRaw(), 41200);
    ASSERT_EQ(vel.GetEnroute().size(), 2u);
    EXPECT_EQ(vel.GetEnroute()[1].GetDate(), CKT7Date("1451.1.1"));
    EXPECT_EQ(trade->GetStagnated(), (std::vector<CProvince*>{&P(2), &P(8)}));
    EXPECT_TRUE(capture.Lines().empty());
    // The expected text ends with a closing brace that has no opening one: the object writes its
    // contents and the end of its block, while the key and opening brace are left to the caller.
    EXPECT_EQ(WriteText(*trade),
              "cot={\n    location=3\n    stagnation=1.250\n    value=310.500\n    level=4\n    VEL={\n        level=3\n"
              "        value=41.200\n        enroute={\n            date=\"1450.7.2\"\n        }\n        enroute={\n"
              "            date=\"1451.1.1\"\n        }\n        priority=0\n    }\n    ORM={\n        level=1\n"
              "        value=0.000\n        priority=0\n    }\n}\ncot={\n    location=6\n    stagnation=0.000\n"
              "    value=12.000\n    level=0\n    KAL={\n        level=0\n        value=0.000\n        priority=2\n"
              "    }\n}\nstagnated=2\nstagnated=8\n}\n");
    ExpectRewrittenUnchanged(*trade, [] { return std::make_unique<CTradeManagement>(); });
}

// A value alone does not put a record in use: TAM with 5.000 is left out of the written text, and
// a priority of 1 is enough to bring it in.
TEST_F(CenterOfTradeTest, UnusedRecordsAreNotWrittenAndReadAsNew) {
    CCenterOfTrade& center = *m_trade->CreateCenterOfTrade(P(4), false);
    center.GetMerchantRecord(Tag("TAM").GetIndex())->SetValue(CFixedPoint(5000));
    const std::string text = WriteText(*m_trade);
    EXPECT_EQ(text.find("TAM"), std::string::npos) << text;
    center.GetMerchantRecord(Tag("TAM").GetIndex())->SetPriority(1);
    EXPECT_NE(WriteText(*m_trade).find("TAM"), std::string::npos);
}

// An empty enroute block still makes an entry. Its date is then 9999.1.1, far beyond the dates
// used in these tests, instead of one that would already be due.
TEST_F(CenterOfTradeTest, ATravellingMerchantWithoutADateNeverArrives) {
    auto trade = ReadTrade("cot = { location = 3 VEL = { level = 1 enroute = { } } }\r\n");
    const CCoTMerchant& vel = *trade->GetCentersOfTrade()[0]->GetMerchantRecord(Tag("VEL").GetIndex());
    ASSERT_EQ(vel.GetEnroute().size(), 1u);
    EXPECT_EQ(vel.GetEnroute()[0].GetDate(), CKT7Date("9999.1.1"));
}

struct SBadTradeCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only letters, digits and underscores.
    const char* name;
    const char* text;
    size_t centers;     // kept
    const char* log;    // a part of the one log line expected (empty: none)
};

class BadTradeBlockTest : public CTradeWorld, public ::testing::WithParamInterface<SBadTradeCase> {};

// Whatever a save claims, the block is read to its end: the last centre at 5
// with VEL's one merchant is always there.
TEST_P(BadTradeBlockTest, RefusedOrPassedOverAndReadOn) {
    CLogCapture capture;
    // The good centre follows the faulty text directly. If the reader lost its place among the
    // braces, this centre would be missing or wrong.
    auto trade = ReadTrade(std::string(GetParam().text) + " cot = { location = 5 VEL = { level = 1 } }\r\n");
    ASSERT_EQ(trade->GetCentersOfTrade().size(), GetParam().centers + 1);
    const CCenterOfTrade& last = *trade->GetCentersOfTrade().back();
    EXPECT_EQ(last.GetLocation(), &P(5));
    EXPECT_EQ(last.GetMerchantRecord(Tag("VEL").GetIndex())->GetMerchantCount(), 1);
    const std::string log = GetParam().log;
    // An empty text asks for a silent log, which is stricter than not finding a given message;
    // otherwise exactly one line must contain the text.
    if (log.empty())
        EXPECT_TRUE(capture.Lines().empty());
    else
        EXPECT_EQ(CountLogLines(capture, log), 1);
}

// The count covers centres kept from the faulty text. With LocationTaken the first centre at 2
// stays and the second is refused, so 1. With UnknownKeyBlock the nested cot must not count as a
// centre, so 0. A bad country or record inside a valid centre costs that record and not the
// centre, so 1.
INSTANTIATE_TEST_SUITE_P(
    Saves, BadTradeBlockTest,
    ::testing::Values(
        SBadTradeCase{"LocationZero", "cot = { location = 0 level = 2 }", 0, "names no province"},
        SBadTradeCase{"NoLocation", "cot = { level = 2 }", 0, "names no province"},
        SBadTradeCase{"LocationOutside", "cot = { location = 4000 }", 0, "names no province"},
        SBadTradeCase{"LocationNegative", "cot = { location = -3 }", 0, "names no province"},
        SBadTradeCase{"LocationTaken", "cot = { location = 2 } cot = { location = 2 }", 1, "already a centre"},
        SBadTradeCase{"StagnatedOutside", "stagnated = 4000", 0, "names no province"},
        SBadTradeCase{"StagnatedZero", "stagnated = 0", 0, "names no province"},
        SBadTradeCase{"CotWithoutBlock", "cot = 7", 0, "without a block"},
        SBadTradeCase{"UnknownKeyBlock", "market = { cot = { location = 2 } }", 0, ""},
        SBadTradeCase{"UnknownCountryBlock", "cot = { location = 2 ABC = { level = 5 } }", 1, ""},
        SBadTradeCase{"RecordWithoutBlock", "cot = { location = 2 ORM = 4 }", 1, "without a block"},
        SBadTradeCase{"UnknownRecordKeyBlock", "cot = { location = 2 ORM = { ships = { level = 5 } } }", 1, ""}),
    [](const ::testing::TestParamInfo<SBadTradeCase>& info) { return std::string(info.param.name); });

struct SLevelCase {
    const char* name;
    const char* level;
    // The merchant count expected after the level is held to the range 0 to 20.
    int32_t held;
};

class MerchantLevelTest : public CTradeWorld, public ::testing::WithParamInterface<SLevelCase> {};

// The same level is given twice, once for the centre and once for VEL's record, and both must be
// held to the range separately.
TEST_P(MerchantLevelTest, HeldToThePlacesOfACentre) {
    CLogCapture capture;
    auto trade = ReadTrade(std::string("cot = { location = 3 level = ") + GetParam().level + " VEL = { level = " +
                           GetParam().level + " } }\r\n");
    const CCenterOfTrade& center = *trade->GetCentersOfTrade()[0];
    EXPECT_EQ(center.GetTotalMerchants(), GetParam().held);
    EXPECT_EQ(center.GetMerchantRecord(Tag("VEL").GetIndex())->GetMerchantCount(), GetParam().held);
    // Compares the expected number with the level as text: "21" differs from "20", so it counts as
    // clamped. Levels in the table must therefore be in plain form; "020" would wrongly be taken
    // for a clamped one.
    const bool clamped = std::to_string(GetParam().held) != GetParam().level;
    // A clamped level logs two lines, one for the centre and one for the record.
    EXPECT_EQ(CountLogLines(capture, "outside 0 .. 20"), clamped ? 2 : 0);
}

// The cases sit on both ends of the range and just outside them. The huge level still fits in 32
// bits, so it tests the limit and not an overflow while the number is parsed.
INSTANTIATE_TEST_SUITE_P(Saves, MerchantLevelTest,
                         ::testing::Values(SLevelCase{"Zero", "0", 0}, SLevelCase{"Full", "20", 20},
                                           SLevelCase{"Above", "21", 20}, SLevelCase{"Negative", "-1", 0},
                                           SLevelCase{"Huge", "2000000000", 20}),
                         [](const ::testing::TestParamInfo<SLevelCase>& info) { return std::string(info.param.name); });

}  // namespace
