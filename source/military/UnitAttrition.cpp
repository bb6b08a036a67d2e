// Attrition, supply and looting. An army wastes away where more troops
// stand than the land feeds; a fleet wastes away the longer it stays at sea
// and the farther from shore. Attrition runs once a month and on every
// arrival; its one random draw per call keeps every machine's ships sinking
// alike.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/MessageHandler.h"
#include "data/Random.h"
#include "game/GameRunCounts.h"
#include "game/GameState.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/RebelFaction.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/Modifier.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Settings.h"
#include "rules/StaticModifiers.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// The random log's name for the draw of an attrition step.
constexpr int32_t kAttritionCaller = 29;
// Military define: the share of the colonial range within which a coastal
// sea spares a fleet.
constexpr size_t kSafeRangeDefine = 36;
// A ship left with less strength than this sinks.
constexpr int32_t kShipSinkStrength = 10;
// Loot floats over the province at this height.
constexpr float kLootTextHeight = 3.0f;

CCountry* AttritionOwnerOf(const CUnit& unit) {
    // Null when the owner tag is invalid or no country database exists, so callers test the result
    // and then leave out the country's modifiers.
    return unit.GetOwner().IsValid() && HasCountryDatabase() ? GetCountry(unit.GetOwner()) : nullptr;
}

CFixedPoint AttritionClamp(int64_t raw) {
    // Sums run in 64 bits and are narrowed only here: a raw value beyond 32 bits stops at the
    // limit instead of wrapping round.
    return CFixedPoint(static_cast<int32_t>(std::clamp<int64_t>(raw, INT32_MIN, INT32_MAX)));
}

bool AttritionIsCoastalSea(const CProvince& province) {
    const CProvinceTemplate* shape = province.GetTemplate();
    // A province without a template counts as open sea, which costs a fleet the extra 5000 in
    // CNavy::GetAttrition.
    return shape && shape->IsSea() && shape->IsCoast();
}

// Where a fleet at sea suffers nothing.
enum class EFleetShelter { None, Port, HomeWaters, SafeRange };

EFleetShelter FleetShelterOf(const CNavy& fleet) {
    const CProvince* location = fleet.GetLocation();
    // A fleet with no location is treated as in port. Callers rely on this: once the answer is
    // None, the location is known to exist and may be dereferenced.
    if (!location || location->IsLand()) return EFleetShelter::Port;
    if (location->HasNeighborControlledBy(fleet.GetOwner())) return EFleetShelter::HomeWaters;
    const CCountry* owner = AttritionOwnerOf(fleet);
    // Reached only when no neighbour is controlled by the fleet's owner. Range alone is not
    // enough, since the sea must also be coastal.
    if (owner && AttritionIsCoastalSea(*location) &&
        owner->IsInColonialRange(location->GetId(), GetDefines()->GetMilitaryValue(kSafeRangeDefine)))
        return EFleetShelter::SafeRange;
    return EFleetShelter::None;
}

// The armies standing in the province, of any owner, less what a real
// leader's manuever offsets: the weight the land has to feed.
int64_t ArmyWeightAt(const CUnit& unit, const CProvince& location) {
    int64_t weight = 0;
    for (const CUnit* standing : location.GetUnits().GetUnits())
        if (standing->IsArmy()) weight += standing->GetTotalStrength().GetRaw();
    // Only the asking unit's leader counts, so two armies in one province can get different
    // weights. With armies of 6.000 and 5.000 and a manuever of 3, the weight is 11000 - 3000 =
    // 8000.
    if (unit.HasLeader()) weight -= static_cast<int64_t>(unit.GetLeader()->GetManuever()) * 1000;
    return weight;
}

// The troops the location feeds for the unit, in whole regiments: a rebel
// army of a faction takes the faction's limit.
int64_t ArmySupplyRegiments(const CUnit& unit, const CProvince& location) {
    CFixedPoint supply = location.GetSupplyLimit(unit.GetOwner());
    // Rebels without a faction keep the province's ordinary limit.
    if (unit.GetOwner().IsRebels())
        if (const CRebelFaction* faction = FindRebelFactionOfUnit(unit)) supply = faction->GetSupplyLimit(location);
    // The fraction is dropped: a limit of 8.700 feeds 8 regiments.
    return supply.GetRaw() / 1000;
}

