// The relations' ends in play: each kind's term, the monthly sweep of a
// country's record towards another (which pass ends what, the alliance's
// message to each kind of player), the daily end of a union, the record's
// own rules (clamps, truce, ties, save form) and the totals read from it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/CountryAccess.h"
#include "country/CountryDayLog.h"
#include "country/CountryEconomy.h"
#include "country/GameRelations.h"
#include "country/MessageHandler.h"
#include "country/Relation.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "map/MapScreen.h"
#include "source/country/CountryQueryWorld.h"
#include "support/LogCapture.h"

namespace {

// The relations ended in play, as "kind first second cause".
class CSweepDayLog : public CCountryDayLog {
public:
    void RelationEnded(const CRelation& relation, const char* cause) override {
        ended.push_back(GetTokenText(relation.GetType()) + " " + relation.GetFirst().GetText() + " " +
                        relation.GetSecond().GetText() + " " + cause);
    }
    std::vector<std::string> ended;
};

class RelationSweepTest : public CountryQueriesTest {
protected:
    void SetUp() override {
        CountryQueriesTest::SetUp();
        Read("MILALLWEBAN = { log = yes }\r\nMILALLBAN = { log = yes }\r\nMILALLBANOTHER = { log = yes }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        m_view.date = CKT7Date("1450.1.1");
        SetCountryDayLog(&m_dayLog);
    }
    void TearDown() override {
        SetCountryDayLog(nullptr);
        CountryQueriesTest::TearDown();
    }

public:
    template <class T>
    static T* Add(const char* first, const char* second, const char* start) {
        auto relation = std::make_unique<T>();
        relation->Init(Tag(first), Tag(second), CKT7Date(start));
        return static_cast<T*>(AddGameRelation(std::move(relation)));
    }
    static CDiplomacyStatus& Status(const char* owner, const char* other) {
        return *Country(owner).GetDiplomacyStatus(Tag(other).GetIndex());
    }

protected:
    // The monthly sweep of the owner's record towards the other.
    static void Sweep(const char* owner, const char* other) { Status(owner, other).RemoveExpiredRelations(); }
    void SetDate(const char* start, int32_t days) {
        m_view.date = CKT7Date(start);
        m_view.date.AddDays(days);
    }
    static bool Listed(const CRelation* relation) {
        for (const auto& held : GetGameRelations())
            if (held.get() == relation) return true;
        return false;
    }

    CSweepDayLog m_dayLog;
};

// --- the terms of the kinds that run out ------------------------------------------------

struct SPledgeCase {
    const char* name;
    bool warning;
    int32_t days;
    const char* pass;
    bool ended;
};

class RelationPledgeTerms : public RelationSweepTest, public ::testing::WithParamInterface<SPledgeCase> {};

// VEL guarantees (or warns) ORM from 1430.1.1: in force 7,300 days later,
// over the day after, and ended only in the pass of ORM, the one named
// second.
TEST_P(RelationPledgeTerms, EndTheDayAfterTwentyYearsInThePassOfTheOneNamedSecond) {
    const SPledgeCase& c = GetParam();
    CRelation* pledge = c.warning ? static_cast<CRelation*>(Add<CWarning>("VEL", "ORM", "1430.1.1"))
                                  : static_cast<CRelation*>(Add<CGuarantee>("VEL", "ORM", "1430.1.1"));
    SetDate("1430.1.1", c.days);
    EXPECT_EQ(pledge->IsExpired(), c.days > 7300);
    Sweep(c.pass, c.pass == std::string("VEL") ? "ORM" : "VEL");
    EXPECT_EQ(!Listed(pledge), c.ended);
    const char* other = c.pass == std::string("VEL") ? "ORM" : "VEL";
    const bool linked = c.warning ? Status(c.pass, other).GetWarning() != nullptr
                                  : Status(c.pass, other).GetGuarantee() != nullptr;
    EXPECT_EQ(linked, !c.ended);
    if (c.ended)
        EXPECT_EQ(m_dayLog.ended,
                  std::vector<std::string>{std::string(c.warning ? "warning" : "guarantee") + " VEL ORM expired"});
    else
        EXPECT_TRUE(m_dayLog.ended.empty());
}

INSTANTIATE_TEST_SUITE_P(Relations, RelationPledgeTerms,
                         ::testing::Values(SPledgeCase{"GuaranteeOnItsLastDay", false, 7300, "ORM", false},
                                           SPledgeCase{"GuaranteeTheDayAfter", false, 7301, "ORM", true},
                                           SPledgeCase{"GuaranteeInTheGuarantorsPass", false, 7301, "VEL", false},
                                           SPledgeCase{"WarningOnItsLastDay", true, 7300, "ORM", false},
                                           SPledgeCase{"WarningTheDayAfter", true, 7301, "ORM", true},
                                           SPledgeCase{"WarningInTheWarnersPass", true, 7301, "VEL", false}),
                         [](const ::testing::TestParamInfo<SPledgeCase>& info) { return std::string(info.param.name); });

// A casus belli lasts 365 days from its start: one ending today is listed
// and kept by the sweep, one that ended yesterday is not even registered,
// and the sweep ends a listed one the day after its end.
TEST_F(RelationSweepTest, ACasusBelliEndingTodayHoldsAndOneEndedYesterdayIsNotRegistered) {
    CCasusBelli* today = Add<CCasusBelli>("VEL", "ORM", "1449.1.1");
    CCasusBelli* yesterday = Add<CCasusBelli>("VEL", "ORM", "1448.12.30");
    EXPECT_EQ(today->GetEndDate(), CKT7Date("1450.1.1"));
    EXPECT_FALSE(today->IsExpired());
    EXPECT_TRUE(yesterday->IsExpired());
    ASSERT_EQ(Status("VEL", "ORM").GetCasusBelli(), std::vector<CRelation*>{today});
    // Only the holder lists it.
    EXPECT_TRUE(Status("ORM", "VEL").GetCasusBelli().empty());
    EXPECT_FALSE(Status("ORM", "VEL").HasCasusBelli());
    Sweep("VEL", "ORM");
    EXPECT_TRUE(Listed(today));
    EXPECT_TRUE(Status("VEL", "ORM").HasCasusBelli());
    SetDate("1450.1.1", 1);
    Sweep("VEL", "ORM");
    EXPECT_FALSE(Listed(today));
    EXPECT_FALSE(Status("VEL", "ORM").HasCasusBelli());
    EXPECT_EQ(m_dayLog.ended, std::vector<std::string>{"casus_belli VEL ORM expired"});
}

// The save writes no end for a casus belli and the reader ignores one; a
// casus belli that had run out by the save's date is dropped with a line
// naming the pair and its end, not listed unregistered for ever.
TEST_F(RelationSweepTest, ASavedCasusBelliKeepsItsYearAndOneRunOutIsDroppedOnLoad) {
    CDiplomacy diplomacy;
    CLogCapture capture;
    Read("casus_belli = { first = \"VEL\" second = \"ORM\" end_date = \"1460.1.1\" start_date = \"1449.6.1\" }\r\n"
         "casus_belli = { first = \"ORM\" second = \"VEL\" start_date = \"1448.12.30\" }\r\n",
         [&](CReader& r) { diplomacy.Read(r); });
    ASSERT_EQ(diplomacy.GetRelations().size(), 1u);
    const auto& kept = static_cast<const CCasusBelli&>(*diplomacy.GetRelations()[0]);
    EXPECT_EQ(kept.GetEndDate(), CKT7Date("1450.6.1"));
    EXPECT_EQ(Status("VEL", "ORM").GetCasusBelli().size(), 1u);
    bool told = false;
    for (const SCapturedLogLine& line : capture.Lines())
        told = told || (line.text.find("ORM on VEL") != std::string::npos &&
                        line.text.find("1449.12.30") != std::string::npos);
    EXPECT_TRUE(told);
    const std::string text = WriteText(diplomacy);
    EXPECT_EQ(text.find("end_date"), std::string::npos) << text;
    diplomacy.Clear();
    EXPECT_TRUE(Status("VEL", "ORM").GetCasusBelli().empty());
}

struct SSubsidyCase {
    const char* name;
    bool receiverAtWar;
    bool pairAtWar;
    int32_t daysAfterTerm;
    const char* cause;  // null: kept
};

class RelationSubsidyTerms : public RelationSweepTest, public ::testing::WithParamInterface<SSubsidyCase> {};

// ORM pays VEL for twelve months from 1449.1.1: kept while VEL fights a
// war of its own within the term, ended when the term is over, when VEL
// makes peace, or when the two are at war with each other.
TEST_P(RelationSubsidyTerms, PayForTheReceiversWarWithinTheTerm) {
    const SSubsidyCase& c = GetParam();
    CSubsidies* subsidies = Add<CSubsidies>("ORM", "VEL", "1449.1.1");
    subsidies->SetDuration(12);
    if (c.receiverAtWar) SetAtWar(Tag("VEL"), Tag("TAM"), true);
    if (c.pairAtWar) SetAtWar(Tag("VEL"), Tag("ORM"), true);
    SetDate("1450.1.1", c.daysAfterTerm);
    EXPECT_TRUE(Status("VEL", "ORM").IsSubsidisedBy());
    EXPECT_TRUE(Status("ORM", "VEL").IsSubsidising());
    Sweep("VEL", "ORM");
    if (!c.cause) {
        EXPECT_TRUE(Listed(subsidies));
        EXPECT_TRUE(m_dayLog.ended.empty());
        return;
    }
    EXPECT_FALSE(Listed(subsidies));
    EXPECT_FALSE(Status("ORM", "VEL").HasSubsidies());
    EXPECT_EQ(m_dayLog.ended, std::vector<std::string>{std::string("subsidies ORM VEL ") + c.cause});
}

INSTANTIATE_TEST_SUITE_P(Relations, RelationSubsidyTerms,
                         ::testing::Values(SSubsidyCase{"LastMonthOfTheTerm", true, false, 0, nullptr},
                                           SSubsidyCase{"TermOver", true, false, 1, "expired"},
                                           SSubsidyCase{"ReceiverMadePeace", false, false, -100, "sweep"},
                                           SSubsidyCase{"PayerAndReceiverAtWar", true, true, -100, "sweep"}),
                         [](const ::testing::TestParamInfo<SSubsidyCase>& info) { return std::string(info.param.name); });

// --- the soured alliance and its message ----------------------------------------------------

struct SAllianceCase {
    const char* name;
    const char* player;  // null: nobody plays here
    bool otherHuman;     // ORM played at another machine
    bool discovery;
    bool ended;
    const char* message;  // null: none
    int32_t province;
};

class RelationSouredAlliance : public RelationSweepTest, public ::testing::WithParamInterface<SAllianceCase> {};

// VEL's relation towards its ally ORM fell below 0; VEL's pass ends the
// alliance unless humans play both, and tells the player at this machine:
// VEL's player of ORM's capital (8), ORM's of VEL's (2), a third of VEL's
// capital when it knows it.
TEST_P(RelationSouredAlliance, EndsWhenAComputerRunsASideAndTellsEachPlayer) {
    const SAllianceCase& c = GetParam();
    CAlliance* alliance = Add<CAlliance>("VEL", "ORM", "1440.1.1");
    if (c.player) m_view.playerCountry = Tag(c.player).GetIndex();
    if (c.otherHuman) m_view.humans.push_back(Tag("ORM").GetIndex());
    m_view.discoveryOn = c.discovery;
    Status("VEL", "ORM").SetValue(CFixedPoint(-1));
    m_messages.Clear();
    Sweep("VEL", "ORM");
    EXPECT_EQ(!Listed(alliance), c.ended);
    EXPECT_EQ(Status("ORM", "VEL").HasAlliance(), !c.ended);
    if (!c.message) {
        EXPECT_TRUE(m_messages.GetMessages().empty());
        return;
    }
    ASSERT_EQ(m_messages.GetMessages().size(), 1u);
    const CMessage& message = m_messages.GetMessages()[0];
    EXPECT_EQ(message.GetType()->GetName(), c.message);
    ASSERT_NE(message.GetProvince(), nullptr);
    EXPECT_EQ(message.GetProvince()->GetId(), c.province);
    EXPECT_EQ(message.GetFirstTag(), Tag("VEL"));
    EXPECT_EQ(message.GetSecondTag(), Tag("ORM"));
    std::vector<std::string> keys;
    for (const SMessageParameter& p : message.GetParameters().GetParameters())
        if (p.key == "ACTOR" || p.key == "RECIPIENT") keys.push_back(p.key + "=" + p.value);
    EXPECT_EQ(keys, (std::vector<std::string>{"ACTOR=Velmar", "RECIPIENT=Ormand"}));
}

INSTANTIATE_TEST_SUITE_P(
    Relations, RelationSouredAlliance,
    ::testing::Values(SAllianceCase{"TwoHumansKeepIt", "VEL", true, false, false, nullptr, 0},
                      SAllianceCase{"ThePlayerEndsIt", "VEL", false, false, true, "MILALLWEBAN", 8},
                      SAllianceCase{"ThePlayerIsLeft", "ORM", false, false, true, "MILALLBAN", 2},
                      SAllianceCase{"AThirdKnowsTheCapital", "TAM", false, false, true, "MILALLBANOTHER", 2},
                      SAllianceCase{"AThirdDoesNotKnowIt", "TAM", false, true, true, nullptr, 0},
                      SAllianceCase{"NobodyPlaysHere", nullptr, false, false, true, nullptr, 0}),
    [](const ::testing::TestParamInfo<SAllianceCase>& info) { return std::string(info.param.name); });

// An alliance kept by two humans ends in the first sweep after one of them
// leaves it to the computer; at 0 it never sours, and a union keeps it.
TEST_F(RelationSweepTest, ASouredAllianceOfTwoHumansEndsOnceOneGoesToTheComputer) {
    CAlliance* alliance = Add<CAlliance>("VEL", "ORM", "1440.1.1");
    m_view.playerCountry = Tag("VEL").GetIndex();
    m_view.humans = {Tag("ORM").GetIndex()};
    Status("VEL", "ORM").SetValue(CFixedPoint(0));
    m_view.humans.clear();
    Sweep("VEL", "ORM");
    EXPECT_TRUE(Listed(alliance));
    CUnion* personal = Add<CUnion>("VEL", "ORM", "1440.1.1");
    Status("VEL", "ORM").SetValue(CFixedPoint(-1));
    Sweep("VEL", "ORM");
    EXPECT_TRUE(Listed(alliance));
    RemoveGameRelation(personal);
    m_view.humans = {Tag("ORM").GetIndex()};
    Sweep("VEL", "ORM");
    EXPECT_TRUE(Listed(alliance));
    EXPECT_TRUE(m_messages.GetMessages().empty());
    m_view.humans.clear();
    Sweep("VEL", "ORM");
    EXPECT_FALSE(Listed(alliance));
    EXPECT_EQ(m_messages.GetMessages().size(), 1u);
}

// A union ends at its end date only under rulers from history, through the
// record's daily check.
TEST_F(RelationSweepTest, AUnionEndsAtItsEndDateOnlyUnderHistoricalRulers) {
    CUnion* personal = Add<CUnion>("VEL", "ORM", "1440.1.1");
    personal->SetEndDate(CKT7Date("1449.6.1"));
    Status("ORM", "VEL").RemoveExpiredDependency();
    EXPECT_TRUE(Listed(personal));
    m_view.gameplayOptions[GAMEPLAY_RULER] = 1;
    Status("ORM", "VEL").RemoveExpiredDependency();
    EXPECT_FALSE(Listed(personal));
    EXPECT_FALSE(Country("ORM").IsSubject());
    EXPECT_EQ(m_dayLog.ended, std::vector<std::string>{"union VEL ORM dependency"});
}

// --- the record's own rules -----------------------------------------------------------------

TEST_F(RelationSweepTest, TheRecordClampsItsValueAndTrust) {
    CDiplomacyStatus status(Tag("ORM"));
    const struct {
        int32_t set;
        int32_t kept;
    } values[] = {{250000, 200000}, {-200001, -200000}, {-37500, -37500}};
    for (const auto& v : values) {
        status.SetChanged(false);
        status.SetValue(CFixedPoint(v.set));
        EXPECT_EQ(status.GetValue().GetRaw(), v.kept);
        EXPECT_TRUE(status.IsChanged());
    }
    status.SetChanged(false);
    status.SetTrust(18);
    status.AddTrust(5);
    status.SetDistrust(2);
    status.AddDistrust(-3);
    EXPECT_EQ(status.GetTrust(), 20);
    EXPECT_EQ(status.GetDistrust(), 0);
    status.SetDistrust(30);
    EXPECT_EQ(status.GetDistrust(), 20);
    EXPECT_EQ(status.GetNetTrust(), 0);
    EXPECT_FALSE(status.IsChanged());
}

// Five years of truce (the defines' default): over on its end day; never
// while the two are at war or before the last war's date.
TEST_F(RelationSweepTest, ATruceEndsOnItsEndDayAndNeverDuringAWar) {
    CDiplomacyStatus& status = Status("VEL", "ORM");
    status.SetLastWar(CKT7Date("1440.1.1"));
    const struct {
        int32_t days;
        bool truce;
    } days[] = {{0, true}, {1824, true}, {1825, false}, {-1, false}};
    for (const auto& d : days) {
        SetDate("1440.1.1", d.days);
        EXPECT_EQ(status.HasTruce(), d.truce) << d.days;
    }
    SetDate("1440.1.1", 100);
    SetAtWar(Tag("VEL"), Tag("ORM"), true);
    EXPECT_FALSE(status.HasTruce());
}

struct STieCase {
    const char* name;
    void (*make)(RelationSweepTest&);
    bool friendly;
    bool hostile;
};

class RelationRecordTies : public RelationSweepTest, public ::testing::WithParamInterface<STieCase> {
public:
    template <class T>
    static void Link(const char* first, const char* second) {
        Add<T>(first, second, "1449.6.1");
    }
};

// VEL's record towards ORM: each bond alone makes a friendly or a hostile
// tie (the ledger's relation pages).
TEST_P(RelationRecordTies, EachBondMakesItsTie) {
    GetParam().make(*this);
    EXPECT_EQ(Status("VEL", "ORM").HasFriendlyTie(), GetParam().friendly);
    EXPECT_EQ(Status("VEL", "ORM").HasHostileTie(), GetParam().hostile);
}

using RT = RelationRecordTies;

INSTANTIATE_TEST_SUITE_P(
    Relations, RelationRecordTies,
    ::testing::Values(
        STieCase{"Nothing", [](RelationSweepTest&) {}, false, false},
        STieCase{"RoyalMarriage", [](RelationSweepTest&) { RT::Link<CRoyalMarriage>("ORM", "VEL"); }, true, false},
        STieCase{"TradeAgreement", [](RelationSweepTest&) { RT::Link<CTradeAgreement>("VEL", "ORM"); }, true, false},
        STieCase{"Alliance", [](RelationSweepTest&) { RT::Link<CAlliance>("ORM", "VEL"); }, true, false},
        STieCase{"UnionUnder", [](RelationSweepTest&) { RT::Link<CUnion>("ORM", "VEL"); }, true, false},
        STieCase{"VassalOf", [](RelationSweepTest&) { RT::Link<CVassal>("ORM", "VEL"); }, true, false},
        STieCase{"OverlordOf", [](RelationSweepTest&) { RT::Link<CVassal>("VEL", "ORM"); }, true, false},
        STieCase{"Guaranteeing", [](RelationSweepTest&) { RT::Link<CGuarantee>("VEL", "ORM"); }, true, false},
        STieCase{"GuaranteedBy", [](RelationSweepTest&) { RT::Link<CGuarantee>("ORM", "VEL"); }, true, false},
        STieCase{"WarnedOnly", [](RelationSweepTest&) { RT::Link<CWarning>("ORM", "VEL"); }, false, false},
        STieCase{"Subsidies", [](RelationSweepTest&) { RT::Link<CSubsidies>("ORM", "VEL"); }, true, false},
        STieCase{"OpenMarketOnly", [](RelationSweepTest&) { RT::Link<COpenMarket>("ORM", "VEL"); }, false, false},
        STieCase{"MilitaryAccess",
                 [](RelationSweepTest&) { RT::Status("VEL", "ORM").SetMilitaryAccess(true); }, true, false},
        STieCase{"War", [](RelationSweepTest&) { SetAtWar(Tag("VEL"), Tag("ORM"), true); }, false, true},
        STieCase{"ImplicitCasusBelli",
                 [](RelationSweepTest&) { RT::Status("VEL", "ORM").SetImplicitCasusBelli(true); }, false, true},
        STieCase{"CasusBelli", [](RelationSweepTest&) { RT::Link<CCasusBelli>("VEL", "ORM"); }, false, true},
        STieCase{"TheirCasusBelli", [](RelationSweepTest&) { RT::Link<CCasusBelli>("ORM", "VEL"); }, false, false},
        STieCase{"Embargo", [](RelationSweepTest&) { RT::Status("VEL", "ORM").SetTradeRefusal(true); }, false, true}),
    [](const ::testing::TestParamInfo<STieCase>& info) { return std::string(info.param.name); });

// The implicit flag alone is a casus belli, and an embargo by the other
// gives it; the totals count embargoes, trade agreements and marriages and
// list guarantors and warners.
TEST_F(RelationSweepTest, TheTotalsCountTheRecordsAndAnEmbargoGivesACause) {
    EXPECT_FALSE(Status("VEL", "ORM").HasCasusBelli());
    Status("ORM", "VEL").SetTradeRefusal(true);
    Status("VEL", "ORM").SetTradeRefusal(true);
    Add<CTradeAgreement>("ORM", "VEL", "1449.1.1");
    Add<CRoyalMarriage>("VEL", "ORM", "1449.1.1");
    Add<CGuarantee>("ORM", "VEL", "1449.1.1");
    Add<CWarning>("ORM", "VEL", "1449.1.1");
    Country("VEL").UpdateProvinceTotals();
    Country("ORM").UpdateProvinceTotals();
    EXPECT_TRUE(Status("VEL", "ORM").HasImplicitCasusBelli());
    EXPECT_TRUE(Status("VEL", "ORM").GetCasusBelli().empty());
    EXPECT_TRUE(Status("VEL", "ORM").HasCasusBelli());
    EXPECT_EQ(Country("VEL").GetNumOfTradeRefusals(), 1);
    EXPECT_EQ(Country("VEL").GetNumOfTradeAgreements(), 1);
    EXPECT_EQ(Country("VEL").GetTotals().royalMarriages, 1);
    EXPECT_EQ(Country("VEL").GetGuarantors(), std::vector<CCountryTag>{Tag("ORM")});
    EXPECT_EQ(Country("VEL").GetWarnings(), std::vector<CCountryTag>{Tag("ORM")});
    EXPECT_TRUE(Country("ORM").GetGuarantors().empty());
    Status("ORM", "VEL").SetTradeRefusal(false);
    Country("VEL").UpdateProvinceTotals();
    EXPECT_FALSE(Status("VEL", "ORM").HasImplicitCasusBelli());
}

// The record's save form: the value to the thousandth, trust and distrust
// above 0 taken as written (the next add clamps), the two flags when set,
// the dates after year 1; the links never.
TEST_F(RelationSweepTest, TheRecordWritesWhatItHoldsAndReadsItBack) {
    CDiplomacyStatus& status = Status("VEL", "ORM");
    Add<CAlliance>("VEL", "ORM", "1449.1.1");
    status.SetValue(CFixedPoint(-37500));
    status.SetDistrust(4);
    status.SetTradeRefusal(true);
    status.SetLastWar(CKT7Date("1441.3.2"));
    // The members as the country writes them inside the record's block.
    EXPECT_EQ(WriteText(status), "value=-37.500\ndistrust=4\ntrade_refusal=yes\n"
                                 "last_war={\n    year=1441\n    month=2\n    day=1\n}\n}\n");
    CDiplomacyStatus back(Tag("ORM"));
    Read("value=-37.500 trust=25 military_access=yes last_send_diplomat={ year=1449 month=0 day=0 }\r\n",
         [&](CReader& r) { back.Read(r); });
    EXPECT_EQ(back.GetValue().GetRaw(), -37500);
    EXPECT_EQ(back.GetTrust(), 25);
    back.AddTrust(0);
    EXPECT_EQ(back.GetTrust(), 20);
    EXPECT_TRUE(back.GetMilitaryAccess());
    EXPECT_FALSE(back.GetTradeRefusal());
    EXPECT_EQ(back.GetLastSendDiplomat(), CKT7Date("1449.1.1"));
    EXPECT_FALSE(back.HasAlliance());
}

// The map's relation colours follow embargoes, access, alliances and trade
// agreements while a game is played, and the diplomacy screen's take of
// the changed mark refreshes them once.
class CRefreshCountingScreen : public CKT7Idler {
public:
    CRefreshCountingScreen() : CKT7Idler(nullptr, [] { return 0.0; }) {}
    void QueueMapUpdate(int32_t flags, int32_t provinceId) override {
        if (flags == MAP_UPDATE_OWNER_COLOURS && provinceId == 0) ++refreshes;
    }
    int32_t refreshes = 0;
};

TEST_F(RelationSweepTest, TheMapColoursFollowTheRelationsInPlayOnly) {
    CGameState game;
    CRefreshCountingScreen screen;
    SetGameState(&game);
    SetGameStateView(&m_view);
    game.SetCurrentScreen(&screen);
    CDiplomacyStatus& status = Status("VEL", "ORM");
    status.SetTradeRefusal(true);
    EXPECT_EQ(screen.refreshes, 0);
    m_view.inGame = true;
    status.SetTradeRefusal(false);
    status.SetMilitaryAccess(true);
    EXPECT_EQ(screen.refreshes, 2);
    CRelation* alliance = AddGameRelation([&] {
        auto relation = std::make_unique<CAlliance>();
        relation->Init(Tag("VEL"), Tag("ORM"), CKT7Date("1449.1.1"));
        return relation;
    }());
    RemoveGameRelation(alliance);
    EXPECT_EQ(screen.refreshes, 4);
    status.SetChanged(false);
    EXPECT_FALSE(status.TakeChanged());
    status.SetValue(CFixedPoint(1000));
    EXPECT_TRUE(status.TakeChanged());
    EXPECT_FALSE(status.IsChanged());
    EXPECT_EQ(screen.refreshes, 5);
    game.SetCurrentScreen(nullptr);
    SetGameState(nullptr);
    SetGameStateView(&m_view);
}

}  // namespace
