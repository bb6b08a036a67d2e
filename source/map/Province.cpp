/*
 * Holds the state of one map province and answers the rules' questions about it. The setters
 * change a field and, when asked to record, file a dated change in the province's history through
 * AddHistoryEntry. Buildings and discovery dates sit in vectors with a slot per database entry,
 * sized by Reset, so the lookups check the index and treat one out of range as not built or never
 * discovered. Reset runs in the constructor and again for a new game, when ResetProvinces first
 * drops the owner areas and the countries' province lists. CFixedPoint values are thousandths: a
 * raw 1000 is 1.
 */
#include "map/Province.h"

#include <algorithm>
#include <cstdint>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryProvinces.h"
#include "country/EmpireMembers.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "game/GameRunCounts.h"
#include "map/Construction.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "map/MapScreen.h"
#include "map/OwnerArea.h"
#include "map/Port.h"
#include "map/ProvinceHistory.h"
#include "map/ProvinceTemplate.h"
#include "military/Combat.h"
#include "rules/Building.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/Flags.h"
#include "rules/ModifierDefinitions.h"
#include "rules/ProvinceModifier.h"
#include "rules/Religion.h"
#include "rules/StaticModifiers.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "rules/TimedModifier.h"
#include "rules/TradeGoods.h"
#include "rules/UnitType.h"
#include "rules/Variables.h"

namespace {

// The working copies of static modifiers the modifier rebuild scales: revolt
// risk, tax, manpower, colony or city population, centre of trade level,
// natives, tolerance, nationalism, occupation, friendly regiments, and one
// more.
constexpr int32_t kScaledSlots = 11;

// One day of game time.
constexpr int64_t kLootedDays = 180;

// A country view with nothing in it, for a province no table country owns.
class CEmptyCountryView : public CCountryView {
public:
    const CModifier& GetTotalModifier() const override { return m_total; }
    CFixedPoint GetLandInterest() const override { return CFixedPoint(0); }
    CFixedPoint GetNavalInterest() const override { return CFixedPoint(0); }
    CFixedPoint GetTradeInterest() const override { return CFixedPoint(0); }
    CFixedPoint GetEconomicInterest() const override { return CFixedPoint(0); }
    CFixedPoint GetColonialInterest() const override { return CFixedPoint(0); }
    CFixedPoint GetStability() const override { return CFixedPoint(0); }
    CFixedPoint GetInflation() const override { return CFixedPoint(0); }
    CFixedPoint GetBadboy() const override { return CFixedPoint(0); }
    CFixedPoint GetBadboyLimit() const override { return CFixedPoint(0); }
    CFixedPoint GetDirectTaxIncome() const override { return CFixedPoint(0); }
    CFixedPoint GetTradeEfficiency() const override { return CFixedPoint(0); }
    int32_t GetNumOfProvinces() const override { return 0; }
    int32_t GetNumOfProvincesOfStateReligion() const override { return 0; }
    int32_t GetNumOfHereticProvinces() const override { return 0; }
    int32_t GetNumOfHeathenProvinces() const override { return 0; }
    int32_t GetNumOfCities() const override { return 0; }
    int32_t GetNumOfPorts() const override { return 0; }
    int32_t GetNumOfOverseasProvinces() const override { return 0; }
    int32_t GetNumOfCentersOfTrade() const override { return 0; }
    int32_t GetNumOfOwnerAreas() const override { return 0; }
    int32_t GetNumOfLoans() const override { return 0; }
    bool HasReligiousGovernment() const override { return false; }
    CFixedPoint GetTechnologyFireValue() const override { return CFixedPoint(0); }
    bool HasTechnologyBlockadeFlag() const override { return false; }
    const CCulture* GetPrimaryCulture() const override { return nullptr; }
    const CCultureGroup* GetPrimaryCultureGroup() const override { return nullptr; }
    const CTechnologyGroup& GetTechnologyGroup() const override { return *GetNullTechnologyGroup(); }
    int32_t GetUnitType() const override { return 0; }
    const CTechnologyStatus& GetTechnology() const override { return m_technology; }

private:
    CModifier m_total;
    CTechnologyStatus m_technology{*this};
};

// One shared view, built on the first call and kept for the run, so the reference GetOwner hands
// out stays valid.
const CCountryView& EmptyCountryView() {
    static const CEmptyCountryView view;
    return view;
}

// The sizes of the tables the province keeps a slot per entry of.
size_t BuildingCount() { return GetNullBuilding() && GetBuildingDatabase() ? GetBuildingDatabase()->GetCount() : 0; }

// At least one slot is kept even when the table is empty; ReligionCount does the same.
size_t TechnologyGroupCount() { return static_cast<size_t>(std::max(GetTechnologyDatabase().GetGroupCount(), 1)); }

size_t ReligionCount() { return static_cast<size_t>(std::max(GetReligionDatabase().GetReligionCount(), 1)); }

size_t CountryCount() { return static_cast<size_t>(std::max(GetCountryDatabase()->GetCount(), 0)); }

}  // namespace

