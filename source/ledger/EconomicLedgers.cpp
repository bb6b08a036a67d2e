// The ledger's pages of the player's money and trade: the country overview
// (8), income and costs (20, 21), loans (22), the trade desk with its
// merchant orders and the automatic sending switch (23) and the world market
// (26). Figures are taken from the live game at every build; the trade desk
// acts only through posted orders.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/EconomyCommands.h"
#include "core/Conversions.h"
#include "core/FixedPoint.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Ledger.h"
#include "country/Loan.h"
#include "game/GameState.h"
#include "gui/CheckBox.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "gui/TableLedgerData.h"
#include "ingame/KT7Idler.h"
#include "ledger/LedgerRows.h"
#include "ledger/LedgerScreen.h"
#include "ledger/StatisticsLedger.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/TradeManagement.h"
#include "rules/Culture.h"
#include "rules/Religion.h"
#include "rules/TradeGoods.h"
#include "session/Session.h"

namespace {

constexpr int32_t kCountryOverviewPage = 8;
constexpr int32_t kTradePage = 23;
// Page 8's table is wider than the frame's standard by this much.
constexpr int32_t kCountryOverviewExtraWidth = 30;
// The trade page's autosend column, counted from 0.
constexpr int32_t kAutoSendColumn = 4;
constexpr int32_t kHighestPriority = 3;

CTableLedgerItem MoneyCell(float value) { return CTableLedgerItem::Float(value, false, true, {}, true); }
CTableLedgerItem PercentCell(float value) { return CTableLedgerItem::Float(value, true, false, {}, true); }
// A country's shield alone (-1: nothing), sorted by its index.
CTableLedgerItem ShieldCell(int32_t countryIndex) { return CTableLedgerItem::TextAndNumber({}, countryIndex, true); }

// The sprite of an autosend priority; none outside 0..3 (a damaged save),
// which leaves the cell without a picture.
std::string PrioritySprite(int32_t priority) {
    static const char* const sprites[] = {
        "ledger_autosend_priorities_small_none", "ledger_autosend_priorities_small_low",
        "ledger_autosend_priorities_small_medium", "ledger_autosend_priorities_small_high"};
    return priority >= 0 && priority <= kHighestPriority ? sprites[priority] : std::string();
}

// The first country of the table holding a monopoly in the centre; -1 for
// none.
int32_t MonopolyHolder(const CCenterOfTrade& centre) {
    if (!centre.HasMonopoly() || !HasCountryDatabase()) return -1;
    const CCountryDatabase& countries = *GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index)
        if (countries.GetCountryByIndex(index) && centre.IsMonopolyHolder(index)) return index;
    return -1;
}

// The chance, in percent, that a merchant the player sends gets a place:
// against the rival it must compete with (chosen without a draw), else in a
// free place.
CFixedPoint MerchantChance(const CCountry& player, const CCenterOfTrade& centre) {
    if (player.ShouldCompeteAt(centre)) {
        const CCountry* rival = player.ChooseMerchantRival(centre, true);
        return rival ? player.GetCompeteChance(centre, *rival) : CFixedPoint();
    }
    return player.GetMerchantPlacementChance(centre);
}

// One of the pages 20 and 21: a row per category, keyed by its index so
// that two categories of one label keep their rows.
template <typename FLabel>
void AddBookRows(CTableLedgerData& model, const CLedger::Table& lastYear, const CLedger::Table& thisYear,
                 CFixedPoint total, FLabel label) {
    const float totalUnits = ledger_rows::Thousandths(total);
    for (size_t category = 0; category < thisYear.size() && category < lastYear.size(); ++category) {
        const float amount = ledger_rows::Thousandths(thisYear[category]);
        const float share = totalUnits > 0.0f ? amount / totalUnits : 0.0f;
        model.AddRow(IntToString(static_cast<int32_t>(category)),
                     {ledger_rows::TextCell(label(static_cast<int32_t>(category))), MoneyCell(ledger_rows::Thousandths(lastYear[category])),
                      MoneyCell(amount), PercentCell(share)},
                     true);
    }
}

