// Wars in the game state's save: running and ended wars with their
// histories and battles written, loaded and written again byte for byte in
// text and binary, the battle list gathered again on load, and war blocks
// naming no country.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "country/Relation.h"
#include "data/Keywords.h"
#include "map/Province.h"
#include "military/BattleResult.h"
#include "military/War.h"
#include "military/WarHistory.h"
#include "source/commands/CommandWorld.h"

namespace {

// The tests drive the whole game state through the top-level writer and the loader, since wars are
// saved as part of it and not on their own. The two round-trip tests fill the war lists, save,
// load the result into the same m_game and save again, so the first save must be taken before the
// load replaces the wars. The other two start from hand-written text and check both what reached
// the war and what was logged. All of them read the wars back through the global lists.
class WarSaveTest : public CCommandWorld {
protected:
    void TearDown() override {
        m_game.Reset();
        m_game.ResetObjectCounters();
        CCommandWorld::TearDown();
    }

    std::string SaveText() const {
        return WriteText([this](CWriter& writer) { writer.WriteTopLevel(m_game); });
    }

    Bytes SaveBinary() const {
        return WriteBinary([this](CWriter& writer) { writer.WriteTopLevel(m_game); });
    }

    // The two sides get different slots and numbers, so a save that mixed up sides or slots would
    // not match. Slot 0 comes out as infantry and slot 1 as cavalry in the text test.
    static std::unique_ptr<CBattleResult> Battle(const char* name, int32_t province, bool won) {
        auto result = std::make_unique<CBattleResult>();
        result->SetName(name);
        result->SetLocation(&P(province));
        result->SetAttackerWon(won);
        result->GetAttacker().SetCount(0, 12000);
        result->GetAttacker().SetCount(1, 4000);
        result->GetAttacker().SetLosses(3000);
        result->GetDefender().SetCount(5, 7);
        result->GetDefender().SetLosses(2);
        return result;
    }

