// Static models: the mesh type and its parts.
#include "graphics/MeshType.h"

#include <cmath>

#include "core/Path.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/Camera.h"
#include "graphics/Color.h"
#include "graphics/DeviceMesh.h"
#include "graphics/Effect.h"
#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/MathTables.h"
#include "graphics/RenderView.h"
#include "graphics/TextureHandler.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

constexpr const char* kMeshTypeSource = "meshtype";
// The number of texture slots in a part; LoadResources hands no name beyond it to the parts.
constexpr size_t kMaxTextureFiles = 4;

// Every part of the process takes the next number.
uint32_t g_lastMeshPartId = 0;

// The order must follow kMeshParameterNames: CacheParameterHandles fills the flags by position in
// that list and Draw reads them by these values. MP_TEX0 and MP_TEX1 must stay neighbours, because
// ReplaceTexture adds the slot index to MP_TEX0.
enum EMeshParameter : size_t {
    MP_CAMERA_POSITION,
    MP_LIGHT_DIRECTION,
    MP_LIGHT_COLOR,
    MP_LIGHT_AMBIENT,
    MP_FOG_START,
    MP_FOG_END,
    MP_HIGH_AMBIENT,
    MP_AMBIENT,
    MP_SPECULAR,
    MP_DIFFUSE,
    MP_EMISSIVE,
    MP_POWER,
    MP_WORLD,
    MP_VIEW,
    MP_PROJECTION,
    MP_WORLD_VIEW_PROJECTION,
    MP_WORLD_VIEW,
    MP_TEX0,
    MP_TEX1,
    MP_TEX2,
    MP_TEX3,
    MP_BLEND_COLOR,
};

SVector4 MeshColourVector(const SColorValue& colour) { return {colour.red, colour.green, colour.blue, colour.alpha}; }

// Draw uses this for the light's direction and colours as well, so the effect receives w 1 for
// those too.
SVector4 MeshPointVector(const SVector3& v) { return {v.x, v.y, v.z, 1.0f}; }

SVector3 MeshXyz(const SVector4& v) { return {v.x, v.y, v.z}; }

float MeshPlaneDistance(const SPlane& plane, const SVector3& point) { return PlaneDotCoord(plane, point); }

// The six planes of the volume seen through view and projection, facing inwards.
std::array<SPlane, 6> MeshViewPlanes(const SMatrix& view, const SMatrix& projection) {
    SMatrix toWorld;
    // Without an inverse the clip box itself serves as the volume: x and y from -1 to 1, z from 0
    // to 1.
    if (!Inverse(view * projection, toWorld)) toWorld = SMatrix::Identity();
    // Corners: index bit 0 x, bit 1 y, bit 2 z (near 0, far 1).
    std::array<SVector3, 8> corner;
    // The average of the eight corners, an eighth of each, is a point inside the volume; the sign
    // test below relies on that.
    SVector3 middle{};
    for (int32_t i = 0; i < 8; ++i) {
        corner[size_t(i)] = TransformCoord({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : 0.0f}, toWorld);
        middle = middle + corner[size_t(i)] * 0.125f;
    }
    // Three corners fix the plane of a face. The rows are near, far, left, right, bottom and top:
    // row {1, 5, 3}, for instance, has bit 0 set in each index, so x is 1.
    const int32_t faces[6][3] = {{0, 1, 2}, {4, 6, 5}, {0, 2, 4}, {1, 5, 3}, {0, 4, 1}, {2, 3, 6}};
    std::array<SPlane, 6> planes;
    for (size_t f = 0; f < 6; ++f) {
        SPlane plane = PlaneFromPoints(corner[size_t(faces[f][0])], corner[size_t(faces[f][1])],
                                       corner[size_t(faces[f][2])]);
        // Whatever way the corners turn, the inside gives positive distances.
        if (MeshPlaneDistance(plane, middle) < 0.0f) plane = {-plane.a, -plane.b, -plane.c, -plane.d};
        planes[f] = plane;
    }
    return planes;
}

