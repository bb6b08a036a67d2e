// Deleting armies and navies through the game state: natives' men go back
// to the province, the screen lets go, the country and the province forget
// the unit; queued deletions run after the day's work, once per unit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "map/Province.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "source/commands/CommandWorld.h"
#include "support/LogCapture.h"

namespace {

class CDeselectRecordingScreen : public CKT7Idler {
public:
    void DeselectUnit(const CUnit& unit) override {
        // The name is copied because the unit may be gone by the time a test looks at the record.
        deselected.push_back(unit.GetName());
        // Compares addresses only; a unit that was not selected leaves the list as it is.
        std::erase(selection, &unit);
    }
    std::vector<std::string> deselected;
    std::vector<const CUnit*> selection;
};

class UnitDeletionTest : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        m_game.SetCurrentScreen(&m_recording);
    }

    // An army of one regiment of the strength, in the province, listed by
    // its country.
    CArmy& AddArmy(const char* tag, int32_t province, int32_t strength, const char* name) {
        // Ownership moves to the country below, so the plain pointer is taken first and serves for
        // the location and the returned reference.
        auto owned = std::make_unique<CArmy>();
        CArmy* army = owned.get();
        army->SetName(name);
        army->AssignNewId();
        auto regiment = std::make_unique<CRegiment>();
        regiment->SetStrength(CFixedPoint(strength));
        army->AddSubUnit(std::move(regiment));
        Country(tag).AddUnit(std::move(owned));
        army->SetLocation(&P(province));
        return *army;
    }

    CDeselectRecordingScreen m_recording;
};

TEST_F(UnitDeletionTest, NativesMenGoBackToTheProvince) {
    Own("NAT", {2});
    P(2).SetNativeSize(CFixedPoint(5000), false);
    CArmy& army = AddArmy("NAT", 2, 1000, "Warband");
    m_game.DeleteUnit(army);
    // The regiment's strength of 1000 adds 10000 to the native size of 5000: ten for each point of
    // strength.
    EXPECT_EQ(P(2).GetNativeSize(), CFixedPoint(15000));
    EXPECT_TRUE(Country("NAT").GetUnits().empty());
    EXPECT_EQ(P(2).GetUnits().GetCount(), 0);
    EXPECT_EQ(m_recording.deselected, std::vector<std::string>{"Warband"});
}

// With two armies aboard, a deletion that stopped after the first would leave a unit in the
// country's list. Only the navy and the first army are selected, and both must have left the
// selection.
TEST_F(UnitDeletionTest, ASelectedNavyGoesWithItsArmiesAndLeavesNoSelection) {
    Own("VEL", {2});
    auto ownedNavy = std::make_unique<CNavy>();
    CNavy* navy = ownedNavy.get();
    navy->SetName("Fleet");
    navy->AddSubUnit(std::make_unique<CShip>());
    Country("VEL").AddUnit(std::move(ownedNavy));
    navy->SetLocation(&P(2));
    CArmy& first = AddArmy("VEL", 2, 1000, "First");
    CArmy& second = AddArmy("VEL", 2, 1000, "Second");
    navy->LoadArmy(first);
    navy->LoadArmy(second);
    ASSERT_EQ(Country("VEL").GetUnits().size(), 3u);
    m_recording.selection = {navy, &first};
    CLogCapture capture;
    m_game.DeleteUnit(*navy);
    EXPECT_TRUE(Country("VEL").GetUnits().empty());
    EXPECT_EQ(P(2).GetUnits().GetCount(), 0);
    EXPECT_TRUE(m_recording.selection.empty());
    for (const SCapturedLogLine& line : capture.Lines()) EXPECT_NE(line.channel, LOG_OSTREVAINE_ERROR) << line.text;
}

TEST_F(UnitDeletionTest, AnArmyAboardLeavesItsNavysList) {
    Own("VEL", {2});
    auto ownedNavy = std::make_unique<CNavy>();
    CNavy* navy = ownedNavy.get();
    Country("VEL").AddUnit(std::move(ownedNavy));
    CArmy& first = AddArmy("VEL", 2, 1000, "First");
    CArmy& second = AddArmy("VEL", 2, 1000, "Second");
    navy->LoadArmy(first);
    navy->LoadArmy(second);
    m_game.DeleteUnit(first);
    // Only the deleted army leaves the list; the navy and the second army stay, which makes the
    // two units counted below.
    EXPECT_EQ(navy->GetCarriedArmies(), std::vector<CArmy*>{&second});
    EXPECT_EQ(Country("VEL").GetUnits().size(), 2u);
}

TEST_F(UnitDeletionTest, AUnitQueuedTwiceIsDeletedOnceAfterTheDay) {
    Own("VEL", {2});
    CArmy& army = AddArmy("VEL", 2, 1000, "First");
    // Taken before the tick, since the army reference is no longer valid once the deletion has
    // run.
    const CId id = army.GetId();
    // Starts at -1 so that day work that never ran can't pass for a count of units.
    int32_t unitsDuringWork = -1;
    m_game.SetDayWork([&](bool, bool) { unitsDuringWork = static_cast<int32_t>(Country("VEL").GetUnits().size()); });
    m_game.QueueUnitDeletion(army);
    m_game.QueueUnitDeletion(army);
    m_game.DailyTick(m_game.GetRandomSeed(), m_game.GetRandomCount());
    EXPECT_EQ(unitsDuringWork, 1);
    EXPECT_TRUE(Country("VEL").GetUnits().empty());
    EXPECT_EQ(FindObjectById(id), nullptr);
    EXPECT_TRUE(m_game.GetDeletionQueue().empty());
    // One deselect call for two queue entries shows that the second entry did not delete again.
    EXPECT_EQ(m_recording.deselected.size(), 1u);
}

TEST_F(UnitDeletionTest, AUnitItsCountryDoesNotListIsLoggedAndLeftToItsHolder) {
    // Lives on the stack and was never handed to a country, so the deletion must not free it. The
    // province still has to let it go.
    CArmy stray;
    stray.SetOwner(Tag("VEL"));
    stray.SetLocation(&P(3));
    CLogCapture capture;
    m_game.DeleteUnit(stray);
    int32_t lines = 0;
    for (const SCapturedLogLine& line : capture.Lines()) lines += line.channel == LOG_OSTREVAINE_ERROR ? 1 : 0;
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(P(3).GetUnits().GetCount(), 0);
}

}  // namespace
