// The mercenary pool's daily refill: which provinces of the capital's
// continent draw for a company, and which one raises it.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "country/PossibleMercenary.h"
#include "data/Random.h"
#include "rules/UnitType.h"
#include "source/map/ProvinceWorld.h"

namespace {

// Provinces A to D (1 to 4) make the west, E to H (5 to 8) the east.
class CountryMercenariesTest : public CProvinceWorld {
protected:
    SMicroMap Map() const override {
        SMicroMap m = StripMap();
        m.continents = "west = { 1 2 3 4 }\r\neast = { 5 6 7 8 }\r\n";
        return m;
    }

    void SetUp() override {
        CProvinceWorld::SetUp();
        for (const char* group : {"western", "eastern"})
            for (int32_t category : {UNIT_INFANTRY, UNIT_CAVALRY, UNIT_ARTILLERY}) {
                const std::string name = std::string(group) + "_" + std::to_string(category);
                CSubUnitDefinition* definition = GetSubUnitDefinitionDatabase().Add(
                    std::make_unique<CSubUnitDefinition>(name, static_cast<int32_t>(m_definitions.size()) + 1));
                const char* type = category == UNIT_INFANTRY ? "infantry"
                                   : category == UNIT_CAVALRY ? "cavalry"
                                                              : "artillery";
                Read(std::string("type = ") + type + " unit_type = " + group + "\r\n",
                     [definition](CReader& r) { definition->Read(r); });
                m_definitions.push_back(definition);
            }
        // Every country fields western units of its own at first.
        for (const char* tag : {"VEL", "ORM", "TAM"}) Fields(tag, "western", "western");
        Country("VEL").ChangePrestige(CFixedPoint(1000));
        Country("VEL").SetCapital(1, false);
        for (int32_t id = 1; id <= 8; ++id) {
            P(id).SetManpower(CFixedPoint(2000), false);
            P(id).SetBaseTax(CFixedPoint(5000), false);
        }
        // A stream whose first draw lets a company come (the chance is 80 in
        // 100 at this prestige), so that the scan is what each case tells.
        GameRandomDrawCount = 0;
        for (GameRandomSeed = 1;; ++GameRandomSeed) {
            ResetGameRandom();
            CRandomGenerator peek = GameRandomGenerator;
            if ((peek.Next() & 0x7FFFFFFF) % 100 <= 80) break;
        }
    }

    // The country's unit type is the group's; its preferred types of every
    // land category are those of the second group.
    void Fields(const char* tag, const char* unitType, const char* preferred) {
        CCountry& country = Country(tag);
        country.SetUnitType(GetTechnologyDatabase().FindGroup(unitType)->GetTokenId(), false);
        const size_t first = std::string(preferred) == "western" ? 0 : 3;
        for (size_t i = 0; i < 3; ++i)
            country.SetPreferredUnitType(m_definitions[first + i]->GetCategory(), m_definitions[first + i]);
    }

