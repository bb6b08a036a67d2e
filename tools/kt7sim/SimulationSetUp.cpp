/*
 * Writes the state of each country that holds land as a block of text, and enters a game through
 * the shared start routine. The dump goes through the country table by index, and for each country
 * goes through the same table again to print its relations. Units get lines of their own, and the
 * merchants come last, looked up centre by centre under the country's index. The dump only reads,
 * so it shows whatever the world holds at the moment of the call.
 */
#include "kt7sim/SimulationSetUp.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Conversions.h"
#include "country/Advisor.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/EnvoyPool.h"
#include "country/Relation.h"
#include "game/GameStart.h"
#include "map/CenterOfTrade.h"
#include "map/Province.h"
#include "map/TradeManagement.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Idea.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "rules/UnitType.h"

namespace {

// Countries that hold land, index 1 up.
template <class Work>
void ForEachSetUpCountry(Work&& work) {
    const CCountryDatabase& table = *GetCountryDatabase();
    // Entry 0 is passed over, and blocks come out in index order, so the same table gives the same
    // order of countries.
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        const CCountry* country = table.GetCountryByIndex(index);
        // A landless country is left out on both sides: it gets no block, and no other country's
        // relations name it.
        if (country && !country->GetProvinces().empty()) work(*country);
    }
}

std::string SetUpFixed(CFixedPoint value) { return FixedPointToString(value); }

void DumpSetUpUnits(std::ostream& out, const CCountry& country) {
    for (const auto& unit : country.GetUnits()) {
        // Kinds in the order first met, with their counts.
        std::vector<std::pair<std::string, int32_t>> counts;
        // Infantry, cavalry, infantry prints as "2 infantry 1 cavalry": the order follows the
        // sub-units, not the alphabet.
        for (const CSubUnit* sub : unit->GetSubUnits()) {
            // Sub-units without a type are counted together under "?".
            const std::string name = sub->GetType() ? sub->GetType()->GetName() : "?";
            auto kind = std::find_if(counts.begin(), counts.end(),
                                     [&name](const std::pair<std::string, int32_t>& entry) { return entry.first == name; });
            // Inserting may move the vector's storage, so the iterator must be taken from insert
            // before the count below uses it.
            if (kind == counts.end()) kind = counts.insert(counts.end(), {name, 0});
            ++kind->second;
        }
        // A unit without a location prints province 0. One without sub-units still gets its line,
        // ending at the colon.
        out << "  " << (unit->IsArmy() ? "army" : "navy") << " at "
            << (unit->GetLocation() ? unit->GetLocation()->GetId() : 0) << ":";
        for (const auto& [name, count] : counts) out << " " << count << " " << name;
        out << "\n";
    }
}

}  // namespace

void DumpSimulationSetUp(std::ostream& out) {
    const CTechnologyDatabase& technology = GetTechnologyDatabase();
    ForEachSetUpCountry([&](const CCountry& country) {
        out << country.GetTag().GetText() << " inflation = " << SetUpFixed(country.GetInflation())
            << " stability = " << SetUpFixed(country.GetStability())
            << " prestige = " << SetUpFixed(country.GetPrestige())
            << " war_exhaustion = " << SetUpFixed(country.GetWarExhaustion())
            << " treasury = " << SetUpFixed(country.GetTreasury())
            << " manpower = " << SetUpFixed(country.GetManpower()) << " / " << SetUpFixed(country.GetMaxManpower())
            << " army_tradition = " << SetUpFixed(country.GetArmyTradition())
            << " navy_tradition = " << SetUpFixed(country.GetNavyTradition()) << "\n";
        out << "  technology =";
        for (int32_t t = 0; t < technology.GetTableCount(); ++t)
            out << " " << technology.GetTable(t)->GetName() << " " << country.GetTechnology().GetLevel(t) << " "
                << SetUpFixed(country.GetTechnology().GetInvestment(t));
        out << "\n  advisors =";
        for (const CAdvisor* advisor : country.GetAdvisors())
            out << " \"" << advisor->GetName() << "\" " << advisor->GetSkill() << " @" << advisor->GetLocation();
        out << "\n  ideas =";
        // Null and invalid entries are skipped, so a gap in the list leaves no mark in the text.
        for (const CIdea* idea : country.GetIdeas())
            if (idea && idea->IsValid()) out << " " << idea->GetName();
        out << "\n  sub-units =";
        for (int32_t category = 0; category < CCountry::kUnitCategoryCount; ++category)
            out << " " << country.GetPreferredUnitType(category)->GetName();
        out << "\n  envoys =";
        for (int32_t kind = 0; kind < ENVOY_KIND_COUNT; ++kind)
            out << " " << SetUpFixed(country.GetEnvoyPool(kind)->GetCount());
        out << "\n  relations =";
        // The status read is this country's own towards the other, so a pair can appear twice,
        // once in each block, with different figures.
        ForEachSetUpCountry([&](const CCountry& other) {
            if (&other == &country) return;
            const CDiplomacyStatus* status = country.GetDiplomacyStatus(other.GetTag().GetIndex());
            // Leaves only this step of the inner walk; the next country is still visited.
            if (!status) return;
            out << " " << other.GetTag().GetText() << " " << SetUpFixed(status->GetValue()) << "/"
                << status->GetTrust() << "/" << status->GetDistrust();
        });
        out << "\n";
        // The units write whole lines, so the relations line has to be ended first.
        DumpSetUpUnits(out, country);
        out << "  merchants =";
        if (const CTradeManagement* trade = GetTradeManagement())
            for (const auto& centre : trade->GetCentersOfTrade()) {
                const CCoTMerchant* record = centre->GetMerchantRecord(country.GetTag().GetIndex());
                // A centre prints as province and count, such as "12:3" for three merchants in
                // province 12; records with no merchants are dropped.
                if (record && record->GetMerchantCount() > 0 && centre->GetLocation())
                    out << " " << centre->GetLocation()->GetId() << ":" << record->GetMerchantCount();
            }
        out << "\n";
    });
}

void StartSimGame(bool newGame, CAdvisorManagement& advisors, std::function<void()> monthlyUpdate) {
    SGameStartParts parts;
    // Only the address is kept, so the caller's advisors must outlive the start below.
    parts.advisorPools = &advisors;
    parts.monthlyUpdate = std::move(monthlyUpdate);
    StartLoadedOrNewGame(newGame, parts);
}