// Each part's vertices carried by its frame's matrix into the file's root space.
SMatrix MeshFrameMatrix(const SMeshFile& file, int32_t frame) {
    SMatrix matrix = SMatrix::Identity();
    // A frame of -1 gives the identity, and an index outside the list ends the walk. The step
    // limit ends it when parent links form a loop.
    for (int32_t steps = 0; frame >= 0 && size_t(frame) < file.frames.size() && steps < 1024; ++steps) {
        // The parent goes on the right because points are rows: the frame's own transform is
        // applied first, then its parent's, up to the root.
        matrix = matrix * file.frames[size_t(frame)].transform;
        frame = file.frames[size_t(frame)].parent;
    }
    return matrix;
}

}  // namespace

// ---------------------------------------------------------------------------
// CStaticMeshPart

std::string CStaticMeshPart::NormalMapName(const std::string& name) {
    // Replaces the five characters before a four-character ending, whatever they are:
    // "stone_color.dds" loses "color.dds" and becomes "stone_normal.dds". A name under nine
    // characters has no normal map and gives an empty string.
    if (name.size() < 9) return {};
    return name.substr(0, name.size() - 9) + "normal" + name.substr(name.size() - 4);
}

// Makes a part that draws through an effect. The texture name is tried as written first; only when
// no such file exists is the model's folder put in front, and then a texture is loaded only if the
// effect declares its parameter. The mesh is a plain pointer to the one the mesh type holds, so it
// has to outlive the part.
CStaticMeshPart::CStaticMeshPart(CGraphicsDevice& device, const CDeviceMesh* mesh, int32_t subset,
                                 const SMeshMaterial& material, CTextureHandler& textures, CShaderEffect* effect,
                                 int32_t effectHandle, const std::string& directory)
    : m_mesh(mesh), m_subset(subset), m_material(material), m_textureHandler(&textures), m_effect(effect),
      m_effectHandle(effectHandle), m_device(&device) {
    const std::string& name = material.textureFile;
    if (!name.empty()) {
        const bool hasTex0 = effect && effect->HasParameter("tex0");
        const bool hasTex1 = effect && effect->HasParameter("tex1");
        const bool normalMap = name.size() >= 9;
        if (GetSystem()->FileExists(name)) {
            // Found as written: both are loaded, whatever the effect declares.
            if (normalMap) {
                m_textures[1] = textures.LoadTexture(NormalMapName(name), true);
                if (hasTex1) effect->SetTexture(device, "tex1", textures.GetTexture(m_textures[1]));
            }
            m_textures[0] = textures.LoadTexture(name, true);
            if (hasTex0) effect->SetTexture(device, "tex0", textures.GetTexture(m_textures[0]));
        } else {
            const std::string full = directory + name;
            if (hasTex1 && normalMap) {
                m_textures[1] = textures.LoadTexture(NormalMapName(full), true);
                effect->SetTexture(device, "tex1", textures.GetTexture(m_textures[1]));
            }
            if (hasTex0) {
                m_textures[0] = textures.LoadTexture(full, true);
                effect->SetTexture(device, "tex0", textures.GetTexture(m_textures[0]));
            }
        }
    }
    if (effect) {
        const std::pair<const char*, const SColorValue*> colours[] = {{"Ambient", &material.ambient},
                                                                      {"Specular", &material.specular},
                                                                      {"Diffuse", &material.diffuse},
                                                                      {"Emissive", &material.emissive}};
        // The parts of one model are given the same effect, so the part built last leaves its
        // colours in it. Draw therefore writes them again for the part it draws.
        for (const auto& [parameter, colour] : colours)
            if (effect->HasParameter(parameter)) effect->SetVector(device, parameter, MeshColourVector(*colour));
    }
    // The counter goes up before it is read, so the first part gets 1.
    m_id = ++g_lastMeshPartId;
    CacheParameterHandles();
}

// Makes a part without an effect. Only slot 0 is filled and no normal map is looked for, as no
// shader would read it.
CStaticMeshPart::CStaticMeshPart(CGraphicsDevice& device, const CDeviceMesh* mesh, int32_t subset,
                                 const SMeshMaterial& material, CTextureHandler& textures,
                                 const std::string& directory)
    : m_mesh(mesh), m_subset(subset), m_material(material), m_textureHandler(&textures), m_device(&device) {
    const std::string& name = material.textureFile;
    if (!name.empty())
        m_textures[0] = textures.LoadTexture(GetSystem()->FileExists(name) ? name : directory + name, true);
    m_id = ++g_lastMeshPartId;
    CacheParameterHandles();
}

