/*
 * Keeps one market's merchant records, turns them into monthly income for the countries, and reads
 * and writes its save block. Records sit at their country's index, and each holds a pointer to the
 * centre's travelling count, which it adjusts as its list changes. The merchant total is a cached
 * sum that the income methods read, so it has to be recounted after merchant counts change;
 * DistributeIncome does so before it works out any share. From there each record's terms are
 * computed once and applied to every member province. Loading keeps only the id of the location,
 * and the distances are cached until the location or the map changes.
 */
#include "map/CenterOfTrade.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "country/Ledger.h"
#include "country/Relation.h"
#include "map/Map.h"
#include "rules/TradeGoods.h"
#include "map/Province.h"
#include "rules/Defines.h"
#include "system/Log.h"
#include "core/Conversions.h"
#include "gui/TooltipData.h"
#include "rules/GameView.h"
#include "rules/Settings.h"
#include "text/TextFormat.h"

namespace {

// Made late because the constructor builds its records from the country table, which has to exist
// by then.
std::unique_ptr<CNullCenter> g_nullCenter;

// A merchant count from a save held to 0 .. the places of a centre.
int32_t ReadCotMerchantLevel(CReader& reader, const char* what) {
    int32_t level = 0;
    // An unreadable level counts as 0 and is not logged; only a number that had to be changed is.
    if (!reader.ReadInt(level)) return 0;
    const int32_t places = CCenterOfTrade::GetPlaceCount();
    // The inner max keeps the upper bound from falling below 0, as std::clamp needs ordered
    // bounds. With 20 places, 25 becomes 20 and -3 becomes 0.
    const int32_t held = std::clamp(level, 0, std::max(places, 0));
    if (held != level)
        LogLine(LOG_ERROR, "cot", 100) << what << " " << level << " outside 0 .. " << places << " in file "
                                       << reader.GetName() << "; taken as " << held << ".\n";
    return held;
}

}  // namespace

// --- travelling merchants ---------------------------------------------------------------

CCoTEnroute::CCoTEnroute() : m_date("9999.1.1") {}

void CCoTEnroute::WriteMembers(CWriter& writer) const { writer.WriteString(KW_DATE, m_date.ToString()); }

void CCoTEnroute::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId != KW_DATE) {
        reader.SkipBlock();
        return;
    }
    std::string text;
    if (reader.ReadString(text)) m_date.FromText(text);
}

// --- merchant records -------------------------------------------------------------------

void CCoTMerchant::WriteMembers(CWriter& writer) const {
    writer.WriteInt(KW_LEVEL, m_merchants);
    writer.WriteFixedPoint(KW_VALUE, m_value);
    // One key per travelling merchant, in list order; reading appends them one by one, so the
    // order in which they are checked survives a save.
    for (const CCoTEnroute& enroute : m_enroute) writer.WriteObject(KW_ENROUTE, enroute);
    writer.WriteInt(KW_PRIORITY, m_priority);
}

void CCoTMerchant::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_LEVEL: m_merchants = ReadCotMerchantLevel(reader, "merchant level"); return;
        case KW_PRIORITY: reader.ReadInt(m_priority); return;
        case KW_VALUE: reader.ReadFixedPoint(m_value); return;
        case KW_ENROUTE: {
            // ReadObject needs a block, so a plain value is logged and dropped here before it is
            // tried.
            if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
                LogLine(LOG_ERROR, "cot", 110) << "travelling merchant without a block in file " << reader.GetName()
                                               << "; passed over.\n";
                return;
            }
            CCoTEnroute enroute;
            reader.ReadObject(enroute);
            // Added through AddEnroute rather than put straight into the list, so that the
            // centre's travelling count follows.
            AddEnroute(enroute.GetDate());
            return;
        }
        default: reader.SkipBlock(); return;
    }
}

// --- centres ----------------------------------------------------------------------------

CCenterOfTrade::CCenterOfTrade() { MakeRecords(); }

CCenterOfTrade::CCenterOfTrade(CProvince* location) : m_location(location) { MakeRecords(); }

CCenterOfTrade::~CCenterOfTrade() = default;

// Makes a record for every index, with an empty tag where the table has no country, because
// GetMerchantRecord takes the country's index as the position. The records point at this centre's
// own m_travelling, which is one reason a centre must not be copied.
void CCenterOfTrade::MakeRecords() {
    const CCountryDatabase* countries = GetCountryDatabase();
    const int32_t count = countries->GetCount();
    m_records.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i) {
        const CCountry* country = countries->GetCountryByIndex(i);
        m_records.emplace_back(country ? country->GetTag() : CCountryTag(), &m_travelling);
    }
}

