#pragma once
// The ledger's graph, pie and block pages as text for the dump tool: a
// graph page's axes, labels and series (name, colour, data points), or its
// notice; each pie's heading, place and slices; the technology overview's
// text boxes with their places.
#include <ostream>

class CStatisticsLedger;

// False when the page built none of these (nothing printed).
bool DumpLedgerGraphPage(const CStatisticsLedger& ledger, std::ostream& out);
