/*
 * Runs a country's garrison armies on a countdown: each started pass of Think adopts the units
 * asked for earlier, then either merges armies standing together or plans garrisons and orders
 * assaults. The assignments record where armies were sent since the last pass began, and an army
 * that is marching or assigned counts as busy, which keeps it out of merging and surplus picking.
 * Provinces are rated from their own state and from the table of neighbour threats, so
 * RateNeighbourCountries has to run before RateProvince can see a border threat. Regiments of the
 * country's own armies are read through the king's view, those of others from the unit itself.
 */
#include "ai/AIGarrisonMinister.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ai/AIFloat.h"
#include "ai/AIKing.h"
#include "ai/Front.h"
#include "commands/UnitCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryProvinces.h"
#include "country/Relation.h"
#include "map/Map.h"
#include "map/MapTypes.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/PathFind.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "rules/UnitType.h"

namespace {

// Ids of zero and below mean no province, and the result is also null while there is no map, so
// callers test it.
CProvince* GarrisonProvince(int32_t id) {
    const CMap* map = GetMap();
    return map && id > 0 ? map->GetMapProvince(id) : nullptr;
}

template <class T>
bool GarrisonHolds(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Calls visit for every land province reached over a passable border.
template <class TVisit>
void GarrisonForLandNeighbours(const CProvince& province, TVisit visit) {
    const CProvinceTemplate* shape = province.GetTemplate();
    if (!shape) return;
    for (const SNeighbor& record : shape->GetNeighbors()) {
        if (record.kind == NEIGHBOR_IMPASSABLE) continue;
        CProvince* next = GarrisonProvince(record.id);
        // A record leading back to the province itself is dropped. Two records leading to the same
        // neighbour would visit it twice.
        if (next && next != &province && next->IsLand()) visit(*next);
    }
}

// Only the kind of border is tested here, so a passable border to a sea province counts too,
// unlike in the land walk above.
bool GarrisonHasPassableNeighbour(const CProvince& province) {
    const CProvinceTemplate* shape = province.GetTemplate();
    if (!shape) return false;
    return std::any_of(shape->GetNeighbors().begin(), shape->GetNeighbors().end(),
                       [](const SNeighbor& record) { return record.kind != NEIGHBOR_IMPASSABLE; });
}

// A regiment's category 0 .. 2, or -1 for any other.
int32_t GarrisonCategory(const CSubUnit* regiment) {
    const CSubUnitDefinition* type = regiment ? regiment->GetType() : nullptr;
    const int32_t category = type ? type->GetCategory() : -1;
    // The category serves as an index into the garrison counts, so anything outside 0 .. 2 has to
    // be turned into -1 and left out by the caller.
    return category >= 0 && category < 3 ? category : -1;
}

}  // namespace

CAIGarrisonMinister::CAIGarrisonMinister(CAIAgent& king) : CAIPlan(king) {}

CAIGarrisonMinister::~CAIGarrisonMinister() = default;

void CAIGarrisonMinister::Start() {
    CAIPlan::Start();
    SetPriority(kPriority);
    // Even counts merge and odd counts plan, so the first pass after a start merges and the second
    // plans.
    m_thinkCount = 0;
    SetThinkCountdown(1);
}

CAIKing* CAIGarrisonMinister::GetGarrisonKing() {
    CAIAgent* king = GetKing();
    return king ? king->AsKing() : nullptr;
}

CCountry* CAIGarrisonMinister::GetOwnCountry() const {
    return GetTag().IsValid() && GetCountryDatabase() ? ::GetCountry(GetTag()) : nullptr;
}

// Returns a list of its own, which stays valid while the army's regiments change hands.
// ReadRegiments spares that copy for callers that only look.
std::vector<CSubUnit*> CAIGarrisonMinister::RegimentsOf(const CUnit& army) {
    if (const CAIKing* king = GetGarrisonKing(); king && army.GetOwner() == GetTag()) return king->GetSubUnitsView(army);
    std::vector<CSubUnit*> live;
    for (CSubUnit* regiment : army.GetSubUnits()) live.push_back(regiment);
    return live;
}

// The result may be the scratch vector itself, so it holds only until the same scratch is passed
// in again.
const std::vector<CSubUnit*>& CAIGarrisonMinister::ReadRegiments(const CUnit& army, std::vector<CSubUnit*>& scratch) {
    if (const CAIKing* king = GetGarrisonKing(); king && army.GetOwner() == GetTag())
        return king->ReadSubUnitsView(army, scratch);
    scratch.clear();
    for (CSubUnit* regiment : army.GetSubUnits()) scratch.push_back(regiment);
    return scratch;
}

// Picks its source by the same test as ReadRegiments, so that the count and the list agree for the
// same army.
int32_t CAIGarrisonMinister::CountRegiments(const CUnit& army) {
    if (const CAIKing* king = GetGarrisonKing(); king && army.GetOwner() == GetTag())
        return static_cast<int32_t>(king->CountSubUnitsView(army));
    int32_t live = 0;
    for ([[maybe_unused]] CSubUnit* regiment : army.GetSubUnits()) ++live;
    return live;
}

// The assignment covers the time between giving a march order and the army actually moving.
bool CAIGarrisonMinister::IsBusy(const CUnit& army) const { return army.IsMoving() || GetAssignedTarget(army) > 0; }

// --- think -----------------------------------------------------------------------------------

void CAIGarrisonMinister::Think() {
    // Assignments last from one pass to the next. After this, only an army that is really marching
    // still counts as busy.
    m_assignments.clear();
    if (IsStarted()) {
        // Adoption comes before both branches so that new units take part in this very pass.
        AdoptPendingUnits();
        if (m_thinkCount % 2 != 0) {
            PlanGarrisons();
            if (CAIKing* king = GetGarrisonKing()) king->OrderAssaults(m_armies);
        } else {
            MergeStandingArmies();
        }
    }
    ++m_thinkCount;
    const CCountry* country = GetOwnCountry();
    const bool pressed = country && (country->IsAtWar() || country->GetNumOfRevolts() > 0);
    const int32_t r = AIRandom();
    // Under war or revolt the next pass comes in 1 to 3 steps, otherwise in 7 to 10. A draw of 10
    // gives 10 % 3 + 1 = 2 or 10 % 4 + 7 = 9.
    SetThinkCountdown(pressed ? r % 3 + 1 : r % 4 + 7);
}

void CAIGarrisonMinister::AbortChildren() {
    m_assignments.clear();
    CAIPlan::AbortChildren();
}

void CAIGarrisonMinister::AdoptPendingUnits() {
    std::vector<CId> pending;
    // Swapping empties the member first, so an id queued while the loop runs waits for the next
    // pass instead of disturbing the walk.
    pending.swap(m_pendingUnits);
    for (const CId& id : pending) {
        CUnit* army = FindUnitById(id);
        if (!army) continue;
        // The unit may already have reached the list another way, and a second entry would have it
        // counted twice.
        if (!GarrisonHolds(m_armies, army)) AddArmy(*army);
        const auto placement = std::find_if(m_placements.begin(), m_placements.end(),
                                            [&id](const SGarrisonPlacement& entry) { return entry.armyId == id; });
        if (placement == m_placements.end()) continue;
        CProvince* place = GarrisonProvince(placement->provinceId);
        // The army is marked as assigned only when the move was really ordered; otherwise it stays
        // free for other work.
        if (place && army->GetLocation() != place && MoveUnit(*army, *place, 0) == AI_MOVE_ORDERED)
            AssignArmy(*army, place->GetId());
    }
    // CountGarrisonAt adds placements to the armies it finds, so one kept after its army was
    // adopted would count the same regiments twice.
    m_placements.clear();
    // This comes last so that the marches ordered just above are checked as well.
    StopThreatenedMarches();
}

void CAIGarrisonMinister::MergeStandingArmies() {
    std::vector<const CProvince*> handled;
    // Merging may change the list of armies, so the walk goes over a copy.
    const std::vector<CUnit*> armies = m_armies;
    for (CUnit* army : armies) {
        const CProvince* location = army->GetLocation();
        if (!location || IsBusy(*army) || army->IsInBattle() || std::find(handled.begin(), handled.end(), location) != handled.end()) continue;
        if (location->GetUnits().GetUnits().size() < 2) continue;
        std::vector<CUnit*> others;
        for (CUnit* other : m_armies)
            if (other != army && !IsBusy(*other)) others.push_back(other);
        // Each province is merged once a pass: the first idle army found there takes the lead and
        // the rest are passed over.
        handled.push_back(location);
        MergeUnits(*army, &others, false);
    }
}

// Looks at enemies around the place where the army stands now, not around its destination.
// Retreating and embarked armies are left alone.
void CAIGarrisonMinister::StopThreatenedMarches() {
    const CAIKing* king = GetGarrisonKing();
    if (!king) return;
    const std::vector<CUnit*> armies = m_armies;
    for (CUnit* army : armies) {
        if (army->IsRetreating() || !IsBusy(*army) || army->IsEmbarked()) continue;
        const CProvince* location = army->GetLocation();
        if (!location || king->CountEnemyRegimentsAround(*location, true, nullptr) <= 0) continue;
        // The assignment is dropped at once, along with the cancel order, so that the army no
        // longer counts as sent to its old target.
        AssignArmy(*army, 0);
        PostCommand(std::make_unique<CCancelMovementCommand>(*army));
    }
}

// --- units held ------------------------------------------------------------------------------

bool CAIGarrisonMinister::AddArmy(CUnit& army) {
    TakeUnit(army);
    return true;
}

void CAIGarrisonMinister::RemoveArmy(CUnit& army) { std::erase(m_armies, &army); }

bool CAIGarrisonMinister::AddNavy(CUnit& navy) {
    TakeUnit(navy);
    return true;
}

void CAIGarrisonMinister::RemoveNavy(CUnit& navy) { std::erase(m_navies, &navy); }

// A target of 0 erases an existing entry. For an army without one it stores a 0, which
// GetAssignedTarget reports just like a missing entry.
void CAIGarrisonMinister::AssignArmy(CUnit& army, int32_t provinceId) {
    const auto it = m_assignments.find(army.GetId());
    if (it == m_assignments.end()) {
        m_assignments[army.GetId()] = provinceId;
        return;
    }
    if (provinceId != 0)
        it->second = provinceId;
    else
        m_assignments.erase(it);
}

int32_t CAIGarrisonMinister::GetAssignedTarget(const CUnit& army) const {
    const auto it = m_assignments.find(army.GetId());
    return it == m_assignments.end() ? 0 : it->second;
}

CProvince* CAIGarrisonMinister::GetArmyHeading(const CUnit& army) const {
    // A real path outranks the assigned target, since an army can be marching somewhere other than
    // where this pass sent it.
    if (army.IsMoving()) return army.GetPathDestination();
    const int32_t target = GetAssignedTarget(army);
    return target > 0 ? GarrisonProvince(target) : nullptr;
}

bool CAIGarrisonMinister::IsPendingUnit(const CId& id) const {
    return std::find(m_pendingUnits.begin(), m_pendingUnits.end(), id) != m_pendingUnits.end();
}

// The id is made before the army exists, so the caller can plan with it straight away. The army is
// looked up by that id in AdoptPendingUnits on a later pass.
CId CAIGarrisonMinister::CreateArmyFor(int32_t provinceId) {
    const CId id = CreateNewId();
    CAIKing* king = GetGarrisonKing();
    CProvince* province = GarrisonProvince(provinceId);
    if (king && province) king->CreateArmy(id, *province);
    m_pendingUnits.push_back(id);
    return id;
}

void CAIGarrisonMinister::ReleaseArmies(bool outsideCapital) {
    CAIAgent* king = GetKing();
    if (!king) return;
    if (!outsideCapital) {
        HandUnitsTo(*king, m_armies);
        return;
    }
    const CCountry* country = GetOwnCountry();
    // Without a capital this stays null, and every army that has a location is then handed over.
    const CProvince* capital = country && GetMap() ? country->GetCapitalProvince() : nullptr;
    // The king's AddArmy takes each army out of this list: walk a copy.
    const std::vector<CUnit*> armies = m_armies;
    for (CUnit* army : armies)
        if (army->GetLocation() != capital) king->AddArmy(*army);
}

// --- threats and garrison values -------------------------------------------------------------

float CAIGarrisonMinister::GetCountryThreat(const CCountry* country) const {
    if (!country || country->GetTag() == GetTag()) return 0.0f;
    // The status is read from the other country's side: what counts is its casus belli against
    // this country, not the reverse.
    const CDiplomacyStatus* status = country->GetDiplomacyStatus(GetTag().GetIndex());
    if (status && status->HasCasusBelli()) return 100.0f;
    return country->IsAtWar() ? 50.0f : 0.0f;
}

// Builds one entry for each foreign owner across a land border. The threat is set when the owner
// is first met; later borders only raise the count.
void CAIGarrisonMinister::RateNeighbourCountries() {
    m_neighbourThreats.clear();
    const CCountry* country = GetOwnCountry();
    if (!country) return;
    for (const int32_t id : country->GetProvinces()) {
        const CProvince* province = GarrisonProvince(id);
        if (!province) continue;
        GarrisonForLandNeighbours(*province, [&](const CProvince& next) {
            const CCountryTag& owner = next.GetOwnerTag();
            if (!owner.IsValid() || owner == GetTag()) return;
            for (SCountryThreat& entry : m_neighbourThreats)
                if (entry.tag == owner) {
                    // The count is of borders, not provinces: one province touching three
                    // provinces of the same owner adds 3.
                    ++entry.borderCount;
                    return;
                }
            m_neighbourThreats.push_back(SCountryThreat{owner, GetCountryThreat(::GetCountry(owner)), 1});
        });
    }
}

// Besides returning the value, this stores it on the province, so a caller that only wants to
// compare also refreshes the stored figure.
float CAIGarrisonMinister::RateProvince(CProvince& province) {
    // A province nobody can enter needs no garrison. It returns before the store at the end, so
    // its stored value is left as it was.
    if (!GarrisonHasPassableNeighbour(province)) return 0.0f;
    const CCountry* country = GetOwnCountry();
    CAIKing* king = GetGarrisonKing();
    const std::vector<CFront*> noFronts;
    const std::vector<CFront*>& fronts = king ? king->GetFronts() : noFronts;
    const COwnerArea* area = province.GetOwnerArea();
    const bool nearFrontArea =
        country && country->IsAtWar() && std::any_of(fronts.begin(), fronts.end(), [&](const CFront* front) {
            return front->GetMainOwnerArea() == area && front->FindFrontProvince(province.GetId());
        });

    float value = country && country->GetCapital() == province.GetId() ? 100.0f : 0.0f;
    // The largest of the fixed peacetime terms goes to a province with civil construction and no
    // fort, above even the capital's 100.
    if (province.GetFortLevel() == 0 && province.HasCivilConstruction()) value += 150.0f;
    value += static_cast<float>(province.GetWorth());
    value += AIFloat(province.GetBaseRevoltRisk()) * 10.0f;
    if (province.IsUnderSiege()) value += 200.0f;
    if (province.GetCombat()) value += 200.0f;

    int32_t maxThreat = 0;
    bool nearFront = false;
    bool warTargetNear = false;
    // Without fronts no neighbour is on one; once one is, the answer stands.
    const bool anyFront = king && !fronts.empty();
    GarrisonForLandNeighbours(province, [&](const CProvince& next) {
        if (anyFront && !nearFront && king->IsProvinceInAnyFront(next)) nearFront = true;
        const CCountryTag& controller = next.GetControllerTag();
        // The exemptions for own, allied and subject controllers apply to owned provinces only;
        // one without an owner goes straight on to the threat scan.
        if (next.GetOwnerTag().IsValid()) {
            if (controller.GetIndex() == GetTag().GetIndex()) return;
            const CDiplomacyStatus* status = country ? country->GetDiplomacyStatus(controller.GetIndex()) : nullptr;
            if (status && status->HasAlliance()) return;
            const CCountry* holder = controller.IsValid() ? ::GetCountry(controller) : nullptr;
            if (holder && holder->GetOverlord() == GetTag()) return;
            if (king && king->IsWarTarget(controller.GetIndex())) warTargetNear = true;
        }
        // Exposed: the first threatening entry of the controller counts.
        for (const SCountryThreat& entry : m_neighbourThreats)
            if (entry.tag.GetIndex() == controller.GetIndex() && entry.threat > 0.0f) {
                // A threat of 50 over 4 borders gives 50 + 2 * 4 = 58. The highest figure among
                // the neighbours is kept rather than their sum.
                const int32_t threat = static_cast<int32_t>(entry.threat + 2.0f * static_cast<float>(entry.borderCount));
                maxThreat = std::max(maxThreat, threat);
                break;
            }
    });

    // During a war, the capital's area loses its whole value when the province is on a front
    // there, leaving just the 50 for a nearby front. Elsewhere a value of 40 under a threat of 58
    // becomes 98, while a value of 60 stays.
    if (nearFrontArea && country && area && area == country->GetCapitalArea()) {
        value = 0.0f;
    } else {
        // The border term only lifts a value below it.
        if (value < static_cast<float>(maxThreat)) value += static_cast<float>(maxThreat);
        if (warTargetNear) value += 250.0f;
    }
    if (nearFront) value += 50.0f;
    // Stored as whole thousandths, rounded to the nearest: 12.3456 becomes 12346. The returned
    // value is not rounded.
    province.SetGarrisonValue(static_cast<int32_t>(std::floor((value + 0.0005f) * 1000.0f)));
    return value;
}

// --- armies ----------------------------------------------------------------------------------

GarrisonCounts CAIGarrisonMinister::CountGarrisonAt(const std::vector<CUnit*>& armies, int32_t provinceId) const {
    GarrisonCounts counts{};
    // Counting starts from the regiments of an army ordered for this province but not yet adopted,
    // so the same gap is not filled twice.
    for (const SGarrisonPlacement& placement : m_placements)
        if (placement.provinceId == provinceId) {
            counts = placement.regiments;
            break;
        }
    // ReadRegiments is not const, though it is used here only to look at the regiments.
    auto* self = const_cast<CAIGarrisonMinister*>(this);
    std::vector<CSubUnit*> scratch;
    for (const CUnit* army : armies) {
        const CProvince* location = army->GetLocation();
        bool countsHere = false;
        // A busy army counts where it is heading and not where it stands, so it is never counted
        // in two provinces.
        if (IsBusy(*army)) {
            const CProvince* heading = GetArmyHeading(*army);
            countsHere = heading && heading->GetId() == provinceId;
        } else {
            countsHere = location && location->GetId() == provinceId && !army->IsRetreating();
        }
        if (!countsHere) continue;
        for (const CSubUnit* regiment : self->ReadRegiments(*army, scratch))
            if (const int32_t category = GarrisonCategory(regiment); category >= 0) ++counts[static_cast<size_t>(category)];
    }
    return counts;
}

// Picks the army that can best be spared in the area, the one with the lowest cost. Worn
// regiments, a valuable province and a long way from the capital all raise the cost.
CUnit* CAIGarrisonMinister::PickSurplusArmy(const COwnerArea& area, const std::vector<CUnit*>& skipped) {
    CAIKing* king = GetGarrisonKing();
    const CCountry* country = GetOwnCountry();
    const int32_t capital = country ? country->GetCapital() : 0;
    std::vector<CUnit*> gone;
    CUnit* best = nullptr;
    float bestCost = 0.0f;
    std::vector<CSubUnit*> scratch;
    for (CUnit* army : m_armies) {
        if (army->GetAIAgent() != this) {
            // Armies now led by another agent are gathered and erased after the loop, since
            // erasing during the walk would break its iterators.
            gone.push_back(army);
            continue;
        }
        CProvince* location = army->GetLocation();
        if (!location || location->GetOwnerArea() != &area || GarrisonHolds(skipped, army)) continue;
        const std::vector<CSubUnit*>& regiments = ReadRegiments(*army, scratch);
        // The test for an empty list also protects the division by the number of regiments below.
        if (regiments.empty() || IsBusy(*army) || army->IsInBattle() || army->IsRetreating() || army->IsSieging())
            continue;
        if (location->HasLowGarrison(army->GetOwner())) continue;
        if (king && king->CountEnemyRegimentsAround(*location, false, nullptr) != 0) continue;
        // A regiment short of 0.5 morale and at 0.8 strength adds 50 + 60 = 110. Averaged with one
        // at full, that makes 55, so the size of the army does not matter.
        float wear = 0.0f;
        for (const CSubUnit* regiment : regiments)
            wear += (AIFloat(regiment->GetMaxMorale()) - AIFloat(regiment->GetMorale())) * 100.0f +
                    (1.0f - AIFloat(regiment->GetStrength())) * 300.0f;
        float cost = wear / static_cast<float>(regiments.size());
        cost += RateProvince(*location);
        cost += capital > 0 ? AIFloat(location->GetDistanceTo(capital)) : 0.0f;
        if (!best || cost < bestCost) {
            best = army;
            bestCost = cost;
        }
    }
    for (CUnit* army : gone) std::erase(m_armies, army);
    return best;
}

CUnit* CAIGarrisonMinister::PickArmyForProvince(int32_t provinceId, const std::vector<CUnit*>& skipped) {
    const CProvince* target = GarrisonProvince(provinceId);
    const COwnerArea* targetArea = target ? target->GetOwnerArea() : nullptr;
    const CAreaGroup* group = targetArea ? targetArea->GetGroup() : nullptr;
    // Armies are matched by area group, so a target without one has no candidates.
    if (!group) return nullptr;
    CUnit* best = nullptr;
    float bestDistance = 0.0f;
    for (CUnit* army : m_armies) {
        // Busy armies are allowed here, unlike in PickSurplusArmy, so a marching army may be
        // chosen for a new target.
        if (army->IsInBattle() || army->IsSieging() || army->IsRetreating() || army->IsStranded() ||
            GarrisonHolds(skipped, army))
            continue;
        const CProvince* location = army->GetLocation();
        const COwnerArea* area = location ? location->GetOwnerArea() : nullptr;
        if (!area || area->GetGroup() != group) continue;
        const float distance = AIFloat(location->GetDistanceTo(provinceId));
        if (!best || distance < bestDistance) {
            best = army;
            bestDistance = distance;
        }
    }
    if (!best || best->GetLocation() == target) return best;
    std::vector<int32_t> path;
    // The route is searched once, for the nearest army alone. If there is none, the answer is null
    // and the next nearest is not tried.
    return CPathFind::FindLandPath(GetTag(), best->GetLocation()->GetId(), provinceId, path) ? best : nullptr;
}

void CAIGarrisonMinister::CollectArmiesFor(int32_t regiments, int32_t provinceId, std::vector<CUnit*>* armies) {
    if (!armies || regiments <= 0) return;
    do {
        // The armies collected so far are passed as the ones to skip, so each round brings a new
        // one and the loop ends even if an army has no regiments.
        CUnit* army = PickArmyForProvince(provinceId, *armies);
        if (!army || GarrisonHolds(*armies, army)) return;
        armies->push_back(army);
        // Whole armies are taken, so the sum may overshoot: a need of 10 met by armies of 6 and 7
        // brings 13. If candidates run out, it falls short.
        regiments -= CountRegiments(*army);
    } while (regiments > 0);
}

// Asks first whether the shared border is manned at all, then whether each home area can match the
// enemy regiments next to it. Without a common border, or when either country is missing, there is
// nothing to hold and the answer is yes.
bool CAIGarrisonMinister::IsReadyForWarWith(int32_t countryIndex) {
    const CCountry* country = GetOwnCountry();
    const CCountryDatabase* database = GetCountryDatabase();
    const CCountry* other = database ? database->GetCountryByIndex(countryIndex) : nullptr;
    if (!country || !other) return true;
    const CCountryTag& otherTag = other->GetTag();
    int32_t bordering = 0;
    int32_t manned = 0;
    for (const int32_t id : country->GetControlledProvinces()) {
        const CProvince* province = GarrisonProvince(id);
        if (!province || !province->HasNeighborControlledBy(otherTag)) continue;
        ++bordering;
        if (!province->GetUnits().GetUnits().empty()) ++manned;
    }
    if (bordering == 0) return true;
    // One occupied border province is enough to pass; the strength of the border is judged by area
    // below.
    if (manned == 0) return false;
    const CAIKing* king = GetGarrisonKing();
    for (const COwnerArea* area : GetCountryProvinces(GetTag()).GetOwnerAreas()) {
        // The first province speaks for the whole area, and the check for an empty area must come
        // before it is read.
        if (!area || area->GetProvinces().empty() || area->GetProvinces().front()->IsOverseas(GetTag())) continue;
        int32_t have = 0;
        for (const CProvince* province : area->GetProvinces()) have += province->GetUnits().CountRegiments(GetTag());
        int32_t need = 0;
        for (const COwnerArea::SAreaNeighbor& record : area->GetNeighbors()) {
            const CCountryTag holder = record.area ? record.area->GetTag() : CCountryTag();
            if (holder.IsValid() && holder.GetIndex() == countryIndex && king)
                need += king->CountEnemyRegimentsInArea(*record.area);
        }
        // Enemy areas of 8 and 5 regiments beside this one make a need of 13: having 12 here
        // fails, 13 passes. A single area that falls short decides the answer.
        if (need > have) return false;
    }
    return true;
}
