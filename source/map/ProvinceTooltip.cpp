// The tooltip of a province on the world map, for the local player: terra
// incognita while the player has not discovered it, otherwise its name and
// owner, the colonial or ship supply range while a game runs, and what the
// map mode of the screen it is shown on is about.
#include <cstdint>
#include <string>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "gui/TooltipData.h"
#include "map/CenterOfTrade.h"
#include "map/Continent.h"
#include "map/Map.h"
#include "map/MapScreen.h"
#include "map/MapText.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/ProvinceTexts.h"
#include "map/Terrain.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/Religion.h"
#include "text/TextFormat.h"

namespace {

// The colonial and ship ranges start from this distance (shown when no
// port qualifies).
constexpr int32_t kTooltipNoRange = 99999000;
// The military define that scales the colonial range into the ship supply range.
constexpr size_t kTooltipShipRangeDefine = 36;
constexpr int32_t kTooltipTerrainSlots = 256;

std::string TooltipText(const SSourceLocation& location, const std::string& key) {
    return LocaliseMapText(location, key);
}

// The nearest of the player's home ports that can send ships or colonists
// (a city with the player's core, neither blockaded nor occupied), and how
// far it is.
struct STooltipRange {
    CFixedPoint best{kTooltipNoRange};
    const CProvince* source = nullptr;
};

STooltipRange TooltipNearestPort(const CCountry& player, const CProvince& province) {
    STooltipRange range;
    for (const int32_t id : player.GetProvinces()) {
        const CProvince* port = GetProvince(id);
        if (!port->IsCity() || !port->HasCore(player.GetTag()) || !port->IsOwnedPort() || port->IsBlockaded() ||
            port->IsOccupied())
            continue;
        // The envoys' way ends in an owner area, so it never reaches a sea:
        // ships are measured by the map distance from their port.
        const CFixedPoint distance =
            province.IsLand() ? player.GetDistance(id, province.GetId()) : port->GetDistanceToProvince(province);
        if (distance < range.best) {
            range.best = distance;
            range.source = port;
        }
    }
    return range;
}

// A neighbour in the owner area of the player's capital names the source
// instead: the first (colonial range) or the last (ship supply) in template
// order. A player without a capital area has none.
const CProvince* TooltipHomeNeighbour(const CCountry& player, const CProvince& province, bool last) {
    const CProvince* capital = player.GetCapitalProvince();
    const COwnerArea* home = capital ? capital->GetOwnerArea() : nullptr;
    if (!home || !province.GetTemplate()) return nullptr;
    const CProvince* found = nullptr;
    for (const SNeighbor& entry : province.GetTemplate()->GetNeighbors()) {
        const CProvince* neighbour = GetProvince(entry.id);
        if (neighbour->GetOwnerArea() != home) continue;
        found = neighbour;
        if (!last) break;
    }
    return found;
}

void AppendTooltipRanges(const CProvince& province, const CCountry& player, std::string& header) {
    const std::string white = ProvinceColour('W');
    if (province.IsLand() && !province.GetOwnerTag().IsValid()) {
        STooltipRange range = TooltipNearestPort(player, province);
        if (const CProvince* home = TooltipHomeNeighbour(player, province, false)) range.source = home;
        if (!range.source) return;
        const CFixedPoint colonial = player.GetColonialRange();
        header += "\n" + TooltipText(KT7_TEXT_LOCATION, "LEDGER_COLONIAL_RANGE") + ": " +
                  ProvinceColour(range.best > colonial ? 'R' : 'Y') + FixedPointToStringFixed(range.best, 0) + white +
                  "/" + FixedPointToStringFixed(colonial, 0) + " <= " + range.source->GetName() + "\n";
        return;
    }
    if (province.IsLand() || !province.GetTemplate() || !province.GetTemplate()->IsCoast()) return;
    STooltipRange range = TooltipNearestPort(player, province);
    if (const CProvince* home = TooltipHomeNeighbour(player, province, true)) range.source = home;
    if (range.source) {
        const CFixedPoint reach =
            FixedMultiply(GetDefines()->GetMilitaryValue(kTooltipShipRangeDefine), player.GetColonialRange());
        header += "\n" + TooltipText(KT7_TEXT_LOCATION, "SHIP_SUPPLY_RANGE") + ": " +
                  ProvinceColour(reach < range.best ? 'R' : 'Y') + FixedPointToStringFixed(range.best, 0) + white + "/" +
                  FixedPointToStringFixed(reach, 1) + " <= " + range.source->GetName() + "\n";
    }
    if (province.GetPatrol() != 0) {
        TextSubstitutionList patrol = GetText(KT7_TEXT_LOCATION, "PATROL_COUNTER");
        patrol.AddInt("NUM", province.GetPatrol());
        header += RenderProvinceText(patrol);
    } else {
        header += "\n" + TooltipText(KT7_TEXT_LOCATION, "SHIP_NO_PATROL");
    }
}

std::string TooltipFortLine(const CProvince& province) {
    const int32_t fort = province.GetFortLevel();
    return "\n" + TooltipText(KT7_TEXT_LOCATION, "FORT_LEVEL") + ": " +
           (fort < 1 ? TooltipText(KT7_TEXT_LOCATION, "none") : IntToString(fort));
}

// The holders' flags: the occupier's and the owner's, or the owner's alone.
std::string TooltipOwnerMarkup(const CProvince& province) {
    if (province.IsOccupied())
        return " - ( @" + province.GetControllerTag().GetText() + "/@" + province.GetOwnerTag().GetText() + ")";
    if (province.HasOwner()) return " - ( @" + province.GetOwnerTag().GetText() + ")";
    return std::string();
}

// The body text of the terrain map mode: each terrain's share of the
// province's pixels, green above 40 %, yellow above 10 %, else grey.
std::string TooltipTerrainShares(const CProvince& province) {
    const CProvinceTemplate* shape = province.GetTemplate();
    const CMap* map = GetMap();
    if (!shape || !map) return std::string();
    int64_t sum = 0;
    for (int32_t j = 0; j < kTooltipTerrainSlots; ++j) sum += shape->GetTerrainPixelCount(j);
    std::string text;
    if (sum <= 0) return text;
    for (int32_t j = 0; j < kTooltipTerrainSlots; ++j) {
        const int32_t count = shape->GetTerrainPixelCount(j);
        const CTerrain* terrain = count > 0 ? map->GetTerrainByIndex(j) : nullptr;
        if (!terrain) continue;
        const float share = static_cast<float>(count) * 100.0f / static_cast<float>(sum);
        const char colour = share > 40.0f ? 'G' : (share > 10.0f ? 'Y' : 'g');
        text += terrain->GetName() + ": " + ProvinceColour(colour) + FloatToStringFixed(share, 2) + ProvinceColour('W') + "%\n";
    }
    return text;
}

// The key of the first relation the player's record towards the owner holds.
const char* TooltipRelationKey(const CCountry* player, const CCountryTag& owner) {
    const CDiplomacyStatus* status = player ? player->GetDiplomacyStatus(owner.GetIndex()) : nullptr;
    if (player && IsAtWarWith(player->GetTag(), owner)) return "ATWARWITHUS";
    if (!status) return "NEUTRAL";
    if (status->IsComradeInArms()) return "OURWARALLY";
    if (status->IsInUnionUnder()) return "LEADUNIONSUS";
    if (status->HasUnion()) return "INUNIONUS";
    // The owner is our vassal when we are its overlord, and the other way round.
    if (status->IsOverlordOf()) return "OURVASSAL";
    if (status->IsVassalOf()) return "LEADVASSALWE";
    if (status->HasRoyalMarriage()) return "ROYALMARRIAGEWE";
    if (status->HasAlliance()) return "ALLIEDWITHTHEM";
    if (status->IsGuaranteeing()) return "WEGUARANTEED";
    if (status->IsGuaranteedBy()) return "THEYGUARANTING";
    return "NEUTRAL";
}

void AppendTooltipTrade(const CProvince& province, STooltipData& tooltip) {
    const CCenterOfTrade* center = province.GetCenterOfTrade();
    const CProvince* location = center ? center->GetLocation() : nullptr;
    if (!location) return;
    tooltip.header += " - " + TooltipText(KT7_TEXT_LOCATION, "PROVIRO_COT") + " " + location->GetName();
    const CCoTMerchant* record = center->GetMerchantRecord(GetPlayerCountryIndex());
    TextSubstitutionList body = GetText(KT7_TEXT_LOCATION, "OL_COT_DESC");
    body.AddString("TOTAL", FixedPointToStringFixed(center->GetValue(), 2));
    body.AddInt("NUM", record ? record->GetMerchantCount() : 0);
    body.AddString("VALUE", FixedPointToStringFixed(record ? record->GetValue() : CFixedPoint(0), 2));
    tooltip.text = RenderProvinceText(body);
    if (record && !record->GetEnroute().empty()) {
        TextSubstitutionList enroute = GetText(KT7_TEXT_LOCATION, "OL_ENROUTE_COT_DESC");
        enroute.AddInt("NUM", static_cast<int32_t>(record->GetEnroute().size()));
        enroute.AddString("DATE", record->GetEnroute().front().GetDate().ToDisplayString());
        tooltip.text += "\n" + RenderProvinceText(enroute);
    }
}

}  // namespace

