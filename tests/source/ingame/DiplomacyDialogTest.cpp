// The player's offers: the frame hands the player's waiting actions to their
// recipient's dialog, which only this machine's primary human keeps; a dialog
// answers once, and declines by itself two months after the offer's date.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/DiplomaticActionCommand.h"
#include "country/Country.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "diplomacy/DiplomaticActions.h"
#include "diplomacy/OpenProposals.h"
#include "game/GameState.h"
#include "ingame/DiplomacyDialog.h"
#include "ingame/KT7Idler.h"
#include "military/War.h"
#include "source/commands/CommandWorld.h"
#include "support/RecordingSession.h"

namespace {

// Offers that name their icons (an alliance's 3, a trade agreement's 4).
template <class TKind, int32_t kOfferKind>
class CDialogTestOffer : public TKind {
public:
    using TKind::TKind;
    std::unique_ptr<CDiplomaticAction> Clone() const override { return std::make_unique<CDialogTestOffer>(*this); }
    int32_t GetOfferKind() const override { return kOfferKind; }
};
using CDialogTestAlliance = CDialogTestOffer<CAllianceAction, 3>;
using CDialogTestTrade = CDialogTestOffer<CTradeAgreementAction, 4>;

// VEL is this machine's player (its primary human); what the screen posts
// goes to a recording session.
class DiplomacyDialogWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        m_screen.SetSession(m_session.Get());
        m_machine = m_game.GetLocalMachineId();
        m_game.AddPlayer("A", m_machine);
        m_game.FindPlayer(m_machine).tag = Tag("VEL");
        m_game.FindPlayer(m_machine).primaryLocal = true;
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
    }
    void TearDown() override {
        m_screen.SetSession(nullptr);
        GetGameDiplomacy().GetOpenProposals().Clear();
        ClearGameRelations();
        CCommandWorld::TearDown();
    }
    // The answers posted so far: "<kind> <answer>".
    std::vector<std::string> PostedAnswers() const {
        std::vector<std::string> answers;
        for (const auto& command : m_session.GetPostedCommands())
            if (const auto* carried = dynamic_cast<const CDiplomaticActionCommand*>(command.get()))
                answers.push_back(carried->GetAction().GetShortKey() + " " + std::to_string(carried->GetAction().GetType()));
        return answers;
    }
    // The proposal as its command leaves it: held open by the game, and
    // waiting in the recipient's list.
    void Offer(std::unique_ptr<CDiplomaticAction> action) {
        if (action->GetType() == 0 && action->NeedsAnswer())
            GetGameDiplomacy().GetOpenProposals().Record(*action, action->GetDate());
        Country("VEL").AddPendingDiplomaticAction(std::move(action));
    }
    // One frame of the screen's own part: the dialogs, then the hand-over.
    void Frame() {
        m_screen.UpdateUpdateables();
        m_screen.AskPlayerOffers();
    }

    CRecordingSession m_session;
    int32_t m_machine = 0;
};

}  // namespace

// An offer that asks becomes a dialog; an action that asks nothing and an
// answer do not; the list is emptied either way.
TEST_F(DiplomacyDialogWorld, OnlyUnansweredOffersThatAskBecomeDialogs) {
    const CKT7Date today = m_game.GetCurrentDate();
    Offer(std::make_unique<CDialogTestAlliance>(Tag("ORM"), Tag("VEL"), today));
    Offer(std::make_unique<CEmbargoAction>(Tag("ORM"), Tag("VEL"), today));
    auto answered = std::make_unique<CDialogTestTrade>(Tag("VEL"), Tag("ORM"), today);
    answered->SetType(2);
    Offer(std::move(answered));
    Offer(std::make_unique<CDialogTestTrade>(Tag("TAM"), Tag("VEL"), today));
    Frame();
    EXPECT_TRUE(Country("VEL").GetPendingDiplomaticActions().empty());
    std::vector<std::string> kinds;
    for (const CDiplomacyDialog* dialog : m_screen.GetOfferDialogs())
        kinds.push_back(dialog->GetAction().GetShortKey() + " " + dialog->GetAction().GetActor().GetText() + " " +
                        std::to_string(dialog->GetOfferKind()));
    EXPECT_EQ(kinds, (std::vector<std::string>{"ALLIANCE ORM 3", "TRADE TAM 4"}));
    EXPECT_TRUE(PostedAnswers().empty());
}

