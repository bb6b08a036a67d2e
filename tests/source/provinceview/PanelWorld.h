/*
 * Builds a small running game for a test, with the province panel ready to use. SetUp works on a
 * copy of the game data: map and rule texts are written first, then the databases read them, then
 * the screen is launched and entered, and last the countries and provinces get their roles. Tests
 * drive the panel through Open or its handlers and read the widgets back with Window, Info and
 * Label, while a post watcher records the commands. TearDown goes back from the screen to the
 * databases, since much of this state is global.
 */
#pragma once
// The drawn in-game screen over the tiny world with the sample interface,
// its province panel real over the null device, and the provinces the
// panel's tests look at: the player's city with two countries' cores and a
// timed modifier, the player's colony, the player's port, a foreign
// province whose owner's capital the player has not seen, an unowned
// province, a granary hall built in 1512. Two technology groups of 0.399
// and 0.400 are added to the world's rules for the ship button.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands/StandingCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "gui/Button.h"
#include "gui/EditBox.h"
#include "gui/FixedWindow.h"
#include "gui/TextLabel.h"
#include "ingame/HeadlessGame.h"
#include "ingame/InGameIdler.h"
#include "map/CenterOfTrade.h"
#include "map/TradeManagement.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "main/StartUp.h"
#include "diplomacyview/DiplomacyView.h"
#include "diplomacyview/SpyView.h"
#include "provinceview/ColonyView.h"
#include "provinceview/ProvinceOverview.h"
#include "provinceview/ProvincePanel.h"
#include "rules/Settings.h"
#include "rules/Technology.h"
#include "session/Session.h"
#include "system/System.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedWorldStart.h"
#include "source/map/TinyWorldMap.h"
#include "source/main/InGameLaunch.h"
#include "support/TempDir.h"
#include "system/System.h"
#include "text/TextFormat.h"

// Keeps what the screen posts.
class CPostedOrders : public CSession::CPostWatcher {
public:
    // types gets an entry for any command, the other lists just for their own kind, so an index in
    // one list says nothing about another. Names and ids are copied out, because the command is
    // lent for the call.
    void OnPosted(const CCommand& command) override {
        types.push_back(command.GetCommandType());
        if (const auto* rename = dynamic_cast<const CChangeProvinceNameCommand*>(&command)) names.push_back(rename->GetName());
        if (const auto* rename = dynamic_cast<const CChangeProvinceCapitalNameCommand*>(&command))
            capitals.push_back(rename->GetName());
        if (const auto* discover = dynamic_cast<const CDiscoverCommand*>(&command))
            discovered.push_back(discover->GetProvince());
    }
    std::vector<int32_t> types;
    std::vector<std::string> names;
    std::vector<std::string> capitals;
    std::vector<int32_t> discovered;
};

// Expected texts are looked up by key and formatted with the variant in the settings, so tests
// need not hold the wording themselves.
inline std::string PanelText(const char* key) {
    return FormatText(GetText(MakeSourceLocation("test", 1), key), GetSettings().GetTextVariantKey());
}

// A fatal assertion leaves just the function it stands in, so a derived SetUp must check
// HasFatalFailure after calling this one: the pointers below may still be null.
class PanelWorld : public ::testing::Test {
protected:
    void SetUp() override {
        CopyGameData(m_dir);
        m_dir.Enter();
        // The settings are global; values left by an earlier test in the same process would
        // otherwise carry over.
        GetSettings() = CSettings();
        WriteTinyWorldMap(m_dir.Path());
        ASSERT_FALSE(HasFailure()) << "the tiny world is not written";
        AddShipGroups();
        ASSERT_NO_FATAL_FAILURE(EditWorld());
        ASSERT_NO_FATAL_FAILURE(StartWorldDatabases(m_startUp));
        m_screen = LaunchInGameScreen(m_startUp, true, m_result, m_progress, m_frontEnd);
        ASSERT_NE(m_screen, nullptr);
        m_screen->Enter();
        ASSERT_NE(m_screen->GetProvincePanel(), nullptr) << "the program's panel";
        m_panel = dynamic_cast<CProvincePanel*>(m_screen->GetProvincePanel());
        ASSERT_NE(m_panel, nullptr);
        ASSERT_NO_FATAL_FAILURE(ChooseCountries());
        ASSERT_NO_FATAL_FAILURE(ChooseProvinces());
        // Attached last, so that whatever the launch and the choosing of provinces post does not
        // appear in m_posted.
        m_screen->GetSession()->SetPostWatcher(&m_posted);
    }
    // GoogleTest calls this even after SetUp has failed, hence the checks for null. The watcher is
    // detached first because it is a member of the fixture and must not be called once that is
    // gone; this covers a derived fixture's watcher too.
    void TearDown() override {
        if (m_screen && m_screen->GetSession()) m_screen->GetSession()->SetPostWatcher(nullptr);
        if (m_screen) m_screen->Leave();
        m_frontEnd.reset();
        m_startUp.TearDown();
        DestroyDatabases();
        InstallGameGraphicsFactory(nullptr);
    }

