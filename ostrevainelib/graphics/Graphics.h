#pragma once
// The process-wide graphics object: it owns the drawing device and what
// lives on it (the texture handler, the two 2D roots: the screen layer and
// the top layer above it, the render views), the registries of object types
// read from the interface's .gfx files, the 2D objects it made, the timed
// objects, the pick targets and the lost-device listeners.
//
// While a graphics object exists it is the current one (GetGraphics): its
// constructor makes it so and its destructor clears it. Scene objects that
// go away take themselves out of its lists.
//
// The .gfx registry blocks ("fonts", "bitmapfonts", "spriteTypes",
// "objectTypes", "lightTypes") are read through ReadToken; each entry's type
// comes from the factory, CreateType, which the game's graphics overrides for
// its own types first. A keyword the engine knows but whose type it does not
// make yet skips its block silently; an unknown keyword is recorded as
// unexpected.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/Persistent.h"
#include "graphics/Matrix.h"

class C2dLine;
class C2dObject;
class CAnimationLibrary;
class C2dObjectType;
class C3dObject;
class C3dObjectType;
class CCamera;
class CClock;
class CDeviceTexture;
class CShaderEffect;
class CEffectHandler;
class CGraphicalObject;
class CGraphicsDevice;
class CGraphicsSettings;
class CLight;
class CDeviceMesh;
class CMeshPart;
class CObjectType;
class CPieChartObject;
class CRenderView;
class CScene;
class CSmallAvatar;
class CTextureHandler;
struct STextObjectSetUp;
class CVertexBuffer;
struct SMeshSubsetGeometry;
struct SPresentParameters;
enum ETextureFormat : int32_t;

// Objects that own device resources outside the graphics' own managers:
// told to release them when the device is lost and to make them again after
// its reset.
class CLostDeviceInterface {
public:
    virtual ~CLostDeviceInterface() = default;
    virtual void OnLostDevice() {}
    virtual void OnResetDevice() {}
};

// Who registers a pick target or region (a GUI object): told when the pick
// finds it under the point.
class CPickObserver {
public:
    virtual ~CPickObserver() = default;
    virtual void OnUnderPointer() = 0;
    // Its own shown flag.
    virtual bool IsShown() const = 0;
    // Pick regions answer whether they contain a point.
    virtual bool ContainsPoint(int32_t /*x*/, int32_t /*y*/) const { return false; }
};

struct SPickTarget {
    CPickObserver* observer = nullptr;
    CGraphicalObject* object = nullptr;  // null for a pick region
    bool operator==(const SPickTarget&) const = default;
};

// A triangle strip in a vertex buffer.
class CStripRecord {
public:
    virtual ~CStripRecord();

    CGraphicsDevice* device = nullptr;
    std::unique_ptr<CVertexBuffer> buffer;
    uint16_t stride = 0;
    uint16_t vertexCount = 0;
    uint32_t vertexFormat = 0;
    SMatrix matrix;
};

// A strip drawn with up to two textures; the handles are given back to the
// texture handler when the strip goes away.
class CTexturedStrip : public CStripRecord {
public:
    ~CTexturedStrip() override;

    CTextureHandler* textureHandler = nullptr;
    int32_t textures[2] = {-1, -1};
};

struct SStripGeometry {
    std::vector<SVector3> positions;
    std::vector<SVector2> textureCoordinates;  // optional, one pair a vertex
    std::vector<uint32_t> colours;             // optional, one a vertex
    SMatrix matrix;
};

struct STexturedStripGeometry {
    std::vector<SVector3> positions;
    SMatrix matrix;
    uint32_t colour = 0;  // 0: none
    std::string firstTexture;
    std::string secondTexture;
    std::vector<SVector2> textureCoordinates;  // the first texture's
    std::vector<SVector2> secondCoordinates;   // the second's; the first's when empty
    std::vector<SVector3> normals;             // (0, 1, 0) when empty
};

