/*
 * Turns the state of the game into plain values that widgets can draw, and keeps nothing itself
 * between calls. For a graph, one function picks the countries, another thins each country's
 * samples to points, and a third writes labels into graph data that must already be laid out. The
 * pies turn province counts or culture shares into whole percents; where there can be many entries
 * these are sorted, folded to eight and only then given colours by rank. The technology page
 * becomes blocks of label and value texts. Most cases without data end early with an empty list,
 * which also keeps the divisions from meeting a zero.
 */
#include "ledger/GraphPageFigures.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/Relation.h"
#include "game/GraphStatistics.h"
#include "game/WorldWalk.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Culture.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "rules/TradeGoods.h"

namespace {

// Counts the player as well, who is in the list before the others are looked for. The limit of
// seven below leaves the player out, so both ways end at eight.
constexpr size_t kGraphCountries = 8;
constexpr size_t kLargestCountries = 7;
// Includes the folded entry: a longer pie shows seven entries of its own and one sum.
constexpr size_t kPieEntries = 8;

bool OwnsLand(const CCountry& country) { return !country.GetProvinces().empty(); }

SLedgerPieSlice Slice(const SLedgerColour& colour, std::string label, int32_t value) {
    SLedgerPieSlice slice;
    slice.red = colour.red;
    slice.green = colour.green;
    slice.blue = colour.blue;
    slice.alpha = colour.alpha;
    slice.label = std::move(label);
    slice.value = value;
    return slice;
}

// An index past the end of the list gives opaque white, so a short colour list never stops a pie
// from being made.
SLedgerColour ColourAt(const std::vector<SLedgerColour>& colours, size_t index) {
    return index < colours.size() ? colours[index] : SLedgerColour{1.0f, 1.0f, 1.0f, 1.0f};
}

// Whole percent of a part of the provinces, rounded to nearest.
int32_t RoundedShare(int32_t part, int32_t whole) {
    // Adding a half before the cast rounds to nearest only because the shares are not negative: 2
    // of 3 gives 66.67 + 0.5, cut to 67. The whole must not be 0; the callers return before that.
    return static_cast<int32_t>(static_cast<float>(part) / static_cast<float>(whole) * 100.0f + 0.5f);
}

// Largest first; equal shares keep the order they came in (by name).
template <class T>
void SortLargestFirst(std::vector<std::pair<std::string, T>>& entries) {
    // The entries come out of a std::map and so arrive in key order. A plain sort could swap equal
    // shares, and with them their colours.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
}

// Past eight entries, the eighth holds the sum of itself and the rest.
template <class T>
void FoldIntoOther(std::vector<std::pair<std::string, T>>& entries, const std::string& otherLabel) {
    // Needs sorted entries, since it is the tail that gets folded. Exactly eight entries stay as
    // they are, each under its own label.
    if (entries.size() <= kPieEntries) return;
    T sum{};
    // The sum starts at the eighth entry itself, because its place is about to be overwritten.
    // With 30, 20, 15, 10, 8, 6, 4, 3, 2, 2 the last three make 7, so the folded entry can be
    // larger than the one before it; it is not sorted again.
    for (size_t i = kPieEntries - 1; i < entries.size(); ++i) sum += entries[i].second;
    entries[kPieEntries - 1] = {otherLabel, sum};
    entries.resize(kPieEntries);
}

// Gives null while no map is loaded, so callers must test the result before reading the province.
const CProvince* OwnedProvince(int32_t id) { return GetMap() ? GetProvince(id) : nullptr; }

}  // namespace

const char* GraphSelectionKey(int32_t selection) {
    switch (selection) {
        case GRAPH_NEIGHBOURS: return "LEDGER_NEIGHBOUR";
        case GRAPH_LARGEST: return "LEDGER_LARGEST";
        case GRAPH_FRIENDS: return "LEDGER_FRIENDS";
        case GRAPH_ENEMIES: return "LEDGER_ENEMIES";
        default: return nullptr;
    }
}

