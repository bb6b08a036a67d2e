#pragma once
// A running game on a coast for the recruit and spy ministers' tests:
//
//   y1  #AABBCCDDEEFFGGHH#   A (1) .. E (5) VEL, F (6) G (7) ORM, H (8) TAM
//   y2  #AABBCCDDEEFFGGHH#   A and E have ports; H lies on a continent of
//   y3  #SSSSSSSSSSSSSSSS#   its own, the rest on the western one; S (9) sea
//
// VEL has a core on its land, one unit type of every category preferred,
// and a king (a real one, whose start only marks it started) with the
// minister under test below it. Every unit costs 10 ducats, a leader 5 (no
// tax anywhere). In the quiet world of the set-up no strategy hold is on:
// VEL wants nothing, holds 4 regiments against a wanted army of 4 (its land
// force limit) and has
// a treasury goal, so its ministers may spend; it has one warship against a
// wanted fleet of one (its naval force limit).
// What the ministers post goes to a recording session.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/AIKing.h"
#include "ai/AIStrategy.h"
#include "commands/ConstructionCommands.h"
#include "commands/SpyCommand.h"
#include "country/CountryOrders.h"
#include "country/EnvoyPool.h"
#include "country/SpyAction.h"
#include "map/OwnerArea.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Defines.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Technology.h"
#include "rules/UnitType.h"
#include "source/ai/AIUnitDeletion.h"
#include "source/commands/CommandWorld.h"
#include "support/RecordingSession.h"

// A king whose start only marks it started: no ministers of its own.
class CAIRecruitTestKing : public CAIKing {
public:
    using CAIKing::CAIKing;
    void Start() override { CAIAgent::Start(); }
};

inline SMicroMap AIRecruitCoastMap() {
    SMicroMap m;
    m.rows = {"##################", "#AABBCCDDEEFFGGHH#", "#AABBCCDDEEFFGGHH#", "#SSSSSSSSSSSSSSSS#"};
    m.terrainRows = {"111111111111111111", "111111111111111111", "111111111111111111", "122222222222222222"};
    m.NameProvinces("ABCDEFGHS");
    m.maxProvinces = 10;
    m.seaStarts = "9";
    m.positions = "1 = { port = { x = 1.0 y = 3.0 } }\r\n5 = { port = { x = 9.0 y = 3.0 } }\r\n";
    m.continents = "west = { 1 2 3 4 5 6 7 }\r\neast = { 8 }\r\n";
    return m;
}

class CAIRecruitWorld : public CCommandWorld {
protected:
    static constexpr int32_t A = 1, B = 2, C = 3, D = 4, E = 5, F = 6, G = 7, H = 8, S = 9;
    enum EType { kFoot, kHorse, kGun, kBig, kLight, kGalley, kCog, kTypeCount };

    SMicroMap Map() const override { return AIRecruitCoastMap(); }
    // Besides the western (1.0) and eastern (0.5) groups, a slow one (0.3).
    std::string TechnologyText() const override {
        return "tables = { land_tech = { technology = { id = 0 average_year = 1400 } } }\r\n"
               "groups = { western = { modifier = 1.0 } eastern = { modifier = 0.5 } slow = { modifier = 0.3 } }\r\n";
    }

    void SetUp() override {
        CCommandWorld::SetUp();
        const char* categories[] = {"infantry", "cavalry", "artillery", "big_ship", "light_ship", "galley", "transport"};
        for (int32_t i = 0; i < kTypeCount; ++i) {
            CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Add(
                std::make_unique<CSubUnitDefinition>(std::string("rc_") + categories[i], 90 + i));
            Read(std::string("type = ") + categories[i] + "\r\n", [type](CReader& r) { type->Read(r); });
            m_types[i] = type;
        }
        // VEL's taxes: A 2, B 1, C 4, D 1, E 3; none elsewhere.
        const int32_t taxes[] = {0, 2, 1, 4, 1, 3, 0, 0, 0};
        for (int32_t id = A; id <= H; ++id) {
            P(id).SetBaseTax(CFixedPoint(taxes[id] * 1000), false);
            P(id).SetManpower(CFixedPoint(0), false);
        }
        Own("VEL", {A, B, C, D, E});
        Own("ORM", {F, G});
        Own("TAM", {H});
        CCountry& vel = Country("VEL");
        for (const char* tag : {"VEL", "ORM", "TAM"})
            Country(tag).SetTechnologyGroup(GetTechnologyDatabase().FindGroup("western"), false);
        for (int32_t id = A; id <= E; ++id) P(id).AddCore(Tag("VEL"), false);
        vel.SetCapitalId(A);
        Country("ORM").SetCapitalId(F);
        Country("TAM").SetCapitalId(H);
        for (int32_t i = 0; i < kTypeCount; ++i) vel.SetPreferredUnitType(i, m_types[i]);
        // Every unit 10 ducats: military values 13 .. 19.
        std::string military = "military = {";
        for (size_t i = 0; i < CDefines::kMilitaryCount; ++i)
            military += i >= 13 && i <= 19 ? " 10.000" : " " + Fixed(GetDefines()->GetMilitaryValue(i).GetRaw());
        Read(military + " }\r\n", [](CReader& r) { GetDefines()->Read(r); });
        vel.SetManpower(CFixedPoint(50000));
        vel.SetEstimatedMonthlyIncome(CFixedPoint(100000));
        vel.GetTotalModifier().SetValue(MODIFIER_LAND_FORCELIMIT, CFixedPoint(2000));
        CAIStrategy& strategy = vel.GetAIStrategy();
        strategy.SetInitialized(true);
        strategy.SetArmy(4);
        strategy.SetTreasury(100);
        m_screen.SetSession(m_session.Get());
        m_game.ClearControllers();
        m_game.SeedAIRandom(11);
        m_king = std::make_unique<CAIRecruitTestKing>(Tag("VEL"));
        m_king->Start();
        Regiments("VEL", A, kFoot, 4);
        Regiments("VEL", S, kBig, 1);
        Recount();
    }

