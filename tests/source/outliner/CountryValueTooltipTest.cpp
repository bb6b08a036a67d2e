/*
 * Sets a country value to a known raw number, asks Tip for the matching widget's tooltip and
 * compares it with text built from the same localisation keys by CountryTipKey. Raw fixed point
 * numbers are thousandths, so 1234 stands for 1.234. Most setters take a difference, so the tests
 * pass the target less the present value and then assert that the target was reached. Tooltips are
 * built afresh by each Tip call, so state has to be changed before the call whose result is
 * checked.
 */
#include "source/outliner/ChainCountryWorld.h"

#include "core/Conversions.h"
#include "country/Advisor.h"
#include "country/DistributionSetting.h"
#include "country/Ledger.h"
#include "country/Monarch.h"
#include "game/GameState.h"
#include "military/Leader.h"
#include "rules/Idea.h"
#include "rules/Religion.h"
#include "rules/StaticModifiers.h"

namespace {

using CountryValueTooltipTest = ChainCountryWorld;

// Formats the key with the name and value pairs filled in, using the text variant from the
// settings. Expected strings thus follow the loaded localisation, and the tests pin down which key
// is used and which numbers go into it, not the wording.
std::string CountryTipKey(const char* key, std::initializer_list<std::pair<const char*, std::string>> values = {}) {
    TextSubstitutionList text = GetText(MakeSourceLocation("test", 1), key);
    for (const auto& [name, value] : values) text.AddString(name, value);
    return FormatText(text, GetSettings().GetTextVariantKey());
}

}  // namespace

