#pragma once
// The drawn in-game screen over the tiny world with the sample interface and
// its country panel real over the null device. The player owns a capital
// and six more provinces; two countries that own nothing hold cores there
// (three and four of them, one of the four occupied by a third country),
// each with its capital among them, so both may be released. The player
// has seen the capitals of two landed countries, not that of a third.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "countryview/CountryTab.h"
#include "game/GameState.h"
#include "game/GameGraphicsFactory.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "gui/ScrollingListbox.h"
#include "gui/StandardListboxItem.h"
#include "gui/TextLabel.h"
#include "ingame/HeadlessGame.h"
#include "ingame/InGameIdler.h"
#include "main/StartUp.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Settings.h"
#include "session/Session.h"
#include "system/Input.h"
#include "system/System.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedWorldStart.h"
#include "source/main/InGameLaunch.h"
#include "source/map/TinyWorldMap.h"
#include "source/provinceview/PanelOrders.h"
#include "support/TempDir.h"

class CountryPanelWorld : public ::testing::Test {
protected:
    void SetUp() override {
        CopyGameData(m_dir);
        m_dir.Enter();
        GetSettings() = CSettings();
        WriteTinyWorldMap(m_dir.Path());
        ASSERT_FALSE(HasFailure()) << "the tiny world is not written";
        ASSERT_NO_FATAL_FAILURE(StartWorldDatabases(m_startUp));
        m_screen = LaunchInGameScreen(m_startUp, true, m_result, m_progress, m_frontEnd);
        ASSERT_NE(m_screen, nullptr);
        m_screen->Enter();
        ASSERT_NO_FATAL_FAILURE(ChooseCountries());
        ASSERT_NO_FATAL_FAILURE(ChooseProvinces());
        m_screen->GetSession()->SetPostWatcher(&m_posted);
    }
    void TearDown() override {
        if (m_screen && m_screen->GetSession()) m_screen->GetSession()->SetPostWatcher(nullptr);
        if (m_screen) m_screen->Leave();
        m_frontEnd.reset();
        m_startUp.TearDown();
        DestroyDatabases();
        InstallGameGraphicsFactory(nullptr);
    }

    CGameState& State() const { return *m_startUp.GetApplication()->GetGameState(); }
    static CProvince* Province(int32_t id) { return GetMap()->GetMapProvince(id); }
    static CCountry* Country(const CCountryTag& tag) { return GetCountryDatabase()->GetCountry(tag); }

    // The player, two countries that own land and two that own nothing.
    void ChooseCountries() {
        std::vector<CCountry*> chosen;
        for (int32_t index = 1; index < GetCountryDatabase()->GetCount() && chosen.size() < 6; ++index) {
            CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
            if (country && !country->GetTag().IsSpecial() && !country->GetTag().IsNone()) chosen.push_back(country);
        }
        ASSERT_EQ(chosen.size(), 6u);
        m_player = chosen[0];
        m_other = chosen[1];
        m_third = chosen[2];
        m_smallRelease = chosen[3];
        m_bigRelease = chosen[4];
        m_hidden = chosen[5];
        State().SetCountryController(m_player->GetTag(), CONTROLLER_LOCAL_HUMAN);
        ASSERT_EQ(m_screen->GetPlayerTag(), m_player->GetTag());
    }

    void Give(CProvince* p, CCountry* owner, CCountry* controller = nullptr) {
        const CKT7Date date = State().GetCurrentDate();
        if (!controller) controller = owner;
        p->SetOwner(owner ? owner->GetTag() : CCountryTag(), date, false, false);
        p->SetController(controller ? controller->GetTag() : CCountryTag(), date, false);
    }

    void ChooseProvinces() {
        std::vector<CProvince*> land;
        for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id)
            if (CProvince* p = Province(id); p && p->IsLand()) land.push_back(p);
        ASSERT_GE(land.size(), 11u);
        // Every land province leaves its owner, then the chosen ones are
        // handed out.
        for (CProvince* p : land) Give(p, nullptr);
        for (CProvince* p : land)
            for (const CCountryTag& core : std::vector<CCountryTag>(p->GetCores())) p->RemoveCore(core, false);
        m_land = land;
        Give(land[0], m_player);
        m_player->SetCapitalId(land[0]->GetId());
        for (int32_t i = 1; i <= 7; ++i) Give(land[i], m_player);
        Give(land[8], m_other);
        m_other->SetCapitalId(land[8]->GetId());
        Give(land[9], m_third);
        m_third->SetCapitalId(land[9]->GetId());
        // The player has seen two foreign capitals, not the hidden one's.
        Give(land[10], m_hidden);
        m_hidden->SetCapitalId(land[10]->GetId());
        const CKT7Date date = State().GetCurrentDate();
        land[8]->Discover(m_player->GetTag(), date, false, false);
        land[9]->Discover(m_player->GetTag(), date, false, false);
        land[10]->Undiscover(m_player->GetTag());
        // Three cores of the small release, four of the big one (its last
        // one occupied by the third country, so three count).
        for (int32_t i = 1; i <= 3; ++i) land[i]->AddCore(m_smallRelease->GetTag(), false);
        for (int32_t i = 4; i <= 7; ++i) land[i]->AddCore(m_bigRelease->GetTag(), false);
        m_smallRelease->SetCapitalId(land[1]->GetId());
        m_bigRelease->SetCapitalId(land[4]->GetId());
        Give(land[7], m_player, m_third);
        for (CCountry* country : {m_player, m_other, m_third, m_smallRelease, m_bigRelease, m_hidden}) country->UpdateProvinceTotals();
    }

    // One frame of the screen (the session's turn, then the panels'), then
    // the GUI's, which frees what was destroyed.
    void Frame() { RunScreenAndGuiFrame(*m_screen); }

    CFixedWindow* TabWindow(int32_t index) const {
        CCountryTab* tab = m_screen->GetCountryTab(index);
        return tab ? tab->GetWindow() : nullptr;
    }
    static std::string BoxText(const CFixedWindow* window, const char* name) {
        if (const CInstantTextBox* box = window ? window->GetInstantTextBox(name) : nullptr) return box->GetText();
        if (const CTextLabel* label = window ? window->GetTextLabel(name) : nullptr) return label->GetText();
        return "(none)";
    }
    template <class TRow>
    static std::vector<TRow*> Rows(const CListboxWidget* list) {
        std::vector<TRow*> rows;
        if (list)
            for (CStandardlistboxItem* row : list->GetRows())
                if (auto* typed = dynamic_cast<TRow*>(row)) rows.push_back(typed);
        return rows;
    }

    TempDir m_dir;
    CStartUp m_startUp;
    SHeadlessGameResult m_result;
    std::ostringstream m_progress;
    std::unique_ptr<CHeadlessFrontEnd> m_frontEnd;
    CInGameIdler* m_screen = nullptr;
    CWrittenOrders m_posted;
    CCountry* m_player = nullptr;
    CCountry* m_other = nullptr;
    CCountry* m_third = nullptr;
    CCountry* m_smallRelease = nullptr;
    CCountry* m_bigRelease = nullptr;
    CCountry* m_hidden = nullptr;
    std::vector<CProvince*> m_land;
};
