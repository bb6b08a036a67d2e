#pragma once
// A running game for the garrison minister's tests: a row of twelve land
// provinces above a row of three long ones, all over one sea.
//
//   y0  #AABBCCDDEEFFGGHHIIJJKKLL#   A (1) .. L (12)
//   y1  #AABBCCDDEEFFGGHHIIJJKKLL#
//   y2  #MMMMMMMMMMNNNNNNOOOOOOOO#   M (13) under A..E, N (14) under F..H,
//   y3  #MMMMMMMMMMNNNNNNOOOOOOOO#   O (15) under I..L; each has a port
//   y4  #SSSSSSSSSSSSSSSSSSSSSSSS#   S (16) sea
//
// Each test gives the land out itself (Hold); every held province is a city
// with no cores and no base tax. A real king of VEL whose start only marks
// it started (no ministers of its own) has the minister under test below it.
// What the agents post goes to a recording session.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/AIGarrisonMinister.h"
#include "ai/AIKing.h"
#include "ai/AIStrategy.h"
#include "commands/MoveOrder.h"
#include "commands/UnitCommands.h"
#include "commands/UnitOrganisationCommands.h"
#include "country/CountryAccess.h"
#include "country/Relation.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/ModifierDefinitions.h"
#include "rules/UnitType.h"
#include "source/commands/CommandWorld.h"
#include "support/RecordingSession.h"

class CAIGarrisonTestKing : public CAIKing {
public:
    using CAIKing::CAIKing;
    void Start() override { CAIAgent::Start(); }
};

inline SMicroMap GarrisonRowsMap() {
    SMicroMap m;
    m.rows = {"##########################", "#AABBCCDDEEFFGGHHIIJJKKLL#", "#AABBCCDDEEFFGGHHIIJJKKLL#",
              "#MMMMMMMMMMNNNNNNOOOOOOOO#", "#MMMMMMMMMMNNNNNNOOOOOOOO#", "#SSSSSSSSSSSSSSSSSSSSSSSS#",
              "##########################"};
    m.terrainRows = {"11111111111111111111111111", "11111111111111111111111111", "11111111111111111111111111",
                     "11111111111111111111111111", "11111111111111111111111111", "22222222222222222222222222",
                     "22222222222222222222222222"};
    m.NameProvinces("ABCDEFGHIJKLMNOS");
    m.maxProvinces = 17;
    m.seaStarts = "16";
    m.positions = "13 = { port = { x = 5.0 y = 5.0 } }\r\n14 = { port = { x = 13.0 y = 5.0 } }\r\n"
                  "15 = { port = { x = 19.0 y = 5.0 } }\r\n";
    return m;
}

class CGarrisonWorld : public CCommandWorld {
public:
    static constexpr int32_t A = 1, B = 2, C = 3, D = 4, E = 5, F = 6, G = 7, H = 8, I = 9, J = 10, K = 11,
                             L = 12, M = 13, N = 14, O = 15, S = 16;

protected:
    SMicroMap Map() const override { return GarrisonRowsMap(); }

    void SetUp() override {
        CCommandWorld::SetUp();
        m_screen.SetSession(m_session.Get());
        m_game.ClearControllers();
        m_foot = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>("garfoot", 1));
        Read("type = infantry\r\n", [this](CReader& r) { m_foot->Read(r); });
        m_horse = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>("garhorse", 2));
        Read("type = cavalry\r\n", [this](CReader& r) { m_horse->Read(r); });
    }
    void TearDown() override {
        m_king.reset();
        HeldCombats().clear();
        m_screen.SetSession(nullptr);
        for (const char* tag : {"VEL", "ORM", "TAM"})
            while (!Country(tag).GetUnits().empty()) Country(tag).TakeUnit(Country(tag).GetUnits().back().get());
        CCommandWorld::TearDown();
    }

    // The country owns and controls the provinces (cities, no cores, no
    // base tax); the first is its capital.
    static void Hold(const char* tag, std::vector<int32_t> ids) {
        for (int32_t id : ids) {
            P(id).SetOwner(Tag(tag), CKT7Date(), false, false);
            P(id).SetCitySize(CFixedPoint(2000000), false, false);
        }
        if (!ids.empty()) Country(tag).SetCapitalId(ids.front());
    }
    // Nobody holds or owns the provinces any more.
    static void Release(std::vector<int32_t> ids) {
        for (int32_t id : ids) {
            P(id).SetController(CCountryTag(), CKT7Date(), false);
            P(id).SetOwner(CCountryTag(), CKT7Date(), false, false);
        }
    }
    // The owner areas (each in a group of its own) and the countries'
    // totals made afresh.
    static void Recount() {
        DestroyOwnerAreas();
        BuildOwnerAreas();
        RebuildOwnerAreas();
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) Country(tag).UpdateProvinceTotals();
    }
    static CModifier& Local(int32_t id) { return const_cast<CModifier&>(P(id).GetModifiers()); }
    // Every passable border of the province becomes impassable.
    static void WallIn(int32_t id) {
        CProvinceTemplate& shape = *P(id).GetTemplate();
        for (int32_t i = 0; i < static_cast<int32_t>(shape.GetNeighbors().size()); ++i)
            shape.SetNeighborEntry(i, NEIGHBOR_IMPASSABLE, 0);
    }

    // The king of VEL, started, and its garrison minister made, placed,
    // listed and started as the king does.
    CAIGarrisonMinister& Minister() {
        m_king = std::make_unique<CAIGarrisonTestKing>(Tag("VEL"));
        m_king->Start();
        auto* minister = new CAIGarrisonMinister(*m_king);
        minister->SetParent(m_king.get());
        m_king->AddChild(*minister);
        minister->Start();
        m_minister = minister;
        return *minister;
    }

    // An army of the country in the province with the regiments given,
    // under a new run-time id; handed to the minister when asked.
    CArmy& Army(const char* tag, int32_t at, std::vector<const CSubUnitDefinition*> regiments, bool held = true) {
        auto owned = std::make_unique<CArmy>();
        CArmy& army = *owned;
        army.SetOwner(Tag(tag));
        army.SetName(std::string(tag) + " army " + std::to_string(++m_armies));
        army.SetId(CreateNewId());
        for (const CSubUnitDefinition* type : regiments) {
            auto regiment = std::make_unique<CRegiment>();
            regiment->SetType(type);
            army.AddSubUnit(std::move(regiment));
        }
        Country(tag).AddUnit(std::move(owned));
        army.SetLocation(&P(at));
        if (held && m_minister) m_minister->AddArmy(army);
        return army;
    }
    CArmy& Foot(const char* tag, int32_t at, int32_t regiments, bool held = true) {
        return Army(tag, at, std::vector<const CSubUnitDefinition*>(static_cast<size_t>(regiments), m_foot), held);
    }

    static const COwnerArea& AreaOf(int32_t id) { return *P(id).GetOwnerArea(); }

    // The posted commands of a kind.
    template <class TCommand>
    std::vector<TCommand*> PostedOf() const {
        return m_session.GetPostedOf<TCommand>();
    }
    int64_t Draws() const { return m_game.GetAIRandomDraws(); }

    CRecordingSession m_session;
    CSubUnitDefinition* m_foot = nullptr;
    CSubUnitDefinition* m_horse = nullptr;
    std::unique_ptr<CAIGarrisonTestKing> m_king;
    CAIGarrisonMinister* m_minister = nullptr;
    int32_t m_armies = 0;
};
