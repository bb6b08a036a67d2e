// The ledger's pages of the player's forces: one row per army or fleet with
// where it stands and what it holds by category, and one row per regiment or
// ship with its unit type's values. A row click centres the map on the
// province of the army or fleet and closes the ledger.
//
// Rows are keyed by the whole object id, "<type>.<number>": numbers alone
// repeat between the id types (the units of the start and those raised by
// command), and one row would replace the other.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "gui/TableLedgerData.h"
#include "ingame/KT7Idler.h"
#include "ledger/LedgerScreen.h"
#include "ledger/LedgerRows.h"
#include "ledger/StatisticsLedger.h"
#include "map/Continent.h"
#include "map/Province.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/UnitType.h"

namespace {

constexpr int32_t kArmiesPage = 16;
constexpr int32_t kNaviesPage = 17;
constexpr int32_t kRegimentsPage = 18;
constexpr int32_t kShipsPage = 19;

std::string UnitRowKey(const CId& id) {
    return IntToString(id.GetType()) + "." + IntToString(id.GetNumber());
}

// The id a row key names; a key of another form names no object.
CId UnitRowId(const std::string& key) {
    const std::vector<std::string> parts = SplitString(key, '.');
    if (parts.size() != 2) return {};
    return {StringToInt(parts[0]), StringToInt(parts[1])};
}



// The units of one kind, in the country's order: armies are those that are
// no fleet, fleets those that are no army.
std::vector<const CUnit*> PlayerForces(const CCountry* player, bool fleets) {
    std::vector<const CUnit*> taken;
    if (!player) return taken;
    for (const auto& unit : player->GetUnits())
        if (unit && (fleets ? !unit->IsArmy() : !unit->IsNavy())) taken.push_back(unit.get());
    return taken;
}

std::vector<SLedgerBox> UnitHeaderBoxes(const std::vector<std::pair<int32_t, int32_t>>& spans) {
    std::vector<SLedgerBox> boxes;
    for (const auto& [left, right] : spans) boxes.push_back(LedgerHeaderBox(left, right));
    return boxes;
}

std::vector<SLedgerBox> UnitCellBoxes(const std::vector<std::pair<int32_t, int32_t>>& spans) {
    std::vector<SLedgerBox> boxes;
    for (size_t c = 0; c < spans.size(); ++c)
        boxes.push_back(LedgerCellBox(static_cast<int32_t>(c), spans[c].first, spans[c].second));
    return boxes;
}

}  // namespace

// ---------------------------------------------------------------------------
// Pages 16 and 17: armies and fleets

void CStatisticsLedger::BuildForcesPage(bool fleets) {
    SetPageTitle(fleets ? "LEDGER_NATION_NAVIES" : "LEDGER_NATION_ARMIES");
    std::vector<std::string> keys = {"LEDGER_NAME", "LEDGER_PROVINCE", "LEDGER_REGION/CONTINENT"};
    std::vector<int32_t> categories;
    std::vector<std::pair<int32_t, int32_t>> spans = {{0, 150}, {150, 300}, {300, 450}};
    if (fleets) {
        keys.insert(keys.end(), {"LEDGER_BIG", "LEDGER_LIGHT", "LEDGER_CAL", "LEDGER_TRA"});
        categories = {UNIT_BIG_SHIP, UNIT_LIGHT_SHIP, UNIT_GALLEY, UNIT_TRANSPORT};
        spans.insert(spans.end(), {{450, 500}, {500, 550}, {550, 600}, {600, 650}});
    } else {
        keys.insert(keys.end(), {"LEDGER_INF", "LEDGER_ART", "LEDGER_CAV"});
        categories = {UNIT_INFANTRY, UNIT_ARTILLERY, UNIT_CAVALRY};
        spans.insert(spans.end(), {{450, 500}, {500, 550}, {550, 650}});
    }
    CTableLedgerData& model = NewTableModel(keys, fleets ? "National_navies" : "National_armies");
    for (const CUnit* unit : PlayerForces(ledger_rows::PlayerCountry(), fleets)) {
        const CProvince* where = unit->GetLocation();
        std::string continent;
        if (const CContinent* land = where ? where->GetContinent() : nullptr) {
            continent = land->GetName();
            CapitaliseWords(continent);
        }
        CTableLedgerRow cells = {ledger_rows::TextCell(unit->GetName()), ledger_rows::TextCell(where ? where->GetName() : std::string()),
                                 ledger_rows::TextCell(continent)};
        std::vector<int32_t> counts(categories.size(), 0);
        for (const CSubUnit* sub : unit->GetSubUnits()) {
            const CSubUnitDefinition* type = sub ? sub->GetType() : nullptr;
            for (size_t c = 0; type && c < categories.size(); ++c)
                if (type->GetCategory() == categories[c]) ++counts[c];
        }
        for (int32_t count : counts) cells.push_back(ledger_rows::IntegerCell(count));
        model.AddRow(UnitRowKey(unit->GetId()), std::move(cells), true);
    }
    FinishTablePage("LEDGER_NAME", UnitHeaderBoxes(spans), UnitCellBoxes(spans));
}

