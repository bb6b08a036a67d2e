// The units standing in a province, and the unit types it can recruit.
#include <algorithm>
#include <array>

#include "country/Country.h"
#include "map/Map.h"
#include "map/Port.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "military/Unit.h"
#include "rules/GameView.h"
#include "rules/UnitType.h"

namespace {

bool IsScreenPlayersUnit(const CUnit& unit) {
    // A negative index means there is no player country, so no unit matches then.
    const int32_t player = GetPlayerCountryIndex();
    return player >= 0 && unit.GetOwner().GetIndex() == player;
}

bool IsValidUnitType(const CSubUnitDefinition* type) { return type && type->IsValid(); }

}  // namespace

// Enters the unit in the province's list and, unless it is there already, in the display order, so
// a second call never shows a unit twice. A navy on land goes into the port as well; a null unit
// is ignored.
void CProvince::AddUnit(CUnit* unit) {
    if (!unit) return;
    const bool land = IsLand();
    const bool listed =
        std::find(m_unitDisplayOrder.begin(), m_unitDisplayOrder.end(), unit) != m_unitDisplayOrder.end();
    if (unit->IsNavy() && land) {
        if (m_port) m_port->AddUnit(unit);
        m_units.Add(unit);
        if (!listed) m_unitDisplayOrder.push_back(unit);
        return;
    }
    // True for an army on land and for any unit but an army at sea, as both sides are then equal.
    // The player's own units are shown in front here, the others at the tail.
    if (unit->IsArmy() == land) {
        // With no screen attached nobody looks at the order: the tail.
        if (!listed) {
            if (m_screen && IsScreenPlayersUnit(*unit))
                m_unitDisplayOrder.insert(m_unitDisplayOrder.begin(), unit);
            else
                m_unitDisplayOrder.push_back(unit);
        }
        m_units.Add(unit);
        // Comes after the unit has joined m_units, so whatever UpdateBlockade reads of this
        // province already includes it. On land the call returns at once.
        UpdateNeighborBlockades();
        return;
    }
    // Reached by an army in a sea province, for instance: it is listed but changes no blockade.
    m_units.Add(unit);
    if (!listed) m_unitDisplayOrder.push_back(unit);
}

void CProvince::RemoveUnit(CUnit* unit) {
    if (!unit) return;
    // No question to the unit: a unit leaves its province while it is being
    // destroyed. Only navies lie in a port.
    if (m_port) m_port->RemoveUnit(unit);
    // Both lists drop the unit before the neighbours are updated, so their blockades are worked
    // out without it. A unit missing from the display order is no error.
    m_units.Remove(unit);
    const auto it = std::find(m_unitDisplayOrder.begin(), m_unitDisplayOrder.end(), unit);
    if (it != m_unitDisplayOrder.end()) m_unitDisplayOrder.erase(it);
    UpdateNeighborBlockades();
}

// Cuts the ties from both sides: the units forget this province first, while the lists still lead
// to them, and then the lists are emptied. A unit in both lists is told twice, so ForgetLocation
// must bear repetition and must not alter either list during the walk. The port's units need no
// walk of their own, since AddUnit puts them in m_units too.
void CProvince::ReleaseUnits() {
    for (CUnit* unit : m_units.GetUnits()) unit->ForgetLocation(this);
    for (CUnit* unit : m_unitDisplayOrder) unit->ForgetLocation(this);
    m_units.Clear();
    m_unitDisplayOrder.clear();
    if (m_port) m_port->GetUnits().Clear();
}

// Takes the unit out of its old position, if it has one, and inserts it at the head. A unit that
// was not listed is therefore added, which ShowUnitFirst prevents by checking first. The caller
// must pass a real unit.
void CProvince::BringUnitToFront(CUnit* unit) {
    const auto it = std::find(m_unitDisplayOrder.begin(), m_unitDisplayOrder.end(), unit);
    if (it != m_unitDisplayOrder.end()) m_unitDisplayOrder.erase(it);
    m_unitDisplayOrder.insert(m_unitDisplayOrder.begin(), unit);
}

void CProvince::ShowUnitFirst(CUnit* unit) {
    if (std::find(m_unitDisplayOrder.begin(), m_unitDisplayOrder.end(), unit) != m_unitDisplayOrder.end())
        BringUnitToFront(unit);
}

// Only a sea province has an effect: each neighbour that exists works out its blockade anew. Land
// provinces, and provinces without a template, change nothing.
void CProvince::UpdateNeighborBlockades() {
    if (IsLand() || !m_template) return;
    for (int32_t i = 0; i < m_template->GetNumNeighbors(); ++i)
        if (CProvince* neighbour = ProvinceAt(m_template->GetNeighbor(i))) neighbour->UpdateBlockade();
}