// Looks the template up in the current map. With no map the template is null, and the province
// then counts as sea, since m_land is fixed here and Reset does not touch it.
CProvince::CProvince(int32_t id)
    : CProvince(id, GetMap() ? GetMap()->GetProvinceTemplate(id) : nullptr) {}

CProvince::CProvince(int32_t id, CProvinceTemplate* provinceTemplate)
    : m_id(id),
      m_land(provinceTemplate && provinceTemplate->IsLand()),
      m_template(provinceTemplate),
      m_flags(std::make_unique<CFlags>()),
      m_variables(std::make_unique<CVariables>()),
      m_history(std::make_unique<CProvinceHistory>(this)),
      m_modifier(std::make_unique<CProvinceModifier>(this)),
      m_scaled(static_cast<size_t>(kScaledSlots)),
      m_scaledFrom(static_cast<size_t>(kScaledSlots), nullptr) {
    // Reset calls into the flags, variables, history and modifier straight away, so all four must
    // exist by now.
    Reset();
}

// The religions' province counts are left as they are: the databases may be
// gone already, and a new game counts afresh.
CProvince::~CProvince() {
    // The area is told first, while the province is still whole, so that it does not keep a
    // pointer to a destroyed one.
    if (m_ownerArea) m_ownerArea->ForgetProvince(this);
    DestroyConstructions();
    ReleaseUnits();
}

void CProvince::Reset() {
    m_centerOfTrade = nullptr;
    m_looted = false;
    m_winter = 0;
    m_flags->Clear();
    m_variables->Clear();
    // The area itself is not told here, unlike in the destructor: ResetProvinces has destroyed the
    // areas before it resets the provinces.
    m_ownerArea = nullptr;
    m_history->Clear();
    m_combat.reset();
    m_siege.reset();
    m_baseTax = m_manpower = m_citySize = m_garrison = CFixedPoint(0);
    m_garrisonValue = 0;
    m_front = nullptr;
    // A sea zone starts at 10 here, not at the 24 that ResetPatrol gives it.
    m_patrol = IsLand() ? 0 : 10;
    m_owner = CCountryTag();
    m_controller = CCountryTag();
    m_culture = GetNullCulture();
    // The null religion is made once for the run, with the modifier
    // definitions of that moment: not before the religions are loaded.
    SetReligion(GetReligionDatabase().GetReligions().empty() ? nullptr : GetNullReligion(), false);
    m_tradeGoods = GetNullTradeGoods();
    m_capital.clear();
    SetRevolt(nullptr, 0, std::string(), std::string());
    m_decisions.Clear();
    // The flag decides whether the province is taken out of the empire's list, so it has to be
    // read before it is cleared.
    if (m_inEmpire) RemoveEmpireProvince(m_id);
    m_inEmpire = false;
    m_revoltRisk = CFixedPoint(0);
    m_blockaded = false;
    m_nativeSize = CFixedPoint(0);
    m_nativeFerocity = m_nativeHostileness = 0;
    m_nationalism = 0;
    m_timedModifiers.clear();
    NoteTimedModifiersChanged();
    // Each slot starts on the null building rather than on a null pointer. If there is no null
    // building or no database, the vector is empty and HasBuilding answers no for every building.
    m_buildings.assign(BuildingCount(), GetNullBuilding());
    m_modifier->Clear();
    m_cores.clear();
    ReleaseUnits();
    // The units' shields go with them.
    if (m_template) m_template->ResetForNewGame();
    if (m_template) {
        m_template->RestoreDefaultName();
        // The name is read after RestoreDefaultName, so a rename from the last game vanishes from
        // the drawn map too.
        if (CGraphicalMap* map = GetGraphicalMap()) map->SetProvinceName(m_id, m_template->GetName());
    }
    DestroyConstructions();
    m_lootedDate = CKT7Date();
    m_scorchedDate = CKT7Date();
    // NEVER_DATE marks a slot as undiscovered; the getters give the same date for an index out of
    // range.
    m_discoveryDates.assign(TechnologyGroupCount(), NEVER_DATE);
    m_religionDiscoveryDates.assign(ReligionCount(), NEVER_DATE);
    m_discoveredBy.assign(CountryCount(), 0);
    if (m_owner.IsValid()) GetCountryProvinces(m_owner).ForgetOwnedDiscovered();
    m_fogOfWar = false;
    if (m_template) {
        m_template->SetFog(false);
        m_template->SetHidden(false);
    }
}