class CGraphics : public CPersistent, public CKeyHandler {
public:
    // A graphics object on the null device, 1024 x 768.
    CGraphics();
    // The clock drives the timed objects; without one the system makes one.
    CGraphics(std::unique_ptr<CGraphicsDevice> device, int32_t width, int32_t height,
              std::unique_ptr<CClock> clock = nullptr);
    ~CGraphics() override;
    CGraphics(const CGraphics&) = delete;
    CGraphics& operator=(const CGraphics&) = delete;

    // --- Construction, device states and lost device (GraphicsCreate.cpp,
    // GraphicsLostDevice.cpp) ------------------------------------------------
    // Makes the device for the window with the maker the platform installed,
    // from the settings (read and probed before), and everything on it,
    // ending in one black frame. Throws CGraphicsDeviceFailure when no device
    // can be made. The settings are kept by reference.
    CGraphics(void* window, CGraphicsSettings& settings, std::unique_ptr<CClock> clock = nullptr);
    // Always valid: the graphics made without settings own default ones.
    CGraphicsSettings& GetSettings() { return *m_settings; }
    const CGraphicsSettings& GetSettings() const { return *m_settings; }
    CEffectHandler& GetEffectHandler() { return *m_effectHandler; }
    // The animations read from model files (AnimationLibrary.cpp; made on first use).
    CAnimationLibrary& GetAnimationLibrary();
    // What the device was made (and is reset) with.
    const SPresentParameters& GetPresentParameters() const { return *m_presentParameters; }
    void GetDesktopSize(int32_t& width, int32_t& height) const {
        width = m_desktopWidth;
        height = m_desktopHeight;
    }
    bool IsFullScreen() const { return m_fullScreen; }
    // The states every pass starts from.
    void SetDefaultRenderStates();
    void SetWireframe(bool wireframe) { m_wireframe = wireframe; }
    // The gamma ramp of a factor (1 is the identity), clamped to 0.1 .. 1.9.
    void SetGamma(float factor);
    bool IsTextureFormatSupported(ETextureFormat format) const;
    // Texture-stage presets of mesh, material and water drawing: the factor
    // colour added to or modulating the texture, in one or two stages, or
    // the texture's colour with its alpha modulated.
    void SetTintStages(uint32_t colour, bool modulate, bool secondStage, bool replace);
    void ResetTintStages();
    // Once a frame before drawing: true when the frame may be drawn; a lost
    // device is released, reset and restored here.
    bool CheckLostDevice();
    // Resets the device to a window mode on request; false when the reset failed.
    bool Reset(int32_t width, int32_t height, int32_t refreshRate, bool fullScreen);
    bool WasReset() const { return m_wasReset; }
    void SetWasReset(bool wasReset) { m_wasReset = wasReset; }
    // How the first lost frame sleeps (milliseconds); tests count instead.
    void SetSleepFunction(std::function<void(int32_t)> sleep) { m_sleep = std::move(sleep); }

    // False from a lost device until it has been reset.
    virtual bool IsDeviceReady() const { return m_deviceReady; }
    CGraphicsDevice& GetDevice() { return *m_device; }
    CTextureHandler& GetTextureHandler() { return *m_textureHandler; }
    void GetScreenSize(int32_t& width, int32_t& height) const {
        width = m_width;
        height = m_height;
    }
    // Width in the low and height in the high 16 bits.
    uint32_t GetPackedScreenSize() const;
    // The resources the device holds, by kind, for the memory log:
    // "\n\t[Video Memory usage]\n", a line "\t<kind padded to 15>: <KB> KB\n"
    // for each of the seven kinds and "\t          Total: <KB> KB\n"; a
    // device that cannot tell gives a line saying so.
    std::string GetVideoMemoryReport() const;
    C2dObject& GetScreenRoot() { return *m_screenRoot; }
    C2dObject& GetTopRoot() { return *m_topRoot; }

    // --- Type registries -------------------------------------------------
    // Types are never written.
    void Write(CWriter&) const override {}
    void ReadToken(CReader& reader, int32_t keyId) override;
    std::unique_ptr<CPersistent> CreateForKey(CReader& reader, int32_t keyId) override;
    // The type for a keyword of a registry block; null when none is made.
    virtual std::unique_ptr<CObjectType> CreateType(CReader& reader, int32_t keyId);

