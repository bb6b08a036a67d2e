// The history database's wars: war files read into wars that start waiting,
// executed forwards and back (a dated removal of the defender moves the war
// between the running and waiting lists), and handed to the game at a date:
// ended wars as previous wars, running ones trimmed to the date, wars not yet
// begun kept back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Path.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "history/HistoryDatabase.h"
#include "military/BattleResult.h"
#include "military/War.h"
#include "military/WarHistory.h"
#include "rules/DataFolders.h"
#include "source/history/HistoryWorld.h"
#include "support/DiscOnlySystem.h"
#include "system/NullSystem.h"

namespace {

class HistoryWarsTest : public CHistoryWorld {
protected:
    void SetUp() override {
        CHistoryWorld::SetUp();
        SetSystem(std::make_unique<CDiscOnlySystem>());
        CreateDirectorySettings();
        for (const char* name : {"REB - Rebels", "NAT - Natives", "PIR - Pirates", "VEL - Velmar", "ORM - Ormand",
                                 "TAM - Tamsel", "KAL - Kallor"})
            m_dir.WriteFile(std::string("history/countries/") + name + ".txt", "capital = 1\r\n");
        // Waits until 1450, runs from 1450.3.1, loses its defender on 1500.5.1.
        m_dir.WriteFile("history/wars/a - ormand war.txt",
                        "name = \"The Ormand War\"\r\nadd_attacker = VEL\r\n1450.3.1 = { add_defender = ORM }\r\n"
                        "1460.1.1 = { battle = { name = \"Grey Moor\" location = 2 result = yes } }\r\n"
                        "1500.5.1 = { rem_defender = ORM }\r\n");
        // Ended in 1420.
        m_dir.WriteFile("history/wars/b - old war.txt", "1410.1.1 = { add_attacker = TAM add_defender = KAL }\r\n"
                                                        "1420.1.1 = { rem_attacker = TAM rem_defender = KAL }\r\n");
        // Begins after the dates the tests go to.
        m_dir.WriteFile("history/wars/c - late war.txt", "1600.1.1 = { add_attacker = KAL add_defender = TAM }\r\n");
        GetHistoryDatabase().Load();
        GetHistoryDatabase().Execute(CKT7Date("-1.1.1"), CKT7Date("2.1.1"));
        m_at = CKT7Date("2.1.1");
    }
    void TearDown() override {
        m_game->Reset();
        DestroyHistoryDatabase();
        GetGameDiplomacy().Clear();
        DestroyDirectorySettings();
        ShutdownSystem();
        CHistoryWorld::TearDown();
    }

    void GoTo(const char* date) {
        GetHistoryDatabase().Execute(m_at, CKT7Date(date));
        m_at = CKT7Date(date);
    }
    static std::vector<std::string> Names(const std::vector<CWar*>& wars) {
        std::vector<std::string> names;
        for (const CWar* war : wars) names.push_back(war->GetName().empty() ? "?" : war->GetName());
        return names;
    }
    static const CWar* FindWar(const std::vector<CWar*>& wars, const char* name) {
        for (const CWar* war : wars)
            if (war->GetName() == name) return war;
        return nullptr;
    }

    CKT7Date m_at;
};

// Loading again reads the folders afresh: the wars of the first load do
// not stay beside those read again.
TEST_F(HistoryWarsTest, ASecondLoadHoldsTheWarsOfOneLoad) {
    CHistoryDatabase& database = GetHistoryDatabase();
    const size_t active = database.GetActiveWars().size();
    const size_t inactive = database.GetInactiveWars().size();
    database.Load();
    EXPECT_EQ(database.GetActiveWars().size() + database.GetInactiveWars().size(), 3u);
    EXPECT_EQ(active + inactive, 3u);
}

TEST_F(HistoryWarsTest, DatedDefenderRemovalMovesTheWarBothWays) {
    CHistoryDatabase& database = GetHistoryDatabase();
    ASSERT_EQ(database.GetInactiveWars().size(), 3u);
    EXPECT_TRUE(database.GetActiveWars().empty());
    GoTo("1499.1.1");
    ASSERT_EQ(Names(database.GetActiveWars()), std::vector<std::string>{"The Ormand War"});
    const CWar* war = database.GetActiveWars()[0];
    EXPECT_EQ(war->GetDefenders(), std::vector<CCountryTag>{Tag("ORM")});
    EXPECT_EQ(Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex())->GetWar(), war);
    GoTo("1500.5.1");
    EXPECT_TRUE(database.GetActiveWars().empty());
    EXPECT_TRUE(war->GetDefenders().empty());
    EXPECT_EQ(Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex())->GetWar(), nullptr);
    GoTo("1500.4.30");
    ASSERT_EQ(database.GetActiveWars().size(), 1u);
    EXPECT_EQ(database.GetActiveWars()[0], war);
    EXPECT_EQ(war->GetDefenders(), std::vector<CCountryTag>{Tag("ORM")});
    GoTo("1415.1.1");
    EXPECT_EQ(Names(database.GetActiveWars()), std::vector<std::string>{"?"});
    GoTo("1400.1.1");
    EXPECT_TRUE(database.GetActiveWars().empty());
    EXPECT_EQ(database.GetInactiveWars().size(), 3u);
}

TEST_F(HistoryWarsTest, HandingOverGivesEndedAndRunningWarsToTheGameAndKeepsTheRest) {
    GoTo("1470.1.1");
    CHistoryDatabase& database = GetHistoryDatabase();
    database.TransferToGame(CKT7Date("1470.1.1"));
    ASSERT_EQ(GetGameWars().size(), 1u);
    const CWar& running = *GetGameWars()[0];
    EXPECT_EQ(running.GetName(), "The Ormand War");
    // Trimmed to the date: the removal of 1500 is gone, the battle stays.
    ASSERT_EQ(running.GetBattles().size(), 1u);
    EXPECT_EQ(running.GetBattles()[0]->GetName(), "Grey Moor");
    EXPECT_EQ(running.GetHistory().GetChildren().size(), 4u);
    ASSERT_EQ(GetPreviousGameWars().size(), 1u);
    EXPECT_EQ(GetPreviousGameWars()[0]->GetStartDate().ToString(), "1410.1.1");
    // The war not yet begun stays the database's; the combined history
    // lists no entry the game's wars dropped.
    ASSERT_EQ(database.GetInactiveWars().size(), 1u);
    EXPECT_EQ(database.GetInactiveWars()[0]->GetStartDate().ToString(), "1600.1.1");
    for (const auto& entry : database.GetWarHistory()->GetChildren())
        EXPECT_FALSE(entry->GetDate().ToString() == "1500.5.1");
    // The game's wars go with a new game; the database's with its clear.
    m_game->Reset();
    EXPECT_TRUE(GetGameWars().empty());
    EXPECT_EQ(database.GetWarHistory()->GetChildren().size(), 1u);
    database.Clear();
    EXPECT_TRUE(database.GetWarHistory()->IsEmpty());
}

}  // namespace
