#pragma once
// Work under way in one province that finishes at a date: regiments or ships
// being raised, a building being built, colonists on their way, a missionary
// at work. The province owns its constructions, drives them once a day
// (CProvince::UpdateConstructions) and deletes one once OnComplete answers
// that it is done.
//
// Progress is the share of the days from start to completion that has
// passed, in whole percent; days count as year x 365 + day of the year, so
// the calendar's missing leap days never shift a construction.
//
// What the map shows of a construction (its figure, its progress bar, the
// walking colonist) goes to the graphical map (map/GraphicalMap.h), none
// headless; the arithmetic behind them stays here. The country queries
// the colonists and missionaries need (chances, cost, travel time, distance)
// are injectable until the countries answer them themselves.
//
// Saved under the kind's keyword in the province's block: start_date, date,
// country, and each kind's own keys. Unknown keys are passed over (a block
// value whole). A construction read with a fault that would let machines
// disagree, or point outside the game's tables, is refused: GetLoadFault
// names it and the province drops it with a log line.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/FixedPoint.h"
#include "data/Persistent.h"
#include "map/Selectable.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

class CConstruction;
class CCountry;
class CProvince;
class CReader;
class CSubUnitDefinition;
class CWriter;
struct STooltipData;

// What constructions ask of their country. The country answers each (the
// distance is the one from its capital); a query set here answers instead,
// for tests.
struct SConstructionQueries {
    // Thousandths: 500 is a chance of one half.
    std::function<CFixedPoint(const CCountry&, const CProvince&)> colonistChance{};
    // Yearly chance of converting the province.
    std::function<CFixedPoint(const CCountry&, const CProvince&)> missionaryChance{};
    std::function<CFixedPoint(const CCountry&, const CProvince&)> colonizationCost{};
    // Whole days.
    std::function<int32_t(const CCountry&, const CProvince&)> colonistTravelTime{};
    std::function<CFixedPoint(const CCountry&, const CProvince&)> colonistDistance{};
    std::function<CFixedPoint(const CCountry&)> navalMorale{};
    std::function<std::string(CCountry&, const CSubUnitDefinition&, const CProvince&, bool mercenary)> regimentName{};
    std::function<std::string(CCountry&, bool naval, const CProvince&)> unitName{};
};

// Replaces the queries (an empty one keeps the current answer);
// ResetConstructionQueries lets the country answer again.
void SetConstructionQueries(const SConstructionQueries& queries);
void ResetConstructionQueries();
CFixedPoint GetColonistChance(const CCountry& country, const CProvince& province);
CFixedPoint GetMissionaryChance(const CCountry& country, const CProvince& province);
CFixedPoint GetColonizationCost(const CCountry& country, const CProvince& province);
int32_t GetColonistTravelTime(const CCountry& country, const CProvince& province);
CFixedPoint GetColonistDistance(const CCountry& country, const CProvince& province);
CFixedPoint GetCountryNavalMorale(const CCountry& country);
std::string GenerateRegimentName(CCountry& country, const CSubUnitDefinition& type, const CProvince& home,
                                 bool mercenary);
std::string GenerateUnitName(CCountry& country, bool naval, const CProvince& province);

class CConstruction : public CPersistent, public CSelectable {
public:
    CConstruction();
    // Takes the figure and bar off the map.
    ~CConstruction() override;
    CConstruction(const CConstruction&) = delete;
    CConstruction& operator=(const CConstruction&) = delete;

    // start_date, date, and country unless it is the empty tag.
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    // Marks the construction as read (its walk is placed afresh) and computes
    // its length and progress.
    void OnReadDone() override;

    // The kind's keyword: KW_COLONY_CONSTRUCTION, KW_BUILDING_CONSTRUCTION,
    // KW_MILITARY_CONSTRUCTION or KW_MISSIONARY_CONSTRUCTION.
    virtual int32_t GetType() const = 0;
    virtual bool IsBuilding() const { return false; }
    virtual bool IsMilitary() const { return false; }
    virtual bool IsNaval() const { return false; }
    // Makes the map objects; true.
    virtual bool CreateMapObject() = 0;
    // Finishes the work; true when the construction is done and may go.
    virtual bool OnComplete() = 0;
    // Progress from the days passed since the start; 100 for a construction
    // of no days at all.
    virtual void DailyUpdate(const CKT7Date& today);
    // Both dates a day later.
    void PostponeOneDay();

    // Copies both dates, computes the length in days and updates the
    // progress for the game's date.
    void SetDates(const CKT7Date& start, const CKT7Date& completion);
    void SetCountry(const CCountryTag& country) { m_country = country; }
    // Stores the province and makes the map objects.
    void SetProvince(CProvince* province);
    // Each kind's SetBuiltType and GetBuiltType take its subject: the unit
    // type, the building or the colonists' origin province.

    const CKT7Date& GetStartDate() const { return m_start; }
    const CKT7Date& GetCompletionDate() const { return m_completion; }
    int32_t GetTotalDays() const { return m_totalDays; }
    int32_t GetProgress() const { return m_progress; }
    const CCountryTag& GetCountry() const { return m_country; }
    CProvince* GetProvince() const { return m_province; }
    bool NeedsRefresh() const { return m_refresh; }
    // Empty, or why the construction read from a save must be dropped.
    const std::string& GetLoadFault() const { return m_loadFault; }
    bool WasReadWhole() const { return m_readDone; }

    // The tooltip for the province the player points at (null: none); the
    // header is the completion date.
    virtual STooltipData GetTooltip(const CProvince* pointedAt) const;
    using CSelectable::GetTooltip;

    int32_t GetSelectionType() const override { return SELECTION_CONSTRUCTION; }
    bool IsPlayerOwned() const override { return false; }
    // A construction never stays selected: it leaves the list at once.
    bool Select(CSelection& selection) override;
    void Deselect() override {}
    int32_t OnRightClick(int32_t, int32_t) override { return 0; }
    std::string GetName() const override { return std::string(); }

    // Whole days from the start to the date (year x 365 + day of the year).
    int32_t DaysSinceStart(const CKT7Date& date) const;

protected:
    // Takes the old figure off the map and shows one of the type in the
    // province, left of its centre (further left and lower for any kind but
    // the military), with a bar unless withBar is false.
    void ShowMapFigure(const std::string& figureType, bool withBar = true);
    // Where the province's map objects stand from its map object, which lies
    // at the origin its pixels are measured from.
    static void MapObjectPosition(const CProvince& province, int32_t& x, int32_t& y);
    void RemoveMapFigure();
    void SetLoadFault(std::string fault);
    // A province of the map from a saved id; null (and a load fault naming
    // the key) for an id outside the map.
    CProvince* ReadProvinceId(CReader& reader, const char* key);
    void ClearRefresh() { m_refresh = false; }

private:
    CKT7Date m_start;
    CKT7Date m_completion;
    int32_t m_totalDays = 0;
    CProvince* m_province = nullptr;
    bool m_hasFigure = false;
    bool m_hasBar = false;
    int32_t m_progress = 0;
    CCountryTag m_country;
    bool m_refresh = false;
    bool m_readDone = false;
    std::string m_loadFault;
};

// A new construction of the kind named by a keyword; null for any other.
std::unique_ptr<CConstruction> CreateConstructionOfType(int32_t keyId);

// Whether a country index is the local player's.
bool IsPlayerCountry(const CCountryTag& tag);
