/*
 * Checks how advisor types are read from script text into the global database, how they are
 * numbered and how bad entries are reported. Each test passes a text to the fixture's Load, which
 * reads it while the log is captured, and then compares both the types and the log lines. The null
 * type has a life of its own: it is listed first in a loaded database, yet survives the
 * destruction of that database.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/AdvisorType.h"
#include "script/EventScope.h"
#include "source/rules/RulesATestSupport.h"

namespace {

class AdvisorTypeTest : public CRulesATest {
protected:
    void TearDown() override {
        DestroyAdvisorTypeDatabase();
        CRulesATest::TearDown();
    }

    // Reads into the global database, so the returned reference is good only until the database is
    // destroyed. The file name handed to the input is the one that the error lines quote.
    CAdvisorTypeDatabase& Load(const std::string& text) {
        Capture([&] {
            CInput input = CInput::Text(text, "common/advisortypes.txt");
            LoadAdvisorTypeDatabase(GetAdvisorTypeDatabase(), *input);
        });
        return GetAdvisorTypeDatabase();
    }
};

TEST_F(AdvisorTypeTest, TypesAreNumberedFromOneAfterTheNullType) {
    // Only coin_warden has texts here; star_reader has none and so shows its own tag as its name.
    CScopedTextDatabase texts("coin_warden;Coin Warden;\ncoin_warden_desc;Keeps the ledgers.;\n", 1);
    const CAdvisorTypeDatabase& db = Load(
        "coin_warden = { global_tax_modifier = 0.10\n"
        "  chance = { factor = 2 modifier = { factor = 0.5 not = { } } modifier = { factor = 0.25 or = { } } } }\n"
        "star_reader = { stability_cost_modifier = -0.10 }\n");
    // The null type's name is asked of the object, so the expected line holds whatever text it
    // carries.
    const std::string nullName = GetNullAdvisorType()->GetDisplayName();
    const std::vector<std::string> expected = {
        "advisortype:141 AdvisorType #0 tag = noAdvisorType name = " + nullName + "\n",
        "advisortype:141 AdvisorType #1 tag = coin_warden name = Coin Warden\n",
        "advisortype:141 AdvisorType #2 tag = star_reader name = star_reader\n",
    };
    EXPECT_EQ(log.setup, expected);
    EXPECT_TRUE(log.error.empty());

    ASSERT_EQ(db.GetCount(), 3u);
    EXPECT_EQ(db.GetByIndex(0), GetNullAdvisorType());
    EXPECT_EQ(db.Find("noAdvisorType"), GetNullAdvisorType());
    EXPECT_FALSE(GetNullAdvisorType()->IsValid());
    EXPECT_EQ(GetNullAdvisorType()->GetIndex(), 0);

    const CAdvisorType* warden = db.Find("coin_warden");
    ASSERT_NE(warden, nullptr);
    EXPECT_TRUE(warden->IsValid());
    EXPECT_EQ(warden->GetIndex(), 1);
    EXPECT_EQ(warden->GetTokenId(), FindTokenId("coin_warden"));
    // Values are kept in thousandths: 0.10 is raw 100, and the -0.10 of star_reader is raw -100.
    EXPECT_EQ(warden->GetValue(MODIFIER_GLOBAL_TAX_MODIFIER).GetRaw(), 100);
    EXPECT_EQ(warden->GetDescription(), "Keeps the ledgers.");
    EXPECT_FALSE(warden->IsProvinceModifier());

    // The chance in a scope: 2 x 0.5 for the modifier that holds (not = { }),
    // the one that cannot (or = { }) left out.
    struct SCase {
        const char* name;
        int32_t chance;
    };
    // Raw 1000 is a chance of 1. A type without a chance block gives 1 as well, not 0; were the or
    // = { } modifier applied, coin_warden would give 250.
    for (const SCase& c : {SCase{"coin_warden", 1000}, SCase{"star_reader", 1000}, SCase{"noAdvisorType", 1000}}) {
        CEventScope scope(0);
        EXPECT_EQ(db.Find(c.name)->GetChance(scope), c.chance) << c.name;
    }
    EXPECT_EQ(db.Find("star_reader")->GetValue(MODIFIER_STABILITY_COST_MODIFIER).GetRaw(), -100);
}

TEST_F(AdvisorTypeTest, AnEmptyFileLeavesOnlyTheNullType) {
    const CAdvisorTypeDatabase& db = Load("");
    ASSERT_EQ(db.GetCount(), 1u);
    EXPECT_EQ(db.GetByIndex(0)->GetName(), "noAdvisorType");
    EXPECT_EQ(log.setup.size(), 1u);
}

TEST_F(AdvisorTypeTest, UnknownKeysGoToTheModifierReaderAndBadEntriesAreSkipped) {
    // The diplomats inside the unknown block must not leak into envoy: it keeps 0.5, raw 500, and
    // not 5.
    const CAdvisorTypeDatabase& db = Load(
        "envoy = { charm = 3 secrets = { diplomats = 5 } diplomats = 0.5 }\n"
        "lonely = 4\n"
        "after = { }\n");
    const CAdvisorType* envoy = db.Find("envoy");
    ASSERT_NE(envoy, nullptr);
    EXPECT_EQ(envoy->GetValue(MODIFIER_DIPLOMATS).GetRaw(), 500);
    EXPECT_EQ(db.Find("lonely"), nullptr);
    ASSERT_NE(db.Find("after"), nullptr);
    // The entry without a block takes no number: envoy is 1 and after is 2.
    EXPECT_EQ(db.Find("after")->GetIndex(), 2);
    ASSERT_EQ(log.error.size(), 3u);
    EXPECT_EQ(log.error[0], "modifier:133 unknown modifier 'charm' in file common/advisortypes.txt\n");
    EXPECT_EQ(log.error[1], "modifier:133 unknown modifier 'secrets' in file common/advisortypes.txt\n");
    EXPECT_NE(log.error[2].find("Malformed token: lonely"), std::string::npos) << log.error[2];
}

TEST_F(AdvisorTypeTest, TheNullTypeOutlivesTheDatabase) {
    Load("one = { }");
    CNullAdvisorType* nullType = GetNullAdvisorType();
    DestroyAdvisorTypeDatabase();
    EXPECT_FALSE(HasAdvisorTypeDatabase());
    EXPECT_EQ(nullType->GetName(), "noAdvisorType");
    // The new database lists the very same object, so a pointer to the null type stays good across
    // a reload.
    EXPECT_EQ(Load("").GetByIndex(0), nullType);
}

}  // namespace
