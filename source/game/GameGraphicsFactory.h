#pragma once
// How the game's code reaches the game's graphics without including the map
// view: the program installs a factory, start-up asks it for the graphics
// object and has it read the interface's type files. Screens add their
// calls here as they arrive.
#include <memory>
#include <string>

class CGraphicalMap;
class CGraphics;
class CGraphicsSettings;
class CMap;
class CMapCache;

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
    // Builds the atlas of every country's flag on the current graphics, or
    // loads it from its cache; on a device that keeps no pixels only the
    // cells are worked out. Nothing for a factory whose graphics draw no flags.
    virtual void BuildFlagAtlas() {}
};

// The installed factory, or null.
CGameGraphicsFactory* GetGameGraphicsFactory();
// Replaces the installed factory (null uninstalls it).
void InstallGameGraphicsFactory(std::unique_ptr<CGameGraphicsFactory> factory);
