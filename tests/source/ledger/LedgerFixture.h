#pragma once
// The statistics ledger over the drawn in-game screen of the tiny world, its
// windows real over the null device. Five countries take land: the player
// (two provinces, its capital first), and four others (one province each,
// their capitals): m_others[0..3]; every other land province is owned by
// nobody. The player has discovered the six, and the game runs. Open(page) opens the ledger through the screen as the player's
// button does; the helpers read what the table widget shows and click it
// as the mouse does (screen points), and every command the screen posts is
// written down.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "gui/Scrollbar.h"
#include "gui/TableLedgerData.h"
#include "ingame/InGameIdler.h"
#include "ledger/GraphicalTableLedger.h"
#include "ledger/StatisticsLedger.h"
#include "map/Map.h"
#include "map/Province.h"
#include "session/Session.h"
#include "source/main/InGameWindowsFixture.h"
#include "system/System.h"

class CLedgerPostedCommands : public CSession::CPostWatcher {
public:
    void OnPosted(const CCommand& command) override { posted.push_back(command.CloneCommand("")); }
    std::vector<std::unique_ptr<CCommand>> posted;
};

class LedgerFixture : public InGameWindowsFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(InGameWindowsFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(ChooseCountries());
        m_screen->GetSession()->SetPostWatcher(&m_posted);
    }
    void TearDown() override {
        if (m_screen && m_screen->GetSession()) m_screen->GetSession()->SetPostWatcher(nullptr);
        InGameWindowsFixture::TearDown();
    }

    // --- the world ------------------------------------------------------------
    static CProvince* Province(int32_t id) { return GetMap()->GetMapProvince(id); }
    void Give(CProvince* province, CCountry* owner) {
        const CKT7Date date = State().GetCurrentDate();
        province->SetOwner(owner ? owner->GetTag() : CCountryTag(), date, false, false);
        province->SetController(owner ? owner->GetTag() : CCountryTag(), date, false);
    }
    void ChooseCountries() {
        std::vector<CCountry*> countries;
        for (int32_t index = 1; index < GetCountryDatabase()->GetCount(); ++index) {
            CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
            if (country && !country->GetTag().IsSpecial()) countries.push_back(country);
        }
        ASSERT_GE(countries.size(), 5u);
        m_player = countries[0];
        for (size_t i = 0; i < m_others.size(); ++i) m_others[i] = countries[i + 1];
        for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id)
            if (CProvince* p = Province(id); p && p->IsLand()) {
                Give(p, nullptr);
                m_land.push_back(p);
            }
        ASSERT_GE(m_land.size(), 6u);
        Give(m_land[0], m_player);
        Give(m_land[1], m_player);
        m_player->SetCapitalId(m_land[0]->GetId());
        for (size_t i = 0; i < m_others.size(); ++i) {
            Give(m_land[i + 2], m_others[i]);
            m_others[i]->SetCapitalId(m_land[i + 2]->GetId());
        }
        for (CCountry* country : countries) country->UpdateProvinceTotals();
        State().SetCountryController(m_player->GetTag(), CONTROLLER_LOCAL_HUMAN);
        ASSERT_EQ(m_screen->GetPlayerTag(), m_player->GetTag());
        // The player knows the five countries' land.
        for (size_t i = 0; i < 6; ++i) m_land[i]->Discover(m_player->GetTag(), State().GetCurrentDate(), false, false);
        // The game runs (the ledger pauses it).
        if (m_screen->IsPaused()) m_screen->OnPauseButton();
    }

    // --- the ledger -------------------------------------------------------------
    // Opens the ledger on the page (as ToggleLedger does; -1 the remembered).
    CStatisticsLedger& Open(int32_t page) {
        if (!m_screen->GetLedger()) m_screen->ToggleLedger(page);
        EXPECT_NE(m_screen->GetLedger(), nullptr);
        return *m_screen->GetLedger();
    }
    CStatisticsLedger& Ledger() const { return *m_screen->GetLedger(); }
    CFixedWindow& Window() const { return *Ledger().GetWindow(); }
    CGraphicalTableLedger* Table() const { return Ledger().GetTableWidget(); }
    const CTableLedgerData* Model() const { return Ledger().GetTableModel(); }
    // One frame of the screen: the GUI deletes what was marked, the widget
    // rebuilds its rows after a scroll, a close request is honoured.
    void Frame() { m_screen->Update(); }
    // A button of the ledger's window (or of its sub-window) clicked.
    void Press(const char* name, const char* subWindow = nullptr) {
        CFixedWindow* window = subWindow ? Window().GetSubWindow(subWindow) : &Window();
        ASSERT_NE(window, nullptr) << subWindow;
        CButton* button = window->GetButton(name);
        ASSERT_NE(button, nullptr) << name;
        button->Click();
    }
    std::string Text(const char* name) const {
        const CInstantTextBox* box = Window().GetInstantTextBox(name);
        return box ? box->GetText() : std::string("<none>");
    }
    bool Shown(const char* name) const {
        const CGuiObject* part = Window().FindElement(name);
        return part && part->IsVisible();
    }

    // The header texts in column order.
    std::vector<std::string> Headers() const {
        std::vector<std::string> texts;
        if (Table())
            for (const CGuiObject* object : Table()->GetHeaderTexts())
                texts.push_back(dynamic_cast<const CInstantTextBox&>(*object).GetText());
        return texts;
    }
    // The shown rows top to bottom, each its cell texts joined by tabs.
    std::vector<std::string> Rows() const {
        std::vector<std::pair<int32_t, std::string>> cells;
        if (Table())
            for (const CGuiObject* object : Table()->GetCellTexts()) {
                const auto& box = dynamic_cast<const CInstantTextBox&>(*object);
                cells.emplace_back(box.GetPosition().y, box.GetText());
            }
        std::vector<std::string> rows;
        int32_t lastY = -100000;
        for (const auto& [y, text] : cells) {
            if (y != lastY) {
                rows.emplace_back(text);
                lastY = y;
            } else {
                rows.back() += "\t" + text;
            }
        }
        return rows;
    }
    // The first cell's text of each shown row.
    std::vector<std::string> FirstColumn() const {
        std::vector<std::string> names;
        for (const std::string& row : Rows()) names.push_back(row.substr(0, row.find('\t')));
        return names;
    }
    // The row that starts with the text (empty when none).
    std::string RowOf(const std::string& first) const {
        for (const std::string& row : Rows())
            if (row.substr(0, row.find('\t')) == first) return row;
        return {};
    }
    // A screen point of the table: x, y in table coordinates.
    void ClickTable(int32_t x, int32_t y) {
        ASSERT_NE(Table(), nullptr);
        Table()->ClickAt(Table()->GetOriginX() + x, Table()->GetOriginY() + y);
    }
    // A click on the header box of the column (its middle).
    void ClickHeader(size_t column) {
        ASSERT_NE(Table(), nullptr);
        ASSERT_LT(column, Table()->GetColumnBoxes().size());
        const SLedgerBox& box = Table()->GetColumnBoxes()[column];
        Table()->ClickAt((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
    // A click inside the shown row (counted from 0) at table x.
    void ClickRow(size_t row, int32_t x) {
        ASSERT_NE(Table(), nullptr);
        ASSERT_LT(row, Table()->GetRowAreas().size());
        const SLedgerBox& area = Table()->GetRowAreas()[row].first;
        Table()->ClickAt(Table()->GetOriginX() + x, (area.top + area.bottom) / 2);
    }

    CLedgerPostedCommands m_posted;
    CCountry* m_player = nullptr;
    std::array<CCountry*, 4> m_others{};
    std::vector<CProvince*> m_land;
};