std::vector<SGraphCountry> GraphCountryList(const CCountry& player, int32_t selection) {
    std::vector<SGraphCountry> list;
    auto add = [&list](const CCountry& country) { list.push_back({country.GetTag().GetText(), country.GetName()}); };
    // Goes in before any choice is looked at: the player takes the first place, and the size
    // checks below count it.
    add(player);
    const int32_t playerIndex = player.GetTag().GetIndex();
    switch (selection) {
        case GRAPH_NEIGHBOURS:
            ForEachWorldCountry(0, [&](const CCountry& country) {
                // The return leaves only the callback, not the walk: once the list is full, the
                // remaining countries are still visited but passed over.
                if (list.size() >= kGraphCountries) return;
                const int32_t index = country.GetTag().GetIndex();
                if (index != playerIndex && player.IsNeighbour(index)) add(country);
            });
            break;
        case GRAPH_LARGEST: {
            // Equal counts in visiting order; taken from the end.
            std::multimap<int32_t, const CCountry*> bySize;
            ForEachWorldCountry(0, [&](const CCountry& country) {
                // The player is already in the list and would otherwise appear twice.
                if (country.GetTag().GetIndex() == playerIndex || !OwnsLand(country)) return;
                const CProvince* capital = country.GetCapitalProvince();
                // Both the missing capital and the undiscovered one drop the country here, before
                // it can use up one of the seven places.
                if (!capital || !capital->IsDiscoveredBy(playerIndex)) return;
                bySize.emplace(country.GetNumOfProvinces(), &country);
            });
            size_t taken = 0;
            // The largest are known only after the whole walk, so the limit applies here and not
            // in the callback. With A at 5 provinces, B at 9 and C at 5, the map holds A, C, B and
            // the list gets B, C, A.
            for (auto it = bySize.rbegin(); it != bySize.rend() && taken < kLargestCountries; ++it, ++taken)
                add(*it->second);
            break;
        }
        case GRAPH_FRIENDS:
        case GRAPH_ENEMIES:
            ForEachWorldCountry(0, [&](const CCountry& country) {
                if (list.size() >= kGraphCountries || !OwnsLand(country)) return;
                const int32_t index = country.GetTag().GetIndex();
                if (index == playerIndex) return;
                // The status is the one the player holds towards the other country; a country
                // without one is neither friend nor enemy.
                const CDiplomacyStatus* status = player.GetDiplomacyStatus(index);
                if (!status) return;
                if (selection == GRAPH_FRIENDS ? status->HasFriendlyTie() : status->GetWar() != nullptr)
                    add(country);
            });
            break;
        // An unknown choice is no error: the list then holds just the player.
        default: break;
    }
    return list;
}

std::vector<SGraphLedgerPoint> GraphSeriesPoints(const SGraphStatisticsItem& item) {
    // A saved series may hold fewer values than years: only whole samples.
    const size_t count = std::min(item.xValues.size(), item.yValues.size());
    constexpr size_t kMostPoints = 500;
    // Divides by 499 and rounds up, which leaves one place free for the last sample. For 502
    // samples, 1000 / 499 gives step 2: indexes 0 to 500 make 251 points, and index 501 is added
    // as the 252nd.
    const size_t step = count > kMostPoints ? (count + kMostPoints - 2) / (kMostPoints - 1) : 1;
    std::vector<SGraphLedgerPoint> points;
    points.reserve(std::min(count, kMostPoints));
    // One condition covers both reasons to keep a sample, so a last sample that also falls on the
    // step is not added twice. Without samples the result is empty, which the graph page takes as
    // no line.
    for (size_t j = 0; j < count; ++j)
        if (j % step == 0 || j + 1 == count) points.push_back({item.xValues[j], item.yValues[j]});
    return points;
}

