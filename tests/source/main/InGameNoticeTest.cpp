// The drawn screen's answers on the tiny world with its history: a message
// goes to its subject (a tab, the buildings of the player's own province
// only, the papacy view only for the papacy's faith), the at-war alert
// cycles through the player's enemies by the province view's owner, and the
// month's income and the year's direct tax rise over the provinces the
// player owns and sees.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/MessageHandler.h"
#include "country/Relation.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/ScrollingListbox.h"
#include "ingame/HeadlessGame.h"
#include "ingame/InGameIdler.h"
#include "ingame/InGameMessageLog.h"
#include "main/LoadDatabases.h"
#include "main/StartUp.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/War.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/Settings.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedHistoryStart.h"
#include "source/main/InGameLaunch.h"
#include "source/map/RecordingGraphicalMap.h"
#include "support/TempDir.h"

namespace {

// A map that keeps the texts raised over the provinces.
class CTextMap : public CRecordingGraphicalMap {
public:
    // Keeps each text as "id type text", so the tests can compare whole strings and tell by the
    // leading id which province a text belongs to. The last argument is dropped, as no test looks
    // at it.
    void ShowProvinceText(const CProvince& province, const std::string& type, const std::string& text,
                          float) override {
        texts.push_back(std::to_string(province.GetId()) + " " + type + " " + text);
    }
    // Grows until a test clears it, so a test empties it just before the call whose texts it wants
    // to count.
    std::vector<std::string> texts;
};

// Runs the real in-game screen over the tiny world, with a recording map in place of a drawn one.
// The raw pointers below (screen, player, enemies) are borrowed from the application and the
// country database and must not be used once TearDown has begun to take those down.
class InGameNoticeTest : public ::testing::Test {
protected:
    // A failed ASSERT here only returns from SetUp: the test body is skipped but TearDown still
    // runs, which is why it checks the player and the screen for null.
    void SetUp() override {
        CopyGameData(m_dir);
        m_dir.Enter();
        GetSettings() = CSettings();
        SWorldHistorySummary summary;
        // The helper's own fatal assertions return only from the helper, so the macro is needed to
        // stop SetUp as well.
        ASSERT_NO_FATAL_FAILURE(StartGeneratedHistoryWorld("tiny", m_dir, m_startUp, summary));
        StartGeneratedHistory();
        m_screen = LaunchInGameScreen(m_startUp, true, m_result, m_progress, m_frontEnd);
        ASSERT_NE(m_screen, nullptr);
        InstallGraphicalMap(&m_map);
        GetMap()->SetIdler(m_screen);
        // The launch leaves the screen waiting in the application without entering it, so the
        // fixture enters it here, once the recording map is in place, and TearDown makes the
        // matching Leave.
        m_screen->Enter();
        m_player = GetCountry(m_screen->GetPlayerTag());
        ASSERT_NE(m_player, nullptr);
        ASSERT_FALSE(m_player->GetProvinces().empty());
    }
    void TearDown() override {
        // The relations point at m_war, a member of this fixture, so they are cleared while the
        // databases are still up and before the member goes.
        if (m_player)
            for (CCountry* enemy : m_enemies) {
                m_player->GetDiplomacyStatus(enemy->GetTag().GetIndex())->SetWar(nullptr);
                m_player->UpdateWarStatus();
            }
        // The order matters: the screen leaves while its application lives, the map pointer is
        // cleared before the member map is destroyed, and the front end, built on a reference to
        // the application, goes before the start-up is torn down.
        if (m_screen) m_screen->Leave();
        InstallGraphicalMap(nullptr);
        m_frontEnd.reset();
        m_startUp.TearDown();
        DestroyDatabases();
        InstallGameGraphicsFactory(nullptr);
    }