// The whole points cut towards zero with their sign, the slider's progress
// after them; the detail by the sign of the exact value.
TEST_F(CountryValueTooltipTest, StabilityShowsItsWholeSignedPointsAndTheSidesModifier) {
    // Raw thousandths: 2999 is 2.999 and shows "+2", -1500 shows "-1". The case -1 parts header
    // from detail: cut to whole points it is nothing and reads "+0", yet the detail must already
    // be the negative block.
    const struct {
        int32_t raw;
        const char* shown;
        int32_t side;  // -1 negative block, 0 STAB_DRO, 1 positive block
    } cases[] = {{0, "+0", 0}, {1, "+0", 1}, {-1500, "-1", -1}, {400, "+0", 1}, {2999, "+2", 1}, {-1, "+0", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        // ChangeStability takes a difference, so the present value is subtracted first. From 400
        // to 2999 the step is 2599. The assertion after it stops the test if the country ended on
        // another value, since the strings expected below would then mean nothing.
        m_player->ChangeStability(CFixedPoint(c.raw - m_player->GetStability().GetRaw()));
        ASSERT_EQ(m_player->GetStability().GetRaw(), c.raw);
        const STooltipData tip = Tip("icon_stability");
        const std::string head = CountryTipKey("STAB_IRO", {{"VALUE", c.shown}});
        EXPECT_EQ(tip.header.substr(0, head.size()), head);
        // The progress text comes from the slider itself, entry 1 of the distribution, at its
        // present share. The search starts behind the head, so a match inside the points line
        // cannot satisfy it.
        const STooltipData progress = m_player->GetDistribution()[1]->GetTooltip(m_player->GetDistribution()[1]->GetShare());
        EXPECT_NE(tip.header.find(progress.header, head.size()), std::string::npos) << "the slider's progress follows";
        const std::string positive = m_player->GetPositiveStabilityModifier().GetDisplayName();
        const std::string negative = m_player->GetNegativeStabilityModifier().GetDisplayName();
        // At exactly nothing the whole detail is one key. Otherwise it opens with the effects in
        // force, then the name of the side's modifier on a new line.
        if (c.side == 0) {
            EXPECT_EQ(tip.text, CountryTipKey("STAB_DRO"));
        } else {
            const std::string& name = c.side > 0 ? positive : negative;
            // The + 1 counts the line break between effects and name. Just this opening is
            // compared, so whatever follows the name is left open.
            EXPECT_EQ(tip.text.substr(0, m_player->GetStabilityModifier().GetEffectsText().size() + 1 + name.size()),
                      m_player->GetStabilityModifier().GetEffectsText() + "\n" + name);
        }
    }
}

// Prestige x 100 with two decimals; the gain block only with sources.
TEST_F(CountryValueTooltipTest, PrestigeIsAHundredfoldWithTwoDecimals) {
    // Raw 123 is a prestige of 0.123, and a hundred times that with two decimals reads "12.30".
    m_player->ChangePrestige(CFixedPoint(123 - m_player->GetPrestige().GetRaw()));
    // With the sources gone no gain or decay block may follow, which allows the whole header to be
    // compared below.
    m_player->GetTotalModifier().ClearSources();
    STooltipData tip = Tip("icon_prestige");
    EXPECT_EQ(tip.header, CountryTipKey("CVIEW_PRESTIGE", {{"VALUE", "12.30"}})) << "no gain, no decay";
    EXPECT_EQ(tip.text, CountryTipKey("CVIEW_PRESTIGE_DESC") + "\n" + CountryTipKey("CVIEW_PRESTIGE_AFFECTS") + "\n" +
                            m_player->GetPrestigeModifier().GetEffectsText());
    // A yearly gain from an event's modifier: its block under the value.
    const CStaticModifier* pageant = GetStaticModifierDatabase()->Find("royal_pageant");
    // The modifier is looked up by name in the loaded data, so the test depends on "royal_pageant"
    // being defined there.
    ASSERT_NE(pageant, nullptr);
    m_player->GetTotalModifier().Add(*pageant);
    // Taken from the total modifier after Add, so it holds the pageant's line. Were it empty, the
    // next check would expect a gain heading with nothing under it.
    const std::string gain = m_player->GetTotalModifier().GetSourcesText(MODIFIER_PRESTIGE, CFixedPoint(1000));
    ASSERT_FALSE(gain.empty());
    EXPECT_EQ(Tip("icon_prestige").header, CountryTipKey("CVIEW_PRESTIGE", {{"VALUE", "12.30"}}) + "\n" +
                                               CountryTipKey("CVIEW_PRESTIGE_GAIN") + "\n" + gain)
        << "a gain, no decay";
    // Raw -1000 is -1.000 and shows "-100.00". The pageant still counts towards the total
    // modifier, so lines may follow the value and the comparison covers the beginning alone.
    m_player->ChangePrestige(CFixedPoint(-1000 - m_player->GetPrestige().GetRaw()));
    EXPECT_EQ(Tip("icon_prestige").header.substr(0, CountryTipKey("CVIEW_PRESTIGE", {{"VALUE", "-100.00"}}).size()),
              CountryTipKey("CVIEW_PRESTIGE", {{"VALUE", "-100.00"}}));
}

// NEED counts every unit's missing strength; USED is what the armies ashore
// would draw with one month more in the pool, never more than the pool and
// that month; the pool itself never changes.
TEST_F(CountryValueTooltipTest, ManpowerUsedIsCappedAndThePoolStaysAsItWas) {
    // NEED is written below as a fixed sum over the two new armies, so units the player already
    // has must not lack any men.
    for (const auto& unit : m_player->GetUnits()) ASSERT_EQ(unit->GetMissingStrengthWithoutMercenaries().GetRaw(), 0);
    // The last argument is the strength of every regiment: 100 leaves 900 missing in three of
    // them, 500 leaves 500 in the fourth. The need is therefore 3 x 900 + 500 = 3200.
    CArmy& first = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_INFANTRY, UNIT_CAVALRY}, 100);
    MakeArmy(*m_player, *m_city, {UNIT_INFANTRY}, 500);
    // One rate serves for both armies in the sums below. It must be above nothing, or USED would
    // be 0 throughout and the caps would go untested.
    const int32_t rate = first.GetReinforceRate().GetRaw();
    ASSERT_GT(rate, 0);
    const int32_t month = m_player->GetMonthlyManpowerGrowth().GetRaw();
    // Builds the complete header. CURRENT and MAX are read when it is called, so it must be called
    // after SetManpower; between the checks USED is the one figure passed in.
    const auto manpower = [&](int32_t used) {
        return CountryTipKey("MANPOWER_IRO", {{"CURRENT", FormatMenCount(m_player->GetManpower())},
                                              {"MAX", FormatMenCount(m_player->GetMaxManpower())},
                                              {"YEARLY", FormatMenCount(CFixedPoint(month))},
                                              {"USED", FormatMenCount(CFixedPoint(used))},
                                              {"NEED", FormatMenCount(CFixedPoint(3 * 900 + 500))}});
    };
    // A pool of nothing: at most the month's gain is drawn.
    m_player->SetManpower(CFixedPoint(0));
    // What the four regiments would take from an ample pool: the smaller of rate and gap for each.
    // At a rate of 600 that would be 3 x 600 + 500 = 2300.
    const int32_t drawn = 3 * std::min(rate, 900) + std::min(rate, 500);
    // A negative monthly growth cannot fill an empty pool, so it counts as nothing.
    const int32_t pool = std::max(month, 0);
    // With an empty pool the month's gain limits each regiment and also their sum. At a rate of
    // 600 and a gain of 400 each would take 400, together 1600, and the outer minimum brings that
    // back to 400.
    const auto each = [&](int32_t missing) { return std::min({rate, missing, pool}); };
    EXPECT_EQ(Tip("icon_manpower").header, manpower(std::min(3 * each(900) + each(500), pool)));
    EXPECT_EQ(m_player->GetManpower().GetRaw(), 0) << "the pool is never touched";
    // A full pool: what the regiments take at their rate.
    m_player->SetManpower(CFixedPoint(900000));
    // Read back instead of assuming 900000, so the expected figure holds even if the country
    // stores less than it was given.
    const int32_t full = m_player->GetManpower().GetRaw();
    EXPECT_EQ(Tip("icon_manpower").header, manpower(std::min(drawn, full + month)));
    EXPECT_EQ(m_player->GetManpower().GetRaw(), full);
    // Armies aboard a fleet still lack their men but draw none.
    CProvince* sea = nullptr;
    // Takes the first province that is not land, starting at id 1.
    for (int32_t id = 1; id < GetMap()->GetProvinceCount() && !sea; ++id)
        if (!Province(id)->IsLand()) sea = Province(id);
    ASSERT_NE(sea, nullptr);
    CNavy& fleet = MakeFleet(*m_player, *sea, 1);
    // The first army alone goes aboard; the second, with its one regiment short of 500, stays
    // ashore.
    for (const auto& unit : std::vector<CUnit*>{&first}) fleet.LoadArmy(*unit->AsArmy());
    ASSERT_TRUE(first.IsEmbarked());
    // NEED stays at 3200 because the embarked regiments still count there, while USED falls to
    // what the one regiment ashore takes, the smaller of the rate and 500.
    EXPECT_EQ(Tip("icon_manpower").header, manpower(std::min(std::min(rate, 500), full + month)));
}

