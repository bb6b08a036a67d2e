#pragma once
// gfxdemo's scenes: each names itself in the registration table from its own
// file, builds its objects into the demo world and may draw the screen's own
// part of the frame (under the three layers). The world holds what the
// scenes share: the graphics, one 3D scene with the view made for it, the
// demo's 2D objects and the options.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class C2dObject;
class CGraphics;
class CRenderView;
class CScene;

struct SDemoOptions {
    std::string scene = "layers";
    int32_t width = 128;
    int32_t height = 96;
    int32_t frames = 1;
    std::string shot;
    bool simulateLost = false;
    bool shadows = true;
    double frameTime = 1.0 / 60.0;
    std::string bench;
    std::string record;
    std::string data = ".";
    // The GUI mode: a button or icon type shown alone, and the script played.
    std::string gui;
    std::string script;
};

class CDemoWorld {
public:
    CDemoWorld(CGraphics& graphics, const SDemoOptions& options);
    ~CDemoWorld();
    CDemoWorld(const CDemoWorld&) = delete;
    CDemoWorld& operator=(const CDemoWorld&) = delete;

    CGraphics& GetGraphics() { return m_graphics; }
    CScene& GetScene() { return *m_scene; }
    // The view over the scene; made by the first call (a view the pick
    // knows: picking answers nothing without one).
    CRenderView& MakeView(float eyeX, float eyeY, float eyeZ, float atX, float atY, float atZ);
    CRenderView* GetView() const { return m_view; }
    const SDemoOptions& GetOptions() const { return m_options; }
    // 2D objects the world owns, attached to the screen or the top layer.
    C2dObject* Keep2d(std::unique_ptr<C2dObject> object, bool topLayer);
    const std::vector<C2dObject*>& Get2dObjects() const { return m_2dPointers; }
    // The camera zoom the shadow map is fitted to.
    float zoom = 0.0f;

private:
    CGraphics& m_graphics;
    SDemoOptions m_options;
    std::unique_ptr<CScene> m_scene;
    CRenderView* m_view = nullptr;
    std::vector<std::unique_ptr<C2dObject>> m_2dObjects;
    std::vector<C2dObject*> m_2dPointers;
};

class CDemoScene {
public:
    virtual ~CDemoScene() = default;
    // Makes the scene's objects; false (and a line on stderr) when it cannot.
    virtual bool Build(CDemoWorld& world) = 0;
    // Before each frame, outside the device scene (the shadow map).
    virtual void BeforeFrame(CDemoWorld& /*world*/) {}
    // The screen's own drawing, before the 3D pass and the layers.
    virtual void DrawUnderLayers(CDemoWorld& /*world*/) {}
};

using FMakeDemoScene = std::unique_ptr<CDemoScene> (*)();

// A scene file registers its scene with one static object of this class.
class CDemoSceneRegistration {
public:
    CDemoSceneRegistration(const char* name, FMakeDemoScene make);
};

// The registered scene of the name, or null.
std::unique_ptr<CDemoScene> MakeDemoScene(const std::string& name);
// The registered names, sorted.
std::vector<std::string> GetDemoSceneNames();
