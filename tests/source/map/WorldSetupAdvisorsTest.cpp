// The seeded set-up's advisors on the tiny generated world with a game state:
// born in the countries' land a few years before the start, waiting in the
// pools of the owners' technology groups, and hired by the new game's start
// best first, while the one who waited too long is let go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/Advisor.h"
#include "country/AdvisorChange.h"
#include "country/AdvisorManagement.h"
#include "data/Random.h"
#include "game/GameStart.h"
#include "game/GameState.h"
#include "map/ProvinceHistory.h"
#include "map/WorldSetup.h"
#include "rules/AdvisorType.h"
#include "rules/Defines.h"
#include "source/map/ProvinceWorld.h"
#include "source/map/TinyWorldMap.h"

namespace {

// VEL and ORM in the western group, TAM and KAL in the eastern one; the
// defines start where the game stands, and an unhired advisor stays 30 years.
class WorldSetupAdvisorsTest : public CProvinceWorld {
protected:
    std::string MapFolder() override { return WriteTinyWorldMap(m_dir.Path()); }

    void SetUp() override {
        CProvinceWorld::SetUp();
        Read("coin_warden = { global_tax_modifier = 0.10 }\r\nwar_scholar = { land_morale = 0.5 }\r\n",
             [](CReader& r) { LoadAdvisorTypeDatabase(GetAdvisorTypeDatabase(), r); });
        Read("start_date = 1450.6.1\r\n"
             "country = { 20.000 30.000 0.100 0.200 1.000 30.000 0.100 50.000 25.000 0.125 100.000 0.030 "
             "100.000 30.000 2.000 60.000 }\r\n",
             [](CReader& r) { GetDefines()->Read(r); });
        const CTechnologyGroup* western = GetTechnologyDatabase().FindGroup("western");
        const CTechnologyGroup* eastern = GetTechnologyDatabase().FindGroup("eastern");
        for (const char* tag : {"VEL", "ORM"}) Country(tag).SetTechnologyGroup(western, false);
        for (const char* tag : {"TAM", "KAL"}) Country(tag).SetTechnologyGroup(eastern, false);
        SetNextAdvisorNumber(1);
        m_game.SetCurrentDate(CKT7Date("1450.6.1"));
        SetGameState(&m_game);
    }

    void TearDown() override {
        // The pools refer to advisors the provinces' histories own.
        m_game.GetAdvisors().ClearPools();
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"})
            while (!Country(tag).GetAdvisors().empty()) Country(tag).RemoveAdvisor(Country(tag).GetAdvisors().front());
        SetGameState(nullptr);
        DestroyAdvisorTypeDatabase();
        DestroyDefines();
        CProvinceWorld::TearDown();
    }

    // "name skill" of each advisor.
    static std::vector<std::string> Named(const std::vector<CAdvisor*>& advisors) {
        std::vector<std::string> out;
        for (const CAdvisor* advisor : advisors) out.push_back(advisor->GetName() + " " + std::to_string(advisor->GetSkill()));
        return out;
    }

    // The date of the history entry that holds the advisor; 1.1.1 when none.
    static CKT7Date RecordedBirth(const CProvinceHistoryEntry& entry, const CAdvisor& advisor) {
        for (const auto& child : entry.GetChildren()) {
            const auto* change = dynamic_cast<const CAdvisorChange*>(child.get());
            if (change && &change->GetAdvisor() == &advisor) return child->GetDate();
            const CKT7Date nested = RecordedBirth(*child, advisor);
            if (nested.GetYear() > 1) return nested;
        }
        return CKT7Date();
    }

    CGameState m_game;
};

TEST_F(WorldSetupAdvisorsTest, TheNewGameHiresTheSeededAdvisorsBestFirst) {
    SWorldSetupOptions options;
    options.seed = 7;
    const int64_t draws = GameRandomDrawCount;
    ASSERT_EQ(SetUpSeededWorld(options).countries, 4);
    EXPECT_EQ(GameRandomDrawCount, draws);

    // Each waits in the pool of its home owner's group, its birth recorded
    // in its home's history; VEL's capital also has the stale one.
    CAdvisorManagement& pools = m_game.GetAdvisors();
    const CAdvisorPool& westPool = *pools.GetPool(Tag("VEL"));
    const CAdvisorPool& eastPool = *pools.GetPool(Tag("TAM"));
    ASSERT_NE(&westPool, &eastPool);
    EXPECT_EQ(Named(westPool.GetAdvisors()),
              (std::vector<std::string>{"Aldric Vask 1", "Bera Orlen 2", "Casimir Mirek 4", "Aldric Mirek 6"}));
    EXPECT_EQ(Named(eastPool.GetAdvisors()),
              (std::vector<std::string>{"Dagny Tallow 3", "Edric Brenn 1", "Fenna Vask 3", "Gerolt Orlen 4"}));
    for (const CAdvisorPool* pool : {&westPool, &eastPool})
        for (const CAdvisor* advisor : pool->GetAdvisors()) {
            EXPECT_LT(advisor->GetDate(), GetDefines()->GetStartDate()) << advisor->GetName();
            EXPECT_EQ(RecordedBirth(P(advisor->GetLocation()).GetHistory(), *advisor), advisor->GetDate())
                << advisor->GetName();
        }
    const CAdvisor* stale = westPool.GetAdvisors().back();
    EXPECT_EQ(stale->GetLocation(), Country("VEL").GetCapital());

    SGameStartParts parts;
    parts.advisorPools = &pools;
    StartLoadedOrNewGame(true, parts);
    EXPECT_EQ(Named(Country("VEL").GetAdvisors()), (std::vector<std::string>{"Aldric Vask 1"}));
    EXPECT_EQ(Named(Country("ORM").GetAdvisors()), (std::vector<std::string>{"Casimir Mirek 4", "Bera Orlen 2"}));
    // Equal skills keep the pool's order.
    EXPECT_EQ(Named(Country("TAM").GetAdvisors()),
              (std::vector<std::string>{"Dagny Tallow 3", "Fenna Vask 3", "Edric Brenn 1"}));
    EXPECT_EQ(Named(Country("KAL").GetAdvisors()), (std::vector<std::string>{"Gerolt Orlen 4"}));
    for (const char* tag : {"VEL", "ORM", "TAM", "KAL"})
        for (const CAdvisor* advisor : Country(tag).GetAdvisors())
            EXPECT_EQ(P(advisor->GetLocation()).GetOwnerTag(), Tag(tag)) << advisor->GetName();
    // The stale one left before anyone could hire him; the rest were hired.
    EXPECT_FALSE(pools.IsInAnyPool(stale));
    EXPECT_EQ(westPool.GetCount() + eastPool.GetCount(), 0);
}

}  // namespace
