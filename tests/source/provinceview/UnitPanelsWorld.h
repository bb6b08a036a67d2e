/*
 * Records the orders a test provokes as plain text and gives the panel tests short ways to cause
 * and read them. The fixture registers its recorder with the session during set-up; from then on a
 * posted command becomes one line, and a test compares the drained lines with strings built from
 * the same ids. Draining before a step keeps earlier orders out of the comparison.
 */
#pragma once
// The military views' world for the panels of selected units: the screen's
// posted orders noted by kind with the ids and names they carry, orders
// executed as the game would (posted, then a frame or the session's turn),
// and look-ups of the panels' widgets.
#include <memory>
#include <string>
#include <vector>

#include "commands/ColonyCommands.h"
#include "commands/UnitCommands.h"
#include "commands/UnitOrganisationCommands.h"
#include "gui/EditBox.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/Scrollbar.h"
#include "gui/ScrollingListbox.h"
#include "provinceview/MilitaryViewParts.h"
#include "provinceview/ReorgPanel.h"
#include "provinceview/SingleUnitPanel.h"
#include "source/provinceview/MilitaryViewsWorld.h"

// One line per posted order: its keyword and what it names.
class CUnitOrders : public CSession::CPostWatcher {
public:
    // The checks are separate rather than exclusive, so a command gathers a part for each kind it
    // matches, in this fixed order. Renaming regiment 4.17 to Old Guard gives: rename_sub_unit
    // 4.17 "Old Guard". Only text is kept, so a line stays readable after the command or its unit
    // is gone.
    void OnPosted(const CCommand& command) override {
        const auto id = [](const CId& id) { return std::to_string(id.GetType()) + "." + std::to_string(id.GetNumber()); };
        std::string line = KeywordOf(command);
        if (const auto* unit = dynamic_cast<const CUnitOrderCommand*>(&command)) line += " " + id(unit->GetUnit().GetId());
        if (const auto* sub = dynamic_cast<const CSubUnitOrderCommand*>(&command)) line += " " + id(sub->GetSubUnit().GetId());
        if (const auto* rename = dynamic_cast<const CRenameSubUnitCommand*>(&command)) line += " \"" + rename->GetName() + "\"";
        if (const auto* transfer = dynamic_cast<const CTransferSubUnitCommand*>(&command))
            line += " to " + id(transfer->GetTarget()) + (transfer->IsClientOnly() ? " client" : "");
        lines.push_back(line);
    }
    // The type numbers are read from default-built commands, so none is written out here. A new
    // order needs a row in the table to get its own keyword.
    static std::string KeywordOf(const CCommand& command) {
        const int32_t type = command.GetCommandType();
        const struct {
            int32_t type;
            const char* keyword;
        } known[] = {
            {CAttackNativesCommand().GetCommandType(), "attack_natives"},
            {CBurnColonyCommand().GetCommandType(), "burn_colony"},
            {CSeizeColonyCommand().GetCommandType(), "seize_colony"},
            {CScorchEarthCommand().GetCommandType(), "scorch_earth"},
            {CDetachSiegeCommand().GetCommandType(), "detach_siege"},
            {CDetachMercCommand().GetCommandType(), "detach_merc"},
            {CDetachBlockadeCommand().GetCommandType(), "detach_blockade"},
            {CConsolidateCommand().GetCommandType(), "consolidate"},
            {CPatrolCommand().GetCommandType(), "patrol"},
            {CDisbandCommand().GetCommandType(), "disband_unit"},
            {CRenameSubUnitCommand().GetCommandType(), "rename_sub_unit"},
            {CTransferSubUnitCommand().GetCommandType(), "transfer_subunit"},
            {CDisbandRegimentCommand().GetCommandType(), "disband_regiment"},
        };
        for (const auto& entry : known)
            if (entry.type == type) return entry.keyword;
        // An order outside the table still leaves a line, so it breaks an expectation of no orders
        // instead of passing unnoticed.
        return "other " + std::to_string(type);
    }
    std::vector<std::string> lines;
};

class UnitPanelsWorld : public MilitaryViewsWorld {
protected:
    void SetUp() override {
        MilitaryViewsWorld::SetUp();
        // A fatal failure in the base set-up returns only from that function, so it has to be
        // checked before the screen is used.
        if (HasFatalFailure()) return;
        m_screen->GetSession()->SetPostWatcher(&m_orders);
        m_screen->Pause(true, "");
        ASSERT_NE(m_types[UNIT_TRANSPORT], nullptr);
        // The player starts with no units of his own: the lists are the
        // tests' alone.
        while (!m_player->GetUnits().empty()) DeleteUnit(*m_player->GetUnits().front());
    }

    // Must keep the same dotted form as the recorder's lines, since expected orders are built from
    // it. The rows' widget tags join the same two numbers with an underscore.
    static std::string Id(const CId& id) { return std::to_string(id.GetType()) + "." + std::to_string(id.GetNumber()); }
    static std::string Id(const CUnit& unit) { return Id(unit.GetId()); }
    static std::string Id(const CSubUnit& subUnit) { return Id(subUnit.GetId()); }
    // Counts from 0 in the unit's current order, so an index can name another regiment after one
    // has left.
    static CSubUnit& SubUnit(const CUnit& unit, int32_t index) {
        int32_t k = 0;
        for (CSubUnit* subUnit : unit.GetSubUnits())
            if (k++ == index) return *subUnit;
        // A reference cannot stand for nothing, so a negative or too large index ends here.
        throw std::out_of_range("no such subunit");
    }

    // Orders as a player's: posted and executed with the next frame.
    void Execute(std::unique_ptr<CCommand> command) {
        m_screen->GetSession()->PostCommand(std::move(command));
        m_screen->Update();
    }
    // Only the session's turn: executed, without the panels' frame.
    void ExecuteAlone(std::unique_ptr<CCommand> command) {
        m_screen->GetSession()->PostCommand(std::move(command));
        m_screen->GetSession()->Update();
    }
    // A second call in a row returns an empty list. The clear is needed because a moved-from
    // vector is not guaranteed to be empty.
    std::vector<std::string> TakeOrders() {
        std::vector<std::string> lines = std::move(m_orders.lines);
        m_orders.lines.clear();
        return lines;
    }

    CSingleUnitPanel& Panel() const { return *dynamic_cast<CSingleUnitPanel*>(m_screen->GetSingleUnitPanel()); }
    CReorgPanel& Reorg() const { return *dynamic_cast<CReorgPanel*>(m_screen->GetReorgPanel()); }
    static CGuiObject* Widget(CFixedWindow* window, const char* name) { return militaryview::FindWidget(window, name); }
    // False means hidden or absent alike.
    static bool Visible(CFixedWindow* window, const char* name) {
        const CGuiObject* widget = Widget(window, name);
        return widget && widget->IsVisible();
    }
    // The marker tells a missing widget from one whose text is empty.
    static std::string Text(CFixedWindow* window, const char* name) {
        if (const CTextLabel* label = window->GetTextLabel(name)) return label->GetText();
        if (const CInstantTextBox* box = window->GetInstantTextBox(name)) return box->GetText();
        return "<none>";
    }

    CUnitOrders m_orders;
};