// Income less expenses less what the treasury slider invests, plus the
// subsidies' balance; a yearly profit of exactly nothing is a gain.
TEST_F(CountryValueTooltipTest, TreasuryBalancesTheLedgerAndNothingIsAGain) {
    // Walks a copy of the controlled provinces, because handing one over may change the very list
    // being walked.
    for (int32_t id : std::vector<int32_t>(m_player->GetControlledProvinces().begin(), m_player->GetControlledProvinces().end()))
        Province(id)->SetController(m_other->GetTag(), State().GetCurrentDate(), false);
    // With no province left there is no direct tax, so the entries put into the ledger below
    // decide the result.
    ASSERT_EQ(m_player->GetDirectTaxIncome().GetRaw(), 0);
    int64_t advisors = 0;
    for (const CAdvisor* advisor : m_player->GetAdvisors()) advisors += advisor->GetCost(m_player->GetTag()).GetRaw();
    ASSERT_LE(m_player->GetAdvisors().size(), 1u) << "one advisor's cost is one float";
    m_player->SetEstimatedMonthlyIncome(CFixedPoint(10000));
    // The totals expected below work out without any deduction for the slider while the treasury
    // holds a full share of 1000.
    m_player->GetDistribution()[0]->SetShare(CFixedPoint(1000));
    ASSERT_EQ(m_player->GetTreasuryShare().GetRaw(), 1000);
    // Raw 12345 is 12.345, which the header gives with one decimal as "12.3".
    m_player->SetTreasury(CFixedPoint(12345));
    CLedger& ledger = m_player->GetLedger();
    ledger.Reset();
    // Tax equal to the advisors' cost cancels it, so the month comes to exactly nothing. Were the
    // 99.000 of loans counted as income, the "0.00" below would fail.
    ledger.AddIncome(INCOME_TAX, CFixedPoint(static_cast<int32_t>(advisors)));
    ledger.AddIncome(INCOME_LOANS, CFixedPoint(99000));  // not an income of the month
    ledger.NewMonth();
    // DIRECTION is itself a localised text put into the other one. CURRENT and YEARLY are the same
    // in both scenes, so they are written out here.
    const auto cash = [&](const char* monthly, const char* direction, const char* profit) {
        return CountryTipKey("CASH_IRO", {{"CURRENT", "12.3"}, {"MONTHLY", monthly}, {"YEARLY", "0.00"},
                                          {"DIRECTION", CountryTipKey(direction)}, {"PROFIT", profit}});
    };
    STooltipData tip = Tip("icon_gold");
    EXPECT_EQ(tip.header, cash("0.00", "PROFIT_GAIN", "0.00"));
    EXPECT_EQ(tip.text, CountryTipKey("CASH_DRO"));
    // Interest and the subsidies paid out against those received.
    ledger.Reset();
    // The second scene keeps the order of the first: Reset, entries, NewMonth, and then the
    // tooltip.
    ledger.AddIncome(INCOME_TAX, CFixedPoint(static_cast<int32_t>(advisors)));
    ledger.AddExpense(EXPENSE_INTEREST, CFixedPoint(5000));
    ledger.AddIncome(INCOME_SUBSIDIES, CFixedPoint(1500));
    ledger.AddExpense(EXPENSE_SUBSIDIES, CFixedPoint(1000));
    ledger.NewMonth();
    // -5.000 interest + 1.500 received - 1.000 paid out = -4.500 a month, and twelve months make
    // -54.00.
    EXPECT_EQ(Tip("icon_gold").header, cash("-4.50", "PROFIT_LOSS", "-54.00"));
}

