#pragma once
// The statistics ledger over the drawn in-game screen of the tiny world, its
// windows real over the null device, with the five countries of the views'
// world (ViewWorld.h): the player and m_others (the ally, the opponent, the
// opponent's ally and the bystander), whose land the player has discovered;
// the game runs. Open(page) opens the ledger through the screen as the player's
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
#include "source/diplomacyview/ViewWorld.h"

class LedgerFixture : public ViewWorld {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ViewWorld::SetUp());
        m_others = {m_ally, m_opponent, m_opponentAlly, m_bystander};
        // The player knows the five countries' land.
        for (size_t i = 0; i < 9; ++i) m_land[i]->Discover(m_player->GetTag(), State().GetCurrentDate(), false, false);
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
    std::vector<std::string> Headers() const { return HeadersOf(Table()); }
    static std::vector<std::string> HeadersOf(const CGraphicalTableLedger* table) {
        std::vector<std::string> texts;
        if (table)
            for (const CGuiObject* object : table->GetHeaderTexts())
                texts.push_back(dynamic_cast<const CInstantTextBox&>(*object).GetText());
        return texts;
    }
    // The shown rows top to bottom, each its cell texts joined by tabs.
    std::vector<std::string> Rows() const { return RowsOf(Table()); }
    static std::vector<std::string> RowsOf(const CGraphicalTableLedger* table) {
        std::vector<std::pair<int32_t, std::string>> cells;
        if (table)
            for (const CGuiObject* object : table->GetCellTexts()) {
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

    // The ally, the opponent, the opponent's ally and the bystander.
    std::array<CCountry*, 4> m_others{};
};