TextSubstitutionList AttritionText(int32_t site, const char* key) {
    // The site number tells the text calls of this file apart; 1 to 11 are each used once below.
    return GetText(MakeSourceLocation("unitattrition", site), key);
}

std::string ShowAttritionText(const TextSubstitutionList& text) {
    return FormatText(text, GetSettings().GetTextVariantKey());
}

bool AttritionIsPlayers(const CCountryTag& tag) { return tag.IsValid() && tag.GetIndex() == GetPlayerCountryIndex(); }

}  // namespace

// --- the attrition value -------------------------------------------------------------------

CFixedPoint CUnit::GetAttrition() const {
    // Works in thousandths throughout: the weight in the province plus its own attrition, scaled
    // by the country's modifier, less what the land feeds, and capped by the province's maximum.
    const CProvince* location = GetLocation();
    if (!location) return CFixedPoint(0);
    int64_t weight = ArmyWeightAt(*this, *location) + location->GetAttritionFor(GetOwner()).GetRaw();
    // The modifier scales the whole weight before supply is taken off, so a small change can
    // decide everything. At a weight of 10000 with 9000 fed, -10% gives 10000 * 900 / 1000 = 9000
    // and no attrition at all.
    if (const CCountry* owner = AttritionOwnerOf(*this))
        weight = weight * (1000 + owner->GetTotalModifier().GetValue(MODIFIER_LAND_ATTRITION).GetRaw()) / 1000;
    const int64_t fed = ArmySupplyRegiments(*this, *location) * 1000;
    if (weight <= fed) return CFixedPoint(0);
    // The maximum is in whole percent. A weight of 10800 with 8000 fed leaves 2800, or 2.8%; under
    // a maximum of 2 it would be 2000.
    return AttritionClamp(std::min<int64_t>(weight - fed, static_cast<int64_t>(location->GetMaxAttrition()) * 1000));
}

CFixedPoint CNavy::GetAttrition() const {
    // Fleets of computer-run countries never suffer attrition, wherever they are.
    if (IsComputerControlled(GetOwner().GetIndex())) return CFixedPoint(0);
    if (FleetShelterOf(*this) != EFleetShelter::None) return CFixedPoint(0);
    // Raw 1000 is one percent. Three months in open sea under a leader with manuever 2 make 1000 +
    // 6000 + 5000 - 2000 = 10000; a modifier of -20% brings that to 8000, or 8%. GetAttritionText
    // spells out the same figures, so both must change together.
    int64_t attrition = 1000 + 2000LL * GetMonthsAtSea();
    if (!AttritionIsCoastalSea(*GetLocation())) attrition += 5000;
    if (HasLeader()) attrition -= static_cast<int64_t>(GetLeader()->GetManuever()) * 1000;
    if (const CCountry* owner = AttritionOwnerOf(*this))
        attrition = attrition * (1000 + owner->GetTotalModifier().GetValue(MODIFIER_NAVAL_ATTRITION).GetRaw()) / 1000;
    // A strong leader can push the sum below zero; attrition never heals a fleet.
    return AttritionClamp(std::max<int64_t>(attrition, 0));
}

// --- supply and looting --------------------------------------------------------------------

bool CUnit::HasSupply() const {
    const CProvince* location = GetLocation();
    if (IsStranded() || !location || !location->HasOwner()) return false;
    const CCountryTag& owner = GetOwner();
    // War is tested against the controller, not the owner, so an occupied province supplies the
    // side that holds it.
    if (!IsAtWarWith(location->GetControllerTag(), owner)) return true;
    const CProvinceTemplate* shape = location->GetTemplate();
    if (!shape) return false;
    // In enemy-held land, supply must come from a directly adjoining province that has an owner,
    // is not held by an enemy and is open to this unit's country. The search goes no further than
    // one step.
    for (int32_t i = 0; i < shape->GetNumNeighbors(); ++i) {
        const CProvince* neighbour = GetProvince(shape->GetNeighbor(i));
        if (!neighbour || neighbour == location || !neighbour->HasOwner()) continue;
        if (IsAtWarWith(neighbour->GetControllerTag(), owner)) continue;
        if (HasAccessToProvince(owner, *neighbour)) return true;
    }
    return false;
}

