// A unit's day: the stranded mark lifted, retreats ended, spent rebels and
// idle natives queued, empty fleets at sea disbanded by the right machine,
// the new model once a unit stands still, and the country's day running
// every unit's day in list order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/UnitCommands.h"
#include "country/CountrySession.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "military/Combat.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "source/map/ProvinceWorld.h"
#include "support/RecordingSession.h"

namespace {

// VEL holds A and B (1, 2), ORM C (3); VEL and ORM are at war. VEL is the
// local player; the screen's session records what is posted.
class UnitDayTest : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        SetGameState(&m_game);
        m_game.SetCurrentDate(CKT7Date("1450.6.1"));
        m_game.SetInGame(true);
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        m_game.SetCurrentScreen(&m_screen);
        m_screen.SetSession(m_session.Get());
        SetSession(m_session.Get());
        Own("VEL", {1, 2});
        Own("ORM", {3});
    }
    void TearDown() override {
        for (CUnit* unit : m_made) unit->ClearBattle();
        SetSession(nullptr);
        m_screen.SetSession(nullptr);
        m_game.SetCurrentScreen(nullptr);
        SetGameState(nullptr);
        CProvinceWorld::TearDown();
    }

    // A unit of the country, listed by it, with subunits of the strengths.
    template <class TUnit>
    TUnit& Make(const char* tag, int32_t at, const std::vector<int32_t>& strengths, int32_t number) {
        auto unit = std::make_unique<TUnit>();
        unit->SetOwner(Tag(tag));
        unit->SetId(CId(43, number));
        for (int32_t strength : strengths) {
            std::unique_ptr<CSubUnit> sub;
            if (unit->IsArmy())
                sub = std::make_unique<CRegiment>();
            else
                sub = std::make_unique<CShip>();
            sub->SetStrength(CFixedPoint(strength));
            unit->AddSubUnit(std::move(sub));
        }
        TUnit& made = *unit;
        Country(tag).AddUnit(std::move(unit));
        made.SetLocation(&P(at));
        m_made.push_back(&made);
        return made;
    }
    std::vector<int32_t> Queued() const {
        std::vector<int32_t> numbers;
        for (const CId& id : m_game.GetDeletionQueue()) numbers.push_back(id.GetNumber());
        return numbers;
    }
    std::vector<std::string> Posted() const {
        std::vector<std::string> posted;
        for (const auto& command : m_session.GetPostedCommands()) {
            const auto* disband = dynamic_cast<const CDisbandCommand*>(command.get());
            // A computer's order says so: its refusal is the computer's business.
            posted.push_back(disband ? std::string(command->IsMarked() ? "computer " : "") + "disband " +
                                           std::to_string(disband->GetUnit().GetId().GetNumber())
                                     : "other");
        }
        return posted;
    }

    double m_now = 0.0;
    CGameState m_game;
    CKT7Idler m_screen{nullptr, [this] { return m_now; }};
    CRecordingSession m_session;
    std::vector<CUnit*> m_made;
};

// Rebels spent below 0.100 and natives standing idle go, through the queue
// and only then; the same units busy elsewhere stay.
TEST_F(UnitDayTest, SpentRebelsAndIdleNativesAreQueued) {
    CArmy& spent = Make<CArmy>("REB", 2, {99}, 701);
    CArmy& spentInBattle = Make<CArmy>("REB", 2, {50}, 702);
    Make<CArmy>("REB", 2, {100}, 703);
    CArmy& idleNatives = Make<CArmy>("NAT", 4, {1000}, 704);
    CArmy& movingNatives = Make<CArmy>("NAT", 4, {1000}, 705);
    CArmy& retreatingNatives = Make<CArmy>("NAT", 4, {1000}, 706);
    const auto battle = std::make_shared<CLandCombat>();
    spentInBattle.SetBattle(battle);
    movingNatives.SetPath({5});
    retreatingNatives.SetRetreating(true);
    retreatingNatives.SetPath({5});
    for (CUnit* unit : m_made) unit->DailyUpdate();
    EXPECT_EQ(Queued(), (std::vector<int32_t>{701, 704}));
    EXPECT_NE(FindObjectById(spent.GetId()), nullptr) << "queued, not deleted";
    EXPECT_NE(FindObjectById(idleNatives.GetId()), nullptr);
}