std::string CProvince::GetName() const { return m_template ? m_template->GetName() : std::string(); }

void CProvince::SetName(const std::string& name) {
    if (m_template) m_template->SetName(name);
}

// SetName changes the template alone. This also passes the new name to the drawn map and has it
// refreshed, so it is the one to call when the change must show during play.
void CProvince::Rename(const std::string& name) {
    SetName(name);
    CGraphicalMap* map = GetGraphicalMap();
    if (!map || !m_template) return;
    map->SetProvinceName(m_id, m_template->GetName());
    map->UpdateProvinceName(*m_template);
}

bool CProvince::IsInRegion(const CRegion* region) const {
    return std::find(m_regions.begin(), m_regions.end(), region) != m_regions.end();
}

// A second call replaces the port, and the old one's list of navies goes with it.
void CProvince::CreatePort(int32_t seaProvince) { m_port = std::make_unique<CPort>(seaProvince); }

// Accepts every click without touching the selection, where a port refuses and unlinks itself.
bool CProvince::Select(CSelection&) { return true; }

// --- small helpers -----------------------------------------------------------------

CCountry* CProvince::CountryOf(const CCountryTag& tag) { return tag.IsValid() ? GetCountry(tag) : nullptr; }

CProvince* CProvince::ProvinceAt(int32_t id) { return GetMap() ? GetProvince(id) : nullptr; }

CCountry* CProvince::GetOwnerCountry() const { return CountryOf(m_owner); }

CCountry* CProvince::GetControllerCountry() const { return CountryOf(m_controller); }

// Without a screen the update is dropped, so the rules can run with nothing drawn.
void CProvince::QueueMapUpdate(int32_t flags, int32_t provinceId) const {
    if (m_screen) m_screen->QueueMapUpdate(flags, provinceId);
}

// --- accessors ----------------------------------------------------------------------

bool CProvince::IsUnderFogOfWar() const { return IsFogOfWarOn() && m_fogOfWar; }

// The province does not keep its combat alive: the pointer expires when the last holder lets go,
// and the answer turns to no without a call to ClearCombat. The siege works the same way.
bool CProvince::HasCombat() const { return !m_combat.expired(); }

bool CProvince::IsUnderSiege() const { return !m_siege.expired(); }

bool CProvince::IsOwnedPort() const { return m_owner.IsValid() && m_port != nullptr; }

bool CProvince::HasBuilding(const CBuilding* building) const {
    if (!building) return false;
    const int32_t index = building->GetIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_buildings.size()) return false;
    const CBuilding* slot = m_buildings[static_cast<size_t>(index)];
    // A removed building leaves the null building in its slot, so a pointer that is not null
    // proves nothing; IsValid tells the two apart.
    return slot && slot->IsValid();
}

bool CProvince::HasCore(const CCountryTag& tag) const {
    return std::find(m_cores.begin(), m_cores.end(), tag) != m_cores.end();
}

bool CProvince::HasProvinceModifier(const CStaticModifier* modifier) const {
    return std::any_of(m_timedModifiers.begin(), m_timedModifiers.end(),
                       [modifier](const auto& timed) { return timed->GetModifier() == modifier; });
}

bool CProvince::HasMissionaryConstruction() const {
    return std::any_of(m_constructions.begin(), m_constructions.end(),
                       [](const auto& c) { return c->GetType() == KW_MISSIONARY_CONSTRUCTION; });
}

bool CProvince::HasMilitaryConstruction() const {
    return std::any_of(m_constructions.begin(), m_constructions.end(), [](const auto& c) { return c->IsMilitary(); });
}

bool CProvince::HasCivilConstruction() const {
    const CKT7Date& today = GetCurrentGameDate();
    // A construction due today no longer counts, as its date must lie after today.
    // HasMilitaryConstruction makes no such test of the date.
    return std::any_of(m_constructions.begin(), m_constructions.end(),
                       [&today](const auto& c) { return c->GetCompletionDate() > today && !c->IsMilitary(); });
}

