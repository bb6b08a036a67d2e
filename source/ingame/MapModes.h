#pragma once
// The looks of the world map the screens switch between: for each map mode
// of the in-game screen (EMapMode, map/MapScreen.h) the rendering options'
// mode mask and map-mode word and the graphical map's entry point that
// colours the provinces for it; and the owners' colours the front end and a
// new start date show. The colours reach the drawing only when they are
// handed over (CGraphicalMap::RefreshViewTextures).
#include <cstdint>
#include <string>

class CGraphicalMap;

struct SMapModeLook {
    int32_t mode;
    // The mode's name key ("MAPMODE_TER" ...) and the word a player types
    // for it ("terrain" ...).
    const char* nameKey;
    const char* word;
    // What of the rendering options the mode keeps (the terrain mode all of
    // the low 16; the political one drops the trees and the onmap switch, the
    // others the third switch as well), and the map-mode word the layers draw
    // by (0: the terrain's own look). Trade is 4 and empire 5.
    uint32_t renderMask;
    int32_t renderWord;
    void (CGraphicalMap::*show)();
};

// Shows the mode (0 .. 7; false, nothing done, for another): the rendering
// options' mask and map-mode word of the mode and, with a graphical map, the
// mode's entry point, then (but for terrain) the colours handed to the
// drawing.
bool ShowMapModeLook(int32_t mode);

// The owners' colours outside the in-game map modes.
constexpr uint32_t kCountryColoursRenderMask = 0xFF9A;
constexpr int32_t kCountryColoursRenderWord = 2;

// The look of a mode 0 .. 7; null for another number.
const SMapModeLook* FindMapModeLook(int32_t mode);
// The mode a name stands for: its name key ("MAPMODE_POL"), its word
// ("political") or its number ("1"); -1 for none.
int32_t ParseMapModeName(const std::string& name);
// With a graphical map: the rendering options set to the owners' colours
// (mask 0xFF9A, word 2), the map coloured by owner and the colours handed to
// the drawing. Nothing without one.
void ShowMapCountryColours();
