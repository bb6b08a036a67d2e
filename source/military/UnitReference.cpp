/*
 * Reduces units and subunits to ids that orders can write and read, and turns an id back into an
 * object only through a fresh, type-checked lookup.
 */
#include "military/UnitReference.h"

#include "data/Reader.h"
#include "data/ReferenceObject.h"
#include "data/Writer.h"
#include "military/Regiment.h"
#include "military/Unit.h"

// The name is copied here, so a later rename does not reach it.
CUnitReference::CUnitReference(const CUnit& unit) : m_id(unit.GetId()), m_source(unit.GetName()) {}

CUnit* CUnitReference::Resolve() const {
    if (m_id.IsNull()) return nullptr;
    // The cast also yields null when the id belongs to another kind of object.
    return dynamic_cast<CUnit*>(FindObjectById(m_id));
}

void CUnitReference::Write(CWriter& writer, int32_t keyId) const { writer.WriteId(keyId, m_id); }

bool CUnitReference::Read(CReader& reader) {
    CId id;
    if (!reader.ReadId(id)) return false;
    m_id = id;
    return true;
}

CSubUnitReference::CSubUnitReference(const CSubUnit& subUnit) : m_id(subUnit.GetId()), m_source(subUnit.GetName()) {}

CSubUnit* CSubUnitReference::Resolve() const {
    if (m_id.IsNull()) return nullptr;
    return dynamic_cast<CSubUnit*>(FindObjectById(m_id));
}

void CSubUnitReference::Write(CWriter& writer, int32_t keyId) const { writer.WriteId(keyId, m_id); }

// The kind is not checked here: a unit's id reads successfully and only Resolve turns it into
// null.
bool CSubUnitReference::Read(CReader& reader) {
    CId id;
    if (!reader.ReadId(id)) return false;
    m_id = id;
    return true;
}
