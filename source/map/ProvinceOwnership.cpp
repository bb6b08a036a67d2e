// Ownership, control and cores of a province, the holder under siege, the
// blockade, the neighbour tests and the history queries that date a change.
#include <algorithm>
#include <memory>

#include "ai/AIEvents.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/CountryProvinces.h"
#include "country/EmpireMembers.h"
#include "data/Keywords.h"
#include "game/GameRunCounts.h"
#include "map/Construction.h"
#include "map/Map.h"
#include "map/MapScreen.h"
#include "map/OwnerArea.h"
#include "map/Port.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "map/ProvinceTemplate.h"
#include "map/RebelFaction.h"
#include "map/TradeManagement.h"
#include "military/Combat.h"
#include "military/Unit.h"
#include "rules/Flags.h"
#include "rules/TimedModifier.h"
#include "rules/TradeGoods.h"
#include "rules/Variables.h"
#include "system/Log.h"

namespace {

bool IsPlayer(const CCountryTag& tag) { return tag.GetIndex() == GetPlayerCountryIndex(); }

}  // namespace

// Rebels, natives and other special tags can control a province but never own it, so they are
// turned away before anything changes. With keepCountryLists the countries' lists of owned
// provinces are left as they are, and keeping them in step falls to the caller.
void CProvince::SetOwner(const CCountryTag& tag, const CKT7Date& date, bool recordHistory, bool keepCountryLists) {
    if (tag.IsSpecial()) return;
    if (recordHistory) {
        if (tag.GetIndex() != m_owner.GetIndex())
            AddHistoryEntry(std::make_unique<CProvinceTagChange>(this, KW_OWNER, tag), date);
        if (!tag.IsValid()) {
            // A province nobody owns any more forgets what its owner knew of it.
            const CTradeGoods* unknown = GetTradeGoodsDatabase().Find("unknown");
            if (unknown && unknown->IsValid()) SetTradeGoods(unknown, recordHistory);
            m_flags->Clear();
            m_variables->Clear();
        }
    }
    // The old tag is copied because m_owner is about to be overwritten. Removal comes before the
    // addition, so setting the same owner again leaves the province listed.
    const CCountryTag old = m_owner;
    if (old.IsValid() && !keepCountryLists) GetCountryProvinces(old).RemoveOwned(m_id);
    m_owner = tag;
    if (tag.IsValid() && !keepCountryLists) GetCountryProvinces(tag).AddOwned(m_id);
    // m_owner is already set here, so SetController sees an owned province and does not call back
    // into SetOwner.
    if (!m_controller.IsValid() && tag.IsValid()) SetController(tag, date, false);
    if (old.GetIndex() != m_owner.GetIndex() && m_screen) {
        // The province itself is queued only when its controller is the old or the new owner, that
        // is, when the change starts or ends an occupation. The owner colours are queued for each
        // change of owner.
        if (m_owner.GetIndex() == m_controller.GetIndex() || old.GetIndex() == m_controller.GetIndex())
            QueueMapUpdate(MAP_UPDATE_PROVINCE, m_id);
        QueueMapUpdate(MAP_UPDATE_OWNER_COLOURS, 0);
    }
    if (m_owner.IsValid() && !IsDiscoveredBy(m_owner) && IsGameInProgress())
        Discover(m_owner, GetCurrentGameDate(), true, IsPlayer(m_owner));
}

