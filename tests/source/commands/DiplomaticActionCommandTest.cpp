// The diplomatic action command: its frame, what it refuses, the envoy and
// the copies its execution leaves, and the answers it takes only for a
// proposal still open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "commands/DiplomaticActionCommand.h"
#include "country/Country.h"
#include "country/EnvoyPool.h"
#include "country/GameRelations.h"
#include "country/Monarch.h"
#include "country/Papacy.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "diplomacy/DiplomaticActions.h"
#include "diplomacy/OpenProposals.h"
#include "game/GameState.h"
#include "rules/Defines.h"
#include "rules/Religion.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "session/CommandFrame.h"
#include "commands/StandingCommands.h"
#include "source/commands/CommandWorld.h"
#include "support/RecordingSession.h"

namespace {

// The committed frames of the binary goldens; KT7_BLESS=1 writes them anew.
std::filesystem::path DiplomaticFrameGolden(const char* name) {
    return std::filesystem::path(KT7_SOURCE_DIR) / "tests/source/commands/golden" / name;
}

std::string ReadDiplomaticFrameGolden(const char* name) {
    std::ifstream in(DiplomaticFrameGolden(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Players on machines 1 (VEL, this machine's), 2 (ORM) and 3 (TAM); KAL is
// nobody's. Each country has three diplomats; today is 1450.6.1.
class DiplomaticCommandWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        Own("VEL", {1, 2});
        Own("ORM", {4, 5});
        Own("TAM", {6});
        Own("KAL", {7});
        Country("VEL").SetCapital(1, false);
        Country("ORM").SetCapital(4, false);
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) Country(tag).AddEnvoys(ENVOY_DIPLOMATS, CFixedPoint(3000));
        AddThreePlayers();
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
    }

    static std::unique_ptr<CDiplomaticActionCommand> Alliance(const char* actor, const char* recipient,
                                                              const char* date = "1450.6.1", int32_t type = 0) {
        auto action = std::make_unique<CAllianceAction>(Tag(actor), Tag(recipient), CKT7Date(date));
        action->SetType(type);
        return std::make_unique<CDiplomaticActionCommand>(std::move(action));
    }

    static const COpenProposals& Open() { return GetGameDiplomacy().GetOpenProposals(); }
};

TEST_F(DiplomaticCommandWorld, ProposalAndAnswerFramesTextAndBinary) {
    const struct {
        int32_t type;
        const char* golden;
        const char* frame;  // the binary frame's golden file
    } rows[] = {
        {0, "tickstamp=40\nistargetasynchronous=no\nidentity=7\nallianceaction={\n    type=0\n    actor=\"VEL\"\n"
            "    recipient=\"ORM\"\n    date={\n        year=1450\n        month=5\n        day=13\n    }\n"
            "    value=yes\n    last_command_date={\n        year=1450\n        month=5\n        day=13\n    }\n}\n}\n",
         "alliance-proposal.frame"},
        {2, "tickstamp=40\nistargetasynchronous=no\nidentity=7\nallianceaction={\n    type=2\n    actor=\"VEL\"\n"
            "    recipient=\"ORM\"\n    date={\n        year=1450\n        month=5\n        day=13\n    }\n"
            "    value=yes\n    last_command_date={\n        year=1450\n        month=5\n        day=13\n    }\n}\n}\n",
         "alliance-answer.frame"},
    };
    for (const auto& row : rows) {
        std::unique_ptr<CDiplomaticActionCommand> command = Alliance("VEL", "ORM", "1450.6.14", row.type);
        command->SetTickStamp(40);
        command->SetIdentity(7);
        const std::string text = WriteText(*command);
        EXPECT_EQ(text, row.golden);
        const CBlob frame = EncodeCommandFrame(*command);
        if (const char* bless = std::getenv("KT7_BLESS"); bless && std::string(bless) == "1")
            std::ofstream(DiplomaticFrameGolden(row.frame), std::ios::binary) << StringOf(frame);
        // Byte for byte as committed: a frame another build sends must read
        // the same here.
        const std::string committed = ReadDiplomaticFrameGolden(row.frame);
        EXPECT_EQ(StringOf(frame), committed) << row.frame;
        std::unique_ptr<CCommand> fromGolden = DecodeCommandFrame(
            reinterpret_cast<const uint8_t*>(committed.data()), committed.size(), "InitialSession");
        ASSERT_TRUE(fromGolden) << row.frame;
        EXPECT_EQ(WriteText(*fromGolden), text);
        std::unique_ptr<CCommand> back = DecodeCommandFrame(frame, "InitialSession");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetCommandType(), KW_DIPLOMATICACTIONCOMMAND);
        EXPECT_EQ(WriteText(*back), text);
        EXPECT_EQ(EncodeCommandFrame(*back), frame);
        EXPECT_EQ(WriteText(*back->CloneCommand("")), text);
    }
}

TEST_F(DiplomaticCommandWorld, SecondActionBlockIsSkippedAndRefusesTheCommand) {
    CDiplomaticActionCommand command;
    ReadFromText(command, "allianceaction={ actor=\"VEL\" recipient=\"ORM\" }\r\n"
                          "embargoaction={ actor=\"TAM\" recipient=\"ORM\" }\r\n"
                          "identity=9\r\n");
    EXPECT_TRUE(command.HasExtraAction());
    EXPECT_EQ(command.GetAction().GetActionType(), KW_ALLIANCEACTION);
    EXPECT_EQ(command.GetAction().GetActor(), Tag("VEL"));
    EXPECT_EQ(command.GetIdentity(), 9u);
    EXPECT_FALSE(Run(command, 1));
    // One block alone is taken.
    CDiplomaticActionCommand single;
    ReadFromText(single, "allianceaction={ actor=\"VEL\" recipient=\"ORM\" date={ year=1450 month=5 day=0 } }\r\n");
    EXPECT_TRUE(Run(single, 1));
}

// Each row changes one thing of a valid alliance proposal VEL -> ORM sent by
// machine 1.
TEST_F(DiplomaticCommandWorld, ValidityTable) {
    const struct {
        const char* name;
        std::function<void(CDiplomaticAction&)> change;
        bool valid;
    } rows[] = {
        {"valid", [](CDiplomaticAction&) {}, true},
        {"type 3", [](CDiplomaticAction& a) { a.SetType(3); }, false},
        {"type -1", [](CDiplomaticAction& a) { a.SetType(-1); }, false},
        {"recipient ---", [](CDiplomaticAction& a) { a.SetRecipient(CCountryTag()); }, false},
        {"recipient REB", [](CDiplomaticAction& a) { a.SetRecipient(Tag("REB")); }, false},
        {"recipient NAT", [](CDiplomaticAction& a) { a.SetRecipient(Tag("NAT")); }, false},
        {"recipient PIR", [](CDiplomaticAction& a) { a.SetRecipient(Tag("PIR")); }, false},
        {"itself", [](CDiplomaticAction& a) { a.SetRecipient(Tag("VEL")); }, false},
        {"a month old", [](CDiplomaticAction& a) { a.SetDate(CKT7Date("1450.5.1")); }, true},
        {"older", [](CDiplomaticAction& a) { a.SetDate(CKT7Date("1450.4.30")); }, false},
        {"a year old", [](CDiplomaticAction& a) { a.SetDate(CKT7Date("1449.6.1")); }, false},
        {"tomorrow", [](CDiplomaticAction& a) { a.SetDate(CKT7Date("1450.6.2")); }, false},
        {"no open proposal", [](CDiplomaticAction& a) { a.SetType(2); }, false},
    };
    for (const auto& row : rows) {
        std::unique_ptr<CDiplomaticActionCommand> command = Alliance("VEL", "ORM");
        auto action = const_cast<CDiplomaticAction&>(command->GetAction()).Clone();
        row.change(*action);
        CDiplomaticActionCommand changed(std::move(action));
        changed.SetMachineId(changed.GetAction().GetType() == 0 ? 1 : 2);
        EXPECT_EQ(changed.IsValid(), row.valid) << row.name;
    }
}

TEST_F(DiplomaticCommandWorld, RefusalsOfTheSendingConditions) {
    // No diplomat left: the proposal cannot be sent.
    Country("VEL").AddEnvoys(ENVOY_DIPLOMATS, CFixedPoint(-2500));
    EXPECT_FALSE(Run(*Alliance("VEL", "ORM"), 1));
    // An answer to a kind that needs none.
    auto embargo = std::make_unique<CEmbargoAction>(Tag("ORM"), Tag("VEL"), CKT7Date("1450.6.1"), true);
    embargo->SetType(2);
    CDiplomaticActionCommand answer(std::move(embargo));
    EXPECT_FALSE(Run(answer, 1));
    // A call naming the recipient as its enemy.
    auto call = std::make_unique<CCallAllyAction>(Tag("ORM"), Tag("TAM"), CKT7Date("1450.6.1"));
    call->SetVersus(Tag("TAM"));
    CDiplomaticActionCommand twice(std::move(call));
    EXPECT_FALSE(Run(twice, 2));
}

TEST_F(DiplomaticCommandWorld, ProposalSendsTheEnvoyAndOnlyTheRecipientAnswers) {
    const CFixedPoint before = Country("VEL").GetEnvoys(ENVOY_DIPLOMATS);
    ASSERT_TRUE(Run(*Alliance("VEL", "ORM"), 1));
    EXPECT_EQ((before - Country("VEL").GetEnvoys(ENVOY_DIPLOMATS)).GetRaw(), 1000);
    EXPECT_EQ(Country("VEL").GetLastSendDiplomatDate(Tag("ORM").GetIndex()), CKT7Date("1450.7.1"));
    ASSERT_EQ(Open().GetProposals().size(), 1u);
    // A second proposal while the envoy is away.
    EXPECT_FALSE(Run(*Alliance("VEL", "ORM"), 1));

    // The proposer accepting its own offer: refused by the sender rule, and
    // by the authority too without an open proposal of the other way round.
    EXPECT_FALSE(Run(*Alliance("VEL", "ORM", "1450.6.1", 2), 1));
    EXPECT_FALSE(Run(*Alliance("ORM", "VEL", "1450.6.1", 2), 2));
    // Changed members: the wrong value, the wrong date.
    std::unique_ptr<CDiplomaticActionCommand> cancelled = Alliance("VEL", "ORM", "1450.6.1", 2);
    const_cast<CDiplomaticAction&>(cancelled->GetAction()).SetEstablish(false);
    EXPECT_FALSE(Run(*cancelled, 2));
    EXPECT_FALSE(Run(*Alliance("VEL", "ORM", "1450.5.31", 2), 2));

    const CFixedPoint orm = Country("ORM").GetEnvoys(ENVOY_DIPLOMATS);
    EXPECT_TRUE(Run(*Alliance("VEL", "ORM", "1450.6.1", 2), 2));
    EXPECT_EQ(Country("ORM").GetEnvoys(ENVOY_DIPLOMATS), orm);   // an answer uses no diplomat
    EXPECT_TRUE(Open().IsEmpty());
    // A second answer finds nothing open.
    EXPECT_FALSE(Run(*Alliance("VEL", "ORM", "1450.6.1", 1), 2));
}

// The envoy brings news of home: the authority posts the discovery of the
// actor's capital exactly when the recipient does not know it once the
// action is resolved, whatever the actor knows of the recipient's; so the
// session never refuses one. A declaration of war shows the enemy the
// capital itself.
TEST_F(DiplomaticCommandWorld, TheRecipientLearnsTheActorsCapitalWhenItDoesNotKnowIt) {
    CRecordingSession session;
    m_screen.SetSession(session.Get());
    m_view.discoveryOn = true;
    m_view.inGame = true;
    SetGameStateView(&m_view);
    Country("TAM").SetCapital(6, false);
    struct SCase {
        const char* name;
        const char* actor;
        const char* recipient;
        int32_t machine;
        bool war;  // a declaration of war, else an offer of alliance
        std::vector<std::pair<const char*, int32_t>> known;  // who knows which province
        int32_t learnt;  // the actor's capital the recipient is told of, 0: nothing posted
    };
    const SCase cases[] = {
        {"neither knows the other", "VEL", "ORM", 1, false, {}, 1},
        {"the recipient knows the actor's", "TAM", "ORM", 3, false, {{"ORM", 6}}, 0},
        {"only the actor knows", "VEL", "TAM", 1, false, {{"VEL", 6}}, 1},
        {"both know", "ORM", "TAM", 2, false, {{"ORM", 6}, {"TAM", 4}}, 0},
        {"war shows the capital", "TAM", "VEL", 3, true, {{"TAM", 1}}, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t id : {1, 4, 6})
            for (const char* tag : {"VEL", "ORM", "TAM"}) P(id).Undiscover(Tag(tag));
        for (const auto& [tag, id] : c.known) P(id).Discover(Tag(tag), CKT7Date("1450.6.1"), false, false);
        session.ClearPostedCommands();
        if (c.war) {
            CDiplomaticActionCommand war(
                std::make_unique<CDeclareWarAction>(Tag(c.actor), Tag(c.recipient), false, CKT7Date("1450.6.1")));
            ASSERT_TRUE(Run(war, c.machine));
            EXPECT_TRUE(Country(c.recipient).IsAtWarWith(Tag(c.actor)));
        } else {
            ASSERT_TRUE(Run(*Alliance(c.actor, c.recipient), c.machine));
        }
        const std::vector<CDiscoverCommand*> posted = session.GetPostedOf<CDiscoverCommand>();
        if (c.learnt == 0) {
            EXPECT_TRUE(posted.empty());
            EXPECT_TRUE(P(Country(c.actor).GetCapital()).IsDiscoveredBy(Tag(c.recipient)));
            continue;
        }
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0]->GetCountryTag(), Tag(c.recipient));
        EXPECT_EQ(posted[0]->GetProvince(), c.learnt);
        EXPECT_TRUE(Run(*posted[0], 1));
        EXPECT_TRUE(P(c.learnt).IsDiscoveredBy(Tag(c.recipient)));
    }
    m_screen.SetSession(nullptr);
}

