// The advisor pools: what each group wants, the monthly generation with its
// messages and history, the province draw, pruning, relocation, the daily
// deaths and the save block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/AdvisorChange.h"
#include "map/ProvinceHistory.h"
#include "source/country/AdvisorWorld.h"
#include "support/RoundTrip.h"

namespace {

class AdvisorManagementTest : public CAdvisorWorld {
protected:
    // Pools are addressed by the index of their technology group. Index 0 serves as the place for
    // advisors whose province has no owner.
    CAdvisorPool& Pool(const CTechnologyGroup* group) { return *m_management->GetPoolAt(group->GetIndex()); }
    // Counts the advisor entries in a province's dated history; the cast yields null for other
    // kinds of change, which are left out.
    static int32_t Arrivals(int32_t id) {
        int32_t n = 0;
        for (const auto& dated : P(id).GetHistory().GetChildren())
            for (const auto& change : dated->GetChildren()) n += dynamic_cast<const CAdvisorChange*>(change.get()) ? 1 : 0;
        return n;
    }
};

TEST_F(AdvisorManagementTest, OnePoolPerTechnologyGroupAndTheOwnersGroupReceives) {
    EXPECT_EQ(m_management->GetPoolCount(), GetTechnologyDatabase().GetGroupCount());
    Own("VEL", {1});
    CAdvisor& owned = MakeAdvisor(1);
    // Province 2 has no owner here, so this advisor ends up in pool 0.
    CAdvisor& unowned = MakeAdvisor(2);
    m_management->AddToPool(&owned);
    m_management->AddToPool(&unowned);
    EXPECT_EQ(Pool(Western()).GetAdvisors(), std::vector<CAdvisor*>{&owned});
    EXPECT_EQ(m_management->GetPoolAt(0)->GetAdvisors(), std::vector<CAdvisor*>{&unowned});
    // Looking a pool up by country needs only its technology group: ORM owns no province in this
    // test and still finds the western pool.
    EXPECT_EQ(m_management->GetPool(Tag("ORM")), &Pool(Western()));
    EXPECT_TRUE(m_management->IsInAnyPool(&unowned));
    m_management->RemoveFromPools(&unowned);
    EXPECT_FALSE(m_management->IsInAnyPool(&unowned));
}

TEST_F(AdvisorManagementTest, FourCountriesWithProvincesWantNineteenCountingTheirHired) {
    Own("VEL", {1, 2});
    Own("ORM", {3});
    Own("TAM", {4});
    Own("KAL", {5, 6});
    CAdvisor& hired = MakeAdvisor(1);
    CAdvisor& pooled = MakeAdvisor(3);
    Hire("VEL", {&hired});
    m_management->AddToPool(&pooled);
    CLogCapture capture;
    m_management->MonthlyUpdate();
    // 7 + 4 x 3 = 19: one hired and 18 pooled.
    EXPECT_EQ(Pool(Western()).GetCount(), 18);
    int32_t arrivals = 0;
    for (int32_t id = 1; id <= 6; ++id) arrivals += Arrivals(id);
    // The pool of 18 includes the advisor added by hand, which leaves no entry in the history, so
    // 17 arrivals remain.
    EXPECT_EQ(arrivals, 17);
    // The eastern group has no country with provinces: 7 missing, 7 lines.
    EXPECT_EQ(Pool(Eastern()).GetCount(), 0);
    EXPECT_EQ(CountLines(capture, "Unable to find location for new advisor in "), 7);
    // Pool 0 never receives new advisors.
    EXPECT_EQ(m_management->GetPoolAt(0)->GetCount(), 0);
    // The two made by hand leave 3 as the next number, and the 17 generated ones move it to 20.
    // The 7 eastern failures use up no number.
    EXPECT_EQ(GetNextAdvisorNumber(), 3 + 17);

    m_management->MonthlyUpdate();
    EXPECT_EQ(Pool(Western()).GetCount(), 18) << "full pools stay full";
}

TEST_F(AdvisorManagementTest, GeneratedAdvisorsComeFromTheGroupsProvincesWithIdsAndModifiers) {
    Own("VEL", {2});
    Country("ORM").SetTechnologyGroup(Eastern(), false);
    Own("ORM", {7});
    m_management->MonthlyUpdate();
    // One country with provinces per group gives 7 + 3 = 10 wanted in each.
    ASSERT_EQ(Pool(Western()).GetCount(), 10);
    ASSERT_EQ(Pool(Eastern()).GetCount(), 10);
    for (const CAdvisor* advisor : Pool(Western()).GetAdvisors()) {
        EXPECT_EQ(advisor->GetLocation(), 2);
        EXPECT_EQ(advisor->GetId().GetType(), CAdvisor::kIdType);
        EXPECT_EQ(FindObjectById(advisor->GetId()), advisor);
        // Adding both modifiers lets one check cover either kind of advisor: at skill 2 a
        // coin_warden gives 200 in raw units and another type 1000.
        EXPECT_EQ(advisor->GetModifier().GetValue(MODIFIER_GLOBAL_TAX_MODIFIER).GetRaw() +
                      advisor->GetModifier().GetValue(MODIFIER_LAND_MORALE).GetRaw(),
                  (advisor->GetType() == Type("coin_warden") ? 100 : 500) * advisor->GetSkill());
    }
    for (const CAdvisor* advisor : Pool(Eastern()).GetAdvisors()) EXPECT_EQ(advisor->GetLocation(), 7);
    EXPECT_EQ(Arrivals(2), 10);
}

TEST_F(AdvisorManagementTest, ArrivalsAreToldToTheOwnerAndToItsTechnologyGroup) {
    Own("VEL", {2});
    Country("ORM").SetTechnologyGroup(Eastern(), false);
    Own("ORM", {7});
    m_view.playerCountry = Tag("VEL").GetIndex();
    m_management->MonthlyUpdate();
    // Both groups receive 10 advisors this month, but the eastern ones are not told to VEL.
    ASSERT_EQ(m_messages.GetMessages().size(), 10u) << "only the player's own group";
    const CMessage& own = m_messages.GetMessages()[0];
    EXPECT_EQ(own.GetType()->GetName(), "ADVISOR_ARRIVED_PROV");
    EXPECT_EQ(own.GetProvince(), &P(2));
    std::vector<std::string> keys;
    for (const SMessageParameter& p : own.GetParameters().GetParameters()) keys.push_back(p.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"ADVISORNAME", "PROV", "LVL", "TYPE", "STAT"}));

    m_messages.Clear();
    // TAM shares VEL's group but is not the player, so an arrival in its province brings the group
    // message with 2 parameters instead of the 5 sent to the province's owner.
    Own("TAM", {4});
    CAdvisor& other = MakeAdvisor(4);
    m_management->AnnounceNewAdvisor(other);
    ASSERT_EQ(m_messages.GetMessages().size(), 1u);
    EXPECT_EQ(m_messages.GetMessages()[0].GetType()->GetName(), "ADVISOR_ARRIVED_TECH");
    // The tag is the player's, not that of TAM, which owns the province.
    EXPECT_EQ(m_messages.GetMessages()[0].GetFirstTag().GetText(), "VEL");
    EXPECT_EQ(m_messages.GetMessages()[0].GetParameters().GetCount(), 2);
}

