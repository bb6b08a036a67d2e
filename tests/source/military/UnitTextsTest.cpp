// What the map tells of units: the stack tooltip (which units a hovered army
// or fleet lists, the owner part with friends and rebel factions, the ship,
// men and regiment lines, the arrival line), the size texts, the regiment
// and ship tooltips, and the speed and border cost behind the arrival date.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/ObjectId.h"
#include "game/GameState.h"
#include "gui/TooltipData.h"
#include "map/RebelFaction.h"
#include "military/Combat.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Defines.h"
#include "source/map/ProvinceWorld.h"

namespace {

std::string UnitTextsSampleTable() {
    std::ifstream csv(std::string(KT7_SOURCE_DIR) + "/data/localisation/unittexts.csv", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(csv), {});
}

// The strip world with the sample world's unit texts, a unit type of every
// category and speeds 1.000 .. 1.600 in military defines 6 .. 12 so that
// each define tells itself apart.
class UnitTextsTest : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        m_unitTexts.emplace(UnitTextsSampleTable() +
                                "VEL;Velmar;\r\nORM;Ormand;\r\nREB;Rebels;\r\nNO_LEADER;No leader;\r\n"
                                "pikemen;Pikemen;\r\nriders;Riders;\r\ncarrack;Carrack;\r\n",
                            GetSettings().GetLanguage());
        Read("military = { 0 0 0 0 0 0 1.0 1.1 1.2 1.3 1.4 1.5 1.6 }\r\n", [](CReader& r) { GetDefines()->Read(r); });
        m_pikemen = AddType("pikemen", 1,
                            "type = infantry maneuver = 1 offensive_morale = 2 defensive_morale = 1 "
                            "offensive_fire = 1 defensive_fire = 2 offensive_shock = 3 defensive_shock = 0\r\n");
        m_riders = AddType("riders", 2, "type = cavalry\r\n");
        m_guns = AddType("guns", 3, "type = artillery\r\n");
        m_carrack = AddType("carrack", 4, "type = big_ship hull_size = 40 base_cannons = 24 sail_speed = 8\r\n");
        m_caravel = AddType("caravel", 5, "type = light_ship\r\n");
        m_galley = AddType("galley", 6, "type = galley\r\n");
        m_cog = AddType("cog", 7, "type = transport\r\n");
    }
    void TearDown() override {
        m_units.clear();
        if (m_game) {
            m_game->Reset();
            SetGameState(nullptr);
            m_game.reset();
        }
        DestroyDefines();
        m_unitTexts.reset();
        CProvinceWorld::TearDown();
    }
    static const CSubUnitDefinition* AddType(const char* name, int32_t index, const char* body) {
        CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>(name, index));
        Read(body, [type](CReader& r) { type->Read(r); });
        return type;
    }
    // A unit of the country in the province (none for 0) with subunits of
    // the types, each at the strength given (1.000 when none).
    template <class TUnit>
    TUnit& Make(const char* tag, int32_t at, const char* name, std::vector<const CSubUnitDefinition*> types,
                std::vector<int32_t> strengths = {}) {
        auto unit = std::make_unique<TUnit>();
        unit->SetOwner(Tag(tag));
        unit->SetName(name);
        for (size_t i = 0; i < types.size(); ++i) {
            std::unique_ptr<CSubUnit> sub;
            if (unit->IsArmy()) sub = std::make_unique<CRegiment>();
            else sub = std::make_unique<CShip>();
            sub->SetType(types[i]);
            if (i < strengths.size()) sub->SetStrength(CFixedPoint(strengths[i]));
            unit->AddSubUnit(std::move(sub));
        }
        if (at > 0) unit->SetLocation(&P(at));
        TUnit& made = *unit;
        m_units.push_back(std::move(unit));
        return made;
    }
    CGameState& Game() {
        if (!m_game) {
            m_game = std::make_unique<CGameState>();
            SetGameState(m_game.get());
        }
        return *m_game;
    }

    std::optional<CScopedTextDatabase> m_unitTexts;
    const CSubUnitDefinition* m_pikemen = nullptr;
    const CSubUnitDefinition* m_riders = nullptr;
    const CSubUnitDefinition* m_guns = nullptr;
    const CSubUnitDefinition* m_carrack = nullptr;
    const CSubUnitDefinition* m_caravel = nullptr;
    const CSubUnitDefinition* m_galley = nullptr;
    const CSubUnitDefinition* m_cog = nullptr;
    std::vector<std::unique_ptr<CUnit>> m_units;
    std::unique_ptr<CGameState> m_game;
};

// --- the stack tooltip ---------------------------------------------------------------

