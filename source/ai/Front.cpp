/*
 * Runs one part of a country's land war: it holds a set of provinces and armies and gives those
 * armies their moves. Think calls Update, which tidies the order book, takes in units queued by
 * id, runs the assessment and attack steps, and merges idle armies last. The order book ties an
 * army's id to a target and a due date; together with the army's own movement it tells the steps
 * which armies are still free. Provinces point back to their front, and that link is set and
 * cleared along with the records in m_provinces. Regiments of the country's own armies are read
 * through the king's view when there is a king.
 */
#include "ai/Front.h"

#include <algorithm>
#include <memory>

#include "ai/AIFloat.h"
#include "ai/AIKing.h"
#include "ai/AIOrderBook.h"
#include "ai/FrontProvince.h"
#include "ai/FrontShared.h"
#include "commands/UnitCommands.h"
#include "map/OwnerArea.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "rules/GameView.h"

namespace {

// Removes each entry equal to the item and does nothing when there is none, so callers need not
// look first.
template <class T>
void FrontEraseAll(std::vector<T>& list, const T& item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace


CFront::CFront(CAIAgent& king) : CAIPlan(king), m_orders(std::make_unique<CAIOrderBook>()) {}

CFront::~CFront() {
    // The back pointer is cleared only while it still names this front; a province that another
    // front has taken over keeps its new link.
    for (const std::unique_ptr<CFrontProvince>& record : m_provinces)
        if (CProvince* province = FrontMapProvince(record->GetProvinceId()); province && province->GetFront() == this)
            province->SetFront(nullptr);
}

// Gives null when the plan's king is not a CAIKing, so callers test the result before use.
CAIKing* CFront::GetFrontKing() const { return dynamic_cast<CAIKing*>(const_cast<CFront*>(this)->GetKing()); }

CCountry* CFront::GetOwnCountry() const { return FrontCountry(GetTag()); }

std::vector<CSubUnit*> CFront::RegimentsOf(const CUnit& army) const {
    // Takes the same source for own armies as CountRegiments does, so that combat values and
    // counts cover the same regiments. Foreign armies, and own ones without a king, give a copy of
    // the unit's own list.
    if (const CAIKing* king = GetFrontKing(); king && army.GetOwner() == GetTag()) return king->GetSubUnitsView(army);
    std::vector<CSubUnit*> live;
    for (CSubUnit* regiment : army.GetSubUnits()) live.push_back(regiment);
    return live;
}

int32_t CFront::CountRegiments(const CUnit& army) const {
    if (army.GetOwner() == GetTag()) {
        if (const CAIKing* king = GetFrontKing()) return static_cast<int32_t>(king->CountSubUnitsView(army));
        int32_t live = 0;
        for ([[maybe_unused]] CSubUnit* regiment : army.GetSubUnits()) ++live;
        return live;
    }
    return army.GetSubUnitCount();
}

// --- life cycle ------------------------------------------------------------------------------

void CFront::Start() {
    // The base start runs first, so the priority and countdown set after it are the ones that
    // stand.
    CAIPlan::Start();
    SetPriority(kPriority);
    SetThinkCountdown(1);
}

void CFront::Think() {
    m_busy = true;
    const int32_t delay = Update();
    m_busy = false;
    // Set after Update, so the delay it returned replaces any countdown the steps may have set.
    SetThinkCountdown(delay);
}

void CFront::AbortChildren() {
    if (CAIKing* king = GetFrontKing()) king->RemoveFront(*this);
    std::vector<std::unique_ptr<CFrontProvince>> records;
    // The records are moved to a local list first, so the front already counts as empty while its
    // provinces are let go.
    records.swap(m_provinces);
    for (const std::unique_ptr<CFrontProvince>& record : records)
        if (CProvince* province = FrontMapProvince(record->GetProvinceId()); province && province->GetFront() == this)
            province->SetFront(nullptr);
    records.clear();
    m_targets.clear();
    m_orders->Clear();
    m_withdrawnUnits.clear();
    CAIPlan::AbortChildren();
}

bool CFront::AddArmy(CUnit& army) {
    TakeUnit(army);
    return true;
}

void CFront::RemoveArmy(CUnit& army) {
    // Only an order the army has is dropped: a record without target for
    // an army that left would serve nobody.
    if (CAITimedEntry* record = m_orders->Find(army.GetId())) m_orders->Remove(*record);
    // The army lists hold plain pointers and the withdrawn list holds ids, so each is cleared by
    // its own key. An army that left must also go from the province records, or later steps would
    // still count it there.
    FrontEraseAll(m_armies, &army);
    FrontEraseAll(m_withdrawnUnits, army.GetId());
    ForgetArmyInRecords(army);
}

void CFront::ForgetArmyInRecords(const CUnit& army) {
    // The const is cast away only to match the lists' element type; the army itself is not
    // changed.
    CUnit* unit = const_cast<CUnit*>(&army);
    for (const std::unique_ptr<CFrontProvince>& record : m_provinces) {
        FrontEraseAll(record->units, unit);
        FrontEraseAll(record->attackers, unit);
    }
    for (const std::unique_ptr<CFrontProvince>& record : m_targets) {
        FrontEraseAll(record->units, unit);
        FrontEraseAll(record->attackers, unit);
    }
}

// --- provinces -------------------------------------------------------------------------------

CFrontProvince& CFront::AddFrontProvince(CProvince& province) {
    // The province is not looked up first, so a second call for it adds a second record. Each
    // record is allocated on its own, so the returned reference stays good when the list grows,
    // until that record is removed.
    m_provinces.push_back(std::make_unique<CFrontProvince>(province.GetId()));
    province.SetFront(this);
    return *m_provinces.back();
}

bool CFront::RemoveFrontProvince(CProvince& province) {
    const auto it = std::find_if(m_provinces.begin(), m_provinces.end(), [&province](const auto& record) {
        return record->GetProvinceId() == province.GetId();
    });
    if (it == m_provinces.end()) return false;
    CFrontProvince* gone = it->get();
    // Other records point to this one as a neighbour. Those pointers must go before the erase
    // below destroys the record.
    for (const std::unique_ptr<CFrontProvince>& record : m_provinces) FrontEraseAll(record->neighbourProvinces, gone);
    m_provinces.erase(it);
    if (province.GetFront() == this) province.SetFront(nullptr);
    return true;
}

CFrontProvince* CFront::FindFrontProvince(int32_t provinceId) const {
    for (const std::unique_ptr<CFrontProvince>& record : m_provinces)
        if (record->GetProvinceId() == provinceId) return record.get();
    return nullptr;
}

bool CFront::HoldsOwnerArea(const COwnerArea& area) const {
    // Areas are compared by address, so the caller must pass the map's own area object and not a
    // copy.
    return std::any_of(m_provinces.begin(), m_provinces.end(), [&area](const std::unique_ptr<CFrontProvince>& record) {
        const CProvince* province = FrontMapProvince(record->GetProvinceId());
        return province && province->GetOwnerArea() == &area;
    });
}

COwnerArea* CFront::GetMainOwnerArea() const {
    COwnerArea* best = nullptr;
    int32_t bestScore = 0;
    for (const std::unique_ptr<CFrontProvince>& record : m_provinces) {
        const CProvince* province = FrontMapProvince(record->GetProvinceId());
        COwnerArea* area = province ? province->GetOwnerArea() : nullptr;
        if (!area) continue;
        // An area of the own country scores 101, one bordering it 51, any other 1. Only a higher
        // score replaces the best, so areas scoring 51, 101 and 101 in record order give the
        // second. Null comes back only when no record leads to an area.
        const int32_t score = area->GetTag() == GetTag() ? 101 : area->BordersCountry(GetTag()) ? 51 : 1;
        if (score > bestScore) {
            best = area;
            bestScore = score;
        }
    }
    return best;
}

std::string CFront::GetDescription() const {
    std::string text;
    for (const std::unique_ptr<CFrontProvince>& record : m_provinces) {
        // The dash waits until there is some text, so a description never starts with one.
        if (!text.empty()) text += '-';
        if (const CProvince* province = FrontMapProvince(record->GetProvinceId())) text += province->GetName();
    }
    return text;
}

// --- the order book --------------------------------------------------------------------------

void CFront::AssignArmy(CUnit& army, int32_t provinceId, int32_t days) {
    // An army has at most one record here. A new target overwrites the old one but the due date
    // stays, and days is not read; target 0 drops the record.
    if (CAITimedEntry* record = m_orders->Find(army.GetId())) {
        if (provinceId != 0)
            record->targetProvinceId = provinceId;
        else
            m_orders->Remove(*record);
        return;
    }
    // Without a record one is added even for target 0, which is why RemoveArmy looks for an
    // existing record instead of calling this with 0.
    CKT7Date due = GetCurrentGameDate();
    due.AddDays(days);
    m_orders->Add(army.GetId(), provinceId, due);
}

int32_t CFront::SendArmy(CUnit& army, int32_t provinceId, int32_t days) {
    // A delayed order is only booked: AI_MOVE_ORDERED comes back before any way has been looked
    // for, and CheckAssignments starts the move on the due day.
    if (days > 0) {
        AssignArmy(army, provinceId, days);
        return AI_MOVE_ORDERED;
    }
    CProvince* province = FrontMapProvince(provinceId);
    if (!province) return AI_MOVE_NO_WAY;
    const int32_t result = MoveUnit(army, *province, 0);
    // Only a move that was accepted is booked, due today, so a refused army stays free for other
    // tasks.
    if (result == AI_MOVE_ORDERED) AssignArmy(army, provinceId, 0);
    return result;
}

int32_t CFront::GetAssignedTarget(const CUnit& army) const {
    // No record and a record without target both give 0, so callers test for a value above 0.
    const CAITimedEntry* record = m_orders->Find(army.GetId());
    return record ? record->targetProvinceId : 0;
}

// An army standing still with a delayed order counts as busy too; otherwise it could be merged or
// given other work before it sets out.
bool CFront::IsArmyBusy(const CUnit& army) const { return army.IsMoving() || GetAssignedTarget(army) > 0; }

CProvince* CFront::GetArmyHeading(const CUnit& army) const {
    // The path under way wins over the booked target, as the two can differ.
    if (army.IsMoving()) return army.GetPathDestination();
    const int32_t target = GetAssignedTarget(army);
    return target > 0 ? FrontMapProvince(target) : nullptr;
}

void CFront::CheckAssignments() {
    const CKT7Date& today = GetCurrentGameDate();
    // Finished records are gathered first and removed after the loop, since removing one here
    // would upset the list being walked.
    std::vector<CAITimedEntry*> done;
    for (const std::unique_ptr<CAITimedEntry>& record : m_orders->GetRecords()) {
        CUnit* army = FindUnitById(record->unitId);
        if (!army || army->IsMoving() || army->IsInBattle() || army->IsSieging() || army->IsRetreating() ||
            record->due < today) {
            done.push_back(record.get());
            continue;
        }
        // Due today: the delayed move sets out; the record stays until a
        // later check finds the army on its way.
        if (record->due == today)
            if (CProvince* target = FrontMapProvince(record->targetProvinceId)) MoveUnit(*army, *target, 0);
    }
    for (CAITimedEntry* record : done) m_orders->Remove(*record);
}

// --- queries for the king --------------------------------------------------------------------

int32_t CFront::GetRegimentCount() const {
    int32_t regiments = 0;
    for (const CUnit* army : m_armies) regiments += CountRegiments(*army);
    return regiments;
}

float CFront::GetEnemyRatio() const {
    const int32_t regiments = GetRegimentCount();
    // A front without regiments gets a very high fixed ratio in place of a division by zero.
    // Otherwise 12 enemy regiments against 8 own ones give 1.5, the enemy number being the one
    // last stored by RecountEnemyRegiments.
    if (regiments == 0) return 10000.0f;
    return static_cast<float>(m_enemyRegiments) / static_cast<float>(regiments);
}

void CFront::RecountEnemyRegiments() {
    const CCountry* own = GetOwnCountry();
    int32_t regiments = 0;
    auto countIn = [&](const CProvince& province) {
        for (const CUnit* unit : province.GetUnits().GetUnits())
            if (unit && unit->IsArmy() && FrontAtWar(own, unit->GetOwner())) regiments += unit->GetSubUnitCount();
    };
    std::vector<const CProvince*> seen;
    for (const std::unique_ptr<CFrontProvince>& record : m_provinces) {
        const CProvince* province = FrontMapProvince(record->GetProvinceId());
        if (!province) continue;
        countIn(*province);
        // The list is emptied for each front province, so it only stops one neighbour from
        // counting twice for the same province. An enemy army of 10 regiments next to two front
        // provinces adds 20 to the total.
        seen.clear();
        FrontForNeighbours(*province, [&](const CProvince& next, int32_t) {
            if (!FrontHasValidOwner(next) || FrontHolds(seen, &next)) return;
            seen.push_back(&next);
            countIn(next);
        });
    }
    m_enemyRegiments = regiments;
}

bool CFront::IsPendingUnit(const CId& id) const { return FrontHolds(m_pendingUnits, id); }

bool CFront::IsWithdrawn(const CUnit& army) const { return FrontHolds(m_withdrawnUnits, army.GetId()); }

int32_t CFront::CountOwnRegimentsInFront() const {
    // Counts by place: only units standing in the front's provinces and led by this front.
    // GetRegimentCount instead takes all of m_armies, wherever they are.
    int32_t regiments = 0;
    for (const std::unique_ptr<CFrontProvince>& record : m_provinces)
        if (const CProvince* province = FrontMapProvince(record->GetProvinceId()))
            for (const CUnit* unit : province->GetUnits().GetUnits())
                if (unit && unit->GetAIAgent() == this) regiments += CountRegiments(*unit);
    return regiments;
}

int32_t CFront::CountIdleArmiesIn(int32_t provinceId) const {
    int32_t count = 0;
    // Retreat is tested on its own because IsArmyBusy looks only at movement and booked targets.
    // Withdrawn armies are counted here, though MergeIdleArmies passes them over.
    for (const CUnit* army : m_armies)
        if (army->GetLocation() && army->GetLocation()->GetId() == provinceId && !IsArmyBusy(*army) &&
            !army->IsRetreating())
            ++count;
    return count;
}

CUnit* CFront::GetLeastNeededArmy() const {
    const CCountry* own = GetOwnCountry();
    CUnit* best = nullptr;
    float bestValue = 1000000.0f;
    for (CUnit* army : m_armies) {
        const CProvince* location = army->GetLocation();
        if (HasEnemyArmies(location ? location->GetId() : 0) || army->IsRetreating() || army->IsSieging() ||
            army->IsInBattle())
            continue;
        if (location && FrontAtWar(own, location->GetControllerTag())) continue;
        // The lowest value is the least needed. An army outside the front's provinces starts at
        // -1000, so it normally goes before one that holds a front province.
        float value = -1000.0f;
        // Threat raises the value and strength already in the province lowers it. With a combat
        // value of 40, threat 30 and strength 60 the army is worth 10; an average morale of 0.6
        // then takes off another 10, leaving 0.
        if (const CFrontProvince* record = location ? FindFrontProvince(location->GetId()) : nullptr)
            value = CombatValueAt(*army, false, false, location, false) + record->threat - record->strength;
        value -= (1.0f - AIFloat(army->GetAverageMorale())) * 25.0f;
        // Large enough to put a withdrawn army ahead of even those outside the front in ordinary
        // cases.
        if (IsWithdrawn(*army)) value -= 2000.0f;
        if (!best || value < bestValue) {
            best = army;
            bestValue = value;
        }
    }
    return best;
}

void CFront::Absorb(CFront& other) {
    if (&other == this || other.GetTag().GetIndex() != GetTag().GetIndex()) return;
    std::vector<std::unique_ptr<CFrontProvince>> records;
    // Emptied before the other front fails, so its ending finds no province records to release.
    records.swap(other.m_provinces);
    for (const std::unique_ptr<CFrontProvince>& record : records) {
        const int32_t id = record->GetProvinceId();
        if (CProvince* province = FrontMapProvince(id)) province->SetFront(this);
        // A fresh record is made from the id alone; neighbour links, unit lists and threat of the
        // old one are not carried over and must be worked out again.
        m_provinces.push_back(std::make_unique<CFrontProvince>(id));
    }
    records.clear();
    for (const CId& id : other.m_withdrawnUnits) m_withdrawnUnits.push_back(id);
    other.m_withdrawnUnits.clear();
    // A copy is walked, because taking an army over may change the other front's list during the
    // loop.
    const std::vector<CUnit*> armies = other.m_armies;
    for (CUnit* army : armies) AddArmy(*army);
    // Comes after the provinces and armies have changed hands, so that they do not end with the
    // other front.
    other.Fail();
    // Taken-over records were appended, so the first one is this front's own unless it had none.
    const CProvince* first = m_provinces.empty() ? nullptr : FrontMapProvince(m_provinces.front()->GetProvinceId());
    m_mainArea = first ? first->GetOwnerArea() : nullptr;
}

// --- what the steps read ---------------------------------------------------------------------

bool CFront::HasEnemyArmies(int32_t provinceId) const {
    const CProvince* province = FrontMapProvince(provinceId);
    if (!province) return false;
    const CCountry* own = GetOwnCountry();
    return std::any_of(province->GetUnits().GetUnits().begin(), province->GetUnits().GetUnits().end(),
                       [own](const CUnit* unit) { return unit && unit->IsArmy() && FrontAtWar(own, unit->GetOwner()); });
}

bool CFront::BordersEnemy(int32_t provinceId) const {
    const CProvince* province = FrontMapProvince(provinceId);
    const CCountry* own = GetOwnCountry();
    if (!province || !own) return false;
    bool found = false;
    FrontForNeighbours(*province, [&](const CProvince& next, int32_t) {
        // The callback cannot stop the walk, so once an enemy is found the remaining neighbours
        // are passed over.
        if (found || !FrontHasValidOwner(next) || !next.IsLand()) return;
        // The controller counts, not the owner: an own province held by the enemy is enemy ground
        // here. Ground the country has no access to does not count.
        if (FrontAtWar(own, next.GetControllerTag()) && own->HasAccessToProvince(next)) found = true;
    });
    return found;
}

float CFront::CombatValueAt(const CUnit& unit, bool lowMoraleCurve, bool reduced, const CProvince* /*province*/,
                            bool /*last*/) const {
    // The regiments' combat value knows no place: where they fight changes
    // nothing in it.
    float value = 0.0f;
    for (const CSubUnit* regiment : RegimentsOf(unit))
        if (regiment) value += AIFloat(regiment->GetCombatValue(lowMoraleCurve, reduced));
    return value;
}

// --- the think -------------------------------------------------------------------------------

void CFront::AdoptPendingUnits() {
    std::vector<CId> pending;
    // Swapping empties the queue at once, so ids queued during the loop wait for the next think.
    // An id whose unit no longer exists is simply dropped.
    pending.swap(m_pendingUnits);
    for (const CId& id : pending) {
        CUnit* army = FindUnitById(id);
        if (!army || FrontHolds(m_armies, army)) continue;
        AddArmy(*army);
        // The army also enters the record of the province it stands in; elsewhere it belongs to
        // the front without such a record.
        if (CFrontProvince* record = army->GetLocation() ? FindFrontProvince(army->GetLocation()->GetId()) : nullptr)
            record->units.push_back(army);
    }
}

int32_t CFront::Update() {
    // Old orders go first, because the later steps use the book to tell busy armies from free
    // ones.
    CheckAssignments();
    AdoptPendingUnits();
    // Gives 1 or 2. It is drawn before the test below, so even a front with nothing to do uses up
    // one random number; moving it would shift the numbers drawn after it.
    const int32_t delay = AIRandom() % 2 + 1;
    if (IsStarted() && !HasFailed() && !m_provinces.empty()) {
        ++m_thinkCount;
        SplitWornRegiments();
        ManageWithdrawnArmies();
        Assess();
        CheckAttacksAndDeploy();
        m_busy = true;
        if (CAIKing* king = GetFrontKing()) king->OrderAssaults(m_armies);
        PlanAttacks();
        // Merging comes last, so that it takes only armies the attack steps left without orders.
        MergeIdleArmies();
    }
    return delay;
}

void CFront::MergeIdleArmies() {
    std::vector<const CProvince*> handled;
    // Merging can change m_armies, so a copy is walked and each army is looked up again. That test
    // compares only the pointer and does not touch an army that has left.
    const std::vector<CUnit*> armies = m_armies;
    for (CUnit* army : armies) {
        if (!FrontHolds(m_armies, army)) continue;
        const CProvince* location = army->GetLocation();
        if (!location || IsWithdrawn(*army) || IsArmyBusy(*army) || army->IsInBattle()) continue;
        // One merge is tried per province and think, by the first fitting army there. The size
        // counts units of any country, so it is only a quick way to skip provinces with a lone
        // unit.
        if (FrontHolds(handled, location) || location->GetUnits().GetUnits().size() < 2) continue;
        handled.push_back(location);
        std::vector<CUnit*> others;
        // Candidates come from the whole front, not just from this province.
        for (CUnit* other : m_armies)
            if (other != army && !IsWithdrawn(*other) && !IsArmyBusy(*other)) others.push_back(other);
        if (!others.empty()) MergeUnits(*army, &others, true);
    }
}

void CFront::StopArmy(CUnit& army) {
    // The record goes as well, or a delayed order would set the army moving again on its due day.
    // The army stays with the front.
    if (CAITimedEntry* record = m_orders->Find(army.GetId())) m_orders->Remove(*record);
    PostCommand(std::make_unique<CCancelMovementCommand>(army));
}
