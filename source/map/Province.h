#pragma once
// A province's live state: who owns and controls it, its cores, culture,
// religion, trade goods, tax, manpower, population, garrison, buildings,
// natives, winter, the modifiers that apply to it, its owner area, the
// countries that have discovered it and its history. Its fixed, map-defined
// half is the template of the same id, which the province points to and
// never owns. The map makes one province per id when it is built; every
// look-up by id goes through the map's GetProvince.
//
// The province is persistent: its save block (under its id in a save) is
// written by WriteMembers and read by ReadToken; reading records no history.
//
// Population bands by the raw city size: below 999 no settlement, 999 up to
// 999,999 a colony, 1,000,000 and above a city.
//
// Setters that take a record flag also enter the change in the province's
// history at the game's current date (or the date given).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/FixedPoint.h"
#include "core/List.h"
#include "data/Persistent.h"
#include "map/Selectable.h"
#include "military/UnitList.h"
#include "rules/CountryTag.h"
#include "rules/GameView.h"
#include "rules/KT7Date.h"

class CAIAgent;
class CFront;
class CBuilding;
class CCenterOfTrade;
class CCombat;
class CMessage;
class CConstruction;
class CContinent;
class CCountry;
class CCulture;
class CFlags;
class CMapScreen;
class COwnerArea;
class CPort;
class CProvinceHistory;
class CProvinceHistoryEntry;
class CProvinceModifier;
class CProvinceTemplate;
class CReader;
class CRebelType;
class CRegion;
class CReligion;
class CSiegeCombat;
class CStaticModifier;
class CSubUnitDefinition;
class CTechnologyGroup;
class CTimedModifier;
class CTradeGoods;
class CUnit;
class CVariables;
class CWriter;
struct STooltipData;

class CProvince : public CPersistent, public CSelectable, public CProvinceView {
public:
    // The lowest city size of a colony and of a city (raw thousandths).
    static constexpr int32_t kColonySize = 999;
    static constexpr int32_t kCitySize = 1000000;
    // The largest city size SetCitySize stores (999,999.0).
    static constexpr int32_t kMaxCitySize = 999999000;
    static constexpr int32_t kMaxNationalism = 10;

    // Takes the template of the same id from the program's map (none when
    // there is no map or the id is outside its table).
    explicit CProvince(int32_t id);
    // With an explicit template (the map build, before it is the program's map).
    CProvince(int32_t id, CProvinceTemplate* provinceTemplate);
    ~CProvince() override;
    CProvince(const CProvince&) = delete;
    CProvince& operator=(const CProvince&) = delete;

    // Back to an empty, unowned province (a new game, a load). The building
    // slots and the discovery vectors take the sizes of the building,
    // technology group, religion and country tables as they are now.
    void Reset();

    // --- identity ---------------------------------------------------------------
    int32_t GetId() const override { return m_id; }
    CProvinceTemplate* GetTemplate() const { return m_template; }
    // Land, not sea (false without a template). The template's flag never
    // changes, so the province answers from its own copy: the route searches
    // ask it for every neighbour.
    bool IsLand() const { return m_land; }
    // The template's name (empty without a template).
    std::string GetName() const override;
    virtual void SetName(const std::string& name);
    // A rename in the game (the command, the effect): the template's name,
    // and on a drawn map the new name written at its place at once.
    void Rename(const std::string& name);

    // --- the map's share ---------------------------------------------------------
    CContinent* GetContinent() const { return m_continent; }
    void SetContinent(CContinent* continent) { m_continent = continent; }
    // A region listed twice stands here twice.
    const std::vector<CRegion*>& GetRegions() const { return m_regions; }
    void AddRegion(CRegion* region) { m_regions.push_back(region); }
    bool IsInRegion(const CRegion* region) const;
    // The harbour opening to the sea province; replaces any earlier port.
    void CreatePort(int32_t seaProvince);
    CPort* GetPort() const { return m_port.get(); }
    bool HasPort() const { return m_port != nullptr; }
    // The computer-opponent agent holding the province as a barrack or a
    // port (null: none); the authority's alone, neither saved nor hashed.
    CAIAgent* GetHolderAgent() const { return m_holderAgent; }
    void SetHolderAgent(CAIAgent* agent) { m_holderAgent = agent; }
    // The opponents' war front the province belongs to (null: none) and how
    // much it needs a garrison (thousandths); the authority's alone, neither
    // saved nor hashed.
    CFront* GetFront() const { return m_front; }
    void SetFront(CFront* front) { m_front = front; }
    int32_t GetGarrisonValue() const { return m_garrisonValue; }
    void SetGarrisonValue(int32_t value) { m_garrisonValue = value; }
    // The screen that receives this province's map updates (null: none).
    void SetIdler(CMapScreen* screen) { m_screen = screen; }
    CMapScreen* GetIdler() const { return m_screen; }

