// A province's history: dated blocks and undated changes, each change key
// read (with its log lines for names that find nothing) and written back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Keywords.h"
#include "map/ProvinceHistory.h"
#include "source/map/ProvinceWorld.h"
#include "support/RoundTrip.h"

namespace {

// Tests here feed text into province 2's history and compare two results: the errors logged on the
// way and the text written back.
class ProvinceHistoryTest : public CProvinceWorld {
protected:
    // Reads the text into province 2's history; the Error lines it logged.
    std::vector<std::string> ReadHistory(const std::string& text) {
        // The capture has to exist before the read, since the errors are logged while the text is
        // parsed.
        CLogCapture capture;
        // The reader expects the inside of a block and stops at its closing brace, so one is added
        // to each text. The name given here turns up in the errors about unknown commands.
        CInput input = CInput::Text(text + "\n}\n", "history/2 - Velhaven.txt");
        P(2).GetHistory().Read(*input);
        std::vector<std::string> errors;
        for (const SCapturedLogLine& line : capture.Lines())
            if (line.channel == LOG_ERROR) errors.push_back(line.text);
        // Lines from other channels are dropped, so a test that expects no errors does not fail
        // over mere notices.
        return errors;
    }

    // The written text ends with the closing brace, which the expected texts have to include.
    std::string Written() { return WriteText(P(2).GetHistory()); }
};

// The text mixes the order on purpose: base_tax follows a dated block, and 1410 comes after 1420.
// Both 1420 blocks set the controller, so swapping them would turn the last word from VEL to ORM.
TEST_F(ProvinceHistoryTest, UndatedChangesComeFirstAndEqualDatesKeepTheirOrder) {
    EXPECT_TRUE(ReadHistory("owner=\"VEL\"\n"
                            "1420.1.1={ controller=\"ORM\" }\n"
                            "base_tax=5.750\n"
                            "1410.3.2={ add_core=\"VEL\" }\n"
                            "1420.1.1={ controller=\"VEL\" }\n")
                    .empty());
    EXPECT_EQ(Written(),
              "owner=\"VEL\"\nbase_tax=5.750\n"
              "1410.3.2={\n    add_core=\"VEL\"\n}\n"
              "1420.1.1={\n    controller=\"ORM\"\n}\n"
              "1420.1.1={\n    controller=\"VEL\"\n}\n}\n");
    const auto& children = P(2).GetHistory().GetChildren();
    ASSERT_EQ(children.size(), 5u);
    // An undated change carries the date 1.1.1, which places it before the dated blocks.
    EXPECT_EQ(children[0]->GetDate().ToString(), "1.1.1");
    EXPECT_EQ(children[1]->GetDate().ToString(), "1.1.1");
    // A change inside a block carries the block's date, so it can be asked for its date without
    // its parent.
    EXPECT_EQ(children[2]->GetChildren()[0]->GetDate().ToString(), "1410.3.2");
}

// One key with its outcome. The written text leaves out the closing brace, which the test adds,
// and the error must match whole, with its line break.
struct SChangeCase {
    const char* name;
    const char* line;
    const char* written;  // the history written back
    const char* error;    // the Error line logged, empty for none
};

class ProvinceHistoryChangeTest : public ProvinceHistoryTest, public ::testing::WithParamInterface<SChangeCase> {};

TEST_P(ProvinceHistoryChangeTest, EachKeyReadsAndWritesBack) {
    const SChangeCase& c = GetParam();
    const std::vector<std::string> errors = ReadHistory(c.line);
    if (*c.error) {
        // This has to be an ASSERT: with an empty list the next line would read past the end.
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_EQ(errors[0], c.error);
    } else {
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    }
    EXPECT_EQ(Written(), std::string(c.written) + "}\n");
}

// Numbers are normalised on reading: 12.34567 becomes 12.346, but native_size cuts 2.9 to 2.000.
// An unknown name logs an error and is still kept, written as the empty entry such as noculture or
// "---". XXX is accepted as owner but logged for add_core, where it is nevertheless written back
// unchanged. An unknown key is skipped with its whole block, so the base_tax inside war_chest is
// not read while the manpower after it is. 0.5.1 is taken for such a key, not for a date.
INSTANTIATE_TEST_SUITE_P(
    Keys, ProvinceHistoryChangeTest,
    ::testing::Values(
        SChangeCase{"BaseTax", "base_tax=5.750", "base_tax=5.750\n", ""},
        SChangeCase{"CitySizeRounded", "citysize=12.34567", "citysize=12.346\n", ""},
        SChangeCase{"NativeSizeWhole", "native_size=2.9", "native_size=2.000\n", ""},
        SChangeCase{"Ferocity", "native_ferocity=4", "native_ferocity=4\n", ""},
        SChangeCase{"OwnerNone", "owner=\"XXX\"", "owner=\"XXX\"\n", ""},
        // How the game writes a province left to nobody.
        SChangeCase{"OwnerNobody", "owner=\"---\"", "owner=\"---\"\n", ""},
        SChangeCase{"ControllerNobody", "controller=\"---\"", "controller=\"---\"\n", ""},
        SChangeCase{"OwnerUnknown", "owner=\"ZZZ\"", "owner=\"---\"\n",
                    "Unknown countrytag for ZZZ owner-change in PROV2\n"},
        SChangeCase{"ControllerUnknown", "controller=\"ZZZ\"", "controller=\"---\"\n",
                    "Unknown countrytag ZZZ for control-change in PROV2\n"},
        SChangeCase{"AddCoreNone", "add_core=\"XXX\"", "add_core=\"XXX\"\n",
                    "Unknown countrytag XXX for add-core in PROV2\n"},
        SChangeCase{"RemoveCore", "remove_core=\"ORM\"", "remove_core=\"ORM\"\n", ""},
        SChangeCase{"Culture", "culture=kelt", "culture=kelt\n", ""},
        SChangeCase{"CultureUnknown", "culture=lost", "culture=noculture\n",
                    "Unknown Culture in ProvinceHistory ==>'lost'<==  for PROV2\n"},
        SChangeCase{"ReligionUnknown", "religion=lost", "religion=noreligion\n",
                    "Unknown Religion in ProvinceHistory ==>'lost'<==  for PROV2\n"},
        SChangeCase{"TradeGoodsUnknown", "trade_goods=lost", "trade_goods=nogoods\n",
                    "Unknown TradeGoods in ProvinceHistory ==>'lost'<==  for PROV2\n"},
        SChangeCase{"EmpireNo", "hre=no", "hre=no\n", ""},
        SChangeCase{"CentreOfTradeGained", "cot=yes", "cot=yes\n", ""},
        SChangeCase{"CentreOfTradeLost", "cot=no", "cot=no\n", ""},
        SChangeCase{"DiscoveredByGroup", "discovered_by=western", "discovered_by=\"western\"\n", ""},
        SChangeCase{"DiscoveredByCountry", "discovered_by=ORM", "discovered_by=\"ORM\"\n", ""},
        SChangeCase{"BuildingMaybeRemoves", "temple=maybe", "temple=no\n", ""},
        SChangeCase{"UnknownKeyPassedOverWhole", "war_chest={ base_tax=1.000 }\nmanpower=2.000", "manpower=2.000\n",
                    "Unknown History Command ==>'war_chest'<==  for province: history/2 - Velhaven.txt\n"},
        SChangeCase{"ZeroLeadingIntegerIsNoDate", "0.5.1={ manpower=1.000 }", "",
                    "Unknown History Command ==>'0.5.1'<==  for province: history/2 - Velhaven.txt\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProvinceHistoryTest, AHistoryRoundTripsInTextAndBinary) {
    // The sample mixes undated changes with two dated blocks that hold several changes each, and
    // covers tags, flags, numbers, goods and a building. The blocks are already in date order, so
    // sorting does not alter the text.
    ReadHistory("owner=\"VEL\"\ncitysize=4.500\n1400.1.1={ add_core=\"VEL\" temple=yes hre=yes }\n"
                "1431.2.3={ controller=\"ORM\" discovered_by=\"ORM\" trade_goods=salt native_hostileness=3 }\n");
    // The factory supplies a fresh history for the copy to be read into. It is tied to province 2
    // as well, because a history is built for a particular province.
    ExpectRewrittenUnchanged(P(2).GetHistory(), [] { return std::make_unique<CProvinceHistory>(&P(2)); });
}

}  // namespace