void CStaticMeshPart::CacheParameterHandles() {
    // Cleared before the test, so a part without an effect ends with no technique and each flag
    // false.
    m_technique.clear();
    m_parameters.fill(false);
    if (!m_effect) return;
    const std::vector<std::string> techniques = m_effect->GetTechniqueNames();
    // The first technique the effect lists becomes the part's default, which ApplyTechnique sets.
    if (!techniques.empty()) m_technique = techniques.front();
    // The names are looked up once for each part, so that Draw tests a flag instead of searching
    // by name.
    for (size_t i = 0; i < kMeshParameterNames.size(); ++i) m_parameters[i] = m_effect->HasParameter(kMeshParameterNames[i]);
}

void CStaticMeshPart::ReplaceTexture(int32_t index, const std::string& name) {
    if (index < 0 || index >= 4) return;
    int32_t& slot = m_textures[size_t(index)];
    // The new reference is taken before the old one goes, so a slot given the
    // name it already holds keeps its texture rather than reading it again.
    const int32_t handle = m_textureHandler->LoadTexture(name, true);
    // A value of -1 marks an empty slot, which holds no reference to give back.
    if (slot != -1) m_textureHandler->ReleaseTexture(slot);
    slot = handle;
    // The shared effect may still point at the texture just given back.
    if (m_effect && index < 2 && m_parameters[MP_TEX0 + size_t(index)])
        m_effect->SetTexture(*m_device, index == 0 ? "tex0" : "tex1", m_textureHandler->GetTexture(handle));
}

// Gives back the references the part took. Each slot becomes -1, so a second call releases nothing
// twice. The mesh type calls this before it drops a part.
void CStaticMeshPart::ReleaseTextures() {
    for (int32_t& handle : m_textures) {
        if (handle != -1) m_textureHandler->ReleaseTexture(handle);
        handle = -1;
    }
}

// A name the effect does not have selects the first technique, not the one that was set before.
void CStaticMeshPart::SelectTechnique(const std::string& name) {
    if (!m_effect) return;
    if (m_effect->HasTechnique(name)) {
        m_effect->SetTechnique(name);
        return;
    }
    const std::vector<std::string> techniques = m_effect->GetTechniqueNames();
    if (!techniques.empty()) m_effect->SetTechnique(techniques.front());
}

void CStaticMeshPart::ApplyTechnique() {
    if (m_effect && !m_technique.empty()) m_effect->SetTechnique(m_technique);
}

// Has to come before Draw for its choice to count there, since Draw selects no technique itself. A
// null name means the part's default, which also replaces whatever another part chose on the same
// effect.
void CStaticMeshPart::BeginDraw(CGraphicsDevice&, CTextureHandler&, const SMeshRenderContext&,
                                const std::string* technique) {
    if (technique) SelectTechnique(*technique);
    else ApplyTechnique();
}

void CStaticMeshPart::DrawSubset(CGraphicsDevice& device) {
    if (m_mesh) m_mesh->DrawSubset(device, m_subset);
}

// Draws without the effect. Each of the four stages is set, an empty slot to null, so that no
// texture of an earlier draw stays bound to one of them.
void CStaticMeshPart::DrawTextured(CGraphicsDevice& device) {
    for (int32_t stage = 0; stage < 4; ++stage)
        device.SetTexture(stage, m_textures[size_t(stage)] == -1 ? nullptr
                                                                  : m_textureHandler->GetTexture(m_textures[size_t(stage)]));
    DrawSubset(device);
}

void CStaticMeshPart::DrawWithMatrices(CGraphics&, int32_t) { DrawSubset(*m_device); }

