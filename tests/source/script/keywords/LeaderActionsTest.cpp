/*
 * Runs script text through the leader and sub-unit actions and compares both the effect text and
 * the resulting world with what is expected. A helper parses the text into an effect block, has it
 * describe itself for a scope and only then executes it; the tests then look at the country's
 * leaders, units and history, and at the log. The random generator, its draw counter, the
 * unit-number counter and the keyword registries are global, so the fixture sets up or clears some
 * of them and the tests compare the counters with earlier readings. One test stands outside the
 * fixture and rolls skills directly on a leader.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryHistory.h"
#include "data/ObjectId.h"
#include "data/Random.h"
#include "map/Province.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitIds.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/Modifier.h"
#include "rules/ModifierDefinitions.h"
#include "rules/UnitType.h"
#include "script/Effect.h"
#include "script/EventScope.h"
#include "script/keywords/LeaderEffects.h"
#include "script/keywords/ScriptKeywords.h"
#include "source/commands/CommandWorld.h"
#include "support/LogCapture.h"
#include "text/Localisation.h"

namespace {

// The province world with a running game, the action classes registered,
// the leader and sub-unit texts, and VEL preferring pikemen, lancers and
// galleys (it has no preferred big ship).
class LeaderActions : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        // The expected lines are built from these templates, with colour codes put round the
        // inserted value: "admiral of $POWER$" with 40 becomes "admiral of", then 40 between the
        // codes. There is no entry for provinces, and the sub-unit tests expect PROV1 and PROV2 in
        // their lines.
        CreateTextDatabase(BlobOf("CODE;ENGLISH;\r\n"
                                  "VEL;Velmar;\r\nORM;Ormand;\r\nTAM;Tamsel;\r\nKAL;Kallor;\r\n"
                                  "CREATE_GENERAL_EFFECT;general of $POWER$;\r\n"
                                  "CREATE_ADMIRAL_EFFECT;admiral of $POWER$;\r\n"
                                  "DEFINE_GENERAL_EFFECT;general $NAME$;\r\n"
                                  "DEFINE_EXPLORER_EFFECT;explorer $NAME$;\r\n"
                                  "KILL_LEADER_EFFECT;$NAME$ dies;\r\n"
                                  "ADD_SUB_UNIT_EFFECT;$UNIT$ in $WHERE$;\r\n"
                                  "pikemen;Pikemen;\r\nlancers;Lancers;\r\ngalley;Galley;\r\n"),
                           GetSettings().GetLanguage());
        RegisterScriptKeywords();
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5});
        const CSubUnitDefinition* pikemen = AddUnitType("pikemen", 1, "type = infantry\r\n");
        const CSubUnitDefinition* lancers = AddUnitType("lancers", 2, "type = cavalry\r\n");
        const CSubUnitDefinition* galley = AddUnitType("galley", 3, "type = galley\r\n");
        Country("VEL").SetPreferredUnitType(UNIT_INFANTRY, pikemen);
        Country("VEL").SetPreferredUnitType(UNIT_CAVALRY, lancers);
        Country("VEL").SetPreferredUnitType(UNIT_GALLEY, galley);
        // Generator and counter are separate globals, so both are put back here; otherwise the
        // rolls and counts would depend on which test ran before.
        GameRandomGenerator.Seed(5);
        GameRandomDrawCount = 0;
    }
    // Undoes the set-up in reverse: the registrations go first, while the world still stands, so
    // the next test can register again from an empty registry.
    void TearDown() override {
        ClearScriptKeywords();
        ClearEffectRegistry();
        CCommandWorld::TearDown();
    }

    // The database takes ownership before the body is read, so the returned pointer lasts only as
    // long as the database keeps its entry. The unit category comes from the body's "type" line,
    // not from the name.
    static const CSubUnitDefinition* AddUnitType(const char* name, int32_t index, const char* body) {
        CSubUnitDefinition* type =
            GetSubUnitDefinitionDatabase().Add(std::make_unique<CSubUnitDefinition>(name, index));
        Read(body, [type](CReader& r) { type->Read(r); });
        return type;
    }
    // A parse error fails the test without stopping it: the block is returned anyway, and the
    // failure message shows the script text.
    static std::unique_ptr<CEffect> Block(const std::string& text) {
        auto block = std::make_unique<CEffect>();
        const auto errors = ReadFromText(*block, text);
        EXPECT_TRUE(errors.empty()) << text;
        return block;
    }
    // A null tag leaves the scope without a country, which the test of country-less actions relies
    // on.
    static CEventScope Scope(const char* tag, int32_t province) {
        CEventScope scope(7);
        if (tag) scope.SetCountry(Tag(tag));
        scope.SetProvince(province);
        return scope;
    }
    // The text is taken before the execution, so it describes the world the action is about to
    // change. It is made from its own copy of the scope, so writing it cannot alter the scope that
    // is executed.
    static std::string Run(const std::string& text, CEventScope scope) {
        auto block = Block(text);
        CEventScope shown(scope);
        const std::string line = block->EffectBlockText(shown, 0, "", 0);
        block->ExecuteEffect(scope, 0);
        return line;
    }
    // Compares names exactly, including case, and returns the first match or null. The country
    // keeps the leader, so the pointer must not be used after a kill.
    static const CLeader* LeaderNamed(const char* tag, const std::string& name) {
        for (const CLeader* leader : Country(tag).GetLeaders())
            if (leader->GetName() == name) return leader;
        return nullptr;
    }
    static std::string History(const char* tag) { return WriteText(Country(tag).GetHistory()); }
    // The comparison adds 1 for an error line and 0 for any other channel, so warnings or notes do
    // not upset the exact counts.
    static int32_t ErrorLines(const CLogCapture& capture) {
        int32_t errors = 0;
        for (const SCapturedLogLine& line : capture.Lines()) errors += line.channel == LOG_ERROR;
        return errors;
    }
};

TEST_F(LeaderActions, DefinedGeneralKeepsItsSkillsAsWrittenAndEntersTheHistory) {
    // The nested rank block sits in the middle of the text: the explorer after it is found only if
    // reading gets past the whole block.
    const std::string line = Run("define_general = { name = \"Jan Wolt\" fire = 3 shock = 4 manuever = 2 siege = 1 "
                                 "rank = { a = b } }\r\n"
                                 "define_explorer = { name = Odo fire = 9 siege = 2 }\r\n",
                                 Scope("VEL", 1));
    EXPECT_EQ(line, "general \xA7YJan Wolt\xA7Wexplorer \xA7YOdo\xA7W");
    const CLeader* general = LeaderNamed("VEL", "Jan Wolt");
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->GetType(), CLeader::GENERAL);
    EXPECT_EQ((std::vector<int32_t>{general->GetFire(), general->GetShock(), general->GetManuever(), general->GetSiege()}),
              (std::vector<int32_t>{3, 4, 2, 1}));
    const CLeader* explorer = LeaderNamed("VEL", "Odo");
    ASSERT_NE(explorer, nullptr);
    // No caps and no naval rule: what the file says stays.
    EXPECT_EQ(explorer->GetType(), CLeader::EXPLORER);
    EXPECT_EQ(explorer->GetFire(), 9);
    EXPECT_EQ(explorer->GetSiege(), 2);
    EXPECT_EQ(general->GetActivationDate().ToString(), "1450.6.1");
    EXPECT_EQ(general->GetId().GetType(), CLeader::kIdType);
    // Leaders take consecutive numbers in the order the actions stand in the text.
    EXPECT_EQ(explorer->GetId().GetNumber(), general->GetId().GetNumber() + 1);
    const std::string history = History("VEL");
    EXPECT_NE(history.find("1450.6.1"), std::string::npos) << history;
    EXPECT_NE(history.find("\"Jan Wolt\""), std::string::npos) << history;
    EXPECT_NE(history.find("Odo"), std::string::npos) << history;
}

TEST_F(LeaderActions, CreatedAdmiralIsRolledAsAnAdmiralFromTheGameStream) {
    for (int32_t seed = 1; seed <= 20; ++seed) {
        GameRandomGenerator.Seed(seed);
        // The counter is not reset with the seed here, so the draws of one run are the difference
        // from this reading.
        const int32_t before = GameRandomDrawCount;
        EXPECT_EQ(Run("create_admiral = 40", Scope("VEL", 1)), "admiral of \xA7G" "40\xA7W");
        // Leaders pile up over the loop: after seed 3 there are three and the newest is at the
        // back. The check therefore needs the seeds to start at 1 and rise by one.
        ASSERT_EQ(Country("VEL").GetLeaders().size(), static_cast<size_t>(seed));
        const CLeader* admiral = Country("VEL").GetLeaders().back();
        EXPECT_EQ(admiral->GetType(), CLeader::ADMIRAL);
        EXPECT_EQ(admiral->GetSiege(), 0);
        EXPECT_FALSE(admiral->GetName().empty());
        // Four tradition draws, the luck draw and one per pip at least
        // (the name draws come on top).
        EXPECT_GE(GameRandomDrawCount - before, 5 + admiral->GetFire() + admiral->GetShock() + admiral->GetManuever());
    }
}

// Skills rolled from a tradition: the draws are four for 40.0 (thresholds
// 40, 30, 20, 10), one luck draw and one per pip; without caps reached, the
// pips are the skills' sum.
TEST(LeaderSkills, DrawsFollowTheTraditionAndEveryPipLands) {
    struct SCase {
        int32_t tradition;
        int32_t traditionDraws;
        int32_t leastPips;
        int32_t mostPips;
    };
    // Traditions are in thousandths. 1000 (1.0) expects no tradition draw and 1001 expects one,
    // which pins the boundary as strict. 35000 (35.0) draws four times like 40.0, but with one pip
    // less at both ends.
    const SCase cases[] = {{0, 0, 1, 2}, {35000, 4, 4, 9}, {40000, 4, 5, 10}, {1000, 0, 1, 2}, {1001, 1, 1, 3}};
    for (const SCase& c : cases) {
        for (int32_t seed = 1; seed <= 30; ++seed) {
            GameRandomGenerator.Seed(seed);
            GameRandomDrawCount = 0;
            CLeader leader;
            // The default tag names none of the countries, so no country modifiers are meant to
            // shift these rolls.
            leader.GenerateSkills(CCountryTag(), CFixedPoint(c.tradition));
            const int32_t pips = leader.GetFire() + leader.GetShock() + leader.GetManuever() + leader.GetSiege();
            EXPECT_GE(pips, c.leastPips) << c.tradition;
            EXPECT_LE(pips, c.mostPips) << c.tradition;
            EXPECT_LE(leader.GetSiege(), 1);
            // An exact count, as no name is drawn here: a tradition of 40.0 that lands 7 pips
            // takes 4 + 1 + 7 = 12 draws. A pip lost to a cap or a draw added to the roll would
            // break it.
            EXPECT_EQ(GameRandomDrawCount, c.traditionDraws + 1 + pips) << c.tradition << " seed " << seed;
        }
    }
}

TEST_F(LeaderActions, CountryModifiersMoveSkillsWithinZeroToSix) {
    CModifier& total = Country("VEL").GetTotalModifier();
    // 9.0 either way outweighs the one or two pips a tradition of 0 gives, so fire ends at 6 and
    // shock at 0 whatever is rolled. The 2.5 for siege leaves room for a rolled pip, hence only a
    // lower bound below.
    total.SetValue(MODIFIER_LEADER_FIRE, CFixedPoint(9000));
    total.SetValue(MODIFIER_LEADER_SHOCK, CFixedPoint(-9000));
    total.SetValue(MODIFIER_LEADER_SIEGE, CFixedPoint(2500));
    total.SetValue(MODIFIER_LEADER_NAVAL_MANUEVER, CFixedPoint(9000));
    CLeader general;
    general.GenerateSkills(Tag("VEL"), CFixedPoint(0));
    EXPECT_EQ(general.GetFire(), 6);
    EXPECT_EQ(general.GetShock(), 0);
    EXPECT_GE(general.GetSiege(), 2);
    CLeader admiral;
    // The type has to be set before the roll, since it decides the outcome: the same country gives
    // this leader no siege despite the modifier, and the naval manuever bonus takes him to 6.
    admiral.SetType(CLeader::ADMIRAL);
    admiral.GenerateSkills(Tag("VEL"), CFixedPoint(0));
    EXPECT_EQ(admiral.GetSiege(), 0);
    EXPECT_EQ(admiral.GetManuever(), 6);
}

TEST_F(LeaderActions, KillLeaderRemovesEveryNamesakeOnly) {
    Run("define_general = { name = Anno } define_general = { name = Anno } define_general = { name = anno }",
        Scope("VEL", 1));
    ASSERT_EQ(Country("VEL").GetLeaders().size(), 3u);
    EXPECT_EQ(Run("kill_leader = Anno", Scope("VEL", 1)), "\xA7YAnno\xA7W dies");
    ASSERT_EQ(Country("VEL").GetLeaders().size(), 1u);
    EXPECT_EQ(Country("VEL").GetLeaders().front()->GetName(), "anno");
    // The line is written even when nobody bears the name; only the execution finds nothing to
    // remove.
    EXPECT_EQ(Run("kill_leader = Nobody", Scope("VEL", 1)), "\xA7YNobody\xA7W dies");
    EXPECT_EQ(Country("VEL").GetLeaders().size(), 1u);
}

TEST_F(LeaderActions, SubUnitsRaiseOneRegimentArmiesWithConsecutiveIds) {
    const int32_t first = GetNextUnitNumber();
    // The number is a province, not an amount: "infantry = 2" raises a single regiment in province
    // 2.
    EXPECT_EQ(Run("infantry = 2", Scope("VEL", 1)), "\xA7YPikemen\xA7W in \xA7YPROV2\xA7W\n");
    ASSERT_EQ(Country("VEL").GetUnits().size(), 1u);
    const CUnit& army = *Country("VEL").GetUnits()[0];
    EXPECT_TRUE(army.IsArmy());
    EXPECT_EQ(army.GetLocation(), &P(2));
    ASSERT_EQ(army.GetSubUnitCount(), 1);
    const CSubUnit& regiment = **army.GetSubUnits().begin();
    EXPECT_EQ(regiment.GetType()->GetName(), "pikemen");
    EXPECT_EQ(regiment.GetHome(), &P(2));
    // The regiment first, then its army, from the game's counter.
    EXPECT_EQ(regiment.GetId(), CId(kUnitIdType, first));
    EXPECT_EQ(army.GetId(), CId(kUnitIdType, first + 1));
    EXPECT_EQ(GetNextUnitNumber(), first + 2);

    // current: the scope's own province; this: the root's.
    CEventScope root = Scope("VEL", 3);
    CEventScope inner = Scope("VEL", 1);
    inner.SetThisScope(&root);
    // Actions run in the order written, so behind the army raised above the navy is at index 1 and
    // the cavalry at index 2.
    Run("galley = current cavalry = this", inner);
    ASSERT_EQ(Country("VEL").GetUnits().size(), 3u);
    EXPECT_TRUE(Country("VEL").GetUnits()[1]->IsNavy());
    EXPECT_EQ(Country("VEL").GetUnits()[1]->GetLocation(), &P(1));
    EXPECT_EQ(Country("VEL").GetUnits()[2]->GetLocation(), &P(3));
}

TEST_F(LeaderActions, RunsOfOneSubUnitKeywordShareALine) {
    // Repeating the keyword adds only the province to the open line, while a different keyword, as
    // in the next check, ends it and starts its own.
    EXPECT_EQ(Run("infantry = 1 infantry = 2", Scope("VEL", 1)),
              "\xA7YPikemen\xA7W in \xA7YPROV1\xA7W,\xA7Y PROV2\xA7W\n");
    EXPECT_EQ(Run("infantry = 1 cavalry = 1", Scope("VEL", 1)),
              "\xA7YPikemen\xA7W in \xA7YPROV1\xA7W\n\xA7YLancers\xA7W in \xA7YPROV1\xA7W\n");
    // No preferred big ship: nothing raised, no line.
    const size_t units = Country("VEL").GetUnits().size();
    EXPECT_EQ(Run("big_ship = 1", Scope("VEL", 1)), "");
    EXPECT_EQ(Country("VEL").GetUnits().size(), units);
}

TEST_F(LeaderActions, ASubUnitOutsideTheMapIsNotPlacedOnProvinceZero) {
    CLogCapture capture;
    const int32_t next = GetNextUnitNumber();
    EXPECT_EQ(Run("infantry = 99", Scope("VEL", 1)), "");
    EXPECT_TRUE(Country("VEL").GetUnits().empty());
    // The refused action must not use up a unit number either.
    EXPECT_EQ(GetNextUnitNumber(), next);
    // One error for the whole run, although the block is both described and executed.
    ASSERT_EQ(ErrorLines(capture), 1);
    EXPECT_NE(capture.Lines().back().text.find("infantry"), std::string::npos);
}

TEST_F(LeaderActions, WithoutACountryNothingIsMadeAndOneErrorIsLogged) {
    struct SCase {
        const char* text;
        const char* keyword;
    };
    const SCase cases[] = {{"create_general = 10", "create_general"},
                           {"define_admiral = { name = X }", "define_admiral"},
                           {"kill_leader = X", "kill_leader"},
                           {"infantry = 1", "infantry"}};
    for (const SCase& c : cases) {
        // A fresh capture for each row keeps the errors of earlier rows out of the count.
        CLogCapture capture;
        const int32_t unit = GetNextUnitNumber();
        Run(c.text, Scope(nullptr, 1));
        // The default tag still resolves to a country object, so a leader or unit made without a
        // country could end up there unnoticed.
        EXPECT_TRUE(GetCountry(CCountryTag())->GetLeaders().empty()) << c.text;
        EXPECT_TRUE(GetCountry(CCountryTag())->GetUnits().empty()) << c.text;
        EXPECT_EQ(GetNextUnitNumber(), unit) << c.text;
        ASSERT_EQ(ErrorLines(capture), 1) << c.text;
        EXPECT_NE(capture.Lines().back().text.find(c.keyword), std::string::npos) << capture.Lines().back().text;
    }
}

}  // namespace