    // The first type of the name (letter case aside), or null.
    CObjectType* GetFont(const std::string& name) const;
    C2dObjectType* Find2dObjectType(const std::string& name) const;
    C3dObjectType* Find3dObjectType(const std::string& name) const;
    CObjectType* FindLightType(const std::string& name) const;
    size_t GetSpriteTypeCount() const { return m_spriteTypes.size(); }
    size_t GetObjectTypeCount() const { return m_objectTypes.size(); }

    // Loads the types of group 0 (object types, then sprite types).
    void LoadAllTypes();
    // Loads (releases) the sprite and object types of a group.
    void LoadTypeGroup(int32_t group);
    void ReleaseTypeGroup(int32_t group);
    // Loads the sprite types of a group only (the screens' pictures, where
    // the object types are loaded by those who place them).
    void LoadSpriteTypeGroup(int32_t group);
    // Loads a type now, whatever its group, and registers its meshes; nothing
    // for a type loaded already. The object types of the interface files are
    // loaded by those who place the first object of them.
    void LoadObjectType(C3dObjectType& type);
    // A type made at run time: loaded, its meshes registered, appended; the
    // type answered (null for none given).
    C3dObjectType* RegisterObjectType(const std::string& name, std::unique_ptr<C3dObjectType> type);
    // Releases, deletes and forgets these object types (those registered
    // here; others of the same names stay).
    void DeleteObjectTypes(const std::vector<const C3dObjectType*>& types);
    // The mesh vector that loaded object types fill; the id is the index.
    int32_t AddMesh(CMeshPart* mesh);
    CMeshPart* GetMesh(int32_t id) const;
    // Takes a mesh out of the vector (its entry becomes null), so a type that
    // releases its parts leaves nothing behind to draw (GraphicsMeshes.cpp).
    void RemoveMesh(const CMeshPart* mesh);

    // --- Objects -----------------------------------------------------------
    // A new object of the named object type, added to the scene; null (and
    // an error line) when no object type has the name.
    C3dObject* Create3dObject(const std::string& typeName, CScene& scene);
    // A unit model (graphics/SmallAvatar.h) of the animation types named by
    // the prefix, added to the scene; its animations are made in the scene
    // too (SmallAvatar.cpp).
    virtual CSmallAvatar* CreateSmallAvatar(const std::string& prefix, CScene& scene, CScene* overlayScene = nullptr);
    // Hides the object, takes it out of its scene (or the given one) and the
    // pick targets, and deletes it.
    void Delete3dObject(C3dObject* object, CScene* scene);
    // A new object of the named sprite type, owned by the graphics and
    // attached to the top root, the parent or the screen root; null (and an
    // error line) when no sprite type has the name.
    C2dObject* Create2dObject(const std::string& typeName, C2dObject* parent, bool topLayer, const std::string& text);
    // Text objects (TextSprite.cpp): a text sprite of the named type, set up
    // and attached under the parent or the screen root; a name no sprite type
    // has first gets a text sprite type of 1 frame, 120 x 200.
    C2dObject* CreateTextObject(const std::string& typeName, const STextObjectSetUp& setUp, C2dObject* parent);
    // A polyline (Line2d.cpp) and a pie chart (PieChart.cpp), owned by the
    // graphics and attached under the parent or the screen root; hidden
    // until shown.
    C2dLine* CreateLineObject(C2dObject* parent);
    CPieChartObject* CreatePieObject(C2dObject* parent);
    // A sprite type made at run time, filed under the name.
    void RegisterSpriteType(const std::string& name, std::unique_ptr<C2dObjectType> type);
    // Hides the object and takes it out of the graphics' lists; deletes it
    // now, or at the next pick when deferred.
    void Delete2dObject(C2dObject* object, bool deferred);
    // Each attaches as the parent's last child (drawn above its siblings).
    void AttachToScreen(C2dObject* object);
    void AttachToTopLayer(C2dObject* object);
    void AttachTo2dParent(C2dObject* object, C2dObject* parent);
    // Links the object into the sibling chain in front of `next` (in front
    // of a first child: the new first child); without `next` it becomes the
    // screen root's first child.
    void InsertBefore(C2dObject* object, C2dObject* next);
    // Moves the object to the screen root's second place, right behind its
    // first child (which stays underneath everything): drawn before every
    // other window. With no other child it becomes the only one.
    void SendBehindFirstOnScreen(C2dObject* object);
    const std::vector<C2dObject*>& Get2dObjects() const { return m_2dObjects; }

