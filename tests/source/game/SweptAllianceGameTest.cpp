// A whole game on the strip world from a history of its own, three new
// games in one process: each new game executes the history afresh, the
// computer lets the history's alliance sour until the monthly sweep ends it
// in play, and play makes a new alliance of the same two. Each time the
// relation list, the pair records and the diplomatic history agree (no link
// or history change reaches a relation play ended, whatever now lives at its
// address), a save reads back byte for byte, and every new game starts as
// the first did. Small enough to run under the sanitizers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryDayLog.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Token.h"
#include "game/GameStart.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "history/DiplomaticHistory.h"
#include "history/HistoryDatabase.h"
#include "map/OwnerArea.h"
#include "ostrevainelib/gui/ApplicationFakes.h"
#include "rules/DataFolders.h"
#include "rules/Defines.h"
#include "settings/SystemSettings.h"
#include "source/map/ProvinceWorld.h"
#include "support/DiscOnlySystem.h"

namespace {

// The relations play ends, as "<kind> <first> <second> <cause>".
class CEndedRelationLog : public CCountryDayLog {
public:
    void RelationEnded(const CRelation& relation, const char* cause) override {
        ended.push_back(GetTokenText(relation.GetType()) + " " + relation.GetFirst().GetText() + " " +
                        relation.GetSecond().GetText() + " " + cause);
    }
    std::vector<std::string> ended;
};

class SweptAllianceGameTest : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        SetSystem(std::make_unique<CDiscOnlySystem>());
        CreateDirectorySettings();
        Read("start_date = 1450.6.20\r\nend_date = 1460.1.1\r\n", [](CReader& r) { GetDefines()->Read(r); });
        // Two provinces each, and the four the history binds.
        const char* owners[] = {"VEL", "VEL", "ORM", "ORM", "TAM", "TAM", "KAL", "KAL"};
        for (int32_t id = 1; id <= 8; ++id)
            m_dir.WriteFile("history/provinces/" + std::to_string(id) + " - P.txt",
                            std::string("owner = ") + owners[id - 1] + "\r\ncontroller = " + owners[id - 1] +
                                "\r\nadd_core = " + owners[id - 1] +
                                "\r\nculture = ostran\r\nreligion = aurelic\r\ntrade_goods = barley\r\n"
                                "base_tax = 3\r\nmanpower = 1\r\n");
        const struct {
            const char* file;
            int32_t capital;
        } countries[] = {{"VEL - Velmar", 1}, {"ORM - Ormand", 3}, {"TAM - Tamsel", 5}, {"KAL - Kallor", 7},
                         {"REB - Rebels", 1}, {"NAT - Natives", 1}, {"PIR - Pirates", 1}};
        for (const auto& c : countries)
            m_dir.WriteFile(std::string("history/countries/") + c.file + ".txt",
                            "capital = " + std::to_string(c.capital) + "\r\n");
        // The alliance play ends; one the history ends after the start, a
        // marriage and a vassal that stay.
        m_dir.WriteFile("history/diplomacy/relations.txt",
                        "alliance = { first = \"VEL\" second = \"ORM\" start_date = \"1440.1.1\" }\r\n"
                        "alliance = { first = \"TAM\" second = \"KAL\" start_date = \"1441.1.1\" "
                        "end_date = \"1455.1.1\" }\r\n"
                        "royal_marriage = { first = \"VEL\" second = \"TAM\" start_date = \"1442.1.1\" }\r\n"
                        "vassal = { first = \"ORM\" second = \"KAL\" start_date = \"1443.1.1\" }\r\n");
        SetWindowSystem(std::make_unique<CFakeWindowSystem>());
        m_app = std::make_unique<CKT7Application>(&m_system, &m_settings);
        m_app->SetSleepFunction([](int32_t) {});
        CKT7Application::SHistoryHooks hooks;
        hooks.reload = [] { GetHistoryDatabase().Load(); };
        hooks.run = [](const CKT7Date& from, const CKT7Date& to) { GetHistoryDatabase().Execute(from, to); };
        hooks.clear = [] { GetHistoryDatabase().Clear(); };
        hooks.transfer = [] { GetHistoryDatabase().TransferToGame(GetCurrentGameDate()); };
        m_app->SetHistoryHooks(std::move(hooks));
        SetCountryDayLog(&m_log);
    }

    void TearDown() override {
        SetCountryDayLog(nullptr);
        m_app.reset();
        DestroyHistoryDatabase();
        ShutdownWindowSystem();
        DestroyDirectorySettings();
        DestroyDefines();
        ShutdownSystem();
        CProvinceWorld::TearDown();
    }

    CGameState& Game() { return *m_app->GetGameState(); }

    static CDiplomacyStatus& Record(const char* owner, const char* other) {
        return *Country(owner).GetDiplomacyStatus(Tag(other).GetIndex());
    }

    // A new game entered as the headless game enters one: the history
    // executed to the start (by way of an earlier date the set-up picked
    // and left again), handed to the game, the computer opponents and the
    // game's start.
    void EnterNewGame() {
        m_app->NewGame(true);
        CGameState& game = Game();
        const CKT7Date start = game.GetCurrentDate();
        GetHistoryDatabase().Execute(start, CKT7Date("1441.6.1"));
        GetHistoryDatabase().Execute(CKT7Date("1441.6.1"), start);
        m_app->GetHistoryHooks().transfer();
        RebuildOwnerAreas();
        game.StartAI();
        SGameStartParts parts;
        parts.advisorPools = &game.GetAdvisors();
        parts.monthlyUpdate = [&game] { game.MonthlyUpdate(); };
        StartLoadedOrNewGame(true, parts);
    }

    std::string SaveText() { return WriteText([this](CWriter& writer) { writer.WriteTopLevel(Game()); }); }

    // The game's relations in order, "<kind> <first> <second>".
    static std::vector<std::string> RelationList() {
        std::vector<std::string> list;
        for (const auto& relation : GetGameRelations())
            list.push_back(GetTokenText(relation->GetType()) + " " + relation->GetFirst().GetText() + " " +
                           relation->GetSecond().GetText());
        return list;
    }

    // Every link of every record points to a relation of the list (compared,
    // never followed), every relation of the list but the markets is linked
    // from both its records, and every change of the game's diplomatic history holds a
    // relation of the list, one of its own out of play, or none.
    static void ExpectOneConsistentWorld() {
        const auto& relations = GetGameRelations();
        const auto listed = [&relations](const CRelation* relation) {
            for (const auto& held : relations)
                if (held.get() == relation) return true;
            return false;
        };
        const CCountryDatabase& countries = *GetCountryDatabase();
        for (int32_t index = 1; index < countries.GetCount(); ++index) {
            const CCountry* country = countries.GetCountryByIndex(index);
            for (const auto& status : country->GetDiplomacyStatuses()) {
                if (!status) continue;
                const std::string pair = country->GetTag().GetText() + " towards " + status->GetOther().GetText();
                for (const CRelation* link : {status->GetAlliance(), status->GetDependency(), status->GetOpenMarket(),
                                              status->GetRoyalMarriage(), status->GetTradeAgreement(),
                                              status->GetGuarantee(), status->GetWarning(), status->GetSubsidies()})
                    EXPECT_TRUE(!link || listed(link)) << pair;
                for (const CRelation* link : status->GetCasusBelli()) EXPECT_TRUE(listed(link)) << pair;
            }
        }
        for (const auto& held : relations) {
            const CRelation* relation = held.get();
            // A market opens each way (and to the placeholder): the pair's
            // link holds one of them.
            if (relation->GetType() == KW_OPEN_MARKET) continue;
            const CDiplomacyStatus* first = relation->FirstStatus();
            const CDiplomacyStatus* second = relation->SecondStatus();
            ASSERT_TRUE(first && second);
            const std::string what = GetTokenText(relation->GetType()) + " " + relation->GetFirst().GetText();
            switch (relation->GetType()) {
                case KW_ALLIANCE:
                    EXPECT_TRUE(first->GetAlliance() == relation && second->GetAlliance() == relation) << what;
                    break;
                case KW_ROYAL_MARRIAGE:
                    EXPECT_TRUE(first->GetRoyalMarriage() == relation && second->GetRoyalMarriage() == relation)
                        << what;
                    break;
                case KW_VASSAL:
                    EXPECT_TRUE(first->GetDependency() == relation && second->GetDependency() == relation) << what;
                    break;
                default: break;
            }
        }
        const auto checkChange = [&listed](const CDiplomaticHistoryEntry& entry) {
            const auto* change = dynamic_cast<const CRelationChange*>(&entry);
            if (!change) return;
            const CRelation* relation = change->GetRelation();
            EXPECT_EQ(change->IsInPlay(), relation && listed(relation)) << GetTokenText(change->GetType());
        };
        for (const auto& entry : GetGameDiplomacy().GetHistory().GetChildren()) {
            checkChange(*entry);
            for (const auto& child : entry->GetChildren()) checkChange(*child);
        }
    }

    // The start change of the kind between the two in the game's
    // diplomatic history, while its relation is in play; null otherwise.
    static const CRelationChange* HistoryStart(int32_t kind, const char* first, const char* second) {
        const auto match = [&](const CDiplomaticHistoryEntry& entry) -> const CRelationChange* {
            const auto* change = dynamic_cast<const CRelationChange*>(&entry);
            if (!change || change->GetType() != kind || change->IsEnd() || !change->IsInPlay()) return nullptr;
            const CRelation* relation = change->GetRelation();
            return relation->GetFirst() == Tag(first) && relation->GetSecond() == Tag(second) ? change : nullptr;
        };
        for (const auto& entry : GetGameDiplomacy().GetHistory().GetChildren()) {
            if (const CRelationChange* change = match(*entry)) return change;
            for (const auto& child : entry->GetChildren())
                if (const CRelationChange* change = match(*child)) return change;
        }
        return nullptr;
    }

    CDeviceSystem m_system;
    CSystemSettings m_settings;
    std::unique_ptr<CKT7Application> m_app;
    CEndedRelationLog m_log;
};

