// The rules the diplomacy views' texts follow, without a screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/GameRelations.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "diplomacyview/DiplomacyView.h"
#include "diplomacyview/MoneyDialogs.h"
#include "military/War.h"

namespace {

// The player's status towards another country, with the links each rung of
// the ladder tests; the relations live as long as the record.
struct SStatusWorld {
    CCountryTag player{"PLY", 5};
    CCountryTag other{"OTH", 6};
    CDiplomacyStatus status{other};
    CWar war;
    std::vector<std::unique_ptr<CRelation>> relations;

    CRelation* Make(int32_t type, const CCountryTag& first, const CCountryTag& second) {
        relations.push_back(CreateRelationOfType(type));
        relations.back()->Init(first, second, CKT7Date());
        return relations.back().get();
    }
};

}  // namespace

// Each rung holds with every rung below it also holding (so a war beats an
// alliance), and the texts follow the rung's test: the player leading the
// union reads "INUNIONUS" ("In a personal union under us"), the player as
// the vassal "LEADVASSALWE" ("Our overlord"), the player as the overlord
// "OURVASSAL" ("Our vassal").
TEST(DiplomacyRules, TheStatusLadderTakesTheFirstRungThatHolds) {
    using FSet = void (*)(SStatusWorld&);
    const struct {
        const char* key;
        FSet set;
    } rungs[] = {
        {"ATWARWITHUS", [](SStatusWorld& w) { w.status.SetWar(&w.war); }},
        {"OURWARALLY", [](SStatusWorld& w) { w.status.SetComradeInArms(true); }},
        {"INUNIONUS", [](SStatusWorld& w) { w.status.SetDependency(w.Make(KW_UNION, w.player, w.other)); }},
        {"LEADUNIONSUS", [](SStatusWorld& w) { w.status.SetDependency(w.Make(KW_UNION, w.other, w.player)); }},
        {"LEADVASSALWE", [](SStatusWorld& w) { w.status.SetDependency(w.Make(KW_VASSAL, w.other, w.player)); }},
        {"OURVASSAL", [](SStatusWorld& w) { w.status.SetDependency(w.Make(KW_VASSAL, w.player, w.other)); }},
        {"ROYALMARRIAGEWE",
         [](SStatusWorld& w) { w.status.SetRoyalMarriage(w.Make(KW_ROYAL_MARRIAGE, w.player, w.other)); }},
        {"ALLIEDWITHTHEM", [](SStatusWorld& w) { w.status.SetAlliance(w.Make(KW_ALLIANCE, w.player, w.other)); }},
        {"WEGUARANTEED", [](SStatusWorld& w) { w.status.SetGuarantee(w.Make(KW_GUARANTEE, w.player, w.other)); }},
        {"THEYGUARANTING", [](SStatusWorld& w) { w.status.SetGuarantee(w.Make(KW_GUARANTEE, w.other, w.player)); }},
    };
    const size_t count = std::size(rungs);
    for (size_t top = 0; top < count; ++top) {
        SCOPED_TRACE(rungs[top].key);
        SStatusWorld world;
        // The dependency and guarantee are one link each: the lower rungs
        // that share the rung's link are left out.
        for (size_t k = count; k-- > top;) {
            const bool sharesLink = (top >= 2 && top <= 5 && k >= 2 && k <= 5) || (top >= 8 && k >= 8);
            if (k != top && sharesLink) continue;
            rungs[k].set(world);
        }
        EXPECT_STREQ(GetDiplomaticStatusKey(&world.status), rungs[top].key);
    }
    SStatusWorld none;
    EXPECT_STREQ(GetDiplomaticStatusKey(&none.status), "NEUTRAL");
    EXPECT_STREQ(GetDiplomaticStatusKey(nullptr), "NEUTRAL");
}

