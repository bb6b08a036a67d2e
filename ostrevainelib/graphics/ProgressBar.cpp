/*
 * Draws progress bars as strips of four vertices through a two-colour effect, in screen space and
 * in the scene. Reading a type's keywords fills its size, colours and effect file; LoadResources
 * then looks up the effect and turns the size into vertices, so it has to run after the reading. A
 * bar object holds its value and a pointer to its type, and its Render hands the matrix and the
 * value to the type's Draw. The two Draw methods differ in how they build the final matrix and
 * meet in DrawBarQuads.
 */
#include "graphics/ProgressBar.h"

#include <algorithm>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/Effect.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"

namespace {

constexpr const char* kBarTechnique = "tec0";
constexpr const char* kBarMatrix = "WorldViewProjectionMatrix";
constexpr const char* kBarState = "CurrentState";
constexpr const char* kBarFirstColour = "vFirstColor";
constexpr const char* kBarSecondColour = "vSecondColor";
// Five floats, 20 bytes a vertex, in the order of SProgressBarVertex; the two must change
// together.
constexpr uint32_t kBarFormat = FVF_XYZ | FVF_TEX1;
// The 3D sizes are in fiftieths of a scene unit.
constexpr float kBarUnit = 50.0f;
// The frame reaches this much past the bar on every side, before the division.
constexpr float kBarFrame = 3.0f;

SVector4 BarColour(const CColor& colour) {
    return {colour.GetRed(), colour.GetGreen(), colour.GetBlue(), colour.GetAlpha()};
}

// The bar effect of a type: the file names the effect too.
CShaderEffect* FindBarEffect(CGraphics& graphics, const std::string& file) {
    // Without an effect file the type gets no effect, and its Draw returns at once.
    if (file.empty()) return nullptr;
    std::string path = file;
    // With one kind of slash, both spellings of a path ask for the same effect.
    std::replace(path.begin(), path.end(), '\\', '/');
    CEffectHandler& effects = graphics.GetEffectHandler();
    return effects.GetEffect(effects.FindEffect(path, path, graphics.GetDevice()));
}

// Begins the pass, draws each quad (the colours set before it), ends the pass.
void DrawBarQuads(CShaderEffect& effect, CGraphicsDevice& device, const SMatrix& matrix, uint16_t value,
                  const SProgressBarQuad& bar, const CColor& first, const CColor& second,
                  const SProgressBarQuad* frame) {
    effect.SetTechnique(kBarTechnique);
    effect.SetVector(device, kBarFirstColour, BarColour(first));
    effect.SetVector(device, kBarSecondColour, BarColour(second));
    effect.SetMatrix(device, kBarMatrix, matrix);
    // The effect takes the fill as a fraction: 50 becomes 0.5.
    effect.SetFloat(device, kBarState, float(value) / 100.0f);
    effect.Begin(device);
    effect.BeginPass(device, 0);
    effect.CommitChanges(device);
    device.SetVertexFormat(kBarFormat);
    device.DrawPrimitiveUP(PRIM_TRIANGLESTRIP, 2, bar.data(), int32_t(sizeof(SProgressBarVertex)));
    if (frame) {
        const SVector4 black{0.0f, 0.0f, 0.0f, 1.0f};
        // The pass is still open here, so the new colours need their own commit before the frame
        // is drawn. Both are black, so the fill makes no difference to the frame.
        effect.SetVector(device, kBarFirstColour, black);
        effect.SetVector(device, kBarSecondColour, black);
        effect.CommitChanges(device);
        device.DrawPrimitiveUP(PRIM_TRIANGLESTRIP, 2, frame->data(), int32_t(sizeof(SProgressBarVertex)));
    }
    effect.CommitChanges(device);
    effect.EndPass(device);
    effect.End(device);
}

}  // namespace

// The cast comes before the limit, so a negative value wraps: -1 becomes 65535 and is kept as 100.
uint16_t ClampProgressValue(int32_t value) { return std::min<uint16_t>(uint16_t(value), 100); }

// ---------------------------------------------------------------------------
// The 2D type

