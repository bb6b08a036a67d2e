// The buildings' worth at the start of a game: every building, the null one
// too, rated in the capital of the player's country, or in province 0 when
// nobody plays; a later start rates everything again.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "country/Country.h"
#include "game/GameState.h"
#include "ingame/BuildingRatings.h"
#include "map/Province.h"
#include "rules/Building.h"
#include "source/commands/CommandWorld.h"

namespace {

struct SRatingCase {
    const char* name;
    const char* player;  // "": nobody plays
    int32_t ratedIn;     // the province the ratings must come from
    float temple;        // the temple's worth there beyond the null building's
};

void PrintTo(const SRatingCase& value, std::ostream* out) { *out << value.name; }

// VEL holds A to C with its capital at C (base tax 4), ORM holds D and E
// with its capital at E (base tax 9); every other province has base tax 1.
// The temple's local tax modifier of 0.25 is worth 0.25 x 20 x base tax in a
// province of the owner's culture more than the null building, which holds
// no values and so rates only what every building is worth in that
// province: 20 more at C, 45 at E, nothing more in province 0.
class BuildingRatingsWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5});
        for (int32_t id = 1; id <= 8; ++id) P(id).SetBaseTax(CFixedPoint(1000), false);
        P(3).SetBaseTax(CFixedPoint(4000), false);
        P(5).SetBaseTax(CFixedPoint(9000), false);
        Country("VEL").SetCapital(3, false);
        Country("ORM").SetCapital(5, false);
    }
    void Play(const char* tag) {
        m_game.ClearControllers();
        if (*tag) m_game.SetCountryController(Tag(tag), CONTROLLER_LOCAL_HUMAN);
    }
};

class BuildingRatingsTest : public BuildingRatingsWorld, public ::testing::WithParamInterface<SRatingCase> {};

TEST_P(BuildingRatingsTest, EveryBuildingIsRatedInThePlayersCapital) {
    const SRatingCase& c = GetParam();
    Play(c.player);
    UpdateBuildingRatings(m_game);
    EXPECT_FLOAT_EQ(Building("temple")->GetRating() - GetNullBuilding()->GetRating(), c.temple);
    const CProvince& rated = *GetMap()->GetMapProvince(c.ratedIn);
    ASSERT_GE(GetBuildingDatabase()->GetCount(), 5u);
    for (const CBuilding* building : GetBuildingDatabase()->GetEntries()) {
        const float expected = static_cast<float>(building->RateForProvince(rated).GetRaw()) / 1000.0f;
        EXPECT_FLOAT_EQ(building->GetRating(), expected) << building->GetName();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BuildingRatingsTest,
                         ::testing::Values(SRatingCase{"Velmar", "VEL", 3, 20.0f},
                                           SRatingCase{"Ormand", "ORM", 5, 45.0f},
                                           SRatingCase{"NobodyPlays", "", 0, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A start rates every building again: the worth an earlier game's player
// gave them does not survive into a game nobody plays.
TEST_F(BuildingRatingsWorld, ALaterStartReplacesEveryRating) {
    Play("ORM");
    UpdateBuildingRatings(m_game);
    ASSERT_FLOAT_EQ(Building("temple")->GetRating() - GetNullBuilding()->GetRating(), 45.0f);
    Play("");
    UpdateBuildingRatings(m_game);
    const CProvince& placeholder = *GetMap()->GetMapProvince(0);
    for (const CBuilding* building : GetBuildingDatabase()->GetEntries())
        EXPECT_FLOAT_EQ(building->GetRating(), static_cast<float>(building->RateForProvince(placeholder).GetRaw()) / 1000.0f)
            << building->GetName();
    EXPECT_FLOAT_EQ(Building("temple")->GetRating() - GetNullBuilding()->GetRating(), 0.0f);
}

}  // namespace
