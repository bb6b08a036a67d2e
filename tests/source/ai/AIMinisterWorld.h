#pragma once
// A running game on the strip A..H (ids 1..8) over the sea S (9) for the
// religion minister's and the builder's tests, with a real king of VEL
// that keeps the money (its start only marks it started: no ministers of
// its own) and the minister under test below it.
//
// VEL holds A B C (its capital A) and, apart from them, E; ORM holds G H.
// Every province is a city of aurelic faith and ostran culture with a base
// tax of 4; VEL keeps one regiment and two warships, so nothing holds its ministers back but
// what a test sets up. What the agents post goes to a recording session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIKing.h"
#include "ai/AIStrategy.h"
#include "country/CountryAccess.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Defines.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "rules/UnitType.h"
#include "source/commands/CommandWorld.h"
#include "support/RecordingSession.h"

// A king whose start only marks it started.
class CAIMinisterTestKing : public CAIKing {
public:
    using CAIKing::CAIKing;
    void Start() override { CAIAgent::Start(); }
};

// The world's buildings in the order the province world reads its own (so
// the technology's indexes stay right): temple, fort, chancery, mill.
inline const char* AIMinisterBuildings() {
    return "temple = { local_tax_modifier = 0.25 cost = 50 }\r\nfort = { fort_level = 1 cost = 100 }\r\n"
           "chancery = { capital = yes local_revolt_risk = -1 cost = 80 }\r\n"
           "mill = { onmap = yes manufactory = { barley } cost = 100 }\r\n";
}

class CAIMinisterWorld : public CCommandWorld {
public:
    static constexpr int32_t A = 1, B = 2, C = 3, D = 4, E = 5, F = 6, G = 7, H = 8;

protected:

    // Vespine and hollow may be annexed for their faith; aurelic has a pope.
    std::string ReligionText() const override {
        return "solarite = { aurelic = { papacy = yes } vespine = { annex = yes } }\r\n"
               "nightly = { umbral = { } hollow = { annex = yes } }\r\n";
    }

    void SetUp() override {
        CCommandWorld::SetUp();
        m_screen.SetSession(m_session.Get());
        m_game.ClearControllers();
        m_foot = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>("minfoot", 1));
        Read("type = infantry\r\n", [this](CReader& r) { m_foot->Read(r); });
        Hold("VEL", {A, B, C, E}, A);
        Hold("ORM", {G, H}, H);
        AddRegiments(1);
        m_warship = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>("minwarship", 2));
        Read("type = big_ship\r\n", [this](CReader& r) { m_warship->Read(r); });
        auto navy = std::make_unique<CNavy>();
        for (int32_t i = 0; i < 2; ++i) {
            auto ship = std::make_unique<CShip>();
            ship->SetType(m_warship);
            navy->AddSubUnit(std::move(ship));
        }
        Country("VEL").AddUnit(std::move(navy));
        Recount();
        Strategy().SetInitialized(true);
    }
    void TearDown() override {
        m_king.reset();
        m_screen.SetSession(nullptr);
        while (!Country("VEL").GetUnits().empty()) Country("VEL").TakeUnit(Country("VEL").GetUnits().back().get());
        CCommandWorld::TearDown();
        DestroyDefines();
    }

    // The country owns and controls the provinces: cities of aurelic faith
    // and ostran culture, base tax 4.
    static void Hold(const char* tag, std::vector<int32_t> ids, int32_t capital) {
        HoldCities(tag, ids, capital);
        for (int32_t id : ids) P(id).SetBaseTax(CFixedPoint(4000), false);
        Country(tag).GetTechnologyStatus().RebuildBonuses();
    }
    static void Recount() {
        DestroyOwnerAreas();
        BuildOwnerAreas();
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) Country(tag).UpdateProvinceTotals();
    }
    // An army of VEL's with that many regiments, counted.
    void AddRegiments(int32_t count) {
        auto army = std::make_unique<CArmy>();
        for (int32_t i = 0; i < count; ++i) {
            auto regiment = std::make_unique<CRegiment>();
            regiment->SetType(m_foot);
            army->AddSubUnit(std::move(regiment));
        }
        Country("VEL").AddUnit(std::move(army));
        Recount();
    }
    static CAIStrategy& Strategy(const char* tag = "VEL") { return Country(tag).GetAIStrategy(); }
    static void SetModifier(const char* tag, int32_t modifier, int32_t raw) {
        Country(tag).GetTotalModifier().SetValue(modifier, CFixedPoint(raw));
    }
    // One value of a defines list ("economy" or "diplomacy"), the rest kept.
    static void SetDefine(const std::string& list, size_t index, int32_t raw) {
        const CDefines& d = *GetDefines();
        const bool economy = list == "economy";
        const size_t count = economy ? CDefines::kEconomyCount : CDefines::kDiplomacyCount;
        std::string text = list + " = {";
        for (size_t i = 0; i < count; ++i) {
            const int32_t kept = i == index ? raw : (economy ? d.GetEconomyValue(i) : d.GetDiplomacyValue(i)).GetRaw();
            const int32_t magnitude = std::abs(kept);
            text += std::string(" ") + (kept < 0 ? "-" : "") + std::to_string(magnitude / 1000) + "." +
                    std::to_string(1000 + magnitude % 1000).substr(1);
        }
        Read(text + " }\r\n", [](CReader& r) { GetDefines()->Read(r); });
        ASSERT_EQ((economy ? d.GetEconomyValue(index) : d.GetDiplomacyValue(index)).GetRaw(), raw);
    }

    // The king of VEL, started, with the money given.
    CAIKing& King(float spendable, float savings = 0.0f) {
        m_king = std::make_unique<CAIMinisterTestKing>(Tag("VEL"));
        m_king->Start();
        m_king->SetSpendable(spendable);
        m_king->SetSavings(savings);
        return *m_king;
    }
    // A minister of the king's made, placed, listed and started as the king
    // does.
    template <class TMinister>
    TMinister& Minister(CAIKing& king) {
        auto* minister = new TMinister(king);
        minister->SetParent(&king);
        king.AddChild(*minister);
        minister->Start();
        return *minister;
    }

    // The posted commands of a kind.
    template <class TCommand>
    std::vector<TCommand*> PostedOf() const {
        return m_session.GetPostedOf<TCommand>();
    }
    int64_t Draws() const { return m_game.GetAIRandomDraws(); }

    CRecordingSession m_session;
    CSubUnitDefinition* m_foot = nullptr;
    CSubUnitDefinition* m_warship = nullptr;
    std::unique_ptr<CAIKing> m_king;
};
