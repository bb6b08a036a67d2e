// The ledger's pages of the world: every country's technology (1), the
// advisors in the pools and at the courts (2), every leader (3), the past
// emperors (4), every country's armies (5) and navies (6), and the player's
// rulers (9). Rows stand for objects by their ids (or, for the emperors,
// their place in the list), never by names, which are often alike.
#include <string>
#include <utility>
#include <vector>

#include "country/Advisor.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/CountryRecords.h"
#include "country/Empire.h"
#include "country/Monarch.h"
#include "data/ObjectId.h"
#include "game/GameState.h"
#include "gui/TableLedgerData.h"
#include "ledger/LedgerRows.h"
#include "ledger/StatisticsLedger.h"
#include "map/Province.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "rules/AdvisorType.h"
#include "rules/KT7Date.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "rules/UnitType.h"

using namespace ledger_rows;

namespace {

// The row key of an object: its id number; one that bears no id yet is
// keyed by its place in the page's walk, apart from every id.
class CObjectKeys {
public:
    // The counter moves on for registered objects too, so an unregistered third object gets "#2".
    // No id number begins with "#", which keeps the two kinds of key apart. Ask once per object: a
    // second call for the same unregistered object would give another key.
    std::string operator()(const CReferenceObject& object) {
        const size_t place = m_place++;
        return object.IsRegistered() ? std::to_string(object.GetId().GetNumber()) : "#" + std::to_string(place);
    }

private:
    // Starts at zero in each new key maker, so a page must use one instance for all its rows, or
    // "#0" could be given out twice.
    size_t m_place = 0;
};


CTableLedgerItem FigureCell(float value) { return CTableLedgerItem::Float(value, false, false, {}, true); }

// An id that finds no province gives an empty text, which leaves the home cell of an advisor
// blank.
std::string ProvinceName(int32_t id) {
    const CProvince* province = ProvinceOf(id);
    return province ? province->GetName() : std::string();
}

// The units of a country as one list, for its totals by category.
CUnitList UnitsOf(const CCountry& country) {
    // The list is filled with plain pointers to the units the country holds, so it is made for one
    // row and dropped before those units can change.
    CUnitList units;
    for (const auto& unit : country.GetUnits()) units.Add(unit.get());
    return units;
}

}  // namespace

// The title and model come first, then the rows, and FinishTablePage last, since it sorts and
// shows what the model holds by then. Headers, row cells and column boxes all follow the number of
// technology tables: five tables make six columns, the country's and one for each table.
void CStatisticsLedger::BuildNationalTechnologyPage() {
    SetPageTitle("LEDGER_NATION_TECHNOLOGY");
    const CTechnologyDatabase& database = GetTechnologyDatabase();
    const int32_t tables = database.GetTableCount();
    // Each table is headed by its short name ("<table>_short").
    std::vector<std::string> headers{"LEDGER_COUNTRY"};
    // These are still keys; NewTableModel turns them into the localised header texts.
    for (int32_t i = 0; i < tables; ++i) headers.push_back(database.GetTable(i)->GetName() + "_short");
    CTableLedgerData& model = NewTableModel(headers, "national_technologies");
    const CCountry* player = PlayerCountry();
    // In a multiplayer game, or without a player's country, the page still gets its headers and
    // boxes but no rows.
    if (player && !IsMultiplayerGame()) {
        ForEachLandedCountry([&](const CCountry& country) {
            const CProvince* capital = ProvinceOf(country.GetCapital());
            // A country is listed only when its capital id finds a province and the player's
            // country has discovered that province.
            if (!capital || !capital->IsDiscoveredBy(player->GetTag())) return;
            const std::string name = country.GetName();
            if (name.empty()) return;
            CTableLedgerRow row{CountryCell(country, name)};
            // Levels are added in the same table order as the headers, so table i fills column i +
            // 1.
            for (int32_t i = 0; i < tables; ++i)
                row.push_back(CTableLedgerItem::Integer(country.GetTechnology().GetLevel(i), {}, true));
            model.AddRow(CountryKey(country), std::move(row), true);
        });
    }
    // Returning here skips FinishTablePage, which would otherwise do the sorting. ApplyPageSort
    // compares with header texts rather than keys, hence the LedgerText call.
    if (tables == 0) {
        // Only the country column: the model is sorted, no table is shown.
        ApplyPageSort(model, LedgerText("LEDGER_COUNTRY"));
        return;
    }
    std::vector<SLedgerBox> headerBoxes, cellBoxes;
    // Both box lists are filled through the reference arguments, and they have to be built for the
    // same table count as the model's columns.
    TechnologyColumnBoxes(tables, headerBoxes, cellBoxes);
    // The country column is only the default: a sort remembered for the page takes precedence over
    // it.
    FinishTablePage("LEDGER_COUNTRY", std::move(headerBoxes), std::move(cellBoxes));
}

