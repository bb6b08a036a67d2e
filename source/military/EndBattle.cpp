// The end of a battle: the record, tradition, war exhaustion, prestige,
// the on-actions and the liberators' thanks.
#include "military/Combat.h"

void CCombat::EndBattle(bool attackerLost) {
    if (m_ended) return;
    m_ended = true;
    OnBattleEndMessage(attackerLost);
}
void CCombat::OnBattleEndMessage(bool) {}
CFixedPoint CCombatant::GainTradition(CFixedPoint, int32_t) { return CFixedPoint(0); }
CFixedPoint CCombatant::GainPrestige(CFixedPoint, int32_t) { return CFixedPoint(0); }
CFixedPoint CCombatant::GainWarExhaustion(int32_t) { return CFixedPoint(0); }
