// Advisors: death by age with its draws, pay and hire cost, availability,
// generation for a province, the death message, ids and the save block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/AdvisorChange.h"
#include "map/ProvinceHistory.h"
#include "source/country/AdvisorWorld.h"
#include "support/RoundTrip.h"

namespace {

// Puts single advisors through the rules of their life and compares raw numbers, draw counts, log
// lines and written text. The advisor reads its surroundings from the fixture's view, so a test
// sets the date, the player's country or an option there before the call. Chance is steered by the
// seed: Seed restarts the game's stream and zeroes the draw count, so it comes right before the
// call whose draws are counted. Ids go into one registry behind FindObjectById, which is why an
// advisor gives up its id before a copy with the same number is read.
class AdvisorTest : public CAdvisorWorld {};

// The cases fit a limit that grows by one with each twenty years begun past thirty; the advisor
// dies when the remainder lies below it. At 31 and 50 years the limit is 1, so 0 kills and 1
// spares; at 51 and 70 it is 2; at 71 it is 3, so 2 kills.
struct SDeathCase {
    const char* name;
    int32_t yearsBack;
    int32_t remainder;  // of the first draw by 356
    // Tells a skipped draw from a survived one: at 29 years none is made, while at 30 one is made
    // although even remainder 0 spares the advisor.
    int32_t draws;
    bool dies;
};

class AdvisorDeathTest : public AdvisorTest, public ::testing::WithParamInterface<SDeathCase> {};

// Country define 0 is 30: the age counts from the thirtieth year.
TEST_P(AdvisorDeathTest, AgeAgainstTheDraw) {
    const SDeathCase& c = GetParam();
    CAdvisor& advisor = MakeAdvisor(1, "1450.6.1");
    advisor.SetDate(CKT7Date(std::to_string(1450 - c.yearsBack) + ".6.1"));
    // The search uses a generator of its own and leaves the game's stream alone. Seed then
    // restarts that stream, so the first draw inside CheckDeath has the wanted remainder.
    Seed(SeedWithFirstRemainder(356, c.remainder));
    EXPECT_EQ(advisor.CheckDeath(m_view.date), c.dies);
    EXPECT_EQ(GameRandomDrawCount, c.draws);
}

INSTANTIATE_TEST_SUITE_P(Ages, AdvisorDeathTest,
                         ::testing::Values(SDeathCase{"Years29NoDraw", 29, 0, 0, false},
                                           SDeathCase{"Years30DrawsButLives", 30, 0, 1, false},
                                           SDeathCase{"Years31DiesOnZero", 31, 0, 1, true},
                                           SDeathCase{"Years31LivesOnOne", 31, 1, 1, false},
                                           SDeathCase{"Years50DiesOnZero", 50, 0, 1, true},
                                           SDeathCase{"Years50LivesOnOne", 50, 1, 1, false},
                                           SDeathCase{"Years51DiesOnOne", 51, 1, 1, true},
                                           SDeathCase{"Years70DiesOnOne", 70, 1, 1, true},
                                           SDeathCase{"Years70LivesOnTwo", 70, 2, 1, false},
                                           SDeathCase{"Years71DiesOnTwo", 71, 2, 1, true}),
                         [](const ::testing::TestParamInfo<SDeathCase>& info) { return std::string(info.param.name); });

// Dated 150 years back, the advisor is far past the age where draws begin, yet it lives because
// its death date still stands at year 9999. The date is inclusive: a death date of today kills,
// one of tomorrow does not.
TEST_F(AdvisorTest, UnderTheHistoricalOptionOnlyTheDeathDateCounts) {
    m_view.gameplayOptions[GAMEPLAY_ADVISOR] = 1;
    CAdvisor& advisor = MakeAdvisor(1, "1300.1.1");
    EXPECT_EQ(advisor.GetDeathDate().GetYear(), 9999);
    EXPECT_FALSE(advisor.CheckDeath(m_view.date));
    advisor.SetDeathDate(m_view.date);
    EXPECT_TRUE(advisor.CheckDeath(m_view.date));
    CKT7Date tomorrow = m_view.date;
    tomorrow.AddDays(1);
    advisor.SetDeathDate(tomorrow);
    EXPECT_FALSE(advisor.CheckDeath(m_view.date));
    EXPECT_EQ(GameRandomDrawCount, 0);
}

TEST_F(AdvisorTest, PayAndHireCostForThePlayerOnly) {
    // Economy define 0 is 0.100 a month per point of skill.
    CAdvisor& advisor = MakeAdvisor(1, "1450.1.1", 2);
    EXPECT_EQ(advisor.GetCost(Tag("VEL")).GetRaw(), 0) << "computer-run";
    EXPECT_EQ(advisor.GetHireCost(Tag("VEL"), m_view.date).GetRaw(), 0) << "computer-run";
    // From here VEL pays: skill 2 times 0.100 is 0.200, raw 200. Less than a year old, the advisor
    // asks thirty months of pay to be hired, 30 * 200 = 6000.
    m_view.playerCountry = Tag("VEL").GetIndex();
    EXPECT_EQ(advisor.GetCost(Tag("VEL")).GetRaw(), 200);
    EXPECT_EQ(advisor.GetHireCost(Tag("VEL"), m_view.date).GetRaw(), 30 * 200);
    // At 25 years the count 30 - 25 would leave 5 months; the expected 10 is the floor under the
    // hire cost.
    advisor.SetDate(CKT7Date("1425.6.1"));
    EXPECT_EQ(advisor.GetHireCost(Tag("VEL"), m_view.date).GetRaw(), 10 * 200);
    // The modifier works as a share on top of the pay: 200 * (1 + 0.500) = 300.
    Country("VEL").GetTotalModifier().SetValue(MODIFIER_ADVISOR_COST, CFixedPoint(500));
    EXPECT_EQ(advisor.GetCost(Tag("VEL")).GetRaw(), 300);
}

// An advisor is new for less than a year, and the anniversary itself already ends that. While new
// it is open to VEL, the owner of its home province, and refused to ORM.
TEST_F(AdvisorTest, ANewAdvisorServesItsHomeOwnerForAYear) {
    Own("VEL", {1});
    CAdvisor& advisor = MakeAdvisor(1, "1450.6.1");
    EXPECT_TRUE(advisor.IsNew());
    EXPECT_TRUE(advisor.IsAvailableTo(Tag("VEL")));
    EXPECT_FALSE(advisor.IsAvailableTo(Tag("ORM")));
    m_view.date = CKT7Date("1451.6.1");
    EXPECT_FALSE(advisor.IsNew());
    EXPECT_TRUE(advisor.IsAvailableTo(Tag("ORM")));
    // The treasury must lie above the hire cost.
    m_view.playerCountry = Tag("ORM").GetIndex();
    // A year old, skill 3: 29 months of 0.300.
    Country("ORM").SetTreasury(CFixedPoint(8700));
    // ORM was made the player's country first, since a computer-run country has a hire cost of 0
    // and the treasury of 8700 would then be enough.
    EXPECT_FALSE(advisor.CanBeHiredBy(Tag("ORM")));
    Country("ORM").SetTreasury(CFixedPoint(8701));
    EXPECT_TRUE(advisor.CanBeHiredBy(Tag("ORM")));
}

// UpdateModifier runs after type and skill are set and stores their product: 0.10 of coin_warden
// times skill 3 is 0.300, raw 300.
TEST_F(AdvisorTest, TheModifierIsTheTypeTimesTheSkill) {
    CAdvisor& advisor = MakeAdvisor(1, "1450.6.1", 3);
    advisor.UpdateModifier();
    EXPECT_EQ(advisor.GetModifier().GetValue(MODIFIER_GLOBAL_TAX_MODIFIER).GetRaw(), 300);
    EXPECT_TRUE(advisor.GetModifier().GetSources().empty());
    EXPECT_EQ(advisor.GetModifier().GetDisplayName(), advisor.GetName());
}

struct SGenerateCase {
    const char* name;
    std::string types;
    const char* expected;  // the type chosen
};

class AdvisorGenerateTest : public AdvisorTest, public ::testing::WithParamInterface<SGenerateCase> {
protected:
    // SetUp calls this virtual before the test body, and googletest has the parameter ready by
    // then, so the database is filled from the case at the first load.
    std::string AdvisorTypes() const override { return GetParam().types; }
};

TEST_P(AdvisorGenerateTest, OneDrawPerTypeThenTheSkill) {
    Own("VEL", {2});
    for (int32_t seed = 1; seed <= 20; ++seed) {
        Seed(seed);
        CAdvisor advisor;
        advisor.Generate(P(2));
        EXPECT_EQ(advisor.GetType()->GetName(), GetParam().expected) << seed;
        ASSERT_GE(advisor.GetSkill(), 1);
        ASSERT_LE(advisor.GetSkill(), CAdvisor::kMaxGeneratedSkill);
        // One draw per type, then one per skill point up to five, and one
        // for the surname.
        const int32_t types = static_cast<int32_t>(GetAdvisorTypeDatabase().GetEntries().size()) - 1;
        // The first name takes a draw of its own even though the names here begin with the same
        // Aldric. The entry subtracted above is the null type, which takes none. Two types and
        // skill 3 give 2 + 3 + 1 + 1 = 7 draws; a skill above five still counts five, which makes
        // 9.
        const int32_t firstName = 1;
        EXPECT_EQ(GameRandomDrawCount, types + std::min(advisor.GetSkill(), 5) + firstName + 1) << seed;
        EXPECT_EQ(advisor.GetLocation(), 2);
        EXPECT_EQ(advisor.GetDate(), m_view.date);
        EXPECT_EQ(advisor.GetName().rfind("Aldric ", 0), 0u) << advisor.GetName();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, AdvisorGenerateTest,
    ::testing::Values(SGenerateCase{"EveryChanceZeroKeepsTheNullType",
                                    "a = { chance = { factor = 0 } }\r\nb = { chance = { factor = 0 } }\r\n",
                                    "noAdvisorType"},
                      SGenerateCase{"NoTypesKeepTheNullType", "", "noAdvisorType"},
                      SGenerateCase{"TheFarHeavierTypeWins",
                                    "a = { chance = { factor = 1 } }\r\nb = { chance = { factor = 100 } }\r\n", "b"},
                      SGenerateCase{"AZeroChanceIsNeverChosen",
                                    "a = { chance = { factor = 0 } }\r\nb = { chance = { factor = 1 } }\r\n", "b"}),
    [](const ::testing::TestParamInfo<SGenerateCase>& info) { return std::string(info.param.name); });

TEST_F(AdvisorTest, SkillDrawsStopAtTheFirstAtOrAboveTheThreshold) {
    // With no types the skill draws come first: remainder 66 stops at once,
    // 65 goes on to the next draw.
    DestroyAdvisorTypeDatabase();
    Read("", [](CReader& r) { LoadAdvisorTypeDatabase(GetAdvisorTypeDatabase(), r); });
    Own("VEL", {2});
    for (const auto& [remainder, atLeast] : {std::pair{66, 1}, std::pair{65, 2}}) {
        Seed(SeedWithFirstRemainder(100, remainder));
        CAdvisor advisor;
        advisor.Generate(P(2));
        // Just the first draw is steered. Remainder 66 ends the skill at exactly 1, but after 65
        // the second draw is whatever the seed brings, so the test can ask for no more than a
        // lower bound.
        if (atLeast == 1) { EXPECT_EQ(advisor.GetSkill(), 1); }
        else EXPECT_GE(advisor.GetSkill(), 2);
    }
}

// The message list is not cleared between the steps, so its size runs 0, 0, 1, 2, and the last two
// calls show that they add nothing by leaving it at 2.
TEST_F(AdvisorTest, TheDeathMessageNeedsTheEmployersCapitalDiscovered) {
    Country("ORM").SetCapitalId(5);
    Own("ORM", {5});
    CAdvisor& advisor = MakeAdvisor(5);
    advisor.AnnounceDeath(Tag("ORM"));
    EXPECT_TRUE(m_messages.GetMessages().empty()) << "no local player";

    m_view.playerCountry = Tag("VEL").GetIndex();
    m_view.discoveryOn = true;
    advisor.AnnounceDeath(Tag("ORM"));
    EXPECT_TRUE(m_messages.GetMessages().empty()) << "capital not discovered";

    P(5).Discover(Tag("VEL"), m_view.date, false, false);
    advisor.AnnounceDeath(Tag("ORM"));
    ASSERT_EQ(m_messages.GetMessages().size(), 1u);
    const CMessage& other = m_messages.GetMessages()[0];
    EXPECT_EQ(other.GetType()->GetName(), "ADVISOR_DEATH_OTHER");
    EXPECT_EQ(other.GetFirstTag().GetText(), "ORM");
    EXPECT_EQ(other.GetSecondTag().GetText(), "---");
    ASSERT_EQ(other.GetParameters().GetCount(), 2);
    EXPECT_EQ(other.GetParameters().GetParameters()[0].value, advisor.GetName());
    EXPECT_EQ(other.GetParameters().GetParameters()[1].value, "Ormand");

    m_view.playerCountry = Tag("ORM").GetIndex();
    // Discovery is recorded per country, so what VEL learned above does not help ORM, which needs
    // its own before its message is expected.
    P(5).Discover(Tag("ORM"), m_view.date, false, false);
    advisor.AnnounceDeath(Tag("ORM"));
    ASSERT_EQ(m_messages.GetMessages().size(), 2u);
    EXPECT_EQ(m_messages.GetMessages()[1].GetType()->GetName(), "ADVISOR_DEATH");

    GetNullAdvisor()->AnnounceDeath(Tag("ORM"));
    advisor.AnnounceDeath(CCountryTag());
    EXPECT_EQ(m_messages.GetMessages().size(), 2u);
}

// CreateId hands out the counter's value and moves it on, 5 to 6. Reading pushes the counter just
// past the number read, 40 to 41, so ids made later cannot collide with saved ones; a lower number
// such as 12 leaves it at 41.
TEST_F(AdvisorTest, IdsComeFromOneCounterThatReadingRaises) {
    SetNextAdvisorNumber(5);
    CAdvisor made;
    made.CreateId();
    EXPECT_EQ(made.GetId(), CId(39, 5));
    EXPECT_EQ(GetNextAdvisorNumber(), 6);
    EXPECT_EQ(FindObjectById(CId(39, 5)), &made);

    CAdvisor late;
    ReadFromText(late, "name = \"Late\" location = 3 id = { id = 40 type = 39 }\n");
    EXPECT_EQ(GetNextAdvisorNumber(), 41);
    EXPECT_EQ(FindObjectById(CId(39, 40)), &late);
    CAdvisor early;
    ReadFromText(early, "name = \"Early\" location = 3 id = { id = 12 type = 39 }\n");
    EXPECT_EQ(GetNextAdvisorNumber(), 41);
}

// A number the counter cannot pass and stay within what a save holds
// (1 .. 2^31 - 2), or no real number, is logged and not taken: the counter
// stays and nothing registers. (The top number used to overflow the counter.)
TEST_F(AdvisorTest, ASavedIdTheCounterCannotPassIsNotTaken) {
    // 2147483646 lies within the range but is refused, because the counter would have to move to
    // 2147483647. The highest number taken is 2147483645, which leaves the counter at 2147483646.
    const struct {
        int32_t number;
        bool taken;
    } cases[] = {{2147483647, false}, {2147483646, false}, {0, false}, {-4, false}, {2147483645, true}, {60, true}};
    for (const auto& c : cases) {
        // Without this the counter left behind by 2147483645 would carry over into the case of 60.
        SetNextAdvisorNumber(50);
        CLogCapture capture;
        CAdvisor advisor;
        ReadFromText(advisor, "name = \"Odo\" location = 3 id = { id = " + std::to_string(c.number) + " type = 39 }\n");
        EXPECT_EQ(advisor.IsRegistered(), c.taken) << c.number;
        // The sum is evaluated for taken numbers alone, so 2147483647 is not incremented here. For
        // 60 the counter ends at 61.
        EXPECT_EQ(GetNextAdvisorNumber(), c.taken ? std::max(50, c.number + 1) : 50) << c.number;
        EXPECT_EQ(CountLines(capture, "the id is not taken"), c.taken ? 0 : 1) << c.number;
    }
}

struct SLocationCase {
    const char* name;
    int32_t location;
    // Decides three results at once: a kept advisor is returned and registered and logs nothing, a
    // dropped one gives null, leaves no id behind and logs one line.
    bool kept;
};

class AdvisorLocationTest : public AdvisorTest, public ::testing::WithParamInterface<SLocationCase> {};

TEST_P(AdvisorLocationTest, OnlyAProvinceOfTheMapIsAHome) {
    const std::string text =
        "advisor = { name = \"Odo\" location = " + std::to_string(GetParam().location) + " id = { id = 77 type = 39 } }\n";
    CLogCapture capture;
    std::unique_ptr<CAdvisor> advisor;
    {
        CInput input = CInput::Text(text, "history.txt");
        // Moves onto the advisor key, where ReadAdvisor takes over. The advisor is declared
        // outside this scope because it has to outlive the input.
        ASSERT_TRUE(input->NextToken());
        advisor = CAdvisor::ReadAdvisor(*input);
    }
    EXPECT_EQ(advisor != nullptr, GetParam().kept);
    EXPECT_EQ(FindObjectById(CId(39, 77)) != nullptr, GetParam().kept);
    EXPECT_EQ(CountLines(capture, "has no province at location"), GetParam().kept ? 0 : 1);
}

// The strip map has provinces 0 to 9 (its table holds 10).
INSTANTIATE_TEST_SUITE_P(Locations, AdvisorLocationTest,
                         ::testing::Values(SLocationCase{"First", 1, true}, SLocationCase{"Last", 9, true},
                                           SLocationCase{"Zero", 0, false}, SLocationCase{"Negative", -3, false},
                                           SLocationCase{"PastTheTable", 10, false}),
                         [](const ::testing::TestParamInfo<SLocationCase>& info) {
                             return std::string(info.param.name);
                         });

// The presence of the key sets the flag, so event = no marks the advisor just as event=1 does, the
// form the save block writes.
TEST_F(AdvisorTest, TheEventKeyMarksWhateverItsValue) {
    CAdvisor advisor;
    ReadFromText(advisor, "location = 2 event = no\n");
    EXPECT_TRUE(advisor.IsFromEvent());
    CAdvisor plain;
    ReadFromText(plain, "location = 2\n");
    EXPECT_FALSE(plain.IsFromEvent());
}

// The failed lookup does not clear what the earlier type key set, so war_scholar stays.
TEST_F(AdvisorTest, AnUnknownTypeIsLoggedAndKeepsTheTypeBefore) {
    CLogCapture capture;
    CAdvisor advisor;
    ReadFromText(advisor, "type = war_scholar location = 2\ntype = tax_wizard\n");
    EXPECT_EQ(advisor.GetType(), Type("war_scholar"));
    EXPECT_EQ(CountLines(capture, "unknown advisortype 'tax_wizard' in file"), 1);
}

TEST_F(AdvisorTest, TheBlockWritesReadsAndWritesAlike) {
    CAdvisor& advisor = MakeAdvisor(4, "1447.3.9", 5);
    advisor.SetFromEvent(true);
    advisor.SetDeathDate(CKT7Date("1480.1.1"));
    // The text ends with two closing braces, one for the id block and one for the advisor, whose
    // opening brace is not part of what it writes itself. The death date is set but absent,
    // because it is written under the historical option.
    EXPECT_EQ(WriteText(advisor),
              "name=\"Advisor 1\"\ntype=coin_warden\nskill=5\nlocation=4\ndate=\"1447.3.9\"\n"
              "hire_date=\"1.1.1\"\nevent=1\nid={\n    id=1\n    type=39\n}\n}\n");
    const CBlob text = WriteToBlob(advisor, false);
    const CBlob binary = WriteToBlob(advisor, true);
    // The option changes what is written, so there are two pairs of blobs, and each pair is read
    // back under the option it was written with.
    m_view.gameplayOptions[GAMEPLAY_ADVISOR] = 1;
    const CBlob historicalText = WriteToBlob(advisor, false);
    const CBlob historicalBinary = WriteToBlob(advisor, true);
    EXPECT_NE(StringOf(historicalText).find("death_date=\"1480.1.1\"\n"), std::string::npos);
    // The copies read back register under the same id: the original steps
    // aside first.
    advisor.ReleaseId();
    const auto make = [] { return std::make_unique<CAdvisor>(); };
    EXPECT_EQ(Rewritten(historicalText, false, make), StringOf(historicalText));
    EXPECT_EQ(Rewritten(historicalBinary, true, make), StringOf(historicalBinary));
    m_view.gameplayOptions[GAMEPLAY_ADVISOR] = 0;
    EXPECT_EQ(Rewritten(text, false, make), StringOf(text));
    EXPECT_EQ(Rewritten(binary, true, make), StringOf(binary));
}

TEST_F(AdvisorTest, AnArrivalEntersTheProvinceHistory) {
    auto advisor = std::make_unique<CAdvisor>();
    advisor->SetLocation(3);
    advisor->SetName("Vesna");
    // Ownership passes to the change and with it to the province history; this plain pointer stays
    // valid as long as the history keeps the entry.
    CAdvisor* held = advisor.get();
    P(3).AddHistoryEntry(std::make_unique<CAdvisorChange>(&P(3), std::move(advisor)), m_view.date);
    const std::string text = WriteText(P(3).GetHistory());
    EXPECT_NE(text.find("1450.6.1={"), std::string::npos) << text;
    EXPECT_NE(text.find("advisor={"), std::string::npos) << text;
    EXPECT_NE(text.find("name=\"Vesna\""), std::string::npos) << text;
    EXPECT_EQ(held->GetLocation(), 3);
}

TEST_F(AdvisorTest, AProvinceHistoryReadsItsAdvisorsBackAndDropsThoseWithoutAHome) {
    P(3).AddHistoryEntry(std::make_unique<CAdvisorChange>(&P(3), std::make_unique<CAdvisor>()), m_view.date);
    // The history nests two levels, the date entry and the changes of that day. The change was
    // added with a blank advisor, so home, name and id are filled in through this reference before
    // anything is written.
    CAdvisor& kept = dynamic_cast<CAdvisorChange&>(*P(3).GetHistory().GetChildren()[0]->GetChildren()[0]).GetAdvisor();
    kept.SetLocation(3);
    kept.SetName("Vesna");
    kept.CreateId();
    const CBlob text = WriteToBlob(P(3).GetHistory(), false);
    const CBlob binary = WriteToBlob(P(3).GetHistory(), true);
    kept.ReleaseId();
    const auto make = [] { return std::make_unique<CProvinceHistory>(&P(3)); };
    EXPECT_EQ(Rewritten(text, false, make), StringOf(text));
    EXPECT_EQ(Rewritten(binary, true, make), StringOf(binary));

    CLogCapture capture;
    CProvinceHistory history(&P(3));
    // Both advisors share one date: Odo at 3 is kept and Ansel at 0 is dropped, so the date entry
    // remains with a single child and no empty change.
    ReadFromText(history, "1450.6.1 = { advisor = { name = \"Odo\" location = 3 id = { id = 70 type = 39 } } "
                          "advisor = { name = \"Ansel\" location = 0 id = { id = 71 type = 39 } } }\n");
    ASSERT_EQ(history.GetChildren().size(), 1u);
    ASSERT_EQ(history.GetChildren()[0]->GetChildren().size(), 1u);
    // Comparing addresses shows that the registered object is the very advisor the history owns,
    // not a copy made while reading.
    EXPECT_EQ(FindObjectById(CId(39, 70)),
              &dynamic_cast<CAdvisorChange&>(*history.GetChildren()[0]->GetChildren()[0]).GetAdvisor());
    EXPECT_EQ(FindObjectById(CId(39, 71)), nullptr);
    EXPECT_EQ(CountLines(capture, "'Ansel' has no province at location 0"), 1);
}

TEST_F(AdvisorTest, TheCountrysAdvisorKeyFindsAdvisorsByTheirIdType) {
    CAdvisor& advisor = MakeAdvisor(1);
    const std::string number = std::to_string(advisor.GetId().GetNumber());
    CLogCapture capture;
    // Both halves of the id must match. The first entry has the right number but type 37, the
    // second has type 39 but a number nobody holds; each logs a line and hires nobody, and the
    // third succeeds.
    Read("advisor = { id = " + number + " type = 37 }\nadvisor = { id = 999 type = 39 }\n"
         "advisor = { id = " + number + " type = 39 }\n",
         [](CReader& r) { Country("VEL").Read(r); });
    EXPECT_EQ(Country("VEL").GetAdvisors(), std::vector<CAdvisor*>{&advisor});
    EXPECT_EQ(CountLines(capture, "names no advisor"), 2);
    EXPECT_NE(WriteText(Country("VEL")).find("advisor={\n    id=" + number + "\n    type=39\n}"), std::string::npos);
}

}  // namespace
