// War histories: a war file applied forwards and back between dates (the
// sides follow), every entry read joining the combined war history, sides
// naming no country, unknown keys and battles without a location, the
// running and waiting lists of the history's wars, trimming a history to the
// start of a game and a deleted war leaving the combined history.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "country/GameRelations.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "military/BattleResult.h"
#include "military/War.h"
#include "military/WarHistory.h"
#include "source/commands/CommandWorld.h"

namespace {

const CKT7Date kBeforeAll("-1.1.1");
const CKT7Date kAfterUndated("2.1.1");

int32_t CountWarLog(const CLogCapture& capture, const std::string& part) {
    int32_t count = 0;
    for (const SCapturedLogLine& line : capture.Lines())
        if (line.text.find(part) != std::string::npos) ++count;
    return count;
}

class WarHistoryTest : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        SetCombinedWarHistory(m_combinedOwner);
    }

    void TearDown() override {
        m_wars.clear();
        if (m_combinedOwner) m_combinedOwner->Clear();
        m_combinedOwner.reset();
        CCommandWorld::TearDown();
    }

    // A war whose history reads the text, as a war file is read.
    CWar& ReadWarFile(const std::string& text) {
        m_wars.push_back(std::make_unique<CWar>());
        CWar& war = *m_wars.back();
        EXPECT_TRUE(ReadFromText(war.GetHistory(), text).empty()) << text;
        return war;
    }

    // Executes the combined history in two steps, as a new game does.
    void ExecuteTo(const CKT7Date& date) {
        m_combined.ApplyBetween(kBeforeAll, kAfterUndated);
        m_combined.ApplyBetween(kAfterUndated, date);
    }

    bool AtWar(const char* a, const char* b) const {
        const CDiplomacyStatus* status = Country(a).GetDiplomacyStatus(Tag(b).GetIndex());
        return status && status->GetWar() != nullptr;
    }

    std::shared_ptr<CWarHistory> m_combinedOwner = std::make_shared<CWarHistory>(nullptr);
    CWarHistory& m_combined = *m_combinedOwner;
    std::vector<std::unique_ptr<CWar>> m_wars;
};

constexpr const char* kDefenderLeaves =
    "name = \"The Ormand War\"\r\nadd_attacker = VEL\r\nadd_defender = ORM\r\n"
    "1500.5.1 = { rem_defender = ORM }\r\n";

TEST_F(WarHistoryTest, DatedRemovalTakesTheDefenderOutAndUndoingPutsItBack) {
    CWar& war = ReadWarFile(kDefenderLeaves);
    // Every entry of the file is listed in the combined history too.
    ASSERT_EQ(m_combined.GetChildren().size(), war.GetHistory().GetChildren().size());
    ExecuteTo(CKT7Date("1499.1.1"));
    EXPECT_EQ(war.GetName(), "The Ormand War");
    EXPECT_EQ(war.GetAttackers(), std::vector<CCountryTag>{Tag("VEL")});
    EXPECT_EQ(war.GetDefenders(), std::vector<CCountryTag>{Tag("ORM")});
    EXPECT_TRUE(AtWar("VEL", "ORM"));
    EXPECT_TRUE(AtWar("ORM", "VEL"));
    EXPECT_EQ(war.GetStartDate().ToString(), "1500.5.1");

    m_combined.ApplyBetween(CKT7Date("1499.1.1"), CKT7Date("1500.5.1"));
    EXPECT_TRUE(war.GetDefenders().empty());
    EXPECT_FALSE(AtWar("VEL", "ORM"));

    m_combined.ApplyBetween(CKT7Date("1500.5.1"), CKT7Date("1500.4.30"));
    EXPECT_EQ(war.GetDefenders(), std::vector<CCountryTag>{Tag("ORM")});
    EXPECT_TRUE(AtWar("VEL", "ORM"));

    // All the way back: no side, no name.
    m_combined.ApplyBetween(CKT7Date("1500.4.30"), kBeforeAll);
    EXPECT_TRUE(war.GetAttackers().empty());
    EXPECT_TRUE(war.GetDefenders().empty());
    EXPECT_EQ(war.GetName(), "");
}