    // Starts the object's animation 0, shows it and times it from now.
    void AddTimedObject(C3dObject* object, CScene* scene);
    // Deletes the timed objects that have finished; gives the others the
    // time since they were added.
    void UpdateTimedObjects();
    size_t GetTimedObjectCount() const;
    // Seconds of the graphics' clock (the one the timed objects follow).
    double GetClockTime() { return Now(); }

    // --- Geometry ----------------------------------------------------------
    // Null (and a log line) without three positions, without coordinates or
    // colours, with a list shorter than the positions, or when the device
    // cannot make the buffer.
    std::unique_ptr<CStripRecord> CreateStrip(const SStripGeometry& geometry);
    std::unique_ptr<CTexturedStrip> CreateTexturedStrip(const STexturedStripGeometry& geometry);

    // Meshes of generated geometry (GraphicsMeshes.cpp): a drawable mesh of
    // subsets, and a vertex buffer of positions, normals and one pair of
    // texture coordinates each (FVF_XYZ | FVF_NORMAL | FVF_TEX1) drawn as a
    // strip. Null, and an error line, when the lists cannot make one.
    std::unique_ptr<CDeviceMesh> BuildMesh(std::vector<SMeshSubsetGeometry> subsets);
    std::unique_ptr<CStripRecord> BuildQuad(const std::vector<SVector3>& positions, const std::vector<SVector3>& normals,
                                            const std::vector<SVector2>& coordinates);

    // --- Views and picking -------------------------------------------------
    CRenderView& GetDefaultView() { return *m_defaultView; }
    CRenderView* GetCurrentView() const { return m_currentView; }
    void SetCurrentView(CRenderView* view) { m_currentView = view; }
    // Position and size as two 16-bit halves (x or width low, y or height
    // high). The view's camera is made, pointed and shown.
    CRenderView* CreateView(uint32_t packedPosition, uint32_t packedSize, const SVector3& eye, const SVector3& lookAt,
                            const SVector3& up, bool orthographic, float fieldOfView, float aspect, float nearPlane,
                            float farPlane, bool picks3d);
    // Deletes a view made by CreateView; any other is left alone.
    void DeleteView(CRenderView* view);
    const std::vector<CRenderView*>& GetViews() const { return m_viewPointers; }

    void Add3dPickTarget(CPickObserver* observer, CGraphicalObject* object);
    void Remove3dPickTarget(CPickObserver* observer, CGraphicalObject* object);
    void Clear3dPickTargets();
    void Add2dPickTarget(CPickObserver* observer, CGraphicalObject* object);
    void Remove2dPickTarget(CPickObserver* observer, CGraphicalObject* object);
    void Clear2dPickTargets();
    void AddPickRegion(CPickObserver* region);
    void RemovePickRegion(CPickObserver* region);
    // The 2D objects the last 2D pass found under the pick point, front to back.
    std::vector<CGraphicalObject*>& GetHitList() { return m_hitList; }
    // The pick: the nearest 3D target of the views under the point, the
    // pick regions and the 2D targets hit; each result's observer is told.
    const std::vector<SPickTarget>& GetObjectsAt(int32_t x, int32_t y);
    void GetPickPoint(int32_t& x, int32_t& y) const {
        x = m_pickX;
        y = m_pickY;
    }
    // One object's ray test through a view: the distance, 0 or less for none.
    float RayHitTest(CGraphicalObject& object, int32_t x, int32_t y, CRenderView& view);

