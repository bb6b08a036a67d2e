#pragma once
// The state lines the province actions change, beside those of the effect
// cases: each province's people, manpower, revolt risk, nationalism,
// natives, controller, cores, empire membership, goods, culture, name and
// buildings; each country's leaders and units; the merchants of each centre
// of trade; the risings recorded and the revolution target.
#include <string>
#include <vector>

void AppendScriptProvinceStateLines(std::vector<std::string>& lines);
