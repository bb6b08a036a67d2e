#pragma once
// The ledger's building and decision pages over the tiny world of the
// ledger fixture, with the sample world's buildings (among them the temple,
// workshop, marketplace, customs house, regimental camp and constable of
// technology level 3, the tax assessor and the courthouse of level 5) and
// the sample decisions: the player holds its capital and a second province,
// its technology at level 3 in every table; the helpers find buildings by
// name, a province's row of the table model and the dialog the last click
// opened.
#include <string>
#include <vector>

#include "LedgerFixture.h"
#include "core/Conversions.h"
#include "data/Keywords.h"
#include "commands/ConstructionCommands.h"
#include "commands/DecisionCommand.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "ingame/KT7Dialog.h"
#include "ingame/KT7DialogGui.h"
#include "rules/Building.h"
#include "rules/TechnologyStatus.h"

class BuildingPagesWorld : public LedgerFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LedgerFixture::SetUp());
        m_capital = m_land[0];
        m_second = m_land[1];
        // Every table at level 3: the sample world's further buildings are
        // allowed but for the tax assessor and the courthouse.
        CTechnologyStatus& technology = m_player->GetTechnologyStatus();
        for (int32_t table = 0; table < 5; ++table) technology.SetLevel(table, 3);
        technology.RebuildBonuses();
        ASSERT_TRUE(technology.AllowsBuilding(Building("temple")));
        ASSERT_FALSE(technology.AllowsBuilding(Building("tax_assessor")));
    }

    static const CBuilding& Building(const char* name) {
        const CBuilding* building = GetBuildingDatabase()->Find(name);
        EXPECT_NE(building, nullptr) << name;
        return *building;
    }
    static std::string Key(const CProvince* province) { return IntToString(province->GetId()); }
    // The model's row of the province.
    CTableLedgerRow RowOf(const CProvince* province) const {
        return Model() ? Model()->GetRow(Key(province)) : CTableLedgerRow();
    }
    // The column whose key (header text or icon) is the text; -1 none.
    int32_t Column(const std::string& key) const {
        if (!Model()) return -1;
        for (int32_t c = 0; c < static_cast<int32_t>(Model()->GetColumns().size()); ++c)
            if (Model()->GetColumnKey(c) == key) return c;
        return -1;
    }
    // The position of the province's row among the shown rows.
    size_t ShownRow(const CProvince* province) const {
        const auto& rows = Model()->GetSortedRows();
        for (size_t r = 0; r < rows.size(); ++r)
            if (!rows[r].empty() && rows[r][0].GetRowKey() == Key(province)) return r;
        ADD_FAILURE() << "no row for " << province->GetName();
        return 0;
    }
    // The dialog the last click opened, when it did.
    CKT7Dialog* NewDialog(size_t before) const {
        if (m_screen->GetUpdateableCount() != before + 1) return nullptr;
        return dynamic_cast<CKT7Dialog*>(m_screen->GetUpdateables().back().get());
    }
    // The construction orders posted, as (building, province).
    std::vector<std::pair<const CBuilding*, int32_t>> Orders() const {
        std::vector<std::pair<const CBuilding*, int32_t>> orders;
        for (const auto& command : m_posted.posted)
            if (const auto* order = dynamic_cast<const CConstructBuildingCommand*>(command.get()))
                orders.emplace_back(order->GetBuilding(), order->GetProvince());
        return orders;
    }
    std::vector<const CExecuteDecisionCommand*> Decisions() const {
        std::vector<const CExecuteDecisionCommand*> taken;
        for (const auto& command : m_posted.posted)
            if (const auto* decision = dynamic_cast<const CExecuteDecisionCommand*>(command.get()))
                taken.push_back(decision);
        return taken;
    }

    CProvince* m_capital = nullptr;
    CProvince* m_second = nullptr;
};