    // --- selection --------------------------------------------------------------
    int32_t GetSelectionType() const override { return SELECTION_PROVINCE; }
    bool IsPlayerOwned() const override { return true; }
    bool Select(CSelection& selection) override;
    void Deselect() override {}
    int32_t OnRightClick(int32_t, int32_t) override { return 0; }

    // --- the save block -------------------------------------------------------------
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

    // --- plain accessors ------------------------------------------------------------
    const CCulture* GetCulture() const override { return m_culture; }
    const CReligion* GetReligion() const { return m_religion; }
    const CTradeGoods* GetTradeGoods() const { return m_tradeGoods; }
    COwnerArea* GetOwnerArea() const { return m_ownerArea; }
    void SetOwnerArea(COwnerArea* area) { m_ownerArea = area; }
    CFixedPoint GetBaseTax() const override { return m_baseTax; }
    CFixedPoint GetManpower() const override { return m_manpower; }
    CFixedPoint GetCitySize() const { return m_citySize; }
    CFixedPoint GetGarrison() const { return m_garrison; }
    CFixedPoint GetNativeSize() const { return m_nativeSize; }
    // The province's own revolt risk field.
    CFixedPoint GetBaseRevoltRisk() const { return m_revoltRisk; }
    int32_t GetNativeFerocity() const { return m_nativeFerocity; }
    int32_t GetNativeHostileness() const { return m_nativeHostileness; }
    int32_t GetWinter() const { return m_winter; }
    int32_t GetNationalism() const { return m_nationalism; }
    int32_t GetPatrol() const { return m_patrol; }
    // The capital town's name; the province's own name while it has none.
    std::string GetCapitalName() const;
    // The capital's name as set; empty when the province's name stands in.
    const std::string& GetStoredCapitalName() const { return m_capital; }
    // With recordHistory the new name is entered in the history first.
    void SetCapitalName(const std::string& name, bool recordHistory);
    bool IsInEmpire() const { return m_inEmpire; }
    CUnitList& GetUnits() { return m_units; }
    const CUnitList& GetUnits() const { return m_units; }
    std::vector<CUnit*>& GetUnitDisplayOrder() { return m_unitDisplayOrder; }
    const std::vector<CCountryTag>& GetCores() const { return m_cores; }
    // Owned; during a walk a removed construction stays linked but marked.
    const CList<CConstruction*>& GetConstructions() const { return m_constructions; }
    const std::vector<std::unique_ptr<CTimedModifier>>& GetTimedModifiers() const { return m_timedModifiers; }
    CFlags& GetFlags() { return *m_flags; }
    CVariables& GetVariables() { return *m_variables; }
    CProvinceHistory& GetHistory() { return *m_history; }
    const CProvinceHistory& GetHistory() const { return *m_history; }
    bool IsBlockaded() const { return m_blockaded; }
    bool IsLooted() const { return m_looted; }
    bool IsScorched() const { return m_scorched; }
    const CKT7Date& GetLootedDate() const { return m_lootedDate; }
    const CKT7Date& GetScorchedDate() const { return m_scorchedDate; }
    bool HasWinter() const { return m_winter != 0; }
    bool HasNatives() const { return m_nativeSize > CFixedPoint(0); }
    // The fog flag; false while the game-wide fog-of-war switch is off.
    bool IsUnderFogOfWar() const;
    // The flag as stored, whatever the switch says.
    bool HasFogOfWarFlag() const { return m_fogOfWar; }
    bool HasCombat() const;
    bool IsUnderSiege() const;
    // The running siege; null once the combat manager let it go.
    CSiegeCombat* GetSiege() const { return m_siege.lock().get(); }
    bool HasConstruction() const { return !m_constructions.IsEmpty(); }
    bool IsOccupied() const { return m_owner.GetIndex() != m_controller.GetIndex(); }
    // A valid owner and a port.
    bool IsOwnedPort() const;
    bool HasBuilding(const CBuilding* building) const;
    const std::vector<const CBuilding*>& GetBuildings() const { return m_buildings; }
    bool HasCore(const CCountryTag& tag) const;
    // A timed modifier of that static modifier exists.
    bool HasProvinceModifier(const CStaticModifier* modifier) const;
    bool HasMissionaryConstruction() const;
    bool HasMilitaryConstruction() const;
    // A construction that completes after today and is not military.
    bool HasCivilConstruction() const;
    // The country of the first colony under way; "---" when none.
    CCountryTag GetColonizingCountry() const;
    // The discovery date slot of the group's index (the never date outside).
    const CKT7Date& GetDiscoveryDate(const CTechnologyGroup& group) const;
    const CKT7Date& GetReligionDiscoveryDate(const CReligion& religion) const;
    // fort_level and max_attrition of the province's modifier, whole units.
    int32_t GetFortLevel() const;
    int32_t GetMaxAttrition() const;
    bool IsColony() const { return m_citySize.GetRaw() >= kColonySize && m_citySize.GetRaw() < kCitySize; }
    bool IsCity() const { return m_citySize.GetRaw() >= kCitySize; }
    bool IsPopulated() const { return m_citySize.GetRaw() >= kColonySize; }
    // The population in hundreds, at least 1.
    int32_t GetColonyLevel() const;
    // Fort level times military define 0.
    CFixedPoint GetMaxGarrison() const;
    // Garrison over the maximum garrison; 1.000 when the maximum is 0.
    CFixedPoint GetGarrisonRatio() const;
    // 6.000 for the first manufactory held, 12.000 when it makes the
    // province's goods; 0 without one.
    CFixedPoint GetManufactoryIncome() const;
    CFixedPoint GetDistanceTo(int32_t provinceId) const;
    CFixedPoint GetDistanceToProvince(const CProvince& province) const;
    CFixedPoint GetNavalDistanceTo(int32_t provinceId) const;
    // Some neighbour over a passable border has that owner / controller /
    // either (by country index).
    bool HasNeighborOwnedBy(const CCountryTag& tag) const;
    bool HasNeighborControlledBy(const CCountryTag& tag) const;
    bool HasNeighborOwnedOrControlledBy(const CCountryTag& tag) const;
    // (neighbour, through) of every sea crossing, in template order.
    const std::vector<std::pair<int32_t, int32_t>>& GetSeaCrossingNeighbors();

