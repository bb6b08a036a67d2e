#include "ai/CountryAI.h"

CCountryAI::CCountryAI(const CCountryTag& tag) : m_tag(tag) {}

CCountryAI::~CCountryAI() = default;

// The turns count themselves until the opponents decide anything.
void CCountryAI::DailyTurn() { ++m_dailyTurns; }

void CCountryAI::MonthlyTurn() { ++m_monthlyTurns; }

void CCountryAI::Shutdown() {}