// Draws the subset once without an effect, or once for each pass with one. Before the passes the
// effect gets its values anew, because other parts write to the same effect; only parameters it
// declares are set.
void CStaticMeshPart::Draw(CGraphics& graphics, CGraphicsDevice& device, CTextureHandler& textures,
                           const SMeshRenderContext& context, const CColor& colour, bool colourSet) {
    // White means no tint, and then the tint stages are neither set nor reset.
    const bool tinted = !colour.IsWhite();
    const uint32_t argb = tinted ? colour.GetArgb() : 0xFFFFFFFFu;
    if (!m_effect) {
        if (tinted) graphics.SetTintStages(argb, colourSet, m_textures[0] != -1, false);
        DrawSubset(device);
        if (tinted) graphics.ResetTintStages();
        return;
    }
    CShaderEffect& effect = *m_effect;
    auto has = [this](EMeshParameter parameter) { return m_parameters[parameter]; };
    if (has(MP_CAMERA_POSITION))
        if (const CRenderView* view = graphics.GetCurrentView())
            effect.SetVector(device, "CameraPosition", MeshPointVector(view->GetCamera().GetEye()));
    // The fog range travels in the first two light factors of the context.
    if (has(MP_FOG_START)) effect.SetFloat(device, "FogStart", context.lightFactors[0]);
    if (has(MP_FOG_END)) effect.SetFloat(device, "FogEnd", context.lightFactors[1]);
    if (has(MP_LIGHT_DIRECTION)) effect.SetVector(device, "LightDirection", MeshPointVector(context.lightDirection));
    if (has(MP_LIGHT_COLOR)) effect.SetVector(device, "LightColor", MeshPointVector(context.lightDiffuse));
    if (has(MP_LIGHT_AMBIENT)) effect.SetVector(device, "LightAmbient", MeshPointVector(context.lightAmbient));
    if (has(MP_HIGH_AMBIENT)) {
        // The packed colour has alpha in the top byte, while the vector wants red, green, blue,
        // alpha. 0xFF804020 gives about 0.502, 0.251, 0.125 and 1.
        const uint32_t packed = m_highAmbient;
        const float scale = 1.0f / 255.0f;
        effect.SetVector(device, "HighAmbient",
                         {float((packed >> 16) & 0xFF) * scale, float((packed >> 8) & 0xFF) * scale,
                          float(packed & 0xFF) * scale, float((packed >> 24) & 0xFF) * scale});
    }
    if (has(MP_AMBIENT)) effect.SetVector(device, "Ambient", MeshColourVector(m_material.ambient));
    if (has(MP_SPECULAR)) effect.SetVector(device, "Specular", MeshColourVector(m_material.specular));
    if (has(MP_DIFFUSE)) effect.SetVector(device, "Diffuse", MeshColourVector(m_material.diffuse));
    if (has(MP_EMISSIVE)) effect.SetVector(device, "Emissive", MeshColourVector(m_material.emissive));
    if (has(MP_POWER)) effect.SetFloat(device, "Power", m_material.power);
    if (has(MP_BLEND_COLOR))
        effect.SetVector(device, "BlendColor", {colour.GetRed(), colour.GetGreen(), colour.GetBlue(), colour.GetAlpha()});
    if (has(MP_WORLD)) effect.SetMatrix(device, "WorldMatrix", context.world);
    if (has(MP_VIEW)) effect.SetMatrix(device, "ViewMatrix", context.view);
    if (has(MP_PROJECTION)) effect.SetMatrix(device, "ProjectionMatrix", context.projection);
    // Rows multiply from the left, so the world matrix stands first and the projection last.
    if (has(MP_WORLD_VIEW_PROJECTION))
        effect.SetMatrix(device, "WorldViewProjectionMatrix", context.world * context.view * context.projection);
    if (has(MP_WORLD_VIEW)) effect.SetMatrix(device, "WorldViewMatrix", context.world * context.view);
    if (has(MP_TEX0)) effect.SetTexture(device, "tex0", textures.GetTexture(m_textures[0]));
    if (has(MP_TEX1)) effect.SetTexture(device, "tex1", textures.GetTexture(m_textures[1]));
    const int32_t passes = effect.Begin(device);
    for (int32_t pass = 0; pass < passes; ++pass) {
        effect.BeginPass(device, pass);
        effect.CommitChanges(device);
        // Set after BeginPass in each pass, so the tint comes on top of the states the pass
        // brings. One reset after End is enough.
        if (tinted) graphics.SetTintStages(argb, colourSet, m_textures[0] != -1, false);
        DrawSubset(device);
        effect.EndPass(device);
    }
    effect.End(device);
    if (tinted) graphics.ResetTintStages();
}

// ---------------------------------------------------------------------------
// CMeshType

