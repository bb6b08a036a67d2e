/*
 * Feeds short script texts to the one religion database of the program and checks what comes out:
 * numbering, look-ups, flags, dates, colours, name lists, modifiers and the worth of a religion to
 * a country. Tests go through Load, which fills that database and adds the lines logged meanwhile
 * to the fixture's log, so values and logged errors are checked side by side. A further Load
 * replaces the religions but not the log lines, so religions are looked up again after it.
 * TearDown destroys the database, which keeps one test's religions out of the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/Religion.h"
#include "rules/TradeGoods.h"
#include "source/rules/RulesATestSupport.h"
#include "support/FakeGameView.h"

namespace {

class ReligionTest : public CRulesATest {
protected:
    // The database goes first, while the country tag finder installed by the base SetUp is still
    // in place; the base TearDown then takes the finder away.
    void TearDown() override {
        DestroyReligionDatabase();
        CRulesATest::TearDown();
    }

    // Returns the shared database, not a copy: a reference kept from an earlier call shows the
    // religions of the latest text.
    CReligionDatabase& Load(const std::string& text) {
        Capture([&] {
            CInput input = CInput::Text(text, "common/religion.txt");
            GetReligionDatabase().Load(*input);
        });
        return GetReligionDatabase();
    }
};

TEST_F(ReligionTest, ReligionsAreNumberedFromOneAcrossGroupsAfterTheNullGroup) {
    // Only "sunward" and "dawn" have a text here, so in the log below "dusk", "wild" and "stone"
    // appear under their plain names.
    CScopedTextDatabase texts("sunward;Sunward;\ndawn;Dawn Faith;\n", 1);
    const CReligionDatabase& db = Load("sunward = { dawn = { } dusk = { } }\nwild = { stone = { } }\n");

    const std::string nullName = GetNullReligion()->GetDisplayName();
    // One setup line per group, with the names of its religions after the arrow. The number in the
    // line is the position in the group list, so the null group is logged as #0 although its own
    // index is -1.
    const std::vector<std::string> expected = {
        "religion:133 Religion Group #0 tag = none name =  ===>" + nullName + " \n",
        "religion:133 Religion Group #1 tag = sunward name = Sunward ===>Dawn Faith dusk \n",
        "religion:133 Religion Group #2 tag = wild name = wild ===>stone \n",
    };
    EXPECT_EQ(log.setup, expected);
    EXPECT_TRUE(log.error.empty());

    // Three religions from the text plus the null religion make 4; two groups plus the null group
    // make 3.
    EXPECT_EQ(db.GetReligionCount(), 4);
    ASSERT_EQ(db.GetReligions().size(), 4u);
    ASSERT_EQ(db.GetGroups().size(), 3u);
    struct SCase {
        const char* name;
        int32_t index;
        const char* group;
        int32_t groupIndex;
    };
    // Religion indices run on across groups: "sunward" takes 1 and 2, so "stone" in "wild" gets 3.
    // The index is also the key of GetReligion, and index 0 marks the one religion that is not
    // valid.
    for (const SCase& c : {SCase{"noreligion", 0, "none", -1}, SCase{"dawn", 1, "sunward", 1},
                           SCase{"dusk", 2, "sunward", 1}, SCase{"stone", 3, "wild", 2}}) {
        const CReligion* religion = db.Find(c.name);
        ASSERT_NE(religion, nullptr) << c.name;
        EXPECT_EQ(religion->GetIndex(), c.index) << c.name;
        EXPECT_EQ(db.GetReligion(c.index), religion) << c.name;
        EXPECT_EQ(religion->GetGroup()->GetName(), c.group) << c.name;
        EXPECT_EQ(religion->GetGroup()->GetIndex(), c.groupIndex) << c.name;
        EXPECT_EQ(religion->IsValid(), c.index != 0) << c.name;
        EXPECT_EQ(religion->GetTokenId(), FindTokenId(c.name)) << c.name;
    }
    EXPECT_EQ(db.Find("noreligion"), GetNullReligion());
    EXPECT_EQ(db.FindGroup("none"), GetNullReligionGroup());
    EXPECT_EQ(db.FindGroup("wild"), db.GetGroups()[2]);
    // Groups and religions are looked up apart, so a religion's name finds no group, and names are
    // matched with their case.
    EXPECT_EQ(db.FindGroup("stone"), nullptr);
    EXPECT_EQ(db.Find("Dawn"), nullptr);
}

TEST_F(ReligionTest, AnEmptyFileLeavesOnlyTheNullReligion) {
    const CReligionDatabase& db = Load("");
    EXPECT_EQ(db.GetReligionCount(), 1);
    // The single setup line is that of the null group, which is logged even when the text names no
    // group.
    ASSERT_EQ(log.setup.size(), 1u);
    EXPECT_EQ(db.GetGroups()[0]->GetIndex(), -1);
    EXPECT_EQ(GetNullReligionGroup()->GetReligions().GetCount(), 1);
}

TEST_F(ReligionTest, FlagsAreTrueOnlyForYes) {
    struct SCase {
        const char* value;
        bool expected;
    };
    // The word is matched without regard to case, but neither "1" nor a block holding "yes" counts
    // as yes.
    for (const SCase& c : {SCase{"yes", true}, SCase{"YES", true}, SCase{"no", false}, SCase{"maybe", false},
                           SCase{"1", false}, SCase{"{ yes }", false}}) {
        const std::string v = c.value;
        const CReligionDatabase& db = Load("g = { r = { papacy = " + v + " annex = " + v + " } next = { } }");
        const CReligion* religion = db.Find("r");
        ASSERT_NE(religion, nullptr) << v;
        EXPECT_EQ(religion->HasPapacy(), c.expected) << v;
        EXPECT_EQ(religion->CanBeAnnexed(), c.expected) << v;
        // Finding the religion that follows shows that the reader passed over the whole value, the
        // block "{ yes }" included, and went on at the right place.
        EXPECT_NE(db.Find("next"), nullptr) << v;
    }
    const CReligion* plain = Load("g = { r = { } }").Find("r");
    EXPECT_FALSE(plain->HasPapacy());
    EXPECT_FALSE(plain->CanBeAnnexed());
}

// Follows one religion with a start date and one without through enabling and a reset. Without a
// start date a religion is enabled from the outset; with one it waits for an enabled date.
TEST_F(ReligionTest, ALateReligionIsEnabledOnlyOnceItsDateIsSetAndANewGameDisablesItAgain) {
    CReligionDatabase& db = Load("g = { early = { } late = { date = 1517.10.3 } }");
    CReligion* early = db.Find("early");
    CReligion* late = db.Find("late");
    EXPECT_FALSE(early->HasStartDate());
    EXPECT_TRUE(early->IsEnabled());
    EXPECT_TRUE(late->HasStartDate());
    EXPECT_EQ(late->GetStartDate().ToString(), "1517.10.3");
    EXPECT_FALSE(late->IsEnabled());

    late->SetEnabledDate(CKT7Date("1.6.1"));
    EXPECT_FALSE(late->IsEnabled());  // year 1 is no date
    late->SetEnabledDate(CKT7Date("1530.2.1"));
    EXPECT_TRUE(late->IsEnabled());
    EXPECT_EQ(late->GetEnabledDate().ToString(), "1530.2.1");

    // Gives the religion a defender, provinces and an enabled date, so that the reset below has
    // something to clear.
    late->SetDefender(CCountryTag("OST", 1));
    late->SetProvinceCount(7);
    early->SetEnabledDate(CKT7Date("1450.1.1"));
    db.ResetForNewGame();
    EXPECT_FALSE(late->IsEnabled());
    EXPECT_FALSE(late->HasDefender());
    EXPECT_EQ(late->GetProvinceCount(), 0);
    EXPECT_EQ(early->GetEnabledDate().ToString(), "1450.1.1");  // no start date: left as it was
    late->ResetEnabledDate();
    // 1.1.1 is the value of a default date and stands for "not enabled yet".
    EXPECT_EQ(late->GetEnabledDate().ToString(), "1.1.1");
}

// A new game's start enables the late religions whose day has come, as
// of their own start date; a religion without a date keeps no date.
TEST_F(ReligionTest, AStartEnablesTheReligionsWhoseDateHasCome) {
    // The dates lie around the start day 1411.4.1: one long before it, one on the day itself,
    // which still counts, and one a day later, which does not.
    CReligionDatabase& db = Load("g = { early = { } before = { date = 1388.9.14 } on = { date = 1411.4.1 } "
                                 "after = { date = 1411.4.2 } }");
    db.EnableReligionsStartedBy(CKT7Date("1411.4.1"));
    struct SStartCase {
        const char* name;
        bool enabled;
        const char* enabledDate;
    };
    // "before" gets 1388.9.14, its own date and not the day of the start. "early" is enabled with
    // the date still at 1.1.1, so the date alone does not tell whether a religion is enabled.
    for (const SStartCase& c : {SStartCase{"early", true, "1.1.1"}, SStartCase{"before", true, "1388.9.14"},
                                SStartCase{"on", true, "1411.4.1"}, SStartCase{"after", false, "1.1.1"}}) {
        const CReligion* religion = db.Find(c.name);
        ASSERT_NE(religion, nullptr) << c.name;
        EXPECT_EQ(religion->IsEnabled(), c.enabled) << c.name;
        EXPECT_EQ(religion->GetEnabledDate().ToString(), c.enabledDate) << c.name;
    }
    db.ResetForNewGame();
    EXPECT_FALSE(db.Find("before")->IsEnabled());
}

TEST_F(ReligionTest, DefenderAndAnnexFactor) {
    CReligionDatabase& db = Load("g = { plain = { } other = { } loose = { annex = yes } }");
    CReligion* plain = db.Find("plain");
    struct STagCase {
        CCountryTag tag;
        bool expected;
    };
    // The texts "---" and "XXX" stand for no country. "XXX" with index 4 is no defender either, so
    // an index other than zero is not enough.
    for (const STagCase& c : {STagCase{CCountryTag("---", 0), false}, STagCase{CCountryTag("XXX", 0), false},
                              STagCase{CCountryTag("XXX", 4), false}, STagCase{CCountryTag("OST", 1), true}}) {
        plain->SetDefender(c.tag);
        EXPECT_EQ(plain->HasDefender(), c.expected) << c.tag.GetText() << c.tag.GetIndex();
    }
    const CReligion* other = db.Find("other");
    const CReligion* loose = db.Find("loose");
    // Raw values are thousandths: 1000 is a factor of 1.000 and 200 is 0.200. One annexable
    // religion on either side is enough for the lower factor, and two do not lower it further.
    EXPECT_EQ(plain->GetAnnexFactor(*other).GetRaw(), 1000);
    EXPECT_EQ(plain->GetAnnexFactor(*loose).GetRaw(), 200);
    EXPECT_EQ(loose->GetAnnexFactor(*plain).GetRaw(), 200);
    EXPECT_EQ(loose->GetAnnexFactor(*loose).GetRaw(), 200);
}

TEST_F(ReligionTest, ConversionsLeaveOutTheReligionItselfAndUnknownNames) {
    // "one" names religions of a group that comes later in the text, so names can be turned into
    // religions only after the whole text is read. Its own name and "ghost", which no group
    // defines, drop out without an error.
    const CReligionDatabase& db =
        Load("a = { one = { allowed_conversion = { one two ghost three } } }\nb = { two = { } three = { } }");
    const CReligion* one = db.Find("one");
    std::vector<std::string> names;
    for (const CReligion* r : one->GetAllowedConversions()) names.push_back(r->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"two", "three"}));
    // The names waiting to be resolved are used up by the end of the load.
    EXPECT_TRUE(one->GetAllowedConversionNames().empty());
    EXPECT_TRUE(log.error.empty());
}

TEST_F(ReligionTest, ValuesOfAReligionBlock) {
    // One block with each kind of value, two unknown keys among them, followed by an entry that
    // has no block and by a good religion that must still be read.
    const CReligionDatabase& db = Load(
        "g = { r = {\n"
        "  color = { 0.5 204 0.25 }\n"
        "  heretic = { Lampwardens Dusk_Choir }\n"
        "  province = { local_revolt_risk = -1 }\n"
        "  country = { global_tax_modifier = 0.05 }\n"
        "  mystery = { papacy = yes }\n"  // an unknown key with a block: skipped whole
        "  whisper = 3\n"
        "} plain = 4 after = { } }");
    const CReligion* r = db.Find("r");
    ASSERT_NE(r, nullptr);
    // Each colour part is judged by itself: 0.5 and 0.25 are taken as they stand, while 204 is
    // above 1 and is divided by 255, giving 0.8.
    EXPECT_FLOAT_EQ(r->GetColor().GetRed(), 0.5f);
    EXPECT_FLOAT_EQ(r->GetColor().GetGreen(), 0.8f);
    EXPECT_FLOAT_EQ(r->GetColor().GetBlue(), 0.25f);
    EXPECT_EQ(r->GetHereticNames(), (std::vector<std::string>{"Lampwardens", "Dusk_Choir"}));
    // The "province" block fills the religion's own modifier and "country" the country modifier.
    // In thousandths, -1 reads as -1000 and 0.05 as 50.
    EXPECT_EQ(r->GetModifier().GetValue(MODIFIER_LOCAL_REVOLT_RISK).GetRaw(), -1000);
    EXPECT_EQ(r->GetCountryModifier().GetValue(MODIFIER_GLOBAL_TAX_MODIFIER).GetRaw(), 50);
    EXPECT_EQ(r->GetModifier().GetName(), "r");
    // The "papacy = yes" inside the unknown "mystery" block must not reach the religion around it.
    EXPECT_FALSE(r->HasPapacy());
    // A religion without a block is passed over; the group reads on.
    EXPECT_EQ(db.Find("plain"), nullptr);
    ASSERT_NE(db.Find("after"), nullptr);
    // "r" has index 1 and "after" has 2, so the entry passed over used up no number.
    EXPECT_EQ(db.Find("after")->GetIndex(), 2);
    // The one error is for "plain"; the unknown keys "mystery" and "whisper" are skipped without a
    // line.
    ASSERT_EQ(log.error.size(), 1u);
    EXPECT_NE(log.error[0].find("Malformed token: plain"), std::string::npos) << log.error[0];

    // Without a colour entry a religion is white. This load replaces the religions above, so "r"
    // is not used after it.
    const CReligion* white = Load("g = { w = { } }").Find("w");
    EXPECT_FLOAT_EQ(white->GetColor().GetRed(), 1.0f);
    EXPECT_FLOAT_EQ(white->GetColor().GetBlue(), 1.0f);
    EXPECT_TRUE(white->GetColor().IsWhite());
}

// Heretic names and conversions are lists of names only: an "=" or a nested
// block among them is recorded (and the block passed over whole), never a name.
TEST_F(ReligionTest, NameListsTakeNamesOnly) {
    struct SCase {
        const char* list;
        std::vector<std::string> names;
        const char* malformed;  // the token of the logged error, or null
    };
    // In "{ p = q }" both words are still names and just the "=" is reported. In the last two
    // lists nothing from the nested block becomes a name, however deep it goes.
    const SCase cases[] = {
        {"{ p q }", {"p", "q"}, nullptr},
        {"{ p = q }", {"p", "q"}, "="},
        {"{ p { x = y } q }", {"p", "q"}, "{"},
        {"{ p { x { y } } q }", {"p", "q"}, "{"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.list);
        // The log grows with every load, so it is emptied here to let the error count below stand
        // for this case alone.
        log = SRulesLog{};
        // The same list serves both keys, with a flag after each. "p" and "q" are defined as
        // religions too, because conversions to unknown names would be left out.
        const CReligionDatabase& db = Load(std::string("g = { r = { heretic = ") + c.list +
                                           " papacy = yes allowed_conversion = " + c.list +
                                           " annex = yes } p = { } q = { } }");
        const CReligion* r = db.Find("r");
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetHereticNames(), c.names);
        std::vector<std::string> conversions;
        for (const CReligion* other : r->GetAllowedConversions()) conversions.push_back(other->GetName());
        EXPECT_EQ(conversions, c.names);
        // The entries after each list stay the religion's own.
        EXPECT_TRUE(r->HasPapacy());
        EXPECT_TRUE(r->CanBeAnnexed());
        // The null religion, "r", "p" and "q": no word from inside a list has become a religion.
        EXPECT_EQ(db.GetReligionCount(), 4);
        if (c.malformed) {
            ASSERT_EQ(log.error.size(), 1u);
            const std::string token = std::string("Malformed token: ") + c.malformed + ",";
            // One line for the religion's block, naming the error of each list.
            EXPECT_NE(log.error[0].find(token), std::string::npos) << log.error[0];
            // The second search starts one character past the first match, so it succeeds only if
            // the token is named twice, once for each list.
            EXPECT_NE(log.error[0].find(token, log.error[0].find(token) + 1), std::string::npos) << log.error[0];
        } else {
            EXPECT_TRUE(log.error.empty());
        }
    }
}

// Religions and trade goods read their colours through the one colour reader.
TEST_F(ReligionTest, ReligionsAndTradeGoodsReadColoursAlike) {
    struct SCase {
        const char* block;
        float red, green, blue, alpha;
    };
    // One step of a colour part written on the scale up to 255.
    const float b = 1.0f / 255.0f;
    // Parts above 1 are divided by 255 and others kept, so in the third case 1 means full while 2
    // means 2/255. A fourth number is the alpha, by the same rule, and is 1 when left out. Fewer
    // than three numbers give white, and a nested block is passed over without taking a place.
    const SCase cases[] = {
        {"{ 255 128 0 }", 1, 128 * b, 0, 1},
        {"{ 0.5 204 0.25 }", 0.5f, 0.8f, 0.25f, 1},
        {"{ 0.1234 1 2 0.5 }", 0.1234f, 1, 2 * b, 0.5f},
        {"{ 10 20 30 127 }", 10 * b, 20 * b, 30 * b, 127 * b},
        {"{ 10 20 }", 1, 1, 1, 1},
        {"{ 10 { 5 } 20 30 }", 10 * b, 20 * b, 30 * b, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.block);
        const std::string block = std::string("color = ") + c.block;
        const CReligion* religion = Load("g = { r = { " + block + " } }").Find("r");
        ASSERT_NE(religion, nullptr);
        Capture([&] {
            CInput input = CInput::Text("t = { " + block + " }");
            GetTradeGoodsDatabase().Load(*input);
        });
        const CTradeGoods* goods = GetTradeGoodsDatabase().Find("t");
        ASSERT_NE(goods, nullptr);
        for (const CColor& color : {religion->GetColor(), goods->GetColor()}) {
            EXPECT_FLOAT_EQ(color.GetRed(), c.red);
            EXPECT_FLOAT_EQ(color.GetGreen(), c.green);
            EXPECT_FLOAT_EQ(color.GetBlue(), c.blue);
            EXPECT_FLOAT_EQ(color.GetAlpha(), c.alpha);
        }
    }
    // The fixture's TearDown does not cover the trade goods, so they are removed here.
    DestroyTradeGoodsDatabase();
}

TEST_F(ReligionTest, ValueForACountry) {
    const CReligionDatabase& db = Load("g = { holy = { papacy = yes } folk = { } }");

    // A country view whose answers are plain fields. The province count is the same for whichever
    // religion is asked about, which suffices as each check rates a single religion.
    class CView : public CReligionCountryView {
    public:
        const CCountryView& GetCountry() const override { return country; }
        int32_t GetNumOfProvincesOfReligion(const CReligion&) const override { return ofReligion; }
        int32_t GetNumOfCardinals() const override { return cardinals; }
        const CReligion* GetCapitalReligion() const override { return capital; }

        CFakeCountryView country;
        int32_t ofReligion = 0;
        int32_t cardinals = 0;
        const CReligion* capital = nullptr;
    };
    struct SCase {
        const char* religion;
        int32_t provinces;
        int32_t ofReligion;
        int32_t cardinals;
        bool capital;
        int32_t expected;
    };
    // Empty modifiers rate 0, so the value comes from the cardinals and the capital.
    for (const SCase& c : {SCase{"holy", 8, 4, 3, false, 30000}, SCase{"holy", 8, 4, 3, true, 60000},
                           SCase{"folk", 8, 8, 3, true, 0}, SCase{"holy", 0, 0, 1, false, 10000}}) {
        CView view;
        view.country.provinces = c.provinces;
        view.ofReligion = c.ofReligion;
        view.cardinals = c.cardinals;
        const CReligion* religion = db.Find(c.religion);
        view.capital = c.capital ? religion : nullptr;
        EXPECT_EQ(religion->GetValueForCountry(view).GetRaw(), c.expected) << c.religion << " " << c.provinces;
    }

    // The country modifier's rating, weighted by 0.050 plus the share of
    // provinces: 2 of 8 gives 0.300 of it, doubled at the capital.
    const CReligion* rated =
        Load("g = { rated = { country = { global_tax_modifier = 0.5 land_morale = 1 missionaries = 2 } } }")
            .Find("rated");
    CView view;
    view.country.provinces = 8;
    // All interests and the stability are set to 1.000, so that the modifiers can contribute to
    // the rating.
    view.country.landInterest = view.country.navalInterest = view.country.tradeInterest = CFixedPoint(1000);
    view.country.economicInterest = view.country.colonialInterest = CFixedPoint(1000);
    view.country.stability = CFixedPoint(1000);
    view.ofReligion = 2;
    const int32_t rating = rated->GetCountryModifier().RateForCountryFull(view.country).GetRaw();
    // With a rating of 0 the two checks below would hold for any weight.
    ASSERT_NE(rating, 0);
    // The 300 is 50 + 2 * 1000 / 8, in thousandths. The product is formed in 64 bits, as rating
    // times 300 could overflow 32 bits.
    EXPECT_EQ(rated->GetValueForCountry(view).GetRaw(), static_cast<int32_t>(int64_t{rating} * 300 / 1000));
    view.capital = rated;
    // Doubling comes after the division has cut off the fraction, and the order shows: a rating of
    // 1005 gives 301 and then 602, where doubling first would give 603.
    EXPECT_EQ(rated->GetValueForCountry(view).GetRaw(), static_cast<int32_t>(int64_t{rating} * 300 / 1000) * 2);
}

}  // namespace
