// The insult, the gift, the throne claim, the loan offer, the war subsidies,
// the sale of a province and the open market: what the sender's tooltip
// says, the gift's price, how a computer-run recipient weighs an offer, and
// what each does when resolved and which players hear of it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/GameRelations.h"
#include "country/Ledger.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "rules/ModifierDefinitions.h"
#include "source/diplomacy/DiplomaticKindsWorld.h"

namespace {

// A city: 1000 inhabitants.
constexpr int32_t kMoneyCitySize = 1000000;

// SetUp turns each of these keys into a message type, and the tests below compare the names of the
// messages seen with them. A test that expects a new message needs its key here.
const char* const kMoneyMessageKeys[] = {
    "WEINSU", "INSUTOUS", "INSUOTHER", "WEGIFT", "GIFTTOUS", "GIFTTOOTHER", "WECLAIM", "CLAIMTOUS", "CLAIMTOOTH",
    "ACCEPTLOAN", "ACCEPTLOANOTHER", "DECLINELOAN", "DECLINELOANOTHER", "WARSUBSIDIES", "SELLPROV", "WESELLPROV",
    "OTHERSELLPROV", "THEYDECLINESELLPROV", "MARKETOPENEDACCEPT", "MARKETOPENEDREJECT"};

// The kinds' world with this file's texts (each key reads as itself, its
// fields after it) and message types. VEL plays here unless a test says.
class CMoneyDiplomacyWorld : public CDiplomaticKindsWorld {
protected:
    // The base builds the world first; this then replaces its texts, adds message types and
    // empties the cities. The messages are cleared last, so each test starts with none.
    void SetUp() override {
        CDiplomaticKindsWorld::SetUp();
        std::string table = "CODE;ENGLISH;\r\nVEL;Velmar;\r\nORM;Ormand;\r\nTAM;Tamsel;\r\nKAL;Kallor;\r\n"
                            "MESSAGE_HEAD_CHAN;The Chancellery;\r\nENROUTE;ENROUTE $DATE$;\r\n"
                            "SENDGIFTTITLE;SENDGIFTTITLE $COST$;\r\n"
                            "SENDGIFTNEWDESC;SENDGIFTNEWDESC $COUNTRY$ $COST$;\r\n";
        // These texts also carry the country's name, so INSULTNEWDESC becomes the line
        // "INSULTNEWDESC;INSULTNEWDESC $COUNTRY$;".
        for (const char* key : {"INSULTNEWDESC", "CLAIMNEWDESC", "OPEN_MARKET_DESC"})
            table += std::string(key) + ";" + key + " $COUNTRY$;\r\n";
        // Each of these reads exactly as its key, which lets the refusal tests compare a tooltip
        // with the key alone.
        for (const char* key : {"NODIPLOMATS", "WEWAR", "INSULTDESC", "SENDGIFTNOCASH", "SENDGIFTDESC", "CLAIMDESC",
                                "NOCLAIMMARRIAGE", "OFFER_LOAN_HAS_WAR", "OFFER_LOAN_DESCR", "MARKETOPEN",
                                "OPEN_MARKET_LOW_REL_DESC", "INCREASED", "DECREASED"})
            table += std::string(key) + ";" + key + ";\r\n";
        // The base's text database is ended before the new one is built. A plain assignment would
        // build the new one first and destroy the old one after it, so the two would overlap.
        m_rulesTexts.reset();
        m_rulesTexts = std::make_unique<CScopedTextDatabase>(table, GetSettings().GetLanguage());
        std::string types;
        for (const char* key : kMoneyMessageKeys) types += std::string(key) + " = { log = yes }\r\n";
        Read(types, [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        std::initializer_list<int32_t> none = {};
        // With no city anywhere the price of a gift lies at its floor of 6.600. The refusal and
        // gift change tests count on that price without setting any city.
        Cities(none);
        Recount();
        // The generator is shared by the whole program and the gift tests seed it anew, so its
        // state is kept here and put back in TearDown.
        m_savedRandom = GameRandomGenerator;
        PlayAs("VEL");
        m_messages.Clear();
    }

    void TearDown() override {
        GameRandomGenerator = m_savedRandom;
        CDiplomaticKindsWorld::TearDown();
    }

public:
    static int32_t Relation(const char* from, const char* to) { return Status(from, to).GetValue().GetRaw(); }
    // Replaces the set of cities instead of adding to it: all eight provinces go to 0 first, then
    // the listed ones become cities. It does not recount, so a caller that needs the totals must
    // call Recount afterwards.
    static void Cities(std::initializer_list<int32_t> ids) {
        for (int32_t id = 1; id <= 8; ++id) P(id).SetCitySize(CFixedPoint(0), false, false);
        for (int32_t id : ids) P(id).SetCitySize(CFixedPoint(kMoneyCitySize), false, false);
    }
    // Sets both parts of the skill, overwriting earlier values. The ruler's DIP is a whole number,
    // while the modifier is in raw thousandths, so 5000 means 5.0.
    static void Skill(const char* tag, int32_t dip, int32_t modifier) {
        Country(tag).GetMonarch()->SetDIP(dip);
        Country(tag).GetTotalModifier().SetValue(MODIFIER_DIPLOMATIC_SKILL, CFixedPoint(modifier));
    }
    // The value of the parameter in the last message shown ("" for none).
    std::string Parameter(const char* name) const {
        // A text of its own for an empty list, so that a failed check tells a missing message from
        // a message without the parameter.
        if (m_messages.GetMessages().empty()) return "<no message>";
        for (const SMessageParameter& p : m_messages.GetMessages().back().GetParameters().GetParameters())
            if (p.key == name) return p.value;
        return std::string();
    }
    CRandomGenerator m_savedRandom;
};

using MW = CMoneyDiplomacyWorld;

// --- the sender's tooltip ---------------------------------------------------------------------------------

struct SMoneyRefusalRow {
    const char* name;
    int32_t keyword;
    std::function<void()> arrange;
    const char* expected;
    // Kept apart from the text, because the text alone does not tell: an offer of a loan without
    // diplomats shows its ordinary description and still cannot be sent.
    bool sendable;
};

class MoneyRefusal : public CMoneyDiplomacyWorld, public ::testing::WithParamInterface<SMoneyRefusalRow> {};

// Starts from a sender with 100.0 in its treasury and a recipient's regard of 50.0, which by
// themselves let the insult, the loan and the market through. The row's preparation then takes
// something away, or adds the marriage that a claim needs.
TEST_P(MoneyRefusal, TheFirstReasonThatAppliesWins) {
    const SMoneyRefusalRow& c = GetParam();
    Country("VEL").SetTreasury(CFixedPoint(100000));
    Status("ORM", "VEL").SetValue(CFixedPoint(50000));
    if (c.arrange) c.arrange();
    // Comes after the preparation and before the action is built, so the action is judged on
    // counted state.
    Recount();
    const std::unique_ptr<CDiplomaticAction> action = Action(c.keyword, true);
    // Only a loan offer carries an amount; for the other kinds the cast gives null and the step is
    // skipped.
    if (auto* loan = dynamic_cast<COfferLoan*>(action.get())) loan->SetAmount(100);
    // The reason is never empty in these rows: an action that can be sent answers with its
    // description, such as INSULTDESC.
    EXPECT_EQ(action->GetRefusalReason(), c.expected);
    EXPECT_EQ(action->CanBeSent(), c.sendable);
}

void MoneyAtWar() { MW::War("VEL", "ORM"); }
void MoneyPenniless() { MW::Country("VEL").SetTreasury(CFixedPoint(6599)); }

// The order of the reasons shows where two apply at once: for an insult the missing diplomats come
// before the war, for a gift the war comes before the money. The market's rows hold its limit from
// both sides, 49.999 refused and 50.000 enough.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MoneyRefusal,
    ::testing::Values(
        SMoneyRefusalRow{"InsultNoDiplomatsFirst", KW_INSULTACTION, [] {
                             // Both hindrances are set up together; with only one of them the row
                             // could not show which is named first.
                             MoneyAtWar();
                             MW::NoDiplomats("VEL");
                         }, "NODIPLOMATS", false},
        SMoneyRefusalRow{"InsultAtWar", KW_INSULTACTION, MoneyAtWar, "WEWAR", false},
        SMoneyRefusalRow{"InsultSent", KW_INSULTACTION, nullptr, "INSULTDESC", true},
        SMoneyRefusalRow{"GiftWarBeforeMoney", KW_GIFTACTION, [] {
                             MoneyAtWar();
                             MoneyPenniless();
                         }, "WEWAR", false},
        // The price of this pair is 6.600: a thousandth less cannot pay.
        SMoneyRefusalRow{"GiftWithoutTheMoney", KW_GIFTACTION, MoneyPenniless, "SENDGIFTNOCASH", false},
        SMoneyRefusalRow{"GiftExactlyAffordable", KW_GIFTACTION,
                         [] { MW::Country("VEL").SetTreasury(CFixedPoint(6600)); }, "SENDGIFTDESC", true},
        SMoneyRefusalRow{"ClaimWithoutMarriage", KW_CLAIMACTION, nullptr, "NOCLAIMMARRIAGE", false},
        SMoneyRefusalRow{"ClaimMarried", KW_CLAIMACTION, [] { MW::Tie<CRoyalMarriage>("VEL", "ORM"); }, "CLAIMDESC",
                         true},
        SMoneyRefusalRow{"LoanAtWar", KW_OFFERLOAN, MoneyAtWar, "OFFER_LOAN_HAS_WAR", false},
        SMoneyRefusalRow{"LoanNoDiplomats", KW_OFFERLOAN, [] { MW::NoDiplomats("VEL"); }, "OFFER_LOAN_DESCR", false},
        SMoneyRefusalRow{"LoanSent", KW_OFFERLOAN, nullptr, "OFFER_LOAN_DESCR", true},
        SMoneyRefusalRow{"MarketAt49999", KW_OPEN_MARKET,
                         [] { MW::Status("ORM", "VEL").SetValue(CFixedPoint(49999)); }, "OPEN_MARKET_LOW_REL_DESC",
                         false},
        SMoneyRefusalRow{"MarketAt50000", KW_OPEN_MARKET, nullptr, "MARKETOPEN", true},
        // Only R's regard counts, not A's.
        SMoneyRefusalRow{"MarketOnlyTheirRegard", KW_OPEN_MARKET,
                         [] {
                             MW::Status("ORM", "VEL").SetValue(CFixedPoint(0));
                             MW::Status("VEL", "ORM").SetValue(CFixedPoint(200000));
                         },
                         "OPEN_MARKET_LOW_REL_DESC", false}),
    [](const ::testing::TestParamInfo<SMoneyRefusalRow>& info) { return std::string(info.param.name); });

// Negative or oversized terms are never sent; a fresh loan offer names no
// loan, and a sale names a province of the map.
TEST_F(CMoneyDiplomacyWorld, TermsOutOfRangeCannotBeSent) {
    const struct {
        // More than a label: the beginning of the name chooses the kind of action built for the
        // row, and a name that begins with neither "loan" nor "subsidy" gives a sale.
        const char* name;
        // Casts without a check, so the class named here must match the kind that the row's name
        // chooses.
        std::function<void(CDiplomaticAction&)> set;
        bool valid;
    } rows[] = {
        {"loan", [](CDiplomaticAction& a) { static_cast<COfferLoan&>(a).SetAmount(100); }, true},
        {"loan negative amount", [](CDiplomaticAction& a) { static_cast<COfferLoan&>(a).SetAmount(-1); }, false},
        {"loan amount past 32 bits", [](CDiplomaticAction& a) { static_cast<COfferLoan&>(a).SetAmount(2147483); },
         false},
        {"loan negative interest", [](CDiplomaticAction& a) { static_cast<COfferLoan&>(a).SetInterest(-1); }, false},
        {"loan negative duration", [](CDiplomaticAction& a) { static_cast<COfferLoan&>(a).SetDuration(-1); }, false},
        {"loan beyond a century", [](CDiplomaticAction& a) { static_cast<COfferLoan&>(a).SetDuration(1201); }, false},
        {"subsidy negative amount", [](CDiplomaticAction& a) { static_cast<CWarSubsidy&>(a).SetAmount(CFixedPoint(-1)); },
         false},
        {"subsidy negative duration", [](CDiplomaticAction& a) { static_cast<CWarSubsidy&>(a).SetDuration(-6); },
         false},
        {"sale", [](CDiplomaticAction& a) { static_cast<CSellProvince&>(a).SetProvince(3); }, true},
        {"sale no province", [](CDiplomaticAction& a) { static_cast<CSellProvince&>(a).SetProvince(-1); }, false},
        {"sale province 0", [](CDiplomaticAction& a) { static_cast<CSellProvince&>(a).SetProvince(0); }, false},
        {"sale province count", [](CDiplomaticAction& a) { static_cast<CSellProvince&>(a).SetProvince(10); }, false},
        {"sale negative price",
         [](CDiplomaticAction& a) {
             // A good province is set first, so that the negative price is the only term that can
             // fail.
             static_cast<CSellProvince&>(a).SetProvince(3);
             static_cast<CSellProvince&>(a).SetAmount(-5);
         },
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the name begins with the word.
        const int32_t keyword = std::string(row.name).rfind("loan", 0) == 0      ? KW_OFFERLOAN
                                : std::string(row.name).rfind("subsidy", 0) == 0 ? KW_WARSUBSIDY
                                                                                 : KW_SELLPROV;
        std::unique_ptr<CDiplomaticAction> action = Action(keyword, true);
        row.set(*action);
        EXPECT_EQ(action->HasValidTerms(), row.valid);
        // For the loan and the sale, being sendable must follow the terms exactly, since nothing
        // else stands in the way here. Subsidies are checked for their terms alone.
        if (keyword != KW_WARSUBSIDY) {
            EXPECT_EQ(action->CanBeSent(), row.valid);
        }
    }
    // Valid terms are not enough to send: an offer that names a loan keeps its terms in order and
    // is held back all the same.
    COfferLoan named(Tag("VEL"), Tag("ORM"), CKT7Date("1450.6.1"));
    named.SetLoanId(CId(4712, 5));
    EXPECT_TRUE(named.HasValidTerms());
    EXPECT_FALSE(named.CanBeSent());
}

// --- the gift ---------------------------------------------------------------------------------------------

struct SGiftPriceRow {
    const char* name;
    std::vector<int32_t> velCities;  // VEL owns 1 .. 2 (or fewer), ORM 3 .. 8
    int32_t ormCities;
    int32_t dip;
    // In raw thousandths, while the DIP beside it is whole: 10 with a modifier of 5000 counts as
    // much as a DIP of 15 alone.
    int32_t modifier;
    int32_t price;
    const char* title;
};

class GiftPrice : public CMoneyDiplomacyWorld, public ::testing::WithParamInterface<SGiftPriceRow> {};

// The owners stay the same in each row, two provinces against six. Only the number of cities and
// the recipient's skill move the price.
TEST_P(GiftPrice, HeldBetweenItsBounds) {
    const SGiftPriceRow& c = GetParam();
    Own("VEL", {1, 2});
    Own("ORM", {3, 4, 5, 6, 7, 8});
    std::initializer_list<int32_t> none = {};
    Cities(none);
    for (int32_t id : c.velCities) P(id).SetCitySize(CFixedPoint(kMoneyCitySize), false, false);
    // ORM's cities are filled from province 3 upwards: 2 gives 3 and 4, 6 gives 3 to 8. More than
    // 6 would run past its provinces.
    for (int32_t id = 3; id < 3 + c.ormCities; ++id) P(id).SetCitySize(CFixedPoint(kMoneyCitySize), false, false);
    // The price depends on the skill of the recipient; the change in relation tested further down
    // depends on the sender's.
    Skill("ORM", c.dip, c.modifier);
    Recount();
    const auto gift = Action(KW_GIFTACTION, true);
    EXPECT_EQ(static_cast<CSendGiftAction&>(*gift).GetGiftAmount().GetRaw(), c.price);
    EXPECT_EQ(gift->GetTitle(), c.title);
}

// Between the bounds the price is 20 times the final factor: 0.400 x 2.5 = 1.000 gives 20.000, and
// 0.340 gives 6.800. A DIP of 100 makes 0.400 x 11 = 4.400, or 88.000, which is held at 60.000.
// The title shows the same price with one decimal.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GiftPrice,
    ::testing::Values(
        SGiftPriceRow{"NoCityAtTheFloor", {}, 6, 0, 0, 6600, "SENDGIFTTITLE 6.6"},
        // One city: the ratio is F1 itself, 0.200, whatever R holds.
        SGiftPriceRow{"OneCityAtTheFloor", {1}, 6, 9, 0, 6600, "SENDGIFTTITLE 6.6"},
        // F1 0.200 (2/12 raised), ratio 3 lowered to 2.000, F2 0.400, DIP 15
        // raises K by 2.5 to 1.000.
        SGiftPriceRow{"TwoCitiesAgainstSix", {1, 2}, 6, 15, 0, 20000, "SENDGIFTTITLE 20.0"},
        SGiftPriceRow{"SkillModifierAddsToTheRuler", {1, 2}, 6, 10, 5000, 20000, "SENDGIFTTITLE 20.0"},
        SGiftPriceRow{"HeldAtTheCeiling", {1, 2}, 6, 100, 0, 60000, "SENDGIFTTITLE 60.0"},
        // F2 0.200 x (1 + 0.1 x 7) = 0.340: just above the floor.
        SGiftPriceRow{"JustAboveTheFloor", {1, 2}, 2, 7, 0, 6800, "SENDGIFTTITLE 6.8"}),
    [](const ::testing::TestParamInfo<SGiftPriceRow>& info) { return std::string(info.param.name); });

struct SGiftChangeRow {
    const char* name;
    int32_t dip;
    int32_t modifier;
    // What the first draw leaves modulo 15, so it must lie within 0 to 14.
    int32_t roll;
    int32_t change;
    // Holds the size of the change without its sign; the direction is told by the word beside it,
    // so -3000 reads "3.00" and "DECREASED".
    const char* changeText;
    const char* incdec;
};

class GiftChange : public CMoneyDiplomacyWorld, public ::testing::WithParamInterface<SGiftChangeRow> {};

// The draw of the counted stream, modulo 15, adds to 5.0 and the actor's
// ruler and modifier; the money moves in full whatever the change.
TEST_P(GiftChange, TheRollNeverLowersTheRelation) {
    const SGiftChangeRow& c = GetParam();
    Skill("VEL", c.dip, c.modifier);
    Country("VEL").SetTreasury(CFixedPoint(50000));
    Country("ORM").SetTreasury(CFixedPoint(1000));
    // A seed whose first draw gives the row's roll.
    int32_t seed = 1;
    // Tries seed after seed until the first draw leaves the wanted rest. The loop has no other
    // end, so a row with a roll of 15 or more would never finish.
    for (;; ++seed) {
        GameRandomGenerator.Seed(seed);
        if (GetRandom(0) % 15 == c.roll) break;
    }
    // The search has used up the draw it found, so the same seed is set once more to let the gift
    // make that draw itself.
    GameRandomGenerator.Seed(seed);
    // Read only after the search, so that its draws are not counted as the gift's.
    const int32_t draws = GameRandomDrawCount;
    const auto gift = Action(KW_GIFTACTION, true);
    const int32_t price = static_cast<CSendGiftAction&>(*gift).GetGiftAmount().GetRaw();
    gift->Resolve();
    // Exactly one number may be taken from the counted stream; a second draw would shift each
    // later one.
    EXPECT_EQ(GameRandomDrawCount, draws + 1);
    EXPECT_EQ(Relation("VEL", "ORM"), c.change);
    EXPECT_EQ(Relation("ORM", "VEL"), c.change);
    EXPECT_EQ(Country("VEL").GetTreasury().GetRaw(), 50000 - price);
    EXPECT_EQ(Country("ORM").GetTreasury().GetRaw(), 1000 + price);
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"WEGIFT"});
    // The message shows the price with two decimals, where the gift's title shows one.
    EXPECT_EQ(Parameter("VALUE"), "6.60");
    EXPECT_EQ(Parameter("CHANGE"), c.changeText);
    EXPECT_EQ(Parameter("INCDEC"), c.incdec);
}

