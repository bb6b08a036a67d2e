// A unit and its leader point at each other: every way the link is made or
// broken keeps both sides in step, and a save keeps the link.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "country/Country.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "source/map/ProvinceWorld.h"
#include "support/BlobString.h"

namespace {

class UnitLeaderTest : public CProvinceWorld {
protected:
    static std::unique_ptr<CLeader> MakeLeader(int32_t type) {
        auto leader = std::make_unique<CLeader>();
        leader->SetType(type);
        AssignLeaderId(*leader);
        return leader;
    }
};

TEST_F(UnitLeaderTest, BothSidesStayInStep) {
    CArmy first;
    CArmy second;
    auto general = MakeLeader(CLeader::GENERAL);
    EXPECT_FALSE(first.HasLeader());
    EXPECT_EQ(first.GetLeader(), GetNullLeader());

    first.SetLeader(general.get());
    EXPECT_EQ(first.GetLeader(), general.get());
    EXPECT_EQ(general->GetUnit(), &first);
    EXPECT_FALSE(second.CanTakeLeader(*general));
    EXPECT_TRUE(first.CanTakeLeader(*general));

    // Moving on leaves the first unit the null leader.
    second.SetLeader(general.get());
    EXPECT_FALSE(first.HasLeader());
    EXPECT_EQ(second.GetLeader(), general.get());
    EXPECT_EQ(general->GetUnit(), &second);

    // The null leader takes the leader away; it binds to no unit.
    second.SetLeader(GetNullLeader());
    EXPECT_FALSE(second.HasLeader());
    EXPECT_EQ(general->GetUnit(), nullptr);
    EXPECT_EQ(GetNullLeader()->GetUnit(), nullptr);

    // A leader replaced in its unit commands none.
    auto other = MakeLeader(CLeader::CONQUISTADOR);
    first.SetLeader(general.get());
    first.SetLeader(other.get());
    EXPECT_EQ(general->GetUnit(), nullptr);
    EXPECT_EQ(other->GetUnit(), &first);
}

TEST_F(UnitLeaderTest, KindsFitTheirUnits) {
    CArmy army;
    CNavy fleet;
    for (const int32_t type : {CLeader::GENERAL, CLeader::ADMIRAL, CLeader::CONQUISTADOR, CLeader::EXPLORER}) {
        const auto leader = MakeLeader(type);
        const bool land = type == CLeader::GENERAL || type == CLeader::CONQUISTADOR;
        EXPECT_EQ(army.CanTakeLeader(*leader), land) << type;
        EXPECT_EQ(fleet.CanTakeLeader(*leader), !land) << type;
    }
}

// Whichever goes first, the other is left pointing at nothing; a leader gone
// from its country leaves its unit.
TEST_F(UnitLeaderTest, NeitherOutlivesTheLinkNorKeepsADeadLeader) {
    auto general = MakeLeader(CLeader::GENERAL);
    {
        CArmy army;
        army.SetLeader(general.get());
    }
    EXPECT_EQ(general->GetUnit(), nullptr);

    CArmy army;
    {
        auto admiral = MakeLeader(CLeader::GENERAL);
        army.SetLeader(admiral.get());
    }
    EXPECT_FALSE(army.HasLeader());

    Country("VEL").AddLeader(static_cast<const CLeader*>(general.get()));
    army.SetLeader(general.get());
    Country("VEL").RemoveLeader(general.get());
    EXPECT_FALSE(army.HasLeader());
    EXPECT_EQ(general->GetUnit(), nullptr);
}

// The leader's id is saved only for a real leader and binds again on reading;
// an id no leader holds leaves the null leader, without an error.
TEST_F(UnitLeaderTest, TheSaveKeepsTheLeader) {
    auto general = MakeLeader(CLeader::GENERAL);
    CArmy army;
    army.SetName("First Army");
    EXPECT_EQ(StringOf(WriteToBlob(army, false)).find("leader"), std::string::npos);
    army.SetLeader(general.get());
    for (const bool binary : {false, true}) {
        const CBlob bytes = WriteToBlob(army, binary);
        const std::string text = StringOf(WriteToBlob(army, false));
        EXPECT_NE(text.find("leader={\n    id=" + std::to_string(general->GetId().GetNumber()) + "\n    type=38\n}"),
                  std::string::npos)
            << text;
        army.SetLeader(nullptr);
        CArmy copy;
        CInput input = CInput::Of(bytes, binary);
        copy.Read(*input);
        EXPECT_TRUE(input->HasNoErrors()) << input->GetErrorText();
        EXPECT_EQ(copy.GetLeader(), general.get());
        EXPECT_EQ(general->GetUnit(), &copy);
        EXPECT_EQ(StringOf(WriteToBlob(copy, binary)), StringOf(bytes));
        army.SetLeader(general.get());
    }

    CArmy stranger;
    Read("name = \"Lost\" leader = { id = 9999 type = 38 }", [&stranger](CReader& r) { stranger.Read(r); });
    EXPECT_FALSE(stranger.HasLeader());
}

// The leader counter moves past every saved number it honours and stays
// within what a save may hold (1 .. 2^31 - 2); a number it cannot pass that
// way, or no real number, leaves the counter alone and the leader
// unregistered, with a log line. (The top number used to overflow the
// counter.)
TEST_F(UnitLeaderTest, ASavedLeaderIdTheCounterCannotPassIsNotTaken) {
    const struct {
        int32_t number;
        bool taken;
    } cases[] = {{2147483647, false}, {2147483646, false}, {0, false}, {-5, false}, {2147483645, true}, {77, true}};
    for (const auto& c : cases) {
        SetLeaderIdCounter(10);
        CLeader leader;
        Read("name = \"Saved\" id = { id = " + std::to_string(c.number) + " type = 38 }",
             [&leader](CReader& r) { leader.Read(r); });
        EXPECT_EQ(leader.IsRegistered(), c.taken) << c.number;
        EXPECT_EQ(GetLeaderIdCounter(), c.taken ? std::max(10, c.number + 1) : 10) << c.number;
    }
}

}  // namespace
