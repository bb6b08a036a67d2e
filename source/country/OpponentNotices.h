#pragma once
// What the computer opponents are told of events in the world (the agents
// subscribe to numbered events). The opponents do not listen yet: every
// notice is dropped here.
class CCountry;
class CProvince;

// Event 19: the country lost the province.
void NotifyProvinceLost(CCountry& country, CProvince& province);