    // --- setters that can record history ---------------------------------------------------
    void SetCulture(const CCulture* culture, bool recordHistory);
    // The religions' province counts follow.
    void SetReligion(const CReligion* religion, bool recordHistory);
    void SetTradeGoods(const CTradeGoods* goods, bool recordHistory);
    // Each below 0 becomes 0.
    void SetBaseTax(CFixedPoint value, bool recordHistory);
    void SetManpower(CFixedPoint value, bool recordHistory);
    void SetRevoltRisk(CFixedPoint value, bool recordHistory);
    void SetNativeSize(CFixedPoint value, bool recordHistory);
    void SetNativeFerocity(int32_t value, bool recordHistory);
    void SetNativeHostileness(int32_t value, bool recordHistory);
    // Held to 0 (or 1,000.0 with keepCity for a city) .. 999,999.0.
    void SetCitySize(CFixedPoint value, bool recordHistory, bool keepCity);
    void ChangeCitySize(CFixedPoint delta);
    void JoinEmpire(bool recordHistory);
    void LeaveEmpire(bool recordHistory);
    // With recordHistory the change is recorded and the modifiers rebuilt.
    void AddBuilding(const CBuilding* building, bool recordHistory);
    void RemoveBuilding(const CBuilding* building, bool recordHistory);
    // A dated entry holding the change, filed in the history.
    void AddHistoryEntry(std::unique_ptr<CProvinceHistoryEntry> change, const CKT7Date& date);

    // --- other changes ----------------------------------------------------------------------
    // Appends the construction (once) after attaching it here.
    void AddConstruction(std::unique_ptr<CConstruction> construction);
    // The day's constructions, in list order: a due one and every missionary
    // is asked to complete (and deleted when it is done); the others advance,
    // except that only the first military construction does and each later
    // one is postponed by a day. Completions may change the province (even
    // destroy every construction): deletions wait until the walk has ended.
    void UpdateConstructions(const CKT7Date& today);
    // Deletes every construction (marked only while a walk is under way).
    void DestroyConstructions();
    // Unlinks and deletes one construction of this province (marked only
    // while a walk is under way); nothing for one that is not here.
    void DestroyConstruction(CConstruction* construction);
    // Reads one saved construction of the kind (its keyword) and adds it; a
    // block with a load fault is refused with a log line.
    void ReadConstruction(CReader& reader, int32_t kindKeyId);

