// The console's cheats as a command: its keys and both round trips (an empty
// word among the arguments kept), what each word does where it executes in a
// game without network, the words checked again there (ids off the map,
// missing words, pirates on land, revolts at sea or in no one's land, a
// "---" country, amounts the game cannot hold), and the refusal in a host's
// or a client's game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/ConsoleCheatCommand.h"
#include "core/FixedPoint.h"
#include "country/Country.h"
#include "country/CountrySession.h"
#include "map/Province.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "session/CommandFrame.h"
#include "session/Session.h"
#include "source/commands/CommandWorld.h"

namespace {

using FWords = std::vector<std::string>;

// Fixture for the cheats, in which machine 1 holds VEL and a local-mode session is installed.
// SetUp puts sender, running game and session in order, so a refusal in a test comes from the
// words, the country or the session mode that the test itself changes. Cheat() builds a command
// and runs it as machine 1.
class ConsoleCheatCommandTest : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        AddThreePlayers();
        m_game.SetInGame(true);
        // The session is handed over as a raw pointer; m_session stays the owner and has to
        // outlive the installation.
        SetSession(m_session.get());
    }
    void TearDown() override {
        // Uninstalled before the reset: in the other order the installed pointer would refer to a
        // destroyed session while the world is still being taken down.
        SetSession(nullptr);
        m_session.reset();
        CCommandWorld::TearDown();
    }
    // As VEL's holder on machine 1; true when it executed.
    bool Cheat(const std::string& word, FWords arguments = {}, const char* tag = "VEL") {
        // The tag goes into the command only, while the sender stays machine 1. Passing "---"
        // therefore changes the acting country and not who sends the cheat.
        CConsoleCheatCommand command(Tag(tag), word, std::move(arguments));
        return Run(command, 1);
    }

    std::unique_ptr<CSession> m_session = std::make_unique<CSession>("InitialSession", SESSION_MODE_LOCAL, nullptr);
};

TEST_F(ConsoleCheatCommandTest, WritesItsKeysAndComesBackThroughBothForms) {
    // The first argument is empty on purpose. A writer or reader that dropped empty words would
    // turn the two arguments into one, with "12" moved to the front.
    CConsoleCheatCommand command(Tag("VEL"), "revolt", {"", "12"});
    command.SetTickStamp(40);
    command.SetIdentity(7);
    const std::string text = WriteText(command);
    // No machine has stamped this command, so no sender key stands between identity and country.
    EXPECT_EQ(text,
              "tickstamp=40\nistargetasynchronous=no\nidentity=7\ncountry=\"VEL\"\nname=\"revolt\"\nargs={\n\"\"\n"
              "\"12\"\n}\n}\n");
    // The binary frame through the registry.
    std::unique_ptr<CCommand> back = DecodeCommandFrame(EncodeCommandFrame(command), "InitialSession");
    ASSERT_TRUE(back);
    // The cast shows that the registry chose the class by the frame's type, since the decoder
    // hands back a plain CCommand.
    auto* cheat = dynamic_cast<CConsoleCheatCommand*>(back.get());
    ASSERT_NE(cheat, nullptr);
    EXPECT_EQ(cheat->GetWord(), "revolt");
    EXPECT_EQ(cheat->GetArguments(), (FWords{"", "12"}));
    // Comparing the whole text also covers the tick stamp and the identity, which the getters
    // above leave out.
    EXPECT_EQ(WriteText(*back), text);
    // The text form read back.
    CConsoleCheatCommand read;
    // Only the command's own keys are given here, without tick stamp or identity, and in a spaced
    // form that the writer does not produce.
    ReadFromText(read, "country = \"VEL\" name = \"revolt\" args = { \"\" \"12\" }");
    EXPECT_EQ(read.GetTag(), Tag("VEL"));
    EXPECT_EQ(read.GetArguments(), (FWords{"", "12"}));
}

TEST_F(ConsoleCheatCommandTest, MoreArgumentsThanACheatTakesAreRefused) {
    CConsoleCheatCommand read;
    // Three words where the cheat refuses them. The list kept after reading must stay within
    // kMaxArguments, and the command must still be refused rather than run with a shortened list.
    ReadFromText(read, "country = \"VEL\" name = \"cash\" args = { a b c }");
    EXPECT_LE(read.GetArguments().size(), CConsoleCheatCommand::kMaxArguments);
    EXPECT_FALSE(Run(read, 1));
    CConsoleCheatCommand fine;
    // The counterpart with an empty list: it executes, so the refusal above is due to the
    // arguments and not to the word, the country or the text form.
    ReadFromText(fine, "country = \"VEL\" name = \"cash\" args = { }");
    EXPECT_TRUE(Run(fine, 1));
}