TEST(DiplomacyRules, AcceptanceChancesReadAsSixTexts) {
    const struct {
        int32_t chance;
        const char* key;
    } cases[] = {
        {-5, "DIPCHANCE_IMPOSSIBLE"}, {0, "DIPCHANCE_IMPOSSIBLE"}, {1, "DIPCHANCE_VUNLIKELY"},
        {9, "DIPCHANCE_VUNLIKELY"},   {10, "DIPCHANCE_UNLIKELY"},  {19, "DIPCHANCE_UNLIKELY"},
        {20, "DIPCHANCE_MAYBE"},      {49, "DIPCHANCE_MAYBE"},     {50, "DIPCHANCE_LIKELY"},
        {74, "DIPCHANCE_LIKELY"},     {75, "DIPCHANCE_VLIKELY"},   {100, "DIPCHANCE_VLIKELY"},
    };
    for (const auto& c : cases) EXPECT_STREQ(GetAcceptanceKey(c.chance), c.key) << c.chance;
}

// "§W" and a title and name of 32 characters stand; one more and the name
// stands alone, without colour.
TEST(DiplomacyRules, ARulerTextOver32CharactersShowsTheNameAlone) {
    const std::string title = "Grand Duke";  // 10
    const std::string name19(19, 'n');       // 2 + 10 + 1 + 19 = 32
    EXPECT_EQ(GetRulerLabelText(title, name19, false), "\xA7WGrand Duke " + name19);
    EXPECT_EQ(GetRulerLabelText(title, name19, true), "\xA7RGrand Duke " + name19);
    const std::string name20(20, 'n');
    EXPECT_EQ(GetRulerLabelText(title, name20, false), name20);
    EXPECT_EQ(GetRulerLabelText(title, name20, true), name20);
}

TEST(DiplomacyRules, SkillStarsAreTheSkillLessTwoWithinZeroToSix) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {2, 0}, {3, 1}, {5, 3}, {8, 6}, {9, 6}};
    for (const auto& [skill, frame] : cases) EXPECT_EQ(GetSkillStarFrame(skill), frame) << skill;
}

// A line without a colour code takes the one of the last line that had
// one; lines before any code get nothing.
TEST(DiplomacyRules, StatusLinesCarryTheLastColour) {
    const std::vector<std::string> lines =
        SplitColouredLines("plain\n\xA7Yat war with\nthe north\n\xA7Wallied\x20with\nthe south\n\xA7W\xA7Yboth");
    const std::vector<std::string> expected = {"plain",          "\xA7Yat war with", "\xA7Ythe north", "\xA7W" "allied with",
                                               "\xA7Wthe south", "\xA7W\xA7Yboth"};
    EXPECT_EQ(lines, expected);
}

TEST(DiplomacyRules, LoanTermsWrapAround) {
    EXPECT_EQ(StepLoanInterest(20, true), 1);
    EXPECT_EQ(StepLoanInterest(1, false), 20);
    EXPECT_EQ(StepLoanInterest(10, true), 11);
    EXPECT_EQ(StepLoanDuration(25, true), 1);
    EXPECT_EQ(StepLoanDuration(1, false), 25);
    int32_t interest = 10;
    for (int k = 0; k < 11; ++k) interest = StepLoanInterest(interest, true);
    EXPECT_EQ(interest, 1) << "eleven presses from 10";
}

TEST(DiplomacyRules, SubsidyTermsGoBySixWithinSixToSixty) {
    int32_t months = 12;
    for (int k = 0; k < 5; ++k) months = StepSubsidyDuration(months, true);
    EXPECT_EQ(months, 42);
    EXPECT_EQ(StepSubsidyDuration(60, true), 6);
    EXPECT_EQ(StepSubsidyDuration(6, false), 60);
}

// Sums from the slider's percentage; a base in debt offers nothing.
TEST(DiplomacyRules, MoneySumsFromTheSlider) {
    const struct {
        float percent;
        int32_t base;
        int32_t loan, subsidy;
    } cases[] = {
        {25.0f, 10000, 2, 2500},        {50.0f, 0, 0, 0},          {100.0f, 1999, 1, 1999},
        {50.0f, 123456, 61, 61728},     {25.0f, -10000, 0, 0},     {0.0f, 50000, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.percent) + " of " + std::to_string(c.base));
        EXPECT_EQ(GetLoanAmount(c.percent, c.base), c.loan);
        EXPECT_EQ(GetSubsidyAmount(c.percent, c.base), c.subsidy);
    }
}
