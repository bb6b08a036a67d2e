/*
 * Turns a country's AI strategy into one multi-line, colour-coded string. AISummaryText walks two
 * tables, first the lists of countries and then the lists of provinces. CountryEntries and
 * ProvinceEntries resolve each id to a name, drop what cannot be resolved and let AppendEntry join
 * the rest. No state is kept between calls, so the text is as current as the strategy it was read
 * from.
 */
#include "diplomacyview/AISummary.h"

#include <vector>

#include "ai/AIStrategy.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryRecords.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/SmallRecords.h"

namespace {

// A value outside the five cases gives an empty string rather than null, because AISummaryText
// adds the result to a std::string.
const char* PersonalityName(int32_t personality) {
    switch (personality) {
        case CAIStrategy::kPersonalityMilitary: return "Militarist";
        case CAIStrategy::kPersonalityCapital: return "Capitalist";
        case CAIStrategy::kPersonalityDiplomacy: return "Diplomat";
        case CAIStrategy::kPersonalityColonial: return "Colonialist";
        case CAIStrategy::kPersonalityBalanced: return "Balanced";
        default: return "";
    }
}

// "NAME §W(§YWEIGHT§W)§Y" entries joined by "§W, §Y".
void AppendEntry(std::string& list, const std::string& name, int32_t weight) {
    // Each entry ends by switching back to yellow and the separator whitens only its comma, so
    // every name starts yellow as long as the caller has put §Y before the list.
    if (!list.empty()) list += "\xA7W, \xA7Y";
    list += name + " \xA7W(\xA7Y" + std::to_string(weight) + "\xA7W)\xA7Y";
}

// Only countries that own a province are listed.
std::string CountryEntries(const std::vector<CCountryValue>& values) {
    std::string list;
    for (const CCountryValue& value : values) {
        const CCountryTag& tag = value.GetId();
        // The tag and the database are tested before the lookup; a null result drops the entry
        // without leaving a separator behind.
        const CCountry* country =
            tag.IsValid() && HasCountryDatabase() ? GetCountryDatabase()->GetCountryByIndex(tag.GetIndex()) : nullptr;
        if (country && country->GetNumOfProvinces() > 0) AppendEntry(list, country->GetName(), value.GetValue());
    }
    return list;
}

std::string ProvinceEntries(const std::vector<CProvinceValue>& values) {
    std::string list;
    const CMap* map = GetMap();
    for (const CProvinceValue& value : values) {
        // Ids from 1 to GetProvinceCount() - 1 are looked up; any other id, or a missing map,
        // drops the entry. Unlike countries, provinces are not filtered by ownership.
        const CProvince* province =
            map && value.GetId() > 0 && value.GetId() < map->GetProvinceCount() ? map->GetMapProvince(value.GetId()) : nullptr;
        if (province) AppendEntry(list, province->GetName(), value.GetValue());
    }
    return list;
}

}  // namespace

std::string AISummaryText(const CCountry& country) {
    const CAIStrategy& strategy = country.GetAIStrategy();
    std::string text = std::string("Personality: \xA7Y") + PersonalityName(strategy.GetPersonality());
    text += std::string("\xA7W\nConsolidating: \xA7Y") + (strategy.IsConsolidating() ? "yes" : "no");
    text += "\xA7W\nLongterm Gold: \xA4\xA7Y" + std::to_string(strategy.GetTreasury());
    const struct {
        const char* title;
        const std::vector<CCountryValue>& values;
        bool always;
    } countries[] = {{"Threats", strategy.GetThreatList(), true},
                     {"Targets", strategy.GetAntagonizeList(), true},
                     {"Friends", strategy.GetBefriendList(), true},
                     {"Sphere of Influence", strategy.GetProtectList(), true},
                     {"Rivals", strategy.GetRivalList(), true},
                     {"Wants to Force Convert", strategy.GetConvertList(), false},
                     {"Wants to Vassalize", strategy.GetVassalList(), false},
                     {"Wants Access through", strategy.GetMilitaryAccessList(), false}};
    for (const auto& part : countries) {
        const std::string entries = CountryEntries(part.values);
        // An optional list is judged after filtering: a vassal list holding one landless country
        // gives empty entries, so its line is left out, while an empty threat list still prints
        // its title. The leading §W ends the yellow of the line before.
        if (part.always || !entries.empty()) text += std::string("\xA7W\n") + part.title + ": \xA7Y" + entries;
    }
    const struct {
        const char* title;
        const std::vector<CProvinceValue>& values;
        bool always;
    } provinces[] = {{"Wants to Conquer", strategy.GetConquerList(), true},
                     {"Wants to Colonize", strategy.GetColonizeList(), false},
                     {"Wants to Explore", strategy.GetExploreList(), false},
                     {"Wants to Convert", strategy.GetConvertProvinceList(), false}};
    for (const auto& part : provinces) {
        const std::string entries = ProvinceEntries(part.values);
        if (part.always || !entries.empty()) text += std::string("\xA7W\n") + part.title + ": \xA7Y" + entries;
    }
    return text;
}
