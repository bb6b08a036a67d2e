// The map modes: what each province's two colours tell the player (its
// owner, religion, culture, region, centre of trade, standing in the empire
// or towards one country), and which of the models standing on the
// provinces each mode shows. A colouring runs only when a screen picks or
// re-applies a mode; the colours do not follow the game by themselves.
#include <functional>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Empire.h"
#include "country/Relation.h"
#include "graphics/Color.h"
#include "graphics/GraphicalObject.h"
#include "map/CenterOfTrade.h"
#include "map/Continent.h"
#include "map/Map.h"
#include "map/MapScreen.h"
#include "map/Province.h"
#include "mapview/ProvinceManager.h"
#include "mapview/ProvinceMapEntry.h"
#include "rules/Culture.h"
#include "rules/GameView.h"
#include "rules/Religion.h"

namespace {

// Colours are packed as the device takes them: each channel x 255,
// truncated (0.3 gives 76, 0.9 229).
uint32_t MapModePack(float red, float green, float blue) { return CColor(red, green, blue, 1.0f).GetArgb(); }

const uint32_t kMapModeGrey = MapModePack(0.5f, 0.5f, 0.5f);
const uint32_t kMapModeEmbargo = MapModePack(0.2f, 0.2f, 0.2f);
const uint32_t kMapModeEmperor = MapModePack(0.0f, 0.8f, 0.0f);
const uint32_t kMapModeElector = MapModePack(0.0f, 0.6f, 0.0f);
const uint32_t kMapModeEmpireMember = MapModePack(0.0f, 0.3f, 0.0f);
const uint32_t kMapModeOwnCore = MapModePack(0.0f, 0.9f, 0.0f);
const uint32_t kMapModeWarAlly = MapModePack(0.0f, 0.8f, 0.9f);
const uint32_t kMapModeDependency = MapModePack(0.0f, 0.7f, 0.0f);
const uint32_t kMapModeAlliance = MapModePack(0.0f, 0.7f, 0.7f);
const uint32_t kMapModeAtWar = MapModePack(0.7f, 0.0f, 0.0f);
const uint32_t kMapModeRoyalMarriage = MapModePack(0.0f, 0.5f, 0.5f);

void MapModeSet(CProvinceMapEntry& entry, uint32_t first, uint32_t second) {
    entry.SetColour(0, first);
    entry.SetColour(1, second);
}

// The player's country: its index in the country table (-1 for none) and
// its tag (the empty tag for none).
int32_t MapModePlayerIndex() { return GetPlayerCountryIndex(); }

CCountryTag MapModeTagOfIndex(int32_t index) {
    const CCountry* country = index > 0 ? GetCountryDatabase()->GetCountryByIndex(index) : nullptr;
    return country ? country->GetTag() : CCountryTag();
}

// Walks the entries 1 .. n - 1 with their live provinces. With the
// discovery rule a province the player has not discovered is painted
// undiscovered in both colours and left there.
void MapModeColourEach(const std::vector<CProvinceMapEntry*>& entries, const CMap& map, bool discoveryRule,
                       const std::function<void(CProvinceMapEntry&, const CProvince&)>& colour) {
    const int32_t player = MapModePlayerIndex();
    for (size_t id = 1; id < entries.size(); ++id) {
        CProvinceMapEntry* entry = entries[id];
        if (!entry) continue;
        const CProvince* province = map.GetMapProvince(entry->GetProvinceId());
        if (!province) continue;
        if (discoveryRule && !province->IsDiscoveredBy(player)) {
            MapModeSet(*entry, CProvinceManager::kUndiscoveredColour, CProvinceManager::kUndiscoveredColour);
            continue;
        }
        colour(*entry, *province);
    }
}

// The owner's colour; the controller's second when another real country
// holds the province.
void MapModeOwnerColours(CProvinceMapEntry& entry, const CProvince& province) {
    const CCountry* owner = province.HasOwner() ? GetCountry(province.GetOwnerTag()) : nullptr;
    if (!owner) {
        MapModeSet(entry, CProvinceManager::kNoOwnerColour, CProvinceManager::kNoOwnerColour);
        return;
    }
    const uint32_t first = owner->GetColor().GetArgb();
    uint32_t second = first;
    const CCountryTag& controller = province.GetControllerTag();
    if (controller.IsValid() && controller.GetIndex() != province.GetOwnerTag().GetIndex())
        if (const CCountry* holder = GetCountry(controller)) second = holder->GetColor().GetArgb();
    MapModeSet(entry, first, second);
}

}  // namespace

void CProvinceManager::ColourCountries() { MapModeColourEach(m_entries, *m_map, false, MapModeOwnerColours); }

void CProvinceManager::ColourPolitical() { MapModeColourEach(m_entries, *m_map, true, MapModeOwnerColours); }

void CProvinceManager::ColourEmpire() {
    const CEmpire& empire = GetEmpire();
    const CCountryTag emperor = empire.GetEmperor();
    MapModeColourEach(m_entries, *m_map, true, [&](CProvinceMapEntry& entry, const CProvince& province) {
        uint32_t colour = kMapModeGrey;
        const CCountryTag& owner = province.GetOwnerTag();
        // An unowned province is no emperor's, even while the throne is
        // empty (both tags then have index 0).
        if (province.HasOwner() && owner.GetIndex() == emperor.GetIndex()) colour = kMapModeEmperor;
        else if (province.HasOwner() && empire.IsElector(owner)) colour = kMapModeElector;
        else if (province.IsInEmpire()) colour = kMapModeEmpireMember;
        MapModeSet(entry, colour, colour);
    });
}