// A fleet of two transports ends its ship line with ")" while empty and
// with ") - #3" once armies of two owners with three regiments are aboard;
// the ships are counted big / light / galley / transport; the armies aboard
// stand in the sea but get no lines of their own, nor does an empty fleet.
TEST_F(UnitTextsTest, TheSeaStackListsFleetsWithTheirShipsAndTheRegimentsAboard) {
    CNavy& transports = Make<CNavy>("VEL", 9, "Home Fleet", {m_cog, m_cog});
    Make<CNavy>("ORM", 9, "Empty Fleet", {});
    Make<CNavy>("ORM", 9, "Ormand Fleet", {m_galley, m_caravel, m_galley, m_carrack, m_caravel, m_galley});
    const std::string others = "@ORM(Ormand) - Ormand Fleet (No leader)\n (Ships 1 / 2 / 3 / 0)\n";
    EXPECT_EQ(transports.GetTooltip().text,
              "@VEL(Velmar) - Home Fleet (No leader)\n (Ships 0 / 0 / 0 / 2)\n" + others);

    CArmy& guard = Make<CArmy>("VEL", 9, "Guard", {m_pikemen, m_riders});
    CArmy& allies = Make<CArmy>("ORM", 9, "Allies", {m_pikemen});
    transports.LoadArmy(guard);
    transports.LoadArmy(allies);
    const std::string stack = "@VEL(Velmar) - Home Fleet (No leader)\n (Ships 0 / 0 / 0 / 2) - #3\n" + others;
    EXPECT_EQ(transports.GetTooltip().text, stack);
    EXPECT_EQ(guard.GetTooltip().text, stack);
}

// In a port province the army lists the armies there, never the fleet in
// the port; the fleet lists the port's fleets, never the armies ashore.
// Men and regiments are counted cavalry / infantry / artillery.
TEST_F(UnitTextsTest, InAPortTheArmyListsArmiesAndTheFleetThePortsUnits) {
    CNavy& fleet = Make<CNavy>("VEL", 1, "Home Fleet", {m_carrack});
    CArmy& guard = Make<CArmy>("VEL", 1, "Guard", {m_riders, m_pikemen, m_guns, m_pikemen}, {1000, 500, 250, 1000});
    Make<CArmy>("VEL", 1, "Disbanded", {});
    Make<CNavy>("ORM", 1, "Ormand Fleet", {m_cog});
    Make<CArmy>("ORM", 2, "Neighbours", {m_pikemen});

    EXPECT_EQ(guard.GetTooltip().text,
              "@VEL(Velmar) - Guard (No leader)\n (Men 1,000 / 1,500 / 250)\n (Regiments 1 / 2 / 1)\n");
    EXPECT_EQ(fleet.GetTooltip().text,
              "@VEL(Velmar) - Home Fleet (No leader)\n (Ships 1 / 0 / 0 / 0)\n"
              "@ORM(Ormand) - Ormand Fleet (No leader)\n (Ships 0 / 0 / 0 / 1)\n");
}

// The owner part: "/@" and the friend's tag only for a friend that is set
// and not "XXX"; a rebel army of a faction goes by the faction's name, one
// of none by the rebels' name. A real leader is named, the null one is the
// localised NO_LEADER.
TEST_F(UnitTextsTest, TheOwnerPartShowsFriendsAndRebelFactions) {
    CRebelFaction& faction = Game().AddRebelFaction(std::make_unique<CRebelFaction>());
    faction.SetName("Ostran Zealots");
    Read("army = { id = 901 type = 7 }\r\n", [&faction](CReader& r) { faction.Read(r); });
    CLeader general;
    general.SetType(CLeader::GENERAL);
    general.SetName("Aldric Vorn");
    AssignLeaderId(general);

    struct SCase {
        const char* owner;
        CCountryTag friendTag;
        bool inFaction;
        bool led;
        const char* line;
    };
    const SCase cases[] = {
        {"VEL", CCountryTag(), false, false, "@VEL(Velmar) - Army (No leader)\n"},
        {"VEL", Tag("ORM"), false, true, "@VEL/@ORM(Velmar) - Army (Aldric Vorn)\n"},
        {"VEL", CCountryTag("XXX", 50), false, false, "@VEL(Velmar) - Army (No leader)\n"},
        {"REB", CCountryTag(), true, false, "@REB(Ostran Zealots) - Army (No leader)\n"},
        {"REB", Tag("ORM"), true, false, "@REB/@ORM(Ostran Zealots) - Army (No leader)\n"},
        {"REB", CCountryTag(), false, false, "@REB(Rebels) - Army (No leader)\n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.line);
        CArmy& army = Make<CArmy>(c.owner, 3, "Army", {m_pikemen});
        army.SetFriendTag(c.friendTag);
        if (c.inFaction) army.SetId(CId(7, 901));
        if (c.led) army.SetLeader(&general);
        const std::string text = army.GetTooltip().text;
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.line);
        army.SetLeader(nullptr);
        army.SetLocation(nullptr);
        if (c.inFaction) army.ReleaseId();
    }
}