    // --- units standing here -----------------------------------------------------------------
    // A navy in a land province also lies in its port. An army on land or a
    // navy at sea goes first in the display order when it belongs to the
    // player of an attached screen, else last; then the blockades around a
    // sea province are updated.
    void AddUnit(CUnit* unit);
    void RemoveUnit(CUnit* unit);
    void BringUnitToFront(CUnit* unit);
    // BringUnitToFront only for a unit already in the display order.
    void ShowUnitFirst(CUnit* unit);
    // Every neighbour of a sea province updates its blockade.
    void UpdateNeighborBlockades();
    // The running battle; null once the combat manager let it go.
    std::shared_ptr<CCombat> GetCombat() const { return m_combat.lock(); }
    // The land types the province can raise, at most 4: the controller's
    // preferred infantry, cavalry and artillery when it holds a core, then
    // the core countries' strongest types, every category kept in.
    void GetRecruitableLandTypes(std::vector<const CSubUnitDefinition*>& types) const;
    // The owner's preferred ship types, only in an owned port.
    void GetRecruitableShipTypes(std::vector<const CSubUnitDefinition*>& types) const;
    // The land types (infantry, cavalry, artillery) a player may raise here:
    // the controller's preferred ones when it holds a core, then those of
    // every country with a core, in core order, each type once.
    std::vector<const CSubUnitDefinition*> GetBuildableRegiments() const;
    // The owner's valid preferred ship types (big ship to transport) when the
    // province has an owner and a port; none otherwise.
    std::vector<const CSubUnitDefinition*> GetBuildableShips() const;
    bool CanRecruitUnitType(const CSubUnitDefinition* type) const;
    // The tag controls the province and its garrison ratio is at most 0.5.
    bool HasLowGarrison(const CCountryTag& tag) const;
    // Stored only while no battle lives here.
    void SetCombat(std::shared_ptr<CCombat> combat);
    void ClearCombat();
    // The start messages' answers: a player named first goes to the combat
    // as its attacker (or besieger), named second as its defender; a message
    // naming neither does nothing. Always false: the popup closes.
    bool OnCombatMessage(const CMessage& message);
    bool OnSiegeMessage(const CMessage& message);
    // The country's first unit in the live battle, looked for on the
    // attacking side first (or the defending side first) and taken only when
    // it is the player's, is the only one selected and the map centres on
    // it; no unit: nothing. Without a live battle the province is selected
    // and centred on.
    void SelectCombatUnits(const CCountryTag& tag, bool attackersFirst);
    // The country's first besieging unit, when it is the player's and not
    // selected yet, is the only one selected, the map left where it is; for
    // the defender, or without a live siege, the province is selected and
    // centred on.
    void SelectSiegeUnits(const CCountryTag& tag, bool besieger);
    // Adds; above 10 it becomes 10. Returns the unclamped sum.
    int32_t AddNationalism(int32_t delta);
    void SetFogOfWar(bool on);
    // Below 0 becomes 0; above the maximum garrison the maximum.
    void SetGarrison(CFixedPoint value);
    void FillGarrison();
    void SetLooted();
    // Looted while the looted date lies within the last 180 days.
    void UpdateLooted() { UpdateLooted(GetCurrentGameDate()); }
    void UpdateLooted(const CKT7Date& today);
    void IncreaseWinter();
    void DecreaseWinter();
    // The month's winter step (one random draw when the template has winter).
    void UpdateWinter();
    // 0 for land, 24 for sea.
    void ResetPatrol();
    // A city absorbs its natives (100 people per native).
    void AbsorbNatives();
    // The first type's seven combat values (maneuver, morale, fire and shock,
    // offensive and defensive) sum to more than the second's.
    static bool IsStrongerUnitType(const CSubUnitDefinition& first, const CSubUnitDefinition& second);

