// The road of a proposal on the drawn screen: the frame hands the player's
// waiting actions to their kind's dialog, which waits behind its icon and
// only this machine's primary human keeps; a dialog answers once, posts its
// answer in the action, and declines by itself two months after the date.
#include "source/diplomacyview/ProposalWorld.h"

#include "country/Relation.h"
#include "data/Keywords.h"
#include "diplomacy/DiplomaticActions.h"
#include "diplomacyview/CallToArmsDialog.h"
#include "diplomacyview/PeaceOfferDialog.h"
#include "support/LogCapture.h"

namespace {

class ProposalRoadTest : public ProposalWorld {};

std::unique_ptr<CDiplomaticAction> Alliance(const CCountryTag& actor, const CCountryTag& recipient,
                                            const CKT7Date& date) {
    return std::make_unique<CAllianceAction>(actor, recipient, date);
}

}  // namespace

// Each asking kind becomes its dialog behind an icon of its type; an
// answered action and one that asks nothing do not; the list is emptied.
TEST_F(ProposalRoadTest, EachKindWaitsBehindItsIcon) {
    const CKT7Date today = State().GetCurrentDate();
    Offer(std::make_unique<CRoyalMarriageAction>(Other(0), Player(), today));
    Offer(Alliance(Other(1), Player(), today));
    Offer(std::make_unique<CTradeAgreementAction>(Other(2), Player(), today));
    Offer(std::make_unique<CMilitaryAccessAction>(Other(3), Player(), today));
    Offer(std::make_unique<COfferMilitaryAccessAction>(Other(4), Player(), today));
    Offer(std::make_unique<CMarkedOpenedAction>(Other(0), Player(), today));
    Offer(std::make_unique<CEmbargoAction>(Other(1), Player(), today));
    auto answered = Alliance(Other(2), Player(), today);
    answered->SetType(2);
    Offer(std::move(answered));
    Frame();
    EXPECT_TRUE(m_player->GetPendingDiplomaticActions().empty());
    std::vector<std::string> icons;
    for (const auto& icon : Bar().GetIcons())
        icons.push_back(std::to_string(icon->GetType()) + " " + icon->GetTag().GetText() + " " +
                        (dynamic_cast<CAskMilitaryAccess*>(icon->GetDialog()) ? "access" : "other"));
    const auto expected = std::vector<std::string>{
        "1 " + Other(0).GetText() + " other",  "3 " + Other(1).GetText() + " other",
        "4 " + Other(2).GetText() + " other",  "7 " + Other(3).GetText() + " access",
        "8 " + Other(4).GetText() + " access", "13 " + Other(0).GetText() + " other"};
    EXPECT_EQ(icons, expected);
    EXPECT_TRUE(m_answers.texts.empty());
    // Waiting dialogs are hidden.
    for (const auto& icon : Bar().GetIcons()) EXPECT_FALSE(icon->GetDialog()->GetWindow()->IsVisible());
}