    // A running war of succession fought over two days with two battles, and
    // an ended revolutionary war.
    void FillWars() {
        CWar* running = AddGameWar(std::make_unique<CWar>());
        running->SetName("The Kallor Succession");
        running->SetSuccessionTag(Tag("KAL"));
        running->AddAttacker(Tag("VEL"), true);
        running->AddDefender(Tag("KAL"), true);
        running->AddBattleResult(Battle("Velmar Fields", 3, true), true);
        // Moving the date puts ORM's entry and the second battle under a later day than the first
        // entries. The start date expected after loading, 1450.6.1, is the earlier one.
        m_game.SetCurrentDate(CKT7Date("1451.2.3"));
        running->AddAttacker(Tag("ORM"), true);
        running->AddBattleResult(Battle("Grey Moor", 5, false), true);
        running->SetActionDate(CKT7Date("1451.2.3"));
        CWar* ended = AddPreviousGameWar(std::make_unique<CWar>());
        ended->SetName("The Tamsel Rising");
        ended->SetRevolution(true);
        // These entries carry their own dates, while AddAttacker on the running war is given none.
        ended->AddHistoryEntry(std::make_shared<CWarSideChange>(ended, KW_ADD_ATTACKER, Tag("TAM")),
                               CKT7Date("1440.1.1"));
        ended->AddHistoryEntry(std::make_shared<CWarSideChange>(ended, KW_REM_ATTACKER, Tag("TAM")),
                               CKT7Date("1441.1.1"));
    }
};

TEST_F(WarSaveTest, WarsSaveLoadAndSaveAgainByteForByteInText) {
    FillWars();
    const std::string first = SaveText();
    EXPECT_NE(first.find("\nactive_war={\n    name=\"The Kallor Succession\"\n    history={\n"), std::string::npos);
    // The twenty spaces are five levels of four: war, history, date, battle and side. Counts left
    // unset do not appear between the opening brace and the losses.
    EXPECT_NE(first.find("attacker={\n                    cavalry=4000\n                    infantry=12000\n"
                         "                    losses=3000\n"),
              std::string::npos);
    EXPECT_NE(first.find("\n    succession=\"KAL\"\n"), std::string::npos);
    EXPECT_NE(first.find("\n    revolutionary_war=yes\n"), std::string::npos);
    // A key that is missing on the left gives npos, the largest value, and fails the comparison.
    EXPECT_LT(first.find("\nactive_war="), first.find("\nprevious_war="));
    EXPECT_LT(first.find("\nprevious_war="), first.find("\nincome_statistics="));
    CInput input = CInput::Text(first, "save.txt");
    ASSERT_TRUE(m_game.Load(*input));
    EXPECT_EQ(SaveText(), first);
    // One war, not two: the load replaces the wars already in m_game. The assertion also guards
    // the indexing below.
    ASSERT_EQ(GetGameWars().size(), 1u);
    ASSERT_EQ(GetPreviousGameWars().size(), 1u);
    const CWar& war = *GetGameWars()[0];
    EXPECT_EQ(war.GetAttackers(), (std::vector<CCountryTag>{Tag("VEL"), Tag("ORM")}));
    EXPECT_EQ(war.GetStartDate().ToString(), "1450.6.1");
    EXPECT_EQ(war.GetSuccessionTag(), Tag("KAL"));
    // The battle list is gathered from the history: losses are counts.
    ASSERT_EQ(war.GetBattles().size(), 2u);
    EXPECT_EQ(war.GetBattles()[0]->GetName(), "Velmar Fields");
    // Comparing addresses shows that the saved province was resolved to the world's own object.
    EXPECT_EQ(war.GetBattles()[0]->GetLocation(), &P(3));
    EXPECT_EQ(war.GetBattles()[0]->GetAttacker().GetLosses(), 3000);
    EXPECT_FALSE(war.GetBattles()[1]->AttackerWon());
    // The relation must point at the newly loaded war, so loading has to link the members'
    // diplomacy again.
    EXPECT_EQ(Country("ORM").GetDiplomacyStatus(Tag("KAL").GetIndex())->GetWar(), &war);
    EXPECT_TRUE(GetPreviousGameWars()[0]->IsRevolution());
}

TEST_F(WarSaveTest, WarsSaveLoadAndSaveAgainByteForByteInBinary) {
    FillWars();
    const Bytes first = SaveBinary();
    CInput input = CInput::Binary(first, "save.bin");
    ASSERT_TRUE(m_game.Load(*input));
    EXPECT_EQ(SaveBinary(), first);
    ASSERT_EQ(GetGameWars().size(), 1u);
    EXPECT_EQ(GetGameWars()[0]->GetBattles().size(), 2u);
}

TEST_F(WarSaveTest, SavedSidesNamingNoCountryAreLoggedAndLeftOut) {
    CLogCapture capture;
    CInput input = CInput::Text("active_war={ name=\"Odd\" attacker=\"XXX\" attacker=\"QQQ\" attacker=\"VEL\" "
                                "defender=\"---\" defender=\"ORM\" oath={ attacker=\"TAM\" } }\r\n}\r\n",
                                "save.txt");
    // Bad entries do not fail the load. The last brace of the input closes the top level, which
    // has no opening brace.
    ASSERT_TRUE(m_game.Load(*input));
    ASSERT_EQ(GetGameWars().size(), 1u);
    const CWar& war = *GetGameWars()[0];
    // TAM stays out although it is a real country, because the unknown oath block is skipped with
    // its contents.
    EXPECT_EQ(war.GetAttackers(), std::vector<CCountryTag>{Tag("VEL")});
    EXPECT_EQ(war.GetDefenders(), std::vector<CCountryTag>{Tag("ORM")});
    int32_t unknownTags = 0;
    int32_t unknownKeys = 0;
    for (const SCapturedLogLine& line : capture.Lines()) {
        if (line.text.find("Unknown country tag for attacker ") != std::string::npos) ++unknownTags;
        if (line.text.find("Unknown statement oath in war -Odd") != std::string::npos) ++unknownKeys;
    }
    // The three are XXX, QQQ and the defender ---, which is logged with the same wording.
    EXPECT_EQ(unknownTags, 3);
    EXPECT_EQ(unknownKeys, 1);
}

TEST_F(WarSaveTest, ActionDateThatWouldNotReadBackIsRefused) {
    CLogCapture capture;
    // A raw count far past any year the year key accepts.
    CInput input = CInput::Text("active_war={ name=\"Odd\" action={ lower=0 upper=4000000000 } }\r\n}\r\n", "save.txt");
    ASSERT_TRUE(m_game.Load(*input));
    ASSERT_EQ(GetGameWars().size(), 1u);
    // A refused date leaves the default one in place, and the war itself is kept.
    EXPECT_EQ(GetGameWars()[0]->GetActionDate(), CKT7Date());
    int32_t refused = 0;
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.text.find("Action date of war - Odd in savegame refused") != std::string::npos) ++refused;
    EXPECT_EQ(refused, 1);
    // The state left after the refusal must itself save and load without change.
    const std::string first = SaveText();
    ASSERT_TRUE(m_game.Load(*CInput::Text(first, "again.txt")));
    EXPECT_EQ(SaveText(), first);
}

}  // namespace