// Two walks feed one table: first the advisors waiting in the pools, then those employed by
// countries that hold land. Both go through the same lambda, so the cells keep one order, that of
// the six headers.
void CStatisticsLedger::BuildAdvisorsPage() {
    SetPageTitle("LEDGER_ADVISORS");
    CTableLedgerData& model = NewTableModel(
        {"LEDGER_NAME", "LEDGER_EMPLOYER", "LEDGER_HOME", "LEDGER_TECH_GROUP", "LEDGER_SKILL", "LEDGER_TYPE"},
        "advisors");
    // Shared by both walks, so that unregistered advisors at the courts carry on the numbering
    // begun in the pools. The lambda holds it by reference for the same reason.
    CObjectKeys keyOf;
    const auto add = [&model, &keyOf](const CAdvisor& advisor, int32_t employer, std::string group) {
        // An advisor without a type still gets a row, with the type cell left blank.
        const CAdvisorType* type = advisor.GetType();
        CTableLedgerRow row{TextCell(advisor.GetName()),
                            CTableLedgerItem::TextAndNumber({}, employer, true),
                            TextCell(ProvinceName(advisor.GetLocation())),
                            TextCell(std::move(group)),
                            TextCell(std::to_string(advisor.GetSkill())),
                            TextCell(type ? type->GetDisplayName() : std::string())};
        model.AddRow(keyOf(advisor), std::move(row), true);
    };
    const CTechnologyDatabase& technology = GetTechnologyDatabase();
    const CGameState* game = GetGameState();
    // Without a game state the pools are skipped, while the walk over the countries below still
    // runs.
    if (game) {
        const CAdvisorManagement& management = game->GetAdvisors();
        for (int32_t group = 0; group < technology.GetGroupCount(); ++group) {
            // Pools and technology groups share one index, so the group's name labels the advisors
            // of the pool at the same place. A group without a pool adds nothing.
            const CAdvisorPool* pool = management.GetPoolAt(group);
            if (!pool) continue;
            const std::string groupName = technology.GetGroup(group)->GetDisplayName();
            // The employer cell holds a country index as its number; -1 marks an advisor whom no
            // country employs.
            for (const CAdvisor* advisor : pool->GetAdvisors())
                if (advisor) add(*advisor, -1, groupName);
        }
    }
    ForEachLandedCountry([&](const CCountry& country) {
        // Here the group is that of the employing country, not of a pool.
        const std::string groupName = country.GetTechnologyGroup().GetDisplayName();
        for (const CAdvisor* advisor : country.GetAdvisors())
            if (advisor) add(*advisor, country.GetTag().GetIndex(), groupName);
    });
    FinishTablePage("LEDGER_NAME",
                    HeaderBoxes({{0, 200}, {200, 300}, {300, 400}, {400, 500}, {500, 550}, {550, 650}}),
                    CellBoxes({{0, 200}, {200, 300}, {300, 400}, {400, 500}, {500, 550}, {550, 650}}));
}

// Lists the leaders of each country that holds land, with no test for multiplayer or discovery.
// The overall figure is the plain sum of the four ratings: fire 3, shock 2, maneuver 4 and siege 0
// give 9.
void CStatisticsLedger::BuildLeadersPage() {
    SetPageTitle("LEDGER_LEADER_TITLE");
    CTableLedgerData& model = NewTableModel({"LEDGER_NAME", "LEDGER_CATEGORY", "LEDGER_COUNTRY", "LEDGER_FIRE",
                                             "LEDGER_SHOCK", "LEDGER_MANEUVER", "LEDGER_SEIGE", "LEDGER_OVERALL"},
                                            "Nation_Statistics");
    CObjectKeys keyOf;
    ForEachLandedCountry([&](const CCountry& country) {
        for (const CLeader* leader : country.GetLeaders()) {
            if (!leader) continue;
            // Skills sort as texts; the overall rating as a number.
            CTableLedgerRow row{TextCell(leader->GetName()),
                                TextCell(leader->GetTypeText()),
                                CTableLedgerItem::TextAndNumber({}, country.GetTag().GetIndex(), true),
                                TextCell(std::to_string(leader->GetFire())),
                                TextCell(std::to_string(leader->GetShock())),
                                TextCell(std::to_string(leader->GetManuever())),
                                TextCell(std::to_string(leader->GetSiege())),
                                IntegerCell(leader->GetFire() + leader->GetShock() + leader->GetManuever() +
                                           leader->GetSiege())};
            model.AddRow(keyOf(*leader), std::move(row), true);
        }
    });
    // A gap of ten pixels between the category and the country.
    const SColumnRanges ranges = {{0, 150},   {150, 225}, {235, 335}, {335, 385},
                                  {385, 435}, {435, 505}, {505, 555}, {555, 605}};
    // One set of ranges serves headers and cells, so its eight entries must stay in step with the
    // eight header keys and the eight cells of a row.
    FinishTablePage("LEDGER_NAME", HeaderBoxes(ranges), CellBoxes(ranges));
}

