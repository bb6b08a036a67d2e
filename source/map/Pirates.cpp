/*
 * Puts pirate fleets to sea. SpawnPirates picks a ship category for the zone, sizes the fleet by
 * the tax of the owned land around it, then builds a navy under the pirates' country with its
 * ships and sometimes an admiral, and tells the player if he owns a neighbour. Whatever can stop a
 * spawn is tested before the navy is made, so a null result leaves no half-built fleet behind.
 * GetNavySizeOf and GetPirateNavyLimit both count in thousandths of a ship, so a caller can
 * compare them directly.
 */
#include "map/Pirates.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryHistory.h"
#include "country/MessageHandler.h"
#include "data/Random.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/RebelManager.h"
#include "map/Terrain.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/GameView.h"
#include "rules/UnitType.h"
#include "text/TextFormat.h"
#include "rules/Settings.h"

namespace {

// Preferred-type categories of ships.
constexpr int32_t kPirateBigShip = 3;
constexpr int32_t kPirateLightShip = 4;
constexpr int32_t kPirateGalley = 5;
// A quarter of the fleets put to sea under an admiral, most of them (four in
// five) of small tradition, the rest of a great one.
constexpr int32_t kPirateLeaderCaller = 20;
constexpr int32_t kPirateTraditionCaller = 21;

bool PirateTypeValid(const CSubUnitDefinition* type) { return type && type->IsValid(); }

// The zone is an inland sea when its own water is: the terrain where its
// ships stand (its unit position lies in it). The coast's land stands on a
// land terrain wherever its units are, so it cannot tell.
bool PirateZoneIsInlandSea(const CProvince& zone) {
    // Without a map or a template the answer is no, which leaves SpawnPirates on the light or big
    // ship.
    const CMap* map = GetMap();
    const CProvinceTemplate* shape = zone.GetTemplate();
    if (!map || !shape) return false;
    const CTerrain* terrain = map->GetTerrainAt(shape->GetUnitPosition().x, shape->GetUnitPosition().y);
    return terrain && terrain->IsInlandSea();
}

std::string PrivateerName(const CCountryTag& sponsor) {
    TextSubstitutionList text = GetText(MakeSourceLocation("pirates", 1), "PRIVATEER_NAME");
    text.AddString("WHOS", sponsor.GetAdjective());
    return FormatText(text, GetSettings().GetTextVariantKey());
}

}  // namespace

CCountry* FindPiratesCountry() {
    if (!HasCountryDatabase()) return nullptr;
    const CCountryTag tag = GetCountryDatabase()->FindTag("PIR");
    return tag.IsValid() ? GetCountry(tag) : nullptr;
}

int32_t GetNavySizeOf(const CCountry& country) {
    int64_t ships = 0;
    // Summed in 64 bits and capped, since a thousandfold count could overflow the 32-bit result:
    // 12 ships give 12000.
    for (const auto& unit : country.GetUnits()) ships += unit->GetShipCount();
    return static_cast<int32_t>(std::min<int64_t>(ships * 1000, INT32_MAX));
}

int64_t GetPirateNavyLimit() {
    int64_t ports = 0;
    for (int32_t index = 0; HasCountryDatabase() && index < GetCountryDatabase()->GetCount(); ++index) {
        const CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
        if (country && country->GetNumOfProvinces() > 0) ports += static_cast<int64_t>(country->GetNumOfPorts()) * 1000;
    }
    // Thousandths again: 25 ports sum to 25000 and give 2500, two and a half ships, while 7 ports
    // give 700 and are raised to 1000. With no country table the loop does not run and the answer
    // is 1000 as well.
    return std::max<int64_t>(ports * 1000 / 10000, 1000);
}