void CStatisticsLedger::BuildNationalArmiesPage() { BuildForcesPage(false); }
void CStatisticsLedger::BuildNationalNaviesPage() { BuildForcesPage(true); }

// ---------------------------------------------------------------------------
// Pages 18 and 19: regiments and ships

void CStatisticsLedger::BuildSubUnitsPage(bool ships) {
    SetPageTitle(ships ? "LEDGER_SHIPS" : "LEDGER_ARMY_REGIMENTS");
    using FValue = int32_t (*)(const CSubUnitDefinition&);
    std::vector<std::pair<std::string, bool>> columns = {
        {"LEDGER_NAME", false}, {"LEDGER_UNIT", false}, {"LEDGER_HOME", false}, {"LEDGER_TYPE", false}};
    std::vector<FValue> values;
    std::vector<std::pair<int32_t, int32_t>> spans;
    if (ships) {
        columns.insert(columns.end(), {{"LEDGER_GUNS", false}, {"LEDGER_SPEED", false}, {"LEDGER_HULLSIZE", false}});
        values = {[](const CSubUnitDefinition& t) { return t.GetBaseCannons(); },
                  [](const CSubUnitDefinition& t) { return t.GetSailSpeed(); },
                  [](const CSubUnitDefinition& t) { return t.GetHullSize(); }};
        spans = {{0, 150}, {150, 250}, {250, 350}, {350, 450}, {450, 515}, {515, 580}, {580, 645}};
    } else {
        for (const char* sprite : {"ledger_o-shock", "ledger_d-shock", "ledger_o-fire", "ledger_d-fire",
                                   "ledger_o-morale", "ledger_d-morale", "ledger_manuever"})
            columns.push_back({sprite, true});
        values = {[](const CSubUnitDefinition& t) { return t.GetOffensiveShock(); },
                  [](const CSubUnitDefinition& t) { return t.GetDefensiveShock(); },
                  [](const CSubUnitDefinition& t) { return t.GetOffensiveFire(); },
                  [](const CSubUnitDefinition& t) { return t.GetDefensiveFire(); },
                  [](const CSubUnitDefinition& t) { return t.GetOffensiveMorale(); },
                  [](const CSubUnitDefinition& t) { return t.GetDefensiveMorale(); },
                  [](const CSubUnitDefinition& t) { return t.GetManeuver(); }};
        // The name column ends at 145: the header's gap to 150 sorts nothing.
        spans = {{0, 145},   {150, 250}, {250, 320}, {320, 450}, {450, 475}, {475, 500},
                 {500, 525}, {525, 550}, {550, 575}, {575, 600}, {600, 625}};
    }
    CTableLedgerData& model = NewTableModel(columns, ships ? "ships" : "army_regiments");
    for (const CUnit* unit : PlayerForces(ledger_rows::PlayerCountry(), ships))
        for (const CSubUnit* sub : unit->GetSubUnits()) {
            if (!sub) continue;
            const CSubUnitDefinition* type = sub->GetType();
            // A subunit whose home was never set shows no home.
            const CProvince* home = sub->GetHome();
            CTableLedgerRow cells = {ledger_rows::TextCell(sub->GetName()), ledger_rows::TextCell(unit->GetName()),
                                     ledger_rows::TextCell(home ? home->GetName() : std::string()),
                                     ledger_rows::TextCell(type ? type->GetDisplayName() : std::string())};
            for (FValue value : values) cells.push_back(ledger_rows::IntegerCell(type ? value(*type) : 0));
            model.AddRow(UnitRowKey(sub->GetId()), std::move(cells), true);
        }
    FinishTablePage("Name", UnitHeaderBoxes(spans), UnitCellBoxes(spans), false);
}

void CStatisticsLedger::BuildRegimentsPage() { BuildSubUnitsPage(false); }
void CStatisticsLedger::BuildShipsPage() { BuildSubUnitsPage(true); }

// ---------------------------------------------------------------------------
// The row click of pages 16 to 19

void CStatisticsLedger::OnUnitRowClicked(const std::string& key) {
    const CId id = UnitRowId(key);
    const CCountry* player = ledger_rows::PlayerCountry();
    if (id.IsNull() || !player) return;
    const bool subUnits = m_currentPage == kRegimentsPage || m_currentPage == kShipsPage;
    if (!subUnits && m_currentPage != kArmiesPage && m_currentPage != kNaviesPage) return;
    const CUnit* found = nullptr;
    for (const auto& unit : player->GetUnits()) {
        if (!unit || found) continue;
        if (!subUnits && unit->GetId() == id) found = unit.get();
        if (subUnits)
            for (const CSubUnit* sub : unit->GetSubUnits())
                if (sub && sub->GetId() == id) found = sub->GetUnit() ? sub->GetUnit() : unit.get();
    }
    // A unit gone since the page was built leaves the ledger open.
    if (!found) return;
    if (const CProvince* where = found->GetLocation()) m_screen.CentreOnProvince(*where);
    m_closer.RequestCloseLedger(m_currentPage);
}
