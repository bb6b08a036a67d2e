// What a game came to while played: an accepted peace counted by its
// weightiest term, the declarations of war, risings by type, the block the
// summary prints, provinces changing hands only between two owners in play,
// and the counts starting afresh as a game is entered.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "data/Keywords.h"
#include "diplomacy/DiplomaticActions.h"
#include "diplomacy/PeaceOffer.h"
#include "game/GameRunCounts.h"
#include "game/GameStart.h"
#include "map/Province.h"
#include "source/commands/CommandWorld.h"

namespace {

struct SPeaceEndCase {
    const char* name;
    int32_t answer;
    bool annex;
    bool unionTerm;
    bool vassal;
    int32_t province;
    int32_t treasury;
    // The count that grows, or Count for none.
    EGameRunCount counted;
};

void PrintTo(const SPeaceEndCase& value, std::ostream* out) { *out << value.name; }

const SPeaceEndCase kPeaceEndCases[] = {
    {"WhitePeace", 2, false, false, false, 0, 0, EGameRunCount::WarsEndedWhitePeace},
    {"ProvinceCeded", 2, false, false, false, 12, 0, EGameRunCount::WarsEndedProvincesCeded},
    {"ProvinceAndMoney", 2, false, false, false, 12, 150, EGameRunCount::WarsEndedProvincesCeded},
    {"MoneyOnly", 2, false, false, false, 0, 150, EGameRunCount::WarsEndedOtherTerms},
    {"Vassalised", 2, false, false, true, 0, 0, EGameRunCount::WarsEndedVassalised},
    {"VassalisedWithAProvince", 2, false, false, true, 12, 0, EGameRunCount::WarsEndedVassalised},
    {"Union", 2, false, true, false, 0, 0, EGameRunCount::WarsEndedSuccession},
    {"UnionOverVassal", 2, false, true, true, 12, 0, EGameRunCount::WarsEndedSuccession},
    // An annexation's empty terms are no white peace; it outweighs the rest.
    {"Annexation", 2, true, false, false, 0, 0, EGameRunCount::WarsEndedAnnexation},
    {"AnnexationOverAll", 2, true, true, true, 12, 150, EGameRunCount::WarsEndedAnnexation},
    // Only an accepted peace ends a war.
    {"Proposed", 0, false, false, false, 12, 0, EGameRunCount::Count},
    {"Declined", 1, true, false, false, 0, 0, EGameRunCount::Count},
};

class GameRunCountsPeace : public ::testing::TestWithParam<SPeaceEndCase> {};

TEST_P(GameRunCountsPeace, CountsTheEndByItsWeightiestTerm) {
    const SPeaceEndCase& c = GetParam();
    CRequestPeaceAction peace;
    peace.SetType(c.answer);
    CPeaceOffer& terms = peace.GetTerms();
    terms.SetAnnex(c.annex);
    terms.SetUnion(c.unionTerm);
    terms.SetVassal(c.vassal);
    if (c.province != 0) terms.AddProvince(c.province);
    terms.SetTreasury(c.treasury);
    CGameRunCounts counts;
    counts.CountDiplomaticAction(peace);
    for (int32_t i = 0; i < static_cast<int32_t>(EGameRunCount::Count); ++i) {
        const auto which = static_cast<EGameRunCount>(i);
        EXPECT_EQ(counts.Get(which), which == c.counted ? 1 : 0) << i;
    }
    EXPECT_EQ(counts.GetWarsEnded(), c.counted == EGameRunCount::Count ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, GameRunCountsPeace, ::testing::ValuesIn(kPeaceEndCases),
                         [](const ::testing::TestParamInfo<SPeaceEndCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(GameRunCounts, CountsADeclarationOfWarAndNoOtherAction) {
    CGameRunCounts counts;
    CDeclareWarAction declaration;
    counts.CountDiplomaticAction(declaration);
    CAllianceAction alliance;
    alliance.SetType(2);
    counts.CountDiplomaticAction(alliance);
    EXPECT_EQ(counts.Get(EGameRunCount::WarsDeclared), 1);
    EXPECT_EQ(counts.GetWarsEnded(), 0);
}

// The block's lines: every fixed key once, in its place, the risings by
// type in name order after their total, the wars ended summed over every
// kind (the rebels' wins too); a clear starts again from nothing.
TEST(GameRunCounts, WritesOneKeyAndValueALine) {
    CGameRunCounts counts;
    counts.Add(EGameRunCount::WarsDeclared, 3);
    counts.AddPeace(EPeaceEnd::WhitePeace);
    counts.Add(EGameRunCount::WarsEndedRebelsWon, 2);
    counts.AddRising("religious_rebels");
    counts.AddRising("peasant_rebels");
    counts.AddRising("religious_rebels");
    counts.Add(EGameRunCount::Bankruptcies);
    std::ostringstream out;
    counts.Write(out, nullptr);
    const std::string block = out.str();
    std::istringstream lines(block);
    std::string line;
    std::set<std::string> keys;
    std::string order;
    while (std::getline(lines, line)) {
        const size_t blank = line.find(' ');
        ASSERT_NE(blank, std::string::npos) << line;
        const std::string key = line.substr(0, blank);
        EXPECT_TRUE(keys.insert(key).second) << "twice: " << key;
        EXPECT_EQ(key.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string::npos) << key;
        EXPECT_EQ(line.find_first_not_of("0123456789", blank + 1), std::string::npos) << line;
        if (key.rfind("risings", 0) == 0) order += key + ",";
    }
    EXPECT_EQ(keys.size(), static_cast<size_t>(EGameRunCount::Count) + 1 + 3 + 2);
    EXPECT_EQ(order, "risings,risings_peasant_rebels,risings_religious_rebels,");
    for (const char* expected :
         {"wars_declared 3\nwars_ended 3\nwars_ended_white_peace 1\n", "wars_ended_rebels_won 2\n",
          "risings 3\nrisings_peasant_rebels 1\nrisings_religious_rebels 2\n", "commands_posted 0\ncommands_refused 0\n",
          "bank_loans 0\nbankruptcies 1\n"})
        EXPECT_NE(block.find(expected), std::string::npos) << expected << "\n" << block;
    EXPECT_EQ(block.substr(block.size() - 15), "bankruptcies 1\n");

    counts.Clear();
    std::ostringstream cleared;
    counts.Write(cleared, nullptr);
    EXPECT_EQ(cleared.str().find("risings_"), std::string::npos);
    EXPECT_EQ(cleared.str().find(" 1\n"), std::string::npos) << cleared.str();
    EXPECT_EQ(cleared.str().find(" 2\n"), std::string::npos) << cleared.str();
}

class GameRunCountsWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        Own("VEL", {1, 2});
        Own("ORM", {3, 4});
    }
    int64_t Count(EGameRunCount which) const { return m_game.GetRunCounts().Get(which); }
};

// Handed over in play, a province changes hands; set up before the game or
// handed to its own owner it does not.
TEST_F(GameRunCountsWorld, ProvincesChangeHandsOnlyInPlayBetweenTwoOwners) {
    const CKT7Date today = m_game.GetCurrentDate();
    P(3).ChangeOwner(Tag("VEL"), today, true);
    EXPECT_EQ(Count(EGameRunCount::ProvincesChangedHands), 0);
    m_game.SetInGame(true);
    P(4).ChangeOwner(Tag("ORM"), today, true);
    EXPECT_EQ(Count(EGameRunCount::ProvincesChangedHands), 0);
    P(4).ChangeOwner(Tag("VEL"), today, true);
    P(1).ChangeOwner(Tag("ORM"), today, true);
    EXPECT_EQ(Count(EGameRunCount::ProvincesChangedHands), 2);
    m_game.SetInGame(false);
}

// Entering a game, new or loaded, starts the counts afresh: what a loaded
// game's earlier play or a new game's first month did is not the run's.
TEST_F(GameRunCountsWorld, EnteringAGameStartsTheCountsAfresh) {
    for (const bool newGame : {false, true}) {
        SCOPED_TRACE(newGame);
        m_game.GetRunCounts().Add(EGameRunCount::WarsDeclared, 4);
        m_game.GetRunCounts().AddRising("peasants");
        SGameStartParts parts;
        parts.monthlyUpdate = [this] { m_game.GetRunCounts().Add(EGameRunCount::EventsFired); };
        StartLoadedOrNewGame(newGame, parts);
        EXPECT_TRUE(m_game.IsInGame());
        EXPECT_EQ(Count(EGameRunCount::WarsDeclared), 0);
        EXPECT_EQ(Count(EGameRunCount::EventsFired), 0);
        EXPECT_TRUE(m_game.GetRunCounts().GetRisings().empty());
        m_game.SetInGame(false);
    }
}

}  // namespace
