// The papacy controller's two actions: when a crusade or an
// excommunication (or its lifting) can be sent and what the sender's tooltip
// says, and what each does to the papacy, the relations, the rulers' flags
// and the message this machine's player sees.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/CountryDayLog.h"
#include "country/GameRelations.h"
#include "country/Monarch.h"
#include "country/Papacy.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "rules/Defines.h"
#include "source/diplomacy/DiplomaticKindsWorld.h"

namespace {

// Counts the papal hooks of the day log, as "kind ACTOR TARGET".
class CPapalHookLog : public CCountryDayLog {
public:
    // Each override turns one papal callback into one line of text. A hook that fires twice, or
    // for the wrong pair of countries, therefore shows up in the tests' comparison of the whole
    // list.
    void CrusadeCalled(const CCountryTag& actor, const CCountryTag& target) override { Add("crusade", actor, target); }
    void Excommunicated(const CCountryTag& actor, const CCountryTag& target) override {
        Add("excommunication", actor, target);
    }
    void ExcommunicationRevoked(const CCountryTag& actor, const CCountryTag& target) override {
        Add("revocation", actor, target);
    }
    // Kept in call order and not cleared between actions, so a test that resolves two actions
    // expects both lines here.
    std::vector<std::string> lines;

private:
    // Writes the actor before the target, as in "crusade VEL ORM". Expected lines in the tests
    // must keep that order and the single spaces.
    void Add(const char* kind, const CCountryTag& actor, const CCountryTag& target) {
        lines.push_back(std::string(kind) + " " + actor.GetText() + " " + target.GetText());
    }
};

// Land provinces 2 pixels wide in one long strip under the sea; black gaps
// keep them apart. VEL's capital B (2) sits 160 pixels from F (6) and 162
// from E (5, KAL's capital); H (8, ORM's capital) is 298 away, but ORM's G
// (7) touches VEL's C (3). The strip is wide enough that no distance wraps.
SMicroMap PapalReachMap() {
    const int32_t width = 640;
    // Starts as gap all the way along. Whatever the places below do not overwrite stays black.
    std::string land(static_cast<size_t>(width), '#');
    const struct {
        // The letter stands for the province by its position in the alphabet, so F is 6 and H is
        // 8. The x is the left pixel of its two.
        char letter;
        int32_t x;
    } places[] = {{'A', 0}, {'B', 2}, {'C', 4}, {'G', 6}, {'D', 8}, {'F', 162}, {'E', 164}, {'H', 300}};
    // Overwrites two characters with two copies of the letter, which leaves the row's length at
    // 640. C covers pixels 4 and 5 and G covers 6 and 7, so the two touch. B starts at 2 and F at
    // 162, which gives the 160 between them.
    for (const auto& place : places) land.replace(static_cast<size_t>(place.x), 2, 2, place.letter);
    SMicroMap m = StripMap();
    // The sea above: a centre on the top row would not count as one.
    m.rows = {std::string(static_cast<size_t>(width - 1), 'S') + "#", land, land};
    // One terrain row for each map row and one digit for each pixel. The sea row on top has a
    // different digit from the two land rows, so a change to the rows or the width must be made
    // here too.
    m.terrainRows = {std::string(static_cast<size_t>(width), '2'), std::string(static_cast<size_t>(width), '1'),
                     std::string(static_cast<size_t>(width), '1')};
    return m;
}

// The kinds' world on the long strip with the papal state PAP (landless,
// without a ruler or a faith) and VEL holding the curia. Every text key
// reads as itself, with its fields after it. Excommunication waits 12
// months; papal actions stop in 1650.
class CPapalActionsWorld : public CDiplomaticKindsWorld {
protected:
    SMicroMap Map() const override { return PapalReachMap(); }
    // PAP has to be listed here for the tests to look it up by tag. They also use REB, NAT and PIR
    // as countries without a ruler.
    std::vector<std::string> CountryTags() const override {
        return {"REB", "NAT", "PIR", "VEL", "ORM", "TAM", "KAL", "PAP"};
    }

