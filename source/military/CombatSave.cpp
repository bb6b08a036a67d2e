// The saved form of combats and their sides.
#include "military/Combat.h"

void CCombatant::WriteMembers(CWriter&) const {}
void CCombatant::ReadToken(CReader& reader, int32_t keyId) { CPersistent::ReadToken(reader, keyId); }
CUnit* CCombatant::ReadUnitReference(CReader&) const { return nullptr; }
void CNavalCombatant::WriteMembers(CWriter& writer) const { CCombatant::WriteMembers(writer); }
void CNavalCombatant::ReadToken(CReader& reader, int32_t keyId) { CCombatant::ReadToken(reader, keyId); }
void CLandCombatant::WriteMembers(CWriter& writer) const { CCombatant::WriteMembers(writer); }
void CLandCombatant::ReadToken(CReader& reader, int32_t keyId) { CCombatant::ReadToken(reader, keyId); }
void CCombat::WriteMembers(CWriter&) const {}
void CCombat::ReadToken(CReader& reader, int32_t keyId) { CPersistent::ReadToken(reader, keyId); }
void CCombat::OnReadDone() {}
void CSiegeCombat::WriteMembers(CWriter& writer) const { CCombat::WriteMembers(writer); }
void CSiegeCombat::ReadToken(CReader& reader, int32_t keyId) { CCombat::ReadToken(reader, keyId); }
