/*
 * Executes effect blocks read from script text and checks what they change, how many random
 * numbers they draw and what tooltip they show. A test usually builds a block, makes a scope with
 * a known seed, runs the block on it and then inspects flags, variables, modifiers or the recorded
 * events. The draw counts matter because a description and an execution that start from the same
 * seed must reach the same pick. EffectTooltips adds simple leaf effects on top of the same world,
 * so that the expected texts depend on the block's layout and not on real effects.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIStrategy.h"
#include "core/FixedPoint.h"
#include "country/Country.h"
#include "data/Keywords.h"
#include "game/GameState.h"
#include "map/Province.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "rules/Defines.h"
#include "rules/Flags.h"
#include "rules/StaticModifiers.h"
#include "rules/TimedModifier.h"
#include "rules/Variables.h"
#include "script/Effect.h"
#include "script/EventManager.h"
#include "script/EventScope.h"
#include "script/keywords/EffectKeywordRegistry.h"
#include "script/keywords/EffectWorld.h"
#include "script/keywords/EventEffects.h"
#include "script/keywords/ScriptKeywords.h"
#include "source/commands/CommandWorld.h"
#include "support/LogCapture.h"
#include "text/Localisation.h"

namespace {

// Test leaves for the tooltips: add_core and remove_core name their
// province as target, treasury shows its value text.
class CTestCoreEffect : public CIntEffect {
public:
    explicit CTestCoreEffect(const char* verb) : m_verb(verb) {}
    // Values are in thousandths: add_core = 2 is held as 2000 and shown as P2. The bare name,
    // without verb or line end, is what lets a run of like effects share one line.
    std::string TargetText(CEventScope&) override { return "P" + std::to_string(GetValue() / 1000); }
    std::string EffectText(CEventScope& scope, const std::string& prefix, int32_t) override {
        return m_verb + " " + prefix + TargetText(scope) + "\n";
    }

private:
    std::string m_verb;
};

class CTestTreasuryEffect : public CValueEffect {
public:
    std::string EffectText(CEventScope& scope, const std::string&, int32_t) override {
        return ValueText(scope, "TREASURY_EFFECT") + "\n";
    }
};

// Prints the country of the scope it is described in, which makes a picker's choice visible in the
// text.
class CTestWhereEffect : public CIntEffect {
public:
    std::string EffectText(CEventScope& scope, const std::string&, int32_t) override {
        return "at " + scope.GetCountry().GetText() + "\n";
    }
};

// The world of the province tests with a running game, the keyword classes
// registered and the action texts.
class EffectWorld : public CCommandWorld {
protected:
    // The keywords are registered before any test reads a block, and the texts hold only the keys
    // that the expected strings use. KAL gets a name but no provinces, which the picker tests rely
    // on.
    void SetUp() override {
        CCommandWorld::SetUp();
        CreateTextDatabase(BlobOf("CODE;ENGLISH;\r\n"
                                  "VEL;Velmar;\r\nORM;Ormand;\r\nTAM;Tamsel;\r\nKAL;Kallor;\r\n"
                                  "GAIN;gains;\r\nLOSE;loses;\r\n"
                                  "RANDOM_EFFECT;$CHANCE$% chance:;\r\nRANDOM_LIST_EFFECT;one of $SIZE$:\\n;\r\n"
                                  "NO_EFFECT;nothing;\r\nSPAWN_EVENT;event $WHICH$;\r\n"
                                  "TREASURY_EFFECT;$DIRECTION$ $VALUE$ ($PERC$);\r\n"
                                  "MODIFIER_ADDED;$WHERE$ +$WHAT$ to $DATE$;\r\nMODIFIER_REMOVED;$WHERE$ -$WHAT$;\r\n"
                                  "festival;Festival;\r\nevt_title;The Feast;\r\n"),
                           GetSettings().GetLanguage());
        RegisterScriptKeywords();
        // Every firing is recorded: the event's number and a copy of its
        // scope, each copy its own this-scope.
        GetEventManager().SetFireObserver([this](const CEvent& event, const CEventScope& scope) {
            m_fired.push_back({event.GetId().GetNumber(), scope});
            // The copy would otherwise go on pointing at the this-scope of the original, which
            // need not exist any more when the test looks at the record.
            m_fired.back().m_scope.SetThisScope(&m_fired.back().m_scope);
        });
        Own("VEL", {1, 2, 3});
        Own("ORM", {4, 5});
        Own("TAM", {6});
    }
    void TearDown() override {
        // Goes first because the observer it holds captures this fixture and writes to m_fired.
        DestroyEventManager();
        m_fired.clear();
        ClearScriptKeywords();
        ClearEffectRegistry();
        CCommandWorld::TearDown();
    }

    struct SFiredEvent {
        int32_t m_number = 0;
        CEventScope m_scope;
    };
    std::deque<SFiredEvent> m_fired;  // stable places: each scope points at itself

    // A reading error is reported with EXPECT, not ASSERT, since ASSERT cannot be used in a
    // function that returns a value. The block is returned even then, so the test carries on with
    // whatever was read.
    static std::unique_ptr<CEffect> Block(const std::string& text) {
        auto block = std::make_unique<CEffect>();
        const auto errors = ReadFromText(*block, text);
        EXPECT_TRUE(errors.empty()) << text;
        return block;
    }
    // Only the country is set; effects that need a province find none in this scope. ProvinceScope
    // is the counterpart.
    static CEventScope CountryScope(const char* tag, int32_t seed) {
        CEventScope scope(seed);
        scope.SetCountry(Tag(tag));
        return scope;
    }
    static CEventScope ProvinceScope(int32_t province, int32_t seed) {
        CEventScope scope(seed);
        scope.SetProvince(province);
        return scope;
    }
    // How many numbers a scope seeded with seed has drawn to stand where
    // `after` stands (-1 beyond 32).
    static int32_t DrawsMade(const CEventScope& after, int32_t seed) {
        for (int32_t made = 0; made <= 32; ++made) {
            CEventScope reference(seed);
            for (int32_t i = 0; i < made; ++i) reference.Draw(INT32_MAX);
            // Drawing moves a scope on, so the comparison works on a copy and leaves the caller's
            // scope where it was.
            CEventScope probe(after);
            bool same = true;
            for (int32_t i = 0; i < 4 && same; ++i) same = probe.Draw(INT32_MAX) == reference.Draw(INT32_MAX);
            if (same) return made;
        }
        return -1;
    }
    static bool CountryFlag(const char* tag, const char* flag) { return Country(tag).GetFlags().HasFlag(flag); }
    static bool ProvinceFlag(int32_t id, const char* flag) { return P(id).GetFlags().HasFlag(flag); }
};

// --- random and random_list -------------------------------------------------------------------

TEST_F(EffectWorld, RandomListPicksByWeightWithOneDraw) {
    struct SCase {
        const char* name;
        const char* block;
        int32_t firstMin, firstMax;  // runs out of 40 that pick the first entry
    };
    // Two equal weights should give about 20 of 40; the range 8 to 32 is wide enough not to depend
    // on the exact numbers drawn. In the other cases flag a must never appear: a weight of 0
    // cannot win, and entries named foo or 1.5 are not whole-number weights and are skipped.
    const SCase cases[] = {
        {"halves", "random_list = { 50 = { set_country_flag = a } 50 = { set_country_flag = b } }\n", 8, 32},
        {"zero_first", "random_list = { 0 = { set_country_flag = a } 10 = { set_country_flag = b } }\n", 0, 0},
        {"ignored_keys", "random_list = { foo = { x = 1 } 1.5 = { set_country_flag = a } 10 = { set_country_flag = b } }\n",
         0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto block = Block(c.block);
        int32_t first = 0;
        for (int32_t seed = 1; seed <= 40; ++seed) {
            CFlags& flags = Country("VEL").GetFlags();
            // The same country serves all seeds, so the flags of the previous run have to go
            // first.
            flags.ClearFlag("a");
            flags.ClearFlag("b");
            CEventScope scope = CountryScope("VEL", seed);
            block->ExecuteEffect(scope, 0);
            EXPECT_EQ(DrawsMade(scope, seed), 1);
            const bool a = flags.HasFlag("a"), b = flags.HasFlag("b");
            // Exactly one entry runs, never both and never none.
            EXPECT_NE(a, b) << "seed " << seed;
            first += a;
        }
        EXPECT_GE(first, c.firstMin);
        EXPECT_LE(first, c.firstMax);
    }
}

TEST_F(EffectWorld, RandomListWithoutPositiveTotalDrawsNothing) {
    // The totals are 0, 0 and -5 + 3 = -2. The last shows that a single positive weight is not
    // enough when the sum is not positive.
    for (const char* text : {"random_list = { }\n", "random_list = { 0 = { set_country_flag = a } }\n",
                             "random_list = { -5 = { set_country_flag = a } 3 = { set_country_flag = a } }\n"}) {
        auto block = Block(text);
        CEventScope scope = CountryScope("VEL", 3);
        block->ExecuteEffect(scope, 0);
        EXPECT_EQ(DrawsMade(scope, 3), 0) << text;
        EXPECT_FALSE(CountryFlag("VEL", "a")) << text;
        // Its text divides by no total.
        CEventScope textScope = CountryScope("VEL", 3);
        // Nothing is compared here: the call just has to return, as a percentage of a zero total
        // would divide by zero.
        block->EffectBlockText(textScope, 0, "", 0);
    }
}

TEST_F(EffectWorld, RandomChanceZeroNeverHundredAlwaysOneDrawEach) {
    auto never = Block("random = { chance = 0 set_country_flag = never }\n");
    auto always = Block("random = { chance = 100 set_country_flag = always }\n");
    for (int32_t seed = 1; seed <= 20; ++seed) {
        CEventScope scope = CountryScope("VEL", seed);
        never->ExecuteEffect(scope, 0);
        always->ExecuteEffect(scope, 0);
        // One draw per random block, even at 0 and 100 where the outcome is fixed. Skipping it
        // there would shift the numbers for whatever follows in the scope.
        EXPECT_EQ(DrawsMade(scope, seed), 2);
    }
    EXPECT_FALSE(CountryFlag("VEL", "never"));
    EXPECT_TRUE(CountryFlag("VEL", "always"));
}

// --- iterators and pickers ------------------------------------------------------------------------

TEST_F(EffectWorld, AnyOwnedCopiesPerProvinceAnyNeighbourShares) {
    // A chance of 50 makes the draws visible: provinces that start from the same numbers must
    // agree, provinces that share one sequence may differ.
    auto owned = Block("any_owned = { random = { chance = 50 set_province_flag = hit } }\n");
    auto neighbours = Block("any_neighbor_province = { random = { chance = 50 set_province_flag = near } }\n");
    int32_t mixedNeighbours = 0, allOwned = 0;
    for (int32_t seed = 1; seed <= 20; ++seed) {
        // Covers more than the provinces tested, so no flag from the previous seed can be counted.
        for (int32_t id = 1; id <= 8; ++id) {
            P(id).GetFlags().ClearFlag("hit");
            P(id).GetFlags().ClearFlag("near");
        }
        CEventScope country = CountryScope("VEL", seed);
        owned->ExecuteEffect(country, 0);
        // Every province started from the same numbers: all or none; the
        // current scope itself drew nothing.
        const int32_t hits = ProvinceFlag(1, "hit") + ProvinceFlag(2, "hit") + ProvinceFlag(3, "hit");
        EXPECT_TRUE(hits == 0 || hits == 3) << "seed " << seed;
        allOwned += hits == 3;
        EXPECT_EQ(DrawsMade(country, seed), 0);
        // Province 4's owned neighbours 3 and 5 share one copy: draws carry on.
        CEventScope province = ProvinceScope(4, seed);
        neighbours->ExecuteEffect(province, 0);
        mixedNeighbours += ProvinceFlag(3, "near") != ProvinceFlag(5, "near");
    }
    // Guards against an empty proof. If the block never ran, hits would be 0 for each seed and the
    // check in the loop would still pass.
    EXPECT_GT(allOwned, 0);
    // With a separate copy per neighbour, provinces 3 and 5 would get the same answer for each
    // seed and this would stay 0.
    EXPECT_GT(mixedNeighbours, 0);
}

TEST_F(EffectWorld, AIListsRunTheirCountriesButTheCurrentOne) {
    CAIStrategy& strategy = Country("VEL").GetAIStrategy();
    strategy.AddRival(Tag("ORM"), 5);
    // VEL is listed as its own rival on purpose, to show that the current country is skipped.
    strategy.AddRival(Tag("VEL"), 5);
    strategy.AddThreat(Tag("TAM"), 3);
    auto block = Block("rival_countries = { set_country_flag = rival }\nthreat_countries = { set_country_flag = threat }\n");
    CEventScope scope = CountryScope("VEL", 1);
    block->ExecuteEffect(scope, 0);
    EXPECT_TRUE(CountryFlag("ORM", "rival"));
    EXPECT_FALSE(CountryFlag("VEL", "rival"));
    EXPECT_TRUE(CountryFlag("TAM", "threat"));
    EXPECT_FALSE(CountryFlag("ORM", "threat"));
}

TEST_F(EffectWorld, RandomCountryNeverCurrentNorProvinceless) {
    auto block = Block("random_country = { set_country_flag = picked }\n");
    for (int32_t seed = 1; seed <= 30; ++seed) {
        CEventScope scope = CountryScope("VEL", seed);
        block->ExecuteEffect(scope, 0);
        // The pick costs one draw, however many countries there are to choose from.
        EXPECT_EQ(DrawsMade(scope, seed), 1);
    }
    // VEL is the current country and KAL owns nothing, so ORM and TAM are left to pick from. Over
    // 30 seeds both must turn up.
    EXPECT_FALSE(CountryFlag("VEL", "picked"));
    EXPECT_FALSE(CountryFlag("KAL", "picked"));
    EXPECT_FALSE(CountryFlag("REB", "picked"));
    EXPECT_TRUE(CountryFlag("ORM", "picked"));
    EXPECT_TRUE(CountryFlag("TAM", "picked"));
}

TEST_F(EffectWorld, PickerWithoutCandidatesDrawsNothing) {
    // KAL fails twice over, as the current country and as one without provinces, and it has no
    // province for random_owned either. With an empty list there is nothing to draw for.
    auto block = Block("random_country = { limit = { tag = KAL } set_country_flag = picked }\n"
                       "random_owned = { set_province_flag = picked }\n");
    CEventScope scope = CountryScope("KAL", 9);
    block->ExecuteEffect(scope, 0);
    EXPECT_EQ(DrawsMade(scope, 9), 0);
    EXPECT_FALSE(CountryFlag("KAL", "picked"));
}

TEST_F(EffectWorld, ThisInsideAContextIsTheRootsCountry) {
    // The inner this leads from ORM back to VEL, the country of the root scope. foo is no known
    // keyword: it reads without an error and stays in the block as child 1, but neither runs nor
    // shows a text.
    auto block = Block("ORM = { set_country_flag = in_orm this = { set_country_flag = root } }\n"
                       "foo = { set_country_flag = never }\n");
    CEventScope scope = CountryScope("VEL", 1);
    block->ExecuteEffect(scope, 0);
    EXPECT_TRUE(CountryFlag("ORM", "in_orm"));
    EXPECT_TRUE(CountryFlag("VEL", "root"));
    EXPECT_FALSE(CountryFlag("ORM", "root"));
    EXPECT_FALSE(CountryFlag("VEL", "never"));
    CEventScope textScope = CountryScope("VEL", 1);
    EXPECT_EQ(block->GetChild(1).EffectBlockText(textScope, 0, "", 0), "");
}

// --- events ------------------------------------------------------------------------------------

TEST_F(EffectWorld, CountryEventSeedsItsScopeFromTheCurrentDrawAndTakesFromTheRoot) {
    // Constructing the event is enough for the effect to find it by number; it is handed to
    // nothing here. It has to stay alive while the blocks run.
    CEvent event(9001);
    auto block = Block("ORM = { country_event = 9001 }\n");
    CEventScope scope = CountryScope("VEL", 5);
    block->ExecuteEffect(scope, 0);
    ASSERT_EQ(m_fired.size(), 1u);
    const SFiredEvent& fired = m_fired[0];
    CEventScope reference(5);
    // The new scope's seed is the first number drawn from seed 5, so the event's own random
    // choices follow from those of the scope that fired it.
    EXPECT_EQ(fired.m_scope.GetSeed(), reference.Draw(INT32_MAX));
    EXPECT_GE(fired.m_scope.GetSeed(), 0);
    EXPECT_EQ(fired.m_scope.GetCountry(), Tag("ORM"));
    EXPECT_EQ(fired.m_scope.GetFromCountry(), Tag("VEL"));
    EXPECT_EQ(fired.m_scope.GetProvince(), 0);
    // The context block's copy drew: the root scope did not.
    EXPECT_EQ(DrawsMade(scope, 5), 0);

    // A province root gives its province as from-province.
    auto provinceBlock = Block("province_event = 9001\n");
    CEventScope province = ProvinceScope(4, 6);
    provinceBlock->ExecuteEffect(province, 0);
    ASSERT_EQ(m_fired.size(), 2u);
    const SFiredEvent& second = m_fired[1];
    EXPECT_EQ(second.m_scope.GetProvince(), 4);
    EXPECT_FALSE(second.m_scope.GetCountry().IsValid());
    EXPECT_EQ(second.m_scope.GetFromProvince(), 4);
    // Without a context block around it the effect draws from the root scope itself, unlike the
    // ORM case above.
    EXPECT_EQ(DrawsMade(province, 6), 1);
}

TEST_F(EffectWorld, MissingEventDrawsAndFiresNothing) {
    auto block = Block("country_event = 999999\n");
    CEventScope scope = CountryScope("VEL", 5);
    block->ExecuteEffect(scope, 0);
    EXPECT_TRUE(m_fired.empty());
    // The draw is made before the event turns out to be missing, so the sequence does not depend
    // on whether the event exists.
    EXPECT_EQ(DrawsMade(scope, 5), 1);
    CEventScope textScope = CountryScope("VEL", 5);
    // The text without WHICH, as the localisation shows a missing field.
    EXPECT_EQ(block->EffectBlockText(textScope, 0, "", 0), LocaliseEffectKey("SPAWN_EVENT"));
}

TEST_F(EffectWorld, NestedFiringsStopAtSixteenWithOneLine) {
    // The event names itself in its immediate block, so one firing would go on without end if the
    // nesting were not limited.
    CEvent event(9001);
    event.SetTitle("evt_title");
    auto block = Block("country_event = 9001\n");
    // The immediate block of the event fires the event again at once.
    EXPECT_TRUE(ReadFromText(event.GetImmediate(), "country_event = 9001\n").empty());
    CLogCapture capture;
    CEventScope scope = CountryScope("VEL", 5);
    block->ExecuteEffect(scope, 0);
    EXPECT_EQ(m_fired.size(), static_cast<size_t>(kMaxEventNesting));
    // One line for the firing that was refused, not one for each level on the way back.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].channel, static_cast<uint32_t>(LOG_ERROR));
    // The nesting count is back to 0: the next firing fires (as deep again).
    m_fired.clear();
    // If the count were not lowered again after each firing, this second run would fire nothing or
    // fewer events.
    block->ExecuteEffect(scope, 0);
    EXPECT_EQ(m_fired.size(), static_cast<size_t>(kMaxEventNesting));
    CEventScope textScope = CountryScope("VEL", 5);
    EXPECT_EQ(block->EffectBlockText(textScope, 0, "", 0), "event The Feast");
}

TEST_F(EffectWorld, AnObjectThatIsNoEventFiresNothing) {
    // Carries the id type of an event and the number 77, so a lookup by id can find it, yet it is
    // no CEvent. The effect has to check the object's class before firing it.
    struct CNotAnEvent : CReferenceObject {
        CNotAnEvent() : CReferenceObject(CId(kEventIdType, 77)) {}
    } other;
    auto block = Block("country_event = 77\n");
    CEventScope scope = CountryScope("VEL", 5);
    block->ExecuteEffect(scope, 0);
    EXPECT_TRUE(m_fired.empty());
}

// --- flags and variables ---------------------------------------------------------------------------

TEST_F(EffectWorld, ClearingANeverSetFlagKeepsItCleared) {
    auto block = Block("clr_country_flag = Fresh\nset_global_flag = world\nclr_global_flag = gone\n");
    CEventScope scope = CountryScope("VEL", 1);
    block->ExecuteEffect(scope, 0);
    const CFlags& flags = Country("VEL").GetFlags();
    // Clearing leaves an entry with m_set false, so Find succeeds here where HasFlag would say no.
    // The name is found in the case it was written in.
    const CFlag* fresh = flags.Find("Fresh");
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->m_set);
    EXPECT_TRUE(m_game.GetFlags().HasFlag("world"));
    EXPECT_FALSE(m_game.GetFlags().HasFlag("gone"));
}

TEST_F(EffectWorld, FlagsWithoutTheirHolderDoNothing) {
    // Each scope has a holder for just one of the two flags; the other line must pass without
    // effect.
    auto block = Block("set_country_flag = c\nset_province_flag = p\n");
    CEventScope province = ProvinceScope(4, 1);
    CEventScope country = CountryScope("VEL", 1);
    block->ExecuteEffect(province, 0);
    block->ExecuteEffect(country, 0);
    EXPECT_TRUE(ProvinceFlag(4, "p"));
    EXPECT_TRUE(CountryFlag("VEL", "c"));
    // Neither the placeholder country nor province 0 took a flag.
    EXPECT_EQ(GetCountry(CCountryTag())->GetFlags().GetCount(), 0u);
}

TEST_F(EffectWorld, VariablesAddThousandthsProvinceBeforeCountry) {
    // change_variable adds to the old value: x goes from 0 to 1500 and, on the second run, to
    // 3000. The unknown junk entry is skipped without spoiling the rest.
    auto block = Block("change_variable = { which = x value = 1.5 }\n"
                       "change_variable = { which = y value = -0.25 junk = { a = b } }\n"
                       "set_variable = { which = z value = 8192.001 }\n");
    CEventScope country = CountryScope("VEL", 1);
    block->ExecuteEffect(country, 0);
    CVariables& variables = Country("VEL").GetVariables();
    EXPECT_EQ(variables.GetVariable("x").GetRaw(), 1500);
    EXPECT_EQ(variables.GetVariable("y").GetRaw(), -250);
    EXPECT_EQ(variables.GetVariable("z").GetRaw(), 8192002);
    block->ExecuteEffect(country, 0);
    EXPECT_EQ(variables.GetVariable("x").GetRaw(), 3000);

    CEventScope both = CountryScope("VEL", 1);
    // With both set the province takes the change: x becomes 1500 on province 2 and stays 3000 on
    // VEL.
    both.SetProvince(2);
    block->ExecuteEffect(both, 0);
    EXPECT_EQ(P(2).GetVariables().GetVariable("x").GetRaw(), 1500);
    EXPECT_EQ(variables.GetVariable("x").GetRaw(), 3000);
}

// --- modifiers ---------------------------------------------------------------------------------------

TEST_F(EffectWorld, AddedModifierEndsByDurationAndShowsItsDate) {
    struct SCase {
        const char* name;
        int32_t duration;
        const char* expiry;  // the stored date
        const char* shown;   // the text's date
    };
    // Shown in place of an expiry when the duration is 0 or -1, although the dates stored for
    // these differ: today's date for 0, a date in year 1 for -1.
    const CKT7Date end = GetDefines()->GetEndDate();
    const SCase cases[] = {{"ten_days", 10, "1450.6.11", "1450.6.11"},
                           {"today", 0, "1450.6.1", nullptr},
                           {"never", -1, nullptr, nullptr}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A modifier that is already held is not added again, so the copy left by the previous
        // case must be removed or this case would do nothing.
        Country("VEL").RemoveTimedModifier(Static("festival"));
        auto block = Block("add_country_modifier = { name = festival duration = " + std::to_string(c.duration) +
                           " other = { x = y } }\n");
        CEventScope scope = CountryScope("VEL", 1);
        const CKT7Date shown = c.shown ? CKT7Date(c.shown) : end;
        // The text has to be asked for before executing, since a country that holds the modifier
        // gets an empty one.
        EXPECT_EQ(block->EffectBlockText(scope, 0, "", 0),
                  "Velmar +Festival to " + shown.ToDisplayString(GetSettings().GetTextVariantKey()));
        block->ExecuteEffect(scope, 0);
        const auto& held = Country("VEL").GetTimedModifiers();
        ASSERT_EQ(held.size(), 1u);
        if (c.expiry)
            EXPECT_EQ(held[0]->GetDate(), CKT7Date(c.expiry));
        else
            EXPECT_EQ(held[0]->GetDate().GetYear(), 1);
        // Held: no second copy, no new date, no line.
        block->ExecuteEffect(scope, 0);
        EXPECT_EQ(Country("VEL").GetTimedModifiers().size(), 1u);
        EXPECT_EQ(block->EffectBlockText(scope, 0, "", 0), "");
    }
}

TEST_F(EffectWorld, RemovingDropsEveryCopy) {
    // Added directly, these two copies do stack, unlike through the effect. The single removal
    // takes both, and its text still has one line.
    P(2).AddTimedModifier("festival", 5);
    P(2).AddTimedModifier("festival", 50);
    auto block = Block("remove_province_modifier = festival\n");
    CEventScope scope = ProvinceScope(2, 1);
    EXPECT_EQ(block->EffectBlockText(scope, 0, "", 0), P(2).GetName() + " -Festival");
    block->ExecuteEffect(scope, 0);
    EXPECT_TRUE(P(2).GetTimedModifiers().empty());
    EXPECT_EQ(block->EffectBlockText(scope, 0, "", 0), "");
}

TEST_F(EffectWorld, UnknownModifierIsLoggedAndDoesNothing) {
    // Set up before the block is read, as the unknown names are logged while reading and not when
    // the block runs.
    CLogCapture capture;
    auto block = Block("add_country_modifier = { name = nosuch duration = 5 }\nremove_country_modifier = nosuch\n");
    // One line for the adding effect and one for the removing effect.
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[0].Summary(), "65539|effect|Unknown modifier-type 'nosuch'.\n");
    CEventScope scope = CountryScope("VEL", 1);
    block->ExecuteEffect(scope, 0);
    EXPECT_TRUE(Country("VEL").GetTimedModifiers().empty());
    EXPECT_EQ(block->EffectBlockText(scope, 0, "", 0), "");
}

// --- tooltips -------------------------------------------------------------------------------------

class EffectTooltips : public EffectWorld {
protected:
    // The test leaves are registered after the base class has registered the keywords, so that
    // blocks read later get them for these names.
    void SetUp() override {
        EffectWorld::SetUp();
        RegisterEffectClass(KW_ADD_CORE, [] { return std::make_unique<CTestCoreEffect>("core"); });
        RegisterEffectClass(KW_REMOVE_CORE, [] { return std::make_unique<CTestCoreEffect>("uncore"); });
        RegisterEffectClass(KW_TREASURY, [] { return std::make_unique<CTestTreasuryEffect>(); });
    }
    // Builds a fresh block and scope for each call, so texts do not depend on one another's draws.
    std::string Text(const std::string& block, const char* tag = "VEL", int32_t seed = 1) {
        auto effect = Block(block);
        CEventScope scope = CountryScope(tag, seed);
        return effect->EffectBlockText(scope, 0, "", 0);
    }
};

TEST_F(EffectTooltips, RunsOfLikeTargetsMerge) {
    // Three add_core in a row share the verb and list their targets; the different effect after
    // them starts a new line.
    EXPECT_EQ(Text("add_core = 1\nadd_core = 2\nadd_core = 3\nremove_core = 4\n"),
              "core P1\xA7W,\xA7Y P2\xA7W,\xA7Y P3\n"
              "uncore P4\n");
    // The percentage is the distance from 1: (2.5 - 1) * 100 = 150 and (-0.5 - 1) * 100 = -150.
    // The amount itself is shown without its sign, as the words gains and loses carry it. These
    // two lines do not merge.
    EXPECT_EQ(Text("treasury = 2.5\ntreasury = -0.5\n"),
              "gains \xA7G" "2.50\xA7W (\xA7G+150.0%\xA7W)\n"
              "loses \xA7R" "0.50\xA7W (\xA7R-150.0%\xA7W)\n");
}

TEST_F(EffectTooltips, ContextHeadersForOtherCountriesOnly) {
    // VEL is made the local human's country, and its own block then gets no header, only the
    // indent. The province block 4 has none either.
    m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
    EXPECT_EQ(Text("ORM = { add_core = 4 add_core = 5 }\nVEL = { add_core = 1 }\n4 = { remove_core = 4 }\n"),
              "(Ormand): \n   core P4\xA7W,\xA7Y P5\n"
              "   core P1\n"
              "   uncore P4\n");
    // Neither an unknown name nor a country block without effects may leave a header standing
    // alone.
    EXPECT_EQ(Text("foo = { add_core = 1 }\nORM = { }\n"), "");
}

TEST_F(EffectTooltips, RandomAndRandomList) {
    EXPECT_EQ(Text("random = { chance = 30 add_core = 1 }\n"), "30% chance:core P1\n\n");
    // A single effect follows the chance on the same line; two or more are put in brackets on
    // lines of their own.
    EXPECT_EQ(Text("random = { chance = 30 add_core = 1 remove_core = 2 }\n"), "30% chance: (\ncore P1\nuncore P2\n)\n");
    // The weights 1 and 2 of a total of 3 give 33% and 66%: the shares are cut off, not rounded,
    // and need not add up to 100. The empty entry is shown with the NO_EFFECT text.
    EXPECT_EQ(Text("random_list = { 1 = { add_core = 1 } 2 = { } }\n"),
              "one of 2:\n33% chance:core P1\n\n66% chance:nothing\n");
}

TEST_F(EffectTooltips, PickersNameTheirExecutionsPick) {
    // stability names the scope's country in its line.
    RegisterEffectClass(KW_STABILITY, [] { return std::make_unique<CTestWhereEffect>(); });
    auto block = Block("random_country = { stability = 1 set_country_flag = picked }\n");
    int32_t ormand = 0;
    for (int32_t seed = 1; seed <= 12; ++seed) {
        CEventScope described = CountryScope("VEL", seed);
        const std::string shown = block->EffectBlockText(described, 0, "", 0);
        // Describing costs the same single draw as executing, which is why two scopes with the
        // same seed agree on the country.
        EXPECT_EQ(DrawsMade(described, seed), 1);
        Country("ORM").GetFlags().ClearFlag("picked");
        Country("TAM").GetFlags().ClearFlag("picked");
        // A new scope with the same seed, because the described one has already moved on by a
        // draw.
        CEventScope executed = CountryScope("VEL", seed);
        block->ExecuteEffect(executed, 0);
        EXPECT_EQ(shown, CountryFlag("ORM", "picked") ? "at ORM\n" : "at TAM\n") << "seed " << seed;
        ormand += CountryFlag("ORM", "picked");
    }
    // Both countries must have been picked at some seed, or the comparison above would have tested
    // just one answer.
    EXPECT_GT(ormand, 0);
    EXPECT_LT(ormand, 12);
}

TEST_F(EffectTooltips, AnyCountryListsOnlyCountriesWithProvinces) {
    auto block = Block("any_country = { set_country_flag = seen }\n");
    CEventScope scope = CountryScope("VEL", 1);
    block->ExecuteEffect(scope, 0);
    // Execution reaches KAL although it owns nothing. The text below leaves it out, and VEL, the
    // scope's own country, is not listed either.
    EXPECT_TRUE(CountryFlag("KAL", "seen"));
    EXPECT_EQ(Text("any_country = { add_core = 1 }\n"), "(Ormand): \ncore P1\n(Tamsel): \ncore P1\n");
}

}  // namespace
