#pragma once
// How the game's code reaches the game's graphics without including the map
// view: the program installs a factory, start-up asks it for the graphics
// object and has it read the interface's type files. Screens add their
// calls here as they arrive.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/Idler.h"

class CGraphicalMap;
class CGraphics;
class CGraphicsSettings;
class CInGameView;
class CKT7Application;
class CMap;
class CMapCache;
enum class EInGameView : int32_t;

// A flat coloured picture of a region of the world map inside a window, as
// the game's windows hold it (the map view makes it): each map pixel of the
// region a cell coloured by its province's entry of the colour table
// (0x00RRGGBB by province id).
class CGameMapWidget {
public:
    virtual ~CGameMapWidget() = default;
    // The picture magnified about its middle; drawn with the next Render.
    virtual void SetZoom(float zoom) = 0;
    virtual void SetOrigin(int32_t x, int32_t y) = 0;
    // The region of w x h map pixels from (x, y) centred, and magnified when
    // it is smaller than the widget both ways.
    virtual void FitRegion(int32_t x, int32_t y, int32_t w, int32_t h) = 0;
    virtual void SetColours(std::vector<uint32_t> colours) = 0;
    // Each frame, inside the window's drawing.
    virtual void Render() = 0;
};

class CGameGraphicsFactory {
public:
    virtual ~CGameGraphicsFactory() = default;
    // A new graphics object (it becomes the current one).
    virtual std::unique_ptr<CGraphics> CreateGraphics() = 0;
    // The same on the device the platform makes for the window, from the
    // graphics settings (read and probed); a factory that draws nowhere makes
    // its usual one. Throws CGraphicsDeviceFailure when no device can be made.
    virtual std::unique_ptr<CGraphics> CreateGraphics(void* window, CGraphicsSettings& settings);
    // Reads the registry blocks of a .gfx file into the current graphics;
    // false (and an Error line) when there is no graphics or the file cannot
    // be opened.
    virtual bool ReadTypeFile(const std::string& path) = 0;
    // The 3D map of a graphical run, built from the map and the headless
    // world's cache (adopted: the caller keeps it) on the current graphics,
    // installed as the program's graphical map. Null from a factory that
    // draws no map. Throws what the world's creation throws.
    virtual std::unique_ptr<CGraphicalMap> CreateGraphicalMap(CMap& map, CMapCache& cache);
    // Releases every loading picture of the current graphics but the first:
    // once the front end stands, only that one is shown again. Nothing for a
    // factory whose graphics hold none.
    virtual void ReleaseLoadingScreens() {}
    // Draws the loading screen with the text (advance: the next picture);
    // nothing where nothing is drawn.
    virtual void DrawLoadingScreen(const std::string& text, bool advance) { (void)text, (void)advance; }
    // A loading-screen text drawn over the frame being drawn (a notice of
    // the in-game screen), without the picture; nothing here.
    virtual void DrawNotice(const std::string& text) { (void)text; }
    // Builds the atlas of every country's flag on the current graphics, or
    // loads it from its cache; on a device that keeps no pixels only the
    // cells are worked out. Nothing for a factory whose graphics draw no flags.
    virtual void BuildFlagAtlas() {}
    // The city view of the current graphics, made (with the player's
    // culture's scene, closed) when the in-game screen is entered and deleted
    // when it is left. Nothing for a factory whose graphics draw nothing.
    virtual void CreateCityView() {}
    virtual void DeleteCityView() {}
    // A map widget of width x height screen pixels at (screenX, screenY)
    // showing the map from (originX, originY) with the colours; null from a
    // factory that draws no map.
    virtual std::unique_ptr<CGameMapWidget> CreateMapWidget(int32_t screenX, int32_t screenY, int32_t width,
                                                            int32_t height, int32_t originX, int32_t originY,
                                                            std::vector<uint32_t> colours) {
        (void)screenX, (void)screenY, (void)width, (void)height, (void)originX, (void)originY, (void)colours;
        return nullptr;
    }
    // A view of the in-game screen that draws through the map view (the
    // province panel, the siege and battle windows, the unit panels). Null
    // where the factory has none: the screen then holds one that shows
    // nothing.
    virtual std::unique_ptr<CInGameView> CreateInGameView(EInGameView kind);
    // The screens a game hands over to, which live in libraries above this
    // one: the end-of-game chronicle, and the front end (back to the menu,
    // the chronicle's exit). Here the makers the program installed; null
    // where none is.
    virtual std::unique_ptr<CIdler> CreateChronicleScreen(CKT7Application& application);
    virtual std::unique_ptr<CIdler> CreateFrontEndScreen(CKT7Application& application);
};

// The program's makers of the screens above (empty: none).
using ScreenMaker = std::function<std::unique_ptr<CIdler>(CKT7Application&)>;
void InstallChronicleScreenMaker(ScreenMaker maker);
void InstallFrontEndScreenMaker(ScreenMaker maker);

// The installed factory, or null.
CGameGraphicsFactory* GetGameGraphicsFactory();
// Replaces the installed factory (null uninstalls it).
void InstallGameGraphicsFactory(std::unique_ptr<CGameGraphicsFactory> factory);
