/*
 * Runs alliances, open markets and unions between two loaded countries, and checks how relations
 * and dated records are written and read as text. The tests of a relation's life follow one order:
 * Init gives the two countries and the start date, OnCreate makes the relation show up in the
 * countries' state, IsExpired is asked, and OnRemove takes it back out. The relations are locals
 * of the tests, so one that was created is removed before it leaves scope.
 */
#include <gtest/gtest.h>

#include <string>

#include "country/CountryRecords.h"
#include "country/Relation.h"
#include "source/country/CountryTestSupport.h"

namespace {

class RelationTest : public CCountryFixture {
protected:
    void SetUp() override {
        CCountryFixture::SetUp();
        LoadTwoCountries();
        velmar = GetCountryDatabase()->FindTag("VEL");
        ormand = GetCountryDatabase()->FindTag("ORM");
    }

    // One direction only: the owner's status towards the other country. Swapping the arguments
    // gives a different object, which is why the tests look at both.
    CDiplomacyStatus& Status(const CCountryTag& owner, const CCountryTag& other) {
        return *GetCountry(owner)->GetDiplomacyStatus(other.GetIndex());
    }

    CCountryTag velmar, ormand;
};

TEST_F(RelationTest, RelationsPointTheTwoStatusesToThemselves) {
    COpenMarket market;
    market.Init(velmar, ormand, CKT7Date("1450.1.1"));
    market.OnCreate();
    // Addresses are compared, so each status has to refer to this very object and not to an equal
    // copy.
    EXPECT_EQ(Status(velmar, ormand).GetOpenMarket(), &market);
    EXPECT_EQ(Status(ormand, velmar).GetOpenMarket(), &market);
    EXPECT_TRUE(Status(velmar, ormand).IsChanged());
    EXPECT_FALSE(market.IsExpired());
    EXPECT_EQ(market.GetType(), KW_OPEN_MARKET);
    market.OnRemove();
    EXPECT_FALSE(Status(velmar, ormand).HasOpenMarket());
    EXPECT_FALSE(Status(ormand, velmar).HasOpenMarket());
}

TEST_F(RelationTest, AnAllianceExpiresBelowZeroUnlessTheTwoAreJoined) {
    CAlliance alliance;
    alliance.Init(velmar, ormand, CKT7Date("1450.1.1"));
    alliance.OnCreate();
    ASSERT_TRUE(Status(ormand, velmar).HasAlliance());
    struct SCase {
        // In thousandths, so -1 is -0.001, the smallest step below zero; zero itself does not yet
        // expire the alliance.
        int32_t value;
        bool joined;
        bool expired;
    };
    for (const SCase& c : {SCase{0, false, false}, SCase{-1, false, true}, SCase{50000, false, false},
                           SCase{-150000, true, false}}) {
        Status(velmar, ormand).SetValue(CFixedPoint(c.value));
        // A fresh union each round. Init alone does not join the two: in the -1 round it is never
        // created and the alliance still expires, while at -150.000 the created one keeps the
        // alliance alive.
        CUnion personal;
        personal.Init(velmar, ormand, CKT7Date("1450.1.1"));
        if (c.joined) personal.OnCreate();
        EXPECT_EQ(alliance.IsExpired(), c.expired) << c.value << " " << c.joined;
        if (c.joined) personal.OnRemove();
    }
    alliance.OnRemove();
    EXPECT_FALSE(Status(ormand, velmar).HasAlliance());
}

TEST_F(RelationTest, AUnionMakesTheJuniorASubjectAndExpiresOnlyUnderHistoricalRulers) {
    // The date is already twenty years past the union's end date, so only the option decides the
    // first two answers of IsExpired.
    CFakeGameStateView game(CKT7Date("1500.1.1"));
    CUnion personal;
    personal.Init(velmar, ormand, CKT7Date("1450.1.1"));
    personal.SetEndDate(CKT7Date("1480.1.1"));
    personal.OnCreate();
    EXPECT_TRUE(GetCountry(ormand)->IsLesserInUnion());
    EXPECT_TRUE(GetCountry(ormand)->IsSubject());
    // The first country given to Init becomes the overlord, the second the subject.
    EXPECT_EQ(GetCountry(ormand)->GetOverlord(), velmar);
    EXPECT_FALSE(GetCountry(velmar)->IsSubject());
    EXPECT_FALSE(personal.IsExpired());
    EXPECT_EQ(WriteText(personal).find("end_date"), std::string::npos);
    game.gameplayOptions[GAMEPLAY_RULER] = 1;
    EXPECT_TRUE(personal.IsExpired());
    EXPECT_NE(WriteText(personal).find("end_date=\"1480.1.1\""), std::string::npos);
    // It ends on its end date itself, not a day later.
    const struct {
        const char* date;
        bool expired;
    } days[] = {{"1479.12.31", false}, {"1480.1.1", true}, {"1480.1.2", true}};
    for (const auto& day : days) {
        game.date = CKT7Date(day.date);
        EXPECT_EQ(personal.IsExpired(), day.expired) << day.date;
    }
    personal.OnRemove();
    EXPECT_FALSE(GetCountry(ormand)->IsSubject());
    EXPECT_EQ(GetCountry(ormand)->GetOverlord().GetText(), "---");
}

TEST_F(RelationTest, ARelationWritesItsCountriesAndEitherCancelOrItsStart) {
    CAlliance alliance;
    alliance.Init(velmar, ormand, CKT7Date("1450.3.2"));
    // The text closes a block it does not open. A start date and a cancel flag never appear
    // together in it.
    EXPECT_EQ(WriteText(alliance), "first=\"VEL\"\nsecond=\"ORM\"\nstart_date=\"1450.3.2\"\n}\n");
    alliance.SetCancelled(true);
    EXPECT_EQ(WriteText(alliance), "first=\"VEL\"\nsecond=\"ORM\"\ncancel=yes\n}\n");
    // Read back, the cancelled one carries the default start.
    CAlliance cancelled;
    ReadFromText(cancelled, "first=\"VEL\"\nsecond=\"ORM\"\ncancel=yes\n");
    EXPECT_TRUE(cancelled.IsCancelled());
    EXPECT_EQ(cancelled.GetStartDate(), CKT7Date());
    CAlliance read;
    // Tags are matched whatever their case, and an unknown one becomes the empty tag "---" without
    // stopping the read of the date after it.
    ReadFromText(read, "first = \"orm\" second = \"QQQ\" start_date = \"1451.2.3\"");
    EXPECT_EQ(read.GetFirst(), ormand);
    EXPECT_EQ(read.GetSecond().GetText(), "---");
    EXPECT_EQ(read.GetStartDate().ToString(), "1451.2.3");
}

TEST_F(RelationTest, DatedRecordsReadAnUnknownTagAsTheEmptyOne) {
    CCountryDate entry;
    ReadFromText(entry, "id = \"QQQ\" date = { year = 1450 month = 1 day = 1 }");
    EXPECT_EQ(entry.GetId().GetText(), "---");
    EXPECT_EQ(entry.GetId().GetIndex(), 0);
    CCountryIntDate past;
    // Here "id" is a plain number and the tag stands under "country", whereas the record above
    // keeps its tag under "id".
    ReadFromText(past, "country = \"vel\" id = 3");
    EXPECT_EQ(past.GetCountry(), velmar);
    EXPECT_EQ(past.GetId(), 3);
}

}  // namespace
