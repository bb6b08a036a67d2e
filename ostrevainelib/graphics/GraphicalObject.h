#pragma once
// Scene objects: the nodes of a tree of transforms that the graphics core
// draws. CGraphicalObject is the base (visibility, enabled flag, layer,
// colour, local and world matrix, effect and technique, the tree links);
// C2dObject places screen-space objects (sprites, texts, the GUI's visuals),
// C3dObject world-space ones, and C3dVisibleObject is a 3D object drawn,
// view-tested and picked through the 3D object type that made it.
//
// Tree links: an object's back link is its previous sibling, or its parent
// when it is the parent's first child. A parent does not own its children;
// destroying an object unlinks it and leaves its children without parent.
// Matrices follow the row-vector convention (graphics/Matrix.h): world =
// local x parent's world.
//
// An object being destroyed leaves every list of the current graphics object
// (timed, pick and deferred lists) and the scene it belongs to, so none of
// them reads it after it is freed.
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Color.h"
#include "graphics/Matrix.h"

class C3dObjectType;
class CShaderEffect;
class CGraphics;
class CGraphicsDevice;
class CMeshPart;
class CObjectType;
class CRenderView;
class CScene;

class CGraphicalObject {
public:
    CGraphicalObject();
    virtual ~CGraphicalObject();
    CGraphicalObject(const CGraphicalObject&) = delete;
    CGraphicalObject& operator=(const CGraphicalObject&) = delete;

    // Live objects of the process (every constructor adds one, every destructor takes one).
    static int64_t GetLiveCount();

