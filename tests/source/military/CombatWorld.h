#pragma once
// The opponent world made ready for battles: the strip A..H (ids 1..8) over
// the sea S (9), VEL holding A to C and ORM D to H (unless a test hands the
// provinces out otherwise), the two at war. It makes unit types, armies,
// fleets and land battles in D, and leaves the random stream, the combat
// manager, the wars, the defines, the on-actions and the day log as it found
// them, whatever the test did with them.
#include <gtest/gtest.h>

#include <memory>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "country/CountryDayLog.h"
#include "data/Random.h"
#include "military/Combat.h"
#include "military/CombatManager.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Defines.h"
#include "rules/TechnologyStatus.h"
#include "script/OnAction.h"
#include "source/game/OpponentWorld.h"

// Notes each hook fired for a country as "hook TAG event".
class CHookDayLog : public CCountryDayLog {
public:
    void OnActionPicked(const CCountry& country, const char* hook, int32_t eventId) override {
        lines.push_back(std::string(hook) + " " + country.GetTag().GetText() + " " + std::to_string(eventId));
    }
    std::vector<std::string> lines;
};

class CCombatWorld : public COpponentWorld {
public:
    // Where land battles are fought (D) and the sea (S).
    static constexpr int32_t kBattleProvince = 4;
    static constexpr int32_t kSea = 9;

protected:

    // The first id the builders hand out is one above this; tests keep the
    // ids they were written with.
    explicit CCombatWorld(int32_t lastId = 900) : m_nextId(lastId) {}

    void SetUp() override {
        COpponentWorld::SetUp();
        OwnProvinces();
        SetAtWar(Tag("VEL"), Tag("ORM"), true);
        m_seedBefore = GameRandomSeed;
        m_drawsBefore = GameRandomDrawCount;
    }

    void TearDown() override {
        SetCountryDayLog(nullptr);
        m_landBattle.reset();
        m_game.GetCombatManager().Clear();
        ClearWarsAndAccess();
        DestroyOnActionDatabase();
        DestroyDefines();
        // The stream as the test found it: a later test in the same program
        // must not start from the seed this one set.
        GameRandomSeed = m_seedBefore;
        GameRandomDrawCount = m_drawsBefore;
        RestoreGameRandom();
        COpponentWorld::TearDown();
    }