TEST_F(SweptAllianceGameTest, ThreeNewGamesAfterTheSweepEndedAHistoryAllianceStartAlike) {
    const std::vector<std::string> atStart = {"alliance VEL ORM", "alliance TAM KAL", "royal_marriage VEL TAM",
                                              "vassal ORM KAL"};
    std::string firstStart;
    for (int32_t round = 0; round < 3; ++round) {
        SCOPED_TRACE("game " + std::to_string(round + 1));
        m_log.ended.clear();
        EnterNewGame();
        CGameState& game = Game();
        ASSERT_EQ(game.GetCurrentDate(), CKT7Date("1450.6.20"));
        ASSERT_TRUE(game.IsComputerControlled(Tag("VEL").GetIndex()));
        // Each new game holds the history's relations as the first did (the
        // markets the start opens follow them).
        const std::vector<std::string> relations = RelationList();
        ASSERT_GE(relations.size(), atStart.size());
        EXPECT_EQ(std::vector<std::string>(relations.begin(), relations.begin() + 4), atStart);
        ExpectOneConsistentWorld();
        const CRelationChange* allianceStart = HistoryStart(KW_ALLIANCE, "VEL", "ORM");
        ASSERT_NE(allianceStart, nullptr);
        const CRelation* historical = allianceStart->GetRelation();
        ASSERT_EQ(Record("VEL", "ORM").GetAlliance(), historical);
        const std::string start = SaveText();
        if (round == 0) firstStart = start;
        EXPECT_EQ(start, firstStart);

        // The computer lets it sour; the first of the month's sweep ends it.
        Record("VEL", "ORM").SetValue(CFixedPoint(-50000));
        while (game.GetCurrentDate() < CKT7Date("1450.7.1")) game.DailyTick(game.GetRandomSeed(), game.GetRandomCount());
        EXPECT_EQ(m_log.ended, std::vector<std::string>{"alliance VEL ORM expired"});
        EXPECT_EQ(Record("VEL", "ORM").GetAlliance(), nullptr);
        EXPECT_EQ(Record("ORM", "VEL").GetAlliance(), nullptr);
        EXPECT_FALSE(allianceStart->IsInPlay());
        EXPECT_EQ(allianceStart->GetRelation(), nullptr);
        ExpectOneConsistentWorld();

        // Play allies the two again: the new alliance (perhaps where the old
        // one was) is play's own, never the history's.
        auto again = std::make_unique<CAlliance>();
        again->Init(Tag("VEL"), Tag("ORM"), game.GetCurrentDate());
        const CRelation* ours = AddGameRelation(std::move(again));
        Record("VEL", "ORM").SetValue(CFixedPoint(50000));
        EXPECT_EQ(Record("VEL", "ORM").GetAlliance(), ours);
        EXPECT_FALSE(allianceStart->IsInPlay());
        EXPECT_EQ(allianceStart->GetRelation(), nullptr);
        ExpectOneConsistentWorld();

        // The history, written, holds nothing of what play ended: the new
        // alliance is not taken for the history's.
        const std::string history = WriteText(GetGameDiplomacy().GetHistory());
        EXPECT_NE(history.find("alliance={\n    first=\"TAM\"\n    second=\"KAL\""), std::string::npos) << history;
        EXPECT_EQ(history.find("first=\"VEL\"\n    second=\"ORM\""), std::string::npos) << history;

        // A month more, then the save reads back byte for byte.
        while (game.GetCurrentDate() < CKT7Date("1450.8.1")) game.DailyTick(game.GetRandomSeed(), game.GetRandomCount());
        EXPECT_EQ(m_log.ended.size(), 1u);
        const std::string saved = SaveText();
        CInput input = CInput::Text(saved, "save.txt");
        ASSERT_TRUE(game.Load(*input));
        EXPECT_EQ(SaveText(), saved);
        ExpectOneConsistentWorld();
    }
}

}  // namespace