// The pair's last war is the leave's own date whatever day the history is
// run on, and going back past the leave or the join restores the days as
// they were before it, so a start reached through another date holds the
// same statuses.
TEST_F(WarHistoryTest, ALeaveKeepsItsOwnDateAsTheLastWarAndUndoingRestoresIt) {
    CWar& war = ReadWarFile(kDefenderLeaves);
    const auto lastWar = [this](const char* a, const char* b) {
        return Country(a).GetDiplomacyStatus(Tag(b).GetIndex())->GetLastWar().ToString();
    };
    const std::string none = lastWar("VEL", "ORM");
    ExecuteTo(CKT7Date("1499.1.1"));
    ASSERT_EQ(war.GetDefenders(), std::vector<CCountryTag>{Tag("ORM")});
    const std::string before = lastWar("VEL", "ORM");
    ASSERT_NE(before, "1500.5.1");
    // Run on another day than the leave's (the game's date stays as set).
    m_combined.ApplyBetween(CKT7Date("1499.1.1"), CKT7Date("1520.1.1"));
    EXPECT_EQ(lastWar("VEL", "ORM"), "1500.5.1");
    EXPECT_EQ(lastWar("ORM", "VEL"), "1500.5.1");
    // Back before the leave: at war again, the days as they were before it.
    m_combined.ApplyBetween(CKT7Date("1520.1.1"), CKT7Date("1499.1.1"));
    EXPECT_TRUE(AtWar("VEL", "ORM"));
    EXPECT_EQ(lastWar("VEL", "ORM"), before);
    // Back past the join: the days from before the war.
    m_combined.ApplyBetween(CKT7Date("1499.1.1"), kBeforeAll);
    EXPECT_FALSE(AtWar("VEL", "ORM"));
    EXPECT_EQ(lastWar("VEL", "ORM"), none);
    EXPECT_EQ(lastWar("ORM", "VEL"), none);
}

TEST_F(WarHistoryTest, UndatedLineAfterADatedBlockStillJoinsTheCombinedHistory) {
    CWar& war = ReadWarFile("add_attacker = VEL\r\n1480.1.1 = { name = \"Late\" }\r\nadd_defender = TAM\r\n");
    ExecuteTo(CKT7Date("1450.1.1"));
    EXPECT_EQ(war.GetDefenders(), std::vector<CCountryTag>{Tag("TAM")});
    EXPECT_TRUE(war.HasBothSides());
}

TEST_F(WarHistoryTest, SidesNamingNoCountryAreLoggedAndNeverApplied) {
    CLogCapture capture;
    m_wars.push_back(std::make_unique<CWar>());
    CWar& war = *m_wars.back();
    ReadFromText(war.GetHistory(), "add_attacker = XXX\r\nadd_defender = QQQ\r\nadd_attacker = VEL\r\n"
                                   "1460.1.1 = { rem_attacker = \"---\" add_defender = { ORM } }\r\n");
    EXPECT_EQ(CountWarLog(capture, "Unknown countrytag for XXX add_attacker in "), 1);
    EXPECT_EQ(CountWarLog(capture, "Unknown countrytag for QQQ add_defender in "), 1);
    EXPECT_EQ(CountWarLog(capture, "Unknown countrytag for --- rem_attacker in "), 1);
    EXPECT_EQ(CountWarLog(capture, " add_defender in "), 2);
    ExecuteTo(CKT7Date("1470.1.1"));
    EXPECT_EQ(war.GetAttackers(), std::vector<CCountryTag>{Tag("VEL")});
    EXPECT_TRUE(war.GetDefenders().empty());
    // Nothing was made for them: one undated change and an empty block.
    EXPECT_EQ(WriteText(war.GetHistory()), "add_attacker=\"VEL\"\n}\n");
}

TEST_F(WarHistoryTest, UnknownKeysSkipTheirWholeValueWithALogLine) {
    CLogCapture capture;
    CWar& war = ReadWarFile("truce = { add_attacker = TAM name = \"Wrong\" }\r\nname = \"Right\"\r\n"
                            "1455.1.1 = { peace = { add_defender = KAL } add_defender = ORM }\r\nadd_attacker = VEL\r\n");
    EXPECT_EQ(CountWarLog(capture, "Unknown war history statement truce"), 1);
    EXPECT_EQ(CountWarLog(capture, "Unknown war history statement peace"), 1);
    ExecuteTo(CKT7Date("1460.1.1"));
    EXPECT_EQ(war.GetName(), "Right");
    EXPECT_EQ(war.GetAttackers(), std::vector<CCountryTag>{Tag("VEL")});
    EXPECT_EQ(war.GetDefenders(), std::vector<CCountryTag>{Tag("ORM")});
}

