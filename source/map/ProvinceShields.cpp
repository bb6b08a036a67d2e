// The unit shields of a province: a fan of up to seven banners per group
// (standing, moving, the two sides of a battle) over the units standing
// there.
#include <algorithm>
#include <array>

#include "map/GraphicalMap.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/Combat.h"
#include "military/Unit.h"

namespace {

// Where slot k of a group's fan stands from the group's anchor (x, height,
// z); the fan opens to both sides and sinks as it widens.
constexpr std::array<std::array<float, 3>, CProvinceTemplate::kShieldSlots> kShieldFan{{
    {0.0f, 0.0f, 1.0f},
    {0.3f, -0.1f, 1.0f},
    {-0.3f, -0.2f, 1.0f},
    {0.6f, -0.3f, 1.0f},
    {-0.6f, -0.4f, 1.0f},
    {0.9f, -0.5f, 1.0f},
    {-0.9f, -0.5f, 1.0f},
}};
// Where each group's anchor stands from the unit position (x, z), by group
// number: standing, moving, first side, second side.
constexpr std::array<std::array<float, 2>, CProvinceTemplate::kShieldGroups> kGroupOffsets{{
    {1.2f, -1.2f},
    {0.0f, 0.0f},
    {-0.8f, -0.8f},
    {0.8f, 0.8f},
}};
// Shields float over the model: higher over an army than over a ship.
constexpr float kArmyShieldHeight = 4.5f;
constexpr float kNavyShieldHeight = 2.5f;

}  // namespace

// Anchors are offsets from m_defaultPosition, with the map's y as z. With the unit position at
// (110, 50) and the default at (100, 48) the base is (10, 2), so the standing group's anchor has x
// 11.2 and z 0.8. Shields already placed keep their position until ArrangeShields next runs for
// their group.
void CProvinceTemplate::PlaceMapObjects(const CGraphicalMap& map) {
    const float baseX = static_cast<float>(m_unitPosition.x - m_defaultPosition.x);
    const float baseZ = static_cast<float>(m_unitPosition.y - m_defaultPosition.y);
    for (int32_t group = 0; group < kShieldGroups; ++group) {
        const auto& offset = kGroupOffsets[static_cast<size_t>(group)];
        SShieldAnchor& anchor = m_shieldAnchors[static_cast<size_t>(group)];
        anchor = {baseX + offset[0], 0.0f, baseZ + offset[1]};
        // The height is sampled at the absolute map position, not at the offset kept in the
        // anchor; at sea it stays 0.
        if (m_land)
            anchor[1] = map.GetTerrainHeight(static_cast<float>(m_unitPosition.x) + offset[0],
                                             static_cast<float>(m_unitPosition.y) + offset[1]);
    }
}

// Judges the unit's state now, while m_shieldGroupByUnit keeps the group it was last filed under.
// A ship in a land province gets -1, no shield, even in battle. Battle outranks movement, and a
// unit not among the attacker's units falls to the second side.
int32_t CProvinceTemplate::GetShieldGroup(const CUnit& unit, bool landProvince) {
    if (unit.IsNavy() && landProvince) return -1;
    if (const std::shared_ptr<CCombat> battle = unit.GetBattle())
        return battle->GetAttacker().GetUnits().Contains(&unit) ? UNIT_PLACEMENT_FIRST_SIDE
                                                                : UNIT_PLACEMENT_SECOND_SIDE;
    return unit.IsMoving() ? UNIT_PLACEMENT_MOVING : UNIT_PLACEMENT_STANDING;
}

void CProvinceTemplate::AddUnitShield(const CUnit& unit) {
    CGraphicalMap* map = unit.GetGraphicalMap();
    const CProvince* province = unit.GetLocation();
    if (!map || !province || province->GetTemplate() != this) return;
    const int32_t group = GetShieldGroup(unit, m_land);
    if (group < 0) return;
    // Starting afresh keeps a unit added twice from holding two slots.
    RemoveUnitShield(unit);
    // The group is filed before a slot is found: a unit left without a shield, because the group
    // is full or none could be made, stays known here and UpdateUnitShield can serve it later.
    m_shieldGroupByUnit[&unit] = group;
    auto& slots = m_shieldSlots[static_cast<size_t>(group)];
    for (SShieldSlot& slot : slots) {
        if (slot.unit) continue;
        std::unique_ptr<CUnitShield> shield = map->CreateUnitShield(unit, *province);
        if (!shield) return;
        // The slot only borrows the pointer; m_shieldByUnit owns the shield, and moving the
        // unique_ptr leaves its address as it was.
        slot = {&unit, shield.get()};
        m_shieldByUnit[&unit] = std::move(shield);
        ArrangeShields(group);
        return;
    }
}

int32_t CProvinceTemplate::GetShieldGroupOf(const CUnit& unit) const {
    const auto found = m_shieldGroupByUnit.find(&unit);
    return found == m_shieldGroupByUnit.end() ? -1 : found->second;
}

// Gives -1 both for a unit that is not filed and for one that is filed but waits without a slot.
int32_t CProvinceTemplate::GetShieldSlotOf(const CUnit& unit) const {
    const int32_t group = GetShieldGroupOf(unit);
    if (group < 0) return -1;
    const auto& slots = m_shieldSlots[static_cast<size_t>(group)];
    for (int32_t k = 0; k < kShieldSlots; ++k)
        if (slots[static_cast<size_t>(k)].unit == &unit) return k;
    return -1;
}