// Traced from the base of 5.0: a ruler of 6 adds 12.0 and the roll 3.0, which makes 20.0. A
// modifier of -8.0 with a roll of 0 leaves -3.0, so skill can turn a gift against its sender
// though the roll cannot. The highest roll gives 5.0 + 14.0 = 19.0.
INSTANTIATE_TEST_SUITE_P(Kinds, GiftChange,
                         ::testing::Values(SGiftChangeRow{"RulerOfSixRollOfThree", 6, 0, 3, 20000, "20.00",
                                                          "INCREASED"},
                                           SGiftChangeRow{"NegativeSkill", 0, -8000, 0, -3000, "3.00", "DECREASED"},
                                           SGiftChangeRow{"HighestRoll", 0, 0, 14, 19000, "19.00", "INCREASED"}),
                         [](const ::testing::TestParamInfo<SGiftChangeRow>& info) {
                             return std::string(info.param.name);
                         });

// --- the insult and the claim -----------------------------------------------------------------------------

TEST_F(CMoneyDiplomacyWorld, AnInsultGivesTheRecipientACasusBelli) {
    // Starting at 2 shows that an insult adds one to the distrust instead of setting it to 1.
    Status("ORM", "VEL").SetDistrust(2);
    Action(KW_INSULTACTION, true)->Resolve();
    EXPECT_EQ(Relation("VEL", "ORM"), -50000);
    EXPECT_EQ(Relation("ORM", "VEL"), -50000);
    EXPECT_EQ(Status("ORM", "VEL").GetDistrust(), 3);
    EXPECT_EQ(Status("VEL", "ORM").GetDistrust(), 0);
    // The casus belli lies in the recipient's status towards the sender and has the recipient as
    // its first party. The fatal size check guards the reading of its first entry.
    ASSERT_EQ(Status("ORM", "VEL").GetCasusBelli().size(), 1u);
    EXPECT_EQ(Status("ORM", "VEL").GetCasusBelli()[0]->GetFirst(), Tag("ORM"));
    EXPECT_EQ(Country("VEL").GetPrestige().GetRaw(), -10);
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"WEINSU"});
}

