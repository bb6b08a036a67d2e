/*
 * Divides the map's provinces into areas, connected sets under one holder, and keeps that division
 * current as holders change. Two local lists own the areas and groups; provinces, countries,
 * groups and neighbour records hold plain pointers to them, so those links must go before an
 * object is freed. BuildOwnerAreas fills areas from scratch and counts shared borders in a second
 * pass. UpdateOwnerAreaOfProvince then moves single provinces, splitting with Refill, merging with
 * Absorb and changing link counts on both sides. RebuildOwnerAreas gives a group to areas without
 * one, and FindAreaPath walks the neighbour records.
 */
#include "map/OwnerArea.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <set>

#include "country/CountryAccess.h"
#include "country/CountryProvinces.h"
#include "map/DynamicHeap.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"

namespace {

// Every area and group, owned here in the order made.
std::vector<std::unique_ptr<COwnerArea>>& Areas() {
    // The vector holds unique_ptr, so when it grows only the owning pointers move: a COwnerArea*
    // handed out stays valid until its entry is erased.
    static std::vector<std::unique_ptr<COwnerArea>> areas;
    return areas;
}

std::vector<std::unique_ptr<CAreaGroup>>& Groups() {
    static std::vector<std::unique_ptr<CAreaGroup>> groups;
    return groups;
}

// Never reset: an id is never given twice in a run.
int32_t g_nextAreaId = 0;

// Null without a map, so callers test the result before using it.
CProvince* NeighborProvince(const SNeighbor& n) { return GetMap() ? GetProvince(n.id) : nullptr; }

// The neighbour records of the province's template (none without one).
const std::vector<SNeighbor>& NeighborsOf(const CProvince& province) {
    // The function returns a reference, so the empty list has to outlive the call.
    static const std::vector<SNeighbor> none;
    return province.GetTemplate() ? province.GetTemplate()->GetNeighbors() : none;
}

bool SameHolder(const CProvince& a, const CCountryTag& holder) {
    return a.GetCurrentController().GetIndex() == holder.GetIndex();
}

// Takes the area out of every list that names it and frees it.
void DestroyArea(COwnerArea* area) {
    // A province may already point to another area, so only pointers that still name this one are
    // cleared. Neighbour records held by other areas are not touched here: a caller whose other
    // areas live on drops them first.
    for (CProvince* province : area->GetProvinces())
        if (province->GetOwnerArea() == area) province->SetOwnerArea(nullptr);
    // All countries are searched because an area that has lost its last province can no longer
    // tell its holder.
    for (int32_t i = 0; i < GetCountryProvincesCount(); ++i) GetCountryProvincesAt(i).RemoveOwnerArea(area);
    // This can free the group as well, when the area was its last member.
    if (CAreaGroup* group = area->GetGroup()) group->RemoveArea(area);
    auto& areas = Areas();
    const auto it = std::find_if(areas.begin(), areas.end(), [area](const auto& a) { return a.get() == area; });
    if (it != areas.end()) areas.erase(it);
}

void DestroyGroup(CAreaGroup* group) {
    auto& groups = Groups();
    const auto it = std::find_if(groups.begin(), groups.end(), [group](const auto& g) { return g.get() == group; });
    if (it != groups.end()) groups.erase(it);
}

COwnerArea* NewArea() {
    Areas().push_back(std::make_unique<COwnerArea>());
    return Areas().back().get();
}

}  // namespace

// --- the area --------------------------------------------------------------------------

COwnerArea::COwnerArea() : m_id(g_nextAreaId++) {}

COwnerArea::~COwnerArea() = default;

int32_t COwnerArea::GetLinks(const COwnerArea* area) const {
    for (const SAreaNeighbor& n : m_neighbors)
        if (n.area == area) return n.links;
    return 0;
}

COwnerArea::SAreaNeighbor* COwnerArea::FindNeighbor(const COwnerArea* area) {
    for (SAreaNeighbor& n : m_neighbors)
        if (n.area == area) return &n;
    return nullptr;
}

// Changes the area's side only. The caller sets the province's pointer back to the area, as Fill,
// Absorb and Refill do.
void COwnerArea::AddProvince(CProvince* province) {
    if (std::find(m_provinces.begin(), m_provinces.end(), province) == m_provinces.end())
        m_provinces.push_back(province);
    UpdateMainProvince();
    m_landlocked = std::none_of(m_provinces.begin(), m_provinces.end(), [](CProvince* p) { return p->IsOwnedPort(); });
}

