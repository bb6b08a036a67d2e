/*
 * Keeps named fixed-point values in two linked structures: the vector owns the records, and the
 * inherited tree finds them by name through plain pointers. Setting looks the name up first and
 * makes a record only when none exists, while reading a save adds a record for each entry without
 * a lookup.
 */
#include "rules/Variables.h"

#include "data/Reader.h"
#include "data/Writer.h"
#include "rules/Flags.h"
#include "system/Log.h"

CVariables::~CVariables() = default;

CVariable* CVariables::AddVariable(const std::string& name, CFixedPoint value) {
    if (!IsStorableScriptName(name)) {
        KT7_LOG(LOG_ERROR) << "Refused variable name '" << name << "': it would not read back from a save.\n";
        return nullptr;
    }
    // Each record is its own heap object, so a growing vector does not move it and the tree's
    // pointer stays good.
    m_records.push_back(std::make_unique<CVariable>(CVariable{name, value}));
    CVariable* variable = m_records.back().get();
    Add(name, variable);
    return variable;
}

void CVariables::SetVariable(const std::string& name, CFixedPoint value) {
    if (CVariable* variable = Find(name)) {
        variable->m_value = value;
        return;
    }
    AddVariable(name, value);
}

CFixedPoint CVariables::GetVariable(const std::string& name) const {
    const CVariable* variable = Find(name);
    return variable ? variable->m_value : CFixedPoint();
}

void CVariables::WriteMembers(CWriter& writer) const {
    Walk([&writer](const std::string&, const CVariable* variable) {
        // Leaving out zeros loses nothing, since a missing variable reads as 0.
        if (variable->m_value.GetRaw() != 0) writer.WriteNamedFixedPoint(variable->m_name, variable->m_value);
    });
}

void CVariables::ReadToken(CReader& reader, int32_t) {
    // The fixed-point reader takes the text's thousandths exactly (and raw
    // thousandths in the binary form); a float would drift from 8192 up.
    CFixedPoint value;
    if (!reader.ReadFixedPoint(value)) return;
    AddVariable(reader.GetKeyToken().GetString(), value);
}