// The raw value is in thousandths and the division drops the fraction: 5.900 is raw 5900 and gives
// 5.
int32_t CCenterOfTrade::GetMonopolyCount() {
    return GetDefines()->GetEconomyValue(kMonopolyValue).GetRaw() / 1000;
}

int32_t CCenterOfTrade::GetPlaceCount() { return GetDefines()->GetEconomyValue(kPlacesValue).GetRaw() / 1000; }

CCoTMerchant* CCenterOfTrade::GetMerchantRecord(int32_t countryIndex) const {
    if (countryIndex < 0 || countryIndex >= GetRecordCount()) return nullptr;
    // A record is its country's to change, whatever the centre's constness.
    return const_cast<CCoTMerchant*>(&m_records[static_cast<size_t>(countryIndex)]);
}

bool CCenterOfTrade::HasMonopoly() const {
    const int32_t monopoly = GetMonopolyCount();
    return std::any_of(m_records.begin(), m_records.end(),
                       [monopoly](const auto& record) { return record.GetMerchantCount() >= monopoly; });
}

bool CCenterOfTrade::IsMonopolyHolder(int32_t countryIndex) const {
    const CCoTMerchant* record = GetMerchantRecord(countryIndex);
    return record && record->GetMerchantCount() >= GetMonopolyCount();
}

// SetMerchantCount leaves the total alone, so call this after changing counts and before asking
// for an income: PaidPlaces and the estimate work out the free places from the total.
void CCenterOfTrade::RecountMerchants() {
    m_totalMerchants = 0;
    for (const auto& record : m_records) m_totalMerchants += record.GetMerchantCount();
}

int32_t CCenterOfTrade::GetFreePlaceCount() const {
    int32_t taken = 0;
    for (const auto& record : m_records) taken += record.GetMerchantCount();
    return std::max(GetPlaceCount() - taken, 0);
}

void CCenterOfTrade::ResetMerchantValues() {
    for (auto& record : m_records) record.SetValue(CFixedPoint(0));
}

// Duplicates are not looked for: a province appended twice pays twice in DistributeIncome and
// counts twice in UpdateValue.
void CCenterOfTrade::AddProvince(CProvince* province) { m_provinces.push_back(province); }

void CCenterOfTrade::RemoveProvince(CProvince* province) {
    const auto found = std::find(m_provinces.begin(), m_provinces.end(), province);
    if (found != m_provinces.end()) m_provinces.erase(found);
}

void CCenterOfTrade::WriteMembers(CWriter& writer) const {
    writer.WriteInt(KW_LOCATION, m_location ? m_location->GetId() : 0);
    writer.WriteFixedPoint(KW_STAGNATION, m_stagnation);
    writer.WriteFixedPoint(KW_VALUE, m_value);
    writer.WriteInt(KW_LEVEL, m_totalMerchants);
    // The key is the tag's text, not the index, so ReadToken finds the country again even if its
    // place in the table has changed.
    for (const auto& record : m_records)
        if (record.GetTag().IsValid() && record.IsInUse()) writer.WriteNamedObject(record.GetTag().GetText(), record);
}

void CCenterOfTrade::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_LOCATION:
            // The trade management checks the id before the centre is kept.
            m_readLocation = 0;
            // Zeroed first so that a failed read leaves "none". Only the id is kept here;
            // m_location is untouched until SetLocation is called.
            reader.ReadInt(m_readLocation);
            return;
        case KW_STAGNATION: reader.ReadFixedPoint(m_stagnation); return;
        case KW_VALUE: reader.ReadFixedPoint(m_value); return;
        case KW_LEVEL: m_totalMerchants = ReadCotMerchantLevel(reader, "centre's merchant level"); return;
        default: break;
    }
    // Any other key is taken as a country's tag, so the centre's own keys must be dealt with
    // before this point.
    const CCountryTag tag = GetCountryDatabase()->FindTag(reader.GetKeyToken().GetString());
    CCoTMerchant* record = tag.IsValid() ? GetMerchantRecord(tag.GetIndex()) : nullptr;
    if (!record) {
        // A key naming no country of the records: its value is passed over.
        reader.SkipBlock();
        return;
    }
    if (!reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) {
        LogLine(LOG_ERROR, "cot", 120) << "merchant record '" << tag.GetText() << "' without a block in file "
                                       << reader.GetName() << "; passed over.\n";
        return;
    }
    // Reads into the record made by the constructor: level and value replace what it held, while
    // travelling merchants are appended to its list.
    reader.ReadObject(*record);
}

// --- income ------------------------------------------------------------------------------