// Control moves in a fixed order: lists and tag first, then rebels, ownership of unowned land,
// prestige, blockade and owner areas, since the later steps read the new controller. An invalid
// tag is let through and clears control.
void CProvince::SetController(const CCountryTag& tag, const CKT7Date& date, bool recordHistory) {
    // No one takes an uncolonised, ownerless province during the game.
    if (!HasOwner() && m_citySize.GetRaw() < kColonySize && tag.IsValid() && IsGameInProgress()) return;
    // The holder must be read before the change, because the owner area update needs both sides.
    // During a siege this is the first besieger, not the controller.
    const CCountryTag oldHolder = GetCurrentController();
    if (recordHistory && tag.GetIndex() != m_controller.GetIndex())
        AddHistoryEntry(std::make_unique<CProvinceTagChange>(this, KW_CONTROLLER, tag), date);

    const CCountryTag old = m_controller;
    if (old.IsValid()) {
        GetCountryProvinces(old).RemoveControlled(m_id);
        if (old.IsRebels()) ReleaseRebelHeldProvince(m_id);
    }
    m_controller = tag;
    if (tag.IsValid()) GetCountryProvinces(tag).AddControlled(m_id);
    // When rebels take an owned province, the win goes to one faction: that of the first rebel
    // unit here whose faction does not hold the province yet.
    if (tag.IsRebels() && !old.IsRebels() && HasOwner()) {
        for (CUnit* unit : m_units.GetUnits()) {
            if (!unit->GetOwner().IsRebels()) continue;
            CRebelFaction* faction = FindRebelFactionOfUnit(*unit);
            if (!faction) continue;
            const std::vector<int32_t>& held = faction->GetProvinces();
            if (std::find(held.begin(), held.end(), m_id) != held.end()) continue;
            faction->OnSiegeWon(*this);
            break;
        }
    }
    // Unowned land goes to the country that takes control of it. m_controller is already valid, so
    // SetOwner does not call back into this method.
    if (!HasOwner() && tag.IsValid() && !tag.IsSpecial()) SetOwner(tag, date, false, false);

    const bool changed = old.GetIndex() != m_controller.GetIndex();
    // Only the loss of control by the owner itself costs prestige: 0.2 when a country takes the
    // capital, 0.01 for any other province or when the capital falls to rebels. A province passing
    // from one occupier to another costs the owner nothing.
    if (recordHistory && changed && old.GetIndex() == m_owner.GetIndex()) {
        if (CCountry* owner = GetOwnerCountry()) {
            const bool capital = tag.IsValid() && !tag.IsSpecial() && owner->GetCapital() == m_id;
            owner->ChangePrestige(FixedFromFloat(capital ? -0.2f : -0.01f));
        }
    }
    UpdateBlockade();
    UpdateOwnerAreaOfProvince(*this, GetCurrentController(), oldHolder);
    // A call without history leaves the owner areas as they are, so a caller that needs them
    // current has to rebuild them.
    if (recordHistory) RebuildOwnerAreas();
    if (changed && m_screen) {
        QueueMapUpdate(MAP_UPDATE_PROVINCE, m_id);
        QueueMapUpdate(MAP_UPDATE_OWNER_COLOURS, 0);
    }
}

void CProvince::ChangeOwner(const CCountryTag& tag, const CKT7Date& date, bool recordHistory) {
    CCountry* oldOwner = GetOwnerCountry();
    // Control goes first, while m_owner is still the old owner. With the owner set first,
    // SetController would no longer see the owner losing its province and would charge no
    // prestige.
    SetController(tag, date, recordHistory);
    SetOwner(tag, date, recordHistory, false);
    if (oldOwner) NotifyProvinceLost(oldOwner->GetTag(), *this);
    m_units.MarkStrandedUnits();
    const bool inGame = IsGameInProgress();
    if (inGame && oldOwner && oldOwner->GetTag().GetIndex() != m_owner.GetIndex())
        CountGameRun(EGameRunCount::ProvincesChangedHands);
    if (m_owner.IsValid() && m_port && inGame) {
        if (CProvince* sea = ProvinceAt(m_port->GetSeaProvince()); sea && !sea->IsDiscoveredBy(m_owner))
            sea->Discover(m_owner, GetCurrentGameDate(), true, IsPlayer(m_owner));
    }
    if (inGame) {
        UpdateTradeOfProvince(*this);
        const CCountryTag& emperor = GetEmperor();
        CCountry* newOwner = GetOwnerCountry();
        // An emperor who takes a province inside the empire from a country of its own religion
        // loses 0.1 prestige.
        if (m_inEmpire && emperor.IsValid() && emperor == m_owner && newOwner && oldOwner &&
            newOwner->GetReligion() == oldOwner->GetReligion())
            newOwner->ChangePrestige(FixedFromFloat(-0.1f));
        // Timed modifiers do not pass to a new owner during the game. They are cleared before the
        // rebuild at the end, so the new sum no longer holds them.
        m_timedModifiers.clear();
        NoteTimedModifiersChanged();
    }
    for (const auto& construction : m_constructions) construction->SetCountry(m_owner);
    UpdateModifiers();
}