// The province's own pointer is left as it was; the caller clears it or has already set it to
// another area. Removing the last province gives main province 0 and a landlocked area.
void COwnerArea::RemoveProvince(CProvince* province) {
    const auto it = std::find(m_provinces.begin(), m_provinces.end(), province);
    if (it != m_provinces.end()) m_provinces.erase(it);
    UpdateMainProvince();
    m_landlocked = std::none_of(m_provinces.begin(), m_provinces.end(), [](CProvince* p) { return p->IsOwnedPort(); });
}

// The main province and the landlocked flag keep their values here, since working them out again
// would read the remaining provinces.
void COwnerArea::ForgetProvince(const CProvince* province) {
    const auto it = std::find(m_provinces.begin(), m_provinces.end(), province);
    if (it != m_provinces.end()) m_provinces.erase(it);
}

void COwnerArea::UpdateMainProvince() {
    if (m_provinces.empty()) {
        m_mainProvince = 0;
        return;
    }
    // The first province is the fallback for when no value exceeds 0, as with a lone port whose
    // raw base tax is 900 (900 / 1000 = 0).
    m_mainProvince = m_provinces.front()->GetId();
    int32_t best = 0;
    for (CProvince* province : m_provinces) {
        // Whole-number division drops the fraction, and a tie keeps the earlier province. With an
        // inland province, then ports of raw tax 3200 and 3900, the values are 1, 3 and 3, so the
        // first port wins. A port at 1999 gives 1 and does not displace an earlier inland
        // province.
        const int32_t value = province->IsOwnedPort() ? province->GetBaseTax().GetRaw() / 1000 : 1;
        if (value > best) {
            m_mainProvince = province->GetId();
            best = value;
        }
    }
}

// Changes one direction only; callers make the matching call on the other area so both counts
// agree. From 2 links, a delta of -1 leaves 1, and a second -1 deletes the record.
void COwnerArea::AdjustNeighbor(COwnerArea* area, int32_t delta) {
    if (area == this) return;
    if (SAreaNeighbor* record = FindNeighbor(area)) {
        record->links += delta;
        // The record pointer is dead after this call, because the erase shifts the vector's
        // elements.
        if (record->links < 1) DropNeighbor(area);
    } else if (delta >= 1) {
        m_neighbors.push_back({area, delta});
    }
}

void COwnerArea::DropNeighbor(const COwnerArea* area) {
    const auto it = std::find_if(m_neighbors.begin(), m_neighbors.end(), [area](const SAreaNeighbor& n) { return n.area == area; });
    if (it != m_neighbors.end()) m_neighbors.erase(it);
}

// Moves provinces and links but not the group or the garrison numbers. The emptied area still
// exists afterwards, and the caller has to unregister and destroy it.
void COwnerArea::Absorb(COwnerArea& other) {
    const std::vector<CProvince*> provinces = other.m_provinces;
    for (CProvince* province : provinces) {
        AddProvince(province);
        province->SetOwnerArea(this);
    }
    other.m_provinces.clear();
    const std::vector<SAreaNeighbor> records = other.m_neighbors;
    for (const SAreaNeighbor& record : records) {
        // A link between the two areas would become a link to itself, so it is not carried over.
        // This area's own record of the other one remains, and the caller drops it.
        if (record.area == this) continue;
        AdjustNeighbor(record.area, record.links);
        // The neighbour's count towards the absorbed area is read before its record is dropped on
        // the next line. If the neighbour had 2 links to this area and 3 to the absorbed one, it
        // ends with 5 to this area.
        record.area->AdjustNeighbor(this, record.area->GetLinks(&other));
        record.area->DropNeighbor(&other);
    }
    other.m_neighbors.clear();
    UpdateMainProvince();
}

// Neither counts neighbours nor registers the area with a country; BuildOwnerAreas does both.
void COwnerArea::Fill(CProvince& province) {
    AddProvince(&province);
    // Set before the neighbours are visited: this pointer marks the province as taken and stops
    // the recursion from coming back to it.
    province.SetOwnerArea(this);
    const CCountryTag holder = province.GetCurrentController();
    for (const SNeighbor& n : NeighborsOf(province)) {
        CProvince* neighbor = NeighborProvince(n);
        if (neighbor && neighbor != &province && !neighbor->GetOwnerArea() && SameHolder(*neighbor, holder))
            Fill(*neighbor);
    }
    UpdateMainProvince();
}