const std::vector<std::pair<int32_t, int32_t>> kBookColumns = {{0, 150}, {150, 250}, {250, 350}, {350, 450}};
const std::vector<std::string> kBookHeaders = {"LEDGER_CATEGORY", "LEDGER_LAST_YEAR", "LEDGER_THIS_YEAR",
                                               "LEDGER_PRECENT_OF_TOTAL"};

}  // namespace

// --- page 8: the player's provinces ------------------------------------------------------

void CStatisticsLedger::BuildCountryOverviewPage() {
    SetPageTitle("LEDGER_COUNTRY_OVERVIEW");
    CTableLedgerData& model =
        NewTableModel(std::vector<std::string>{"LEDGER_PROVINCE", "LEDGER_TAX", "LEDGER_TARIFFS", "LEDGER_PRODUCTION",
                                               "LEDGER_MANPOWER", "LEDGER_CULTURE", "LEDGER_RELIGION", "LEDGER_GOODS",
                                               "LEDGER_FORT"});
    if (const CCountry* player = ledger_rows::PlayerCountry())
        for (const int32_t id : player->GetProvinces()) {
            const CProvince* province = ledger_rows::ProvinceOf(id);
            if (!province) continue;
            const CCulture* culture = province->GetCulture();
            const CReligion* religion = province->GetReligion();
            const CTradeGoods* goods = province->GetTradeGoods();
            model.AddRow(IntToString(id),
                         {ledger_rows::TextCell(province->GetName()), MoneyCell(ledger_rows::Thousandths(province->GetTaxIncome())),
                          MoneyCell(ledger_rows::Thousandths(province->GetTariffIncome())),
                          MoneyCell(ledger_rows::Thousandths(province->GetProductionIncome()) + ledger_rows::Thousandths(province->GetManufactoryIncome())),
                          ledger_rows::IntegerCell(province->GetMaxManpower().GetRaw()),
                          ledger_rows::TextCell(culture ? culture->GetName() : std::string()),
                          ledger_rows::TextCell(religion ? religion->GetDisplayName() : std::string()),
                          ledger_rows::TextCell(goods ? goods->GetDisplayName() : std::string()),
                          ledger_rows::IntegerCell(province->GetFortLevel())},
                         true);
        }
    std::vector<SLedgerBox> headers, cells;
    // The goods column starts inside the religion column.
    AddLedgerColumnBoxes({{0, 100}, {100, 150}, {150, 200}, {200, 275}, {275, 350}, {350, 450}, {450, 550}, {530, 590},
                    {590, 620}},
                   headers, cells);
    // Always by the province name at a build ("Name" names no column, so
    // the first is taken), whatever the player sorted by before: this page
    // forgets its header sorts (a refresh keeps the open table's own).
    GetGameState()->SetLedgerSort(kCountryOverviewPage, {}, false);
    FinishTablePage("Name", std::move(headers), std::move(cells), false, kCountryOverviewExtraWidth);
}

// --- pages 20 and 21: the ledger book ----------------------------------------------------

void CStatisticsLedger::BuildIncomePage() { BuildBookPage(false); }

void CStatisticsLedger::BuildCostsPage() { BuildBookPage(true); }

// The two pages differ only in their title, tables and labels.
void CStatisticsLedger::BuildBookPage(bool costs) {
    SetPageTitle(costs ? "LEDGER_COST_OVERVIEW" : "LEDGER_INCOME_OVERVIEW");
    CTableLedgerData& model = NewTableModel(kBookHeaders);
    if (const CCountry* player = ledger_rows::PlayerCountry()) {
        const CLedger& book = player->GetLedger();
        if (costs)
            AddBookRows(model, book.GetLastYearExpense(), book.GetThisYearExpense(), book.GetYearExpense(),
                        GetExpenseCategoryName);
        else
            AddBookRows(model, book.GetLastYearIncome(), book.GetThisYearIncome(), book.GetYearIncome(),
                        GetIncomeCategoryName);
    }
    std::vector<SLedgerBox> headers, cells;
    AddLedgerColumnBoxes(kBookColumns, headers, cells);
    // A fifth box of no column ends the share column's click area.
    AddLedgerColumnBoxes({{450, 550}}, headers, cells);
    FinishTablePage("LEDGER_CATEGORY", std::move(headers), std::move(cells));
}