void AddGraphAxisLabels(CGraphLedgerData& data) {
    const float left = static_cast<float>(data.GetLeft());
    // Widened to 64 bits before subtracting, as the difference of two 32-bit values may not fit in
    // 32 bits.
    const float width = static_cast<float>(static_cast<int64_t>(data.GetRight()) - data.GetLeft());
    // Years are cut to whole numbers, not rounded: from 1453 to 1460 the marks are 1454, 1456 and
    // 1458, then 1460 at the right end.
    for (float part : {0.25f, 0.5f, 0.75f}) data.AddXLabel(IntToString(static_cast<int32_t>(left + width * part)));
    data.AddXLabel(IntToString(data.GetRight()));
    // The marks between follow the axis from its bottom, not from 0.
    const float bottom = static_cast<float>(data.GetBottom());
    // For an axis from 20 to 100 the height is 80, and the labels from the top down read 100, 80,
    // 60 and 40. The bottom value gets no label.
    const float height = static_cast<float>(static_cast<int64_t>(data.GetTop()) - data.GetBottom());
    data.AddYLabel(IntToString(data.GetTop()));
    for (float part : {0.75f, 0.5f, 0.25f}) data.AddYLabel(FloatToString(bottom + height * part));
}

std::vector<SLedgerPieSlice> ReligionPieSlices(const CCountry& player) {
    std::vector<SLedgerPieSlice> slices;
    const int32_t owned = player.GetNumOfProvinces();
    if (owned == 0) return slices;
    // Slices keep the order of the database and the religions' own colours, so unlike the
    // production and culture pies nothing is sorted or folded here.
    for (const CReligion* religion : GetReligionDatabase().GetReligions()) {
        if (!religion) continue;
        const int32_t count = player.GetNumOfProvincesOfReligion(*religion);
        // Must come before the minimum of 1 below, or religions without a province would get a
        // slice too.
        if (count == 0) continue;
        // A religion of a single province among many still shows.
        const int32_t value = std::max(1, RoundedShare(count, owned));
        const CColor colour = religion->GetColor();
        slices.push_back(Slice({colour.GetRed(), colour.GetGreen(), colour.GetBlue(), colour.GetAlpha()},
                               religion->GetDisplayName(), value));
    }
    return slices;
}

std::vector<SLedgerPieSlice> ProductionPieSlices(const CCountry& player, const std::vector<SLedgerColour>& colours,
                                                 const std::string& otherLabel) {
    std::vector<SLedgerPieSlice> slices;
    const int32_t owned = player.GetNumOfProvinces();
    if (owned == 0) return slices;
    // The share is taken of all owned provinces. One without trade goods is skipped below but
    // still counts here, so the slices may add up to less than 100.
    const float each = 100.0f / static_cast<float>(owned);
    std::map<std::string, float> shares;
    for (int32_t id : player.GetProvinces()) {
        const CProvince* province = OwnedProvince(id);
        if (!province || !province->GetTradeGoods()) continue;
        // Keyed by the displayed name, so goods that share a name share a slice. The operator
        // starts a new name at 0.
        shares[province->GetTradeGoods()->GetDisplayName()] += each;
    }
    std::vector<std::pair<std::string, float>> entries(shares.begin(), shares.end());
    SortLargestFirst(entries);
    FoldIntoOther(entries, otherLabel);
    // Rounding waits until after the fold, so tiny shares are not lost one by one: three of 0.4
    // make 1.2 and show as 1, where rounding each first would give 0. Three of eight provinces
    // make 37.5 and show as 38.
    for (size_t i = 0; i < entries.size(); ++i)
        slices.push_back(Slice(ColourAt(colours, i), entries[i].first, static_cast<int32_t>(entries[i].second + 0.5f)));
    return slices;
}

