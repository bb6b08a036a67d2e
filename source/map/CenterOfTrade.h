#pragma once
// A centre of trade: a market in one province. Every owned province trades
// in exactly one centre (the trade management decides which); the centre's
// value is the sum of its provinces' trade values, shared by the countries
// that placed merchants there. A centre keeps one merchant record per
// country of the country table as it was when the centre was made: the
// merchants placed, those still travelling there, the income drawn and a
// priority for the country's merchant orders.
//
// Save block (under each "cot" key of the trade management):
//
//   location = 12 stagnation = 1.250 value = 310.000 level = 4
//   VEL = { level = 3 value = 41.200 enroute = { date = "1450.7.2" } priority = 1 }
//
// A record is written only for a real country with placed or travelling
// merchants or a priority of 1 or more. Reading checks what a save (which
// may come over the network) claims: levels are held to 0 .. the places of
// a centre, a key naming no country passes its value over whole.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/FixedPoint.h"
#include "data/Persistent.h"
#include "graphics/Color.h"
#include "map/Selectable.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

class CContinent;
class CCountry;
class CMap;
class CProvince;
class CReader;
class MessageParameterList;
struct STooltipData;
class CWriter;

// A merchant on its way to a centre.
class CCoTEnroute : public CPersistent {
public:
    // 9999.1.1: a merchant read without a date never arrives.
    CCoTEnroute();
    explicit CCoTEnroute(const CKT7Date& date) : m_date(date) {}

    const CKT7Date& GetDate() const { return m_date; }

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    CKT7Date m_date;
};

// One country's merchants in one centre.
class CCoTMerchant : public CPersistent {
public:
    // travelling: the count of travelling merchants of the centre that
    // keeps the record, which every change of the list below keeps (null:
    // counted nowhere).
    explicit CCoTMerchant(const CCountryTag& tag, int32_t* travelling = nullptr) : m_tag(tag), m_travelling(travelling) {}

    const CCountryTag& GetTag() const { return m_tag; }
    int32_t GetMerchantCount() const { return m_merchants; }
    void SetMerchantCount(int32_t count) { m_merchants = count; }
    // The yearly income drawn in the last monthly distribution.
    CFixedPoint GetValue() const { return m_value; }
    void SetValue(CFixedPoint value) { m_value = value; }
    int32_t GetPriority() const { return m_priority; }
    void SetPriority(int32_t priority) { m_priority = priority; }
    // The travelling merchants, in the order they are checked.
    const std::vector<CCoTEnroute>& GetEnroute() const { return m_enroute; }
    // Appends a travelling merchant arriving on that date.
    void AddEnroute(const CKT7Date& date) {
        m_enroute.emplace_back(date);
        CountTravelling(1);
    }
    // Puts a travelling merchant arriving on that date before the others.
    void AddFirstEnroute(const CKT7Date& date) {
        m_enroute.insert(m_enroute.begin(), CCoTEnroute(date));
        CountTravelling(1);
    }
    // Takes out the travelling merchant at the index (nothing outside).
    void RemoveEnroute(size_t index) {
        if (index >= m_enroute.size()) return;
        m_enroute.erase(m_enroute.begin() + static_cast<std::ptrdiff_t>(index));
        CountTravelling(-1);
    }
    void ClearEnroute() {
        CountTravelling(-static_cast<int32_t>(m_enroute.size()));
        m_enroute.clear();
    }
    // The two records exchange their travelling merchants; each centre's
    // count follows.
    void SwapEnroute(CCoTMerchant& other) {
        const auto mine = static_cast<int32_t>(m_enroute.size());
        const auto theirs = static_cast<int32_t>(other.m_enroute.size());
        std::swap(m_enroute, other.m_enroute);
        CountTravelling(theirs - mine);
        other.CountTravelling(mine - theirs);
    }
    // A record worth saving: merchants placed or travelling, or a priority.
    bool IsInUse() const { return m_merchants >= 1 || !m_enroute.empty() || m_priority >= 1; }

    void WriteMembers(CWriter& writer) const override;
    // level and priority are held to 0 .. the places of a centre (logged).
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    void CountTravelling(int32_t change) {
        if (m_travelling) *m_travelling += change;
    }

    CCountryTag m_tag;
    std::vector<CCoTEnroute> m_enroute;
    int32_t* m_travelling = nullptr;
    CFixedPoint m_value;
    int32_t m_merchants = 0;
    int32_t m_priority = 0;
};

class CCenterOfTrade : public CPersistent, public CSelectable {
public:
    // The economy defines the centres read.
    static constexpr size_t kStagnationPerArrivalValue = 1;
    static constexpr size_t kMonopolyValue = 2;
    static constexpr size_t kPlacesValue = 3;
    static constexpr size_t kStagnationLimitValue = 4;

    // For reading: no location yet.
    CCenterOfTrade();
    explicit CCenterOfTrade(CProvince* location);
    ~CCenterOfTrade() override;
    CCenterOfTrade(const CCenterOfTrade&) = delete;
    CCenterOfTrade& operator=(const CCenterOfTrade&) = delete;

    // Merchants a country holds for a monopoly, and the places of a centre
    // (economy values 2 and 3 as whole numbers).
    static int32_t GetMonopolyCount();
    static int32_t GetPlaceCount();