// Only this machine's primary human keeps the dialog: a second player of the
// same country never sees proposals (no icon), nor does a screen without an
// entry.
TEST_F(ProposalRoadTest, OnlyThePrimaryLocalPlayerGetsAnIcon) {
    const struct {
        const char* name;
        bool primary;
        size_t icons;
    } cases[] = {{"primary", true, 1}, {"not primary", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_screen->MakeOfferIcons(m_screen->GetOfferBar());
        State().FindPlayer(State().GetLocalMachineId()).primaryLocal = c.primary;
        Offer(Alliance(Other(0), Player(), State().GetCurrentDate()));
        Frame();
        EXPECT_EQ(Bar().GetIcons().size(), c.icons);
        EXPECT_TRUE(m_answers.texts.empty());
    }
}

// A new bar (a loaded save, the screen entered again) starts empty while the
// game still holds the player's proposals open: the next frame asks each of
// them again, once, and only those to the player; the answer matches the
// open proposal.
TEST_F(ProposalRoadTest, ANewBarAsksTheOpenProposalsAgain) {
    const CKT7Date today = State().GetCurrentDate();
    Offer(Alliance(Other(0), Player(), today));
    Offer(std::make_unique<CRoyalMarriageAction>(Other(1), Player(), today));
    GetGameDiplomacy().GetOpenProposals().Record(*Alliance(Other(2), Other(3), today), today);
    Frame();
    ASSERT_EQ(Bar().GetIcons().size(), 2u);
    // Until this machine's entry is the country's primary human (a load
    // before the start's controller order ran) the new bar waits.
    const std::vector<std::string> both = {"3 " + Other(0).GetText(), "1 " + Other(1).GetText()};
    const struct {
        const char* name;
        bool newBar;
        bool primary;
        std::vector<std::string> icons;
    } cases[] = {{"the same bar", false, true, both},
                 {"a new bar, not yet primary", true, false, {}},
                 {"then primary", false, true, both},
                 {"a new bar", true, true, both},
                 {"the next frame", false, true, both}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.newBar) m_screen->MakeOfferIcons(m_screen->GetOfferBar());
        State().FindPlayer(State().GetLocalMachineId()).primaryLocal = c.primary;
        Frame();
        std::vector<std::string> icons;
        for (const auto& icon : Bar().GetIcons())
            icons.push_back(std::to_string(icon->GetType()) + " " + icon->GetTag().GetText());
        EXPECT_EQ(icons, c.icons);
    }
    Bar().GetIcons()[0]->OnClick();
    Frame();
    const auto open = Open<CAskAlliance>();
    ASSERT_EQ(open.size(), 1u);
    Button(*open[0], "AgreeButton").Click();
    EXPECT_EQ(m_answers.texts, std::vector<std::string>{"ALLIANCE 2"});
    auto answer = Alliance(Other(0), Player(), today);
    answer->SetType(2);
    EXPECT_NE(GetGameDiplomacy().GetOpenProposals().FindMatch(*answer), nullptr);
}

// Clicking the icon opens the dialog; agreeing posts the copy accepted,
// once; the dialog goes at the next frame. A right click declines.
TEST_F(ProposalRoadTest, AClickOpensTheDialogAndItAnswersOnce) {
    Offer(Alliance(Other(0), Player(), State().GetCurrentDate()));
    Offer(std::make_unique<CRoyalMarriageAction>(Other(1), Player(), State().GetCurrentDate()));
    Frame();
    ASSERT_EQ(Bar().GetIcons().size(), 2u);
    Bar().GetIcons()[0]->GetWindow()->GetButton(CDiploIcon::kButton)->Click();
    Frame();
    ASSERT_EQ(Bar().GetIcons().size(), 1u);
    const auto open = Open<CAskAlliance>();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_TRUE(open[0]->GetWindow()->IsVisible());
    EXPECT_EQ(Button(*open[0], "AgreeButton").GetCaption(), Text("ACCEPT"));
    Button(*open[0], "AgreeButton").Click();
    Button(*open[0], "AgreeButton").Click();
    open[0]->OnDecline();
    EXPECT_EQ(m_answers.texts, std::vector<std::string>{"ALLIANCE 2"});
    Frame();
    EXPECT_TRUE(Open<CAskAlliance>().empty());
    // The marriage slid into the first place; its right click declines.
    EXPECT_EQ(Bar().GetContainer()->GetSubWindow("diploicon_0"), Bar().GetIcons()[0]->GetWindow());
    Bar().GetIcons()[0]->OnRightClick();
    Frame();
    EXPECT_TRUE(Bar().GetIcons().empty());
    EXPECT_EQ(m_answers.texts, (std::vector<std::string>{"ALLIANCE 2", "RM 1"}));
}

// An offer dated 10 January is still open on 10 March and is declined at the
// first check after it.
TEST_F(ProposalRoadTest, AnOpenDialogDeclinesAfterTwoMonths) {
    SetDate("1450.1.10");
    Offer(Alliance(Other(0), Player(), CKT7Date("1450.1.10")));
    Frame();
    ASSERT_EQ(Bar().GetIcons().size(), 1u);
    Bar().GetIcons()[0]->OnClick();
    Frame();
    ASSERT_EQ(Open<CAskAlliance>().size(), 1u);
    EXPECT_EQ(Open<CAskAlliance>()[0]->GetExpiry().ToString(), CKT7Date("1450.3.10").ToString());
    SetDate("1450.3.10");
    Frame();
    EXPECT_EQ(Open<CAskAlliance>().size(), 1u);
    EXPECT_TRUE(m_answers.texts.empty());
    SetDate("1450.3.11");
    Frame();
    EXPECT_TRUE(Open<CAskAlliance>().empty());
    EXPECT_EQ(m_answers.texts, std::vector<std::string>{"ALLIANCE 1"});
}