// The first colony construction decides; with none the tag returned is an invalid one.
CCountryTag CProvince::GetColonizingCountry() const {
    for (const auto& c : m_constructions)
        if (c->GetType() == KW_COLONY_CONSTRUCTION) return c->GetCountry();
    return CCountryTag();
}

const CKT7Date& CProvince::GetDiscoveryDate(const CTechnologyGroup& group) const {
    const int32_t index = group.GetIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_discoveryDates.size()) return NEVER_DATE;
    return m_discoveryDates[static_cast<size_t>(index)];
}

const CKT7Date& CProvince::GetReligionDiscoveryDate(const CReligion& religion) const {
    const int32_t index = religion.GetIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_religionDiscoveryDates.size()) return NEVER_DATE;
    return m_religionDiscoveryDates[static_cast<size_t>(index)];
}

// The modifier is in thousandths and the division drops the fraction: a raw 2500 is level 2.
int32_t CProvince::GetFortLevel() const { return m_modifier->GetValue(MODIFIER_FORT_LEVEL).GetRaw() / 1000; }

int32_t CProvince::GetMaxAttrition() const { return m_modifier->GetValue(MODIFIER_MAX_ATTRITION).GetRaw() / 1000; }

int32_t CProvince::GetColonyLevel() const {
    // Population in hundreds: (size / 1000.0) x (1000.0 / 100.0), whole units.
    CFixedPoint level = FixedMultiply(FixedDividedBy(m_citySize, CFixedPoint(1000000)),
                                      FixedDividedBy(CFixedPoint(1000000), CFixedPoint(100000)));
    // A size of 750 gives 0.75 x 10 = 7.5 and so level 7. A size of 99 gives 0.99, which is raised
    // to 1 here, so no colony has level 0, not even an empty one.
    if (level < CFixedPoint(1000)) level = CFixedPoint(1000);
    return level.GetRaw() / 1000;
}

CFixedPoint CProvince::GetMaxGarrison() const {
    // Whole fort levels times a define in thousandths, so the product is in thousandths too: level
    // 3 and a define of 500 give a raw 1500000, or 1500 men. The 64-bit product is clamped before
    // it goes back into 32 bits.
    const int64_t max = static_cast<int64_t>(GetFortLevel()) * GetDefines()->GetMilitaryValue(0).GetRaw();
    return CFixedPoint(static_cast<int32_t>(std::clamp<int64_t>(max, INT32_MIN, INT32_MAX)));
}

CFixedPoint CProvince::GetGarrisonRatio() const {
    // A zero maximum (no fort, or a garrison define of 0) counts as full.
    const CFixedPoint max = GetMaxGarrison();
    if (GetFortLevel() == 0 || max.GetRaw() == 0) return CFixedPoint(1000);
    // Multiplied by 1000 before dividing, to keep the result in thousandths: 500 men of 2000 is
    // 500000 x 1000 / 2000000 = 250, a quarter. The product needs 64 bits, as a garrison of 2200
    // men would already overflow 32.
    const int64_t ratio = static_cast<int64_t>(m_garrison.GetRaw()) * 1000 / max.GetRaw();
    return CFixedPoint(static_cast<int32_t>(std::clamp<int64_t>(ratio, INT32_MIN, INT32_MAX)));
}

// The first valid building that is shown on the map settles the income: 12 if it makes the
// province's own trade goods, 6 if not. Further ones add nothing.
CFixedPoint CProvince::GetManufactoryIncome() const {
    for (const CBuilding* building : m_buildings) {
        if (!building || !building->IsValid() || !building->IsOnMap()) continue;
        return building->MakesTradeGoods(m_tradeGoods) ? CFixedPoint(12000) : CFixedPoint(6000);
    }
    return CFixedPoint(0);
}

// Without a map the distance is 0, which a caller cannot tell from the distance to the province
// itself.
CFixedPoint CProvince::GetDistanceTo(int32_t provinceId) const {
    return GetMap() ? GetMap()->GetDistance(m_id, provinceId) : CFixedPoint(0);
}

CFixedPoint CProvince::GetDistanceToProvince(const CProvince& province) const { return GetDistanceTo(province.GetId()); }

CFixedPoint CProvince::GetNavalDistanceTo(int32_t provinceId) const {
    return GetMap() ? GetMap()->GetNavalDistance(m_id, provinceId) : CFixedPoint(0);
}