TEST_F(DiplomaticCommandWorld, PendingCopiesOnlyForThisMachinesPlayer) {
    ASSERT_TRUE(Run(*Alliance("ORM", "VEL"), 2));
    ASSERT_EQ(Country("VEL").GetPendingDiplomaticActions().size(), 1u);
    EXPECT_EQ(Country("VEL").GetPendingDiplomaticActions()[0]->GetDate(), CKT7Date("1450.6.1"));
    // TAM is another machine's player: this machine keeps no copy for it.
    ASSERT_TRUE(Run(*Alliance("ORM", "TAM"), 2));
    EXPECT_TRUE(Country("TAM").GetPendingDiplomaticActions().empty());
    // The answer's copy goes to the actor (not this machine's).
    ASSERT_TRUE(Run(*Alliance("ORM", "VEL", "1450.6.1", 2), 1));
    EXPECT_TRUE(Country("ORM").GetPendingDiplomaticActions().empty());
}

TEST_F(DiplomaticCommandWorld, OpenProposalDroppedAtMonthStartAndByTagChange) {
    CDiplomaticActionCommand access(
        std::make_unique<CMilitaryAccessAction>(Tag("VEL"), Tag("ORM"), CKT7Date("1450.6.1")));
    ASSERT_TRUE(Run(access, 1));
    ASSERT_TRUE(Run(*Alliance("TAM", "KAL"), 3));
    ASSERT_EQ(Open().GetProposals().size(), 2u);
    m_game.MonthlyUpdate();
    ASSERT_EQ(Open().GetProposals().size(), 2u);
    // VEL gets access another way: the request no longer fits.
    Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex())->SetMilitaryAccess(true);
    m_game.MonthlyUpdate();
    ASSERT_EQ(Open().GetProposals().size(), 1u);
    EXPECT_EQ(Open().GetProposals()[0]->GetActor(), Tag("TAM"));
    m_game.ChangeTag(Tag("KAL"), Tag("ORM"));
    EXPECT_TRUE(Open().IsEmpty());
}

