// The seeded set-up of a new game on a generated world (the tiny one): the
// countries' land, values and history, the modifiers and the owner areas.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "map/ProvinceHistory.h"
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

TEST_F(WorldSetupTest, EveryRegularCountryGetsOneConnectedBlockWithItsHistory) {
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
    for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) {
        // A block grown over land borders is one area.
        EXPECT_EQ(GetCountryProvinces(Tag(tag)).GetOwnerAreas().size(), 1u) << tag;
        EXPECT_EQ(P(Country(tag).GetCapital()).GetOwnerTag(), Tag(tag)) << tag;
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