    // --- Lost device -------------------------------------------------------
    void AddLostDeviceListener(CLostDeviceInterface* listener);
    // Removes the first entry of the listener; whether there was one.
    bool RemoveLostDeviceListener(CLostDeviceInterface* listener);
    const std::vector<CLostDeviceInterface*>& GetLostDeviceListeners() const { return m_listeners; }

    // An object going away: out of every list, without touching it.
    void ForgetObject(CGraphicalObject* object);

    // --- Frame (GraphicsFrame.cpp) -----------------------------------------
    // Resets the frame's statistics and begins the device scene; with
    // `clear`, clears as Clear does.
    void BeginScene(bool clear);
    // Target and depth to opaque black, depth 1, stencil 0.
    void Clear();
    void ClearDepth();
    void EndScene();
    // Counts the frame; presents when the device is usable, and a lost
    // device makes it unusable.
    void Present();
    // The 3D pass of the view over the scene's queue, then the frame rate.
    void RenderScene(CRenderView& view, CScene& scene, bool ownScene);
    // The screen layer (2D objects under the screen root, then the strips)
    // and the top layer above it.
    void RenderScreen(bool ownScene);
    void RenderTopLayer(bool ownScene);
    // The scene's queue with given matrices and effect (the shadow map).
    void RenderSceneWithMatrices(CScene& scene, const SMatrix& view, const SMatrix& projection, CShaderEffect* effect,
                                 int32_t drawFlag);
    // The device state for 2D drawing over the whole screen.
    void Begin2d();
    // Strips drawn after the screen layer, in the order added; not owned.
    void AddStrip(CStripRecord* strip);
    bool RemoveStrip(CStripRecord* strip);
    uint32_t GetFrameCount() const { return m_frameCount; }
    float GetFramesPerSecond() const { return m_framesPerSecond; }
    // Objects drawn since the frame (or an own-scene pass) began.
    int32_t Get3dObjectsDrawn() const { return m_3dDrawn; }
    int32_t Get2dObjectsDrawn() const { return m_2dDrawn; }
    void SetMeshLightFactors(float first, float second);

    // --- Shadows and lights (Shadows.cpp) ----------------------------------
    // True when shadows are supported afterwards.
    bool CreateShadowResources();
    void ReleaseShadowResources();
    bool AreShadowsSupported() const { return m_shadowsSupported; }
    // Supported and switched on in the settings.
    bool AreShadowsEnabled() const;
    CShaderEffect* GetShadowEffect() const { return m_shadowEffect; }
    const CDeviceTexture* GetShadowTexture() const { return m_shadowTexture.get(); }
    // The shadow casters of the scene's queue, seen from its first light.
    void RenderShadowMap(CRenderView& view, CScene& scene, float zoom);
    // True when the receivers are to be drawn now, between this and EndShadowReceivers.
    bool BeginShadowReceivers(CCamera& camera, CLight& light);
    void EndShadowReceivers();
    // The fixed-function receivers' clip-to-texture matrix: halves, y
    // downwards, half a texel in (h = 0.5 + 0.5 / size).
    static SMatrix GetShadowTextureBias(int32_t shadowSize);
    // A light of the named light type, kept until teardown; null and an
    // error line when no light type has the name.
    CLight* CreateLight(const std::string& typeName);
    // The same, also added to the scene.
    CLight* CreateLightInScene(const std::string& typeName, CScene& scene);
    const std::vector<CLight*>& GetLights() const { return m_lights; }
    void DeleteLights();

protected:
    bool m_deviceReady = true;

private:
    using CRegistry = std::vector<std::pair<std::string, std::unique_ptr<CObjectType>>>;
    class CRegistryBlock;
    struct STimedObject {
        C3dObject* object;
        CScene* scene;
        double start;
    };
    // A list of pick targets that tolerates removals while it is walked.
    struct SPickList {
        std::vector<SPickTarget> entries;
        int32_t walking = 0;
        bool marked = false;
        void Add(const SPickTarget& target) { entries.push_back(target); }
        void RemoveFirst(const SPickTarget& target);
        void RemoveObject(const CGraphicalObject* object);
        void Clear();
        void Compact();
    };