// Needs the areas around it to be filled already, since a neighbour without an area is not
// counted. Two member provinces touching the same foreign province give 2 links.
void COwnerArea::CountNeighbors() {
    m_neighbors.clear();
    for (CProvince* province : m_provinces)
        for (const SNeighbor& n : NeighborsOf(*province))
            if (CProvince* neighbor = NeighborProvince(n))
                if (COwnerArea* area = neighbor->GetOwnerArea(); area && area != this) AdjustNeighbor(area, 1);
}

void COwnerArea::Refill(const CCountryTag& tag) {
    // From here on a null pointer means "not reached yet", which both searches below rely on.
    for (CProvince* province : m_provinces) province->SetOwnerArea(nullptr);
    if (m_provinces.empty()) return;

    // The part of the first province stays.
    std::deque<CProvince*> queue{m_provinces.front()};
    // Reached provinces get their pointer back but are not added again, as they are still in the
    // member list.
    m_provinces.front()->SetOwnerArea(this);
    while (!queue.empty()) {
        CProvince* province = queue.front();
        queue.pop_front();
        for (const SNeighbor& n : NeighborsOf(*province)) {
            CProvince* neighbor = NeighborProvince(n);
            if (neighbor && !neighbor->GetOwnerArea() && SameHolder(*neighbor, tag)) {
                neighbor->SetOwnerArea(this);
                queue.push_back(neighbor);
            }
        }
    }

    // Every other part becomes an area of its own.
    const std::vector<CProvince*> members = m_provinces;
    // Walks a copy because RemoveProvince shrinks the real list on the way. If A, B and C lie in a
    // row and B has left, A keeps this area, and C, still without a pointer, starts a new one.
    for (CProvince* start : members) {
        if (start->GetOwnerArea()) continue;
        COwnerArea* part = NewArea();
        queue.assign(1, start);
        // The pointer is set when a province is queued, not when it is taken out, so no province
        // enters the queue twice.
        start->SetOwnerArea(part);
        while (!queue.empty()) {
            CProvince* province = queue.front();
            queue.pop_front();
            RemoveProvince(province);
            part->AddProvince(province);
            for (const SNeighbor& n : NeighborsOf(*province)) {
                CProvince* neighbor = NeighborProvince(n);
                if (!neighbor) continue;
                COwnerArea* area = neighbor->GetOwnerArea();
                if (!area && SameHolder(*neighbor, tag)) {
                    neighbor->SetOwnerArea(part);
                    queue.push_back(neighbor);
                } else if (area && area != part && area != this) {
                    // A border that moves with its province is credited to the new part and taken
                    // from this area, on both sides. If the province has 2 borders with an area
                    // that had 5 links to this one, the counts become 2 and 3.
                    part->AdjustNeighbor(area, 1);
                    area->AdjustNeighbor(part, 1);
                    AdjustNeighbor(area, -1);
                    area->AdjustNeighbor(this, -1);
                }
            }
        }
        part->UpdateMainProvince();
        // The new part has no group yet; RebuildOwnerAreas gives it one.
        GetCountryProvinces(tag).AddOwnerArea(part);
    }
}

CCountryTag COwnerArea::GetTag() const {
    return m_provinces.empty() ? CCountryTag() : m_provinces.front()->GetCurrentController();
}

bool COwnerArea::BordersCountry(const CCountryTag& tag) const {
    // Asked for every country and technology table in each country's
    // modifier pass: each neighbour's holder index is read straight from
    // its first province (an empty area's is "---", index 0).
    const int32_t index = tag.GetIndex();
    for (const SAreaNeighbor& n : m_neighbors) {
        const std::vector<CProvince*>& provinces = n.area->m_provinces;
        if ((provinces.empty() ? 0 : provinces.front()->GetCurrentController().GetIndex()) == index) return true;
    }
    return false;
}

// War is measured against the holder of the first province, both for neighbouring areas and for
// the area's own members.
bool COwnerArea::IsThreatened() const {
    const CCountryTag tag = GetTag();
    for (const SAreaNeighbor& n : m_neighbors)
        if (IsAtWarWith(tag, n.area->GetTag())) return true;
    for (const CProvince* province : m_provinces)
        if (province->IsUnderSiege() || IsAtWarWith(province->GetCurrentController(), tag)) return true;
    return false;
}

// Goes by the order of joining, so a richer port that joined later does not come first, unlike in
// the choice of the main province.
int32_t COwnerArea::GetFreePort() const {
    for (const CProvince* province : m_provinces)
        if (province->IsOwnedPort() && !province->IsBlockaded()) return province->GetId();
    return 0;
}

