#pragma once
// The figures the construction page's tooltip writes.
#include <string>

#include "core/FixedPoint.h"

// A building's cost as the tooltip shows it: the cost divided by 1000 in
// single precision, with two decimals (50.015 reads 50.01, 100 reads 100.00).
std::string LedgerBuildingCostText(CFixedPoint cost);