std::vector<SLedgerPieSlice> CulturePieSlices(const CCountry& player, const std::vector<SLedgerColour>& colours,
                                              const std::string& otherLabel) {
    std::vector<SLedgerPieSlice> slices;
    CFixedPoint total;
    for (int32_t id : player.GetProvinces())
        if (const CProvince* province = OwnedProvince(id)) total += province->GetBaseTax();
    // The total serves only this test; the percents below come from the country's culture shares.
    if (total == CFixedPoint(0)) return slices;
    std::map<std::string, int32_t> percents;
    const CCultureDatabase& cultures = GetCultureDatabase();
    for (const CCultureGroup* group : cultures.GetEntries()) {
        if (!group) continue;
        for (const auto& culture : group->GetCultures()) {
            // The raw value counts thousandths, so 0.255 is held as 255 and becomes 25 percent
            // after the cut.
            const float share = static_cast<float>(player.GetCultureShare(culture.get()).GetRaw()) / 1000.0f;
            const int32_t percent = static_cast<int32_t>(share * 100.0f);
            if (percent > 1) percents[culture->GetKey()] = percent;
        }
    }
    // The small cultures and what the truncation lost count for the
    // primary culture.
    int32_t sum = 0;
    for (const auto& [key, percent] : percents) sum += percent;
    // With 61.5, 36.9 and 1.6 percent, 61 and 36 are kept and the missing 3 go to the primary
    // culture. The operator also creates its entry if it was itself too small to be kept. The test
    // for a positive rest avoids adding an empty slice.
    if (const CCulture* primary = player.GetPrimaryCulture(); primary && 100 - sum > 0)
        percents[primary->GetKey()] += 100 - sum;
    std::vector<std::pair<std::string, int32_t>> entries(percents.begin(), percents.end());
    SortLargestFirst(entries);
    FoldIntoOther(entries, otherLabel);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Entries carry culture keys up to here, so equal shares were ordered by key. Text that is
        // no known key, as the folded label is meant to be, is shown as it stands.
        const CCulture* culture = cultures.Find(entries[i].first);
        slices.push_back(Slice(ColourAt(colours, i + 1), culture ? culture->GetName() : entries[i].first,
                               entries[i].second));
    }
    return slices;
}

std::vector<SLedgerPieSlice> CorePieSlices(const CCountry& player, const std::string& coreLabel,
                                           const std::string& notCoreLabel) {
    std::vector<SLedgerPieSlice> slices;
    const int32_t owned = player.GetNumOfProvinces();
    if (owned == 0) return slices;
    const std::vector<int32_t>& cores = player.GetCoreProvinces();
    int32_t coreCount = 0;
    // Walks the owned provinces and not the core list, since a country may have cores on land it
    // does not own.
    for (int32_t id : player.GetProvinces())
        if (std::find(cores.begin(), cores.end(), id) != cores.end()) ++coreCount;
    const int32_t percent = RoundedShare(coreCount, owned);
    slices.push_back(Slice({1.0f, 0.0f, 0.0f, 1.0f}, coreLabel, percent));
    // Taken as the remainder, so that the two always make 100: with 1 core in 8 provinces this
    // gives 13 and 87, where rounding both would give 13 and 88.
    slices.push_back(Slice({0.0f, 0.0f, 1.0f, 1.0f}, notCoreLabel, 100 - percent));
    return slices;
}

std::string LedgerPercentText(CFixedPoint value) {
    const float share = static_cast<float>(value.GetRaw()) / 1000.0f;
    // The cast drops the fraction towards zero, so 0.055 reads "5%" and -0.055 reads "-5%".
    return IntToString(static_cast<int32_t>(share * 100.0f)) + "%";
}