    // A derived fixture's own changes to the copied world, before it loads.
    virtual void EditWorld() {}

    // Two groups for the ship button's threshold.
    void AddShipGroups() {
        const auto path = m_dir.Path() / "common" / "technology.txt";
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t groups = text.find("groups = {");
        ASSERT_NE(groups, std::string::npos);
        // "groups = {" is 10 characters long, so the text goes in right behind the brace, before
        // the groups already there.
        text.insert(groups + 10,
                    "\r\n\tships_below = {\r\n\t\tmodifier = 0.399\r\n\t}\r\n\tships_from = {\r\n\t\tmodifier = 0.4\r\n\t}\r\n");
        std::ofstream(path, std::ios::binary) << text;
    }

    CGameState& State() const { return *m_startUp.GetApplication()->GetGameState(); }
    static CProvince* Province(int32_t id) { return GetMap()->GetMapProvince(id); }

    // Takes the first two ordinary countries in index order; empty slots and special tags are
    // passed over. The player is made the local human because the screen gets its player tag from
    // the game state, as the last check confirms.
    void ChooseCountries() {
        for (int32_t index = 1; index < GetCountryDatabase()->GetCount(); ++index) {
            CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
            if (!country || country->GetTag().IsSpecial()) continue;
            if (!m_player)
                m_player = country;
            else if (!m_other)
                m_other = country;
        }
        ASSERT_NE(m_player, nullptr);
        ASSERT_NE(m_other, nullptr);
        State().SetCountryController(m_player->GetTag(), CONTROLLER_LOCAL_HUMAN);
        ASSERT_EQ(m_screen->GetPlayerTag(), m_player->GetTag());
    }

    // Land provinces given to the player and the other country as the tests
    // need them.
    void ChooseProvinces() {
        std::vector<CProvince*> land;
        for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id)
            if (CProvince* p = Province(id); p && p->IsLand()) land.push_back(p);
        ASSERT_GE(land.size(), 6u);
        const CKT7Date date = State().GetCurrentDate();
        // CFixedPoint takes thousandths, so 20000 people are the raw value 20000000; the int32_t
        // product would overflow from about 2.1 million people on. A null owner becomes the empty
        // tag.
        const auto give = [&](CProvince* p, CCountry* owner, int32_t people) {
            p->SetOwner(owner ? owner->GetTag() : CCountryTag(), date, false, false);
            p->SetController(owner ? owner->GetTag() : CCountryTag(), date, false);
            p->SetCitySize(CFixedPoint(people * 1000), false, false);
        };
        m_city = land[0];
        m_colony = land[1];
        m_foreign = land[2];
        m_unowned = land[3];
        m_otherCapital = land[4];
        m_player->SetCapitalId(m_city->GetId());
        m_other->SetCapitalId(m_otherCapital->GetId());
        give(m_otherCapital, m_other, 8000);
        give(m_city, m_player, 20000);
        give(m_colony, m_player, 0);
        // Replaces the 0 set by give: 500 people keep the province a colony, while the city has
        // 20000. The checks below confirm both.
        m_colony->SetCitySize(CFixedPoint(500 * 1000), false, false);
        give(m_foreign, m_other, 5000);
        give(m_unowned, nullptr, 0);
        ASSERT_TRUE(m_colony->IsColony());
        ASSERT_TRUE(m_city->IsCity());
    }

    CFixedWindow& Window() const { return *m_panel->GetWindow(); }
    CFixedWindow& Info() const { return *Window().GetSubWindow("province_info_window"); }
    CButton& InfoButton(const char* name) const { return *Info().GetButton(name); }
    std::string Label(const char* name) const { return Info().GetTextLabel(name)->GetText(); }
    // Selecting through the screen also moves the overview off the province shown before, which is
    // when an edited capital name is posted.
    void Open(CProvince* province) {
        m_screen->SelectProvince(province);
        ASSERT_EQ(m_panel->GetProvince(), province);
    }

    TempDir m_dir;
    CStartUp m_startUp;
    SHeadlessGameResult m_result;
    std::ostringstream m_progress;
    std::unique_ptr<CHeadlessFrontEnd> m_frontEnd;
    CInGameIdler* m_screen = nullptr;
    CProvincePanel* m_panel = nullptr;
    CPostedOrders m_posted;
    CCountry* m_player = nullptr;
    CCountry* m_other = nullptr;
    CProvince* m_city = nullptr;
    CProvince* m_colony = nullptr;
    CProvince* m_foreign = nullptr;
    CProvince* m_unowned = nullptr;
    CProvince* m_otherCapital = nullptr;
};
