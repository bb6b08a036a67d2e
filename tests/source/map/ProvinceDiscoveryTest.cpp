// What countries know of a province: discovering it (and its owner's
// capital with it), the dates per technology group and religion, the
// player's hidden flag and message, and the discovery switch.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/Keywords.h"
#include "map/MapScreen.h"
#include "map/ProvinceHistory.h"
#include "source/map/ProvinceWorld.h"

namespace {

// Stands in for the map screen and keeps each queued update as a pair of flags and province id, in
// call order, so a test can compare the whole list.
class CQueueScreen : public CMapScreen {
public:
    SPickCamera GetPickCamera() const override { return {}; }
    void QueueMapUpdate(int32_t flags, int32_t provinceId) override { updates.emplace_back(flags, provinceId); }
    std::vector<std::pair<int32_t, int32_t>> updates;
};

class ProvinceDiscoveryTest : public CProvinceWorld {
protected:
    // TAM needs a group and a religion because discovery dates are kept per group and per
    // religion. The tests read them back under western and vespine.
    void SetUp() override {
        CProvinceWorld::SetUp();
        m_view.discoveryOn = true;
        Country("TAM").SetTechnologyGroup(GetTechnologyDatabase().FindGroup("western"), false);
        Country("TAM").SetReligion(Religion("vespine"));
    }
};

TEST_F(ProvinceDiscoveryTest, WhileTheSwitchIsOffEveryoneKnowsEverything) {
    m_view.discoveryOn = false;
    EXPECT_TRUE(P(4).IsDiscoveredBy(Tag("TAM")));
    // Turning the switch on again shows that the earlier answer came from the switch alone and
    // left no discovery behind.
    m_view.discoveryOn = true;
    EXPECT_FALSE(P(4).IsDiscoveredBy(Tag("TAM")));
}

TEST_F(ProvinceDiscoveryTest, DiscoveringAnOwnedProvinceRevealsTheOwnersCapital) {
    Own("VEL", {3});
    Own("ORM", {2});
    Own("KAL", {5});
    // The capitals form a chain: 3 belongs to VEL, whose capital 2 belongs to ORM, whose capital 5
    // belongs to KAL. Discovering 3 must follow it to the end, while 4 lies outside it.
    Country("VEL").SetCapitalId(2);  // held by ORM
    Country("ORM").SetCapitalId(5);  // held by KAL
    P(3).Discover(Tag("TAM"), CKT7Date("1445.1.1"), false, false);
    EXPECT_TRUE(P(3).IsDiscoveredBy(Tag("TAM")));
    EXPECT_TRUE(P(2).IsDiscoveredBy(Tag("TAM")));
    EXPECT_TRUE(P(5).IsDiscoveredBy(Tag("TAM")));
    EXPECT_FALSE(P(4).IsDiscoveredBy(Tag("TAM")));
    // The date given for province 3 travels along the chain to 5.
    EXPECT_EQ(P(5).GetDiscoveryDate(*GetTechnologyDatabase().FindGroup("western")).ToString(), "1445.1.1");
}

TEST_F(ProvinceDiscoveryTest, ASecondDiscoveryRecordsNothingButMayMoveTheDatesEarlier) {
    const CTechnologyGroup& western = *GetTechnologyDatabase().FindGroup("western");
    P(4).Discover(Tag("TAM"), CKT7Date("1445.1.1"), true, false);
    EXPECT_EQ(P(4).GetHistory().GetChildren().size(), 1u);
    // The earlier date moves both dates from 1445 back to 1440, yet the history keeps its single
    // entry.
    P(4).Discover(Tag("TAM"), CKT7Date("1440.1.1"), true, false);
    EXPECT_EQ(P(4).GetHistory().GetChildren().size(), 1u);
    EXPECT_EQ(P(4).GetDiscoveryDate(western).ToString(), "1440.1.1");
    EXPECT_EQ(P(4).GetReligionDiscoveryDate(*Religion("vespine")).ToString(), "1440.1.1");
    // 9999.1.1 is what a religion without a discovery reads, so only TAM's own religion was dated.
    EXPECT_EQ(P(4).GetReligionDiscoveryDate(*Religion("aurelic")).ToString(), "9999.1.1");
}

TEST_F(ProvinceDiscoveryTest, RebelsLearnOfAProvinceWithoutDatingIt) {
    P(4).Discover(Tag("REB"), CKT7Date("1445.1.1"), false, false);
    EXPECT_TRUE(P(4).IsDiscoveredBy(Tag("REB")));
    EXPECT_EQ(P(4).GetDiscoveryDate(*GetNullTechnologyGroup()).ToString(), "9999.1.1");
}

TEST_F(ProvinceDiscoveryTest, ThePlayerSeesTheProvinceAndIsTold) {
    m_view.playerCountry = Tag("TAM").GetIndex();
    CQueueScreen screen;
    m_map->SetIdler(&screen);
    // Sets the starting state: the flag follows the player's country, which does not know province
    // 4 yet.
    P(4).UpdateHiddenFlag();
    EXPECT_TRUE(P(4).GetTemplate()->IsHidden());
    P(4).Discover(Tag("TAM"), m_view.date, true, true);
    // The screen is a local object, so the map lets go of it before the first ASSERT, which could
    // leave the test early.
    m_map->SetIdler(nullptr);
    EXPECT_FALSE(P(4).GetTemplate()->IsHidden());
    // Flags come first, then the province id. Exactly one update is queued in all, although the
    // flag was also refreshed before the discovery.
    EXPECT_EQ(screen.updates, (std::vector<std::pair<int32_t, int32_t>>{{4, 4}}));
    ASSERT_EQ(m_messages.GetMessages().size(), 1u);
    const CMessage& message = m_messages.GetMessages()[0];
    EXPECT_EQ(message.GetType()->GetName(), "DISCOVER");
    EXPECT_EQ(message.GetProvince(), &P(4));
    EXPECT_EQ(message.GetFirstTag().GetText(), "TAM");
    EXPECT_EQ(message.GetSecondTag().GetText(), "TAM");
    ASSERT_EQ(message.GetParameters().GetCount(), 1);
    EXPECT_EQ(message.GetParameters().GetParameters()[0].key, "PROVINCE");
    EXPECT_EQ(message.GetParameters().GetParameters()[0].value, "PROV4");
    P(4).Undiscover(Tag("TAM"));
    EXPECT_TRUE(P(4).GetTemplate()->IsHidden());
    EXPECT_FALSE(P(4).IsDiscoveredBy(Tag("TAM")));
}

TEST_F(ProvinceDiscoveryTest, AnotherCountryIsNotTold) {
    m_view.playerCountry = Tag("VEL").GetIndex();
    // The message is asked for by the last argument, but the discoverer TAM is not the player VEL.
    P(4).Discover(Tag("TAM"), m_view.date, false, true);
    EXPECT_TRUE(m_messages.GetMessages().empty());
}

TEST_F(ProvinceDiscoveryTest, ANewOwnerDiscoversItsProvinceOnlyDuringTheGame) {
    Own("VEL", {4});
    EXPECT_FALSE(P(4).IsDiscoveredBy(Tag("VEL")));
    // From here on a change of owner also discovers. Province 4, taken before, stayed unknown to
    // VEL.
    m_view.inGame = true;
    Own("ORM", {5});
    EXPECT_TRUE(P(5).IsDiscoveredBy(Tag("ORM")));
    // The record goes in the history at today's date.
    ASSERT_EQ(P(5).GetHistory().GetChildren().size(), 1u);
    // The history's child is the dated block, and the change itself is that block's first child.
    EXPECT_EQ(P(5).GetHistory().GetChildren()[0]->GetChildren()[0]->GetType(), KW_DISCOVERED_BY);
}

}  // namespace