bool CUnit::CanLoot() const {
    const CProvince* location = GetLocation();
    // Each province is looted once: the looted flag set by Loot turns away the next army until it
    // is cleared.
    if (!IsArmy() || IsEmbarked() || !location || !location->IsLand() || location->IsLooted()) return false;
    if (!location->HasOwner() || location->GetOwnerTag() == GetOwner()) return false;
    // Here the province's owner must be the enemy, whoever controls it.
    return IsAtWarWith(location->GetOwnerTag(), GetOwner());
}

void CUnit::Loot() {
    CProvince* location = GetLocation();
    if (!location) return;
    // Loot makes no check of its own beyond the location; ApplyAttrition asks CanLoot first. The
    // looter's country gains the province's base tax as income.
    const CFixedPoint tax = location->GetBaseTax();
    if (CCountry* owner = AttritionOwnerOf(*this)) owner->AddIncome(0, tax);
    location->SetLooted();
    // Only display depends on who the local player is; the income and the looted flag above must
    // be the same on every machine.
    if (AttritionIsPlayers(GetOwner()))
        if (CGraphicalMap* map = GetGraphicalMap())
            map->ShowProvinceText(*location, "ProvinceTaxText", "+" + FixedPointToStringFixed(tax, 2), kLootTextHeight);
}

// --- applying it ----------------------------------------------------------------------------