CMeshType::CMeshType() = default;

// The file path serves as the effect's name too, so LoadMesh derives none from it.
CMeshType::CMeshType(std::string xFile, const std::string& effectFile)
    : m_xFile(std::move(xFile)), m_effectFile(effectFile), m_effectName(effectFile) {}

CMeshType::~CMeshType() {
    // The graphics' mesh vector forgets the parts while that graphics is the
    // current one (during its own teardown too).
    CGraphics* graphics = m_registeredWith && GetGraphics() == m_registeredWith ? m_registeredWith : nullptr;
    for (const auto& part : m_parts) {
        part->ReleaseTextures();
        if (graphics) graphics->RemoveMesh(part.get());
    }
    ReleaseTextureFiles();
}

void CMeshType::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_XFILE: reader.ReadString(m_xFile); break;
        case KW_TEXTUREFILE: {
            std::string name;
            // The position in the list decides the slot. A name that cannot be read is not added,
            // so the names after it move up one slot.
            if (reader.ReadString(name)) m_names.push_back(std::move(name));
            break;
        }
        case KW_EFFECT: reader.ReadString(m_effectName); break;
        case KW_EFFECTFILE: reader.ReadString(m_effectFile); break;
        default: CObjectType::ReadToken(reader, keyId); break;
    }
}

void CMeshType::LoadResources(CGraphics& graphics) {
    ReleaseTextureFiles();
    m_device = &graphics.GetDevice();
    m_textureHandler = &graphics.GetTextureHandler();
    m_effectHandler = &graphics.GetEffectHandler();
    // The mesh comes first because loading it makes the parts that take the textures below. The
    // handler pointers must be set before it, as the parts load their own textures through them.
    LoadMesh(*m_device, m_xFile);
    // Runs parallel to m_names, one handle for each name.
    m_values.assign(m_names.size(), -1);
    for (size_t i = 0; i < m_names.size(); ++i) {
        // The type's own reference comes first, so a missing file is reported once.
        m_values[i] = m_textureHandler->LoadTexture(m_names[i], true);
        // A part has four slots: a fifth name is loaded and given to no part.
        if (i < kMaxTextureFiles)
            for (const auto& part : m_parts) part->ReplaceTexture(int32_t(i), m_names[i]);
    }
}

// Gives back the type's own references, which are separate from those the parts took for the same
// names. The list is emptied, so a repeated call, as from the destructor after ReleaseResources,
// does nothing.
void CMeshType::ReleaseTextureFiles() {
    for (const int32_t handle : m_values)
        if (handle != -1 && m_textureHandler) m_textureHandler->ReleaseTexture(handle);
    m_values.clear();
}

