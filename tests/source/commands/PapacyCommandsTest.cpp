// The bribe of a cardinal: the roll, the price paid whatever the roll, the
// change it counts, the curia it moves, the message each player reads, and
// the orders a session turns down when they run.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/PapacyCommands.h"
#include "core/Blob.h"
#include "country/Country.h"
#include "country/CountryDayLog.h"
#include "country/MessageHandler.h"
#include "country/Papacy.h"
#include "data/Random.h"
#include "game/GameState.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "rules/Defines.h"
#include "rules/Religion.h"
#include "rules/StaticModifiers.h"
#include "session/CommandFrame.h"
#include "session/NetworkEndpoint.h"
#include "session/Session.h"
#include "source/commands/CommandWorld.h"
#include "support/LogCapture.h"
#include "support/SampleLocalisationTables.h"

namespace {

// Hands the session the frames given, as they would arrive from the host.
class CBribeFrameEndpoint : public CNetworkEndpoint {
public:
    CBribeFrameEndpoint() : CNetworkEndpoint(nullptr, 0) {}
    // Orders posted by the session are dropped; what the session receives comes from m_next.
    void PostCommand(std::unique_ptr<CCommand>) override {}
    void Update(bool) override {
        // A frame that does not decode is skipped without a failure here. The list is emptied
        // afterwards, so a second Update would not deliver the same orders again.
        for (const CBlob& frame : m_next)
            if (std::unique_ptr<CCommand> command = DecodeCommandFrame(frame, "host"))
                m_received.push_back(std::move(command));
        m_next.clear();
    }
    int32_t GetSessionType() const override { return 3; }