void CProvince::AddCore(const CCountryTag& tag, bool recordHistory) {
    if (!tag.IsValid()) {
        // The placeholder never takes a core.
        LogLine(LOG_ERROR, "province", 118) << "Failed to set prov " << m_id << " as core for " << tag.GetText()
                                            << ", it names no country!\n";
        return;
    }
    if (HasCore(tag)) {
        LogLine(LOG_ERROR, "province", 123) << "Failed to set prov " << m_id << " as core for " << tag.GetText()
                                            << ", it is allready core!\n";
        return;
    }
    if (recordHistory)
        AddHistoryEntry(std::make_unique<CProvinceTagChange>(this, KW_ADD_CORE, tag), GetCurrentGameDate());
    // A core is kept on both sides, here and in the country's list, so the two must change
    // together. The duplicate test above keeps each tag in m_cores once, which is why RemoveCore
    // can stop at the first match.
    m_cores.push_back(tag);
    GetCountryProvinces(tag).AddCore(m_id);
}

void CProvince::RemoveCore(const CCountryTag& tag, bool recordHistory) {
    const auto it = std::find(m_cores.begin(), m_cores.end(), tag);
    if (it == m_cores.end()) {
        LogLine(LOG_ERROR, "province", 137) << "Failed to remove prov " << m_id << " as core for " << tag.GetText()
                                            << ", it hasnt got it!\n";
        return;
    }
    if (recordHistory)
        AddHistoryEntry(std::make_unique<CProvinceTagChange>(this, KW_REMOVE_CORE, tag), GetCurrentGameDate());
    m_cores.erase(it);
    GetCountryProvinces(tag).RemoveCore(m_id);
}

// While a siege with besiegers lasts, its first besieger counts as the holder; otherwise it is the
// controller. m_siege does not keep the siege alive, so one destroyed elsewhere simply falls back
// to the controller.
CCountryTag CProvince::GetCurrentController() const {
    if (const std::shared_ptr<CSiegeCombat> siege = m_siege.lock(); siege && !siege->GetBesiegers().empty())
        return siege->GetBesiegers().front();
    return m_controller;
}

void CProvince::UpdateBlockade() {
    if (!m_owner.IsValid() || !m_port) {
        m_blockaded = false;
        return;
    }
    int32_t ships = 0;
    if (const CProvince* sea = ProvinceAt(m_port->GetSeaProvince()))
        for (const CUnit* unit : sea->m_units.GetUnits())
            if (unit->CanBlockade(*this)) ships += unit->GetShipCount();
    // The run count goes up only when a blockade begins. Further updates while it lasts find
    // m_blockaded set and add nothing.
    if (ships > 0 && !m_blockaded) CountGameRun(EGameRunCount::Blockades);
    m_blockaded = ships > 0;
}

bool CProvince::BordersEnemyOf(const CCountryTag& tag) const {
    if (!m_template || !GetMap()) return false;
    for (const SNeighbor& n : m_template->GetNeighbors()) {
        if (n.kind == NEIGHBOR_IMPASSABLE) continue;
        const CCountryTag& controller = GetProvince(n.id)->m_controller;
        // The neighbour's controller is what counts, so a friendly province held by an enemy makes
        // a hostile border.
        if (controller.GetIndex() != tag.GetIndex() && IsAtWarWith(tag, controller)) return true;
    }
    return false;
}

bool CProvince::BordersCountry(const CCountryTag& tag) const {
    if (!m_template || !GetMap() || !tag.IsValid()) return false;
    const int32_t index = tag.GetIndex();
    for (const SNeighbor& n : m_template->GetNeighbors()) {
        if (n.kind == NEIGHBOR_IMPASSABLE) continue;
        // Here the owner is compared, not the controller, so occupation does not change who
        // borders whom.
        if (GetProvince(n.id)->m_owner.GetIndex() == index) return true;
    }
    return false;
}

bool CProvince::HasAccessibleNeighbor(const CCountryTag& tag) const {
    if (!m_template || !GetMap()) return false;
    for (const SNeighbor& n : m_template->GetNeighbors()) {
        if (n.kind == NEIGHBOR_IMPASSABLE) continue;
        const CProvince* other = GetProvince(n.id);
        // The neighbour must have an owner, but access is asked of whoever controls it.
        if (other->HasOwner() && HasAccessToCountry(tag, other->m_controller)) return true;
    }
    return false;
}