// --- arrival -----------------------------------------------------------------------------

// A moving unit outside battle ends with the arrival in its next province:
// today plus the days, counted up, the rest of the border takes.
TEST_F(UnitTextsTest, AMovingArmyEndsWithItsArrival) {
    CArmy& army = Make<CArmy>("VEL", 2, "Guard", {m_pikemen});
    const std::string head = "@VEL(Velmar) - Guard (No leader)\n (Men 0 / 1,000 / 0)\n (Regiments 0 / 1 / 0)\n";
    EXPECT_EQ(army.GetTooltip().text, head);

    // Boarding the sea: a border of 7.000. Infantry walks 1.000 a day, so
    // the 2.500 left take three days.
    army.SetPath({9, 3});
    ASSERT_EQ(army.GetMoveCost().GetRaw(), 7000);
    army.SetMovementProgress(CFixedPoint(4500));
    const CKT7Date arrival("1450.6.4");
    EXPECT_EQ(army.GetArrivalDate(), arrival);
    const std::string line = "Arrives in " + P(9).GetName() + " on " +
                             arrival.ToDisplayString(GetSettings().GetTextVariantKey()) + "\n";
    EXPECT_EQ(army.GetTooltip().text, head + line);

    // None in a battle.
    auto battle = std::make_shared<CLandCombat>();
    army.SetBattle(battle);
    EXPECT_EQ(army.GetTooltip().text, head);
}

// The speed by make-up (military defines 6 .. 12), a general's manuever
// (an admiral's does nothing), and the days to the border: counted up to a
// whole day, today once the progress is past the cost.
TEST_F(UnitTextsTest, SpeedAndArrivalFollowTheMakeUpTheLeaderAndTheProgress) {
    struct SCase {
        const char* what;
        bool army;
        std::vector<const CSubUnitDefinition*> types;
        int32_t manuever;  // -1: no leader
        int32_t speed;
    };
    const SCase cases[] = {
        {"infantry and cavalry", true, {m_riders, m_pikemen}, -1, 1000},
        {"cavalry only", true, {m_riders}, -1, 1100},
        {"empty army", true, {}, -1, 1100},
        {"cavalry and artillery", true, {m_riders, m_guns}, -1, 1200},
        {"manuever 3", true, {m_pikemen}, 3, 1150},
        {"big ships", false, {m_carrack, m_caravel}, -1, 1300},
        {"light ships", false, {m_caravel}, -1, 1400},
        {"galleys and big ships", false, {m_carrack, m_galley}, -1, 1500},
        {"light ships and transports", false, {m_caravel, m_cog}, -1, 1600},
        {"admiral", false, {m_caravel}, 3, 1400},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CUnit* unit = c.army ? static_cast<CUnit*>(&Make<CArmy>("VEL", 2, "Unit", c.types))
                             : static_cast<CUnit*>(&Make<CNavy>("VEL", 9, "Unit", c.types));
        CLeader leader;
        leader.SetType(c.army ? CLeader::GENERAL : CLeader::ADMIRAL);
        leader.SetSkills(c.manuever, 0, 0, 0);
        AssignLeaderId(leader);
        if (c.manuever >= 0) unit->SetLeader(&leader);
        EXPECT_EQ(unit->GetMovementSpeed().GetRaw(), c.speed);
        unit->SetLeader(nullptr);
    }

    // Cavalry at 1.100 a day; the days are truncated to thousandths before
    // they are counted up.
    CArmy& army = Make<CArmy>("VEL", 2, "Guard", {m_riders});
    army.SetPath({9});
    const struct {
        int32_t left;
        const char* date;
    } days[] = {{1100, "1450.6.2"}, {1101, "1450.6.2"}, {1102, "1450.6.3"}, {5000, "1450.6.6"},
                {1, "1450.6.1"},    {0, "1450.6.1"},    {-500, "1450.6.1"}};
    for (const auto& d : days) {
        army.SetMovementProgress(CFixedPoint(7000 - d.left));
        EXPECT_EQ(army.GetArrivalDate(), CKT7Date(d.date)) << d.left;
    }
}