    // --- ownership, control and cores ------------------------------------------------------
    const CCountryTag& GetOwnerTag() const { return m_owner; }
    const CCountryTag& GetControllerTag() const { return m_controller; }
    bool HasOwner() const { return m_owner.IsValid(); }
    // The owner's and the controller's country objects (null for none).
    CCountry* GetOwnerCountry() const;
    CCountry* GetControllerCountry() const;
    // Sets the owner only; REB, NAT and PIR never own a province.
    void SetOwner(const CCountryTag& tag, const CKT7Date& date, bool recordHistory, bool keepCountryLists);
    // Hands the province to a country with every consequence.
    void ChangeOwner(const CCountryTag& tag, const CKT7Date& date, bool recordHistory);
    void SetController(const CCountryTag& tag, const CKT7Date& date, bool recordHistory);
    void AddCore(const CCountryTag& tag, bool recordHistory);
    void RemoveCore(const CCountryTag& tag, bool recordHistory);
    // The first besieger while a siege stands, else the controller.
    CCountryTag GetCurrentController() const;
    void UpdateBlockade();
    // Some neighbour (impassable borders skipped) is controlled by another
    // country the tag is at war with.
    bool BordersEnemyOf(const CCountryTag& tag) const;
    // Some neighbour (impassable borders skipped) is owned by the country.
    bool BordersCountry(const CCountryTag& tag) const;
    // Some neighbour (impassable borders skipped) has an owner and a
    // controller that grants the tag access.
    bool HasAccessibleNeighbor(const CCountryTag& tag) const;
    // A siege starts or ends: the province's modifiers (the siege's own
    // among them) are rebuilt and its holder follows.
    void OnSiegeStarted(std::shared_ptr<CSiegeCombat> siege);
    void OnSiegeEnded();
    // The besiegers changed: when the current controller is no longer the
    // old holder, the province moves between owner areas.
    void OnHolderChanged(const CCountryTag& oldHolder);
    // The capital of the owner country (false without an owner).
    bool IsCapitalOfOwner() const;

    // History queries: the date of the first matching record (nested
    // records count when dated after year 1); the default date when none.
    static CKT7Date GetAddCoreDate(const CProvinceHistoryEntry& history, const CCountryTag& tag);
    static CKT7Date GetOwnerChangeDate(const CProvinceHistoryEntry& history, const CCountryTag& tag);
    static CKT7Date GetControllerChangeDate(const CProvinceHistoryEntry& history, const CCountryTag& tag);
    static CKT7Date GetBuildingDate(const CProvinceHistoryEntry& history, const CBuilding* building);
    // +1 for the first owner record naming a valid tag, -1 for one that does
    // not, summed over the nested entries as the walk goes.
    static int32_t GetOwnerHistoryBalance(const CProvinceHistoryEntry& entry);

    // --- modifiers --------------------------------------------------------------------------
    const CModifier& GetModifiers() const override;
    // Rebuilds the province's modifier from every source that applies now.
    void UpdateModifiers();
    // A timed modifier has passed its last day: the next rebuild drops it.
    bool HasEndedTimedModifier() const;
    // Adds a timed modifier of that name ending in `days` days (never for a
    // negative count) and rebuilds; an unknown name is logged and skipped.
    void AddTimedModifier(const std::string& name, int32_t days);
    // Drops every timed modifier of the static modifier (no rebuild).
    void RemoveTimedModifier(const CStaticModifier* modifier);
    // The list of timed modifiers changed: their first end is taken again.
    void NoteTimedModifiersChanged();
    const CStaticModifier* GetWinterModifier() const { return m_winterModifier; }
    // Overseas for the country: another continent than its capital's,
    // another owner area, and at least 200.000 away from the capital.
    bool IsOverseas(const CCountryTag& tag) const;
    // The revolt risk field, the controller's global revolt risk and the
    // province's local revolt risk (may be negative).
    CFixedPoint GetPureRevoltRisk() const;
    // Whole years of nationalism left; 0 when none.
    int32_t GetNationalismYears() const;
    // Units of goods produced: 1.000 for an empty province, 0.100 a hundred
    // settlers (at most 1.000) for a colony, more for a city with people
    // and tax at home.
    CFixedPoint GetGoodsProduced() const;

