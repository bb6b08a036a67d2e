#pragma once
// What the country's queries take from classes that do not hold the value
// yet: the tooltip of a colony construction (the colonise refusal shows it)
// and the country that controls the papacy. Each has a plain answer until
// its class gives the real one; tests install their own (null restores the
// plain answer).
#include <string>

class CConstruction;
class CCountryTag;

// Plain answer: the formatted "UNDERCONSTR".
using ColonyConstructionTextReader = std::string (*)(const CConstruction& construction);
void SetColonyConstructionTextReader(ColonyConstructionTextReader reader);
std::string GetColonyConstructionText(const CConstruction& construction);

// The country that controls the papacy's curia ("---" while none does).
const CCountryTag& GetPapalController();
