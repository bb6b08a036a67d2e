/*
 * Support for tests that drive the province panel and then check what it ordered. A watcher set on
 * the session turns each posted command into a plain record, and tests pick the records out by
 * command type after clicking widgets. The fixture's set-up has to run first, since it builds the
 * world, attaches the watcher and gives the countries their units and means. Other helpers reach
 * into the page's windows, read tooltips, or put constructions straight into a province without
 * posting anything.
 */
#pragma once
// PanelWorld grown for the pages that build: the player's city holds the
// player's core and the other country's, both countries prefer unit types
// of every category, the player's treasury and manpower are set, and every
// order posted is kept with its arguments.
#include <memory>
#include <string>
#include <vector>

#include "commands/ConstructionCommands.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/ScrollingListbox.h"
#include "map/ConstructionKinds.h"
#include "provinceview/BuildQueueEntry.h"
#include "rules/Building.h"
#include "rules/UnitType.h"
#include "source/provinceview/PanelWorld.h"

// Fields that a command kind does not supply keep their defaults: a building order has a null unit
// and an unset country, and only a cancellation fills the count.
struct SPostedOrder {
    int32_t type = 0;
    CCountryTag country;
    const CSubUnitDefinition* unit = nullptr;
    const CBuilding* building = nullptr;
    int32_t province = 0;
    int32_t mercenary = 0;
    int32_t count = 0;
    CId unitId, regimentId;
};

class CKeptOrders : public CSession::CPostWatcher {
public:
    void OnPosted(const CCommand& command) override {
        SPostedOrder order;
        order.type = command.GetCommandType();
        if (const auto* build = dynamic_cast<const CConstructUnitCommand*>(&command)) {
            order.country = build->GetTag();
            order.unit = build->GetUnit();
            order.province = build->GetProvince();
            order.mercenary = build->GetMercenary();
            order.unitId = build->GetUnitId();
            order.regimentId = build->GetRegimentId();
        } else if (const auto* cancel = dynamic_cast<const CCancelUnitConstructionCommand*>(&command)) {
            order.country = cancel->GetTag();
            order.unit = cancel->GetUnit();
            order.province = cancel->GetProvince();
            order.count = cancel->GetCount();
        } else if (const auto* building = dynamic_cast<const CConstructBuildingCommand*>(&command)) {
            order.building = building->GetBuilding();
            order.province = building->GetProvince();
        }
        // Outside the chain of casts, so a command of another kind is still kept, with its type
        // alone.
        orders.push_back(order);
    }
    std::vector<SPostedOrder> orders;
};

class BuildWorld : public PanelWorld {
protected:
    void SetUp() override {
        PanelWorld::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so without this
        // check the lines below would run on a half-built world.
        if (HasFatalFailure()) return;
        m_screen->GetSession()->SetPostWatcher(&m_orders);
        m_city->AddCore(m_player->GetTag(), false);
        m_city->AddCore(m_other->GetTag(), false);
        // The position in the list is the category: levy_pikemen is 0 and cog_transport is 6.
        Prefer(m_player, {"levy_pikemen", "mounted_sergeants", "bombard_train", "carrack", "caravel", "coastal_galley",
                          "cog_transport"});
        Prefer(m_other, {"clan_skirmishers", "steppe_riders", "bombard_train"});
        // Amounts are raw thousandths, so 1000 * 1000 is a treasury of 1000.00.
        m_player->SetTreasury(CFixedPoint(1000 * 1000));
        m_player->SetManpower(CFixedPoint(10 * 1000));
    }

    static const CSubUnitDefinition* Unit(const std::string& name) {
        const CSubUnitDefinition* type = FindSubUnitDefinitionOrNull(name);
        // The new type may be invalid too, which is why Prefer asserts on the result.
        if (!type || !type->IsValid()) type = CreateSubUnitDefinition(name);
        return type;
    }
    // The types by category, from 0.
    static void Prefer(CCountry* country, std::initializer_list<const char*> names) {
        int32_t category = 0;
        for (const char* name : names) {
            const CSubUnitDefinition* type = Unit(name);
            // A failure here leaves Prefer but not its caller; a derived set-up notices it through
            // HasFatalFailure.
            ASSERT_NE(type, nullptr) << name;
            ASSERT_TRUE(type->IsValid()) << name;
            ASSERT_EQ(type->GetCategory(), category) << name;
            country->SetPreferredUnitType(category++, type);
        }
    }

    CFixedWindow& Page(const char* name) const { return *Window().GetSubWindow(name); }
    static CFixedWindow& Row(CFixedWindow& page, const std::string& name) { return *page.GetSubWindow(name); }
    static std::string RowLabel(CFixedWindow& row, const char* name) { return row.GetTextLabel(name)->GetText(); }
    static int32_t RowFrame(CFixedWindow& row, const char* name) { return row.GetIcon(name)->GetLayer(); }
    static std::vector<CBuildQueueEntry*> QueueRows(CFixedWindow& page) {
        // A row of another class becomes a null entry, so indexes still match the listbox.
        std::vector<CBuildQueueEntry*> rows;
        for (CStandardlistboxItem* row : page.GetListbox("buildqueue")->GetRows())
            rows.push_back(dynamic_cast<CBuildQueueEntry*>(row));
        return rows;
    }
    // A military construction waiting in the province.
    void Queue(CProvince* province, const CSubUnitDefinition* type, bool mercenary = false) {
        auto construction = std::make_unique<CMilitaryConstruction>();
        construction->SetBuiltType(type);
        // The builder is the player, whoever owns the province.
        construction->SetCountry(m_player->GetTag());
        construction->SetIds(CreateNewId(), CreateNewId());
        if (mercenary) construction->SetMercenaryProvince(m_otherCapital);
        const CKT7Date today = State().GetCurrentDate();
        // The first of January next year, hence later than today: a game date in 1500 gives
        // "1501.1.1".
        const CKT7Date due(std::to_string(today.GetYear() + 1) + ".1.1");
        construction->SetDates(today, due);
        province->AddConstruction(std::move(construction));
    }
    std::string Tip(CSubProvinceView& view, const CGuiObject* widget, bool detail = false) const {
        STooltipData record;
        // Without a widget the record stays untouched and the answer is empty.
        if (widget) view.GetTooltip(record, *widget);
        return detail ? record.text : record.header;
    }
    static std::string CostTip(const char* key, int32_t cost) {
        TextSubstitutionList text = GetText(MakeSourceLocation("test", 1), key);
        text.AddInt("COST", cost);
        return FormatText(text, GetSettings().GetTextVariantKey());
    }
    std::vector<SPostedOrder> Orders(int32_t type) const {
        // Copies in posting order; later posts need a new call.
        std::vector<SPostedOrder> found;
        for (const SPostedOrder& order : m_orders.orders)
            if (order.type == type) found.push_back(order);
        return found;
    }

    // Not cleared within a test, so counts add up over successive clicks.
    CKeptOrders m_orders;
};
