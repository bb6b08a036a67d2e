#pragma once
// The developer's look into a country's computer opponent, shown on the
// diplomacy view's shield while the console's "view_ai" is on: in fixed
// English, the personality, whether it consolidates, its long-term gold,
// then its weighted lists of countries (those owning land) and provinces.
#include <string>

class CCountry;

std::string AISummaryText(const CCountry& country);
