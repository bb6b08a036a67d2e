// Owner areas on the strip of land provinces 1..8: building, splits and
// merges with their ids, sieges, groups, and the area search.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "military/Combat.h"
#include "source/map/ProvinceWorld.h"

namespace {

// Checks how owner areas, the connected stretches of land under one holder, follow changes of
// controller and sieges on a strip where province n touches n - 1 and n + 1. A test hands out
// provinces, calls BuildOwnerAreas once, then changes a holder and looks at the ids, links, groups
// and country lists that result. ExpectAreasCoverTheLand is the common check after such a change.
// Pointers from Area can go stale when areas merge or vanish, so the tests fetch them again or
// remember ids instead. AreaPathTest builds on the same fixture to search for paths across areas.
class OwnerAreaTest : public CProvinceWorld {
protected:
    COwnerArea* Area(int32_t id) { return P(id).GetOwnerArea(); }

    // Keeps the order of the area's own list, so the comparisons in the tests fix that order too.
    std::vector<int32_t> Ids(const COwnerArea* area) {
        std::vector<int32_t> ids;
        for (const CProvince* p : area->GetProvinces()) ids.push_back(p->GetId());
        return ids;
    }

    // Every owned province lies in exactly one area, of its holder's list.
    void ExpectAreasCoverTheLand() {
        for (int32_t id = 1; id <= 8; ++id) {
            // During a siege this is the besieger and not the owner, which lets the same check
            // serve before, during and after one.
            const CCountryTag holder = P(id).GetCurrentController();
            // Counted over all areas rather than stopped at the first hit, so a province left
            // behind in its old area shows up as 2 and a lost one as 0.
            int32_t found = 0;
            for (const COwnerArea* area : GetAllOwnerAreas())
                for (const CProvince* p : area->GetProvinces()) found += p->GetId() == id;
            if (!holder.IsValid()) {
                EXPECT_EQ(found, 0) << id;
                continue;
            }
            EXPECT_EQ(found, 1) << id;
            // The global list and the country's own list are kept separately; an area must be in
            // both.
            const auto& areas = GetCountryProvinces(holder).GetOwnerAreas();
            EXPECT_NE(std::find(areas.begin(), areas.end(), Area(id)), areas.end()) << id;
        }
    }
};

TEST_F(OwnerAreaTest, BuildMakesOneAreaPerConnectedHoldingWithItsLinks) {
    Own("VEL", {1, 2, 3, 4, 5});
    Own("ORM", {6, 7, 8});
    BuildOwnerAreas();
    EXPECT_EQ(Area(1)->GetProvinces().size(), 5u);
    EXPECT_EQ(Area(1), Area(5));
    EXPECT_EQ(Area(6), Area(8));
    EXPECT_NE(Area(1), Area(6));
    // Links count the crossings between two areas. Only the pair 5 and 6 touches here, so each
    // side counts 1.
    EXPECT_EQ(Area(1)->GetLinks(Area(6)), 1);
    EXPECT_EQ(Area(6)->GetLinks(Area(1)), 1);
    EXPECT_EQ(Area(1)->GetTag().GetText(), "VEL");
    EXPECT_TRUE(Area(1)->BordersCountry(Tag("ORM")));
    EXPECT_EQ(GetCountryProvinces(Tag("VEL")).GetOwnerAreas().size(), 1u);
    ExpectAreasCoverTheLand();
}

TEST_F(OwnerAreaTest, TakingAMiddleProvinceSplitsTheAreaKeepingTheOldIdForTheFirstPart) {
    Own("VEL", {1, 2, 3, 4, 5});
    BuildOwnerAreas();
    const int32_t old = Area(1)->GetId();
    // Read before the change, since the split uses up ids. The part with 1 and 2 keeps the old id,
    // the cut-off part 4 and 5 gets the next one, and the area made for the taken province 3 gets
    // the one after, so the split comes before the new area.
    const int32_t next = PeekNextOwnerAreaId();
    P(3).SetController(Tag("ORM"), m_view.date, false);
    EXPECT_EQ(Area(1)->GetId(), old);
    EXPECT_EQ(Ids(Area(1)), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Area(4)->GetId(), next);
    EXPECT_EQ(Ids(Area(4)), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(Area(3)->GetId(), next + 1);
    EXPECT_EQ(Area(1)->GetLinks(Area(3)), 1);
    EXPECT_EQ(Area(4)->GetLinks(Area(3)), 1);
    EXPECT_EQ(Area(1)->GetLinks(Area(4)), 0);
    EXPECT_EQ(Area(3)->GetLinks(Area(1)), 1);
    EXPECT_EQ(GetCountryProvinces(Tag("VEL")).GetOwnerAreas().size(), 2u);
    ExpectAreasCoverTheLand();
}

TEST_F(OwnerAreaTest, JoiningTwoAreasKeepsTheLargerOne) {
    Own("VEL", {1, 2, 4, 5, 6});
    Own("ORM", {3});
    BuildOwnerAreas();
    const int32_t larger = Area(4)->GetId();
    // Province 3 closes the gap between {1, 2} and {4, 5, 6}. The area of three survives with its
    // id and takes in the other two and the new one, six in all, while ORM's only area disappears.
    P(3).SetController(Tag("VEL"), m_view.date, false);
    EXPECT_EQ(Area(1)->GetId(), larger);
    EXPECT_EQ(Area(1), Area(6));
    EXPECT_EQ(Area(1)->GetProvinces().size(), 6u);
    EXPECT_EQ(GetCountryProvinces(Tag("VEL")).GetOwnerAreas().size(), 1u);
    EXPECT_TRUE(GetCountryProvinces(Tag("ORM")).GetOwnerAreas().empty());
    ExpectAreasCoverTheLand();
}

TEST_F(OwnerAreaTest, JoiningTwoEqualAreasKeepsTheOneFoundFirst) {
    Own("VEL", {1, 2, 4, 5});
    Own("ORM", {3});
    BuildOwnerAreas();
    // The first land neighbour of province 3 in its template's order.
    int32_t first = 0;
    // Both sides have two provinces, so size cannot decide. The template's neighbour order does,
    // and the test reads it from there instead of assuming that 2 comes before 4.
    for (const SNeighbor& n : P(3).GetTemplate()->GetNeighbors())
        if (!first && (n.id == 2 || n.id == 4)) first = n.id;
    ASSERT_NE(first, 0);
    const int32_t kept = Area(first)->GetId();
    P(3).SetController(Tag("VEL"), m_view.date, false);
    EXPECT_EQ(Area(3)->GetId(), kept);
    EXPECT_EQ(Area(1), Area(5));
    ExpectAreasCoverTheLand();
}

TEST_F(OwnerAreaTest, ASiegeMovesTheProvinceToTheBesiegerAndBack) {
    Own("VEL", {1, 2, 3});
    Own("ORM", {4, 5});
    BuildOwnerAreas();
    auto siege = std::make_shared<CSiegeCombat>();
    // The besieger is named before the siege starts, because the province moves to the area of
    // whoever besieges it.
    siege->AddBesieger(Tag("ORM"));
    P(3).OnSiegeStarted(siege);
    EXPECT_EQ(Area(3), Area(4));
    EXPECT_EQ(Ids(Area(1)), (std::vector<int32_t>{1, 2}));
    ExpectAreasCoverTheLand();
    // Each area has a group of its own after the change.
    EXPECT_NE(Area(1)->GetGroup(), nullptr);
    EXPECT_NE(Area(1)->GetGroup(), Area(3)->GetGroup());
    // Ending the siege undoes the move: 3 joins {1, 2} again without any call to SetController.
    P(3).OnSiegeEnded();
    EXPECT_EQ(Area(3), Area(1));
    ExpectAreasCoverTheLand();
}

// An area borders the holders of its neighbouring areas only: a besieger
// holds what it besieges, the area's own holder and a country further away
// are no neighbours.
TEST_F(OwnerAreaTest, AnAreaBordersTheHoldersOfItsNeighbours) {
    Own("VEL", {1, 2});
    Own("ORM", {3, 4});
    Own("TAM", {5, 6});
    Own("KAL", {7, 8});
    BuildOwnerAreas();
    auto siege = std::make_shared<CSiegeCombat>();
    siege->AddBesieger(Tag("KAL"));
    // From here the strip reads VEL 1-2, ORM 3, KAL 4, TAM 5-6, KAL 7-8. KAL has two areas, one of
    // them only through the siege, and it now lies between ORM and TAM.
    P(4).OnSiegeStarted(siege);
    struct SBorderCase {
        int32_t province;
        const char* tag;
        bool borders;
    };
    // The last case asks about a tag that is no country; it must answer false rather than match a
    // neighbour.
    const SBorderCase cases[] = {
        {1, "ORM", true},  {1, "TAM", false}, {1, "VEL", false}, {1, "KAL", false},
        {3, "VEL", true},  {3, "KAL", true},  {3, "TAM", false}, {5, "KAL", true},
        {5, "ORM", false}, {7, "TAM", true},  {1, "---", false},
    };
    for (const SBorderCase& c : cases)
        EXPECT_EQ(Area(c.province)->BordersCountry(Tag(c.tag)), c.borders) << c.province << " " << c.tag;
    P(4).OnSiegeEnded();
    EXPECT_TRUE(Area(5)->BordersCountry(Tag("ORM")));
    EXPECT_FALSE(Area(3)->BordersCountry(Tag("KAL")));
}

TEST_F(OwnerAreaTest, AnAreaLeftEmptyIsDestroyedEverywhere) {
    Own("VEL", {1});
    Own("ORM", {2});
    BuildOwnerAreas();
    // The rebuild gives VEL's area a group, so the empty group list further down shows a removal
    // and not a list that was never filled.
    RebuildOwnerAreas();
    P(1).SetController(Tag("ORM"), m_view.date, true);
    EXPECT_TRUE(GetCountryProvinces(Tag("VEL")).GetOwnerAreas().empty());
    EXPECT_TRUE(GetCountryProvinces(Tag("VEL")).GetAreaGroups().empty());
    EXPECT_EQ(Area(1), Area(2));
    EXPECT_TRUE(Area(1)->GetNeighbors().empty());
    EXPECT_EQ(GetAllOwnerAreas().size(), 1u);
}

TEST_F(OwnerAreaTest, EveryRebuildLeavesEachAreaAGroupOfItsOwnInItsCountrysAreaOrder) {
    Own("VEL", {1, 2, 3, 4});
    Own("ORM", {6});
    BuildOwnerAreas();
    const auto expectOneGroupPerArea = [this](const char* step) {
        for (const char* tag : {"VEL", "ORM"}) {
            const auto& areas = GetCountryProvinces(Tag(tag)).GetOwnerAreas();
            const auto& groups = GetCountryProvinces(Tag(tag)).GetAreaGroups();
            // An ASSERT leaves only the lambda, not the test, but that is enough to keep groups[k]
            // within the list.
            ASSERT_EQ(groups.size(), areas.size()) << step << " " << tag;
            for (size_t k = 0; k < areas.size(); ++k) {
                EXPECT_EQ(areas[k]->GetGroup(), groups[k]) << step << " " << tag << " " << k;
                EXPECT_EQ(groups[k]->GetAreas(), std::vector<COwnerArea*>{areas[k]}) << step << " " << tag << " " << k;
            }
        }
    };
    RebuildOwnerAreas();
    expectOneGroupPerArea("first");
    // The taking splits VEL and gives ORM a second area; each change of
    // controller rebuilds.
    P(2).SetController(Tag("ORM"), m_view.date, true);
    ASSERT_EQ(GetCountryProvinces(Tag("VEL")).GetOwnerAreas().size(), 2u);
    ASSERT_EQ(GetCountryProvinces(Tag("ORM")).GetOwnerAreas().size(), 2u);
    expectOneGroupPerArea("split");
    // Province 5 had no holder before; it joins ORM's area at 6, so ORM still has two areas, {2}
    // and {5, 6}.
    P(5).SetController(Tag("ORM"), m_view.date, true);
    expectOneGroupPerArea("merged");
    P(2).SetController(Tag("VEL"), m_view.date, true);
    ASSERT_EQ(GetCountryProvinces(Tag("VEL")).GetOwnerAreas().size(), 1u);
    expectOneGroupPerArea("rejoined");
    RebuildOwnerAreas();
    expectOneGroupPerArea("again");
}

TEST_F(OwnerAreaTest, MainProvinceAndFreePortFollowThePort) {
    Own("VEL", {1, 2, 3});
    P(1).SetBaseTax(CFixedPoint(3000), false);
    BuildOwnerAreas();
    ASSERT_TRUE(P(1).HasPort());
    // Province 2 is asked although the port lies in 1: main province and free port belong to the
    // area as a whole.
    EXPECT_EQ(Area(2)->GetMainProvince(), 1);
    EXPECT_FALSE(Area(2)->IsLandlocked());
    EXPECT_EQ(Area(2)->GetFreePort(), 1);
    // A province without an area has no free port to offer.
    EXPECT_EQ(P(5).GetOwnerArea(), nullptr);
}

TEST_F(OwnerAreaTest, ThreatComesFromWarsAndSieges) {
    Own("VEL", {1, 2});
    Own("ORM", {3});
    BuildOwnerAreas();
    EXPECT_FALSE(Area(1)->IsThreatened());
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    EXPECT_TRUE(Area(1)->IsThreatened());
    SetAtWar(Tag("VEL"), Tag("ORM"), false);
    auto siege = std::make_shared<CSiegeCombat>();
    // Peace was restored first and this siege has no besieger, so the siege alone must be what
    // threatens the area.
    P(2).OnSiegeStarted(siege);
    EXPECT_TRUE(Area(1)->IsThreatened());
}

// The strip as areas of one province each: KAL 1, VEL 2, ORM 3, TAM 4, KAL 5.
class AreaPathTest : public OwnerAreaTest {
protected:
    // KAL holds both ends of the strip, but they do not touch and so form two areas. A path from
    // one to the other has to cross three foreign ones.
    void SetUp() override {
        OwnerAreaTest::SetUp();
        Own("KAL", {1});
        Own("VEL", {2});
        Own("ORM", {3});
        Own("TAM", {4});
        Own("KAL", {5});
        BuildOwnerAreas();
    }
};

TEST_F(AreaPathTest, FromAnAreaToItselfSucceedsWithThePathUnchanged) {
    std::vector<COwnerArea*> path{Area(3)};
    EXPECT_TRUE(FindAreaPath(Area(1), Area(1), CAccessAreaCostCallback(Tag("KAL")), path));
    EXPECT_EQ(path, std::vector<COwnerArea*>{Area(3)});
}

TEST_F(AreaPathTest, ThePathRunsFromTheAreaAfterStartToTheGoalBeforeWhatWasThere) {
    SetMilitaryAccess(Tag("KAL"), Tag("VEL"), true);
    SetMilitaryAccess(Tag("KAL"), Tag("ORM"), true);
    // Area(5) stands for a path already found. The new steps must go in front of it, and the
    // start, Area(1), is left out.
    std::vector<COwnerArea*> path{Area(5)};
    // The goal TAM is closed to KAL but reached through ORM at no cost.
    EXPECT_TRUE(FindAreaPath(Area(1), Area(4), CAccessAreaCostCallback(Tag("KAL")), path));
    EXPECT_EQ(path, (std::vector<COwnerArea*>{Area(2), Area(3), Area(4), Area(5)}));
}

TEST_F(AreaPathTest, AClosedGoalNextToTheStartIsNotReached) {
    std::vector<COwnerArea*> path;
    // KAL has no access to TAM, so the very first step is closed, unlike the search above that
    // came to TAM through open areas.
    EXPECT_FALSE(FindAreaPath(Area(5), Area(4), CAccessAreaCostCallback(Tag("KAL")), path));
    EXPECT_TRUE(path.empty());
}

TEST_F(AreaPathTest, AnUnreachableGoalFails) {
    // Only VEL is opened. ORM and TAM, which lie between it and the goal, stay closed and cannot
    // be passed through; the failed search leaves the path empty.
    SetMilitaryAccess(Tag("KAL"), Tag("VEL"), true);
    std::vector<COwnerArea*> path;
    EXPECT_FALSE(FindAreaPath(Area(1), Area(5), CAccessAreaCostCallback(Tag("KAL")), path));
    EXPECT_TRUE(path.empty());
}

TEST_F(AreaPathTest, MilitaryAccessCostsByOwnerAndAccess) {
    const CMilAccessAreaCostCallback cost(Tag("KAL"));
    EXPECT_EQ(cost.GetCost(*Area(1)), 1.0f);  // its own: may enter
    EXPECT_EQ(cost.GetCost(*Area(2)), 2.0f);  // another's, closed
    // The callback was built before access was granted, yet its answer changes: it looks access up
    // at each call and stores no copy.
    SetMilitaryAccess(Tag("KAL"), Tag("VEL"), true);
    EXPECT_EQ(cost.GetCost(*Area(2)), 1.0f);
}

}  // namespace
