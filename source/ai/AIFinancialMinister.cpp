#include "ai/AIFinancialMinister.h"

CAIFinancialMinister::CAIFinancialMinister(CAIAgent& king) : CAIMinister(king) {}

CAIFinancialMinister::~CAIFinancialMinister() = default;
