/*
 * Carries a unit's marching order from its writing as keys to its execution, where it becomes a
 * path. The unit is held as a reference and resolved afresh in each step, because it may be gone
 * by then. The check and the execution each search for a route, possibly from different starting
 * points, so an order that passes the check can still leave the unit's path unchanged.
 */
#include "commands/MoveOrder.h"

#include <vector>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Combat.h"
#include "military/PathFind.h"
#include "military/Unit.h"

namespace {

// A battle this young holds its units.
constexpr int32_t kMoveOrderBattleDays = 5;

}  // namespace

CMoveOrderCommand::CMoveOrderCommand() : CGameCommand(KW_MOVE_ORDER) {}

CMoveOrderCommand::CMoveOrderCommand(const CUnit& unit, int32_t province, bool clear)
    : CGameCommand(KW_MOVE_ORDER),
      m_unit(unit),
      m_province(province),
      m_location(unit.GetLocation() ? unit.GetLocation()->GetId() : 0),
      m_clear(clear) {}

void CMoveOrderCommand::WriteMembers(CWriter& writer) const {
    // The order's own keys first, then the command's.
    m_unit.Write(writer, KW_UNIT);
    writer.WriteInt(KW_PROVINCE, m_province);
    writer.WriteInt(KW_LOCATION, m_location);
    // Left out when false; the reader then keeps the false a new order starts with.
    if (m_clear) writer.WriteBool(KW_CLEAR, true);
    CCommand::WriteMembers(writer);
}

void CMoveOrderCommand::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_UNIT: m_unit.Read(reader); return;
        case KW_PROVINCE: reader.ReadInt(m_province); return;
        case KW_LOCATION: reader.ReadInt(m_location); return;
        case KW_CLEAR: reader.ReadBool(m_clear); return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

std::unique_ptr<CCommand> CMoveOrderCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CMoveOrderCommand>(*this);
}

CCountryTag CMoveOrderCommand::GetActingCountry() const {
    const CUnit* unit = m_unit.Resolve();
    return unit ? unit->GetOwner() : CCountryTag();
}

bool CMoveOrderCommand::IsValidInGame() const {
    const CUnit* unit = m_unit.Resolve();
    const CMap* map = GetMap();
    // Ids run from 1 to one below the count: with 100 provinces, 99 passes while 0 and 100 are
    // refused.
    if (!unit || !map || m_province <= 0 || m_province >= map->GetProvinceCount()) return false;
    if (const std::shared_ptr<CCombat> battle = unit->GetBattle())
        if (battle->GetDuration() < kMoveOrderBattleDays) return false;
    const CProvince* location = unit->GetLocation();
    if (!location) return false;
    std::vector<int32_t> route;
    return CPathFind().FindPath(*unit, location->GetId(), m_province, route);
}

void CMoveOrderCommand::Execute() {
    CUnit* unit = m_unit.Resolve();
    if (!unit || !unit->GetLocation()) return;
    const CProvince* end = unit->GetPathDestination();
    const bool fromHere = m_clear || !unit->IsMoving() || !end;
    // A unit in 9 bound for 12 and ordered to 15 searches from 12, or from 9 with the clear flag.
    // A null end makes fromHere true, so it is not dereferenced here.
    const int32_t start = fromHere ? unit->GetLocation()->GetId() : end->GetId();
    std::vector<int32_t> route;
    // No route from there: the unit keeps the path it had.
    if (!CPathFind().FindPath(*unit, start, m_province, route) || route.empty()) return;
    unit->SetPath(route, m_clear);
}