    std::vector<CSubUnitDefinition*> m_definitions;
};

struct SMercenaryCase {
    const char* name;
    // Owners of A to H ("" for none).
    std::vector<const char*> owners;
    // Provinces whose tax is taken down to 0.001, too little to raise one.
    std::vector<int32_t> poor;
    // Country, unit type and preferred units' group, after the default.
    std::vector<std::vector<const char*>> fields;
    // Draws after the refill roll: one per province that may raise the
    // company, and the category's when one was chosen.
    int32_t scanDraws;
    // The home of the company offered; 0 for none.
    int32_t home;
};

void PrintTo(const SMercenaryCase& c, std::ostream* os) { *os << c.name; }

class CountryMercenaryCases : public CountryMercenariesTest, public ::testing::WithParamInterface<SMercenaryCase> {};

TEST_P(CountryMercenaryCases, DrawsPerRecruitingProvinceAndOffersFromTheBest) {
    const SMercenaryCase& c = GetParam();
    for (int32_t id = 1; id <= 8; ++id)
        if (*c.owners[static_cast<size_t>(id - 1)]) Own(c.owners[static_cast<size_t>(id - 1)], {id});
    for (int32_t id : c.poor) P(id).SetBaseTax(CFixedPoint(1), false);
    for (const auto& f : c.fields) Fields(f[0], f[1], f[2]);
    CCountry& velmar = Country("VEL");

    velmar.UpdateMercenaryPool();

    EXPECT_EQ(GameRandomDrawCount, 1 + c.scanDraws);
    if (c.home == 0) {
        EXPECT_TRUE(velmar.GetMercenaryOffers().empty());
        return;
    }
    ASSERT_EQ(velmar.GetMercenaryOffers().size(), 1u);
    ASSERT_NE(velmar.GetMercenaryOffers()[0]->GetHome(), nullptr);
    EXPECT_EQ(velmar.GetMercenaryOffers()[0]->GetHome()->GetId(), c.home);
}

INSTANTIATE_TEST_SUITE_P(
    Pool, CountryMercenaryCases,
    ::testing::Values(
        // Its own land alone: each province rich enough draws, the category
        // roll follows.
        SMercenaryCase{"OwnLand", {"VEL", "VEL", "", "", "", "", "", ""}, {2}, {}, 2, 1},
        // A neighbour that fields the same units recruits for it.
        SMercenaryCase{"Neighbour", {"VEL", "", "ORM", "", "", "", "", ""}, {1}, {}, 2, 3},
        // Its own infantry is of another group, yet the neighbour's land
        // recruits.
        SMercenaryCase{"OnlyTheNeighbourFieldsThem",
                       {"VEL", "VEL", "ORM", "", "", "", "", ""},
                       {},
                       {{"VEL", "western", "eastern"}},
                       2,
                       3},
        // No country of the table fields its units (its own infantry is of
        // another group): nothing draws.
        SMercenaryCase{"NoCountryFieldsThem",
                       {"VEL", "VEL", "ORM", "ORM", "TAM", "", "", ""},
                       {},
                       {{"VEL", "western", "eastern"}, {"ORM", "western", "eastern"}, {"TAM", "western", "eastern"}},
                       0,
                       0},
        // The one country that fields them holds land off the continent only.
        SMercenaryCase{"FieldedOnlyOverseas",
                       {"VEL", "VEL", "ORM", "", "TAM", "TAM", "", ""},
                       {},
                       {{"VEL", "western", "eastern"}, {"ORM", "eastern", "eastern"}},
                       0,
                       0},
        // Another unit type does not recruit, even with its own infantry.
        SMercenaryCase{"OtherUnitType",
                       {"VEL", "", "ORM", "TAM", "", "", "", ""},
                       {1},
                       {{"ORM", "eastern", "eastern"}},
                       2,
                       4}),
    [](const ::testing::TestParamInfo<SMercenaryCase>& info) { return std::string(info.param.name); });

// Whether any country fields a unit type is kept between days: a change of
// another country's units on a later day must be seen by the next refill.
struct SFieldingChange {
    const char* name;
    // ORM's unit type and preferred units' group on the first day.
    const char* unitType;
    const char* preferred;
    // The one change that makes ORM field western units.
    void (*change)(CCountry& orm, const std::vector<CSubUnitDefinition*>& definitions);
};

void PrintTo(const SFieldingChange& c, std::ostream* os) { *os << c.name; }

class CountryMercenaryFieldingChanges : public CountryMercenariesTest,
                                        public ::testing::WithParamInterface<SFieldingChange> {};

TEST_P(CountryMercenaryFieldingChanges, ARefillAfterTheChangeRecruitsInTheNeighboursLand) {
    const SFieldingChange& c = GetParam();
    Own("VEL", {1, 2});
    Own("ORM", {3});
    // Velmar's own infantry is eastern: only a neighbour can raise its
    // western companies.
    Fields("VEL", "western", "eastern");
    Fields("ORM", c.unitType, c.preferred);
    Fields("TAM", "eastern", "eastern");
    CCountry& velmar = Country("VEL");
    const int32_t seed = GameRandomSeed;

    velmar.UpdateMercenaryPool();
    EXPECT_EQ(GameRandomDrawCount, 1);
    EXPECT_TRUE(velmar.GetMercenaryOffers().empty());

    c.change(Country("ORM"), m_definitions);
    GameRandomSeed = seed;
    ResetGameRandom();
    GameRandomDrawCount = 0;
    velmar.UpdateMercenaryPool();

    EXPECT_EQ(GameRandomDrawCount, 3);
    ASSERT_EQ(velmar.GetMercenaryOffers().size(), 1u);
    ASSERT_NE(velmar.GetMercenaryOffers()[0]->GetHome(), nullptr);
    EXPECT_EQ(velmar.GetMercenaryOffers()[0]->GetHome()->GetId(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Pool, CountryMercenaryFieldingChanges,
    ::testing::Values(
        SFieldingChange{"PreferredInfantry", "western", "eastern",
                        [](CCountry& orm, const std::vector<CSubUnitDefinition*>& definitions) {
                            orm.SetPreferredUnitType(UNIT_INFANTRY, definitions[0]);
                        }},
        SFieldingChange{"UnitType", "eastern", "western",
                        [](CCountry& orm, const std::vector<CSubUnitDefinition*>&) {
                            orm.SetUnitType(GetTechnologyDatabase().FindGroup("western")->GetTokenId(), false);
                        }}),
    [](const ::testing::TestParamInfo<SFieldingChange>& info) { return std::string(info.param.name); });

}  // namespace