namespace {

// Some neighbour of the template over a passable border passes the test.
template <class F>
bool AnyPassableNeighbor(const CProvinceTemplate* t, F&& test) {
    // Just the impassable borders are left out, so a neighbour across a sea crossing counts as
    // well. Without a template or a map no neighbour passes.
    if (!t) return false;
    for (const SNeighbor& n : t->GetNeighbors()) {
        if (n.kind == NEIGHBOR_IMPASSABLE) continue;
        if (GetMap() && test(*GetProvince(n.id))) return true;
    }
    return false;
}

}  // namespace

bool CProvince::HasNeighborOwnedBy(const CCountryTag& tag) const {
    return AnyPassableNeighbor(m_template, [&tag](const CProvince& p) { return p.m_owner == tag; });
}

bool CProvince::HasNeighborControlledBy(const CCountryTag& tag) const {
    return AnyPassableNeighbor(m_template, [&tag](const CProvince& p) { return p.m_controller == tag; });
}

bool CProvince::HasNeighborOwnedOrControlledBy(const CCountryTag& tag) const {
    return AnyPassableNeighbor(m_template,
                               [&tag](const CProvince& p) { return p.m_owner == tag || p.m_controller == tag; });
}

// The list is a member rebuilt on each call, and the caller gets a reference to it. The next call
// on the same province changes what that reference shows, so copy the list to keep it. Each pair
// holds the neighbour's id and the id the crossing goes through.
const std::vector<std::pair<int32_t, int32_t>>& CProvince::GetSeaCrossingNeighbors() {
    m_seaCrossings.clear();
    if (m_template)
        for (const SNeighbor& n : m_template->GetNeighbors())
            if (n.kind == NEIGHBOR_SEA) m_seaCrossings.emplace_back(n.id, n.through);
    return m_seaCrossings;
}

// --- setters that can record history -----------------------------------------------------

void CProvince::AddHistoryEntry(std::unique_ptr<CProvinceHistoryEntry> change, const CKT7Date& date) {
    // A change is not filed by itself: it becomes the child of a new entry that carries the date.
    auto entry = std::make_unique<CProvinceHistoryEntry>(this);
    entry->SetDate(date);
    entry->AddChild(std::move(change));
    m_history->SetDate(date);
    // Taken before the move, because entry is empty afterwards and the date is set on the stored
    // entry once more.
    CProvinceHistoryEntry* added = entry.get();
    m_history->AddChild(std::move(entry));
    added->SetDate(date);
}

namespace {

// Recorded values pass through a float, as the history's values do.
CFixedPoint Recorded(CFixedPoint value) { return FixedFromFloat(static_cast<float>(value.GetRaw()) / 1000.0f); }

}  // namespace

// Recording files the new culture under today's date; without it the field changes and the history
// knows nothing of it, which suits loading and resets.
void CProvince::SetCulture(const CCulture* culture, bool recordHistory) {
    if (recordHistory)
        AddHistoryEntry(std::make_unique<CProvinceCultureChange>(this, culture), GetCurrentGameDate());
    m_culture = culture;
}

void CProvince::SetReligion(const CReligion* religion, bool recordHistory) {
    if (recordHistory)
        AddHistoryEntry(std::make_unique<CProvinceReligionChange>(this, religion), GetCurrentGameDate());
    // A conversion is counted just for a real change between two religions during play. The first
    // religion a province gets, and the resets outside a running game, do not count.
    if (religion && m_religion && religion != m_religion && IsGameInProgress())
        CountGameRun(EGameRunCount::Conversions);
    // The count lives in the shared religion object, hence the cast. Raising the new one and
    // lowering the old one balance out when both are the same: 5 becomes 6, then 5 again.
    // Assigning m_religion directly would leave the counts wrong.
    if (religion) const_cast<CReligion*>(religion)->SetProvinceCount(religion->GetProvinceCount() + 1);
    if (m_religion) const_cast<CReligion*>(m_religion)->SetProvinceCount(m_religion->GetProvinceCount() - 1);
    m_religion = religion;
}

void CProvince::SetTradeGoods(const CTradeGoods* goods, bool recordHistory) {
    if (recordHistory) AddHistoryEntry(std::make_unique<CTradeGoodsChange>(this, goods), GetCurrentGameDate());
    m_tradeGoods = goods;
}

