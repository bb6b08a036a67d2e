// The primitive and panel types and their water-effect and panel objects.
#include "graphics/PrimitiveObjects.h"

#include <charconv>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/DeviceMesh.h"
#include "graphics/Effect.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/TextureHandler.h"
#include "system/Log.h"

namespace {

constexpr const char* kPrimitiveSource = "primitive";

// A braced list of numbers, appended; an item that is no number is recorded.
void ReadPrimitiveNumbers(CReader& reader, std::vector<float>& list) {
    // Items that fail are skipped, so later numbers move up: { 1 x 3 } appends 1 and 3. A key
    // given twice makes the list longer, and CreateObject still takes its numbers from the front.
    std::vector<std::string> items;
    reader.ReadStringList(items);
    for (const std::string& item : items) {
        float value = 0.0f;
        const auto [end, problem] = std::from_chars(item.data(), item.data() + item.size(), value);
        // The parse must also reach the item's end: "1.5m" yields 1.5 but leaves the m, so it is
        // logged and not appended. A number outside the range of a float is refused through the
        // error code.
        if (problem == std::errc() && end == item.data() + item.size()) list.push_back(value);
        else LogLine(LOG_OSTREVAINE_ERROR, kPrimitiveSource, 0) << "Not a number in a list: \"" << item << "\"\n";
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The types

void CPrimitiveType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_TEXTUREFILE: reader.ReadString(m_textureFile); break;
        case KW_SIZE: ReadPrimitiveNumbers(reader, m_size); break;
        case KW_POSITION: ReadPrimitiveNumbers(reader, m_position); break;
        default: CObjectType::ReadToken(reader, keyId); break;
    }
}

// The water objects look this picture up by name and neither load nor release it themselves, so
// its lifetime is left to the type.
void CPrimitiveType::LoadResources(CGraphics& graphics) {
    m_textureHandler = &graphics.GetTextureHandler();
    m_textureHandler->LoadTexture(m_textureFile, true);
}

void CPrimitiveType::ReleaseResources(CGraphics& graphics) { graphics.GetTextureHandler().ReleaseTextureByName(m_textureFile); }

std::unique_ptr<C3dObject> CPrimitiveType::CreateObject() {
    // Too few numbers end in a log line and a null result, which the caller must expect. Numbers
    // beyond the first three of position and two of size are ignored.
    if (m_position.size() < 3 || m_size.size() < 2) {
        LogLine(LOG_OSTREVAINE_ERROR, kPrimitiveSource, 0)
            << "The primitive type " << m_name << " needs three numbers of position and two of size; no object made.\n";
        return nullptr;
    }
    return std::make_unique<CWaterEffectObject>(this, m_graphics, m_textureFile, m_size[0], m_size[1], m_position[0],
                                                m_position[1], m_position[2]);
}

void CPanelType::ReadToken(CReader& reader, int32_t keyId) {
    if (keyId == KW_TEXTUREFILE) reader.ReadString(m_textureFile);
    else CObjectType::ReadToken(reader, keyId);
}

void CPanelType::LoadResources(CGraphics& graphics) {
    m_textureHandler = &graphics.GetTextureHandler();
    m_textureHandler->LoadTexture(m_textureFile, true);
}

void CPanelType::ReleaseResources(CGraphics& graphics) { graphics.GetTextureHandler().ReleaseTextureByName(m_textureFile); }

// No numbers are checked here, because the panel builds its own unit square and needs only the
// picture's name.
std::unique_ptr<C3dObject> CPanelType::CreateObject() {
    return std::make_unique<CPanelObject>(this, m_graphics, m_textureFile);
}

// ---------------------------------------------------------------------------
// Water

CWaterEffectObject::CWaterEffectObject(C3dObjectType* type, CGraphics& graphics, const std::string& textureFile,
                                       float width, float height, float x, float y, float z)
    : C3dVisibleObject(type), m_graphics(graphics), m_textureHandler(graphics.GetTextureHandler()), m_width(width),
      m_height(height), m_x(x), m_y(y), m_z(z), m_textureName(textureFile) {
    SMeshSubsetGeometry geometry;
    // A single triangle 1.25 wide and 1 high with its right angle at the upper left. The depth
    // goes straight into the vertices.
    geometry.positions = {{-0.625f, 0.5f, z}, {0.625f, 0.5f, z}, {-0.625f, -0.5f, z}};
    geometry.normals.assign(3, SVector3{0, 1, 0});
    // Six records of two pairs, all (width, height) at first; the first three
    // then take the corners' own coordinates.
    std::vector<SVector2> records(6, SVector2{width, height});
    records[0] = {0.0f, 0.0f};
    records[1] = {1.0f, 0.0f};
    records[2] = {0.0f, 0.75f};
    geometry.textureCoordinates.assign(records.begin(), records.begin() + 3);
    geometry.secondCoordinates = geometry.textureCoordinates;
    std::vector<SMeshSubsetGeometry> subsets;
    subsets.push_back(std::move(geometry));
    m_mesh = graphics.BuildMesh(std::move(subsets));

    CGraphicsDevice& device = graphics.GetDevice();
    m_effect = graphics.GetEffectHandler().LoadEffect(kWaterEffect, device);
    m_bumpHandle = m_textureHandler.LoadTexture(kBumpTexture, true);
    // The effect may be null or may not declare the texture, so both are checked before binding.
    if (m_effect && m_effect->HasParameter("tex1"))
        m_effect->SetTexture(device, "tex1", m_textureHandler.GetTexture(m_bumpHandle));
    if (m_effect && m_effect->HasParameter("tex0"))
        m_effect->SetTexture(device, "tex0", m_textureHandler.FindTexture(m_textureName));
}

CWaterEffectObject::~CWaterEffectObject() {
    // The effect was given the bump texture, so it is let go before that texture is released. The
    // picture is not released here, since the type loaded it.
    m_effect.reset();
    if (m_bumpHandle >= 0) m_textureHandler.ReleaseTexture(m_bumpHandle);
}

void CWaterEffectObject::Render(CGraphics&, CGraphicsDevice& device, const SMatrix& world, float, int32_t, int32_t) {
    PrepareRender();
    if (!m_mesh) return;
    // Without an effect the mesh is still drawn, with the picture alone on stage 0 and no bump
    // texture.
    if (!m_effect) {
        device.SetTexture(0, m_textureHandler.FindTexture(m_textureName));
        m_mesh->DrawAll(device);
        return;
    }
    const SMatrix& view = device.GetTransform(TRANSFORM_VIEW);
    const SMatrix& projection = device.GetTransform(TRANSFORM_PROJECTION);
    m_effect->SetMatrix(device, "WorldMatrix", world);
    m_effect->SetMatrix(device, "ViewMatrix", view);
    m_effect->SetMatrix(device, "ProjectionMatrix", projection);
    // Vectors multiply from the left: a vertex goes through world, then view, then projection, so
    // the factors cannot be swapped.
    m_effect->SetMatrix(device, "WorldViewProjectionMatrix", world * view * projection);
    // The type's texture may have been loaded after the object was made.
    m_effect->SetTexture(device, "tex0", m_textureHandler.FindTexture(m_textureName));
    m_effect->SetTexture(device, "tex1", m_textureHandler.GetTexture(m_bumpHandle));
    // Begin gives the number of passes, and the whole mesh is drawn once in each. The parameters
    // are set beforehand, and CommitChanges comes before the draw so that pending values reach the
    // device.
    const int32_t passes = m_effect->Begin(device);
    for (int32_t pass = 0; pass < passes; ++pass) {
        m_effect->BeginPass(device, pass);
        m_effect->CommitChanges(device);
        m_mesh->DrawAll(device);
        m_effect->EndPass(device);
    }
    m_effect->End(device);
}

// ---------------------------------------------------------------------------
// Panel

CPanelObject::CPanelObject(C3dObjectType* type, CGraphics& graphics, const std::string& textureFile)
    : C3dVisibleObject(type), m_graphics(graphics), m_textureHandler(graphics.GetTextureHandler()),
      m_textureFile(textureFile), m_facing(SMatrix::Identity()) {
    // The unit square at z = 0 facing -z, as two triangles.
    m_corners = {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}};
    // One pair for each corner, in the same order. v runs down the picture while y runs up, so
    // corner (0, 0) takes v = 1 and corner (0, 1) takes v = 0, which keeps the picture upright.
    const std::vector<SVector2> coordinates = {{0, 1}, {0, 0}, {1, 1}, {1, 1}, {0, 0}, {1, 0}};
    const std::vector<SVector3> positions(m_corners.begin(), m_corners.end());
    const std::vector<SVector3> normals(6, SVector3{0, 0, -1});
    SMeshSubsetGeometry geometry;
    geometry.positions = positions;
    geometry.normals = normals;
    geometry.textureCoordinates = coordinates;
    std::vector<SMeshSubsetGeometry> subsets;
    subsets.push_back(std::move(geometry));
    m_mesh = graphics.BuildMesh(std::move(subsets));
    m_quad = graphics.BuildQuad(positions, normals, coordinates);
    // A plain white texture is always there for panels to draw with.
    m_textureHandler.LoadTexture("gfx/white.tga", true);
}