// Each kind with two decimals and its yearly gain signed.
TEST_F(CountryValueTooltipTest, EnvoysShowTwoDecimalsAndASignedYearlyGain) {
    // Kind is the number the country keeps its envoys under and definition the modifier that
    // yields them. Both must belong to the same widget, or the test changes one envoy and reads
    // another.
    const struct {
        const char* type;
        const char* key;
        int32_t kind;
        int32_t definition;
    } cases[] = {{"icon_missionary", "MISSIONARY_IRO", 2, MODIFIER_MISSIONARIES},
                 {"icon_spy", "SPIES_IRO", 3, MODIFIER_SPIES},
                 {"icon_diplomat", "DIPLOMAT_IRO", 4, MODIFIER_DIPLOMATS},
                 {"icon_settler", "SETTLER_IRO", 0, MODIFIER_COLONISTS},
                 {"icon_merchant", "MERCHANT_IRO", 1, MODIFIER_MERCHANTS}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Adding the difference brings the count to exactly 1.234, shown as "1.23", whatever the
        // country started with.
        m_player->AddEnvoys(c.kind, CFixedPoint(1234) - m_player->GetEnvoys(c.kind));
        ASSERT_EQ(m_player->GetEnvoys(c.kind).GetRaw(), 1234);
        // Raw -500 reads "-0.50". The second pass with nothing pins the sign of zero, which is a
        // plus, as it is for stability.
        m_player->GetTotalModifier().SetValue(c.definition, CFixedPoint(-500));
        EXPECT_EQ(Tip(c.type).header, CountryTipKey(c.key, {{"CURRENT", "1.23"}, {"YEARLY", "-0.50"}}));
        m_player->GetTotalModifier().SetValue(c.definition, CFixedPoint(0));
        EXPECT_EQ(Tip(c.type).header, CountryTipKey(c.key, {{"CURRENT", "1.23"}, {"YEARLY", "+0.00"}}));
    }
}