struct SDrawCase {
    const char* name;
    int32_t remainder;  // of the first draw by the 5 entries
    int32_t expected;   // province
};

class AdvisorProvinceDrawTest : public AdvisorManagementTest, public ::testing::WithParamInterface<SDrawCase> {};

// Province 1 of a country at prestige -1.0 with no tax still enters twice;
// province 2 with base tax 2.0 enters three times.
TEST_P(AdvisorProvinceDrawTest, TicketsFromTaxAndPrestige) {
    // Province 1 holds entries 0 and 1, province 2 entries 2 to 4, which makes the 5 that the draw
    // is divided by.
    Own("VEL", {1});
    Own("ORM", {2});
    Country("VEL").ChangePrestige(CFixedPoint(-1000));
    P(2).SetBaseTax(CFixedPoint(2000), false);
    // Each round searches on from the seed after the last one found, so three different seeds with
    // the same remainder must agree.
    for (int32_t from = 1, round = 0; round < 3; ++round) {
        const int32_t seed = SeedWithFirstRemainder(5, GetParam().remainder, from);
        from = seed + 1;
        Seed(seed);
        EXPECT_EQ(m_management->ChooseProvince(*Western()), &P(GetParam().expected)) << seed;
        EXPECT_EQ(GameRandomDrawCount, 1);
    }
}