int32_t COwnerArea::GetPort() const {
    for (const CProvince* province : m_provinces)
        if (province->IsOwnedPort()) return province->GetId();
    return 0;
}

// --- groups ------------------------------------------------------------------------------

CAreaGroup::~CAreaGroup() = default;

// The area needs a province already, because its country is read from the first one. It should
// have no group yet: an earlier group is not told and would keep listing it.
void CAreaGroup::AddArea(COwnerArea* area) {
    area->SetGroup(this);
    GetCountryProvinces(area->GetTag()).AddAreaGroup(this);
    m_areas.push_back(area);
}

void CAreaGroup::RemoveArea(COwnerArea* area) {
    const auto it = std::find(m_areas.begin(), m_areas.end(), area);
    if (it != m_areas.end()) m_areas.erase(it);
    if (area->GetGroup() == this) area->SetGroup(nullptr);
    if (!m_areas.empty()) return;
    // The area just removed may be empty and unable to name its country, so the group is taken out
    // of every country's list.
    for (int32_t i = 0; i < GetCountryProvincesCount(); ++i) GetCountryProvincesAt(i).RemoveAreaGroup(this);
    Clear();
    // Frees this object, so nothing may follow that touches a member.
    DestroyGroup(this);
}

// Reads each area's country, so it has to run while the areas and their provinces still exist. The
// group itself is not freed, which lets DestroyOwnerAreas call it while walking the list of
// groups.
void CAreaGroup::Clear() {
    for (COwnerArea* area : m_areas) {
        GetCountryProvinces(area->GetTag()).RemoveAreaGroup(this);
        area->SetGroup(nullptr);
    }
    m_areas.clear();
}

bool CAreaGroup::Contains(const COwnerArea* area) const {
    return std::find(m_areas.begin(), m_areas.end(), area) != m_areas.end();
}

int32_t CAreaGroup::GetProvinceCount() const {
    int32_t count = 0;
    for (const COwnerArea* area : m_areas) count += static_cast<int32_t>(area->GetProvinces().size());
    return count;
}

void CAreaGroup::GetProvinces(std::vector<CProvince*>& list) const {
    list.clear();
    for (const COwnerArea* area : m_areas) list.insert(list.end(), area->GetProvinces().begin(), area->GetProvinces().end());
}

// --- upkeep ------------------------------------------------------------------------------

void DestroyOwnerAreas() {
    for (int32_t i = 0; i < GetCountryProvincesCount(); ++i) {
        GetCountryProvincesAt(i).ClearOwnerAreas();
        GetCountryProvincesAt(i).ClearAreaGroups();
    }
    for (const auto& area : Areas())
        for (CProvince* province : area->GetProvinces())
            if (province->GetOwnerArea() == area.get()) province->SetOwnerArea(nullptr);
    // Groups let go of their areas before the areas are freed below, since Clear reads and writes
    // them.
    for (const auto& group : Groups()) group->Clear();
    Groups().clear();
    Areas().clear();
}

void BuildOwnerAreas() {
    for (int32_t i = 0; i < GetCountryProvincesCount(); ++i) GetCountryProvincesAt(i).ClearOwnerAreas();
    if (CMap* map = GetMap()) {
        for (int32_t id = 0; id < map->GetProvinceCount(); ++id) {
            CProvince* province = map->GetMapProvince(id);
            // Destroying an area clears the pointers of its provinces, so later members of the
            // same area are passed over and it is freed once.
            if (province && province->GetOwnerArea()) DestroyArea(province->GetOwnerArea());
        }
    }
    const int32_t countries = GetCountryProvincesCount();
    for (int32_t i = 0; i < countries; ++i) {
        // A copy: filling never changes the list, but the record is looked
        // up again for the areas it gains.
        const std::vector<int32_t> controlled = GetCountryProvincesAt(i).GetControlled();
        for (int32_t id : controlled) {
            CProvince* province = GetMap() ? GetProvince(id) : nullptr;
            // Fill takes a whole connected part at once. With 4, 5 and 9 controlled and only 4 and
            // 5 touching, 4 makes an area that includes 5, 5 is skipped here, and 9 makes a second
            // area.
            if (!province || province->GetOwnerArea()) continue;
            COwnerArea* area = NewArea();
            area->Fill(*province);
            GetCountryProvincesAt(i).AddOwnerArea(area);
        }
    }
    // A separate pass, because borders can be counted only once the areas on both sides exist.
    for (int32_t i = 0; i < countries; ++i)
        for (COwnerArea* area : GetCountryProvincesAt(i).GetOwnerAreas()) area->CountNeighbors();
}