TEST_F(DiplomaticCommandWorld, OpenProposalsSavedAndLoadedWithTheRelations) {
    ASSERT_TRUE(Run(*Alliance("VEL", "ORM"), 1));
    for (bool binary : {false, true}) {
        const CBlob first = WriteToBlob(GetGameDiplomacy(), binary);
        EXPECT_NE(StringOf(WriteToBlob(GetGameDiplomacy(), false)).find("open_proposals={\n    allianceaction={"),
                  std::string::npos);
        CDiplomacy back;
        EXPECT_TRUE(ReadFromBlob(back, first, binary).empty());
        EXPECT_EQ(StringOf(WriteToBlob(back, binary)), StringOf(first));
        ASSERT_EQ(back.GetOpenProposals().GetProposals().size(), 1u);
    }
}

// ORM's offer of an alliance to VEL (this machine's player), saved before VEL
// answers and loaded into a game state of its own (text or binary): the open
// proposal and VEL's pending copy come back, so VEL's acceptance is still
// taken and makes the alliance while forged answers are still refused.
class DiplomaticOfferLoadTest : public DiplomaticCommandWorld, public ::testing::WithParamInterface<bool> {};

TEST_P(DiplomaticOfferLoadTest, AnOfferSavedAndLoadedIsAnsweredAfterTheLoad) {
    const bool binary = GetParam();
    ASSERT_TRUE(Run(*Alliance("ORM", "VEL"), 2));
    ASSERT_EQ(Open().GetProposals().size(), 1u);
    ASSERT_EQ(Country("VEL").GetPendingDiplomaticActions().size(), 1u);
    const CBlob save = WriteToBlob(m_game, binary);

    CGameState loaded;
    SetGameState(&loaded);
    loaded.SetCurrentScreen(&m_screen);
    CInput input = CInput::Of(save, binary, "offer");
    ASSERT_TRUE(loaded.Load(*input));
    // The session hands the countries to the machines again (a save keeps
    // nobody's machine); then the game saves as it was saved.
    const char* tags[] = {"VEL", "ORM", "TAM"};
    for (int32_t machine = 1; machine <= 3; ++machine) {
        loaded.AddPlayer(std::string(1, static_cast<char>('A' + machine - 1)), machine);
        loaded.FindPlayer(machine).tag = Tag(tags[machine - 1]);
    }
    loaded.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
    EXPECT_TRUE(StringOf(WriteToBlob(loaded, binary)) == StringOf(save)) << "the save after the load differs";
    ASSERT_EQ(Open().GetProposals().size(), 1u);
    ASSERT_EQ(Country("VEL").GetPendingDiplomaticActions().size(), 1u);
    const CDiplomaticAction& pending = *Country("VEL").GetPendingDiplomaticActions()[0];
    EXPECT_EQ(pending.GetActionType(), KW_ALLIANCEACTION);
    EXPECT_EQ(pending.GetActor(), Tag("ORM"));
    EXPECT_EQ(pending.GetDate(), CKT7Date("1450.6.1"));

    // Forged: ORM accepting its own offer, a changed date, a changed value.
    EXPECT_FALSE(Run(*Alliance("ORM", "VEL", "1450.6.1", 2), 2));
    EXPECT_FALSE(Run(*Alliance("ORM", "VEL", "1450.5.31", 2), 1));
    std::unique_ptr<CDiplomaticActionCommand> cancel = Alliance("ORM", "VEL", "1450.6.1", 2);
    const_cast<CDiplomaticAction&>(cancel->GetAction()).SetEstablish(false);
    EXPECT_FALSE(Run(*cancel, 1));
    EXPECT_EQ(Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex())->GetAlliance(), nullptr);

    EXPECT_TRUE(Run(*Alliance("ORM", "VEL", "1450.6.1", 2), 1));
    EXPECT_NE(Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex())->GetAlliance(), nullptr);
    EXPECT_NE(Country("ORM").GetDiplomacyStatus(Tag("VEL").GetIndex())->GetAlliance(), nullptr);
    EXPECT_TRUE(Open().IsEmpty());
    // Answered once.
    EXPECT_FALSE(Run(*Alliance("ORM", "VEL", "1450.6.1", 1), 1));
    loaded.SetCurrentScreen(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Forms, DiplomaticOfferLoadTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Binary" : "Text"; });

// VEL holds the curia; VEL and ORM keep aurelic under rulers of their own,
// TAM umbral. Excommunication waits 12 months.
class PapalCommandWorld : public DiplomaticCommandWorld {
protected:
    void SetUp() override {
        DiplomaticCommandWorld::SetUp();
        Read("diplomacy = { 1 -0.01 0.01 50 10 5 3 7 3 12 30 1650 }\r\n", [](CReader& r) { GetDefines()->Read(r); });
        for (const char* tag : {"VEL", "ORM", "TAM"}) {
            Country(tag).InstallRuler(CreateMonarch(), false, true);
            Country(tag).SetReligion(Religion(std::string(tag) == "TAM" ? "umbral" : "aurelic"));
        }
        GetPapacy().SetController(Tag("VEL"));
    }
    void TearDown() override {
        DestroyDefines();
        DiplomaticCommandWorld::TearDown();
        DestroyCreatedMonarchs();
    }

    static std::unique_ptr<CDiplomaticActionCommand> Papal(int32_t keyword, const char* recipient) {
        std::unique_ptr<CDiplomaticAction> action = CreateEmptyDiplomaticAction(keyword);
        action->SetActor(Tag("VEL"));
        action->SetRecipient(Tag(recipient));
        action->SetDate(CKT7Date("1450.6.1"));
        return std::make_unique<CDiplomaticActionCommand>(std::move(action));
    }
};

// The papal actions are refused by the command's own test: an
// excommunication before the interval has run and a crusade while one runs
// cannot be sent; neither can be sent by a country that does not hold the
// curia. Each row's action runs once its cause is gone.
TEST_F(PapalCommandWorld, RefusedUntilTheyCanBeSent) {
    const struct {
        const char* name;
        int32_t keyword;
        const char* recipient;
        std::function<void()> arrange;
        const char* reason;
        std::function<void()> mend;
        std::function<bool()> done;
    } rows[] = {
        {"excommunication not ready", KW_EXCOMMUNICATE_ACTION, "ORM",
         [] { GetPapacy().SetLastExcommunication(CKT7Date("1450.1.1")); }, "the proposal cannot be sent",
         [] { GetPapacy().SetLastExcommunication(CKT7Date("1449.5.1")); },
         [] { return Country("ORM").IsExcommunicated(); }},
        {"excommunication by another", KW_EXCOMMUNICATE_ACTION, "ORM", [] { GetPapacy().SetController(Tag("KAL")); },
         "the action no longer fits", [] { GetPapacy().SetController(Tag("VEL")); },
         [] { return Country("ORM").IsExcommunicated(); }},
        {"crusade by another", KW_CALL_CRUSADE_ACTION, "TAM", [] { GetPapacy().SetController(Tag("KAL")); },
         "the action no longer fits", [] { GetPapacy().SetController(Tag("VEL")); },
         [] { return GetPapacy().GetCrusadeTarget() == Tag("TAM"); }},
        {"crusade while one runs", KW_CALL_CRUSADE_ACTION, "TAM", [] { GetPapacy().StartCrusade(Tag("KAL")); },
         "the proposal cannot be sent", [] { GetPapacy().StartCrusade(CCountryTag()); },
         [] { return GetPapacy().GetCrusadeTarget() == Tag("TAM"); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        GetPapacy().Reset();
        GetPapacy().SetController(Tag("VEL"));
        Country("ORM").SetExcommunicated(false);
        // Each row's sending takes the envoy and a diplomat.
        Country("VEL").GetDiplomacyStatus(Tag(row.recipient).GetIndex())->SetLastSendDiplomat(CKT7Date());
        Country("VEL").AddEnvoys(ENVOY_DIPLOMATS, CFixedPoint(1000));
        row.arrange();
        std::unique_ptr<CDiplomaticActionCommand> command = Papal(row.keyword, row.recipient);
        command->SetMachineId(1);
        EXPECT_EQ(command->GetRefusalReason(), row.reason);
        EXPECT_FALSE(Run(*command, 1));
        EXPECT_FALSE(row.done());
        row.mend();
        EXPECT_TRUE(Run(*Papal(row.keyword, row.recipient), 1));
        EXPECT_TRUE(row.done());
    }
}

}  // namespace

namespace {

// VEL (machine 1) offers ORM (machine 2) 100 ducats at 5 for 24 months.
std::unique_ptr<CDiplomaticActionCommand> LoanOffer(int32_t amount = 100) {
    auto offer = std::make_unique<COfferLoan>(CCommandWorld::Tag("VEL"), CCommandWorld::Tag("ORM"),
                                              CKT7Date("1450.6.1"));
    offer->SetAmount(amount);
    offer->SetInterest(5);
    offer->SetDuration(24);
    return std::make_unique<CDiplomaticActionCommand>(std::move(offer));
}

// ORM's answer naming the loan.
std::unique_ptr<CDiplomaticActionCommand> LoanAnswer(const CId& loan, int32_t type) {
    auto answer = std::make_unique<COfferLoan>(CCommandWorld::Tag("VEL"), CCommandWorld::Tag("ORM"),
                                               CKT7Date("1450.6.1"));
    answer->SetAmount(100);
    answer->SetInterest(5);
    answer->SetDuration(24);
    answer->SetLoanId(loan);
    answer->SetType(type);
    return std::make_unique<CDiplomaticActionCommand>(std::move(answer));
}

const COfferLoan* OpenLoanOffer() {
    for (const auto& held : GetGameDiplomacy().GetOpenProposals().GetProposals())
        if (const auto* loan = dynamic_cast<const COfferLoan*>(held.get())) return loan;
    return nullptr;
}

}  // namespace

// The offer's loan belongs to its open proposal: unregistered until the
// accepted answer binds it, under the synchronised id the offer drew, to the
// borrower with its money. A forged id and a second answer are refused.
TEST_F(DiplomaticCommandWorld, TheAcceptedLoanIsTheOneOffered) {
    Country("ORM").SetTreasury(CFixedPoint(5000));
    Country("VEL").SetTreasury(CFixedPoint(200000));
    // An object already registered under the next synchronised id's
    // neighbour: a forged answer naming it must not bind it.
    auto stranger = std::make_unique<CLoan>(Tag("KAL"), CId(4712, 77), 3, 999, 12, true);
    ASSERT_TRUE(Run(*LoanOffer(), 1));
    const COfferLoan* open = OpenLoanOffer();
    ASSERT_NE(open, nullptr);
    const CId id = open->GetLoanId();
    EXPECT_EQ(id, CId(4712, m_game.GetSynchronisedIdCounter()));
    ASSERT_NE(open->GetHeldLoan(), nullptr);
    EXPECT_EQ(FindObjectById(id), nullptr);
    EXPECT_EQ(open->GetHeldLoan()->GetExpiryDate(), CKT7Date("1452.6.1"));

    EXPECT_FALSE(Run(*LoanAnswer(CId(4712, 77), 2), 2)) << "a forged id";
    EXPECT_FALSE(Run(*LoanAnswer(CId(), 2), 2)) << "no id";
    EXPECT_FALSE(Run(*LoanAnswer(id, 2), 1)) << "the lender answering";
    EXPECT_TRUE(Run(*LoanAnswer(id, 2), 2));
    ASSERT_EQ(Country("ORM").GetLoans().size(), 1u);
    const CLoan& taken = *Country("ORM").GetLoans()[0];
    EXPECT_EQ(FindObjectById(id), &taken);
    EXPECT_EQ(taken.GetLender(), Tag("VEL"));
    EXPECT_EQ(taken.GetAmount(), 100);
    EXPECT_EQ(taken.GetInterest(), 5);
    EXPECT_EQ(Country("ORM").GetTreasury().GetRaw(), 105000);
    EXPECT_EQ(Country("VEL").GetTreasury().GetRaw(), 100000);
    EXPECT_EQ(Country("ORM").GetPrestige().GetRaw(), -20);
    EXPECT_EQ(stranger->GetAmount(), 999);
    EXPECT_EQ(FindObjectById(CId(4712, 77)), stranger.get());
    EXPECT_EQ(OpenLoanOffer(), nullptr);
    EXPECT_FALSE(Run(*LoanAnswer(id, 2), 2)) << "a second answer";
    EXPECT_FALSE(Run(*LoanAnswer(id, 1), 2)) << "a refusal after the acceptance";
    EXPECT_EQ(Country("ORM").GetLoans().size(), 1u);
}

// Refused or replaced, the offered loan is gone and nothing moved.
TEST_F(DiplomaticCommandWorld, ARefusedOrReplacedLoanLeavesNothing) {
    ASSERT_TRUE(Run(*LoanOffer(), 1));
    const CId first = OpenLoanOffer()->GetLoanId();
    // A newer offer replaces the older: its loan goes, and with it the
    // answer to it.
    Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex())->SetLastSendDiplomat(CKT7Date("1450.1.1"));
    ASSERT_TRUE(Run(*LoanOffer(300), 1));
    const CId second = OpenLoanOffer()->GetLoanId();
    EXPECT_NE(first, second);
    EXPECT_FALSE(Run(*LoanAnswer(first, 2), 2));
    EXPECT_TRUE(Run(*LoanAnswer(second, 1), 2));
    EXPECT_EQ(OpenLoanOffer(), nullptr);
    EXPECT_TRUE(Country("ORM").GetLoans().empty());
    EXPECT_EQ(Country("ORM").GetTreasury().GetRaw(), 0);
    EXPECT_EQ(FindObjectById(second), nullptr);
}

// Terms out of range and sales of provinces that are not the seller's to
// sell are refused whoever sends them.
TEST_F(DiplomaticCommandWorld, MoneyTermsOutOfRangeAreRefused) {
    const auto sale = [](int32_t province, int32_t price) {
        auto action = std::make_unique<CSellProvince>(Tag("VEL"), Tag("ORM"), CKT7Date("1450.6.1"));
        action->SetProvince(province);
        action->SetAmount(price);
        return std::make_unique<CDiplomaticActionCommand>(std::move(action));
    };
    const auto subsidy = [](int32_t amount, int32_t duration) {
        auto action = std::make_unique<CWarSubsidy>(Tag("VEL"), Tag("ORM"), CKT7Date("1450.6.1"));
        action->SetAmount(CFixedPoint(amount));
        action->SetDuration(duration);
        return std::make_unique<CDiplomaticActionCommand>(std::move(action));
    };
    const auto loan = [](int32_t amount, int32_t interest, int32_t duration) {
        std::unique_ptr<CDiplomaticActionCommand> command = LoanOffer(amount);
        auto& offer = const_cast<COfferLoan&>(static_cast<const COfferLoan&>(command->GetAction()));
        offer.SetInterest(interest);
        offer.SetDuration(duration);
        return command;
    };
    EXPECT_FALSE(Run(*sale(-1, 10), 1));
    EXPECT_FALSE(Run(*sale(0, 10), 1));
    EXPECT_FALSE(Run(*sale(GetMap()->GetProvinceCount(), 10), 1));
    EXPECT_FALSE(Run(*sale(4, 10), 1)) << "ORM's own";
    EXPECT_FALSE(Run(*sale(2, -1), 1));
    EXPECT_FALSE(Run(*subsidy(-1, 12), 1));
    EXPECT_FALSE(Run(*subsidy(5000, -1), 1));
    EXPECT_FALSE(Run(*loan(-100, 5, 24), 1));
    EXPECT_FALSE(Run(*loan(100, -5, 24), 1));
    EXPECT_FALSE(Run(*loan(100, 5, -24), 1));
    EXPECT_FALSE(Run(*loan(3000000, 5, 24), 1));
    EXPECT_FALSE(Run(*loan(100, 5, 100000), 1));
    EXPECT_TRUE(GetGameDiplomacy().GetOpenProposals().IsEmpty());
    EXPECT_TRUE(GetGameRelations().empty());

    // A sale answered after the province was lost, or with other terms.
    ASSERT_TRUE(Run(*sale(2, 50), 1));
    auto answer = [&sale](int32_t province, int32_t price) {
        std::unique_ptr<CDiplomaticActionCommand> command = sale(province, price);
        const_cast<CDiplomaticAction&>(command->GetAction()).SetType(2);
        return command;
    };
    EXPECT_FALSE(Run(*answer(2, 0), 2)) << "another price";
    EXPECT_FALSE(Run(*answer(1, 50), 2)) << "another province";
    P(2).SetController(Tag("TAM"), CKT7Date(), false);
    EXPECT_FALSE(Run(*answer(2, 50), 2)) << "occupied";
    P(2).SetController(Tag("VEL"), CKT7Date(), false);
    Own("TAM", {2});
    EXPECT_FALSE(Run(*answer(2, 50), 2)) << "lost";
    Own("VEL", {2});
    EXPECT_TRUE(Run(*answer(2, 50), 2));
    EXPECT_EQ(P(2).GetOwnerTag(), Tag("ORM"));
}
