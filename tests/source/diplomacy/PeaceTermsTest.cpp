// Peace terms and the peace request: what terms cost in war score, when a
// demand is marked better, what a round trip and a peer's faulty terms
// give, how a computer-run recipient answers and what an accepted or a
// refused request does to the war, the land and the countries.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "military/War.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "source/diplomacy/DiplomaticKindsWorld.h"

namespace {

using PTW = CDiplomaticKindsWorld;

// Every province a city (so occupation scores); G (7) is worth 10 and H
// (8) 7, their peace values while a strip of this size is all there is.
class PeaceTermsWorld : public CDiplomaticKindsWorld {
protected:
    // Runs the base setup first, because it then overwrites what that setup gave provinces 1 to 8.
    // City size and manpower are made equal, so base tax is the one value set here that differs
    // between provinces.
    void SetUp() override {
        CDiplomaticKindsWorld::SetUp();
        for (int32_t id = 1; id <= 8; ++id) {
            P(id).SetCitySize(CFixedPoint(2000000), false, false);
            P(id).SetManpower(CFixedPoint(0), false);
            // CFixedPoint is built from raw thousandths, so 9000 is a tax of 9 and 6000 a tax of
            // 6. In both cases the peace value the tests expect is one more: 10 for province 7 and
            // 7 for province 8. Changing these taxes shifts the prices asserted below.
            P(id).SetBaseTax(CFixedPoint(id == 7 ? 9000 : id == 8 ? 6000 : 2000), false);
        }
        Recount();
    }

public:
    // A war with the sides in order (the first of each leads it).
    static CWar* Fight(std::initializer_list<const char*> attackers, std::initializer_list<const char*> defenders) {
        // The game takes ownership of the war. The returned pointer is only for looking at it or
        // adjusting it, so a test must not delete it.
        CWar* war = AddGameWar(std::make_unique<CWar>());
        for (const char* tag : attackers) war->AddAttacker(Tag(tag));
        for (const char* tag : defenders) war->AddDefender(Tag(tag));
        return war;
    }
    // Builds the action without running it; a test then queries it or calls Resolve. The answer
    // picks the stage: 0 is the open request, 1 the refusal and 2 the acceptance. The actor stays
    // the one who asked, even when the answer is the recipient's.
    static std::unique_ptr<CRequestPeaceAction> Request(const char* actor, const char* recipient,
                                                        const CPeaceOffer& terms, int32_t answer) {
        auto action = std::make_unique<CRequestPeaceAction>(Tag(actor), Tag(recipient), terms, CKT7Date("1450.6.1"));
        action->SetType(answer);
        return action;
    }
    // Changes the controller and leaves the owner alone, which makes the province occupied, not
    // ceded. It is public and static so that the price table outside the fixture can call it.
    static void Hold(const char* tag, int32_t province) {
        P(province).SetController(Tag(tag), CKT7Date("1450.1.1"), false);
    }
};

// --- price of the terms ---------------------------------------------------------------------------------

struct SPriceCase {
    const char* name;
    // Fills an offer already marked as a demand. It may also change the world, as the occupied
    // province case does, because it runs before the price is asked for.
    std::function<void(CPeaceOffer&)> terms;
    // The price from the peace value of province 7 (ORM's, which VEL may
    // take) in the war VEL against ORM, VEL demanding.
    std::function<int32_t(int32_t)> price;
};

// Each case gets a fresh fixture and its own SetUp, so a province occupied by one case is not
// occupied in the next.
class PeacePrice : public PeaceTermsWorld, public ::testing::WithParamInterface<SPriceCase> {};

TEST_P(PeacePrice, CostsWhatTheTermsAreWorth) {
    Fight({"VEL"}, {"ORM"});
    P(7).AddCore(Tag("VEL"), false);
    Recount();
    // Read before the case fills its terms, since a case may occupy the province. The expected
    // price therefore rests on the value as it stood at the start.
    const int32_t value = P(7).GetPeaceValue();
    ASSERT_EQ(value, 10);
    CPeaceOffer terms;
    terms.SetDemand(true);
    GetParam().terms(terms);
    EXPECT_EQ(terms.GetTermsValue(Tag("VEL"), Tag("ORM")), GetParam().price(value));
}

// The sums here fit one point for each full 25, with at least 1 for a positive sum: 10 gives 1, 30
// gives 1 and 100 gives 4. The core case works on the even value 10, so its rounding shows only in
// the next test, where 7 gives 3.
INSTANTIATE_TEST_SUITE_P(
    Terms, PeacePrice,
    ::testing::Values(
        SPriceCase{"WhitePeace", [](CPeaceOffer&) {}, [](int32_t) { return 0; }},
        SPriceCase{"TreasuryTenAtLeastOne", [](CPeaceOffer& o) { o.SetTreasury(10); }, [](int32_t) { return 1; }},
        SPriceCase{"TreasuryHundred", [](CPeaceOffer& o) { o.SetTreasury(100); }, [](int32_t) { return 4; }},
        SPriceCase{"NegativeTreasuryIsNone", [](CPeaceOffer& o) { o.SetTreasury(-500); }, [](int32_t) { return 0; }},
        SPriceCase{"Religion", [](CPeaceOffer& o) { o.SetReligion(true); }, [](int32_t) { return 50; }},
        SPriceCase{"Union", [](CPeaceOffer& o) { o.SetUnion(true); }, [](int32_t) { return 40; }},
        SPriceCase{"AnnexationIsFree", [](CPeaceOffer& o) { o.SetAnnex(true); }, [](int32_t) { return 0; }},
        SPriceCase{"CoreIsHalfRoundedDown", [](CPeaceOffer& o) { o.AddCore(7); }, [](int32_t v) { return v / 2; }},
        SPriceCase{"HeldProvinceFourTimes", [](CPeaceOffer& o) { o.AddProvince(7); }, [](int32_t v) { return 4 * v; }},
        SPriceCase{"OccupiedProvinceTwice",
                   [](CPeaceOffer& o) {
                       // Must come before the price is computed: with VEL in control the factor
                       // falls from 4 to 2, so value 10 costs 20 and not 40.
                       PeaceTermsWorld::Hold("VEL", 7);
                       o.AddProvince(7);
                   },
                   [](int32_t v) { return 2 * v; }},
        SPriceCase{"ProvinceAndMoney",
                   [](CPeaceOffer& o) {
                       // The parts of the terms add up: 4 * 10 for the held province and 1 for the
                       // sum of 30 make 41.
                       o.AddProvince(7);
                       o.SetTreasury(30);
                   },
                   [](int32_t v) { return 4 * v + 1; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PeaceTermsWorld, AProvinceOfValueTenCostsFortyHeldTwentyOccupiedACoreOfSevenThree) {
    Fight({"VEL"}, {"ORM"});
    ASSERT_EQ(P(7).GetPeaceValue(), 10);
    ASSERT_EQ(P(8).GetPeaceValue(), 7);
    EXPECT_EQ(CPeaceOffer::GetProvinceCost(P(7)), 40);
    // Only the controller changes between the two calls, so the drop from 40 to 20 comes from the
    // occupation alone.
    Hold("VEL", 7);
    EXPECT_EQ(CPeaceOffer::GetProvinceCost(P(7)), 20);
    CPeaceOffer terms;
    terms.SetDemand(true);
    terms.AddCore(8);
    EXPECT_EQ(terms.GetTermsValue(Tag("VEL"), Tag("ORM")), 3);
}

// --- the better mark ------------------------------------------------------------------------------------

TEST_F(PeaceTermsWorld, OnlyADemandCheaperThanTheWarAllowsIsMarkedBetter) {
    Fight({"VEL"}, {"ORM"});
    Recount();
    // S = score 0 + ORM's exhaustion 50 - 40 = 10.
    Country("ORM").ChangeWarExhaustion(CFixedPoint(50900));
    // With 10 allowed, a demand for 100 costs 4 and is better, while 250 costs 10 and is not,
    // because the price must lie below the limit. An offer does not get the mark at the same 4
    // points, nor does an empty demand, although it costs 0.
    const struct {
        bool demand;
        int32_t treasury;
        bool better;
    } rows[] = {{true, 100, true}, {true, 250, false}, {false, 100, false}, {true, 0, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.demand << " " << row.treasury);
        CPeaceOffer terms;
        terms.SetDemand(row.demand);
        terms.SetTreasury(row.treasury);
        terms.UpdateBetterFlag(Tag("VEL"), Tag("ORM"));
        EXPECT_EQ(terms.IsBetter(), row.better);
        // Every copy of a request weighs it anew.
        auto request = Request("VEL", "ORM", terms, 0);
        EXPECT_EQ(static_cast<CRequestPeaceAction&>(*request->Clone()).GetTerms().IsBetter(), row.better);
    }
}

// --- reading --------------------------------------------------------------------------------------------

TEST_F(PeaceTermsWorld, ARoundTripKeepsTheTermsAndLeavesTheSidesEmpty) {
    Fight({"VEL"}, {"ORM"});
    CPeaceOffer terms;
    terms.SetDemand(true);
    terms.SetReligion(true);
    terms.SetTreasury(77);
    terms.AddProvince(7);
    terms.AddCore(8);
    terms.AddReleasedCountry(Tag("TAM"));
    terms.SetSides(Tag("VEL"), Tag("ORM"));
    // Shows that the sides really were filled before writing. Without it, the empty sides checked
    // below could simply mean that they had never been set.
    ASSERT_FALSE(terms.GetWinningSide().empty());
    // Runs once for the text form and once for the binary form, each time into a fresh offer so
    // that nothing carries over from the first pass.
    for (bool binary : {false, true}) {
        CPeaceOffer back;
        EXPECT_TRUE(ReadFromBlob(back, WriteToBlob(terms, binary), binary).empty());
        EXPECT_TRUE(back.HasSameTerms(terms));
        EXPECT_TRUE(back.GetWinningSide().empty());
        EXPECT_TRUE(back.GetLosingSide().empty());
    }
}

TEST_F(PeaceTermsWorld, TheReaderSkipsIdsOffTheMapANegativeSumAndUnknownKeys) {
    CPeaceOffer terms;
    // The unknown block repeats known keys on purpose. It has to be skipped as a whole: if only
    // its name were passed over, province 2 would join the list and the treasury would become 5.
    Read("province = 0 province = 7 province = 10 province = -3 core = 999 core = 8 treasury = -400 "
         "weather = { province = 2 treasury = 5 } country = \"TAM\"",
         [&terms](CReader& r) { terms.Read(r); });
    EXPECT_EQ(terms.GetProvinces(), std::vector<int32_t>({7}));
    EXPECT_EQ(terms.GetCores(), std::vector<int32_t>({8}));
    EXPECT_EQ(terms.GetTreasury(), 0);
    ASSERT_EQ(terms.GetReleasedCountries().size(), 1u);
    EXPECT_EQ(terms.GetReleasedCountries().front(), Tag("TAM"));
    // A sum whose thousandths leave 32 bits cannot be booked.
    CPeaceOffer huge;
    // 3000000 makes 3,000,000,000 thousandths, above the signed 32-bit limit of 2,147,483,647. The
    // 2000000 used further down makes 2,000,000,000 and still fits.
    Read("treasury = 3000000", [&huge](CReader& r) { huge.Read(r); });
    EXPECT_FALSE(huge.HasBookableTreasury());
    auto request = Request("VEL", "ORM", huge, 0);
    EXPECT_FALSE(request->HasValidTerms());
    huge.SetTreasury(2000000);
    // No war has been started in this test, so HasValidTerms judges the terms by themselves.
    // Whether a war offers them is tested through CanBeSent.
    EXPECT_TRUE(Request("VEL", "ORM", huge, 0)->HasValidTerms());
}

TEST_F(PeaceTermsWorld, TermsNamingWhatTheWarDoesNotOfferCannotBeSent) {
    Fight({"VEL"}, {"ORM"});
    // Province 7 is occupied while ORM's capital, 8, stays in ORM's hands. That gives the rows one
    // ORM province that can be demanded and one that cannot.
    Hold("VEL", 7);
    Recount();
    const struct {
        const char* name;
        std::function<void(CPeaceOffer&)> fill;
        bool sendable;
    } rows[] = {
        {"OccupiedProvince", [](CPeaceOffer& o) { o.AddProvince(7); }, true},
        {"HeldCapital", [](CPeaceOffer& o) { o.AddProvince(8); }, false},
        {"BystandersProvince", [](CPeaceOffer& o) { o.AddProvince(5); }, false},
        {"OwnProvince", [](CPeaceOffer& o) { o.AddProvince(1); }, false},
        {"CoreNotElsewhere", [](CPeaceOffer& o) { o.AddCore(3); }, false},
        {"VassalOfNobody", [](CPeaceOffer& o) { o.AddReleasedVassal(PTW::Tag("KAL")); }, false},
        {"CountryWithoutCores", [](CPeaceOffer& o) { o.AddReleasedCountry(PTW::Tag("TAM")); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CPeaceOffer terms;
        terms.SetDemand(true);
        // Each row fills a new demand with a single item, so a result of false can be traced to
        // that item.
        row.fill(terms);
        EXPECT_EQ(Request("VEL", "ORM", terms, 0)->CanBeSent(), row.sendable);
    }
}

// --- answering ------------------------------------------------------------------------------------------

TEST_F(PeaceTermsWorld, TheComputerAnswersAllOrNothing) {
    Fight({"VEL", "KAL"}, {"ORM"});
    Hold("VEL", 7);
    Recount();
    for (bool demand : {false, true})
        for (int32_t treasury : {0, 10, 400, 2600})
            for (bool province : {false, true}) {
                CPeaceOffer terms;
                terms.SetDemand(demand);
                terms.SetTreasury(treasury);
                // The province has to belong to the side that gives: a demand names ORM's occupied
                // 7, an offer names VEL's own 1.
                if (province) terms.AddProvince(demand ? 7 : 1);
                const int32_t acceptance = Request("VEL", "ORM", terms, 0)->GetAIAcceptance();
                EXPECT_TRUE(acceptance == 0 || acceptance == 100) << acceptance;
            }
    // A demand worth above 100 is never taken.
    CPeaceOffer dear;
    dear.SetDemand(true);
    dear.SetTreasury(2600);
    EXPECT_EQ(Request("VEL", "ORM", dear, 0)->GetAIAcceptance(), 0);
}

TEST_F(PeaceTermsWorld, ALandlessRecipientTakesAComputersTermsOrACheapDemandAtOnce) {
    Fight({"VEL"}, {"KAL"});
    // The player is the one asking here, so VEL's terms do not count as a computer's and have to
    // pass on their price and direction.
    PlayAs("VEL");
    CPeaceOffer cheap;
    cheap.SetDemand(true);
    cheap.SetTreasury(100);
    CPeaceOffer dear = cheap;
    dear.SetTreasury(2600);
    // Differs from the cheap demand only in its direction, so its refusal below is due to being an
    // offer and not to its price.
    CPeaceOffer offered = cheap;
    offered.SetDemand(false);
    // KAL still holds its land.
    EXPECT_FALSE(Request("VEL", "KAL", cheap, 0)->IsAcceptedAtOnce());
    // Province 5 is all the land KAL has. KAL still owns it, so landless here means controlling
    // nothing, not owning nothing.
    Hold("VEL", 5);
    EXPECT_TRUE(Request("VEL", "KAL", cheap, 0)->IsAcceptedAtOnce());
    EXPECT_FALSE(Request("VEL", "KAL", dear, 0)->IsAcceptedAtOnce());
    EXPECT_FALSE(Request("VEL", "KAL", offered, 0)->IsAcceptedAtOnce());
    // The same cheap terms with answer 1 are already a refusal, and only an open request can be
    // accepted at once.
    EXPECT_FALSE(Request("VEL", "KAL", cheap, 1)->IsAcceptedAtOnce());
    // A computer's terms, whatever they are worth.
    PlayAs("ORM");
    EXPECT_TRUE(Request("VEL", "KAL", dear, 0)->IsAcceptedAtOnce());
    EXPECT_TRUE(Request("VEL", "KAL", offered, 0)->IsAcceptedAtOnce());
}

// --- refusal --------------------------------------------------------------------------------------------

TEST_F(PeaceTermsWorld, RefusingABetterDemandCostsStabilityAndPrestigeWhateverTheWireSaid) {
    Fight({"VEL"}, {"ORM"});
    Recount();
    Country("ORM").ChangeWarExhaustion(CFixedPoint(50900));
    for (bool cheap : {true, false}) {
        SCOPED_TRACE(cheap);
        CPeaceOffer terms;
        terms.SetDemand(true);
        // Against the limit of 10, the sum of 100 costs 4 and is a better demand, while 2500 is
        // far above it.
        terms.SetTreasury(cheap ? 100 : 2500);
        // The mark as it came from the wire: the opposite of the truth.
        Read(cheap ? "better = no" : "better = yes", [&terms](CReader& r) { terms.Read(r); });
        // Building the request weighs the terms again and replaces the false mark just read, so
        // the penalty follows the real price.
        auto refusal = Request("VEL", "ORM", terms, 1);
        // Set again on each pass, because the first refusal takes stability from 1.000 to 0.
        // Prestige is not reset, so it is compared with its value just before Resolve.
        SetStability("ORM", 1000);
        const CFixedPoint prestige = Country("ORM").GetPrestige();
        refusal->Resolve();
        EXPECT_EQ(Country("ORM").GetStability().GetRaw(), cheap ? 0 : 1000);
        EXPECT_EQ((Country("ORM").GetPrestige() - prestige).GetRaw(), cheap ? -50 : 0);
    }
}

// --- acceptance -----------------------------------------------------------------------------------------

bool HasOpenMarket(const char* from, const char* to) { return PTW::Status(from, to).HasOpenMarket(); }

TEST_F(PeaceTermsWorld, TheLeadersWhitePeaceEndsTheWarForAll) {
    CWar* war = Fight({"VEL", "KAL"}, {"ORM"});
    // Each side occupies land of the other, and one occupier is KAL, which takes no part in the
    // talks. The checks below thus cover the return of land in both directions and for an ally.
    Hold("ORM", 3);
    Hold("KAL", 7);
    Recount();
    Request("ORM", "VEL", CPeaceOffer(), 2)->Resolve();
    EXPECT_TRUE(war->GetAttackers().empty());
    EXPECT_TRUE(war->GetDefenders().empty());
    EXPECT_FALSE(Status("VEL", "ORM").HasWar());
    EXPECT_FALSE(Status("KAL", "ORM").HasWar());
    // The recipient of an offer receives: VEL's side wins, ORM's opens its
    // market to each winner; occupations go back.
    EXPECT_TRUE(HasOpenMarket("ORM", "VEL"));
    EXPECT_TRUE(HasOpenMarket("ORM", "KAL"));
    EXPECT_EQ(P(3).GetControllerTag(), Tag("VEL"));
    EXPECT_EQ(P(7).GetControllerTag(), Tag("ORM"));
}

TEST_F(PeaceTermsWorld, ASeparatePeaceTakesOnlyTheLesserOut) {
    CWar* war = Fight({"VEL", "KAL"}, {"ORM"});
    Recount();
    CPeaceOffer terms;
    terms.SetTreasury(20);
    // VEL was added first and leads the attackers, so KAL signs for itself alone. The same
    // acceptance between the two leaders would end the war for everyone.
    Request("KAL", "ORM", terms, 2)->Resolve();
    EXPECT_EQ(war->GetAttackers(), std::vector<CCountryTag>({Tag("VEL")}));
    EXPECT_EQ(war->GetDefenders(), std::vector<CCountryTag>({Tag("ORM")}));
    EXPECT_TRUE(Status("VEL", "ORM").HasWar());
    EXPECT_FALSE(Status("KAL", "ORM").HasWar());
}

TEST_F(PeaceTermsWorld, CedingALoneCapitalAnnexesItsCountry) {
    CWar* war = Fight({"ORM"}, {"KAL", "TAM"});
    Hold("ORM", 5);
    Recount();
    CPeaceOffer terms;
    terms.SetDemand(true);
    // Province 5 is both KAL's capital and its only land, so ceding it leaves the country without
    // provinces.
    terms.AddProvince(5);
    Request("ORM", "KAL", terms, 2)->Resolve();
    EXPECT_EQ(P(5).GetOwnerTag(), Tag("ORM"));
    EXPECT_TRUE(Country("KAL").GetProvinces().empty());
    EXPECT_FALSE(war->IsDefender(Tag("KAL")));
}

TEST_F(PeaceTermsWorld, ACededProvinceNoLongerTheLosersIsSkipped) {
    Fight({"VEL"}, {"ORM"});
    Hold("VEL", 7);
    Recount();
    CPeaceOffer terms;
    terms.SetDemand(true);
    terms.AddProvince(7);
    // Built while ORM still owns the province and resolved after the owner has changed, so
    // ownership has to be checked when the acceptance is carried out.
    auto acceptance = Request("VEL", "ORM", terms, 2);
    // A bystander took the province while the answer travelled.
    Own("KAL", {7});
    Recount();
    acceptance->Resolve();
    EXPECT_EQ(P(7).GetOwnerTag(), Tag("KAL"));
}

TEST_F(PeaceTermsWorld, ACededProvinceOfTheReceiversFaithAndCoreGivesPrestigeAndNoBadboy) {
    Fight({"VEL"}, {"ORM"});
    Hold("VEL", 7);
    P(7).AddCore(Tag("VEL"), false);
    P(7).SetReligion(Religion("aurelic"), false);
    Country("ORM").SetReligion(Religion("vespine"));
    Recount();
    const CFixedPoint prestige = Country("VEL").GetPrestige();
    const CFixedPoint badboy = Country("VEL").GetBadboy();
    // Gives ORM badboy to lose: ceding the province takes it from 3.000 to 2.000, while VEL's
    // stays as it was.
    Country("ORM").ChangeBadboy(CFixedPoint(3000));
    CPeaceOffer terms;
    terms.SetDemand(true);
    terms.AddProvince(7);
    Request("VEL", "ORM", terms, 2)->Resolve();
    EXPECT_EQ(P(7).GetOwnerTag(), Tag("VEL"));
    // Raw thousandths again, so the gain is 0.200 prestige.
    EXPECT_EQ((Country("VEL").GetPrestige() - prestige).GetRaw(), 200);
    EXPECT_EQ(Country("VEL").GetBadboy(), badboy);
    EXPECT_EQ(Country("ORM").GetBadboy().GetRaw(), 2000);
}

TEST_F(PeaceTermsWorld, ASuccessionWarEndedByTheLeadersWithoutUnionCostsTheWinnerHalfItsPrestige) {
    CWar* war = Fight({"VEL"}, {"ORM"});
    // Marks the war as one over TAM's succession. The demand below asks for no union, which is
    // what costs the winner prestige.
    war->SetSuccessionTag(Tag("TAM"));
    Recount();
    const CFixedPoint prestige = Country("VEL").GetPrestige();
    CPeaceOffer terms;
    terms.SetDemand(true);
    Request("VEL", "ORM", terms, 2)->Resolve();
    // A loss of 0.500 is half only if VEL starts with 1.000, so this number depends on the
    // prestige the base world gives.
    EXPECT_EQ((Country("VEL").GetPrestige() - prestige).GetRaw(), -500);
}

}  // namespace