TEST_F(ConsoleCheatCommandTest, CashStabilityPrestigeAndEnvoysGoToTheActingCountry) {
    CCountry& vel = Country("VEL");
    const CFixedPoint treasury = vel.GetTreasury();
    const CFixedPoint others = Country("ORM").GetTreasury();
    ASSERT_TRUE(Cheat("cash"));
    // Raw values are thousandths, so 5000000 is 5000.000 in the treasury. The difference is
    // compared, which keeps the check free of the starting balance.
    EXPECT_EQ(vel.GetTreasury().GetRaw() - treasury.GetRaw(), 5000000);
    // ChangeStability takes a change, so the negated current value brings stability to zero first.
    // The cheat must then end at 3000, that is 3.000.
    vel.ChangeStability(CFixedPoint(-vel.GetStability().GetRaw()));
    ASSERT_TRUE(Cheat("stability"));
    EXPECT_EQ(vel.GetStability().GetRaw(), 3000);
    const CFixedPoint prestige = vel.GetPrestige();
    ASSERT_TRUE(Cheat("prestige"));
    EXPECT_EQ(vel.GetPrestige().GetRaw() - prestige.GetRaw(), 175);
    const struct {
        const char* word;
        int32_t kind;
    } envoys[] = {{"spy", 3}, {"diplomat", 4}, {"missionary", 2}, {"merchant", 1}, {"colonist", 0}};
    for (const auto& envoy : envoys) {
        // Each pool is emptied the same way before its cheat, so the 5000 expected below is 5.000
        // envoys counted from zero.
        vel.AddEnvoys(envoy.kind, CFixedPoint(-vel.GetEnvoys(envoy.kind).GetRaw()));
        ASSERT_TRUE(Cheat(envoy.word)) << envoy.word;
        EXPECT_EQ(vel.GetEnvoys(envoy.kind).GetRaw(), 5000) << envoy.word;
    }
    // Another player's country is untouched.
    EXPECT_EQ(Country("ORM").GetTreasury(), others);
}

TEST_F(ConsoleCheatCommandTest, DiscoverAndUndiscoverForTheActingCountry) {
    // Undiscovering comes first so that both orders have something to change: whatever VEL knew at
    // the start, the flag must go to false and then to true.
    ASSERT_TRUE(Cheat("undiscover", {"3"}));
    EXPECT_FALSE(P(3).HasDiscoveredByte(Tag("VEL").GetIndex()));
    ASSERT_TRUE(Cheat("discover", {"3"}));
    EXPECT_TRUE(P(3).HasDiscoveredByte(Tag("VEL").GetIndex()));
}

TEST_F(ConsoleCheatCommandTest, ARevoltRisesWithTheManpowerAndHalfTheBaseTax) {
    const struct {
        int32_t manpower, baseTax, size;
    } cases[] = {{2000, 5000, 4}, {0, 0, 1}, {0, 1000, 1}, {3000, 0, 3}, {1999, 1999, 2}};
    // The size is manpower plus half the base tax, cut to a whole number, and at least 1. For 2000
    // and 5000 that is 2.0 + 2.5 = 4.5, so 4; for 0 and 1000 it is 0.5, raised to 1. The case 1999
    // and 1999 gives 1.999 + 0.9995, so 2; cutting each part before adding would give 1.
    for (const auto& c : cases)
        EXPECT_EQ(GetConsoleRevoltSize(CFixedPoint(c.manpower), CFixedPoint(c.baseTax)), c.size)
            << c.manpower << " " << c.baseTax;
}

TEST_F(ConsoleCheatCommandTest, AmountsTheGameCannotHoldAreNoAmounts) {
    const struct {
        const char* word;
        bool read;
        int32_t raw;
    } cases[] = {{"500", true, 500000}, {"0.5", true, 500}, {"0", false, 0},   {"-3", false, 0},
                 {"x", false, 0},       {"1e30", false, 0}, {"2147483", true, FixedFromFloat(2147483.0f).GetRaw()},
                 {"2147484", false, 0}, {"0.0001", false, 0}};
    // The upper edge follows from 32-bit thousandths: 2147483 needs 2147483000, below the limit of
    // 2147483647, while 2147484 needs 2147484000. At the lower edge 0.0001 is a tenth of a
    // thousandth and would become zero. The expected raw value of the largest amount comes from
    // FixedFromFloat because a float near that size holds only multiples of 128.
    for (const auto& c : cases) {
        CFixedPoint amount;
        EXPECT_EQ(ReadConsoleAmount(c.word, amount), c.read) << c.word;
        if (c.read) {
            EXPECT_EQ(amount.GetRaw(), c.raw) << c.word;
        }
    }
}