    // --- income and worth (read-only) -------------------------------------------------------
    // The ruler's modifier set: the controller's total modifier, or the
    // owner's while rebels, natives or pirates control the province (an
    // empty set without such a country).
    const CModifier& GetRulerModifier() const;
    // The goods produced times their price (at least 0), plus trade_income,
    // times 1 + the trade income modifiers.
    CFixedPoint GetTradeValue() const;
    // 40.000 per unit of gold; else the trade value times the controller's
    // production efficiency.
    CFixedPoint GetGrossProduction() const;
    // The gross production of a settled province at home for its controller.
    CFixedPoint GetProductionIncome() const;
    // (base tax + tax_income) times the tax rate (at least 0).
    CFixedPoint GetTaxIncome() const;
    // Only overseas for the owner: production and tax times economy define
    // 34, the controller's tariff efficiency and 1 + the tariff modifiers.
    CFixedPoint GetTariffIncome() const;
    // Only at home, neither besieged nor occupied: goods plus 10.000 for a
    // city (colony level for others) times the owner's trade efficiency.
    CFixedPoint GetExportDuties() const;
    // Goods produced over 8.000.
    CFixedPoint GetManpowerFactor() const;
    // Manpower the province gives its owner, at least 0.
    CFixedPoint GetMaxManpower() const;
    // The whole-number worth, at least 1: base tax + manpower + 1, ten more
    // at its own centre of trade, a fifth of it overseas for the owner, else
    // plus the fort level.
    int32_t GetWorth() const;
    // The worth, less in a large country (200 x worth x the core, culture and
    // religion bonuses over the owner's total worth), at least 1.
    int32_t GetPeaceValue() const;
    // The worth as a percentage of the total; 1.000 for a total below 1.
    CFixedPoint GetWorthShare(int32_t total) const;
    // An enemy of the controller holds a land neighbour (with units there
    // when asked); never for an unowned province.
    bool IsThreatened(bool onlyWithUnits) const;

    // --- supply and attrition (read-only) ------------------------------------------------------
    // The troops of the country the province feeds: 1 + supply_limit, times
    // the relation factor (5 owner, 4 ally or access, 3 controller or its
    // ally, 2 besieging, else 1), times 1 + the technology's supply limit.
    CFixedPoint GetSupplyLimit(const CCountryTag& tag) const;
    std::string GetSupplyLimitText(const CCountryTag& tag) const;
    // The province's attrition, less the winter's share unless the country
    // is at war with the owner.
    CFixedPoint GetAttritionFor(const CCountryTag& tag) const;

    // --- revolt risk and the explanation texts (read-only) -------------------------------------
    // The pure revolt risk, at least minimum_revolt_risk (itself at least 0).
    CFixedPoint GetRevoltRisk() const;
    std::string GetRevoltRiskText() const;
    std::string GetTaxIncomeText() const;
    std::string GetTariffIncomeText() const;
    std::string GetProductionIncomeText() const;
    // The map tooltip for the local player, by the attached screen's map mode.
    STooltipData GetTooltip() const override;

    // --- trade ---------------------------------------------------------------------------------
    // The centre the province trades in (null: none yet; the null centre
    // stands for "no centre" once the trade management has seen it).
    CCenterOfTrade* GetCenterOfTrade() const { return m_centerOfTrade; }
    void SetCenterOfTrade(CCenterOfTrade* center) { m_centerOfTrade = center; }
    // How strongly the province draws trade: -1.000 without an owner; else
    // the goods produced + 0.100, ten times the distance to its centre's
    // location, and three times the owner's trade efficiency.
    CFixedPoint GetTradeManagementPriority() const;

    // --- discovery ---------------------------------------------------------------------------
    bool IsDiscoveredBy(const CCountryTag& tag) const;
    bool IsDiscoveredBy(int32_t countryIndex) const;
    // The country's discovered-by byte, whatever the switch says.
    bool HasDiscoveredByte(int32_t countryIndex) const {
        return countryIndex >= 0 && static_cast<size_t>(countryIndex) < m_discoveredBy.size() &&
               m_discoveredBy[static_cast<size_t>(countryIndex)] != 0;
    }
    // The country discovers the province (and the owner's capital with it).
    void Discover(const CCountryTag& tag, const CKT7Date& date, bool recordHistory, bool postMessage);
    void Undiscover(const CCountryTag& tag);
    void UpdateHiddenFlag();
    // The group's slot takes the date when earlier, or always when forced.
    void SetDiscoveryDate(const CTechnologyGroup& group, const CKT7Date& date, bool force);

    // Time-based spread over every country that holds land (silent: the
    // player's screen is not told of what it learns).
    void SpreadDiscovery(bool silent);
    // A city may reveal each neighbour its owner has not discovered (one
    // draw per such neighbour).
    void DiscoverFromCity();

