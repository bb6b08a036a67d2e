// Ten years of province days and months on the seeded tiny world, with
// discovery on: what must hold of every province at each month's end, and
// the same run twice drawing the same numbers to the same world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Random.h"
#include "map/WorldSetup.h"
#include "source/map/ProvinceWorld.h"
#include "source/map/TinyWorldMap.h"
#include "worldgen/WorldGen.h"

namespace {

class ProvinceYearsTest : public CProvinceWorld {
protected:
    std::string MapFolder() override { return WriteTinyWorldMap(m_dir.Path()); }

    // Runs the days from the view's date for that many months; returns the
    // broken rules met at the months' ends.
    std::vector<std::string> RunMonths(int32_t months) {
        std::vector<std::string> faults;
        for (int32_t month = 0; month < months; ++month) {
            const int32_t current = m_view.date.GetMonth();
            while (m_view.date.GetMonth() == current) {
                m_view.date.AddDays(1);
                for (int32_t id = 0; id < m_map->GetProvinceCount(); ++id) P(id).DailyUpdate();
            }
            for (int32_t id = 1; id < m_map->GetProvinceCount(); ++id) P(id).MonthlyUpdate();
            for (int32_t id = 0; id < m_map->GetProvinceCount(); ++id) {
                const CProvince& p = P(id);
                const std::string where = m_view.date.ToString() + " province " + std::to_string(id) + ": ";
                if (p.HasOwner() && p.GetCitySize().GetRaw() < 10000) faults.push_back(where + "owned below 10 people");
                if (p.GetCitySize().GetRaw() < 0 || p.GetCitySize().GetRaw() > CProvince::kMaxCitySize)
                    faults.push_back(where + "city size out of range");
                if (p.GetGarrison() > p.GetMaxGarrison()) faults.push_back(where + "garrison above its maximum");
                if (p.GetBaseRevoltRisk().GetRaw() < 0) faults.push_back(where + "negative revolt risk");
                if (p.GetControllerTag().GetIndex() != p.GetOwnerTag().GetIndex())
                    faults.push_back(where + "occupied in peace");
            }
        }
        return faults;
    }

    // Sizes and discoveries of every province, to compare two runs.
    std::vector<int64_t> State() {
        std::vector<int64_t> state;
        for (int32_t id = 0; id < m_map->GetProvinceCount(); ++id) {
            state.push_back(P(id).GetCitySize().GetRaw());
            state.push_back(P(id).GetGarrison().GetRaw());
            for (int32_t index = 0; index < GetCountryDatabase()->GetCount(); ++index)
                state.push_back(P(id).HasDiscoveredByte(index) ? 1 : 0);
        }
        return state;
    }

    void StartRun() {
        m_view.inGame = false;
        m_view.discoveryOn = false;
        m_view.date = CKT7Date("1411.4.1");
        ResetProvinces();
        SWorldSetupOptions options;
        options.seed = 7;
        SetUpSeededWorld(options);
        m_view.discoveryOn = true;
        m_view.inGame = true;
        GameRandomSeed = 11;
        GameRandomDrawCount = 0;
        ResetGameRandom();
    }
};

TEST_F(ProvinceYearsTest, TenYearsKeepEveryProvinceInItsBoundsTheSameWayTwice) {
    StartRun();
    EXPECT_EQ(RunMonths(120), std::vector<std::string>{});
    const std::vector<int64_t> first = State();
    const int32_t draws = GameRandomDrawCount;
    EXPECT_GT(draws, 0);
    StartRun();
    RunMonths(120);
    EXPECT_EQ(GameRandomDrawCount, draws);
    EXPECT_EQ(State(), first);
}

}  // namespace