    virtual const std::string& GetTypeName() const;
    // Screen position of a 2D object from its local matrix; (0, 0) for 3D objects.
    virtual void GetScreenPosition(int32_t& x, int32_t& y) const;
    virtual void SetScreenPosition(int32_t x, int32_t y);
    // Called by the 3D pass just before the object is drawn.
    virtual void BeforeDraw() {}
    virtual const std::string& GetMeshTechniqueName() const;
    virtual bool HasMeshTechniqueName() const { return false; }
    virtual void UpdateTechnique() {}
    // Draws the object: the graphics, its device, the world matrix, the
    // float timer and two values (the 2D pass hands the look and 0).
    virtual void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                        int32_t extra);
    virtual void RenderWithMatrices(CGraphics& graphics, int32_t drawFlag);
    // The mesh parts the 3D pass draws in batches; null when the object draws itself.
    virtual const std::vector<CMeshPart*>* GetMeshParts() const { return nullptr; }
    virtual void Show() { m_visible = true; }
    virtual void Hide() { m_visible = false; }
    virtual bool IsVisible() const { return m_visible; }
    virtual void SetOwner(void* owner) { m_owner = owner; }
    virtual void* GetOwner() const { return m_owner; }
    virtual void SetId(int32_t id) { m_id = id; }
    virtual int32_t GetId() const { return m_id; }
    // 2D objects: 1.0 when the point (x, y) is on them, else 0.0. 3D objects:
    // the distance along the pick ray given by the view matrix and the
    // view-space direction, -1.0 (or 0.0 without a type) for a miss.
    virtual float HitTest(int32_t x, int32_t y, const SMatrix& view, const SVector3& direction, int32_t extra,
                          bool orthographic);
    // The float timer (sprites, map texts): the time since the object started.
    virtual void SetTime(float /*time*/) {}
    virtual float GetTime() const { return 0.0f; }
    // The look (a sprite's frame, a button's state).
    virtual void SetValue(int16_t /*value*/) {}
    virtual int16_t GetValue() const { return 0; }
    virtual void SetLayer(int16_t layer) { m_layer = layer; }
    virtual int32_t GetLayer() const { return m_layer; }
    // Called first by the Render of drawn objects.
    virtual void PrepareRender() {}

    // Appends the object as the parent's last child (it must be detached).
    virtual void AttachTo(CGraphicalObject* parent);
    // Unlinks the object from its parent and siblings; its children stay.
    virtual bool Detach();
    virtual void SetBackLink(CGraphicalObject* link) { m_backLink = link; }
    virtual void SetFirstChild(CGraphicalObject* child) { m_firstChild = child; }
    virtual void SetNextSibling(CGraphicalObject* sibling) { m_nextSibling = sibling; }
    virtual void ClearNextSibling() { m_nextSibling = nullptr; }

    // Transforms (3D objects; 2D objects keep only what their placement needs).
    virtual void Translate(const SVector3& /*offset*/) {}
    // The free float of 2D objects (an angle their subclasses interpret).
    virtual void SetAngle(float /*angle*/) {}
    virtual void SetRotation(float /*x*/, float /*y*/, float /*z*/) {}
    virtual void SetRotationX(float /*angle*/) {}
    virtual void SetRotationY(float /*angle*/) {}
    virtual void SetRotationZ(float /*angle*/) {}
    virtual void SetScale(float /*scale*/) {}
    virtual float GetScale() const { return 1.0f; }
    virtual void SetLocalMatrix(const SMatrix& /*matrix*/) {}
    virtual void SetTransform(float /*x*/, float /*y*/, float /*z*/, const SVector3& /*position*/) {}
    virtual void MultiplyLocalMatrix(const SMatrix& /*matrix*/) {}
    // The world matrices of the object and its subtree; a root changes nothing.
    virtual void UpdateWorldMatrix();
    // Seconds elapsed, for objects that animate.
    virtual void Advance(float /*seconds*/) {}
    virtual int32_t GetTechnique() const { return 0; }
    virtual bool SetName(const std::string& /*name*/) { return false; }
    virtual const std::string& GetName() const;
    virtual void SetPosition(int32_t /*x*/, int32_t /*y*/) {}
    virtual void Move(int32_t /*dx*/, int32_t /*dy*/) {}
    virtual void GetCentre(float& x, float& y) const;
    // The drawable size of 2D subclasses; (0, 0) here.
    virtual void GetSize(uint16_t& width, uint16_t& height) const;
    virtual void SetText(std::string /*text*/) {}
    // Starts an animation by index (the timed list starts 0).
    virtual void StartAnimation(int32_t /*index*/) {}
    virtual void SetTechnique(int32_t index) { m_techniqueIndex = index; }
    // Colour, colour-set flag; an alpha below 1 makes a visible 3D object transparent.
    virtual void SetColor(const CColor& color, bool set);
    virtual const CColor& GetColor() const { return m_color; }
    virtual bool IsColorSet() const { return m_colorSet; }
    virtual SVector4 GetBoundingBoxMax() const { return {}; }
    virtual SVector4 GetBoundingBoxMin() const { return {}; }
    virtual bool IsTransparent() const { return false; }
    virtual void SetTransparent(bool /*transparent*/) {}
    virtual void SetDrawOnTop(bool /*onTop*/) {}
    virtual bool GetDrawOnTop() const { return false; }
    // Visible and enabled.
    virtual bool IsShown() const { return m_visible && m_enabled; }
    // The enabled flag; visible 3D objects also ask their type's view test.
    virtual bool IsEnabled(const CRenderView* view) const;
    virtual void SetEnabled(bool enabled) { m_enabled = enabled; }
    // The country index of shields; none elsewhere.
    virtual void SetIndex(int32_t /*index*/) {}
    virtual int32_t GetIndex() const { return -1; }

    // The object's own effect, else its type's, else null.
    CShaderEffect* GetEffect() const;
    // The object's own technique name, else its type's, else empty.
    std::string GetTechniqueName() const;
    void SetEffect(CShaderEffect* effect) { m_effect = effect; }
    void SetTechniqueName(std::string name) { m_techniqueName = std::move(name); }
    CObjectType* GetObjectType() const { return m_objectType; }
    void SetObjectType(CObjectType* type) { m_objectType = type; }
    bool IsPickAll() const { return m_pickAll; }
    int32_t GetTechniqueIndex() const { return m_techniqueIndex; }
    bool IsFinished() const { return m_finished; }
    void SetFinished(bool finished) { m_finished = finished; }

    const SMatrix& GetLocalMatrix() const { return m_local; }
    const SMatrix& GetWorldMatrix() const { return m_world; }
    void SetWorldMatrix(const SMatrix& world) { m_world = world; }
    CGraphicalObject* GetBackLink() const { return m_backLink; }
    CGraphicalObject* GetFirstChild() const { return m_firstChild; }
    CGraphicalObject* GetNextSibling() const { return m_nextSibling; }
    // The parent, found by the back links; null for a root.
    CGraphicalObject* GetParent() const;
    // Recomputes the world matrices of the children of this object (and
    // theirs), from this object's world matrix.
    void UpdateChildren();

    // The scene the object belongs to (set by the scene).
    CScene* GetScene() const { return m_scene; }
    void SetScene(CScene* scene) { m_scene = scene; }