    void SetUp() override {
        // The base world comes first, because everything after it changes countries, texts and
        // messages that must already exist.
        CDiplomaticKindsWorld::SetUp();
        // These entries have text that differs from their key, or fields to fill in. The country
        // names are made up so that an expected description such as "Ormand" can only come from
        // the recipient's entry.
        std::string table = "CODE;ENGLISH;\r\nVEL;Velmar;\r\nORM;Ormand;\r\nTAM;Tamsel;\r\nKAL;Kallor;\r\n"
                            "PAP;Temple See;\r\nMESSAGE_HEAD_CHAN;The Chancellery;\r\nENROUTE;ENROUTE $DATE$;\r\n"
                            "EXCOM_NOT_READY;EXCOM_NOT_READY until ;\r\n"
                            "CALL_CRUSADENEWDESC;CALL_CRUSADENEWDESC $COUNTRY$;\r\n"
                            "EXCOMMUNICATENEWDESC;EXCOMMUNICATENEWDESC $MONARCH$ of $COUNTRY$;\r\n"
                            "EXCOMMUNICATEREVOKEDESC;EXCOMMUNICATEREVOKEDESC $MONARCH$ of $COUNTRY$;\r\n";
        // Keys whose text is the key itself, so that a tooltip shows directly which refusal was
        // chosen. A new refusal reason needs its key added here.
        for (const char* key : {"NODIPLOMATS", "ALREADY_CRUSADING", "CRUSADE_SAME_RELIGION", "CALL_CRUSADEDESC",
                                "CRUSADE_TOO_DISTANT", "EXCOM_NO_RULER", "EXCOM_SAME_RULER", "EXCOM_WRONG_RELIGION",
                                "EXCOM_NOT_DEFENDER", "EXCOM_NOT_PAPACY", "EXCOM_NOT_LESSER_UNION",
                                "EXCOM_TARGET_HIGH_REL", "EXCOMMUNICATEDESC", "REVEXCOMMUNICATEDESC",
                                "NOT_EXCOMMUNICATED"})
            table += std::string(key) + ";" + key + ";\r\n";
        // The old database is destroyed before the new one is built. Assigning straight away would
        // construct the new one first and run the old one's destructor afterwards.
        m_rulesTexts.reset();
        m_rulesTexts = std::make_unique<CScopedTextDatabase>(table, GetSettings().GetLanguage());
        // Three message types for each of the three events: one for the actor, one for the
        // recipient (ONUS) and one for a third country (ONOTHER). The tests tell by type which
        // side this machine's player was on.
        Read("WECRUSADE = { log = yes }\r\nCRUSADEONUS = { log = yes }\r\nCRUSADEONOTHER = { log = yes }\r\n"
             "WEEXCOM = { log = yes }\r\nEXCOMONUS = { log = yes }\r\nEXCOMONOTHER = { log = yes }\r\n"
             "WEREVEXCOM = { log = yes }\r\nEXCOMREVONUS = { log = yes }\r\nEXCOMREVONOTHER = { log = yes }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        // Two centuries after the world's date of 1450.6.1, so the year limit stops nothing unless
        // a test moves it.
        LastPapalYear("1650");
        Country("ORM").GetMonarch()->SetName("Aldric");
        GetPapacy().SetController(Tag("VEL"));
        SetCountryDayLog(&m_hooks);
        // The player is the actor by default, which is why the tests expect the WE... message
        // types unless they change the player.
        m_view.playerCountry = Tag("VEL").GetIndex();
        // Done last, so that Shown() starts empty and lists only what the test itself causes.
        m_messages.Clear();
    }

    void TearDown() override {
        // The log is a member of the fixture and dies with it, so the global pointer must be
        // dropped first.
        SetCountryDayLog(nullptr);
        // The papacy and the defines are reached through global accessors. A crusade target,
        // controller or year limit set by one test would otherwise still be there for the next.
        GetPapacy().Reset();
        DestroyDefines();
        CDiplomaticKindsWorld::TearDown();
    }

public:
    // Reads the whole positional block again, with only its last value changing, so the other
    // diplomacy rules stay as they were. A papal action is already refused in the given year
    // itself: "1450" stops it on 1450.6.1.
    static void LastPapalYear(const char* year) {
        Read(std::string("diplomacy = { 1 -0.01 0.01 50 10 5 3 7 3 12 30 ") + year + " }\r\n",
             [](CReader& r) { GetDefines()->Read(r); });
    }
    static void Faith(const char* tag, const char* religion) { Country(tag).SetReligion(Religion(religion)); }
    // The message types this machine's player was shown.
    std::vector<std::string> Shown() const {
        std::vector<std::string> types;
        // Keeps the order in which the messages arrived, so the expected lists are sensitive to
        // order and to repeats.
        for (const CMessage& message : m_messages.GetMessages()) types.push_back(message.GetType()->GetName());
        return types;
    }
    // The raw value counts thousandths, so -150000 is a relation of -150.0. It is the value of
    // `from` towards `to`; the opposite direction is a separate status and has to be asked for
    // separately.
    static int32_t Relation(const char* from, const char* to) { return Status(from, to).GetValue().GetRaw(); }

    CPapalHookLog m_hooks;
};

using PW = CPapalActionsWorld;

// --- who may send them, and the tooltip -----------------------------------------------------------------

struct SPapalRefusalRow {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* name;
    int32_t keyword;
    // For the excommunication, false means lifting it.
    bool establish;
    const char* recipient;
    // Runs inside the test body, once the world is set up. The rows themselves are built before
    // any test starts, so whatever touches countries or the papacy belongs in here and not in the
    // row's other fields.
    std::function<void()> arrange;
    // The full tooltip, except for "ENROUTE", to which the test adds the date.
    std::string expected;
    // Separate from the text because the two can disagree: an action may show its plain
    // description and still be refused, or show a reason and still be sendable.
    bool sendable;
};

class PapalRefusal : public CPapalActionsWorld, public ::testing::WithParamInterface<SPapalRefusalRow> {};

// VEL towards the recipient: the first reason that applies is the tooltip,
// and the action can be sent only when nothing stops it.
TEST_P(PapalRefusal, TheFirstReasonThatAppliesWins) {
    const SPapalRefusalRow& c = GetParam();
    // Rows without an arrangement pass nullptr, and calling an empty std::function would throw.
    if (c.arrange) c.arrange();
    // Comes after the arrangement, since some rows give a country provinces or a new capital, and
    // before the action is created and questioned.
    Recount();
    const std::unique_ptr<CDiplomaticAction> action = Action(c.keyword, c.establish, 0, "VEL", c.recipient);
    std::string expected = c.expected;
    // The date must be the one PapalEnvoyAway uses.
    if (expected == "ENROUTE") expected += " " + CKT7Date("1450.6.20").ToDisplayString();
    EXPECT_EQ(action->GetRefusalReason(), expected);
    EXPECT_EQ(action->CanBeSent(), c.sendable);
}

// umbral belongs to another religious group than the world's common faith, aurelic. vespine is a
// different religion of the same group, so it blocks a crusade as well as an excommunication.
void Heathen(const char* tag) { PW::Faith(tag, "umbral"); }
// The envoy is away to ORM only, so this arrangement suits rows whose recipient is ORM.
void PapalEnvoyAway() { PW::EnvoyAway("VEL", "ORM", "1450.6.20"); }
void PapalPenniless() { PW::NoDiplomats("VEL"); }
// The running crusade is against KAL. The rows that use it aim at ORM, so any running crusade
// blocks a new one, not just one on the same target.
void Crusading() { GetPapacy().StartCrusade(PW::Tag("KAL")); }
void Regent(const char* tag) { PW::Country(tag).GetMonarch()->SetRegent(true); }
void Excommunicated(const char* tag) { PW::Country(tag).SetExcommunicated(true); }
// The wait is 12 months and the last day still counts. From 1449.6.1 it runs until 1450.6.1, which
// is today, so the action is refused; from 1449.5.31 it ended yesterday and the action can be
// sent.
void LastExcommunication(const char* date) { GetPapacy().SetLastExcommunication(CKT7Date(date)); }
// The papal state holds D (4) when `landed`, and stands at the value with ORM.
void PapalFavour(bool landed, int32_t value) {
    // Land decides whether the papal state's opinion matters: with D, a value of 150.0 refuses the
    // excommunication, while without land the same value is ignored.
    if (landed) PW::Own("PAP", {4});
    // Takes the raw value: 100000 is exactly 100.0 and still allowed, 100001 is the smallest step
    // above it and refused.
    PW::Status("PAP", "ORM").SetValue(CFixedPoint(value));
}
// PAP of the faith, under a ruler of its own.
void PapalStateFaithful() {
    // Both are needed to reach the check on the papal state. Without a ruler or the faith, PAP
    // would be refused earlier for one of those.
    InstallPlainRuler(PW::Country("PAP"));
    PW::Faith("PAP", "aurelic");
}
// Called while the rows are being built, before any world is set up. The date passed is the end of
// the wait, not the day of the last excommunication.
std::string NotReadyUntil(const char* date) { return "EXCOM_NOT_READY until " + CKT7Date(date).ToDisplayString(); }

// Rows named "...Before..." set up two obstacles at once and expect the earlier one, so together
// they fix the order of the checks. Swapping two checks in the action breaks the row that names
// the pair, and a new check needs a row against its neighbour.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PapalRefusal,
    ::testing::Values(
        // The crusade: ORM is of another group (umbral) unless a row says so.
        SPapalRefusalRow{"CrusadeEnvoyAwayIsNotASendingCondition", KW_CALL_CRUSADE_ACTION, true, "ORM",
                         [] {
                             // A heathen next door is a valid target, so the envoy is the only
                             // obstacle. It changes the tooltip but does not stop the crusade,
                             // while the same envoy does stop an excommunication.
                             Heathen("ORM");
                             PapalEnvoyAway();
                         },
                         "ENROUTE", true},
        SPapalRefusalRow{"CrusadeNoDiplomatsBeforeRunning", KW_CALL_CRUSADE_ACTION, true, "ORM",
                         [] {
                             // The recipient is made a valid target first, so that only the
                             // missing diplomats and the running crusade compete.
                             Heathen("ORM");
                             PapalPenniless();
                             Crusading();
                         },
                         "NODIPLOMATS", false},
        SPapalRefusalRow{"CrusadeRunningBeforeSameGroup", KW_CALL_CRUSADE_ACTION, true, "ORM", Crusading,
                         "ALREADY_CRUSADING", false},
        SPapalRefusalRow{"CrusadeSameGroupBeforeDistance", KW_CALL_CRUSADE_ACTION, true, "KAL",
                         [] { PW::Faith("KAL", "vespine"); }, "CRUSADE_SAME_RELIGION", false},
        SPapalRefusalRow{"CrusadeSameGroupInReach", KW_CALL_CRUSADE_ACTION, true, "ORM",
                         [] { PW::Faith("ORM", "vespine"); }, "CRUSADE_SAME_RELIGION", false},
        SPapalRefusalRow{"CrusadeOnABorderingCountryFarAway", KW_CALL_CRUSADE_ACTION, true, "ORM",
                         [] { Heathen("ORM"); }, "CALL_CRUSADEDESC", true},
        SPapalRefusalRow{"CrusadeCapitals160Apart", KW_CALL_CRUSADE_ACTION, true, "KAL",
                         [] {
                             Heathen("KAL");
                             // KAL's capital moves from E to F, which brings it from 162 to 160
                             // pixels from VEL's. The next row leaves it at E and is refused, so
                             // the limit lies between the two.
                             PW::Own("KAL", {6});
                             PW::Country("KAL").SetCapitalId(6);
                         },
                         "CALL_CRUSADEDESC", true},
        SPapalRefusalRow{"CrusadeCapitals162Apart", KW_CALL_CRUSADE_ACTION, true, "KAL", [] { Heathen("KAL"); },
                         "CRUSADE_TOO_DISTANT", false},
        SPapalRefusalRow{"CrusadeInTheLastYearIsDescribedOnly", KW_CALL_CRUSADE_ACTION, true, "ORM",
                         [] {
                             // With every other condition met, only the year can stop the crusade,
                             // and the tooltip does not mention it.
                             Heathen("ORM");
                             PW::LastPapalYear("1450");
                         },
                         "CALL_CRUSADEDESC", false},
        // The excommunication: everyone of one faith.
        SPapalRefusalRow{"ExcomEnvoyAwayBeforeNoDiplomats", KW_EXCOMMUNICATE_ACTION, true, "ORM",
                         [] {
                             // For an excommunication the envoy is checked before the diplomats,
                             // and either one prevents sending.
                             PapalEnvoyAway();
                             PapalPenniless();
                         },
                         "ENROUTE", false},
        SPapalRefusalRow{"ExcomNoDiplomatsBeforeRegent", KW_EXCOMMUNICATE_ACTION, true, "ORM",
                         [] {
                             PapalPenniless();
                             Regent("ORM");
                         },
                         "NODIPLOMATS", false},
        SPapalRefusalRow{"ExcomRegentBeforeSameRuler", KW_EXCOMMUNICATE_ACTION, true, "ORM",
                         [] {
                             // The order matters: the regent flag goes on whoever rules ORM at
                             // that moment, so ORM must take VEL's ruler first. Reversed, the flag
                             // would land on the ruler being replaced.
                             PW::Country("ORM").TakeMonarch(PW::Country("VEL"));
                             Regent("ORM");
                         },
                         "EXCOM_NO_RULER", false},
        SPapalRefusalRow{"ExcomNoRuler", KW_EXCOMMUNICATE_ACTION, true, "ORM",
                         [] { PW::Country("ORM").InstallRuler(nullptr, false, true); }, "EXCOM_NO_RULER", false},
        SPapalRefusalRow{"ExcomSameRulerBeforeReligion", KW_EXCOMMUNICATE_ACTION, true, "ORM",
                         [] {
                             PW::Country("ORM").TakeMonarch(PW::Country("VEL"));
                             Heathen("ORM");
                         },
                         "EXCOM_SAME_RULER", false},
        SPapalRefusalRow{"ExcomOtherReligionOfTheGroupBeforeDefender", KW_EXCOMMUNICATE_ACTION, true, "ORM",
                         [] {
                             // ORM defends vespine, its own new religion, so both the religion
                             // check and the defender check would refuse it.
                             PW::Faith("ORM", "vespine");
                             GetReligionDatabase().Find("vespine")->SetDefender(PW::Tag("ORM"));
                         },
                         "EXCOM_WRONG_RELIGION", false},
        SPapalRefusalRow{"ExcomDefenderBeforePapalState", KW_EXCOMMUNICATE_ACTION, true, "PAP",
                         [] {
                             // Makes PAP an otherwise valid recipient, so that being defender of
                             // the faith is weighed against being the papal state.
                             PapalStateFaithful();
                             GetReligionDatabase().Find("aurelic")->SetDefender(PW::Tag("PAP"));
                         },
                         "EXCOM_NOT_DEFENDER", false},
        SPapalRefusalRow{"ExcomPapalState", KW_EXCOMMUNICATE_ACTION, true, "PAP", PapalStateFaithful,
                         "EXCOM_NOT_PAPACY", false},
        SPapalRefusalRow{"ExcomJuniorPartnerBeforeHighRelation", KW_EXCOMMUNICATE_ACTION, true, "ORM",
                         [] {
                             // KAL is the senior partner and ORM the junior. The relation of 150.0
                             // with a landed papal state would refuse the action too, but is
                             // checked later.
                             PW::Tie<CUnion>("KAL", "ORM");
                             PapalFavour(true, 150000);
                         },
                         "EXCOM_NOT_LESSER_UNION", false},
        SPapalRefusalRow{"ExcomHighRelationBeforeReady", KW_EXCOMMUNICATE_ACTION, true, "ORM",
                         [] {
                             // The value is just over the limit, and the excommunication in
                             // January would make the sender wait until 1451.1.1. The relation is
                             // reported first.
                             PapalFavour(true, 100001);
                             LastExcommunication("1450.1.1");
                         },
                         "EXCOM_TARGET_HIGH_REL", false},
        SPapalRefusalRow{"ExcomRelationOf100", KW_EXCOMMUNICATE_ACTION, true, "ORM", [] { PapalFavour(true, 100000); },
                         "EXCOMMUNICATEDESC", true},
        SPapalRefusalRow{"ExcomHighRelationOfALandlessPapalState", KW_EXCOMMUNICATE_ACTION, true, "ORM",
                         [] { PapalFavour(false, 150000); }, "EXCOMMUNICATEDESC", true},
        SPapalRefusalRow{"ExcomNotReady", KW_EXCOMMUNICATE_ACTION, true, "ORM", [] { LastExcommunication("1450.1.1"); },
                         NotReadyUntil("1451.1.1"), false},
        SPapalRefusalRow{"ExcomNotReadyOnTheDay", KW_EXCOMMUNICATE_ACTION, true, "ORM",
                         [] { LastExcommunication("1449.6.1"); }, NotReadyUntil("1450.6.1"), false},
        SPapalRefusalRow{"ExcomReadyTheDayAfter", KW_EXCOMMUNICATE_ACTION, true, "ORM",
                         [] { LastExcommunication("1449.5.31"); }, "EXCOMMUNICATEDESC", true},
        SPapalRefusalRow{"ExcomInTheLastYearIsDescribedOnly", KW_EXCOMMUNICATE_ACTION, true, "ORM",
                         [] { PW::LastPapalYear("1450"); }, "EXCOMMUNICATEDESC", false},
        SPapalRefusalRow{"Excom", KW_EXCOMMUNICATE_ACTION, true, "ORM", nullptr, "EXCOMMUNICATEDESC", true},
        // Lifting it.
        SPapalRefusalRow{"LiftNoDiplomats", KW_EXCOMMUNICATE_ACTION, false, "ORM",
                         [] {
                             // ORM is excommunicated so that lifting would otherwise make sense,
                             // which leaves the lack of diplomats as the only obstacle.
                             PapalPenniless();
                             Excommunicated("ORM");
                         },
                         "NODIPLOMATS", false},
        SPapalRefusalRow{"LiftNotExcommunicated", KW_EXCOMMUNICATE_ACTION, false, "ORM", nullptr,
                         "NOT_EXCOMMUNICATED", false},
        SPapalRefusalRow{"LiftOtherReligion", KW_EXCOMMUNICATE_ACTION, false, "ORM",
                         [] {
                             // A recipient of another religion cannot have it lifted, yet the
                             // tooltip gives only the description and no reason. The row with a
                             // regent behaves the same way.
                             Excommunicated("ORM");
                             Heathen("ORM");
                         },
                         "REVEXCOMMUNICATEDESC", false},
        SPapalRefusalRow{"LiftUnderARegent", KW_EXCOMMUNICATE_ACTION, false, "ORM",
                         [] {
                             Excommunicated("ORM");
                             Regent("ORM");
                         },
                         "REVEXCOMMUNICATEDESC", false},
        SPapalRefusalRow{"LiftInTheLastYearAndBeforeTheInterval", KW_EXCOMMUNICATE_ACTION, false, "ORM",
                         [] {
                             // Both limits that stop a new excommunication are in force here, the
                             // final year and an excommunication made today. Lifting one ignores
                             // them.
                             Excommunicated("ORM");
                             PW::LastPapalYear("1450");
                             LastExcommunication("1450.6.1");
                         },
                         "REVEXCOMMUNICATEDESC", true}),
    [](const ::testing::TestParamInfo<SPapalRefusalRow>& info) { return std::string(info.param.name); });

class PapalActionsTest : public CPapalActionsWorld {};

// Only the curia's controller may send either; the sending conditions do
// not ask it, the command's test does.
TEST_F(PapalActionsTest, OnlyTheCuriasControllerMaySendThem) {
    // Only ORM leaves the faith. That makes it a valid crusade target, while KAL keeps the faith
    // and stays a valid target for excommunication.
    Heathen("ORM");
    const struct {
        int32_t keyword;
        const char* recipient;
    } rows[] = {{KW_CALL_CRUSADE_ACTION, "ORM"}, {KW_EXCOMMUNICATE_ACTION, "KAL"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(GetTokenText(row.keyword));
        // The action is created once and kept while the controller changes, so the changing
        // answers show that IsPossible() looks at the papacy each time it is asked.
        const std::unique_ptr<CDiplomaticAction> action = Action(row.keyword, true, 0, "VEL", row.recipient);
        GetPapacy().SetController(Tag("VEL"));
        EXPECT_TRUE(action->IsPossible());
        EXPECT_TRUE(action->CanBeSent());
        GetPapacy().SetController(Tag("KAL"));
        EXPECT_FALSE(action->IsPossible());
        EXPECT_TRUE(action->CanBeSent());
        // An empty tag means that nobody controls the curia, which rules out the action just as a
        // foreign controller does.
        GetPapacy().SetController(CCountryTag());
        EXPECT_FALSE(action->IsPossible());
        EXPECT_EQ(action->GetAIAcceptance(), 100);
    }
}

// After the last year of papal actions the confirmations still describe
// them, naming the recipient and its ruler.
TEST_F(PapalActionsTest, DescriptionsRemainAfterTheLastYear) {
    LastPapalYear("1450");
    Heathen("KAL");
    EXPECT_FALSE(Action(KW_CALL_CRUSADE_ACTION, true, 0, "VEL", "ORM")->CanBeSent());
    EXPECT_FALSE(Action(KW_EXCOMMUNICATE_ACTION, true)->CanBeSent());
    EXPECT_EQ(Action(KW_CALL_CRUSADE_ACTION, true)->GetDescription(), "CALL_CRUSADENEWDESC Ormand");
    // Aldric is the name SetUp gave ORM's ruler and Ormand is ORM's entry in the text table, so
    // both fields are filled from the recipient and not from the actor.
    EXPECT_EQ(Action(KW_EXCOMMUNICATE_ACTION, true)->GetDescription(), "EXCOMMUNICATENEWDESC Aldric of Ormand");
    EXPECT_EQ(Action(KW_EXCOMMUNICATE_ACTION, false)->GetDescription(), "EXCOMMUNICATEREVOKEDESC Aldric of Ormand");
    // This key has no entry in the table, so the expected title is the key itself.
    EXPECT_EQ(Action(KW_CALL_CRUSADE_ACTION, true)->GetTitle(), "CALL_CRUSADETITLE");
}

// --- what they do ---------------------------------------------------------------------------------------

struct SExcommunicationCase {
    const char* name;
    bool establish;
    std::function<void()> arrange;
    // In raw thousandths, like the two after it: -150000 is -150.0.
    int32_t vel;  // VEL's value with ORM afterwards, from 0
    int32_t kal;  // KAL's (landed)
    int32_t tam;  // TAM's (landless, of the faith)
    bool flagged;  // ORM's ruler afterwards
    const char* key;  // the actor's message
};

class PapalExcommunication : public CPapalActionsWorld,
                             public ::testing::WithParamInterface<SExcommunicationCase> {};

TEST_P(PapalExcommunication, ChangesEveryCoReligionistWithLand) {
    const SExcommunicationCase& c = GetParam();
    if (c.arrange) c.arrange();
    // Resolve() is called without asking whether the action can be sent, which lets the rows cover
    // effects on states that the sending conditions would refuse.
    Action(KW_EXCOMMUNICATE_ACTION, c.establish)->Resolve();
    EXPECT_EQ(Relation("VEL", "ORM"), c.vel);
    // The actor's change applies to both directions of the relation.
    EXPECT_EQ(Relation("ORM", "VEL"), c.vel);
    EXPECT_EQ(Relation("KAL", "ORM"), c.kal);
    EXPECT_EQ(Relation("TAM", "ORM"), c.tam);
    // PAP has neither land nor a faith here, so it does not react as a co-religionist.
    EXPECT_EQ(Relation("PAP", "ORM"), 0);
    EXPECT_EQ(Country("ORM").IsExcommunicated(), c.flagged);
    for (const char* tag : {"VEL", "TAM", "KAL", "PAP", "REB"}) EXPECT_FALSE(Country(tag).IsExcommunicated()) << tag;
    // A revocation sets this date too, although it does not have to wait for it itself.
    EXPECT_EQ(GetPapacy().GetLastExcommunication(), CKT7Date("1450.6.1"));
    // Exactly one message, although several relations change.
    EXPECT_EQ(Shown(), std::vector<std::string>{c.key});
    EXPECT_EQ(m_hooks.lines,
              std::vector<std::string>{std::string(c.establish ? "excommunication" : "revocation") + " VEL ORM"});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PapalExcommunication,
    ::testing::Values(
        // 100.0 by the actor, then 50.0 as one of the faith.
        SExcommunicationCase{"ActorOfTheFaith", true, nullptr, -150000, -50000, 0, true, "WEEXCOM"},
        SExcommunicationCase{"ActorOfAnotherFaith", true, [] { PW::Faith("VEL", "vespine"); }, -100000, -50000, 0,
                             true, "WEEXCOM"},
        SExcommunicationCase{"ThirdOfAnotherFaith", true, [] { Heathen("KAL"); }, -150000, 0, 0, true, "WEEXCOM"},
        SExcommunicationCase{"RevocationByAnActorOfTheFaith", false, [] { Excommunicated("ORM"); }, 75000, 25000, 0,
                             false, "WEREVEXCOM"},
        SExcommunicationCase{"RevocationByAnActorOfAnotherFaith", false,
                             [] {
                                 // The actor's own part, 50.0, does not depend on its faith; only
                                 // the further 25.0 does. VEL therefore ends at 50.0 instead of
                                 // 75.0, and KAL still gains its 25.0.
                                 Excommunicated("ORM");
                                 PW::Faith("VEL", "vespine");
                             },
                             50000, 25000, 0, false, "WEREVEXCOM"},
        // A revocation for a ruler not excommunicated clears nothing but
        // still changes the relations.
        SExcommunicationCase{"RevocationOfNoExcommunication", false, nullptr, 75000, 25000, 0, false, "WEREVEXCOM"}),
    [](const ::testing::TestParamInfo<SExcommunicationCase>& info) { return std::string(info.param.name); });

// The recipient distrusts the actor by 2 more and gains a casus belli on it;
// a revocation takes neither back.
TEST_F(PapalActionsTest, ExcommunicationLeavesDistrustAndACasusBelli) {
    // Starts from 1 so that the expected 3 proves an addition of 2 and not a fixed value.
    Status("ORM", "VEL").SetDistrust(1);
    Action(KW_EXCOMMUNICATE_ACTION, true)->Resolve();
    // The first round checks the state after the excommunication and then revokes it at the
    // bottom; the second checks that nothing has changed. Its own closing revocation is not
    // checked.
    for (int32_t round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "excommunicated" : "revoked");
        EXPECT_EQ(Status("ORM", "VEL").GetDistrust(), 3);
        EXPECT_EQ(Status("VEL", "ORM").GetDistrust(), 0);
        // ASSERT and not EXPECT, because the next line indexes the list and must not run when it
        // is empty.
        ASSERT_EQ(Status("ORM", "VEL").GetCasusBelli().size(), 1u);
        const CRelation& casusBelli = *Status("ORM", "VEL").GetCasusBelli()[0];
        // The holder comes first and the country it is aimed at second.
        EXPECT_EQ(casusBelli.GetFirst(), Tag("ORM"));
        EXPECT_EQ(casusBelli.GetSecond(), Tag("VEL"));
        EXPECT_EQ(casusBelli.GetStartDate(), CKT7Date("1450.6.1"));
        Action(KW_EXCOMMUNICATE_ACTION, false)->Resolve();
    }
}

// Every country ruled by the recipient's ruler is flagged (and loses no
// relation); a revocation clears them all. A recipient without a ruler
// names nobody: the countries without one share the empty ruler.
TEST_F(PapalActionsTest, TheRulersEveryCountryIsFlagged) {
    // KAL has land and shares the faith, so it would normally lose 50.0 with ORM. Sharing ORM's
    // ruler spares it that and gets it flagged instead.
    Country("KAL").TakeMonarch(Country("ORM"));
    Action(KW_EXCOMMUNICATE_ACTION, true)->Resolve();
    EXPECT_TRUE(Country("ORM").IsExcommunicated());
    EXPECT_TRUE(Country("KAL").IsExcommunicated());
    EXPECT_FALSE(Country("VEL").IsExcommunicated());
    EXPECT_EQ(Relation("KAL", "ORM"), 0);
    Action(KW_EXCOMMUNICATE_ACTION, false)->Resolve();
    EXPECT_FALSE(Country("ORM").IsExcommunicated());
    EXPECT_FALSE(Country("KAL").IsExcommunicated());

    // ORM now has no ruler, as is already true of REB, NAT, PIR and PAP. Matching countries by
    // ruler without checking for an empty one would flag them all.
    Country("ORM").InstallRuler(nullptr, false, true);
    Action(KW_EXCOMMUNICATE_ACTION, true)->Resolve();
    for (const char* tag : {"ORM", "REB", "NAT", "PIR", "PAP"}) EXPECT_FALSE(Country(tag).IsExcommunicated()) << tag;
}

// A crusade makes the recipient the target from today and costs 100.0; a
// second one moves the target and starts its time anew.
TEST_F(PapalActionsTest, ASecondCrusadeMovesTheTarget) {
    // Both become heathen so that each is a target of another group. Resolve() itself does not
    // check for a crusade already running, so the second call goes through.
    Heathen("ORM");
    Heathen("KAL");
    Action(KW_CALL_CRUSADE_ACTION, true)->Resolve();
    EXPECT_EQ(GetPapacy().GetCrusadeTarget(), Tag("ORM"));
    EXPECT_EQ(GetPapacy().GetCrusadeStart(), CKT7Date("1450.6.1"));
    EXPECT_EQ(Relation("VEL", "ORM"), -100000);
    EXPECT_EQ(Relation("ORM", "VEL"), -100000);
    // Unlike an excommunication, a crusade leaves the relations of third countries alone.
    EXPECT_EQ(Relation("KAL", "ORM"), 0);

    // The date moves on so that the second start can be told apart from the first.
    m_view.date = CKT7Date("1450.9.3");
    Action(KW_CALL_CRUSADE_ACTION, true, 0, "VEL", "KAL")->Resolve();
    EXPECT_EQ(GetPapacy().GetCrusadeTarget(), Tag("KAL"));
    EXPECT_EQ(GetPapacy().GetCrusadeStart(), CKT7Date("1450.9.3"));
    EXPECT_EQ(Relation("VEL", "KAL"), -100000);
    // The former target gets nothing back when the crusade moves on.
    EXPECT_EQ(Relation("VEL", "ORM"), -100000);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"WECRUSADE", "WECRUSADE"}));
    EXPECT_EQ(m_hooks.lines, (std::vector<std::string>{"crusade VEL ORM", "crusade VEL KAL"}));
}

// The recipient's player and a third who knows the actor's capital see
// their own keys.
TEST_F(PapalActionsTest, EachPlayerSeesItsKey) {
    const struct {
        const char* player;
        // In the order the three actions are resolved below: crusade, excommunication, revocation.
        std::vector<std::string> keys;
    } rows[] = {
        {"ORM", {"CRUSADEONUS", "EXCOMONUS", "EXCOMREVONUS"}},
        {"TAM", {"CRUSADEONOTHER", "EXCOMONOTHER", "EXCOMREVONOTHER"}},
    };
    for (const auto& row : rows) {
        m_view.playerCountry = Tag(row.player).GetIndex();
        // Only the messages are cleared between the rows. The second one runs on the relations and
        // the papacy left by the first, which does not affect the message types compared here.
        m_messages.Clear();
        Action(KW_CALL_CRUSADE_ACTION, true)->Resolve();
        Action(KW_EXCOMMUNICATE_ACTION, true)->Resolve();
        Action(KW_EXCOMMUNICATE_ACTION, false)->Resolve();
        EXPECT_EQ(Shown(), row.keys) << row.player;
    }
}

}  // namespace
