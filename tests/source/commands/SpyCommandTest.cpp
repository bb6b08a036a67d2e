// The send-spy order: its frame, what it refuses (at posting and again at
// execution), and what its execution does to both countries, the messages
// and sounds each machine's player gets, and the draws it takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commands/SpyCommand.h"
#include "country/Country.h"
#include "country/EnvoyPool.h"
#include "country/GameRelations.h"
#include "country/Ledger.h"
#include "country/MessageHandler.h"
#include "country/Relation.h"
#include "country/SpyAction.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "platform/AudioBackend.h"
#include "platform/LinuxSystem.h"
#include "platform/RecordingSoundBackend.h"
#include "platform/SdlSound.h"
#include "script/Effect.h"
#include "script/EventScope.h"
#include "session/CommandFrame.h"
#include "session/Session.h"
#include "source/commands/CommandWorld.h"
#include "support/LogCapture.h"
#include "support/SampleLocalisationTables.h"
#include "system/Sound.h"
#include "system/System.h"

namespace {

// Where the spy's effect ran: the scope's country and province, and the
// country of the scope the run began in.
struct SSpyEffectRun {
    std::string country;
    int32_t province;
    std::string thisCountry;
};
std::vector<SSpyEffectRun> g_spyEffectRuns;

class CSpyProbeEffect : public CEffect {
public:
    void ExecuteEffect(CEventScope& scope, int32_t) override {
        g_spyEffectRuns.push_back(
            {scope.GetCountry().GetText(), scope.GetProvince(), scope.GetThisScope().GetCountry().GetText()});
    }
};

constexpr int32_t kSpySuccessSound = 40;
constexpr int32_t kSpyFailureSound = 41;

// VEL holds A and B (capital B), ORM C and D (capital D), TAM E, KAL F;
// every base tax is 5, so an action's cost is its base cost. Each country
// has one spy and 100 ducats. Players: VEL on machine 1, ORM on 2, TAM on
// 3; KAL is the computer's.
class SpyCommandWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        Own("VEL", {1, 2});
        Own("ORM", {3, 4});
        Own("TAM", {5});
        Own("KAL", {6});
        Country("VEL").SetCapital(2, false);
        Country("ORM").SetCapital(4, false);
        for (int32_t id = 1; id <= 6; ++id) P(id).SetBaseTax(CFixedPoint(5000), false);
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) {
            Country(tag).AddEnvoys(ENVOY_SPIES, CFixedPoint(1000));
            Country(tag).SetTreasury(CFixedPoint(100000));
        }
        AddThreePlayers();
        for (const char* tag : {"VEL", "ORM", "TAM"}) m_game.SetCountryController(Tag(tag), CONTROLLER_REMOTE_HUMAN);
        g_spyEffectRuns.clear();
        RegisterEffectClass(KW_TREASURY, [] { return std::make_unique<CSpyProbeEffect>(); });
        // sure: success 99, discovery by the countries' standing; hopeless:
        // success 1, never comes true; the capital job only in a capital.
        Read("sure = { cost = 10 difficulty = 0 prestige = -0.1 badboy = 2 trigger = { } "
             "effect = { treasury = -1 } }\r\n"
             "hopeless = { cost = 10 difficulty = 10 prestige = -0.1 badboy = 2 trigger = { } "
             "effect = { treasury = -1 } }\r\n"
             "capital_job = { capital = yes cost = 30 difficulty = 0 trigger = { } effect = { treasury = -1 } }\r\n",
             [](CReader& r) { GetSpyActionDatabase().Load(r); });
        m_spyTexts = std::make_unique<CScopedTextDatabase>(
            "CODE;ENGLISH;\r\nVEL;Velmar;\r\nORM;Ormand;\r\nTAM;Tamsel;\r\nKAL;Kallor;\r\nREB;Rebels;\r\n"
            "sure;Sure work;\r\nhopeless;Hopeless work;\r\n" +
                SampleWorldLocalisationTables(),
            GetSettings().GetLanguage());
        Read("SPY_FOUND = { }\r\nSPY_DONE = { }\r\n", [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        // The mixer's recording back end under the game's sound player.
        SetSystem(std::make_unique<CLinuxSystem>());
        SetAudioBackend(std::make_unique<CRecordingSoundBackend>(m_audio));
        ClearSoundNames();
        auto sound = std::make_unique<CSdlSound>();
        const std::string folder = std::string(KT7_SOURCE_DIR) + "/data/sound/";
        sound->LoadSound(kSpySuccessSound, folder + "chime.wav", false);
        sound->LoadSound(kSpyFailureSound, folder + "alert.wav", false);
        SetSound(std::move(sound));
        RegisterSound("spiesuccess", kSpySuccessSound);
        RegisterSound("spiefailure", kSpyFailureSound);
        m_audio->Take();
    }
    void TearDown() override {
        SetSound(nullptr);
        ClearSoundNames();
        SetAudioBackend(nullptr);
        ShutdownSystem();
        m_spyTexts.reset();
        DestroySpyActionDatabase();
        ClearEffectRegistry();
        ClearGameRelations();
        m_screen.SetSession(nullptr);
        CCommandWorld::TearDown();
    }

    static const CSpyAction* Spy(const char* name) { return GetSpyActionDatabase().Find(name); }
    // Whether the game holds a casus belli of the first country on the second.
    static bool HasCasusBelli(const char* holder, const char* on) {
        for (const auto& relation : GetGameRelations())
            if (relation->GetType() == KW_CASUS_BELLI && relation->GetFirst() == Tag(holder) &&
                relation->GetSecond() == Tag(on))
                return true;
        return false;
    }
    // Seeds the game's stream (its draw count from 0).
    static void SeedSpyStream(int32_t seed) {
        GameRandomSeed = seed;
        GameRandomDrawCount = 0;
        ResetGameRandom();
    }
    void PlayAs(const char* tag) { m_game.SetCountryController(Tag(tag), CONTROLLER_LOCAL_HUMAN); }
    // The sounds started since the last call, by name.
    std::vector<std::string> SoundsStarted() {
        std::vector<std::string> started;
        for (const std::string& call : m_audio->Take())
            if (call.rfind("PlayChannel", 0) == 0) started.push_back(call);
        return started;
    }
    std::vector<std::string> MessageTypes() const {
        std::vector<std::string> types;
        for (const CMessage& message : m_messages.GetMessages()) types.push_back(message.GetType()->GetName());
        return types;
    }
    static std::string Parameter(const CMessage& message, const std::string& key) {
        for (const SMessageParameter& parameter : message.GetParameters().GetParameters())
            if (parameter.key == key) return parameter.value;
        return "?";
    }
    std::shared_ptr<SRecordedAudio> m_audio = std::make_shared<SRecordedAudio>();
    std::unique_ptr<CScopedTextDatabase> m_spyTexts;
};