std::vector<SLedgerRowBlock> TechnologyOverviewBlocks(const CCountry& player, const LedgerTextFunction& text) {
    const CTechnologyStatus& technology = player.GetTechnology();
    const std::string yes = text("LEDGER_YES");
    const std::string no = text("LEDGER_NO");
    // Texts form one flat list in which label and value alternate. A blank row therefore adds two
    // cells; a single one would shift every pair after it.
    auto block = [&text](const char* header, std::vector<std::pair<std::string, std::string>> lines, int32_t blanks) {
        SLedgerRowBlock made;
        made.headerType = "TableHeaderText";
        made.itemType = "TableItemText";
        made.header = text(header);
        for (auto& [label, value] : lines) {
            made.texts.push_back(std::move(label));
            made.texts.push_back(std::move(value));
        }
        for (int32_t i = 0; i < blanks; ++i) made.texts.insert(made.texts.end(), {" ", " "});
        return made;
    };
    auto decimal = [&text](const char* key, CFixedPoint value) {
        return std::pair<std::string, std::string>(text(key), FixedPointToString(value));
    };
    auto percent = [&text](const char* key, CFixedPoint value) {
        return std::pair<std::string, std::string>(text(key), LedgerPercentText(value));
    };
    auto yesNo = [&](const char* key, bool value) {
        return std::pair<std::string, std::string>(text(key), value ? yes : no);
    };

    // Held in a variable, unlike the other blocks' lines, because one more row may follow before
    // the block is made.
    std::vector<std::pair<std::string, std::string>> land = {
        decimal("LEDGER_LAND_MORALE", technology.GetLandMorale()),
        decimal("LEDGER_LAND_DISCIPLINE", player.GetDiscipline()),
        decimal("LEDGER_INFANTRY_FIRE", technology.GetInfantryFire()),
        decimal("LEDGER_CAVALRY_FIRE", technology.GetCavalryFire()),
        decimal("LEDGER_ARTILLERY_FIRE", technology.GetArtilleryFire()),
        decimal("LEDGER_INFANTRY_SHOCK", technology.GetInfantryShock()),
        decimal("LEDGER_CAVALRY_SHOCK", technology.GetCavalryShock()),
        decimal("LEDGER_ARTILLERY_SHOCK", technology.GetArtilleryShock()),
        decimal("LEDGER_SUPPLY_LIMIT", technology.GetSupplyLimit()),
    };
    // Without a definition the row is left out. Otherwise the definition supplies both the label
    // and the choice between percent and decimal.
    if (const CModifierDefinition* defensiveness = GetModifierDefinition(MODIFIER_DEFENSIVENESS)) {
        const CFixedPoint value = player.GetTotalModifier().GetValue(MODIFIER_DEFENSIVENESS);
        land.emplace_back(defensiveness->GetDisplayName(),
                          defensiveness->IsPercent() ? LedgerPercentText(value) : FixedPointToString(value));
    }
    std::vector<SLedgerRowBlock> blocks;
    blocks.push_back(block("LEDGER_LAND_TECH", std::move(land), 1));
    blocks.push_back(block("LEDGER_TRADE_TECH",
                           {percent("LEDGER_TRADE_EFFICIENCY", technology.GetTradeEfficiency()),
                            percent("LEDGER_REAL_TRADE_EFFICIENCY_", player.GetTradeEfficiency()),
                            yesNo("LEDGER_CAN_HAVE_MONOPLOY", technology.MayMonopoly()),
                            yesNo("LEDGER_CAN_PLACE_MERCHANTS", technology.MayUseMerchants()),
                            yesNo("LEDGER_CAN_BLOCKADE", technology.MayBlockade())},
                           1));
    // Ten rows and three blank ones: 26 texts.
    blocks.push_back(block("LEDGER_NAVAL_TECH",
                           {decimal("LEDGER_NAVAL_MORALE", technology.GetNavalMorale()),
                            decimal("LEDGER_BIGSHIP_FIRE", technology.GetBigShipFire()),
                            decimal("LEDGER_LIGHTSHIP_FIRE", technology.GetLightShipFire()),
                            decimal("LEDGER_GALLEY_FIRE", technology.GetGalleyFire()),
                            decimal("LEDGER_TRANSPORT_FIRE", technology.GetTransportFire()),
                            decimal("LEDGER_BIGSHIP_SHOCK", technology.GetBigShipShock()),
                            decimal("LEDGER_LIGHTSHIP_SHOCK", technology.GetLightShipShock()),
                            decimal("LEDGER_GALLEY_SHOCK", technology.GetGalleyShock()),
                            decimal("LEDGER_TRANSPORT_SHOCK", technology.GetTransportShock()),
                            decimal("LEDGER_COLONIAL_RANGE", technology.GetColonialRange())},
                           3));
    blocks.push_back(block("LEDGER_PRODUCTION_TECH",
                           {percent("LEDGER_PRODUCTION_EFFICIENCY", technology.GetProductionEfficiency()),
                            percent("LEDGER_REAL_PRODUCTION_EFFICIENCY", player.GetProductionEfficiency())},
                           1));
    blocks.push_back(block("LEDGER_GOVERNMENT_TECH",
                           {{text("LEDGER_CAN_HAVE_IDEAS"), IntToString(technology.GetAllowedIdeas())}}, 1));
    return blocks;
}
