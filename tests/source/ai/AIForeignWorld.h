#pragma once
// A running game for the foreign minister's tests, on a coast:
//
//   x  1 2 3 4 5 ...... 81 ..... 111
//      A B C D E        F        G     land (ids 1..7), one pixel wide, two
//      S S S S S S S S S S S S S S S   high under a black row; the sea S (8)
//                                      below all of them
//
// VEL holds A B C (capital A, a port), ORM D, KAL E, TAM F (a port, 80 from
// A), PAP G (a port, 110 from A). ORM stands between VEL and KAL: with ORM
// as the revolution's target, the crown VEL and the republic KAL stand
// beside it. Everyone follows aurelic with ostran culture and the western
// technology; every province has no manpower, so every strength is 0, and
// each country keeps one regiment standing nowhere: between VEL and any
// other the sides are even (r = 1.0). VEL and the others regard one another
// at 20.0; rulers have no skill; VEL holds three diplomats and a worked-out, balanced strategy.
// The kings are real, their start only marks them started (no ministers of
// their own); what the ministers post goes to a recording session.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/AIForeignMinister.h"
#include "ai/AIKing.h"
#include "ai/AIStrategy.h"
#include "commands/DiplomaticActionCommand.h"
#include "country/CountryAccess.h"
#include "country/DiplomaticAction.h"
#include "country/EnvoyPool.h"
#include "country/GameRelations.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "data/Token.h"
#include "diplomacy/ActionTerms.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Defines.h"
#include "rules/Government.h"
#include "rules/UnitType.h"
#include "source/commands/CommandWorld.h"
#include "support/RecordingSession.h"

// A king whose start only marks it started.
class CAIForeignTestKing : public CAIKing {
public:
    using CAIKing::CAIKing;
    void Start() override { CAIAgent::Start(); }
};

inline SMicroMap AIForeignCoastMap() {
    std::string land(240, '#');
    const char letters[] = {'A', 'B', 'C', 'D', 'E'};
    for (int32_t i = 0; i < 5; ++i) land[static_cast<size_t>(1 + i)] = letters[i];
    land[81] = 'F';
    land[111] = 'G';
    std::string landTerrain(240, '1');
    SMicroMap m;
    m.rows = {std::string(240, '#'), land, land, std::string(240, 'S'), std::string(240, 'S')};
    m.terrainRows = {landTerrain, landTerrain, landTerrain, std::string(240, '2'), std::string(240, '2')};
    m.NameProvinces("ABCDEFGS");
    m.maxProvinces = 9;
    m.seaStarts = "8";
    m.positions = "1 = { port = { x = 1.0 y = 3.0 } }\r\n6 = { port = { x = 81.0 y = 3.0 } }\r\n"
                  "7 = { port = { x = 111.0 y = 3.0 } }\r\n";
    return m;
}

class CAIForeignWorld : public CCommandWorld {
protected:
    static constexpr int32_t A = 1, B = 2, C = 3, D = 4, E = 5, F = 6, G = 7, S = 8;

    SMicroMap Map() const override { return AIForeignCoastMap(); }
    std::vector<std::string> CountryTags() const override {
        return {"REB", "NAT", "PIR", "VEL", "ORM", "TAM", "KAL", "PAP"};
    }
    // Vespine, of aurelic's group, may be annexed; umbral is of another group.
    std::string ReligionText() const override {
        return "solarite = { aurelic = { } vespine = { annex = yes } }\r\nnightly = { umbral = { } }\r\n";
    }

    static const std::vector<const char*>& Tags() {
        static const std::vector<const char*> tags = {"VEL", "ORM", "TAM", "KAL", "PAP"};
        return tags;
    }