// --- page 22: loans ---------------------------------------------------------------------

void CStatisticsLedger::BuildLoansPage() {
    SetPageTitle("LEDGER_LOANS");
    CTableLedgerData& model =
        NewTableModel(std::vector<std::string>{"LEDGER_LENDER", "LEDGER_BORROWER", "LEDGER_EXPIRY_DATE",
                                               "LEDGER_AMOUNT", "LEDGER_INTREST", "LEDGER_YEARLY_COST"});
    if (const CCountry* player = ledger_rows::PlayerCountry()) {
        const std::string playerName = player->GetName();
        // The loans the player took: from the bank (no lender's name) or
        // from another country. The rate is formed in double and stored as
        // a float, so that 5 shows 5%: 5 x 0.01f would be just below.
        for (const auto& loan : player->GetLoans()) {
            const int32_t interest = loan->GetInterest();
            const int32_t amount = loan->GetAmount();
            model.AddRow(UIntToString(static_cast<uint32_t>(loan->GetId().GetNumber())),
                         {ledger_rows::TextCell(loan->IsBankLoan() ? std::string() : loan->GetLender().GetName()),
                          ledger_rows::TextCell(playerName), ledger_rows::TextCell(loan->GetExpiryDate().ToDisplayString()),
                          MoneyCell(static_cast<float>(amount)), PercentCell(static_cast<float>(interest * 0.01)),
                          MoneyCell(static_cast<float>(static_cast<float>(interest * amount) * 0.01))},
                         true);
        }
        // The loans other countries owe the player, each under a running
        // count so that two of one borrower keep their rows.
        int32_t counter = 0;
        const CCountryDatabase& countries = *GetCountryDatabase();
        for (int32_t index = 1; index < countries.GetCount(); ++index) {
            const CCountry* borrower = countries.GetCountryByIndex(index);
            if (!borrower) continue;
            for (const auto& loan : borrower->GetLoans()) {
                if (loan->GetLender().GetIndex() != player->GetTag().GetIndex()) continue;
                const int32_t amount = loan->GetAmount();
                const float interest = static_cast<float>(loan->GetInterest() / 100.0);
                const int64_t rate = FixedFromFloat(interest).GetRaw();
                const int64_t cost = static_cast<int64_t>(amount) * 1000 * rate / 1000;
                model.AddRow(IntToString(counter) + loan->GetLender().GetName(),
                             {ledger_rows::TextCell(playerName), ledger_rows::TextCell(borrower->GetName()),
                              ledger_rows::TextCell(loan->GetExpiryDate().ToString()), MoneyCell(static_cast<float>(amount)),
                              PercentCell(interest), MoneyCell(static_cast<float>(cost) / 1000.0f)},
                             true);
                ++counter;
            }
        }
    }
    std::vector<SLedgerBox> headers, cells;
    AddLedgerColumnBoxes({{0, 150}, {150, 300}, {300, 400}, {400, 470}, {470, 520}, {520, 600}}, headers, cells);
    FinishTablePage("LEDGER_LENDER", std::move(headers), std::move(cells));
}

// --- page 23: the trade desk ------------------------------------------------------------