TEST_F(WarHistoryTest, BattleWithoutLocationIsLoggedAndKept) {
    CLogCapture capture;
    CWar& war = ReadWarFile("1452.3.1 = { battle = { name = \"Grey Moor\" result = win } }\r\n"
                            "1452.4.1 = { battle = { name = \"Far Field\" location = 999 } }\r\n");
    EXPECT_EQ(CountWarLog(capture, "Battleresult missing location for Grey Moor"), 1);
    EXPECT_EQ(CountWarLog(capture, "Battleresult missing location"), 1);
    ASSERT_EQ(war.GetHistory().GetChildren().size(), 2u);
    // Read from history files, the battles reach the list only when the
    // history is trimmed to the start of a game.
    EXPECT_TRUE(war.GetBattles().empty());
    war.TrimHistoryToDate(CKT7Date("1460.1.1"));
    ASSERT_EQ(war.GetBattles().size(), 2u);
    EXPECT_EQ(war.GetBattles()[0]->GetName(), "Grey Moor");
    EXPECT_TRUE(war.GetBattles()[0]->AttackerWon());
}

TEST_F(WarHistoryTest, TrimmingDeletesLaterEntriesFromTheCombinedHistoryToo) {
    CWar& war = ReadWarFile("add_attacker = VEL add_defender = ORM\r\n"
                            "1440.1.1 = { battle = { name = \"Early\" location = 2 } }\r\n"
                            "1460.1.1 = { battle = { name = \"Late\" location = 3 } rem_defender = ORM }\r\n");
    CWar& other = ReadWarFile("1470.1.1 = { add_attacker = TAM }\r\n");
    ASSERT_EQ(m_combined.GetChildren().size(), 5u);
    std::weak_ptr<CWarHistoryEntry> late = war.GetHistory().GetChildren().back();
    war.TrimHistoryToDate(CKT7Date("1450.6.1"));
    EXPECT_TRUE(late.expired());
    EXPECT_EQ(war.GetHistory().GetChildren().size(), 3u);
    ASSERT_EQ(m_combined.GetChildren().size(), 4u);
    for (const auto& entry : m_combined.GetChildren()) EXPECT_NE(entry->GetDate().ToString(), "1460.1.1");
    ASSERT_EQ(war.GetBattles().size(), 1u);
    EXPECT_EQ(war.GetBattles()[0]->GetName(), "Early");
    // A war that goes takes its entries out of the combined history.
    m_wars.erase(m_wars.begin());
    ASSERT_EQ(m_combined.GetChildren().size(), 1u);
    EXPECT_EQ(m_combined.GetChildren()[0]->GetWar(), &other);
    ExecuteTo(CKT7Date("1480.1.1"));
    EXPECT_EQ(other.GetAttackers(), std::vector<CCountryTag>{Tag("TAM")});
}

// Each entry is filed after every entry of its date or earlier, whatever
// order the wars were read in, and a war that goes leaves the others' order.
TEST_F(WarHistoryTest, CombinedHistoryListsEntriesByDateAndEqualDatesInReadingOrder) {
    CWar& late = ReadWarFile("1470.1.1 = { add_attacker = TAM }\r\n1450.1.1 = { add_defender = KAL }\r\n");
    CWar& early = ReadWarFile("1440.1.1 = { add_attacker = VEL }\r\n1450.1.1 = { add_defender = ORM }\r\n");
    CWar& middle =
        ReadWarFile("name = \"Middle\"\r\n1450.1.1 = { add_attacker = TAM }\r\n1460.1.1 = { rem_defender = ORM }\r\n");
    const auto listed = [this] {
        std::vector<std::pair<const CWar*, std::string>> entries;
        for (const auto& entry : m_combined.GetChildren())
            entries.emplace_back(entry->GetWar(), entry->GetDate().ToString());
        return entries;
    };
    using Listed = std::vector<std::pair<const CWar*, std::string>>;
    EXPECT_EQ(listed(), (Listed{{&middle, "1.1.1"},
                                {&early, "1440.1.1"},
                                {&late, "1450.1.1"},
                                {&early, "1450.1.1"},
                                {&middle, "1450.1.1"},
                                {&middle, "1460.1.1"},
                                {&late, "1470.1.1"}}));
    m_wars.erase(m_wars.begin() + 1);
    EXPECT_EQ(listed(), (Listed{{&middle, "1.1.1"},
                                {&late, "1450.1.1"},
                                {&middle, "1450.1.1"},
                                {&middle, "1460.1.1"},
                                {&late, "1470.1.1"}}));
}

