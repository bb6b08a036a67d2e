// The game state's save block on the province tests' strip world with a
// running game: the golden save with every row kind, save -> load -> save
// byte for byte, loads that leave nothing of the game before, a cut-off save,
// the id rows and counters, and a save written by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "commands/DiplomaticActionCommand.h"
#include "country/Advisor.h"
#include "country/CountryHistory.h"
#include "country/CountryRecords.h"
#include "country/Empire.h"
#include "country/EnvoyPool.h"
#include "country/GameRelations.h"
#include "country/Monarch.h"
#include "country/Papacy.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "data/Token.h"
#include "diplomacy/DiplomaticActions.h"
#include "diplomacy/OpenProposals.h"
#include "game/GameStart.h"
#include "map/RebelFaction.h"
#include "map/RebelManager.h"
#include "map/RebelType.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "military/UnitIds.h"
#include "rules/Flags.h"
#include "source/commands/CommandWorld.h"
#include "support/LogCapture.h"

namespace {

const std::filesystem::path kGameStateGolden =
    std::filesystem::path(KT7_SOURCE_DIR) / "tests/source/game/golden/gamestate-save.txt";

std::string ReadGameStateGolden() {
    std::ifstream in(kGameStateGolden, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int32_t CountLinesWith(const CLogCapture& capture, const std::string& part) {
    return static_cast<int32_t>(std::count_if(capture.Lines().begin(), capture.Lines().end(),
                                              [&](const SCapturedLogLine& l) { return l.text.find(part) != std::string::npos; }));
}

class GameStateSaveTest : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        // umbral appears during play: its start date makes it a late
        // religion, enabled once its day is set.
        Read("date = \"1500.1.1\"\r\n", [](CReader& r) { GetReligionDatabase().Find("umbral")->Read(r); });
        SetNextMonarchNumber(1);
        SetLeaderIdCounter(1);
        SetNextAdvisorNumber(1);
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
    }

    void TearDown() override {
        m_game.Reset();
        m_game.ResetObjectCounters();
        DestroyRebelTypeDatabase();
        CCommandWorld::TearDown();
    }

    std::string SaveText() const {
        return WriteText([this](CWriter& writer) { writer.WriteTopLevel(m_game); });
    }

    bool LoadText(const std::string& text) {
        CInput input = CInput::Text(text, "save.txt");
        return m_game.Load(*input);
    }

    template <class T>
    T& Relate(const char* first, const char* second, const char* start) {
        auto relation = std::make_unique<T>();
        relation->Init(Tag(first), Tag(second), CKT7Date(start));
        T& made = *relation;
        AddGameRelation(std::move(relation));
        return made;
    }

    // A game holding one of every row kind the writer knows.
    void FillGame() {
        SetNextMonarchNumber(12);
        // Two cardinals (numbers 1 and 2, the counter left at 3), one of
        // them bribed once, the curia, a crusade and an excommunication.
        m_game.SetNextCardinalNumber(1);
        CCardinal& bribed = m_game.GetPapacy().AddCardinal(Tag("VEL"));
        bribed.SetName("Aldric");
        bribed.SetLocation(&P(2));
        bribed.SetController(Tag("ORM"));
        bribed.SetLastBribe(CKT7Date("1449.5.1"));
        CCardinal& seated = m_game.GetPapacy().AddCardinal(Tag("TAM"));
        seated.SetName("Jan");
        seated.SetLocation(&P(4));
        m_game.GetPapacy().SetController(Tag("ORM"));
        m_game.GetPapacy().StartCrusade(Tag("KAL"));
        m_game.GetPapacy().SetLastExcommunication(CKT7Date("1448.1.1"));
        SetLeaderIdCounter(5);
        SetNextAdvisorNumber(9);
        SetNextUnitNumber(31);
        m_game.GetFlags().SetFlag("plague_year");
        m_game.SetRevolutionTarget(Tag("ORM"));
        for (int i = 0; i < 3; ++i) m_game.CreateSynchronisedId();
        // A faction the game can use: its type, culture, religion and home
        // are known (one naming what the game lacks is left out of a load).
        GetRebelTypeDatabase().Add(std::make_unique<CRebelType>("heretics"));
        auto faction = std::make_unique<CRebelFaction>();
        EXPECT_TRUE(ReadFromText(*faction, "type = \"heretics\" culture = ostran religion = aurelic province = 3 "
                                           "kind = heretic name = \"Free Men of Kallor\" provinces = { 3 4 } "
                                           "leader = { name = Jan skill = 2 }\r\n")
                        .empty());
        m_game.AddRebelFaction(std::move(faction));
        m_game.GetEmpire().SetEmperor(Tag("TAM"), false);
        m_game.GetEmpire().AddPastEmperor(CCountryIntDate(3, Tag("KAL"), CKT7Date("1440.2.1")));
        GetReligionDatabase().Find("aurelic")->SetDefender(Tag("VEL"));
        GetReligionDatabase().Find("umbral")->SetEnabledDate(CKT7Date("1449.3.1"));
        m_game.GetAdvisors();
        m_game.GetIncomeStatistics().AddPoint("VEL", 120, 1449);
        m_game.GetNationSizeStatistics().AddPoint("VEL", 3, 1449);
        m_game.GetInflationStatistics().AddPoint("VEL", 2, 1449);
        Relate<CAlliance>("VEL", "ORM", "1441.1.1");
        Relate<CGuarantee>("VEL", "TAM", "1442.1.1");
        Relate<CRoyalMarriage>("ORM", "TAM", "1443.1.1");
        Relate<CUnion>("VEL", "KAL", "1444.1.1");
        Relate<CVassal>("ORM", "KAL", "1445.1.1");
        Relate<CCasusBelli>("TAM", "KAL", "1450.1.1");
        Relate<CTradeAgreement>("VEL", "ORM", "1446.1.1");
        Relate<CWarning>("TAM", "VEL", "1447.1.1");
        auto& subsidies = Relate<CSubsidies>("ORM", "VEL", "1448.1.1");
        subsidies.SetAmount(CFixedPoint(2500));
        subsidies.SetDuration(12);
        Relate<COpenMarket>("KAL", "TAM", "1449.1.1");
        Relate<CAlliance>("TAM", "KAL", "1449.6.1").SetCancelled(true);
        // A privateer of VEL at sea and the zone the pirates last put to sea in.
        auto privateer = std::make_unique<CNavy>();
        CNavy& navy = *privateer;
        navy.SetId(CId(CRebelManager::kRebelIdType, 20));
        navy.SetName("Velmaric Privateers");
        navy.SetSponsor(Tag("VEL"));
        Country("PIR").AddUnit(std::move(privateer));
        navy.SetOwner(Tag("PIR"));
        navy.SetLocation(&P(9));
        m_game.NotePirateZone(9);
        // A fleet of VEL carrying two armies, and a rebel army standing
        // with VEL.
        auto owned = std::make_unique<CNavy>();
        CNavy& fleet = *owned;
        fleet.SetId(CId(43, 20));
        fleet.SetName("Home Fleet");
        fleet.SetOwner(Tag("VEL"));
        Country("VEL").AddUnit(std::move(owned));
        fleet.SetLocation(&P(9));
        for (int32_t id : {21, 22}) {
            auto carried = std::make_unique<CArmy>();
            carried->SetId(CId(43, id));
            carried->SetName("Marines " + std::to_string(id));
            carried->SetOwner(Tag("VEL"));
            carried->SetLocation(&P(9));
            fleet.LoadArmy(*carried);
            Country("VEL").AddUnit(std::move(carried));
        }
        auto rebels = std::make_unique<CArmy>();
        rebels->SetId(CId(CRebelManager::kRebelIdType, 21));
        rebels->SetName("Velmaric Loyalists");
        rebels->SetOwner(Tag("REB"));
        rebels->SetFriendTag(Tag("VEL"));
        rebels->SetLocation(&P(3));
        Country("REB").AddUnit(std::move(rebels));
    }
};

TEST_F(GameStateSaveTest, GoldenSaveHoldsEveryRowKindInOrder) {
    FillGame();
    const std::string save = SaveText();
    if (std::getenv("KT7_WRITE_GAMESTATE_GOLDEN")) std::ofstream(kGameStateGolden, std::ios::binary) << save;
    EXPECT_EQ(save, ReadGameStateGolden());
    // The rows in the block's order, each once where it is written once.
    const char* rows[] = {"\ndate=",    "\nplayer=\"VEL\"", "\nmonarch=12",  "\ncardinal=3",  "\nleader=5",
                          "\nadvisor=9", "\nrebel=2",        "\nunit=31",     "\nflags=",       "\ngameplaysettings=",
                          "\nrevolution_target=\"ORM\"",     "\nid=",         "\nrebel_faction=",
                          "\nrecent_pirate_zones={\n    9 }", "\nemperor=\"TAM\"",
                          "\nold_emperor=", "\naurelic=\"VEL\"", "\numbral=",  "\npapacy={\n    controller=\"ORM\"",      "\ntrade=",
                          "\n1=",       "\n9=",             "\nVEL=",        "\nKAL=",         "\nactive_advisors=",
                          "\ndiplomacy=", "\ncombat=",      "\nincome_statistics=", "\nnation_size_statistics=",
                          "\ninflation_statistics="};
    size_t at = 0;
    for (const char* row : rows) {
        const size_t found = ("\n" + save).find(row, at);
        ASSERT_NE(found, std::string::npos) << row << " missing or out of order";
        at = found;
    }
    EXPECT_NE(save.find("\nid={\n    id=3\n    type=4712\n}"), std::string::npos);
    // The cancelled alliance is left out; subsidies carry amount and
    // duration.
    EXPECT_EQ(save.find(" cancel="), std::string::npos);
    EXPECT_EQ(save.find("start_date=\"1449.6.1\""), std::string::npos);
    EXPECT_NE(save.find("amount=2.500"), std::string::npos);
    EXPECT_NE(save.find("duration=12"), std::string::npos);
}

TEST_F(GameStateSaveTest, ASavedCardinalTheGameCannotTakeIsDroppedWithALogLine) {
    const struct {
        const char* cardinal;
        const char* logged;  // null: kept
    } cases[] = {
        {"name=\"A\" location=2 controller=\"VEL\" id={ id=2 type=42 }", nullptr},
        {"name=\"B\" location=2 controller=\"VEL\" id={ id=2 type=41 }",
         "Cardinal 2 of type 41 (location 2) dropped from savegame: its id is no cardinal's"},
        {"name=\"C\" location=2 controller=\"VEL\" id={ id=0 type=42 }",
         "Cardinal 0 of type 42 (location 2) dropped from savegame: its id is no cardinal's"},
        {"name=\"D\" location=2 controller=\"VEL\" id={ id=5 type=42 }",
         "Cardinal 5 of type 42 (location 2) dropped from savegame: its number is not below the cardinal counter"},
        {"name=\"E\" location=0 controller=\"VEL\" id={ id=3 type=42 }",
         "Cardinal 3 of type 42 (location 0) dropped from savegame: its location is no province"},
        {"name=\"F\" location=10 controller=\"VEL\" id={ id=3 type=42 }",
         "Cardinal 3 of type 42 (location 10) dropped from savegame: its location is no province"},
        {"name=\"G\" location=2 badboy=10000 controller=\"VEL\" id={ id=2 type=42 }", nullptr},
        {"name=\"H\" location=2 badboy=-1 controller=\"VEL\" id={ id=2 type=42 }",
         "Cardinal 2 of type 42 (location 2) dropped from savegame: its change count is out of range"},
        {"name=\"I\" location=2 badboy=10001 controller=\"VEL\" id={ id=2 type=42 }",
         "Cardinal 2 of type 42 (location 2) dropped from savegame: its change count is out of range"},
    };
    for (const auto& c : cases) {
        CLogCapture capture;
        // The first cardinal holds number 1: a second with it is refused too.
        ASSERT_TRUE(LoadText(std::string("cardinal=5\r\npapacy={ controller=\"VEL\" "
                                         "cardinal={ name=\"Z\" location=3 controller=\"TAM\" id={ id=1 type=42 } } "
                                         "cardinal={ name=\"Y\" location=3 controller=\"TAM\" id={ id=1 type=42 } } "
                                         "cardinal={ ") +
                             c.cardinal + " } }\r\n}\r\n"));
        const CPapacy::CardinalList& cardinals = m_game.GetPapacy().GetCardinals();
        ASSERT_EQ(cardinals.size(), c.logged ? 1u : 2u) << c.cardinal;
        EXPECT_EQ(cardinals.front()->GetName(), "Z");
        EXPECT_EQ(cardinals.front()->GetLocation(), &P(3));
        EXPECT_EQ(FindObjectById(CId(CCardinal::kIdType, 1)), cardinals.front().get());
        EXPECT_EQ(CountLinesWith(capture, "Cardinal 1 of type 42 (location 3) dropped from savegame: its id is taken"),
                  1);
        EXPECT_EQ(CountLinesWith(capture, "dropped from savegame"), c.logged ? 2 : 1) << c.cardinal;
        if (c.logged) { EXPECT_EQ(CountLinesWith(capture, c.logged), 1) << c.cardinal; }
    }
}

TEST_F(GameStateSaveTest, SaveLoadSaveIsByteIdenticalAndRelinksTheRelations) {
    FillGame();
    const std::string first = SaveText();
    ASSERT_TRUE(LoadText(first));
    EXPECT_TRUE(m_game.IsLoadedFromSave());
    EXPECT_EQ(SaveText(), first);
    // Ten relations in saved order, each linked as made in play.
    const auto& relations = GetGameRelations();
    ASSERT_EQ(relations.size(), 10u);
    EXPECT_EQ(relations.front()->GetType(), KW_ALLIANCE);
    EXPECT_EQ(relations.back()->GetType(), KW_OPEN_MARKET);
    const CDiplomacyStatus* velToOrm = Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex());
    EXPECT_EQ(velToOrm->GetAlliance(), relations[0].get());
    EXPECT_EQ(velToOrm->GetTradeAgreement(), relations[6].get());
    const auto& subsidies = static_cast<const CSubsidies&>(*relations[8]);
    EXPECT_EQ(subsidies.GetAmount().GetRaw(), 2500);
    EXPECT_EQ(subsidies.GetDuration(), 12);
    EXPECT_EQ(Country("ORM").GetDiplomacyStatus(Tag("VEL").GetIndex())->GetSubsidies(), relations[8].get());
    EXPECT_EQ(m_game.GetRebelFactions().size(), 1u);
    EXPECT_EQ(m_game.GetRebelFactions()[0]->GetId(), CId(CRebelFaction::kIdType, 1));
    // The pirates' zones and the privateer's sponsor come back with the game.
    EXPECT_EQ(m_game.GetRecentPirateZones(), std::vector<int32_t>{9});
    ASSERT_EQ(Country("PIR").GetUnits().size(), 1u);
    EXPECT_EQ(Country("PIR").GetUnits()[0]->GetSponsor(), Tag("VEL"));
    EXPECT_EQ(Country("PIR").GetUnits()[0]->GetLocation(), &P(9));
    // The papacy comes back whole, its cardinals under their own ids.
    const CPapacy& papacy = m_game.GetPapacy();
    EXPECT_EQ(papacy.GetController(), Tag("ORM"));
    EXPECT_EQ(papacy.GetCrusadeTarget(), Tag("KAL"));
    ASSERT_EQ(papacy.GetCardinals().size(), 2u);
    const CCardinal& bribed = *papacy.GetCardinals().front();
    EXPECT_EQ(bribed.GetChanges(), 1);
    EXPECT_EQ(bribed.GetLocation(), &P(2));
    EXPECT_EQ(FindObjectById(CId(CCardinal::kIdType, 1)), &bribed);
    EXPECT_EQ(m_game.GetNextCardinalNumber(), 3);
}

