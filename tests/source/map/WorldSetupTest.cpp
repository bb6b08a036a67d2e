// The seeded set-up of a new game on a generated world (the tiny one): the
// countries' land, values and history, the modifiers and the owner areas.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "map/ProvinceHistory.h"
#include "map/ProvinceTemplate.h"
#include "map/WorldSetup.h"
#include "source/map/ProvinceWorld.h"
#include "source/map/TinyWorldMap.h"
#include "worldgen/WorldGen.h"

namespace {

class WorldSetupTest : public CProvinceWorld {
protected:
    std::string MapFolder() override { return WriteTinyWorldMap(m_dir.Path()); }

    // The owner of every province id, by letters.
    std::vector<std::string> Owners() {
        std::vector<std::string> owners;
        for (int32_t id = 0; id < m_map->GetProvinceCount(); ++id) owners.push_back(P(id).GetOwnerTag().GetText());
        return owners;
    }
};

TEST_F(WorldSetupTest, EveryRegularCountryGetsOneConnectedBlockWithItsHistoryAndOneAColony) {
    CLogCapture capture;
    SWorldSetupOptions options;
    options.seed = 7;
    options.historyDate = CKT7Date("1350.1.1");
    const SWorldSetupResult result = SetUpSeededWorld(options);
    for (const SCapturedLogLine& line : capture.Lines()) EXPECT_NE(line.channel, LOG_ERROR) << line.text;
    EXPECT_EQ(result.countries, 4);
    EXPECT_GT(result.ownedProvinces, result.countries);
    EXPECT_LE(result.ownedProvinces, result.landProvinces);

    int32_t owned = 0;
    for (int32_t id = 1; id < m_map->GetProvinceCount(); ++id) {
        const CProvince& p = P(id);
        if (!p.HasOwner()) {
            EXPECT_EQ(p.GetOwnerArea(), nullptr) << id;
            continue;
        }
        ++owned;
        const CCountryTag owner = p.GetOwnerTag();
        EXPECT_FALSE(owner.IsRebels() || owner.IsNatives() || owner.IsPirates()) << id;
        EXPECT_TRUE(p.IsLand()) << id;
        EXPECT_EQ(p.GetControllerTag(), owner) << id;
        EXPECT_TRUE(p.HasCore(owner)) << id;
        EXPECT_EQ(p.GetCulture(), GetCountry(owner)->GetPrimaryCulture()) << id;
        EXPECT_EQ(p.GetReligion(), GetCountry(owner)->GetReligion()) << id;
        EXPECT_GE(p.GetCitySize().GetRaw(), 2000000) << id;
        EXPECT_GT(p.GetBaseTax().GetRaw(), 0) << id;
        EXPECT_EQ(CProvince::GetOwnerChangeDate(p.GetHistory(), owner).ToString(), "1350.1.1") << id;
        EXPECT_EQ(CProvince::GetAddCoreDate(p.GetHistory(), owner).ToString(), "1350.1.1") << id;
        // In exactly one area, which its holder lists.
        int32_t found = 0;
        for (const COwnerArea* area : GetAllOwnerAreas())
            for (const CProvince* member : area->GetProvinces()) found += member == &p;
        EXPECT_EQ(found, 1) << id;
        const auto& areas = GetCountryProvinces(owner).GetOwnerAreas();
        EXPECT_NE(std::find(areas.begin(), areas.end(), p.GetOwnerArea()), areas.end()) << id;
        EXPECT_FALSE(p.GetModifiers().GetSources().empty()) << id;
    }
    EXPECT_EQ(owned, result.ownedProvinces);

    // The overseas colony: a port province bordering none of its owner's
    // land, whose owner has a port at home too.
    ASSERT_GT(result.colony, 0);
    const CProvince& colony = P(result.colony);
    const CCountryTag colonist = colony.GetOwnerTag();
    EXPECT_TRUE(colony.HasPort());
    for (const SNeighbor& n : colony.GetTemplate()->GetNeighbors())
        EXPECT_FALSE(P(n.id).HasOwner() && P(n.id).GetOwnerTag() == colonist) << n.id;
    bool portAtHome = false;
    for (int32_t id : GetCountry(colonist)->GetProvinces())
        portAtHome = portAtHome || (id != result.colony && P(id).HasPort());
    EXPECT_TRUE(portAtHome);
    for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) {
        // A block grown over land borders is one area; the colony alone is
        // the one other area, and only its owner has it.
        const auto& areas = GetCountryProvinces(Tag(tag)).GetOwnerAreas();
        EXPECT_EQ(P(Country(tag).GetCapital()).GetOwnerTag(), Tag(tag)) << tag;
        if (!(Tag(tag) == colonist)) {
            EXPECT_EQ(areas.size(), 1u) << tag;
            continue;
        }
        ASSERT_EQ(areas.size(), 2u) << tag;
        ASSERT_EQ(colony.GetOwnerArea()->GetProvinces().size(), 1u);
        EXPECT_NE(colony.GetOwnerArea(), P(Country(tag).GetCapital()).GetOwnerArea());
    }

    // The landlocked country holds no province by the sea.
    ASSERT_NE(result.landlocked, nullptr);
    EXPECT_FALSE(result.landlocked->GetTag() == colonist);
    EXPECT_FALSE(result.landlocked->GetProvinces().empty());
    for (int32_t id : result.landlocked->GetProvinces()) {
        EXPECT_FALSE(P(id).GetTemplate()->IsCoastal()) << id;
        EXPECT_FALSE(P(id).HasPort()) << id;
    }
}

TEST_F(WorldSetupTest, TheSameSeedGivesTheSameWorld) {
    SWorldSetupOptions options;
    options.seed = 3;
    SetUpSeededWorld(options);
    const std::vector<std::string> first = Owners();
    const std::string firstSave = WriteText(P(Country("ORM").GetCapital()));
    SetUpSeededWorld(options);
    EXPECT_EQ(Owners(), first);
    EXPECT_EQ(WriteText(P(Country("ORM").GetCapital())), firstSave);
    options.seed = 4;
    SetUpSeededWorld(options);
    EXPECT_NE(Owners(), first);
}

}  // namespace