void CUnit::ApplyAttrition(int32_t& lost) {
    // Set before any return, so the caller gets zero when the unit is spared.
    lost = 0;
    // One draw whatever follows, so every machine's stream moves alike.
    const int32_t roll = GetRandom(kAttritionCaller);
    const bool logging = IsRandomLogEnabled();
    if (logging) {
        const CCountry* owner = AttritionOwnerOf(*this);
        LogLine(LOG_RANDOM, "unitattrition", 1) << (owner ? owner->GetName() : GetOwner().GetText());
        LogLine(LOG_RANDOM, "unitattrition", 2) << (IsArmy() ? "Army" : "Navy");
        LogLine(LOG_RANDOM, "unitattrition", 3) << GetId().GetNumber();
        LogLine(LOG_RANDOM, "unitattrition", 4) << (m_location ? m_location->GetName() : std::string());
        if (IsArmy()) LogLine(LOG_RANDOM, "unitattrition", 5) << FixedPointToStringFixed(GetTotalStrength(), 3);
    }
    if (IsInBattle() || GetOwner().IsPirates()) return;

    // Taken before Loot marks the province, so the looting cannot influence the value it halves.
    CFixedPoint attrition = GetAttrition();
    // An unsupplied army that can loot does so even when its attrition is zero. Loot halves the
    // loss: 2800 * 1000 / 2000 = 1400.
    if (!HasSupply() && CanLoot()) {
        Loot();
        attrition = CFixedPoint(static_cast<int32_t>(static_cast<int64_t>(attrition.GetRaw()) * 1000 / 2000));
    }
    // Turns percent into strength: 2800 * 10 / 1000 = 28, so 0.028 is lost by each subunit hit.
    // Attrition below 0.100 rounds to zero and ends the step.
    const int32_t factor = static_cast<int32_t>(static_cast<int64_t>(attrition.GetRaw()) * 10 / 1000);
    if (logging) LogLine(LOG_RANDOM, "unitattrition", 6) << "Attrition factor " << factor;
    if (factor <= 0) return;

    const bool playerOwned = AttritionIsPlayers(GetOwner());
    int32_t sunk = 0;
    bool removed = false;
    // Walk a copy, because RemoveSubUnit is called on this unit inside the loop and the live list
    // must not change under the iterator.
    const std::vector<CSubUnit*> subUnits(m_subUnits.begin(), m_subUnits.end());
    for (CSubUnit* subUnit : subUnits) {
        if (subUnit->IsRegiment()) {
            // Counts regiments only, in thousandths: three regiments at a factor of 28 report 84.
            // Ships add nothing.
            lost += factor;
            subUnit->SetStrength(subUnit->GetStrength() - CFixedPoint(factor));
            // Mercenaries drained to nothing go; regulars wait for men.
            if (subUnit->IsMercenary() && subUnit->GetStrength() <= CFixedPoint(0)) {
                CountGameRunLoss(*subUnit);
                RemoveSubUnit(subUnit);
                removed = true;
            }
            continue;
        }
        // The whole percent serves as a chance out of ten, so 3.900 gives 3. Below 1.000 no ship
        // is hit, and from 10.000 on every ship is.
        const int32_t chance = attrition.GetRaw() / 1000;
        // The single draw is spread over the ships by their ids, without further draws. With id 7
        // and roll 13, 91 % 10 is 1, which is hit at a chance of 3. Unsigned arithmetic makes an
        // overflowing product wrap identically everywhere.
        const uint32_t shipRoll =
            static_cast<uint32_t>(subUnit->GetId().GetNumber()) * static_cast<uint32_t>(roll) % 10u;
        if (logging) {
            LogLine(LOG_RANDOM, "unitattrition", 7) << "Chance to attrition remove " << chance;
            LogLine(LOG_RANDOM, "unitattrition", 8) << "Attr compare " << shipRoll;
        }
        if (static_cast<int64_t>(shipRoll) >= chance) continue;
        subUnit->SetStrength(subUnit->GetStrength() - CFixedPoint(factor));
        // A ship at 0.035 hit by a factor of 30 falls to 0.005, under the limit of 0.010, and
        // sinks; one at 0.050 sails on with 0.020.
        if (subUnit->GetStrength() >= CFixedPoint(kShipSinkStrength)) continue;
        // This count feeds the message alone. The deletion below goes by the removed flag, which
        // does not depend on the local player.
        if (playerOwned) ++sunk;
        if (logging) LogLine(LOG_RANDOM, "unitattrition", 9) << "Attrition removed unit " << subUnit->GetId().GetNumber();
        // Count the loss while the ship still belongs to the fleet.
        CountGameRunLoss(*subUnit);
        RemoveSubUnit(subUnit);
        removed = true;
    }

    // One message covers all ships the fleet lost in this call.
    if (sunk > 0) {
        MessageParameterList parameters;
        parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_ADM")});
        parameters.Append({"PROV", m_location ? m_location->GetName() : std::string()});
        parameters.Append({"NUMBER", std::to_string(sunk)});
        ShowMessage(CMessage(FindMessageType("SHIPSUNK"), parameters, GetOwner(), m_location, CCountryTag()));
    }
    // Only a unit emptied by this call is deleted here; one that was already empty is left to
    // other code.
    if (removed && GetSubUnitCount() == 0) {
        // An emptied unit's leader is lost with it.
        if (HasLeader()) {
            CLeader* leader = GetLeader();
            if (CCountry* owner = AttritionOwnerOf(*this)) owner->RemoveLeader(leader);
            SetLeader(nullptr);
        }
        // Queued rather than deleted at once, so the caller can go on using the unit after this
        // returns.
        if (CGameState* game = GetGameState()) game->QueueUnitDeletion(*this);
    }
}

// --- the tooltip ----------------------------------------------------------------------------

