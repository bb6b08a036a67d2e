#pragma once
// The history a seeded new game starts from, after the land and the courts:
// what the countries' start reads of the past. The first country that holds
// land has a historical decision no decision answers, each capital a
// granary hall recorded at the history date, two countries fight a war
// begun two years before the start, and two others ended one three years
// before it. Every country has one to three advisors born in its land a few
// years before the start, waiting in the game's pools (when there is a game
// state); the first also one who waited too long to be hired. Nothing is
// drawn.
#include "rules/KT7Date.h"

void SetUpSeededHistory(const CKT7Date& historyDate);
