#pragma once
// The province panel's world (the drawn in-game screen over the tiny world,
// the player owning a city, its capital, and a colony) with the country
// panel's tabs made for the player and every posted order kept; the tests
// open the panel on its economy tab (real windows over the null device).
#include <memory>
#include <string>
#include <vector>

#include "commands/EconomyCommands.h"
#include "country/DistributionSetting.h"
#include "country/Ledger.h"
#include "countryview/BudgetSliders.h"
#include "countryview/EconomyView.h"
#include "gui/GuiButton.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/Scrollbar.h"
#include "gui/TooltipData.h"
#include "source/provinceview/PanelWorld.h"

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

class EconomyWorld : public PanelWorld {
protected:
    void SetUp() override {
        PanelWorld::SetUp();
        if (HasFatalFailure()) return;
        m_player->UpdateProvinceTotals();
        // The tabs follow the player's country.
        m_screen->CreateCountryViews();
        m_screen->GetSession()->SetPostWatcher(&m_orders);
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

    CKeptOrders m_orders;
};