// Diplomatic actions waiting in two countries' lists, each kind with its own
// members, and the proposals still open: the whole game saves, loads and
// saves again byte for byte in both forms, and the members come back.
TEST_F(GameStateSaveTest, PendingActionsAndOpenProposalsSaveLoadSaveByteIdentical) {
    FillGame();
    const CKT7Date day("1450.5.20");
    auto loan = std::make_unique<COfferLoan>(Tag("ORM"), Tag("VEL"), day);
    loan->SetAmount(300);
    loan->SetDuration(24);
    loan->SetInterest(5);
    loan->SetLoanId(CId(4713, 9));
    auto call = std::make_unique<CCallAllyAction>(Tag("ORM"), Tag("VEL"), day);
    call->SetVersus(Tag("TAM"));
    auto sale = std::make_unique<CSellProvince>(Tag("ORM"), Tag("VEL"), day);
    sale->SetProvince(4);
    sale->SetAmount(150);
    CPeaceOffer terms;
    terms.SetDemand(true);
    terms.SetTreasury(100);
    terms.AddProvince(2);
    terms.AddCore(3);
    terms.AddReleasedVassal(Tag("KAL"));
    terms.AddReleasedCountry(Tag("ORM"));
    auto peace = std::make_unique<CRequestPeaceAction>(Tag("TAM"), Tag("VEL"), terms, day);
    auto subsidy = std::make_unique<CWarSubsidy>(Tag("VEL"), Tag("ORM"), day);
    subsidy->SetDuration(12);
    subsidy->SetAmount(CFixedPoint(2500));
    auto declined = std::make_unique<CAllianceAction>(Tag("VEL"), Tag("ORM"), day);
    declined->SetType(1);
    COpenProposals& open = GetGameDiplomacy().GetOpenProposals();
    for (const CDiplomaticAction* proposal : {static_cast<CDiplomaticAction*>(loan.get()),
                                              static_cast<CDiplomaticAction*>(call.get()),
                                              static_cast<CDiplomaticAction*>(sale.get()),
                                              static_cast<CDiplomaticAction*>(peace.get())})
        open.Record(*proposal, day);
    open.Record(CAllianceAction(Tag("KAL"), Tag("TAM"), day), day);
    Country("VEL").AddPendingDiplomaticAction(std::move(loan));
    Country("VEL").AddPendingDiplomaticAction(std::move(call));
    Country("VEL").AddPendingDiplomaticAction(std::move(sale));
    Country("VEL").AddPendingDiplomaticAction(std::move(peace));
    Country("ORM").AddPendingDiplomaticAction(std::move(subsidy));
    Country("ORM").AddPendingDiplomaticAction(std::move(declined));

    const std::string text = SaveText();
    for (const char* key : {"offerloan={", "loan={", "callaction={", "versus=\"TAM\"", "sellprov={", "province=4",
                            "requestpeace={", "terms={", "releasevassal=\"KAL\"", "warsubsidy={",
                            "open_proposals={"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        const CBlob first = WriteToBlob(m_game, binary);
        CInput input = CInput::Of(first, binary, "save");
        ASSERT_TRUE(m_game.Load(*input));
        m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
        EXPECT_TRUE(StringOf(WriteToBlob(m_game, binary)) == StringOf(first)) << "the save after the load differs";
        EXPECT_EQ(SaveText(), text);

        const auto& pending = Country("VEL").GetPendingDiplomaticActions();
        ASSERT_EQ(pending.size(), 4u);
        const auto* loanBack = dynamic_cast<const COfferLoan*>(pending[0].get());
        ASSERT_NE(loanBack, nullptr);
        EXPECT_EQ(loanBack->GetAmount(), 300);
        EXPECT_EQ(loanBack->GetDuration(), 24);
        EXPECT_EQ(loanBack->GetInterest(), 5);
        EXPECT_EQ(loanBack->GetLoanId(), CId(4713, 9));
        EXPECT_EQ(pending[1]->GetEnemy(), Tag("TAM"));
        const auto* saleBack = dynamic_cast<const CSellProvince*>(pending[2].get());
        ASSERT_NE(saleBack, nullptr);
        EXPECT_EQ(saleBack->GetProvince(), 4);
        EXPECT_EQ(saleBack->GetAmount(), 150);
        const auto* peaceBack = dynamic_cast<const CRequestPeaceAction*>(pending[3].get());
        ASSERT_NE(peaceBack, nullptr);
        EXPECT_TRUE(peaceBack->GetTerms().HasSameTerms(terms));
        const auto& ormPending = Country("ORM").GetPendingDiplomaticActions();
        ASSERT_EQ(ormPending.size(), 2u);
        const auto* subsidyBack = dynamic_cast<const CWarSubsidy*>(ormPending[0].get());
        ASSERT_NE(subsidyBack, nullptr);
        EXPECT_EQ(subsidyBack->GetDuration(), 12);
        EXPECT_EQ(subsidyBack->GetAmount().GetRaw(), 2500);
        EXPECT_EQ(ormPending[1]->GetType(), 1);

        const auto& proposals = GetGameDiplomacy().GetOpenProposals().GetProposals();
        ASSERT_EQ(proposals.size(), 5u);
        EXPECT_EQ(proposals[0]->GetActionType(), KW_OFFERLOAN);
        EXPECT_EQ(proposals[1]->GetEnemy(), Tag("TAM"));
        EXPECT_EQ(proposals[4]->GetActor(), Tag("KAL"));
        // An answer to the loaded loan offer finds it: the id came back.
        COfferLoan answer(Tag("ORM"), Tag("VEL"), day);
        answer.SetLoanId(CId(4713, 9));
        answer.SetType(2);
        EXPECT_EQ(GetGameDiplomacy().GetOpenProposals().FindMatch(answer), proposals[0].get());
    }
}

// The ledger's sort memory is the player's view of this game only: a new or
// loaded game starts without it, and no save carries it.
TEST_F(GameStateSaveTest, TheLedgersSortMemoryIsNeitherSavedNorKept) {
    FillGame();
    const std::string without = SaveText();
    m_game.SetLedgerSort(3, "LEDGER_PRESTIGE", true);
    m_game.SetLedgerSort(29, "Name", false);
    m_game.SetLedgerSort(30, "Far", true);
    m_game.SetLedgerSort(-1, "Far", true);
    EXPECT_EQ(m_game.GetLedgerSortColumn(3), "LEDGER_PRESTIGE");
    EXPECT_TRUE(m_game.IsLedgerSortAscending(3));
    EXPECT_EQ(m_game.GetLedgerSortColumn(29), "Name");
    EXPECT_FALSE(m_game.IsLedgerSortAscending(29));
    EXPECT_EQ(m_game.GetLedgerSortColumn(30), "");
    EXPECT_FALSE(m_game.IsLedgerSortAscending(30));
    EXPECT_EQ(m_game.GetLedgerSortColumn(-1), "");
    EXPECT_EQ(SaveText(), without);
    ASSERT_TRUE(LoadText(without));
    EXPECT_EQ(m_game.GetLedgerSortColumn(3), "");
    EXPECT_FALSE(m_game.IsLedgerSortAscending(3));
    m_game.SetLedgerSort(5, "LEDGER_COUNTRY", true);
    m_game.Reset();
    EXPECT_EQ(m_game.GetLedgerSortColumn(5), "");
}

TEST_F(GameStateSaveTest, TwoLoadsInARowLeaveNothingOfTheFirstGame) {
    m_game.Reset();
    m_game.ResetObjectCounters();
    const std::string fresh = SaveText();
    FillGame();
    ASSERT_TRUE(LoadText(SaveText()));
    ASSERT_FALSE(m_game.GetRebelFactions().empty());
    ASSERT_TRUE(LoadText(fresh));
    EXPECT_EQ(SaveText(), fresh);
    EXPECT_TRUE(m_game.GetRebelFactions().empty());
    EXPECT_TRUE(GetGameRelations().empty());
    EXPECT_FALSE(GetReligionDatabase().Find("aurelic")->HasDefender());
    EXPECT_FALSE(GetReligionDatabase().Find("umbral")->IsEnabled());
    EXPECT_FALSE(m_game.GetEmpire().GetEmperor().IsValid());
    EXPECT_TRUE(m_game.GetEmpire().GetPastEmperors().empty());
    EXPECT_FALSE(m_game.GetRevolutionTarget().IsValid());
    EXPECT_EQ(m_game.CreateSynchronisedId(), CId(kRunTimeIdBaseType, 1));
}

TEST_F(GameStateSaveTest, CutOffSaveLeavesAFreshGameAndReportsFailure) {
    m_game.Reset();
    m_game.ResetObjectCounters();
    const std::string fresh = SaveText();
    FillGame();
    const std::string full = SaveText();
    // Cut inside the diplomacy block, after the provinces and countries.
    const std::string cut = full.substr(0, full.find("open_market"));
    CLogCapture capture;
    EXPECT_FALSE(LoadText(cut));
    EXPECT_EQ(CountLinesWith(capture, "Failed to load save file"), 1);
    EXPECT_FALSE(m_game.IsLoadedFromSave());
    EXPECT_EQ(SaveText(), fresh);
}

// Id rows: the game's type 4712 resumes the synchronised counter on every
// machine, this machine's type (4713 with prefix 1) its own counter, another
// machine's type nothing; numbers outside 1 .. 2^31 - 2 are refused.
struct SIdRowCase {
    const char* name;
    const char* row;
    int32_t synchronised;  // the next synchronised number
    int32_t local;         // the local counter afterwards (-1: unchanged)
    bool logged;
};

class GameStateIdRowTest : public GameStateSaveTest, public ::testing::WithParamInterface<SIdRowCase> {};

TEST_P(GameStateIdRowTest, MovesOnlyTheCountersItMay) {
    const SIdRowCase& c = GetParam();
    const int32_t localBefore = GetIdCounter();
    CLogCapture capture;
    ASSERT_TRUE(LoadText(std::string("date=\"1450.6.1\"\r\n") + c.row + "}\r\n"));
    EXPECT_EQ(CountLinesWith(capture, "in savegame refused"), c.logged ? 1 : 0);
    EXPECT_EQ(GetIdCounter(), c.local < 0 ? localBefore : c.local);
    EXPECT_EQ(m_game.CreateSynchronisedId(), CId(kRunTimeIdBaseType, c.synchronised));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GameStateIdRowTest,
    ::testing::Values(SIdRowCase{"GameType", "id={ id=40 type=4712 }\r\n", 41, -1, false},
                      SIdRowCase{"LocalType", "id={ id=77 type=4713 }\r\n", 1, 77, false},
                      SIdRowCase{"OtherMachine", "id={ id=500 type=4715 }\r\n", 1, -1, false},
                      SIdRowCase{"TopNumberRefused", "id={ id=2147483647 type=4712 }\r\n", 1, -1, true},
                      SIdRowCase{"HighestAccepted", "id={ id=2147483646 type=4712 }\r\n", 2147483647, -1, false}),
    [](const ::testing::TestParamInfo<SIdRowCase>& info) { return std::string(info.param.name); });

struct SCounterCase {
    const char* name;
    const char* row;
    int32_t (*get)(const CGameState&);
    int32_t expected;
    bool logged;
};

class GameStateCounterTest : public GameStateSaveTest, public ::testing::WithParamInterface<SCounterCase> {};

TEST_P(GameStateCounterTest, ReadsCountersInRangeOnly) {
    const SCounterCase& c = GetParam();
    CLogCapture capture;
    ASSERT_TRUE(LoadText(std::string(c.row) + "}\r\n"));
    EXPECT_EQ(c.get(m_game), c.expected);
    EXPECT_EQ(CountLinesWith(capture, "in savegame refused"), c.logged ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Counters, GameStateCounterTest,
    ::testing::Values(
        SCounterCase{"Monarch", "monarch=12\r\n", [](const CGameState&) { return GetNextMonarchNumber(); }, 12, false},
        SCounterCase{"MonarchZero", "monarch=0\r\n", [](const CGameState&) { return GetNextMonarchNumber(); }, 1, true},
        SCounterCase{"Leader", "leader=7\r\n", [](const CGameState&) { return GetLeaderIdCounter(); }, 7, false},
        SCounterCase{"Advisor", "advisor=4\r\n", [](const CGameState&) { return GetNextAdvisorNumber(); }, 4, false},
        SCounterCase{"Cardinal", "cardinal=6\r\n", [](const CGameState& g) { return g.GetNextCardinalNumber(); }, 6,
                     false},
        SCounterCase{"RebelNegative", "rebel=-5\r\n", [](const CGameState& g) { return g.GetNextRebelNumber(); }, 1,
                     true},
        SCounterCase{"UnitTop", "unit=2147483647\r\n", [](const CGameState&) { return GetNextUnitNumber(); }, 1,
                     true},
        SCounterCase{"Unit", "unit=2147483646\r\n", [](const CGameState&) { return GetNextUnitNumber(); },
                     2147483646, false}),
    [](const ::testing::TestParamInfo<SCounterCase>& info) { return std::string(info.param.name); });

// A counter row read after the objects it counts never takes the counter
// below their ids (they move it on as they are read): a lower number would
// be drawn again for a new ruler, and the save written would read back with
// another counter.
TEST_F(GameStateSaveTest, ACounterRowAfterTheRulersItCountsKeepsAboveTheirIds) {
    ASSERT_TRUE(LoadText("date=\"1450.6.1\"\r\n"
                         "VEL={ history={ 1440.1.1={ monarch={ name=\"Aldric I\" DIP=4 ADM=3 MIL=6 "
                         "id={ id=40 type=37 } } } } }\r\n"
                         "monarch=12\r\n}\r\n"));
    EXPECT_EQ(GetNextMonarchNumber(), 41);
    const std::string saved = SaveText();
    EXPECT_NE(saved.find("\nmonarch=41\n"), std::string::npos);
    ASSERT_TRUE(LoadText(saved));
    EXPECT_EQ(SaveText(), saved);
}

TEST_F(GameStateSaveTest, GameplayOptionsLeaveTheirCountersOut) {
    // monarch, advisor and leader are options 0, 1 and 2.
    ASSERT_TRUE(m_game.SetGameplayOptions({1, 1, 1, 0, 0, 0, 0, 0, 2, 0, 1, 0, 0, 0}));
    SetNextMonarchNumber(12);
    const std::string save = SaveText();
    for (const char* row : {"\nmonarch=", "\nleader=", "\nadvisor="}) EXPECT_EQ(save.find(row), std::string::npos) << row;
    EXPECT_EQ(save.find("revolution_target"), std::string::npos);
    EXPECT_EQ(save.find("emperor"), std::string::npos);
    ASSERT_TRUE(LoadText(save));
    EXPECT_EQ(GetNextMonarchNumber(), 1);
    EXPECT_FALSE(m_game.GetRevolutionTarget().IsValid());
    EXPECT_FALSE(m_game.GetEmpire().GetEmperor().IsValid());
}

TEST_F(GameStateSaveTest, HandWrittenSaveWithSeedsReligionRowsAndACancelledRelation) {
    m_game.SetCountryController(Tag("ORM"), CONTROLLER_LOCAL_HUMAN);
    const std::string save =
        "date=\"1451.2.3\"\r\n"
        "player=\"TAM\"\r\n"
        "seed=4711\r\n"
        "ai_seed=99\r\n"
        "gameplaysettings={ setgameplayoptions={ 1 1 1 1 1 1 1 1 1 1 1 1 } }\r\n"
        "aurelic=\"VEL\"\r\n"
        "umbral=\"ORM\"\r\n"
        "umbral={ year=1449 month=2 day=3 }\r\n"
        "0={ owner=\"VEL\" }\r\n"
        "10={ owner=\"VEL\" }\r\n"
        "diplomacy={\r\n"
        "    alliance={ first=\"VEL\" second=\"ORM\" cancel=yes }\r\n"
        "    history={ event={ date=\"1450.1.1\" } }\r\n"
        "    peace_treaty={ first=\"VEL\" second=\"TAM\" start_date=\"1450.1.1\" }\r\n"
        "    alliance={ first=\"VEL\" second=\"XYZ\" start_date=\"1450.1.1\" }\r\n"
        "    alliance={ first=\"TAM\" second=\"TAM\" start_date=\"1450.1.1\" }\r\n"
        "    open_market={ first=\"TAM\" second=\"KAL\" start_date=\"1450.1.1\" }\r\n"
        "}\r\n"
        "}\r\n";
    CLogCapture capture;
    ASSERT_TRUE(LoadText(save));
    EXPECT_EQ(m_game.GetCurrentDate(), CKT7Date("1451.2.3"));
    EXPECT_EQ(m_game.GetPlayerTag(), Tag("ORM"));
    EXPECT_EQ(GameRandomSeed, 4711);
    EXPECT_EQ(GameRandomDrawCount, 0);
    CRandomGenerator ai;
    ai.Seed(99);
    EXPECT_EQ(m_game.GetAIRandom(), ai.Next());
    // Twelve options change nothing.
    EXPECT_EQ(m_game.GetGameplayOption(GAMEPLAY_RULER), 0);
    EXPECT_EQ(m_game.GetGameplayOption(GAMEPLAY_DIFFICULTY), 2);
    EXPECT_EQ(CountLinesWith(capture, "hold 12 values"), 1);
    // A tag value sets the defender, a block the day the religion appeared.
    EXPECT_EQ(GetReligionDatabase().Find("aurelic")->GetDefender(), Tag("VEL"));
    EXPECT_EQ(GetReligionDatabase().Find("umbral")->GetDefender(), Tag("ORM"));
    // Date blocks count months and days from 0.
    EXPECT_EQ(GetReligionDatabase().Find("umbral")->GetEnabledDate(), CKT7Date("1449.3.4"));
    EXPECT_TRUE(GetReligionDatabase().Find("umbral")->IsEnabled());
    // Keys 0 and 10 are no province of the ten-id map.
    EXPECT_FALSE(GetMap()->GetMapProvince(0)->HasOwner());
    EXPECT_EQ(CountLinesWith(capture, "Unknown key <0>"), 1);
    EXPECT_EQ(CountLinesWith(capture, "Unknown key <10>"), 1);
    // The unknown key is logged and its block passed over: the open market
    // after it is read; the alliances without two countries are dropped.
    EXPECT_EQ(CountLinesWith(capture, "Unknown tag in diplomacy field in savegame <peace_treaty>"), 1);
    EXPECT_EQ(CountLinesWith(capture, "needs two different countries"), 2);
    const auto& relations = GetGameRelations();
    ASSERT_EQ(relations.size(), 2u);
    EXPECT_TRUE(relations[0]->IsCancelled());
    EXPECT_EQ(relations[0]->GetStartDate(), CKT7Date());
    EXPECT_EQ(relations[1]->GetType(), KW_OPEN_MARKET);
    EXPECT_TRUE(Country("TAM").GetDiplomacyStatus(Tag("KAL").GetIndex())->HasOpenMarket());
    EXPECT_TRUE(Country("VEL").GetDiplomacyStatus(Tag("ORM").GetIndex())->HasAlliance());
    // Written again: the cancelled alliance is left out, neither seed is
    // written, the player row is the controllers' player.
    const std::string again = SaveText();
    EXPECT_EQ(again.find("alliance"), std::string::npos);
    EXPECT_EQ(again.find("seed"), std::string::npos);
    EXPECT_NE(again.find("player=\"ORM\""), std::string::npos);
    EXPECT_NE(again.find("umbral=\"ORM\"\numbral={"), std::string::npos);
}

// The recent zones' row: oldest first, replacing the list; a province id the
// map lacks is logged and dropped, and of more than ten the newest ten stay.
// A save without the row leaves the list empty.
TEST_F(GameStateSaveTest, RecentPirateZonesAreReadInRangeOnly) {
    m_game.NotePirateZone(5);
    CLogCapture capture;
    ASSERT_TRUE(LoadText("date=\"1451.2.3\"\r\nrecent_pirate_zones={ 9 0 10 -3 4 }\r\n}\r\n"));
    EXPECT_EQ(m_game.GetRecentPirateZones(), (std::vector<int32_t>{9, 4}));
    EXPECT_EQ(CountLinesWith(capture, "in savegame is no province"), 3);
    ASSERT_TRUE(LoadText("date=\"1451.2.3\"\r\nrecent_pirate_zones={ 1 2 3 4 5 6 7 8 9 8 7 6 }\r\n}\r\n"));
    EXPECT_EQ(m_game.GetRecentPirateZones(), (std::vector<int32_t>{3, 4, 5, 6, 7, 8, 9, 8, 7, 6}));
    ASSERT_TRUE(LoadText("date=\"1451.2.3\"\r\n}\r\n"));
    EXPECT_TRUE(m_game.GetRecentPirateZones().empty());
    EXPECT_EQ(SaveText().find("recent_pirate_zones"), std::string::npos);
}

// A province or country given twice (a save put together by hand, or a
// block pasted again) is read from its first block, the second logged and
// passed over: merged, the second would bring its units and lists again
// (here a second navy of the same id), and the save written from that would
// not read back the same.
TEST_F(GameStateSaveTest, ASecondBlockOfAProvinceOrCountryIsPassedOver) {
    CLogCapture capture;
    ASSERT_TRUE(LoadText("date=\"1450.6.1\"\r\n"
                         "3={ owner=\"VEL\" }\r\n"
                         "PIR={ navy={ id={ id=20 type=40 } name=\"First\" location=9 } }\r\n"
                         "3={ owner=\"ORM\" }\r\n"
                         "PIR={ navy={ id={ id=20 type=40 } name=\"Second\" location=9 } }\r\n"
                         "}\r\n"));
    EXPECT_EQ(CountLinesWith(capture, "Second block of <3> in savegame passed over"), 1);
    EXPECT_EQ(CountLinesWith(capture, "Second block of <PIR> in savegame passed over"), 1);
    EXPECT_EQ(P(3).GetOwnerTag(), Tag("VEL"));
    ASSERT_EQ(Country("PIR").GetUnits().size(), 1u);
    EXPECT_EQ(Country("PIR").GetUnits()[0]->GetName(), "First");
    const std::string saved = SaveText();
    ASSERT_TRUE(LoadText(saved));
    EXPECT_EQ(SaveText(), saved);
    // The next load reads each block again.
    ASSERT_TRUE(LoadText("date=\"1450.6.1\"\r\n3={ owner=\"ORM\" }\r\n}\r\n"));
    EXPECT_EQ(P(3).GetOwnerTag(), Tag("ORM"));
}

// A unit block with a fault in it (a key without its "=", a broken
// regiment) is never registered under the id it read: keeping it would write
// that id on the unit but not among the id rows, which the registry fills,
// and the next load, its block whole, would register it and add the row.
TEST_F(GameStateSaveTest, AUnitBlockWithAFaultIsRefusedAndTheSaveSettles) {
    const char* const units[] = {
        "navy={ id={ id=7 type=40 } name=\"Whole\" location=9 }",
        "navy={ id={ id=8 type=40 } name=\"P\" loca\r\n id={ id=5 type=4799 } }",
        "army={ id={ id=6 type=4799 } name=\"A\" regiment={ id={ id=9 type=4799 } home } }",
    };
    CLogCapture capture;
    std::string text = "date=\"1450.6.1\"\r\nPIR={";
    for (const char* unit : units) text += std::string(" ") + unit;
    ASSERT_TRUE(LoadText(text + " }\r\n}\r\n"));
    ASSERT_EQ(Country("PIR").GetUnits().size(), 1u);
    EXPECT_EQ(Country("PIR").GetUnits()[0]->GetName(), "Whole");
    EXPECT_EQ(CountLinesWith(capture, "unreadable block"), 2);
    EXPECT_EQ(FindObjectById(CId(4799, 5)), nullptr);
    const std::string saved = SaveText();
    EXPECT_EQ(saved.find("type=4799"), std::string::npos);
    ASSERT_TRUE(LoadText(saved));
    EXPECT_EQ(SaveText(), saved);
}

// A controller that names no country is logged and passed over, the
// owner's control standing: the writer leaves such a controller out, and a
// province written without one reads back controlled by its owner.
TEST_F(GameStateSaveTest, AProvinceControllerNamingNoCountryLeavesTheOwnersControl) {
    for (const char* controller : {"date", "\"XYZ\"", "\"---\""}) {
        SCOPED_TRACE(controller);
        CLogCapture capture;
        ASSERT_TRUE(LoadText(std::string("date=\"1450.6.1\"\r\n3={ owner=\"VEL\" controller=") + controller +
                             " }\r\n}\r\n"));
        EXPECT_EQ(CountLinesWith(capture, "Province 3: controller"), 1);
        EXPECT_EQ(P(3).GetControllerTag(), Tag("VEL"));
        const std::string saved = SaveText();
        ASSERT_TRUE(LoadText(saved));
        EXPECT_EQ(SaveText(), saved);
    }
}

// A country's list may name a leader that another country's history makes
// (a leader gone over): the save writes the countries in the table's order,
// so the list can come before that history. It keeps its place in the list
// and reads back the same; a leader listed twice is listed once.
TEST_F(GameStateSaveTest, ALeaderListedBeforeTheHistoryThatMakesItKeepsItsPlace) {
    const std::string leader = "leader={ name=\"Gren\" type=general manuever=1 fire=1 shock=1 siege=0 "
                               "activation=\"1440.1.1\" death_date=\"1500.1.1\" id={ id=5 type=38 } }";
    const std::string ownLeader = "leader={ name=\"Hale\" type=general manuever=1 fire=1 shock=1 siege=0 "
                                  "activation=\"1440.1.1\" death_date=\"1500.1.1\" id={ id=6 type=38 } }";
    CLogCapture capture;
    ASSERT_TRUE(LoadText("date=\"1450.6.1\"\r\n"
                         "ORM={ history={ 1440.1.1={ " + leader + " } } }\r\n"
                         "VEL={ history={ 1440.1.1={ " + ownLeader + " } } "
                         "leader={ id=5 type=38 } leader={ id=6 type=38 } leader={ id=5 type=38 } }\r\n}\r\n"));
    const auto ids = [] {
        std::vector<int32_t> numbers;
        for (const CLeader* held : Country("VEL").GetLeaders()) numbers.push_back(held->GetId().GetNumber());
        return numbers;
    };
    EXPECT_EQ(ids(), (std::vector<int32_t>{5, 6}));
    const std::string saved = SaveText();
    ASSERT_LT(saved.find("\nVEL={"), saved.find("\nORM={"));
    ASSERT_TRUE(LoadText(saved));
    EXPECT_EQ(ids(), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(SaveText(), saved);
    EXPECT_EQ(CountLinesWith(capture, "names no leader"), 0);
}

// --- the relations list ---

// The game opens each country's market to itself, so a load keeps that
// one relation of a country with itself; the placeholder's markets (the
// game's start gives it some) are not written, so a save read and written
// again gives the same bytes.
TEST_F(GameStateSaveTest, AMarketOpenToItselfIsKeptAndThePlaceholdersAreNotWritten) {
    Relate<COpenMarket>("---", "VEL", "1411.4.1");
    Relate<COpenMarket>("TAM", "TAM", "1411.4.1");
    const std::string saved = SaveText();
    size_t markets = 0;
    for (size_t at = saved.find("open_market="); at != std::string::npos; at = saved.find("open_market=", at + 1))
        ++markets;
    EXPECT_EQ(markets, 1u);
    CLogCapture capture;
    ASSERT_TRUE(LoadText(saved));
    EXPECT_EQ(CountLinesWith(capture, "needs two different countries"), 0);
    const auto& relations = GetGameRelations();
    ASSERT_EQ(relations.size(), 1u);
    EXPECT_EQ(relations[0]->GetFirst(), Tag("TAM"));
    EXPECT_EQ(relations[0]->GetSecond(), Tag("TAM"));
    EXPECT_TRUE(Country("TAM").GetDiplomacyStatus(Tag("TAM").GetIndex())->HasOpenMarket());
    EXPECT_EQ(SaveText(), saved);
}

TEST_F(GameStateSaveTest, RelationsAppendAtTheEndAndRemovingAStrangerChangesNothing) {
    CDiplomacy& diplomacy = m_game.GetDiplomacy();
    auto& first = Relate<CAlliance>("VEL", "ORM", "1441.1.1");
    auto& second = Relate<COpenMarket>("TAM", "KAL", "1442.1.1");
    ASSERT_EQ(diplomacy.GetRelations().size(), 2u);
    EXPECT_EQ(diplomacy.GetRelations()[0].get(), &first);
    EXPECT_EQ(diplomacy.GetRelations()[1].get(), &second);
    CWarning stranger;
    EXPECT_EQ(diplomacy.RemoveRelation(&stranger), nullptr);
    EXPECT_EQ(diplomacy.GetRelations().size(), 2u);
    std::unique_ptr<CRelation> taken = diplomacy.RemoveRelation(&first);
    EXPECT_EQ(taken.get(), &first);
    ASSERT_EQ(diplomacy.GetRelations().size(), 1u);
    EXPECT_EQ(diplomacy.GetRelations()[0].get(), &second);
    taken->OnRemove();
}

// Several relations leave the list in one pass, handed back in list order
// whatever the order asked; the rest keep theirs, and one not listed is
// passed over.
TEST_F(GameStateSaveTest, RelationsRemovedTogetherLeaveTheRestInOrder) {
    CDiplomacy& diplomacy = m_game.GetDiplomacy();
    auto& a = Relate<CAlliance>("VEL", "ORM", "1441.1.1");
    auto& b = Relate<COpenMarket>("TAM", "KAL", "1442.1.1");
    auto& c = Relate<COpenMarket>("VEL", "TAM", "1443.1.1");
    auto& d = Relate<CAlliance>("KAL", "ORM", "1444.1.1");
    CWarning stranger;
    const std::vector<std::unique_ptr<CRelation>> taken = diplomacy.RemoveRelations({&c, &stranger, &a});
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].get(), &a);
    EXPECT_EQ(taken[1].get(), &c);
    ASSERT_EQ(diplomacy.GetRelations().size(), 2u);
    EXPECT_EQ(diplomacy.GetRelations()[0].get(), &b);
    EXPECT_EQ(diplomacy.GetRelations()[1].get(), &d);
    for (const auto& relation : taken) relation->OnRemove();
    EXPECT_TRUE(diplomacy.RemoveRelations({}).empty());
    EXPECT_EQ(diplomacy.GetRelations().size(), 2u);
}

// A new game's union: the junior's history records, dated at the accession
// of the senior's ruler, the ruler that brought it into the union, and a
// saved game brings the record back.
TEST_F(GameStateSaveTest, ANewGamesUnionStaysInTheJuniorsHistoryAcrossASave) {
    EXPECT_TRUE(ReadFromText(Country("VEL").GetHistory(), "1440.3.1 = { monarch = { name = \"Aldric I\" } }\r\n").empty());
    Country("VEL").GetHistory().ApplyBetween(CKT7Date("2.1.1"), m_game.GetCurrentDate());
    const CMonarch* ruler = Country("VEL").GetMonarch();
    ASSERT_EQ(ruler->GetName(), "Aldric I");
    Relate<CUnion>("VEL", "KAL", "1444.1.1");
    StartLoadedOrNewGame(true, SGameStartParts());
    EXPECT_EQ(Country("KAL").GetMonarch(), ruler);
    // "<date> <ruler number>" for each union record of the junior's history.
    const auto unionRecords = [] {
        std::vector<std::string> records;
        for (const auto& child : Country("KAL").GetHistory().GetChildren()) {
            std::vector<const CCountryHistoryEntry*> changes = {child.get()};
            if (!child->IsChange()) {
                changes.clear();
                for (const auto& change : child->GetChildren()) changes.push_back(change.get());
            }
            for (const CCountryHistoryEntry* change : changes)
                if (const auto* record = dynamic_cast<const CUnionMonarchChange*>(change))
                    records.push_back(child->GetDate().ToString() + " " + std::to_string(record->GetRulerNumber()));
        }
        return records;
    };
    const std::vector<std::string> expected = {"1440.3.1 " + std::to_string(ruler->GetId().GetNumber())};
    EXPECT_EQ(unionRecords(), expected);
    // Only the junior records it.
    EXPECT_EQ(WriteText(Country("VEL").GetHistory()).find("union="), std::string::npos);
    const std::string saved = SaveText();
    ASSERT_TRUE(LoadText(saved));
    EXPECT_EQ(unionRecords(), expected);
    EXPECT_EQ(SaveText(), saved);
}

// --- every relation kind and the pair records ---

// What one country's record towards another holds, as the test sets it.
struct SPairRecordCase {
    const char* owner;
    const char* other;
    int32_t value;  // thousandths
    int32_t trust;
    int32_t distrust;
    bool refusal;
    bool access;
    const char* lastSendDiplomat;  // "" for never
    const char* lastWar;
};

// Between them every key: values with a fraction, both signs and both ends
// of the range, trust and distrust at 1 and at the limit, each mark and each
// date alone and together.
const SPairRecordCase kPairRecords[] = {
    {"VEL", "ORM", -37500, 7, 3, true, true, "1449.3.2", "1440.5.6"},
    {"VEL", "TAM", 12250, 20, 0, false, false, "1450.5.31", ""},
    {"ORM", "VEL", 1, 0, 20, false, false, "", "1448.12.31"},
    {"TAM", "KAL", -200000, 0, 0, true, false, "", ""},
    {"KAL", "ORM", 200000, 1, 0, false, true, "", ""},
};

class GameStatePairRecordTest : public GameStateSaveTest {
protected:
    void SetUp() override {
        GameStateSaveTest::SetUp();
        // Records are written only towards countries that hold land.
        Own("VEL", {1, 2});
        Own("ORM", {3, 4});
        Own("TAM", {5, 6});
        Own("KAL", {7, 8});
    }

    Bytes SaveBinary() const {
        return WriteBinary([this](CWriter& writer) { writer.WriteTopLevel(m_game); });
    }

    bool LoadBinary(const Bytes& bytes) {
        CInput input = CInput::Binary(bytes, "save.bin");
        return m_game.Load(*input);
    }

    static CDiplomacyStatus& Record(const char* owner, const char* other) {
        return *Country(owner).GetDiplomacyStatus(Tag(other).GetIndex());
    }

    // One relation of every kind, each pair's links apart, and the records
    // of the table.
    void FillRelationsAndRecords() {
        Relate<CAlliance>("VEL", "ORM", "1441.1.1");
        Relate<CRoyalMarriage>("ORM", "TAM", "1443.1.1");
        Relate<CTradeAgreement>("VEL", "ORM", "1446.1.1");
        Relate<CGuarantee>("VEL", "TAM", "1442.1.1");
        Relate<CWarning>("TAM", "VEL", "1447.1.1");
        Relate<CUnion>("VEL", "KAL", "1444.1.1").SetEndDate(CKT7Date("1460.1.1"));
        Relate<CVassal>("ORM", "KAL", "1445.1.1");
        auto& subsidies = Relate<CSubsidies>("ORM", "VEL", "1450.1.1");
        subsidies.SetAmount(CFixedPoint(2500));
        subsidies.SetDuration(12);
        Relate<CCasusBelli>("TAM", "KAL", "1450.1.1");
        Relate<COpenMarket>("KAL", "TAM", "1449.1.1");
        for (const SPairRecordCase& c : kPairRecords) {
            CDiplomacyStatus& record = Record(c.owner, c.other);
            record.SetValue(CFixedPoint(c.value));
            record.SetTrust(c.trust);
            record.SetDistrust(c.distrust);
            record.SetTradeRefusal(c.refusal);
            record.SetMilitaryAccess(c.access);
            if (*c.lastSendDiplomat) record.SetLastSendDiplomat(CKT7Date(c.lastSendDiplomat));
            if (*c.lastWar) record.SetLastWar(CKT7Date(c.lastWar));
        }
    }

    // The records hold the table's figures, and every relation of the list
    // is linked into its statuses as play links it.
    static void ExpectRelationsAndRecords(const char* loaded) {
        SCOPED_TRACE(loaded);
        for (const SPairRecordCase& c : kPairRecords) {
            SCOPED_TRACE(std::string(c.owner) + " towards " + c.other);
            const CDiplomacyStatus& record = Record(c.owner, c.other);
            EXPECT_EQ(record.GetValue().GetRaw(), c.value);
            EXPECT_EQ(record.GetTrust(), c.trust);
            EXPECT_EQ(record.GetDistrust(), c.distrust);
            EXPECT_EQ(record.GetTradeRefusal(), c.refusal);
            EXPECT_EQ(record.GetMilitaryAccess(), c.access);
            EXPECT_EQ(record.GetLastSendDiplomat(), *c.lastSendDiplomat ? CKT7Date(c.lastSendDiplomat) : CKT7Date());
            EXPECT_EQ(record.GetLastWar(), *c.lastWar ? CKT7Date(c.lastWar) : CKT7Date());
        }
        const auto& relations = GetGameRelations();
        std::set<int32_t> kinds;
        for (const auto& held : relations) {
            const CRelation* relation = held.get();
            kinds.insert(relation->GetType());
            ASSERT_TRUE(relation->FirstStatus() && relation->SecondStatus());
            const CDiplomacyStatus& first = *relation->FirstStatus();
            const CDiplomacyStatus& second = *relation->SecondStatus();
            const std::string what = GetTokenText(relation->GetType());
            switch (relation->GetType()) {
                case KW_ALLIANCE:
                    EXPECT_EQ(first.GetAlliance(), relation) << what;
                    EXPECT_EQ(second.GetAlliance(), relation) << what;
                    break;
                case KW_ROYAL_MARRIAGE:
                    EXPECT_EQ(first.GetRoyalMarriage(), relation) << what;
                    EXPECT_EQ(second.GetRoyalMarriage(), relation) << what;
                    break;
                case KW_TRADE_AGREEMENT:
                    EXPECT_EQ(first.GetTradeAgreement(), relation) << what;
                    EXPECT_EQ(second.GetTradeAgreement(), relation) << what;
                    break;
                case KW_GUARANTEE:
                    EXPECT_TRUE(first.GetGuarantee() == relation && second.GetGuarantee() == relation) << what;
                    EXPECT_TRUE(first.IsGuaranteeing()) << what;
                    EXPECT_TRUE(second.IsGuaranteedBy()) << what;
                    break;
                case KW_WARNING:
                    EXPECT_TRUE(first.GetWarning() == relation && second.GetWarning() == relation) << what;
                    EXPECT_TRUE(first.IsWarning()) << what;
                    EXPECT_TRUE(second.IsWarnedBy()) << what;
                    break;
                case KW_UNION:
                    EXPECT_TRUE(first.GetDependency() == relation && second.GetDependency() == relation) << what;
                    EXPECT_TRUE(first.LeadsUnionWith()) << what;
                    EXPECT_TRUE(second.IsInUnionUnder()) << what;
                    break;
                case KW_VASSAL:
                    EXPECT_TRUE(first.GetDependency() == relation && second.GetDependency() == relation) << what;
                    EXPECT_TRUE(first.IsOverlordOf()) << what;
                    EXPECT_TRUE(second.IsVassalOf()) << what;
                    break;
                case KW_SUBSIDIES:
                    EXPECT_TRUE(first.GetSubsidies() == relation && second.GetSubsidies() == relation) << what;
                    EXPECT_TRUE(first.IsSubsidising()) << what;
                    EXPECT_TRUE(second.IsSubsidisedBy()) << what;
                    break;
                case KW_CASUS_BELLI:
                    // Only the holder lists it.
                    EXPECT_EQ(first.GetCasusBelli(), std::vector<CRelation*>{const_cast<CRelation*>(relation)}) << what;
                    EXPECT_TRUE(second.GetCasusBelli().empty()) << what;
                    break;
                case KW_OPEN_MARKET:
                    EXPECT_EQ(first.GetOpenMarket(), relation) << what;
                    EXPECT_EQ(second.GetOpenMarket(), relation) << what;
                    break;
                default: ADD_FAILURE() << "unexpected relation " << what;
            }
        }
        EXPECT_EQ(relations.size(), 10u);
        EXPECT_EQ(kinds.size(), 10u);
    }
};

// Under ruler option 0 and 1: only under 1 does the union write its end.
class GameStatePairRecordRoundTrip : public GameStatePairRecordTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(GameStatePairRecordRoundTrip, TextAndBinarySavesReadBackByteForByte) {
    std::vector<int32_t> options;
    for (int32_t i = 0; i < CGameState::kGameplayOptionCount; ++i) options.push_back(m_game.GetGameplayOption(i));
    options[GAMEPLAY_RULER] = GetParam();
    ASSERT_TRUE(m_game.SetGameplayOptions(options));
    FillRelationsAndRecords();
    const std::string text = SaveText();
    // Every key of the records is written, and only these dates.
    for (const char* part : {"\n        value=-37.500\n", "\n        value=12.250\n", "\n        value=0.001\n",
                             "\n        value=-200.000\n", "\n        value=200.000\n", "\n        trust=7\n",
                             "\n        distrust=3\n", "\n        trust=20\n", "\n        distrust=20\n",
                             "\n        trust=1\n", "\n        trade_refusal=yes\n", "\n        military_access=yes\n",
                             "\n        last_send_diplomat={\n", "\n        last_war={\n"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    const auto count = [&text](const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("last_send_diplomat="), 2u);
    EXPECT_EQ(count("last_war="), 2u);
    EXPECT_EQ(count("trade_refusal="), 2u);
    EXPECT_EQ(count("military_access="), 2u);
    // The casus belli's end follows from its start; the union's is written
    // only under the historical rulers.
    EXPECT_EQ(count("end_date="), GetParam() == 1 ? 1u : 0u);
    if (GetParam() == 1) {
        EXPECT_NE(text.find("end_date=\"1460.1.1\""), std::string::npos);
    }

    ASSERT_TRUE(LoadText(text));
    EXPECT_EQ(SaveText(), text);
    ExpectRelationsAndRecords("text");

    const Bytes binary = SaveBinary();
    ASSERT_TRUE(LoadBinary(binary));
    EXPECT_EQ(SaveBinary(), binary);
    EXPECT_EQ(SaveText(), text);
    ExpectRelationsAndRecords("binary");
}

INSTANTIATE_TEST_SUITE_P(RulerOption, GameStatePairRecordRoundTrip, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return info.param == 1 ? std::string("HistoricalRulers") : std::string("Default");
                         });

// A saved casus belli ends a year after its start, whatever end it carries;
// one that ended before the save's day is dropped with a line (today,
// 1450.6.1, is its last day).
struct SSavedCasusBelliCase {
    const char* name;
    const char* block;
    bool kept;
};

class GameStateSavedCasusBelliTest : public GameStatePairRecordTest,
                                     public ::testing::WithParamInterface<SSavedCasusBelliCase> {};

TEST_P(GameStateSavedCasusBelliTest, LastsAYearFromItsStart) {
    const SSavedCasusBelliCase& c = GetParam();
    CLogCapture capture;
    ASSERT_TRUE(LoadText(std::string("date=\"1450.6.1\"\r\n1={ owner=\"TAM\" }\r\n2={ owner=\"KAL\" }\r\n"
                                     "diplomacy={\r\n    casus_belli={ first=\"TAM\" second=\"KAL\" ") +
                         c.block + " }\r\n}\r\n}\r\n"));
    EXPECT_EQ(GetGameRelations().size(), c.kept ? 1u : 0u);
    EXPECT_EQ(Record("TAM", "KAL").HasCasusBelli(), c.kept);
    EXPECT_EQ(CountLinesWith(capture, "in savegame dropped: it ended on"), c.kept ? 0 : 1);
    const std::string again = SaveText();
    EXPECT_EQ(again.find("end_date"), std::string::npos);
    EXPECT_EQ(again.find("casus_belli") != std::string::npos, c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, GameStateSavedCasusBelliTest,
    ::testing::Values(
        SSavedCasusBelliCase{"EarlyEndIgnored", "start_date=\"1450.1.1\" end_date=\"1450.2.1\"", true},
        SSavedCasusBelliCase{"LastDay", "start_date=\"1449.6.1\"", true},
        SSavedCasusBelliCase{"EndedTheDayBefore", "start_date=\"1449.5.31\"", false},
        SSavedCasusBelliCase{"LateEndIgnored", "start_date=\"1449.5.31\" end_date=\"1460.1.1\"", false}),
    [](const ::testing::TestParamInfo<SSavedCasusBelliCase>& info) { return std::string(info.param.name); });

// A casus belli runs out on a day and leaves the game at the month's sweep:
// a save made in between does not hold it (a load would drop it), so that
// save read and written again gives the same bytes.
TEST_F(GameStatePairRecordTest, ACasusBelliRunOutBeforeTheSweepIsNotSaved) {
    ASSERT_TRUE(LoadText("date=\"1450.6.1\"\r\n1={ owner=\"TAM\" }\r\n2={ owner=\"KAL\" }\r\n"
                         "diplomacy={\r\n    casus_belli={ first=\"TAM\" second=\"KAL\" start_date=\"1449.6.1\" }\r\n}\r\n}\r\n"));
    ASSERT_EQ(GetGameRelations().size(), 1u);
    EXPECT_NE(SaveText().find("casus_belli"), std::string::npos);
    // The next day, before any sweep: still in the game, no longer in a save.
    m_game.SetCurrentDate(CKT7Date("1450.6.2"));
    ASSERT_EQ(GetGameRelations().size(), 1u);
    const std::string saved = SaveText();
    EXPECT_EQ(saved.find("casus_belli"), std::string::npos);
    ASSERT_TRUE(LoadText(saved));
    EXPECT_EQ(SaveText(), saved);
}

// A record's trust and distrust are taken as written: 25 stays 25 (and is
// written so) until the next add brings it back to the limit.
TEST_F(GameStatePairRecordTest, SavedTrustIsTakenAsWrittenUntilTheNextAdd) {
    ASSERT_TRUE(LoadText("date=\"1450.6.1\"\r\n3={ owner=\"ORM\" }\r\n"
                         "VEL={ ORM={ value=1.5 trust=25 distrust=21 } }\r\n}\r\n"));
    CDiplomacyStatus& record = Record("VEL", "ORM");
    EXPECT_EQ(record.GetValue().GetRaw(), 1500);
    EXPECT_EQ(record.GetTrust(), 25);
    EXPECT_EQ(record.GetDistrust(), 21);
    const std::string saved = SaveText();
    EXPECT_NE(saved.find("\n        trust=25\n        distrust=21\n"), std::string::npos);
    ASSERT_TRUE(LoadText(saved));
    EXPECT_EQ(SaveText(), saved);
    Record("VEL", "ORM").AddTrust(0);
    Record("VEL", "ORM").AddDistrust(-1);
    EXPECT_EQ(Record("VEL", "ORM").GetTrust(), CDiplomacyStatus::kTrustLimit);
    EXPECT_EQ(Record("VEL", "ORM").GetDistrust(), CDiplomacyStatus::kTrustLimit);
}

// --- the sample world's data ---

// Collects the top-level keys of a data file.
class CGameStateKeyList : public CPersistent {
public:
    void ReadToken(CReader& reader, int32_t /*keyId*/) override {
        keys.push_back(reader.GetKeyToken().GetString());
        reader.SkipBlock();
    }
    std::vector<std::string> keys;
};

std::string GameStateUpper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The save reader tries tags before religions: a religion named like a tag
// would never read back.
TEST(GameStateSampleWorldTest, NoReligionIsNamedLikeATagInAnyLetterCase) {
    const std::filesystem::path common = std::filesystem::path(KT7_SOURCE_DIR) / "data/common";
    auto readKeys = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CGameStateKeyList list;
        CInput input = CInput::Text(text, path.filename().string());
        list.Read(*input);
        return list.keys;
    };
    std::set<std::string> tags;
    for (const std::string& tag : readKeys(common / "countries.txt")) tags.insert(GameStateUpper(tag));
    ASSERT_GT(tags.size(), 5u);
    // religion.txt: groups of religions.
    std::ifstream in(common / "religion.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CLogCapture capture;
    GetReligionDatabase().Load(*CInput::Text(text, "religion.txt"));
    const CReligionDatabase& religions = GetReligionDatabase();
    ASSERT_GT(religions.GetReligionCount(), 2);
    for (int32_t i = 1; i < religions.GetReligionCount(); ++i)
        EXPECT_EQ(tags.count(GameStateUpper(religions.GetReligion(i)->GetName())), 0u)
            << religions.GetReligion(i)->GetName();
    DestroyReligionDatabase();
}

}  // namespace

namespace {

const COfferLoan* SavedLoanOffer() {
    for (const auto& held : GetGameDiplomacy().GetOpenProposals().GetProposals())
        if (const auto* loan = dynamic_cast<const COfferLoan*>(held.get())) return loan;
    return nullptr;
}

}  // namespace

// An open loan offer saved and loaded holds its loan again, made of the
// record's terms under the same id; accepted, that loan is bound with its
// money. A saved offer without a loan id is dropped.
TEST_F(GameStateSaveTest, AnOpenLoanOfferIsAcceptedAfterALoad) {
    Country("VEL").AddEnvoys(ENVOY_DIPLOMATS, CFixedPoint(2000));
    Country("VEL").SetTreasury(CFixedPoint(300000));
    auto offer = std::make_unique<COfferLoan>(Tag("VEL"), Tag("ORM"), CKT7Date("1450.6.1"));
    offer->SetAmount(100);
    offer->SetInterest(4);
    offer->SetDuration(30);
    CDiplomaticActionCommand(std::move(offer)).Execute();
    ASSERT_NE(SavedLoanOffer(), nullptr);
    const CId id = SavedLoanOffer()->GetLoanId();
    ASSERT_FALSE(id.IsNull());

    const std::string text = SaveText();
    ASSERT_TRUE(LoadText(text));
    EXPECT_EQ(SaveText(), text);
    const COfferLoan* loaded = SavedLoanOffer();
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetHeldLoan(), nullptr);
    EXPECT_EQ(loaded->GetHeldLoan()->GetLender(), Tag("VEL"));
    EXPECT_EQ(loaded->GetHeldLoan()->GetAmount(), 100);
    EXPECT_EQ(loaded->GetHeldLoan()->GetInterest(), 4);
    EXPECT_EQ(loaded->GetHeldLoan()->GetExpiryDate(), CKT7Date("1452.12.1"));

    auto answer = std::make_unique<COfferLoan>(Tag("VEL"), Tag("ORM"), CKT7Date("1450.6.1"));
    answer->SetLoanId(id);
    answer->SetType(2);
    CDiplomaticActionCommand(std::move(answer)).Execute();
    ASSERT_EQ(Country("ORM").GetLoans().size(), 1u);
    EXPECT_EQ(FindObjectById(id), Country("ORM").GetLoans()[0].get());
    EXPECT_EQ(Country("VEL").GetTreasury().GetRaw(), 200000);
    EXPECT_EQ(SavedLoanOffer(), nullptr);

    std::string forged = text;
    const std::string key = "loan={";
    const size_t at = forged.find(key, forged.find("open_proposals"));
    ASSERT_NE(at, std::string::npos);
    forged.replace(at, key.size(), "unused={");
    ASSERT_TRUE(LoadText(forged));
    EXPECT_EQ(SavedLoanOffer(), nullptr);
}