struct SClaimRow {
    const char* name;
    bool kalMarried;
    bool kalInEmpire;
    bool ormInEmpire;
    // Raw relation of VEL and KAL afterwards, the same in both directions; each reason for
    // resentment takes 25.0.
    int32_t withKal;
    int32_t withOrm;
};

class ThroneClaim : public CMoneyDiplomacyWorld, public ::testing::WithParamInterface<SClaimRow> {};

// ORM is married to VEL (the claim needs it); KAL's capital is E (5), ORM's
// H (8). TAM holds nothing and changes nothing.
TEST_P(ThroneClaim, MarriedHousesAndTheEmpireResentIt) {
    const SClaimRow& c = GetParam();
    Tie<CRoyalMarriage>("VEL", "ORM");
    if (c.kalMarried) Tie<CRoyalMarriage>("VEL", "KAL");
    // Provinces join the empire, not countries, so a country is brought in through its capital.
    if (c.kalInEmpire) P(5).JoinEmpire(false);
    if (c.ormInEmpire) P(8).JoinEmpire(false);
    Action(KW_CLAIMACTION, true)->Resolve();
    EXPECT_EQ(Relation("VEL", "KAL"), c.withKal);
    EXPECT_EQ(Relation("KAL", "VEL"), c.withKal);
    EXPECT_EQ(Relation("VEL", "ORM"), c.withOrm);
    EXPECT_EQ(Relation("VEL", "TAM"), 0);
    EXPECT_EQ(Country("VEL").GetBadboy().GetRaw(), 1000);
    EXPECT_EQ(Country("VEL").GetPrestige().GetRaw(), 20);
    EXPECT_EQ(Status("ORM", "VEL").GetDistrust(), 1);
    // The other way round from an insult: here the sender of the action gains the casus belli
    // against the recipient, whose distrust of the sender still rises.
    ASSERT_EQ(Status("VEL", "ORM").GetCasusBelli().size(), 1u);
    EXPECT_EQ(Status("VEL", "ORM").GetCasusBelli()[0]->GetFirst(), Tag("VEL"));
    EXPECT_EQ(MessageTypes(), std::vector<std::string>{"WECLAIM"});
}

