#pragma once
// The world's own processes, checked on a month's first day: no war runs on
// past ten years from its last action (the white peace ends it at once), the
// pirates' navy exceeds its spawning limit by at most the one fleet that put
// to sea last, and under random luck at most eight countries with land are
// lucky. "" when all hold, else what failed.
#include <string>

std::string CheckSimulationWorld();
