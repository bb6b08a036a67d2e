#pragma once
// The colonising and trading ministers' world: the country query world's
// framed strip A .. H (ids 1 .. 8) over the sea S (9), ports at A and H,
// widened so that the island I (10), TAM's, lies on a continent of its own
// more than 200 away either way round the world. VEL (aurelic, ostran, western) holds the cities A to
// D (capital B) with one regiment and one warship, ORM (vespine) G and H,
// TAM (umbral) I; E and F are free, E with VEL's city D beside it. VEL's
// technology has merchants (level 1), and a colonial range that reaches the
// whole strip.
//
// A running game is installed: what the agents post goes to a recording
// session, and their draws come from the game's opponents' generator. The
// ministers hang below a real king of VEL that is never started (so none
// of the other ministers is made).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIKing.h"
#include "ai/AIStrategy.h"
#include "commands/ConstructionCommands.h"
#include "commands/EconomyCommands.h"
#include "commands/RegisterCommands.h"
#include "country/EnvoyPool.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "map/ConstructionKinds.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/UnitType.h"
#include "session/Command.h"
#include "source/country/CountryQueryWorld.h"

class CExpansionWorld : public CountryQueriesTest {
public:
    static constexpr int32_t A = 1, B = 2, C = 3, D = 4, E = 5, F = 6, G = 7, H = 8, S = 9, I = 10;

    std::string TechnologyText() const override {
        return "tables = { land_tech = {\r\n"
               "  technology = { id = 0 average_year = 1400 range = 2500 }\r\n"
               "  technology = { id = 1 average_year = 1420 merchants = yes }\r\n"
               "} }\r\n"
               "groups = { western = { modifier = 1.0 } eastern = { modifier = 0.5 } slow = { modifier = 0.3 } }\r\n";
    }
    // Hollow may be annexed for its faith.
    std::string ReligionText() const override {
        return "solarite = { aurelic = { } vespine = { } }\r\nnightly = { umbral = { } hollow = { annex = yes } }\r\n";
    }
    SMicroMap Map() const override {
        SMicroMap m = CountryQueriesTest::Map();
        const size_t width = 420;
        for (std::string& row : m.rows) row.resize(width, '#');
        for (std::string& row : m.terrainRows) row.resize(width, '1');
        m.rows[1][210] = m.rows[1][211] = m.rows[2][210] = m.rows[2][211] = 'I';
        m.NameProvinces("ABCDEFGHSI");
        m.maxProvinces = 11;
        m.continents = "west = { 1 2 3 4 5 6 7 8 }\r\neast = { 10 }\r\n";
        return m;
    }

protected:
    void SetUp() override {
        CountryQueriesTest::SetUp();
        RegisterCommands();
        m_game.SetCurrentDate(CKT7Date("1450.6.1"));
        SetGameState(&m_game);
        m_game.SetCurrentScreen(&m_screen);
        m_screen.SetSession(m_session.Get());
        Own("VEL", {D});
        Own("TAM", {I});
        for (int32_t id : {A, B, C, D}) P(id).AddCore(Tag("VEL"), false);
        for (int32_t id : {D, I}) P(id).SetCitySize(CFixedPoint(2000000), false, false);
        Country("TAM").SetCapitalId(I);
        // Only what a country has discovered is known to it.
        m_game.GetGamePlaySettings().SetDiscovery(true);
        const char* religions[] = {"aurelic", "vespine", "umbral"};
        const char* tags[] = {"VEL", "ORM", "TAM"};
        for (int32_t i = 0; i < 3; ++i) Country(tags[i]).SetReligion(Religion(religions[i]));
        for (int32_t id : {A, B, C, D, E, F}) {
            P(id).SetCulture(Culture("ostran"), false);
            P(id).SetReligion(Religion("aurelic"), false);
        }
        Country("VEL").SetPrimaryCulture(Culture("ostran"));
        Country("VEL").SetTechnologyGroup(GetTechnologyDatabase().FindGroup("western"), false);
        MerchantTechnology(true);
        for (int32_t id = A; id <= I; ++id)
            if (id != S) P(id).Discover(Tag("VEL"), CKT7Date(), false, false);
        // One regiment and one warship: while the income is 0 the strategy
        // wants no more.
        CSubUnitDefinition* foot =
            GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>("expansion_foot", 90));
        Read("type = infantry\r\n", [foot](CReader& r) { foot->Read(r); });
        CSubUnitDefinition* warship =
            GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>("expansion_warship", 91));
        Read("type = big_ship\r\n", [warship](CReader& r) { warship->Read(r); });
        auto army = std::make_unique<CArmy>();
        auto regiment = std::make_unique<CRegiment>();
        regiment->SetType(foot);
        army->AddSubUnit(std::move(regiment));
        Country("VEL").AddUnit(std::move(army));
        auto navy = std::make_unique<CNavy>();
        auto ship = std::make_unique<CShip>();
        ship->SetType(warship);
        navy->AddSubUnit(std::move(ship));
        Country("VEL").AddUnit(std::move(navy));
        Recount();
        m_king = std::make_unique<CAIKing>(Tag("VEL"));
    }

    void TearDown() override {
        m_king.reset();
        m_screen.SetSession(nullptr);
        m_game.ClearOpponents();
        m_game.SetCurrentScreen(nullptr);
        SetGameState(nullptr);
        ClearCommands();
        while (!Country("VEL").GetUnits().empty())
            Country("VEL").TakeUnit(Country("VEL").GetUnits().back().get());
        CountryQueriesTest::TearDown();
    }