    // Tests fill this through a raw pointer kept after the session has taken ownership of the
    // endpoint.
    std::vector<CBlob> m_next;
};

// Notes the bribes the day log hears of.
class CBribeHookLog : public CCountryDayLog {
public:
    void CardinalBribed(const CCountryTag& briber, const CCardinal& cardinal, const CCountryTag& old,
                        bool won) override {
        // A line reads as cardinal number, briber, former controller and outcome, for example "3
        // VEL TAM won".
        lines.push_back(std::to_string(cardinal.GetId().GetNumber()) + " " + briber.GetText() + " " + old.GetText() +
                        (won ? " won" : " failed"));
    }
    void CuriaChanged(const CCountryTag& from, const CCountryTag& to) override {
        // Goes into the same list as the bribes, so a test can check which of the two was reported
        // first.
        lines.push_back("curia " + from.GetText() + ">" + to.GetText());
    }
    std::vector<std::string> lines;
};

// Players on machines 1 (VEL, this machine's), 2 (ORM) and 3 (TAM). VEL,
// TAM and "PAP" hold the papal aurelic faith, ORM and KAL do not. Bribes
// cost 50.000 (10.000 less in an own province, 5.000 more per change);
// prestige -0.050 for a lost bribe, +0.100 for a won one.
class BribeCommandWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        Read("solarite = { aurelic = { papacy = yes } vespine = { } }\r\nnightly = { umbral = { } }\r\n",
             [](CReader& r) { GetReligionDatabase().Load(r); });
        Read("curia_controller = { prestige = 0.01 }\r\n", LoadStaticModifiers);
        // The tests compare messages by these exact names, so the spellings here and in the
        // expectations must change together.
        Read("CARDINALDEATH = { }\r\nCURIACONTROLLER = { }\r\nCURIACONTROLLEROTHER = { }\r\nCARDINALBRIBE = { }\r\n"
             "WECARDINALBRIBE = { }\r\nOHTERCARDINALBRIBE = { }\r\nFCARDINABRIBE = { }\r\nWEFCARDINABRIBE = { }\r\n",
             [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        // The values are read by position. Counted from 0, places 1 to 5 hold the lost and won
        // prestige, the price, the discount in an own province and the surcharge per change.
        Read("diplomacy = { 1 -0.05 0.1 50 10 5 3000 7 3 12 30 1650 }\r\n", [](CReader& r) { GetDefines()->Read(r); });
        // The tag has to exist before the loops below give it a religion. PAP gets no provinces
        // and no treasury.
        GetCountryDatabase()->AddTag("PAP");
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) Country(tag).SetReligion(Religion("umbral"));
        for (const char* tag : {"VEL", "TAM", "PAP"}) Country(tag).SetReligion(Religion("aurelic"));
        // No culture of VEL's in TAM's province.
        for (int32_t id = 1; id <= 8; ++id) P(id).SetCulture(Culture("kelt"), false);
        Country("VEL").SetPrimaryCulture(Culture("ostran"));
        Own("VEL", {1, 2});
        Own("ORM", {3, 4});
        Own("TAM", {5});
        Own("KAL", {6});
        Country("VEL").SetCapitalId(1);
        Country("ORM").SetCapitalId(3);
        Country("TAM").SetCapitalId(5);
        Country("KAL").SetCapitalId(6);
        // The constructor takes thousandths, as FromRaw does: 500000 is 500.000, enough for ten
        // bribes at 50.000.
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) Country(tag).SetTreasury(CFixedPoint(500000));
        AddThreePlayers();
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        SetCountryDayLog(&m_hooks);
        GameRandomGenerator.Seed(3);
    }

    void TearDown() override {
        // Comes first because m_hooks is a member of this fixture: the global day log must not
        // keep pointing at it once the fixture is gone.
        SetCountryDayLog(nullptr);
        // Cardinals hold pointers to provinces, so the college is emptied before the base class
        // takes the world down.
        GetPapacy().Reset();
        DestroyDefines();
        CCommandWorld::TearDown();
    }

    // A cardinal of the controller from the province, alone in the college
    // with two of ORM's that hold the curia.
    static CCardinal& Seat(const char* controller, int32_t province) {
        // Clearing the college ends any cardinal from an earlier call, so each caller takes the
        // new reference. With two seats for ORM against one, a won bribe leaves VEL at one to two:
        // the curia stays put and no curia message mixes with the bribe's.
        GetPapacy().Reset();
        GetPapacy().AddCardinal(Tag("ORM"));
        GetPapacy().AddCardinal(Tag("ORM"));
        GetPapacy().SetController(Tag("ORM"));
        CCardinal& cardinal = GetPapacy().AddCardinal(Tag(controller));
        cardinal.SetLocation(&P(province));
        return cardinal;
    }

    // The stream seeded so that its next draw modulo 100 fits.
    static int32_t SeedSoThat(const std::function<bool(int32_t)>& fits) {
        for (uint32_t seed = 1; seed < 10000; ++seed) {
            GameRandomGenerator.Seed(seed);
            // The roll is tried on a copy, which leaves the real generator standing just before
            // that draw. Nothing may draw between this call and the bribe, or the bribe gets a
            // different roll.
            CRandomGenerator copy = GameRandomGenerator;
            // Masking off the top bit keeps the value from being negative, so the remainder lies
            // between 0 and 99.
            const int32_t roll = (copy.Next() & 0x7FFFFFFF) % 100;
            if (fits(roll)) return roll;
        }
        // The failure does not stop the test: the caller goes on with the last seed tried.
        ADD_FAILURE() << "no seed fits";
        return -1;
    }

    static bool Bribe(const char* briber, const CCardinal& cardinal, int32_t machine = 1) {
        CBribeCardinalCommand command(Tag(briber), cardinal);
        return Run(command, machine);
    }

    std::vector<std::string> MessageTypes() const {
        std::vector<std::string> types;
        for (const CMessage& message : m_messages.GetMessages()) types.push_back(message.GetType()->GetName());
        return types;
    }

    static std::string Parameter(const CMessage& message, const char* key) {
        for (const SMessageParameter& parameter : message.GetParameters().GetParameters())
            if (parameter.key == key) return parameter.value;
        // Makes a missing key show up as a failed comparison that names it.
        return "(none)";
    }

    CBribeHookLog m_hooks;
};