void CProgressBarType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_SIZE: reader.ReadIntPoint(m_width, m_height); break;
        case KW_COLOR: reader.ReadObject(m_color); break;
        case KW_COLORTWO: reader.ReadObject(m_colorTwo); break;
        case KW_EFFECTFILE: reader.ReadString(m_effectFile); break;
        case KW_HORIZONTAL: reader.ReadBool(m_horizontal); break;
        default: C2dObjectType::ReadToken(reader, keyId); break;
    }
}

// The quad follows the size and direction read so far; a later change of either needs BuildQuad
// again.
void CProgressBarType::LoadResources(CGraphics& graphics) {
    m_graphics = &graphics;
    m_barEffect = FindBarEffect(graphics, m_effectFile);
    BuildQuad();
}

void CProgressBarType::BuildQuad() {
    // A strip: the corner at the origin, up, right, up-right. u runs along
    // the bar: across for a horizontal one, upwards for a vertical one.
    const float w = float(m_width), h = float(m_height);
    // A size of 120 by 12 gives (0, 0), (0, 12), (120, 0), (120, 12). In that order u is 0, 0, 1,
    // 1 for a horizontal bar and 0, 1, 0, 1 for a vertical one.
    m_quad[0] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    m_quad[1] = {0.0f, h, 0.0f, m_horizontal ? 0.0f : 1.0f, 0.0f};
    m_quad[2] = {w, 0.0f, 0.0f, m_horizontal ? 1.0f : 0.0f, 0.0f};
    m_quad[3] = {w, h, 0.0f, 1.0f, 0.0f};
}

std::unique_ptr<C2dObject> CProgressBarType::CreateObject(uint32_t packedScreenSize) {
    return std::make_unique<CProgressBar>(packedScreenSize, this);
}

// At position 10 with width 120, x hits from 11 to 129. A width or height of 1 or less leaves no
// point to hit.
bool CProgressBarType::ContainsPoint(int32_t x, int32_t y, int32_t positionX, int32_t positionY) const {
    // Sizes come from the data: the far edges are summed without overflow.
    return positionX < x && int64_t(x) < int64_t(positionX) + m_width && positionY < y &&
           int64_t(y) < int64_t(positionY) + m_height;
}

void CProgressBarType::Draw(CGraphics& graphics, const SMatrix& world, uint16_t value) const {
    if (!m_barEffect) return;
    int32_t width = 0, height = 0;
    graphics.GetScreenSize(width, height);
    // The 2D pass's projection with its half-pixel shift, so that the bar's
    // edges meet the pixel edges as the other quads of the screen do.
    SMatrix projection = MatrixOrthoRH(float(width), float(height), 0.0f, 1.0f);
    // Clip space is 2 units across, so half a pixel is 1 / width: 0.00125 at 800. Row 3 holds the
    // translation; y is subtracted because it points up while screen rows run down. The checks
    // keep a zero size from dividing.
    if (width > 0) projection.m[3][0] += 1.0f / float(width);
    if (height > 0) projection.m[3][1] -= 1.0f / float(height);
    DrawBarQuads(*m_barEffect, graphics.GetDevice(), world * projection, value, m_quad, m_color, m_colorTwo, nullptr);
}

// ---------------------------------------------------------------------------
// The 3D type

void CProgressBar3dType::ReadToken(CReader& reader, int32_t keyId) {
    // Here the size is read as fractions and there is no direction; other keywords go to the base
    // type.
    switch (keyId) {
        case KW_SIZE: reader.ReadFloatPoint(m_width, m_height); break;
        case KW_COLOR: reader.ReadObject(m_color); break;
        case KW_COLORTWO: reader.ReadObject(m_colorTwo); break;
        case KW_EFFECTFILE: reader.ReadString(m_effectFile); break;
        default: C3dObjectType::ReadToken(reader, keyId); break;
    }
}

void CProgressBar3dType::LoadResources(CGraphics& graphics) {
    m_graphics = &graphics;
    m_barEffect = FindBarEffect(graphics, m_effectFile);
    BuildQuads();
}

