/*
 * Reads two object types from data, builds a flag's cloth mesh and draws decals by laying a
 * texture over a surface from above. Resources must be loaded after the settings are read, since
 * the mesh takes its size and the texture its file name from them. A decal object keeps its clocks
 * and its target; on a draw its type works out size and alpha from the time, sets up the device,
 * draws the surface with the projected texture and resets the device. A decal whose time is up
 * hands itself to the graphics' timed objects.
 */
#include "mapview/MapObjectTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RenderView.h"
#include "graphics/TextureHandler.h"
#include "map/GraphicalMap.h"
#include "mapview/KT7GraphicalMap.h"
#include "mapview/ProvinceObjects.h"

namespace {

// The constant the decals' pulse and spin use in place of pi.
constexpr double kDecalPi = 3.14;
// The projector looks straight down from 50 units above the decal's point,
// through a box from 1 to 70 units below it.
constexpr float kProjectorHeight = 50.0f;
constexpr float kProjectorNear = 1.0f;
constexpr float kProjectorFar = 70.0f;
// Growth starts from this size.
constexpr float kDecalStartSize = 0.1f;

struct SClothVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t diffuse;
    float u, v;
};
// Vertices are copied as raw bytes, so the fields must follow the vertex format's order: 12 bytes
// of position, 12 of normal, 4 of diffuse and 8 of texture coordinates make 36.
static_assert(sizeof(SClothVertex) == CFlagType::kVertexStride);

}  // namespace

// ---------------------------------------------------------------------------
// Flag type

CFlagType::CFlagType(CGraphics& graphics) : m_graphics(&graphics) {}

CFlagType::~CFlagType() = default;

void CFlagType::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_SIZE) {
        m_width = m_height = 0.0f;
        reader.ReadFloatPoint(m_width, m_height);
        return;
    }
    CObjectType::ReadToken(reader, keyId);
}

void CFlagType::LoadResources(CGraphics& graphics) {
    CGraphicsDevice& device = graphics.GetDevice();
    m_vertices = device.CreateVertexBuffer(int64_t(kVertexCount) * kVertexStride, USAGE_WRITEONLY,
                                           FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE | FVF_TEX1, POOL_MANAGED);
    m_indices = device.CreateIndexBuffer(kTriangleCount * 3, USAGE_WRITEONLY, POOL_MANAGED);
    m_vertexCount = kVertexCount;
    m_triangleCount = kTriangleCount;
    m_loaded = true;
    if (!m_vertices || !m_indices) return;
    if (uint16_t* indices = m_indices->Lock()) {
        for (int32_t i = 0; i < kColumns - 1; ++i) {
            // Row 0 is the lower edge, row 1 the upper, 40 indices on. Column 0 gives the
            // triangles 40, 0, 1 and 1, 41, 40; the last pass, at 38, reaches index 79, the last
            // vertex.
            const uint16_t triangle[6] = {uint16_t(i + kColumns), uint16_t(i),     uint16_t(i + 1),
                                          uint16_t(i + 1),        uint16_t(i + kColumns + 1), uint16_t(i + kColumns)};
            std::memcpy(indices + 6 * i, triangle, sizeof(triangle));
        }
        m_indices->Unlock();
    }
    if (uint8_t* bytes = m_vertices->Lock()) {
        const float w = m_width, h = m_height;
        // A cloth of no width gets ratio 0, which avoids the division and puts both rows at one
        // height. The default size gives r 0.75 and a 0.125, so the rows lie at y 1.625 and 3.875.
        const float r = w != 0.0f ? h / w : 0.0f;
        const float a = (1.0f - r) / 2.0f;
        for (int32_t j = 0; j < 2; ++j)
            for (int32_t i = 0; i < kColumns; ++i) {
                // Runs from 0 to 1 at the free end: column 20 has 20 / 39, about 0.513, so its
                // swing byte is 0.263 x 255, truncated to 67, while column 39 gets 255.
                const float u = static_cast<float>(i) / static_cast<float>(kColumns - 1);
                SClothVertex vertex{};
                vertex.x = u * w;
                vertex.y = (static_cast<float>(j) * r + 1.0f - a) * h + 2.0f - h;
                vertex.z = 0.01f;
                // The cloth's swing grows towards the free end: the effect reads it here.
                vertex.diffuse = static_cast<uint32_t>(u * u * 255.0f);
                vertex.u = u;
                vertex.v = 1.0f - static_cast<float>(j);
                std::memcpy(bytes + size_t(j * kColumns + i) * kVertexStride, &vertex, sizeof(vertex));
            }
        m_vertices->Unlock();
    }
}