// The reasons add up. In BothInTheEmpire, KAL loses 25.0 for the empire alone, while ORM loses
// 25.0 for the marriage and 25.0 for the empire, 50.0 in all. AMarriedEmpireMember brings KAL to
// the same -50.0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ThroneClaim,
    ::testing::Values(SClaimRow{"OnlyTheRecipientMarried", false, false, false, 0, -25000},
                      SClaimRow{"AMarriedThird", true, false, false, -25000, -25000},
                      // The empire counts only when the recipient's capital is in it.
                      SClaimRow{"AThirdInTheEmpireAlone", false, true, false, 0, -25000},
                      SClaimRow{"BothInTheEmpire", false, true, true, -25000, -50000},
                      SClaimRow{"AMarriedEmpireMember", true, true, true, -50000, -50000}),
    [](const ::testing::TestParamInfo<SClaimRow>& info) { return std::string(info.param.name); });

// --- the loan offer's acceptance --------------------------------------------------------------------------

struct SLoanRow {
    const char* name;
    int32_t interest;
    int32_t amount;
    int32_t duration;
    std::function<void()> arrange;
    // One bit for each failed test, with bit n standing for test n; 0 means that the loan is
    // taken.
    uint32_t failed;
};

class LoanAcceptance : public CMoneyDiplomacyWorld, public ::testing::WithParamInterface<SLoanRow> {};

