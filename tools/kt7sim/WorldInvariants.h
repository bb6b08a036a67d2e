#pragma once
// The world's own processes, checked on a month's first day: no war runs on
// past ten years from its last action (the white peace ends it at once), no
// pirate fleet puts to sea in a month whose every day began with the
// pirates' navy at its spawning limit (so the navy exceeds it by at most the
// one fleet that put to sea last, beside what scripts raised and ships they
// took), and under random luck at
// most eight countries with land are lucky; and, with no map to draw on,
// no unit model is ever made. "" when all hold, else what failed.
#include <string>

std::string CheckSimulationWorld();
// Notes the day's end for the next check: a day that ends with the pirates'
// navy below its limit lets a fleet put to sea the next day. Run after every
// settled day but a month's first (the check's own).
void WatchSimulationDay();