void CStatisticsLedger::BuildAllArmiesPage() {
    SetPageTitle("LEDGER_ALLARMIES_TITLE");
    CTableLedgerData& model = NewTableModel(
        {"LEDGER_COUNTRY", "LEDGER_INFANTRY", "LEDGER_CAVALRY", "LEDGER_ARTILLERY", "manpower", "TOTAL"},
        "Nation_Statistics");
    if (!IsMultiplayerGame()) {
        ForEachLandedCountry([&](const CCountry& country) {
            const CUnitList units = UnitsOf(country);
            // Regiments here, men in the cells: 2.5 of infantry, 1 of cavalry and 0.5 of artillery
            // show as 2500, 1000 and 500, with a total of 4000.
            const float infantry = ledger_rows::Thousandths(units.GetTotal(UNIT_INFANTRY));
            const float cavalry = ledger_rows::Thousandths(units.GetTotal(UNIT_CAVALRY));
            const float artillery = ledger_rows::Thousandths(units.GetTotal(UNIT_ARTILLERY));
            // The men as counted (thousandths of a regiment); the total
            // leaves the manpower out.
            CTableLedgerRow row{CountryCell(country, country.GetName()), FigureCell(infantry * 1000.0f),
                                FigureCell(cavalry * 1000.0f), FigureCell(artillery * 1000.0f),
                                FigureCell(ledger_rows::Thousandths(country.GetMaxManpower()) * 1000.0f),
                                FigureCell(1000.0f * (infantry + cavalry + artillery))};
            model.AddRow(CountryKey(country), std::move(row), true);
        });
    }
    const SColumnRanges ranges = {{0, 150}, {150, 250}, {250, 350}, {350, 450}, {450, 550}, {550, 650}};
    FinishTablePage("LEDGER_COUNTRY", HeaderBoxes(ranges), CellBoxes(ranges));
}

// Unlike the armies page, which shows strength in men, this one counts whole ships. In multiplayer
// the table stays empty.
void CStatisticsLedger::BuildAllNaviesPage() {
    SetPageTitle("LEDGER_ALLNAVIES_TITLE");
    CTableLedgerData& model = NewTableModel({"LEDGER_COUNTRY", "LEDGER_BIG_SHIP", "LEDGER_LIGHT_SHIP",
                                             "LEDGER_GALLEY", "LEDGER_TRANSPORT", "TOTAL"},
                                            "Nation_Statistics");
    if (!IsMultiplayerGame()) {
        ForEachLandedCountry([&](const CCountry& country) {
            const CUnitList units = UnitsOf(country);
            CTableLedgerRow row{CountryCell(country, country.GetName())};
            int32_t total = 0;
            // The order of the categories must match the header keys, because each count is
            // appended as the next cell. Counts of 3, 5, 0 and 2 end in a total of 10.
            for (const int32_t category : {UNIT_BIG_SHIP, UNIT_LIGHT_SHIP, UNIT_GALLEY, UNIT_TRANSPORT}) {
                const int32_t ships = units.CountSubUnits(category);
                total += ships;
                row.push_back(IntegerCell(ships));
            }
            row.push_back(IntegerCell(total));
            model.AddRow(CountryKey(country), std::move(row), true);
        });
    }
    const SColumnRanges ranges = {{0, 150}, {150, 250}, {250, 350}, {350, 450}, {450, 550}, {550, 650}};
    FinishTablePage("LEDGER_COUNTRY", HeaderBoxes(ranges), CellBoxes(ranges));
}