// Several short tooltips share one world. The culture part edits the country's list of accepted
// cultures and comes last, so the checks before it see the list as the world made it.
TEST_F(CountryValueTooltipTest, MoraleReputationAndCultures) {
    // The last argument picks naval morale; without it the land value is set, as two lines further
    // down.
    SetMorale(*m_player, 3250, true);
    EXPECT_EQ(Tip("domestic_military_morale_value_naval").header, CountryTipKey("NAVALMORALE_IRO", {{"CURRENT", "3.25"}}));
    SetMorale(*m_player, 2500);
    STooltipData tip = Tip("domestic_military_morale_value");
    EXPECT_EQ(tip.header, CountryTipKey("LANDMORALE_IRO", {{"CURRENT", "2.50"}}));
    // The detail quotes the technology's land morale and not the 2.50 set above, so it is read
    // from the technology.
    const std::string base = FloatToStringFixed(m_player->GetTechnology().GetLandMorale().GetRaw() / 1000.0f, 2);
    EXPECT_EQ(tip.text.substr(0, CountryTipKey("LANDMORALE_DRO", {{"CURRENT", base}}).size()),
              CountryTipKey("LANDMORALE_DRO", {{"CURRENT", base}}));
    // Both reputation widgets share this header of value, slash and limit. The label carries no
    // detail, while the other widget adds one.
    const std::string reputation = FixedPointToStringFixed(m_player->GetBadboy(), 2) + "/" +
                                   FixedPointToStringFixed(m_player->GetBadboyLimit(), 2);
    EXPECT_EQ(Tip("label_reputation").header, reputation);
    EXPECT_TRUE(Tip("label_reputation").text.empty());
    tip = Tip("domestictext_reputation");
    EXPECT_EQ(tip.header, reputation);
    // The + 2 covers the two bytes of the colour marker, \xA7 and Y, which stand directly after
    // the key's text.
    EXPECT_EQ(tip.text.substr(0, CountryTipKey("BADBOY_DRO_1").size() + 2), CountryTipKey("BADBOY_DRO_1") + "\xA7Y");
    const CReligion* religion = m_player->GetReligion();
    ASSERT_NE(religion, nullptr);
    tip = Tip("overview_religion_icon");
    EXPECT_EQ(tip.header, religion->GetDisplayName());
    // The two effect texts follow each other without a separator, the country modifier first.
    EXPECT_EQ(tip.text, religion->GetCountryModifier().GetEffectsText() + religion->GetModifier().GetEffectsText());
    // Without accepted cultures only the heading; with one a line of it.
    for (const CCulture* culture : std::vector<const CCulture*>(m_player->GetAcceptedCultures()))
        m_player->RemoveAcceptedCulture(culture, false);
    // The loop above runs over a copy, since each removal changes the country's own list.
    EXPECT_EQ(Tip("domestictext_culture").text, CountryTipKey("SECONDARYCULTURE"));
    const CCulture* other = m_other->GetPrimaryCulture();
    ASSERT_NE(other, nullptr);
    m_player->AddAcceptedCulture(other, false);
    // Each accepted culture starts a new line with one blank before its name.
    EXPECT_EQ(Tip("domestictext_culture").text, CountryTipKey("SECONDARYCULTURE") + "\n " + other->GetName());
}

