// The ledger's page comparing the countries the player knows: name and
// shield, prestige, stability, inflation, income and the two efficiencies.
// Rows are keyed by the country's tag, so countries that share a name keep
// a row each; a row click selects and centres on that country's capital and
// closes the ledger.
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "gui/TableLedgerData.h"
#include "ingame/KT7Idler.h"
#include "ledger/LedgerScreen.h"
#include "ledger/LedgerRows.h"
#include "ledger/StatisticsLedger.h"
#include "map/Map.h"
#include "map/Province.h"

namespace {

// Null for a capital id outside the map.
CProvince* CapitalOf(const CCountry& country) {
    const CMap* map = GetMap();
    return map ? map->GetMapProvince(country.GetCapital()) : nullptr;
}

}  // namespace

void CStatisticsLedger::BuildCountryComparisonPage() {
    SetPageTitle("LEDGER_COUNTRY_COMPARISON");
    CTableLedgerData& model = NewTableModel({"LEDGER_COUNTRY", "LEDGER_PRESTIGE", "LEDGER_STABILITY", "LEDGER_INFLATION",
                                             "LEDGER_INCOME", "LEDGER_TE", "LEDGER_PE"},
                                            "Nation_Statistics");
    const CCountryTag playerTag = m_screen.GetPlayerTag();
    const CCountryDatabase& countries = *GetCountryDatabase();
    // A networked game compares nobody.
    const bool multiplayer = m_screen.IsMultiplayer();
    for (int32_t index = 0; index < countries.GetCount() && !multiplayer; ++index) {
        const CCountry* country = countries.GetCountryByIndex(index);
        if (!country || country->GetProvinces().empty()) continue;
        const CProvince* capital = CapitalOf(*country);
        if (!capital || !capital->IsDiscoveredBy(playerTag)) continue;
        const std::string name = country->GetName();
        if (name.empty()) continue;
        CTableLedgerRow cells;
        cells.push_back(CTableLedgerItem::TextAndNumber(name, country->GetTag().GetIndex(), true));
        cells.push_back(CTableLedgerItem::Float(ledger_rows::Thousandths(country->GetPrestige()), true, false, {}, true));
        cells.push_back(CTableLedgerItem::Float(ledger_rows::Thousandths(country->GetStability()), false, false, {}, true));
        // Inflation is kept in percentage points: 5.000 shows 5%.
        const float inflation = ledger_rows::Thousandths(country->GetInflation()) / 100.0f;
        cells.push_back(CTableLedgerItem::Float(inflation, true, false, {}, true));
        cells.push_back(
            CTableLedgerItem::Float(ledger_rows::Thousandths(country->GetEstimatedMonthlyIncome()), false, true, {}, true));
        cells.push_back(CTableLedgerItem::Float(ledger_rows::Thousandths(country->GetTradeEfficiency()), true, false, {}, true));
        cells.push_back(
            CTableLedgerItem::Float(ledger_rows::Thousandths(country->GetProductionEfficiency()), true, false, {}, true));
        model.AddRow(country->GetTag().GetText(), std::move(cells), true);
    }
    // No box behind the last column: a row's click area ends where the
    // production efficiency begins, while its header still sorts.
    constexpr int32_t kEdges[] = {0, 150, 225, 300, 375, 450, 525, 600};
    std::vector<SLedgerBox> headers;
    std::vector<SLedgerBox> cellBoxes;
    for (int32_t c = 0; c + 1 < static_cast<int32_t>(std::size(kEdges)); ++c) {
        headers.push_back(LedgerHeaderBox(kEdges[c], kEdges[c + 1]));
        cellBoxes.push_back(LedgerCellBox(c, kEdges[c], kEdges[c + 1]));
    }
    FinishTablePage("LEDGER_COUNTRY", std::move(headers), std::move(cellBoxes));
}

void CStatisticsLedger::OnCountryRowClicked(const std::string& key) {
    const CCountryDatabase& countries = *GetCountryDatabase();
    const CCountryTag tag = countries.FindTag(key);
    const CCountry* country = tag.IsValid() && tag.GetText() == key ? countries.GetCountry(tag) : nullptr;
    if (country) {
        if (CProvince* capital = CapitalOf(*country)) {
            m_screen.SelectObject(*capital);
            m_screen.CentreOnProvinceId(country->GetCapital());
        }
    }
    m_closer.RequestCloseLedger(m_currentPage);
}