CCenterOfTrade::SIncomeTerms CCenterOfTrade::IncomeTermsFor(const CCoTMerchant& record, int32_t places) const {
    SIncomeTerms terms;
    // Places over the centre's places as a fixed-point fraction: 5 of 20 is raw 5000 over raw
    // 20000, a share of 0.250.
    terms.share = FixedDividedBy(CFixedPoint(places * 1000), GetDefines()->GetEconomyValue(kPlacesValue));
    terms.country = record.GetTag().IsValid() ? GetCountry(record.GetTag()) : nullptr;
    if (!terms.country) return terms;
    terms.efficiency = terms.country->GetTradeEfficiency();
    terms.overseasFactor = terms.country->GetOverseasTradeFactor();
    const CMap* map = GetMap();
    const int32_t capitalId = terms.country->GetCapital();
    // The id is checked before the lookup, and 0 means no capital. Without one, home stays null
    // and IncomeWith applies the overseas factor to every province that has a continent.
    const CProvince* capital =
        map && capitalId > 0 && capitalId < map->GetProvinceCount() ? GetProvince(capitalId) : nullptr;
    terms.home = capital ? capital->GetContinent() : nullptr;
    return terms;
}

// With a trade value of 12.000, a share of 0.250, an efficiency of 0.500 and an overseas factor of
// 0.500 the income goes 3.000, 1.500, then 0.750 overseas. A negative trade value counts as 0, so
// a merchant never costs income that way. Without a country the bare share is returned.
CFixedPoint CCenterOfTrade::IncomeWith(const SIncomeTerms& terms, CFixedPoint tradeValue, const CContinent* continent) {
    CFixedPoint income = FixedMultiply(std::max(tradeValue, CFixedPoint(0)), terms.share);
    if (!terms.country) return income;
    income = FixedMultiply(income, terms.efficiency);
    if (terms.home != continent) income = FixedMultiply(income, terms.overseasFactor);
    return income;
}

CFixedPoint CCenterOfTrade::IncomeFromPlaces(const CProvince& province, const CCoTMerchant& record,
                                             int32_t places) const {
    return IncomeWith(IncomeTermsFor(record, places), province.GetTradeValue(), province.GetContinent());
}

int32_t CCenterOfTrade::PaidPlaces(const CCoTMerchant& record) const {
    int32_t places = record.GetMerchantCount();
    // A holder gets its own places plus the free ones: with 6 merchants, 20 places and 9 taken in
    // all, 6 + 20 - 9 = 17, its own 6 and the 11 free. The total must be up to date for this.
    if (places >= GetMonopolyCount()) places = places + GetPlaceCount() - m_totalMerchants;
    return places;
}

CFixedPoint CCenterOfTrade::GetMerchantIncome(const CProvince& province, const CCoTMerchant& record) const {
    return IncomeFromPlaces(province, record, PaidPlaces(record));
}

CFixedPoint CCenterOfTrade::GetMerchantIncomeEstimate(const CProvince& province, const CCoTMerchant& record) const {
    const int32_t count = record.GetMerchantCount();
    // Short of a monopoly this is the income of the added place alone. Once the new merchant
    // reaches the monopoly it is the whole payout: with 5 merchants, a monopoly of 6, 20 places
    // and 9 taken, 5 + 20 - 9 = 16, the same as 6 + 20 - 10 after the arrival, since the newcomer
    // raises both counts.
    const int32_t places = count + 1 < GetMonopolyCount() ? 1 : count + GetPlaceCount() - m_totalMerchants;
    return IncomeFromPlaces(province, record, places);
}

int32_t CCenterOfTrade::DistributeIncome() {
    // Both steps come first: the values are added up province by province below and must start at
    // 0, and PaidPlaces needs the fresh total.
    ResetMerchantValues();
    RecountMerchants();
    // The records paid, in record order, each with what its country draws
    // from a province: paying changes no merchant count, efficiency or
    // capital.
    std::vector<std::pair<CCoTMerchant*, SIncomeTerms>> paid;
    // The pointers stay good because nothing below adds or removes records. A country without
    // merchants is left out and keeps the value 0.
    for (auto& record : m_records)
        if (record.GetMerchantCount() >= 1) paid.emplace_back(&record, IncomeTermsFor(record, PaidPlaces(record)));
    int32_t payments = 0;
    const CFixedPoint months = FixedFromInt(12);
    for (CProvince* province : m_provinces) {
        const CTradeGoods* goods = province->GetTradeGoods();
        const int32_t category = goods && goods->IsGoldType() ? INCOME_GOLD : INCOME_TRADE;
        CCountry* controller = province->GetControllerCountry();
        const CFixedPoint value = province->GetTradeValue();
        for (const auto& [record, terms] : paid) {
            // Counted before the refusal check, so a payment that the controller takes is included
            // in the result.
            ++payments;
            const CFixedPoint monthly = FixedDividedBy(IncomeWith(terms, value, province->GetContinent()), months);
            const CDiplomacyStatus* status =
                controller ? controller->GetDiplomacyStatus(record->GetTag().GetIndex()) : nullptr;
            // The controller gets the month's payment cut by its own trade efficiency, on top of
            // the merchant country's already in it. The record's value does not grow, so it shows
            // only what its country really drew. A province without a controller refuses nobody.
            if (status && status->GetTradeRefusal()) {
                controller->AddIncome(category, FixedMultiply(monthly, controller->GetTradeEfficiency()));
                continue;
            }
            // The yearly value is built from the rounded month, so it matches what was paid: 1.000
            // a year is 0.083 a month and is recorded as 0.996.
            record->SetValue(record->GetValue() + FixedMultiply(monthly, months));
            if (CCountry* country = record->GetTag().IsValid() ? GetCountry(record->GetTag()) : nullptr)
                country->AddIncome(category, monthly);
        }
    }
    UpdateValue();
    return payments;
}

