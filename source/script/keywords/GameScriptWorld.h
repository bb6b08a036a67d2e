#pragma once
// The scripts' view of the running game: owners, allies, capitals, the
// emperor and the rest of what scope keys resolve to, read from the map, the
// country table and the game state.
#include <cstdint>

#include "map/Map.h"
#include "script/ScriptWorld.h"

class CMapProvince;

class CGameScriptWorld : public CScriptWorld {
public:
    CCountryTag GetProvinceOwner(int32_t province) const override;
    CCountryTag GetProvinceController(int32_t province) const override;
    CCountryTag GetEmperor() const override;
    CCountryTag GetRevolutionTarget() const override;
    CCountryTag GetCrusadeTarget() const override;
    CCountryTag GetOverlord(const CCountryTag& country) const override;
    int32_t GetCapital(const CCountryTag& country) const override;
    int32_t GetSeaZone(int32_t province) const override;
    void GetAllies(const CCountryTag& country, std::vector<CCountryTag>& out) const override;
    void GetLocalEnemies(int32_t province, std::vector<CCountryTag>& out) const override;
    const CRebelFaction* FindRebelFaction(const CId& id) const override;
    std::string GetProvinceName(int32_t province) const override;
    STextVariantKey GetTextVariantKey() const override;
};

// The live province of an id a script names (0: the table's entry 0, which
// stands for none); null for an id outside the map (scripts name ids the map
// may not have, which is no error of the map's). Nearly every province
// condition asks it, many times a day: read inline.
inline const CMapProvince* FindScriptProvince(int32_t id) {
    const CMap* map = GetMap();
    if (!map || id < 0 || id >= map->GetProvinceCount()) return nullptr;
    return map->GetMapProvince(id);
}
