/*
 * Accepts notices of lost provinces and unit events and drops them.
 */
#include "country/OpponentNotices.h"

void NotifyProvinceLost(CCountry&, CProvince&) {}

void AIOnArmyCreated(CCountry&, CUnit&) {}

void AIOnNavyCreated(CCountry&, CUnit&) {}

void NotifyArmyMoved(CUnit&) {}

void NotifyNavyMoved(CUnit&) {}