void CFlagType::ReleaseResources(CGraphics&) {
    m_indices.reset();
    m_vertices.reset();
    m_vertexCount = 0;
    m_triangleCount = 0;
    m_loaded = false;
}

void CFlagType::Draw(CGraphicsDevice& device) const {
    if (!m_vertices || !m_indices) return;
    device.SetVertexFormat(FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE | FVF_TEX1);
    device.SetStreamSource(m_vertices.get(), kVertexStride);
    device.SetIndices(m_indices.get());
    device.DrawIndexedPrimitive(PRIM_TRIANGLELIST, 0, 0, m_vertexCount, 0, m_triangleCount);
}

// ---------------------------------------------------------------------------
// Projection type

CProjectionType::CProjectionType(CGraphics& graphics) : m_graphics(&graphics) {}

// Frees a texture ReleaseResources has not freed already; that one sets the handle to -1, so
// nothing is released twice. The graphics must outlive the type.
CProjectionType::~CProjectionType() {
    if (m_texture >= 0) m_graphics->GetTextureHandler().ReleaseTexture(m_texture);
}

void CProjectionType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_TEXTUREFILE: reader.ReadString(m_textureFile); return;
        case KW_SIZE: reader.ReadFloat(m_size); return;
        case KW_DURATION: reader.ReadFloat(m_duration); return;
        case KW_EXPANDING: reader.ReadFloat(m_expanding); return;
        case KW_PULSELOWEST: reader.ReadFloat(m_pulseLowest); return;
        case KW_PULSESPEED: reader.ReadFloat(m_pulseSpeed); return;
        case KW_SPIN: reader.ReadFloat(m_spin); return;
        case KW_FADEOUT: reader.ReadFloat(m_fadeout); return;
        case KW_PULSATING: reader.ReadBool(m_pulsating); return;
        case KW_ADDITATIVE: reader.ReadBool(m_additative); return;
        default: CObjectType::ReadToken(reader, keyId);
    }
}

void CProjectionType::LoadResources(CGraphics& graphics) {
    if (m_texture < 0) m_texture = graphics.GetTextureHandler().LoadTexture(m_textureFile, true);
    m_loaded = true;
}

void CProjectionType::ReleaseResources(CGraphics& graphics) {
    if (m_texture >= 0) graphics.GetTextureHandler().ReleaseTexture(m_texture);
    m_texture = -1;
    m_loaded = false;
}

std::unique_ptr<C3dObject> CProjectionType::CreateObject() { return std::make_unique<C3dVisibleObject>(this); }