    void TearDown() override {
        m_king.reset();
        HeldCombats().clear();
        m_screen.SetSession(nullptr);
        m_game.ClearOpponents();
        for (const char* tag : {"VEL", "ORM", "TAM"}) {
            CCountry& country = Country(tag);
            DeleteCountryUnits(country);
            while (!country.GetLeaders().empty()) country.RemoveLeader(country.GetLeaders().back());
        }
        m_leaders.clear();
        CCommandWorld::TearDown();
        DestroyDefines();
    }

    static std::string Fixed(int32_t raw) {
        const int32_t magnitude = raw < 0 ? -raw : raw;
        return std::string(raw < 0 ? "-" : "") + std::to_string(magnitude / 1000) + "." +
               std::to_string(1000 + magnitude % 1000).substr(1);
    }

    // The minister of the type made as the king makes its ministers: placed
    // below the king and started.
    template <class TMinister>
    TMinister& MakeMinister() {
        auto* minister = new TMinister(*m_king);
        minister->SetParent(m_king.get());
        minister->Start();
        m_king->AddChild(*minister);
        return *minister;
    }

    // One unit of the country with `count` sub-units of the type (an army
    // for regiments, a fleet for ships).
    void Regiments(const char* tag, int32_t at, EType type, int32_t count) {
        if (count <= 0) return;
        std::unique_ptr<CUnit> unit;
        if (type <= kGun)
            unit = std::make_unique<CArmy>();
        else
            unit = std::make_unique<CNavy>();
        unit->SetOwner(Tag(tag));
        for (int32_t i = 0; i < count; ++i) {
            std::unique_ptr<CSubUnit> sub;
            if (type <= kGun)
                sub = std::make_unique<CRegiment>();
            else
                sub = std::make_unique<CShip>();
            sub->SetType(m_types[type]);
            unit->AddSubUnit(std::move(sub));
        }
        CUnit& placed = *unit;
        Country(tag).AddUnit(std::move(unit));
        placed.SetLocation(&P(at));
    }
    // Leaders of a kind in the country's list.
    void Leaders(const char* tag, int32_t kind, int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            m_leaders.push_back(std::make_unique<CLeader>());
            m_leaders.back()->SetType(kind);
            Country(tag).AddLeader(m_leaders.back().get());
        }
    }
    // Removes every VEL unit (its army too).
    void Disband(const char* tag) {
        CCountry& country = Country(tag);
        DeleteCountryUnits(country);
    }
    // Owner areas and totals after the world changed.
    static void Recount() {
        DestroyOwnerAreas();
        BuildOwnerAreas();
        for (const char* tag : {"VEL", "ORM", "TAM"}) Country(tag).UpdateProvinceTotals();
    }

    CAIStrategy& Strategy() { return Country("VEL").GetAIStrategy(); }
    // No strategy hold is on (the quiet world's promise).
    void ExpectQuiet() {
        const CAIStrategy& strategy = Strategy();
        ASSERT_FALSE(strategy.ShouldArmyWait());
        ASSERT_FALSE(strategy.ShouldNavyWait());
        ASSERT_FALSE(strategy.ShouldTransportsWait());
    }

    // The commands posted: "unit <type> <province>" (with " merc <home>" for
    // a mercenary), "leader <kind>", "convert", "spy <action> <province>" or
    // "other"; emptied.
    std::vector<std::string> TakePosted() {
        std::vector<std::string> posted;
        for (const auto& command : m_session.GetPostedCommands()) {
            if (const auto* unit = dynamic_cast<const CConstructUnitCommand*>(command.get())) {
                std::string text = "unit " + unit->GetUnit()->GetName() + " " + std::to_string(unit->GetProvince());
                if (unit->GetMercenary() > 0) text += " merc " + std::to_string(unit->GetMercenary());
                posted.push_back(text);
            } else if (const auto* leader = dynamic_cast<const CCreateLeaderCommand*>(command.get())) {
                posted.push_back("leader " + std::to_string(leader->GetKind()));
            } else if (dynamic_cast<const CConvertKingCommand*>(command.get())) {
                posted.push_back("convert");
            } else if (const auto* spy = dynamic_cast<const CSpyCommand*>(command.get())) {
                posted.push_back("spy " + spy->GetAction()->GetName() + " " + std::to_string(spy->GetTarget()));
            } else {
                posted.push_back("other");
            }
        }
        m_session.ClearPostedCommands();
        return posted;
    }

    CRecordingSession m_session;
    std::unique_ptr<CAIRecruitTestKing> m_king;
    const CSubUnitDefinition* m_types[kTypeCount] = {};
    std::vector<std::unique_ptr<CLeader>> m_leaders;
};