    // Builds a message about the player with a type made on the spot. The message gets a raw
    // pointer to the type, so m_types keeps it alive to the end of the test; holding unique_ptrs
    // keeps earlier types in place when the vector grows.
    CMessage Message(const char* type, CProvince* province, const std::string& text = std::string()) {
        m_types.push_back(std::make_unique<CMessageType>(type));
        return CMessage(m_types.back().get(), {}, m_player->GetTag(), province, CCountryTag(), text);
    }
    CProvince& Province(int32_t id) const { return *GetMap()->GetMapProvince(id); }
    // Gives the index of the one open tab, -1 for none and -2 for several: with tabs 1 and 3
    // shown, open goes from -1 to 1 to -2. A check against one tab therefore also proves that no
    // other is open.
    int32_t OpenTab() const {
        int32_t open = -1;
        for (size_t i = 0; i < m_screen->GetCountryTabs().size(); ++i)
            if (m_screen->GetCountryTabs()[i]->IsShown()) open = open == -1 ? static_cast<int32_t>(i) : -2;
        return open;
    }
    // Compares object identity, not ids; the cast gives the province's address as the base type
    // that the selection holds.
    bool Selected(const CProvince& province) const {
        for (const CSelectable* object : m_screen->GetSelection().GetObjects())
            if (object == static_cast<const CSelectable*>(&province)) return true;
        return false;
    }
    // Other countries that hold provinces, up to the count, at war with the
    // player in that order.
    void MakeEnemies(size_t count) {
        const CCountryDatabase& table = *GetCountryDatabase();
        // Enemies are gathered by rising table index, and the alert test expects the cycle to
        // follow that same order.
        for (int32_t index = 1; index < table.GetCount() && m_enemies.size() < count; ++index) {
            CCountry* country = table.GetCountryByIndex(index);
            // The alert tests look up each enemy's capital province, so a country without land or
            // capital is no use here.
            if (!country || country == m_player || country->GetProvinces().empty() || country->GetCapital() <= 0)
                continue;
            if (country->GetTag().IsSpecial()) continue;
            m_enemies.push_back(country);
        }
        // Too few countries end only this helper, so a caller must wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(m_enemies.size(), count);
        // Only the player's side of each relation is set, all to the same war; TearDown undoes
        // just this side.
        for (CCountry* enemy : m_enemies) m_player->GetDiplomacyStatus(enemy->GetTag().GetIndex())->SetWar(&m_war);
        m_player->UpdateWarStatus();
    }