// Reads the model, gathers its geometry by material, builds the device mesh and makes one part for
// each material. When reading or building fails, it logs the reason and returns before any part is
// made.
void CMeshType::LoadMesh(CGraphicsDevice& device, const std::string& xFile) {
    SMeshFile file;
    std::string error;
    if (!LoadMeshFile(ResolvePath(xFile), file, error)) {
        LogLine(LOG_OSTREVAINE_ERROR, kMeshTypeSource, 319) << "Error opeing file: " << xFile << " [" << error << "]\n";
        return;
    }
    // Taken from the path as given, not the resolved one, and it keeps its last separator, so a
    // texture name can be put straight behind it: "models\tree.x" gives "models\".
    const std::string directory = GetFolder(xFile);
    // Subset i is material i: every part of that material, carried into the root's space.
    std::vector<SMeshSubsetGeometry> subsets(file.materials.size());
    for (const SMeshPartData& part : file.parts) {
        // A part whose material index lies outside the file's list has no subset to go to and is
        // left out.
        if (part.material < 0 || size_t(part.material) >= subsets.size()) continue;
        SMeshSubsetGeometry& subset = subsets[size_t(part.material)];
        const SMatrix matrix = MeshFrameMatrix(file, part.frame);
        // A part's indices count from its own first vertex. After 100 vertices already in the
        // subset, index 3 of the next part becomes 103.
        const uint32_t base = uint32_t(subset.positions.size());
        // A list whose length differs from the positions counts as absent; its vertices then get
        // the normal (0,1,0) or the coordinates (0,0).
        const bool normals = part.normals.size() == part.positions.size();
        const bool coordinates = part.textureCoordinates.size() == part.positions.size();
        for (size_t i = 0; i < part.positions.size(); ++i) {
            subset.positions.push_back(TransformCoord(part.positions[i], matrix));
            subset.normals.push_back(normals ? Normalize(TransformNormal(part.normals[i], matrix)) : SVector3{0, 1, 0});
            subset.textureCoordinates.push_back(coordinates ? part.textureCoordinates[i] : SVector2{});
        }
        for (uint32_t index : part.indices)
            if (index < part.positions.size()) subset.indices.push_back(base + index);
        // Cuts the list to whole triangles: eight indices keep six.
        subset.indices.resize(subset.indices.size() / 3 * 3);
    }
    std::string problem;
    // The subsets are moved into the mesh and must not be read after this; the geometry is then
    // reached through GetGeometry.
    m_mesh = CDeviceMesh::Build(device, std::move(subsets), problem);
    if (!m_mesh) {
        LogLine(LOG_OSTREVAINE_ERROR, kMeshTypeSource, 0) << "The mesh of " << xFile << " cannot be drawn: " << problem
                                                          << "\n";
        return;
    }
    if (!m_effectFile.empty()) {
        // A type without an effect name uses the file path with forward slashes: "fx\mesh.fx"
        // becomes "fx/mesh.fx".
        if (m_effectName.empty()) {
            m_effectName = m_effectFile;
            for (char& c : m_effectName)
                if (c == '\\') c = '/';
        }
        const int32_t handle = m_effectHandler ? m_effectHandler->FindEffect(m_effectFile, m_effectName, device) : 0;
        CShaderEffect* effect = m_effectHandler ? m_effectHandler->GetEffect(handle) : nullptr;
        // Part i draws subset i. A material no triangle uses still gets a part, which keeps the
        // two numberings in step.
        for (size_t i = 0; i < file.materials.size(); ++i)
            m_parts.push_back(std::make_unique<CStaticMeshPart>(device, m_mesh.get(), int32_t(i), file.materials[i],
                                                                *m_textureHandler, effect, handle, directory));
    } else {
        for (size_t i = 0; i < file.materials.size(); ++i)
            m_parts.push_back(std::make_unique<CStaticMeshPart>(device, m_mesh.get(), int32_t(i), file.materials[i],
                                                                *m_textureHandler, directory));
    }
    // Plain pointers to the parts for AddPartsTo; they have to be rebuilt whenever m_parts
    // changes.
    m_partPointers.clear();
    for (const auto& part : m_parts) m_partPointers.push_back(part.get());
    ComputeBoundingBox();
    ComputeBoundingSphere();
}

// Textures go back and the graphics forgets each part before the part is destroyed, otherwise the
// graphics would keep a dangling pointer. LoadMesh only appends to the part list, so the list has
// to be emptied here before another load.
void CMeshType::DeleteParts() {
    for (const auto& part : m_parts) {
        part->ReleaseTextures();
        if (m_registeredWith) m_registeredWith->RemoveMesh(part.get());
    }
    m_parts.clear();
    m_partPointers.clear();
    // The next load's parts are new: they are handed out again.
    m_partsHandedOut = false;
    m_registeredWith = nullptr;
}

void CMeshType::ReleaseResources(CGraphics&) {
    DeleteParts();
    ReleaseTextureFiles();
    // The mesh goes last because the parts point to it.
    m_mesh.reset();
}

// Hands the parts to the graphics and stores the id each one gets. A second call receives an empty
// list and returns without touching m_registeredWith. The cast holds because the pointers come
// from m_parts.
void CMeshType::RegisterMeshes(CGraphics& graphics) {
    std::vector<CMeshPart*> handed;
    AddPartsTo(handed);
    if (handed.empty()) return;
    m_registeredWith = &graphics;
    for (CMeshPart* part : handed) static_cast<CStaticMeshPart*>(part)->SetMeshId(graphics.AddMesh(part));
}

// Gives the parts to the first caller only, whether that is RegisterMeshes or another list;
// DeleteParts opens it again. The flag is set even when there are no parts yet, so the call
// belongs after loading.
void CMeshType::AddPartsTo(std::vector<CMeshPart*>& list) {
    if (m_partsHandedOut) return;
    m_partsHandedOut = true;
    list.insert(list.end(), m_partPointers.begin(), m_partPointers.end());
}