SProjectionFrame CProjectionType::Evaluate(double now, double start, double& pulseReference) const {
    SProjectionFrame frame;
    const double elapsed = now - start;
    frame.size = m_size;
    // Growth is linear from 0.1 to the full size: with size 5 and expanding 2, the size after 1 is
    // 0.1 + 4.9 x 0.5 = 2.55. With expanding 0 and now not before start, the branch is skipped,
    // and the division with it.
    if (start + double(m_expanding) > now) {
        // Dragging the reference along holds the sine at 0, so after growth the pulse begins at
        // its midpoint, 0.4 + 0.5 x 0.6 = 0.7 with the default lowest value.
        pulseReference = now;
        frame.size = kDecalStartSize + (m_size - kDecalStartSize) * static_cast<float>(elapsed / double(m_expanding));
    }
    const float pulse =
        m_pulseLowest +
        static_cast<float>((std::sin((now - pulseReference) * kDecalPi * double(m_pulseSpeed)) + 1.0) / 2.0) *
            (1.0f - m_pulseLowest);
    // A duration of 0 never ends. With duration 10 and fadeout 2, a decal at 11 has half the
    // pulse's alpha left and is done from 12 on; without fadeout it is done once 10 is passed.
    if (m_duration > 0.0f && elapsed > double(m_duration)) {
        if (m_fadeout > 0.0f && elapsed < double(m_duration) + double(m_fadeout)) {
            frame.alpha = pulse * (1.0f - static_cast<float>((elapsed - double(m_duration)) / double(m_fadeout)));
        } else {
            frame.done = true;
        }
        return frame;
    }
    frame.alpha = m_pulsating && frame.size >= m_size ? pulse : 1.0f;
    return frame;
}

SMatrix CProjectionType::MakeTextureTransform(const SMatrix& cameraView, const SVector3& point, float size,
                                              float angle) {
    const SVector3 eye{point.x, point.y + kProjectorHeight, point.z};
    const SVector3 at{point.x, point.y + kProjectorHeight - 1.0f, point.z};
    // For a view straight down, a vertical up vector would be parallel to it and fix no
    // orientation; a horizontal one does, and turning it by the angle spins the decal.
    const SVector3 up{std::sin(angle), 0.0f, std::cos(angle)};
    const SMatrix view = MatrixLookAtLH(eye, at, up);
    const SMatrix projection = MatrixOrthoLH(size, size, kProjectorNear, kProjectorFar);
    SMatrix bias;
    // The bias turns the projection's -1 to 1 into texture coordinates: across, -1 gives 0.000244
    // and 1 gives 1.000244. The minus sign flips the other axis, because texture v grows
    // downwards.
    bias.m[0][0] = 0.5f;
    bias.m[1][1] = -0.5f;
    bias.m[2][2] = 16777216.0f;
    bias.m[3][0] = 0.500244140625f;
    bias.m[3][1] = 0.500244140625f;
    bias.m[3][2] = -400000.0f;
    bias.m[3][3] = 1.0f;
    SMatrix inverseView;
    if (!Inverse(cameraView, inverseView)) inverseView = SMatrix::Identity();
    return inverseView * view * projection * bias;
}