namespace {

CFixedPoint NotBelowZero(CFixedPoint value) { return value < CFixedPoint(0) ? CFixedPoint(0) : value; }

}  // namespace

// The value is clamped before it is recorded, so the history holds what the province really got:
// -2 is stored and recorded as 0. The four setters that follow this one for fixed-point values
// keep the same order.
void CProvince::SetBaseTax(CFixedPoint value, bool recordHistory) {
    m_baseTax = NotBelowZero(value);
    if (recordHistory)
        AddHistoryEntry(std::make_unique<CProvinceValueChange>(this, KW_BASE_TAX, Recorded(m_baseTax)),
                        GetCurrentGameDate());
}

void CProvince::SetManpower(CFixedPoint value, bool recordHistory) {
    m_manpower = NotBelowZero(value);
    if (recordHistory)
        AddHistoryEntry(std::make_unique<CProvinceValueChange>(this, KW_MANPOWER, Recorded(m_manpower)),
                        GetCurrentGameDate());
}

void CProvince::SetRevoltRisk(CFixedPoint value, bool recordHistory) {
    m_revoltRisk = NotBelowZero(value);
    if (recordHistory)
        AddHistoryEntry(std::make_unique<CProvinceValueChange>(this, KW_REVOLT_RISK, Recorded(m_revoltRisk)),
                        GetCurrentGameDate());
}

void CProvince::SetNativeSize(CFixedPoint value, bool recordHistory) {
    m_nativeSize = NotBelowZero(value);
    if (recordHistory)
        AddHistoryEntry(std::make_unique<CProvinceValueChange>(this, KW_NATIVE_SIZE, Recorded(m_nativeSize)),
                        GetCurrentGameDate());
}

// Ferocity and hostileness are plain whole numbers, not thousandths, and so are recorded as a
// number change.
void CProvince::SetNativeFerocity(int32_t value, bool recordHistory) {
    m_nativeFerocity = std::max(value, 0);
    if (recordHistory)
        AddHistoryEntry(std::make_unique<CProvinceNumberChange>(this, KW_NATIVE_FEROCITY, m_nativeFerocity),
                        GetCurrentGameDate());
}

void CProvince::SetNativeHostileness(int32_t value, bool recordHistory) {
    m_nativeHostileness = std::max(value, 0);
    if (recordHistory)
        AddHistoryEntry(std::make_unique<CProvinceNumberChange>(this, KW_NATIVE_HOSTILENESS, m_nativeHostileness),
                        GetCurrentGameDate());
}

void CProvince::SetCitySize(CFixedPoint value, bool recordHistory, bool keepCity) {
    // IsCity is asked before the size changes. With keepCity a place that is a city now cannot
    // fall below kCitySize, while a colony may still drop to 0. The upper limit holds in both
    // cases.
    const CFixedPoint lowest(keepCity && IsCity() ? kCitySize : 0);
    m_citySize = std::min(std::max(value, lowest), CFixedPoint(kMaxCitySize));
    if (recordHistory)
        AddHistoryEntry(std::make_unique<CProvinceValueChange>(this, KW_CITYSIZE, Recorded(m_citySize)),
                        GetCurrentGameDate());
}

// The delta may be negative, and keepCity is off, so a city can shrink below city size this way.
// Nothing goes into the history.
void CProvince::ChangeCitySize(CFixedPoint delta) { SetCitySize(m_citySize + delta, false, false); }

void CProvince::JoinEmpire(bool recordHistory) {
    if (recordHistory) AddHistoryEntry(std::make_unique<CEmpireStatusChange>(this, true), GetCurrentGameDate());
    // The flag and the empire's list must change together: Reset takes the province off the list
    // just when the flag is set.
    m_inEmpire = true;
    AddEmpireProvince(m_id);
}

void CProvince::LeaveEmpire(bool recordHistory) {
    if (recordHistory) AddHistoryEntry(std::make_unique<CEmpireStatusChange>(this, false), GetCurrentGameDate());
    m_inEmpire = false;
    RemoveEmpireProvince(m_id);
}

void CProvince::AddBuilding(const CBuilding* building, bool recordHistory) {
    if (!building) return;
    const int32_t index = building->GetIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_buildings.size()) return;
    m_buildings[static_cast<size_t>(index)] = building;
    // Without recording, the modifiers are left as they were, so a caller that adds buildings
    // silently has to run UpdateModifiers itself when it is done.
    if (!recordHistory) return;
    AddHistoryEntry(std::make_unique<CBuildingChange>(this, building, true), GetCurrentGameDate());
    UpdateModifiers();
}