// The ruler's refusals in their own order (leader, female, regent) and
// none when the game has a conversion pending.
TEST_F(CountryValueTooltipTest, RulerToGeneralRefusalsComeInTheirOrder) {
    CMonarch* ruler = CreateMonarch();
    ruler->AssignNewMonarchId();
    ruler->SetName("Hugo II");
    m_player->SetMonarch(ruler, false, false);
    // The steps below change the ruler through this pointer, so the country has to hold this very
    // object.
    ASSERT_EQ(m_player->GetMonarch(), ruler);
    ASSERT_FALSE(m_player->IsLesserInUnion());
    ruler->SetFemale(false);
    ruler->SetRegent(false);
    // A male ruler who is neither regent nor leader is the starting point; each refusal below is
    // reached by changing his state from here.
    ASSERT_TRUE(m_player->CanConvertKing());
    STooltipData tip = Tip("button_makerulergeneral");
    EXPECT_EQ(tip.header, CountryTipKey("CONVERT_RULER_IRO"));
    EXPECT_EQ(tip.text, CountryTipKey("CONVERT_RULER_DRO"));
    // Two reasons hold at once, so the key shown tells which is tested first. Clearing the female
    // flag then brings out the regent's reason.
    ruler->SetFemale(true);
    ruler->SetRegent(true);
    EXPECT_EQ(Tip("button_makerulergeneral").header, CountryTipKey("CONVERT_RULER_NOT_POSSIBLE_2_IRO"))
        << "a female regent: the female reason first";
    ruler->SetFemale(false);
    EXPECT_EQ(Tip("button_makerulergeneral").text, CountryTipKey("CONVERT_RULER_NOT_POSSIBLE_3_DRO"));
    ruler->SetRegent(false);
    // The same method for the other pair: female and already a leader. Together the two pairs
    // settle the full order of the three reasons.
    ruler->SetFemale(true);
    ruler->SetLeader(std::make_unique<CLeader>());
    EXPECT_EQ(Tip("button_makerulergeneral").header, CountryTipKey("CONVERT_RULER_NOT_POSSIBLE_IRO"))
        << "a female ruler who leads already: the leader reason first";
    // The ruler is made eligible again first, so the empty tooltip can come from the pending
    // conversion alone.
    ruler->SetLeader(nullptr);
    ruler->SetFemale(false);
    State().SetLeaderConversionPending(true);
    tip = Tip("button_makerulergeneral");
    EXPECT_TRUE(tip.header.empty());
    EXPECT_TRUE(tip.text.empty());
    // The flag belongs to the game state and not to the ruler, so it is put back once the check is
    // done.
    State().SetLeaderConversionPending(false);
}