// The caller has to read the old holder before it changes m_siege; read afterwards, both tags
// would be the same and the owner areas would not be updated.
void CProvince::OnHolderChanged(const CCountryTag& oldHolder) {
    const CCountryTag newHolder = GetCurrentController();
    if (newHolder.GetIndex() != oldHolder.GetIndex()) {
        UpdateOwnerAreaOfProvince(*this, newHolder, oldHolder);
        RebuildOwnerAreas();
    }
}

void CProvince::OnSiegeStarted(std::shared_ptr<CSiegeCombat> siege) {
    const CCountryTag oldHolder = GetCurrentController();
    m_siege = siege;
    // The rebuild follows the new m_siege, so that it sees the siege.
    UpdateModifiers();
    if (m_template) m_template->SetMapRefresh(true);
    OnHolderChanged(oldHolder);
}

void CProvince::OnSiegeEnded() {
    const CCountryTag oldHolder = GetCurrentController();
    m_siege.reset();
    // The siege's own modifier goes with it, as it came with it.
    UpdateModifiers();
    if (m_template) m_template->SetMapRefresh(true);
    OnHolderChanged(oldHolder);
}

// --- history queries -------------------------------------------------------------------

namespace {

// The date of the first record passing the test, looked for in nested
// entries where a record itself does not pass; the default date when none.
template <class F>
CKT7Date FindChangeDate(const CProvinceHistoryEntry& entry, F&& test) {
    for (const auto& child : entry.GetChildren()) {
        if (test(*child)) return child->GetDate();
        const CKT7Date nested = FindChangeDate(*child, test);
        // A year above 1 is the sign that the nested search found something, since a failed search
        // returns the default date. Nested entries are searched fully before the next sibling, so
        // the first match in depth-first order wins.
        if (nested.GetYear() > 1) return nested;
    }
    return CKT7Date();
}

// A tag record of the key naming the tag's country.
auto TagRecord(int32_t key, const CCountryTag& tag) {
    // The tag is captured by value, so the test does not depend on the caller's tag staying alive.
    return [key, tag](const CProvinceHistoryEntry& record) {
        if (record.GetType() != key) return false;
        const auto* change = dynamic_cast<const CProvinceTagChange*>(&record);
        return change && change->GetTag().GetIndex() == tag.GetIndex();
    };
}

}  // namespace

CKT7Date CProvince::GetAddCoreDate(const CProvinceHistoryEntry& history, const CCountryTag& tag) {
    return FindChangeDate(history, TagRecord(KW_ADD_CORE, tag));
}

CKT7Date CProvince::GetOwnerChangeDate(const CProvinceHistoryEntry& history, const CCountryTag& tag) {
    return FindChangeDate(history, TagRecord(KW_OWNER, tag));
}

CKT7Date CProvince::GetControllerChangeDate(const CProvinceHistoryEntry& history, const CCountryTag& tag) {
    return FindChangeDate(history, TagRecord(KW_CONTROLLER, tag));
}

CKT7Date CProvince::GetBuildingDate(const CProvinceHistoryEntry& history, const CBuilding* building) {
    // The first record that names the building is taken, whether it tells of building it or of
    // pulling it down.
    return FindChangeDate(history, [building](const CProvinceHistoryEntry& record) {
        const auto* change = dynamic_cast<const CBuildingChange*>(&record);
        return change && change->GetBuilding() == building;
    });
}

// The balance counts entries that name a valid owner, up to the first that leaves the province
// without one. Nested entries naming owners A, B and C give 3; A, then nobody, then C gives 1. An
// owner record directly in a list ends the count for that list.
int32_t CProvince::GetOwnerHistoryBalance(const CProvinceHistoryEntry& entry) {
    int32_t sum = 0;
    for (const auto& child : entry.GetChildren()) {
        if (child->GetType() == KW_OWNER) {
            const auto* change = dynamic_cast<const CProvinceTagChange*>(child.get());
            return sum + (change && change->GetTag().IsValid() ? 1 : -1);
        }
        const int32_t nested = GetOwnerHistoryBalance(*child);
        // A nested entry where ownership lapsed stops the count and is not itself subtracted, so
        // the entries before it keep their sum.
        if (nested < 0) return sum;
        sum += nested;
    }
    return sum;
}