// A size of 100 by 10 has halves of 50 and 5, so the bar reaches 1.0 and 0.1 from the centre and
// the frame 53 / 50 = 1.06 and 8 / 50 = 0.16.
void CProgressBar3dType::BuildQuads() {
    const float x = m_width / 2.0f, y = m_height / 2.0f;
    const float bx = x / kBarUnit, by = y / kBarUnit;
    m_barQuad[0] = {-bx, -by, 0.0f, 0.0f, 0.0f};
    m_barQuad[1] = {-bx, by, 0.0f, 0.0f, 1.0f};
    m_barQuad[2] = {bx, -by, 0.0f, 1.0f, 0.0f};
    m_barQuad[3] = {bx, by, 0.0f, 1.0f, 1.0f};
    const float fx = (x + kBarFrame) / kBarUnit, fy = (y + kBarFrame) / kBarUnit;
    // The frame is a full rectangle, not a hollow border, so the z step is what sets it apart from
    // the bar.
    m_frameQuad[0] = {-fx, -fy, 0.01f, 0.0f, 0.0f};
    m_frameQuad[1] = {-fx, fy, 0.01f, 0.0f, 0.0f};
    m_frameQuad[2] = {fx, -fy, 0.01f, 0.0f, 0.0f};
    m_frameQuad[3] = {fx, fy, 0.01f, 0.0f, 0.0f};
}

std::unique_ptr<C3dObject> CProgressBar3dType::CreateObject() { return std::make_unique<CProgressBar3d>(this); }

void CProgressBar3dType::Draw(CGraphics& graphics, const SMatrix& world, uint16_t value) const {
    if (!m_barEffect) return;
    CGraphicsDevice& device = graphics.GetDevice();
    // Row vectors pass through world, view and projection in this order. The last two are read
    // from the device now, so the camera must be set before the draw.
    const SMatrix matrix = world * device.GetTransform(TRANSFORM_VIEW) * device.GetTransform(TRANSFORM_PROJECTION);
    DrawBarQuads(*m_barEffect, device, matrix, value, m_barQuad, m_color, m_colorTwo, &m_frameQuad);
}

// ---------------------------------------------------------------------------
// The bars

CProgressBar::CProgressBar(uint32_t packedScreenSize, CProgressBarType* type)
    : C2dObject(packedScreenSize), m_type(type) {
    SetObjectType(type);
}

const std::string& CProgressBar::GetTypeName() const {
    if (m_type) return m_type->GetName();
    return C2dObject::GetTypeName();
}

void CProgressBar::GetSize(uint16_t& width, uint16_t& height) const {
    width = m_type ? uint16_t(m_type->GetWidth()) : 0;
    height = m_type ? uint16_t(m_type->GetHeight()) : 0;
}

float CProgressBar::HitTest(int32_t x, int32_t y, const SMatrix&, const SVector3&, int32_t, bool) {
    if (!m_type) return 0.0f;
    // The top-left corner on the screen, from the world matrix the pass set.
    float left = 0.0f, top = 0.0f;
    GetCentre(left, top);
    // The corner is cut to whole pixels towards zero before the test.
    const bool hit = m_type->ContainsPoint(x, y, int32_t(left), int32_t(top)) && !m_type->IsTransparentAt(x, y);
    return hit ? 1.0f : 0.0f;
}

void CProgressBar::Render(CGraphics& graphics, CGraphicsDevice&, const SMatrix& world, float, int32_t, int32_t) {
    if (!m_type) return;
    // The turn comes before the world matrix, so the bar turns about the quad's origin, its
    // bottom-left corner. The fill comes from m_value, not from the value argument.
    m_type->Draw(graphics, MatrixRotationZ(m_angle) * world, m_value);
}

CProgressBar3d::CProgressBar3d(CProgressBar3dType* type) : C3dVisibleObject(type), m_barType(type) {}

void CProgressBar3d::Render(CGraphics& graphics, CGraphicsDevice&, const SMatrix& world, float, int32_t, int32_t) {
    PrepareRender();
    if (m_barType) m_barType->Draw(graphics, world, m_value);
}
