/*
 * Writes the part of a snapshot that province actions can alter, from the provinces' own values to
 * leaders, units, risings and trade centres. ScriptEffectStateLines appends these lines last, and
 * its caller compares two snapshots by position. The groups therefore run from those with a steady
 * number of lines to the centres, whose number can grow during a case.
 */
#include "kt7sim/ScriptProvinceCases.h"

#include <sstream>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/RebelManager.h"
#include "map/TradeManagement.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "rules/Building.h"
#include "rules/Culture.h"
#include "rules/TradeGoods.h"

void AppendScriptProvinceStateLines(std::vector<std::string>& lines) {
    if (const CMap* map = GetMap()) {
        for (int32_t id = 1; id < map->GetProvinceCount(); ++id) {
            const CProvince* p = map->GetMapProvince(id);
            if (!p) continue;
            std::ostringstream line;
            // Slashes join values of one subject, here the natives' size, ferocity and
            // hostileness. The first is a raw number, the other two are written as they are.
            line << "province " << id << " values citysize " << p->GetCitySize().GetRaw() << " manpower "
                 << p->GetManpower().GetRaw() << " revolt_risk " << p->GetBaseRevoltRisk().GetRaw() << " nationalism "
                 << p->GetNationalism() << " natives " << p->GetNativeSize().GetRaw() << "/" << p->GetNativeFerocity()
                 << "/" << p->GetNativeHostileness() << " controller " << p->GetControllerTag().GetText() << " cores";
            // Cores follow the province's own order, so a changed order alone also makes the line
            // differ.
            for (const CCountryTag& core : p->GetCores()) line << " " << core.GetText();
            line << " hre " << p->IsInEmpire() << " goods " << (p->GetTradeGoods() ? p->GetTradeGoods()->GetName() : "-")
                 << " culture " << (p->GetCulture() ? p->GetCulture()->GetName() : "-") << " name " << p->GetName()
                 << " buildings";
            for (const CBuilding* building : p->GetBuildings()) line << " " << building->GetName();
            lines.push_back(line.str());
        }
    }
    const CCountryDatabase& table = *GetCountryDatabase();
    for (int32_t index = 1; index < table.GetCount(); ++index) {
        const CCountry* country = table.GetCountryByIndex(index);
        if (!country) continue;
        std::ostringstream line;
        line << "country " << country->GetTag().GetText() << " leaders";
        // Brackets keep the entries apart, as a leader's name may itself contain spaces.
        for (const CLeader* leader : country->GetLeaders())
            line << " [" << leader->GetName() << " " << leader->GetType() << " " << leader->GetFire() << "/"
                 << leader->GetShock() << "/" << leader->GetManuever() << "/" << leader->GetSiege() << "]";
        line << " units";
        // The id number tells apart units that share a name. A unit without a location is written
        // at province 0, an id the province loop above does not use.
        for (const auto& unit : country->GetUnits())
            line << " [" << unit->GetId().GetNumber() << " " << unit->GetName() << " at "
                 << (unit->GetLocation() ? unit->GetLocation()->GetId() : 0) << " x" << unit->GetSubUnitCount() << "]";
        lines.push_back(line.str());
    }
    // The recorded risings share one line, written even when there are none, so a new rising
    // changes this line and does not move those after it.
    std::ostringstream risings;
    risings << "risings";
    // An empty type becomes "-", so the fields keep their places when the line is read.
    for (const SRebelRising& rising : GetRebelManager().GetRecordedRisings())
        risings << " [rebels " << rising.province << " " << (rising.type.empty() ? "-" : rising.type) << " "
                << rising.regiments << " " << rising.friendTag.GetText() << "]";
    lines.push_back(risings.str());
    if (const CGameState* game = GetGameState())
        lines.push_back("game revolution_target " + game->GetRevolutionTarget().GetText());
    // Last: a centre made by a case adds a line.
    if (const CTradeManagement* trade = GetTradeManagement()) {
        for (const auto& centre : trade->GetCentersOfTrade()) {
            // A centre without a location has no province id to be named by, so it gets no line.
            if (!centre || !centre->GetLocation()) continue;
            std::ostringstream line;
            line << "centre " << centre->GetLocation()->GetId() << " merchants";
            for (int32_t i = 0; i < centre->GetRecordCount(); ++i)
                if (const CCoTMerchant* record = centre->GetMerchantRecord(i))
                    if (record->GetMerchantCount() != 0 || !record->GetEnroute().empty())
                        line << " " << record->GetTag().GetText() << ":" << record->GetMerchantCount() << "+"
                             << record->GetEnroute().size();
            lines.push_back(line.str());
        }
    }
}