TEST_F(SpyCommandWorld, FrameTextReadsBackAndClones) {
    CSpyCommand command(Spy("sure"), Tag("VEL"), 3);
    command.SetTickStamp(40);
    command.SetIdentity(7);
    const std::string text = WriteText(command);
    EXPECT_EQ(text, "tickstamp=40\nistargetasynchronous=no\nidentity=7\ntarget=3\naction=sure\ncountry=\"VEL\"\n}\n");
    std::unique_ptr<CCommand> back = DecodeCommandFrame(EncodeCommandFrame(command), "InitialSession");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetCommandType(), KW_SEND_SPY);
    EXPECT_EQ(WriteText(*back), text);
    EXPECT_EQ(WriteText(*command.CloneCommand("")), text);
}

// Each row: the order as it arrives (sender, action, target) from the
// sender's machine, and whether it holds.
struct SSpyValidityCase {
    const char* name;
    const char* text;
    int32_t machine;
    bool valid;
};

class SpyValidityTest : public SpyCommandWorld, public ::testing::WithParamInterface<SSpyValidityCase> {};

TEST_P(SpyValidityTest, Table) {
    const SSpyValidityCase& c = GetParam();
    // KAL is short of money: a computer country is not refused for it.
    Country("KAL").SetTreasury(CFixedPoint(0));
    CSpyCommand command;
    ReadFromText(command, c.text);
    command.SetMachineId(c.machine);
    EXPECT_EQ(command.IsValid(), c.valid);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpyValidityTest,
    ::testing::Values(
        SSpyValidityCase{"Plain", "target=3 action=sure country=\"VEL\"\r\n", 1, true},
        SSpyValidityCase{"UnknownAction", "target=3 action=no_such_job country=\"VEL\"\r\n", 1, false},
        SSpyValidityCase{"NoAction", "target=3 country=\"VEL\"\r\n", 1, false},
        SSpyValidityCase{"TargetZero", "target=0 action=sure country=\"VEL\"\r\n", 1, false},
        SSpyValidityCase{"TargetMinusOne", "target=-1 action=sure country=\"VEL\"\r\n", 1, false},
        SSpyValidityCase{"TargetTheCount", "target=10 action=sure country=\"VEL\"\r\n", 1, false},
        SSpyValidityCase{"TargetFarBeyond", "target=2000000000 action=sure country=\"VEL\"\r\n", 1, false},
        SSpyValidityCase{"UnownedProvince", "target=7 action=sure country=\"VEL\"\r\n", 1, false},
        SSpyValidityCase{"TheSendersOwn", "target=1 action=sure country=\"VEL\"\r\n", 1, false},
        SSpyValidityCase{"CapitalJobOffTheCapital", "target=3 action=capital_job country=\"VEL\"\r\n", 1, false},
        SSpyValidityCase{"CapitalJobOnTheCapital", "target=4 action=capital_job country=\"VEL\"\r\n", 1, true},
        SSpyValidityCase{"AnotherMachinesCountry", "target=3 action=sure country=\"VEL\"\r\n", 2, false},
        SSpyValidityCase{"ComputerShortOfMoney", "target=3 action=sure country=\"KAL\"\r\n", 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpyCommandWorld, AHumanShortOfMoneyIsRefused) {
    Country("VEL").SetTreasury(CFixedPoint(9999));
    CSpyCommand command(Spy("sure"), Tag("VEL"), 3);
    command.SetMachineId(1);
    EXPECT_FALSE(command.IsValid());
}

// Both orders hold when they are posted; the first uses the one spy, so
// the second is refused when its turn comes.
TEST_F(SpyCommandWorld, TheSecondOrderOnOneSpyIsRefusedAtExecution) {
    CSession session("InitialSession", SESSION_MODE_LOCAL, nullptr);
    session.SetMachineId(1);
    m_screen.SetSession(&session);
    CLogCapture log;
    session.PostCommand(std::make_unique<CSpyCommand>(Spy("sure"), Tag("VEL"), 3));
    session.PostCommand(std::make_unique<CSpyCommand>(Spy("sure"), Tag("VEL"), 4));
    session.Update();
    std::vector<std::string> refused;
    for (const SCapturedLogLine& line : log.Lines())
        if (line.text.find("Refused order") != std::string::npos) refused.push_back(line.text);
    EXPECT_EQ(refused, (std::vector<std::string>{"Refused order send_spy"}));
    EXPECT_EQ(Country("VEL").GetEnvoys(ENVOY_SPIES).GetRaw(), 0);
    // One spy's money only.
    EXPECT_EQ(Country("VEL").GetTreasury().GetRaw(), 90000);
}

// One execution, seen from the machines of VEL (the sender), ORM (the
// owner) and TAM: the same state everywhere, the messages and sounds only
// where they belong.
struct SSpyExecutionCase {
    const char* name;
    const char* local;  // the machine's own country
    const char* sender;
    const char* action;
    bool likelyDiscovery;
    bool multiplayer;
    int32_t freeSpies;
    // Expected:
    bool discovered;
    bool success;
    const char* message;  // "" for none
    const char* firstTag;
    const char* country;  // the COUNTRY parameter
    int32_t sounds;
    bool casusBelli;
    int32_t expense;  // raw
};

class SpyExecutionTest : public SpyCommandWorld, public ::testing::WithParamInterface<SSpyExecutionCase> {};

TEST_P(SpyExecutionTest, Table) {
    const SSpyExecutionCase& c = GetParam();
    PlayAs(c.local);
    ASSERT_TRUE(m_game.SetGameplayOptions({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, c.freeSpies}));
    std::unique_ptr<CSession> session;
    if (c.multiplayer) {
        session = std::make_unique<CSession>("InitialSession", SESSION_MODE_HOST, nullptr);
        m_screen.SetSession(session.get());
    }
    // The discovery chance follows the sender's and the owner's standing:
    // 99 for a notorious sender against a proud owner, 1 the other way.
    const char* senderTag = c.sender;
    CCountry& sender = Country(senderTag);
    CCountry& owner = Country("ORM");
    CCountry& infamous = c.likelyDiscovery ? sender : owner;
    infamous.ChangeBadboy(CFixedPoint(90000) - infamous.GetBadboy());
    sender.ChangePrestige(CFixedPoint(c.likelyDiscovery ? -900 : 900) - sender.GetPrestige());
    owner.ChangePrestige(CFixedPoint(c.likelyDiscovery ? 1000 : -1000) - owner.GetPrestige());
    ASSERT_EQ(Spy(c.action)->GetDiscoveryChance(Tag(senderTag), P(4)), c.likelyDiscovery ? 99 : 1);
    const CFixedPoint badboy = sender.GetBadboy();
    const CFixedPoint prestige = sender.GetPrestige();
    CDiplomacyStatus* status = owner.GetDiplomacyStatus(Tag(senderTag).GetIndex());
    ASSERT_NE(status, nullptr);
    const int32_t distrust = status->GetDistrust();
    const CFixedPoint relation = status->GetValue();

    // A seed whose discovery and success draws come out as the row needs
    // (the chances are 1 or 99: one draw in a hundred decides).
    int32_t seed = 1;
    for (;; ++seed) {
        SeedSpyStream(seed);
        GetRandom(0);
        GetRandom(0);
        const bool found = (GetRandom(0) & 0x7FFFFFFF) % 100 + 1 < (c.likelyDiscovery ? 99 : 1);
        const bool done =
            (GetRandom(0) & 0x7FFFFFFF) % 100 + 1 < Spy(c.action)->GetSuccessChance(Tag(senderTag), P(4));
        if (found == c.discovered && done == c.success) break;
    }
    SeedSpyStream(seed);
    const int32_t draws = GameRandomDrawCount;
    const CFixedPoint treasury = sender.GetTreasury();

    CSpyCommand command(Spy(c.action), Tag(senderTag), 4);
    command.Execute();

    EXPECT_EQ(GameRandomDrawCount - draws, 4);
    EXPECT_EQ(sender.GetEnvoys(ENVOY_SPIES).GetRaw(), 0);
    EXPECT_EQ((treasury - sender.GetTreasury()).GetRaw(), c.expense);
    EXPECT_EQ(sender.GetBadboy().GetRaw(), badboy.GetRaw() + (c.discovered ? 2000 : 0));
    EXPECT_EQ(sender.GetPrestige().GetRaw(), prestige.GetRaw() - (c.discovered ? 100 : 0));
    EXPECT_EQ(status->GetDistrust(), distrust + (c.discovered ? 1 : 0));
    EXPECT_EQ(status->GetValue().GetRaw(), relation.GetRaw() - (c.discovered ? 25000 : 0));
    const CDiplomacyStatus* back = sender.GetDiplomacyStatus(Tag("ORM").GetIndex());
    EXPECT_EQ(back->GetValue().GetRaw(), status->GetValue().GetRaw());
    EXPECT_EQ(HasCasusBelli("ORM", senderTag), c.casusBelli);
    if (c.success) {
        ASSERT_EQ(g_spyEffectRuns.size(), 1u);
        EXPECT_EQ(g_spyEffectRuns[0].country, "ORM");
        EXPECT_EQ(g_spyEffectRuns[0].province, 4);
        EXPECT_EQ(g_spyEffectRuns[0].thisCountry, senderTag);
    } else {
        EXPECT_TRUE(g_spyEffectRuns.empty());
    }
    if (*c.message) {
        ASSERT_EQ(MessageTypes(), std::vector<std::string>{c.message});
        const CMessage& message = m_messages.GetMessages()[0];
        EXPECT_EQ(message.GetFirstTag(), Tag(c.firstTag));
        EXPECT_EQ(message.GetSecondTag(), Tag("ORM"));
        EXPECT_EQ(message.GetProvince(), &P(4));
        EXPECT_EQ(Parameter(message, "COUNTRY"), c.country);
        EXPECT_EQ(Parameter(message, "DESCR"), Spy(c.action)->GetDisplayName());
    } else {
        EXPECT_TRUE(MessageTypes().empty());
    }
    const std::vector<std::string> sounds = SoundsStarted();
    EXPECT_EQ(static_cast<int32_t>(sounds.size()), c.sounds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpyExecutionTest,
    ::testing::Values(
        // A discovered failure seen by the owner: the spy and its money are
        // spent, the sender loses prestige and gains badboy, both records
        // fall by 25 and the owner distrusts it the more.
        SSpyExecutionCase{"DiscoveredFailureAtTheOwner", "ORM", "VEL", "hopeless", true, false, 0, true, false,
                          "SPY_FOUND", "VEL", "Velmar", 1, false, 10000},
        SSpyExecutionCase{"DiscoveredFailureAtTheSender", "VEL", "VEL", "hopeless", true, false, 0, true, false,
                          "SPY_DONE", "VEL", "Ormand", 1, false, 10000},
        SSpyExecutionCase{"DiscoveredFailureElsewhere", "TAM", "VEL", "hopeless", true, false, 0, true, false, "",
                          "", "", 0, false, 10000},
        // A secret failure: the owner hears of an unknown power, no sound.
        SSpyExecutionCase{"SecretFailureAtTheOwner", "ORM", "VEL", "hopeless", false, false, 0, false, false,
                          "SPY_FOUND", "REB", "an unknown power", 0, false, 10000},
        SSpyExecutionCase{"SecretSuccessAtTheSender", "VEL", "VEL", "sure", false, false, 0, false, true, "SPY_DONE",
                          "VEL", "Ormand", 1, false, 10000},
        // A casus belli only on a human caught in a multiplayer game.
        SSpyExecutionCase{"HumanCaughtInMultiplayer", "TAM", "VEL", "sure", true, true, 0, true, true, "", "", "", 0,
                          true, 10000},
        SSpyExecutionCase{"ComputerCaughtInMultiplayer", "TAM", "KAL", "sure", true, true, 0, true, true, "", "", "",
                          0, false, 10000},
        SSpyExecutionCase{"HumanCaughtAlone", "TAM", "VEL", "sure", true, false, 0, true, true, "", "", "", 0, false,
                          10000},
        // Free spies book nothing.
        SSpyExecutionCase{"FreeSpiesBookNothing", "VEL", "VEL", "sure", false, false, 1, false, true, "SPY_DONE",
                          "VEL", "Ormand", 1, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A sound still playing is not started again: two spies reported back to
// back start one sound.
TEST_F(SpyCommandWorld, ASoundStillPlayingIsNotStartedAgain) {
    PlayAs("VEL");
    Country("VEL").AddEnvoys(ENVOY_SPIES, CFixedPoint(1000));
    CSpyCommand first(Spy("hopeless"), Tag("VEL"), 3);
    CSpyCommand second(Spy("hopeless"), Tag("VEL"), 4);
    first.Execute();
    second.Execute();
    EXPECT_EQ(MessageTypes(), (std::vector<std::string>{"SPY_DONE", "SPY_DONE"}));
    EXPECT_EQ(SoundsStarted().size(), 1u);
}

}  // namespace
