// The conquer-province order: its block, when it is valid, and what it does.
#include <gtest/gtest.h>

#include <string>

#include "data/Keywords.h"
#include "map/ConquerProvinceCommand.h"
#include "map/ProvinceHistory.h"
#include "source/map/ProvinceWorld.h"
#include "support/RoundTrip.h"

namespace {

using ConquerProvinceCommandTest = CProvinceWorld;

struct SValidityCase {
    const char* name;
    int32_t province;
    // The owner's tag as it stands in the order; the table includes tags of no country and of
    // special ones.
    const char* owner;
    bool valid;
};

class ConquerValidityTest : public CProvinceWorld, public ::testing::WithParamInterface<SValidityCase> {};

TEST_P(ConquerValidityTest, OnlyAMapProvinceForACountryThatMayOwnIt) {
    const SValidityCase& c = GetParam();
    // The reader starts inside the block, so the text has the closing brace but no opening one,
    // the same shape the command writes.
    CInput input = CInput::Text("province=" + std::to_string(c.province) + "\nowner=\"" + c.owner + "\"\n}\n", "order");
    CConquerProvinceCommand command;
    command.Read(*input);
    command.SetMachineId(1);  // the authority
    EXPECT_EQ(command.IsValid(), c.valid);
    // Never from another machine.
    command.SetMachineId(2);
    EXPECT_FALSE(command.IsValid());
}

// The world's provinces end at 9, so 10 is the first id past the end. Tags are matched whatever
// their case. Rebels, natives and pirates have tags of their own but may not own a province, so
// they fail like an unknown tag.
INSTANTIATE_TEST_SUITE_P(Orders, ConquerValidityTest,
                         ::testing::Values(SValidityCase{"Valid", 5, "VEL", true},
                                           SValidityCase{"LowerCaseLetters", 5, "vel", true},
                                           SValidityCase{"ProvinceZero", 0, "VEL", false},
                                           SValidityCase{"ProvinceNegative", -3, "VEL", false},
                                           SValidityCase{"ProvincePastTheEnd", 10, "VEL", false},
                                           SValidityCase{"NoCountry", 5, "ZZZ", false},
                                           SValidityCase{"Placeholder", 5, "XXX", false},
                                           SValidityCase{"Empty", 5, "---", false},
                                           SValidityCase{"Rebels", 5, "REB", false},
                                           SValidityCase{"Natives", 5, "NAT", false},
                                           SValidityCase{"Pirates", 5, "PIR", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The three lines before the province are fields a new command writes with its default values. The
// clone must carry the province and the owner as well as the type.
TEST_F(ConquerProvinceCommandTest, TheBlockNamesProvinceAndOwnerAndRoundTrips) {
    const CConquerProvinceCommand command(5, Tag("ORM"));
    EXPECT_EQ(command.GetCommandType(), KW_CONQUERCOMMAND);
    EXPECT_EQ(WriteText(command), "tickstamp=65535\nistargetasynchronous=no\nidentity=0\nprovince=5\nowner=\"ORM\"\n}\n");
    ExpectRewrittenUnchanged(command, [] { return std::make_unique<CConquerProvinceCommand>(); });
    const auto clone = command.CloneCommand("");
    // The cast relies on CloneCommand giving back the same kind of command; nothing checks it at
    // run time.
    const auto& conquer = static_cast<const CConquerProvinceCommand&>(*clone);
    EXPECT_EQ(conquer.GetProvince(), 5);
    EXPECT_EQ(conquer.GetTag().GetText(), "ORM");
}

// Owner and controller change together, and the province's history gets an entry for both on the
// world's current date, 1450.6.1.
TEST_F(ConquerProvinceCommandTest, ExecutingHandsTheProvinceOverWithHistory) {
    Own("VEL", {5});
    // Execute is called here without a machine id having been set on the command.
    CConquerProvinceCommand(5, Tag("ORM")).Execute();
    EXPECT_EQ(P(5).GetOwnerTag().GetText(), "ORM");
    EXPECT_EQ(P(5).GetControllerTag().GetText(), "ORM");
    EXPECT_EQ(CProvince::GetOwnerChangeDate(P(5).GetHistory(), Tag("ORM")).ToString(), "1450.6.1");
    EXPECT_EQ(CProvince::GetControllerChangeDate(P(5).GetHistory(), Tag("ORM")).ToString(), "1450.6.1");
    // An invalid order changes nothing.
    CConquerProvinceCommand(5, Tag("REB")).Execute();
    EXPECT_EQ(P(5).GetOwnerTag().GetText(), "ORM");
}

}  // namespace