    // --- the day and the month ---------------------------------------------------------------
    // Patrols, settlers for owned provinces, constructions, occupations that
    // no war supports, ownerless control, the looted and scorched flags.
    void DailyUpdate();
    // What every province's day reads of the game, the same for all of them:
    // a walk over the map asks it once and hands it to each province.
    struct SDayTerms {
        CKT7Date today;
        // Advisors that follow history appear on their own dates.
        bool historyAdvisors = false;
        // The military define 35 in whole months.
        int32_t scorchedMonths = 0;
    };
    static SDayTerms GetDayTerms();
    void DailyUpdate(const SDayTerms& terms);
    // Winter, modifiers, discovery, garrison and population growth, colonies
    // becoming cities or failing, natives absorbed, nationalism, blockade
    // payments and the decay of revolt risk.
    void MonthlyUpdate();
    // Units of the tag took the province: decides the new controller (natives
    // instead damage or destroy a colony); a change of control ends every
    // construction under way.
    void OnTakenBy(const CCountryTag& tag);
    // Today becomes the scorched-earth date.
    void SetScorchedEarth();
    // Scorched while the date lies within the last military define 35 months.
    void UpdateScorchedEarth();
    // The scorched date lies so far before today that going back the months
    // from today cannot reach it (false whenever that is not certain).
    static bool ScorchedLongAgo(const CKT7Date& scorched, const CKT7Date& today, int32_t months);
    void UpdateScorchedEarth(const CKT7Date& today, int32_t months);

    // --- history services --------------------------------------------------------------------
    // The revolt history recorded for the start of a game.
    void SetRevolt(const CRebelType* type, int32_t size, const std::string& name, const std::string& leader);
    const CRebelType* GetRevoltType() const { return m_revoltType; }
    int32_t GetRevoltSize() const { return m_revoltSize; }
    const std::string& GetRevoltName() const { return m_revoltName; }
    const std::string& GetRevoltLeader() const { return m_revoltLeader; }
    // The rebels' strength of the recorded revolt: its size times the whole
    // base tax plus whole manpower, that sum at least 1.
    int32_t GetHistoryRevoltStrength() const;
    // Turns the recorded revolt into a rebel faction when a game starts.
    void StartHistoryRevolt();
    // Decisions the history recorded as taken here, in order.
    void AddDecision(const std::string& name);
    // The first equal name; nothing when there is none.
    void RemoveDecision(const std::string& name);
    const CList<std::string>& GetDecisions() const { return m_decisions; }
    // Runs the recorded decisions when a game starts.
    void ExecuteHistoryDecisions();
    // The sources of the province's max_attrition, with their markup.
    std::string GetMaxAttritionSourcesText() const;
    // Takes the first missionary construction out and destroys it.
    void CancelMissionary();
    // The colonies whose walking settlers stand in this province now (not
    // owned), for the map to draw.
    const CList<const CConstruction*>& GetConstructionMarkers() const { return m_constructionMarkers; }
    void AddConstructionMarker(const CConstruction* colony) { m_constructionMarkers.PushBack(colony); }
    void RemoveConstructionMarker(const CConstruction* colony);

    // --- the rules' view -------------------------------------------------------------------
    const CCountryView& GetOwner() const override;
    CFixedPoint GetPopulationFactor() const override { return GetGoodsProduced(); }
    const CCultureGroup* GetCultureGroup() const override;
    bool IsOverseas() const override { return IsOverseas(m_owner); }
    int32_t GetFrontierValue() const override;

    // --- what the strategy asks of a province --------------------------------------------
    // No neighbour has this province's owner (the only province of its
    // owner: that owner is a subject).
    bool IsCutOffFromOwner() const;
    // What holding the province is worth to a military mind, at least 1.
    int32_t GetMilitaryValue() const;

private:
    // Clears the selection, centres the map here and selects the province.
    void GoToItself();
    // The month's population step (city size above 0).
    void UpdatePopulation(const CKT7Date& today);
    // Shares the month's blockade loss among the fleets blockading the port.
    void PayBlockaders();
    // Natives took the province: their units go, the colony shrinks by their
    // strength and is destroyed below 999.
    void TakenByNatives(const CKT7Date& today);
    // The land or sea spread time in years.
    int32_t GetDiscoverySpreadYears() const;