    // Who holds which province of the strip.
    virtual void OwnProvinces() {
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5, 6, 7, 8});
    }

    // The second land level, which every fighting country reaches: shock
    // 0.8 and fire 0.5 for the three land arms, land morale 2.5.
    static std::string LandLevelText() {
        return "tables = { land_tech = { technology = { id = 0 average_year = 1400 } "
               "technology = { id = 1 average_year = 1410 infantry_fire = 0.5 infantry_shock = 0.8 "
               "cavalry_fire = 0.5 cavalry_shock = 0.8 artillery_fire = 0.5 artillery_shock = 0.8 "
               "land_morale = 2.5 } } }\r\n"
               "groups = { western = { modifier = 1.0 } eastern = { modifier = 0.5 } }\r\n";
    }
    // The same level for ships: every ship fires at 0.5 and shocks at 0.8;
    // naval morale 3.0.
    static std::string NavalLevelText() {
        return "tables = { land_tech = { technology = { id = 0 average_year = 1400 } "
               "technology = { id = 1 average_year = 1410 bigship_fire = 0.5 bigship_shock = 0.8 "
               "lightship_fire = 0.5 lightship_shock = 0.8 galley_fire = 0.5 galley_shock = 0.8 "
               "transport_fire = 0.5 transport_shock = 0.8 naval_morale = 3.0 } } }\r\n"
               "groups = { western = { modifier = 1.0 } eastern = { modifier = 0.5 } }\r\n";
    }
    // Each country at the level of the first table.
    static void SetLevel(std::initializer_list<const char*> tags, int32_t level) {
        for (const char* tag : tags) {
            CTechnologyStatus& technology = Country(tag).GetTechnologyStatus();
            technology.SetLevel(0, level);
            technology.RebuildBonuses();
        }
    }

    // Foot whose every value is 1.
    static constexpr const char* kPlainFoot =
        "type = infantry maneuver = 1 offensive_morale = 1 defensive_morale = 1 offensive_fire = 1 "
        "defensive_fire = 1 offensive_shock = 1 defensive_shock = 1\r\n";

    static const CSubUnitDefinition* AddUnitType(const char* name, int32_t index, const std::string& body) {
        CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>(name, index));
        Read(body, [type](CReader& r) { type->Read(r); });
        return type;
    }
    static std::vector<const CSubUnitDefinition*> Many(const CSubUnitDefinition* type, int32_t n) {
        return std::vector<const CSubUnitDefinition*>(static_cast<size_t>(n), type);
    }

    // An army of the country, its country's own, standing nowhere yet: one
    // regiment per type given, each at the strength and morale given.
    CArmy& RaiseArmy(const char* tag, const std::vector<const CSubUnitDefinition*>& types, int32_t strength = 1000,
                     int32_t morale = 1000) {
        auto army = std::make_unique<CArmy>();
        army->SetId(CId(43, ++m_nextId));
        army->SetOwner(Tag(tag));
        for (const CSubUnitDefinition* type : types) {
            auto regiment = std::make_unique<CRegiment>();
            regiment->SetId(CId(44, ++m_nextId));
            regiment->SetType(type);
            regiment->SetStrength(CFixedPoint(strength));
            regiment->SetMorale(CFixedPoint(morale));
            army->AddSubUnit(std::move(regiment));
        }
        CArmy& made = *army;
        Country(tag).AddUnit(std::move(army));
        return made;
    }
    // The army standing in the province, come from C (from D when it stands
    // in C).
    CArmy& Army(const char* tag, const std::vector<const CSubUnitDefinition*>& types, int32_t strength = 1000,
                int32_t morale = 1000, int32_t at = kBattleProvince) {
        CArmy& made = RaiseArmy(tag, types, strength, morale);
        made.SetLocation(&P(at));
        made.SetPreviousProvince(&P(at == 3 ? 4 : 3));
        return made;
    }
    // An army of so many regiments of m_foot.
    CArmy& FootArmy(const char* tag, int32_t regiments, int32_t strength = 1000, int32_t at = kBattleProvince) {
        return Army(tag, Many(m_foot, regiments), strength, 1000, at);
    }

    // A fleet of the country in the sea, one ship per type given.
    CNavy& Fleet(const char* tag, const std::vector<const CSubUnitDefinition*>& types = {}, int32_t at = kSea) {
        auto navy = std::make_unique<CNavy>();
        navy->SetId(CId(43, ++m_nextId));
        navy->SetOwner(Tag(tag));
        for (const CSubUnitDefinition* type : types) {
            auto ship = std::make_unique<CShip>();
            ship->SetId(CId(45, ++m_nextId));
            ship->SetType(type);
            navy->AddSubUnit(std::move(ship));
        }
        CNavy& made = *navy;
        Country(tag).AddUnit(std::move(navy));
        made.SetLocation(&P(at));
        return made;
    }

    static std::vector<CSubUnit*> Regiments(const CUnit& unit) {
        return std::vector<CSubUnit*>(unit.GetSubUnits().begin(), unit.GetSubUnits().end());
    }

    // The stream started afresh from the seed.
    static void StartStream(int32_t seed) {
        GameRandomSeed = seed;
        RestartStream();
    }
    // The stream back at its seed's first draw.
    static void RestartStream() {
        GameRandomDrawCount = 0;
        ResetGameRandom();
    }

    // The land battle in D with the first army attacking, held by the test
    // (not the manager); placed, as its start does, when asked. Whatever
    // placing it drew, the day starts from the seed's first draw.
    CLandCombat& Battle(CArmy& attacker, CArmy& defender, bool deploy = true) {
        m_landBattle = std::make_shared<CLandCombat>();
        m_landBattle->Setup();
        m_landBattle->SetLocation(&P(kBattleProvince));
        m_landBattle->SetTerrain(nullptr);
        m_landBattle->AddAttackerUnit(attacker);
        m_landBattle->AddDefenderUnit(&defender);
        if (deploy) {
            Land(m_landBattle->GetAttacker()).Deploy(m_landBattle->GetDefender());
            Land(m_landBattle->GetDefender()).Deploy(m_landBattle->GetAttacker());
        }
        RestartStream();
        return *m_landBattle;
    }
    static CLandCombatant& Land(CCombatant& side) { return static_cast<CLandCombatant&>(side); }
    static const CLandCombatant& Land(const CCombatant& side) { return static_cast<const CLandCombatant&>(side); }

    const CSubUnitDefinition* m_foot = nullptr;
    int32_t m_nextId;

private:
    std::shared_ptr<CLandCombat> m_landBattle;
    int32_t m_seedBefore = 0;
    int32_t m_drawsBefore = 0;
};