void CStatisticsLedger::BuildRulersPage() {
    SetPageTitle("LEDGER_PREVIOUS_RULERS");
    CTableLedgerData& model = NewTableModel(
        {"LEDGER_NAME", "LEDGER_ADM", "LEDGER_DIP", "LEDGER_MIL", "LEDGER_FROM", "LEDGER_UNTIL"});
    const CCountry* player = PlayerCountry();
    if (player) {
        // Dates go in as text with the year first, which lets a text sort on the "from" column,
        // the default here, put the years in order.
        const auto startOf = [player](const CMonarch* ruler) {
            return player->FindMonarchStartDate(ruler).ToDisplayStringYearFirst();
        };
        CObjectKeys keyOf;
        const auto add = [&model, &keyOf](const CMonarch& ruler, std::string from, std::string until) {
            CTableLedgerRow row{TextCell(ruler.GetName()), IntegerCell(ruler.GetADM()), IntegerCell(ruler.GetDIP()),
                                IntegerCell(ruler.GetMIL()), TextCell(std::move(from)), TextCell(std::move(until))};
            model.AddRow(keyOf(ruler), std::move(row), true);
        };
        // Each reign ends where the next begins; the current one has no end.
        const CMonarch* current = player->GetMonarch();
        const std::vector<CMonarch*>& previous = player->GetPreviousMonarchs();
        // With previous rulers A and B and the current ruler C, A ends at B's start and B at C's
        // start. If there is no current ruler, the last previous one has a blank end.
        for (size_t i = 0; i < previous.size(); ++i) {
            if (!previous[i]) continue;
            const CMonarch* next = i + 1 < previous.size() ? previous[i + 1] : current;
            add(*previous[i], startOf(previous[i]), next ? startOf(next) : std::string());
        }
        // The current ruler is added from here alone, after the previous ones, with an empty end
        // date.
        if (current) add(*current, startOf(current), {});
    }
    const SColumnRanges ranges = {{0, 150}, {150, 190}, {190, 230}, {230, 270}, {270, 400}, {400, 530}};
    FinishTablePage("LEDGER_FROM", HeaderBoxes(ranges), CellBoxes(ranges));
}

void CStatisticsLedger::BuildEmperorsPage() {
    SetPageTitle("LEDGER_HR_EMPERORS");
    CTableLedgerData& model = NewTableModel({"LEDGER_NAME", "LEDGER_COUNTRY", "LEDGER_ADM", "LEDGER_DIP",
                                             "LEDGER_MIL", "LEDGER_FROM", "LEDGER_UNTIL"});
    CGameState* game = GetGameState();
    if (game) {
        // Each record holds a country, the id of its ruler and the date the reign began; the end
        // has to be taken from the record that follows.
        const std::vector<CCountryIntDate>& records = game->GetEmpire().GetPastEmperors();
        for (size_t i = 0; i < records.size(); ++i) {
            const CCountryIntDate& record = records[i];
            // A record whose ruler is gone has no row, but its date still
            // ends the reign before it.
            const auto* ruler = dynamic_cast<const CMonarch*>(FindObjectById(CMonarch::kIdType, record.GetId()));
            // The cast gives null both when the id finds nothing and when it finds an object that
            // is no monarch.
            if (!ruler) continue;
            // Looks at the next record whether or not that one gets a row. For starts in 1400,
            // 1410 and 1420 with the second ruler gone, the first reign still ends in 1410, and
            // the last has a blank end.
            const std::string until =
                i + 1 < records.size() ? records[i + 1].GetDate().ToDisplayStringYearFirst() : std::string();
            CTableLedgerRow row{TextCell(ruler->GetName()),
                                TextCell(record.GetCountry().GetName()),
                                IntegerCell(ruler->GetADM()),
                                IntegerCell(ruler->GetDIP()),
                                IntegerCell(ruler->GetMIL()),
                                TextCell(record.GetDate().ToDisplayStringYearFirst()),
                                TextCell(until)};
            // The place in the list is the key because one ruler may stand in several records, and
            // his id would then repeat. Skipped records leave gaps, such as "0" followed by "2".
            model.AddRow(std::to_string(i), std::move(row), true);
        }
    }
    const SColumnRanges ranges = {{0, 150},   {150, 250}, {250, 290}, {290, 330},
                                  {330, 370}, {370, 500}, {500, 630}};
    FinishTablePage("LEDGER_MIL", HeaderBoxes(ranges), CellBoxes(ranges));
}