// ORM borrows from VEL: 20.000 in its treasury, 10.000 a month. A loan of
// 100 at 5 for 12 months passes every test (interest 5.000 a month, 60.000
// over the term).
TEST_P(LoanAcceptance, EveryTestRunsAndFailedOnesAreNamed) {
    const SLoanRow& c = GetParam();
    Country("ORM").SetTreasury(CFixedPoint(20000));
    Country("ORM").SetEstimatedMonthlyIncome(CFixedPoint(10000));
    Country("VEL").SetEstimatedMonthlyIncome(CFixedPoint(10000));
    if (c.arrange) c.arrange();
    // Built directly and not through Action, because the checks below call methods of the loan
    // offer itself.
    COfferLoan offer(Tag("VEL"), Tag("ORM"), CKT7Date("1450.6.1"));
    offer.SetInterest(c.interest);
    offer.SetAmount(c.amount);
    offer.SetDuration(c.duration);
    // The offer itself holds no loan and is refused.
    EXPECT_EQ(offer.GetAIAcceptance(), 0);
    // Only bit 0 is set: an offer that holds no loan fails there, and no further test is named.
    EXPECT_EQ(offer.GetFailedLoanTests(), 1u);
    // Gives a new offer that holds a loan made from these terms and leaves the first one as it
    // was, which the answer's check further down relies on.
    const std::unique_ptr<COfferLoan> weighed = offer.WithLoanOfTerms();
    ASSERT_NE(weighed->GetHeldLoan(), nullptr);
    EXPECT_EQ(weighed->GetHeldLoan()->GetLender(), Tag("VEL"));
    // The loan serves the weighing only and must not be registered, or merely considering an offer
    // would put a debt into the game.
    EXPECT_FALSE(weighed->GetHeldLoan()->IsRegistered());
    EXPECT_EQ(weighed->GetFailedLoanTests(), c.failed);
    // There is nothing between 0 and 100: a single failed test is enough for a refusal.
    EXPECT_EQ(weighed->GetAIAcceptance(), c.failed == 0 ? 100 : 0);
    // Asked on the offer without a loan, yet it must agree with the weighed one. This is the call
    // that answers a bare offer, where the AI's acceptance gives 0.
    EXPECT_EQ(offer.GetAnswerAcceptance(), c.failed == 0 ? 100 : 0);
    // A copy of the weighed offer holds no loan again.
    EXPECT_EQ(COfferLoan(*weighed).GetAIAcceptance(), 0);
}

// Turns a test's number into its bit, so a row that fails two tests joins them with |. The number
// must stay below 32.
constexpr uint32_t Step(int32_t n) { return 1u << n; }