std::string CUnit::GetAttritionText() const {
    const CProvince* location = GetLocation();
    if (!location) return std::string();
    std::string text;
    TextSubstitutionList weight = AttritionText(1, "ATTRITION_WEIGHT");
    // The bare weight, before the province's own attrition and the country's modifier are applied,
    // so it need not equal what GetAttrition compares with the supply.
    weight.AddString("VALUE", FixedPointToStringFixed(AttritionClamp(ArmyWeightAt(*this, *location)), 3));
    text += ShowAttritionText(weight) + "\n";

    // The province's attrition sources, its winter always left out.
    CModifier sources(location->GetModifiers());
    // The winter is subtracted from a local copy; the province's own modifiers stay as they are.
    if (const CStaticModifier* winter = location->GetWinterModifier()) sources.Subtract(*winter);
    text += sources.GetSourcesText(MODIFIER_ATTRITION, CFixedPoint(1000));

    // Shows the province's limit with its fraction, while GetAttrition uses whole regiments and,
    // for faction rebels, the faction's limit.
    text += ShowAttritionText(AttritionText(2, "SUPPLY_LIMIT")) + ": \xA7Y" +
            FixedPointToStringFixed(location->GetSupplyLimit(GetOwner()), 2) + "\xA7W\n";
    // Cut to whole percent: 2.8 is shown as 2.
    text += "=> \xA7Y" + std::to_string(GetAttrition().GetRaw() / 1000) + "\xA7W%\n";
    TextSubstitutionList maximum = AttritionText(3, "ATTRITION_MAX");
    maximum.AddInt("VALUE", location->GetMaxAttrition());
    text += ShowAttritionText(maximum);

    if (const CArmy* army = dynamic_cast<const CArmy*>(this)) {
        TextSubstitutionList reinforce = AttritionText(4, "REINFORCE_INFO_TEXT");
        reinforce.AddInt("VALUE", army->GetReinforcementNeed().GetRaw());
        // Multiplying by 100.000 turns a share into percent: 0.250 is shown as 25.0.
        reinforce.AddString("LOCAL", FixedPointToStringFixed(FixedMultiply(army->GetReinforceLocationFactor(),
                                                                           CFixedPoint(100000)),
                                                             1));
        const CCountry* owner = AttritionOwnerOf(*this);
        const CFixedPoint speed = owner ? owner->GetTotalModifier().GetValue(MODIFIER_REINFORCE_SPEED) : CFixedPoint(0);
        reinforce.AddString("COUNTRY", FixedPointToStringFixed(FixedMultiply(speed, CFixedPoint(100000)), 1));
        text += "\n" + ShowAttritionText(reinforce);
    }
    return text;
}

std::string CNavy::GetAttritionText() const {
    // Uses the same shelter test as CNavy::GetAttrition, so the reason given matches the zero it
    // returns.
    switch (FleetShelterOf(*this)) {
        case EFleetShelter::Port: return ShowAttritionText(AttritionText(5, "ATTR_SHIP_AT_PORT"));
        case EFleetShelter::HomeWaters: return ShowAttritionText(AttritionText(6, "ATTR_HOME_WATERS"));
        case EFleetShelter::SafeRange: return ShowAttritionText(AttritionText(7, "ATTR_SAFE_RANGE"));
        case EFleetShelter::None: break;
    }
    // The figures are written out to mirror the raw 1000, 2000 a month and 5000 of
    // CNavy::GetAttrition. They are listed unsummed, with the country's modifier sources after
    // them.
    std::string text = "+1% " + ShowAttritionText(AttritionText(8, "ATTR_BASE")) + "\n";
    if (GetMonthsAtSea() != 0)
        text += "+" + std::to_string(2 * GetMonthsAtSea()) + "% " + ShowAttritionText(AttritionText(9, "ATTR_TIME_AT_SEA")) + "\n";
    if (!AttritionIsCoastalSea(*GetLocation())) text += "+5% " + ShowAttritionText(AttritionText(10, "ATTR_OPEN_SEA")) + "\n";
    if (HasLeader())
        text += "-" + std::to_string(GetLeader()->GetManuever()) + "% " + ShowAttritionText(AttritionText(11, "ATTR_LEADER"));
    if (const CCountry* owner = AttritionOwnerOf(*this))
        text += owner->GetTotalModifier().GetSourcesText(MODIFIER_NAVAL_ATTRITION, CFixedPoint(1000));
    return text;
}