// The dialog is kept only for this machine's primary human: not without a
// players entry, nor for an entry that is not the country's primary one.
TEST_F(DiplomacyDialogWorld, OnlyThePrimaryLocalPlayerKeepsTheDialog) {
    const struct {
        const char* name;
        bool primary;
        bool entry;
        size_t kept;
    } cases[] = {{"primary", true, true, 1}, {"not primary", false, true, 0}, {"no entry", false, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKT7Idler screen(m_session.Get(), [] { return 0.0; });
        m_game.FindPlayer(m_machine).primaryLocal = c.primary;
        if (!c.entry) m_game.RemovePlayer(m_machine);
        screen.AddPendingOffer(std::make_unique<CDiplomacyDialog>(
                                   screen, std::make_unique<CAllianceAction>(Tag("ORM"), Tag("VEL"), m_game.GetCurrentDate()), 3),
                               3, m_game.GetCurrentDate());
        EXPECT_EQ(screen.GetOfferDialogs().size(), c.kept);
    }
}

// Agreeing posts the copy accepted, once: a second answer posts nothing and
// the dialog goes at the next frame. Declining posts it declined.
TEST_F(DiplomacyDialogWorld, ADialogAnswersOnce) {
    for (const bool agree : {true, false}) {
        SCOPED_TRACE(agree ? "agree" : "decline");
        m_session.ClearPostedCommands();
        Offer(std::make_unique<CDialogTestAlliance>(Tag("ORM"), Tag("VEL"), m_game.GetCurrentDate()));
        Frame();
        ASSERT_EQ(m_screen.GetOfferDialogs().size(), 1u);
        CDiplomacyDialog& dialog = *m_screen.GetOfferDialogs().front();
        agree ? dialog.Agree() : dialog.Decline();
        dialog.Agree();
        dialog.Decline();
        EXPECT_FALSE(dialog.IsOpen());
        EXPECT_EQ(PostedAnswers(), std::vector<std::string>{agree ? "ALLIANCE 2" : "ALLIANCE 1"});
        Frame();
        EXPECT_TRUE(m_screen.GetOfferDialogs().empty());
        EXPECT_EQ(PostedAnswers().size(), 1u);
    }
}

// Left alone, the dialog stays open to the day two months after the offer's
// date and declines by itself the day after, once; then it cannot be answered.
TEST_F(DiplomacyDialogWorld, AnUnansweredDialogDeclinesItselfAfterTwoMonths) {
    Offer(std::make_unique<CDialogTestAlliance>(Tag("ORM"), Tag("VEL"), CKT7Date("1450.6.1")));
    Frame();
    ASSERT_EQ(m_screen.GetOfferDialogs().size(), 1u);
    CDiplomacyDialog& dialog = *m_screen.GetOfferDialogs().front();
    EXPECT_EQ(dialog.GetExpiry().ToString(), CKT7Date("1450.8.1").ToString());
    for (const char* day : {"1450.6.2", "1450.7.31", "1450.8.1"}) {
        m_game.SetCurrentDate(CKT7Date(day));
        Frame();
        ASSERT_EQ(m_screen.GetOfferDialogs().size(), 1u) << day;
        EXPECT_TRUE(dialog.IsOpen()) << day;
    }
    EXPECT_TRUE(PostedAnswers().empty());
    m_game.SetCurrentDate(CKT7Date("1450.8.2"));
    Frame();
    EXPECT_TRUE(m_screen.GetOfferDialogs().empty());
    EXPECT_EQ(PostedAnswers(), std::vector<std::string>{"ALLIANCE 1"});
    Frame();
    EXPECT_EQ(PostedAnswers().size(), 1u);
}

// A proposal the game drops before the answer (it stopped fitting, or a
// newer one took its slot) closes its dialog without an answer: no order
// goes out for every machine to refuse. Agreeing first posts nothing either.
TEST_F(DiplomacyDialogWorld, ADialogWhoseProposalTheGameDroppedClosesUnanswered) {
    for (const bool agreeFirst : {false, true}) {
        SCOPED_TRACE(agreeFirst ? "agree first" : "next frame");
        m_session.ClearPostedCommands();
        Offer(std::make_unique<CDialogTestAlliance>(Tag("ORM"), Tag("VEL"), m_game.GetCurrentDate()));
        Frame();
        ASSERT_EQ(m_screen.GetOfferDialogs().size(), 1u);
        CDiplomacyDialog& dialog = *m_screen.GetOfferDialogs().front();
        EXPECT_TRUE(dialog.IsOpen());
        GetGameDiplomacy().GetOpenProposals().Clear();
        EXPECT_FALSE(dialog.IsOpen());
        if (agreeFirst) dialog.Agree();
        Frame();
        EXPECT_TRUE(m_screen.GetOfferDialogs().empty());
        EXPECT_TRUE(PostedAnswers().empty());
    }
}

// The overlord's view builds its demand of annexation with value false; the
// human vassal is asked all the same, and its answer goes back.
TEST_F(DiplomacyDialogWorld, TheViewsAnnexationDemandAsksAHumanVassal) {
    auto vassalage = std::make_unique<CVassal>();
    vassalage->Init(Tag("ORM"), Tag("VEL"), CKT7Date("1430.1.1"));
    AddGameRelation(std::move(vassalage));
    std::unique_ptr<CDiplomaticAction> demand;
    for (auto& action : Country("ORM").GetDiplomaticActions(Tag("VEL")))
        if (action->GetActionType() == KW_ANNEXATIONACTION) demand = std::move(action);
    ASSERT_NE(demand, nullptr);
    ASSERT_FALSE(demand->IsEstablish());
    demand->SetDate(m_game.GetCurrentDate());
    Offer(std::move(demand));
    Frame();
    ASSERT_EQ(m_screen.GetOfferDialogs().size(), 1u);
    CDiplomacyDialog& dialog = *m_screen.GetOfferDialogs().front();
    EXPECT_EQ(dialog.GetOfferKind(), 5);
    dialog.Agree();
    EXPECT_EQ(PostedAnswers(), std::vector<std::string>{"ANNEX 2"});
}

// A call to arms between union partners is not put to the player: the
// recipient's machine posts it accepted at once, whichever partner leads. A
// call to another country while the war lacks it opens the dialog; a call
// that the war already answered asks nothing.
TEST_F(DiplomacyDialogWorld, AUnionPartnerAnswersACallToArmsAtOnce) {
    const CKT7Date today = m_game.GetCurrentDate();
    CWar* war = AddGameWar(std::make_unique<CWar>());
    war->AddAttacker(Tag("ORM"));
    war->AddDefender(Tag("KAL"));
    const struct {
        const char* name;
        const char* senior;  // null: no union
        const char* junior;
        bool inWar;
        std::vector<std::string> posted;
        size_t dialogs;
    } cases[] = {
        {"caller leads the union", "ORM", "VEL", false, {"CALL 2"}, 0},
        {"called leads the union", "VEL", "ORM", false, {"CALL 2"}, 0},
        {"no union", nullptr, nullptr, false, {}, 1},
        {"already in the war", nullptr, nullptr, true, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_session.ClearPostedCommands();
        ClearGameRelations();
        if (c.senior) {
            auto tie = std::make_unique<CUnion>();
            tie->Init(Tag(c.senior), Tag(c.junior), CKT7Date("1440.1.1"));
            AddGameRelation(std::move(tie));
        }
        if (c.inWar) war->AddAttacker(Tag("VEL"));
        Offer(std::make_unique<CCallAllyAction>(Tag("ORM"), Tag("VEL"), Tag("KAL"), today));
        Frame();
        EXPECT_EQ(PostedAnswers(), c.posted);
        EXPECT_EQ(m_screen.GetOfferDialogs().size(), c.dialogs);
        for (CDiplomacyDialog* dialog : m_screen.GetOfferDialogs()) dialog->Decline();
        Frame();
    }
    ClearGameWars();
}