CPanelObject::~CPanelObject() = default;

void CPanelObject::Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix&, float, int32_t, int32_t) {
    PrepareRender();
    const bool tinted = !m_color.IsWhite();
    if (tinted) graphics.SetTintStages(m_color.GetArgb(), true, false, false);
    // The camera's rotation undone, its translation dropped.
    m_facing = Transpose(device.GetTransform(TRANSFORM_VIEW));
    // The view holds its translation in the fourth row, which the transpose moves to the fourth
    // column. Clearing these three leaves a pure rotation for Orient to use.
    m_facing.m[0][3] = m_facing.m[1][3] = m_facing.m[2][3] = 0.0f;
    // A picture in the scene: drawn as it is, whatever the scene's lights.
    const uint32_t lighting = device.GetRenderState(RS_LIGHTING);
    device.SetRenderState(RS_LIGHTING, 0);
    device.SetTexture(0, m_textureHandler.FindTexture(m_textureFile));
    // A strip of n vertices makes n - 2 triangles, so fewer than three would give no valid count.
    // Six corners make four: the middle two contain corners 2 and 3, which are the same point, and
    // so have no area.
    if (m_quad && m_quad->buffer && m_quad->vertexCount >= 3) {
        device.SetStreamSource(m_quad->buffer.get(), m_quad->stride);
        device.SetVertexFormat(m_quad->vertexFormat);
        device.DrawPrimitive(PRIM_TRIANGLESTRIP, 0, m_quad->vertexCount - 2);
    }
    // The tint stages are reset before the mesh is drawn, so the tint applies to the quad alone.
    if (tinted) graphics.ResetTintStages();
    if (m_mesh) m_mesh->DrawAll(device);
    device.SetRenderState(RS_LIGHTING, lighting);
}