void CProvince::RemoveBuilding(const CBuilding* building, bool recordHistory) {
    if (!building) return;
    const int32_t index = building->GetIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_buildings.size()) return;
    if (recordHistory)
        AddHistoryEntry(std::make_unique<CBuildingChange>(this, building, false), GetCurrentGameDate());
    // The slot is emptied before the rebuild below, which would otherwise still find the building
    // there. As in AddBuilding, a silent removal leaves the modifiers to the caller.
    m_buildings[static_cast<size_t>(index)] = GetNullBuilding();
    if (recordHistory) UpdateModifiers();
}

// --- other changes ----------------------------------------------------------------------

void CProvince::SetCombat(std::shared_ptr<CCombat> combat) {
    // The first combat stays: while it is alive a second one is ignored. The caller has to keep
    // its shared pointer, as the province does not hold the combat.
    if (!HasCombat()) m_combat = combat;
}

void CProvince::ClearCombat() { m_combat.reset(); }

int32_t CProvince::AddNationalism(int32_t delta) {
    const int64_t sum = static_cast<int64_t>(m_nationalism) + delta;
    const int32_t result = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    m_nationalism = std::min(result, kMaxNationalism);
    // Returns the sum before the cap, so it can be higher than the value stored. There is no lower
    // limit of 0: a negative delta can take the field below it.
    return result;
}

void CProvince::SetFogOfWar(bool on) {
    if (m_template) m_template->SetFog(on);
    const bool changed = m_fogOfWar != on;
    m_fogOfWar = on;
    // The map is asked to redraw only on a real change, while the template is told on every call.
    if (changed) QueueMapUpdate(MAP_UPDATE_FOG_OF_WAR, m_id);
}

void CProvince::SetGarrison(CFixedPoint value) {
    // The limit follows the fort level, so with no fort the garrison is always set to 0. A fort
    // lost later does not shrink the garrison until this or FillGarrison is called.
    const CFixedPoint max = GetMaxGarrison();
    m_garrison = NotBelowZero(value);
    if (m_garrison > max) m_garrison = max;
}

void CProvince::FillGarrison() { m_garrison = GetMaxGarrison(); }

void CProvince::SetLooted() {
    m_lootedDate = GetCurrentGameDate();
    UpdateLooted();
}

void CProvince::UpdateLooted(const CKT7Date& today) {
    CKT7Date limit = today;
    limit.AddDays(-kLootedDays);
    // Strictly later than the limit: a province looted 179 days ago still counts as looted, one
    // looted 180 days ago does not.
    m_looted = limit < m_lootedDate;
}

void CProvince::IncreaseWinter() {
    // Two limits hold: the template's severity, and 3 for any province however severe.
    if (!m_template || m_winter >= m_template->GetWinterSeverity()) return;
    m_winter = std::min(m_winter + 1, 3);
}

void CProvince::DecreaseWinter() {
    if (m_winter > 0) --m_winter;
}

void CProvince::UpdateWinter() {
    if (!m_template) return;
    const int32_t maxWinter = m_template->GetWinterSeverity();
    // A province without winter leaves before the draw, so it uses up no random number.
    if (maxWinter == 0) return;
    const int32_t oldWinter = m_winter;
    const int32_t month = GetCurrentGameDate().GetMonth();
    // The chance grows with the square of the severity: 1, 4 or 9 for severities 1 to 3, measured
    // against a draw of 0 to 19.
    int32_t threshold = maxWinter * maxWinter;
    if (month >= 1 && month <= 8) {
        const int32_t draw = GetRandom(0) % 20;
        // January and February may hold the winter; from March on it always eases by one step. At
        // severity 3 January compares with 9 - 2 = 7, so 13 draws in 20 ease it, and February with
        // 9 - 4 = 5, so 15 in 20. The number is drawn in the later months too, though it no longer
        // matters.
        if (draw >= threshold - 2 * month || month > 2) DecreaseWinter();
    } else {
        if (month >= 10) ++threshold;
        if (month == 11) {
            int32_t wintry = 0;
            // This reads the neighbours' levels as they stand, so those already updated this time
            // count with their new winter, and the order of the provinces can change the result.
            for (const SNeighbor& n : m_template->GetNeighbors())
                if (CProvince* neighbour = ProvinceAt(n.id); neighbour && neighbour->m_winter != 0) ++wintry;
            threshold += 1 + wintry;
        }
        const int32_t draw = GetRandom(0) % 20;
        // In November a province of severity 2 with three wintry neighbours gets 4 + 1 + 1 + 3 =
        // 9, so winter grows on 9 draws in 20. In September the same province has 4 in 20, in
        // October and December 5.
        if (draw < threshold) IncreaseWinter();
    }
    if (m_winter != oldWinter) QueueMapUpdate(MAP_UPDATE_WINTER_LEVEL, m_id);
    // Sent in both directions, when the level leaves 0 and when it comes back to it; a step from 1
    // to 2 sends the level update alone.
    if ((m_winter == 0) != (oldWinter == 0)) QueueMapUpdate(MAP_UPDATE_WINTER_STARTED, m_id);
}