// The province must already report its new holder. Otherwise Refill, finding it without an area
// and under the old holder, would mark it as part of the old area again.
void UpdateOwnerAreaOfProvince(CProvince& province, const CCountryTag& newHolder, const CCountryTag& oldHolder) {
    COwnerArea* area = province.GetOwnerArea();
    // A province without an area goes on even when the holder is unchanged, so it can still join
    // one.
    if (area && newHolder.GetIndex() == oldHolder.GetIndex()) return;

    // Leaving the old holder's area.
    if (area && oldHolder.IsValid()) {
        for (const SNeighbor& n : NeighborsOf(province)) {
            CProvince* neighbor = NeighborProvince(n);
            COwnerArea* other = neighbor ? neighbor->GetOwnerArea() : nullptr;
            // Borders inside the old area have no links to take away. They become links between
            // two areas in the last loop below, once the province has its new area.
            if (other && other != area) {
                area->AdjustNeighbor(other, -1);
                other->AdjustNeighbor(area, -1);
            }
        }
        area->RemoveProvince(&province);
        province.SetOwnerArea(nullptr);
        if (area->GetProvinces().empty()) {
            // Other areas hold plain pointers to this one, so their records have to go before it
            // is freed.
            for (const auto& each : Areas()) each->DropNeighbor(area);
            GetCountryProvinces(oldHolder).RemoveOwnerArea(area);
            DestroyArea(area);
        } else if (area->GetProvinces().size() > 1) {
            area->Refill(oldHolder);
            area->UpdateMainProvince();
        }
    }

    // Joining the new holder's.
    if (!newHolder.IsValid()) return;
    COwnerArea* target = nullptr;
    for (const SNeighbor& n : NeighborsOf(province)) {
        CProvince* neighbor = NeighborProvince(n);
        if (!neighbor || neighbor == &province || !SameHolder(*neighbor, newHolder)) continue;
        COwnerArea* found = neighbor->GetOwnerArea();
        if (!found || found == target) continue;
        if (!target) {
            target = found;
            continue;
        }
        // Strictly larger is needed to replace the target. With 2 provinces in the target and 5 in
        // the one found, the latter survives; at 3 each the target stays. Absorb redirects the
        // provinces, so later neighbours already report the survivor.
        COwnerArea* survivor = found->GetProvinces().size() > target->GetProvinces().size() ? found : target;
        COwnerArea* absorbed = survivor == found ? target : found;
        survivor->Absorb(*absorbed);
        // Absorb leaves this record in place, and it would point to freed memory after
        // DestroyArea.
        survivor->DropNeighbor(absorbed);
        for (const COwnerArea::SAreaNeighbor& record : survivor->GetNeighbors()) record.area->DropNeighbor(absorbed);
        GetCountryProvinces(newHolder).RemoveOwnerArea(absorbed);
        DestroyArea(absorbed);
        target = survivor;
    }
    if (target) {
        target->AddProvince(&province);
        target->UpdateMainProvince();
    } else {
        target = NewArea();
        target->AddProvince(&province);
    }
    // Comes before the border count below, so that the province is already a member when links to
    // the areas around it are added on both sides.
    province.SetOwnerArea(target);
    for (const SNeighbor& n : NeighborsOf(province)) {
        CProvince* neighbor = NeighborProvince(n);
        COwnerArea* other = neighbor ? neighbor->GetOwnerArea() : nullptr;
        if (other && other != target) {
            target->AdjustNeighbor(other, 1);
            other->AdjustNeighbor(target, 1);
        }
    }
    // One province means the area was just made above. An area that was joined has at least two
    // and is already in the country's list.
    if (target->GetProvinces().size() == 1) GetCountryProvinces(newHolder).AddOwnerArea(target);
    target->UpdateMainProvince();
}

void RebuildOwnerAreas() {
    // Every change of a province's controller comes here. Only this makes
    // groups, and each holds the one area it was made for, so dissolving a
    // group and making a fresh one for its area gives what keeping it gives:
    // the area keeps its group, and only an area without one gets a new one.
    // The countries' lists of groups are made anew in the order of their
    // areas, as before. The order of the groups in the list that owns them
    // is never read (it only finds a group to free).
    for (int32_t i = 0; i < GetCountryProvincesCount(); ++i) GetCountryProvincesAt(i).ClearAreaGroups();
    for (int32_t i = 0; i < GetCountryProvincesCount(); ++i) {
        for (COwnerArea* area : GetCountryProvincesAt(i).GetOwnerAreas()) {
            if (CAreaGroup* group = area->GetGroup()) {
                // The country's list was emptied above, so the group is only registered again.
                // AddArea would list the area in it a second time.
                GetCountryProvinces(area->GetTag()).AddAreaGroup(group);
                continue;
            }
            Groups().push_back(std::make_unique<CAreaGroup>());
            Groups().back()->AddArea(area);
        }
    }
}