protected:
    CShaderEffect* m_effect = nullptr;
    std::string m_techniqueName;
    CObjectType* m_objectType = nullptr;
    bool m_pickAll = false;
    bool m_visible = false;
    int32_t m_techniqueIndex = 0;
    CColor m_color;
    bool m_colorSet = true;
    bool m_enabled = true;
    int16_t m_layer = -1;
    bool m_finished = false;
    SMatrix m_local;
    SMatrix m_world;
    CGraphicalObject* m_backLink = nullptr;
    CGraphicalObject* m_firstChild = nullptr;
    CGraphicalObject* m_nextSibling = nullptr;
    void* m_owner = nullptr;
    int32_t m_id = -1;
    CScene* m_scene = nullptr;
};

// A screen-space object. Its size (the screen's, given when it is made) puts
// the origin of its matrices at the screen's centre, y growing upwards; its
// position is given in screen pixels, y growing downwards.
class C2dObject : public CGraphicalObject {
public:
    // The size packed as width in the low and height in the high 16 bits.
    explicit C2dObject(uint32_t packedSize);

    void GetScreenPosition(int32_t& x, int32_t& y) const override;
    void SetScreenPosition(int32_t x, int32_t y) override;
    float HitTest(int32_t x, int32_t y, const SMatrix& view, const SVector3& direction, int32_t extra,
                  bool orthographic) override;
    void SetAngle(float angle) override { m_angle = angle; }
    void SetScale(float scale) override { m_scale = scale; }
    float GetScale() const override { return m_scale; }
    void UpdateWorldMatrix() override { CGraphicalObject::UpdateWorldMatrix(); }
    bool SetName(const std::string& name) override;
    const std::string& GetName() const override { return m_name; }
    void SetPosition(int32_t x, int32_t y) override;
    void Move(int32_t dx, int32_t dy) override;
    void GetCentre(float& x, float& y) const override;
    bool IsEnabled(const CRenderView*) const override { return m_enabled; }
    // The centre as GetCentre, with the height of the packed size standing
    // for the drawable height.
    virtual void GetCentreForSize(float& x, float& y, uint32_t packedSize) const;

    float GetAngle() const { return m_angle; }
    uint16_t GetWidth() const { return m_width; }
    uint16_t GetHeight() const { return m_height; }
    float GetPositionX() const { return m_positionX; }
    float GetPositionY() const { return m_positionY; }
    void SetHitExtent(int16_t width, int16_t height) {
        m_hitWidth = width;
        m_hitHeight = height;
    }

protected:
    // The placement matrix of a screen point.
    SMatrix PlacementMatrix(int32_t x, int32_t y);

    float m_angle = 0.0f;
    float m_scale = 1.0f;
    float m_positionX = 0.0f;
    float m_positionY = 0.0f;
    uint16_t m_width;
    uint16_t m_height;
    std::string m_name;
    int16_t m_hitWidth = 0;
    int16_t m_hitHeight = 0;
};