// Worked numbers for 100 lent: at 8 for 12 months the interest is 96, less than the sum, and
// passes; a 13th month makes 104 and fails test 8. At 26 test 4 fails too, since 0.260 is above
// 0.250. The borrower counts as rich above twelve months' income, 12 x 10.000 = 120.000, so
// 120.001 fails test 7 and 120.000 does not.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LoanAcceptance,
    ::testing::Values(
        SLoanRow{"Taken", 5, 100, 12, nullptr, 0},
        // 0.250 is not above 0.250; each also costs more than it lends.
        SLoanRow{"Interest25", 25, 100, 12, nullptr, Step(8)},
        SLoanRow{"Interest26", 26, 100, 12, nullptr, Step(4) | Step(8)},
        SLoanRow{"ElevenMonthsLeft", 5, 100, 11, nullptr, Step(9)},
        SLoanRow{"TwelveMonthsLeft", 8, 100, 12, nullptr, 0},
        SLoanRow{"ThirteenMonthsCostTooMuch", 8, 100, 13, nullptr, Step(8)},
        SLoanRow{"ARichBorrower", 5, 100, 12, [] { MW::Country("ORM").SetTreasury(CFixedPoint(120001)); }, Step(7)},
        SLoanRow{"AYearInHandIsNotRich", 5, 100, 12, [] { MW::Country("ORM").SetTreasury(CFixedPoint(120000)); }, 0},
        SLoanRow{"TooSmallASum", 5, 39, 12, nullptr, Step(10)},
        SLoanRow{"DeepInDebt", 5, 2600, 12, nullptr, Step(5) | Step(6)},
        SLoanRow{"ABorrowingLender", 5, 100, 12,
                 [] {
                     // The limit is a tenth of the lender's 10.000 a month, so 1.001 is a
                     // thousandth too much, and the 1.000 of the row below still passes. The month
                     // is turned after the entry is booked.
                     MW::Country("VEL").GetLedger().AddIncome(7, CFixedPoint(1001));
                     MW::Country("VEL").GetLedger().NewMonth();
                 },
                 Step(11)},
        SLoanRow{"ALenderBorrowingATenth", 5, 100, 12,
                 [] {
                     MW::Country("VEL").GetLedger().AddIncome(7, CFixedPoint(1000));
                     MW::Country("VEL").GetLedger().NewMonth();
                 },
                 0},
        SLoanRow{"AHatedLender", 5, 100, 12, [] { MW::Status("ORM", "VEL").SetValue(CFixedPoint(-50001)); },
                 Step(1)},
        SLoanRow{"ALenderAtMinus50", 5, 100, 12, [] { MW::Status("ORM", "VEL").SetValue(CFixedPoint(-50000)); },
                 0},
        SLoanRow{"BefriendOverProtect", 5, 100, 12,
                 [] { MW::Country("ORM").GetAIStrategy().AddBefriend(MW::Tag("VEL"), 3); }, Step(2)},
        // Interest-free: only the relation and the weights count, whatever
        // the sum and the borrower's riches.
        SLoanRow{"InterestFreeAndHuge", 0, 2000000, 1200,
                 [] { MW::Country("ORM").SetTreasury(CFixedPoint(9000000)); }, 0},
        SLoanRow{"InterestFreeHated", 0, 100, 12, [] { MW::Status("ORM", "VEL").SetValue(CFixedPoint(-60000)); },
                 Step(1)}),
    [](const ::testing::TestParamInfo<SLoanRow>& info) { return std::string(info.param.name); });

// --- the sale's acceptance --------------------------------------------------------------------------------

struct SSaleRow {
    const char* name;
    int32_t province;
    // In whole ducats, unlike the treasury, which is set in raw thousandths.
    int32_t price;
    std::function<void()> arrange;
    int32_t acceptance;
};

class SaleAcceptance : public CMoneyDiplomacyWorld, public ::testing::WithParamInterface<SSaleRow> {};

// VEL sells to ORM (G 7, H 8): F (6) borders G, D (4) is inland and far, A
// (1) has a port. Each province is of ORM's culture and faith, base tax 4;
// ORM holds 1000 ducats.
TEST_P(SaleAcceptance, TheBuyerWeighsPriceLandAndPeople) {
    const SSaleRow& c = GetParam();
    // Leaves ORM with 7 and 8 only, so where a province lies against these two decides whether it
    // is a neighbour.
    Own("VEL", {1, 2, 3, 4, 5, 6});
    // Just the three provinces that the rows sell are made alike, so a difference between them
    // comes from their place or from the row's own preparation.
    for (int32_t id : {1, 4, 6}) {
        P(id).SetBaseTax(CFixedPoint(4000), false);
        P(id).SetCulture(Culture("dravesh"), false);
        P(id).SetReligion(Religion("aurelic"), false);
    }
    Country("ORM").SetTreasury(CFixedPoint(1000000));
    if (c.arrange) c.arrange();
    // The preparation may change a province's culture, faith or cores, so the counting waits until
    // it is done.
    Recount();
    auto sale = Action(KW_SELLPROV, true);
    static_cast<CSellProvince&>(*sale).SetProvince(c.province);
    static_cast<CSellProvince&>(*sale).SetAmount(c.price);
    EXPECT_EQ(sale->GetAIAcceptance(), c.acceptance);
}

// The tax part is 4 x 25 divided by the price plus one, so a price of 0 divides by 1 and is held
// to 40 like any other cheap one. TaxFourFor99 makes 1 + 10 + 25 + 10 = 46. InlandWithoutCore
// lacks the neighbour's 10 and takes the 99 off: 1 + 25 + 10 - 99 = -63. With the core it is 1 +
// 25 + 10 + 20 - 1 = 55. A conquest weight of 40 adds 20 to the 46.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SaleAcceptance,
    ::testing::Values(
        // 4 x 25 / 100 = 1.000, then +10 neighbour, +25 culture, +10 faith.
        SSaleRow{"TaxFourFor99", 6, 99, nullptr, 46},
        // 100 / 2 = 50 lowered to 40.
        SSaleRow{"CheapHeldTo40", 6, 1, nullptr, 85},
        SSaleRow{"FreeNeighbourAtOnce", 6, 0, [] { MW::Country("ORM").SetTreasury(CFixedPoint(-5000)); }, 100},
        // The same price elsewhere is judged: 40 + 25 + 10 - 99.
        SSaleRow{"FreeInlandFarAway", 4, 0, nullptr, -24},
        SSaleRow{"InlandWithoutCore", 4, 99, nullptr, -63},
        // A core: +20, no -99, and one country with a core: -1.
        SSaleRow{"InlandWithTheirCore", 4, 99, [] { MW::P(4).AddCore(MW::Tag("ORM"), false); }, 55},
        SSaleRow{"APortElsewhere", 1, 99, nullptr, 36},
        // 100 ducats for 201: q = 1.990 - 1.000 = 0.990, V loses 99.000.
        SSaleRow{"PriceBeyondTheTreasury", 6, 201, [] { MW::Country("ORM").SetTreasury(CFixedPoint(100000)); }, -53},
        // A price of the treasury's whole ducats is within reach.
        SSaleRow{"JustAffordableIsNotBeyond", 6, 200, [] { MW::Country("ORM").SetTreasury(CFixedPoint(200999)); }, 46},
        SSaleRow{"ForeignCulture", 6, 99, [] { MW::P(6).SetCulture(MW::Culture("kelt"), false); }, 1},
        SSaleRow{"AnotherFaithGroup", 6, 99, [] { MW::P(6).SetReligion(MW::Religion("umbral"), false); }, 26},
        SSaleRow{"WantedForConquest", 6, 99,
                 [] { MW::Country("ORM").GetAIStrategy().AddConquerProvince(6, 40); }, 66},
        SSaleRow{"NoProvinceChosen", -1, 99, nullptr, 0},
        SSaleRow{"ProvinceBeyondTheMap", 10, 99, nullptr, 0}),
    [](const ::testing::TestParamInfo<SSaleRow>& info) { return std::string(info.param.name); });