void CProjectionType::DrawProjection(C3dObject& target, const SMatrix& cameraView, const SVector3& position,
                                     double start, double& pulseReference, bool& done) {
    if (done) return;
    const double now = m_graphics->GetClockTime();
    const SProjectionFrame frame = Evaluate(now, start, pulseReference);
    if (frame.done) {
        done = true;
        return;
    }
    CGraphicsDevice& device = m_graphics->GetDevice();
    // Data may give any pulse values: the factor stays a byte (no alpha
    // that is not a number reaches the conversion).
    const float alpha = frame.alpha > 0.0f ? std::min(frame.alpha, 1.0f) : 0.0f;
    // The byte goes into the colour channels as well as alpha: additive blending here ignores
    // alpha, so only a darker colour can fade the decal. An alpha of 0.7 gives 178 in each.
    const uint32_t b = static_cast<uint32_t>(alpha * 255.0f);
    device.SetRenderState(RS_TEXTUREFACTOR, b << 24 | b << 16 | b << 8 | b);
    device.SetTexture(0, m_graphics->GetTextureHandler().GetTexture(m_texture));
    device.SetRenderState(RS_ZWRITEENABLE, 0);

    const SMatrix& world = target.GetWorldMatrix();
    // Only the target's translation is used; its rotation or scale does not move the offset.
    const SVector3 point{world.m[3][0] + position.x, world.m[3][1] + position.y, world.m[3][2] + position.z};
    const float angle = static_cast<float>((now - start) * kDecalPi * double(m_spin));
    device.SetTransform(ETransform(TRANSFORM_TEXTURE0), MakeTextureTransform(cameraView, point, frame.size, angle));
    device.SetTextureStageState(0, TSS_TEXCOORDINDEX, TCI_CAMERASPACEPOSITION);
    device.SetTextureStageState(0, TSS_TEXTURETRANSFORMFLAGS, TTF_COUNT4 | TTF_PROJECTED);
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_COLORARG2, TA_TFACTOR);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_ALPHAARG2, TA_TFACTOR);
    device.SetRenderState(RS_ALPHABLENDENABLE, 1);
    device.SetRenderState(RS_SRCBLEND, m_additative ? BLEND_ONE : BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, m_additative ? BLEND_ONE : BLEND_INVSRCALPHA);
    // Outside the decal's square the coordinates leave 0 to 1. Wrapping would repeat the picture
    // over the surface; clamping carries the texture's border texels outwards instead.
    device.SetSamplerState(0, SAMP_ADDRESSU, ADDRESS_CLAMP);
    device.SetSamplerState(0, SAMP_ADDRESSV, ADDRESS_CLAMP);
    device.SetRenderState(RS_ZENABLE, 0);

    if (auto* province = dynamic_cast<CProvinceCollisionObject*>(&target)) {
        auto* map = dynamic_cast<CKT7GraphicalMap*>(GetGraphicalMap());
        // Land is drawn with its neighbours, so a decal reaching over the border is not cut off
        // there; any other province draws its own pick mesh alone, which bounds the decal.
        if (province->IsLand()) {
            if (map) map->DrawProvinceAndNeighbours(province->GetProvinceId());
        } else {
            province->DrawPickMesh(device);
        }
    }

    // The states go back to fixed values, not to what the caller had set. A state newly changed
    // above needs its line here, or it leaks into whatever is drawn next.
    device.SetSamplerState(0, SAMP_ADDRESSU, ADDRESS_WRAP);
    device.SetSamplerState(0, SAMP_ADDRESSV, ADDRESS_WRAP);
    device.SetTransform(ETransform(TRANSFORM_TEXTURE0), SMatrix::Identity());
    device.SetTextureStageState(0, TSS_TEXCOORDINDEX, 0);
    device.SetTextureStageState(0, TSS_TEXTURETRANSFORMFLAGS, TTF_DISABLE);
    device.SetRenderState(RS_ZENABLE, 1);
    device.SetRenderState(RS_ZWRITEENABLE, 1);
    device.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    device.SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    device.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    device.SetTexture(0, nullptr);
    device.SetRenderState(RS_TEXTUREFACTOR, 0xFFFFFFFFu);
}

// ---------------------------------------------------------------------------
// Projection object

CProjectionObject::CProjectionObject(CProjectionType* type, CGraphics& graphics, C3dObject* target)
    : C3dVisibleObject(type), m_graphics(&graphics), m_target(target) {
    m_start = m_pulseReference = graphics.GetClockTime();
}

void CProjectionObject::Draw() {
    auto* type = dynamic_cast<CProjectionType*>(m_type);
    if (!type || !m_target) return;
    SMatrix cameraView = SMatrix::Identity();
    if (CRenderView* view = m_graphics->GetCurrentView()) cameraView = view->GetCamera().GetViewMatrix();
    const SVector3 position{m_local.m[3][0], m_local.m[3][1], m_local.m[3][2]};
    type->DrawProjection(*m_target, cameraView, position, m_start, m_pulseReference, m_done);
    // Draw may come round again before the object is deleted; m_finished lets it join the timed
    // objects just once.
    if (m_done && !m_finished) {
        // The next pass over the timed objects deletes it.
        m_graphics->AddTimedObject(this, GetScene());
        Hide();
        m_finished = true;
    }
}

// Both entry points ignore their arguments: the decal's place comes from its target, the camera
// from the current view.
void CProjectionObject::Render(CGraphics&, CGraphicsDevice&, const SMatrix&, float, int32_t, int32_t) { Draw(); }

void CProjectionObject::RenderWithMatrices(CGraphics&, int32_t) { Draw(); }