// The border cost is the record's, three times as much into a province the
// owner has not discovered (but never for rebels, natives and pirates);
// with no record at all it is 1.000.
TEST_F(UnitTextsTest, UndiscoveredLandTriplesTheBorderCost) {
    // The border from B into the sea costs 7.000 (seven pixels of sea).
    m_view.discoveryOn = true;
    P(9).Discover(Tag("ORM"), CKT7Date("1450.1.1"), false, false);
    for (const char* tag : {"VEL", "ORM", "REB", "NAT", "PIR"}) {
        CArmy& army = Make<CArmy>(tag, 2, tag, {m_pikemen});
        army.SetPath({9});
        EXPECT_EQ(army.GetMoveCost().GetRaw(), std::string(tag) == "VEL" ? 21000 : 7000) << tag;
    }
    // A and C do not touch.
    CArmy& far = Make<CArmy>("ORM", 1, "Far", {m_pikemen});
    far.SetPath({3});
    EXPECT_EQ(far.GetMoveCost().GetRaw(), 1000);
}

// --- size texts ----------------------------------------------------------------------------

TEST_F(UnitTextsTest, SizeTextsAreWholeMenWithOneCommaAndShips) {
    const struct {
        std::vector<int32_t> strengths;
        const char* text;
    } cases[] = {
        {{}, "0"},
        {{999}, "999"},
        {{1000, 5}, "1,005"},
        {{1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 50}, "12,050"},
        {std::vector<int32_t>(1234, 1000), "1234,000"},
    };
    for (const auto& c : cases) {
        std::vector<const CSubUnitDefinition*> types(c.strengths.size(), m_pikemen);
        EXPECT_EQ(Make<CArmy>("VEL", 0, "Army", types, c.strengths).GetSizeText(), c.text);
    }
    std::vector<int32_t> many(1235, 1000);
    many.back() = 567;
    EXPECT_EQ(Make<CArmy>("VEL", 0, "Army", std::vector<const CSubUnitDefinition*>(many.size(), m_pikemen), many)
                  .GetSizeText(),
              "1234,567");
    EXPECT_EQ(Make<CNavy>("VEL", 0, "Fleet", {m_cog, m_carrack, m_cog}, {100, 1000, 20}).GetSizeText(), "3");
}

// --- regiment and ship tooltips ----------------------------------------------------------

// Exact bytes with the sample world's texts, then with texts that show each
// field, so that every substitution's name and value is seen (a ship's
// morale line has no ratings).
TEST_F(UnitTextsTest, RegimentAndShipTooltipsLineByLine) {
    CArmy& army = Make<CArmy>("VEL", 0, "Army", {m_pikemen}, {750});
    CSubUnit& regiment = **army.GetSubUnits().begin();
    regiment.SetName("1st Ostran Regiment");
    regiment.SetMorale(CFixedPoint(2500));
    CNavy& fleet = Make<CNavy>("VEL", 0, "Fleet", {m_carrack}, {640});
    CSubUnit& ship = **fleet.GetSubUnits().begin();
    ship.SetName("Swift");
    ship.SetMorale(CFixedPoint(1250));

    EXPECT_EQ(regiment.GetTooltip(),
              "1st Ostran Regiment\nStrength: 750\nMorale: 2.50\nType: Pikemen\nFire: 1/2\nShock: 3/0\nManeuver: 1");
    EXPECT_EQ(ship.GetTooltip(),
              "Swift\nStrength: 64%\nMorale: 1.25\nType: Carrack\nCannons: 24\nHull size: 40\nSail speed: 8");

    CScopedTextDatabase fields("CODE;ENGLISH;\r\nREGIMENT_SIZE;<$SIZE$>;\r\nCURRENT_MORALE;<$SIZE$|$STATS$>;\r\n"
                               "CATEGORY;<$TYPE$>;\r\nFIRE_STATS;<$STATS$>;\r\nSHOCK_STATS;<$STATS$>;\r\n"
                               "MAN_STATS;<$STATS$>;\r\nCANNONS;C;\r\nHULLSIZE;H;\r\nSAILSPEED;S;\r\n"
                               "pikemen;Pike;\r\ncarrack;Carr;\r\n",
                               GetSettings().GetLanguage());
    EXPECT_EQ(regiment.GetTooltip(), "1st Ostran Regiment\n<750><2.50|2/1><Pike><1/2><3/0><1>");
    EXPECT_EQ(ship.GetTooltip(), "Swift\n<64%><1.25|NO_TEXT_FOR_KEY STATS><Carr>\nC: 24\nH: 40\nS: 8");
}

}  // namespace