// --- the open market's acceptance -------------------------------------------------------------------------

TEST_F(CMoneyDiplomacyWorld, OpenMarketAcceptanceStaysWithin1And99) {
    // A neutral sender starts at 50 and a quarter of the relation is added: 49 points give 12,
    // which makes 62. At -200 the sum is 0 and is raised to 1, at 200 it is 100 and is lowered to
    // 99. Sharing a culture adds 25, and a protect weight of 6 adds its full 6.
    const struct {
        const char* name;
        int32_t relation;
        std::function<void()> arrange;
        int32_t acceptance;
    } rows[] = {
        {"Neutral", 0, nullptr, 50},
        {"Hostile", -200000, nullptr, 1},
        {"Devoted", 200000, nullptr, 99},
        // Truncated to whole relation points first: 49.999 counts 49.
        {"Truncated", 49999, nullptr, 62},
        {"SameCulture", 0, [] { MW::Country("ORM").SetPrimaryCulture(MW::Culture("ostran")); }, 75},
        {"RulerAndSkill", 0, [] { MW::Skill("VEL", 4, 2000); }, 68},
        {"ProtectNotDivided", 0, [] { MW::Country("ORM").GetAIStrategy().AddProtect(MW::Tag("VEL"), 6); }, 56},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one world, so culture, skill and relation are put back before each
        // preparation. The weight added by the last row is not taken back, so a row placed after
        // it would count that too.
        Country("ORM").SetPrimaryCulture(Culture("dravesh"));
        Skill("VEL", 0, 0);
        Status("ORM", "VEL").SetValue(CFixedPoint(row.relation));
        if (row.arrange) row.arrange();
        EXPECT_EQ(Action(KW_OPEN_MARKET, true)->GetAIAcceptance(), row.acceptance);
    }
}

// --- what they do, and who hears of it --------------------------------------------------------------------

// The messages each of the three players sees: VEL (the actor), ORM (the
// recipient), TAM (a third who knows VEL's capital).
struct SHeardRow {
    const char* name;
    int32_t keyword;
    bool establish;
    int32_t answer;
    std::vector<std::string> keys;  // VEL's, ORM's, TAM's; "" for none
};

class WhoHears : public CMoneyDiplomacyWorld, public ::testing::WithParamInterface<SHeardRow> {};

// Resolves the same action three times in one world, once for each listener. Whatever one pass
// leaves behind has to be undone before the next.
TEST_P(WhoHears, EachKindHasItsAudience) {
    const SHeardRow& c = GetParam();
    const char* players[] = {"VEL", "ORM", "TAM"};
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(players[i]);
        PlayAs(players[i]);
        m_messages.Clear();
        // Stopping needs subsidies that are running. They are tied anew for each player, because
        // the end of the pass before has cleared them.
        if (c.keyword == KW_WARSUBSIDY && !c.establish) Tie<CSubsidies>("VEL", "ORM");
        auto action = Action(c.keyword, c.establish, c.answer);
        if (auto* sale = dynamic_cast<CSellProvince*>(action.get())) {
            // An accepted sale has handed province 3 to ORM in the pass before, so it is given
            // back to VEL before it is offered again.
            Own("VEL", {3});
            sale->SetProvince(3);
        }
        action->Resolve();
        // An empty key stands for an empty list, not for a message without a name. Otherwise
        // exactly one message is expected.
        const std::vector<std::string> expected =
            c.keys[static_cast<size_t>(i)].empty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{c.keys[static_cast<size_t>(i)]};
        EXPECT_EQ(MessageTypes(), expected);
        for (const CMessage& message : m_messages.GetMessages()) {
            EXPECT_EQ(message.GetFirstTag(), Tag("VEL"));
            EXPECT_EQ(message.GetSecondTag(), Tag("ORM"));
        }
        // Takes away an opened market or started subsidies, so the next player's pass begins
        // without them.
        ClearGameRelations();
    }
}

// An insult, a claim and an accepted sale reach all three players. Subsidies are told to the
// recipient alone, under the same key whether they start or stop. A refused sale and either answer
// to a market offer reach only the sender, and a mere proposal reaches nobody.
INSTANTIATE_TEST_SUITE_P(
    Kinds, WhoHears,
    ::testing::Values(SHeardRow{"Insult", KW_INSULTACTION, true, 0, {"WEINSU", "INSUTOUS", "INSUOTHER"}},
                      SHeardRow{"Claim", KW_CLAIMACTION, true, 0, {"WECLAIM", "CLAIMTOUS", "CLAIMTOOTH"}},
                      SHeardRow{"SubsidiesStarted", KW_WARSUBSIDY, true, 0, {"", "WARSUBSIDIES", ""}},
                      SHeardRow{"SubsidiesStopped", KW_WARSUBSIDY, false, 0, {"", "WARSUBSIDIES", ""}},
                      SHeardRow{"SaleAccepted", KW_SELLPROV, true, 2, {"WESELLPROV", "SELLPROV", "OTHERSELLPROV"}},
                      SHeardRow{"SaleRefused", KW_SELLPROV, true, 1, {"THEYDECLINESELLPROV", "", ""}},
                      SHeardRow{"SaleProposed", KW_SELLPROV, true, 0, {"", "", ""}},
                      SHeardRow{"MarketOpened", KW_OPEN_MARKET, true, 2, {"MARKETOPENEDACCEPT", "", ""}},
                      SHeardRow{"MarketRefused", KW_OPEN_MARKET, true, 1, {"MARKETOPENEDREJECT", "", ""}},
                      SHeardRow{"MarketProposed", KW_OPEN_MARKET, true, 0, {"", "", ""}}),
    [](const ::testing::TestParamInfo<SHeardRow>& info) { return std::string(info.param.name); });