// Remainders 0, 1, 2 and 4 cover both ends of each province's run of entries. The names become
// part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Entries, AdvisorProvinceDrawTest,
                         ::testing::Values(SDrawCase{"First", 0, 1}, SDrawCase{"Second", 1, 1},
                                           SDrawCase{"Third", 2, 2}, SDrawCase{"Last", 4, 2}),
                         [](const ::testing::TestParamInfo<SDrawCase>& info) { return std::string(info.param.name); });

TEST_F(AdvisorManagementTest, NoProvinceOfTheGroupDrawsNothing) {
    Own("VEL", {1});
    EXPECT_EQ(m_management->ChooseProvince(*Eastern()), nullptr);
    // With no entries to choose from the stream stays untouched, so later draws do not shift.
    EXPECT_EQ(GameRandomDrawCount, 0);
}

TEST_F(AdvisorManagementTest, PruningKeepsADeathDateOfTodayAndTheYoung) {
    Own("VEL", {1});
    CAdvisor& today = MakeAdvisor(1);
    today.SetDeathDate(m_view.date);
    CAdvisor& yesterday = MakeAdvisor(1);
    CKT7Date before = m_view.date;
    before.AddDays(-1);
    yesterday.SetDeathDate(before);
    // The two dates lie a year apart, on either side of the age limit.
    CAdvisor& young = MakeAdvisor(1, "1421.1.1");
    CAdvisor& old = MakeAdvisor(1, "1420.1.1");
    for (CAdvisor* advisor : {&today, &yesterday, &young, &old}) m_management->AddToPool(advisor);
    m_management->PruneOldAdvisors();
    // Country define 1 is 30 years.
    EXPECT_EQ(Pool(Western()).GetAdvisors(), (std::vector<CAdvisor*>{&today, &young}));
    // Pruning goes by dates alone, so it does not disturb the random stream.
    EXPECT_EQ(GameRandomDrawCount, 0);

    m_view.gameplayOptions[GAMEPLAY_ADVISOR] = 1;
    // The first pruning took this advisor out, so it has to be added again before the option can
    // be tested.
    m_management->AddToPool(&old);
    m_management->PruneOldAdvisors();
    EXPECT_TRUE(Pool(Western()).Contains(&old)) << "no age limit under the historical option";
}

TEST_F(AdvisorManagementTest, TheDailyPassDrawsOncePerAdvisorPastTheAgeAndPostsNothing) {
    Own("VEL", {1});
    m_view.playerCountry = Tag("VEL").GetIndex();
    CAdvisor& young = MakeAdvisor(1, "1440.1.1");
    CAdvisor& old = MakeAdvisor(1, "1380.1.1");
    // The young advisor stands first in the pool. If it drew as well, it would use up the prepared
    // draw and the count would be 2.
    m_management->AddToPool(&young);
    m_management->AddToPool(&old);
    // Remainder 0: the first check kills the old one.
    Seed(SeedWithFirstRemainder(356, 0));
    m_management->DailyUpdate();
    EXPECT_EQ(GameRandomDrawCount, 1);
    EXPECT_EQ(Pool(Western()).GetAdvisors(), std::vector<CAdvisor*>{&young});
    // The player owns the dead advisor's province, so the silence is not for want of someone to
    // tell.
    EXPECT_TRUE(m_messages.GetMessages().empty());
}

TEST_F(AdvisorManagementTest, UnderTheHistoricalOptionTheMonthRelocatesAndKillsButMakesNone) {
    m_view.gameplayOptions[GAMEPLAY_ADVISOR] = 1;
    CAdvisor& waiting = MakeAdvisor(2);
    CAdvisor& dying = MakeAdvisor(3);
    // A death date of today survives PruneOldAdvisors in the test above, but the monthly update
    // must remove this advisor.
    dying.SetDeathDate(m_view.date);
    m_management->AddToPool(&waiting);
    m_management->AddToPool(&dying);
    ASSERT_EQ(m_management->GetPoolAt(0)->GetCount(), 2);
    // The provinces are taken only after both advisors are in pool 0, since AddToPool goes by the
    // owner at the time of the call.
    Own("VEL", {2, 3});
    m_management->MonthlyUpdate();
    EXPECT_EQ(m_management->GetPoolAt(0)->GetCount(), 0);
    EXPECT_EQ(Pool(Western()).GetAdvisors(), std::vector<CAdvisor*>{&waiting});
    // Two advisors were made by hand, so a next number of 3 shows that the month generated none.
    EXPECT_EQ(GetNextAdvisorNumber(), 3);
}