// A retreat ends once the path is walked; a unit given access again is no
// longer stranded.
TEST_F(UnitDayTest, RetreatsEndAtTheirEndAndAccessLiftsTheStrandedMark) {
    CArmy& home = Make<CArmy>("VEL", 2, {1000}, 711);
    CArmy& abroad = Make<CArmy>("VEL", 3, {1000}, 712);
    home.SetRetreating(true);
    home.SetStranded(true);
    abroad.SetStranded(true);
    const bool abroadBefore = abroad.IsStranded();
    home.DailyUpdate();
    abroad.DailyUpdate();
    EXPECT_FALSE(home.IsRetreating());
    EXPECT_FALSE(home.IsStranded());
    EXPECT_EQ(abroad.IsStranded(), abroadBefore) << "no access in a stranger's land at peace";
}

struct SEmptyFleetCase {
    const char* what;
    const char* owner;
    int32_t at;
    int32_t ships;
    bool selected;
    bool authority;
    bool inBattle;
    bool disbanded;
};

// An empty fleet at sea is disbanded by command: the player's by its own
// machine unless it holds the fleet selected, a computer-run one by the
// authority only, as the computer's order (its admiral may have disbanded
// the fleet the same day). In port, with ships, or held by a battle, nothing.
TEST_F(UnitDayTest, EmptyFleetsAtSeaAreDisbandedByTheRightMachine) {
    const SEmptyFleetCase cases[] = {
        {"the player's at sea", "VEL", 9, 0, false, true, false, true},
        {"the player's, selected", "VEL", 9, 0, true, true, false, false},
        {"the player's on a client", "VEL", 9, 0, false, false, false, true},
        {"the computer's on the authority", "ORM", 9, 0, false, true, false, true},
        {"the computer's on a client", "ORM", 9, 0, false, false, false, false},
        {"the player's in port", "VEL", 1, 0, false, true, false, false},
        {"the player's with a ship", "VEL", 9, 1, false, true, false, false},
        {"the player's in a battle", "VEL", 9, 0, false, true, true, false},
        {"the computer's in a battle", "ORM", 9, 0, false, true, true, false},
    };
    int32_t number = 720;
    for (const SEmptyFleetCase& c : cases) {
        m_session.SetAuthority(c.authority);
        m_screen.SetSession(m_session.Get());
        SetSession(m_session.Get());
        m_session.ClearPostedCommands();
        CNavy& fleet = Make<CNavy>(c.owner, c.at, std::vector<int32_t>(static_cast<size_t>(c.ships), 1000), ++number);
        fleet.SetSelected(c.selected);
        // The unit holds its battle weakly: the test keeps it alive.
        const auto battle = std::make_shared<CNavalCombat>();
        if (c.inBattle) fleet.SetBattle(battle);
        fleet.DailyUpdate();
        const std::string order = std::string(c.owner == std::string("ORM") ? "computer " : "") + "disband " +
                                  std::to_string(number);
        const std::vector<std::string> expected = c.disbanded ? std::vector<std::string>{order} : std::vector<std::string>{};
        EXPECT_EQ(Posted(), expected) << c.what;
        EXPECT_NE(FindObjectById(fleet.GetId()), nullptr) << c.what;
        fleet.SetSelected(false);
        fleet.SetBattle(nullptr);
    }
}

// The new model waits until the unit stands still outside a battle.
TEST_F(UnitDayTest, TheModelRefreshWaitsForAStandingUnit) {
    CArmy& moving = Make<CArmy>("VEL", 2, {1000}, 731);
    CArmy& fighting = Make<CArmy>("VEL", 2, {1000}, 732);
    CArmy& standing = Make<CArmy>("VEL", 2, {1000}, 733);
    moving.SetPath({1});
    const auto battle = std::make_shared<CLandCombat>();
    fighting.SetBattle(battle);
    for (CArmy* army : {&moving, &fighting, &standing}) {
        army->SetModelRefresh(true);
        army->DailyUpdate();
    }
    EXPECT_TRUE(moving.NeedsModelRefresh());
    EXPECT_TRUE(fighting.NeedsModelRefresh());
    EXPECT_FALSE(standing.NeedsModelRefresh());
}

// The country's day runs each unit's day in its list order; the computer's
// armies left without regiments go after. (Natives stand in land nobody
// owns here: in an owned province they would take it, and go with that.)
TEST_F(UnitDayTest, TheCountrysDayRunsItsUnitsInListOrder) {
    Make<CArmy>("NAT", 4, {1000}, 743);
    Make<CArmy>("NAT", 4, {1000}, 741);
    Make<CArmy>("NAT", 4, {1000}, 742);
    Country("NAT").UpdateDaily();
    EXPECT_EQ(Queued(), (std::vector<int32_t>{743, 741, 742}));
}

}  // namespace
