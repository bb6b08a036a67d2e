// The advisors waiting at a new game's start on the tiny generated world with
// a game state: born in the countries' land a few years before the start,
// recorded in their homes' histories and waiting in the pools of the owners'
// technology groups, as the history leaves them; the start hires them best
// first, while the one who waited too long is let go.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/Advisor.h"
#include "country/AdvisorChange.h"
#include "country/AdvisorManagement.h"
#include "game/GameStart.h"
#include "game/GameState.h"
#include "map/ProvinceHistory.h"
#include "rules/AdvisorType.h"
#include "rules/Defines.h"
#include "source/map/ProvinceWorld.h"
#include "source/map/TinyWorldMap.h"

namespace {

// VEL and ORM in the western group, TAM and KAL in the eastern one, two land
// provinces each; the defines start where the game stands, and an unhired
// advisor stays 30 years.
class StartAdvisorsTest : public CProvinceWorld {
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
        std::vector<int32_t> land;
        for (int32_t id = 1; id < m_map->GetProvinceCount() && land.size() < 8; ++id)
            if (P(id).IsLand()) land.push_back(id);
        ASSERT_EQ(land.size(), 8u);
        size_t next = 0;
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) {
            Own(tag, {land[next], land[next + 1]});
            Country(tag).SetCapitalId(land[next]);
            next += 2;
        }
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

    // An advisor born in the country's province (0: the capital) `years`
    // before the start, recorded in the province's history (which owns it)
    // and waiting in the pool of the owner's group.
    CAdvisor* Waiting(const char* name, int32_t skill, const char* tag, int32_t province, int32_t years) {
        CProvince& home = P(Country(tag).GetProvinces()[static_cast<size_t>(province)]);
        auto advisor = std::make_unique<CAdvisor>();
        advisor->SetName(name);
        advisor->SetType(GetAdvisorTypeDatabase().GetByIndex(1 + skill % 2));
        advisor->SetSkill(skill);
        advisor->SetLocation(home.GetId());
        CKT7Date born = GetDefines()->GetStartDate();
        born.AddYears(-years);
        advisor->SetDate(born);
        advisor->UpdateModifier();
        advisor->CreateId();
        CAdvisor* pooled = advisor.get();
        home.AddHistoryEntry(std::make_unique<CAdvisorChange>(&home, std::move(advisor)), born);
        m_game.GetAdvisors().AddToPool(pooled);
        return pooled;
    }

    // "name skill" of each advisor.
    static std::vector<std::string> Named(const std::vector<CAdvisor*>& advisors) {
        std::vector<std::string> out;
        for (const CAdvisor* advisor : advisors) out.push_back(advisor->GetName() + " " + std::to_string(advisor->GetSkill()));
        return out;
    }

    CGameState m_game;
};

TEST_F(StartAdvisorsTest, TheNewGameHiresTheWaitingAdvisorsBestFirst) {
    Waiting("Aldric Vask", 1, "VEL", 0, 1);
    Waiting("Bera Orlen", 2, "ORM", 0, 2);
    Waiting("Casimir Mirek", 4, "ORM", 1, 3);
    Waiting("Dagny Tallow", 3, "TAM", 0, 4);
    Waiting("Edric Brenn", 1, "TAM", 1, 5);
    Waiting("Fenna Vask", 3, "TAM", 0, 1);
    Waiting("Gerolt Orlen", 4, "KAL", 0, 2);
    // The best of all, waiting ten years longer than an unhired advisor stays.
    const CAdvisor* stale = Waiting("Aldric Mirek", 6, "VEL", 0, 40);

    CAdvisorManagement& pools = m_game.GetAdvisors();
    const CAdvisorPool& westPool = *pools.GetPool(Tag("VEL"));
    const CAdvisorPool& eastPool = *pools.GetPool(Tag("TAM"));
    ASSERT_NE(&westPool, &eastPool);
    ASSERT_EQ(westPool.GetCount(), 4);
    ASSERT_EQ(eastPool.GetCount(), 4);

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
