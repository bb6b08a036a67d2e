#pragma once
// What the ledger's graph, pie and technology pages show, worked out from
// the game apart from the widgets that draw it: the countries a graph
// compares, a country's yearly samples as graph points, the axis labels,
// the four pies' slices and the technology overview's blocks.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "gui/GraphLedgerData.h"
#include "ledger/RowLedgerGraphics.h"
#include "ledger/StatisticsLedger.h"

class CCountry;
struct SGraphStatisticsItem;

// A key's localised text.
using LedgerTextFunction = std::function<std::string(const std::string&)>;

// The graph pages' choices of countries to compare with the player.
enum EGraphSelection : int32_t {
    GRAPH_NEIGHBOURS = 0,
    GRAPH_LARGEST = 1,
    GRAPH_FRIENDS = 2,
    GRAPH_ENEMIES = 3,
};

// The label keys of the four choices; null for any other value.
const char* GraphSelectionKey(int32_t selection);

struct SGraphCountry {
    std::string tag;
    std::string name;
};

// The player first, then by the choice: neighbours in table order, the
// largest countries whose capital the player knows (at most seven, largest
// first, of equal size the later in the table first), friends, or enemies
// at war with it (both among countries with land); eight at most.
std::vector<SGraphCountry> GraphCountryList(const CCountry& player, int32_t selection);

// The samples of a series as graph points, oldest first, as many as it has
// both years and values. A line holds 500 points: a longer series keeps
// every k-th sample (k the smallest step that leaves at most 499 of them)
// and always the last.
std::vector<SGraphLedgerPoint> GraphSeriesPoints(const SGraphStatisticsItem& item);

// The four labels of each axis of laid-out data: the years at a quarter,
// half, three quarters and the right end; the top value, then the values at
// three quarters, half and a quarter of the height.
void AddGraphAxisLabels(CGraphLedgerData& data);

// The pies of the player's provinces, in whole percent. No province gives
// no slices.
std::vector<SLedgerPieSlice> ReligionPieSlices(const CCountry& player);
// Largest first, at most eight: past eight the eighth holds the rest under
// otherLabel. Colours from the first of the list on.
std::vector<SLedgerPieSlice> ProductionPieSlices(const CCountry& player, const std::vector<SLedgerColour>& colours,
                                                 const std::string& otherLabel);
// Weighted by base tax; cultures under 2 % count for the primary culture.
// Colours from the second of the list on. No base tax: no slices.
std::vector<SLedgerPieSlice> CulturePieSlices(const CCountry& player, const std::vector<SLedgerColour>& colours,
                                              const std::string& otherLabel);
// Cores, then the other provinces: always both.
std::vector<SLedgerPieSlice> CorePieSlices(const CCountry& player, const std::string& coreLabel,
                                           const std::string& notCoreLabel);

// A fixed-point share as whole percent, truncated: 0.7 gives "70%".
std::string LedgerPercentText(CFixedPoint value);

// The technology overview's five blocks (land, trade, naval, production,
// government) of the player's technology.
std::vector<SLedgerRowBlock> TechnologyOverviewBlocks(const CCountry& player, const LedgerTextFunction& text);
