/*
 * Implements the on-screen instances that draw and pick through a sprite type shared by many of
 * them. Each instance keeps its own state, and its render step writes that state into the type
 * immediately before the type draws, so what the type holds is only that of its latest user.
 * Picking tests the box first and then the type's transparency mask at the point's offset from the
 * object's origin. For plain sprites, Show and Hide must change visibility in step with the type's
 * reference count, because the type loads and drops its texture by that count.
 */
#include "graphics/SpriteObject.h"

#include "graphics/CorneredTileSpriteType.h"
#include "graphics/ResizeableSpriteType.h"
#include "graphics/SpriteType.h"

namespace {

// Drops the fraction toward zero, so 10.9 gives 10 and -0.5 gives 0. The step through 32 bits
// keeps a value beyond the 16-bit range from being converted straight from float, which is
// undefined.
int16_t TruncateSpriteCoordinate(float value) {
    return static_cast<int16_t>(static_cast<int32_t>(value));
}

// States 0 and 1, and any value outside 2 to 4, fall to "up".
const char* SpriteTechniqueOfState(int32_t state) {
    switch (state) {
        case 2: return "down";
        case 3: return "over";
        case 4: return "disable";
        default: return "up";
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// C2dVisibleObject

void C2dVisibleObject::GetSize(uint16_t& width, uint16_t& height) const {
    width = height = 0;
    if (const CSpriteType* type = GetSpriteType()) type->GetFrameSize(width, height);
}

float C2dVisibleObject::HitTest(int32_t x, int32_t y, const SMatrix&, const SVector3&, int32_t, bool) {
    const CSpriteType* type = GetSpriteType();
    if (!type) return 0.0f;
    float cx = 0.0f, cy = 0.0f;
    GetCentre(cx, cy);
    const int16_t centreX = TruncateSpriteCoordinate(cx), centreY = TruncateSpriteCoordinate(cy);
    if (!type->ContainsPoint(static_cast<int16_t>(x), static_cast<int16_t>(y), centreX, centreY, GetScale()))
        return 0.0f;
    const int16_t dx = static_cast<int16_t>(x - centreX), dy = static_cast<int16_t>(y - centreY);
    return type->IsTransparentAt(dx, dy, GetFrame()) ? 0.0f : 1.0f;
}

// The floats kept here are what CSprite::Show places the sprite from again.
void C2dVisibleObject::SetPosition(int32_t x, int32_t y) {
    m_positionX = static_cast<float>(x);
    m_positionY = static_cast<float>(y);
    C2dObject::SetPosition(x, y);
}

// ---------------------------------------------------------------------------
// CSprite

CSprite::CSprite(uint32_t packedSize, CSpriteType* type) : C2dVisibleObject(packedSize), m_type(type) {
    SetObjectType(type);
    if (type) SetEffect(type->GetEffect());
    SetTechniqueName("up");
}

CGraphics* CSprite::GetGraphics() const { return m_type ? m_type->GetGraphics() : nullptr; }

void CSprite::SetTransparencyCheck(bool check) {
    if (m_type) m_type->SetTransparencyCheck(check);
}

void CSprite::SetAlwaysTransparent(bool always) {
    if (m_type) m_type->SetAlwaysTransparent(always);
}

// SetValue only stores the state; the technique name follows when this is called.
void CSprite::UpdateTechnique() { SetTechniqueName(SpriteTechniqueOfState(m_state)); }

void CSprite::Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time, int32_t value,
                     int32_t extra) {
    // Runs even for a sprite without a type, which then draws nothing.
    PrepareRender();
    if (!m_type) return;
    // The type's quad is shared: this sprite's rotation and crops go with it.
    ApplyToType();
    m_type->SetAlpha(m_alpha);
    m_type->SetColor(GetColor());
    // The type reads the object's scale from the matrix.
    SMatrix copy = world;
    // Only the copy is changed, so the caller's matrix keeps its own corner element.
    copy.m[3][3] = GetScale();
    // A layer of 0 or more fixes the frame (0 and 1 both the first, 3 the third); a negative one
    // leaves the choice to the value passed in.
    m_type->Draw(graphics, device, copy, time, value, extra, static_cast<int16_t>(GetLayer()));
    // The next sprite of the type starts opaque.
    m_type->SetAlpha(1.0f);
}

void CSprite::Show() {
    // Only the change from hidden to shown takes a reference, so showing twice still needs one
    // Hide. The test must come before the base call, which changes visibility.
    if (!IsVisible()) {
        if (m_type) m_type->AddRef();
        C2dObject::SetPosition(static_cast<int32_t>(m_positionX), static_cast<int32_t>(m_positionY));
    }
    C2dVisibleObject::Show();
}

void CSprite::Hide() {
    // Mirrors Show: the reference is let go while the sprite still counts as visible, and hiding a
    // hidden sprite releases nothing.
    if (IsVisible() && m_type) m_type->Release();
    C2dVisibleObject::Hide();
}

void CSprite::GetSize(uint16_t& width, uint16_t& height) const {
    width = height = 0;
    if (m_type) m_type->GetDrawnSize(GetScale(), width, height);
}

// Without a layer the state wraps over the type's frames: with four frames, state 2 gives 2, state
// 5 gives 1 and state 0 gives 4.
int32_t CSprite::GetFrame() const {
    const int32_t layer = GetLayer();
    if (layer >= 0) return layer == 0 ? 1 : layer;
    return m_type ? m_type->GetFrameOfCounter(m_state) : 1;
}

void CSprite::SetCropRightBottom(uint16_t right, uint16_t bottom) {
    m_cropRight = right;
    m_cropBottom = bottom;
    if (m_type) m_type->SetCropRightBottom(right, bottom);
}

void CSprite::SetCropLeftTop(uint16_t left, uint16_t top) {
    m_cropLeft = left;
    m_cropTop = top;
    if (m_type) m_type->SetCropLeftTop(left, top);
}

void CSprite::ApplyToType() {
    if (!m_type) return;
    // A changed rotation rebuilds the shared quad at once, with the crops the type holds at that
    // moment. The crops set next are compared in the type's Draw, which builds again if they
    // differ.
    m_type->SetRotation(m_rotation);
    m_type->SetCropRightBottom(m_cropRight, m_cropBottom);
    m_type->SetCropLeftTop(m_cropLeft, m_cropTop);
}

float CSprite::HitTest(int32_t x, int32_t y, const SMatrix& view, const SVector3& direction, int32_t extra,
                       bool orthographic) {
    if (C2dVisibleObject::HitTest(x, y, view, direction, extra, orthographic) == 0.0f) return 0.0f;
    // With all four margins zero the base result stands.
    if ((m_cropRight | m_cropBottom | m_cropLeft | m_cropTop) == 0 || !m_type) return 1.0f;
    // What is cut away is not there to be clicked: the box shrinks to the
    // part drawn, its edges still belonging to it.
    uint16_t width = 0, height = 0;
    GetSize(width, height);
    float cx = 0.0f, cy = 0.0f;
    GetCentre(cx, cy);
    const float dx = static_cast<float>(x - TruncateSpriteCoordinate(cx));
    const float dy = static_cast<float>(y - TruncateSpriteCoordinate(cy));
    const float scale = GetScale();
    // The size is already scaled, so the margins are scaled too. A 64-pixel frame at scale 2 is
    // 128 wide; margins of 10 left and 4 right accept dx from 20 to 120.
    const bool inside = dx >= scale * m_cropLeft && dx <= static_cast<float>(width) - scale * m_cropRight &&
                        dy >= scale * m_cropTop && dy <= static_cast<float>(height) - scale * m_cropBottom;
    return inside ? 1.0f : 0.0f;
}

// ---------------------------------------------------------------------------
// The nine-patch and resizeable objects

namespace {

// Without a type the size is 0 by 0. The size is that of the whole texture, not of one frame.
void SpriteTypeSize(const CSpriteType* type, uint16_t& width, uint16_t& height) {
    uint32_t w = 0, h = 0;
    if (type) type->GetTextureSize(w, h);
    width = static_cast<uint16_t>(w);
    height = static_cast<uint16_t>(h);
}

}  // namespace

CSizedSpriteObject::CSizedSpriteObject(uint32_t packedSize, CSpriteType* type)
    : C2dVisibleObject(packedSize), m_type(type) {
    SetObjectType(type);
    // Copied once; from here on the size changes through SetSize, not with the type.
    SpriteTypeSize(type, m_sizeWidth, m_sizeHeight);
}

void CSizedSpriteObject::GetSize(uint16_t& width, uint16_t& height) const {
    width = m_sizeWidth;
    height = m_sizeHeight;
}

float CSizedSpriteObject::HitTest(int32_t x, int32_t y, const SMatrix&, const SVector3&, int32_t, bool) {
    if (!m_type) return 0.0f;
    float cx = 0.0f, cy = 0.0f;
    GetCentre(cx, cy);
    const int16_t x0 = TruncateSpriteCoordinate(cx), y0 = TruncateSpriteCoordinate(cy);
    if (!BoxContains(static_cast<int16_t>(x), static_cast<int16_t>(y), x0, y0)) return 0.0f;
    const int16_t dx = static_cast<int16_t>(x - x0), dy = static_cast<int16_t>(y - y0);
    return m_type->IsTransparentAt(dx, dy, GetFrame()) ? 0.0f : 1.0f;
}

bool CCorneredTileSpriteObject::BoxContains(int16_t x, int16_t y, int16_t x0, int16_t y0) const {
    return CCorneredTileSpriteType::BoxContains(x, y, x0, y0, m_sizeWidth, m_sizeHeight);
}

bool CResizeableSpriteObject::BoxContains(int16_t x, int16_t y, int16_t x0, int16_t y0) const {
    return CResizeableSpriteType::BoxContains(x, y, x0, y0, m_sizeWidth, m_sizeHeight);
}

void CCorneredTileSpriteObject::Update() {
    if (!m_type) return;
    // The type may still hold another instance's size and colour, so this has to run before each
    // draw.
    m_type->SetSize(m_sizeWidth, m_sizeHeight);
    m_type->SetColor(GetColor());
}

void CCorneredTileSpriteObject::Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float,
                                       int32_t value, int32_t extra) {
    Update();
    if (m_type) m_type->Render(graphics, device, world, 0.0f, value, extra);
}

void CCorneredTileSpriteObject::SetPosition(int32_t x, int32_t y) {
    m_positionX = static_cast<float>(x);
    m_positionY = static_cast<float>(y);
    // The screen's size (the base's) turns the screen point into the
    // centre-origin space: the object's origin, its middle, lands on it.
    SMatrix local;
    // On an 800 by 600 screen, (400, 300) becomes (0, 0) and (0, 0) becomes (-400, 300).
    local.SetTranslation({static_cast<float>(x) - static_cast<float>(m_width) / 2.0f,
                          static_cast<float>(m_height) / 2.0f - static_cast<float>(y), -1.0f});
    m_local = local;
}

// Undoes the conversion of SetPosition, but from the world matrix: (-400, 300) on an 800 by 600
// screen gives (0, 0) again.
void CCorneredTileSpriteObject::GetCentre(float& x, float& y) const {
    x = m_world.m[3][0] + static_cast<float>(m_width) / 2.0f;
    y = -(m_world.m[3][1] - static_cast<float>(m_height) / 2.0f);
}

void CResizeableSpriteObject::Update() {
    // Hands over the size alone; unlike the nine-patch object, no colour is given to the type.
    if (m_type) m_type->SetSize(m_sizeWidth, m_sizeHeight);
}

void CResizeableSpriteObject::Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float time,
                                     int32_t value, int32_t extra) {
    Update();
    if (m_type) m_type->Render(graphics, device, world, time, value, extra);
}
