/*
 * Carries an advisor through province history: applying the entry pools the advisor it owns,
 * undoing it takes the advisor out again, and both do nothing until a game state exists.
 */
#include "country/AdvisorChange.h"

#include <utility>

#include "country/Advisor.h"
#include "country/AdvisorManagement.h"
#include "game/GameState.h"
#include "rules/GameView.h"
#include "data/Keywords.h"
#include "data/Writer.h"

CAdvisorChange::CAdvisorChange(CProvince* province, std::unique_ptr<CAdvisor> advisor)
    : CProvinceChange(province), m_advisor(std::move(advisor)) {}

CAdvisorChange::~CAdvisorChange() = default;

int32_t CAdvisorChange::GetType() const { return KW_ADVISOR; }

void CAdvisorChange::WriteLine(CWriter& writer) const { writer.WriteObject(KW_ADVISOR, *m_advisor); }

void CAdvisorChange::Apply(bool forward) {
    CGameState* game = GetGameState();
    if (!game || !m_advisor) return;
    CAdvisorManagement& pools = game->GetAdvisors();
    if (IsGameInProgress()) {
        // The arrival message lists the modifier's effects, so they are computed from type and
        // skill first.
        m_advisor->UpdateModifier();
        pools.AnnounceNewAdvisor(*m_advisor);
    }
    if (forward)
        pools.AddToPool(m_advisor.get());
    else
        pools.RemoveFromPools(m_advisor.get());
}