void CProvinceManager::ColourReligions() {
    MapModeColourEach(m_entries, *m_map, true, [](CProvinceMapEntry& entry, const CProvince& province) {
        const CReligion* religion = province.GetReligion();
        const uint32_t first = religion ? religion->GetColor().GetArgb() : kMapModeGrey;
        uint32_t second = first;
        const CCountry* owner = province.HasOwner() ? GetCountry(province.GetOwnerTag()) : nullptr;
        const CCountryTag& controller = province.GetControllerTag();
        if (owner && !owner->GetProvinces().empty() && controller.IsValid())
            if (const CCountry* holder = GetCountry(controller))
                if (const CReligion* state = holder->GetReligion()) second = state->GetColor().GetArgb();
        MapModeSet(entry, first, second);
    });
}

void CProvinceManager::ColourRegions() {
    MapModeColourEach(m_entries, *m_map, true, [](CProvinceMapEntry& entry, const CProvince& province) {
        const std::vector<CRegion*>& regions = province.GetRegions();
        uint32_t first = kMapModeGrey;
        uint32_t second = kMapModeGrey;
        if (!regions.empty() && regions[0]) first = second = regions[0]->GetColor().GetArgb();
        if (regions.size() >= 2 && regions[1]) second = regions[1]->GetColor().GetArgb();
        MapModeSet(entry, first, second);
    });
}

void CProvinceManager::ColourCultures() {
    MapModeColourEach(m_entries, *m_map, true, [](CProvinceMapEntry& entry, const CProvince& province) {
        const CCulture* culture = province.GetCulture();
        const CCultureGroup* group = culture && culture->IsValid() ? culture->GetGroup() : nullptr;
        const uint32_t colour = group ? group->GetColor().GetArgb() : kMapModeGrey;
        MapModeSet(entry, colour, colour);
    });
}

void CProvinceManager::ColourTrade() {
    const int32_t player = MapModePlayerIndex();
    MapModeColourEach(m_entries, *m_map, true, [&](CProvinceMapEntry& entry, const CProvince& province) {
        uint32_t first = kMapModeGrey;
        if (const CCenterOfTrade* center = province.GetCenterOfTrade())
            if (center->GetLocation()) first = center->GetColour().GetArgb();
        uint32_t second = first;
        const CCountry* owner = province.HasOwner() ? GetCountry(province.GetOwnerTag()) : nullptr;
        if (const CDiplomacyStatus* status = owner ? owner->GetDiplomacyStatus(player) : nullptr)
            if (status->GetTradeRefusal()) second = kMapModeEmbargo;
        MapModeSet(entry, first, second);
    });
}

void CProvinceManager::ColourDiplomatic() {
    // Seen from the player, or from the owner of the province whose panel
    // the map's screen shows (a panel on a province nobody owns leaves the
    // player's view: no country's relations would show otherwise).
    int32_t focus = MapModePlayerIndex();
    if (const CMapScreen* screen = m_map->GetIdler())
        if (const int32_t shown = screen->GetShownProvince(); shown > 0)
            if (const CProvince* province = m_map->GetMapProvince(shown); province && province->HasOwner())
                focus = province->GetOwnerTag().GetIndex();
    const CCountryTag focusTag = MapModeTagOfIndex(focus);
    MapModeColourEach(m_entries, *m_map, true, [&](CProvinceMapEntry& entry, const CProvince& province) {
        uint32_t first = kMapModeGrey;
        uint32_t second = kMapModeGrey;
        const bool core = focusTag.IsValid() && province.HasCore(focusTag);
        if (province.HasOwner() && province.GetOwnerTag().GetIndex() == focus) {
            first = kMapModeOwnCore;
            second = core ? kMapModeOwnCore : kUndiscoveredColour;
        } else {
            const CCountry* owner = province.HasOwner() ? GetCountry(province.GetOwnerTag()) : nullptr;
            if (const CDiplomacyStatus* status = owner ? owner->GetDiplomacyStatus(focus) : nullptr) {
                uint32_t colour = kMapModeGrey;
                if (status->IsComradeInArms()) colour = kMapModeWarAlly;
                else if (status->HasDependency()) colour = kMapModeDependency;
                else if (status->HasAlliance()) colour = kMapModeAlliance;
                else if (status->GetWar()) colour = kMapModeAtWar;
                else if (status->HasRoyalMarriage()) colour = kMapModeRoyalMarriage;
                first = second = colour;
            }
        }
        if (core) second = kMapModeOwnCore;
        MapModeSet(entry, first, second);
    });
}

namespace {

void MapModeShowModels(const std::vector<CProvinceMapEntry*>& entries, CGraphicalObject* (CProvinceMapEntry::*model)() const,
                       bool show) {
    for (CProvinceMapEntry* entry : entries) {
        CGraphicalObject* object = entry ? (entry->*model)() : nullptr;
        if (!object) continue;
        if (show) object->Show();
        else object->Hide();
    }
}

}  // namespace

void CProvinceManager::ShowCityModels() { MapModeShowModels(m_entries, &CProvinceMapEntry::GetCityModel, true); }

void CProvinceManager::HideCityModels() { MapModeShowModels(m_entries, &CProvinceMapEntry::GetCityModel, false); }

void CProvinceManager::ShowTradeGoodsModels() {
    MapModeShowModels(m_entries, &CProvinceMapEntry::GetTradeGoodsModel, true);
}

void CProvinceManager::HideTradeGoodsModels() {
    MapModeShowModels(m_entries, &CProvinceMapEntry::GetTradeGoodsModel, false);
}
