// The opponent's monthly state choices and its advisors.
#include "ai/CountryAI.h"

void CCountryAI::ResetWeights() {}
void CCountryAI::ChooseIdea() {}
void CCountryAI::ChoosePolicy() {}
void CCountryAI::ChooseGovernment() {}
void CCountryAI::ChooseInvestment() {}
void CCountryAI::ChooseCapital() {}
void CCountryAI::CreateCenterOfTrade() {}
void CCountryAI::TakeDecision() {}
void CCountryAI::ChooseAdvisor() {}