// The words checked where the command executes: each of these changes
// nothing and is refused.
struct SRefusedCheatCase {
    // Becomes the last part of the test's name, so it must be unique and made of characters that
    // GoogleTest accepts there.
    const char* name;
    const char* word;
    FWords arguments;
    const char* tag;
};

// Adds the parameter to the cheat fixture. WithParamInterface is used because the fixture already
// derives from the GoogleTest base class.
class ConsoleCheatRefusalTest : public ConsoleCheatCommandTest, public ::testing::WithParamInterface<SRefusedCheatCase> {};

TEST_P(ConsoleCheatRefusalTest, ChangesNothing) {
    // Gives VEL the land that the pirate case names, and leaves out province 5, which the revolt
    // case needs without an owner.
    Own("VEL", {1, 2});
    const CFixedPoint treasury = Country("VEL").GetTreasury();
    EXPECT_FALSE(Cheat(GetParam().word, GetParam().arguments, GetParam().tag));
    // VEL's treasury is compared even when the command names "---": the sender's own country must
    // not be paid in place of the missing one.
    EXPECT_EQ(Country("VEL").GetTreasury(), treasury);
}

// Each case breaks one condition. Province words that are not numbers, such as "x", count as
// province zero; 10 and 99 lie past the map. In the two-word revolt the type stands before the
// province, so "nobody" fails while province 1 is valid.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleCheatRefusalTest,
    ::testing::Values(SRefusedCheatCase{"NativeWithoutProvince", "native", {}, "VEL"},
                      SRefusedCheatCase{"NativeAtZero", "native", {"x"}, "VEL"},
                      SRefusedCheatCase{"NativePastTheMap", "native", {"10"}, "VEL"},
                      SRefusedCheatCase{"NativeNegative", "native", {"-1"}, "VEL"},
                      SRefusedCheatCase{"PirateOnLand", "pirate", {"1"}, "VEL"},
                      SRefusedCheatCase{"RevoltAtSea", "revolt", {"9"}, "VEL"},
                      SRefusedCheatCase{"RevoltInNoOnesLand", "revolt", {"5"}, "VEL"},
                      SRefusedCheatCase{"RevoltOfAnUnknownType", "revolt", {"nobody", "1"}, "VEL"},
                      SRefusedCheatCase{"RevoltWithoutProvince", "revolt", {}, "VEL"},
                      SRefusedCheatCase{"DiscoverPastTheMap", "discover", {"99"}, "VEL"},
                      SRefusedCheatCase{"UndiscoverWithoutProvince", "undiscover", {}, "VEL"},
                      SRefusedCheatCase{"DieOfNoCountry", "die", {"XYZ"}, "VEL"},
                      SRefusedCheatCase{"DieWithoutCountry", "die", {}, "VEL"},
                      SRefusedCheatCase{"KillAdvisorOfNone", "kill_advisor", {"ORM"}, "VEL"},
                      SRefusedCheatCase{"InvestInNoTable", "invest", {"nothing"}, "VEL"},
                      SRefusedCheatCase{"InvestNothing", "invest", {}, "VEL"},
                      SRefusedCheatCase{"EventOfNoId", "event", {"123456"}, "VEL"},
                      SRefusedCheatCase{"CashForNoCountry", "cash", {}, "---"},
                      SRefusedCheatCase{"NoCheatWord", "fow", {"1"}, "VEL"},
                      SRefusedCheatCase{"EmptyWord", "", {}, "VEL"}),
    [](const auto& info) { return std::string(info.param.name); });

// A networked game refuses every cheat on every machine, whoever sends it.
TEST_F(ConsoleCheatCommandTest, AHostsOrAClientsGameRefusesIt) {
    for (const int32_t mode : {SESSION_MODE_HOST, SESSION_MODE_CLIENT}) {
        // The installed pointer is cleared first, because the assignment below destroys the
        // session it refers to.
        SetSession(nullptr);
        m_session = std::make_unique<CSession>("InitialSession", mode, nullptr);
        SetSession(m_session.get());
        CConsoleCheatCommand command(Tag("VEL"), "cash", {});
        command.SetMachineId(1);
        EXPECT_FALSE(command.IsValid()) << mode;
        EXPECT_EQ(command.GetRefusalReason(), "console cheats are for a game without network");
    }
    // With no session installed at all the cheat is refused too: a missing session does not count
    // as a local game.
    SetSession(nullptr);
    CConsoleCheatCommand command(Tag("VEL"), "cash", {});
    command.SetMachineId(1);
    EXPECT_FALSE(command.IsValid());
}

}  // namespace