void CStatisticsLedger::BuildCentresOfTradePage() {
    SetPageTitle("LEDGER_COT");
    if (m_window)
        if (CInstantTextBox* label = m_window->GetInstantTextBox("textbox_autosend"))
            label->SetText(LedgerText("LEDGER_TEXTBOX_AUTOSEND"));
    ShowCommon("textbox_autosend", true);
    ShowCommon("checkbox_autosend", true);
    CTableLedgerData& model = NewTableModel(
        std::vector<std::pair<std::string, bool>>{
            {"LEDGER_LOCATION", false},
            {"LEDGER_OWNER", false},
            {"LEDGER_VALUE", false},
            {"LEDGER_OUR_INCOME", false},
            {"ledger_COT_autosend", true},
            {"ledger_COT_monopoly", true},
            {"ledger_COT_free_slot", true},
            {"ledger_COT_number_merchants", true},
            {"ledger_COT_placement_cost", true},
            {"ledger_COT_chance", true},
            {"ledger_COT_merchant_enroute", true},
            {"STAGNATION", false}},
        "CoT");
    const CCountry* player = ledger_rows::PlayerCountry();
    // The centres the game state holds (what its save wrote).
    CGameState* game = GetGameState();
    const CTradeManagement* trade = game ? &game->GetTrade() : nullptr;
    if (player && trade) {
        const CCountryTag tag = player->GetTag();
        const CFixedPoint hundred = FixedFromFloat(100.0f);
        for (const auto& centre : trade->GetCentersOfTrade()) {
            const CProvince* location = centre ? centre->GetLocation() : nullptr;
            // Only centres the player knows of, in an owned province.
            if (!location || !location->IsDiscoveredBy(tag) || location->GetOwnerTag().GetName().empty()) continue;
            const CCoTMerchant* record = centre->GetMerchantRecord(tag.GetIndex());
            CFixedPoint stagnation;
            FixedDivide(stagnation, centre->GetStagnation(), hundred);
            model.AddRow(
                IntToString(location->GetId()),
                {ledger_rows::TextCell(location->GetName()), ShieldCell(location->GetOwnerTag().GetIndex()),
                 MoneyCell(ledger_rows::Thousandths(centre->GetValue())), MoneyCell(record ? ledger_rows::Thousandths(record->GetValue()) : 0.0f),
                 CTableLedgerItem::TextAndTexts({}, PrioritySprite(record ? record->GetPriority() : 0), true, false, {}),
                 ShieldCell(MonopolyHolder(*centre)),
                 ledger_rows::IntegerCell(CCenterOfTrade::GetPlaceCount() - centre->GetTotalMerchants()),
                 ledger_rows::IntegerCell(record ? record->GetMerchantCount() : 0), MoneyCell(ledger_rows::Thousandths(player->GetMerchantCost(*centre))),
                 PercentCell(ledger_rows::Thousandths(MerchantChance(*player, *centre)) / 100.0f),
                 ledger_rows::IntegerCell(record ? static_cast<int32_t>(record->GetEnroute().size()) : 0),
                 CTableLedgerItem::Fixed(stagnation, true, false, {}, true)},
                true);
        }
    }
    std::vector<SLedgerBox> headers, cells;
    AddLedgerColumnBoxes({{0, 150},
                    {150, 200},
                    {200, 255},
                    {255, 335},
                    {335, 370},
                    {370, 430},
                    {430, 465},
                    {465, 510},
                    {510, 555},
                    {555, 585},
                    {585, 615},
                    {615, 645}},
                   headers, cells);
    // A header box of no column after the last.
    headers.push_back(LedgerHeaderBox(645, 675));
    FinishTablePage("LEDGER_LOCATION", std::move(headers), std::move(cells));
}

// --- page 26: the world market ----------------------------------------------------------

