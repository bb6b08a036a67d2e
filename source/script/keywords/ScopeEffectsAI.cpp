// The country iterators over a computer opponent's lists.
#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/CountryRecords.h"
#include "script/EventScope.h"
#include "script/keywords/EffectWorld.h"
#include "script/keywords/ScopeEffects.h"

void CRivalCountriesEffect::GetCandidates(const CEventScope& scope, std::vector<CCountryTag>& out) const {
    // The lookup gives null when the scope's country cannot be found; the list then stays as it
    // was and the iterator has no candidates from here.
    if (CCountry* country = FindEffectCountry(scope.GetCountry()))
        for (const CCountryValue& rival : country->GetAIStrategy().GetRivalList()) out.push_back(rival.GetId());
}

// Candidates keep the order of the threat list, which matters because the iterator's draws carry
// on from one to the next.
void CThreatCountriesEffect::GetCandidates(const CEventScope& scope, std::vector<CCountryTag>& out) const {
    if (CCountry* country = FindEffectCountry(scope.GetCountry()))
        for (const CCountryValue& threat : country->GetAIStrategy().GetThreatList()) out.push_back(threat.GetId());
}
