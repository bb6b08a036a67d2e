// The ledger's page of the player's colonies (13): each colony's settlers
// and yearly growth, what another colonist would cost the player, how
// likely and how long it travels, and the natives.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Conversions.h"
#include "core/FixedPoint.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "gui/TableLedgerData.h"
#include "ledger/LedgerRows.h"
#include "ledger/StatisticsLedger.h"
#include "map/Province.h"
#include "rules/Defines.h"
#include "rules/Modifier.h"
#include "rules/ModifierDefinitions.h"

namespace {

// The define of a colony's base growth a year.
constexpr size_t kColonyGrowthDefine = 12;

// Settlers a year: the base growth, a hundred for each whole of the colonial
// growth modifiers, less a hundred for each whole the maintenance falls
// short of full. Not held to any bound.
float ColonyGrowth(const CProvince& colony) {
    const CCountry* owner = GetCountry(colony.GetOwnerTag());
    const float base = GetDefines() ? ledger_rows::Thousandths(GetDefines()->GetCountryValue(kColonyGrowthDefine)) : 0.0f;
    const float global = owner ? ledger_rows::Thousandths(owner->GetTotalModifier().GetValue(MODIFIER_GLOBAL_COLONIAL_GROWTH)) : 0.0f;
    const float local = ledger_rows::Thousandths(colony.GetModifiers().GetValue(MODIFIER_LOCAL_COLONIAL_GROWTH));
    const float maintenance = owner ? ledger_rows::Thousandths(owner->GetColonialMaintenance()) : 0.0f;
    return base + 100.0f * (global + local) - 100.0f * (1.0f - maintenance);
}

}  // namespace

void CStatisticsLedger::BuildColoniesPage() {
    SetPageTitle("LEDGER_COLONIES");
    CTableLedgerData& model = NewTableModel(
        std::vector<std::string>{"LEDGER_PROVINCE", "LEDGER_POPULATION", "LEDGER_POPULATION_INCREMENTS", "LEDGER_COST",
                                 "LEDGER_CHANCE", "LEDGER_DAYS", "LEDGER_NATIVE_SIZE", "LEDGER_FEROCITY"},
        "Nation_Statistics");
    if (const CCountry* player = ledger_rows::PlayerCountry()) {
        const std::string perYear = LedgerText("bg_year");
        for (const int32_t id : player->GetProvinces()) {
            const CProvince* colony = ledger_rows::ProvinceOf(id);
            if (!colony || !colony->IsColony()) continue;
            std::string name = colony->GetName();
            if (name.empty()) continue;
            // Keyed by the id: two colonies of one name keep their rows.
            model.AddRow(
                IntToString(id),
                {CTableLedgerItem::TextAndTexts(std::move(name), {}, true, false, {}),
                 CTableLedgerItem::Integer(colony->GetCitySize().GetRaw() / 1000, {}, true),
                 CTableLedgerItem::TextAndTexts("(" + FloatToStringFixed(ColonyGrowth(*colony), 0) + "/" + perYear + ")",
                                                {}, true, false, {}),
                 CTableLedgerItem::Float(ledger_rows::Thousandths(player->GetColonizationCost(id)), false, true, {}, true),
                 CTableLedgerItem::Float(ledger_rows::Thousandths(player->GetColonistChance(id)), true, false, {}, true),
                 CTableLedgerItem::Float(static_cast<float>(player->GetColonistTravelTime(id)), false, false, {}, true),
                 CTableLedgerItem::Float(ledger_rows::Thousandths(colony->GetNativeSize()), false, false, {}, true),
                 CTableLedgerItem::Integer(colony->GetNativeFerocity(), {}, true)},
                true);
        }
    }
    // A gap between the second and the third column belongs to none.
    std::vector<SLedgerBox> headers, cells;
    AddLedgerColumnBoxes({{0, 100}, {100, 160}, {175, 250}, {250, 350}, {350, 425}, {425, 475}, {475, 550}, {550, 625}},
                         headers, cells);
    FinishTablePage("LEDGER_PROVINCE", std::move(headers), std::move(cells));
}
