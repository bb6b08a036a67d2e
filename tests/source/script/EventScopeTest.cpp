/*
 * Checks an event scope in three steps: its text and binary block, its random draws and copies,
 * and the scope keys that turn one scope into another. Draws are compared with a second generator
 * given the same seed, so a single draw too many or too few changes the expected numbers. Tests
 * that need tags, owners, capitals, allies or enemies install a test world first and fill in its
 * tables. Copies matter throughout, because a copy takes over the generator's position and
 * remembers which scope it came from.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/Keywords.h"
#include "data/Random.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "script/EventScope.h"
#include "script/ScopeKey.h"
#include "source/script/ScriptTestWorld.h"

namespace {

// The non-negative draws a generator seeded with the seed makes after
// skipping `skip` numbers.
std::vector<int32_t> ScopeDraws(int32_t seed, int32_t skip, int32_t count, int32_t modulo) {
    CRandomGenerator generator;
    generator.Seed(seed);
    for (int32_t i = 0; i < skip; ++i) generator.Next();
    std::vector<int32_t> draws;
    // Masking off the sign bit comes before the remainder, since in C++ the remainder of a
    // negative number is zero or negative. A number with all bits set becomes 2147483647, and
    // modulo 7 that is 1, where -1 % 7 would be -1.
    for (int32_t i = 0; i < count; ++i) draws.push_back((generator.Next() & 0x7FFFFFFF) % modulo);
    return draws;
}

std::vector<int32_t> DrawsOf(CEventScope& scope, int32_t count, int32_t modulo) {
    std::vector<int32_t> draws;
    for (int32_t i = 0; i < count; ++i) draws.push_back(scope.Draw(modulo));
    return draws;
}

CToken ScopeKeyToken(int32_t type, const std::string& text) {
    CToken token;
    token.Set(type, text);
    return token;
}

CEventScope FullScope() {
    CEventScope scope(77);
    scope.SetCountry(CCountryTag("AAA", 1));
    scope.SetProvince(123);
    scope.SetFromCountry(CCountryTag("BBB", 2));
    scope.SetFromProvince(45);
    // The first argument of CId is the type and the second the id, so this one is written as id=6,
    // type=40.
    scope.SetRebelFactionId(CId(40, 6));
    return scope;
}

// --- the block ---------------------------------------------------------------

TEST(EventScopeBlock, WritesOnlySetMembersInOrderSeedAlways) {
    CScriptTestWorldInstall install;
    struct SCase {
        const char* name;
        CEventScope scope;
        const char* text;
    };
    CEventScope noCountry(3);
    // Index 0 means no country whatever the tag's text says, so neither "XXX" nor "---" is written
    // and only the seed is left.
    noCountry.SetCountry(CCountryTag("XXX", 0));
    noCountry.SetFromCountry(CCountryTag("---", 0));
    CEventScope faction(4);
    // A type of 0 does not make the id count as unset: with id 5 the faction is still written.
    faction.SetRebelFactionId(CId(0, 5));
    const SCase cases[] = {
        {"fresh", CEventScope(9), "seed=9\n}\n"},
        {"no country", noCountry, "seed=3\n}\n"},
        {"faction type 0", faction, "rebel_faction={\n    id=5\n    type=0\n}\nseed=4\n}\n"},
        {"full", FullScope(),
         "country=\"AAA\"\nprovince=123\nfrom_country=\"BBB\"\nfrom_province=45\n"
         "rebel_faction={\n    id=6\n    type=40\n}\nseed=77\n}\n"},
    };
    for (const SCase& c : cases) EXPECT_EQ(WriteText(c.scope), c.text) << c.name;
}

TEST(EventScopeBlock, WriteReadWriteIsIdenticalTextAndBinary) {
    CScriptTestWorldInstall install;
    for (const bool binary : {false, true}) {
        const CBlob first = WriteToBlob(FullScope(), binary);
        CEventScope read(0);
        EXPECT_TRUE(ReadFromBlob(read, first, binary).empty()) << binary;
        const CBlob second = WriteToBlob(read, binary);
        EXPECT_EQ(StringOf(second), StringOf(first)) << (binary ? "binary" : "text");
        // Two equal texts would also come out if writing and reading both left out the same
        // member, so some values are checked directly as well.
        EXPECT_EQ(read.GetCountry(), CCountryTag("AAA", 1));
        EXPECT_EQ(read.GetRebelFactionId(), CId(40, 6));
    }
}

TEST(EventScopeBlock, ReadingTheSeedDoesNotReseedUntilReseed) {
    CEventScope read(5);
    ASSERT_TRUE(ReadFromText(read, "seed = 1234\n").empty());
    EXPECT_EQ(read.GetSeed(), 1234);
    // Reading replaces the stored seed but leaves the generator alone: these three draws still
    // come from seed 5 although GetSeed already answers 1234. Code that loads a scope has to call
    // Reseed before its draws follow the loaded seed.
    EXPECT_EQ(DrawsOf(read, 3, 1000), ScopeDraws(5, 0, 3, 1000));
    read.Reseed();
    CEventScope made(1234);
    EXPECT_EQ(DrawsOf(read, 4, 1000), DrawsOf(made, 4, 1000));
}

TEST(EventScopeBlock, UnknownKeysArePassedOverWithTheirWholeValue) {
    CScriptTestWorldInstall install;
    CEventScope read(0);
    // The block's seed and province must not reach the scope.
    ReadFromText(read, "mystery = { seed = 99 province = 7 } province = 12 other = 3 seed = 8\n");
    // The 12 stands right after the skipped block, so it is only read if the skipping ended
    // exactly at that block's closing brace.
    EXPECT_EQ(read.GetProvince(), 12);
    EXPECT_EQ(read.GetSeed(), 8);
}

// --- draws and copies ----------------------------------------------------------

TEST(EventScope, DrawsAreNeverNegativeAndFollowTheSeed) {
    CEventScope scope(-17);
    const std::vector<int32_t> draws = DrawsOf(scope, 200, 7);
    EXPECT_EQ(draws, ScopeDraws(-17, 0, 200, 7));
    for (const int32_t draw : draws) EXPECT_GE(draw, 0);
}

TEST(EventScope, CopyKeepsItsSourcesThisScopeAndGenerator) {
    CEventScope root(11);
    root.SetCountry(CCountryTag("AAA", 1));
    // This one draw moves the root's generator on, so the copy, made afterwards, starts at the
    // second number of seed 11. That is why the expected draws skip 1.
    root.Draw(10);
    CEventScope copy(root);
    copy.SetCountry(CCountryTag("BBB", 2));
    // The copy points at the scope it was made from and does not hold its values, so the root has
    // to live as long as the copy may be asked for its this scope. Changing the copy's own country
    // does not change the answer.
    EXPECT_EQ(&copy.GetThisScope(), &root);
    EXPECT_EQ(copy.GetThisCountry(), CCountryTag("AAA", 1));
    EXPECT_EQ(DrawsOf(copy, 3, 100), ScopeDraws(11, 1, 3, 100));
    copy.SetThisScope(&copy);
    EXPECT_EQ(copy.GetThisCountry(), CCountryTag("BBB", 2));
}

TEST(EventScope, ThisCountryOfAProvinceScopeIsItsOwner) {
    CScriptTestWorldInstall install;
    install.world.owners[123] = CCountryTag("CCC", 3);
    CEventScope province(0);
    province.SetProvince(123);
    // With no country set, the answer comes from the world's owner of province 123. A scope with
    // neither country nor province gives the empty tag.
    EXPECT_EQ(province.GetThisCountry(), CCountryTag("CCC", 3));
    CEventScope none(0);
    EXPECT_EQ(none.GetThisCountry(), CCountryTag());
}

// --- scope keys -----------------------------------------------------------------

TEST(ScopeKey, KeysThatNameScopes) {
    CScriptTestWorldInstall install;
    struct SCase {
        const char* name;
        CToken key;
        bool scopeKey;
    };
    // A string is a scope key only if the world knows it as a tag, while an integer counts
    // whatever its value, 0 included. `capital` and `capital_scope` are different keywords, and
    // only the second changes the scope.
    const SCase cases[] = {
        {"known tag", ScopeKeyToken(TOKEN_STRING, "BBB"), true},
        {"unknown tag", ScopeKeyToken(TOKEN_STRING, "XYZ"), false},
        {"integer", ScopeKeyToken(TOKEN_INT, "123"), true},
        {"integer 0", ScopeKeyToken(TOKEN_INT, "0"), true},
        {"this", ScopeKeyToken(KW_THIS, "this"), true},
        {"from", ScopeKeyToken(KW_FROM, "from"), true},
        {"owner", ScopeKeyToken(KW_OWNER, "owner"), true},
        {"controller", ScopeKeyToken(KW_CONTROLLER, "controller"), true},
        {"emperor", ScopeKeyToken(KW_EMPEROR, "emperor"), true},
        {"ally", ScopeKeyToken(KW_ALLY, "ally"), true},
        {"capital_scope", ScopeKeyToken(KW_CAPITAL_SCOPE, "capital_scope"), true},
        {"sea_zone", ScopeKeyToken(KW_SEA_ZONE, "sea_zone"), true},
        {"local_enemy", ScopeKeyToken(KW_LOCAL_ENEMY, "local_enemy"), true},
        {"revolution_target", ScopeKeyToken(KW_REVOLUTION_TARGET, "revolution_target"), true},
        {"overlord", ScopeKeyToken(KW_OVERLORD, "overlord"), true},
        {"crusade_target", ScopeKeyToken(KW_CRUSADE_TARGET, "crusade_target"), true},
        {"capital is a leaf", ScopeKeyToken(KW_CAPITAL, "capital"), false},
        {"year", ScopeKeyToken(KW_YEAR, "year"), false},
    };
    for (const SCase& c : cases) EXPECT_EQ(CScopeKey::IsScopeKey(c.key), c.scopeKey) << c.name;
}

TEST(ScopeKey, ResolvesCountryAndProvince) {
    CScriptTestWorldInstall install;
    install.world.owners[123] = CCountryTag("BBB", 2);
    // The table is indexed by country, and 1 is AAA, the country of the scope being resolved. The
    // province 77 has nothing to do with the scope's seed, which is also 77.
    install.world.capitals[1] = 77;
    CEventScope current = FullScope();
    struct SCase {
        const char* name;
        CToken key;
        CCountryTag country;
        int32_t province;
    };
    // A key that names a country clears the province, and one that names a province clears the
    // country: `owner` turns AAA at 123 into BBB at 0. `controller` finds nobody and still clears
    // both, while `year` is no scope key and leaves both as they were. `from` is the case that
    // sets country and province together.
    const SCase cases[] = {
        {"tag", ScopeKeyToken(TOKEN_STRING, "CCC"), CCountryTag("CCC", 3), 0},
        {"integer", ScopeKeyToken(TOKEN_INT, "9"), CCountryTag(), 9},
        {"owner", ScopeKeyToken(KW_OWNER, "owner"), CCountryTag("BBB", 2), 0},
        {"owner of nothing", ScopeKeyToken(KW_CONTROLLER, "controller"), CCountryTag(), 0},
        {"from", ScopeKeyToken(KW_FROM, "from"), CCountryTag("BBB", 2), 45},
        {"capital_scope", ScopeKeyToken(KW_CAPITAL_SCOPE, "capital_scope"), CCountryTag(), 77},
        {"unknown keeps", ScopeKeyToken(KW_YEAR, "year"), CCountryTag("AAA", 1), 123},
    };
    for (const SCase& c : cases) {
        const CEventScope resolved = CScopeKey(c.key).Resolve(current);
        EXPECT_EQ(resolved.GetCountry(), c.country) << c.name;
        EXPECT_EQ(resolved.GetProvince(), c.province) << c.name;
        EXPECT_EQ(resolved.GetSeed(), 77) << c.name;
        EXPECT_EQ(resolved.GetFromCountry(), CCountryTag("BBB", 2)) << c.name;
    }
}

TEST(ScopeKey, ThisReturnsToTheRootKeepingTheCurrentFromAndSeed) {
    CScriptTestWorldInstall install;
    CEventScope root(1);
    root.SetCountry(CCountryTag("AAA", 1));
    root.SetProvince(5);
    // Making the nested scope as a copy is what ties it to the root; `this` finds its way back
    // over that link.
    CEventScope nested(root);
    nested.SetCountry(CCountryTag("BBB", 2));
    nested.SetProvince(6);
    nested.SetFromCountry(CCountryTag("CCC", 3));
    const CEventScope back = CScopeKey(ScopeKeyToken(KW_THIS, "this")).Resolve(nested);
    EXPECT_EQ(back.GetCountry(), CCountryTag("AAA", 1));
    EXPECT_EQ(back.GetProvince(), 5);
    // Only country and province go back to the root's values. The root has no from country, so CCC
    // can only come from the nested scope.
    EXPECT_EQ(back.GetFromCountry(), CCountryTag("CCC", 3));
    EXPECT_TRUE(back.IsValid());
}

TEST(ScopeKey, RandomKeysDrawFromTheScopeTheyResolveAgainst) {
    CScriptTestWorldInstall install;
    const CCountryTag a("AAA", 1), b("BBB", 2), c("CCC", 3);
    // Allies are listed by country index and enemies by province. BBB is in the allies twice and
    // keeps both places, so the draw is taken modulo 3 and picks BBB for 0 and 2.
    install.world.allies[1] = {b, c, b};
    install.world.enemies[8] = {c, b};
    CEventScope current(21);
    current.SetCountry(a);
    current.SetProvince(8);
    const std::vector<int32_t> expected = ScopeDraws(21, 0, 2, 3);
    const CEventScope ally = CScopeKey(ScopeKeyToken(KW_ALLY, "ally")).Resolve(current);
    EXPECT_EQ(ally.GetCountry(), install.world.allies[1][static_cast<size_t>(expected[0])]);
    // The province stays; the copy's generator did not move, the current's did.
    EXPECT_EQ(ally.GetProvince(), 8);
    CEventScope allyCopy(ally);
    // The result is const and drawing changes a scope, so the draw is made on a copy, which starts
    // at the same generator position. It gets the first number of seed 21, while `current` has
    // spent that one on choosing the ally and goes on with the second.
    EXPECT_EQ(allyCopy.Draw(1000), ScopeDraws(21, 0, 1, 1000)[0]);
    EXPECT_EQ(current.Draw(1000), ScopeDraws(21, 1, 1, 1000)[0]);

    CEventScope enemyScope(21);
    enemyScope.SetProvince(8);
    const CEventScope enemy = CScopeKey(ScopeKeyToken(KW_LOCAL_ENEMY, "local_enemy")).Resolve(enemyScope);
    EXPECT_EQ(enemy.GetCountry(), install.world.enemies[8][static_cast<size_t>(ScopeDraws(21, 0, 1, 2)[0])]);
    EXPECT_EQ(enemy.GetProvince(), 8);
}

TEST(ScopeKey, RandomKeysWithoutCandidatesInvalidateWithoutDrawing) {
    CScriptTestWorldInstall install;
    CEventScope current(3);
    current.SetCountry(CCountryTag("AAA", 1));
    current.SetProvince(4);
    for (const int32_t type : {KW_ALLY, KW_LOCAL_ENEMY}) {
        const CEventScope none = CScopeKey(ScopeKeyToken(type, "k")).Resolve(current);
        EXPECT_FALSE(none.IsValid());
        // An invalid scope and an unknown key are told apart: the key was understood here, but the
        // world had nobody to offer for it.
        EXPECT_FALSE(none.IsUnknownKey());
        EXPECT_EQ(none.GetCountry(), CCountryTag("AAA", 1));
    }
    // Both keys were resolved against the same scope, so getting the first number of seed 3 shows
    // that neither of them used one up.
    EXPECT_EQ(current.Draw(1000), ScopeDraws(3, 0, 1, 1000)[0]);
}

}  // namespace
