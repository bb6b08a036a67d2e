// Ten years of province days and months on the tiny world started from its
// generated history, with discovery on: what must hold of every province at
// each month's end, and the same run twice drawing the same numbers to the
// same world.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/CountryDatabase.h"
#include "data/Random.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Defines.h"
#include "rules/Settings.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedHistoryStart.h"
#include "support/FakeGameView.h"
#include "support/TempDir.h"
#include "system/System.h"

namespace {

class ProvinceYearsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CopyGameData(m_dir);
        m_dir.Enter();
        GetSettings() = CSettings();
        m_startUp = std::make_unique<CStartUp>();
        SWorldHistorySummary summary;
        ASSERT_NO_FATAL_FAILURE(StartGeneratedHistoryWorld("tiny", m_dir, *m_startUp, summary));
    }
    void TearDown() override {
        ResetGeneratedHistoryWorld();
        m_startUp.reset();
        DestroyDatabases();
        ShutdownSystem();
    }

    // Runs the days from the view's date for that many months; returns the
    // broken rules met at the months' ends.
    std::vector<std::string> RunMonths(int32_t months) {
        std::vector<std::string> faults;
        const int32_t count = GetMap()->GetProvinceCount();
        for (int32_t month = 0; month < months; ++month) {
            const int32_t current = m_view.date.GetMonth();
            while (m_view.date.GetMonth() == current) {
                m_view.date.AddDays(1);
                for (int32_t id = 0; id < count; ++id) GetProvince(id)->DailyUpdate();
            }
            for (int32_t id = 1; id < count; ++id) GetProvince(id)->MonthlyUpdate();
            for (int32_t id = 0; id < count; ++id) {
                const CProvince& p = *GetProvince(id);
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
        for (int32_t id = 0; id < GetMap()->GetProvinceCount(); ++id) {
            const CProvince& p = *GetProvince(id);
            state.push_back(p.GetCitySize().GetRaw());
            state.push_back(p.GetGarrison().GetRaw());
            for (int32_t index = 0; index < GetCountryDatabase()->GetCount(); ++index)
                state.push_back(p.HasDiscoveredByte(index) ? 1 : 0);
        }
        return state;
    }

    // The world as a new game starts it: its history run to the start date
    // before the game, then days in the game with discovery on.
    void StartRun() {
        m_view.inGame = false;
        m_view.discoveryOn = false;
        m_view.date = GetDefines()->GetStartDate();
        ResetGeneratedHistoryWorld();
        StartGeneratedHistory();
        m_view.discoveryOn = true;
        m_view.inGame = true;
        GameRandomSeed = 11;
        GameRandomDrawCount = 0;
        ResetGameRandom();
    }

    TempDir m_dir;
    // The history is read through the start-up's data folders on every run.
    std::unique_ptr<CStartUp> m_startUp;
    CFakeGameStateView m_view{CKT7Date("1.1.1")};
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
