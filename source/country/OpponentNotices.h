#pragma once
// What the computer opponents are told of events in the world (the agents
// subscribe to numbered events). The opponents do not listen yet: every
// notice is dropped here.
class CCountry;
class CProvince;
class CUnit;

// Event 19: the country lost the province.
void NotifyProvinceLost(CCountry& country, CProvince& province);

// A new army or navy of the country (the opponents plan with it), and a
// unit that moved (event 0 for armies, 1 for navies).
void AIOnArmyCreated(CCountry& country, CUnit& army);
void AIOnNavyCreated(CCountry& country, CUnit& navy);
void NotifyArmyMoved(CUnit& army);
void NotifyNavyMoved(CUnit& navy);
