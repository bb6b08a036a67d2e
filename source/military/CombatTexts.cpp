// Placing a combat, its names, its start messages and its validity.
#include "military/Combat.h"

#include "military/Unit.h"

void CCombat::SetLocation(CProvince* province) { m_location = province; }
void CCombat::SendStartMessages() {}
void CCombat::PostStartMessage(const std::string&, const std::string&) const {}
void CLandCombat::SendStartMessages() {}
void CNavalCombat::SendStartMessages() {}
void CSiegeCombat::SendStartMessages() {}
void CSiegeCombat::SetLocation(CProvince* province) { CCombat::SetLocation(province); }
void CSiegeCombat::End() { CCombat::End(); }
bool CFortressCombatant::WouldFightUnit(const CUnit&) const { return false; }
void CNavalCombatant::InitPositioning(const CCombatant&) {}
std::string CCombat::GetName() const { return std::string(); }
std::string CCombat::GetPhaseName() const { return std::string(); }
std::string CCombat::FormatModifier(const std::string&, CFixedPoint, int32_t) { return std::string(); }
bool CCombat::IsStillValid() const { return true; }
void CCombat::UpdateWarDates() {}
std::string FormatCountryNames(const CUnitList&) { return std::string(); }