// A child whose date changes while listed leaves the list out of date
// order: it is still filed after the last child dated on or before the new
// one, counted from the end, and found where it stands.
TEST_F(WarHistoryTest, AChildRedatedWhileListedLeavesTheListAsWalked) {
    CWarHistoryEntry block(nullptr);
    const auto child = [&block](const char* date) {
        auto entry = std::make_shared<CWarHistoryEntry>(nullptr);
        entry->SetDate(CKT7Date(date));
        block.InsertChild(entry);
        return entry;
    };
    const auto first = child("1400.1.1");
    const auto second = child("1450.1.1");
    const auto third = child("1500.1.1");
    first->SetDate(CKT7Date("1600.1.1"));
    second->SetDate(CKT7Date("1600.1.1"));
    const auto fourth = child("1550.1.1");
    using Children = std::vector<std::shared_ptr<CWarHistoryEntry>>;
    EXPECT_EQ(block.GetChildren(), (Children{first, second, third, fourth}));
    block.RemoveChild(third.get());
    EXPECT_EQ(block.GetChildren(), (Children{first, second, fourth}));
    block.RemoveChildren({fourth.get(), first.get(), third.get()});
    EXPECT_EQ(block.GetChildren(), Children{second});
}

TEST_F(WarHistoryTest, ACombinedHistoryLetGoOfIsNoneAndWarsOutliveIt) {
    CWar& war = ReadWarFile("1450.1.1 = { add_attacker = VEL }\r\n");
    ASSERT_EQ(GetCombinedWarHistory(), &m_combined);
    m_combined.Clear();
    m_combinedOwner.reset();
    EXPECT_EQ(GetCombinedWarHistory(), nullptr);
    // Read and trimmed without one; deleted without touching the old one.
    ReadWarFile("add_defender = ORM\r\n");
    war.TrimHistoryToDate(CKT7Date("1440.1.1"));
    EXPECT_TRUE(war.GetHistory().IsEmpty());
    m_wars.clear();
}

// The history's wars after each execution: a war with both sides runs,
// one without waits; moved wars go to the end of the other list.
TEST_F(WarHistoryTest, WarsMoveBetweenTheRunningAndWaitingLists) {
    CWar& first = ReadWarFile("1450.1.1 = { add_attacker = VEL add_defender = ORM }\r\n1460.1.1 = { rem_defender = ORM }\r\n");
    CWar& second = ReadWarFile("1455.1.1 = { add_attacker = TAM add_defender = KAL }\r\n");
    CWar& third = ReadWarFile("add_attacker = KAL\r\n");
    std::vector<CWar*> running;
    std::vector<CWar*> waiting{&first, &second, &third};
    struct SStep {
        const char* date;
        std::vector<CWar*> running;
        std::vector<CWar*> waiting;
    };
    const SStep steps[] = {
        {"1449.1.1", {}, {&first, &second, &third}},
        {"1450.1.1", {&first}, {&second, &third}},
        {"1456.1.1", {&first, &second}, {&third}},
        {"1461.1.1", {&second}, {&third, &first}},
        {"1452.1.1", {&first}, {&third, &second}},
        {"1440.1.1", {}, {&third, &second, &first}},
    };
    CKT7Date at = kBeforeAll;
    for (const SStep& step : steps) {
        if (at == kBeforeAll) {
            m_combined.ApplyBetween(kBeforeAll, kAfterUndated);
            at = kAfterUndated;
        }
        m_combined.ApplyBetween(at, CKT7Date(step.date));
        at = CKT7Date(step.date);
        ResortHistoryWars(running, waiting);
        EXPECT_EQ(running, step.running) << step.date;
        EXPECT_EQ(waiting, step.waiting) << step.date;
    }
}