// Subsidies of 5.500 a month show 5.50 and move no money; stopping them
// ends the relation on both sides.
TEST_F(CMoneyDiplomacyWorld, SubsidiesCarryTheirSumAndTerm) {
    // Only the recipient hears of subsidies, so the parameters below can be read from a message
    // only when ORM plays here.
    PlayAs("ORM");
    Country("VEL").SetTreasury(CFixedPoint(100000));
    auto start = Action(KW_WARSUBSIDY, true);
    static_cast<CWarSubsidy&>(*start).SetAmount(CFixedPoint(5500));
    static_cast<CWarSubsidy&>(*start).SetDuration(18);
    EXPECT_TRUE(start->IsPossible());
    start->Resolve();
    // The cast checks the kind as well: the pointer is null both when there is no relation and
    // when it is of another class, and the fatal check stops the test before it is read.
    const auto* subsidies = dynamic_cast<const CSubsidies*>(Status("VEL", "ORM").GetSubsidies());
    ASSERT_NE(subsidies, nullptr);
    // Compares addresses: both statuses must point to the one shared relation, not to two equal
    // ones.
    EXPECT_EQ(Status("ORM", "VEL").GetSubsidies(), subsidies);
    EXPECT_EQ(subsidies->GetFirst(), Tag("VEL"));
    EXPECT_EQ(subsidies->GetAmount().GetRaw(), 5500);
    EXPECT_EQ(subsidies->GetDuration(), 18);
    EXPECT_EQ(subsidies->GetStartDate(), CKT7Date("1450.6.1"));
    EXPECT_EQ(Country("VEL").GetTreasury().GetRaw(), 100000);
    EXPECT_EQ(Parameter("VALUE"), "5.50");
    EXPECT_EQ(Parameter("DURATION"), "18");
    // The same action is asked again after it was resolved: with subsidies already running it is
    // no longer possible.
    EXPECT_FALSE(start->IsPossible());
    // Ends the relation that the subsidies pointer refers to, so nothing after this may read
    // through that pointer.
    Action(KW_WARSUBSIDY, false)->Resolve();
    EXPECT_FALSE(Status("VEL", "ORM").HasSubsidies());
    EXPECT_FALSE(Status("ORM", "VEL").HasSubsidies());
    EXPECT_TRUE(GetGameRelations().empty());
}

// An accepted sale: the seller's core goes, the buyer owns it from today and
// pays the price. A refusal changes nothing.
TEST_F(CMoneyDiplomacyWorld, ASaleHandsTheProvinceOver) {
    // With two cores on the province the test can show that a sale removes the seller's and leaves
    // a third country's in place.
    P(3).AddCore(Tag("VEL"), false);
    P(3).AddCore(Tag("KAL"), false);
    Country("ORM").SetTreasury(CFixedPoint(500000));
    // The refusal must come first. Both answers work on the same world, and the refusal has to
    // leave owner, core and money as the sale then expects them.
    for (int32_t answer : {1, 2}) {
        SCOPED_TRACE(answer);
        auto sale = Action(KW_SELLPROV, true, answer);
        static_cast<CSellProvince&>(*sale).SetProvince(3);
        // Whole ducats: 120 is 120000 in the raw treasury, so the buyer goes from 500000 to 380000
        // and the seller from 0 to 120000.
        static_cast<CSellProvince&>(*sale).SetAmount(120);
        sale->Resolve();
        const bool sold = answer == 2;
        EXPECT_EQ(P(3).GetOwnerTag(), Tag(sold ? "ORM" : "VEL"));
        EXPECT_EQ(P(3).HasCore(Tag("VEL")), !sold);
        EXPECT_TRUE(P(3).HasCore(Tag("KAL")));
        EXPECT_EQ(Country("VEL").GetTreasury().GetRaw(), sold ? 120000 : 0);
        EXPECT_EQ(Country("ORM").GetTreasury().GetRaw(), sold ? 380000 : 500000);
        // 0.010 for the sale, 0.010 for a province lost.
        EXPECT_EQ(Country("VEL").GetPrestige().GetRaw(), sold ? -20 : 0);
    }
    // The last message is the one of the accepted sale. The price appears as a whole number,
    // without the two decimals of a gift or of subsidies.
    EXPECT_EQ(Parameter("VALUE"), "120");
    EXPECT_EQ(Parameter("PROVINCE"), P(3).GetName());
}

// Refuses first, to show that a resolved offer makes no market by itself, and then accepts. The
// relation is read from ORM's side, although VEL stays its first party.
TEST_F(CMoneyDiplomacyWorld, AnOpenedMarketIsARelationOfBoth) {
    Action(KW_OPEN_MARKET, true, 1)->Resolve();
    EXPECT_FALSE(Status("ORM", "VEL").HasOpenMarket());
    Action(KW_OPEN_MARKET, true, 2)->Resolve();
    // A fatal check, since the open market is read through its pointer on the next line.
    ASSERT_TRUE(Status("ORM", "VEL").HasOpenMarket());
    EXPECT_EQ(Status("ORM", "VEL").GetOpenMarket()->GetFirst(), Tag("VEL"));
    // A new offer between the same two is no longer possible while the market stands.
    EXPECT_FALSE(Action(KW_OPEN_MARKET, true)->IsPossible());
    // Compares the address, so the message must point to the map's own province 8, the recipient's
    // capital, even though the sender is the one who reads it.
    EXPECT_EQ(m_messages.GetMessages().back().GetProvince(), &P(8));
}

}  // namespace