TEST_F(BribeCommandWorld, KeysAndFrameComeBackUnchanged) {
    // Two cardinals of ORM are added before this one, which is why the text below expects id 3.
    CCardinal& cardinal = Seat("TAM", 5);
    CBribeCardinalCommand command(Tag("VEL"), cardinal);
    // The stamp and the identity are set before the text is taken, so the round trip covers the
    // fields of the order's header as well as its own.
    command.SetTickStamp(40);
    command.SetIdentity(7);
    const std::string text = WriteText(command);
    EXPECT_EQ(text, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\ncardinal={\n    id=3\n"
                    "    type=42\n}\n}\n");
    std::unique_ptr<CCommand> back = DecodeCommandFrame(EncodeCommandFrame(command), "InitialSession");
    ASSERT_TRUE(back);
    EXPECT_EQ(WriteText(*back), text);
    // Cloning the decoded command, not the first one, shows that a command built from a frame is
    // itself complete.
    EXPECT_EQ(WriteText(*back->CloneCommand("")), text);
}

TEST_F(BribeCommandWorld, AtNinetyFiveABribeFailsOnNinetyFiveToNinetyNine) {
    const struct {
        // The bribe wins when the roll is below the chance. 94 and 95 sit on either side of that
        // limit, 0 and 99 are the ends of the range.
        int32_t roll;  // the draw modulo 100
        bool won;
    } rows[] = {{0, true}, {94, true}, {95, false}, {99, false}};
    std::vector<std::string> expected;
    for (const auto& row : rows) {
        // ORM's faith has no papacy: its cardinal's chance is held to 95.
        CCardinal& cardinal = Seat("ORM", 3);
        ASSERT_EQ(cardinal.GetBribeChance(Tag("VEL")), 95);
        SeedSoThat([&](int32_t r) { return r == row.roll; });
        // Counted after the seed search, so only draws made by the order itself are measured.
        const int32_t before = GameRandomDrawCount;
        ASSERT_TRUE(Bribe("VEL", cardinal)) << row.roll;
        // One roll; the curia's count draws nothing.
        EXPECT_EQ(GameRandomDrawCount - before, 1) << row.roll;
        EXPECT_EQ(cardinal.GetController().GetText(), std::string(row.won ? "VEL" : "ORM")) << row.roll;
        expected.push_back(std::to_string(cardinal.GetId().GetNumber()) +
                           (row.won ? " VEL ORM won" : " VEL ORM failed"));
    }
    // The hook log is not cleared between rows, so it must hold the four lines in order and
    // nothing else; a change of the curia would add a line and fail here.
    EXPECT_EQ(m_hooks.lines, expected);
}

TEST_F(BribeCommandWorld, AFailedBribePaysInFullAndStartsTheIntervalAnew) {
    CCardinal& cardinal = Seat("TAM", 5);
    // The chance asserted next is 20, so any roll from 20 up loses.
    SeedSoThat([](int32_t r) { return r >= 20; });
    ASSERT_EQ(cardinal.GetBribeChance(Tag("VEL")), 20);
    const CFixedPoint cost = cardinal.GetBribeCost(Tag("VEL"));
    EXPECT_EQ(cost.GetRaw(), 50000);
    // Exactly the price: having just enough is accepted, and the payment leaves 0. The session
    // test further down shows 49999 being refused.
    Country("VEL").SetTreasury(CFixedPoint(50000));
    ASSERT_TRUE(Bribe("VEL", cardinal));
    EXPECT_EQ(cardinal.GetController().GetText(), std::string("TAM"));
    EXPECT_EQ(Country("VEL").GetTreasury().GetRaw(), 0);
    EXPECT_EQ(Country("VEL").GetPrestige().GetRaw(), -50);
    EXPECT_EQ(cardinal.GetLastBribe(), CKT7Date("1450.6.1"));
    EXPECT_FALSE(cardinal.IsBribeReady());
    // A lost bribe sets the date of the last attempt but does not count as a change, so it does
    // not make the next one dearer.
    EXPECT_EQ(cardinal.GetChanges(), 0);
}

TEST_F(BribeCommandWorld, APapalCardinalsChangeRaisesTheNextCostByDefineFive) {
    CCardinal& cardinal = Seat("PAP", 1);
    // In VEL's own province: 20 + 20.
    SeedSoThat([](int32_t r) { return r < 40; });
    // TAM is asked before and after the bribe because the province is not its own: it pays the
    // plain 50.000, without VEL's discount.
    EXPECT_EQ(cardinal.GetBribeCost(Tag("TAM")).GetRaw(), 50000);
    const int32_t chance = cardinal.GetBribeChance(Tag("TAM"));
    ASSERT_TRUE(Bribe("VEL", cardinal));
    EXPECT_EQ(cardinal.GetController().GetText(), std::string("VEL"));
    EXPECT_EQ(cardinal.GetChanges(), 1);
    // VEL pays 50.000 less 10.000 for its own province, leaving 460000.
    EXPECT_EQ(Country("VEL").GetTreasury().GetRaw(), 500000 - 40000);
    EXPECT_EQ(Country("VEL").GetPrestige().GetRaw(), 100);
    // One change adds 5.000 once, so 50000 becomes 55000, and the chance falls by a single point.
    EXPECT_EQ(cardinal.GetBribeCost(Tag("TAM")).GetRaw(), 55000);
    EXPECT_EQ(cardinal.GetBribeChance(Tag("TAM")), chance - 1);
}

TEST_F(BribeCommandWorld, AWinningBribeMovesTheCuriaInTheSameExecution) {
    // VEL and ORM hold one each, ORM the curia; TAM's cardinal tips it.
    GetPapacy().Reset();
    // The college is built by hand here because Seat gives ORM two cardinals, and one bribe could
    // not overturn that majority. Here the win makes it two for VEL to one for ORM.
    GetPapacy().AddCardinal(Tag("VEL"));
    GetPapacy().AddCardinal(Tag("ORM"));
    GetPapacy().SetController(Tag("ORM"));
    CCardinal& cardinal = GetPapacy().AddCardinal(Tag("TAM"));
    cardinal.SetLocation(&P(5));
    SeedSoThat([](int32_t r) { return r < 20; });
    ASSERT_TRUE(Bribe("VEL", cardinal));
    EXPECT_EQ(GetPapacy().GetController().GetText(), std::string("VEL"));
    // The order within both lists is part of the check: the bribe is reported first, then the
    // curia it moved.
    EXPECT_EQ(MessageTypes(), (std::vector<std::string>{"WECARDINALBRIBE", "CURIACONTROLLER"}));
    EXPECT_EQ(m_hooks.lines, (std::vector<std::string>{"3 VEL TAM won", "curia ORM>VEL"}));
}

TEST_F(BribeCommandWorld, TheMessageFollowsTheFirstRowThatApplies) {
    // VEL bribes TAM's cardinal; the curia stays with ORM. Every capital is
    // known here (discovery is off), so a third player reads of a won bribe.
    const struct {
        bool won;
        // The country played on this machine. VEL is the briber in every row; what changes is
        // whose view the message is written for.
        const char* local;
        const char* type;
        const char* other;
    } rows[] = {
        {true, "TAM", "CARDINALBRIBE", "Velmar"},      {true, "VEL", "WECARDINALBRIBE", "Tamsel"},
        {true, "KAL", "OHTERCARDINALBRIBE", "Tamsel"}, {false, "TAM", "FCARDINABRIBE", "Velmar"},
        {false, "VEL", "WEFCARDINABRIBE", "Tamsel"},   {false, "KAL", nullptr, nullptr},
    };
    for (const auto& row : rows) {
        const std::string name = std::string(row.won ? "won, " : "lost, ") + row.local;
        CCardinal& cardinal = Seat("TAM", 5);
        m_game.SetCountryController(Tag(row.local), CONTROLLER_LOCAL_HUMAN);
        SeedSoThat([&](int32_t r) { return row.won ? r < 20 : r >= 20; });
        // Drops the previous row's message, so that front() below is this row's and the lost bribe
        // seen by KAL can be checked as silence.
        m_messages.Clear();
        ASSERT_TRUE(Bribe("VEL", cardinal)) << name;
        if (!row.type) {
            EXPECT_TRUE(m_messages.GetMessages().empty()) << name;
            continue;
        }
        ASSERT_EQ(MessageTypes(), std::vector<std::string>{row.type}) << name;
        const CMessage& message = m_messages.GetMessages().front();
        // The target reads the briber's name here, while the briber and a third player read the
        // name of the cardinal's former controller.
        EXPECT_EQ(Parameter(message, "OTHER"), row.other) << name;
        // BRIBER carries the same name as OTHER, so in VEL's own message it is Tamsel; ACTOR is
        // the key that stays with VEL in every row.
        EXPECT_EQ(Parameter(message, "BRIBER"), row.other) << name;
        EXPECT_EQ(Parameter(message, "ACTOR"), "Velmar") << name;
        EXPECT_EQ(message.GetFirstTag().GetText(), "VEL") << name;
        EXPECT_EQ(message.GetSecondTag().GetText(), "TAM") << name;
    }
}

// The sample world's texts of the five messages take every field the bribe
// fills.
TEST_F(BribeCommandWorld, TheSampleWorldsBribeTextsAreFilled) {
    // The country names are put in front of the sample tables, because the rows look for them in
    // the finished text.
    const CScopedTextDatabase texts("CODE;ENGLISH;\r\nVEL;Velmar;\r\nORM;Ormand;\r\nTAM;Tamsel;\r\nKAL;Kallor;\r\n" +
                                        SampleWorldLocalisationTables(),
                                    1);
    // There is no row for a lost bribe seen by KAL, as that case raises no message whose text
    // could be read.
    const struct {
        bool won;
        const char* local;
        const char* named;  // the other country the text names
    } rows[] = {{true, "TAM", "Velmar"},  {true, "VEL", "Tamsel"},  {true, "KAL", "Tamsel"},
                {false, "TAM", "Velmar"}, {false, "VEL", "Tamsel"}};
    for (const auto& row : rows) {
        const std::string name = std::string(row.won ? "won, " : "lost, ") + row.local;
        CCardinal& cardinal = Seat("TAM", 5);
        // Gives the cardinal a name that can be searched for, to prove that its field was filled.
        cardinal.SetName("Aldo");
        m_game.SetCountryController(Tag(row.local), CONTROLLER_LOCAL_HUMAN);
        SeedSoThat([&](int32_t r) { return row.won ? r < 20 : r >= 20; });
        m_messages.Clear();
        ASSERT_TRUE(Bribe("VEL", cardinal)) << name;
        ASSERT_EQ(m_messages.GetMessages().size(), 1u) << name;
        const std::string text = m_messages.GetMessages().front().GetLogText();
        // A field that was not replaced would leave its dollar signs in the text; the checks after
        // it look for a missing text and for a bare key.
        EXPECT_EQ(text.find('$'), std::string::npos) << text;
        EXPECT_EQ(text.find("NO_TEXT_FOR_KEY"), std::string::npos) << text;
        EXPECT_NE(text.find("Aldo"), std::string::npos) << text;
        EXPECT_NE(text.find(row.named), std::string::npos) << text;
        EXPECT_EQ(text.find("MESSAGE_HEAD_BISH"), std::string::npos) << text;
    }
}

// Each row posts bribes through a session in one frame; the orders that no
// longer fit when they run are turned down, pay nothing and draw nothing.
TEST_F(BribeCommandWorld, OrdersThatNoLongerFitAreRefusedAtExecution) {
    const struct {
        const char* name;
        // Sets the world and gives the orders with their machines.
        std::function<std::vector<std::pair<std::unique_ptr<CCommand>, int32_t>>()> orders;
        // How many of the row's orders go through; the rest must each log a refusal.
        int32_t executed;
    } rows[] = {
        {"one cardinal twice",
         [] {
             // The second order is refused whichever way the first roll falls: a lost bribe starts
             // the waiting interval, and a won one makes the cardinal VEL's own.
             CCardinal& cardinal = Seat("TAM", 5);
             std::vector<std::pair<std::unique_ptr<CCommand>, int32_t>> list;
             list.emplace_back(std::make_unique<CBribeCardinalCommand>(Tag("VEL"), cardinal), 1);
             list.emplace_back(std::make_unique<CBribeCardinalCommand>(Tag("VEL"), cardinal), 1);
             return list;
         },
         1},
        {"a dead cardinal",
         [] {
             // The id is copied out before the reset, as the cardinal itself is gone afterwards.
             const CId id = Seat("TAM", 5).GetId();
             GetPapacy().Reset();
             std::vector<std::pair<std::unique_ptr<CCommand>, int32_t>> list;
             list.emplace_back(std::make_unique<CBribeCardinalCommand>(Tag("VEL"), id), 1);
             return list;
         },
         0},
        {"an id of type 4712",
         [] {
             const CId id = Seat("TAM", 5).GetId();
             std::vector<std::pair<std::unique_ptr<CCommand>, int32_t>> list;
             // The number belongs to a living cardinal and only the type differs from its real 42,
             // so a lookup by number alone would wrongly accept it.
             list.emplace_back(std::make_unique<CBribeCardinalCommand>(Tag("VEL"), CId(4712, id.GetNumber())), 1);
             return list;
         },
         0},
        {"a briber of no papal faith",
         [] {
             CCardinal& cardinal = Seat("TAM", 5);
             std::vector<std::pair<std::unique_ptr<CCommand>, int32_t>> list;
             // Sent from ORM's own machine, so the refusal comes from its faith and not from the
             // sender.
             list.emplace_back(std::make_unique<CBribeCardinalCommand>(Tag("ORM"), cardinal), 2);
             return list;
         },
         0},
        {"the briber's own cardinal",
         [] {
             CCardinal& cardinal = Seat("VEL", 5);
             std::vector<std::pair<std::unique_ptr<CCommand>, int32_t>> list;
             list.emplace_back(std::make_unique<CBribeCardinalCommand>(Tag("VEL"), cardinal), 1);
             return list;
         },
         0},
        {"a briber short of money",
         [] {
             CCardinal& cardinal = Seat("TAM", 5);
             // One thousandth below the price of 50000. It replaces the 500.000 that the loop
             // gives VEL before calling this function.
             Country("VEL").SetTreasury(CFixedPoint(49999));
             std::vector<std::pair<std::unique_ptr<CCommand>, int32_t>> list;
             list.emplace_back(std::make_unique<CBribeCardinalCommand>(Tag("VEL"), cardinal), 1);
             return list;
         },
         0},
    };
    uint32_t identity = 1;
    for (const auto& row : rows) {
        for (const char* tag : {"VEL", "ORM"}) Country(tag).SetTreasury(CFixedPoint(500000));
        auto owned = std::make_unique<CBribeFrameEndpoint>();
        // The session takes ownership of the endpoint in the next statement, so this pointer is
        // good only while that session lives, to the end of the loop body.
        CBribeFrameEndpoint* endpoint = owned.get();
        CSession session("game", SESSION_MODE_HOST, std::move(owned));
        const auto orders = row.orders();
        for (const auto& [command, machine] : orders) {
            command->SetMachineId(machine);
            // Runs on across the rows, so no two orders of the test share an identity. Machine and
            // identity are set before encoding, since the frame is made from the command as it
            // stands.
            command->SetIdentity(identity++);
            endpoint->m_next.push_back(EncodeCommandFrame(*command));
        }
        // Read after orders(), because a row may set the treasury itself; a baseline taken earlier
        // would count that as payment.
        const CFixedPoint vel = Country("VEL").GetTreasury();
        const CFixedPoint orm = Country("ORM").GetTreasury();
        const int32_t draws = GameRandomDrawCount;
        CLogCapture log;
        // One update takes in all the frames and runs them, so orders in the same row meet the
        // state left by those before them.
        session.Update();
        std::vector<std::string> refused;
        for (const SCapturedLogLine& line : log.Lines())
            if (line.text.rfind("Refused order", 0) == 0) refused.push_back(line.text);
        // The first row has two orders and one success, the others one order and none, so each row
        // expects a single refusal.
        EXPECT_EQ(refused, std::vector<std::string>(orders.size() - static_cast<size_t>(row.executed),
                                                    "Refused order bribe_cardinal"))
            << row.name;
        EXPECT_EQ(GameRandomDrawCount - draws, row.executed) << row.name;
        // An executed bribe pays 50.000 once.
        EXPECT_EQ((vel - Country("VEL").GetTreasury()).GetRaw(), 50000 * row.executed) << row.name;
        EXPECT_EQ(Country("ORM").GetTreasury(), orm) << row.name;
    }
}

}  // namespace