// The alliance declines once the pair is allied or the recipient is at war
// with the actor, within the two months.
TEST_F(ProposalRoadTest, TheAllianceDeclinesOnceAlliedOrAtWar) {
    const struct {
        const char* name;
        bool allied;
    } cases[] = {{"allied", true}, {"at war", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_answers.texts.clear();
        ClearGameRelations();
        ClearGameWars();
        Offer(Alliance(Other(0), Player(), State().GetCurrentDate()));
        Frame();
        ASSERT_EQ(Bar().GetIcons().size(), 1u);
        Bar().GetIcons()[0]->OnClick();
        Frame();
        ASSERT_EQ(Open<CAskAlliance>().size(), 1u);
        if (c.allied) {
            auto alliance = std::make_unique<CAlliance>();
            alliance->Init(Other(0), Player(), State().GetCurrentDate());
            AddGameRelation(std::move(alliance));
        } else {
            CWar* war = AddGameWar(std::make_unique<CWar>());
            war->AddAttacker(Player());
            war->AddDefender(Other(0));
        }
        Frame();
        EXPECT_TRUE(Open<CAskAlliance>().empty());
        EXPECT_EQ(m_answers.texts, std::vector<std::string>{"ALLIANCE 1"});
    }
}

// An answered copy logs its kind's line on the Error channel verbatim and
// fills nothing; the dialog is invalid and posts nothing.
TEST_F(ProposalRoadTest, AnAnsweredCopyLogsItsLineAndFillsNothing) {
    const CKT7Date today = State().GetCurrentDate();
    const struct {
        std::unique_ptr<CDiplomaticAction> action;
        const char* line;
    } cases[] = {
        {std::make_unique<CRoyalMarriageAction>(Other(0), Player(), today),
         "Atempted to open marriage proposal screen when not actually a proposal"},
        {Alliance(Other(0), Player(), today), "Atempted to alliance proposal screen when not actually a proposal"},
        {std::make_unique<CTradeAgreementAction>(Other(0), Player(), today),
         "Atempted to open trade agreement proposal screen when not actually a proposal"},
        {std::make_unique<CSellProvince>(Other(0), Player(), today),
         "Atempted to open sellprov screen when not actually a proposal"},
        {std::make_unique<CMarkedOpenedAction>(Other(0), Player(), today),
         "Atempted to open Open market proposal screen when not actually a proposal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        c.action->SetType(2);
        CLogCapture log;
        std::unique_ptr<CDiplomacyDialog> dialog = MakeProposalDialog(*m_screen, *c.action);
        ASSERT_NE(dialog, nullptr);
        bool logged = false;
        for (const SCapturedLogLine& line : log.Lines())
            logged = logged || (line.channel == LOG_ERROR && line.text == std::string(c.line) + "\n");
        EXPECT_TRUE(logged);
        EXPECT_EQ(Description(*dialog), "");
        EXPECT_FALSE(dialog->IsActive());
        dialog->OnAgree();
        EXPECT_TRUE(m_answers.texts.empty());
    }
}

// The window grows by the texts' heights less 170 once they sum above the
// threshold (400; 200 for the peace offer), and both buttons move as much.
TEST_F(ProposalRoadTest, TheWindowFitsItsText) {
    const struct {
        int32_t title, description, threshold, growth;
    } cases[] = {{200, 200, 400, 0}, {200, 201, 400, 231}, {100, 100, 200, 0}, {100, 101, 200, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(CDiplomacyDialog::GetFitGrowth(c.title, c.description, c.threshold), c.growth)
            << c.title << " + " << c.description;
}

// The sale shows its price as a decimal integer.
TEST_F(ProposalRoadTest, TheSaleNamesItsPrice) {
    for (const int32_t price : {0, -5}) {
        CSellProvince sale(Other(0), Player(), State().GetCurrentDate());
        sale.SetProvince(m_city->GetId());
        sale.SetAmount(price);
        CSellProvinceRequest dialog(*m_screen, sale);
        EXPECT_NE(Description(dialog).find(" " + std::to_string(price)), std::string::npos) << Description(dialog);
        EXPECT_NE(Description(dialog).find(m_city->GetName()), std::string::npos);
    }
}

// --- the call to arms ---------------------------------------------------------------------------------------------

class CallToArmsTest : public ProposalWorld {
protected:
    // The caller 0 at war with the enemy 1; the player is asked.
    CWar* Fight(bool callerAttacks) {
        CWar* war = AddGameWar(std::make_unique<CWar>());
        if (callerAttacks) {
            war->AddAttacker(Other(0));
            war->AddDefender(Other(1));
        } else {
            war->AddAttacker(Other(1));
            war->AddDefender(Other(0));
        }
        return war;
    }
    std::string Describe() const { return CAskJoinWar::Describe(Other(0), Player(), Other(1)); }
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(CallToArmsTest, ADefenderCallingItsAllyNamesTheAlliance) {
    Fight(false);
    auto alliance = std::make_unique<CAlliance>();
    alliance->Init(Other(0), Player(), State().GetCurrentDate());
    AddGameRelation(std::move(alliance));
    const std::string text = Describe();
    EXPECT_TRUE(Has(text, Text("WCRD_DEF"))) << text;
    EXPECT_FALSE(Has(text, Text("WCRD_ATT")));
}

TEST_F(CallToArmsTest, ADefenderWithNoTieWarnsNamingTheEnemy) {
    Fight(false);
    const std::string text = Describe();
    const std::string warning = ViewText("WCRD_WARNING", {{"WHO", m_others[1]->GetName()}});
    EXPECT_TRUE(Has(text, warning)) << text;
}

// An attacker: "WCRD_ATT", then a line break and the stability lines.
TEST_F(CallToArmsTest, AnAttackerAddsTheStabilityExplanation) {
    Fight(true);
    const std::string text = Describe();
    const size_t at = text.find(Text("WCRD_ATT"));
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at + Text("WCRD_ATT").size(), 1), "\n");
}

// The other side's LIST: "A", "A AND B", "A, B AND C".
TEST_F(CallToArmsTest, TheListOfTheOtherSide) {
    CWar* war = Fight(true);
    const std::string a = m_others[1]->GetName(), b = m_others[2]->GetName(), c = m_others[3]->GetName();
    const std::string andText = Text("AND");
    const auto opening = [&](const std::string& list) {
        return ViewText("CALLREQDESC", {{"COUNTRY", m_others[0]->GetName()}, {"LIST", list}});
    };
    EXPECT_EQ(Describe().rfind(opening(a), 0), 0u) << Describe();
    war->AddDefender(Other(2));
    EXPECT_EQ(Describe().rfind(opening(a + " " + andText + b), 0), 0u) << Describe();
    war->AddDefender(Other(3));
    EXPECT_EQ(Describe().rfind(opening(a + ", " + b + " " + andText + c), 0), 0u) << Describe();
}

// A defender warned only of the enemy's allies.
TEST_F(CallToArmsTest, ADefenderIsWarnedOfAlliesOnly) {
    Fight(false);
    auto alliance = std::make_unique<CAlliance>();
    alliance->Init(Other(1), Other(2), State().GetCurrentDate());
    AddGameRelation(std::move(alliance));
    // Only a country holding land counts among the allies.
    m_unowned->SetOwner(Other(2), State().GetCurrentDate(), false, false);
    m_others[1]->UpdateProvinceTotals();
    ASSERT_EQ(m_others[1]->GetAllies().size(), 1u);
    const std::string text = Describe();
    EXPECT_TRUE(Has(text, ViewText("CW_WARNALLIES2", {{"ENEMY", m_others[1]->GetName()},
                                                      {"COUNTRY", m_others[2]->GetName() + " (@" +
                                                                      Other(2).GetText() + ")"}})))
        << text;
}

// --- the peace offer --------------------------------------------------------------------------------------------

class PeaceOfferTest : public ProposalWorld {};

TEST_F(PeaceOfferTest, LeadsAndTermsByTheDemandFlag) {
    CWar* war = AddGameWar(std::make_unique<CWar>());
    war->AddAttacker(Other(0));
    war->AddDefender(Player());
    CPeaceOffer terms;
    terms.SetTreasury(50);
    for (const bool demand : {true, false}) {
        SCOPED_TRACE(demand ? "demand" : "offer");
        terms.SetDemand(demand);
        CRequestPeaceAction request(Other(0), Player(), terms, State().GetCurrentDate());
        const std::string expected =
            ViewText("PEACEOFFERDESC", {{"COUNTRY", m_others[0]->GetName()}}) + "\n" + Text("PO_WELEAD") +
            Text("PO_THEYLEAD") + "\n" +
            (demand ? terms.Describe(Other(0), Player()) : terms.Describe(Player(), Other(0)));
        EXPECT_EQ(CAskPeaceOffer::Describe(request), expected);
    }
    // Peace made meanwhile: the open dialog declines.
    terms.SetDemand(false);
    Offer(std::make_unique<CRequestPeaceAction>(Other(0), Player(), terms, State().GetCurrentDate()));
    Frame();
    ASSERT_EQ(Bar().GetIcons().size(), 1u);
    EXPECT_EQ(Bar().GetIcons()[0]->GetType(), 2);
    Bar().GetIcons()[0]->OnClick();
    Frame();
    ASSERT_EQ(Open<CAskPeaceOffer>().size(), 1u);
    ClearGameWars();
    Frame();
    EXPECT_TRUE(Open<CAskPeaceOffer>().empty());
    EXPECT_EQ(m_answers.texts, std::vector<std::string>{"PEACE 1"});
}

// A request for a war that is not there is no proposal: no description.
TEST_F(PeaceOfferTest, NoWarNoProposal) {
    CRequestPeaceAction request(Other(0), Player(), CPeaceOffer(), State().GetCurrentDate());
    EXPECT_EQ(CAskPeaceOffer::Describe(request), "");
    CAskPeaceOffer dialog(*m_screen, request);
    EXPECT_FALSE(dialog.IsActive());
}

// --- asked of the player, or settled on his machine ------------------------------------------------------------

// The overlord's view builds its demand of annexation with value false; the
// human vassal is asked all the same, and its answer goes back.
TEST_F(ProposalRoadTest, TheViewsAnnexationDemandAsksAHumanVassal) {
    auto vassalage = std::make_unique<CVassal>();
    vassalage->Init(Other(0), Player(), CKT7Date("1430.1.1"));
    AddGameRelation(std::move(vassalage));
    std::unique_ptr<CDiplomaticAction> demand;
    for (auto& action : m_others[0]->GetDiplomaticActions(Player()))
        if (action->GetActionType() == KW_ANNEXATIONACTION) demand = std::move(action);
    ASSERT_NE(demand, nullptr);
    ASSERT_FALSE(demand->IsEstablish());
    demand->SetDate(State().GetCurrentDate());
    Offer(std::move(demand));
    Frame();
    ASSERT_EQ(Bar().GetIcons().size(), 1u);
    EXPECT_EQ(Bar().GetIcons()[0]->GetType(), 5);
    ASSERT_NE(dynamic_cast<CAskAnnexation*>(Bar().GetIcons()[0]->GetDialog()), nullptr);
    Bar().GetIcons()[0]->GetDialog()->OnAgree();
    EXPECT_EQ(m_answers.texts, std::vector<std::string>{"ANNEX 2"});
}

// A call to arms between union partners is not put to the player: the
// recipient's machine posts it accepted at once, whichever partner leads. A
// call to another country while the war lacks it waits behind its icon; a
// call that the war already answered asks nothing.
TEST_F(ProposalRoadTest, AUnionPartnerAnswersACallToArmsAtOnce) {
    const CKT7Date today = State().GetCurrentDate();
    CWar* war = AddGameWar(std::make_unique<CWar>());
    war->AddAttacker(Other(0));
    war->AddDefender(Other(1));
    const struct {
        const char* name;
        int senior;  // -1: no union; 0: the caller leads, 1: the player leads
        bool inWar;
        std::vector<std::string> posted;
        size_t icons;
    } cases[] = {
        {"caller leads the union", 0, false, {"CALL 2"}, 0},
        {"called leads the union", 1, false, {"CALL 2"}, 0},
        {"no union", -1, false, {}, 1},
        {"already in the war", -1, true, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_answers.texts.clear();
        m_screen->MakeOfferIcons(m_screen->GetOfferBar());
        ClearGameRelations();
        if (c.senior >= 0) {
            auto tie = std::make_unique<CUnion>();
            if (c.senior == 0)
                tie->Init(Other(0), Player(), CKT7Date("1440.1.1"));
            else
                tie->Init(Player(), Other(0), CKT7Date("1440.1.1"));
            AddGameRelation(std::move(tie));
        }
        if (c.inWar) war->AddAttacker(Player());
        Offer(std::make_unique<CCallAllyAction>(Other(0), Player(), Other(1), today));
        Frame();
        EXPECT_EQ(m_answers.texts, c.posted);
        EXPECT_EQ(Bar().GetIcons().size(), c.icons);
        for (const auto& icon : Bar().GetIcons()) EXPECT_EQ(icon->GetType(), 9);
    }
}