void CProvince::ResetPatrol() { m_patrol = IsLand() ? 0 : 24; }

void CProvince::AbsorbNatives() {
    if (!IsCity() || m_nativeSize <= CFixedPoint(0)) return;
    // Native size counts in hundreds of people: a size of 5 is a raw 5000 and adds 500000, so a
    // city of 1000 grows to 1500. The sum is made in 64 bits and capped before the cast. A colony
    // keeps its natives.
    const int64_t size = static_cast<int64_t>(m_citySize.GetRaw()) + static_cast<int64_t>(m_nativeSize.GetRaw()) * 100;
    SetCitySize(CFixedPoint(static_cast<int32_t>(std::min<int64_t>(size, kMaxCitySize))), false, false);
    m_nativeSize = CFixedPoint(0);
}

namespace {

// Seven values are added with equal weight, so a point of maneuver counts as much as a point of
// fire.
int32_t CombatSum(const CSubUnitDefinition& type) {
    return type.GetManeuver() + type.GetOffensiveMorale() + type.GetDefensiveMorale() + type.GetOffensiveFire() +
           type.GetDefensiveFire() + type.GetOffensiveShock() + type.GetDefensiveShock();
}

}  // namespace

// Equal sums give no in both directions, so of two matching types neither is the stronger.
bool CProvince::IsStrongerUnitType(const CSubUnitDefinition& first, const CSubUnitDefinition& second) {
    return CombatSum(first) > CombatSum(second);
}

// --- the rules' view -------------------------------------------------------------------

const CCountryView& CProvince::GetOwner() const {
    // A reference has to come back even for an unowned province, so the country at index 0 stands
    // in, and the empty view when there is none. Use GetOwnerCountry to learn whether there is an
    // owner.
    if (CCountry* owner = GetOwnerCountry()) return *owner;
    if (CCountry* placeholder = GetCountryDatabase()->GetCountryByIndex(0)) return *placeholder;
    return EmptyCountryView();
}

const CCultureGroup* CProvince::GetCultureGroup() const { return m_culture ? m_culture->GetGroup() : nullptr; }

int32_t CProvince::GetFrontierValue() const {
    // A capital with three land neighbours of other owners is worth 6 + 3 = 9, an ordinary
    // province among its own 1.
    int32_t value = IsCapitalOfOwner() ? 6 : 1;
    bool landNeighbour = false;
    if (m_template && GetMap()) {
        for (const SNeighbor& n : m_template->GetNeighbors()) {
            if (n.kind == NEIGHBOR_IMPASSABLE) continue;
            const CProvince* other = GetProvince(n.id);
            if (!other->IsLand()) continue;
            landNeighbour = true;
            // Land that nobody owns differs from the owner too and so counts as a frontier.
            if (!(other->m_owner == m_owner)) ++value;
        }
    }
    // An island, with no passable border to land, gets one point instead: 2 for an ordinary one. A
    // missing map or template ends here as well.
    if (!landNeighbour) ++value;
    return value;
}

bool CProvince::IsCapitalOfOwner() const {
    const CCountry* owner = GetOwnerCountry();
    return owner && owner->GetCapital() == m_id;
}

const CModifier& CProvince::GetModifiers() const { return *m_modifier; }

// --- all provinces --------------------------------------------------------------------

void ResetProvinces() {
    // The areas and lists go first because Reset merely drops the province's own pointer to its
    // area; an area left over would go on naming a province that no longer belongs to it.
    DestroyOwnerAreas();
    ClearCountryProvinces();
    if (CMap* map = GetMap())
        for (int32_t id = 0; id < map->GetProvinceCount(); ++id)
            if (CProvince* province = map->GetMapProvince(id)) province->Reset();
}