std::unique_ptr<C3dObject> CMeshType::CreateObject() { return std::make_unique<C3dVisibleObject>(this); }

// Cleared first, so a type without a mesh has a box of no size at the origin.
void CMeshType::ComputeBoundingBox() {
    m_boxMin = {};
    m_boxMax = {};
    if (m_mesh) ComputeMeshBox(m_mesh->GetGeometry(), m_boxMin, m_boxMax);
}

void CMeshType::ComputeBoundingSphere() {
    m_sphereCentre = {};
    m_sphereRadius = 0.0f;
    if (m_mesh) ComputeMeshSphere(m_mesh->GetGeometry(), m_sphereCentre, m_sphereRadius);
}

// Tests the bounding sphere first and the box second, each against the six inward-facing planes.
// Something outside the volume that is not wholly behind any single plane still passes, so true
// means it may be visible.
bool CMeshType::IsInViewOf(const SMatrix& world, const SMatrix& view, const SMatrix& projection) const {
    const std::array<SPlane, 6> planes = MeshViewPlanes(view, projection);
    const SVector3 centre = TransformCoord(MeshXyz(m_sphereCentre), world);
    const SVector3 low = TransformCoord(MeshXyz(m_boxMin), world);
    const SVector3 high = TransformCoord(MeshXyz(m_boxMax), world);
    // With a radius of 2, a centre 1.5 behind a plane still reaches through it and passes; one 2.5
    // behind does not.
    for (const SPlane& plane : planes)
        if (MeshPlaneDistance(plane, centre) < -m_sphereRadius) return false;
    for (const SPlane& plane : planes) {
        // One corner in front of the plane is enough to go on to the next plane; a corner exactly
        // on it counts as behind.
        bool allBehind = true;
        for (int32_t i = 0; i < 8 && allBehind; ++i) {
            const SVector3 point{i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z};
            if (MeshPlaneDistance(plane, point) > 0.0f) allBehind = false;
        }
        if (allBehind) return false;
    }
    return true;
}

bool CMeshType::IsInView(const SMatrix& world, const CRenderView* view) const {
    // Without a view there is nothing to test against, so the object counts as visible.
    if (!view) return true;
    const CCamera& camera = view->GetCamera();
    return IsInViewOf(world, camera.GetViewMatrix(), camera.GetProjectionMatrix());
}

void CMeshType::Render(CGraphics& graphics, CGraphicsDevice& device, const SMatrix& world, float, int32_t, int32_t) {
    // The device's current view and projection decide, not a camera, so the test matches the
    // matrices the draw will use.
    if (!IsInViewOf(world, device.GetTransform(TRANSFORM_VIEW), device.GetTransform(TRANSFORM_PROJECTION))) return;
    device.SetTexture(0, graphics.GetTextureHandler().GetTexture(1));
    for (const auto& part : m_parts) part->DrawTextured(device);
}

// The geometry is in the model's root space and no matrix is passed, so the ray must be in that
// space already. Without a mesh the answer is -1.
float CMeshType::IntersectRay(const SVector3& origin, const SVector3& direction, int32_t, bool) const {
    if (!m_mesh) return -1.0f;
    return IntersectMesh(m_mesh->GetGeometry(), origin, direction);
}

// Gives the height of the vertex nearest in x and z, without blending across a triangle. With
// vertices (0,5,0) and (4,7,0), x 1 and z 0 give squared distances 1 and 9, so the answer is 5.
// Without a mesh or vertices it is -1.
float CMeshType::GetHeightAt(float x, float z) const {
    float best = 4294967295.0f;
    float answer = -1.0f;
    if (!m_mesh) return answer;
    for (const SMeshSubsetGeometry& subset : m_mesh->GetGeometry())
        for (const SVector3& vertex : subset.positions) {
            const float d = (x - vertex.x) * (x - vertex.x) + (z - vertex.z) * (z - vertex.z);
            // Distances are squared, so a vertex more than 65536 units away never counts. Of two
            // equally near vertices the later one wins.
            if (d <= best) {
                best = d;
                answer = vertex.y;
            }
        }
    return answer;
}
