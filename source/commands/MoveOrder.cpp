#include "commands/MoveOrder.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Unit.h"

namespace {

std::vector<SRecordedMove>& RecordedMoveOrders() {
    static std::vector<SRecordedMove> moves;
    return moves;
}

}  // namespace

CMoveOrderCommand::CMoveOrderCommand() : CGameCommand(KW_MOVE_ORDER) {}

CMoveOrderCommand::CMoveOrderCommand(const CUnit& unit, int32_t province, bool clear)
    : CGameCommand(KW_MOVE_ORDER),
      m_unit(unit.GetId()),
      m_province(province),
      m_location(unit.GetLocation() ? unit.GetLocation()->GetId() : 0),
      m_clear(clear) {}

void CMoveOrderCommand::WriteMembers(CWriter& writer) const {
    CCommand::WriteMembers(writer);
    writer.WriteId(KW_UNIT, m_unit);
    writer.WriteInt(KW_PROVINCE, m_province);
    writer.WriteInt(KW_LOCATION, m_location);
    if (m_clear) writer.WriteBool(KW_CLEAR, true);
}

void CMoveOrderCommand::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_UNIT: reader.ReadId(m_unit); return;
        case KW_PROVINCE: reader.ReadInt(m_province); return;
        case KW_LOCATION: reader.ReadInt(m_location); return;
        case KW_CLEAR: reader.ReadBool(m_clear); return;
        default: CCommand::ReadToken(reader, keyId); return;
    }
}

std::unique_ptr<CCommand> CMoveOrderCommand::CloneCommand(const std::string&) const {
    return std::make_unique<CMoveOrderCommand>(*this);
}

CUnit* CMoveOrderCommand::FindUnit() const { return dynamic_cast<CUnit*>(FindObjectById(m_unit)); }

CCountryTag CMoveOrderCommand::GetActingCountry() const {
    const CUnit* unit = FindUnit();
    return unit ? unit->GetOwner() : CCountryTag();
}

bool CMoveOrderCommand::IsValidInGame() const {
    const CMap* map = GetMap();
    return FindUnit() && map && m_province > 0 && m_province < map->GetProvinceCount();
}

void CMoveOrderCommand::Execute() {
    if (!IsValidInGame()) return;
    RecordedMoveOrders().push_back({m_unit, m_province});
}

const std::vector<SRecordedMove>& GetRecordedMoves() { return RecordedMoveOrders(); }

void ClearRecordedMoves() { RecordedMoveOrders().clear(); }