// The list is a copy, but the areas are not: its pointers last only until the next call that
// destroys an area.
std::vector<COwnerArea*> GetAllOwnerAreas() {
    std::vector<COwnerArea*> out;
    for (const auto& area : Areas()) out.push_back(area.get());
    return out;
}

// Reading the counter does not use up the id.
int32_t PeekNextOwnerAreaId() { return g_nextAreaId; }

// --- the search ----------------------------------------------------------------------------

float CAccessAreaCostCallback::GetCost(const COwnerArea& area) const {
    if (area.GetProvinces().empty()) return -1.0f;
    // The first province stands for the whole area.
    return HasAccessToProvince(GetTag(), *area.GetProvinces().front()) ? 1.0f : -1.0f;
}

float CMilAccessAreaCostCallback::GetCost(const COwnerArea& area) const {
    if (area.GetProvinces().empty()) return -1.0f;
    const CProvince& province = *area.GetProvinces().front();
    if (!province.GetOwnerTag().IsValid()) return -1.0f;
    if (HasAccessToProvince(GetTag(), province)) return 1.0f;
    // Access is asked first, so an own province that may be entered costs 1. The 0 is reached only
    // for one where HasAccessToProvince says no.
    if (province.GetOwnerTag() == GetTag()) return 0.0f;
    return 2.0f;
}

namespace {

// The cost is the total from the start up to this area. The parent is null for the start's
// neighbours, so the start itself never appears in a path.
struct SAreaPathNode {
    COwnerArea* area;
    float cost;
    SAreaPathNode* parent;
};

}  // namespace

// Has to stand before FindAreaPath uses the heap, because a specialisation must be declared before
// the first use that would instantiate the template.
template <>
struct SHeapKey<SAreaPathNode> {
    static float Get(const SAreaPathNode& node) { return node.cost; }
};

bool FindAreaPath(COwnerArea* start, COwnerArea* goal, const CAreaCostCallback& callback,
                  std::vector<COwnerArea*>& path) {
    // The path is left as it was: there is no area to add.
    if (start == goal) return true;
    // Every node lives until the search ends; the heap only points at them.
    std::deque<SAreaPathNode> nodes;
    // Membership only: the set's order never decides anything.
    std::set<const COwnerArea*> visited{start};
    auto isVisited = [&visited](const COwnerArea* area) { return visited.count(area) != 0; };
    CDynamicHeap<SAreaPathNode> heap;
    for (const COwnerArea::SAreaNeighbor& n : start->GetNeighbors()) {
        const float cost = callback.GetCost(*n.area);
        // A refused area is not marked as visited. A goal next to the start that costs -1 is
        // passed over here but can still be reached through another area, where entering it costs
        // 0.
        if (cost < 0.0f) continue;
        nodes.push_back({n.area, cost, nullptr});
        // Adding to the end of a deque leaves references to its elements valid, so the pointers in
        // the heap and the parent links hold as the search grows.
        heap.Push(&nodes.back());
        visited.insert(n.area);
    }
    while (SAreaPathNode* node = heap.Pop()) {
        if (node->area == goal) {
            std::vector<COwnerArea*> found;
            for (const SAreaPathNode* step = node; step; step = step->parent) found.push_back(step->area);
            // The steps were gathered from the goal backwards, so they go in reversed. With a
            // route through A to goal G and X already in the path, the result is A, G, X.
            path.insert(path.begin(), found.rbegin(), found.rend());
            return true;
        }
        for (const COwnerArea::SAreaNeighbor& n : node->area->GetNeighbors()) {
            if (isVisited(n.area)) continue;
            const float step = n.area == goal ? 0.0f : callback.GetCost(*n.area);
            if (step < 0.0f) continue;
            // An area costing 2, entered from a node with a total of 1, gets a total of 3.
            nodes.push_back({n.area, node->cost + step, node});
            heap.Push(&nodes.back());
            visited.insert(n.area);
        }
    }
    return false;
}