TEST_F(AdvisorManagementTest, RelocationLeavesAdvisorsWithoutAnOwnerInPoolZero) {
    CAdvisor& first = MakeAdvisor(2);
    CAdvisor& second = MakeAdvisor(3);
    m_management->AddToPool(&first);
    m_management->AddToPool(&second);
    // Only province 3 gains an owner, so `second` moves to ORM's group while `first` has nowhere
    // to go.
    Own("ORM", {3});
    m_management->RelocateUnassigned();
    EXPECT_EQ(m_management->GetPoolAt(0)->GetAdvisors(), std::vector<CAdvisor*>{&first});
    EXPECT_EQ(Pool(Western()).GetAdvisors(), std::vector<CAdvisor*>{&second});
}

TEST_F(AdvisorManagementTest, ThePoolsWriteReadAndWriteAlike) {
    Own("VEL", {1});
    Own("ORM", {2});
    // The group has to change before the advisors are added, because each pool is picked at that
    // moment. Provinces 1, 2 and 5 then lead to the western pool, the eastern pool and pool 0.
    Country("ORM").SetTechnologyGroup(Eastern(), false);
    CAdvisor& a = MakeAdvisor(1);
    CAdvisor& b = MakeAdvisor(2);
    CAdvisor& c = MakeAdvisor(1);
    CAdvisor& d = MakeAdvisor(5);
    for (CAdvisor* advisor : {&a, &b, &c, &d}) m_management->AddToPool(advisor);
    const std::string text = WriteText(*m_management);
    EXPECT_NE(text.find("western={"), std::string::npos) << text;
    EXPECT_NE(text.find("eastern={"), std::string::npos) << text;
    // Each rewrite starts from an empty object, so the bytes can match only if everything was read
    // from the block.
    const auto make = [] { return std::make_unique<CAdvisorManagement>(); };
    for (const bool binary : {false, true}) {
        const CBlob bytes = WriteToBlob(*m_management, binary);
        EXPECT_EQ(Rewritten(bytes, binary, make), StringOf(bytes)) << binary;
    }
    CAdvisorManagement read;
    ReadFromText(read, text);
    // The same pointers come back, because the block refers to advisors by id and reading looks up
    // the existing objects. The order within a pool is kept as well.
    EXPECT_EQ(read.GetPoolAt(Western()->GetIndex())->GetAdvisors(), (std::vector<CAdvisor*>{&a, &c}));
    EXPECT_EQ(read.GetPoolAt(Eastern()->GetIndex())->GetAdvisors(), std::vector<CAdvisor*>{&b});
    EXPECT_EQ(read.GetPoolAt(0)->GetAdvisors(), std::vector<CAdvisor*>{&d});
}

TEST_F(AdvisorManagementTest, AKeyThatNamesNoGroupIsPassedOverWhole) {
    CAdvisor& a = MakeAdvisor(1);
    CAdvisor& b = MakeAdvisor(1);
    // The unknown block holds a nested "western" of its own. Passing over just the key, and not
    // its whole block, would let the reader take that inner one for a real group.
    const std::string text = "southern = { advisor = { id = " + std::to_string(a.GetId().GetNumber()) +
                             " type = 39 } western = { } }\n"
                             "western = { advisor = { id = " +
                             std::to_string(b.GetId().GetNumber()) +
                             " type = 39 } advisor = { id = 999 type = 39 } }\n";
    CLogCapture capture;
    CAdvisorManagement read;
    ReadFromText(read, text);
    EXPECT_EQ(CountLines(capture, "'southern' names no technology group"), 1);
    // Neither the unknown block's advisor nor an id that finds none is taken.
    EXPECT_EQ(read.GetPoolAt(Western()->GetIndex())->GetAdvisors(), std::vector<CAdvisor*>{&b});
}

}  // namespace
