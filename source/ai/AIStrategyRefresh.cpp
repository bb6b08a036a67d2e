#include "ai/AIStrategy.h"

#include "country/Country.h"
#include "rules/GameView.h"

void CAIStrategy::Refresh() {
    // Until the opponents judge the world themselves, the computed strategy
    // is the hard one's goals through the update checks.
    m_refreshDate = GetCurrentGameDate();
    CCountry* country = m_owner.GetIndex() != 0 ? GetCountry(m_owner) : nullptr;
    if (!country) return;
    CAIStrategy& hard = country->GetHardAIStrategy();
    if (&hard == this) return;
    Clear();
    Merge(hard);
    m_initialized = true;
}

void CAIStrategy::UpdateConsolidate() {}
void CAIStrategy::CollectColonyTargets() {}
void CAIStrategy::ChoosePersonality() {}
void CAIStrategy::RefreshGoals() {}
void CAIStrategy::ComputeMilitaryAccess() {}
void CAIStrategy::ComputeColonizeTargets() {}
void CAIStrategy::ComputeConquerTargets() {}
void CAIStrategy::ComputeThreats() {}
void CAIStrategy::ComputeAntagonizeAndRivals() {}
int32_t CAIStrategy::GetFaithSolidarity(const CCountryTag&) const { return 0; }
void CAIStrategy::ComputeFriendsAndVassals() {}
void CAIStrategy::ComputeProtect() {}