// Ideas first, then a whole envoy (exactly one passes), then the cost
// (equal passes); the cost with one decimal of its float.
TEST_F(CountryValueTooltipTest, RecruitingTestsIdeasEnvoysAndCostInTurn) {
    // Runs over a copy because RemoveIdea changes the list; slots may be empty, hence the null
    // test.
    for (const CIdea* idea : std::vector<const CIdea*>(m_player->GetIdeas().begin(), m_player->GetIdeas().end()))
        if (idea) m_player->RemoveIdea(idea);
    // Kind 0 is the settlers' and 4 the diplomats', as in the envoy table above. One whole
    // colonist passes, 0.999 diplomats do not, and 1000.000 in the treasury keeps the cost out of
    // these checks.
    m_player->AddEnvoys(0, CFixedPoint(1000) - m_player->GetEnvoys(0));
    m_player->AddEnvoys(4, CFixedPoint(999) - m_player->GetEnvoys(4));
    m_player->SetTreasury(CFixedPoint(1000000));
    EXPECT_EQ(Tip("button_recruit_explorer").header, CountryTipKey("RECRUIT_NO_IDEA"));
    EXPECT_EQ(Tip("button_recruit_conquistador").header, CountryTipKey("RECRUIT_NO_IDEA"));
    EXPECT_TRUE(Tip("button_recruit_conquistador").text.empty());
    // Admirals and generals get past the missing idea and stop at the diplomats, so the idea test
    // applies to explorers and conquistadors but not to them.
    EXPECT_EQ(Tip("button_recruit_admiral").header, CountryTipKey("RECRUIT_NO_DIPLOMATS")) << "0.999 diplomats";
    EXPECT_EQ(Tip("button_recruit_general").header, CountryTipKey("RECRUIT_NO_DIPLOMATS"));
    // Takes the first idea in database order that allows exploring. Groups and ideas may be null
    // and are skipped.
    const CIdea* explorer = nullptr;
    for (size_t i = 0; i < GetIdeaDatabase().GetCount() && !explorer; ++i)
        if (const CIdeaGroup* group = GetIdeaDatabase().GetByIndex(static_cast<int64_t>(i)))
            for (const CIdea* idea : group->GetIdeas())
                if (!explorer && idea && idea->MayExplore()) explorer = idea;
    ASSERT_NE(explorer, nullptr) << "an idea that allows exploring";
    m_player->AddIdea(explorer, false);
    // The argument selects the kind of leader: 3 is used for the explorer here, 0 for the general
    // below. The treasury is then set to exactly this cost, the lowest sum that passes.
    const CFixedPoint cost = m_player->GetLeaderRecruitCost(3);
    m_player->SetTreasury(cost);
    const std::string shown = FloatToStringFixed(cost.GetRaw() / 1000.0f, 1);
    STooltipData tip = Tip("button_recruit_explorer");
    EXPECT_EQ(tip.header, CountryTipKey("RECRUIT_EXPLORER_IRO", {{"COST", shown}})) << "one colonist, the cost itself";
    EXPECT_EQ(tip.text, CountryTipKey("RECRUIT_EXPLORER_DRO"));
    // One thousandth short is refused, and the refusal still names the full cost.
    m_player->SetTreasury(CFixedPoint(cost.GetRaw() - 1));
    tip = Tip("button_recruit_explorer");
    EXPECT_EQ(tip.header, CountryTipKey("RECRUIT_CANT_AFFORD", {{"COST", shown}}));
    EXPECT_TRUE(tip.text.empty());
    // The one decimal of the float: 12.345 shows 12.3, 12.35 (a float just
    // above) 12.4. The cost is 5 + 5 x inflation while direct taxes stay
    // below 5.
    ASSERT_LT(m_player->GetDirectTaxIncome().GetRaw(), 5000);
    // A whole diplomat and a full treasury let the general through, so the header with the cost is
    // shown and not a refusal.
    m_player->AddEnvoys(4, CFixedPoint(1000) - m_player->GetEnvoys(4));
    m_player->SetTreasury(CFixedPoint(1000000));
    // Inflation is in percent: at 146.900 the cost is 5 + 5 x 1.469 = 12.345, at 147.000 it is 5 +
    // 5 x 1.47 = 12.350.
    for (const auto& [inflation, text] : {std::pair<int32_t, const char*>{146900, "12.3"}, {147000, "12.4"}}) {
        m_player->ChangeInflation(CFixedPoint(inflation) - m_player->GetInflation());
        ASSERT_EQ(m_player->GetInflation().GetRaw(), inflation);
        const CFixedPoint general = m_player->GetLeaderRecruitCost(0);
        ASSERT_EQ(general.GetRaw(), inflation == 146900 ? 12345 : 12350) << "no generals counted yet";
        EXPECT_EQ(Tip("button_recruit_general").header, CountryTipKey("RECRUIT_GENERAL_IRO", {{"COST", text}}));
    }
}

// Sources of the tradition, the key, sources of its decay: nothing between.
TEST_F(CountryValueTooltipTest, TraditionsFrameTheirKeyWithTheirSources) {
    // Without sources nothing frames the key, so the text must equal it exactly, with no stray
    // line break before or after.
    m_player->GetTotalModifier().ClearSources();
    STooltipData tip = Tip("navaltradition_value");
    EXPECT_EQ(tip.header, CountryTipKey("NAVY_TRADITION_IRO"));
    EXPECT_EQ(tip.text, CountryTipKey("NAVY_TRADITION_DRO"));
    EXPECT_EQ(Tip("landtradition_value").header, CountryTipKey("ARMY_TRADITION_IRO"));
}