    void SetUp() override {
        CCommandWorld::SetUp();
        m_screen.SetSession(m_session.Get());
        m_game.ClearControllers();
        m_game.SeedAIRandom(5);
        m_foot = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>("fmfoot", 1));
        Read("type = infantry\r\n", [this](CReader& r) { m_foot->Read(r); });
        Read("crown = { monarchy = yes }\r\nfree_state = { republic = yes }\r\n",
             [this](CReader& r) { LoadGovernmentDatabase(m_governments, r); });
        Hold("VEL", {A, B, C}, A);
        Hold("ORM", {D}, D);
        Hold("KAL", {E}, E);
        Hold("TAM", {F}, F);
        Hold("PAP", {G}, G);
        for (const char* tag : Tags()) {
            Country(tag).SetGovernment(m_governments.Find(std::string(tag) == "KAL" ? "free_state" : "crown"), false);
            Regiments(tag, 1);
            // Rulers of no skill: none adds to a war's worth or an answer.
            if (CMonarch* ruler = Country(tag).GetMonarch()) {
                ruler->SetADM(0);
                ruler->SetDIP(0);
                ruler->SetMIL(0);
            }
        }
        for (const char* other : Tags())
            if (std::string(other) != "VEL") Regard("VEL", other, 20000);
        Country("VEL").AddEnvoys(ENVOY_DIPLOMATS, CFixedPoint(3000));
        Recount();
        Strategy().SetInitialized(true);
        Strategy().SetPersonality(CAIStrategy::kPersonalityBalanced);
        Strategy().SetConsolidate(false);
    }

    void TearDown() override {
        m_kings.clear();
        m_screen.SetSession(nullptr);
        for (const char* tag : Tags())
            while (!Country(tag).GetUnits().empty()) Country(tag).TakeUnit(Country(tag).GetUnits().back().get());
        ClearWarsAndAccess();
        ClearGameRelations();
        CCommandWorld::TearDown();
        DestroyDefines();
    }

    // The country owns and controls the provinces: cities of aurelic faith
    // and ostran culture without manpower.
    static void Hold(const char* tag, std::vector<int32_t> ids, int32_t capital) {
        HoldCities(tag, ids, capital);
        for (int32_t id : ids) P(id).SetManpower(CFixedPoint(0), false);
    }
    static void Recount() {
        DestroyOwnerAreas();
        BuildOwnerAreas();
        for (const char* tag : Tags()) Country(tag).UpdateProvinceTotals();
    }
    // An army of the country standing nowhere, with that many regiments.
    void Regiments(const char* tag, int32_t count) {
        auto army = std::make_unique<CArmy>();
        for (int32_t i = 0; i < count; ++i) {
            auto regiment = std::make_unique<CRegiment>();
            regiment->SetType(m_foot);
            army->AddSubUnit(std::move(regiment));
        }
        Country(tag).AddUnit(std::move(army));
    }
    static CAIStrategy& Strategy(const char* tag = "VEL") { return Country(tag).GetAIStrategy(); }
    static CDiplomacyStatus& Status(const char* owner, const char* other) {
        return *Country(owner).GetDiplomacyStatus(Tag(other).GetIndex());
    }
    // Both records of the pair at the value (thousandths).
    static void Regard(const char* first, const char* second, int32_t raw) {
        Status(first, second).SetValue(CFixedPoint(raw));
        Status(second, first).SetValue(CFixedPoint(raw));
    }
    static void Marry(const char* first, const char* second) {
        CreateTermRelation<CRoyalMarriage>(Tag(first), Tag(second), CKT7Date("1440.1.1"));
    }
    void Govern(const char* tag, const char* government) {
        Country(tag).SetGovernment(m_governments.Find(government), false);
    }
    // The game option of the opponents' eagerness for war.
    void Aggressiveness(int32_t value) {
        std::vector<int32_t> options = m_game.GetGamePlaySettings().GetOptions();
        options[GAMEPLAY_AI_AGGRESSIVENESS] = value;
        ASSERT_TRUE(m_game.GetGamePlaySettings().SetOptions(options));
    }
    // A human plays the country (a game of one machine, no session of many).
    void Human(const char* tag) { m_game.SetCountryController(Tag(tag), CONTROLLER_LOCAL_HUMAN); }

    // The king of the country, started, with the spendable money.
    CAIKing& King(const char* tag = "VEL", float spendable = 0.0f) {
        m_kings.push_back(std::make_unique<CAIForeignTestKing>(Tag(tag)));
        CAIKing& king = *m_kings.back();
        king.Start();
        king.SetSpendable(spendable);
        return king;
    }
    // The foreign minister of the king, placed and started as the king does.
    CAIForeignMinister& Minister(CAIKing& king) {
        auto* minister = new CAIForeignMinister(king);
        minister->SetParent(&king);
        king.AddChild(*minister);
        minister->Start();
        return *minister;
    }
    CAIForeignMinister& Minister(const char* tag = "VEL") { return Minister(King(tag)); }

    // The diplomatic actions posted, as "keyword ACTOR>RECIPIENT" (with
    // " end" for one that ends its relation); emptied.
    std::vector<std::string> TakeActions() {
        std::vector<std::string> posted;
        for (const auto& command : m_session.GetPostedCommands()) {
            const auto* carried = dynamic_cast<const CDiplomaticActionCommand*>(command.get());
            if (!carried) {
                posted.push_back("other");
                continue;
            }
            const CDiplomaticAction& action = carried->GetAction();
            posted.push_back(GetTokenText(action.GetActionType()) + " " + action.GetActor().GetText() + ">" +
                             action.GetRecipient().GetText() + (action.IsEstablish() ? "" : " end"));
        }
        m_session.ClearPostedCommands();
        return posted;
    }
    int64_t Draws() const { return m_game.GetAIRandomDraws(); }

    CRecordingSession m_session;
    CSubUnitDefinition* m_foot = nullptr;
    CGovernmentDatabase m_governments;
    std::vector<std::unique_ptr<CAIForeignTestKing>> m_kings;
};