class C3dObject : public CGraphicalObject {
public:
    C3dObject() = default;

    void Translate(const SVector3& offset) override;
    void SetRotation(float x, float y, float z) override;
    void SetRotationX(float angle) override;
    void SetRotationY(float angle) override;
    void SetRotationZ(float angle) override;
    // Records the factor and puts a uniform scaling in front of the local matrix.
    void SetScale(float scale) override;
    float GetScale() const override { return m_scale; }
    void SetLocalMatrix(const SMatrix& matrix) override { m_local = matrix; }
    void SetTransform(float x, float y, float z, const SVector3& position) override;
    void MultiplyLocalMatrix(const SMatrix& matrix) override;
    int32_t GetTechnique() const override { return m_techniqueIndex; }
    // The fourth row of the local matrix becomes (v, 1).
    virtual SVector3 SetPosition3d(const SVector3& position);

protected:
    float m_scale = 1.0f;
};

class C3dVisibleObject : public C3dObject {
public:
    explicit C3dVisibleObject(C3dObjectType* type);

    void Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                int32_t extra) override;
    void RenderWithMatrices(CGraphics& graphics, int32_t drawFlag) override;
    const std::vector<CMeshPart*>* GetMeshParts() const override;
    float HitTest(int32_t x, int32_t y, const SMatrix& view, const SVector3& direction, int32_t extra,
                  bool orthographic) override;
    bool SetName(const std::string& name) override;
    const std::string& GetName() const override { return m_name; }
    void SetTechnique(int32_t index) override;
    SVector4 GetBoundingBoxMax() const override;
    SVector4 GetBoundingBoxMin() const override;
    bool IsTransparent() const override { return m_transparent; }
    void SetTransparent(bool transparent) override { m_transparent = transparent; }
    void SetDrawOnTop(bool onTop) override { m_drawOnTop = onTop; }
    bool GetDrawOnTop() const override { return m_drawOnTop; }
    // Enabled, and inside the view by the type's view test.
    bool IsEnabled(const CRenderView* view) const override;
    // The frame an effect of the object started at, and its trigger; for subclasses.
    virtual int32_t GetEffectStartFrame() const { return 0; }
    virtual void Trigger() {}

    C3dObjectType* GetType() const { return m_type; }
    const std::string& GetSecondText() const { return m_secondText; }
    void SetSecondText(std::string text) { m_secondText = std::move(text); }

protected:
    C3dObjectType* m_type;
    std::string m_name;
    std::string m_secondText;
    bool m_transparent = false;
    bool m_drawOnTop = false;
};

// The shared object that answers every operation neutrally (for holders that
// must always have an object to ask): not visible but shown, not enabled,
// never hit, and it ignores links, colours and placement.
class CNeutralGraphicalObject : public CGraphicalObject {
public:
    void Show() override {}
    void Hide() override {}
    bool IsVisible() const override { return false; }
    bool IsShown() const override { return true; }
    bool IsEnabled(const CRenderView*) const override { return false; }
    float HitTest(int32_t, int32_t, const SMatrix&, const SVector3&, int32_t, bool) override { return -1.0f; }
    void SetColor(const CColor&, bool) override {}
    const CColor& GetColor() const override;
    bool IsColorSet() const override { return true; }
    void AttachTo(CGraphicalObject*) override {}
    bool Detach() override { return true; }
    void SetBackLink(CGraphicalObject*) override {}
    void SetFirstChild(CGraphicalObject*) override {}
    void SetNextSibling(CGraphicalObject*) override {}
    void ClearNextSibling() override {}
    void UpdateWorldMatrix() override {}
    void SetLayer(int16_t) override {}
    int32_t GetLayer() const override { return -1; }
    void GetCentre(float&, float&) const override {}
    void GetSize(uint16_t&, uint16_t&) const override {}
};

// The one neutral object of the process.
CGraphicalObject& GetNeutralGraphicalObject();
