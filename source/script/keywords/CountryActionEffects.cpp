/*
 * The group registrations run one after another from here; a new group of country actions joins by
 * adding its call.
 */
#include "script/keywords/CountryActionEffects.h"

#include "script/keywords/CountryRuleEffects.h"
#include "script/keywords/CountryValueEffects.h"
#include "script/keywords/CourtEffects.h"
#include "script/keywords/DiplomaticEffects.h"

void RegisterCountryActionEffects() {
    RegisterCountryValueEffects();
    RegisterCountryRuleEffects();
    RegisterCourtEffects();
    RegisterDiplomaticEffects();
}
