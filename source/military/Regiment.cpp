#include "military/Regiment.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/Writer.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/RulesObjects.h"
#include "rules/UnitType.h"

CSubUnit::CSubUnit() = default;

CSubUnit::~CSubUnit() = default;

const CSubUnitDefinition* CSubUnit::GetType() const { return m_type ? m_type : GetNullSubUnitDefinition(); }

void CSubUnit::WriteMembers(CWriter& writer) const {
    CReferenceObject::WriteMembers(writer);
    writer.WriteString(KW_NAME, m_name);
    if (m_home) writer.WriteInt(KW_HOME, m_home->GetId());
    writer.WriteString(KW_TYPE, GetType()->GetName());
    writer.WriteFixedPoint(KW_MORALE, m_morale);
    writer.WriteFixedPoint(KW_STRENGTH, m_strength);
    if (m_mercenary) writer.WriteKeyword(KW_MERCENARY, KW_YES);
}

void CSubUnit::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_NAME: reader.ReadString(m_name); return;
        case KW_TYPE: {
            const CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().Find(ReadStringValue(reader));
            m_type = type ? type : GetNullSubUnitDefinition();
            return;
        }
        case KW_HOME: {
            int32_t id = 0;
            if (!reader.ReadInt(id)) return;
            const CMap* map = GetMap();
            m_home = map && id > 0 && id < map->GetProvinceCount() ? GetProvince(id) : nullptr;
            return;
        }
        case KW_MORALE: reader.ReadFixedPoint(m_morale); return;
        case KW_STRENGTH: reader.ReadFixedPoint(m_strength); return;
        case KW_MERCENARY: m_mercenary = ReadYesFlag(reader); return;
        case KW_ID: CReferenceObject::ReadToken(reader, keyId); return;
        default: reader.SkipBlock(); return;
    }
}

void CSubUnit::OnReadDone() {
    if (!GetId().IsNull()) SetId(GetId());
}