// Unlike the income, this does not hold negative values to 0: members worth 5.000 and -2.000 give
// 3.000, though merchants are paid from the 5.000.
void CCenterOfTrade::UpdateValue() {
    m_value = CFixedPoint(0);
    for (const CProvince* province : m_provinces) m_value = m_value + province->GetTradeValue();
}

void CCenterOfTrade::SetLocation(CProvince* location) {
    m_location = location;
    // GetDistances compares only the map and the number of provinces, so without this it would go
    // on returning distances to the old location.
    m_distances.clear();
    m_distanceMap = nullptr;
}

const std::vector<int32_t>& CCenterOfTrade::GetDistances() {
    const CMap* map = m_location ? GetMap() : nullptr;
    const int32_t count = map ? map->GetProvinceCount() : 0;
    // Without a location or a map both sides are null and 0, so the empty list is returned here
    // and map is never used below.
    if (map == m_distanceMap && m_distances.size() == static_cast<size_t>(count)) return m_distances;
    m_distanceMap = map;
    m_distances.resize(static_cast<size_t>(count));
    const int32_t to = m_location ? m_location->GetId() : 0;
    for (int32_t id = 0; id < count; ++id) m_distances[static_cast<size_t>(id)] = map->GetDistance(id, to).GetRaw();
    return m_distances;
}

bool CCenterOfTrade::Select(CSelection& selection) {
    // A centre of trade does not stay selected: its province is, and the
    // screen shows the centre in the province's view.
    selection.Unlink(*this);
    SetSelected(false);
    // Added only when not yet selected, so clicking the centre of an already selected province
    // does not add it again.
    if (m_location && !m_location->IsSelected()) selection.Add(*m_location);
    const CGameState* game = GetGameState();
    if (CKT7Idler* screen = game ? game->GetCurrentScreen() : nullptr) screen->ShowProvinceView();
    return true;
}

STooltipData CCenterOfTrade::GetTooltip() const {
    const auto variant = GetSettings().GetTextVariantKey();
    STooltipData tooltip;
    TextSubstitutionList header = GetText(MakeSourceLocation("centeroftrade", 300), "COT_TOOLTIP");
    header.AddString("CASH", FixedPointToStringFixed(m_value, 2));
    tooltip.header = FormatText(header, variant);
    // Without a record for the player the share is shown as 0.
    const CCoTMerchant* player = GetMerchantRecord(GetPlayerCountryIndex());
    TextSubstitutionList share = GetText(MakeSourceLocation("centeroftrade", 305), "COT_TOOLTIPSHARE");
    share.AddString("SHARE", FixedPointToStringFixed(player ? player->GetValue() : CFixedPoint(0), 2));
    tooltip.text = FormatText(share, variant);
    if (HasMonopoly()) {
        const int32_t monopoly = GetMonopolyCount();
        for (const auto& record : m_records) {
            if (record.GetMerchantCount() != monopoly) continue;
            TextSubstitutionList line = GetText(MakeSourceLocation("centeroftrade", 312), "COT_TOOLTIP_MONOPOLY");
            line.AddString("COUNTRY", record.GetTag().GetName());
            tooltip.text += "\n" + FormatText(line, variant);
        }
    }
    return tooltip;
}

CCenterOfTrade* GetNullCenter() {
    if (!g_nullCenter) g_nullCenter = std::make_unique<CNullCenter>();
    return g_nullCenter.get();
}

// Pointers handed out earlier are dead after this. A later GetNullCenter makes a new centre, with
// records from the country table as it is then.
void DestroyNullCenter() { g_nullCenter.reset(); }