void CStatisticsLedger::BuildTradeGoodsPage() {
    SetPageTitle("LEDGER_TRADE_GOODS");
    CTableLedgerData& model =
        NewTableModel(std::vector<std::string>{"LEDGER_NAME", "LEDGER_BASE_PRICE", "LEDGER_SUPPLY", "LEDGER_DEMAND",
                                               "LEDGER_CURRENT_PRICE"});
    // Entry 0 is the null good; rows are keyed by the index, so goods of
    // one name keep their rows.
    const auto& goods = GetTradeGoodsDatabase().GetEntries();
    for (size_t index = 1; index < goods.size(); ++index) {
        const CTradeGoods* good = goods[index];
        if (!good) continue;
        model.AddRow(IntToString(static_cast<int32_t>(index)),
                     {ledger_rows::TextCell(good->GetDisplayName()), MoneyCell(ledger_rows::Thousandths(good->GetBasePrice())),
                      PercentCell(ledger_rows::Thousandths(good->GetSupplyFactor())), PercentCell(ledger_rows::Thousandths(good->GetDemandFactor())),
                      MoneyCell(ledger_rows::Thousandths(good->GetPrice()))},
                     true);
    }
    std::vector<SLedgerBox> headers, cells;
    AddLedgerColumnBoxes({{0, 150}, {150, 300}, {300, 400}, {400, 500}, {500, 600}}, headers, cells);
    FinishTablePage("LEDGER_NAME", std::move(headers), std::move(cells));
}

// --- row actions of pages 8 and 23 ------------------------------------------------------

void CStatisticsLedger::OnEconomyRowClicked(const std::string& key, int32_t mouseX) {
    const int32_t id = StringToInt(key);
    if (m_currentPage == kCountryOverviewPage) {
        // The province selected, the map on it and its panel open; the
        // ledger closes.
        if (CProvince* province = ledger_rows::ProvinceOf(id)) {
            m_screen.SelectObject(*province);
            m_screen.CentreOnProvinceId(id);
            m_screen.SelectProvinceById(id);
            m_closer.RequestCloseLedger(m_currentPage);
        }
        return;
    }
    if (m_currentPage != kTradePage || !m_tableModel) return;
    const int32_t column = FindClickedColumn(mouseX);
    if (column < 0) return;
    const CProvince* province = ledger_rows::ProvinceOf(id);
    CCenterOfTrade* centre = province ? province->GetCenterOfTrade() : nullptr;
    const CCountry* player = ledger_rows::PlayerCountry();
    CSession* session = m_screen.GetSession();
    if (!centre || !player || !session) return;
    if (column == kAutoSendColumn) {
        // The next priority from the record as it stands now: none, low,
        // medium, high, none.
        const CCoTMerchant* record = centre->GetMerchantRecord(player->GetTag().GetIndex());
        const int32_t next = record ? record->GetPriority() + 1 : 1;
        session->PostCommand(std::make_unique<CChangePriorityInCotCommand>(
            player->GetTag(), id, next > kHighestPriority || next < 0 ? 0 : next));
        return;
    }
    if (player->CanSendMerchant(centre))
        session->PostCommand(std::make_unique<CSendMerchantCommand>(player->GetTag(), id));
}

// --- page 23's automatic sending box ----------------------------------------------------

void CStatisticsLedger::SetAutoSendBox() {
    CCheckBox* box = m_window ? m_window->GetCheckBox("checkbox_autosend") : nullptr;
    const CCountry* player = ledger_rows::PlayerCountry();
    if (!box) return;
    // Checking notifies at once: the guard keeps the build from posting.
    m_suppressAutoSendEvents = true;
    if (player && player->GetAutoSendMerchants())
        box->Check();
    else
        box->Uncheck();
    m_suppressAutoSendEvents = false;
}

void CStatisticsLedger::OnAutoSendToggled() {
    if (m_suppressAutoSendEvents) return;
    CCheckBox* box = m_window ? m_window->GetCheckBox("checkbox_autosend") : nullptr;
    const CCountry* player = ledger_rows::PlayerCountry();
    CSession* session = m_screen.GetSession();
    if (!box || !player || !session) return;
    // The box's new state goes to every machine; the flag follows when the
    // order executes.
    session->PostCommand(std::make_unique<CAutoSendMerchantsCommand>(player->GetTag(), box->IsChecked()));
}
