/*
 * Switches the world map between its looks by table: a mode number finds a row, the row's mask and
 * word go into the shared rendering options, and its member function colours the map. The owners'
 * colours follow the same path with fixed values. In both, the options are set before the map is
 * coloured, and the colours are handed over last.
 */
#include "ingame/MapModes.h"

#include "map/GraphicalMap.h"
#include "map/MapScreen.h"
#include "rules/Settings.h"

namespace {

constexpr SMapModeLook kMapModeLooks[] = {
    {MAP_MODE_TERRAIN, "MAPMODE_TER", "terrain", 0xFFFF, 0, &CGraphicalMap::ShowTerrainMapMode},
    {MAP_MODE_POLITICAL, "MAPMODE_POL", "political", 0xFFBE, 2, &CGraphicalMap::ShowPoliticalMapMode},
    {MAP_MODE_RELIGION, "MAPMODE_REL", "religion", 0xFFBA, 3, &CGraphicalMap::ShowReligiousMapMode},
    {MAP_MODE_EMPIRE, "MAPMODE_EMP", "empire", 0xFFBA, 5, &CGraphicalMap::ShowEmpireMapMode},
    {MAP_MODE_TRADE, "MAPMODE_TRA", "trade", 0xFFBA, 4, &CGraphicalMap::ShowTradeMapMode},
    {MAP_MODE_RELATIONS, "MAPMODE_DIP", "diplomacy", 0xFFBA, 6, &CGraphicalMap::ShowDiplomaticMapMode},
    {MAP_MODE_REGION, "MAPMODE_REG", "region", 0xFFBA, 8, &CGraphicalMap::ShowRegionMapMode},
    {MAP_MODE_CULTURE, "MAPMODE_CUL", "culture", 0xFFBA, 9, &CGraphicalMap::ShowCultureMapMode},
};

}  // namespace

const SMapModeLook* FindMapModeLook(int32_t mode) {
    for (const SMapModeLook& look : kMapModeLooks)
        if (look.mode == mode) return &look;
    return nullptr;
}

int32_t ParseMapModeName(const std::string& name) {
    // The number form is a single character built from the mode, so "1" finds mode 1 while "01"
    // matches nothing. Case counts: "Trade" gives -1.
    for (const SMapModeLook& look : kMapModeLooks)
        if (name == look.nameKey || name == look.word ||
            (name.size() == 1 && name[0] == static_cast<char>('0' + look.mode)))
            return look.mode;
    return -1;
}

void ShowMapCountryColours() {
    CGraphicalMap* map = GetGraphicalMap();
    if (!map) return;
    CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
    options.SetRenderMask(kCountryColoursRenderMask);
    options.SetMapMode(kCountryColoursRenderWord);
    map->ShowCountryColours();
    // The drawing sees colours only as they are handed over: without it the
    // owners' colours would never show (the colour textures keep whatever
    // they held, cleared at the start).
    map->RefreshViewTextures();
}

bool ShowMapModeLook(int32_t mode) {
    const SMapModeLook* look = FindMapModeLook(mode);
    if (!look) return false;
    CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
    options.SetRenderMask(look->renderMask);
    options.SetMapMode(look->renderWord);
    // The options change even without a graphical map, so true says that the mode is known, not
    // that anything was coloured.
    if (CGraphicalMap* map = GetGraphicalMap()) {
        (map->*look->show)();
        // The terrain's look reads no province colours.
        if (mode != MAP_MODE_TERRAIN) map->RefreshViewTextures();
    }
    return true;
}
