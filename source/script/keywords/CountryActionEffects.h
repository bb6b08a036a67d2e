#pragma once
// Registers the country actions with the action factory: the country value
// actions, the country rule actions, the advisor and ruler actions and the
// diplomatic actions.
void RegisterCountryActionEffects();