    CProvince* GetLocation() const { return m_location; }
    void SetLocation(CProvince* location);
    // The map's distance (raw) from each province, by id, to the location:
    // worked out on first use and kept, as the provinces of a map never move;
    // a new location or another map works them out afresh. Empty without a
    // location or a map.
    const std::vector<int32_t>& GetDistances();
    CFixedPoint GetValue() const { return m_value; }
    int32_t GetTotalMerchants() const { return m_totalMerchants; }
    CFixedPoint GetStagnation() const { return m_stagnation; }
    void SetStagnation(CFixedPoint stagnation) { m_stagnation = stagnation; }
    const std::vector<CProvince*>& GetProvinces() const { return m_provinces; }
    CColor GetColour() const { return m_colour; }
    void SetColour(const CColor& colour) { m_colour = colour; }

    int32_t GetRecordCount() const { return static_cast<int32_t>(m_records.size()); }
    // The record of a country index; null outside the records.
    CCoTMerchant* GetMerchantRecord(int32_t countryIndex) const;
    // Some record holds the monopoly count of merchants (or more).
    bool HasMonopoly() const;
    bool IsMonopolyHolder(int32_t countryIndex) const;
    // The total becomes the sum of the records' merchants.
    void RecountMerchants();
    // The places no record's merchants hold (never below 0), counted from
    // the records: a total not yet recounted does not hide a taken place.
    int32_t GetFreePlaceCount() const;
    void ResetMerchantValues();
    // Appends the province, or unlinks its first entry (nothing when absent).
    void AddProvince(CProvince* province);
    void RemoveProvince(CProvince* province);

    // --- income ---
    // The yearly income the record's country draws from a member province:
    // its share of the places (a monopoly holder takes the free places
    // too) of the province's trade value (never below 0), times the
    // country's trade efficiency, and its overseas trade factor when the
    // province lies on another continent than the country's capital.
    CFixedPoint GetMerchantIncome(const CProvince& province, const CCoTMerchant& record) const;
    // The same with one merchant more.
    CFixedPoint GetMerchantIncomeEstimate(const CProvince& province, const CCoTMerchant& record) const;
    // The month's payments: every member province pays each country with
    // merchants a twelfth of its income (ledger trade income, or gold),
    // unless the province's controller refuses trade with that country and
    // takes the payment itself. Recomputes the value; returns the number
    // of payments.
    int32_t DistributeIncome();
    // The sum of the members' trade values (negative ones count).
    void UpdateValue();

    // --- arrivals ---
    // Every travelling merchant whose date has come arrives today: it
    // competes against a rival's merchant when it must, otherwise tries a
    // free place; the player is told the outcome.
    void UpdateArrivals();
    // The merchants travelling here, of every record: a centre without any
    // has no record to look at in its arrivals.
    int32_t GetTravellingCount() const { return m_travelling; }

    // --- the save block ---
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    // False for the null centre.
    virtual bool IsValid() const { return true; }
    // The province id the block named (0 when none), before it is checked.
    int32_t GetReadLocationId() const { return m_readLocation; }

    // --- selection ---
    int32_t GetSelectionType() const override { return SELECTION_CENTER_OF_TRADE; }
    bool IsPlayerOwned() const override { return true; }
    bool Select(CSelection& selection) override;
    void Deselect() override {}
    int32_t OnRightClick(int32_t, int32_t) override { return 0; }
    std::string GetName() const override { return "cot"; }
    // COT_TOOLTIP with the value (CASH), COT_TOOLTIPSHARE with the player's
    // yearly income here (SHARE), both with two decimals, and under a
    // monopoly a COT_TOOLTIP_MONOPOLY line per country holding exactly the
    // monopoly count.
    STooltipData GetTooltip() const override;

private:
    // What a record's country draws from a member province, the province's
    // trade value and continent aside.
    struct SIncomeTerms {
        CFixedPoint share;  // of the places
        const CCountry* country = nullptr;
        CFixedPoint efficiency;
        CFixedPoint overseasFactor;
        const CContinent* home = nullptr;  // of the capital
    };

    void MakeRecords();
    SIncomeTerms IncomeTermsFor(const CCoTMerchant& record, int32_t places) const;
    static CFixedPoint IncomeWith(const SIncomeTerms& terms, CFixedPoint tradeValue, const CContinent* continent);
    CFixedPoint IncomeFromPlaces(const CProvince& province, const CCoTMerchant& record, int32_t places) const;
    // The places the record's merchants hold, and a monopoly's free ones.
    int32_t PaidPlaces(const CCoTMerchant& record) const;

    CColor m_colour;
    CProvince* m_location = nullptr;
    // By value, side by side: the daily arrivals look at every one while
    // any merchant travels here.
    std::vector<CCoTMerchant> m_records;
    int32_t m_travelling = 0;
    std::vector<CProvince*> m_provinces;
    std::vector<int32_t> m_distances;
    const CMap* m_distanceMap = nullptr;
    CFixedPoint m_stagnation;
    int32_t m_totalMerchants = 0;
    CFixedPoint m_value;
    int32_t m_readLocation = 0;
};

// The centre of provinces that trade nowhere: no location.
class CNullCenter : public CCenterOfTrade {
public:
    bool IsValid() const override { return false; }
};

// The player's country's parameters that open every trade message
// (MONARCHNAME, COUNTRY, MONARCHTITLE, ACTUALMONARCHTITLE); none without a
// player.
void AppendTradeTextParameters(MessageParameterList& parameters);

// Made on first use; lives until DestroyNullCenter.
CCenterOfTrade* GetNullCenter();
void DestroyNullCenter();