    TempDir m_dir;
    CStartUp m_startUp;
    SHeadlessGameResult m_result;
    // Handed to the front end by reference, as is m_result; both are declared before it and so
    // outlive it.
    std::ostringstream m_progress;
    std::unique_ptr<CHeadlessFrontEnd> m_frontEnd;
    CInGameIdler* m_screen = nullptr;
    CTextMap m_map;
    CCountry* m_player = nullptr;
    std::vector<std::unique_ptr<CMessageType>> m_types;
    std::vector<CCountry*> m_enemies;
    CWar m_war;
};

TEST_F(InGameNoticeTest, ATechnologyMessageOpensItsTabAndAnUnlistedOneOnlyEmptiesTheSelection) {
    CProvince& own = Province(m_player->GetProvinces().front());
    // Something is selected first, so that the count of 0 below shows the message emptied the
    // selection.
    m_screen->SelectObject(own);
    EXPECT_TRUE(m_screen->GoToMessageSubject(Message("TECH", nullptr, "land_tech")));
    EXPECT_EQ(OpenTab(), CInGameIdler::TAB_MILITARY);
    EXPECT_EQ(m_screen->GetSelectionCount(), 0);
    m_screen->GoToMessageSubject(Message("ADVISOR_ARRIVED_TECH", nullptr));
    EXPECT_EQ(OpenTab(), CInGameIdler::TAB_COURT);
    m_screen->SelectObject(own);
    // The message does carry a province, yet an unlisted type neither selects it nor changes the
    // tab left open by the message before.
    m_screen->GoToMessageSubject(Message("SOMETHING_ELSE", &own));
    EXPECT_EQ(m_screen->GetSelectionCount(), 0);
    EXPECT_EQ(OpenTab(), CInGameIdler::TAB_COURT);
}

TEST_F(InGameNoticeTest, ABuildingMessageOpensTheBuildingsOnlyOfThePlayersOwnProvince) {
    CProvince& own = Province(m_player->GetProvinces().front());
    m_screen->GoToMessageSubject(Message("BUILDING_DONE", &own));
    EXPECT_TRUE(Selected(own));
    EXPECT_TRUE(m_screen->GetProvinceView()->IsOpen());
    EXPECT_EQ(m_screen->GetProvinceView()->GetPage(), 2);

    m_screen->CloseSiegeView();
    // Back to page 0, so that the page 2 left by the first half cannot be mistaken for an answer
    // to the foreign message.
    m_screen->GetProvinceView()->ShowPage(0);
    CProvince* foreign = nullptr;
    for (const auto& province : GetMap()->GetProvinceTemplates())
        if (province && province->IsLand() && province->GetId() > 0) {
            // The template supplies the id and the land flag; the owner is read from the live
            // province.
            CProvince& live = Province(province->GetId());
            if (live.GetOwnerTag().IsValid() && !(live.GetOwnerTag() == m_player->GetTag())) {
                foreign = &live;
                break;
            }
        }
    ASSERT_NE(foreign, nullptr);
    m_screen->GoToMessageSubject(Message("BUILDING_DONE", foreign));
    EXPECT_TRUE(Selected(*foreign));
    EXPECT_FALSE(m_screen->GetProvinceView()->IsOpen());
    EXPECT_EQ(m_screen->GetProvinceView()->GetPage(), 0);
}

// A finished building's log entry, raised with no answer of its own, is
// answered by the screen's own override: the province selected and its
// buildings shown, never the base screen's plain true.
TEST_F(InGameNoticeTest, ABuildingsLogEntryReachesTheScreensOwnAnswer) {
    CProvince& own = Province(m_player->GetProvinces().front());
    ShowMessage(Message("BUILDING_DONE", &own));
    CListboxWidget* log = m_screen->GetMessageLog();
    ASSERT_NE(log, nullptr);
    ASSERT_FALSE(log->GetRows().empty());
    // The newest row is the last one, so this is the entry just raised.
    auto* row = static_cast<CMessageListboxItem*>(log->GetRows().back());
    ASSERT_NE(row->GetButton(), nullptr);
    row->GetButton()->Click();
    EXPECT_TRUE(Selected(own));
    EXPECT_TRUE(m_screen->GetProvinceView()->IsOpen());
    EXPECT_EQ(m_screen->GetProvinceView()->GetPage(), 2);
}

TEST_F(InGameNoticeTest, ACuriaMessageOpensThePapacyOnlyForThePapacysFaith) {
    const CReligion* before = m_player->GetReligion();
    const CReligion* papal = GetReligionDatabase().Find("aurelic");
    ASSERT_TRUE(papal && papal->HasPapacy());
    const CReligion* other = nullptr;
    // There is no break, so the last religion without a papacy is taken; which one it is does not
    // matter.
    for (const CReligion* religion : GetReligionDatabase().GetReligions())
        if (religion && !religion->HasPapacy()) other = religion;
    ASSERT_NE(other, nullptr);
    m_player->SetReligion(other);
    m_screen->GoToMessageSubject(Message("CURIACONTROLLER", nullptr));
    EXPECT_FALSE(m_screen->GetPapacyView()->IsOpen());
    m_player->SetReligion(papal);
    m_screen->GoToMessageSubject(Message("CURIACONTROLLER", nullptr));
    EXPECT_TRUE(m_screen->GetPapacyView()->IsOpen());
    // The bribe's own spelling goes the same way (the view toggles).
    m_screen->GoToMessageSubject(Message("WEFCARDINABRIBE", nullptr));
    // The view was open, so finding it closed shows that this key reached the toggle too.
    EXPECT_FALSE(m_screen->GetPapacyView()->IsOpen());
    m_player->SetReligion(before);
}

TEST_F(InGameNoticeTest, TheAtWarAlertCyclesThroughTheEnemiesByTheProvinceViewsOwner) {
    ASSERT_NO_FATAL_FAILURE(MakeEnemies(3));
    const auto capital = [](const CCountry* country) -> CProvince& {
        return *GetMap()->GetMapProvince(country->GetCapital());
    };
    const std::string atWar = "alert_country_at_war";
    // The view closed: the first enemy.
    m_screen->OnAlertClicked(atWar);
    EXPECT_TRUE(Selected(capital(m_enemies[0])));
    // With three enemies, steps 1, 2 and 3 expect the capitals of enemies 1, 2 and 0, so the last
    // step proves the wrap back to the first.
    for (size_t step = 1; step <= 3; ++step) {
        // Opens the view on the capital selected by the click before, whose owner tells the alert
        // where in the cycle it stands.
        m_screen->ShowProvinceView();
        m_screen->OnAlertClicked(atWar);
        const CProvince& expected = capital(m_enemies[step % 3]);
        EXPECT_TRUE(Selected(expected)) << step;
        EXPECT_EQ(m_screen->GetSelectionCount(), 1) << step;
    }
    // Another key only empties the selection; the ledger's open on its page.
    m_screen->OnAlertClicked("alert_truce_will_expire");
    EXPECT_EQ(m_screen->GetSelectionCount(), 0);
    m_screen->OnAlertClicked("alert_province_decisions");
    EXPECT_EQ(m_screen->GetLedgerPage(), 12);
    m_screen->OnAlertClicked("alert_deficits");
    EXPECT_EQ(OpenTab(), CInGameIdler::TAB_ECONOMY);
}

TEST_F(InGameNoticeTest, TheMonthsIncomeRisesOverTheProvincesThePlayerOwnsAndSees) {
    const std::vector<int32_t>& provinces = m_player->GetProvinces();
    CProvince& fogged = Province(provinces.front());
    const bool fogWasOn = fogged.IsUnderFogOfWar();
    // Fogs one owned province, so that the skipping of unseen land is put to the test; the old
    // state is put back further down.
    fogged.SetFogOfWar(true);
    m_map.texts.clear();
    m_screen->OnNewMonth();
    std::vector<std::string> expected;
    for (const int32_t id : provinces) {
        const CProvince& province = Province(id);
        if (province.IsUnderFogOfWar()) continue;
        expected.push_back(std::to_string(id) + " ProvinceTaxText " +
                           CInGameIdler::FormatMonthlyIncome(province.GetTaxIncome().GetRaw(),
                                                             province.GetTariffIncome().GetRaw(),
                                                             province.GetProductionIncome().GetRaw(),
                                                             province.GetManufactoryIncome().GetRaw()));
    }
    // Comparing whole vectors checks the order and the number of texts as well, so a province
    // raised twice or out of turn fails.
    EXPECT_EQ(m_map.texts, expected);
    if (fogged.IsUnderFogOfWar()) {
        // Searching backwards from position 0 can match only at the start, and the space after the
        // id keeps province 1 from matching a text of province 12.
        for (const std::string& text : m_map.texts)
            EXPECT_NE(text.rfind(std::to_string(fogged.GetId()) + " ", 0), 0u) << text;
    }
    fogged.SetFogOfWar(fogWasOn);

    // The year's direct tax: none without the modifier.
    m_map.texts.clear();
    m_screen->OnNewYear();
    // A raised direct tax has to carry a plus sign straight after its type; a year that raises no
    // texts passes too.
    for (const std::string& text : m_map.texts) EXPECT_NE(text.find("ProvinceDirectTaxText +"), std::string::npos);
    for (const int32_t id : provinces)
        if (Province(id).GetModifiers().GetValue(MODIFIER_DIRECT_TAX_PERCENTAGE).GetRaw() == 0) {
            for (const std::string& text : m_map.texts) EXPECT_NE(text.rfind(std::to_string(id) + " ", 0), 0u);
        }
}

}  // namespace