    static CObjectType* FindIn(const CRegistry& registry, const std::string& name);
    void ReadRegistryEntry(CReader& reader, int32_t keyId, CRegistry& registry);
    void AttachTo(C2dObject* object, C2dObject* parent);
    double Now();

    std::unique_ptr<CGraphicsDevice> m_device;
    int32_t m_width;
    int32_t m_height;
    std::unique_ptr<CClock> m_clock;
    std::unique_ptr<CTextureHandler> m_textureHandler;
    std::unique_ptr<C2dObject> m_screenRoot;
    std::unique_ptr<C2dObject> m_topRoot;
    std::unique_ptr<CRenderView> m_defaultView;
    CRenderView* m_currentView = nullptr;
    std::vector<std::unique_ptr<CRenderView>> m_views;
    std::vector<CRenderView*> m_viewPointers;

    CRegistry m_fonts;
    CRegistry m_bitmapFonts;
    CRegistry m_spriteTypes;
    CRegistry m_objectTypes;
    CRegistry m_lightTypes;
    std::vector<CMeshPart*> m_meshes;

    std::vector<C2dObject*> m_2dObjects;
    std::vector<C2dObject*> m_deferred;
    std::vector<STimedObject> m_timed;
    int32_t m_walkingTimed = 0;
    SPickList m_3dTargets;
    SPickList m_2dTargets;
    SPickList m_regions;
    std::vector<CGraphicalObject*> m_hitList;
    std::vector<SPickTarget> m_results;
    int32_t m_pickX = 0;
    int32_t m_pickY = 0;
    std::vector<CLostDeviceInterface*> m_listeners;

    // Construction and lost device.
    void MakeDefaultView(int32_t width, int32_t height);
    void CreateDevice();
    int32_t ChooseMultisampling();
    // Makes the graphics the current one, or none.
    static void MakeCurrent(CGraphics* graphics);
    void ReleaseDeviceResources();
    void RestoreDeviceResources(bool statesBeforeShadows);
    std::unique_ptr<CGraphicsSettings> m_ownSettings;
    CGraphicsSettings* m_settings = nullptr;
    std::unique_ptr<CEffectHandler> m_effectHandler;
    std::shared_ptr<CAnimationLibrary> m_animationLibrary;
    std::unique_ptr<SPresentParameters> m_presentParameters;
    void* m_window = nullptr;
    bool m_fullScreen = false;
    int32_t m_desktopWidth = 0;
    int32_t m_desktopHeight = 0;
    bool m_wireframe = false;
    bool m_wasReset = false;
    std::function<void(int32_t)> m_sleep;

    // Frame and shadows.
    void RenderScene3d(CRenderView& view, CScene& scene);
    void Set2dStates(bool depthWritesOff);
    void Collect2dObjects(const SMatrix& matrix, CGraphicalObject* first);
    void DrawRenderList();
    void UpdateFramesPerSecond();
    std::vector<CGraphicalObject*> m_renderList;
    std::vector<CStripRecord*> m_strips;
    uint32_t m_frameCount = 0;
    float m_framesPerSecond = 0.0f;
    int32_t m_framesCounted = 0;
    double m_framesSinceMs = 0.0;
    int32_t m_3dDrawn = 0;
    int32_t m_2dDrawn = 0;
    float m_meshLightFactors[2] = {0.0f, 0.0f};
    bool m_shadowsSupported = false;
    std::unique_ptr<CDeviceTexture> m_shadowTexture;
    CShaderEffect* m_shadowEffect = nullptr;
    std::vector<CLight*> m_lights;
};

// The current graphics object, or null when none exists.
CGraphics* GetGraphics();
// Installs the graphics object as the program's own (deleting the one before)
// and makes it current; null removes it.
void SetGraphics(std::unique_ptr<CGraphics> graphics);
