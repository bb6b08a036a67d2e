// A battle's day: dice and phases, modifiers, the rows, attacks and losses,
// the end tests and the fate of a beaten side.
#include "military/Combat.h"

void CCombatant::BuildModifiers(int32_t, const CCombatant&) {}
int32_t CCombatant::GetModifierTotal() const { return 0; }
CSubUnit* CCombatant::FindTarget(const CCombatant&, int32_t, int32_t) const { return nullptr; }
void CCombatant::Attack(CCombatant&, CSubUnit&, int32_t, int32_t, CFixedPoint, int32_t) {}
CFixedPoint CCombatant::ApplyLosses() { return CFixedPoint(0); }
void CCombatant::ShowLossText(CFixedPoint) const {}
void CCombatant::Annihilate() { m_annihilated = true; }
void CCombatant::DestroyUnits() {}
void CCombatant::Retreat() {}
bool CCombatant::IsBeaten() const { return m_annihilated; }
CFixedPoint CCombatant::GetMorale() const { return CFixedPoint(0); }
bool CCombatant::IsBroken() const { return false; }
bool CCombatant::IsShaken() const { return false; }
void CLandCombatant::DailyPhase(CCombatant&, int32_t) {}
bool CLandCombatant::IsBroken() const { return false; }
CFixedPoint CLandCombatant::GetMorale() const { return CFixedPoint(0); }
bool CLandCombatant::HasFrontLine() const { return false; }
void CLandCombatant::Deploy(const CCombatant&) { m_deployed = true; }
void CLandCombatant::Reinforce(const CCombatant&) {}
bool CCombat::DailyBattleStep() { return false; }
bool CCombat::CheckOverrun(int32_t, bool) { return false; }