    // The country record of a valid tag; null otherwise.
    static CCountry* CountryOf(const CCountryTag& tag);
    // The province of an id through the map (null without one).
    static CProvince* ProvinceAt(int32_t id);
    void QueueMapUpdate(int32_t flags, int32_t provinceId) const;
    // Empties the unit lists (the port's too); the units no longer stand here.
    void ReleaseUnits();
    // Reads a block of dates into the vector, slot by slot.
    void ReadDates(CReader& reader, std::vector<CKT7Date>& dates, const char* what);
    void ReadDiscoveredBy(CReader& reader);
    void ReadBuildingKey(CReader& reader, int32_t keyId);
    // Adds the scaled copy of a named static modifier.
    void AddScaled(int32_t slot, int32_t which, CFixedPoint factor);
    void AddNamed(int32_t which);

    // What every province's day reads comes first, side by side: the daily
    // walk over thousands of provinces then touches few cache lines of each.
    int32_t m_id;
    int32_t m_patrol = 0;
    CCountryTag m_owner;
    CCountryTag m_controller;
    bool m_land;  // the template's land flag
    CFixedPoint m_citySize;
    bool m_looted = false;
    bool m_scorched = false;
    CKT7Date m_lootedDate;
    CKT7Date m_scorchedDate;
    CList<CConstruction*> m_constructions;
    // Removed during a walk; deleted once the walk has ended.
    std::vector<CConstruction*> m_retiredConstructions;
    CProvinceTemplate* m_template;
    CUnitList m_units;

    std::vector<std::pair<int32_t, int32_t>> m_seaCrossings;
    std::unique_ptr<CFlags> m_flags;
    std::unique_ptr<CVariables> m_variables;
    CMapScreen* m_screen = nullptr;
    std::unique_ptr<CProvinceHistory> m_history;
    std::unique_ptr<CProvinceModifier> m_modifier;
    // The working copies the rebuild scales and names, side by side (made
    // once: the province's modifier lists them as sources).
    std::vector<CStaticModifier> m_scaled;
    // The fixed modifier each copy was last named after (NameAfter).
    std::vector<const CStaticModifier*> m_scaledFrom;
    std::vector<std::unique_ptr<CTimedModifier>> m_timedModifiers;
    // The earliest end (a date's time count) among the timed modifiers that
    // end, the largest count when none does: the daily check compares it
    // with today instead of visiting every modifier.
    uint64_t m_firstTimedEnd = UINT64_MAX;
    COwnerArea* m_ownerArea = nullptr;
    std::vector<CUnit*> m_unitDisplayOrder;
    // Weak: the combat manager's list is the only strong holder.
    std::weak_ptr<CCombat> m_combat;
    std::weak_ptr<CSiegeCombat> m_siege;
    std::string m_capital;
    const CRebelType* m_revoltType = nullptr;
    int32_t m_revoltSize = 0;
    std::string m_revoltName;
    std::string m_revoltLeader;
    CList<std::string> m_decisions;
    CList<const CConstruction*> m_constructionMarkers;
    std::vector<const CBuilding*> m_buildings;
    CFixedPoint m_manpower;
    CFixedPoint m_baseTax;
    CFixedPoint m_garrison;
    CFixedPoint m_revoltRisk;
    bool m_inEmpire = false;
    const CCulture* m_culture = nullptr;
    const CReligion* m_religion = nullptr;
    const CTradeGoods* m_tradeGoods = nullptr;
    std::vector<CCountryTag> m_cores;
    std::unique_ptr<CPort> m_port;
    CAIAgent* m_holderAgent = nullptr;
    CFront* m_front = nullptr;
    int32_t m_garrisonValue = 0;
    std::vector<CRegion*> m_regions;
    CContinent* m_continent = nullptr;
    int32_t m_winter = 0;
    const CStaticModifier* m_winterModifier = nullptr;
    CFixedPoint m_nativeSize;
    int32_t m_nativeFerocity = 0;
    int32_t m_nativeHostileness = 0;
    int32_t m_nationalism = 0;
    bool m_blockaded = false;
    std::vector<CKT7Date> m_discoveryDates;
    std::vector<CKT7Date> m_religionDiscoveryDates;
    std::vector<uint8_t> m_discoveredBy;
    bool m_fogOfWar = false;
    CCenterOfTrade* m_centerOfTrade = nullptr;
};

// The type the map allocates, one per province id.
class CMapProvince : public CProvince {
public:
    explicit CMapProvince(int32_t id) : CProvince(id) {}
    CMapProvince(int32_t id, CProvinceTemplate* provinceTemplate) : CProvince(id, provinceTemplate) {}
};

// Resets every province of the program's map and forgets what the countries
// keep of them (their province lists and owner areas).
void ResetProvinces();
