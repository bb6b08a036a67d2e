#pragma once
// What kt7sim shows of a new game's start: per country that holds land, the
// values its start set, its technology, advisors, ideas, default sub-units,
// envoys, its relation, trust and distrust towards every other such country,
// its armies and navies by place and kind, and its merchants by centre.
#include <functional>
#include <ostream>

class CAdvisorManagement;

void DumpSimulationSetUp(std::ostream& out);

// Enters the new game (its start with one monthly update) or the loaded one
// as the game does.
void StartSimGame(bool newGame, CAdvisorManagement& advisors, std::function<void()> monthlyUpdate);