TEST_F(WarHistoryTest, RecordedSideChangesEnterTheHistoryToday) {
    CWar war;
    war.SetSuccessionTag(Tag("KAL"));
    war.AddAttacker(Tag("VEL"), true);
    war.AddDefender(Tag("KAL"), true);
    war.AddDefender(Tag("ORM"));
    EXPECT_EQ(war.GetStartDate().ToString(), "1450.6.1");
    war.RemoveDefender(Tag("ORM"), false);
    EXPECT_TRUE(war.IsSuccession());
    war.RemoveDefender(Tag("KAL"), true);
    EXPECT_FALSE(war.IsSuccession());
    EXPECT_EQ(WriteText(war.GetHistory()), "1450.6.1={\n    add_attacker=\"VEL\"\n}\n"
                                           "1450.6.1={\n    add_defender=\"KAL\"\n}\n"
                                           "1450.6.1={\n    rem_defender=\"KAL\"\n}\n}\n");
    // Recorded entries are the war's own: none joins the combined history.
    EXPECT_TRUE(m_combined.GetChildren().empty());
}

TEST_F(WarHistoryTest, JoiningAPairAtWarElsewhereIsLoggedAndRelinked) {
    CWar first;
    first.SetName("First");
    first.AddAttacker(Tag("VEL"));
    first.AddDefender(Tag("ORM"));
    CWar second;
    second.SetName("Second");
    second.AddDefender(Tag("ORM"));
    CLogCapture capture;
    second.AddAttacker(Tag("VEL"));
    EXPECT_EQ(CountWarLog(capture, "Illegal AddAttacker:  VEL is already at war with ORM in First when attempted to "
                                   "be added to Second"),
              1);
    EXPECT_EQ(Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex())->GetWar(), &second);
    // A second join of the same country changes nothing.
    second.AddAttacker(Tag("VEL"), true);
    EXPECT_EQ(second.GetAttackers().size(), 1u);
    EXPECT_TRUE(second.GetHistory().IsEmpty());
}

struct STakeoverCase {
    const char* name;
    bool defending;
    bool leaderIsSubject;
    bool leaderPlayed;
    bool succession;
    bool leads;
};

class WarTakeoverTest : public WarHistoryTest, public ::testing::WithParamInterface<STakeoverCase> {};

TEST_P(WarTakeoverTest, TakeoverLeadsOnlyWhereTheRulesAllow) {
    const STakeoverCase& c = GetParam();
    m_game.SetCountryController(Tag("KAL"), c.leaderPlayed ? CONTROLLER_LOCAL_HUMAN : CONTROLLER_COMPUTER);
    if (c.leaderIsSubject) {
        auto vassal = std::make_unique<CVassal>();
        vassal->Init(Tag("ORM"), Tag("KAL"), CKT7Date("1440.1.1"));
        AddGameRelation(std::move(vassal));
        Country("KAL").UpdateDependencyFlags();
        ASSERT_TRUE(Country("KAL").IsSubject());
    }
    CWar war;
    if (c.succession) war.SetSuccessionTag(Tag("TAM"));
    auto join = [&](const char* tag, bool takeover) {
        if (c.defending)
            war.AddDefender(Tag(tag), false, takeover);
        else
            war.AddAttacker(Tag(tag), false, takeover);
    };
    join("KAL", false);
    join("VEL", true);
    const CCountryTag leader = c.defending ? war.GetDefenderLeader() : war.GetAttackerLeader();
    EXPECT_EQ(leader.GetText(), c.leads ? "VEL" : "KAL");
}

INSTANTIATE_TEST_SUITE_P(
    Sides, WarTakeoverTest,
    ::testing::Values(STakeoverCase{"AttackerSubjectLeader", false, true, true, false, true},
                      STakeoverCase{"AttackerComputerLeader", false, false, false, false, false},
                      STakeoverCase{"DefenderComputerLeader", true, false, false, false, true},
                      STakeoverCase{"DefenderPlayedLeader", true, false, true, false, false},
                      STakeoverCase{"SuccessionKeepsLeader", true, true, false, true, false}),
    [](const ::testing::TestParamInfo<STakeoverCase>& info) { return std::string(info.param.name); });

}  // namespace