// Fills the list in two stages. The controller's preferred types come first, in category order, if
// it has a core here; then the preferred types of the core countries follow, strongest first. The
// list never exceeds four types, and whatever the caller's vector held is discarded.
void CProvince::GetRecruitableLandTypes(std::vector<const CSubUnitDefinition*>& types) const {
    constexpr int32_t kLandCategories = 3;
    constexpr size_t kMostLandTypes = 4;
    types.clear();
    // Types met so far, by category. The controller's types are entered too, so they do not return
    // as candidates when the core countries are walked, and two core countries sharing a type
    // yield it once per category.
    std::array<std::vector<const CSubUnitDefinition*>, kLandCategories> seen;
    const auto isSeen = [&seen](int32_t category, const CSubUnitDefinition* type) {
        const auto& list = seen[static_cast<size_t>(category)];
        return std::find(list.begin(), list.end(), type) != list.end();
    };
    if (const CCountry* controller = GetControllerCountry(); controller && HasCore(m_controller)) {
        for (int32_t category = 0; category < kLandCategories; ++category) {
            const CSubUnitDefinition* type = controller->GetPreferredUnitType(category);
            if (!IsValidUnitType(type)) continue;
            types.push_back(type);
            seen[static_cast<size_t>(category)].push_back(type);
        }
    }
    struct SCandidate {
        const CSubUnitDefinition* type;
        int32_t category;
    };
    std::vector<SCandidate> candidates;
    for (const CCountryTag& core : m_cores) {
        const CCountry* country = CountryOf(core);
        if (!country) continue;
        for (int32_t category = 0; category < kLandCategories; ++category) {
            const CSubUnitDefinition* type = country->GetPreferredUnitType(category);
            if (!IsValidUnitType(type) || isSeen(category, type)) continue;
            seen[static_cast<size_t>(category)].push_back(type);
            // Strongest first; a type as strong as one listed goes before it.
            auto at = candidates.begin();
            while (at != candidates.end() && IsStrongerUnitType(*at->type, *type)) ++at;
            candidates.insert(at, {type, category});
        }
    }
    std::array<bool, kLandCategories> covered{};
    for (const SCandidate& candidate : candidates) {
        // With four types listed, each further candidate overwrites the fourth, until candidates
        // of all three categories have been used. With three controller types and candidates of
        // categories 0, 0, 1 and 2, the first fills the fourth place, each later one replaces it,
        // and the last stays. The controller's types do not count as covered.
        if (types.size() >= kMostLandTypes) {
            if (covered[0] && covered[1] && covered[2]) break;
            types.back() = candidate.type;
        } else {
            types.push_back(candidate.type);
        }
        covered[static_cast<size_t>(candidate.category)] = true;
    }
}

void CProvince::GetRecruitableShipTypes(std::vector<const CSubUnitDefinition*>& types) const {
    types = GetBuildableShips();
}

// Ships follow the owner's preferences, not the controller's, and the result is empty unless the
// province is an owned port.
std::vector<const CSubUnitDefinition*> CProvince::GetBuildableShips() const {
    std::vector<const CSubUnitDefinition*> types;
    const CCountry* owner = IsOwnedPort() ? GetOwnerCountry() : nullptr;
    if (!owner) return types;
    for (int32_t category = UNIT_BIG_SHIP; category <= UNIT_TRANSPORT; ++category)
        if (const CSubUnitDefinition* type = owner->GetPreferredUnitType(category); IsValidUnitType(type))
            types.push_back(type);
    return types;
}

// Collects the preferred regiments of the controller, when it has a core here, and then of every
// core country. A type is listed once even if several countries or categories name it, and unlike
// GetRecruitableLandTypes there is no upper limit.
std::vector<const CSubUnitDefinition*> CProvince::GetBuildableRegiments() const {
    std::vector<const CSubUnitDefinition*> types;
    const auto offer = [&types](const CCountry* country) {
        if (!country) return;
        for (int32_t category = UNIT_INFANTRY; category <= UNIT_ARTILLERY; ++category) {
            const CSubUnitDefinition* type = country->GetPreferredUnitType(category);
            if (IsValidUnitType(type) && std::find(types.begin(), types.end(), type) == types.end())
                types.push_back(type);
        }
    };
    if (HasCore(m_controller)) offer(GetControllerCountry());
    for (const CCountryTag& core : m_cores) offer(CountryOf(core));
    return types;
}

// Compares by pointer, so the type must be the database's own entry. Regiments are looked up among
// the core countries, ships with the owner.
bool CProvince::CanRecruitUnitType(const CSubUnitDefinition* type) const {
    if (!IsValidUnitType(type)) return false;
    for (const CCountryTag& core : m_cores) {
        const CCountry* country = CountryOf(core);
        if (!country) continue;
        for (int32_t category = UNIT_INFANTRY; category <= UNIT_ARTILLERY; ++category)
            if (country->GetPreferredUnitType(category) == type) return true;
    }
    if (const CCountry* owner = GetOwnerCountry())
        for (int32_t category = UNIT_BIG_SHIP; category <= UNIT_TRANSPORT; ++category)
            if (owner->GetPreferredUnitType(category) == type) return true;
    return false;
}

// The ratio is in thousandths, so 500 is one half, and exactly half still counts as low. An
// invalid tag is refused first, so it cannot match a province whose controller is invalid too.
bool CProvince::HasLowGarrison(const CCountryTag& tag) const {
    return tag.IsValid() && tag == m_controller && GetGarrisonRatio() <= CFixedPoint(500);
}