float CPanelObject::HitTest(int32_t, int32_t, const SMatrix& view, const SVector3& direction, int32_t, bool) {
    SMatrix inverse;
    // The inverse takes the ray from view space into the panel's own space, where the corners are
    // fixed. A matrix that cannot be inverted counts as a miss, -1.
    if (!Inverse(m_world * view, inverse)) return -1.0f;
    const SVector3 rayDirection = TransformNormal(direction, inverse);
    // The eye is the origin of view space, so the inverse's translation is the eye as the panel
    // sees it.
    const SVector3 origin = inverse.GetTranslation();
    float t = 0.0f;
    if (IntersectTriangle(origin, rayDirection, m_corners[0], m_corners[1], m_corners[2], t)) return t;
    // Corners 1, 5 and 3 are (0, 1), (1, 1) and (1, 0), the other half of the square, listed in
    // the same turning direction as the first triangle.
    if (IntersectTriangle(origin, rayDirection, m_corners[1], m_corners[5], m_corners[3], t)) return t;
    return -1.0f;
}

void CPanelObject::Orient(const SMatrix& matrix) {
    // The facing turns the panel about its corner (0, 0, 0) first, and the matrix then places it:
    // with a plain move to (5, 0, 2) that corner lands there whatever the camera does. The facing
    // is the one kept by the last Render, or the identity before the first.
    m_world = m_facing * matrix;
    // Kept as the local matrix too, so a scene's update of the matrices keeps it.
    if (!GetParent()) m_local = m_world;
}
