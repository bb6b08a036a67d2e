// The seeded set-up over the sample world's rules and countries on the
// generated default and full-size worlds, loaded as the program loads them:
// nothing on the Error channel, and every owned province in exactly one
// owner area of its holder. The full-size world takes long: run it by hand
// (--gtest_also_run_disabled_tests).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "country/CountryProvinces.h"
#include "country/MessageHandler.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "map/Map.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/WorldSetup.h"
#include "rules/Modifier.h"
#include "rules/Religion.h"
#include "rules/Settings.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedWorldStart.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "system/Log.h"
#include "system/System.h"
#include "worldgen/WorldGen.h"

namespace {

class WorldSetupGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        CopyGameData(m_dir);
        m_dir.Enter();
        GetSettings() = CSettings();
    }
    void TearDown() override {
        ResetProvinces();
        DestroyDatabases();
        ShutdownSystem();
    }

    void RunOn(const char* preset) {
        CStartUp startUp;
        ASSERT_NO_FATAL_FAILURE(StartGeneratedWorld(preset, m_dir, startUp));
        // Discoveries are told to the player through their own message type.
        EXPECT_NE(FindMessageType("DISCOVER"), GetNullMessageType());
        EXPECT_EQ(LocaliseMessageKey("DISCOVER_LOG").rfind("Our explorers have discovered ", 0), 0u);

        // The null religion lives for the whole run with the modifier
        // definitions of its first use: an earlier test of this program may
        // have made it with fewer, and adding it then says so.
        const bool staleNullReligion = GetNullReligion()->GetModifier().GetCount() != CModifier().GetCount();
        CLogCapture capture;
        const SWorldSetupResult result = SetUpSeededWorld();
        for (const SCapturedLogLine& line : capture.Lines()) {
            if (staleNullReligion && line.text.find("modifiers of different lengths") != std::string::npos) continue;
            EXPECT_FALSE(line.channel == LOG_ERROR || line.channel == LOG_OSTREVAINE_ERROR) << line.Summary();
        }
        EXPECT_GT(result.countries, 0);
        EXPECT_GT(result.ownedProvinces, 0);

        const std::vector<COwnerArea*> areas = GetAllOwnerAreas();
        int32_t owned = 0;
        for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id) {
            const CProvince& p = *GetProvince(id);
            if (!p.HasOwner()) continue;
            ++owned;
            int32_t found = 0;
            for (const COwnerArea* area : areas)
                found += static_cast<int32_t>(std::count(area->GetProvinces().begin(), area->GetProvinces().end(), &p));
            EXPECT_EQ(found, 1) << id;
            const auto& listed = GetCountryProvinces(p.GetCurrentController()).GetOwnerAreas();
            EXPECT_NE(std::find(listed.begin(), listed.end(), p.GetOwnerArea()), listed.end()) << id;
        }
        EXPECT_EQ(owned, result.ownedProvinces);
    }

    TempDir m_dir;
};

TEST_F(WorldSetupGameTest, DefaultWorld) { RunOn("default"); }

TEST_F(WorldSetupGameTest, DISABLED_FullWorld) { RunOn("full"); }

}  // namespace