public:
    // Owner areas and province totals after the provinces changed hands.
    static void Recount() {
        BuildOwnerAreas();
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) Country(tag).UpdateProvinceTotals();
    }

    // The defines with one country value changed (raw thousandths).
    static void SetCountryValue(size_t index, int32_t raw) {
        std::string list = "country = {";
        for (size_t i = 0; i < CDefines::kCountryCount; ++i) {
            const int32_t value = i == index ? raw : GetDefines()->GetCountryValue(i).GetRaw();
            const int32_t magnitude = std::abs(value);
            list += std::string(value < 0 ? " -" : " ") + std::to_string(magnitude / 1000) + "." +
                    std::to_string(1000 + magnitude % 1000).substr(1);
        }
        Read(list + " }\r\n", [](CReader& r) { GetDefines()->Read(r); });
        ASSERT_EQ(GetDefines()->GetCountryValue(index).GetRaw(), raw);
    }

    // VEL's land technology at level 1, which brings merchants, or at 0.
    static void MerchantTechnology(bool on) {
        Country("VEL").GetTechnologyStatus().SetLevel(0, on ? 1 : 0);
        Country("VEL").GetTechnologyStatus().RebuildBonuses();
    }

    static CAIStrategy& Strategy() { return Country("VEL").GetAIStrategy(); }

    // A minister of VEL's below the king, placed as the king places its
    // ministers but not started.
    template <class TMinister>
    TMinister& Minister() {
        auto* minister = new TMinister(*m_king);
        minister->SetParent(m_king.get());
        m_king->AddChild(*minister);
        return *minister;
    }

    // The next draws the opponents' generator gives after seeding; the
    // generator is seeded again, so the agents draw the same numbers.
    std::vector<int32_t> Draws(int32_t seed, int32_t count) {
        m_game.SeedAIRandom(seed);
        std::vector<int32_t> draws;
        for (int32_t i = 0; i < count; ++i) draws.push_back(m_game.GetAIRandom() & 0x7FFFFFFF);
        m_game.SeedAIRandom(seed);
        return draws;
    }
    int64_t DrawCount() const { return m_game.GetAIRandomDraws(); }

    // The commands posted: "colonist <province>", "merchant <province>" or
    // "other".
    std::vector<std::string> Posted() const {
        std::vector<std::string> posted;
        for (const auto& command : m_session.GetPostedCommands()) {
            if (const auto* colonist = dynamic_cast<const CSendColonistCommand*>(command.get()))
                posted.push_back("colonist " + std::to_string(colonist->GetProvince()));
            else if (const auto* merchant = dynamic_cast<const CSendMerchantCommand*>(command.get()))
                posted.push_back("merchant " + std::to_string(merchant->GetProvince()));
            else
                posted.push_back("other");
        }
        return posted;
    }

    double m_now = 0.0;
    CGameState m_game;
    CKT7Idler m_screen{nullptr, [this] { return m_now; }};
    std::unique_ptr<CAIKing> m_king;
};
