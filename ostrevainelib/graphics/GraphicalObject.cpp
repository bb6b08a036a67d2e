/*
 * Keeps drawable objects linked in a tree and derives their world matrices from their local ones.
 * Most placement methods change only the local matrix; hit tests and view tests read the world
 * matrix, which follows when UpdateWorldMatrix or UpdateChildren runs. C2dObject converts between
 * screen pixels and centred coordinates, C3dObject edits rotation, scale and position, and
 * C3dVisibleObject hands drawing and picking to its type. Destroying an object takes it out of its
 * scene, the graphics lists and its sibling chain.
 */
#include "graphics/GraphicalObject.h"

#include <atomic>
#include <cmath>
#include <limits>

#include "data/Persistent.h"
#include "graphics/Graphics.h"
#include "graphics/ObjectType.h"
#include "graphics/Scene.h"

namespace {

// Atomic, so objects made or destroyed on different threads are still counted correctly.
std::atomic<int64_t> g_liveObjects{0};

// A float cut towards zero into 32 bits; values beyond the range are held to
// it and a value that is no number gives 0.
int32_t TruncateToInt(float value) {
    // Only a NaN differs from itself. It must be caught first, as it would fail both range tests
    // below and reach the cast, which is undefined for it.
    if (!(value == value)) return 0;
    // As a float this constant is 2147483648, the first value that no longer fits, so what passes
    // both tests can be cast.
    if (value >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The low 16 bits of the truncated value, as a signed number.
int16_t TruncateTo16(float value) { return static_cast<int16_t>(static_cast<uint16_t>(TruncateToInt(value))); }

}  // namespace

// ---------------------------------------------------------------------------
// CGraphicalObject

CGraphicalObject::CGraphicalObject() { ++g_liveObjects; }

CGraphicalObject::~CGraphicalObject() {
    // The scene and the graphics drop their pointers before the links are cut and the memory is
    // freed.
    if (m_scene) m_scene->Forget(this);
    if (CGraphics* graphics = GetGraphics()) graphics->ForgetObject(this);
    Detach();
    // Clearing the first child's back link is enough to orphan all children: they stay chained to
    // each other, and GetParent on any of them now runs back to null.
    if (m_firstChild) m_firstChild->SetBackLink(nullptr);
    --g_liveObjects;
}

int64_t CGraphicalObject::GetLiveCount() { return g_liveObjects.load(); }

const std::string& CGraphicalObject::GetTypeName() const { return GetEmptyString(); }

void CGraphicalObject::GetScreenPosition(int32_t& x, int32_t& y) const {
    x = 0;
    y = 0;
}

void CGraphicalObject::SetScreenPosition(int32_t, int32_t) {}

const std::string& CGraphicalObject::GetMeshTechniqueName() const { return GetEmptyString(); }

void CGraphicalObject::Render(CGraphics&, CGraphicsDevice&, const SMatrix&, float, int32_t, int32_t) {}

void CGraphicalObject::RenderWithMatrices(CGraphics&, int32_t) {}

float CGraphicalObject::HitTest(int32_t, int32_t, const SMatrix&, const SVector3&, int32_t, bool) { return -1.0f; }

const std::string& CGraphicalObject::GetName() const { return GetEmptyString(); }

void CGraphicalObject::GetCentre(float& x, float& y) const {
    x = 0.0f;
    y = 0.0f;
}

void CGraphicalObject::GetSize(uint16_t& width, uint16_t& height) const {
    width = 0;
    height = 0;
}

void CGraphicalObject::SetColor(const CColor& color, bool set) {
    m_color = color;
    m_colorSet = set;
    // The colour drives the transparent flag both ways: alpha 0.5 turns it on, and a later alpha
    // of 1.0 turns it off even if SetTransparent had set it. In the base class the call does
    // nothing.
    SetTransparent(color.GetAlpha() < 1.0f);
}

bool CGraphicalObject::IsEnabled(const CRenderView*) const { return m_enabled; }

CShaderEffect* CGraphicalObject::GetEffect() const {
    if (m_effect) return m_effect;
    return m_objectType ? m_objectType->GetEffect() : nullptr;
}

std::string CGraphicalObject::GetTechniqueName() const {
    if (!m_techniqueName.empty()) return m_techniqueName;
    return m_objectType ? m_objectType->GetTechniqueName() : std::string();
}

// Only links change here; the world matrix stays as it was until the next update. The object must
// be detached first, because its old neighbours are not told.
void CGraphicalObject::AttachTo(CGraphicalObject* parent) {
    if (!parent) return;
    if (!parent->GetFirstChild()) {
        m_backLink = parent;
        parent->SetFirstChild(this);
        return;
    }
    // The walk to the end makes appending linear in the number of children. It also stops at a
    // node that names itself as next sibling, which would otherwise loop forever.
    CGraphicalObject* last = parent->GetFirstChild();
    while (last->GetNextSibling() && last->GetNextSibling() != last) last = last->GetNextSibling();
    last->SetNextSibling(this);
    m_backLink = last;
}

// With children A, B, C of P, detaching B links A to C and C back to A; detaching A makes B the
// first child of P, with P as its back link. The object's own children are not touched, so the
// whole subtree leaves with it. A root passes through unchanged and also returns true.
bool CGraphicalObject::Detach() {
    if (CGraphicalObject* previous = m_backLink) {
        if (previous->GetNextSibling() == this) {
            previous->SetNextSibling(m_nextSibling);
        } else {
            // The back link is the parent: this is its first child.
            previous->SetFirstChild(m_nextSibling);
        }
    }
    // The next sibling inherits the back link as it is, be it a sibling or the parent. This must
    // come before the links are cleared.
    if (m_nextSibling) m_nextSibling->SetBackLink(m_backLink);
    m_backLink = nullptr;
    m_nextSibling = nullptr;
    return true;
}

CGraphicalObject* CGraphicalObject::GetParent() const {
    const CGraphicalObject* from = this;
    CGraphicalObject* at = m_backLink;
    // Steps back through the siblings until a node has the previous one as its first child; that
    // node is the parent. From C in P's children A, B, C the walk visits B, A and then P, whose
    // first child is A.
    while (at && at->GetFirstChild() != from) {
        from = at;
        at = at->GetBackLink();
    }
    return at;
}

void CGraphicalObject::UpdateWorldMatrix() {
    CGraphicalObject* parent = GetParent();
    // A root returns before UpdateChildren, so after moving a root its children need a direct
    // UpdateChildren call.
    if (!parent) return;
    // The parent's world matrix is taken as it stands, so ancestors have to be updated first.
    m_world = m_local * parent->GetWorldMatrix();
    UpdateChildren();
}

void CGraphicalObject::UpdateChildren() {
    // Depth first: each node of a sibling chain, then its own children. The
    // chains are walked in a loop and only the depth of the tree recurses.
    for (CGraphicalObject* node = m_firstChild; node; node = node->GetNextSibling()) {
        node->m_world = node->m_local * m_world;
        if (node->m_firstChild) node->UpdateChildren();
    }
}

// ---------------------------------------------------------------------------
// C2dObject

C2dObject::C2dObject(uint32_t packedSize)
    : m_width(static_cast<uint16_t>(packedSize & 0xFFFF)), m_height(static_cast<uint16_t>(packedSize >> 16)) {}

// Turns a pixel position with y down into a translation with the origin at the screen centre and y
// up, and records the position. On an 800 x 600 screen an object of size 64 x 32 at (100, 50) gets
// x = 100 - 400 = -300 and y = 300 - 32 - 50 = 218.
SMatrix C2dObject::PlacementMatrix(int32_t x, int32_t y) {
    m_positionX = float(x);
    m_positionY = float(y);
    uint16_t sizeWidth = 0, sizeHeight = 0;
    GetSize(sizeWidth, sizeHeight);
    SMatrix matrix;
    matrix.m[3][0] = float(x) - float(m_width) * 0.5f;
    matrix.m[3][1] = float(m_height) * 0.5f - float(sizeHeight) - float(y);
    matrix.m[3][2] = -1.0f;
    return matrix;
}

// The local matrix is replaced as a whole, so offsets added by Move are lost.
void C2dObject::SetPosition(int32_t x, int32_t y) { m_local = PlacementMatrix(x, y); }

// Writes the world matrix directly and leaves the local one alone; the next update from a parent
// overwrites it.
void C2dObject::SetScreenPosition(int32_t x, int32_t y) { m_world = PlacementMatrix(x, y); }

// Reverses PlacementMatrix: -300 and 218 give back x = 400 - 300 = 100 and y = -(218 - 300 + 32) =
// 50. The height comes from GetSize now, so a size changed since placement shifts y.
void C2dObject::GetScreenPosition(int32_t& x, int32_t& y) const {
    uint16_t sizeWidth = 0, sizeHeight = 0;
    GetSize(sizeWidth, sizeHeight);
    x = TruncateToInt(float(m_width) * 0.5f + m_local.m[3][0]);
    y = TruncateToInt(-(m_local.m[3][1] - float(m_height) * 0.5f + float(sizeHeight)));
}

// Works like GetScreenPosition but from the world matrix and without truncation.
void C2dObject::GetCentre(float& x, float& y) const {
    uint16_t sizeWidth = 0, sizeHeight = 0;
    GetSize(sizeWidth, sizeHeight);
    // A plain object without a drawable size stands on its hit extent.
    const float height = (sizeWidth == 0 && sizeHeight == 0) ? float(m_hitHeight) : float(sizeHeight);
    x = float(m_width) * 0.5f + m_world.m[3][0];
    y = -(m_world.m[3][1] - float(m_height) * 0.5f + height);
}

// Only the high half of the packed size counts: 0x00200040 means a height of 32, and its width 64
// is ignored.
void C2dObject::GetCentreForSize(float& x, float& y, uint32_t packedSize) const {
    x = float(m_width) * 0.5f + m_world.m[3][0];
    y = -(m_world.m[3][1] - float(m_height) * 0.5f + float(packedSize >> 16));
}

// The recorded position (m_positionX, m_positionY) does not follow a move.
void C2dObject::Move(int32_t dx, int32_t dy) { m_local = m_local * MatrixTranslation(float(dx), float(dy), 0.0f); }

float C2dObject::HitTest(int32_t x, int32_t y, const SMatrix&, const SVector3&, int32_t, bool) {
    const int32_t x0 = TruncateTo16(m_world.m[3][0]);
    const int32_t y0 = TruncateTo16(-m_world.m[3][1]);
    // Both edges are inclusive, so an extent of 10 covers 11 pixels and the default extent of 0
    // still covers one.
    const bool inside = x0 <= x && x <= x0 + m_hitWidth && y0 <= y && y <= y0 + m_hitHeight;
    return inside ? 1.0f : 0.0f;
}

bool C2dObject::SetName(const std::string& name) {
    m_name = name;
    return true;
}

// ---------------------------------------------------------------------------
// C3dObject

void C3dObject::Translate(const SVector3& offset) { m_local = m_local * MatrixTranslation(offset.x, offset.y, offset.z); }

// Adds to the rotation already in the matrix instead of replacing it, so repeated calls
// accumulate.
void C3dObject::SetRotation(float x, float y, float z) {
    const SMatrix rotation = MatrixRotationX(x) * MatrixRotationY(y) * MatrixRotationZ(z);
    const SMatrix rotated = m_local * rotation;
    // Only the first three rows are copied. Taking the fourth as well would swing the object's
    // position around its parent's origin.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m_local.m[r][c] = rotated.m[r][c];
}

namespace {

// The rotation with the old position row restored (fourth element 1).
SMatrix KeepPosition(SMatrix rotation, const SMatrix& old) {
    rotation.m[3][0] = old.m[3][0];
    rotation.m[3][1] = old.m[3][1];
    rotation.m[3][2] = old.m[3][2];
    rotation.m[3][3] = 1.0f;
    return rotation;
}

}  // namespace

// Replaces the three upper rows, so earlier rotation and scaling leave the matrix and only the
// position stays.
void C3dObject::SetRotationX(float angle) { m_local = KeepPosition(MatrixRotationX(angle), m_local); }

void C3dObject::SetRotationZ(float angle) { m_local = KeepPosition(MatrixRotationZ(angle), m_local); }

void C3dObject::SetRotationY(float angle) {
    SMatrix rotation = MatrixRotationY(angle);
    // The new rotation has no scaling, so the recorded factor is applied again. This also scales
    // the fourth row, which KeepPosition then overwrites, so it must run afterwards.
    for (auto& row : rotation.m)
        for (float& element : row) element *= m_scale;
    m_local = KeepPosition(rotation, m_local);
}

// Scaling in front changes the upper rows and leaves the position alone. It multiplies what the
// matrix already holds: factors 2 and then 3 scale by 6, while m_scale records 3.
void C3dObject::SetScale(float scale) {
    m_scale = scale;
    m_local = MatrixScaling(scale, scale, scale) * m_local;
}

void C3dObject::SetTransform(float x, float y, float z, const SVector3& position) {
    // The reset is needed because SetRotation and Translate both build on the current matrix.
    // Rotating before translating leaves the position exactly as given. The recorded scale is not
    // applied.
    m_local = SMatrix::Identity();
    SetRotation(x, y, z);
    Translate(position);
}

void C3dObject::MultiplyLocalMatrix(const SMatrix& matrix) { m_local = m_local * matrix; }

SVector3 C3dObject::SetPosition3d(const SVector3& position) {
    m_local.m[3][0] = position.x;
    m_local.m[3][1] = position.y;
    m_local.m[3][2] = position.z;
    m_local.m[3][3] = 1.0f;
    return position;
}

// ---------------------------------------------------------------------------
// C3dVisibleObject

C3dVisibleObject::C3dVisibleObject(C3dObjectType* type) : m_type(type) { m_objectType = type; }

void C3dVisibleObject::Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time,
                              int32_t value, int32_t extra) {
    // Runs even without a type, before anything is drawn.
    PrepareRender();
    if (m_type) m_type->Render(graphics, device, world, time, value, extra);
}

void C3dVisibleObject::RenderWithMatrices(CGraphics& graphics, int32_t drawFlag) {
    if (m_type) m_type->RenderGeometry(graphics, drawFlag);
}

const std::vector<CMeshPart*>* C3dVisibleObject::GetMeshParts() const {
    return m_type ? m_type->GetMeshParts() : nullptr;
}

float C3dVisibleObject::HitTest(int32_t, int32_t, const SMatrix& view, const SVector3& direction, int32_t extra,
                                bool orthographic) {
    if (!m_type) return 0.0f;
    SMatrix inverse;
    // Fails when the combined matrix cannot be inverted, for example at a scale of 0, and counts
    // as a miss.
    if (!Inverse(m_world * view, inverse)) return -1.0f;
    SVector3 origin;
    SVector3 rayDirection;
    if (!orthographic) {
        // The eye in the object's space, looking along the view-space direction.
        origin = inverse.GetTranslation();
        rayDirection = TransformNormal(direction, inverse);
    } else {
        // In an orthographic view the direction argument is used as a point in view space, and the
        // ray starts there.
        origin = TransformCoord(direction, inverse);
        const SVector3 translation = view.GetTranslation();
        // For a view matrix of pure rotation and translation this is minus the eye's height. An
        // eye at height 5 gives -5 and a ray straight down; one at height 0 gives 0 and a ray
        // along +z. Both rays are fixed in the object's space.
        const float y = view.m[1][0] * translation.x + view.m[1][1] * translation.y + view.m[1][2] * translation.z;
        rayDirection = y < -0.01f ? SVector3{0, -1, 0} : SVector3{0, 0, 1};
    }
    return m_type->IntersectRay(origin, rayDirection, extra, orthographic);
}

bool C3dVisibleObject::SetName(const std::string& name) {
    m_name = name;
    return true;
}

// The parts come from the type, so the index also reaches any other object that draws with the
// same parts.
void C3dVisibleObject::SetTechnique(int32_t index) {
    m_techniqueIndex = index;
    if (const std::vector<CMeshPart*>* parts = GetMeshParts())
        for (CMeshPart* part : *parts)
            if (part) part->SetTechniqueIndex(index);
}

SVector4 C3dVisibleObject::GetBoundingBoxMax() const { return m_type ? m_type->GetBoundingBoxMax() : SVector4{}; }

SVector4 C3dVisibleObject::GetBoundingBoxMin() const { return m_type ? m_type->GetBoundingBoxMin() : SVector4{}; }

bool C3dVisibleObject::IsEnabled(const CRenderView* view) const {
    // Without a type the object counts as disabled. The view test uses the world matrix, so that
    // has to be up to date.
    return m_enabled && m_type && m_type->IsInView(m_world, view);
}

// ---------------------------------------------------------------------------
// The neutral object

const CColor& CNeutralGraphicalObject::GetColor() const {
    static const CColor white;
    return white;
}

CGraphicalObject& GetNeutralGraphicalObject() {
    // Made on the first call and never deleted here, so references stay valid until the process
    // ends and its destructor does not run at exit. It adds one to the live count.
    static CNeutralGraphicalObject* neutral = new CNeutralGraphicalObject;
    return *neutral;
}