const CUnitShield* CProvinceTemplate::GetUnitShield(const CUnit& unit) const {
    const auto found = m_shieldByUnit.find(&unit);
    return found == m_shieldByUnit.end() ? nullptr : found->second.get();
}

void CProvinceTemplate::RemoveUnitShield(const CUnit& unit) {
    const int32_t group = GetShieldGroupOf(unit);
    if (group < 0) return;
    // The slot is emptied first, so that none still points at the shield destroyed below. The gap
    // stays until ArrangeShields next runs for this group.
    for (SShieldSlot& slot : m_shieldSlots[static_cast<size_t>(group)])
        if (slot.unit == &unit) slot = SShieldSlot();
    if (const auto found = m_shieldByUnit.find(&unit); found != m_shieldByUnit.end()) {
        found->second->Hide();
        m_shieldByUnit.erase(found);
    }
    m_shieldGroupByUnit.erase(&unit);
}

void CProvinceTemplate::UpdateUnitShield(const CUnit& unit) {
    const auto entry = m_shieldGroupByUnit.find(&unit);
    if (entry == m_shieldGroupByUnit.end()) return;
    const int32_t oldGroup = entry->second;
    const int32_t newGroup = GetShieldGroup(unit, m_land);
    const auto owned = m_shieldByUnit.find(&unit);
    // RemoveUnitShield finds the slot through the filed group, so the old number must still be in
    // place here.
    if (newGroup < 0) {
        RemoveUnitShield(unit);
        return;
    }
    entry->second = newGroup;
    auto& slots = m_shieldSlots[static_cast<size_t>(newGroup)];
    const auto empty = [](const SShieldSlot& slot) { return !slot.unit; };
    if (owned == m_shieldByUnit.end()) {
        // A unit that went without a shield (its group was full) gets one
        // once its group has room.
        CGraphicalMap* map = unit.GetGraphicalMap();
        const CProvince* province = unit.GetLocation();
        const auto room = std::find_if(slots.begin(), slots.end(), empty);
        if (room == slots.end() || !map || !province || province->GetTemplate() != this) return;
        std::unique_ptr<CUnitShield> shield = map->CreateUnitShield(unit, *province);
        if (!shield) return;
        shield->SetDisplayMode(unit.IsRetreating() ? 2 : 1);
        *room = {&unit, shield.get()};
        m_shieldByUnit[&unit] = std::move(shield);
        ArrangeShields(newGroup);
        return;
    }
    CUnitShield* shield = owned->second.get();
    shield->SetDisplayMode(unit.IsRetreating() ? 2 : 1);
    // Done even when the group stays the same: the unit gives up its slot and takes the first
    // empty one, which may be an earlier one.
    for (SShieldSlot& slot : m_shieldSlots[static_cast<size_t>(oldGroup)])
        if (slot.unit == &unit) slot = SShieldSlot();
    // The old slot may be the new group's only room.
    const auto free = std::find_if(slots.begin(), slots.end(), empty);
    if (free != slots.end()) {
        *free = {&unit, shield};
        ArrangeShields(newGroup);
        if (oldGroup != newGroup) ArrangeShields(oldGroup);
        return;
    }
    // The new group is full: the unit loses its shield but keeps its new group number, so a later
    // call treats it as one that waits for room.
    m_shieldByUnit.erase(owned);
    ArrangeShields(oldGroup);
}

// Closes the gaps in order, then places the shields. With units in slots 0, 2 and 6, the second
// moves to slot 1 and the last stays in 6.
void CProvinceTemplate::ArrangeShields(int32_t group) {
    if (group < 0 || group >= kShieldGroups) return;
    auto& slots = m_shieldSlots[static_cast<size_t>(group)];
    // The last slot keeps its place: only the first six close up.
    for (int32_t i = 0; i < kShieldSlots - 2; ++i) {
        if (slots[static_cast<size_t>(i)].unit) continue;
        for (int32_t j = i + 1; j < kShieldSlots - 1; ++j) {
            if (!slots[static_cast<size_t>(j)].unit) continue;
            slots[static_cast<size_t>(i)] = slots[static_cast<size_t>(j)];
            slots[static_cast<size_t>(j)] = SShieldSlot();
            break;
        }
    }
    const SShieldAnchor& anchor = m_shieldAnchors[static_cast<size_t>(group)];
    for (int32_t k = 0; k < kShieldSlots; ++k) {
        const SShieldSlot& slot = slots[static_cast<size_t>(k)];
        if (!slot.unit || !slot.shield) continue;
        const auto& fan = kShieldFan[static_cast<size_t>(k)];
        const float lift = slot.unit->IsArmy() ? kArmyShieldHeight : kNavyShieldHeight;
        // An army in slot 1 over an anchor height of 2 floats at 2 - 0.1 + 4.5 = 6.4.
        slot.shield->SetPosition({anchor[0] + fan[0], anchor[1] + fan[1] + lift, anchor[2] + fan[2]});
    }
}

void CProvinceTemplate::ResetForNewGame() {
    // Hidden while they still exist: the clear below destroys them, and the slots' pointers must
    // not be used after it.
    for (auto& [unit, shield] : m_shieldByUnit) shield->Hide();
    m_shieldByUnit.clear();
    m_shieldGroupByUnit.clear();
    for (auto& slots : m_shieldSlots) slots.fill(SShieldSlot());
}