CNavy* SpawnPirates(CProvince& seaZone, const CCountryTag& sponsor) {
    CCountry* pirates = FindPiratesCountry();
    if (!pirates) return nullptr;
    // The category falls back to the big ship when the pirates have no valid light one; an inland
    // sea overrides either choice. The owners are asked for the same category below.
    int32_t category = PirateTypeValid(pirates->GetPreferredUnitType(kPirateLightShip)) ? kPirateLightShip : kPirateBigShip;
    if (PirateZoneIsInlandSea(seaZone)) category = kPirateGalley;
    const CProvinceTemplate* zoneShape = seaZone.GetTemplate();
    const CMap* map = GetMap();
    if (!zoneShape || !map) return nullptr;
    int64_t taxSum = 0;
    bool owned = false;
    const CSubUnitDefinition* type = nullptr;
    CCountry* playerNeighbour = nullptr;
    for (int32_t i = 0; i < zoneShape->GetNumNeighbors(); ++i) {
        const int32_t id = zoneShape->GetNeighbor(i);
        CProvince* neighbour = id > 0 && id < map->GetProvinceCount() ? map->GetMapProvince(id) : nullptr;
        if (!neighbour || !neighbour->GetOwnerTag().IsValid()) continue;
        CCountry* owner = neighbour->GetOwnerCountry();
        if (!owner) continue;
        // The fraction of each province's tax is dropped before adding: 3.9 and 4.8 count as 7,
        // not 8.
        taxSum += neighbour->GetBaseTax().GetRaw() / 1000;
        // The first owned neighbour sets the type, and later ones replace it just while it is
        // still null or invalid, so the order of the neighbours matters.
        if (!owned || !PirateTypeValid(type)) type = owner->GetPreferredUnitType(category);
        owned = true;
        if (!playerNeighbour && owner->GetTag().GetIndex() == GetPlayerCountryIndex()) playerNeighbour = owner;
    }
    if (!owned) return nullptr;
    if (!PirateTypeValid(type)) type = pirates->GetPreferredUnitType(category);
    if (!PirateTypeValid(type)) return nullptr;
    // Integer division: a tax of 37 gives 3 ships, and 7 gives 0, raised to 1.
    const int64_t ships = std::max<int64_t>(taxSum / 10, 1);

    auto made = std::make_unique<CNavy>();
    // Kept for the work below, because made is empty once it has been moved into AddUnit.
    CNavy* navy = made.get();
    navy->SetId(GetRebelManager().NewRebelId());
    navy->SetName(pirates->GenerateUnitName(true, seaZone.GetId()));
    pirates->AddUnit(std::move(made));
    navy->SetOwner(pirates->GetTag());
    if (sponsor.IsValid()) {
        navy->SetName(PrivateerName(sponsor));
        navy->SetSponsor(sponsor);
    }
    navy->SetLocation(&seaZone);
    const CFixedPoint morale = pirates->GetNavalMorale();
    for (int64_t i = 0; i < ships; ++i) {
        auto ship = std::make_unique<CShip>();
        ship->SetId(GetRebelManager().NewRebelId());
        ship->SetName(pirates->GenerateRegimentName(*type, &seaZone, false));
        ship->SetType(type);
        ship->SetHome(&seaZone);
        ship->SetMorale(morale);
        navy->AddSubUnit(std::move(ship));
    }
    if (GetRandom(kPirateLeaderCaller) % 100 < 25) {
        auto leader = std::make_shared<CLeader>();
        AssignLeaderId(*leader);
        leader->SetName(pirates->GenerateLeaderName(false));
        leader->SetType(CLeader::ADMIRAL);
        // A first draw of 20 to 99 leads to a tradition of 0 to 29, one of 0 to 19 to a tradition
        // of 60 to 99; 30 to 59 cannot occur.
        const int32_t tradition = GetRandom(kPirateLeaderCaller) % 100 > 19
                                      ? GetRandom(kPirateTraditionCaller) % 30
                                      : GetRandom(kPirateTraditionCaller) % 40 + 60;
        leader->GenerateSkills(pirates->GetTag(), CFixedPoint(tradition * 1000));
        // The pirates' history keeps the leader; the fleet is its command.
        const CKT7Date today = GetCurrentGameDate();
        leader->SetActivationDate(today);
        pirates->AddLeader(static_cast<const CLeader*>(leader.get()));
        navy->SetLeader(leader.get());
        // Has to come last: the move hands over the shared pointer and leaves leader empty, so the
        // calls above must use it first.
        pirates->AddHistoryEntry(std::make_unique<CLeaderChange>(pirates, std::move(leader)), today);
    }
    if (playerNeighbour) {
        MessageParameterList parameters = playerNeighbour->UpdateTextParameters();
        parameters.Append({"PROV", seaZone.GetName()});
        parameters.Append({"MESSENGER", LocaliseMessageKey("MESSAGE_HEAD_MARS")});
        ShowMessage(CMessage(FindMessageType("PIRATES"), parameters, CCountryTag(), &seaZone, pirates->GetTag()));
    }
    return navy;
}
