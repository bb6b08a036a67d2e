#pragma once
// The drawn in-game screen over the tiny world with the sample interface,
// the country panel open on its economy tab (real windows over the null
// device): the player owns a city (its capital) and a colony, the other
// country a city. Every posted order is kept.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands/EconomyCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/DistributionSetting.h"
#include "country/Ledger.h"
#include "countryview/BudgetSliders.h"
#include "countryview/EconomyView.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/GuiButton.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/Scrollbar.h"
#include "gui/TooltipData.h"
#include "ingame/HeadlessGame.h"
#include "ingame/InGameIdler.h"
#include "main/StartUp.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Settings.h"
#include "session/Session.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedWorldStart.h"
#include "source/main/InGameLaunch.h"
#include "source/map/TinyWorldMap.h"
#include "support/TempDir.h"
#include "system/System.h"
#include "text/TextFormat.h"

// Keeps a copy of every posted order.
class CKeptOrders : public CSession::CPostWatcher {
public:
    void OnPosted(const CCommand& command) override { orders.push_back(command.CloneCommand("")); }
    std::vector<int32_t> Types() const {
        std::vector<int32_t> types;
        for (const auto& order : orders) types.push_back(order->GetCommandType());
        return types;
    }
    template <class T>
    const T* Last() const {
        for (auto it = orders.rbegin(); it != orders.rend(); ++it)
            if (const auto* found = dynamic_cast<const T*>(it->get())) return found;
        return nullptr;
    }
    std::vector<std::unique_ptr<CCommand>> orders;
};

inline std::string EconomyKeyText(const char* key) {
    return FormatText(GetText(MakeSourceLocation("test", 1), key), GetSettings().GetTextVariantKey());
}

class EconomyWorld : public ::testing::Test {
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
        // The tabs follow the player's country.
        m_screen->CreateCountryViews();
        m_screen->GetSession()->SetPostWatcher(&m_orders);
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

    void ChooseProvinces() {
        std::vector<CProvince*> land;
        for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id)
            if (CProvince* p = GetMap()->GetMapProvince(id); p && p->IsLand()) land.push_back(p);
        ASSERT_GE(land.size(), 3u);
        const CKT7Date date = State().GetCurrentDate();
        const auto give = [&](CProvince* p, CCountry* owner, int32_t people) {
            p->SetOwner(owner->GetTag(), date, false, false);
            p->SetController(owner->GetTag(), date, false);
            p->SetCitySize(CFixedPoint(people * 1000), false, false);
        };
        m_city = land[0];
        m_colony = land[1];
        give(m_city, m_player, 20000);
        give(m_colony, m_player, 500);
        give(land[2], m_other, 8000);
        m_player->SetCapitalId(m_city->GetId());
        m_other->SetCapitalId(land[2]->GetId());
        ASSERT_TRUE(m_colony->IsColony());
        m_player->UpdateProvinceTotals();
    }

    // Opens the panel on the economy tab.
    CEconomyView& Open() {
        m_screen->ShowEconomyTab();
        auto* tab = dynamic_cast<CEconomyView*>(m_screen->GetCountryTab(2));
        EXPECT_NE(tab, nullptr);
        return *tab;
    }
    CEconomyView& Tab() const { return *dynamic_cast<CEconomyView*>(m_screen->GetCountryTab(2)); }
    CFixedWindow& Window() const { return *Tab().GetWindow(); }
    std::string Box(const char* name) const {
        const CInstantTextBox* box = Window().GetInstantTextBox(name);
        EXPECT_NE(box, nullptr) << name;
        return box ? box->GetText() : std::string();
    }
    CButton& Button(const char* name) const { return *Window().GetButton(name); }
    CScrollbar& Bar(const char* name) const { return *Window().GetScrollbar(name); }
    STooltipData Tip(const CGuiObject& widget) const {
        STooltipData record;
        Tab().Tooltip(record, widget);
        return record;
    }
    STooltipData Tip(const char* name) const {
        const CGuiObject* widget = Window().FindElement(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget ? Tip(*widget) : STooltipData();
    }
    // Leaves the tab, as closing the panel does.
    void Leave() {
        if (m_screen->IsDomesticPanelOpen()) m_screen->ToggleDomesticPanel();
    }
    void SetIncome(int32_t raw) { m_player->SetEstimatedMonthlyIncome(CFixedPoint(raw)); }

    TempDir m_dir;
    CStartUp m_startUp;
    SHeadlessGameResult m_result;
    std::ostringstream m_progress;
    std::unique_ptr<CHeadlessFrontEnd> m_frontEnd;
    CInGameIdler* m_screen = nullptr;
    CKeptOrders m_orders;
    CCountry* m_player = nullptr;
    CCountry* m_other = nullptr;
    CProvince* m_city = nullptr;
    CProvince* m_colony = nullptr;
};