STooltipData CProvince::GetTooltip() const {
    STooltipData tooltip;
    const bool frontEnd = m_screen && m_screen->IsFrontEnd();
    const int32_t playerIndex = GetPlayerCountryIndex();
    if (IsDiscoveryOn() && !IsDiscoveredBy(playerIndex) && !frontEnd) {
        tooltip.header = TooltipText(KT7_TEXT_LOCATION, "TERRA_INCOGNITA");
        tooltip.text = TooltipText(KT7_TEXT_LOCATION, "TI_DESC");
        return tooltip;
    }
    const CCountry* player = GetCountryDatabase()->GetCountryByIndex(playerIndex);
    const CCountry* owner = GetOwnerCountry();
    std::string& header = tooltip.header;
    header = GetName();
    if (m_owner.IsValid()) header += " (" + m_owner.GetName() + ")";
    const bool inGame = IsGameInProgress();
    if (inGame && player) AppendTooltipRanges(*this, *player, header);

    const bool land = IsLand();
    switch (m_screen ? m_screen->GetMapMode() : MAP_MODE_POLITICAL) {
    case MAP_MODE_TERRAIN: {
        if (land) header += TooltipOwnerMarkup(*this);
        static const char* const kWinterKeys[] = {"MILD_WINTER", "NORMAL_WINTER", "SEVERE_WINTER"};
        if (m_winter >= 1 && m_winter <= 3) header += "\n" + TooltipText(KT7_TEXT_LOCATION, kWinterKeys[m_winter - 1]);
        if (!frontEnd && land) header += TooltipFortLine(*this);
        tooltip.text = TooltipTerrainShares(*this);
        break;
    }
    case MAP_MODE_POLITICAL:
        if (!land) break;
        header += TooltipOwnerMarkup(*this);
        if (inGame) header += TooltipFortLine(*this);
        break;
    case MAP_MODE_RELIGION:
        if (!land) break;
        header += "\n" + TooltipText(KT7_TEXT_LOCATION, "PROVIRO_REL") + ": " +
                  (m_religion ? m_religion->GetDisplayName() : std::string());
        if (owner && owner->GetReligion() != m_religion)
            header += "\n" + TooltipText(KT7_TEXT_LOCATION, "PROVIRO_SREL") + ": " +
                      (owner->GetReligion() ? owner->GetReligion()->GetDisplayName() : std::string());
        header += TooltipFortLine(*this);
        break;
    case MAP_MODE_EMPIRE:
        if (!land) break;
        if (m_inEmpire) header += "\n" + TooltipText(KT7_TEXT_LOCATION, "PROVIRO_EMPIRE");
        header += TooltipFortLine(*this);
        break;
    case MAP_MODE_TRADE:
        AppendTooltipTrade(*this, tooltip);
        break;
    case MAP_MODE_RELATIONS:
        if (!land || !HasOwner()) break;
        header += "\n " + m_owner.GetName() + ": " + TooltipText(KT7_TEXT_LOCATION, TooltipRelationKey(player, m_owner));
        header += TooltipFortLine(*this);
        break;
    case MAP_MODE_REGION: {
        for (const CRegion* region : m_regions) header += "\n - " + region->GetName();
        if (m_continent) {
            std::string name = m_continent->GetName();
            CapitaliseFirst(name);
            header += "\n" + name;
        }
        break;
    }
    case MAP_MODE_CULTURE:
        if (m_culture && m_culture->IsValid() && m_culture->GetGroup())
            header += "\n" + m_culture->GetGroup()->GetName() + " (" + m_culture->GetName() + ")";
        break;
    default:
        break;
    }
    return tooltip;
}
