#pragma once
// Puts the spy actions into the databases' load order.

// The load of "spies.txt" in the databases' spy slot ("SpyActionDatabase
// Initialized"). Every start-up installs it unless the slot holds a load
// already (a test's own).
void InstallSpyActionLoad();
