// The pirates across a save: a game saved in the middle of a pirate's life
// and loaded again goes on as the unbroken game does, day for day. The life
// on the strip world: plain pirates put to sea in the only sea zone (9) and
// raid a coast until they are sunk; a privateer of VEL rises in VEL's land
// and sails on for a coast that is not its sponsor's; once it is sunk in turn
// no pirates put to sea, for the zone is among the recent ones.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/MoveOrder.h"
#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Writer.h"
#include "map/Pirates.h"
#include "map/RebelManager.h"
#include "military/Unit.h"
#include "rules/TechnologyStatus.h"
#include "rules/UnitType.h"
#include "source/game/OpponentWorld.h"

namespace {

class PirateSaveTest : public COpponentWorld {
protected:
    // The pirates may blockade from the second level of the land table.
    std::string TechnologyText() const override {
        return "tables = { land_tech = {\r\n"
               "  technology = { id = 0 average_year = 1400 }\r\n"
               "  technology = { id = 1 average_year = 1420 blockade = yes }\r\n"
               "} }\r\n"
               "groups = { western = { modifier = 1.0 } eastern = { modifier = 0.5 } }\r\n";
    }

    void SetUp() override {
        COpponentWorld::SetUp();
        CSubUnitDefinition* sloop = GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>("sloop", 60));
        Read("type = light_ship\r\n", [sloop](CReader& r) { sloop->Read(r); });
        Country("PIR").SetPreferredUnitType(4, sloop);
        Country("PIR").GetTechnologyStatus().SetLevel(0, 1);
        Country("PIR").GetTechnologyStatus().RebuildBonuses();
        ASSERT_TRUE(Country("PIR").HasTechnologyBlockadeFlag());
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5, 6});
        ASSERT_TRUE(P(1).IsOwnedPort());
        GameRandomSeed = 9;
        GameRandomDrawCount = 0;
        ResetGameRandom();
        GetRebelManager().SetRebelIdCounter(20);
    }

    void TearDown() override {
        m_game.Reset();
        m_game.ResetObjectCounters();
        COpponentWorld::TearDown();
    }

    std::string SaveText() const {
        return WriteText([this](CWriter& writer) { writer.WriteTopLevel(m_game); });
    }

    // The pirates' units (name, sponsor, place) and the recent zones.
    std::string PiratesLine() {
        std::string line;
        for (const auto& unit : Country("PIR").GetUnits())
            line += unit->GetName() + "/" + unit->GetSponsor().GetText() + "@" +
                    std::to_string(unit->GetLocation() ? unit->GetLocation()->GetId() : 0) + " ";
        line += "zones";
        for (int32_t zone : m_game.GetRecentPirateZones()) line += " " + std::to_string(zone);
        return line;
    }

    void SinkThePirates() {
        std::vector<CUnit*> fleets;
        for (const auto& unit : Country("PIR").GetUnits()) fleets.push_back(unit.get());
        for (CUnit* fleet : fleets) DeleteUnit(*fleet);
    }

    // One day of the pirates: their day, then the fleets they sent on arrive.
    // On day 20 the plain pirates are sunk; at the end of day 24 a privateer
    // of VEL rises in VEL's province 2 (as a province event raises one),
    // among its sponsor's land only, so it must sail on; on day 40 it is sunk
    // too. The day's line follows.
    std::string PirateDay(int32_t day) {
        if (day == 20 || day == 40) SinkThePirates();
        m_session.ClearPostedCommands();
        m_game.UpdatePirates();
        for (const auto& command : m_session.GetPostedCommands())
            if (const auto* move = dynamic_cast<const CMoveOrderCommand*>(command.get()))
                for (const auto& unit : Country("PIR").GetUnits())
                    if (unit->GetId() == move->GetUnitId()) unit->SetLocation(&P(move->GetProvince()));
        if (day == 24) { EXPECT_NE(SpawnPirates(P(2), Tag("VEL")), nullptr); }
        return std::to_string(day) + ": " + PiratesLine();
    }
};

TEST_F(PirateSaveTest, AGameLoadedInAPiratesLifeGoesOnAsTheUnbrokenOne) {
    constexpr int32_t kCut = 25;
    constexpr int32_t kEnd = 60;
    std::vector<std::string> before;
    for (int32_t day = 0; day < kCut; ++day) before.push_back(PirateDay(day));
    // The life so far: plain pirates put to sea in zone 9 and were sunk; the
    // privateer has risen.
    ASSERT_EQ(before.back(), std::to_string(kCut - 1) + ": PRIVATEER_NAME/VEL@2 zones 9");

    const std::string save = SaveText();
    const CRandomGenerator stream = GameRandomGenerator;
    const int32_t seed = GameRandomSeed;
    const int32_t draws = GameRandomDrawCount;
    // No stream is part of a save: the continued run sets the game's stream
    // back to where it stood, and both runs seed the opponents' one alike.
    m_game.SeedAIRandom(77);
    std::vector<std::string> unbroken;
    for (int32_t day = kCut; day < kEnd; ++day) unbroken.push_back(PirateDay(day));
    const std::string unbrokenSave = SaveText();

    CBlob bytes;
    bytes.Append(save.data(), save.size());
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false)), "save");
    ASSERT_TRUE(m_game.Load(reader));
    EXPECT_EQ(SaveText(), save);
    GameRandomGenerator = stream;
    GameRandomSeed = seed;
    GameRandomDrawCount = draws;
    m_game.SeedAIRandom(77);
    std::vector<std::string> continued;
    for (int32_t day = kCut; day < kEnd; ++day) continued.push_back(PirateDay(day));

    EXPECT_EQ(continued, unbroken);
    EXPECT_EQ(SaveText(), unbrokenSave);
    // After the privateer no pirates put to sea: zone 9 is still recent.
    EXPECT_EQ(unbroken.back(), std::to_string(kEnd - 1) + ": zones 9");
}

}  // namespace
